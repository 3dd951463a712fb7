#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/charts/chartsTestSupport.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/plots/vxChart3.h"
#include "trevix/charts/formulaHome.h"
#include "trevix/scripting/scriptingTestSupport.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/plots/vxDllClientList.h"
#include "trevix/plots/vxPointReduction.h"
#include "trevix/plots/vxUvSurf.h"
#include "trevix/plots/vxVorxCurve.h"

using namespace trevix;
using namespace trevix::testing;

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

// ---- curves

// The runs of a sampled curve, each as its list of points.
std::vector<std::vector<TvorxPnt>> runsOf(const tdim3Curve& c) {
    std::vector<std::vector<TvorxPnt>> r;
    int32_t k = 0;
    for (int32_t i = 0; i < c.runs.count; ++i) {
        r.emplace_back(c.points.data() + k, c.points.data() + k + c.runs[i]);
        k += c.runs[i];
    }
    return r;
}

// A curve over a box with the resolution the curve plots give it.
tdim3CurveCfg curveCfg(TcurvePointFn f, std::array<double, 6> box, const TdomainGapsD* gaps = nullptr) {
    tdim3CurveCfg cfg;
    cfg.pointAt = std::move(f);
    cfg.gaps = gaps;
    double least = 1e300;
    for (int i = 0; i < 3; ++i) least = std::min(least, box[i + 3] - box[i]);
    for (int i = 0; i < 3; ++i) {
        cfg.boxMin[i] = box[i];
        cfg.boxMax[i] = box[i + 3];
        cfg.resolution[i] = 0.0005 * least + 0.0005 * (box[i + 3] - box[i]);
    }
    return cfg;
}

TEST(CurveSampling, RunsBreakAtJumpsHolesAndTheBox) {
    const double pi = M_PI;
    TdomainGapsD joined;
    joined.joinAcrossGaps = true;
    struct Case {
        const char* name;
        TcurvePointFn f;
        std::array<double, 6> box;
        double t0, t1;
        const TdomainGapsD* gaps;
        size_t runs;
    } cases[] = {
        {"helix", [](double t, TvorxPnt& p) { p = {std::cos(t), std::sin(t), t / 6.2832}; },
         {-1, -1, 0, 1, 1, 1}, 0, 6.2832, nullptr, 1},
        {"tan", [](double t, TvorxPnt& p) { p = {t, std::tan(t), 0}; }, {0, -10, -1, pi, 10, 1}, 0, pi, nullptr, 2},
        {"a step", [](double t, TvorxPnt& p) { p = {t, t < 1 ? 0.0 : 1.0, 0}; }, {0, -1, -1, 2, 2, 1}, 0, 2, nullptr, 2},
        {"a step, no gaps", [](double t, TvorxPnt& p) { p = {t, t < 1 ? 0.0 : 1.0, 0}; }, {0, -1, -1, 2, 2, 1}, 0, 2,
         &joined, 1},
        {"a hole", [](double t, TvorxPnt& p) { p = {t, t > 0.4 && t < 0.6 ? nan : t, 0}; }, {0, 0, -1, 1, 1, 1}, 0, 1,
         nullptr, 2},
        {"a hole, no gaps", [](double t, TvorxPnt& p) { p = {t, t > 0.4 && t < 0.6 ? nan : t, 0}; },
         {0, 0, -1, 1, 1, 1}, 0, 1, &joined, 1},
        {"out and back", [](double t, TvorxPnt& p) { p = {t, 1.5 - (t - 1.5) * (t - 1.5), 0}; }, {0, -1, -1, 3, 1, 1},
         0, 3, nullptr, 2},
        {"t0 = t1", [](double t, TvorxPnt& p) { p = {t, t, t}; }, {-1, -1, -1, 1, 1, 1}, 0.5, 0.5, nullptr, 0},
        {"t0 > t1", [](double t, TvorxPnt& p) { p = {t, t, t}; }, {-1, -1, -1, 1, 1, 1}, 0.7, 0.5, nullptr, 0},
    };
    for (const Case& c : cases) {
        tchDim3Curve curve(curveCfg(c.f, c.box, c.gaps));
        curve.sample(c.t0, c.t1);
        const auto runs = runsOf(curve);
        ASSERT_EQ(runs.size(), c.runs) << c.name;
        int32_t total = 0;
        for (const auto& r : runs) {
            total += int32_t(r.size());
            EXPECT_GE(r.size(), 2u) << c.name;
            for (const TvorxPnt& q : r) {
                EXPECT_GE(q.x, c.box[0]) << c.name;
                EXPECT_LE(q.y, c.box[4]) << c.name;
                EXPECT_GE(q.y, c.box[1]) << c.name;
            }
        }
        EXPECT_EQ(total, curve.points.count) << c.name;
    }
}

