// The star frames: the star {n/d} with its tables of point counts, steps and turns, its cached
// polygons, the paddings of the star around the content's circle or ellipse, and its outline.
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomLineEnds.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxFrameShared.h"
#include "trevix/shapes/vxFrames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {


// The steps of a point count: d = i x a + b for i = 0 .. last.
struct TstepRow {
    uint16_t n;
    double a;
    double b;
    int32_t last;
};

constexpr TstepRow stepRows[] = {{5, 0.1, 1.5, 5},  {6, 0.1, 1.5, 10}, {7, 0.25, 1.5, 6}, {8, 0.25, 1.5, 8},
                                 {9, 0.25, 2, 8},   {10, 0.25, 2, 10}, {12, 0.25, 2, 14}, {14, 0.25, 3, 14},
                                 {16, 0.25, 4, 14}, {24, 0.5, 5, 13}};

const TstepRow* stepRowOf(uint16_t n) {
    for (const TstepRow& row : stepRows)
        if (row.n == n) return &row;
    return nullptr;
}

}  // namespace

// ---- Point counts, steps and turns --------------------------------------------------------------

int32_t TframeStar::pointCountIndex() const {
    for (int32_t i = 0; i < 10; ++i)
        if (pointCounts[i] == pointCount) return i;
    return -1;
}

void TframeStar::setPointCountIndex(int32_t i) {
    if (i < 0 || i >= 10) return;
    pointCount = pointCounts[i];
    resetDensity();
}

int32_t TframeStar::lastDensityIndex(uint16_t n) {
    const TstepRow* row = stepRowOf(n);
    return row ? row->last : -1;
}

bool TframeStar::densityStep(uint16_t n, int32_t i, double& d) {
    const TstepRow* row = stepRowOf(n);
    if (!row || i < 0 || i > row->last) return false;
    d = i * row->a + row->b;
    return true;
}

int32_t TframeStar::densityIndex() const {
    double d = 0;
    for (int32_t i = 0; densityStep(pointCount, i, d); ++i)
        if (std::fabs(d - density) < 1e-7) return i;
    return -1;
}

void TframeStar::setDensityIndex(int32_t i) {
    double d = 0;
    if (!densityStep(pointCount, i, d)) return;
    density = d;
    starChanged();
}

void TframeStar::resetDensity() {
    double d = 0;
    for (int32_t i = 0; densityStep(pointCount, i, d); ++i) {
        if (std::fabs(d - std::round(d)) < 1e-7) {
            setDensityIndex(i);
            return;
        }
    }
}

void TframeStar::setTurnIndex(int32_t i) {
    if (i < 0 || i >= turnSteps) return;
    turnIndex = static_cast<uint8_t>(i);
    starChanged();
}

void TframeStar::starChanged() {
    starRect = TcoRect{};
    if (owner) owner->frameShapeChanged(kind());
}

double TframeStar::starRatio(uint16_t n, double d) {
    if (n == 0) return 1;
    return std::cos(std::numbers::pi * d / n) / std::cos(std::numbers::pi * (d - 1) / n);
}

double TframeStar::startAngle() const {
    if (turnIndex >= turnSteps || pointCount == 0) return std::numbers::pi / 2;
    return std::numbers::pi / 2 + turnIndex * (2 * std::numbers::pi / pointCount) / turnSteps;
}

// ---- The polygon --------------------------------------------------------------------------------

TcoPointArray TframeStar::starPoints(const TcoRect& r, uint16_t n, double d, double start) {
    const double q = starRatio(n, d);
    if (n == 0 || !std::isfinite(q)) return {};
    const TcoP c = coRectCenter(r);
    const double rx = r.right - c.x;
    const double ry = std::fabs(r.top - c.y);
    TcoPointArray points(2 * size_t(n));
    for (size_t k = 0; k < points.size(); ++k) {
        const double angle = start + double(k) * std::numbers::pi / n;
        const double f = k % 2 == 0 ? 1.0 : q;
        points[k] = TcoP{c.x + rx * f * std::cos(angle), c.y + ry * f * std::sin(angle)};
    }
    return points;
}

