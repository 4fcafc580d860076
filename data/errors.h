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

private:
    QString m_sqlState;
    QString m_statement;
};

// The silent abort: cancels the operation under way and shows nothing more.
class BALANCO_EXCEPTION Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace balanco
