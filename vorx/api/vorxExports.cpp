// The exported functions: each looks its handle up in the registry of live objects, converts its
// plain arguments and calls the code that does the work. A handle that is not a live object of the
// right kind gives the export's neutral result.
#include <cstring>
#include <string>

#include "vorx/api/view/qorOffscreenWindow.h"
#include "vorx/api/vorxBuildScene.h"
#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxLists.h"
#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxOffscreenExports.h"
#include "vorx/api/vorxSceneCfg.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorPlanes.h"
#include "vorx/base/vorxApi.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dWrite.h"

namespace vorx {
namespace {

TvorxHandles& exportHandles() { return vorxApi().handles; }

template <class T>
T* exportedObject(vorxHandle handle) {
    T* object = nullptr;
    checkHandle(handle, object);
    return object;
}

template <class List>
void createExportedList(TvorxListTriple* triple) {
    vorxHandle handle = exportHandles().adopt(std::make_unique<List>());
    if (!triple) return;
    triple->handle = handle;
    triple->ptr = nullptr;
    triple->count = 0;
}

// The element array as the caller sees it: none while the capacity is 0.
void* exportedElements(TFPSList& list) { return list.capacity() == 0 ? nullptr : list.list(); }

template <class List, class Item>
void addToExportedList(vorxHandle handle, const Item* item, void** ptr) {
    List* list = exportedObject<List>(handle);
    if (!list || !item) return;
    list->add(*item);
    if (ptr) *ptr = exportedElements(*list);
}

template <class T>
std::unique_ptr<T> takeList(vorxHandle handle) {
    return exportHandles().release<T>(handle);
}

// The window is created closed; its scene manager becomes a handle of its own at once.
vorxHandle adoptOffscreenWindow(uint8_t paintMode) {
    std::unique_ptr<TOffscreenWindow> window = createExportOffscreenWindow(paintMode);
    if (!window) return nullptr;
    TtiledSceneManager* sceneManager = window->sceneManager;
    vorxHandle handle = exportHandles().adopt(std::move(window));
    exportHandles().enlist(sceneManager);
    return handle;
}

// The window of the 3D view dialog: only an open window takes the dialog's paints and input.
TOffscreenWindow* dialogWindow(vorxHandle handle) {
    TOffscreenWindow* window = exportedObject<TOffscreenWindow>(handle);
    return window && !window->closed() ? window : nullptr;
}

// Pointer input on the dialog's open window; whatever it raises is dropped.
template <class F>
void dialogPointerInput(vorxHandle handle, F&& input) {
    TOffscreenWindow* window = dialogWindow(handle);
    if (!window) return;
    try {
        input(*window);
    } catch (...) {}
}

}  // namespace
}  // namespace vorx

// ---- GL library settings ------------------------------------------------------------------------

void setGlesLibFolder(int32_t index, const char* folder, int32_t useMode) {
    vorx::setGlesSearchFolder(index, (index >= 0 && folder) ? std::string(folder) : std::string(), useMode);
}

bool getGlesLibPathLen(int32_t* len) {
    const vorx::TGlesLibraries& libs = vorx::glesLibraries();
    const int32_t n = libs.glesCurrentIndex < 0 ? 0 : static_cast<int32_t>(libs.glesCurrentFolder.folder.size());
    if (len) *len = n;
    return n > 0;
}

bool getGlesLibPath(char* buf, int32_t len) {
    int32_t expected = 0;
    if (!buf || len < 1 || !getGlesLibPathLen(&expected) || len != expected) return false;
    std::memcpy(buf, vorx::glesLibraries().glesCurrentFolder.folder.data(), static_cast<size_t>(len));
    return true;
}

bool getGlesLibUseMode(int32_t* mode) {
    const vorx::TGlesLibraries& libs = vorx::glesLibraries();
    if (mode) *mode = libs.glesCurrentIndex < 0 ? 0 : libs.glesCurrentFolder.useMode;
    return libs.glesCurrentIndex >= 0;
}

