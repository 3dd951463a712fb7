#include "trevix/geometry/vxPointList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomEllipse.h"
#include "resourceLimits.h"

namespace trevix {
namespace {

TcoP bezierAt(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double t) {
    const double s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    return TcoP{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// The distance of p from the polyline pts.
double distanceToPolyline(const TcoPointArray& pts, const TcoP& p) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const TcoP& a = pts[i];
        const TcoP& b = pts[i + 1];
        const double t = std::clamp(projectionParameter(p, a, b), 0.0, 1.0);
        best = std::min(best, distanceXY(p.x, p.y, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)));
    }
    if (pts.size() == 1) best = distanceXY(p.x, p.y, pts[0].x, pts[0].y);
    return best;
}

// The distance of p from the curve: every local minimum of a sampling, refined by a
// golden-section search between its neighbouring samples.
double distanceToCurve(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, const TcoP& p) {
    constexpr int n = 1000;
    auto dist = [&](double t) {
        const TcoP c = bezierAt(q0, q1, q2, q3, t);
        return distanceXY(p.x, p.y, c.x, c.y);
    };
    std::vector<double> d(n + 1);
    for (int i = 0; i <= n; ++i) d[i] = dist(double(i) / n);
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= n; ++i) {
        if ((i > 0 && d[i - 1] < d[i]) || (i < n && d[i + 1] < d[i])) continue;
        double lo = std::max(0.0, (i - 1.0) / n), hi = std::min(1.0, (i + 1.0) / n);
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int k = 0; k < 60; ++k) {
            const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
            if (dist(a) < dist(b))
                hi = b;
            else
                lo = a;
        }
        best = std::min({best, d[i], dist((lo + hi) / 2)});
    }
    return best;
}

// A canvas that only knows its resolution.
class TfixedResolution : public TvxCanvasBase {
public:
    explicit TfixedResolution(double ppu) : ppu_(ppu) {}
    double pixelsPerUnit() const override { return ppu_; }
    double worldLenMaxToDeviceF(double len) const override { return 1.5 * ppu_ * len; }

private:
    double ppu_;
};

TEST(PointList, AppendingRule) {
    TPs ps;
    ps.addNudgedXY(1, 1);
    EXPECT_EQ(ps.addNudgedXY(1, 1), 0);
    EXPECT_EQ(ps.count(), 1);
    ps.addNudgedXY(1, 2);
    EXPECT_EQ(ps.getX(1), 1 + 1e-6);
    EXPECT_EQ(ps.getY(1), 2);
    TPs other;
    other.add(1, 1);
    other.addNudgedXY(2, 1);
    EXPECT_EQ(other.lastX(), 2);
    EXPECT_EQ(other.lastY(), 1 + 1e-6);
    TPs nan;
    nan.add(NAN, 1);
    nan.addNudgedXY(NAN, 1);  // NaN never equals anything: kept, y nudged
    EXPECT_EQ(nan.count(), 2);
    EXPECT_EQ(nan.getY(1), 1 + 1e-6);
    EXPECT_EQ(other.addNoRepeatXY(2, 1 + 1e-6), 1);
}

TEST(PointList, StraightAndCoarseBeziers) {
    // Controls on the end points: the ends only, without repeats.
    TPs ps;
    ps.add(0, 0);
    ps.addCubicBezier(TcoP{0, 0}, TcoP{0, 0.5e-7}, TcoP{10, 10}, TcoP{10, 10}, 0, 1, true, true);
    ASSERT_EQ(ps.count(), 2);
    EXPECT_EQ(ps.lastX(), 10);

    // No resolution and no pen: 1/150 pixel per unit, so a flatness of 30 world units.
    const TcoP p0{0, 0}, p1{0, 50}, p2{100, 50}, p3{100, 0};  // bulges 37.5 from its chord
    TPs coarse;
    coarse.addCubicBezier(p0, p1, p2, p3, 0, 0, true, true);
    TPs fine;
    fine.addCubicBezier(p0, p1, p2, p3, 0, 1.0 / 150, true, true);
    EXPECT_EQ(coarse.points.size(), fine.points.size());
    EXPECT_GT(coarse.count(), 2);  // 37.5 > 30: split once at least
    EXPECT_LT(coarse.count(), 8);

    // A wide pen coarsens the flattening.
    TPs thin, wide;
    thin.addCubicBezier(p0, p1, p2, p3, 0, 10, true, true);
    wide.addCubicBezier(p0, p1, p2, p3, 500, 10, true, true);
    EXPECT_GT(thin.count(), wide.count());

    // The end is appended only when asked for (the start comes with the first piece anyway).
    TPs open;
    open.add(0, 0);
    open.addCubicBezier(p0, p1, p2, p3, 0, 1, false, false);
    EXPECT_NE(open.points[1].x, 0);
    EXPECT_NE(open.lastX(), 100);
}

