// The circle, ellipse and rhombus frames: their paddings around the content and their outlines,
// the ellipse or the diamond inscribed in the frame's rectangle.
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomEllipse.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/shapes/vxFrameShared.h"
#include "trevix/shapes/vxFrames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {

constexpr double sqrt2 = std::numbers::sqrt2;
const TcoP boxCentre{50, 50};

// The point of a box in percent moved along the ray from the box's centre by a factor.
TcoP scaledFromCentre(const TcoP& p, double factor) {
    return TcoP{boxCentre.x + (p.x - boxCentre.x) * factor, boxCentre.y + (p.y - boxCentre.y) * factor};
}

}  // namespace

// ---- Circle and ellipse: the inscribed ellipse --------------------------------------------------

template <class Base>
void TframeOval<Base>::writeSvg(TvxFile& f, const TcoRect& outer) {
    const TcoRect r = coRectInflated(outer, -this->penWidth() / 2);
    this->writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        return typename Base::TsvgTexts{svg.ellipseInRectElement(r, face)};
    });
}

template <class Base>
bool TframeOval<Base>::hitOutline(const TcoRect& outer, TframeHit& hit, double x, double y, double tolerance) {
    return ellipseOutlineHit(outer, hit.point, x, y, 2 * tolerance);
}

template <class Base>
void TframeOval<Base>::drawMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.drawEllipseMarks(outer, size);
}

template <class Base>
void TframeOval<Base>::eraseMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.restoreEllipseMarks(outer, size);
}

template <class Base>
bool TframeOval<Base>::clipLineToOutline(const TcoRect& outer, const TcoP& p, TcoP& out) {
    out = coRectEllipsePointToward(outer, p);
    return true;
}

template <class Base>
bool TframeOval<Base>::anchorToOutline(const TframeAnchor& in, TframeAnchor& out) {
    if (in.kind == 0) return false;
    out = in;
    const double d = std::hypot(in.point.x - boxCentre.x, in.point.y - boxCentre.y);
    if (d > 0) out.point = scaledFromCentre(in.point, 50 / d);
    return true;
}

template <class Base>
void TframeOval<Base>::connectorSidePiece(const TcoRect& outer, TframeConnEnd& end) {
    ellipseGapEnds(end.hoverMargin ? coRectInflated(outer, this->hoverMargin()) : outer, end);
}

template <class Base>
bool TframeOval<Base>::containsPoint(const TcoRect& outer, double x, double y) {
    return pointInEllipse(outer, x, y);
}

template <class Base>
void TframeOval<Base>::draw(TvxCanvas& canvas, const TcoRect& outer) {
    const TcoRect r = this->insetHalfPenForDraw(canvas, outer);
    if (this->kind() == 2)
        canvas.drawCircleInRect(r);
    else
        canvas.drawEllipse(r);
    this->drawLighting(canvas, outer);
}

template <class Base>
void TframeOval<Base>::shadowShape(TbgzEffect& effect, const TcoRect& outer) {
    const TcoRect r = this->insetHalfPen(outer);
    if (this->kind() == 2)
        effect.drawCircle(r);
    else
        effect.drawEllipse(r);
}

template <class Base>
void TframeOval<Base>::glowShape(TbgzEffect& effect, const TcoRect& outer) {
    shadowShape(effect, outer);
}

template <class Base>
void TframeOval<Base>::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    const double pw = this->penWidth();
    const TcoRect edge = this->litEdgeRect(coRectInflated(outer, -pw / 2), pw);
    if (this->kind() == 2)
        canvas.strokeCircleInRect(edge);
    else
        canvas.strokeEllipse(edge);
}

template class TframeOval<TframeOneSize<TframeBasic>>;
template class TframeOval<TframeBasic>;

TframePaddings TframeCircle::computePaddings(int32_t, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    if (hSizeMode == 1) circlePadding = minHPadding;
    const double pw = penWidth();
    double f = 100 + std::hypot(w, h) + circlePadding;
    if (hSizeMode == 1) {
        const double g = minWidth - (2 * pw + f);
        if (g > 0) {
            circlePadding += g;
            f += g;
        }
    }
    hPadding = f - w;
    vPadding = f - h;
    out.left = out.right = pw + hPadding / 2;
    out.top = out.bottom = pw + vPadding / 2;
    return out;
}

TcoRect TframeCircle::innerRect(const TcoRect& outer, int32_t) {
    const double pw = penWidth();
    return TcoRect{outer.left + pw + hPadding / 2, outer.top - pw - vPadding / 2, outer.right - pw - hPadding / 2,
                   outer.bottom + pw + vPadding / 2, true};
}

TframePaddings TframeEllipse::computePaddings(int32_t, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    const double pw = penWidth();
    double wd = 100 + w + hPadding;
    double hd = 100 + h + vPadding;
    // The ellipse of the box's aspect through its corners.
    double a = wd / sqrt2;
    double b = hd / sqrt2;
    bool changed = false;
    if (hSizeMode == 1 && 2 * (pw + a) < minWidth) {
        a = minWidth / 2 - pw;
        changed = true;
    }
    if (vSizeMode == 1 && 2 * (pw + b) < minHeight) {
        b = minHeight / 2 - pw;
        changed = true;
    }
    if (changed) {
        wd = sqrt2 * a;
        hd = sqrt2 * b;
    }
    // The padded box holds 100 units beside the padding: the working padding leaves them out, so
    // that the content rectangle is the content again.
    if (hSizeMode == 1) hPadding = wd - w - 100;
    if (vSizeMode == 1) vPadding = hd - h - 100;
    out.left = out.right = pw + a - w / 2;
    out.top = out.bottom = pw + b - h / 2;
    return out;
}

