#include "trevix/mathlib/vxMsftedit.h"

#include <filesystem>

#include "platform/process.h"

namespace trevix {

namespace {

uint8_t loadState = tsNoFolder;
// Whether the binding holds a library with CreateTextServices.
bool createBound = false;

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::u8path(path), ec);
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::u8path(path), ec);
}

// The folder's library when it is there and loads, else the system's; the state tells how far the
// folder got.
bool openRichEditLibrary(const std::string& folder) {
    loadState = tsNoFolder;
    if (!folder.empty()) {
        loadState = tsFolderNotFound;
        if (isFolder(folder)) {
            const std::string path = folder + richEditFileName;
            loadState = tsLibraryNotFound;
            if (isFile(path)) {
                loadState = tsLibraryFailed;
                if (platform::loadTextServicesLibrary(path)) {
                    loadState = tsFromFolder;
                    return true;
                }
            }
        }
    }
    // The system's library is our math library beside the program, else one on the library path.
    const std::string beside = platform::executableFolder() + mathLibraryFileName;
    if (!platform::executableFolder().empty() && isFile(beside) && platform::loadTextServicesLibrary(beside)) return true;
    return platform::loadTextServicesLibrary(systemRichEditName);
}

}  // namespace

bool loadTextServices(const std::string& folder) {
    unloadTextServices();
    if (!openRichEditLibrary(folder)) return false;
    createBound = platform::textServicesExports("CreateTextServices");
    return createBound;
}

bool textServicesLoaded() { return platform::textServicesLoaded(); }

void unloadTextServices() {
    platform::unloadTextServicesApi();
    createBound = false;
    loadState = tsNoFolder;
}

uint8_t textServicesLoadState() { return loadState; }

std::string textServicesVersionText() {
    const platform::TdllVersionInfo& v = platform::textServicesVersion();
    if (v.size == 0) return {};
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
}

bool canConvertEquationFromStorage() {
    return createBound && platform::textServicesExports("ConvertEquationFromStorage");
}

// A library without CreateTextServices stays held, but none of its entry points are used.
THresult createTextServices(TunknownLike* outer, TunknownLike* host, TunknownLike*& instance) {
    if (!createBound) {
        instance = nullptr;
        return platform::eFail;
    }
    return platform::tsCreateTextServices(outer, host, instance);
}

THresult shutdownTextServices(TunknownLike*& instance) {
    if (!createBound) {
        if (instance) instance->release();
        instance = nullptr;
        return platform::sOk;
    }
    return platform::tsShutdownTextServices(instance);
}

THresult mathBuildUp(TunknownLike* range, TunknownLike* second, uint32_t flags) {
    return createBound ? platform::tsMathBuildUp(range, second, flags) : platform::eFail;
}

THresult mathTranslate(TunknownLike* range, uint32_t flags) {
    return createBound ? platform::tsMathTranslate(range, flags) : platform::eFail;
}

THresult convertEquationFromStorage(TunknownLike* range, TunknownLike* second, TunknownLike* storage) {
    return createBound ? platform::tsConvertEquationFromStorage(range, second, storage) : platform::eFail;
}

}  // namespace trevix
