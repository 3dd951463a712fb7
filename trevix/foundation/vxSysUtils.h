// What the program asks of the operating system outside files: the version code, the optional
// system functions found at start-up, memory figures, special folders and the temp folder, the
// execution state, and the message hook of the application window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace platform {
struct MemoryFigures;
}

namespace trevix {

// Version code of the running system: 0 .. 13 from the platform id and version numbers; a
// current system is 12, an unknown one 13.
uint8_t versionCodeOf(int32_t platformId, uint32_t major, uint32_t minor);
uint8_t windowsVersionCode();

// The optional system functions, each none while it was not found. The URL functions serve the
// link helpers; the others the power, folder and memory services below.
struct TsysFunctions {
    bool (*combineUrl)(const std::string& base, const std::string& relative, std::string& url) = nullptr;
    bool (*fileUrlFromPath)(const std::string& path, std::string& url) = nullptr;
    bool (*isUrl)(const std::string& text) = nullptr;
    uint32_t (*setExecutionState)(uint32_t flags) = nullptr;
    // For documents the program starts: the started process's id, and leave to bring its window
    // to the front.
    uint32_t (*processId)(uint32_t process) = nullptr;
    bool (*allowSetForegroundWindow)(uint32_t processId) = nullptr;
    // 0 on success; any other answer counts as no folder.
    int32_t (*folderPath)(int32_t folderId, bool create, std::string& path) = nullptr;
    bool (*memoryStatusEx)(platform::MemoryFigures& figures) = nullptr;
};

// Module state, set by initSysUtils (run on first use when nobody ran it).
uint8_t osVersion();
TsysFunctions& sysFunctions();
// Module initialisation: stores the version code and finds the optional functions that a system
// of that code offers. initSysUtilsFor lets callers set up the module for another code.
void initSysUtils();
void initSysUtilsFor(uint8_t versionCode);
// Module finalisation: forgets every optional function.
void doneSysUtils();

// Memory in megabytes: kind 0 total physical, 1 available physical, 2 available address space;
// 0 for any other kind.
int64_t memoryMB(int32_t kind);
int64_t availablePhysMB();
int64_t totalPhysMB();
bool memoryIsAmple();

// Special folders with a trailing delimiter, empty when the system has none.
std::string specialFolder(int32_t id, bool create);
TUnicodeCharArray specialFolderChars(int32_t id, bool create);
std::string programFilesFolder();
std::string desktopFolder();
std::string commonDocumentsFolder();
std::string documentsFolder();
TUnicodeCharArray documentsFolderChars();
std::string tempFolder();

void requestExecutionState(uint32_t flags);

// A message kept by a handler: the three values and the result.
struct TmessageRecord {
    int32_t msg = 0;
    int32_t wParam = 0;
    int32_t lParam = 0;
    int32_t result = 0;
};
TmessageRecord makeMessageRecord(int32_t msg, int32_t wParam, int32_t lParam);

// Messages that the window hook passes to its handlers.
inline constexpr uint32_t wmPowerBroadcast = 536;
inline constexpr uint32_t wmRenderFormat = 773;
inline constexpr uint32_t wmRenderAllFormats = 774;

// Handler slots of the window hook.
inline constexpr int32_t powerHandlerSlot = 0;
inline constexpr int32_t clipboardHandlerSlot = 1;

using TwindowMessageHandler = std::function<int32_t(int32_t msg, int32_t wParam, int32_t lParam)>;

// Puts a handler into a slot of the window hook (an empty handler clears the slot). The hook is
// put in front of the window's procedure with the first handler and taken away again when both
// slots are empty.
void setWindowMessageHandler(const void* window, int32_t slot, TwindowMessageHandler handler);

}  // namespace trevix
