// The side-form frames: the polygon of their four sides, their paddings, side handles, hit
// tests, anchors and drawing.
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/shapes/vxFrameShared.h"
#include "trevix/shapes/vxFrames.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

enum Tside { sideLeft, sideTop, sideRight, sideBottom };

bool sameSidePoint(const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; }

// A / b, or 0 when b vanishes.
double ratioOr0(double a, double b) { return std::fabs(b) < 1e-12 ? 0.0 : a / b; }

// The point list of a side walk: repeats are skipped; with the marks the walk adds midpoints and
// crossings before some of its points.
struct TsideWalk {
    TcoPointArray points;
    bool marks = false;

    void add(const TcoP& p) {
        if (points.empty() || !sameSidePoint(points.back(), p)) points.push_back(p);
    }
    // A point the tables add without a condition: after the midpoint from the point before it.
    void addAfterMid(const TcoP& p) {
        if (marks && !points.empty()) add(coPMidpoint(points.back(), p));
        add(p);
    }
    // A point that is added when the neighbour has a form; otherwise the last point takes its x
    // (or its y).
    void moveX(const TcoP& p, bool neighbourHasForm) {
        if (neighbourHasForm)
            add(p);
        else if (!points.empty())
            points.back().x = p.x;
    }
    void moveY(const TcoP& p, bool neighbourHasForm) {
        if (neighbourHasForm)
            add(p);
        else if (!points.empty())
            points.back().y = p.y;
    }
    // With the marks, where the segment from a to b crosses the line y = y0 (or x = x0).
    void markCrossingY(const TcoP& a, const TcoP& b, double y0) {
        double x = 0;
        if (marks && segmentXAtY(a, b, y0, x)) add(TcoP{x, y0});
    }
    void markCrossingX(const TcoP& a, const TcoP& b, double x0) {
        double y = 0;
        if (marks && segmentYAtX(a, b, x0, y)) add(TcoP{x0, y});
    }
    // A point of a quadrilateral side, after its crossing with y = y0 (or x = x0).
    void addAfterCrossingY(const TcoP& p, double y0) {
        if (!points.empty()) markCrossingY(points.back(), p, y0);
        add(p);
    }
    void addAfterCrossingX(const TcoP& p, double x0) {
        if (!points.empty()) markCrossingX(points.back(), p, x0);
        add(p);
    }
};

}  // namespace

TcoRect TframeSideForms::coreRect(const TcoRect& r) const {
    return TcoRect{r.left + std::fabs(sides[sideLeft].slant), r.top - std::fabs(sides[sideTop].slant),
                   r.right - std::fabs(sides[sideRight].slant), r.bottom + std::fabs(sides[sideBottom].slant), r.valid};
}

TcoRect TframeSideForms::handleStrip(const TcoRect& r, int32_t code) const {
    const TcoRect c = coreRect(r);
    switch (code) {
        case 200: return TcoRect{r.left, c.top, c.left, c.bottom, true};
        case 202: return TcoRect{c.right, c.top, r.right, c.bottom, true};
        case 201:
            if (sides[sideTop].form == 4) return TcoRect{r.left, r.top, r.right, c.top, true};
            return TcoRect{c.left, r.top, c.right, c.top, true};
        case 203:
            if (sides[sideBottom].form == 4) return TcoRect{r.left, c.bottom, r.right, r.bottom, true};
            return TcoRect{c.left, c.bottom, c.right, r.bottom, true};
        default: return r;
    }
}