TEST(PointList, BrokenCurvesEndQuickly) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        TPs ps;
        ps.addCubicBezier(TcoP{0, 0}, TcoP{bad, 5}, TcoP{10, 5}, TcoP{10, 0}, 0, 100, true, true);
        EXPECT_LT(ps.count(), 1000) << bad;
    }
}

// Curves whose numbers come from a damaged doc or an absurd zoom cost what the flatteners allow
// a curve, not what those numbers ask for.
TEST(PointList, HostileCurvesStayBounded) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(testing::runsWithinLimits({10, size_t(1) << 30}, [&] {
        // A device scale that is not finite: the Bezier is a straight connection, the arc has no points.
        for (double ppu : {inf, nan}) {
            TPs ps;
            ps.addCubicBezier(TcoP{0, 0}, TcoP{0, 10}, TcoP{10, 10}, TcoP{10, 0}, 0, ppu, true, true);
            TarcParams arc;
            arc.rx = arc.ry = 10;
            arc.end = 1;
            TPs a;
            a.addEllipticArc(arc, 1, 0, ppu, true, true);
            if (ps.count() != 2 || a.count() != 0) return false;
        }
        for (double bad : {inf, nan}) {
            TarcParams arc;
            arc.rx = bad, arc.ry = 10, arc.end = 1;
            TPs a;
            a.addEllipticArc(arc, 1, 0, 1, true, true);
            if (a.count() != 0) return false;
        }
        // A Bezier spanning 1e15 units, and sixteen whole turns of radius 1e12 in one list.
        TPs big;
        big.addCubicBezier(TcoP{0, 0}, TcoP{0, 1e15}, TcoP{1e15, 1e15}, TcoP{1e15, 0}, 0, 1, true, true);
        if (big.count() > (1 << 16) + 2) return false;
        TarcParams huge;
        huge.rx = huge.ry = 1e12;
        huge.end = 2 * M_PI;
        TPs turns;
        for (int i = 0; i < 16; ++i) turns.addArc(huge, 0, 1, true, true);
        return turns.count() <= 16 * ((1 << 16) + 1);
    }));
}

// Flattening at random resolutions: every vertex lies on the curve, the curve never strays from
// the polyline by more than the flatness (a fifth of a device pixel), and neither does the
// polyline from the curve.
TEST(PointList, FlatteningStaysWithinTheRequestedPixelTolerance) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coord(-1000, 1000), logPpu(-2.5, 1.5);
    for (int round = 0; round < 200; ++round) {
        const TcoP p0{coord(rng), coord(rng)}, p1{coord(rng), coord(rng)}, p2{coord(rng), coord(rng)},
            p3{coord(rng), coord(rng)};
        const double ppu = std::pow(10.0, logPpu(rng));
        TfixedResolution canvas(ppu);
        TcurrentCanvasScope scope(&canvas);
        TPs ps;
        ps.addCubicBezier(p0, p1, p2, p3, 0, currentPixelsPerUnit(), true, true);
        const double flatness = 0.2 / ppu;
        // The nudges of the appending rule move vertices by 1e-6 at most.
        const double slack = 2e-6 + 1e-9 * 1000;
        ASSERT_GE(ps.count(), 2);
        EXPECT_EQ(ps.points.front().x, p0.x);
        EXPECT_NEAR(ps.lastX(), p3.x, 1e-6);

        // The curve never strays from the polyline by more than the flatness...
        double worstCurve = 0;
        for (int i = 0; i <= 1000; ++i)
            worstCurve = std::max(worstCurve, distanceToPolyline(ps.points, bezierAt(p0, p1, p2, p3, i / 1000.0)));
        EXPECT_LE(worstCurve, flatness + slack) << "round " << round << " ppu " << ppu;
        // ...every vertex lies on it, and no point of an edge lies farther from it.
        for (size_t i = 0; i < ps.points.size(); ++i) {
            EXPECT_LE(distanceToCurve(p0, p1, p2, p3, ps.points[i]), slack) << "round " << round;
            if (i + 1 == ps.points.size()) break;
            const TcoP& a = ps.points[i];
            const TcoP& b = ps.points[i + 1];
            const TcoP m{(a.x + b.x) / 2, (a.y + b.y) / 2};
            EXPECT_LE(distanceToCurve(p0, p1, p2, p3, m), flatness + slack) << "round " << round;
        }
        // No repeated points and no exactly axis-parallel steps.
        for (size_t i = 0; i + 1 < ps.points.size(); ++i) {
            EXPECT_NE(ps.points[i].x, ps.points[i + 1].x);
            EXPECT_NE(ps.points[i].y, ps.points[i + 1].y);
        }
    }
}

