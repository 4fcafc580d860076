#pragma once

// The module library as the host loads it: opened with dlopen and its entries found by name,
// for tests that drive the module only through what the host sees.

#include <dlfcn.h>

namespace balanco::test {

struct HostLibrary {
    void* handle = nullptr;
    void (*dbSync)(void*, void*, void*) = nullptr;
    void (*openCountList)(void*, unsigned char) = nullptr;  // ex_contagem_balanco
    void (*libExit)() = nullptr;

    // A null handle when the library cannot be loaded (dlerror() tells why).
    static HostLibrary load(const char* path)
    {
        HostLibrary library;
        library.handle = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
        if (!library.handle)
            return library;
        library.dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(library.handle, "DBSync"));
        library.openCountList =
            reinterpret_cast<void (*)(void*, unsigned char)>(dlsym(library.handle, "ex_contagem_balanco"));
        library.libExit = reinterpret_cast<void (*)()>(dlsym(library.handle, "LibExit"));
        return library;
    }
};

} // namespace balanco::test
