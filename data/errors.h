#pragma once
// The exceptions of the whole module. Every failure the user must see is an Error carrying
// the text to show; Abort means "the user has been told already" and shows nothing.
// The types keep default visibility so that their type information is the same on both
// sides of the library boundary (the host catches what an exported entry lets through).

#include <QString>
#include <stdexcept>

#define BALANCO_EXCEPTION __attribute__((visibility("default")))

namespace balanco {

class BALANCO_EXCEPTION Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A failure reported by the database server (or by the connection to it).
class BALANCO_EXCEPTION DatabaseError : public Error {
public:
    DatabaseError(const QString& message, const QString& sqlState, const QString& statement = {})
        : Error(message), m_sqlState(sqlState), m_statement(statement) {}
    // The five-character SQLSTATE, empty when the failure did not come from the server.
    const QString& sqlState() const noexcept { return m_sqlState; }
    // The statement as the module wrote it (never holds a password).
    const QString& statement() const noexcept { return m_statement; }

    // What the server tells beside its message: the detail (for a broken key, the key and
    // its value), a hint, and the name of the constraint that was broken.
    void setDiagnostics(const QString& detail, const QString& hint, const QString& constraint)
    {
        m_detail = detail;
        m_hint = hint;
        m_constraint = constraint;
    }
    const QString& detail() const noexcept { return m_detail; }
    const QString& hint() const noexcept { return m_hint; }
    const QString& constraint() const noexcept { return m_constraint; }

    // The server's function that raised the error (PostgreSQL's own name, never translated):
    // what tells one error from another of the same SQLSTATE whatever language the server
    // writes its messages in.
    void setServerFunction(const QString& function) { m_serverFunction = function; }
    const QString& serverFunction() const noexcept { return m_serverFunction; }

    // The whole text, as the database's message function reads it and as the error dialog
    // copies it: the message, then one line for each of detail, hint, constraint, SQLSTATE
    // and statement that is known, in the server's own layout ("DETAIL:  Key (x)=(1) ...").
    QString technicalText() const
    {
        QString text = message();
        const auto addLine = [&text](const char* label, const QString& value) {
            if (!value.isEmpty())
                text += QLatin1Char('\n') + QLatin1String(label) + QLatin1String(":  ") + value;
        };
        addLine("DETAIL", m_detail);
        addLine("HINT", m_hint);
        addLine("CONSTRAINT", m_constraint);
        addLine("SQLSTATE", m_sqlState);
        addLine("STATEMENT", m_statement);
        return text;
    }

private:
    QString m_sqlState;
    QString m_statement;
    QString m_detail;
    QString m_hint;
    QString m_constraint;
    QString m_serverFunction;
};

// The silent abort: cancels the operation under way and shows nothing more.
class BALANCO_EXCEPTION Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The technical text of any failure: a database error's whole text, an Error's message,
// otherwise what().
inline QString technicalTextOf(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const DatabaseError*>(&error))
        return database->technicalText();
    if (const auto* known = dynamic_cast<const Error*>(&error))
        return known->message();
    return QString::fromUtf8(error.what());
}

} // namespace balanco
