#include "bench/screen_bench_support.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>

#include <cstdio>

namespace balanco::bench {

PGconn* connectScratchDatabase()
{
    const QByteArray database = qgetenv("BALANCO_BENCH_DB");
    if (database.isEmpty()) {
        std::fprintf(stderr, "the benchmark writes counts of its own: name a test database in BALANCO_BENCH_DB\n");
        return nullptr;
    }
    PGconn* session = PQconnectdb(("dbname=" + database).constData());
    if (PQstatus(session) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(session));
        PQfinish(session);
        return nullptr;
    }
    if (scalar(session, "select current_database()") == QLatin1String("balanco")) {
        std::fprintf(stderr, "the benchmark writes counts of its own: run it on a test database, not on balanco\n");
        PQfinish(session);
        return nullptr;
    }
    return session;
}

bool exec(PGconn* on, const char* sql)
{
    PGresult* result = PQexec(on, sql);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s", PQerrorMessage(on));
    PQclear(result);
    return ok;
}

QString scalar(PGconn* on, const char* sql)
{
    PGresult* result = PQexec(on, sql);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    const QString value = ok && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
    if (!ok)
        std::fprintf(stderr, "%s", PQerrorMessage(on));
    PQclear(result);
    return value;
}

Dialogs::Answer ShowOnce::message(const DialogRequest& request)
{
    return request.buttons == Dialogs::Buttons::Ok ? Dialogs::Answer::Ok : m_questions;
}

int ShowOnce::showModal(const DialogRequest& request)
{
    request.screen->show();
    QApplication::processEvents();
    request.screen->hide();
    return 0;
}

} // namespace balanco::bench