void setGlesPrefTileW(int32_t width) { vorx::vorxApi().prefTileWidth = width; }

// ---- offscreen windows and pictures -------------------------------------------------------------

vorxHandle dlgOffWnd_create(bool moduleLabels) { return vorx::adoptOffscreenWindow(moduleLabels ? 1 : 2); }
vorxHandle offWnd_create(void) { return vorx::adoptOffscreenWindow(0); }

void offWnd_destroy(vorxHandle handle) {
    vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle);
    if (!window) return;
    if (window->sceneManager) vorx::SetScene(*window->sceneManager, nullptr);
    // The scene manager's handle dies with the window.
    vorx::exportHandles().forget(window->sceneManager);
    vorx::exportHandles().destroy<vorx::TOffscreenWindow>(handle);
}

int32_t offWnd_openForExport(vorxHandle handle, int32_t width, int32_t height) {
    vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle);
    if (!window) return -1;
    try {
        window->OpenForExport(width, height);
    } catch (...) {
        return -2;
    }
    return 0;
}

void offWnd_exportToCanvas(vorxHandle handle, TvorxPicture* dc, int32_t width, int32_t height) {
    if (vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle))
        vorx::ExportToDC(*window, dc, width, height, 1);
}

void offWnd_bgExportToCanvas(vorxHandle handle, TvorxPicture* dc, int32_t width, int32_t height) {
    if (vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle))
        vorx::ExportToDC(*window, dc, width, height, 2);
}

void offWnd_fgExportToCanvas(vorxHandle handle, TvorxPicture* dc, int32_t width, int32_t height) {
    if (vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle))
        vorx::drawExportBoxLabels(window->exportBox, dc, width, height);
}

void offWnd_getExportBox(TExportBox* buf, vorxHandle handle) {
    if (!buf) return;
    if (vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle))
        std::memcpy(buf, &window->exportBox, sizeof(TExportBox));
    else
        std::memset(buf, 0, sizeof(TExportBox));
}

// The main scene's graph, in the classic encoding when the name's type is VRML or classic X3D,
// else as XML. Without a main scene no file is written. The curves and surfaces are written as the
// geometry they draw: their nodes hold no data a file could carry.
void offWnd_x3dSave(vorxHandle handle, const char* fileName) {
    vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle);
    if (!window || !window->sceneManager || !fileName) return;
    vorx::TqorScene* scene = window->sceneManager->PrimaryScene();
    if (!scene || !scene->rootNode()) return;
    std::unique_ptr<vorx::TX3DNode> graph(vorx::savableGraph(scene->rootNode()));
    vorx::saveX3DByMime(graph.get(), fileName, "testname", "");
}

// The standalone window and the camera and view exports: vorxCameraExports.cpp.

// ---- dialog input -------------------------------------------------------------------------------

void dlgOffWnd_onPaint(vorxHandle handle, TvorxPicture* dc) {
    vorx::TOffscreenWindow* window = vorx::dialogWindow(handle);
    if (!window) return;
    window->targetDC = dc;
    window->Paint();
    window->targetDC = nullptr;
}

void dlgOffWnd_onMouseDown(vorxHandle handle, uint8_t button, int32_t, int32_t x, int32_t y) {
    vorx::dialogPointerInput(handle,
                             [&](vorx::TOffscreenWindow& window) { vorx::offscreenMouseDown(window, button, x, y); });
}

void dlgOffWnd_onMouseUp(vorxHandle handle, uint8_t button, int32_t, int32_t x, int32_t y) {
    vorx::dialogPointerInput(handle,
                             [&](vorx::TOffscreenWindow& window) { vorx::offscreenMouseUp(window, button, x, y); });
}

void dlgOffWnd_onMouseMove(vorxHandle handle, int32_t, int32_t x, int32_t y) {
    vorx::dialogPointerInput(handle, [&](vorx::TOffscreenWindow& window) { vorx::offscreenMouseMove(window, x, y); });
}

