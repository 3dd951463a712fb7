#include "trevix/charts/vxChart3D.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/osInfo.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxSysUtils.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/vorxcall/vxVorxCall.h"
#include "vorx/base/vorxApi.h"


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
        // The preferred 3D driver of the settings; automatic without a system object.
        e.useMode = [] { return vx ? vx->vorxApiChoice : int32_t(-1); };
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

// ---- the chart's 3D picture ----------------------------------------------------------------------

namespace trevix {

namespace {

// Above this many points in the scene no further plot enters it.
constexpr int64_t maxScenePoints = 1222333444;

double screenPx();

// A picture of at least 1 x 1 pixels whose world rectangle is its size in screen units.
void sizeDib(TwinDib& dib, int32_t width, int32_t height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (dib.pixels && dib.width == width && dib.height == height) return;
    dib.createDib(width, height);
    const double u = screenPx();
    dib.mapWorldRect(TcoRect{0, height * u, width * u, 0, true}, width, height);
}

double screenPx() { return vx ? vx->unitsPerScreenPx() : TvxSysBase::unitsPerInch / 96.0; }

bool sameRect(const TcoRect& a, const TcoRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void TvxChart::boxColorSets(Tcolor32 sets[3][3]) const {
    for (uint8_t i = 0; i < 3; ++i) {
        TchAxis* a = axis3DAt(i, 0);
        const bool shown = a && a->visible;
        sets[0][i] = shown && a->linePen ? a->linePen->color : 0;
        sets[1][i] = 0;
        sets[2][i] = shown && a->gridPen ? a->gridPen->color : 0;
    }
}

void TvxChart::feedSceneWith(TchDrawer& drawer, const TchViewCfg& view) {
    drawer.sceneBegin(view);
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        if (p->dimensionCount() != 3 || !p->shown()) continue;
        if (drawer.pointTotal > maxScenePoints) break;
        try {
            p->draw(drawer);
        } catch (const std::exception&) {
            p->hideAfterFailure();
        }
    }
    const double box[6] = {box3D.v[0], box3D.v[1], box3D.v[2], box3D.v[3], box3D.v[4], box3D.v[5]};
    drawer.sceneBBox(box);
    Tcolor32 sets[3][3];
    boxColorSets(sets);
    for (uint8_t s = 0; s < 3; ++s) drawer.sceneBBoxColors(s, sets[s][0], sets[s][1], sets[s][2]);
}

int32_t TvxChart::adjustSurfaceFactor(int32_t pixelWidth) {
    const double v = pixelWidth < 1600 ? 0.4 : pixelWidth < 3200 ? 0.6 : 0.8;
    bool any = false;
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        if (p->paramCount() != 2) continue;
        double* f = p->pictureWidthFactor();
        if (!f || std::fabs(*f - v) < 0.001) continue;
        *f = v;
        any = true;
    }
    return any ? 1 : -1;
}

namespace {

// A picture the drawing module could not render is told once, when it is made: among the recent
// messages of the running program, on stderr when a doc is rendered without one.
void report3DFailure(const std::string& reason) {
    if (vx)
        vx->addMessage("3D picture failed", reason);
    else
        std::fprintf(stderr, "trevix: 3D picture failed: %s\n", reason.c_str());
}

}  // namespace

void TvxChart::draw3D(TchDrawer& drawer) {
    const TcoRect q = framedPlotRect(0);
    const double qw = q.right - q.left, qh = q.top - q.bottom;
    if (!(aspect > 0)) aspect = qw == 0 || qh == 0 ? 1 : qw / qh;
    const bool legendBeside = legend->visible && legend->outside;
    const int code = legendBeside && legend->horizontalPlacement() == 4 ? 8 : 9;
    TcoRect pic = coRectFitAspect(q, code, aspect);
    if (!pic3D.picture) {
        int32_t w = 0, h = 0;
        drawer.exportSize(pic, w, h);
        adjustSurfaceFactor(w);
        setupGlesFolders();
        feedScene(drawer);
        drawer.renderScene(std::max(w, 1), std::max(h, 1), pic3D);
        hasPicture_ = true;
        if (!pic3D.failure.empty()) report3DFailure(pic3D.failure);
    }
    const bool ownFill = !plotFace->fill->equals(innerFace ? innerFace->fill.get() : nullptr);
    const bool needsArea = ownFill || legendBeside;
    TcoRect r;
    layoutBoxLabels(pic3D.exportBox, drawer, r, pic);
    if (!sameRect(r, pic)) {
        const TcoRect q2{q.left + (pic.left - r.left), q.top - (r.top - pic.top), q.right - (r.right - pic.right),
                         q.bottom + (pic.bottom - r.bottom), true};
        if (q2.right > q2.left && q2.top > q2.bottom) {
            pic = coRectFitAspect(q2, code, aspect);
            if (needsArea) layoutBoxLabels(pic3D.exportBox, drawer, r, pic);
        }
    }
    if (needsArea) {
        const double mm = TvxSysBase::unitsPerMm;
        TcoRect a{std::max(r.left - mm, q.left), std::min(r.top + mm, q.top), std::min(r.right + mm, q.right),
                  std::max(r.bottom - mm, q.bottom), true};
        if (a.right > a.left && a.top > a.bottom) {
            if (ownFill) {
                drawer.setFill(plotFace->fill.get());
                drawer.fillRect(a);
            }
            if (legendBeside) {
                if (legend->horizontalPlacement() == 4) legend->dockLeftAt(a.right);
                if (legend->verticalPlacement() == 7) legend->dockTopAt(a.bottom);
            }
        }
    }
    if (pic3D.picture) drawer.drawPicture(pic, *pic3D.picture);
    drawBoxLabels(pic3D.exportBox, drawer, pic);
}

// The labels of the box's axes over the picture: each first 3D axis of a dimension works through
// its four edges of the export box (the module marks the one to label), measuring or drawing.
void TvxChart::boxLabelPass(const std::vector<uint8_t>& exportBox, TchDrawer& drawer, const TcoRect& pic, bool measuring,
                            TcoRect& r) {
    r = pic;
    if (exportBox.size() != sizeof(TExportBox)) return;
    TExportBox box;
    std::memcpy(&box, exportBox.data(), sizeof box);
    const TcoRect keep = plotRect;
    plotRect = pic;
    for (uint8_t i = 0; i < 3; ++i) {
        TchAxis* a = axis3DAt(i, 0);
        if (!a || !a->visible) continue;
        if (!a->drawHelper() || a->drawHelper()->drawer != &drawer) a->makeDrawHelper(drawer, *this, 0, pic);
        TchAxisDrawHelper& h = *a->drawHelper();
        h.plotRect = pic;
        h.measuredBounds = TcoRect{};
        h.measuring = measuring;
        try {
            for (int32_t j = 0; j < 4; ++j) a->draw3DAxis(box.edges[i][j], pic);
        } catch (const std::exception&) {
            a->visible = false;
        }
        h.measuring = false;
        if (h.measuredBounds.valid) coRectUnion(r, h.measuredBounds);
    }
    plotRect = keep;
}

void TvxChart::layoutBoxLabels(const std::vector<uint8_t>& exportBox, TchDrawer& drawer, TcoRect& r, const TcoRect& pic) {
    boxLabelPass(exportBox, drawer, pic, true, r);
}

void TvxChart::drawBoxLabels(const std::vector<uint8_t>& exportBox, TchDrawer& drawer, const TcoRect& pic) {
    TcoRect r;
    boxLabelPass(exportBox, drawer, pic, false, r);
}

void TvxChart::renderViewScene(uintptr_t window, bool fromWindow) {
    if (!is3D()) return;
    TsmallWinDib dummy;
    sizeDib(dummy, 1, 1);
    TchCanvasDrawer drawer(dummy);
    plots->freeAllCaches();
    TchViewCfg view = viewCfg;
    if (fromWindow && window) {
        TViewCfgRec rec;
        vorxGuarded([&] { offWnd_getViewCfg(&rec, reinterpret_cast<vorxHandle>(window)); });
        std::memcpy(static_cast<void*>(&view), &rec, sizeof view);
    }
    feedSceneWith(drawer, view);
    plots->freeAllCaches();
    if (window) drawer.sceneToWindow(window);
}

int32_t TvxChart::viewResized(uintptr_t window, int32_t width, int32_t height) {
    (void)height;
    const int32_t r = adjustSurfaceFactor(width);
    if (r == 1) renderViewScene(window, true);
    return r;
}

std::unique_ptr<TwinDib> TvxChart::viewExportPicture(uintptr_t window, int32_t width, double viewAspect) {
    if (width < 1 || !(viewAspect > 0)) return nullptr;
    const int32_t height = int32_t(std::ceil(width / viewAspect));
    auto dib = std::make_unique<TsmallWinDib>();
    sizeDib(*dib, width, height);
    if (!dib->pixels) return nullptr;
    std::vector<uint8_t> box(2496, 0);
    if (window) {
        viewResized(window, width, height);
        TvorxPicture dc{reinterpret_cast<uint8_t*>(dib->pixels), width, height, width * 4};
        vorxOffWndBgExportToCanvas(reinterpret_cast<vorxHandle>(window), &dc, width, height);
        vorxGuarded([&] { offWnd_getExportBox(reinterpret_cast<TExportBox*>(box.data()), reinterpret_cast<vorxHandle>(window)); });
    } else {
        dib->clear(0xFFFFFFFF);
    }
    TchCanvasDrawer drawer(*dib);
    TcoRect visible;
    dib->getClipWorldRect(visible);
    drawBoxLabels(box, drawer, visible);
    return dib;
}

void TvxChart::viewPaint(uintptr_t window, TvorxPictureRef device, int32_t width, int32_t height, double viewAspect) {
    if (width < 1 || height < 1 || !(viewAspect > 0)) return;
    if (!viewDib) viewDib = std::make_unique<TsmallWinDib>();
    int32_t pw = 0, ph = 0;
    aspectFitSizeInt(width, height, viewAspect, pw, ph);
    sizeDib(*viewDib, pw, ph);
    std::vector<uint8_t> box(2496, 0);
    if (window) {
        TvorxPicture dc{reinterpret_cast<uint8_t*>(viewDib->pixels), viewDib->width, viewDib->height, viewDib->width * 4};
        vorxDlgOffWndOnPaint(reinterpret_cast<vorxHandle>(window), &dc);
        vorxGuarded([&] { offWnd_getExportBox(reinterpret_cast<TExportBox*>(box.data()), reinterpret_cast<vorxHandle>(window)); });
    } else {
        viewDib->clear(0xFFFFFFFF);
    }
    if (!overlayDib) overlayDib = std::make_unique<TsmallWinDib>();
    sizeDib(*overlayDib, width, height);
    if (!overlayDrawer) overlayDrawer = std::make_unique<TchCanvasDrawer>(*overlayDib);
    overlayDib->clear(0xFFFFFFFF);
    TcoRect all;
    overlayDib->getClipWorldRect(all);
    const TcoRect pic = coRectFitAspect(all, 12, double(viewDib->width) / viewDib->height);
    overlayDrawer->drawPicture(pic, *viewDib);
    overlayDrawer->setFill(nullptr);
    const std::unique_ptr<TpenStyle> frame = TpenStyle::createColorWidth(0xFF808080, screenPx());
    overlayDrawer->setPen(frame.get());
    overlayDrawer->drawRect(pic);
    drawBoxLabels(box, *overlayDrawer, pic);
    if (!device.pixels) return;
    const int32_t rows = std::min(height, device.height), cols = std::min(width, device.width);
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(device.pixels + size_t(y) * size_t(device.stride), overlayDib->pixels + size_t(y) * size_t(width),
                    size_t(cols) * 4);
}

void TvxChart::freeViewPictures() {
    overlayDrawer.reset();
    overlayDib.reset();
    viewDib.reset();
}

void viewCallbacks(TvxChart& chart, TchViewCallbacks& out) {
    out.aspect = chart.aspect > 0 ? chart.aspect : 1;
    out.viewResized = [&chart](uintptr_t w, int32_t width, int32_t height) { return chart.viewResized(w, width, height); };
    out.viewExportPicture = [&chart](uintptr_t w, int32_t width, double a) { return chart.viewExportPicture(w, width, a); };
    out.viewPaint = [&chart](uintptr_t w, TvorxPictureRef d, int32_t width, int32_t height, double a) {
        chart.viewPaint(w, d, width, height, a);
    };
}

}  // namespace trevix
