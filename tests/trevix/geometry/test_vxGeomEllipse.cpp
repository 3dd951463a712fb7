#include "trevix/geometry/vxGeomEllipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomStar.h"
#include "trevix/geometry/vxGeomVec.h"
#include "resourceLimits.h"

namespace trevix {
namespace {

void expectPoint(const TcoP& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TcoP arcPoint(const TarcParams& a, double t) {
    return rotatedEllipsePoint(TcoP{a.cx, a.cy}, t, a.rotation, a.rx, a.ry);
}

TcoP arcDirection(const TarcParams& a, double t) {
    const double dx = -a.rx * std::sin(t), dy = a.ry * std::cos(t);
    return TcoP{std::cos(a.rotation) * dx - std::sin(a.rotation) * dy,
                std::sin(a.rotation) * dx + std::cos(a.rotation) * dy};
}

// How far p lies off the arc's ellipse, measured as |implicit value - 1| in its own frame.
double offEllipse(const TarcParams& a, const TcoP& p) {
    const double dx = p.x - a.cx, dy = p.y - a.cy;
    const double c = std::cos(a.rotation), s = std::sin(a.rotation);
    const double u = (c * dx + s * dy) / a.rx, v = (-s * dx + c * dy) / a.ry;
    return std::fabs(std::sqrt(u * u + v * v) - 1);
}

TEST(GeomEllipse, PointsAndMeasures) {
    expectPoint(rotatedEllipsePoint(TcoP{1, 1}, 0, M_PI / 2, 4, 2), 1, 5);
    TarcParams arc;
    arc.cx = 1, arc.cy = 1, arc.rx = 4, arc.ry = 2, arc.rotation = M_PI / 2;
    EXPECT_NEAR(arcParamAngle(arc, TcoP{1, 5}), 0, 1e-12);
    EXPECT_NEAR(arcParamAngle(arc, TcoP{-1, 1}), M_PI / 2, 1e-12);
    expectPoint(coRectEllipsePointToward(makeCoRect(0, 4, 8, 0), TcoP{4, 100}), 4, 4);

    TcoRect r;
    r.valid = false;
    coRectOfEllipse(TcoP{1, 2}, 3, 4, r);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.top, 6);

    double w, h;
    ellipseInscribedRectSize(10, 10, 1, w, h);
    EXPECT_NEAR(w, 10 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(h, 10 * std::sqrt(2.0), 1e-12);
    double dx, dy;
    ellipseInscribedRectInset(10, 5, 2, dx, dy);
    EXPECT_NEAR(dx, 10 - 10 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(dy, 5 - 5 / std::sqrt(2.0), 1e-12);

    double a, b;
    ellipseAroundRectRadii(8, 6, 1, a, b);  // the circle through the corners of 8 x 6
    EXPECT_NEAR(a, 5, 1e-12);
    EXPECT_NEAR(b, 5, 1e-12);
    ellipseAroundRectRadii(8, 6, 2, a, b);
    EXPECT_NEAR(16 / (a * a) + 9 / (b * b), 1, 1e-12);
    EXPECT_NEAR(a, 2 * b, 1e-12);
    ellipseAroundRectRadii(8, 0, 2, a, b);
    EXPECT_NEAR(a, 4, 1e-12);
    EXPECT_NEAR(b, 2, 1e-12);

    EXPECT_NEAR(ellipseCornerInset(10, 10), 2.929, 1e-12);
    // The inset of a flat ellipse: the whole-degree point whose two insets are closest.
    const double inset = ellipseCornerInset(20, 10);
    EXPECT_GT(inset, 0);
    EXPECT_LT(inset, 10);
}

TEST(GeomArc, CentreToEndpointForm) {
    TarcParams arc = arcParamsOfRect(makeCoRect(-2, 1, 2, -1), 0, 3 * M_PI / 2);
    TarcEndpoints e = arcParamsToEndpoints(arc);
    EXPECT_TRUE(e.largeArc);
    EXPECT_TRUE(e.sweep);
    EXPECT_TRUE(e.fromCentre);
    EXPECT_NEAR(e.x1, 2, 1e-12);
    EXPECT_NEAR(e.y2, -1, 1e-12);
    arc.end = -M_PI / 2;
    e = arcParamsToEndpoints(arc);
    EXPECT_FALSE(e.largeArc);
    EXPECT_FALSE(e.sweep);
    EXPECT_NEAR(e.swept, -M_PI / 2, 1e-15);
}

TEST(GeomArc, EndpointToCentreForm) {
    // Each flag pair picks one of the four arcs between (0, 0) and (10, 0) on circles of radius 10.
    struct Case {
        bool large, sweep;
        double cy, swept;
    };
    const double h = std::sqrt(75.0), small = M_PI / 3;
    for (Case c : {Case{false, true, h, small}, Case{false, false, -h, -small}, Case{true, true, -h, 2 * M_PI - small},
                   Case{true, false, h, -(2 * M_PI - small)}}) {
        TarcEndpoints e;
        e.x1 = 0, e.y1 = 0, e.x2 = 10, e.y2 = 0, e.rx = 10, e.ry = 10;
        e.largeArc = c.large, e.sweep = c.sweep, e.flag = 7;
        const TarcParams a = arcEndpointsToParams(e);
        EXPECT_NEAR(a.cx, 5, 1e-9) << c.large << c.sweep;
        EXPECT_NEAR(a.cy, c.cy, 1e-9) << c.large << c.sweep;
        EXPECT_NEAR(a.end - a.start, c.swept, 1e-9) << c.large << c.sweep;
        EXPECT_EQ(a.flag, 7);
        expectPoint(arcPoint(a, a.start), 0, 0);
        expectPoint(arcPoint(a, a.end), 10, 0);
    }

    // Radii too small for the chord grow until the chord is a diameter.
    TarcEndpoints e;
    e.x1 = 0, e.y1 = 0, e.x2 = 10, e.y2 = 0, e.rx = 1, e.ry = 2, e.sweep = true;
    TarcParams a = arcEndpointsToParams(e);
    EXPECT_NEAR(a.cx, 5, 1e-12);
    EXPECT_NEAR(a.cy, 0, 1e-12);
    EXPECT_NEAR(a.rx, 5, 1e-12);
    EXPECT_NEAR(a.ry, 10, 1e-12);
    EXPECT_NEAR(std::fabs(a.end - a.start), M_PI, 1e-12);

    // Negative radii count by their size.
    e.rx = -10, e.ry = -10;
    a = arcEndpointsToParams(e);
    EXPECT_NEAR(a.cx, 5, 1e-9);
    EXPECT_NEAR(a.cy, h, 1e-9);
    expectPoint(arcPoint(a, a.end), 10, 0);

    // Coincident end points and flat ellipses give an arc without sweep, and finite numbers.
    for (TarcEndpoints d : {TarcEndpoints{3, 4, 3, 4, 5, 5}, TarcEndpoints{0, 0, 10, 0, 0, 5}}) {
        a = arcEndpointsToParams(d);
        EXPECT_EQ(a.end, a.start);
        EXPECT_TRUE(std::isfinite(a.cx) && std::isfinite(a.cy));
    }
}

// Random arcs survive the trip centre form -> endpoint form -> centre form.
TEST(GeomArc, RoundTripOverRandomArcs) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(-500, 500), radius(1, 300), angle(-7, 7), sweep(-6.2, 6.2);
    for (int round = 0; round < 1000; ++round) {
        TarcParams a;
        a.cx = coord(rng), a.cy = coord(rng), a.rx = radius(rng), a.ry = radius(rng);
        a.rotation = angle(rng), a.start = angle(rng);
        double s = sweep(rng);
        if (std::fabs(s) < 0.01 || std::fabs(std::fabs(s) - M_PI) < 0.01) s += 0.05;
        a.end = a.start + s;
        const TarcEndpoints e = arcParamsToEndpoints(a);
        const TarcParams b = arcEndpointsToParams(e);
        const double tol = 1e-6 * (1 + std::fmax(a.rx, a.ry));
        EXPECT_NEAR(b.cx, a.cx, tol) << round;
        EXPECT_NEAR(b.cy, a.cy, tol) << round;
        EXPECT_NEAR(b.rx, a.rx, tol) << round;
        EXPECT_NEAR(b.ry, a.ry, tol) << round;
        EXPECT_NEAR(b.end - b.start, s, 1e-6) << round;
        const TcoP p = arcPoint(b, b.start), q = arcPoint(b, b.end);
        EXPECT_NEAR(p.x, e.x1, tol);
        EXPECT_NEAR(q.y, e.y2, tol);
    }
}

TEST(GeomArc, BezierPieces) {
    TarcParams half;
    half.rx = half.ry = 100, half.start = 0, half.end = M_PI;
    TcoPointArray pts{TcoP{100, 0}};
    appendArcBeziers(pts, half);
    ASSERT_EQ(pts.size(), 7u);
    expectPoint(pts[3], 0, 100);
    expectPoint(pts[6], -100, 0);
    const double k = 100 * 4.0 / 3 * std::tan(M_PI / 8);  // the quarter-circle control length
    expectPoint(pts[1], 100, k);
    expectPoint(pts[2], k, 100);

    TarcParams quarter = half;
    quarter.end = M_PI / 2;
    pts = {TcoP{100, 0}};
    appendArcBeziers(pts, quarter);
    EXPECT_EQ(pts.size(), 4u);

    TarcParams wide = half;
    wide.end = 100 * M_PI / 180;  // two pieces of 50 degrees
    pts = {TcoP{100, 0}};
    appendArcBeziers(pts, wide);
    ASSERT_EQ(pts.size(), 7u);
    expectPoint(pts[3], 100 * std::cos(50 * M_PI / 180), 100 * std::sin(50 * M_PI / 180));

    // The first control is measured from the list's last point, not from the arc's start.
    pts = {TcoP{90, 5}};
    appendArcBeziers(pts, quarter);
    expectPoint(pts[1], 90, 5 + k);

    // Nothing for an empty list, a zero sweep or a sweep that is not a number.
    TcoPointArray none;
    appendArcBeziers(none, half);
    EXPECT_TRUE(none.empty());
    pts = {TcoP{100, 0}};
    TarcParams flat = half;
    flat.end = 0;
    appendArcBeziers(pts, flat);
    flat.end = NAN;
    appendArcBeziers(pts, flat);
    flat.end = 1e300;
    appendArcBeziers(pts, flat);
    EXPECT_EQ(pts.size(), 1u);
}

// The pieces of a rotated elliptic arc stay close to the ellipse everywhere, not only at their ends.
TEST(GeomArc, BezierPiecesFollowTheEllipse) {
    TarcParams a;
    a.cx = 10, a.cy = -20, a.rx = 300, a.ry = 120, a.rotation = 0.7, a.start = 0.3, a.end = -4.5;
    TcoPointArray pts{arcPoint(a, a.start)};
    appendArcBeziers(pts, a);
    ASSERT_EQ(pts.size(), 1 + 3 * 4u);  // 4.8 radians: four pieces of at most a quarter turn
    expectPoint(pts.back(), arcPoint(a, a.end).x, arcPoint(a, a.end).y);
    for (size_t i = 0; i + 3 < pts.size(); i += 3)
        for (int j = 0; j <= 20; ++j) {
            const double t = j / 20.0, s = 1 - t;
            const TcoP p{s * s * s * pts[i].x + 3 * s * s * t * pts[i + 1].x + 3 * s * t * t * pts[i + 2].x +
                             t * t * t * pts[i + 3].x,
                         s * s * s * pts[i].y + 3 * s * s * t * pts[i + 1].y + 3 * s * t * t * pts[i + 2].y +
                             t * t * t * pts[i + 3].y};
            EXPECT_LT(offEllipse(a, p), 2e-3);
        }
}

TEST(GeomArc, FromEndpointsIntoAList) {
    TarcEndpoints e;
    e.x1 = 0, e.y1 = 0, e.x2 = 10, e.y2 = 0, e.rx = 5, e.ry = 5, e.sweep = false;
    TcoPointArray pts{TcoP{0, 0}};
    appendArcFromEndpoints(pts, e);
    ASSERT_EQ(pts.size(), 7u);
    expectPoint(pts[3], 5, 5);  // a clockwise half circle from the left end passes over the top
    expectPoint(pts[6], 10, 0);

    e.rx = 0;  // a flat ellipse: the straight line
    pts = {TcoP{0, 0}};
    appendArcFromEndpoints(pts, e);
    ASSERT_EQ(pts.size(), 4u);
    expectPoint(pts[1], 10.0 / 3, 0);
    expectPoint(pts[3], 10, 0);

    e.rx = 5, e.x2 = 0;  // coincident end points: nothing is drawn
    pts = {TcoP{0, 0}};
    appendArcFromEndpoints(pts, e);
    EXPECT_EQ(pts.size(), 1u);
}

TEST(GeomArc, ConicsToEllipses) {
    TarcParams a;
    ASSERT_TRUE(ellipseOfConic(1, 0, 4, 0, 0, -1, a));
    EXPECT_NEAR(a.rx, 1, 1e-15);
    EXPECT_NEAR(a.ry, 0.5, 1e-15);
    EXPECT_EQ(a.rotation, 0);
    EXPECT_EQ(a.end, 2 * M_PI);
    ASSERT_TRUE(ellipseOfConic(4, 0, 1, 0, 0, -1, a));
    EXPECT_NEAR(a.rx, 1, 1e-15);
    EXPECT_NEAR(a.ry, 0.5, 1e-15);
    EXPECT_NEAR(a.rotation, M_PI / 2, 1e-15);
    // (x - 5)^2 + y^2 = 25: a circle is an ellipse too.
    ASSERT_TRUE(ellipseOfConic(1, 0, 1, -10, 0, 0, a));
    EXPECT_NEAR(a.cx, 5, 1e-12);
    EXPECT_NEAR(a.rx, 5, 1e-12);
    EXPECT_NEAR(a.ry, 5, 1e-12);
    // x^2 + xy + y^2 = 1 leans by -45 degrees with its long axis.
    ASSERT_TRUE(ellipseOfConic(1, 0.5, 1, 0, 0, -1, a));
    EXPECT_NEAR(a.rotation, -M_PI / 4, 1e-15);
    EXPECT_NEAR(a.rx, std::sqrt(2.0), 1e-12);
    EXPECT_FALSE(ellipseOfConic(1, 0, -1, 0, 0, -1, a));  // a hyperbola
    EXPECT_FALSE(ellipseOfConic(1, 1, 1, 0, 0, -1, a));  // parallel lines
    EXPECT_FALSE(ellipseOfConic(1, 0, 1, 0, 0, 1, a));  // no real points
}

TEST(GeomArc, FitToTangentsMeetingNearTheChord) {
    // Up from (-20, 0), then right into (0, 10): a quarter of the ellipse 20 x 10 about the origin.
    TarcParams a;
    ASSERT_TRUE(fitArcToTangents(TcoP{-20, 0}, TcoP{-20, 5}, TcoP{-5, 10}, TcoP{0, 10}, a));
    EXPECT_NEAR(a.cx, 0, 1e-9);
    EXPECT_NEAR(a.cy, 0, 1e-9);
    EXPECT_NEAR(std::fmax(a.rx, a.ry), 20, 1e-9);
    EXPECT_NEAR(std::fmin(a.rx, a.ry), 10, 1e-9);
    EXPECT_NEAR(std::fabs(a.end - a.start), M_PI / 2, 1e-9);

    // Equal legs at a right angle make a circle.
    ASSERT_TRUE(fitArcToTangents(TcoP{-10, 0}, TcoP{-10, 5}, TcoP{-5, 10}, TcoP{0, 10}, a));
    EXPECT_NEAR(a.rx, 10, 1e-6);
    EXPECT_NEAR(a.ry, 10, 1e-6);
    // Stored from q to p: the arc turns clockwise from p.
    expectPoint(arcPoint(a, a.start), 0, 10, 1e-6);
    expectPoint(arcPoint(a, a.end), -10, 0, 1e-6);
    EXPECT_NEAR(a.end - a.start, M_PI / 2, 1e-9);

    EXPECT_FALSE(fitArcToTangents(TcoP{0, 0}, TcoP{0, 0}, TcoP{5, 10}, TcoP{10, 0}, a));
    // Tangents on different sides of the chord.
    EXPECT_FALSE(fitArcToTangents(TcoP{0, 0}, TcoP{0, 5}, TcoP{10, 5}, TcoP{10, 0}, a) &&
                 fitArcToTangents(TcoP{0, 0}, TcoP{0, 5}, TcoP{10, -5}, TcoP{10, 0}, a));
}

TEST(GeomArc, FitToParallelTangents) {
    // Up from (0, 0), down into (10, 0): the upper half of the circle about (5, 0).
    TarcParams a;
    ASSERT_TRUE(fitArcToTangents(TcoP{0, 0}, TcoP{0, 5}, TcoP{10, 5}, TcoP{10, 0}, a));
    EXPECT_NEAR(a.cx, 5, 1e-9);
    EXPECT_NEAR(a.cy, 0, 1e-9);
    EXPECT_NEAR(a.rx, 5, 1e-9);
    EXPECT_NEAR(a.ry, 5, 1e-9);
    expectPoint(arcPoint(a, (a.start + a.end) / 2), 5, 5);
}

// Whenever the tangents meet in front of both end points, the fitted arc runs from p to q and
// leaves and arrives along the given directions.
TEST(GeomArc, FitToTangentsOverRandomCorners) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-100, 100);
    int fitted = 0;
    for (int round = 0; round < 500; ++round) {
        const TcoP p{coord(rng), coord(rng)}, q{coord(rng), coord(rng)}, r{coord(rng), coord(rng)};
        if (coPDistance(p, q) < 1 || coPDistance(r, p) < 1 || coPDistance(r, q) < 1) continue;
        const TcoP a = coPAdd(p, coPScale(coPSub(r, p), 0.3)), b = coPAdd(q, coPScale(coPSub(r, q), 0.3));
        TarcParams arc;
        if (!fitArcToTangents(p, a, b, q, arc)) continue;
        ++fitted;
        const bool ccw = std::fabs(coPDistance(arcPoint(arc, arc.start), p)) < 1e-6 * 200;
        const TcoP from = arcPoint(arc, ccw ? arc.start : arc.end), to = arcPoint(arc, ccw ? arc.end : arc.start);
        EXPECT_LT(coPDistance(from, p), 1e-4) << round;
        EXPECT_LT(coPDistance(to, q), 1e-4) << round;
        // Travel direction at p (and at q) along the arc from p to q.
        TcoP leave = arcDirection(arc, ccw ? arc.start : arc.end);
        TcoP arrive = arcDirection(arc, ccw ? arc.end : arc.start);
        if (!ccw) leave = coPNegated(leave), arrive = coPNegated(arrive);
        const TcoP wantLeave = coPUnitVectorTo(p, a), wantArrive = coPUnitVectorTo(b, q);
        EXPECT_NEAR(coPCross(coPNormalized(leave), wantLeave), 0, 1e-5) << round;
        EXPECT_GT(coPDot(leave, wantLeave), 0) << round;
        EXPECT_NEAR(coPCross(coPNormalized(arrive), wantArrive), 0, 1e-5) << round;
        EXPECT_GT(coPDot(arrive, wantArrive), 0) << round;
    }
    EXPECT_GT(fitted, 300);
}

TEST(GeomStar, PointsAndRatios) {
    const TcoPointArray s = starPoints(TcoP{0, 0}, 5, 1, M_PI / 2, 0.382, 1, 1);
    ASSERT_EQ(s.size(), 10u);
    expectPoint(s[0], 0, 1);
    expectPoint(s[1], 0.382 * std::cos(M_PI / 2 + M_PI / 5), 0.382 * std::sin(M_PI / 2 + M_PI / 5));
    const TcoPointArray cw = starPoints(TcoP{0, 0}, 5, 0, M_PI / 2, 0.382, 1, 1);
    expectPoint(cw[1], 0.382 * std::cos(M_PI / 2 - M_PI / 5), 0.382 * std::sin(M_PI / 2 - M_PI / 5));
    EXPECT_TRUE(starPoints(TcoP{0, 0}, 0, 1, 0, 0.5, 1, 1).empty());
    // A count beyond what a star stores asks for no memory.
    EXPECT_EQ(starPoints(TcoP{0, 0}, maxStarPoints, 1, 0, 0.5, 1, 1).size(), 2u * maxStarPoints);
    EXPECT_TRUE(testing::runsWithinLimits({}, [] {
        return starPoints(TcoP{0, 0}, (1 << 30) + 1, 1, 0, 0.5, 1, 1).empty();
    }));

    EXPECT_NEAR(starInnerRatio(5, 2), 0.381966, 1e-6);
    EXPECT_NEAR(starInnerGap(5, 2), 1 - 0.381966, 1e-6);
    EXPECT_NEAR(starSpikeFromInner(5, 0.381966, 2), 1 - 0.381966, 1e-5);
    const TcoPointArray inRect = starPointsInRect(makeCoRect(0, 4, 8, 0), 6, 1, 0, 2);
    ASSERT_EQ(inRect.size(), 12u);
    expectPoint(inRect[0], 8, 2);
}

TEST(GeomStar, OfferedCountsDensitiesAndRotations) {
    int32_t count = 0;
    EXPECT_TRUE(starPointCount(0, count));
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(starPointCount(9, count));
    EXPECT_EQ(count, 24);
    EXPECT_FALSE(starPointCount(10, count));
    EXPECT_FALSE(starPointCount(-1, count));
    EXPECT_EQ(starPointCountIndex(11), -1);
    EXPECT_EQ(starPointCountIndex(14), 7);

    double d = 0;
    EXPECT_TRUE(starDensity(5, 5, d));
    EXPECT_DOUBLE_EQ(d, 2.0);
    EXPECT_FALSE(starDensity(5, 6, d));
    EXPECT_FALSE(starDensity(11, 0, d));
    EXPECT_TRUE(starDensity(24, 13, d));
    EXPECT_DOUBLE_EQ(d, 11.5);
    EXPECT_EQ(starDensityIndex(7, 2.5), 4);
    EXPECT_EQ(starDensityIndex(7, 2.6), -1);
    EXPECT_EQ(firstWholeDensityIndex(5), 5);
    EXPECT_EQ(firstWholeDensityIndex(9), 0);
    EXPECT_EQ(firstWholeDensityIndex(11), -1);

    double angle = 0;
    EXPECT_TRUE(starRotationStep(5, 1, 3, angle));
    EXPECT_NEAR(angle, M_PI / 2 + 2 * M_PI / 15, 1e-15);
    EXPECT_FALSE(starRotationStep(5, 3, 3, angle));
    EXPECT_EQ(starRotation(5, 3, 3), M_PI / 2);
}

}  // namespace
}  // namespace trevix
