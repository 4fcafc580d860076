/*
 * Holds one PostgreSQL connection through libpq for the object's lifetime and prepares it at once
 * with a database function. It then runs statements with text parameters, turning any failure into
 * std::runtime_error.
 */
#include "host/host_session.h"

#include <libpq-fe.h>
#include <stdexcept>
#include <vector>

HostSession::HostSession(const QString& conninfo)
{
    m_conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(m_conn);
        // The failed connection is still freed here, because the destructor does not run when the
        // constructor throws.
        PQfinish(m_conn);
        m_conn = nullptr;
        throw std::runtime_error("Não foi possível conectar ao banco de dados: " + message);
    }
    exec("select zelta.set_nls_parameters()");
}

HostSession::~HostSession()
{
    if (m_conn)
        PQfinish(m_conn);
}

void HostSession::exec(const char* sql, const QList<QByteArray>& values)
{
    std::vector<const char*> params;
    for (const QByteArray& value : values)
        params.push_back(value.constData());
    // Every parameter goes as text with its type left to the server, hence the numeric casts in
    // the statements.
    PGresult* result = PQexecParams(m_conn, sql, int(params.size()), nullptr, params.data(), nullptr,
                                    nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const std::string message = PQresultErrorMessage(result);
    // The message is copied before the result is freed, so it can still be thrown afterwards.
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(message);
}

void HostSession::selectCompany(int company)
{
    exec("select zelta.pkg_zelta__set_empresa($1::numeric)", {QByteArray::number(company)});
}

void HostSession::leaveParameters(const QList<QPair<QString, QString>>& parameters)
{
    // Earlier stored parameters are deleted first, so the table holds only this list, numbered
    // from 1 in list order.
    exec("delete from zelta.zelta_session where name like '*BDE*%'");
    int order = 1;
    for (const auto& [name, value] : parameters) {
        exec("insert into zelta.zelta_session (name, c_value, n_value) values ($1, $2, $3::numeric)",
             {("*BDE*" + name).toUtf8(), value.toUtf8(), QByteArray::number(order++)});
    }
}