TEST(PointList, QuadraticAndArcAppenders) {
    TPs ps;
    ps.addQuadratic(TcoP{0, 0}, TcoP{50, 100}, TcoP{100, 0}, 0, 1, true, true);
    double top = 0;
    for (const TcoP& p : ps.points) top = std::max(top, p.y);
    EXPECT_NEAR(top, 50, 0.2);  // the apex of the parabola

    TPs arc;
    TarcParams half;
    half.rx = half.ry = 10, half.start = 0, half.end = M_PI;
    appendArcBeziers(arc, half);  // an empty list takes nothing
    EXPECT_EQ(arc.count(), 0);
    arc.add(10, 0);
    appendArcBeziers(arc, half);
    ASSERT_EQ(arc.count(), 7);
    EXPECT_NEAR(arc.getY(3), 10, 1e-12);
    TarcEndpoints e;
    e.x1 = -10, e.y1 = 0, e.x2 = 10, e.y2 = 0, e.rx = 10, e.ry = 10;
    appendArcFromEndpoints(arc, e);
    EXPECT_EQ(arc.count(), 13);
    EXPECT_NEAR(arc.lastX(), 10, 1e-12);
}

TEST(PointList, StorageStaysExactAndStreamsOnlyThePoints) {
    TPs ps;
    ps.add(1, 2);
    ps.add(3, 4);
    EXPECT_EQ(ps.capacity(), 2);
    ps.addCubicBezier(TcoP{3, 4}, TcoP{10, 40}, TcoP{50, -30}, TcoP{60, 4}, 0, 10, false, true);
    EXPECT_EQ(ps.delta(), 0);
    EXPECT_EQ(ps.capacity(), ps.count());
    ps.setClosed(true);
    ps.addSection(0, ps.count(), 1, true);
    ps.updateBounds(true, 2);

    auto f = TvxFile::createMemory();
    ps.writeTo(*f);
    EXPECT_EQ(f->size(), 4 + 16 * ps.count());
    TPs back;
    back.setClosed(false);
    f->rewind();
    back.readFrom(*f);
    ASSERT_EQ(back.count(), ps.count());
    EXPECT_EQ(back.capacity(), ps.count());
    EXPECT_EQ(back.lastX(), ps.lastX());
    EXPECT_EQ(back.closedState, 1);  // not stored
    EXPECT_TRUE(back.sections.empty());
    EXPECT_FALSE(back.cachedBounds.valid);

    // A count beyond the data raises and keeps what the list held.
    auto g = TvxFile::createMemory();
    g->writeInt32(1000);
    g->writeDouble(1);
    g->rewind();
    EXPECT_THROW(back.readFrom(*g), TvxException);
    EXPECT_EQ(back.count(), ps.count());
}

