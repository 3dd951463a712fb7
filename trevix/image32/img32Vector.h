// Vector helpers under the SVG renderer: rectangles and 3 x 3 matrices of doubles, shape paths
// (rectangles, rounded rectangles, ellipses, Bezier curves flattened at a precision scale), path
// bounds, the stroke outline of paths with joins and end caps, and dashing.
//
// Coordinates have y growing downward. Matrices are used with row vectors: a point (x, y, 1) is
// multiplied on the left, so the translation sits in the third row and in a product A x B the
// matrix A acts first.
//
// The precision scale of the flattening routines is how many device pixels one unit becomes:
// curves are cut into chords that stay within a quarter pixel of the curve at that scale.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

using TPathD = TcoPointArray;
using TPathsD = TcoPointMatrix;

struct TdRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool isEmpty() const { return !(right > left) || !(bottom > top); }
    TcoP midPoint() const { return TcoP{(left + right) / 2, (top + bottom) / 2}; }
    bool operator==(const TdRect&) const = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
TdRect UnionRect(const TdRect& a, const TdRect& b);
TdRect InflateRect(const TdRect& r, double dx, double dy);
// Outward to whole pixels (half-open); empty or not finite gives an empty rectangle.
TRect RectToOuterRect(const TdRect& r);
// Rounded to the nearest whole pixels (half-open).
TRect RectRound(const TdRect& r);

struct TdMatrix {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool operator==(const TdMatrix&) const = default;
};

inline constexpr TdMatrix IdentityMatrix{};
bool IsIdentityMatrix(const TdMatrix& m);
// a x b: a acts first, then b.
TdMatrix MatrixMultiply(const TdMatrix& a, const TdMatrix& b);
// These act after the matrix (in device space).
void MatrixTranslate(TdMatrix& m, double dx, double dy);
void MatrixScale(TdMatrix& m, double sx, double sy);
// Rotation by angle radians (clockwise on the screen, y downward) about a centre.
void MatrixRotate(TdMatrix& m, const TcoP& centre, double angle);
void MatrixSkew(TdMatrix& m, double angleX, double angleY);
// False (m unchanged) for a matrix that cannot be inverted.
bool MatrixInvert(TdMatrix& m);
// The lengths of the images of the unit axes.
void MatrixExtractScale(const TdMatrix& m, double& sx, double& sy);
// The average of the two.
double MatrixAverageScale(const TdMatrix& m);

TcoP MatrixApply(const TdMatrix& m, const TcoP& p);
void MatrixApply(const TdMatrix& m, TPathD& path);
void MatrixApply(const TdMatrix& m, TPathsD& paths);
// The bounding box of the image of the rectangle's corners.
TdRect MatrixApply(const TdMatrix& m, const TdRect& r);

// ---- points and paths

double Distance(const TcoP& a, const TcoP& b);
// The unit vector from a to b; the zero vector for points closer than 1e-6.
TcoP GetUnitVector(const TcoP& a, const TcoP& b);
// The angle of the vector from a to b (from the x axis towards the y axis); 0 for equal points.
double GetAngle(const TcoP& a, const TcoP& b);
// p reflected through the centre c.
TcoP ReflectPoint(const TcoP& p, const TcoP& c);
bool PointsNearEqual(const TcoP& a, const TcoP& b, double distSquared);

TdRect GetBoundsD(const TPathD& path);
TdRect GetBoundsD(const TPathsD& paths);

// The four corners clockwise on the screen from the top left.
TPathD Rectangle(const TdRect& r);
TPathD Ellipse(const TdRect& r, double scale);
// Corner radii are limited to half the sides.
TPathD RoundRect(const TdRect& r, double rx, double ry, double scale);
// The elliptic arc around centre with radii rx, ry from angle a1 sweeping sweep (radians, both
// measured towards the y axis), the whole axis turned by phi; the start point included.
void AppendArc(TPathD& path, const TcoP& centre, double rx, double ry, double phi, double a1, double sweep,
               double scale);
// The curves from p0 (not appended) to their end points, flattened.
void AppendQBezier(TPathD& path, const TcoP& p0, const TcoP& c, const TcoP& p2, double scale);
void AppendCBezier(TPathD& path, const TcoP& p0, const TcoP& c1, const TcoP& c2, const TcoP& p3, double scale);

// ---- stroking

enum TJoinStyle : uint8_t { jsBevel = 2, jsMiter = 3, jsRound = 4 };
// esPolygon strokes the paths as closed polygons; the others are the caps of open paths.
enum TEndStyle : uint8_t { esPolygon = 0, esButt = 1, esSquare = 2, esRound = 3 };

// The outline of the paths stroked with a pen of the width: polygons to fill under the non-zero
// rule. A miter longer than miterLimit times half the width becomes a bevel. scale is the
// precision scale of round joins and caps.
TPathsD Outline(const TPathsD& paths, double width, TJoinStyle join, TEndStyle end, double miterLimit, double scale);

// ---- dashing

// The dash lengths scaled by the factor; an odd list is repeated once. Empty when the list cannot
// dash: a negative or non-finite length, or a sum that is not positive.
TcoArray ScaleDashArray(const TcoArray& dashes, double scale);
// The dashes of one path (closed: its last point joins its first) as open paths, the pattern
// started offset into itself; offset comes back where the pattern stands after the path, so that
// the next path goes on with it. False (no dashes) when the path would need more than maxDashes.
bool GetDashedPath(const TPathD& path, bool closed, const TcoArray& dashes, double& offset, TPathsD& out,
                   int64_t maxDashes);

}  // namespace trevix