TEST(CurveSampling, EndsLieOnFacesAndBordersWithinTheFloor) {
    // Out of the box and back: the first run ends on the face y = 1, the second starts there.
    tchDim3Curve arc(curveCfg([](double t, TvorxPnt& p) { p = {t, 1.5 - (t - 1.5) * (t - 1.5), 0}; }, {0, -1, -1, 3, 1, 1}));
    arc.sample(0, 3);
    auto runs = runsOf(arc);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].back().y, 1);
    EXPECT_NEAR(runs[0].back().x, 1.5 - std::sqrt(0.5), 1e-6);
    EXPECT_DOUBLE_EQ(runs[1].front().y, 1);
    EXPECT_NEAR(runs[1].front().x, 1.5 + std::sqrt(0.5), 1e-6);

    // tan: no segment crosses the pole.
    tchDim3Curve tan(curveCfg([](double t, TvorxPnt& p) { p = {t, std::tan(t), 0}; }, {0, -10, -1, M_PI, 10, 1}));
    tan.sample(0, M_PI);
    runs = runsOf(tan);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_LT(runs[0].back().x, M_PI / 2);
    EXPECT_GT(runs[1].front().x, M_PI / 2);

    // sqrt over -1..1 starts at 0 within the parameter floor.
    tchDim3Curve root(curveCfg([](double t, TvorxPnt& p) { p = {t, std::sqrt(t), 0}; }, {-1, 0, -1, 1, 1, 1}));
    root.sample(-1, 1);
    runs = runsOf(root);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GE(runs[0].front().x, 0);
    EXPECT_LT(runs[0].front().x, 1e-8);
    EXPECT_DOUBLE_EQ(runs[0].back().x, 1);

    // The helix is thinned but keeps its ends.
    tchDim3Curve helix(curveCfg([](double t, TvorxPnt& p) { p = {std::cos(t), std::sin(t), t / 6.2832}; }, {-1, -1, 0, 1, 1, 1}));
    helix.sample(0, 6.2832);
    runs = runsOf(helix);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_DOUBLE_EQ(runs[0].front().x, 1);
    EXPECT_DOUBLE_EQ(runs[0].back().z, 1);
    EXPECT_GT(runs[0].size(), 50u);
    EXPECT_LT(runs[0].size(), 2000u);
}

TEST(CurveSampling, GapsRecordsFailuresAndCancelling) {
    // The domain's gaps are left out: a gap in the middle gives two runs.
    TdomainGapsD gaps;
    gaps.add(-1e300, 0);
    gaps.add(0.4, 0.6);
    gaps.add(1, 1e300);
    tchDim3Curve line(curveCfg([](double t, TvorxPnt& p) { p = {t, t, t}; }, {0, 0, 0, 1, 1, 1}, &gaps));
    line.tMin = 0;
    line.tMax = 1;
    TCurveRec rec;
    line.buildCurveRecord(rec);
    EXPECT_EQ(+rec.id, line.id());
    EXPECT_NE(+rec.counts, nullptr);
    EXPECT_NE(+rec.points, nullptr);
    EXPECT_DOUBLE_EQ(+rec.bbox[0], 0);
    EXPECT_DOUBLE_EQ(+rec.bbox[5], 1);
    EXPECT_FLOAT_EQ(+rec.lineWidth, 0.04f);
    EXPECT_EQ(line.memoryEstimate, 68 * 2 + 128 * 4) << "two runs of two points";
    EXPECT_EQ(line.points.count, 0);
    structList_destroy(rec.counts);
    structList_destroy(rec.points);
    // The curve samples afresh for its next record, and two live curves never share an id.
    line.buildCurveRecord(rec);
    EXPECT_EQ(line.memoryEstimate, 68 * 2 + 128 * 4);
    structList_destroy(rec.counts);
    structList_destroy(rec.points);
    tchDim3Curve other;
    EXPECT_NE(other.id(), line.id());

    // A failing point function empties the lists and its exception reaches the caller.
    int32_t calls = 0;
    tchDim3Curve failing(curveCfg(
        [&](double t, TvorxPnt& p) {
            if (++calls > 50) throw TvxException("NameError");
            p = {t, t * t, 0};
        },
        {-1, -1, -1, 1, 1, 1}));
    EXPECT_THROW(failing.sample(-1, 1), TvxException);
    EXPECT_EQ(failing.points.count, 0);
    EXPECT_EQ(failing.runs.count, 0);

    // The cancel window's flag, set while sampling, ends it with "Plot cancelled".
    calls = 0;
    tchDim3Curve cancelled(curveCfg(
        [&](double t, TvorxPnt& p) {
            if (++calls == 20) curveCancelFlag() = true;
            p = {t, std::sin(8 * t), 0};
        },
        {-1, -1, -1, 1, 1, 1}));
    try {
        cancelled.sample(-1, 1);
        ADD_FAILURE() << "not cancelled";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "Plot cancelled");
    }
    EXPECT_EQ(cancelled.points.count, 0);
    curveCancelFlag() = false;
}

