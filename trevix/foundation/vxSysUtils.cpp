#include "trevix/foundation/vxSysUtils.h"

#include <algorithm>

#include "platform/folders.h"
#include "platform/osInfo.h"
#include "platform/urls.h"
#include "platform/windowMessages.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

uint8_t versionCodeOf(int32_t platformId, uint32_t major, uint32_t minor) {
    if (platformId < 0) return 13;
    if (platformId == 0) return 0;
    if (platformId == 1) return minor < 10 ? 1 : minor < 90 ? 2 : 3;
    if (platformId != 2) return 13;
    switch (major) {
        case 3: return 4;
        case 4: return 5;
        case 5: return minor == 0 ? 6 : minor == 1 ? 7 : 8;
        case 6: return minor == 0 ? 9 : minor == 1 ? 10 : minor <= 3 ? 11 : 13;
        case 10: return 12;
        default: return 13;
    }
}

uint8_t windowsVersionCode() {
    const platform::OsVersionNumbers v = platform::osVersionNumbers();
    return versionCodeOf(v.platformId, v.major, v.minor);
}

namespace {

struct SysUtilsState {
    bool initialised = false;
    uint8_t osVersion = 0;
    TsysFunctions functions;
};

SysUtilsState& state() {
    static SysUtilsState s;
    if (!s.initialised) {
        s.initialised = true;  // before the call, so that it does not come back here
        initSysUtils();
    }
    return s;
}

}  // namespace

void initSysUtilsFor(uint8_t code) {
    SysUtilsState& s = state();
    s.osVersion = code;
    s.functions = TsysFunctions{};
    // Each group is offered from a version on; the code compares as an unsigned byte, so an
    // unknown newer system (13) gets all of them.
    if (code > 0) {
        s.functions.combineUrl = &platform::combineUrl;
        s.functions.fileUrlFromPath = &platform::fileUrlFromPath;
        s.functions.isUrl = &platform::isUrl;
    }
    if (code > 1) {
        s.functions.setExecutionState = &platform::setExecutionState;
        s.functions.processId = &platform::processId;
    }
    if (code > 4) s.functions.folderPath = &platform::specialFolderPath;
    if (code > 5) s.functions.memoryStatusEx = &platform::memoryFigures;
    // Window ghosting, switched off at once where it exists, has no counterpart here.
    if (code > 6) s.functions.allowSetForegroundWindow = &platform::allowSetForegroundWindow;
}

void initSysUtils() { initSysUtilsFor(windowsVersionCode()); }

void doneSysUtils() { state().functions = TsysFunctions{}; }

uint8_t osVersion() { return state().osVersion; }

TsysFunctions& sysFunctions() { return state().functions; }

// ---- memory

int64_t memoryMB(int32_t kind) {
    platform::MemoryFigures m;
    if (auto extended = sysFunctions().memoryStatusEx) {
        if (!extended(m)) return 0;
    } else {
        if (!platform::memoryFigures(m)) return 0;
        // The plain status has 32-bit figures.
        const uint64_t cap = 0xFFFFFFFFu;
        m.totalPhys = std::min(m.totalPhys, cap);
        m.availPhys = std::min(m.availPhys, cap);
        m.availVirtual = std::min(m.availVirtual, cap);
    }
    uint64_t bytes = 0;
    switch (kind) {
        case 0: bytes = m.totalPhys; break;
        case 1: bytes = m.availPhys; break;
        case 2: bytes = m.availVirtual; break;
        default: return 0;
    }
    return static_cast<int64_t>(bytes / 1048576);
}

int64_t availablePhysMB() { return memoryMB(1); }

int64_t totalPhysMB() { return memoryMB(0); }

bool memoryIsAmple() {
    if (osVersion() > 7) return true;
    return availablePhysMB() >= 4;
}

// ---- folders

namespace {

std::string withTrailingDelimiter(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string specialFolder(int32_t id, bool create) {
    auto folderPath = sysFunctions().folderPath;
    if (!folderPath) return {};
    std::string path;
    if (folderPath(id, create, path) != platform::folderFound) return {};
    return withTrailingDelimiter(path);
}

TUnicodeCharArray specialFolderChars(int32_t id, bool create) { return utf8ToUnicodeChars(specialFolder(id, create)); }

std::string programFilesFolder() { return specialFolder(platform::folderProgramFiles, false); }

std::string desktopFolder() { return specialFolder(platform::folderDesktop, false); }

std::string commonDocumentsFolder() { return specialFolder(platform::folderCommonDocuments, false); }

std::string documentsFolder() { return specialFolder(platform::folderDocuments, false); }

TUnicodeCharArray documentsFolderChars() { return specialFolderChars(platform::folderDocuments, false); }

std::string tempFolder() {
    std::string path;
    if (!platform::tempPath(path)) return {};
    return withTrailingDelimiter(path);
}

// ---- execution state and messages

void requestExecutionState(uint32_t flags) {
    if (auto set = sysFunctions().setExecutionState) set(flags);
}

TmessageRecord makeMessageRecord(int32_t msg, int32_t wParam, int32_t lParam) {
    return TmessageRecord{msg, wParam, lParam, 0};
}

namespace {

struct WindowHook {
    const void* window = nullptr;
    platform::WindowProcedure previous = nullptr;  // none while no hook is installed
    TwindowMessageHandler handlers[2];
};

WindowHook& hook() {
    static WindowHook h;
    return h;
}

int32_t hookProcedure(platform::WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam) {
    WindowHook& h = hook();
    int slot = -1;
    if (message == wmPowerBroadcast)
        slot = powerHandlerSlot;
    else if (message == wmRenderFormat || message == wmRenderAllFormats)
        slot = clipboardHandlerSlot;
    if (slot >= 0 && h.handlers[slot]) return h.handlers[slot](static_cast<int32_t>(message), wParam, lParam);
    platform::WindowProcedure previous = h.previous ? h.previous : &platform::defaultWindowProcedure;
    return previous(window, message, wParam, lParam);
}

}  // namespace

void setWindowMessageHandler(const void* window, int32_t slot, TwindowMessageHandler handler) {
    if (slot != powerHandlerSlot && slot != clipboardHandlerSlot) return;
    WindowHook& h = hook();
    const bool given = static_cast<bool>(handler);
    if (given && !h.previous) {
        h.handlers[0] = nullptr;
        h.handlers[1] = nullptr;
        h.window = window;
        h.previous = platform::setWindowProcedure(window, &hookProcedure);
    }
    h.handlers[slot] = std::move(handler);
    if (!given && h.previous && !h.handlers[0] && !h.handlers[1]) {
        platform::setWindowProcedure(h.window, h.previous);
        h.previous = nullptr;
        h.window = nullptr;
    }
}

}  // namespace trevix
