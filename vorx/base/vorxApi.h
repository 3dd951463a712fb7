/* The drawing module's exported interface: the only names libvorx.so shows.
 *
 * Every export takes and gives plain values, handles and pointers, with the C calling convention
 * of the platform. Texts are null-terminated UTF-8 that the export copies before it returns.
 * Booleans are one byte. Records are packed, belong to the caller and are passed by pointer.
 *
 * Handles are the addresses of the module's objects: offscreen windows, scene managers, scene
 * configurations, standalone windows, lists, maps and drawing nodes. The module keeps a registry
 * of its live objects and looks every handle up there, so a freed, foreign or wrong-kind handle
 * gets the export's neutral result (null, false, -1 or zero bytes) and never reaches an object.
 *
 * Exceptions that leave an export derive from std::exception and carry the module's message
 * ("SListCapacityError", "KeyMissing", ...); a C++ caller that loaded the module with dlopen can
 * catch them as std::exception.
 *
 * The header lies at the bottom of the module, so that every layer may hand out its records (the
 * view's pictures); the exports themselves are defined in vorx/api.
 */
#ifndef VORX_BASE_VORXAPI_H
#define VORX_BASE_VORXAPI_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define VORX_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define VORX_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

#define VORX_EXPORT __attribute__((visibility("default")))

/* An object of the module, seen from outside. */
typedef struct TvorxObject* vorxHandle;

/* The picture an export draws into: pixels of 4 bytes B, G, R, A, top row first, stride bytes a
 * row. The caller owns it. */
typedef struct TvorxPicture {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
} TvorxPicture;

#pragma pack(push, 1)

/* A camera view as it crosses the boundary. */
typedef struct TViewCfgRec {
    uint8_t reserved0; /* 0 when the module writes the record, ignored when it reads it */
    float position[3];
    float direction[3];
    float up[3];
    uint8_t reserved37; /* copied through */
    float fieldOfView;  /* radians */
} TViewCfgRec;

/* One curve of a plot. The lists pass to the module with the record. */
typedef struct TCurveRec {
    int32_t id;           /* unique within the configuration */
    vorxHandle counts;    /* int32 list: the number of points of each polyline, in order */
    vorxHandle points;    /* point list: all points of all polylines, in data coordinates */
    double bbox[6];       /* minimum x, y, z, then maximum x, y, z */
    float lineWidth;      /* in model-box units; the tube radius is half of it */
    float color[4];       /* red, green, blue, alpha (alpha unused) */
} TCurveRec;

/* One surface of a plot. The lists pass to the module with the record. */
typedef struct TSurfRec {
    int32_t id;
    vorxHandle indices;   /* int32 list: vertex indices, three per triangle */
    vorxHandle points;    /* point list: vertex positions in data coordinates */
    vorxHandle texCoords; /* (u, v) list, one per vertex, or null */
    vorxHandle normals;   /* single vector list, one per vertex, or null */
    double bbox[6];
    float frontColor[4];
    float frontLineColor[4];
    float backColor[4];
    float backLineColor[4];
    float linesU;   /* line frequency along u; 0 or less: no lines */
    float linesV;   /* line frequency along v */
    float penScale; /* line width as a share of a line period */
} TSurfRec;

/* What a list's create export fills: the list, its element array (null while the capacity is 0)
 * and its count. */
typedef struct TvorxListTriple {
    vorxHandle handle;
    void* ptr;
    int32_t count;
} TvorxListTriple;

/* One box edge of the export box. */
typedef struct TBoxEdgeRec {
    uint8_t corner0[3];     /* per axis: 0 minimum side, 1 maximum side */
    uint8_t corner1[3];
    uint8_t padding6[2];
    float picture0[2];      /* first end on the picture, pixels, y downward */
    float picture1[2];
    float shares[4];        /* x0 / width, y0 / height, x1 / width, y1 / height */
    float clip0[4];         /* ends in clip coordinates after clipping */
    float clip1[4];
    float model0[3];        /* ends in model-box coordinates */
    float model1[3];
    double data0[3];        /* ends in data coordinates */
    double data1[3];
    double labelData0[3];   /* the copy the labels read */
    double labelData1[3];
    uint8_t axis;
    uint8_t edgeClass;      /* 0 both faces turned away, 1 neither (front edge), 2 one (outline) */
    uint8_t faces[2];       /* 0 .. 2 the minimum faces of x, y, z; 3 .. 5 the maximum faces */
    uint8_t flip;
    uint8_t labelled;
    uint8_t hidden;
    uint8_t padding199;
    void* lineShape;        /* meaningless outside the module */
} TBoxEdgeRec;