// ---- surfaces

tuvSurfCfg surfCfg(TsurfPointFn f, std::array<double, 6> box = {-100, -100, -100, 100, 100, 100}) {
    tuvSurfCfg cfg;
    cfg.pointAt = std::move(f);
    std::copy(box.begin(), box.end(), cfg.clipBox);
    return cfg;
}

// Every triangle's corners run counter-clockwise seen from the side its corners' normals point
// to: the drawing module lights the front from that side.
void expectNormalsOnTheCounterClockwiseSide(const tuvSurf& s) {
    int32_t against = 0;
    for (int32_t t = 0; t + 2 < s.indices.count; t += 3) {
        const TvorxPnt& a = s.points[s.indices[t]];
        const TvorxPnt& b = s.points[s.indices[t + 1]];
        const TvorxPnt& c = s.points[s.indices[t + 2]];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const double fx = uy * vz - uz * vy, fy = uz * vx - ux * vz, fz = ux * vy - uy * vx;
        if (fx == 0 && fy == 0 && fz == 0) continue;  // a sliver the box cut down to a point
        for (int k = 0; k < 3; ++k) {
            const Tvector3Single& n = s.normals[s.indices[t + k]];
            if (n.x * fx + n.y * fy + n.z * fz <= 0) ++against;
        }
    }
    EXPECT_EQ(against, 0) << "corners whose normal points to the clockwise side";
}

TEST(SurfaceTessellation, MeshesOfFlatCurvedHoledAndClippedSurfaces) {
    TchUvSurf flat(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, 0}; }));
    flat.update();
    EXPECT_EQ(flat.indices.count, 6) << "two triangles";
    EXPECT_EQ(flat.points.count, 4);
    // u along x and v along y: counter-clockwise from above, so the normals point up.
    for (int32_t i = 0; i < flat.normals.count; ++i) EXPECT_GT(flat.normals[i].z, 0) << i;
    expectNormalsOnTheCounterClockwiseSide(flat);
    double box[6];
    flat.getMeshBox(box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[4], 1);

    // A sphere whose lower half is undefined: the upper half with its rim refined.
    auto sphere = [](double u, double v, TvorxPnt& p) {
        const double z = std::cos(v);
        p = {std::sin(v) * std::cos(u), std::sin(v) * std::sin(u), z < 0 ? nan : z};
    };
    TchUvSurf upper(surfCfg(sphere, {-1, -1, -1, 1, 1, 1}));
    upper.uMax = 6.2832;
    upper.vMax = 3.1416;
    upper.update();
    ASSERT_GT(upper.indices.count, 300);
    int32_t nearRim = 0;
    for (int32_t i = 0; i < upper.indices.count; ++i) {
        const TvorxPnt& q = upper.points[upper.indices[i]];
        EXPECT_GE(q.z, 0);
        if (q.z < 0.1) ++nearRim;
    }
    EXPECT_GT(nearRim, 20) << "the rim is refined";
    // Normals are accumulated per point, all pointing the same side of the dome.
    int32_t up = 0, down = 0;
    for (int32_t i = 0; i < upper.normals.count; ++i) (upper.normals[i].z * upper.points[i].z >= 0 ? up : down)++;
    EXPECT_TRUE(up == 0 || down == 0 || std::min(up, down) < upper.normals.count / 50) << up << " " << down;
    expectNormalsOnTheCounterClockwiseSide(upper);

    // A plane through the box's top: triangles end exactly on the face, with interpolated uv.
    TchUvSurf tilted(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, u}; }, {0, 0, 0, 1, 1, 0.5}));
    tilted.update();
    int32_t onFace = 0;
    for (int32_t i = 0; i < tilted.indices.count; ++i) {
        const int32_t k = tilted.indices[i];
        const TvorxPnt& q = tilted.points[k];
        EXPECT_LE(q.z, 0.5);
        if (q.z == 0.5) {
            ++onFace;
            EXPECT_NEAR(tilted.params[k].u, 0.5, 1e-6);
        }
    }
    EXPECT_GT(onFace, 0);
    expectNormalsOnTheCounterClockwiseSide(tilted);

    // Points on the mirror side turn their triangles over, and the normals with them.
    struct TmirroredFlat : TchUvSurf {
        void pointAt(double u, double v, TvorxPnt& raw) override {
            raw = {u, v, 0};
            mirrorSide = true;
        }
    } mirrored;
    mirrored.update();
    ASSERT_EQ(mirrored.indices.count, 6);
    for (int32_t i = 0; i < mirrored.normals.count; ++i) EXPECT_LT(mirrored.normals[i].z, 0) << i;
    expectNormalsOnTheCounterClockwiseSide(mirrored);

    // A jump along a parameter line ends: the slivers beside it stop at the singles' resolution.
    TchUvSurf step(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, v > 0 ? 1.0 : 0.0}; }, {-1, -1, -1, 4, 1, 2}));
    step.uMin = 3;
    step.uMax = 3.1875;
    step.vMax = 0.1875;
    step.update();
    EXPECT_GT(step.indices.count, 0);
    EXPECT_LT(step.points.count, 5000);
}

