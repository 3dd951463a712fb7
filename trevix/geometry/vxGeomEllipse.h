// Ellipses and elliptic arcs: points of axis-parallel and rotated ellipses, rectangles inscribed
// in and around ellipses, the centre and endpoint forms of an arc (the latter as SVG path data
// has it) with conversion both ways, arcs as cubic Bezier pieces, and fitting an arc to two end
// points with their tangents.
//
// A parameter angle t gives the point centre + R(rotation) (rx cos t, ry sin t).
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TPs;

// The centre form of an elliptic arc; it runs from start to end, counter-clockwise when
// end > start. flag travels unchanged to and from TarcEndpoints.
struct TarcParams {
    double cx = 0, cy = 0;
    double rx = 0, ry = 0;
    double rotation = 0;  // angle of the rx axis from +x
    double start = 0, end = 0;
    uint8_t flag = 0;
};

// The endpoint form, with largeArc and sweep meaning what they mean in SVG path data.
struct TarcEndpoints {
    double x1 = 0, y1 = 0;
    double x2 = 0, y2 = 0;
    double rx = 0, ry = 0;
    bool largeArc = false;
    bool sweep = false;
    double rotation = 0;
    uint8_t flag = 0;
    bool fromCentre = false;  // made by arcParamsToEndpoints
    double swept = 0;  // end - start, set by arcParamsToEndpoints
};

// Ellipse points and measures.
TcoP rotatedEllipsePoint(const TcoP& centre, double t, double rotation, double rx, double ry);
double arcParamAngle(const TarcParams& arc, const TcoP& p);
TcoP coRectEllipsePointToward(const TcoRect& r, const TcoP& target);
// The rectangle around the ellipse; r's valid flag is not touched.
void coRectOfEllipse(const TcoP& centre, double rx, double ry, TcoRect& r);
// The size of the rectangle of that aspect whose corners lie on the ellipse.
void ellipseInscribedRectSize(double rx, double ry, double aspect, double& w, double& h);
void ellipseInscribedRectInset(double rx, double ry, double aspect, double& dx, double& dy);
// The semi-axes (a = k b) of the ellipse through the corners of a centred w x h rectangle.
void ellipseAroundRectRadii(double w, double h, double k, double& a, double& b);
// How far in from the corner of its bounding box the ellipse's diagonal point lies.
double ellipseCornerInset(double rx, double ry);

// Arcs.
TarcParams arcParamsOfRect(const TcoRect& r, double start, double end);
// Endpoint to centre form. Radii too small for the chord are scaled up until it is a diameter;
// negative radii count by their size. Coincident end points, or a radius of 0, give an arc
// without sweep centred on the chord's midpoint.
TarcParams arcEndpointsToParams(const TarcEndpoints& e);
TarcEndpoints arcParamsToEndpoints(const TarcParams& arc);
// The counter-clockwise turn from u to v in [0, 2pi).
double vectorTurnAngle(const TcoP& u, const TcoP& v);
// Appends the arc as cubic Bezier pieces (two controls and an end point each, at most a quarter
// turn per piece) to points that already end with the arc's start. Nothing is appended to an
// empty array, for a zero or non-finite sweep, or for a sweep of more than 2048 half turns.
void appendArcBeziers(TcoPointArray& points, const TarcParams& arc);
void appendArcBeziers(TPs& list, const TarcParams& arc);
// Appends the arc from the array's last point to (e.x2, e.y2); a radius of 0 makes it a
// straight piece.
void appendArcFromEndpoints(TcoPointArray& points, const TarcEndpoints& e);
void appendArcFromEndpoints(TPs& list, const TarcEndpoints& e);
// Sets the arc's angles to run from p to q, counter-clockwise or clockwise.
void arcAnglesFromPoints(TarcParams& arc, const TcoP& p, const TcoP& q, bool counterClockwise);
// An elliptic arc from p to q that leaves p toward a and arrives at q coming from b. False when
// no such arc was found; the arc is then partly written and not to be used.
bool fitArcToTangents(const TcoP& p, const TcoP& a, const TcoP& b, const TcoP& q, TarcParams& arc);
// The ellipse touching the lines r-p at p and r-q at q (angles not set).
bool arcInTangentTriangle(const TcoP& r, const TcoP& p, const TcoP& q, TarcParams& arc);
// The elliptic arc from p (direction dp) to q (arriving with direction dq) through m.
bool arcThroughPointWithTangents(const TcoP& p, const TcoP& dp, const TcoP& q, const TcoP& dq, const TcoP& m,
                                 TarcParams& arc);
// The ellipse a x^2 + 2b xy + c y^2 + d x + e y + f = 0 as a full arc (rx the larger radius).
bool ellipseOfConic(double a, double b, double c, double d, double e, double f, TarcParams& arc);

}  // namespace trevix
