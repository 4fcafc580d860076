/*
 * Draws each button picture afresh on every call, on a transparent 16 by 16 pixmap with
 * antialiasing and a navy outline, and wraps it in an icon. Nothing is cached, so each call paints
 * again.
 */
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
    // Half-pixel offsets put the thin outline on pixel centres, so the edges of the shapes stay
    // crisp.
    painter.drawRect(QRectF(2.5, 1.5, 7, 13));                        // door
    painter.setPen(QPen(QColor(178, 34, 34), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(7, 8), QPointF(14, 8));                   // arrow
    painter.drawPolyline(QPolygonF({QPointF(11.5, 5.5), QPointF(14, 8), QPointF(11.5, 10.5)}));
    // Ending the painter first finishes all the drawing on the pixmap before the icon takes it.
    painter.end();
    return QIcon(pixmap);
}

QIcon printer()
{
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(style::navy, 1.2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 1.5, 7, 5));                         // sheet going in
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);        // body
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 10.5, 7, 4));                        // sheet coming out
    // The light is drawn without an outline, so the small dot stays solid green.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(34, 139, 34));
    painter.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);                // power light
    painter.end();
    return QIcon(pixmap);
}

} // namespace balanco::pictures
