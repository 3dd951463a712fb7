// Straight lines and segments: line equations, intersections of lines, segments and
// polylines, crossings with rectangles, polygon orientation, and the axis tests of orthogonal
// connector routing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomBase.h"

namespace trevix {

// The line through P1 and P2: y = slope * x + intercept, or the vertical line at x.
struct TlineEquation {
    double slope = 0;
    double intercept = 0;
    bool vertical = false;
    double x = 0;
};

// The distance of p from the directed line a->b, positive on its right.
double signedLineDistance(const TcoP& p, const TcoP& a, const TcoP& b);

TlineEquation lineEquation(const TcoP& p1, const TcoP& p2);
double lineYAtX(double x, const TcoP& p1, const TcoP& p2);
double lineXAtY(double y, const TcoP& p1, const TcoP& p2);
// Only within the segment's closed x (y) range; y (x) is untouched otherwise.
bool segmentYAtX(const TcoP& p1, const TcoP& p2, double x, double& y);
bool segmentXAtY(const TcoP& p1, const TcoP& p2, double y, double& x);

// The crossing of the lines a1-a2 and b1-b2. A vertical line counts as one of slope 1e10, so
// its crossing is approximate; false for parallel lines (the point is then not written).
bool lineIntersectionCore(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2, TcoP& p);
// As lineIntersectionCore, but parallel lines give a1.
bool lineIntersection(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2, TcoP& p);
// The lines' crossing, and whether it lies in both segments' boxes widened by 0.001.
bool segmentIntersection(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2, TcoP& p);
// The first crossing of a-b with the polyline points[0..n] (closed: and back to points[0]).
bool polylineSegmentHit(const TcoP& a, const TcoP& b, std::span<const TcoP> points, int32_t n, bool closed, TcoP& p);
bool samePointPairs(const TcoP& a1, const TcoP& a2, const TcoP& b1, const TcoP& b2);

// Where the line through a and b crosses r's sides (the two ends of its chord through r),
// ordered from a toward b; false unless two crossings were found. A line that only touches a
// corner yields that corner twice.
bool lineRectCrossings(const TcoRect& r, const TcoP& a, const TcoP& b, TcoP& q1, TcoP& q2);
bool segmentTouchesRect(const TcoRect& r, const TcoP& a, const TcoP& b);
// Sutherland-Hodgman against one side: out is the part of the closed polygon in where inside()
// holds, cross(a, b) giving the point where the edge a -> b crosses the side. Cutting against
// each side of a convex region keeps the area inside it under either fill rule.
template <class Point, class Inside, class Cross>
void clipPolygonToSide(const std::vector<Point>& in, std::vector<Point>& out, Inside inside, Cross cross) {
    out.clear();
    if (in.empty()) return;
    Point prev = in.back();
    bool prevIn = inside(prev);
    for (const Point& p : in) {
        const bool pIn = inside(p);
        if (pIn != prevIn) out.push_back(cross(prev, p));
        if (pIn) out.push_back(p);
        prev = p;
        prevIn = pIn;
    }
}
// Liang-Barsky: the parameter range u0..u1 (within 0..1) of the segment (x0, y0) + u (dx, dy)
// that lies in the box xMin..xMax, yMin..yMax, sides included. False when none does; a value that
// is not a number sets no limit on its side. A segment that only touches the box keeps one
// parameter (u0 == u1).
bool segmentParamsInBox(double x0, double y0, double dx, double dy, double xMin, double yMin, double xMax,
                        double yMax, double& u0, double& u1);
// The first crossing of a-b with the sides q0-q1, q1-q2, q2-q3, q3-q0; without one, p holds the
// last candidate.
bool quadSegmentHit(const TcoP& q0, const TcoP& q1, const TcoP& q2, const TcoP& q3, const TcoP& a, const TcoP& b,
                    TcoP& p);
bool coRectSegmentHit(const TcoRect& r, const TcoP& a, const TcoP& b, TcoP& p);

// Orientation by the shoelace sum over all edges including the closing one.
bool polygonIsCounterClockwise(std::span<const TcoP> points);
// Not counter-clockwise: a zero area counts as clockwise.
bool polygonIsClockwise(std::span<const TcoP> points);
// The orientation of the first (last) three distinct points, or dflt when there are none.
bool orientationOfFirstThree(std::span<const TcoP> points, bool dflt);
bool orientationOfLastThree(std::span<const TcoP> points, bool dflt);

// Axis tests.
bool axisParallel(const TcoP& p, const TcoP& q);
bool isOblique(const TcoP& p, const TcoP& q);
// 0 horizontal, 1 vertical, 2 oblique (coincident points give 0).
int axisDirectionCode(const TcoP& p, const TcoP& q);
// 1 horizontal, 0 vertical, 2 oblique (coincident points give 1).
int axisDirectionCodeAlt(const TcoP& p, const TcoP& q);
bool legsAxisParallel(const TcoP& p0, const TcoP& p1, const TcoP& p2);
// The radius for rounding the orthogonal corner at p1: at most r and half the shorter leg; 0
// when a leg is oblique.
double orthoCornerRadius(const TcoP& p0, const TcoP& p1, const TcoP& p2, double r);
TcoP cornerRoundingStart(const TcoP& p0, const TcoP& p1, const TcoP& p2, double r);

}  // namespace trevix