/* 3 axes x 4 edges parallel to each axis. */
typedef struct TExportBox {
    TBoxEdgeRec edges[3][4];
} TExportBox;

#pragma pack(pop)

VORX_STATIC_ASSERT(sizeof(TViewCfgRec) == 42, "TViewCfgRec layout");
VORX_STATIC_ASSERT(sizeof(TCurveRec) == 88, "TCurveRec layout");
VORX_STATIC_ASSERT(sizeof(TSurfRec) == 160, "TSurfRec layout");
VORX_STATIC_ASSERT(sizeof(TvorxListTriple) == 20, "TvorxListTriple layout");
VORX_STATIC_ASSERT(sizeof(TBoxEdgeRec) == 208, "TBoxEdgeRec layout");
VORX_STATIC_ASSERT(sizeof(TExportBox) == 2496, "TExportBox layout");

/* ---- GL library settings ---------------------------------------------------------------------- */
VORX_EXPORT void setGlesLibFolder(int32_t index, const char* folder, int32_t useMode);
VORX_EXPORT bool getGlesLibPathLen(int32_t* len);
VORX_EXPORT bool getGlesLibPath(char* buf, int32_t len);
VORX_EXPORT bool getGlesLibUseMode(int32_t* mode);
VORX_EXPORT void setGlesPrefTileW(int32_t width);

/* ---- offscreen windows and pictures ----------------------------------------------------------- */
VORX_EXPORT vorxHandle dlgOffWnd_create(bool moduleLabels);
VORX_EXPORT vorxHandle offWnd_create(void);
VORX_EXPORT void offWnd_destroy(vorxHandle window);
VORX_EXPORT int32_t offWnd_openForExport(vorxHandle window, int32_t width, int32_t height);
VORX_EXPORT void offWnd_exportToCanvas(vorxHandle window, TvorxPicture* dc, int32_t width, int32_t height);
VORX_EXPORT void offWnd_bgExportToCanvas(vorxHandle window, TvorxPicture* dc, int32_t width, int32_t height);
VORX_EXPORT void offWnd_fgExportToCanvas(vorxHandle window, TvorxPicture* dc, int32_t width, int32_t height);
VORX_EXPORT void offWnd_getExportBox(TExportBox* buf, vorxHandle window);
VORX_EXPORT void offWnd_x3dSave(vorxHandle window, const char* fileName);

/* ---- standalone window ------------------------------------------------------------------------ */
VORX_EXPORT vorxHandle wnd_create(void);
VORX_EXPORT vorxHandle wnd_getSm(vorxHandle window);
VORX_EXPORT void wnd_run(vorxHandle window);

/* ---- dialog input (y counted downward from the top on the caller's side) ---------------------- */
VORX_EXPORT void dlgOffWnd_onPaint(vorxHandle window, TvorxPicture* dc);
VORX_EXPORT void dlgOffWnd_onMouseDown(vorxHandle window, uint8_t button, int32_t shift, int32_t x, int32_t y);
VORX_EXPORT void dlgOffWnd_onMouseUp(vorxHandle window, uint8_t button, int32_t shift, int32_t x, int32_t y);
VORX_EXPORT void dlgOffWnd_onMouseMove(vorxHandle window, int32_t shift, int32_t x, int32_t y);
VORX_EXPORT void dlgOffWnd_onMouseWheel(vorxHandle window, int32_t shift, int32_t delta, int32_t x, int32_t y);
VORX_EXPORT void dlgOffWnd_onKeyDown(vorxHandle window, const uint16_t* key, int32_t shift);
VORX_EXPORT void dlgOffWnd_onKeyUp(vorxHandle window, const uint16_t* key, int32_t shift);

