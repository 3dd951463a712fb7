// Point constructions the object code draws with: the outlines of line-end symbols (arrows,
// notched arrows, diamonds, boxes, circles), the two ends of a gap in an item's rectangular or
// elliptic outline, and the placement of a label box beside a line segment (or centred on it,
// with the line broken under the label).
//
// Degenerate input gives defined points: a zero-width gap collapses to its centre, a segment
// without length puts the label at its point. Nothing here raises.
#pragma once

#include <array>
#include <cstdint>

#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomBase.h"

namespace trevix {

// ---- line-end symbols. v = p2 - p1 and n is the right normal of v (unit length).

// Tip p2; p1 - w n; p1 + w n.
void arrowTriangle(const TcoP& p1, const TcoP& p2, double w, std::array<TcoP, 3>& out);
// An arrow pointing back at p1, based on p2: tip p1; p2 - w n; p2 + w n with n the right normal
// of p1 - p2.
void arrowTriangleBack(const TcoP& p1, const TcoP& p2, double w, std::array<TcoP, 3>& out);
// The arrow triangle, then its notch: the point a third of the way from p1 to p2.
void arrowNotched(const TcoP& p1, const TcoP& p2, double w, TcoQuad& out);
// An arrow head of the given length at the end p2 of the line p1-p2.
void arrowHeadAtEnd(const TcoP& p1, const TcoP& p2, double length, double w, std::array<TcoP, 3>& out);
// p2; m - w n; p1; m + w n, m the midpoint.
void arrowDiamond(const TcoP& p1, const TcoP& p2, double w, TcoQuad& out);
// p2 + w n; p2 - w n; p1 - w n; p1 + w n.
void segmentBox(const TcoP& p1, const TcoP& p2, double w, TcoQuad& out);
// The circle of radius r about the midpoint.
void segmentMidCircle(const TcoP& p1, const TcoP& p2, double r, TcoP& centre, double& radius);

// ---- outline gaps

// A gap in an item's outline.
struct ToutlineGap {
    TcoP p;  // where the gap is centred
    TcoP q;  // tells from which side the gap is approached
    double w = 0;  // the gap's width
    bool shrinkFirst = false;  // the frame shrinks its rectangle first
    bool done = false;  // set by the routines below
    TcoP a;  // first end of the gap
    TcoP b;  // second end
};

// The other leg of a right triangle with leg a and hypotenuse b: sqrt(b^2 - a^2) and true when
// |a| < |b|, else 0 and false.
bool otherLeg(double a, double b, double& value);
// The gap on the side of r nearest to g.p. An end cut off at a corner on the side g.q comes
// from moves onto the adjacent side, so that the gap keeps its chord length g.w.
void coRectSideAnchor(const TcoRect& r, ToutlineGap& g);
// The gap on the ellipse inscribed in r, symmetric about g.p's parameter angle, with ends about
// g.w apart (within 1%). g.q is not used.
void ellipseGapEnds(const TcoRect& r, ToutlineGap& g);

// ---- segment labels

// Where a label box goes beside a segment. World y grows upward: the box spans y - h .. y.
struct TlabelLayout {
    double x = 0, y = 0;  // out: the box's top-left corner
    double w = 0, h = 0;  // the box's size
    uint8_t code = 0;  // the kind of the label's placement; variants 1 (codes 1, 5, 9, 13) centre it
    double t = 0;  // the fraction along the segment, from its first given point
    uint8_t mode = 0;  // 0 left of the line's direction, 1 right, 2 centred on the line
    TcoP c1, c2;  // out: where the line enters and leaves the label grown by 1 mm;
        // c1.x is NaN when there are none
    double gap = 0;  // between line and label
    bool along = false;  // the label runs along the line
    double angle = 0;  // out: the label's rotation when it runs along the line
};

// Places the label L beside the segment (x1, y1) -> (x2, y2).
void placeSegmentLabel(TlabelLayout& L, double x1, double y1, double x2, double y2);

}  // namespace trevix