// A surface undefined in a band that ends at the top of its u range. The singles round the centre
// of a sliver there a unit of the last place across its edge: split round it, the sliver's parts
// were turned over, their own parts gave the same corners back, and the tessellation never ended.
// It ends now, having evaluated each parameter pair once (an undefined pair was evaluated again
// at every test of an edge that ends in it, about ten times).
TEST(SurfaceTessellation, ABandUndefinedUpToTheEndOfTheRangeEnds) {
    int64_t evaluations = 0;
    std::set<std::pair<double, double>> pairs;
    TchUvSurf surf(surfCfg(
        [&](double u, double v, TvorxPnt& p) {
            if (++evaluations > 2000000) throw std::runtime_error("the tessellation does not end");
            pairs.insert({u, v});
            const double a = std::fabs(u + 1.6875) < 0.25 ? nan : -2.71875 - 1.40625 * u - 2.9375 * u * u;
            p = {u, v, a + 3.65625 - 2.9375 * v - 1.5 * v * v};
        },
        {-3.75, -4.65625, -4.1875, 4.65625, 3.9375, 2.5}));
    surf.uMin = -2.9375;
    surf.uMax = -1.4375;
    surf.vMin = -1.40625;
    surf.vMax = 1.53125;
    surf.style.uLines.kind = 1;
    ASSERT_NO_THROW(surf.update());
    EXPECT_GT(surf.points.count, 1000);
    EXPECT_EQ(evaluations, int64_t(pairs.size())) << "each pair evaluated once";
    expectNormalsOnTheCounterClockwiseSide(surf);
}

TEST(SurfaceTessellation, ReportsAndTheirTexts) {
    // An empty parameter rectangle gives no mesh and a report of "None".
    TchUvSurf none(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, 0}; }));
    none.uMin = none.uMax = 0.5;
    none.reportWanted = true;
    none.update();
    EXPECT_EQ(none.indices.count, 0);
    std::string text;
    tuvsReportFmt names{"x", "y"};
    none.writeReport(names, text);
    EXPECT_EQ(text.rfind("Visible input-range (has result in chartbox):\r\nNone\r\n", 0), 0u) << text;

    // A report of what reached the box, and the range of all results.
    TchUvSurf part(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, 0}; }, {-1, -1, -1, 0.5, 2, 1}));
    part.reportWanted = true;
    part.update();
    ASSERT_TRUE(part.report.valid);
    EXPECT_DOUBLE_EQ(part.report.uMax, 0.5);
    EXPECT_DOUBLE_EQ(part.report.resultRange[3], 1) << "results beyond the box count";
    part.writeReport(names, text);
    EXPECT_EQ(text,
              "Visible input-range (has result in chartbox):\r\nx: 0 ... 0.5\r\ny: 0 ... 1\r\n\r\n"
              "Maximal result-range (for all declared input):\r\nx: 0 ... 1\r\ny: 0 ... 1\r\nz: 0 ... 0\r\n")
        << text;

    // Beyond 360,000 points the mesh is finished as it stands and the report says so.
    TchUvSurf fine(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, 0}; }, {0, 0, 0, 0.01, 0.01, 0.01}));
    fine.uMax = fine.vMax = 600;
    fine.reportWanted = true;
    fine.update();
    EXPECT_GT(fine.points.count, 360000);
    EXPECT_LT(fine.points.count, 370000);
    EXPECT_TRUE(fine.report.incomplete);
    fine.writeReport(names, text);
    EXPECT_NE(text.find("\r\nDraw incomplete: Point-count unsupported (too large)."), std::string::npos);
}