/* ---- camera and view of an offscreen window --------------------------------------------------- */
VORX_EXPORT void offWnd_rotateAroundUpVector(vorxHandle window, double angle);
VORX_EXPORT void offWnd_rotateAroundEyeAxis(vorxHandle window, uint8_t axis, double angle);
VORX_EXPORT void offWnd_rotateAroundWorldAxis(vorxHandle window, uint8_t axis, double angle);
VORX_EXPORT void offWnd_camera_scale(vorxHandle window, double factor);
VORX_EXPORT bool offWnd_camera_zoom(vorxHandle window, double factor);
VORX_EXPORT void offWnd_camera_fovScale(vorxHandle window, double factor);
VORX_EXPORT void offWnd_camera_move(vorxHandle window, uint8_t axis, double amount);
VORX_EXPORT void offWnd_camera_reset(vorxHandle window);
VORX_EXPORT void offWnd_getViewCfg(TViewCfgRec* buf, vorxHandle window);
VORX_EXPORT void offWnd_setViewCfg(vorxHandle window, const TViewCfgRec* buf);
VORX_EXPORT void offWnd_viewCfgTest1(vorxHandle window);
VORX_EXPORT void offWnd_viewCfgTest2(vorxHandle window);

/* ---- scene managers --------------------------------------------------------------------------- */
VORX_EXPORT vorxHandle offWnd_getSm(vorxHandle window);
VORX_EXPORT void sm_addScene(vorxHandle sceneManager, vorxHandle cfg);
VORX_EXPORT void sm_setScene(vorxHandle sceneManager, vorxHandle cfg);
VORX_EXPORT vorxHandle sm_getDrawerNode(vorxHandle sceneManager, int32_t id);

/* ---- scene configurations --------------------------------------------------------------------- */
VORX_EXPORT vorxHandle sceneCfg_create(void);
VORX_EXPORT void sceneCfg_setZUp(vorxHandle cfg, bool zUp);
VORX_EXPORT void sceneCfg_setType(vorxHandle cfg, int32_t type);
VORX_EXPORT void sceneCfg_setFileName(vorxHandle cfg, const char* fileName);
VORX_EXPORT void sceneCfg_setViewCfg(vorxHandle cfg, const TViewCfgRec* buf);
VORX_EXPORT void sceneCfg_setBBoxAuto(vorxHandle cfg);
VORX_EXPORT void sceneCfg_setBBox(vorxHandle cfg, const double* box);
VORX_EXPORT void sceneCfg_setBBoxColors(vorxHandle cfg, uint8_t group, const float* c0, const float* c1,
                                        const float* c2);
VORX_EXPORT void sceneCfg_hideCurveInside(bool flag);
VORX_EXPORT void sceneCfg_addCurve(vorxHandle cfg, const TCurveRec* rec);
VORX_EXPORT void sceneCfg_addSurf(vorxHandle cfg, const TSurfRec* rec);
VORX_EXPORT vorxHandle sceneCfg_getDrawerNode(vorxHandle cfg, int32_t id);
VORX_EXPORT void sceneCfg_destroy(vorxHandle cfg);

/* ---- lists and maps --------------------------------------------------------------------------- */
VORX_EXPORT void structList_destroy(vorxHandle list);
VORX_EXPORT void structList_setCapacity(vorxHandle list, int32_t capacity, void** ptr, int32_t* count);
VORX_EXPORT void structList_setCount(vorxHandle list, int32_t count, void** ptr);
VORX_EXPORT void* structList_getPtr0(vorxHandle list);
VORX_EXPORT void tLongintList_create(TvorxListTriple* triple);
VORX_EXPORT void tLongintList_add(vorxHandle list, int32_t value, void** ptr);
VORX_EXPORT void tdoubleList_create(TvorxListTriple* triple);
VORX_EXPORT void tdoubleList_add(vorxHandle list, double value, void** ptr);
VORX_EXPORT void tvorxPntList_create(TvorxListTriple* triple);
VORX_EXPORT void tvorxPntList_add(vorxHandle list, const double* point, void** ptr);
VORX_EXPORT void tvorxPntList_addArray(vorxHandle list, const double* points, int32_t high, void** ptr);
VORX_EXPORT bool tvorxPntList_MinMax(vorxHandle list, double* min, double* max);
VORX_EXPORT void tuvList_create(TvorxListTriple* triple);
VORX_EXPORT void tuvList_add(vorxHandle list, const float* uv, void** ptr);
VORX_EXPORT void tvector3SingleList_create(TvorxListTriple* triple);
VORX_EXPORT void tvector3SingleList_add(vorxHandle list, const float* vector, void** ptr);
VORX_EXPORT void tuvTriList_create(TvorxListTriple* triple);
VORX_EXPORT void tuvTriList_add(vorxHandle list, const float* triangle, void** ptr);
VORX_EXPORT void structMap_destroy(vorxHandle map);
VORX_EXPORT vorxHandle tuvLongintMap_create(void);
VORX_EXPORT int32_t tuvLongintMap_getKeyInt(vorxHandle map, const float* key);
VORX_EXPORT bool tuvLongintMap_tryGetKeyInt(vorxHandle map, const float* key, int32_t* value);
VORX_EXPORT void tuvLongintMap_putKeyInt(vorxHandle map, const float* key, int32_t value);