const TcoPointArray& TframeStar::starOutline(const TcoRect& r, bool insetHalfPen) {
    if (!(starRect.valid && coRectsEqual(r, starRect))) {
        const double half = penWidth() / 2;
        starInset = starPoints(coRectInflated(r, -half), pointCount, density, startAngle());
        const TcoP c = coRectCenter(r);
        starOuter = starInset;
        for (TcoP& p : starOuter) {
            const double len = std::hypot(p.x - c.x, p.y - c.y);
            if (len > 0) p = TcoP{p.x + (p.x - c.x) / len * half, p.y + (p.y - c.y) / len * half};
        }
        starRect = r;
        starRect.valid = true;
    }
    return insetHalfPen ? starInset : starOuter;
}

// ---- Paddings -----------------------------------------------------------------------------------

TframePaddings TframeStarC::computePaddings(int32_t, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    if (hSizeMode == 1) circlePadding = minHPadding;
    const double pw = penWidth();
    const double q = ratio();
    double s = 100 + pw + std::hypot(w, h) + circlePadding;  // the content circle's diameter
    double e = s / 2 * (1 - q) / q;  // how far the points reach beyond it
    if (hSizeMode == 1 && pw + 2 * e + s < minWidth) {
        e = (1 - q) * (minWidth - pw) / 2;
        const double shortfall = minWidth - (pw + 2 * e + s);
        circlePadding += shortfall;
        s += shortfall;
    }
    hPadding = s - w - pw;
    vPadding = s - h - pw;
    out.left = out.right = pw / 2 + e + (s - w) / 2;
    out.top = out.bottom = pw / 2 + e + (s - h) / 2;
    return out;
}

TcoRect TframeStarC::innerRect(const TcoRect& outer, int32_t) {
    const double pw = penWidth();
    const double m = std::min(outer.right - outer.left, outer.top - outer.bottom);
    const double t = (1 - ratio()) * (m - pw) / 2;
    const double dx = pw + t + hPadding / 2;
    const double dy = pw + t + vPadding / 2;
    return TcoRect{outer.left + dx, outer.top - dy, outer.right - dx, outer.bottom + dy, true};
}

TframePaddings TframeStarE::computePaddings(int32_t, double w, double h) {
    TframePaddings out;
    resetSizeOutputs(out);
    const double pw = penWidth();
    const double q = ratio();
    double wd = pw + w + hPadding + 100;
    double hd = pw + h + vPadding + 100;
    double a = wd / std::numbers::sqrt2, b = hd / std::numbers::sqrt2;  // the ellipse through the box's corners
    double ea = a * (1 - q) / q, eb = b * (1 - q) / q;
    bool changed = false;
    if (hSizeMode == 1 && 2 * (pw / 2 + ea + a) < minWidth) {
        ea = (1 - q) * (minWidth - pw) / 2;
        a = (minWidth - pw) / 2 - ea;
        changed = true;
    }
    if (vSizeMode == 1 && 2 * (pw / 2 + eb + b) < minHeight) {
        eb = (1 - q) * (minHeight - pw) / 2;
        b = (minHeight - pw) / 2 - eb;
        changed = true;
    }
    if (changed) {
        wd = std::numbers::sqrt2 * a;
        hd = std::numbers::sqrt2 * b;
    }
    if (hSizeMode == 1) hPadding = wd - w - pw - 100;
    if (vSizeMode == 1) vPadding = hd - h - pw - 100;
    out.left = out.right = pw / 2 + ea + a - w / 2;
    out.top = out.bottom = pw / 2 + eb + b - h / 2;
    return out;
}