void dlgOffWnd_onMouseWheel(vorxHandle handle, int32_t, int32_t delta, int32_t, int32_t) {
    if (vorx::TOffscreenWindow* window = vorx::dialogWindow(handle)) vorx::offscreenMouseWheel(*window, delta);
}

void dlgOffWnd_onKeyDown(vorxHandle handle, const uint16_t* key, int32_t) {
    vorx::TOffscreenWindow* window = vorx::dialogWindow(handle);
    if (window && key) vorx::offscreenKeyDown(*window, *key);
}

void dlgOffWnd_onKeyUp(vorxHandle handle, const uint16_t* key, int32_t) {
    vorx::TOffscreenWindow* window = vorx::dialogWindow(handle);
    if (window && key) vorx::offscreenKeyUp(*window, *key);
}

// ---- scene managers -----------------------------------------------------------------------------

// The window's scene manager becomes a handle of its own, valid while the window lives.
vorxHandle offWnd_getSm(vorxHandle handle) {
    vorx::TOffscreenWindow* window = vorx::exportedObject<vorx::TOffscreenWindow>(handle);
    return window ? vorx::exportHandles().enlist(window->sceneManager) : nullptr;
}

void sm_addScene(vorxHandle smHandle, vorxHandle cfgHandle) {
    vorx::TqorSceneManager* sm = vorx::exportedObject<vorx::TqorSceneManager>(smHandle);
    vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(cfgHandle);
    if (sm && cfg) vorx::AddScene(*sm, *cfg);
}

// A null configuration only removes the scenes; a handle that is no configuration changes nothing.
void sm_setScene(vorxHandle smHandle, vorxHandle cfgHandle) {
    vorx::TqorSceneManager* sm = vorx::exportedObject<vorx::TqorSceneManager>(smHandle);
    vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(cfgHandle);
    if (!sm || (cfgHandle && !cfg)) return;
    vorx::SetScene(*sm, cfg);
}

vorxHandle sm_getDrawerNode(vorxHandle smHandle, int32_t id) {
    vorx::TqorSceneManager* sm = vorx::exportedObject<vorx::TqorSceneManager>(smHandle);
    return sm ? vorx::TvorxHandles::handleOf(vorx::DrawerNode(*sm, id)) : nullptr;
}

// ---- scene configurations -----------------------------------------------------------------------

vorxHandle sceneCfg_create(void) { return vorx::exportHandles().adopt(std::make_unique<vorx::tvorxSceneCfg>()); }

void sceneCfg_setZUp(vorxHandle handle, bool zUp) {
    if (vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle)) cfg->zUp = zUp;
}

void sceneCfg_setType(vorxHandle handle, int32_t type) {
    if (vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle)) cfg->sceneType = type;
}

void sceneCfg_setFileName(vorxHandle handle, const char* fileName) {
    if (vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle))
        cfg->fileName = fileName ? fileName : "";
}

void sceneCfg_setViewCfg(vorxHandle handle, const TViewCfgRec* buf) {
    vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle);
    if (cfg && buf) cfg->view = vorx::cameraViewFromRecord(*buf);
}

void sceneCfg_setBBoxAuto(vorxHandle handle) {
    if (vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle)) cfg->bboxAuto = true;
}

void sceneCfg_setBBox(vorxHandle handle, const double* box) {
    vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle);
    if (!cfg || !box) return;
    cfg->bboxAuto = false;
    std::memcpy(&cfg->bbox, box, sizeof cfg->bbox);
}

void sceneCfg_setBBoxColors(vorxHandle handle, uint8_t group, const float* c0, const float* c1, const float* c2) {
    if (vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle))
        cfg->setBBoxColors(group, c0, c1, c2);
}

void sceneCfg_hideCurveInside(bool flag) { vorx::vorxApi().hideCurveInside = flag; }