/* ---- other ------------------------------------------------------------------------------------ */
VORX_EXPORT void enableLogFile(void);
VORX_EXPORT bool aaBoxD_TryRayClosestIntersection(const double* box, double* point, const double* origin,
                                                  const double* direction);

/* Every export by name, for callers that bind them at run time: X(name). */
#define VORX_API_EXPORTS(X)                                                                         \
    X(setGlesLibFolder) X(getGlesLibPathLen) X(getGlesLibPath) X(getGlesLibUseMode) X(setGlesPrefTileW) \
    X(dlgOffWnd_create) X(offWnd_create) X(offWnd_destroy) X(offWnd_openForExport)                  \
    X(offWnd_exportToCanvas) X(offWnd_bgExportToCanvas) X(offWnd_fgExportToCanvas)                  \
    X(offWnd_getExportBox) X(offWnd_x3dSave)                                                        \
    X(wnd_create) X(wnd_getSm) X(wnd_run)                                                           \
    X(dlgOffWnd_onPaint) X(dlgOffWnd_onMouseDown) X(dlgOffWnd_onMouseUp) X(dlgOffWnd_onMouseMove)   \
    X(dlgOffWnd_onMouseWheel) X(dlgOffWnd_onKeyDown) X(dlgOffWnd_onKeyUp)                           \
    X(offWnd_rotateAroundUpVector) X(offWnd_rotateAroundEyeAxis) X(offWnd_rotateAroundWorldAxis)    \
    X(offWnd_camera_scale) X(offWnd_camera_zoom) X(offWnd_camera_fovScale) X(offWnd_camera_move)    \
    X(offWnd_camera_reset) X(offWnd_getViewCfg) X(offWnd_setViewCfg) X(offWnd_viewCfgTest1)         \
    X(offWnd_viewCfgTest2)                                                                          \
    X(offWnd_getSm) X(sm_addScene) X(sm_setScene) X(sm_getDrawerNode)                               \
    X(sceneCfg_create) X(sceneCfg_setZUp) X(sceneCfg_setType) X(sceneCfg_setFileName)               \
    X(sceneCfg_setViewCfg) X(sceneCfg_setBBoxAuto) X(sceneCfg_setBBox) X(sceneCfg_setBBoxColors)    \
    X(sceneCfg_hideCurveInside) X(sceneCfg_addCurve) X(sceneCfg_addSurf) X(sceneCfg_getDrawerNode)  \
    X(sceneCfg_destroy)                                                                             \
    X(structList_destroy) X(structList_setCapacity) X(structList_setCount) X(structList_getPtr0)    \
    X(tLongintList_create) X(tLongintList_add) X(tdoubleList_create) X(tdoubleList_add)             \
    X(tvorxPntList_create) X(tvorxPntList_add) X(tvorxPntList_addArray) X(tvorxPntList_MinMax)      \
    X(tuvList_create) X(tuvList_add) X(tvector3SingleList_create) X(tvector3SingleList_add)         \
    X(tuvTriList_create) X(tuvTriList_add) X(structMap_destroy) X(tuvLongintMap_create)             \
    X(tuvLongintMap_getKeyInt) X(tuvLongintMap_tryGetKeyInt) X(tuvLongintMap_putKeyInt)             \
    X(enableLogFile) X(aaBoxD_TryRayClosestIntersection)

#ifdef __cplusplus
}
#endif

#endif
