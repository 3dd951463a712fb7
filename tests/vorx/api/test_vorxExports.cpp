// libvorx.so as the main program sees it: loaded with dlopen, every export bound by name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vorx/base/vorxApi.h"
#include "vorx/mesaFolder.h"

namespace {

struct VorxLibrary {
    void* library = nullptr;
    int bound = 0;
#define VORX_TEST_SLOT(name) decltype(&::name) name = nullptr;
    VORX_API_EXPORTS(VORX_TEST_SLOT)
#undef VORX_TEST_SLOT

    VorxLibrary() {
        library = dlopen(VORX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
#define VORX_TEST_BIND(name)                                                \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name)); \
    bound += name != nullptr;
        VORX_API_EXPORTS(VORX_TEST_BIND)
#undef VORX_TEST_BIND
    }
};

// One load for the whole program, as in the main program.
VorxLibrary& vx() {
    static VorxLibrary library;
    return library;
}

class Exports : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(vx().bound, 78) << dlerror(); }
};

template <class F>
std::string messageOf(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

std::set<std::string> expectedExports() {
    std::set<std::string> names;
#define VORX_TEST_NAME(name) names.insert(#name);
    VORX_API_EXPORTS(VORX_TEST_NAME)
#undef VORX_TEST_NAME
    return names;
}

TEST_F(Exports, TheLibraryShowsExactlyItsExports) {
    EXPECT_EQ(expectedExports().size(), 78u);
    FILE* nm = popen("nm -D --defined-only '" VORX_LIBRARY "'", "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> shown;
    char line[1024];
    while (fgets(line, sizeof line, nm)) {
        char address[64], kind[8], name[900];
        if (sscanf(line, "%63s %7s %899s", address, kind, name) == 3) shown.insert(name);
    }
    ASSERT_EQ(pclose(nm), 0);
    EXPECT_EQ(shown, expectedExports());
}

// ---- lists ------------------------------------------------------------------------------------------

TEST_F(Exports, AMillionPointsAreAddedAndReadInPlace) {
    TvorxListTriple t{};
    vx().tvorxPntList_create(&t);
    ASSERT_NE(t.handle, nullptr);
    EXPECT_EQ(t.ptr, nullptr);
    EXPECT_EQ(t.count, 0);
    void* ptr = nullptr;
    constexpr int n = 1'000'000;
    for (int i = 0; i < n; ++i) {
        const double p[3] = {double(i), -double(i), 0.5 * i};
        vx().tvorxPntList_add(t.handle, p, &ptr);
        ASSERT_NE(ptr, nullptr);
        if (i % 99'991 == 0) {  // the pointer the call gave back addresses every element, the new one too
            const double* all = static_cast<const double*>(ptr);
            EXPECT_EQ(all[3 * i + 1], -double(i));
            EXPECT_EQ(all[0], 0.0);
        }
    }
    EXPECT_EQ(vx().structList_getPtr0(t.handle), ptr);
    const double* all = static_cast<const double*>(ptr);
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += all[3 * i] + all[3 * i + 1] + all[3 * i + 2];
    EXPECT_DOUBLE_EQ(sum, 0.5 * (double(n) * (n - 1) / 2));
    double lo[3], hi[3];
    ASSERT_TRUE(vx().tvorxPntList_MinMax(t.handle, lo, hi));
    EXPECT_EQ(lo[0], 0);
    EXPECT_EQ(hi[0], n - 1);
    EXPECT_EQ(lo[1], -(n - 1));
    EXPECT_EQ(hi[2], 0.5 * (n - 1));
    vx().structList_destroy(t.handle);
}

TEST_F(Exports, AddArrayAppendsHighPlusOnePoints) {
    TvorxListTriple t{};
    vx().tvorxPntList_create(&t);
    const double points[2][3] = {{1, 2, 3}, {4, 5, 6}};
    void* ptr = nullptr;
    vx().tvorxPntList_addArray(t.handle, &points[0][0], -1, &ptr);
    EXPECT_EQ(vx().structList_getPtr0(t.handle), nullptr);  // nothing added, nothing allocated
    vx().tvorxPntList_addArray(t.handle, &points[0][0], 0, &ptr);
    vx().tvorxPntList_addArray(t.handle, &points[0][0], 1, &ptr);
    ASSERT_NE(ptr, nullptr);
    const double* all = static_cast<const double*>(ptr);
    const double expected[9] = {1, 2, 3, 1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(std::equal(expected, expected + 9, all));
    int32_t count = -1;
    vx().structList_setCapacity(t.handle, 3, &ptr, &count);
    EXPECT_EQ(count, 3);
    vx().structList_destroy(t.handle);
}

TEST_F(Exports, CapacityAndCountOutsideTheirLimitsRaiseAndChangeNothing) {
    TvorxListTriple t{};
    vx().tLongintList_create(&t);
    void* ptr = nullptr;
    for (int32_t i = 0; i < 10; ++i) vx().tLongintList_add(t.handle, i * 7, &ptr);
    int32_t count = 0;
    vx().structList_setCapacity(t.handle, 10, &ptr, &count);
    EXPECT_EQ(count, 10);
    void* const before = ptr;

    for (int32_t capacity : {9, -1, 134217728}) {
        EXPECT_EQ(messageOf([&] { vx().structList_setCapacity(t.handle, capacity, &ptr, &count); }), "SListCapacityError");
    }
    for (int32_t n : {-1, 134217728}) {
        EXPECT_EQ(messageOf([&] { vx().structList_setCount(t.handle, n, &ptr); }), "SListCountError");
    }
    EXPECT_EQ(vx().structList_getPtr0(t.handle), before);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(static_cast<const int32_t*>(before)[i], i * 7);

    // Growing the count zero-fills; count 0 keeps the array.
    vx().structList_setCount(t.handle, 12, &ptr);
    EXPECT_EQ(static_cast<const int32_t*>(ptr)[11], 0);
    EXPECT_EQ(static_cast<const int32_t*>(ptr)[9], 63);
    void* grown = ptr;
    vx().structList_setCount(t.handle, 0, &ptr);
    EXPECT_EQ(ptr, grown);
    vx().structList_setCapacity(t.handle, 0, &ptr, &count);
    EXPECT_EQ(count, 0);
    vx().structList_destroy(t.handle);
}

TEST_F(Exports, EveryListFamilyStoresItsElementsPacked) {
    void* ptr = nullptr;
    TvorxListTriple ints{}, doubles{}, uvs{}, vectors{}, tris{};
    vx().tLongintList_create(&ints);
    vx().tdoubleList_create(&doubles);
    vx().tuvList_create(&uvs);
    vx().tvector3SingleList_create(&vectors);
    vx().tuvTriList_create(&tris);
    for (int i = 0; i < 3; ++i) {
        vx().tLongintList_add(ints.handle, -i, &ptr);
        vx().tdoubleList_add(doubles.handle, i + 0.25, &ptr);
        const float uv[2] = {float(i), 0.5f};
        vx().tuvList_add(uvs.handle, uv, &ptr);
        const float v[3] = {1, 2, float(i)};
        vx().tvector3SingleList_add(vectors.handle, v, &ptr);
        float tri[6];
        for (int k = 0; k < 6; ++k) tri[k] = float(10 * i + k);
        vx().tuvTriList_add(tris.handle, tri, &ptr);
    }
    EXPECT_EQ(static_cast<const int32_t*>(vx().structList_getPtr0(ints.handle))[2], -2);
    EXPECT_EQ(static_cast<const double*>(vx().structList_getPtr0(doubles.handle))[2], 2.25);
    EXPECT_EQ(static_cast<const float*>(vx().structList_getPtr0(uvs.handle))[4], 2.0f);
    EXPECT_EQ(static_cast<const float*>(vx().structList_getPtr0(vectors.handle))[8], 2.0f);
    EXPECT_EQ(static_cast<const float*>(vx().structList_getPtr0(tris.handle))[6 * 2 + 5], 25.0f);
    for (vorxHandle h : {ints.handle, doubles.handle, uvs.handle, vectors.handle, tris.handle}) vx().structList_destroy(h);
}

TEST_F(Exports, MinMaxPassesOverNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TvorxListTriple t{};
    vx().tvorxPntList_create(&t);
    double lo[3] = {7, 7, 7}, hi[3] = {7, 7, 7};
    EXPECT_FALSE(vx().tvorxPntList_MinMax(t.handle, lo, hi));
    EXPECT_EQ(lo[0], 7);
    const double points[3][3] = {{nan, 1, 1}, {-5, nan, 2}, {5, -1, 0}};
    void* ptr = nullptr;
    vx().tvorxPntList_addArray(t.handle, &points[0][0], 2, &ptr);
    ASSERT_TRUE(vx().tvorxPntList_MinMax(t.handle, lo, hi));
    EXPECT_TRUE(std::isnan(lo[0]) && std::isnan(hi[0]));  // a NaN of the first point stays
    EXPECT_EQ(lo[1], -1);
    EXPECT_EQ(hi[1], 1);
    EXPECT_EQ(lo[2], 0);
    EXPECT_EQ(hi[2], 2);
    vx().structList_destroy(t.handle);
}

// ---- the (u, v) map ---------------------------------------------------------------------------------

TEST_F(Exports, TheMapAnswersEveryKeyAfterItsBucketsSplit) {
    constexpr int n = 100'000;
    std::vector<std::array<float, 2>> keys(n);
    for (int i = 0; i < n; ++i) keys[i] = {float(i / 317) / 317.0f, float(i % 317) / 317.0f};  // ascending
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(75));

    for (const std::vector<int>* insertion : {&order, &shuffled}) {
        vorxHandle map = vx().tuvLongintMap_create();
        for (int i : *insertion) vx().tuvLongintMap_putKeyInt(map, keys[i].data(), i);
        int32_t wrong = 0;
        for (int i = 0; i < n; ++i) {
            int32_t value = -1;
            wrong += !vx().tuvLongintMap_tryGetKeyInt(map, keys[i].data(), &value) || value != i;
        }
        EXPECT_EQ(wrong, 0);
        const float absent[2] = {2.0f, 0.0f};
        int32_t untouched = 99;
        EXPECT_FALSE(vx().tuvLongintMap_tryGetKeyInt(map, absent, &untouched));
        EXPECT_EQ(untouched, 99);
        EXPECT_EQ(messageOf([&] { vx().tuvLongintMap_getKeyInt(map, absent); }), "KeyMissing");
        EXPECT_EQ(vx().tuvLongintMap_getKeyInt(map, keys[n / 2].data()), n / 2);
        vx().structMap_destroy(map);
    }
}

TEST_F(Exports, TheMapKeepsOneEntryPerKey) {
    vorxHandle map = vx().tuvLongintMap_create();
    const float key[2] = {0.5f, 0.25f}, swapped[2] = {0.25f, 0.5f};
    vx().tuvLongintMap_putKeyInt(map, key, 1);
    vx().tuvLongintMap_putKeyInt(map, key, 2);
    int32_t value = 0;
    EXPECT_TRUE(vx().tuvLongintMap_tryGetKeyInt(map, key, &value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(vx().tuvLongintMap_tryGetKeyInt(map, swapped, &value));
    vx().structMap_destroy(map);
}

// ---- handles ----------------------------------------------------------------------------------------

TEST_F(Exports, FreedForeignAndWrongKindHandlesGetNeutralResults) {
    int32_t local = 0;
    const vorxHandle foreign = reinterpret_cast<vorxHandle>(&local);
    TvorxListTriple doubles{};
    vx().tdoubleList_create(&doubles);
    const vorxHandle map = vx().tuvLongintMap_create();
    const vorxHandle cfg = vx().sceneCfg_create();
    // Freed last, so that none of the objects above took its address. (A handle whose address a
    // newer object of the module took names that object: handles are addresses.)
    TvorxListTriple freed{};
    vx().tLongintList_create(&freed);
    vx().structList_destroy(freed.handle);

    void* ptr = reinterpret_cast<void*>(0x1);
    int32_t count = -5;
    const double point[3] = {1, 2, 3};
    const float key[2] = {0, 0};
    for (vorxHandle h : {vorxHandle(nullptr), freed.handle, foreign, map, cfg}) {
        EXPECT_EQ(vx().structList_getPtr0(h), nullptr);
        vx().structList_setCapacity(h, -3, &ptr, &count);  // no list: nothing raised
        vx().structList_setCount(h, 5, &ptr);
        vx().tLongintList_add(h, 1, &ptr);
        vx().tvorxPntList_add(h, point, &ptr);
        vx().tvorxPntList_addArray(h, point, 0, &ptr);
        double lo[3], hi[3];
        EXPECT_FALSE(vx().tvorxPntList_MinMax(h, lo, hi));
        vx().structList_destroy(h);
    }
    EXPECT_EQ(ptr, reinterpret_cast<void*>(0x1));
    EXPECT_EQ(count, -5);
    vx().tLongintList_add(doubles.handle, 4, &ptr);  // a list of another family
    EXPECT_EQ(vx().structList_getPtr0(doubles.handle), nullptr);

    for (vorxHandle h : {vorxHandle(nullptr), freed.handle, foreign, doubles.handle, cfg}) {
        int32_t value = 12;
        vx().tuvLongintMap_putKeyInt(h, key, 3);
        EXPECT_FALSE(vx().tuvLongintMap_tryGetKeyInt(h, key, &value));
        EXPECT_EQ(vx().tuvLongintMap_getKeyInt(h, key), 0);
        EXPECT_EQ(value, 12);
        vx().structMap_destroy(h);
    }
    for (vorxHandle h : {vorxHandle(nullptr), freed.handle, foreign, doubles.handle, map}) {
        vx().sceneCfg_setZUp(h, true);
        vx().sceneCfg_setFileName(h, "x.wrl");
        vx().sceneCfg_setBBox(h, point);
        EXPECT_EQ(vx().sceneCfg_getDrawerNode(h, 0), nullptr);
        vx().sceneCfg_destroy(h);
    }
    // Everything above left the live objects alone.
    vx().tdoubleList_add(doubles.handle, 4.5, &ptr);
    EXPECT_EQ(static_cast<const double*>(vx().structList_getPtr0(doubles.handle))[0], 4.5);
    int32_t value = 0;
    vx().tuvLongintMap_putKeyInt(map, key, 8);
    EXPECT_TRUE(vx().tuvLongintMap_tryGetKeyInt(map, key, &value));
    EXPECT_EQ(value, 8);
    vx().structList_destroy(doubles.handle);
    vx().structMap_destroy(map);
    vx().sceneCfg_destroy(cfg);
}

TEST_F(Exports, WindowExportsRefuseHandlesThatAreNoWindow) {
    const vorxHandle cfg = vx().sceneCfg_create();
    int32_t local = 0;
    const vorxHandle foreign = reinterpret_cast<vorxHandle>(&local);
    for (vorxHandle h : {vorxHandle(nullptr), foreign, cfg}) {
        TExportBox box;
        std::memset(&box, 0xAB, sizeof box);
        vx().offWnd_getExportBox(&box, h);
        EXPECT_TRUE(std::all_of(reinterpret_cast<const uint8_t*>(&box), reinterpret_cast<const uint8_t*>(&box + 1),
                                [](uint8_t b) { return b == 0; }));
        TViewCfgRec view;
        std::memset(&view, 0xAB, sizeof view);
        vx().offWnd_getViewCfg(&view, h);
        EXPECT_TRUE(std::all_of(reinterpret_cast<const uint8_t*>(&view), reinterpret_cast<const uint8_t*>(&view + 1),
                                [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(vx().offWnd_openForExport(h, 100, 100), -1);
        EXPECT_FALSE(vx().offWnd_camera_zoom(h, 2));
        EXPECT_EQ(vx().offWnd_getSm(h), nullptr);
        EXPECT_EQ(vx().sm_getDrawerNode(h, 1), nullptr);
        vx().sm_setScene(h, cfg);
        vx().dlgOffWnd_onMouseDown(h, 0, 0, 10, 0);
        const uint16_t shift = 16;
        vx().dlgOffWnd_onKeyDown(h, &shift, 0);
        vx().offWnd_camera_reset(h);
        vx().offWnd_destroy(h);
    }
    EXPECT_EQ(vx().wnd_getSm(foreign), nullptr);
    EXPECT_EQ(messageOf([&] { vx().wnd_getSm(cfg); }), "Invalid type cast");
    vx().sceneCfg_destroy(cfg);
}

// ---- scene configurations ---------------------------------------------------------------------------

TEST_F(Exports, ConfigurationsTakeTheListsOfTheirRecords) {
    const vorxHandle cfg = vx().sceneCfg_create();
    void* ptr = nullptr;
    auto pointList = [&] {
        TvorxListTriple t{};
        vx().tvorxPntList_create(&t);
        const double p[3] = {0, 0, 0};
        vx().tvorxPntList_add(t.handle, p, &ptr);
        return t.handle;
    };
    auto countList = [&] {
        TvorxListTriple t{};
        vx().tLongintList_create(&t);
        vx().tLongintList_add(t.handle, 1, &ptr);
        return t.handle;
    };
    TCurveRec curve{};
    curve.id = 7;
    curve.counts = countList();
    curve.points = pointList();
    vx().sceneCfg_addCurve(cfg, &curve);
    EXPECT_EQ(vx().structList_getPtr0(curve.counts), nullptr);  // no longer the caller's
    EXPECT_EQ(vx().structList_getPtr0(curve.points), nullptr);

    // A duplicate id is dropped, and its lists are freed with it.
    TCurveRec duplicate = curve;
    duplicate.counts = countList();
    duplicate.points = pointList();
    vx().sceneCfg_addCurve(cfg, &duplicate);
    EXPECT_EQ(vx().structList_getPtr0(duplicate.counts), nullptr);
    EXPECT_EQ(vx().structList_getPtr0(duplicate.points), nullptr);

    // A handle of the wrong family stays the caller's.
    TvorxListTriple doubles{};
    vx().tdoubleList_create(&doubles);
    vx().tdoubleList_add(doubles.handle, 1, &ptr);
    TSurfRec surf{};
    surf.id = 8;
    surf.indices = doubles.handle;
    surf.points = pointList();
    TvorxListTriple uv{}, normals{};
    vx().tuvList_create(&uv);
    vx().tvector3SingleList_create(&normals);
    surf.texCoords = uv.handle;
    surf.normals = normals.handle;
    vx().sceneCfg_addSurf(cfg, &surf);
    EXPECT_NE(vx().structList_getPtr0(doubles.handle), nullptr);
    EXPECT_EQ(vx().structList_getPtr0(surf.points), nullptr);
    void* capacityPtr = nullptr;
    int32_t count = -1;
    vx().structList_setCapacity(uv.handle, 4, &capacityPtr, &count);
    EXPECT_EQ(count, -1);  // taken by the configuration

    EXPECT_EQ(vx().sceneCfg_getDrawerNode(cfg, 7), nullptr);  // no node built yet
    EXPECT_EQ(vx().sceneCfg_getDrawerNode(cfg, 99), nullptr);
    vx().sceneCfg_destroy(cfg);  // frees the references and their lists
    vx().sceneCfg_addCurve(cfg, &curve);
    vx().structList_destroy(doubles.handle);
}

// ---- GL library settings ----------------------------------------------------------------------------

using vorxtest::mesaFolder;

TEST_F(Exports, TheLoadedLibraryFolderIsReported) {
    vx().setGlesLibFolder(-1, nullptr, -1);
    int32_t mode = -1, len = -1;
    EXPECT_FALSE(vx().getGlesLibUseMode(&mode));
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(vx().getGlesLibPathLen(&len));
    EXPECT_EQ(len, 0);

    const std::string folder = mesaFolder();
    ASSERT_FALSE(folder.empty());
    vx().setGlesLibFolder(0, folder.c_str(), 3);
    vx().setGlesLibFolder(101, "/nowhere/", 1);
    const vorxHandle window = vx().offWnd_create();  // loads the libraries
    EXPECT_NE(window, nullptr);
    vx().offWnd_destroy(window);
    ASSERT_TRUE(vx().getGlesLibPathLen(&len));
    ASSERT_EQ(len, int32_t(folder.size()));
    EXPECT_TRUE(vx().getGlesLibUseMode(&mode));
    EXPECT_EQ(mode, 3);

    std::vector<char> buf(folder.size() + 8, '#');
    EXPECT_FALSE(vx().getGlesLibPath(buf.data(), len + 1));
    EXPECT_FALSE(vx().getGlesLibPath(buf.data(), len - 1));
    EXPECT_FALSE(vx().getGlesLibPath(nullptr, len));
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](char c) { return c == '#'; }));
    EXPECT_TRUE(vx().getGlesLibPath(buf.data(), len));
    EXPECT_EQ(std::string(buf.data(), folder.size()), folder);
    EXPECT_EQ(buf[folder.size()], '#');  // no terminating zero

    // Setting the loaded entry again: no folder reported, the libraries stay loaded.
    vx().setGlesLibFolder(0, folder.c_str(), 4);
    EXPECT_FALSE(vx().getGlesLibPathLen(&len));
    EXPECT_EQ(len, 0);
    EXPECT_FALSE(vx().getGlesLibUseMode(&mode));

    vx().setGlesLibFolder(-1, nullptr, -1);
    vx().setGlesPrefTileW(1024);
}

TEST_F(Exports, OtherExports) {
    const double box[6] = {0, 0, 0, 1, 1, 1};
    const double origin[3] = {-1, 0.5, 0.25}, along[3] = {1, 0, 0}, away[3] = {-1, 0, 0};
    double point[3] = {9, 9, 9};
    ASSERT_TRUE(vx().aaBoxD_TryRayClosestIntersection(box, point, origin, along));
    EXPECT_EQ(point[0], 0);
    EXPECT_EQ(point[1], 0.5);
    EXPECT_EQ(point[2], 0.25);
    EXPECT_FALSE(vx().aaBoxD_TryRayClosestIntersection(box, point, origin, away));
    vx().enableLogFile();  // no file can be named in a library: the log stays off
    vx().sceneCfg_hideCurveInside(true);
}

}  // namespace
