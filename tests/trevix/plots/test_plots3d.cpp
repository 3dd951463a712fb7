#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "trevix/plots/vxDllClientList.h"
#include "trevix/plots/vxPointReduction.h"

using namespace trevix;

namespace plots3dtest {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ListMirrors, PointsAreAddedOnceAndArraysByTheirLastIndex) {
    tvorxPntListDll list;
    EXPECT_EQ(list.add({0.0, 1, 2}), 0);
    struct Case {
        TvorxPnt p;
        int32_t index;
        int32_t count;
    } cases[] = {
        {{0.0, 1, 2}, 0, 1},   // equal to the last point
        {{-0.0, 1, 2}, 0, 1},  // -0.0 equals 0.0
        {{nan, 1, 2}, 1, 2},   // NaN is never equal ...
        {{nan, 1, 2}, 2, 3},   // ... not even to itself
        {{3, 4, 5}, 3, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.addIfNew(c.p), c.index) << c.p.x;
        EXPECT_EQ(list.count, c.count);
    }
    const TvorxPnt more[] = {{7, 8, 9}, {10, 11, 12}};
    list.addArray(more, 0);
    EXPECT_EQ(list.count, 5);
    list.addArray(more, -1);
    EXPECT_EQ(list.count, 5);
    TvorxPnt last;
    list.last(last);
    EXPECT_EQ(last.z, 9);
    list.addArray(more, 1);
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(list[6].x, 10);

    TvorxPnt lo, hi;
    ASSERT_TRUE(list.minMax(lo, hi));
    EXPECT_EQ(hi.x, 10);
    EXPECT_EQ(lo.z, 2);

    // Detached, the mirror is empty; the next change makes a fresh array.
    vorxHandle h = list.detach();
    EXPECT_NE(h, nullptr);
    structList_destroy(h);
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(list.minMax(lo, hi));
    list.setCount(5);
    EXPECT_EQ(list.count, 5);
    EXPECT_NE(list.handle, nullptr);
    EXPECT_NE(list.data(), nullptr);
    tvorxPntListDll empty;
    EXPECT_FALSE(empty.minMax(lo, hi));
}

TEST(ListMirrors, StacksMapsAndTheSmallLists) {
    tdoubleListDll stack;
    stack.add(1.5);
    stack.add(2.5);
    EXPECT_EQ(stack.last(), 2.5);
    EXPECT_EQ(stack.pop(), 2.5);
    EXPECT_EQ(stack.count, 1);
    stack.clear();
    EXPECT_EQ(stack.count, 0);

    tuvTrisDll tris;
    tris.add({{{0, 0}, {1, 0}, {0, 1}}});
    tris.add({{{1, 1}, {2, 1}, {1, 2}}});
    TuvTri t;
    tris.pop(t);
    EXPECT_EQ(t.c[2].v, 2.0f);
    EXPECT_EQ(tris.count, 1);

    tuvListDll uv;
    uv.add({0.25f, 0.5f});
    Tuv pair;
    uv.get(0, pair);
    EXPECT_EQ(pair.v, 0.5f);

    tuvLongintMapDll map;
    int32_t value = -1;
    EXPECT_FALSE(map.tryGet({0.5f, 0.5f}, value));
    map.put({0.5f, 0.5f}, 7);
    EXPECT_TRUE(map.tryGet({0.5f, 0.5f}, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(map.tryGet({0.5f, 0.25f}, value));
}

TEST(PointReduction, KeepsWhatShapesTheLine) {
    struct Case {
        const char* name;
        std::vector<TvorxPnt> points;
        double tolerance;
        std::vector<double> keptX;  // empty: nothing reduced (result 0)
    } cases[] = {
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.01, {0, 2}},
        {"two points", {{0, 0, 0}, {1, 1, 1}}, 0.01, {}},
        {"tolerance below the floor", {{0, 0, 0}, {1, 5, 0}, {2, 0, 0}}, 1e-151, {}},
        {"a corner stays", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0.5, {0, 1, 2}},
        {"points on an end are dropped", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}}, 0.01, {0, 2}},
        // Past the chord's end a point is measured to the end, not to the line: 1 away, kept.
        {"past the end", {{0, 0, 0}, {3, 0, 0}, {2, 0, 0}}, 0.5, {0, 3, 2}},
        // Two points at the same largest distance: the earliest is flagged, and the other then
        // lies within the tolerance of the new chord.
        {"ties keep the earliest", {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 0.5, {0, 1, 3}},
    };
    for (const Case& c : cases) {
        std::vector<TvorxPnt> kept;
        const int32_t n = reducePoints(c.points, kept, c.tolerance);
        EXPECT_EQ(n, int32_t(c.keptX.size())) << c.name;
        ASSERT_EQ(kept.size(), c.keptX.size()) << c.name;
        for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].x, c.keptX[i]) << c.name << " " << i;
    }
    // A sub-range: only points 1..3 are looked at.
    const TvorxPnt pts[] = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {9, 9, 9}};
    std::vector<TvorxPnt> kept;
    EXPECT_EQ(reducePointRange(pts, 1, 3, kept, 0.1), 2);
    EXPECT_EQ(kept[1].x, 2);
}

}  // namespace plots3dtest
