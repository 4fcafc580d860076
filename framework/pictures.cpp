#include "framework/pictures.h"

#include "ui/style.h"

#include <QPainter>
#include <QPixmap>

namespace balanco::pictures {

QIcon exit()
{
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(style::navy, 1.2));
    painter.setBrush(QColor(222, 184, 135));
    painter.drawRect(QRectF(2.5, 1.5, 7, 13));                        // door
    painter.setPen(QPen(QColor(178, 34, 34), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(7, 8), QPointF(14, 8));                   // arrow
    painter.drawPolyline(QPolygonF({QPointF(11.5, 5.5), QPointF(14, 8), QPointF(11.5, 10.5)}));
    painter.end();
    return QIcon(pixmap);
}

} // namespace balanco::pictures
