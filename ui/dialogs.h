#pragma once
// Every message box, input box, file dialog and modal showing of a screen goes through here.
// The product shows real Qt dialogs; tests install a ScriptedDialogs responder instead.

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

namespace balanco {

class Dialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    // A message box titled `title` (the application's name when empty). Closing the box
    // without a button answers Cancel, or No when there is no Cancel button.
    static Answer message(const QString& text, const QString& title = {}, Icon icon = Icon::Information,
                          Buttons buttons = Buttons::Ok);
    // An input box; nothing when the user cancels.
    static std::optional<QString> input(const QString& title, const QString& prompt,
                                        const QString& initialText = {});
    // A file to open, or an empty text when the user cancels. `filter` as in "Textos (*.txt)".
    static QString openFile(const QString& title, const QString& folder = {}, const QString& filter = {});
    // A file to write, starting at `path`, or an empty text when the user cancels.
    static QString saveFile(const QString& title, const QString& path = {}, const QString& filter = {});
    // A folder, or an empty text when the user cancels.
    static QString chooseFolder(const QString& title, const QString& folder = {});
    // Shows a screen modally and returns when it is closed, with the dialog's result
    // (QDialog::Accepted or Rejected; always Rejected for a screen that is not a QDialog).
    static int showModal(QWidget* screen);

    // The title of a message box when none is given.
    static QString defaultTitle();
};

// What a dialog was asked for, as a responder receives it.
struct DialogRequest {
    enum class Kind { Message, Input, OpenFile, SaveFile, ChooseFolder, Modal };

    Kind kind = Kind::Message;
    QString text;          // message or prompt; the screen's name for a modal showing
    QString title;         // as shown (the default title filled in)
    Dialogs::Icon icon = Dialogs::Icon::None;
    Dialogs::Buttons buttons = Dialogs::Buttons::Ok;
    QString initialText;   // input box text, or the folder a file dialog starts in
    QString filter;        // file dialog filter
    QPointer<QWidget> screen;  // the screen of a modal showing
};

class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual Dialogs::Answer message(const DialogRequest& request) = 0;
    // Input box, open-file, save-file and choose-folder dialogs: the text chosen, nothing on cancel.
    virtual std::optional<QString> text(const DialogRequest& request) = 0;
    virtual int showModal(const DialogRequest& request) = 0;

    // Installs a responder and returns the one it replaces; nullptr brings back the real one.
    static DialogResponder* install(DialogResponder* responder);
};

namespace detail {
// Shows the screen modally with its own event loop: exec() for a QDialog, otherwise an
// application-modal window and a local loop that ends when the screen is hidden or destroyed.
int runModal(QWidget* screen);
} // namespace detail

} // namespace balanco
