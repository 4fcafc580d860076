/*
 * Sets the wait cursor while the guard lives; Qt's override-cursor stack lets guards nest.
 */
#include "ui/hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace balanco {

HourglassGuard::HourglassGuard()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassGuard::~HourglassGuard()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace balanco