TcoRect TframeStarE::innerRect(const TcoRect& outer, int32_t) {
    const double pw = penWidth();
    const double q = ratio();
    const double w = outer.right - outer.left - pw;
    const double h = outer.top - outer.bottom - pw;
    const double ea = (1 - q) * w / 2, eb = (1 - q) * h / 2;
    const double a = w / 2 - ea, b = h / 2 - eb;
    // The box of the ellipse (a, b) along its diagonal lies in by a - a / sqrt 2 and b - b / sqrt 2.
    const double dx = pw + ea + (a - a / std::numbers::sqrt2) + 50 + hPadding / 2;
    const double dy = pw + eb + (b - b / std::numbers::sqrt2) + 50 + vPadding / 2;
    return TcoRect{outer.left + dx, outer.top - dy, outer.right - dx, outer.bottom + dy, true};
}

// ---- The outline --------------------------------------------------------------------------------

void TframeStar::writeSvg(TvxFile& f, const TcoRect& outer) {
    writeSvgOutline(f, outer, [&](TsvgShapes& svg, const TfaceStyle& face) {
        return TsvgTexts{svg.polylineElement(starOutline(outer, true), face, true)};
    });
}

bool TframeStar::hitOutline(const TcoRect& outer, TframeHit& hit, double x, double y, double tolerance) {
    const double t = 2 * tolerance;
    if (!coRectContainsXY(coRectInflated(outer, t), x, y)) return false;
    const TcoPointArray& points = starOutline(outer, false);
    if (points.empty()) return false;
    if (nearestPointWithin(points, static_cast<int32_t>(points.size()) - 1, hit.point, t, x, y)) return true;
    return nearestPointOnPolyline(points, true, hit.point, x, y, 2 * t);
}

void TframeStar::drawMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.drawPointMarks(starOutline(outer, false), size);
}

void TframeStar::eraseMarks(TvxCanvas& canvas, const TcoRect& outer, double size) {
    canvas.restorePointMarks(starOutline(outer, false), size);
}

bool TframeStar::clipLineToOutline(const TcoRect& outer, const TcoP& p, TcoP& out) {
    const TcoPointArray& points = starOutline(outer, false);
    if (polylineSegmentHit(coRectCenter(outer), p, points, static_cast<int32_t>(points.size()) - 1, true, out))
        return true;
    out = coRectBottomLeft(outer);
    return false;
}

bool TframeStar::anchorToOutline(const TframeAnchor& in, TframeAnchor& out) {
    if (in.kind == 0) return false;
    out = in;
    const TcoPointArray box = starPoints(TcoRect{0, 100, 100, 0, true}, pointCount, density, startAngle());
    TcoP onStar;
    if (rayLeavesPolygon(TcoP{50, 50}, in.point, box, onStar)) out.point = onStar;
    return true;
}

void TframeStar::connectorSidePiece(const TcoRect& outer, TframeConnEnd& end) {
    ellipseGapEnds(end.hoverMargin ? coRectInflated(outer, hoverMargin()) : outer, end);
}

bool TframeStar::containsPoint(const TcoRect& outer, double x, double y) {
    if (!pointInEllipse(outer, x, y)) return false;
    const double pw = penWidth();
    return polygonHit(starOutline(outer, true), pw > 0 ? 2 * pw : 0, x, y);
}

void TframeStar::draw(TvxCanvas& canvas, const TcoRect& outer) {
    insetHalfPenForDraw(canvas, outer);
    canvas.adjustThinPen();
    canvas.drawPolygon(starOutline(outer, true));
    drawLighting(canvas, outer);
}

void TframeStar::shadowShape(TbgzEffect& effect, const TcoRect& outer) {
    const TcoPointArray points = starOutline(insetHalfPen(outer), true);
    effect.drawPolygon(penWidth() != 0 ? penOutlineOf(points) : polygonGrown(points, effectOutlineSize(effect)));
}

void TframeStar::glowShape(TbgzEffect& effect, const TcoRect& outer) {
    effect.drawPolygon(penOutlineOf(TcoPointArray(starOutline(insetHalfPen(outer), true))));
}

void TframeStar::strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) {
    strokeLitPolygon(*this, canvas, TcoPointArray(starOutline(outer, true)));
}

}  // namespace trevix
