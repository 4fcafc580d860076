/*
 * balanco.h - the entries of the stocktaking module library (libbalanco.so).
 *
 * Plain C. A host loads the library (dlopen, or links it with the flags of
 * `pkg-config --cflags --libs balanco`) and calls, in this order:
 *
 *   1. DBSync once its own PostgreSQL connection is open (again after every reconnect);
 *   2. ex_contagem_balanco each time the user opens "Balanço de Materiais", and/or
 *      ex_imprime_contagem_pdf to print a count without showing anything;
 *   3. LibExit before it unloads the library (or before the process ends).
 *
 * Calling rules, common to every entry:
 *
 * - Thread: every entry runs on the host's user-interface thread, the thread that created
 *   the Qt application object. A Qt host creates its QApplication before loading the library;
 *   for a host without Qt (one written in C) the library creates its own application object
 *   on the loading thread when it is loaded, and that thread is then the one to call it from.
 *   Entries are not reentrant and must never be called from two threads.
 * - Connection: the host owns its PGconn. DBSync borrows it: the module sends its statements
 *   on it, in the host's database session, between the host's own calls (never at the same
 *   time), and never closes it. The host keeps it open until LibExit and has no transaction
 *   of its own open while an entry runs; the module's transactions begin and end inside one
 *   entry or one screen's action. When the host reconnects it calls DBSync again.
 * - Session: before DBSync the host makes the session the user's (a member of the role
 *   zelta_user), selects the company (zelta.pkg_zelta__set_empresa) and leaves the
 *   module's parameters as rows of zelta.zelta_session on that same connection: name
 *   "*BDE*" followed by the parameter's name (e.g. "*BDE*LANGUAGE"), c_value its value as
 *   text, n_value their order. The rows are private to the database session; DBSync reads
 *   and deletes them. LANGUAGE: "1" Portuguese (also when absent or not a number),
 *   "2" Spanish, "3" English.
 * - Company: the module works on the company the host selected in the session and never
 *   selects another on the host's connection, so a "*BDE*DEFAULT COMPANY" row changes
 *   nothing. The module selects a company itself only on a connection it opens by itself,
 *   which happens only when a query runs before the first DBSync: company 1.
 * - Errors: a failure inside an entry leaves it as a C++ exception derived from
 *   std::exception (balanco::Error). A host written in C++ catches it around the call and
 *   shows what(). C cannot catch it: in a C host it ends the process (std::terminate), so a
 *   C host calls the entries only where it can accept that, or through a C++ shim of its own.
 *   Errors inside the module's screens after DBSync are shown by the module's error dialog
 *   and never reach the host.
 * - Texts are UTF-8.
 */
#ifndef BALANCO_BALANCO_H
#define BALANCO_BALANCO_H

#if defined(__GNUC__)
#define BALANCO_EXPORT __attribute__((visibility("default")))
#else
#define BALANCO_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Takes over the host's database session. Only the second argument is read: the host's open
 * PGconn* (libpq). The first and third are ignored (pass NULL). Reads and deletes the
 * "*BDE*" rows of zelta.zelta_session, takes them as the module's parameters and sets the
 * language from LANGUAGE. A further call repeats the whole hand-over.
 * Throws (C++) when the connection is NULL or not open, or the rows cannot be read.
 */
BALANCO_EXPORT void DBSync(void* unused1, void* pgconn, void* unused3);

/*
 * Opens the count list. modal non-zero: shows it modally and returns when the user closes
 * it; the list is refused with a warning (and the call returns) when the server's clock is
 * more than three hours from the workstation's. modal zero: shows it and returns at once;
 * the list lives until the library is unloaded, and the host's event loop serves it (a host
 * without a Qt event loop uses modal only). The first argument is ignored (pass NULL).
 * Call DBSync first.
 */
BALANCO_EXPORT void ex_contagem_balanco(void* unused, unsigned char modal);

/*
 * Writes the printout of the count numbered numero_contagem (NUMERO_CONTAGEM) of the
 * session's company into the PDF file pdf_path (UTF-8), showing nothing. Returns the number
 * of pages written; 0 when the count has no items (no file is written then).
 * Throws (C++) for an unknown count or a file that cannot be written. Call DBSync first.
 */
BALANCO_EXPORT int ex_imprime_contagem_pdf(double numero_contagem, const char* pdf_path);

/*
 * Releases the module's shared screens and its data module, and gives the host back its
 * own regional settings. Call it once, before unloading the library; after it only
 * unloading may follow. The host's connection stays open (it is the host's to close).
 */
BALANCO_EXPORT void LibExit(void);

/* The entries' types, for a host that looks them up with dlsym. */
typedef void (*balanco_DBSync_fn)(void*, void*, void*);
typedef void (*balanco_ex_contagem_balanco_fn)(void*, unsigned char);
typedef int (*balanco_ex_imprime_contagem_pdf_fn)(double, const char*);
typedef void (*balanco_LibExit_fn)(void);

#ifdef __cplusplus
}
#endif

#endif /* BALANCO_BALANCO_H */
