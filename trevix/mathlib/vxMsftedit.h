// The rich-edit library that every equation conversion and every math picture goes through: opened
// from the folder of conversion utilities the user sets (its "libriched20.so"), else the system's,
// with its version and its math entry points. Without a library every call answers E_FAIL.
#pragma once

#include <cstdint>
#include <string>

#include "platform/textServices.h"

namespace trevix {

using platform::THresult;
using platform::TunknownLike;

// How far opening the library from the folder got: 0 no folder, 1 folder not found, 2 no library
// in it, 3 it did not load, 4 loaded from the folder.
inline constexpr uint8_t tsNoFolder = 0;
inline constexpr uint8_t tsFolderNotFound = 1;
inline constexpr uint8_t tsLibraryNotFound = 2;
inline constexpr uint8_t tsLibraryFailed = 3;
inline constexpr uint8_t tsFromFolder = 4;

// The library file name in the folder; the folder is taken to end with its delimiter.
inline constexpr const char* richEditFileName = "libriched20.so";
inline constexpr const char* systemRichEditName = "libmsftedit.so";
// The math library that serves as the system's, in the program folder.
inline constexpr const char* mathLibraryFileName = "libtrevixmath.so";

// Unloads, opens the library (the folder's, else the system's) and binds it; false when no library
// opened or it has no CreateTextServices (the library stays held then).
bool loadTextServices(const std::string& folder);
bool textServicesLoaded();
void unloadTextServices();
uint8_t textServicesLoadState();
// "major.minor.build" of the loaded library; empty when no version is known.
std::string textServicesVersionText();
bool canConvertEquationFromStorage();

THresult createTextServices(TunknownLike* outer, TunknownLike* host, TunknownLike*& instance);
THresult shutdownTextServices(TunknownLike*& instance);
THresult mathBuildUp(TunknownLike* range, TunknownLike* second, uint32_t flags);
THresult mathTranslate(TunknownLike* range, uint32_t flags);
THresult convertEquationFromStorage(TunknownLike* range, TunknownLike* second, TunknownLike* storage);

}  // namespace trevix
