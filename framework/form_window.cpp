/*
 * Builds every screen's window as a vertical layout with no margins or spacing: the tool-bar band
 * on top and a client area that takes all the spare height. Qt's show, close and activation events
 * are passed on to the virtual handlers through runGuarded. The window is centred before its first
 * show that comes from code.
 */
#include "framework/form_window.h"

#include "ui/guard.h"
#include "ui/style.h"
#include "ui/toolbar.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace balanco {

FormWindow::FormWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    style::applyModuleLook(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_band = new ToolBarBand(this);
    layout->addWidget(m_band);
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore, so neither the centring
    // nor the handler runs for it.
    if (event->spontaneous())
        return;
    if (!m_centred) {
        centreOnScreen();
        m_centred = true;
    }
    runGuarded([this] { runShowHandler(); });
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // A handler that fails keeps the window open: the user has seen the error and decides again.
    if (!runGuarded([&] { FormClose(canClose); }))
        canClose = false;
    event->setAccepted(canClose);
}

bool FormWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        runGuarded([this] { FormActivate(); });
    return handled;
}

void FormWindow::centreOnScreen()
{
    QScreen* screen = this->screen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace balanco
