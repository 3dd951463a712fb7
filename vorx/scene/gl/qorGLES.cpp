#include "vorx/scene/gl/qorGLES.h"

#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/gl/qorGLRenderToTexture.h"

#include <dlfcn.h>

#include <algorithm>

namespace vorx {

namespace {

// Fills the slots still empty. The GL ES library exports only the core functions; extensions
// come from EGL's eglGetProcAddress, so the slots are filled again once EGL is loaded.
void resolveGlesEntryPoints(TGlesLibraries& libs) {
#define VORX_RESOLVE_GL_SLOT(type, name) \
    if (!libs.gles.name) libs.gles.name = reinterpret_cast<type>(findEntryPoint(libs.gles2Library, #name));
    VORX_GLES_FUNCTIONS(VORX_RESOLVE_GL_SLOT)
#undef VORX_RESOLVE_GL_SLOT
}

void resolveEglEntryPoints(TGlesLibraries& libs) {
    // eglGetProcAddress comes straight from the library's exports; every later name may fall
    // back to it.
    libs.egl.eglGetProcAddress =
        reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(libs.eglLibrary, "eglGetProcAddress"));
#define VORX_RESOLVE_EGL_SLOT(type, name) \
    if (!libs.egl.name) libs.egl.name = reinterpret_cast<type>(findEntryPoint(libs.eglLibrary, #name));
    VORX_EGL_FUNCTIONS(VORX_RESOLVE_EGL_SLOT)
#undef VORX_RESOLVE_EGL_SLOT
    libs.platformDisplayIsExt = false;
    if (!libs.egl.eglGetPlatformDisplay) {
        libs.egl.eglGetPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(
            findEntryPoint(libs.eglLibrary, "eglGetPlatformDisplayEXT"));
        libs.platformDisplayIsExt = libs.egl.eglGetPlatformDisplay != nullptr;
    }
}

}  // namespace

namespace {

// Made on first use and freed by glesModuleFinalize, so that the library's unload code finds it
// still there.
TGlesLibraries* currentGlesLibraries = nullptr;

}  // namespace

namespace {

// Entries that a library does not export come from the EGL library's eglGetProcAddress, while
// there is one.
void* eglFallbackEntry(const char* name) {
    return egl().eglGetProcAddress ? reinterpret_cast<void*>(egl().eglGetProcAddress(name)) : nullptr;
}

}  // namespace

TGlesLibraries& glesLibraries() {
    if (!currentGlesLibraries) {
        currentGlesLibraries = new TGlesLibraries();
        fallbackEntryResolver() = &eglFallbackEntry;
    }
    return *currentGlesLibraries;
}

void* loadDynLibrary(const std::string& path) { return loadLibraryFresh(path); }

void freeDynLibrary(void* library) { freeLibrary(library); }

void* findEntryPoint(void* library, const char* name) {
    glesLibraries();
    return getProcAddressWithFallback(library, name);
}

void loadGles2Library(const std::string& path) {
    TGlesLibraries& libs = glesLibraries();
    if (libs.gles2Library) return;
    libs.gles = {};
    libs.gles2Library = loadDynLibrary(path);
    if (libs.gles2Library) resolveGlesEntryPoints(libs);
}

void loadEglLibrary(const std::string& path) {
    TGlesLibraries& libs = glesLibraries();
    if (libs.eglLibrary) return;
    libs.egl = {};
    libs.platformDisplayIsExt = false;
    libs.eglLibrary = loadDynLibrary(path);
    if (!libs.eglLibrary) return;
    resolveEglEntryPoints(libs);
    if (libs.gles2Library) resolveGlesEntryPoints(libs);
}

void loadCompilerLibrary(const std::string& path) {
    TGlesLibraries& libs = glesLibraries();
    if (!libs.compilerLibrary) libs.compilerLibrary = loadDynLibrary(path);
}

void unloadGles2Library() {
    TGlesLibraries& libs = glesLibraries();
    freeDynLibrary(libs.gles2Library);
    libs.gles2Library = nullptr;
    libs.gles = {};
}

void unloadEglLibrary() {
    TGlesLibraries& libs = glesLibraries();
    freeDynLibrary(libs.eglLibrary);
    libs.eglLibrary = nullptr;
    libs.egl = {};
    libs.platformDisplayIsExt = false;
}

void unloadCompilerLibrary() {
    TGlesLibraries& libs = glesLibraries();
    freeDynLibrary(libs.compilerLibrary);
    libs.compilerLibrary = nullptr;
}

bool glesLibrariesLoaded() {
    const TGlesLibraries& libs = glesLibraries();
    return libs.gles2Library && libs.eglLibrary;
}

void clearCurrentGlesFolder() {
    TGlesLibraries& libs = glesLibraries();
    clearChosenLibraryFolder(libs.glesCurrentFolder, libs.glesCurrentIndex);
}

bool loadGlesLibraries() {
    if (glesLibrariesLoaded()) return true;
    TGlesLibraries& libs = glesLibraries();
    for (int32_t i = std::max(libs.glesSearchStart, 0); i < static_cast<int32_t>(libs.glesSearchFolders.size()); ++i) {
        libs.glesCurrentFolder = libs.glesSearchFolders[static_cast<size_t>(i)];
        const TSearchFolder& entry = libs.glesCurrentFolder;
        if (entry.folder.empty()) continue;
        loadGles2Library(entry.folder + gles2LibraryName);
        if (!libs.gles2Library) continue;
        loadEglLibrary(entry.folder + eglLibraryName);
        if (!libs.eglLibrary) {
            unloadGles2Library();
            continue;
        }
        if (entry.needsCompiler) loadCompilerLibrary(entry.folder + compilerLibraryName);
        libs.glesCurrentIndex = i;
        return true;
    }
    clearCurrentGlesFolder();
    return false;
}

void unloadGlesLibraries() {
    unloadEglLibrary();
    unloadGles2Library();
    unloadCompilerLibrary();
    clearCurrentGlesFolder();
}

bool ensureSearchFolderIndex(int32_t index) {
    if (index < 0 || index > maxSearchFolderIndex) return false;
    std::vector<TSearchFolder>& list = glesLibraries().glesSearchFolders;
    if (index >= static_cast<int32_t>(list.size()))
        list.resize(static_cast<size_t>(std::min(index + 20, maxSearchFolderIndex + 1)));
    return true;
}

void setGlesSearchFolder(int32_t index, const std::string& folder, int32_t useMode) {
    TGlesLibraries& libs = glesLibraries();
    if (index < 0) {
        unloadGlesLibraries();
        libs.glesSearchFolders.clear();
        libs.glesSearchStart = 0;
        return;
    }
    if (!ensureSearchFolderIndex(index)) return;
    if (index == libs.glesCurrentIndex) clearCurrentGlesFolder();
    TSearchFolder& entry = libs.glesSearchFolders[static_cast<size_t>(index)];
    entry.folder = folder;
    entry.useMode = useMode;
    entry.needsCompiler = useMode == 1 || useMode == 2 || useMode == 5 || useMode == 6;
    libs.glesSearchStart = 0;
}

void glesModuleFinalize() {
    // The texture layer's module-wide objects go with the module too.
    texMemProfilerFinalize();
    framebufferStackFinalize();
    if (!currentGlesLibraries) return;
    unloadGlesLibraries();
    delete currentGlesLibraries;
    currentGlesLibraries = nullptr;
    fallbackEntryResolver() = nullptr;
}

}  // namespace vorx
