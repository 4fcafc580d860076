#pragma once
// Exceptions never cross Qt's event loop: every handler runs through the guard, which hands
// what it throws to the installed error handler (the error dialog) and swallows the silent
// abort.
//
//   connect(B_Novo, &QAbstractButton::clicked, this, guarded(this, &TF_X::B_NovoClick));
//   connect(edit, &QLineEdit::editingFinished, this, guarded([this] { Confere(); }));
//   runGuarded([&] { ... });   // code that is not a slot (timers, event overrides)

#include "data/errors.h"

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace balanco {

class ErrorHandler {
public:
    using Handler = std::function<void(const std::exception&)>;

    // Installs the handler every guarded failure goes to and returns the one it replaces.
    // An empty handler brings back the default: a plain error message box through Dialogs.
    static Handler install(Handler handler);
    // Hands the failure to the installed handler. Never throws: a handler that fails itself
    // is logged, and the silent abort is honoured there too.
    static void handle(const std::exception& error) noexcept;
    // The text the user sees for a failure: an Error's message, otherwise what().
    static QString textOf(const std::exception& error);
};

// Runs `work`; returns false when it failed (the failure has been handed on) or aborted.
template <typename F>
bool runGuarded(F&& work) noexcept
{
    try {
        std::forward<F>(work)();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& error) {
        ErrorHandler::handle(error);
        return false;
    } catch (...) {
        ErrorHandler::handle(Error(QStringLiteral("Erro desconhecido")));
        return false;
    }
}

// A callable for QObject::connect that runs `handler` guarded. It accepts the signal's
// arguments, or fewer of them, as the handler does.
template <typename F>
auto guarded(F handler)
{
    return [handler = std::move(handler)]<typename... Args>(Args&&... args)
        requires std::invocable<const F&, Args...>
    {
        runGuarded([&] { std::invoke(handler, std::forward<Args>(args)...); });
    };
}

// The same for a member function of a screen: guarded(this, &TF_X::B_NovoClick).
template <typename T, typename Base, typename R, typename... Args>
    requires std::derived_from<T, Base>
auto guarded(T* object, R (Base::*method)(Args...))
{
    return [object, method](Args... args) {
        runGuarded([&] { (object->*method)(std::forward<Args>(args)...); });
    };
}

} // namespace balanco
