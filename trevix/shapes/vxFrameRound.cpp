// The outlines of the rounded rectangle, the paper sheet and the bracket, and the helpers that
// the other frame outlines share.
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomOffset.h"
#include "trevix/shapes/vxFrameShared.h"
#include "trevix/shapes/vxFrames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {

// The cosines and sines of the whole degrees of a quarter turn.
const std::array<std::array<double, 2>, 91>& quarterTable() {
    static const std::array<std::array<double, 2>, 91> table = [] {
        std::array<std::array<double, 2>, 91> t{};
        for (int i = 0; i <= 90; ++i) {
            const double a = i * std::numbers::pi / 180;
            t[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
        }
        return t;
    }();
    return table;
}

}  // namespace

// ---- Shared helpers -----------------------------------------------------------------------------

double ellipticCornerInset(double w, double h) {
    if (std::fabs(w - h) < 1e-7) return w * 0.2929;
    const auto& table = quarterTable();
    const int from = w > h ? 0 : 45;
    double bestDiff = -1;
    double inset = 0;
    for (int deg = from; deg <= from + 45; ++deg) {
        const double dx = w - w * table[static_cast<size_t>(deg)][0];
        const double dy = h - h * table[static_cast<size_t>(deg)][1];
        const double diff = std::fabs(dx - dy);
        if (bestDiff < 0 || diff < bestDiff) {
            bestDiff = diff;
            inset = std::max(dx, dy);
        }
    }
    return inset;
}

double effectOutlineSize(const TbgzEffect& effect) {
    double stored = 0;
    if (const auto* glow = dynamic_cast<const TvxGlow*>(&effect))
        stored = glow->size;
    else if (const auto* shadow = dynamic_cast<const TvxDropShadow*>(&effect))
        stored = shadow->blur;
    return std::min(150.0, 0.9 * stored);
}

bool rayLeavesPolygon(const TcoP& c, const TcoP& p, const TcoPointArray& polygon, TcoP& out) {
    const double len = std::hypot(p.x - c.x, p.y - c.y);
    if (!(len > 0) || polygon.size() < 2) return false;
    double reach = len;
    for (const TcoP& q : polygon) reach = std::max(reach, 2 * std::hypot(q.x - c.x, q.y - c.y));
    const TcoP far{c.x + (p.x - c.x) / len * reach, c.y + (p.y - c.y) / len * reach};
    return polylineSegmentHit(c, far, polygon, static_cast<int32_t>(polygon.size()) - 1, true, out);
}

TcoPointArray polygonGrown(const TcoPointArray& polygon, double d) {
    if (!(d > 0) || polygon.size() < 3) return polygon;
    TcurveOffsetCfg cfg;
    cfg.points = polygon;
    cfg.closed = true;
    cfg.miterJoin = 1;
    cfg.delta = d;
    TcoPointArray out;
    offsetCurve(cfg, out);
    return out;
}

void strokeLitPolygon(TframeBasic& frame, TvxCanvas& canvas, const TcoPointArray& polygon) {
    TfaceLighting* lighting = frame.face->lighting.get();
    if (!lighting) return;
    const double pw = frame.penWidth();
    if (pw < 1e-7) canvas.setPenJoin(1);
    lighting->frameWidth = pw;
    TcoPointArray edge;
    lighting->frameOutline(polygon, false, edge);
    canvas.strokePolygon(edge);
}

// ---- Rounded rectangle --------------------------------------------------------------------------

void TframeRoundRect::applyDefaultStyle() {
    TframeRect::applyDefaultStyle();
    cornerMode = defaultCornerMode();
    cornerWidth = cornerHeight = 0;
}

void TframeRoundRect::writeSvg(TvxFile& f, const TcoRect& outer) {
    const TcoRect r = coRectInflated(outer, -penWidth() / 2);
    writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        return TsvgTexts{svg.roundRectElement(r, face, effectiveCornerWidth(), effectiveCornerHeight())};
    });
}

void TframeRoundRect::draw(TvxCanvas& canvas, const TcoRect& outer) {
    canvas.drawRoundRectXY(insetHalfPenForDraw(canvas, outer), effectiveCornerWidth(), effectiveCornerHeight());
    drawLighting(canvas, outer);
}

namespace {

// The corner radii of an effect's outline: grown by half the pen width when the outline was not
// pen-inset.
void effectRadii(const TframeRoundRect& frame, double& rx, double& ry) {
    rx = frame.effectiveCornerWidth();
    ry = frame.effectiveCornerHeight();
    if (!frame.face->pen->isVisible()) {
        rx += frame.penWidth() / 2;
        ry += frame.penWidth() / 2;
    }
}

}  // namespace

void TframeRoundRect::shadowShape(TbgzEffect& effect, const TcoRect& outer) {
    double rx = 0, ry = 0;
    effectRadii(*this, rx, ry);
    effect.drawRoundRectXY(insetHalfPen(outer), rx, ry);
}

void TframeRoundRect::glowShape(TbgzEffect& effect, const TcoRect& outer) { shadowShape(effect, outer); }

void TframeRoundRect::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    if (!face->lighting) return;
    const double pw = penWidth();
    const TcoRect edge = litEdgeRect(coRectInflated(outer, -pw / 2), pw);
    canvas.strokeRoundRectXY(edge, face->lighting->frameLength(effectiveCornerWidth()),
                             face->lighting->frameLength(effectiveCornerHeight()));
}

