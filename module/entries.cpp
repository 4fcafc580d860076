// The entries the host calls. They have no error handling of their own: a failure leaves the
// entry as a C++ exception (balanco::Error and its kind) and reaches the host.

#include "module/module_application.h"

#include <QString>

#define BALANCO_ENTRY extern "C" __attribute__((visibility("default")))

using balanco::ModuleApplication;

namespace {

// The library's load and unload: the application object lives exactly as long as the
// library is in the host's process.
__attribute__((constructor)) void moduleLoaded()
{
    ModuleApplication::load();
}

__attribute__((destructor)) void moduleUnloaded()
{
    ModuleApplication::unload();
}

} // namespace

BALANCO_ENTRY void DBSync(void* /*unused*/, void* databaseHandle, void* /*unused*/)
{
    ModuleApplication::instance()->DBSync(databaseHandle);
}

BALANCO_ENTRY void ex_contagem_balanco(void* /*unused*/, unsigned char modal)
{
    ModuleApplication::instance()->ex_contagem_balanco(modal != 0);
}

// Writes the printout of the count of that number into a PDF file (path in UTF-8), showing
// nothing; returns the number of pages, 0 for a count without items (no file is written).
BALANCO_ENTRY int ex_imprime_contagem_pdf(double numeroContagem, const char* arquivoPdf)
{
    return ModuleApplication::instance()->ex_imprime_contagem_pdf(numeroContagem, QString::fromUtf8(arquivoPdf));
}

BALANCO_ENTRY void LibExit()
{
    ModuleApplication::instance()->LibExit();
}
