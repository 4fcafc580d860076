#pragma once
// The host's own database session: its connection, its company and the parameter rows it
// leaves for the module in zelta.zelta_session.

#include <QList>
#include <QPair>
#include <QString>

struct pg_conn;

class HostSession {
public:
    // Connects with the given libpq connection string, or from the standard libpq environment
    // (PGSERVICE, PGSERVICEFILE, PGHOST, ...) when it is empty.
    explicit HostSession(const QString& conninfo = {});
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    pg_conn* handle() const { return m_conn; }

    // Makes the company the current one of this session, as the ERP does at login.
    void selectCompany(int company);
    // Writes the rows "*BDE*" + name, in the given order, for the module to take over.
    void leaveParameters(const QList<QPair<QString, QString>>& parameters);

private:
    void exec(const char* sql, const QList<QByteArray>& values = {});
    pg_conn* m_conn = nullptr;
};
