// TvxCanvas: setting pens, fills and faces with their placement, lit face borders, and the
// rounded corners of orthogonal polylines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxLineEndTrim.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

TcoRect grownRect(const TcoRect& r, double d) {
    return TcoRect{r.left - d, r.top + d, r.right + d, r.bottom - d, true};
}

TcoRect boundsOf(const TcoPointArray& points, size_t n) {
    return coRectOfPointArray(points.data(), std::min(n, points.size()));
}

TcoRect boundsOf(const TPs& points) {
    TcoRect r;
    points.bounds(r);
    return r;
}

}  // namespace

// ---- pens, fills and faces ----------------------------------------------------------------

void TvxCanvas::applyPenScale(TpenStyle& pen) const { pen.setWidthScale(penScale); }

void TvxCanvas::setPenKind2(double width) {
    TpenStyle pen;
    pen.kind = pkUnitPattern;
    pen.width = width;
    setPen(pen);
}

void TvxCanvas::setPenKind2Default() { setPenKind2(TvxSysBase::stdLenD); }

void TvxCanvas::setFace(const TfaceStyle& face) { setFillAndPen(*face.fill, *face.pen); }

void TvxCanvas::setFaceForRect(const TfaceStyle& face, const TcoRect& rect, bool flag) {
    if (face.pen->hasFill() || face.fill->hasPlacement())
        setFillAndPenForRect(*face.fill, *face.pen, rect, flag);
    else
        setFace(face);
}

void TvxCanvas::setFillAndPenForRect(const TfillStyle& fill, const TpenStyle& pen, const TcoRect& rect, bool flag) {
    setFillAndPen(fill, pen);
    setFillBounds(rect, flag);
    setPenFillBounds(grownRect(rect, pen.width / 2), flag);
}

void TvxCanvas::setFillForPoints(const TfillStyle& fill, const TPs& points) {
    if (fill.hasPlacement())
        setFillWithBounds(fill, boundsOf(points), true);
    else
        setFill(fill);
}

void TvxCanvas::setFillFromPen(const TpenStyle& pen) {
    if (pen.paintsFill() && pen.fill)
        setFill(*pen.fill);
    else
        setFillColor(pen.color);
}

void TvxCanvas::setFillFromPenForPoints(const TpenStyle& pen, const TPs& points) {
    if (pen.paintsFill() && pen.fill)
        setFillWithBounds(*pen.fill, boundsOf(points), true);
    else
        setFillColor(pen.color);
}

void TvxCanvas::setFillFromPenForRect(const TpenStyle& pen, const TcoRect& rect) {
    if (pen.paintsFill() && pen.fill)
        setFillWithBounds(*pen.fill, rect, true);
    else
        setFillColor(pen.color);
}

void TvxCanvas::setPenForRect(const TpenStyle& pen, const TcoRect& rect) {
    if (pen.hasFill())
        setPenWithBounds(pen, grownRect(rect, pen.width / 2));
    else
        setPen(pen);
}

void TvxCanvas::setPenForSegment(const TpenStyle& pen, const TcoP& p1, const TcoP& p2) {
    if (pen.hasFill())
        setPenWithBounds(pen, grownRect(boundsOf(TcoPointArray{p1, p2}, 2), pen.width / 2));
    else
        setPen(pen);
}

void TvxCanvas::setPenForPolyline(const TpenStyle& pen, const TcoPointArray& points, int32_t count) {
    const TcoRect bounds = boundsOf(points, size_t(std::max(count, 0)));
    if (pen.hasFill() && bounds.valid)
        setPenWithBounds(pen, grownRect(bounds, pen.width / 2));
    else
        setPen(pen);
}

void TvxCanvas::fillCurvePathWithPen(const TpenStyle& pen, const TcurvePath& path, bool setBounds) {
    setFillFromPen(pen);
    fillCurvePath(path, setBounds);
}

// ---- lit faces ----------------------------------------------------------------------------

void TvxCanvas::applyFaceLighting(const TfaceLighting& lighting, const TcoRect& rect, int32_t brightness) {
    setLightingLevel(lighting.level);
    const double width = rect.right - rect.left;
    const double height = rect.top - rect.bottom;
    const double shorter = std::min(width, height);
    setLightingDepth(lighting.depthKind, std::min(lighting.bandWidth, shorter / 2), lighting.depthFactor);

    const TfaceLightSrc* source = lighting.lightSource(0);
    TcoP from{rect.left, rect.top};
    TcoP to{rect.right, rect.top};
    const uint8_t placement = source ? source->placement : 255;
    if (placement == 0) {
        const double u = TvxSysBase::unitsPerCm;
        from = TcoP{rect.left - u, rect.top + u};
        to = TcoP{rect.left, rect.top};
    } else if (placement == 1) {
        const double mx = (rect.left + rect.right) / 2;
        from = TcoP{mx, rect.top + shorter};
        to = TcoP{mx, rect.top};
    }
    setLightingGeometry(from, to, std::numbers::pi / 4);
    if (!source) return;

    Tcolor32 c1 = source->color1;
    if ((source->flags & 1) == 0) {
        if (brightness >= 150) {
            c1 = 0xFFFFFFFF;
        } else {
            const uint32_t g = uint32_t(std::max(255 - (255 - brightness) / 3, 150));
            c1 = 0xFF000000 | g << 16 | g << 8 | g;
        }
    }
    setLightingColors(c1, source->color2, source->color3);
}