TcoPointArray TframeSideForms::sidePolygon(const TcoRect& rect, bool insetHalfPen, bool midpoints) const {
    const TcoRect R = insetHalfPen ? coRectInflated(rect, -penWidth() / 2) : rect;
    const TcoRect C = coreRect(R);
    const TcoP TL{C.left, C.top}, TR{C.right, C.top}, BL{C.left, C.bottom}, BR{C.right, C.bottom};
    const double cx = (C.left + C.right) / 2, cy = (C.top + C.bottom) / 2;
    const double rcx = (R.left + R.right) / 2;
    const double dL = sides[sideLeft].slant, dT = sides[sideTop].slant;
    const double dR = sides[sideRight].slant, dB = sides[sideBottom].slant;
    auto has = [&](Tside s) { return sides[s].form != 0; };
    // The form a side is walked with: the forms without a row in its table count as 0.
    auto walked = [&](Tside s) -> uint8_t {
        const uint8_t f = sides[s].form;
        if (f == 1 || f == 2) return f;
        if (f == 3 && (s == sideLeft || s == sideRight)) return 3;
        if (f == 4 && (s == sideTop || s == sideBottom)) return 4;
        return 0;
    };

    TsideWalk w;
    w.marks = midpoints;
    w.points.reserve(10);

    // Left side, top to bottom.
    switch (walked(sideLeft)) {
        case 1:
            w.add(TL);
            if (dL >= 0) {
                w.addAfterMid({R.left, C.bottom});
                if (has(sideBottom)) w.add(BL);
            } else {
                w.moveX({R.left, C.top}, has(sideTop));
                w.addAfterMid(BL);
            }
            break;
        case 2:
            w.add(TL);
            if (dL >= 0) {
                w.addAfterMid({R.left, cy});
                w.addAfterMid(BL);
            } else {
                w.moveX({R.left, C.top}, has(sideTop));
                w.addAfterMid({C.left, cy});
                w.addAfterMid({R.left, C.bottom});
                if (has(sideBottom)) w.add(BL);
            }
            break;
        case 3:
            if (dL >= 0) {
                const double a = dB >= 0 ? C.top - R.bottom : C.top - C.bottom;
                const TcoP top = dT >= 0 ? TcoP{C.left + ratioOr0(dL * dT, a), R.top} : TL;
                w.add(top);
                if (dT >= 0) w.markCrossingX(top, TL, rcx);
                w.addAfterCrossingY(dB >= 0 ? TcoP{R.left, R.bottom} : TcoP{R.left, C.bottom}, cy);
            } else {
                const TcoP top = dT >= 0 ? TcoP{R.left, R.top} : TcoP{R.left, C.top};
                w.add(top);
                if (dB >= 0) {
                    const double a = dT >= 0 ? R.top - C.bottom : C.top - C.bottom;
                    // The crossing is taken on the way to the core's corner.
                    w.markCrossingY(top, BL, cy);
                    w.add(TcoP{C.left + ratioOr0(std::fabs(dL * dB), a), R.bottom});
                } else {
                    w.addAfterCrossingY(BL, cy);
                }
            }
            break;
        default:
            w.add(TL);
            if (midpoints) w.add({C.left, cy});
            w.add(BL);
            break;
    }

    // Bottom side, left to right.
    switch (walked(sideBottom)) {
        case 1:
            if (dB >= 0) {
                w.moveY({C.left, R.bottom}, has(sideLeft));
                w.addAfterMid(BR);
            } else {
                w.addAfterMid({C.right, R.bottom});
                if (has(sideRight)) w.add(BR);
            }
            break;
        case 2:
            if (dB >= 0) {
                w.addAfterMid({cx, R.bottom});
                w.addAfterMid(BR);
            } else {
                w.moveY({C.left, R.bottom}, has(sideLeft));
                w.addAfterMid({cx, C.bottom});
                w.addAfterMid({C.right, R.bottom});
                if (has(sideRight)) w.add(BR);
            }
            break;
        case 4:
            if (dB >= 0) {
                w.addAfterCrossingX(dR < 0 ? BR : TcoP{R.right, C.bottom}, rcx);
            } else if (dR < 0) {
                const double a = dT >= 0 ? C.top - C.bottom : R.top - C.bottom;
                const TcoP p{C.right - ratioOr0(std::fabs(dB * dR), a), R.bottom};
                w.addAfterCrossingX(p, rcx);
                w.markCrossingX(p, BR, rcx);
            } else {
                w.addAfterCrossingX({R.right, R.bottom}, rcx);
            }
            break;
        default:
            if (midpoints) w.add({cx, C.bottom});
            w.add(BR);
            break;
    }

    // Right side, bottom to top.
    switch (walked(sideRight)) {
        case 1:
            if (dR >= 0) {
                w.moveX({R.right, C.bottom}, has(sideBottom));
                w.addAfterMid(TR);
            } else {
                w.addAfterMid({R.right, C.top});
                if (has(sideTop)) w.add(TR);
            }
            break;
        case 2:
            if (dR >= 0) {
                w.addAfterMid({R.right, cy});
                w.addAfterMid(TR);
            } else {
                w.moveX({R.right, C.bottom}, has(sideBottom));
                w.addAfterMid({C.right, cy});
                w.addAfterMid({R.right, C.top});
                if (has(sideTop)) w.add(TR);
            }
            break;
        case 3:
            if (dR >= 0) {
                const double a = dB >= 0 ? C.top - R.bottom : C.top - C.bottom;
                w.addAfterCrossingY(dT >= 0 ? TR : TcoP{C.right - ratioOr0(std::fabs(dT * dR), a), R.top}, cy);
            } else {
                w.addAfterCrossingY(dT >= 0 ? TcoP{R.right, C.top} : TcoP{R.right, R.top}, cy);
            }
            break;
        default:
            if (midpoints) w.add({C.right, cy});
            w.add(TR);
            break;
    }

    // Top side, right to left; the polygon closes back to the first point.
    auto closingMid = [&] {
        if (midpoints && !w.points.empty()) w.add(coPMidpoint(w.points.back(), w.points.front()));
    };
    // (C.left, R.top) when the left has a form, else the first point moves up to R.top; true when
    // the point was added.
    auto topLeftEnd = [&] {
        if (has(sideLeft)) {
            w.add({C.left, R.top});
            return true;
        }
        if (!w.points.empty()) w.points.front().y = R.top;
        return false;
    };
    switch (walked(sideTop)) {
        case 1:
            if (dT >= 0) {
                if (!topLeftEnd()) closingMid();
            } else {
                w.moveY({C.right, R.top}, has(sideRight));
                closingMid();
            }
            break;
        case 2:
            if (dT >= 0) {
                w.addAfterMid({cx, R.top});
                closingMid();
            } else {
                w.moveY({C.right, R.top}, has(sideRight));
                w.addAfterMid({cx, C.top});
                if (!topLeftEnd()) closingMid();
            }
            break;
        case 4:
            if (!w.points.empty()) w.markCrossingX(w.points.back(), w.points.front(), rcx);
            break;
        default:
            if (midpoints) w.add({cx, C.top});
            break;
    }
    w.points.shrink_to_fit();
    return w.points;
}