TEST(PointList, CopiesAndFigures) {
    TPs ps;
    for (int i = 0; i < 5; ++i) ps.add(i, 10 * i);
    ps.setClosed(true);
    ps.updateBounds(false, 0);
    ps.closeFigure(1, true);
    ps.closeFigure(1, false);  // all points covered: nothing more
    EXPECT_EQ(ps.sections.size(), 1u);

    TPs part, whole;
    ps.copyRangeTo(part, 1, 3);
    EXPECT_EQ(part.count(), 3);
    EXPECT_EQ(part.firstX(), 1);
    EXPECT_FALSE(part.cachedBounds.valid);  // only a whole copy takes the bounds
    EXPECT_EQ(part.closedState, 0);
    ps.copyTo(whole);
    EXPECT_TRUE(whole.cachedBounds.valid);
    EXPECT_EQ(whole.closedState, 2);
    EXPECT_TRUE(whole.sections.empty());

    ps.add(7, 7);
    ps.add(8, 8);
    ps.closeFigure(1, false);
    TcoPointMatrix figures;
    TboolArray closed;
    ps.splitFigures(figures, closed);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].size(), 5u);
    EXPECT_EQ(figures[1].size(), 2u);
    EXPECT_EQ(closed, (TboolArray{1, 0}));
    TPsSection sec;
    ps.sectionInfo(5, sec);
    const int32_t secCount = sec.count;  // a packed field: no reference to it
    EXPECT_EQ(secCount, 0);
    TcoPointArray pts{{9, 9}};
    ps.figurePoints(-1, pts);
    EXPECT_TRUE(pts.empty());

    TPs shared;
    shared.setClosed(true);
    shared.addSection(0, 1, 1, false);
    shared.assignArray(TcoPointArray{{1, 1}, {2, 2}, {3, 3}}, 2);
    EXPECT_EQ(shared.count(), 2);
    EXPECT_EQ(shared.capacity(), 3);
    EXPECT_EQ(shared.closedState, 0);
    EXPECT_TRUE(shared.sections.empty());
    shared.appendFrom(shared, 0, 2);  // from itself
    EXPECT_EQ(shared.count(), 4);
    EXPECT_EQ(shared.lastX(), 2);
    shared.insertXY(0, -1, -1);
    shared.setPointsAt(4, TcoPointArray{{5, 5}, {6, 6}, {7, 7}}, 2, 1);
    EXPECT_EQ(shared.count(), 6);
    EXPECT_EQ(shared.firstX(), -1);
    EXPECT_EQ(shared.lastX(), 7);
    shared.deleteLast();
    EXPECT_EQ(shared.lastX(), 6);
}

TEST(PointList, EndsInOrder) {
    struct Case {
        TcoP first, last;
        bool kinds[5];
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{0, 0}, {1, 1}, {false, true, true, false, false}},
        {{1, 1}, {1, 1}, {true, false, true, false, false}},
        {{nan, nan}, {1, 1}, {true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        TPs ps;
        ps.addPoint(c.first);
        ps.addPoint(c.last);
        for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(ps.endsInOrder(kind), c.kinds[kind]) << kind;
    }
}

TEST(PointList, BezierChains) {
    const TcoPointArray chain{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -10}, {20, -10}, {20, 0}, {99, 99}};
    TPs open, closed;
    open.addBezierChain(chain, 7, 0, 1, false);
    closed.addBezierChain(chain, 7, 0, 1, true);
    EXPECT_EQ(open.firstX(), 0);
    EXPECT_EQ(open.lastX(), 20);
    EXPECT_NEAR(open.lastY(), 0, 1e-6);
    EXPECT_EQ(open.count(), closed.count() + 1);
    // The anchor between the two pieces is on the list.
    bool anchor = false;
    for (int32_t i = 0; i < open.count(); ++i)
        anchor |= std::fabs(open.getX(i) - 10) < 1e-5 && std::fabs(open.getY(i)) < 1e-5;
    EXPECT_TRUE(anchor);
    TPs fromList;
    TPs source;
    source.appendFromArray(chain, 0, 7);
    fromList.addBezierChainOf(source, 0, 1, false);
    EXPECT_EQ(fromList.count(), open.count());
}

// The step count of an arc from the angle of its first point past the start.
int32_t arcSteps(double v) {
    TarcParams arc;
    arc.end = M_PI / 2;
    arc.rx = arc.ry = v / (0.15 * arc.end);
    TPs ps;
    ps.addEllipticArc(arc, 1, 0, 1, false, true);
    return static_cast<int32_t>(std::lround(arc.end / std::atan2(ps.firstY(), ps.firstX())));
}