TEST(SurfaceTessellation, LinePeriodsRecordsAndCancelling) {
    struct Case {
        uint8_t kind;
        double period;
        float freq;
    } cases[] = {{0, 10, 4.0f}, {1, 2 * M_PI, float(40 / (2 * M_PI))}, {2, -1, 0}};
    for (const Case& c : cases) {
        TchUvSurf s(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, 0}; }));
        s.uMax = 6.2832;
        s.style.uLines.kind = c.kind;
        s.update();
        EXPECT_DOUBLE_EQ(s.linePeriodU, c.period) << int(c.kind);
        EXPECT_FLOAT_EQ(s.style.lineFreqU, c.freq) << int(c.kind);
        EXPECT_DOUBLE_EQ(s.linePeriodV, 1) << "v over 0..1: decade 1";
    }

    TchUvSurf s(surfCfg([](double u, double v, TvorxPnt& p) { p = {u, v, u * v}; }));
    s.style.lineWeight = 0.6f;
    TSurfRec rec;
    s.buildSurfRecord(rec);
    EXPECT_EQ(+rec.id, s.id());
    EXPECT_NE(+rec.indices, nullptr);
    EXPECT_NE(+rec.normals, nullptr);
    EXPECT_NE(+rec.texCoords, nullptr);
    EXPECT_FLOAT_EQ(+rec.penScale, 0.6f);
    EXPECT_FLOAT_EQ(+rec.frontColor[1], 1.0f);
    EXPECT_EQ(+rec.bbox[3], 1);
    EXPECT_EQ(s.memoryEstimate, 4 * (24 + 8 + 12) + 6 * 4) << "four points, two triangles";
    EXPECT_EQ(s.points.count, 0);
    EXPECT_FALSE(s.sampled);
    for (vorxHandle h : {rec.indices, rec.points, rec.texCoords, rec.normals}) structList_destroy(h);

    // Cancelled, every edge counts as short: a coarse mesh and no error.
    int32_t calls = 0;
    TchUvSurf bumpy(surfCfg(
        [&](double u, double v, TvorxPnt& p) {
            if (++calls == 30) surfaceCancelFlag() = true;
            p = {u, v, std::sin(20 * u) * std::sin(20 * v)};
        },
        {-1, -1, -1, 1, 1, 1}));
    EXPECT_NO_THROW(bumpy.update());
    EXPECT_LT(bumpy.points.count, 200);
    surfaceCancelFlag() = false;
}

// ---- the 3D plot kinds

// A chart with a 3D box, and the system's interpreter linked into a program folder but not
// started.
class Plots3D : public TformulaHome {
protected:
    TvxChart chart;
    TsmallWinDib dib;
    std::unique_ptr<TchCanvasDrawer> drawer;

    void SetUp() override {
        TformulaHome::SetUp();
        installPlots3D();
        chart.box3D = {{-1, -1, -1, 1, 1, 1}};
        dib.createDib(4, 4);
        drawer = std::make_unique<TchCanvasDrawer>(dib);
        drawer->sceneBegin(chart.viewCfg);
    }
    void TearDown() override {
        if (drawer->sceneCfg) sceneCfg_destroy(reinterpret_cast<vorxHandle>(drawer->sceneCfg));
        drawer->sceneCfg = 0;
        chart.plots->clear();
        TformulaHome::TearDown();
    }
    template <class P>
    P* plot(std::initializer_list<const char16_t*> lines) {
        auto* p = new P(&chart, -1);
        for (const char16_t* l : lines) p->addFormulaLine(ucText(l));
        return p;
    }
};

TEST_F(Plots3D, EveryKindIsMadeByItsClassIdWithItsDomainsAndStyle) {
    struct Case {
        int32_t id;
        int32_t params;
        double hi0, hi1;
        Tcolor32 fill;  // 0: a curve, no fill
        const char16_t* value;
    } cases[] = {
        {0x7FFFFFEE, 1, 6.2832, 0, 0, u"xyz"},
        {0x7FFFFFEC, 1, 6.2832, 0, 0, u"spherical"},
        {0x7FFFFFEB, 1, 6.2832, 0, 0, u"cylindrical"},
        {0x7FFFFFEF, 2, 1, 1, 0xFF32CD32, u"z"},
        {0x7FFFFFED, 2, 6.2832, 3.1416, 0xFF4169E1, u"xyz"},
        {0x7FFFFFEA, 2, 6.2832, 3.1416, 0xFF4169E1, u"spherical"},
        {0x7FFFFFE9, 2, 6.2832, 3.1416, 0xFF4169E1, u"r"},
        {0x7FFFFFE8, 2, 6.2832, 3.1416, 0xFF32CD32, u"cylindrical"},
    };
    for (const Case& c : cases) {
        auto* p = dynamic_cast<T3FuncPlot*>(createPlot(c.id, &chart, -1));
        ASSERT_NE(p, nullptr) << std::hex << c.id;
        EXPECT_EQ(p->classid(), c.id);
        EXPECT_EQ(p->dimensionCount(), 3);
        EXPECT_EQ(p->paramCount(), c.params);
        EXPECT_EQ(p->domainHigh(0), c.hi0);
        if (c.params == 2) {
            EXPECT_EQ(p->domainHigh(1), c.hi1);
        }
        EXPECT_EQ(p->valueCaption(), ucText(c.value));
        EXPECT_TRUE(p->styleFits(0)) << std::hex << c.id;
        if (c.fill) {
            EXPECT_EQ(p->getFillColor(0), c.fill);
        }
        // Only z over (x, y) knows its x and y; an axis without content adds nothing to the chart.
        const Tch3Range e = p->extent3D();
        if (c.id == 0x7FFFFFEF) {
            EXPECT_EQ(e.v[0], -1);
            EXPECT_EQ(e.v[4], 1);
        } else {
            EXPECT_TRUE(std::isnan(e.v[0]) && std::isnan(e.v[4]));
        }
        EXPECT_TRUE(std::isnan(e.v[2]) && std::isnan(e.v[5]));
    }
    const Tch3Range range = chart.dataRange3D();
    EXPECT_EQ(range.v[0], -1);
    EXPECT_EQ(range.v[3], 1);

    // A curve style with a fill, a surface pen of positive width: both restyled by preset 0.
    auto* curve = plot<TxyzitPlot>({});
    curve->subPlotAt(0)->fill()->setColor(0xFF112233);
    auto* surf = plot<TzixyPlot>({});
    surf->subPlotAt(0)->pen()->setColorWidth(0xFF000000, 20);
    curve->restyleSubPlots();
    surf->restyleSubPlots();
    EXPECT_FALSE(curve->subPlotAt(0)->fill()->isVisible());
    EXPECT_EQ(curve->getPenColor(0), 0xFFC0C0C0u);
    EXPECT_LT(surf->subPlotAt(0)->pen()->width, 0);
    double w = 0;
    EXPECT_TRUE(curve->penWidthAt(0, 8, w));
    EXPECT_DOUBLE_EQ(w, TvxSysBase::unitsPerMm * 2);
    EXPECT_FALSE(curve->penWidthAt(0, 9, w));
}

