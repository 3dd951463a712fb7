#include "vorx/geometry/qorDynamicLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <map>

namespace vorx {

namespace {

// The references these helpers hold, by module.
// Never destroyed: the drawing module unloads its GL libraries from its unload code, which runs
// after the exit handlers have destroyed the statics.
std::map<TModuleHandle, int32_t>& heldReferences() {
    static auto* held = new std::map<TModuleHandle, int32_t>();
    return *held;
}

}  // namespace

TEntryResolver& fallbackEntryResolver() {
    static TEntryResolver resolver = nullptr;
    return resolver;
}

std::string moduleFileName(TModuleHandle module) {
    if (!module) return {};
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

bool moduleStillLoaded(TModuleHandle module) { return !moduleFileName(module).empty(); }

bool moduleLoadedElsewhere(const std::string& path, TModuleHandle& module) {
    if (path.empty()) return false;
    const size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // A look that loads nothing; the reference it takes is given back at once, the module staying
    // with whoever loaded it.
    TModuleHandle found = fileName.empty() ? nullptr : dlopen(fileName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    module = found;
    if (!found) return false;
    const std::string loadedFrom = moduleFileName(found);
    dlclose(found);
    return loadedFrom != path;
}

void freeLibraryCompletely(TModuleHandle module) {
    auto& held = heldReferences();
    const auto it = held.find(module);
    if (it == held.end()) return;
    for (int32_t i = 0; i < it->second; ++i) dlclose(module);
    held.erase(it);
}

void freeLibrary(TModuleHandle module) {
    auto& held = heldReferences();
    const auto it = held.find(module);
    if (it == held.end()) return;
    dlclose(module);
    if (--it->second == 0) held.erase(it);
}

TModuleHandle loadLibraryFresh(const std::string& path) {
    TModuleHandle other = nullptr;
    if (moduleLoadedElsewhere(path, other)) freeLibraryCompletely(other);
    if (path.empty()) return nullptr;
    TModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) ++heldReferences()[module];
    return module;
}

void* getProcAddressWithFallback(TModuleHandle module, const char* name) {
    void* entry = module ? dlsym(module, name) : nullptr;
    if (!entry && fallbackEntryResolver()) entry = fallbackEntryResolver()(name);
    return entry;
}

void clearChosenLibraryFolder(TSearchFolder& folder, int32_t& chosenIndex) {
    folder = TSearchFolder{};
    chosenIndex = -1;
}

}  // namespace vorx