void TvxCanvas::applyFaceLightingFor(const TfaceStyle& face, const TcoRect& rect) {
    if (!face.lighting) return;
    face.lighting->frameWidth = face.pen->width;
    applyFaceLighting(*face.lighting, rect, TfaceLighting::faceLuma(face));
}

void TvxCanvas::drawFaceRectRadii(const TfaceStyle& face, const TcoRect& rect, const TcornerRadius4& radii) {
    if (!face.lighting) return;
    const TfaceLighting& lighting = *face.lighting;
    const TcoRect outer = grownRect(rect, face.pen->width / 2);
    applyFaceLightingFor(face, outer);
    const TcoRect inner = grownRect(outer, -lighting.bandWidth / 2);
    setPenJoin(radius4HasZero(radii) ? 1 : 0);
    if (!radius4HasAny(radii) && (face.pen->width <= 0 || face.pen->join == pjMiter)) {
        strokeRect(inner);
    } else {
        TcornerRadius4 adjusted;
        for (int i = 0; i < 4; ++i) adjusted.r[i] = lighting.frameLength(radii.r[i]);
        strokeRoundRectCorners(inner, adjusted);
    }
    edgeOnlyMode = false;
}

void TvxCanvas::drawFaceRect(const TfaceStyle& face, const TcoRect& rect, double radius) {
    TcornerRadius4 radii;
    fillRadius4(radii, radius);
    drawFaceRectRadii(face, rect, radii);
}

// ---- rounded orthogonal polylines ---------------------------------------------------------

TcoPointArray TvxCanvas::roundedPolyline(const TcoPointArray& points, const TlineEndTrim& options) const {
    if (nearlyZero(options.radius) && !options.atStart && !options.atEnd) return points;
    TPs out;
    roundedPolylineFrom(points, 0, int32_t(points.size()) - 1, options, out);
    return TcoPointArray(out.points.begin(), out.points.begin() + out.count());
}

namespace {

// The corner arc that rounds the turn at p1 (handle code) and whether it runs counter-clockwise.
void cornerArcOfTurn(const TcoP& p0, const TcoP& p1, const TcoP& p2, int32_t& code, bool& ccw) {
    constexpr int32_t topLeft = 4, topRight = 5, bottomLeft = 6, bottomRight = 7;
    if (nearlyEqual(p0.y, p1.y)) {
        const bool down = p2.y < p1.y;
        if (p1.x < p0.x) {  // leftward
            code = down ? topLeft : bottomLeft;
            ccw = down;
        } else {
            code = down ? topRight : bottomRight;
            ccw = !down;
        }
    } else {
        const bool right = p2.x >= p1.x;
        if (p0.y > p1.y) {  // downward
            code = right ? bottomLeft : bottomRight;
            ccw = right;
        } else {
            code = right ? topLeft : topRight;
            ccw = !right;
        }
    }
}

TcoP towards(const TcoP& from, const TcoP& to, double d) {
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    if (len == 0) return from;
    return TcoP{from.x + (to.x - from.x) * d / len, from.y + (to.y - from.y) * d / len};
}

}  // namespace

void TvxCanvas::roundedPolylineFrom(const TcoPointArray& points, int32_t first, int32_t last,
                                    const TlineEndTrim& options, TPs& out) const {
    // The range must lie within the points.
    if (first < 0 || last < first || last >= int32_t(points.size())) return;
    TcoPointArray pts(points.begin() + first, points.begin() + last + 1);
    const size_t n = pts.size();
    trimPolylineEnds(pts, options);
    out.addPoint(pts[0]);
    if (!nearlyZero(options.radius)) {
        const bool chamfer = options.style != 0;
        for (size_t i = 1; i + 1 < n; ++i) {
            const TcoP& p0 = pts[i - 1];
            const TcoP& p1 = pts[i];
            const TcoP& p2 = pts[i + 1];
            if (nearlyEqual(p1.x, p0.x) && nearlyEqual(p1.y, p0.y)) continue;
            const double r = orthoCornerRadius(p0, p1, p2, options.radius);
            if (chamfer) {
                out.addPoint(towards(p1, p0, r));
                out.addPoint(towards(p1, p2, r));
            } else {
                int32_t code = 0;
                bool ccw = false;
                cornerArcOfTurn(p0, p1, p2, code, ccw);
                appendCornerArc(out, code, ccw, r, r, p1);
            }
        }
    } else {
        for (size_t i = 1; i + 1 < n; ++i) out.addPoint(pts[i]);
    }
    if (n > 1) out.addPoint(pts[n - 1]);
}

}  // namespace trevix
