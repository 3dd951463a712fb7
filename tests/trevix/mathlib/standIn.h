// The text-services stand-in of the platform tests, placed in a folder of conversion utilities,
// and its steering variables.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace trevix::testing {

// A folder (ending with its delimiter) whose rich-edit library is the stand-in.
inline std::string standInFolder() {
    static const std::string folder = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("trevixStandIn" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::error_code ec;
        std::filesystem::remove(dir / "libriched20.so", ec);
        std::filesystem::create_symlink(TEXT_SERVICES_STAND_IN, dir / "libriched20.so");
        return dir.string() + "/";
    }();
    return folder;
}

// A variable of the loaded stand-in.
template <class T>
T& standIn(const char* name) {
    void* handle = dlopen(TEXT_SERVICES_STAND_IN, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) throw std::runtime_error("stand-in not loaded");
    T* p = static_cast<T*>(dlsym(handle, name));
    dlclose(handle);
    if (!p) throw std::runtime_error(name);
    return *p;
}

}  // namespace trevix::testing
