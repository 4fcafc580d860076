/*
 * Routes every dialog through one replaceable responder: the Dialogs functions build a
 * DialogRequest and pass it to whichever responder install last set, the Qt one by default.
 * Message and input boxes get the default title when none is given. The Qt responder maps the
 * enums to QMessageBox values and places each dialog over the owner window found here. Showing a
 * screen modally goes through runModal, which uses exec() for a QDialog and, for any other widget,
 * a local event loop ended when the screen is hidden or destroyed.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace balanco {

namespace {

// Error maps to Critical; the return after the switch covers a value outside the enum.
QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::None: return QMessageBox::NoIcon;
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Error: return QMessageBox::Critical;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Dialogs::Buttons buttons)
{
    switch (buttons) {
    case Dialogs::Buttons::Ok: return QMessageBox::Ok;
    case Dialogs::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Dialogs::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Dialogs::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Any result other than the four buttons answers No when only Yes and No were offered, and Cancel
// otherwise.
Dialogs::Answer fromQt(int button, Dialogs::Buttons offered)
{
    switch (button) {
    case QMessageBox::Ok: return Dialogs::Answer::Ok;
    case QMessageBox::Yes: return Dialogs::Answer::Yes;
    case QMessageBox::No: return Dialogs::Answer::No;
    case QMessageBox::Cancel: return Dialogs::Answer::Cancel;
    default:
        return offered == Dialogs::Buttons::YesNo ? Dialogs::Answer::No : Dialogs::Answer::Cancel;
    }
}

// Only visible top-level plain windows and dialogs qualify; tool windows, popups and the widget
// passed as except are skipped.
bool isOwnerCandidate(const QWidget* window, const QWidget* except)
{
    if (!window || window == except || !window->isVisible() || !window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The window a dialog belongs to: the modal window on top, else the active window, else the
// visible main window shown last. Qt finds the owner of a dialog without parent through the
// active window, and a display without a window manager activates none: the dialog would
// open in the middle of the screen instead of over its window.
QWidget* ownerWindow(const QWidget* except = nullptr)
{
    if (QWidget* modal = QApplication::activeModalWidget(); isOwnerCandidate(modal, except))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); isOwnerCandidate(active, except))
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Searched from the end of the top-level list, so the last qualifying window in that list
    // wins.
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        if (isOwnerCandidate(*window, except))
            return *window;
    }
    return nullptr;
}

QWidget* activeParent()
{
    return ownerWindow();
}

// Puts a dialog without parent (a shared lookup) in the middle of the window it belongs to, as
// Qt places a dialog over its parent. The module's screens centre themselves on first showing.
void centreOverOwner(QWidget* screen)
{
    // Only a QDialog without a parent is moved; Qt places a parented dialog itself.
    if (!qobject_cast<QDialog*>(screen) || screen->parentWidget())
        return;
    // The screen is passed as except so it never counts as its own owner.
    const QWidget* owner = ownerWindow(screen);
    if (!owner)
        return;
    QRect frame = screen->frameGeometry();
    // The frame keeps its size and only its centre moves onto the owner's centre.
    frame.moveCenter(owner->frameGeometry().center());
    screen->move(frame.topLeft());
}

// The real dialogs of the platform.
class QtResponder : public DialogResponder {
public:
    Dialogs::Answer message(const DialogRequest& request) override
    {
        QMessageBox box(toQt(request.icon), request.title, request.text, toQt(request.buttons),
                        activeParent());
        return fromQt(box.exec(), request.buttons);
    }

    std::optional<QString> text(const DialogRequest& request) override
    {
        QString chosen;
        switch (request.kind) {
        case DialogRequest::Kind::Input: {
            // An input box answers by its ok flag, so an accepted empty text is kept; the file and
            // folder dialogs have no such flag, and an empty path counts as cancel.
            bool ok = false;
            chosen = QInputDialog::getText(activeParent(), request.title, request.text,
                                           QLineEdit::Normal, request.initialText, &ok);
            return ok ? std::optional<QString>(chosen) : std::nullopt;
        }
        case DialogRequest::Kind::OpenFile:
            chosen = QFileDialog::getOpenFileName(activeParent(), request.title, request.initialText,
                                                  request.filter);
            break;
        case DialogRequest::Kind::SaveFile:
            chosen = QFileDialog::getSaveFileName(activeParent(), request.title, request.initialText,
                                                  request.filter);
            break;
        case DialogRequest::Kind::ChooseFolder:
            chosen = QFileDialog::getExistingDirectory(activeParent(), request.title, request.initialText);
            break;
        // Message and Modal requests leave the choice empty and so answer nothing.
        default:
            break;
        }
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    }

    int showModal(const DialogRequest& request) override { return detail::runModal(request.screen); }
};

QtResponder& realResponder()
{
    // Function-local statics are created on first use; the current responder starts as the real
    // one.
    static QtResponder responder;
    return responder;
}

DialogResponder*& currentResponder()
{
    static DialogResponder* responder = &realResponder();
    return responder;
}

// Ends a local event loop when the watched screen is hidden (closed) or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* screen, QEventLoop* loop) : QObject(screen), m_loop(loop)
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only Hide quits the loop, and the event is never consumed, so the screen still handles
        // it.
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop* m_loop;
};

} // namespace

DialogResponder* DialogResponder::install(DialogResponder* responder)
{
    DialogResponder* previous = currentResponder();
    // Installing nullptr restores the real responder. The real one is returned as nullptr, so
    // passing the return value back to install restores the previous state.
    currentResponder() = responder ? responder : &realResponder();
    return previous == &realResponder() ? nullptr : previous;
}

QString Dialogs::defaultTitle()
{
    return QGuiApplication::applicationDisplayName();
}

Dialogs::Answer Dialogs::message(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::Message;
    request.text = text;
    request.title = title.isEmpty() ? defaultTitle() : title;
    request.icon = icon;
    request.buttons = buttons;
    return currentResponder()->message(request);
}

std::optional<QString> Dialogs::input(const QString& title, const QString& prompt, const QString& initialText)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::Input;
    request.text = prompt;
    request.title = title.isEmpty() ? defaultTitle() : title;
    request.initialText = initialText;
    return currentResponder()->text(request);
}

QString Dialogs::openFile(const QString& title, const QString& folder, const QString& filter)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::OpenFile;
    // File and folder dialogs get the title as given, without the default title.
    request.title = title;
    request.initialText = folder;
    request.filter = filter;
    // A cancel and an empty choice both become an empty text.
    return currentResponder()->text(request).value_or(QString());
}

QString Dialogs::saveFile(const QString& title, const QString& path, const QString& filter)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::SaveFile;
    request.title = title;
    request.initialText = path;
    request.filter = filter;
    return currentResponder()->text(request).value_or(QString());
}

QString Dialogs::chooseFolder(const QString& title, const QString& folder)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::ChooseFolder;
    request.title = title;
    request.initialText = folder;
    return currentResponder()->text(request).value_or(QString());
}

int Dialogs::showModal(QWidget* screen)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::Modal;
    // A responder receives the screen's object name and title, so it can tell screens apart.
    request.text = screen->objectName();
    request.title = screen->windowTitle();
    request.screen = screen;
    return currentResponder()->showModal(request);
}

namespace detail {

int runModal(QWidget* screen)
{
    centreOverOwner(screen);
    if (auto* dialog = qobject_cast<QDialog*>(screen))
        return dialog->exec();

    // The previous modality is restored after the loop, but only if the screen still exists.
    const Qt::WindowModality previousModality = screen->windowModality();
    screen->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The QPointer tells whether the screen was destroyed during the loop. The watcher is the
    // screen's child, so it is deleted here only while the screen lives.
    QPointer<QWidget> alive(screen);
    auto* watcher = new HideWatcher(screen, &loop);
    // Destroying the screen ends the loop as well.
    QObject::connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    screen->show();
    // A screen that is not visible after show() skips the loop, which nothing would end.
    if (screen->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (alive) {
        delete watcher;
        screen->setWindowModality(previousModality);
    }
    // A screen that is not a QDialog carries no result, so the answer is always Rejected.
    return QDialog::Rejected;
}

} // namespace detail
} // namespace balanco