TcoPointArray TframeSideForms::markPointsOf(const TcoRect& r) { return sidePolygon(r, false, true); }
TcoPointArray TframeSideForms::markPoints(const TcoRect& r) { return sidePolygon(r, true, true); }
TcoPointArray TframeSideForms::outlinePoints(const TcoRect& r, bool insetHalfPen) {
    return sidePolygon(r, insetHalfPen, false);
}
TcoPointArray TframeSideForms::outlineOf(const TcoRect& r) { return outlinePoints(r, false); }

TcoPointArray TframeSideForms::outlineForPen(const TcoRect& r, double offset) {
    const TcoPointArray points = outlinePoints(r, true);
    return penWidth() != 0 ? penOutlineOf(points) : polygonGrown(points, offset);
}

// ---- Paddings -----------------------------------------------------------------------------------

TframePaddings TframeSideForms::computePaddings(int32_t align, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    const double pw = penWidth();
    const double aL = std::fabs(sides[sideLeft].slant), aT = std::fabs(sides[sideTop].slant);
    const double aR = std::fabs(sides[sideRight].slant), aB = std::fabs(sides[sideBottom].slant);
    if (hSizeMode == 1) hPadding = std::max(minWidth - aL - aR - w - 2 * pw, hPadding);
    if (vSizeMode == 1) vPadding = std::max(minHeight - aT - aB - h - 2 * pw, vPadding);

    // How far a side's form reaches into the padded content.
    auto inset = [&](Tside s) {
        const bool upright = s == sideLeft || s == sideRight;
        const double along = upright ? vPadding : hPadding;  // the padding along the side
        const double content = upright ? h : w;
        const double half = upright ? (w + hPadding) / 2 : (h + vPadding) / 2;
        const uint8_t form = sides[s].form;
        const double slant = sides[s].slant;
        const double a = std::fabs(slant);
        double formInset = 0;
        if (a < 1e-7 || form == 0 || form > 5) {
            formInset = 0;
        } else if (form == 5 || (form == 2 && slant < 0)) {
            formInset = a;
        } else {
            const double length = form == 2 ? (along + content) / 2 : along + content;
            formInset = length > 0 ? a - (along / 2) * a / length : a;
        }
        return std::max(formInset, a - half);
    };
    const double iL = inset(sideLeft), iT = inset(sideTop), iR = inset(sideRight), iB = inset(sideBottom);
    out.left = pw + iL + hPadding / 2;
    out.right = pw + iR + hPadding / 2;
    out.top = pw + iT + vPadding / 2;
    out.bottom = pw + iB + vPadding / 2;
    if (hSizeMode == 1 && minWidth > w + out.left + out.right) {
        distributeExtraWidth(align, out, out.left - pw, out.right - pw, w);
        hPadding = out.left + out.right - 2 * pw - iL - iR;
    }
    if (vSizeMode == 1 && minHeight > h + out.top + out.bottom) {
        distributeExtraHeight(out, out.top - pw, out.bottom - pw, h);
        vPadding = out.top + out.bottom - 2 * pw - iT - iB;
    }
    sideInsets = TcoRect{out.left, out.top, out.right, out.bottom, true};
    return out;
}

TcoRect TframeSideForms::innerRect(const TcoRect& outer, int32_t) {
    return TcoRect{outer.left + sideInsets.left, outer.top - sideInsets.top, outer.right - sideInsets.right,
                   outer.bottom + sideInsets.bottom, true};
}