TEST_F(Plots3D, FormulasAreSampledThroughTheInterpreter) {
    auto* helix = plot<TxyzitPlot>({u"x = cos(t)", u"y = sin(t)", u"z = t/6.2832"});
    helix->draw(*drawer);
    EXPECT_TRUE(engine->running);
    EXPECT_FALSE(helix->running) << "the pass is closed";
    ASSERT_NE(helix->curve, nullptr);
    EXPECT_GT(helix->curve->memoryEstimate, 128 * 50);
    EXPECT_EQ(drawer->pointTotal, helix->curve->memoryEstimate);

    // The same formula through the sampler: one turn, one run, from (1, 0, 0) to (1, 0, 1).
    tdim3CurveCfg cfg;
    cfg.pointAt = [&](double t, TvorxPnt& raw) { helix->pointAt(t, raw); };
    for (int i = 0; i < 3; ++i) cfg.resolution[i] = 0.002;
    tchDim3Curve c(cfg);
    c.sample(0, 6.2832);
    helix->finishRun(false);
    ASSERT_EQ(c.runs.count, 1);
    EXPECT_NEAR(c.points[0].x, 1, 1e-12);
    EXPECT_NEAR(c.points[c.points.count - 1].z, 1, 1e-12);

    struct Case {
        T3SurfPlot* plot;
        double u, v;
        TvorxPnt expected;
        bool mirror;
    } cases[] = {
        {plot<TzixyPlot>({u"z = x*y"}), 0.5, -2, {0.5, -2, -1}, false},
        {plot<TzixyPlot>({u"pass"}), 0.5, 0.5, {0.5, 0.5, nan}, false},  // z never assigned
        {plot<TxyziuvPlot>({u"x = u", u"y = v", u"z = 'a'"}), 1, 2, {1, 2, nan}, false},
        {plot<TraaiuvPlot>({u"azm = u", u"colat = v", u"r = 2"}), 0, M_PI / 2, {2, 0, 2 * std::cos(M_PI / 2)}, false},
        {plot<TraaiuvPlot>({u"azm = u", u"colat = v", u"r = 1"}), 0, 1.5 * M_PI, {-1, 0, std::cos(1.5 * M_PI)}, true},
        {plot<TriaaPlot>({u"originZ = 1", u"r = 1"}), M_PI / 2, M_PI / 2, {std::cos(M_PI / 2), 1, 1 + std::cos(M_PI / 2)}, false},
        {plot<TraziuvPlot>({u"azm = u", u"z = v", u"r = -1"}), 0, 3, {-1, 0, 3}, true},
        {plot<TraziuvPlot>({u"azm = u", u"z = v", u"r = (1, 2)"}), 0, 3, {nan, nan, nan}, false},
    };
    for (const Case& k : cases) {
        TvorxPnt raw{0, 0, 0};
        // The point functions mark the mirror side on the plot's surface.
        k.plot->surf = std::make_unique<TchUvSurf>();
        k.plot->pointAt(k.u, k.v, raw);
        k.plot->finishRun(false);
        for (int i = 0; i < 3; ++i) {
            const double e = i == 0 ? k.expected.x : i == 1 ? k.expected.y : k.expected.z;
            const double a = i == 0 ? raw.x : i == 1 ? raw.y : raw.z;
            if (std::isnan(e)) {
                EXPECT_TRUE(std::isnan(a)) << i;
            } else {
                EXPECT_NEAR(a, e, 1e-12) << i;
            }
        }
        EXPECT_EQ(k.plot->surf->mirrorSide, k.mirror);
        k.plot->surf.reset();
    }
}

