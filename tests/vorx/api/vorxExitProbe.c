/* A C program linked only to libvorx.so, as an outside caller uses the module: it builds a scene
 * through the exports and returns from main, so the module's exit and unload code runs after the
 * program's own. The tests run it once for each way of leaving (argv[1]) and want exit code 0,
 * also under the sanitizers and valgrind.
 *
 *   plain        an offscreen window with a plot scene, configuration and window destroyed
 *   plain-open   the same, the window left open
 *   dialog       the export dialog's window with a curve, opened and destroyed
 *   dialog-open  the same, painted once and left open
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vorx/base/vorxApi.h"

/* The folder of the GL ES library the dynamic loader finds, with its final '/'. */
static int mesaFolder(char* folder, size_t size) {
    void* library = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    struct link_map* map = NULL;
    if (!library) return 0;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
        dlclose(library);
        return 0;
    }
    snprintf(folder, size, "%s", map->l_name);
    dlclose(library);
    char* slash = strrchr(folder, '/');
    if (!slash) return 0;
    slash[1] = 0;
    return 1;
}

/* A configuration with one curve over a triangle of three points. */
static vorxHandle plotConfiguration(void) {
    vorxHandle cfg = sceneCfg_create();
    sceneCfg_setType(cfg, 0);
    sceneCfg_setBBoxAuto(cfg);
    TvorxListTriple counts, points;
    tLongintList_create(&counts);
    tvorxPntList_create(&points);
    void* ptr = NULL;
    tLongintList_add(counts.handle, 3, &ptr);
    const double corners[3][3] = {{-1, -1, 0.5}, {0, 1, 0.5}, {1, -1, 0.5}};
    for (int i = 0; i < 3; ++i) tvorxPntList_add(points.handle, corners[i], &ptr);
    TCurveRec curve;
    memset(&curve, 0, sizeof curve);
    curve.id = 1;
    curve.counts = counts.handle;
    curve.points = points.handle;
    const double box[6] = {-1, -1, -1, 1, 1, 1};
    memcpy(curve.bbox, box, sizeof box);
    curve.lineWidth = 0.08f;
    curve.color[0] = 1;
    sceneCfg_addCurve(cfg, &curve);
    return cfg;
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "plain";
    const int dialog = strncmp(mode, "dialog", 6) == 0;
    const int leaveOpen = strstr(mode, "-open") != NULL;
    char folder[4096];
    if (!mesaFolder(folder, sizeof folder)) {
        fprintf(stderr, "no GL ES library\n");
        return 77;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setGlesLibFolder(0, folder, 0);

    vorxHandle window = dialog ? dlgOffWnd_create(true) : offWnd_create();
    if (!window) return 2;
    vorxHandle cfg = dialog ? plotConfiguration() : sceneCfg_create();
    if (!dialog) sceneCfg_setType(cfg, 0);
    sm_setScene(offWnd_getSm(window), cfg);
    sceneCfg_destroy(cfg);
    if (dialog) {
        if (offWnd_openForExport(window, 64, 48) != 0) return 3;
        if (leaveOpen) {
            uint8_t pixels[64 * 48 * 4];
            TvorxPicture picture = {pixels, 64, 48, 64 * 4};
            dlgOffWnd_onPaint(window, &picture);
            offWnd_fgExportToCanvas(window, &picture, 64, 48);
        }
    }
    if (!leaveOpen) offWnd_destroy(window);
    return 0;
}