// The lists a record names pass to the configuration: they stop being handles of the caller.
// Handles that are not live lists of the kind the field wants are left alone.
void sceneCfg_addCurve(vorxHandle handle, const TCurveRec* rec) {
    vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle);
    if (!cfg || !rec) return;
    auto counts = vorx::takeList<vorx::TLongIntList>(rec->counts);
    auto points = vorx::takeList<vorx::TVector3DoubleList>(rec->points);
    cfg->addCurve(*rec, std::move(counts), std::move(points));
}

void sceneCfg_addSurf(vorxHandle handle, const TSurfRec* rec) {
    vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle);
    if (!cfg || !rec) return;
    auto indices = vorx::takeList<vorx::TLongIntList>(rec->indices);
    auto points = vorx::takeList<vorx::TVector3DoubleList>(rec->points);
    auto texCoords = vorx::takeList<vorx::tuvList>(rec->texCoords);
    auto normals = vorx::takeList<vorx::TVector3SingleList>(rec->normals);
    cfg->addSurf(*rec, std::move(indices), std::move(points), std::move(texCoords), std::move(normals));
}

vorxHandle sceneCfg_getDrawerNode(vorxHandle handle, int32_t id) {
    vorx::tvorxSceneCfg* cfg = vorx::exportedObject<vorx::tvorxSceneCfg>(handle);
    return cfg ? vorx::TvorxHandles::handleOf(cfg->getDrawerNode(id)) : nullptr;
}

void sceneCfg_destroy(vorxHandle handle) { vorx::exportHandles().destroy<vorx::tvorxSceneCfg>(handle); }

// ---- lists and maps -----------------------------------------------------------------------------

void structList_destroy(vorxHandle handle) { vorx::exportHandles().destroy<vorx::TFPSList>(handle); }

void structList_setCapacity(vorxHandle handle, int32_t capacity, void** ptr, int32_t* count) {
    vorx::TFPSList* list = vorx::exportedObject<vorx::TFPSList>(handle);
    if (!list) return;
    vorx::setExportedListCapacity(*list, capacity);
    if (ptr) *ptr = vorx::exportedElements(*list);
    if (count) *count = list->count();
}

void structList_setCount(vorxHandle handle, int32_t count, void** ptr) {
    vorx::TFPSList* list = vorx::exportedObject<vorx::TFPSList>(handle);
    if (!list) return;
    vorx::setExportedListCount(*list, count);
    if (ptr) *ptr = vorx::exportedElements(*list);
}

void* structList_getPtr0(vorxHandle handle) {
    vorx::TFPSList* list = vorx::exportedObject<vorx::TFPSList>(handle);
    return list ? vorx::exportedElements(*list) : nullptr;
}

void tLongintList_create(TvorxListTriple* triple) { vorx::createExportedList<vorx::TLongIntList>(triple); }

void tLongintList_add(vorxHandle handle, int32_t value, void** ptr) {
    vorx::addToExportedList<vorx::TLongIntList>(handle, &value, ptr);
}

void tdoubleList_create(TvorxListTriple* triple) { vorx::createExportedList<vorx::TDoubleList>(triple); }

void tdoubleList_add(vorxHandle handle, double value, void** ptr) {
    vorx::addToExportedList<vorx::TDoubleList>(handle, &value, ptr);
}

void tvorxPntList_create(TvorxListTriple* triple) { vorx::createExportedList<vorx::TVector3DoubleList>(triple); }

void tvorxPntList_add(vorxHandle handle, const double* point, void** ptr) {
    vorx::addToExportedList<vorx::TVector3DoubleList>(handle, reinterpret_cast<const vorx::TVector3Double*>(point),
                                                      ptr);
}

void tvorxPntList_addArray(vorxHandle handle, const double* points, int32_t high, void** ptr) {
    vorx::TVector3DoubleList* list = vorx::exportedObject<vorx::TVector3DoubleList>(handle);
    if (!list) return;
    vorx::addExportedPoints(*list, reinterpret_cast<const vorx::TVector3Double*>(points), high);
    if (ptr) *ptr = vorx::exportedElements(*list);
}

