/*
 * Implements a test responder that, while it exists, replaces the installed dialog responder,
 * records every dialog request and answers it from three queues filled in advance: buttons for
 * message boxes, optional texts for input and file dialogs, and hooks for modal screens. A request
 * whose queue is empty is reported and then ends the operation by throwing Abort. The destructor
 * reinstalls the replaced responder and reports any answers left unused. Each instance copies its
 * failure reporter at construction from a shared default, which unless changed stops the program
 * with qFatal.
 */
#include "ui/scripteddialogs.h"

#include "data/errors.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace balanco {

namespace {

// Passing the failure through "%s" keeps any '%' in its text from being read as a format
// directive.
void stopWithMessage(const QString& failure)
{
    qFatal("%s", qPrintable(failure));
}

// A function-local static, so the shared default exists on first use; setDefaultFailureReporter
// assigns through this reference and each constructor copies it.
ScriptedDialogs::FailureReporter& defaultReporter()
{
    static ScriptedDialogs::FailureReporter reporter = stopWithMessage;
    return reporter;
}

// A kind not listed falls through to an empty name.
QString kindName(DialogRequest::Kind kind)
{
    switch (kind) {
    case DialogRequest::Kind::Message: return QStringLiteral("message box");
    case DialogRequest::Kind::Input: return QStringLiteral("input box");
    case DialogRequest::Kind::OpenFile: return QStringLiteral("open-file dialog");
    case DialogRequest::Kind::SaveFile: return QStringLiteral("save-file dialog");
    case DialogRequest::Kind::ChooseFolder: return QStringLiteral("choose-folder dialog");
    case DialogRequest::Kind::Modal: return QStringLiteral("modal screen");
    }
    return {};
}

} // namespace

// For example, a Message request with text "Save?" and title "Data" reads: message box "Save?"
// titled "Data".
QString describe(const DialogRequest& request)
{
    return QStringLiteral("%1 \"%2\" titled \"%3\"").arg(kindName(request.kind), request.text, request.title);
}

// install returns the responder it displaces, which is kept so the destructor can put it back,
// letting responders nest.
ScriptedDialogs::ScriptedDialogs()
    : m_previous(DialogResponder::install(this)), m_reportFailure(defaultReporter())
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogResponder::install(m_previous);
    // For example, one unused button and two unused texts give 3, reported as 1 message, 2 text, 0
    // modal.
    const qsizetype unused = m_answers.size() + m_texts.size() + m_hooks.size();
    if (unused > 0) {
        m_reportFailure(QStringLiteral("%1 dialog answer(s) queued but never asked for "
                                       "(%2 message, %3 text, %4 modal)")
                            .arg(unused).arg(m_answers.size()).arg(m_texts.size()).arg(m_hooks.size()));
    }
}

void ScriptedDialogs::setDefaultFailureReporter(FailureReporter reporter)
{
    // An empty function falls back to stopWithMessage, so the default is never empty.
    defaultReporter() = reporter ? std::move(reporter) : FailureReporter(stopWithMessage);
}

void ScriptedDialogs::answer(Dialogs::Answer answer)
{
    m_answers.enqueue(answer);
}

void ScriptedDialogs::answerText(const QString& text)
{
    m_texts.enqueue(text);
}

void ScriptedDialogs::cancelText()
{
    m_texts.enqueue(std::nullopt);
}

void ScriptedDialogs::onModal(ModalHook hook)
{
    m_hooks.enqueue(std::move(hook));
}

Dialogs::Answer ScriptedDialogs::message(const DialogRequest& request)
{
    m_requests.append(request);
    if (m_answers.isEmpty())
        failUnanswered(request);
    // Dequeuing here cannot hit an empty queue, because failUnanswered never returns.
    return m_answers.dequeue();
}

std::optional<QString> ScriptedDialogs::text(const DialogRequest& request)
{
    m_requests.append(request);
    if (m_texts.isEmpty())
        failUnanswered(request);
    // A queued nullopt, from cancelText, reaches the caller as a cancelled dialog.
    return m_texts.dequeue();
}

int ScriptedDialogs::showModal(const DialogRequest& request)
{
    m_requests.append(request);
    if (m_hooks.isEmpty())
        failUnanswered(request);
    // The hook is dequeued at request time, so each modal request consumes exactly one hook even
    // if the screen closes before it runs.
    QWidget* screen = request.screen;
    // Posted now, run by the screen's own event loop once the screen is showing.
    QTimer::singleShot(0, screen, [this, screen, hook = m_hooks.dequeue()] { runHook(hook, screen); });
    return detail::runModal(screen);
}

void ScriptedDialogs::runHook(const ModalHook& hook, QWidget* screen)
{
    if (!screen->isVisible()) {
        m_reportFailure(QStringLiteral("the modal screen \"%1\" closed before its hook ran")
                            .arg(screen->objectName()));
        return;
    }
    // The hook may delete the screen; the QPointer then reads null, so the checks below never
    // touch a destroyed widget.
    QPointer<QWidget> alive(screen);
    try {
        hook(screen);
    } catch (const std::exception& error) {
        m_reportFailure(QStringLiteral("the hook of the modal screen \"%1\" threw: %2")
                            .arg(alive ? alive->objectName() : QString(), QString::fromUtf8(error.what())));
    }
    if (alive && alive->isVisible()) {
        m_reportFailure(QStringLiteral("the modal screen \"%1\" was still open after its hook; closed it")
                            .arg(alive->objectName()));
        alive->hide();  // ends the screen's event loop without running its closing handlers
    }
}

void ScriptedDialogs::failUnanswered(const DialogRequest& request)
{
    m_reportFailure(QStringLiteral("no answer queued for the %1").arg(describe(request)));
    // Throwing after the report means a reporter that returns, instead of stopping the program,
    // still ends the operation under way.
    throw Abort();
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    // Only Message requests count; input, file and modal requests are skipped.
    for (const DialogRequest& request : m_requests) {
        if (request.kind == DialogRequest::Kind::Message)
            texts << request.text;
    }
    return texts;
}

} // namespace balanco
