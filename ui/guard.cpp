/*
 * Keeps the process-wide handler that guarded failures go to, defaulting to a plain error box, and
 * gives the text the user sees for a failure.
 */
#include "ui/guard.h"

#include "ui/dialogs.h"

#include <QtGlobal>

namespace balanco {

namespace {

void showPlainMessage(const std::exception& error)
{
    Dialogs::message(ErrorHandler::textOf(error), {}, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}

ErrorHandler::Handler& installedHandler()
{
    static ErrorHandler::Handler handler = showPlainMessage;
    return handler;
}

} // namespace

ErrorHandler::Handler ErrorHandler::install(Handler handler)
{
    // Moved out before replacing, so the caller gets the old handler back to restore it later.
    Handler previous = std::move(installedHandler());
    installedHandler() = handler ? std::move(handler) : Handler(showPlainMessage);
    return previous;
}

void ErrorHandler::handle(const std::exception& error) noexcept
{
    // A failure escaping this noexcept function would terminate the program, so a silent Abort
    // from the handler is dropped and anything else is logged.
    try {
        installedHandler()(error);
    } catch (const Abort&) {
    } catch (const std::exception& failure) {
        qCritical("The error handler failed (%s) while handling: %s", failure.what(), error.what());
    } catch (...) {
        qCritical("The error handler failed while handling: %s", error.what());
    }
}

QString ErrorHandler::textOf(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const Error*>(&error))
        return known->message();
    return QString::fromUtf8(error.what());
}

} // namespace balanco
