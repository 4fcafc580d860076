/*
 * Builds a fixed-size tool button that never takes the focus and whose magnifier icon is painted
 * in code at run time.
 */
#include "ui/searchbutton.h"

#include "ui/style.h"

#include <QPainter>
#include <QPixmap>

namespace balanco {

SearchButton::SearchButton(const QString& name, QWidget* parent) : QToolButton(parent)
{
    setObjectName(name);
    setIcon(magnifier());
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
}

QIcon SearchButton::magnifier()
{
    constexpr int size = 16;
    // A 16 by 16 transparent pixmap: a thick round-capped handle, then the light-blue lens with a
    // navy rim drawn over its inner end.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(style::navy, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.5, 10.5), QPointF(14, 14));  // handle
    painter.setPen(QPen(style::navy, 1.6));
    painter.setBrush(QColor(200, 225, 255));
    painter.drawEllipse(QRectF(2, 2, 9, 9));                 // lens
    painter.end();
    return QIcon(pixmap);
}

} // namespace balanco
