#include "trevix/canvas/vxIcuApi.h"

#include <dlfcn.h>

#include <cstring>

namespace trevix {

namespace {

struct TicuBinding {
    void* library = nullptr;
    std::string suffix;
    bool complete = false;
    bool hidden = false;
    TicuFunctions functions;
};

// Never destroyed: the text iterators close their ICU objects at program end and need the
// addresses until then; the library itself goes with the process.
TicuBinding& binding() {
    static TicuBinding* const b = new TicuBinding;
    return *b;
}

template <typename F>
void resolveInto(F& slot, const char* name, bool required) {
    void* address = required ? icuResolveRequired(name) : icuResolve(name);
    static_assert(sizeof(F) == sizeof(void*));
    std::memcpy(&slot, &address, sizeof slot);
}

void* openLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

}  // namespace

const TicuFunctions& icu() { return binding().functions; }

void icuBind(const std::string& suffix) {
    TicuBinding& b = binding();
    b.suffix = suffix;
    TicuFunctions& f = b.functions;
    resolveInto(f.u_getVersion, "u_getVersion", false);
    resolveInto(f.u_versionToString, "u_versionToString", false);
    resolveInto(f.u_getUnicodeVersion, "u_getUnicodeVersion", false);
    resolveInto(f.u_charName, "u_charName", false);
    b.complete = true;
    resolveInto(f.ubrk_open, "ubrk_open", true);
    resolveInto(f.ubrk_openRules, "ubrk_openRules", true);
    resolveInto(f.ubrk_close, "ubrk_close", true);
    resolveInto(f.ubrk_safeClone, "ubrk_safeClone", true);
    resolveInto(f.ubrk_setText, "ubrk_setText", true);
    resolveInto(f.ubrk_setUText, "ubrk_setUText", true);
    resolveInto(f.ubrk_current, "ubrk_current", true);
    resolveInto(f.ubrk_next, "ubrk_next", true);
    resolveInto(f.ubrk_previous, "ubrk_previous", true);
    resolveInto(f.ubrk_first, "ubrk_first", true);
    resolveInto(f.ubrk_last, "ubrk_last", true);
    resolveInto(f.ubrk_preceding, "ubrk_preceding", true);
    resolveInto(f.ubrk_following, "ubrk_following", true);
    resolveInto(f.ubrk_getAvailable, "ubrk_getAvailable", true);
    resolveInto(f.ubrk_countAvailable, "ubrk_countAvailable", true);
    resolveInto(f.ubrk_isBoundary, "ubrk_isBoundary", true);
    resolveInto(f.ubrk_getRuleStatus, "ubrk_getRuleStatus", true);
    resolveInto(f.ubrk_getRuleStatusVec, "ubrk_getRuleStatusVec", true);
    resolveInto(f.ubrk_getLocaleByType, "ubrk_getLocaleByType", true);
    resolveInto(f.ubrk_refreshUText, "ubrk_refreshUText", true);
}

void* icuResolve(const std::string& name) {
    TicuBinding& b = binding();
    if (!b.library) return nullptr;
    return dlsym(b.library, (name + b.suffix).c_str());
}

void* icuResolveRequired(const std::string& name) {
    void* address = icuResolve(name);
    if (!address) binding().complete = false;
    return address;
}

void icuUnload() {
    TicuBinding& b = binding();
    if (b.library) dlclose(b.library);
    b.library = nullptr;
    icuBind({});
}

void icuLoad(const std::string& path, const std::string& version) {
    icuUnload();
    TicuBinding& b = binding();
    if (b.hidden) return;
    if (!path.empty()) b.library = openLibrary(path);
    if (!b.library) {
        b.library = openLibrary(icuSystemLibrary);
        icuBind(icuSystemSuffix);
        return;
    }
    icuBind(version.empty() ? std::string() : "_" + version);
}

bool icuIsLoaded() { return binding().library != nullptr; }
bool icuIsComplete() { return icuIsLoaded() && binding().complete; }
const std::string& icuSuffix() { return binding().suffix; }

void setIcuHidden(bool hidden) { binding().hidden = hidden; }
bool icuHidden() { return binding().hidden; }

}  // namespace trevix