// ---- Hits, handles and anchors ------------------------------------------------------------------

TcoRect TframeSideForms::handleRect(const TcoRect& outer, int32_t code) { return handleStrip(outer, code); }

bool TframeSideForms::hitOutline(const TcoRect& outer, TframeHit& hit, double x, double y, double tolerance) {
    const double t = 2 * tolerance;
    if (!coRectContainsXY(coRectInflated(outer, t), x, y)) return false;
    const TcoRect inner = coRectInflated(coreRect(outer), -t);
    if (inner.left < inner.right && inner.bottom < inner.top && coRectContainsXY(inner, x, y)) return false;

    static constexpr int32_t directions[4] = {1, 3, 2, 4};  // of the handles 200 to 203
    bool onHandle = false;
    for (double grow : {0.0, t}) {
        for (int32_t code = 200; code <= 203 && !onHandle; ++code) {
            if (coRectContainsXY(coRectInflated(handleStrip(outer, code), grow), x, y)) {
                hit.handle = code;
                hit.direction = directions[code - 200];
                onHandle = true;
            }
        }
        if (onHandle) break;
    }
    if (onHandle) {
        if (std::fabs(y - outer.bottom) <= t)
            hit.direction = 4;
        else if (std::fabs(y - outer.top) <= t)
            hit.direction = 3;
        else if (std::fabs(x - outer.left) <= t)
            hit.direction = 1;
        else if (std::fabs(x - outer.right) <= t)
            hit.direction = 2;
    }
    const TcoPointArray points = markPointsOf(outer);
    if (points.empty()) return false;
    if (nearestPointWithin(points, static_cast<int32_t>(points.size()) - 1, hit.point, t, x, y)) return true;
    return nearestPointOnPolyline(points, true, hit.point, x, y, 2 * t);
}

bool TframeSideForms::anchorToOutline(const TframeAnchor& in, TframeAnchor& out) {
    if (in.kind == 0) return false;
    static constexpr Tside bySector[4] = {sideLeft, sideRight, sideTop, sideBottom};
    const Tside side = bySector[pointSector(TcoP{50, 50}, in.point.x, in.point.y) & 3];
    const bool lowSide = side == sideLeft || side == sideBottom;  // 0 is its outer edge
    const uint8_t form = sides[side].form;
    double across = 0;
    if (form == 1 || form == 3 || form == 4)
        across = 50;
    else if (form == 2)
        across = (sides[side].slant >= 0) == lowSide ? 0 : 100;
    else if (form == 5)
        across = lowSide ? 0 : 100;
    static constexpr uint8_t codes[4] = {200, 201, 202, 203};  // of the sides left, top, right, bottom
    out = in;
    out.kind = codes[side];
    out.point = side == sideLeft || side == sideRight ? TcoP{across, 50} : TcoP{50, across};
    return true;
}

bool TframeSideForms::containsPoint(const TcoRect& outer, double x, double y) {
    if (coRectContainsXY(coreRect(outer), x, y)) return true;
    const double pw = penWidth();
    return polygonHit(outlinePoints(outer, true), pw > 0 ? 2 * pw : 0, x, y);
}

bool TframeSideForms::clipLineToOutline(const TcoRect& outer, const TcoP& p, TcoP& out) {
    const TcoPointArray points = outlineOf(outer);
    if (polylineSegmentHit(coRectCenter(outer), p, points, static_cast<int32_t>(points.size()) - 1, true, out))
        return true;
    out = coRectBottomLeft(outer);
    return false;
}

// ---- Drawing ------------------------------------------------------------------------------------

void TframeSideForms::drawMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.drawPointMarks(markPoints(outer), size);
}

void TframeSideForms::eraseMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.restorePointMarks(markPoints(outer), size);
}

void TframeSideForms::draw(TvxCanvas& canvas, const TcoRect& outer) {
    const TcurrentCanvasScope current(&canvas);
    insetHalfPenForDraw(canvas, outer);
    canvas.adjustThinPen();
    canvas.drawPolygon(outlinePoints(outer, true));
    drawLighting(canvas, outer);
}

void TframeSideForms::writeSvg(TvxFile& f, const TcoRect& outer) {
    writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        return TsvgTexts{svg.polylineElement(outlinePoints(outer, true), face, true)};
    });
}

void TframeSideForms::shadowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawPolygon(outlineForPen(insetHalfPen(outer), effectOutlineSize(effect)));
}

void TframeSideForms::glowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawPolygon(outlineForPen(insetHalfPen(outer), 0));
}

void TframeSideForms::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    strokeLitPolygon(*this, canvas, outlinePoints(outer, true));
}

}  // namespace trevix
