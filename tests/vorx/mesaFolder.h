// The Mesa GL ES library the GL tests draw with.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>

#include "vorx/scene/gl/qorGLES.h"

namespace vorxtest {

// The folder of the Mesa GL ES library the dynamic loader finds, with its final '/', or "" without one.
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

// Points the GL ES loader at the Mesa folder alone and answers true, or answers false and leaves the
// loader as it was when there is none; folder, when given, receives the Mesa folder.
inline bool searchMesaOnly(std::string* folder = nullptr) {
    const std::string mesa = mesaFolder();
    if (folder) *folder = mesa;
    if (mesa.empty()) return false;
    vorx::setGlesSearchFolder(-1, "", 0);
    vorx::setGlesSearchFolder(0, mesa, 0);
    return true;
}

}  // namespace vorxtest