TcoRect TframeEllipse::innerRect(const TcoRect& outer, int32_t) {
    const double pw = penWidth();
    const double a = (outer.right - outer.left) / 2 - pw;
    const double b = (outer.top - outer.bottom) / 2 - pw;
    // The box of the ellipse along its diagonal lies in by a - a / sqrt 2 and b - b / sqrt 2.
    const double dx = pw + a - a / sqrt2 + 50 + hPadding / 2;
    const double dy = pw + b - b / sqrt2 + 50 + vPadding / 2;
    return TcoRect{outer.left + dx, outer.top - dy, outer.right - dx, outer.bottom + dy, true};
}

// ---- Rhombus ------------------------------------------------------------------------------------

TcoPointArray TframeRhombus::diamondPoints(const TcoRect& rect, bool insetHalfPen) const {
    const double pw = penWidth();
    const TcoRect r = insetHalfPen && pw >= 1e-7 ? coRectInflated(rect, -pw / 2) : rect;
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return {{cx, r.top}, {r.right, cy}, {cx, r.bottom}, {r.left, cy}};
}

TframePaddings TframeRhombus::computePaddings(int32_t align, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    const double pw = penWidth();
    const double across = 100 + w / 2 + hPadding;
    const double upDown = 100 + h / 2 + vPadding;
    distributeExtraWidth(align, out, across, across, w);
    distributeExtraHeight(out, upDown, upDown, h);
    // As for the ellipse, the working padding leaves out the 100 units beside it.
    if (hSizeMode == 1) hPadding = (w + out.left + out.right - 2 * pw) / 2 - w - 100;
    if (vSizeMode == 1) vPadding = (h + out.top + out.bottom - 2 * pw) / 2 - h - 100;
    return out;
}

TcoRect TframeRhombus::innerRect(const TcoRect& outer, int32_t) {
    const double pw = penWidth();
    const double a = ((outer.right - outer.left) / 2 - pw) / 2;
    const double d = ((outer.top - outer.bottom) / 2 - pw) / 2;
    const double dx = pw + a + 50 + hPadding / 2;
    const double dy = pw + d + 50 + vPadding / 2;
    return TcoRect{outer.left + dx, outer.top - dy, outer.right - dx, outer.bottom + dy, true};
}

void TframeRhombus::writeSvg(TvxFile& f, const TcoRect& outer) {
    writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        return TsvgTexts{svg.polylineElement(diamondPoints(outer, true), face, true)};
    });
}

bool TframeRhombus::hitOutline(const TcoRect& outer, TframeHit& hit, double x, double y, double tolerance) {
    return diamondPointHit(outer, hit.point, x, y, 4 * tolerance);
}

void TframeRhombus::drawMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.drawDiamondMarks(outer, size);
}

void TframeRhombus::eraseMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.restoreDiamondMarks(outer, size);
}

bool TframeRhombus::clipLineToOutline(const TcoRect& outer, const TcoP& p, TcoP& out) {
    return polylineSegmentHit(coRectCenter(outer), p, diamondPoints(outer, false), 3, true, out);
}

bool TframeRhombus::anchorToOutline(const TframeAnchor& in, TframeAnchor& out) {
    if (in.kind == 0) return false;
    out = in;
    const double d = std::fabs(in.point.x - boxCentre.x) + std::fabs(in.point.y - boxCentre.y);
    if (d > 0) out.point = scaledFromCentre(in.point, 50 / d);
    return true;
}

void TframeRhombus::connectorSidePiece(const TcoRect& outer, TframeConnEnd& end) {
    end.diamond = true;
    end.done = true;
    if (end.w < 1e-7) {
        end.a = end.b = end.p;
        return;
    }
    const TcoPointArray points = coRectDiamond(end.hoverMargin ? coRectInflated(outer, hoverMargin()) : outer);
    int32_t s = 0;
    double best = -1;
    for (int32_t i = 0; i < 8; ++i) {
        const double d = std::hypot(points[size_t(i)].x - end.p.x, points[size_t(i)].y - end.p.y);
        if (best < 0 || d < best) {
            best = d;
            s = i;
        }
    }
    const TcoP& at = points[size_t(s)];
    const TcoP& before = points[size_t((s + 7) % 8)];
    const TcoP& after = points[size_t((s + 1) % 8)];
    const double h = end.w / 2;
    double reach = h;
    if (s % 2 == 0) {
        // At a vertex the piece spans the chord of width w across its corner.
        const double turn =
            vectorTurnAngle(TcoP{before.x - at.x, before.y - at.y}, TcoP{after.x - at.x, after.y - at.y});
        const double alpha = std::min(turn, 2 * std::numbers::pi - turn);
        const double tanHalf = std::tan(alpha / 2);
        reach = tanHalf > 1e-12 ? std::sqrt(h * h + std::pow(h / tanHalf, 2)) : h;
    }
    end.a = pointToward(at, before, reach);
    end.b = pointToward(at, after, reach);
}

bool TframeRhombus::containsPoint(const TcoRect& outer, double x, double y) {
    return pointInPolygonNonZero(diamondPoints(outer, false), x, y);
}

void TframeRhombus::draw(TvxCanvas& canvas, const TcoRect& outer) {
    insetHalfPenForDraw(canvas, outer);
    canvas.drawPolygon(diamondPoints(outer, true));
    drawLighting(canvas, outer);
}

void TframeRhombus::shadowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawPolygon(penOutlineOf(diamondPoints(insetHalfPen(outer), true)));
}

void TframeRhombus::glowShape(TbgzEffect& effect, const TcoRect& outer) { shadowShape(effect, outer); }

void TframeRhombus::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    strokeLitPolygon(*this, canvas, diamondPoints(outer, true));
}

}  // namespace trevix
