/*
 * Opens the module library with dlopen, resolves its four exported entries with dlsym, and
 * forwards the host's calls to them. load() must succeed before any other call, since the entries
 * are called without a null check. unload() clears every member before calling LibExit, so a
 * second call, or the destructor after an explicit unload, does nothing.
 */
#include "host/module_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>
#include <stdexcept>

ModuleLoader::~ModuleLoader()
{
    try {
        unload();
    } catch (...) {
        // A destructor has no one to tell; unload() already reported through its caller if any.
    }
}

// The first existing file wins. The build-tree path is returned without checking that it exists,
// so a missing library shows up as a load() failure.
QString ModuleLoader::defaultPath()
{
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {folder + QStringLiteral("/libbalanco.so"),
                                     folder + QStringLiteral("/" BALANCO_MODULE_INSTALLED_PATH)}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QStringLiteral(BALANCO_MODULE_BUILD_PATH);
}

void ModuleLoader::load(const QString& path)
{
    // RTLD_GLOBAL keeps the module's exception types' type information shared with the host.
    m_handle = dlopen(QFileInfo(path).absoluteFilePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!m_handle)
        throw std::runtime_error(std::string("Não foi possível carregar o módulo: ") + dlerror());
    // A missing export throws, and the error text names it.
    auto entry = [this](const char* name) {
        void* symbol = dlsym(m_handle, name);
        if (!symbol)
            throw std::runtime_error(std::string("O módulo não exporta ") + name);
        return symbol;
    };
    m_dbSync = reinterpret_cast<DBSyncEntry>(entry("DBSync"));
    m_open = reinterpret_cast<OpenEntry>(entry("ex_contagem_balanco"));
    m_exit = reinterpret_cast<ExitEntry>(entry("LibExit"));
    m_print = reinterpret_cast<PrintEntry>(entry("ex_imprime_contagem_pdf"));
}

void ModuleLoader::dbSync(void* pgconn)
{
    // The host passes only the connection; the first and third arguments are null.
    m_dbSync(nullptr, pgconn, nullptr);
}

void ModuleLoader::openCountList(bool modal)
{
    m_open(nullptr, modal ? 1 : 0);
}

int ModuleLoader::printCountToPdf(double countNumber, const QString& pdfFile)
{
    // The temporary UTF-8 buffer lives until the full expression ends, so it stays valid for the
    // whole call.
    return m_print(countNumber, pdfFile.toUtf8().constData());
}

void ModuleLoader::unload()
{
    if (!m_handle)
        return;
    // Every member is cleared before LibExit runs, so if LibExit throws, the loader still counts
    // as unloaded and later calls return early.
    void* handle = m_handle;
    m_handle = nullptr;
    ExitEntry exitEntry = m_exit;
    m_dbSync = nullptr;
    m_open = nullptr;
    m_exit = nullptr;
    m_print = nullptr;
    exitEntry();
    dlclose(handle);
}
