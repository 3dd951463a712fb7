// Loading a shared library from an exact path, for the GL ES binding, which loads its GL ES and
// EGL libraries from a folder the program chooses. A library of the same file name that these
// helpers loaded from another folder is let go of first; references that other code of the
// process holds are never dropped, since that code may still run inside the library.
#pragma once

#include <cstdint>
#include <string>

namespace vorx {

// What the dynamic loader hands out; nullptr for none.
using TModuleHandle = void*;
// Answers the entry of that name, or nullptr.
using TEntryResolver = void* (*)(const char* name);

// Asked for entries that a library does not export; none at start.
TEntryResolver& fallbackEntryResolver();

// The path the module was loaded from; empty for none or a failure.
std::string moduleFileName(TModuleHandle module);
// True while the module's file name can be read.
bool moduleStillLoaded(TModuleHandle module);
// True when a module of path's file name (the part after the last '/') is loaded from a path
// other than path (compared exactly), with that module; false and module unchanged for an empty
// path, false when no such module is loaded.
bool moduleLoadedElsewhere(const std::string& path, TModuleHandle& module);
// Drops every reference to the module that these helpers took.
void freeLibraryCompletely(TModuleHandle module);
// Drops one reference that these helpers took (nothing when they hold none).
void freeLibrary(TModuleHandle module);
// The module loaded from path, after letting go of one of the same file name that these helpers
// loaded from elsewhere; nullptr when loading fails.
TModuleHandle loadLibraryFresh(const std::string& path);
// The module's export of that name, else the fallback resolver's answer when one is set.
void* getProcAddressWithFallback(TModuleHandle module, const char* name);

// The folder chosen to load the GL libraries from, with how the windows use them.
struct TSearchFolder {
    std::string folder;
    int32_t useMode = 0;  // 0 .. 8: which EGL display the windows ask for
    bool needsCompiler = false;  // use modes 1, 2, 5 and 6
};

// Forgets the chosen folder: no folder, use mode 0, no compiler, index -1.
void clearChosenLibraryFolder(TSearchFolder& folder, int32_t& chosenIndex);

}  // namespace vorx
