// The entries the host calls, as balanco.h declares them for hosts. They have no error
// handling of their own: a failure leaves the entry as a C++ exception (balanco::Error and its
// kind) and reaches the host.

#include "module/include/balanco/balanco.h"
#include "module/module_application.h"

#include <QString>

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

void DBSync(void* /*unused*/, void* databaseHandle, void* /*unused*/)
{
    ModuleApplication::instance()->DBSync(databaseHandle);
}

void ex_contagem_balanco(void* /*unused*/, unsigned char modal)
{
    ModuleApplication::instance()->ex_contagem_balanco(modal != 0);
}

int ex_imprime_contagem_pdf(double numeroContagem, const char* arquivoPdf)
{
    return ModuleApplication::instance()->ex_imprime_contagem_pdf(numeroContagem, QString::fromUtf8(arquivoPdf));
}

void LibExit(void)
{
    ModuleApplication::instance()->LibExit();
    // A Qt application object of the module's own (a host without Qt) ends here, while Qt is
    // whole: at the process's exit, when the library is unloaded, Qt's globals are gone.
    if (ModuleApplication::ownsQtApplication())
        ModuleApplication::unload();
}
