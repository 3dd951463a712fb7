// The folder of the Mesa GL ES library the dynamic loader finds, with its final '/', or "" without one.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>

namespace vorxtest {

inline std::string mesaFolder() {
    void* h = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!h) return {};
    link_map* map = nullptr;
    std::string folder;
    if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        folder = std::filesystem::path(map->l_name).parent_path().string() + "/";
    dlclose(h);
    return folder;
}

}  // namespace vorxtest
