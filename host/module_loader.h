#pragma once
// Loads the module library and calls its three exported entries.

#include <QString>

class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Throws std::runtime_error when the library or one of its entries is missing.
    void load(const QString& path);
    // The library beside the executable, else the one of the build tree.
    static QString defaultPath();

    // The entries let the module's exceptions through; callers catch std::exception.
    void dbSync(void* pgconn);
    void openCountList(bool modal);
    // Calls LibExit and unloads; safe to call twice.
    void unload();

    bool isLoaded() const { return m_handle != nullptr; }

private:
    using DBSyncEntry = void (*)(void*, void*, void*);
    using OpenEntry = void (*)(void*, unsigned char);
    using ExitEntry = void (*)();

    void* m_handle = nullptr;
    DBSyncEntry m_dbSync = nullptr;
    OpenEntry m_open = nullptr;
    ExitEntry m_exit = nullptr;
};
