/* A host written in C: it includes only the module's header, opens its own connection,
 * leaves the module's parameters in the session, hands the connection over and prints two
 * counts through the module library.
 *   c_host CONNINFO PDF-FILE
 * Prints the pages of count 1 (into PDF-FILE), the pages of count 6 (a count without items:
 * 0, no file) and how many parameter rows DBSync left behind. */
#include <balanco/balanco.h>
#include <libpq-fe.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void run(PGconn* conn, const char* sql)
{
    PGresult* result = PQexec(conn, sql);
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s: %s", sql, PQresultErrorMessage(result));
        exit(1);
    }
    PQclear(result);
}

static const char* value_of(PGconn* conn, const char* sql, char* buffer, size_t size)
{
    PGresult* result = PQexec(conn, sql);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s: %s", sql, PQresultErrorMessage(result));
        exit(1);
    }
    snprintf(buffer, size, "%s", PQgetvalue(result, 0, 0));
    PQclear(result);
    return buffer;
}

int main(int argc, char** argv)
{
    PGconn* conn;
    char left[32];
    char empty_pdf[4096];

    if (argc != 3) {
        fprintf(stderr, "usage: c_host CONNINFO PDF-FILE\n");
        return 2;
    }
    conn = PQconnectdb(argv[1]);
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "%s", PQerrorMessage(conn));
        return 1;
    }
    /* The host's part of the contract: the user's session, its company, the parameters. */
    run(conn, "select zelta.set_nls_parameters()");
    run(conn, "select zelta.pkg_zelta__set_empresa(1)");
    run(conn, "insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");

    DBSync(NULL, conn, NULL);
    printf("pages of count 1: %d\n", ex_imprime_contagem_pdf(1, argv[2]));
    snprintf(empty_pdf, sizeof empty_pdf, "%s.empty.pdf", argv[2]);
    printf("pages of count 6: %d\n", ex_imprime_contagem_pdf(6, empty_pdf));
    printf("parameter rows left: %s\n",
           value_of(conn, "select count(*) from zelta.zelta_session where name like '*BDE*%'", left, sizeof left));
    LibExit();

    PQfinish(conn);
    return 0;
}
