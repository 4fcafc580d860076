#pragma once
// Loads the module library and calls its exported entries.

#include "module/include/balanco/balanco.h"

#include <QString>

class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Throws std::runtime_error when the library or one of its entries is missing.
    void load(const QString& path);
    // The library beside the executable, else the installed one (relative to the executable),
    // else the one of the build tree.
    static QString defaultPath();

    // The entries let the module's exceptions through; callers catch std::exception.
    void dbSync(void* pgconn);
    void openCountList(bool modal);
    // Writes the printout of a count of the session's company into a PDF file; the number of
    // pages, 0 for a count without items (no file written).
    int printCountToPdf(double countNumber, const QString& pdfFile);
    // Calls LibExit and unloads; safe to call twice.
    void unload();

    bool isLoaded() const { return m_handle != nullptr; }

private:
    using DBSyncEntry = balanco_DBSync_fn;
    using OpenEntry = balanco_ex_contagem_balanco_fn;
    using ExitEntry = balanco_LibExit_fn;
    using PrintEntry = balanco_ex_imprime_contagem_pdf_fn;

    void* m_handle = nullptr;
    DBSyncEntry m_dbSync = nullptr;
    OpenEntry m_open = nullptr;
    ExitEntry m_exit = nullptr;
    PrintEntry m_print = nullptr;
};