TEST(PointList, EllipticArcs) {
    EXPECT_EQ(arcSteps(10), 40);
    EXPECT_EQ(arcSteps(45), 60);
    EXPECT_EQ(arcSteps(75), 75);
    {
        // No resolution at all: the least number of steps.
        TarcParams arc;
        arc.end = M_PI / 2;
        arc.rx = arc.ry = 1;
        TPs ps;
        ps.addEllipticArc(arc, 1, 0, 0, false, true);
        EXPECT_EQ(std::lround(arc.end / std::atan2(ps.firstY(), ps.firstX())), 40);
    }

    // Downward from the larger angle when the arc runs clockwise.
    TarcParams arc;
    arc.cx = 100, arc.cy = 50, arc.rx = 20, arc.ry = 10;
    arc.start = 3 * M_PI / 2, arc.end = M_PI / 2;
    TPs ps;
    ps.addArc(arc, 0, 1, true, true);
    EXPECT_NEAR(ps.firstX(), 100, 1e-6);
    EXPECT_NEAR(ps.firstY(), 40, 1e-6);
    EXPECT_NEAR(ps.lastY(), 60, 1e-6);
    for (int32_t i = 0; i < ps.count(); ++i) EXPECT_LE(ps.getX(i), 100 + 1e-6);  // clockwise, through pi
    EXPECT_EQ(ps.capacity(), ps.count());

    // Rotated: the points lie on the rotated ellipse.
    arc.rotation = 0.3;
    TPs rot;
    rot.addArc(arc, 0, 10, true, true);
    for (int32_t i = 0; i < rot.count(); ++i) {
        const double dx = rot.getX(i) - 100, dy = rot.getY(i) - 50;
        const double u = std::cos(0.3) * dx + std::sin(0.3) * dy, v = -std::sin(0.3) * dx + std::cos(0.3) * dy;
        EXPECT_NEAR(u * u / 400 + v * v / 100, 1, 1e-6);
    }

    // A whole turn is the whole ellipse, not an empty arc.
    TarcParams full;
    full.rx = full.ry = 100;
    full.end = 2 * M_PI;
    TPs circle;
    circle.addArc(full, 0, 1, true, false);
    EXPECT_GE(circle.count(), 40);
    double minY = 0;
    for (int32_t i = 0; i < circle.count(); ++i) minY = std::min(minY, circle.getY(i));
    EXPECT_NEAR(minY, -100, 0.1);
}

TEST(PointList, CornerRounding) {
    TPs ps;
    ps.add(0, 0);
    ps.add(10, 0);
    ps.add(10, 10);
    ps.roundCorners(2, 1);
    ASSERT_GT(ps.count(), 4);
    EXPECT_EQ(ps.getX(0), 0);
    EXPECT_EQ(ps.getX(1), 8);
    EXPECT_EQ(ps.getY(1), 1e-6);
    EXPECT_NEAR(ps.getX(ps.count() - 2), 10, 1e-6);
    EXPECT_NEAR(ps.getY(ps.count() - 2), 2, 1e-6);
    EXPECT_EQ(ps.lastY(), 10);
    // The curve stays within the corner's radius of its vertex and bends toward it, and its start
    // point is stored once.
    for (int32_t i = 1; i < ps.count() - 1; ++i) EXPECT_LE(distanceXY(ps.getX(i), ps.getY(i), 10, 0), 2 + 1e-6);
    EXPECT_GT(distanceXY(ps.getX(2), ps.getY(2), 8, 0), 1e-3);

    // Nearly straight corners and short arms stay sharp; sections or two points: untouched.
    TPs straight;
    for (const TcoP& p : {TcoP{0, 0}, TcoP{10, 0}, TcoP{20, 0.5}, TcoP{21, 1.5}}) straight.addPoint(p);
    straight.roundCorners(2, 1);
    EXPECT_EQ(straight.count(), 4);
    TPs sectioned;
    for (const TcoP& p : {TcoP{0, 0}, TcoP{10, 0}, TcoP{10, 10}}) sectioned.addPoint(p);
    sectioned.closeFigure(1, false);
    sectioned.roundCorners(2, 1);
    EXPECT_EQ(sectioned.count(), 3);
}

TEST(CurrentCanvas, DefaultsToOnePixelPerUnitAndRestores) {
    EXPECT_EQ(vxCurrentCanvas(), nullptr);
    EXPECT_EQ(currentPixelsPerUnit(), 1);
    EXPECT_EQ(currentMaxPixelsPerUnit(), 1);
    TfixedResolution outer(4), inner(8);
    {
        TcurrentCanvasScope a(&outer);
        EXPECT_EQ(currentPixelsPerUnit(), 4);
        EXPECT_EQ(currentMaxPixelsPerUnit(), 6);
        try {
            TcurrentCanvasScope b(&inner);
            EXPECT_EQ(currentPixelsPerUnit(), 8);
            throw 1;
        } catch (int) {}
        EXPECT_EQ(vxCurrentCanvas(), &outer);
    }
    EXPECT_EQ(vxCurrentCanvas(), nullptr);
}

}  // namespace
}  // namespace trevix
