#pragma once
// The dialogs of a test: each request is recorded and answered from what the test queued.
//
//   ScriptedDialogs dialogs;                   // installed until it goes out of scope
//   dialogs.answer(Dialogs::Answer::Yes);      // the next message box answers Yes
//   dialogs.onModal([](QWidget* screen) { ...; screen->close(); });
//   ... run the code ...
//   EXPECT_EQ(dialogs.requests().at(0).text, "Deseja excluir registro?");
//
// A request with nothing queued for it is a failure of the test: it is reported (by default
// the program stops with a message naming the request) and the operation under way is ended
// with the silent abort. Answers still queued when the responder is destroyed are reported too.

#include "ui/dialogs.h"

#include <QQueue>
#include <QStringList>
#include <functional>

namespace balanco {

class ScriptedDialogs : public DialogResponder {
public:
    using ModalHook = std::function<void(QWidget* screen)>;
    using FailureReporter = std::function<void(const QString& failure)>;

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next message box answers with this button.
    void answer(Dialogs::Answer answer);
    // The next input box, open-file, save-file or choose-folder dialog chooses this text.
    void answerText(const QString& text);
    // The next input box, open-file, save-file or choose-folder dialog is cancelled.
    void cancelText();
    // The next screen shown modally runs this hook once it is visible, inside its own event
    // loop. The hook closes the screen, or makes it close itself (a click on its exit
    // button); a screen still open when the hook returns is a failure and is closed.
    void onModal(ModalHook hook);

    const QList<DialogRequest>& requests() const { return m_requests; }
    // The texts of the message boxes recorded so far, in order.
    QStringList messageTexts() const;
    // Forgets the requests recorded so far.
    void clearRequests() { m_requests.clear(); }

    void setFailureReporter(FailureReporter reporter) { m_reportFailure = std::move(reporter); }
    // The reporter of every responder created from now on (a test program sets it once).
    static void setDefaultFailureReporter(FailureReporter reporter);

    Dialogs::Answer message(const DialogRequest& request) override;
    std::optional<QString> text(const DialogRequest& request) override;
    int showModal(const DialogRequest& request) override;

private:
    [[noreturn]] void failUnanswered(const DialogRequest& request);
    void runHook(const ModalHook& hook, QWidget* screen);

    DialogResponder* m_previous;
    QList<DialogRequest> m_requests;
    QQueue<Dialogs::Answer> m_answers;
    QQueue<std::optional<QString>> m_texts;
    QQueue<ModalHook> m_hooks;
    FailureReporter m_reportFailure;
};

// A readable description of a request, for failure messages.
QString describe(const DialogRequest& request);

} // namespace balanco