// A formula's sin and cos are the extended functions rounded to double, at every angle: those the
// shortcut answers, those it leaves to the library, and one angle asked for twice.
TEST_F(Plots3D, FormulaSinesAndCosinesAreTheExtendedOnesRounded) {
    auto* curve = plot<TxyzitPlot>({u"x = cos(t)", u"y = sin(t)", u"z = cos(3*t) - sin(t*t) + sin(t)"});
    std::vector<double> ts;
    for (int i = 0; i < 20000; ++i) ts.push_back(i * 1e-3);
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-40, 40);
    for (int i = 0; i < 20000; ++i) ts.push_back(u(rng));
    for (int k = -8; k <= 8; ++k) ts.push_back(k * 1.5707963267948966);
    for (double t : {-0.0, 1e-300, -1e-9, 1023.999, 1024.0, -5000.25, 1e22})
        ts.push_back(t);
    auto rounded = [](long double (*f)(long double), double x) {
        TmaskedFpuScope extended;
        return static_cast<double>(f(x));
    };
    auto cosl = [](long double x) { return std::cos(x); };
    auto sinl = [](long double x) { return std::sin(x); };
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (double t : ts) {
        TvorxPnt p;
        curve->pointAt(t, p);
        const double z = rounded(cosl, 3 * t) - rounded(sinl, t * t) + rounded(sinl, t);
        ASSERT_TRUE(same(p.x, rounded(cosl, t)) && same(p.y, rounded(sinl, t)) && same(p.z, z))
            << std::hexfloat << t;
    }
    curve->finishRun(false);
}

// A chart of curves alone takes its 3D range from the curves' points; a curve's own box, when
// set, stands in for them.
TEST_F(Plots3D, CurvesGiveTheChartItsRange) {
    auto* helix = plot<TxyzitPlot>({u"x = 3*cos(t)", u"y = 3*sin(t)", u"z = t/6.2832"});
    const double turn[6] = {-3, -3, 0, 3, 3, 1};
    Tch3Range r = chart.dataRange3D();
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.v[k], turn[k], 1e-3) << k;
    EXPECT_FALSE(helix->running);
    helix->ownBoxSet = true;
    const double own[6] = {-5, -4, -3, 3, 4, 5};
    std::copy(own, own + 6, helix->ownBox);
    r = chart.dataRange3D();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.v[k], own[k]) << k;
}

TEST_F(Plots3D, ErrorsReachTheChartAndNoEngineDrawsNothing) {
    // A NameError ends the feed: the chart hides the plot, and the message waits once.
    auto* bad = plot<TzixyPlot>({u"z = nosuchname"});
    bad->reportMessages = true;
    EXPECT_THROW(bad->draw(*drawer), TvxException);
    EXPECT_TRUE(bad->messagePending);
    EXPECT_FALSE(bad->running);
    chart.feedScene(*drawer);
    EXPECT_FALSE(bad->visible);
    chart.plots->clear();

    // Without an interpreter a formula gives an empty plot, silently.
    pySetFailure("no interpreter here");
    dropFormulaEngine();
    auto* quiet = plot<TxyzitPlot>({u"x = t"});
    drawer->pointTotal = 0;
    EXPECT_NO_THROW(quiet->draw(*drawer));
    EXPECT_EQ(drawer->pointTotal, 0);
    // Without statements no engine is asked at all.
    auto* empty = plot<TzixyPlot>({});
    EXPECT_TRUE(empty->lacksFormula());
    EXPECT_NO_THROW(empty->draw(*drawer));
    EXPECT_EQ(empty->surf, nullptr);
}

