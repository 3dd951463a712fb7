#include "trevix/charts/vxChart3D.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>

#include "platform/osInfo.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysUtils.h"
#include "vorx/api/vorxApi.h"

namespace trevix {

namespace {

struct TplotQuality {
    double sampleFactor = 1.0;
    double meshTolerance = 0.1;
};

TplotQuality& quality() {
    static TplotQuality q;
    return q;
}

// The system's version code of Windows 7; older systems start with the basic folder.
constexpr int32_t windows7Code = 10;
constexpr uint64_t smallMemory = 500ull * 1024 * 1024;

struct TglesFolderState {
    bool registered = false;
    int32_t lastSetting = 0;
};

TglesFolderState& folderState() {
    static TglesFolderState s;
    return s;
}

// The quality reaches the charts through the system object's hook at every change of the setting.
const bool qualityHookInstalled = (setPlotSamplingHook([](uint8_t q) { setPlotQuality(q); }), true);

}  // namespace

double plotSampleFactor() { return quality().sampleFactor; }
double meshTolerance() { return quality().meshTolerance; }

void setPlotQuality(int32_t q) {
    quality().sampleFactor = q == 1 ? 0.5 : 1.0;
    quality().meshTolerance = 0.1;
}

std::string systemGlesFolder() {
    void* h = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!h) return {};
    link_map* map = nullptr;
    std::string folder;
    if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && map->l_name[0])
        folder = std::filesystem::path(map->l_name).parent_path().string() + "/";
    dlclose(h);
    return folder;
}

TglesFolderEnv& glesFolderEnv() {
    static TglesFolderEnv env = [] {
        TglesFolderEnv e;
        e.programDir = [] { return vx ? vx->programDir() : std::string(); };
        e.useMode = [] { return int32_t(-1); };
        e.windowsVersion = [] { return int32_t(windowsVersionCode()); };
        e.physicalMemory = [] {
            platform::MemoryFigures m;
            return platform::memoryFigures(m) ? m.totalPhys : uint64_t(0);
        };
        e.systemGlesDir = [] { return systemGlesFolder(); };
        e.setFolder = [](int32_t index, const std::string& path, int32_t mode) {
            setGlesLibFolder(index, path.empty() ? nullptr : path.c_str(), mode);
        };
        e.setTileWidth = [](int32_t width) { setGlesPrefTileW(width); };
        return e;
    }();
    return env;
}

void resetGlesFolders() { folderState().registered = false; }

void setupGlesFolders() {
    TglesFolderEnv& env = glesFolderEnv();
    TglesFolderState& st = folderState();
    const int32_t setting = env.useMode ? env.useMode() : -1;
    if (st.registered && st.lastSetting == setting) return;
    st.registered = true;
    st.lastSetting = setting;
    env.setFolder(-1, std::string(), -1);
    int32_t index = 0;
    const std::string base = (env.programDir ? env.programDir() : std::string()) + "canvas/gles";
    auto folder = [&](const char* name, std::initializer_list<int32_t> modes) {
        std::vector<int32_t> done;
        for (int32_t mode : modes) {
            if (std::find(done.begin(), done.end(), mode) != done.end()) continue;
            done.push_back(mode);
            env.setFolder(index++, base + name + "/", mode);
        }
    };
    int32_t m = setting;
    if (m < 0 && env.windowsVersion && env.windowsVersion() < windows7Code) m = 0;
    if (m == 0) folder("Basic", {0});
    m = setting < 0 ? 2 : setting;
    folder("EA", {m, 2, 3, 4, 5, 1, 6});
    folder("EB", {m, 1});
    if (env.physicalMemory && env.physicalMemory() < smallMemory) env.setTileWidth(1024);
    // No folder of our own is shipped: the system's library comes last, so 3D renders without one.
    const std::string system = env.systemGlesDir ? env.systemGlesDir() : std::string();
    if (!system.empty()) env.setFolder(index++, system, 0);
}

}  // namespace trevix