bool tvorxPntList_MinMax(vorxHandle handle, double* min, double* max) {
    vorx::TVector3DoubleList* list = vorx::exportedObject<vorx::TVector3DoubleList>(handle);
    if (!list || !min || !max) return false;
    vorx::TVector3Double lo, hi;
    if (!list->minMax(lo, hi)) return false;
    std::memcpy(min, &lo, sizeof lo);
    std::memcpy(max, &hi, sizeof hi);
    return true;
}

void tuvList_create(TvorxListTriple* triple) { vorx::createExportedList<vorx::tuvList>(triple); }

void tuvList_add(vorxHandle handle, const float* uv, void** ptr) {
    vorx::addToExportedList<vorx::tuvList>(handle, reinterpret_cast<const vorx::tuv*>(uv), ptr);
}

void tvector3SingleList_create(TvorxListTriple* triple) { vorx::createExportedList<vorx::TVector3SingleList>(triple); }

void tvector3SingleList_add(vorxHandle handle, const float* vector, void** ptr) {
    vorx::addToExportedList<vorx::TVector3SingleList>(handle, reinterpret_cast<const vorx::TVector3Single*>(vector),
                                                      ptr);
}

void tuvTriList_create(TvorxListTriple* triple) { vorx::createExportedList<vorx::tuvTris>(triple); }

void tuvTriList_add(vorxHandle handle, const float* triangle, void** ptr) {
    vorx::addToExportedList<vorx::tuvTris>(handle, reinterpret_cast<const vorx::tuvTri*>(triangle), ptr);
}

void structMap_destroy(vorxHandle handle) { vorx::exportHandles().destroy<vorx::tuvLongintHMap>(handle); }

vorxHandle tuvLongintMap_create(void) { return vorx::exportHandles().adopt(std::make_unique<vorx::tuvLongintHMap>()); }

int32_t tuvLongintMap_getKeyInt(vorxHandle handle, const float* key) {
    vorx::tuvLongintHMap* map = vorx::exportedObject<vorx::tuvLongintHMap>(handle);
    if (!map || !key) return 0;
    return map->getKeyInt(vorx::tuv{key[0], key[1]});
}

bool tuvLongintMap_tryGetKeyInt(vorxHandle handle, const float* key, int32_t* value) {
    vorx::tuvLongintHMap* map = vorx::exportedObject<vorx::tuvLongintHMap>(handle);
    if (!map || !key) return false;
    int32_t found = 0;
    if (!map->tryGetKeyInt(vorx::tuv{key[0], key[1]}, found)) return false;
    if (value) *value = found;
    return true;
}

void tuvLongintMap_putKeyInt(vorxHandle handle, const float* key, int32_t value) {
    vorx::tuvLongintHMap* map = vorx::exportedObject<vorx::tuvLongintHMap>(handle);
    if (map && key) map->putKeyInt(vorx::tuv{key[0], key[1]}, value);
}

// ---- other --------------------------------------------------------------------------------------

// A library has no configuration location to name the log file from, so the log stays off and
// warns "FileCreateError: ".
void enableLogFile(void) {
    vorx::startLog();
    vorx::glesLibraries().logShaderSources = true;
}

bool aaBoxD_TryRayClosestIntersection(const double* box, double* point, const double* origin, const double* direction) {
    if (!box || !point || !origin || !direction) return false;
    vorx::TBox3DDouble b;
    std::memcpy(&b, box, sizeof b);
    vorx::TVector3Double o, d, hit;
    std::memcpy(&o, origin, sizeof o);
    std::memcpy(&d, direction, sizeof d);
    double t = 0;
    if (!vorx::tryRayClosestBoxIntersection(b, o, d, hit, t)) return false;
    std::memcpy(point, &hit, sizeof hit);
    return true;
}