TEST_F(Plots3D, RecordsKeepReportsAndRangesAndDamagedOnesRaise) {
    auto* s = plot<TxyziuvPlot>({u"x = u", u"y = v", u"z = 0"});
    s->report.valid = true;
    s->report.uMin = 0.25;
    s->report.uMax = 0.75;
    s->report.vMin = 0;
    s->report.vMax = 2;
    s->report.resultRange[3] = 99;
    s->ownBoxSet = true;
    s->ownBox[5] = 3;
    auto* z = plot<TzixyPlot>({u"z = x"});
    z->ownZRangeSet = true;
    z->ownZRange[0] = nan;
    z->ownZRange[1] = 5;
    auto* c = plot<TraaitPlot>({u"r = 1"});
    c->ownBoxSet = true;
    c->ownBox[0] = -2;
    const std::string bytes = plotsBytes(*chart.plots);

    TvxChart other;
    other.plots->read(*fileOf(bytes));
    ASSERT_EQ(other.plots->count(), 3);
    auto* s2 = dynamic_cast<TxyziuvPlot*>(other.plots->item(0));
    ASSERT_NE(s2, nullptr);
    EXPECT_TRUE(s2->report.valid);
    EXPECT_EQ(s2->sampleRangeStart(0), 0.25);
    EXPECT_EQ(s2->sampleRangeEnd(1), 2);
    EXPECT_EQ(s2->report.resultRange[3], 0) << "the result range is not stored";
    EXPECT_EQ(s2->ownBox[5], 3);
    auto* z2 = dynamic_cast<TzixyPlot*>(other.plots->item(1));
    ASSERT_NE(z2, nullptr);
    const Tch3Range box = z2->contentBox();
    EXPECT_EQ(box.v[2], -1);
    EXPECT_EQ(box.v[5], 1);
    EXPECT_EQ(dynamic_cast<TraaitPlot*>(other.plots->item(2))->ownBox[0], -2);
    // The z range reset to -1..1 by the box request is what is stored now.
    EXPECT_EQ(plotsBytes(*other.plots).size(), bytes.size());

    // A record cut short anywhere raises the stream's exception and adds no plot.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 9, bytes.size() / 2}) {
        TvxChart damaged;
        auto part = fileOf(bytes.substr(0, cut));
        EXPECT_THROW(damaged.plots->read(*part), TvxException) << cut;
        EXPECT_EQ(damaged.plots->count(), 0) << cut;
    }

    // A copy takes the report and the boxes; a cleared finding samples the domain again.
    auto* copy = static_cast<TxyziuvPlot*>(s->clone(&chart));
    EXPECT_EQ(copy->sampleRangeEnd(0), 0.75);
    EXPECT_EQ(copy->ownBox[5], 3);
    EXPECT_TRUE(copy->hasFindings());
    EXPECT_NE(copy->findingsText().find("u: 0.25 ... 0.75"), std::string::npos) << copy->findingsText();
    // The plot-source dialog's "Findings" button asks through the formula plots' base.
    const TbasicFuncPlot& asked = *copy;
    TUnicodeCharArray shown;
    EXPECT_TRUE(asked.hasStatusText());
    asked.getStatusText(shown);
    EXPECT_NE(std::u16string(shown.begin(), shown.end()).find(u"u: 0.25 ... 0.75"), std::u16string::npos);
    copy->setExtentLimit(0, true, true, 4);
    EXPECT_FALSE(copy->hasFindings());
    EXPECT_FALSE(asked.hasStatusText());
    EXPECT_EQ(copy->sampleRangeEnd(0), 6.2832);
}

TEST_F(Plots3D, AFedSurfaceKeepsTheReportOfItsRun) {
    auto* s = plot<TzixyPlot>({u"z = 4*x"});
    s->setDialogRun(true);
    s->draw(*drawer);
    ASSERT_TRUE(s->report.valid);
    // z = 4x leaves the box -1..1 beyond |x| = 1/4.
    EXPECT_NEAR(s->report.uMin, -0.25, 1e-6);
    EXPECT_NEAR(s->report.uMax, 0.25, 1e-6);
    EXPECT_EQ(s->sampleRangeStart(0), s->report.uMin);
    EXPECT_GT(drawer->pointTotal, 0);
    EXPECT_EQ(s->pictureWidthFactor(), &s->lineWeight);
    // The cancel window's button stops every sampler.
    s->cancelAction()();
    EXPECT_TRUE(curveCancelFlag());
    EXPECT_TRUE(surfaceCancelFlag());
    curveCancelFlag() = false;
    surfaceCancelFlag() = false;
    plotCancelFlag() = false;
}

// A report narrows what later builds sample. It outlives layouts that keep the box (the first one
// after reading too) and is dropped by the next build after the box moved; a cached surface is
// not built again and keeps it.
TEST_F(Plots3D, AMovedBoxDropsTheReportAtTheNextBuild) {
    auto* s = plot<TzixyPlot>({u"z = 0"});
    s->report.valid = true;
    s->report.uMin = s->report.vMin = -0.25;
    s->report.uMax = s->report.vMax = 0.25;
    chart.computeRange3D();
    s->draw(*drawer);
    EXPECT_TRUE(s->hasFindings()) << "the first layout";
    chart.computeRange3D();
    s->freeCaches();
    s->draw(*drawer);
    EXPECT_TRUE(s->hasFindings()) << "the box kept";
    EXPECT_EQ(s->sampleRangeStart(0), -0.25);

    chart.fixedRange3D->setZMax(true, 9);
    chart.computeRange3D();
    EXPECT_TRUE(clearsReportOnRebuild(chart));
    s->draw(*drawer);
    EXPECT_TRUE(s->hasFindings()) << "cached, not built again";
    s->freeCaches();
    s->draw(*drawer);
    EXPECT_FALSE(s->hasFindings()) << "built again in the moved box";
    EXPECT_LT(s->sampleRangeStart(0), -0.25);
}

}  // namespace plots3dtest