// ---- Paper sheet --------------------------------------------------------------------------------

TcoPointArray TframePaperRect::paperPoints(const TcoRect& rect, int32_t part, bool inset) const {
    const TcoRect r = inset ? coRectInflated(rect, -penWidth() / 2) : rect;
    const double s = foldSize;
    switch (part) {
        case 0:
            return {
                {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top - s}, {r.right - s, r.top}};
        case 1: return {{r.right - s, r.top}, {r.right - s, r.top - s}, {r.right, r.top - s}};
        default: return {};
    }
}

TframePaddings TframePaperRect::computePaddings(int32_t align, double w, double h) {
    TframePaddings out = TframeRoundRect::computePaddings(align, w, h);
    if (align != alignLeft && align != alignCentre && align != alignRight) return out;
    const double pw = penWidth();
    const double t = cornerInset() + vPadding / 2;
    if (out.right < 1.5 * pw + foldSize) distributeExtraHeight(out, std::max(t, pw / 2 + foldSize), t, h);
    return out;
}

TcoRect TframePaperRect::innerRect(const TcoRect& outer, int32_t align) {
    TcoRect r = TframeRoundRect::innerRect(outer, align);
    const double pw = penWidth();
    if (outer.right - r.right < 1.5 * pw + foldSize) r.top = std::min(r.top, outer.top - foldSize - 1.5 * pw);
    return r;
}

void TframePaperRect::writeSvg(TvxFile& f, const TcoRect& outer) {
    writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        TsvgTexts texts{svg.polylineElement(paperPoints(outer, 0, true), face, true)};
        if (face.pen->isVisible())
            texts.push_back(
                svg.polylineElement(paperPoints(outer, 1, true), *TfaceStyle::createPen(face.pen.get()), false));
        return texts;
    });
}

void TframePaperRect::draw(TvxCanvas& canvas, const TcoRect& outer) {
    insetHalfPenForDraw(canvas, outer);
    canvas.drawPolygon(paperPoints(outer, 0, true));
    canvas.polyline(paperPoints(outer, 1, true));
    drawLighting(canvas, outer);
}

void TframePaperRect::shadowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawCutCornerRect(insetHalfPen(outer), foldSize);
}

void TframePaperRect::glowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawPolygon(paperPoints(coRectInflated(insetHalfPen(outer), -10), 0, false));
}

void TframePaperRect::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    const double pw = penWidth();
    canvas.strokePolygon(paperPoints(litEdgeRect(coRectInflated(outer, -pw / 2), pw), 0, false));
}

// ---- Bracket ------------------------------------------------------------------------------------

TcoPointArray TframeBracket::bracketPoints(const TcoRect& rect) const {
    const TcoRect r = coRectInflated(rect, -penWidth() / 2);
    const double L = r.left, T = r.top, R = r.right, B = r.bottom;
    if (!(legLength > 0)) {
        switch (bracketSide) {
            case 0: return {{L, T}, {L, B}};
            case 1: return {{R, T}, {L, T}};
            case 2: return {{R, B}, {R, T}};
            case 3: return {{L, B}, {R, B}};
            default: return {};
        }
    }
    const double across = bracketSide == 0 || bracketSide == 2 ? R - L : T - B;
    const double e = std::min(double(legLength), across);
    switch (bracketSide) {
        case 0: return {{L + e, T}, {L, T}, {L, B}, {L + e, B}};
        case 1: return {{R, T - e}, {R, T}, {L, T}, {L, T - e}};
        case 2: return {{R - e, B}, {R, B}, {R, T}, {R - e, T}};
        case 3: return {{L, B + e}, {L, B}, {R, B}, {R, B + e}};
        default: return {};
    }
}

void TframeBracket::writeSvg(TvxFile& f, const TcoRect& outer) {
    const TcoRect r = coRectInflated(outer, -penWidth() / 2);
    writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        TsvgTexts texts{svg.roundRectElement(r, *TfaceStyle::createFill(face.fill.get()), effectiveCornerWidth(),
                                             effectiveCornerHeight())};
        if (face.pen->isVisible())
            texts.push_back(svg.polylineElement(bracketPoints(outer), *TfaceStyle::createPen(face.pen.get()), false));
        return texts;
    });
}

void TframeBracket::draw(TvxCanvas& canvas, const TcoRect& outer) {
    canvas.fillRoundRectXY(insetHalfPenForDraw(canvas, outer), effectiveCornerWidth(), effectiveCornerHeight());
    canvas.polyline(bracketPoints(outer));
    drawLighting(canvas, outer);
}

void TframeBracket::shadowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawRoundRectXY(coRectInflated(outer, -penWidth() / 2), effectiveCornerWidth(), effectiveCornerHeight());
}

void TframeBracket::glowShape(TbgzEffect& effect, const TcoRect& outer) { shadowShape(effect, outer); }

void TframeBracket::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    if (!face->lighting) return;
    const TcoRect edge = litEdgeRect(coRectInflated(outer, -penWidth() / 2), 0);
    canvas.strokeRoundRectXY(edge, face->lighting->frameLength(effectiveCornerWidth()),
                             face->lighting->frameLength(effectiveCornerHeight()));
}

}  // namespace trevix
