// The points plot base: point buffers, the smallest x step, hit tests, dragging points, symbol
// and label margins, and the drawing of point symbols, range symbols and point labels.
#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

bool hasNaN(const TcoP& p) { return std::isnan(p.x) || std::isnan(p.y); }
bool rangeHasNaN(const Tch2Range& r) {
    return std::isnan(r.xmin) || std::isnan(r.ymin) || std::isnan(r.xmax) || std::isnan(r.ymax);
}

}  // namespace

// ---- buffers ------------------------------------------------------------------------------------

void TbasicPointsPlot::updateMinXStep() {
    const int32_t n = valueCount();
    if (n < 2) {
        minXStep = 1;
        return;
    }
    TdataSrc* s = source();
    double best = inf;
    double prev = s->xValue(0);
    for (int32_t row = 1; row < n; ++row) {
        const double x = s->xValue(row);
        const double d = x - prev;
        if (!std::isnan(d) && d != 0) best = std::min(best, std::fabs(d));
        prev = x;
    }
    minXStep = std::isfinite(best) ? best : 1;
}

void TbasicPointsPlot::preparePoints(const Tch2Range& view, bool clip) {
    bufColumn = firstSeries();
    firstRow = 0;
    lastRow = valueCount() - 1;
    TdataSrc* s = source();
    if (clip && s && lastRow >= 0) {
        double a = isHorizontal() ? view.ymin : view.xmin;
        double b = isHorizontal() ? view.ymax : view.xmax;
        a = xFromAxis(a);
        b = xFromAxis(b);
        if (a > b) std::swap(a, b);
        int32_t f = 0, l = -1;
        s->visibleRows(a, b, f, l);
        if (l >= f) {
            if (f > 0 && !std::isnan(s->xValue(f - 1))) --f;
            if (l < lastRow && !std::isnan(s->xValue(l + 1))) ++l;
        }
        firstRow = f;
        lastRow = l;
    }
    pointBuf.clear();
    if (lastRow >= firstRow) {
        pointBuf.resize(size_t(lastRow - firstRow) + 1);
        dataPoints(firstRow, lastRow - firstRow + 1, bufColumn, pointBuf.data());
    }
    prepareRanges();
}

void TbasicPointsPlot::selectColumn(int32_t c) {
    if (c == bufColumn) return;
    bufColumn = c;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        TcoP& p = pointBuf[size_t(row - firstRow)];
        if (isHorizontal())
            p.x = pointY(row, c);
        else
            p.y = pointY(row, c);
    }
    prepareRanges();
}

void TbasicPointsPlot::prepareRanges() {
    rangeBuf.clear();
    const int32_t code = rangeCodeOfColumn(bufColumn);
    if (!rangeCodeHasSides(code)) return;
    for (int32_t row = firstRow; row <= lastRow; ++row) rangeBuf.push_back(rangeOf(row, bufColumn, code));
}

double TbasicPointsPlot::neighbourGap(int32_t row, int32_t mode, double x) const {
    TdataSrc* s = source();
    const int32_t n = valueCount();
    auto xOf = [&](int32_t r) {
        const double v = s->xValue(r);
        return mode == 2 ? xToAxis(v) : v;
    };
    double gap = inf;
    for (int32_t r = row - 1; r >= 0; --r) {
        const double v = xOf(r);
        if (std::isnan(v) || v == x) continue;
        gap = std::fabs(x - v);
        break;
    }
    for (int32_t r = row + 1; r < n; ++r) {
        const double v = xOf(r);
        if (std::isnan(v) || v == x) continue;
        gap = std::min(gap, std::fabs(v - x));
        break;
    }
    return std::isinf(gap) ? 1.0 : gap;
}

bool TbasicPointsPlot::belowBase(int32_t row, int32_t column, bool orEqual) const {
    const double v = source()->value(row, column);
    return orEqual ? v <= baseValue() : v < baseValue();
}

bool TbasicPointsPlot::aboveBase(int32_t row, int32_t column, bool orEqual) const {
    const double v = source()->value(row, column);
    return orEqual ? v >= baseValue() : v > baseValue();
}

Tcolor32 TbasicPointsPlot::pointFillColor(int32_t row, int32_t column) const {
    const TsubPlot* sp = existingSubPlot(column - firstSeries());
    if (!sp) return 0;
    Tcolor32 c = sp->fill()->isVisible() ? sp->fill()->color : 0;
    Tcolor32 m = 0;
    if (sp->fillColorsVary() && pointMarker(column, row, m)) c = m;
    return c;
}

void TbasicPointsPlot::getPointColors(int32_t row, int32_t column, Tcolor32& next, Tcolor32& current) const {
    current = pointFillColor(row, column);
    next = isStacked() && column < lastValueColumn() ? pointFillColor(row, column + 1) : 0;
    if (belowBase(row, column, false)) std::swap(next, current);
}

Tcolor32 TbasicPointsPlot::getLabelColor(TchDrawer& drawer, int32_t row, TpntLblCfg& cfg, int32_t column) {
    (void)drawer, (void)row, (void)cfg, (void)column;
    return 0;
}

// ---- hit test and dragging ------------------------------------------------------------------------

bool TbasicPointsPlot::findNearestPoint(const TnearRequest& request, TnearResult& out) {
    out.distance = request.tolerance * request.tolerance + 1;
    out.row = -1;
    TdataSrc* s = source();
    if (!s || !chart) return false;
    int32_t first = 0, last = valueCount() - 1;
    if (request.xWindow) {
        const double c = isHorizontal() ? request.position.y : request.position.x;
        auto toData = [&](double w) { return xFromAxis(isHorizontal() ? chart->yFromWorld(w) : chart->xFromWorld(w)); };
        double a = toData(c - request.tolerance), b = toData(c + request.tolerance);
        if (a > b) std::swap(a, b);
        s->visibleRows(a, b, first, last);
    }
    auto measure = request.distance ? request.distance : squaredDistanceTo;
    for (int32_t row = first; row <= last; ++row) {
        TcoP data;
        s->point(row, 0, data.x, data.y);
        if (hasNaN(data)) continue;
        const TcoP world = chart->pointToWorld(transformPoint(data));
        const double d = measure(request, world);
        if (d < out.distance) {
            out.distance = d;
            out.row = row;
            out.world = world;
            out.data = data;
        }
    }
    return out.row >= 0;
}

void TbasicPointsPlot::movePoint(int32_t& row, const TcoP& pos) {
    if (!isRowIndex(row)) return;
    const TcoP p = untransformPoint(pos);
    TListDataSrc* list = listSource();
    row = list->setXValue(row, p.x);
    list->setYValue(row, p.y);
}

// ---- symbols ----------------------------------------------------------------------------------------

TplotPntSym* TbasicPointsPlot::subPlotPointSymbol(int32_t i, bool create) {
    if (create) subPlotAt(i);
    return subPlotOrFirst(i)->pointSymbol.get();
}

TplotFuzSym* TbasicPointsPlot::subPlotRangeSymbol(int32_t i, bool create) {
    if (create) subPlotAt(i);
    return subPlotOrFirst(i)->rangeSymbol.get();
}

const TplotPntSym* TbasicPointsPlot::mainPointSymbol() const {
    return hasPointSymbol(0) ? subPlotOrFirst(0)->pointSymbol.get() : nullptr;
}

bool TbasicPointsPlot::hasPointSymbol(int32_t i) const {
    return supportsPointSymbols() && subPlotOrFirst(i)->pointSymbol->kind != 0;
}

bool TbasicPointsPlot::hasRangeSymbol(int32_t i) const {
    return supportsRangeSymbols() && subPlotOrFirst(i)->rangeSymbol->kind != 0;
}

int32_t TbasicPointsPlot::getPointSymbolIndex(int32_t i) const {
    const TplotPntSym* sym = subPlotOrFirst(i)->pointSymbol.get();
    if (sym->kind == 2) {
        if (nearlyEqual(double(sym->halfWidth), 0.75 * TvxSysBase::unitsPerMm)) return 9;
        if (nearlyEqual(double(sym->halfWidth), 0.5 * TvxSysBase::unitsPerMm)) return 10;
    }
    return sym->kind;
}

void TbasicPointsPlot::setPointSymbolIndex(int32_t i, int32_t k) {
    if (k < 0) return;
    uint8_t kind = 8;
    double size = TvxSysBase::unitsPerMm;
    if (k <= 8)
        kind = uint8_t(k);
    else if (k == 9)
        kind = 2, size = 0.75 * TvxSysBase::unitsPerMm;
    else if (k == 10)
        kind = 2, size = 0.5 * TvxSysBase::unitsPerMm;
    TsubPlot* sp = subPlotAt(i);
    TplotPntSym* sym = sp->pointSymbol.get();
    if (kind == sym->kind && nearlyEqual(size, double(sym->halfWidth))) return;
    const bool wasShown = sym->kind != 0;
    Tcolor32 previous = 0;
    if (wasShown) previous = sym->face->pen->isVisible() ? sym->face->pen->color : sym->face->fill->color;
    sym->halfWidth = sym->halfHeight = float(size);
    sym->kind = kind;
    if (kind == 0) return;
    Tcolor32 c = previous;
    if (c == 0) c = sp->pen()->isVisible() ? sp->pen()->color : 0;
    if (c == 0) c = sp->fill()->isVisible() ? sp->fill()->color : 0;
    if (c == 0) c = 0xFF000000;
    if (kind >= 6 && kind <= 8)
        sym->face->fill->setNone();
    else
        sym->face->fill->setColor(c);
    sym->face->pen->setColorWidth(c, TvxSysBase::thinPenWidth);
}

Tcolor32 TbasicPointsPlot::getPointSymbolFillColor(int32_t i) const {
    const TplotPntSym* sym = subPlotOrFirst(i)->pointSymbol.get();
    return sym->kind != 0 ? sym->face->fill->color : 0;
}

void TbasicPointsPlot::setPointSymbolFillColor(int32_t i, Tcolor32 c) {
    TplotPntSym* sym = subPlotPointSymbol(i, true);
    if (sym->kind >= 6 && sym->kind <= 8)
        sym->face->fill->setNone();
    else
        sym->face->fill->setColor(c);
}

Tcolor32 TbasicPointsPlot::getPointSymbolPenColor(int32_t i) const {
    const TplotPntSym* sym = subPlotOrFirst(i)->pointSymbol.get();
    return sym->kind != 0 ? sym->face->pen->color : 0;
}

void TbasicPointsPlot::setPointSymbolPenColor(int32_t i, Tcolor32 c) {
    subPlotPointSymbol(i, true)->face->pen->setColorWidth(c, TvxSysBase::thinPenWidth);
}

TUnicodeCharArray TbasicPointsPlot::getRangeSymbolText(int32_t i, int32_t k) const {
    static const char16_t* const texts[5] = {u"None", u"x bar", u"y bar", u"xy bars", u"bubble"};
    uint8_t code = 0;
    if (!rangeSymbolKindAt(i, k, code) || code > 4) return {};
    return ucText(texts[code]);
}

int32_t TbasicPointsPlot::rangeSymbolIndexMax(int32_t i) const {
    uint8_t code = 0;
    int32_t k = 0;
    while (rangeSymbolKindAt(i, k, code)) ++k;
    return k - 1;
}

TplotFuzSym* TbasicPointsPlot::getRangeSymbol(int32_t i) {
    TplotFuzSym* sym = subPlotRangeSymbol(i, false);
    sym->owner = chart;
    sym->plot = this;
    sym->subPlotIndex = i;
    return sym;
}

Tcolor32 TbasicPointsPlot::getRangeSymbolFillColor(int32_t i) const {
    const TplotFuzSym* sym = subPlotOrFirst(i)->rangeSymbol.get();
    return sym->kind != 0 ? sym->face->fill->color : 0;
}

void TbasicPointsPlot::setRangeSymbolFillColor(int32_t i, Tcolor32 c) {
    TplotFuzSym* sym = subPlotRangeSymbol(i, true);
    if (sym->isBubble())
        sym->face->fill->setColor(c);
    else
        sym->face->fill->setNone();
}

Tcolor32 TbasicPointsPlot::getRangeSymbolPenColor(int32_t i) const {
    const TplotFuzSym* sym = subPlotOrFirst(i)->rangeSymbol.get();
    return sym->kind != 0 ? sym->face->pen->color : 0;
}

void TbasicPointsPlot::setRangeSymbolPenColor(int32_t i, Tcolor32 c) {
    TplotFuzSym* sym = subPlotRangeSymbol(i, true);
    if (sym->kind == 0) {
        sym->face->pen->setNone();
        return;
    }
    sym->face->pen->setColorWidth(c, std::max(TvxSysBase::thinPenWidth, sym->face->pen->width));
}

int32_t TbasicPointsPlot::getRangeSymbolIndex(int32_t i) const {
    const uint8_t kind = subPlotOrFirst(i)->rangeSymbol->kind;
    uint8_t c = 0;
    for (int32_t k = 0; rangeSymbolKindAt(i, k, c); ++k)
        if (c == kind) return k;
    return -1;
}

void TbasicPointsPlot::setRangeSymbolIndex(int32_t i, int32_t k) {
    uint8_t code = 0;
    if (!rangeSymbolKindAt(i, k, code)) return;
    TplotFuzSym* sym = subPlotRangeSymbol(i, true);
    if (code != sym->kind) sym->setKind(code);
}

// ---- margins ------------------------------------------------------------------------------------

namespace {

// One direction of the page at a point: its coordinate, the range's limits and the margins at
// the low and the high end.
struct TpageDir {
    double at, lowLimit, highLimit;
    double* low;
    double* high;
};

}  // namespace

void TbasicPointsPlot::addSymbolMargins(TcoRect& m) {
    TcustomDataPlot::addSymbolMargins(m);
    if (!chart || isEmpty()) return;
    const Tch2Range range = chart->userRange2D;
    auto eps = [](double b) { return std::fabs(b) * 1e-7; };
    const double x0 = range.xmin, y0 = range.ymin, x1 = range.xmax, y1 = range.ymax;
    const double leftLimit = x0 + eps(x0), rightLimit = x1 - eps(x1);
    const double bottomLimit = y0 + eps(y0), topLimit = y1 - eps(y1);
    auto inside = [&](const TcoP& p) {
        return p.x >= x0 - eps(x0) && p.x <= x1 + eps(x1) && p.y >= y0 - eps(y0) && p.y <= y1 + eps(y1);
    };
    const double thin = TvxSysBase::thinPenWidth;
    // Half sizes hx, hy (world) around the data box lo..hi raise the margins at the edges they cross.
    auto aroundBox = [&](double hx, double hy, double minX, double maxX, double minY, double maxY) {
        if (hx > 0) {
            const double w = hx + thin, dx = std::fabs(chart->dxFromWorld(w));
            if (minX - dx < leftLimit) m.left = std::max(m.left, w);
            if (maxX + dx > rightLimit) m.right = std::max(m.right, w);
        }
        if (hy > 0) {
            const double h = hy + thin, dy = std::fabs(chart->dyFromWorld(h));
            if (minY - dy < bottomLimit) m.bottom = std::max(m.bottom, h);
            if (maxY + dy > topLimit) m.top = std::max(m.top, h);
        }
    };
    // The part of a label of length L (Ld in data units) that sticks out from b to a, in world units.
    auto overflow = [](double a, double b, double L, double Ld) { return Ld > 0 && Ld < 1 ? (a - b) * L / Ld : L; };
    TchDrawer* drawer = chart->layoutDrawer;
    for (int32_t column = firstSeries(); column <= lastValueColumn(); ++column) {
        const int32_t i = column - firstSeries();
        TsubPlot* sp = subPlots->itemOrNil(i);
        if (!sp) break;
        if (sp->pen()->isVisible()) {
            const double h = sp->pen()->width / 2;
            if (!axisAtSide(0)) m.left = std::max(m.left, h);
            if (!axisAtSide(1)) m.top = std::max(m.top, h);
            if (!axisAtSide(2)) m.right = std::max(m.right, h);
            if (!axisAtSide(3)) m.bottom = std::max(m.bottom, h);
        }
        const bool symbols = hasPointSymbol(i);
        TpntLblCfg& cfg = *sp->labels;
        const bool labels = drawer && cfg.isShown();
        if (labels) cfg.cachedRow = -1;
        double minX = inf, maxX = -inf, minY = inf, maxY = -inf;
        if (symbols || labels)
            for (int32_t row = 0; row < valueCount(); ++row) {
                const TcoP p = dataPoint(row, column);
                if (hasNaN(p) || !inside(p)) continue;
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                if (!labels) continue;
                const TUnicodeCharArray text = source()->pointLabel(row, column, cfg.content);
                if (text.empty()) continue;
                placeLabel(*drawer, row, cfg, column);
                const TcoP size = cfg.labelSize(*drawer, text);
                const double w = size.x, h = size.y;
                const double dd = cfg.effectivePosition == 6 ? 0.0 : double(cfg.distance);
                const TpageDir x{p.x, leftLimit, rightLimit, &m.left, &m.right};
                const TpageDir y{p.y, bottomLimit, topLimit, &m.bottom, &m.top};
                // Along the label's direction the part beyond the range counts; across it, a
                // point on an edge needs half the label.
                auto labelMargins = [&](const TpageDir& along, const TpageDir& across, double length, double breadth,
                                        bool vertical, bool forward) {
                    const double L = dd + length;
                    const double Ld = std::fabs(vertical ? chart->dyFromWorld(L) : chart->dxFromWorld(L));
                    if (forward && along.at + Ld > along.highLimit)
                        *along.high = std::max(*along.high, overflow(along.at + Ld, along.highLimit, L, Ld));
                    if (!forward && along.at - Ld < along.lowLimit)
                        *along.low = std::max(*along.low, overflow(along.lowLimit, along.at - Ld, L, Ld));
                    if (across.at <= across.lowLimit) *across.low = std::max(*across.low, breadth / 2 + thin);
                    if (across.at >= across.highLimit) *across.high = std::max(*across.high, breadth / 2 + thin);
                };
                if (cfg.alignCode == 1 || cfg.alignCode == 3)
                    labelMargins(y, x, h, w, true, cfg.alignCode == 1);
                else
                    labelMargins(x, y, w, h, false, cfg.alignCode == 2);
            }
        if (symbols && minX <= maxX) {
            const TplotPntSym& sym = *sp->pointSymbol;
            aroundBox(sym.halfWidth, sym.halfHeight, minX, maxX, minY, maxY);
        }
        if (hasRangeSymbol(i)) {
            const int32_t code = rangeCodeOfColumn(column);
            for (int32_t row = 0; row < valueCount(); ++row) {
                const Tch2Range r = rangeOf(row, column, code);
                if (rangeHasNaN(r) || !inside({r.xmin, r.ymin}) || !inside({r.xmax, r.ymax})) continue;
                const TcoP caps =
                    sp->rangeSymbol->pointMargins(!sameValue(r.xmin, r.xmax), !sameValue(r.ymin, r.ymax), isHorizontal());
                aroundBox(caps.x, caps.y, r.xmin, r.xmax, r.ymin, r.ymax);
            }
        }
    }
}

// ---- labels -------------------------------------------------------------------------------------

void TbasicPointsPlot::placeLabel(TchDrawer& drawer, int32_t row, TpntLblCfg& cfg, int32_t column) {
    if (row == cfg.cachedRow) return;
    const uint8_t p = cfg.position;
    cfg.labelInside = p == 2 || p == 6 || (p == 3 && belowBase(row, column, false)) ||
                      (p == 4 && aboveBase(row, column, false));
    cfg.labelFits = cfg.labelInside;
    if (cfg.labelInside && (!isStacked() || column == lastValueColumn())) {
        const TUnicodeCharArray text = source()->pointLabel(row, column, cfg.content);
        if (text.empty()) return;
        const TcoP size = cfg.labelSize(drawer, text);
        const double along = isHorizontal() ? std::fabs(chart->dxFromWorld(size.x)) : std::fabs(chart->dyFromWorld(size.y));
        const double bar = std::fabs(pointY(row, column) - pointY(row, isStacked() ? column - 1 : -1));
        if (along > bar) cfg.labelFits = false;
    }
    uint8_t e = p;
    if ((p == 2 || p == 6) && !cfg.labelFits) e = 1;
    if (p == 3 && belowBase(row, column, false) && !cfg.labelFits) e = 1;
    if (p == 4 && aboveBase(row, column, false) && !cfg.labelFits) e = 1;
    cfg.effectivePosition = e;
    int32_t m = 0;
    if (e == 1)
        m = belowBase(row, column, false) ? 1 : 0;
    else if (e == 2 || e == 6)
        m = aboveBase(row, column, true) ? 1 : 0;
    else if (e == 4)
        m = 1;
    static const uint8_t align[4] = {1, 3, 2, 0};
    cfg.alignCode = align[m + 2 * (isHorizontal() ? 1 : 0)];
    cfg.cachedRow = row;
}

void TbasicPointsPlot::drawAllLabels(TchDrawer& drawer) {
    for (int32_t c = firstSeries(); c <= lastValueColumn(); ++c) drawColumnLabels(drawer, c);
}

void TbasicPointsPlot::drawColumnLabels(TchDrawer& drawer, int32_t column) {
    TsubPlot* sp = subPlots->itemOrNil(column - firstSeries());
    if (!sp || !sp->shown || !sp->labels->isShown() || !chart) return;
    TpntLblCfg& cfg = *sp->labels;
    cfg.cachedRow = -1;
    TcoPointArray lastOutline;
    for (int32_t row = 0; row < valueCount(); ++row) {
        const TcoP p = getPoint(row, column);
        if (!chart->pointInRange(p)) continue;
        placeLabel(drawer, row, cfg, column);
        const TUnicodeCharArray text = source()->pointLabel(row, column, cfg.content);
        if (text.empty()) continue;
        const Tcolor32 back = getLabelColor(drawer, row, cfg, column);
        const TcoP anchor = chart->pointToWorld(p);
        TcoP centre;
        if (cfg.effectivePosition == 6) {
            TcoP q;
            if (isStacked()) {
                q = getPoint(row, column - 1);
                if (std::isfinite(q.x)) q.x = chart->clampX(q.x);
                if (std::isfinite(q.y)) q.y = chart->clampY(q.y);
            } else {
                q = p;
                (isHorizontal() ? q.x : q.y) = baseValueTransformed();
            }
            const TcoP w = chart->pointToWorld(q);
            centre = {(anchor.x + w.x) / 2, (anchor.y + w.y) / 2};
        } else {
            const TcoP off = cfg.labelOffset(drawer, text);
            static const int32_t dir[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
            centre = {anchor.x + dir[cfg.alignCode][0] * off.x, anchor.y + dir[cfg.alignCode][1] * off.y};
        }
        cfg.drawLabel(drawer, anchor, back, lastOutline, text, centre);
    }
}

void TbasicPointsPlot::drawColumnSymbols(TchDrawer& drawer, int32_t column) {
    if (column > firstSeries()) selectColumn(column);
    TsubPlot* sp = subPlots->itemOrNil(column - firstSeries());
    if (!sp || !sp->shown || !hasPointSymbol(column - firstSeries()) || !chart) return;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const TcoP& p = pointBuf[size_t(row - firstRow)];
        if (!chart->pointInRange(p)) continue;
        sp->pointSymbol->drawAt(drawer, chart->pointToWorld(p), int32_t(source()->cellColor(row, column)));
    }
}

void TbasicPointsPlot::drawAllRanges(TchDrawer& drawer) {
    for (int32_t c = firstSeries(); c <= lastValueColumn(); ++c) drawColumnRanges(drawer, c);
}

void TbasicPointsPlot::drawColumnRanges(TchDrawer& drawer, int32_t column) {
    if (column > firstSeries()) selectColumn(column);
    TsubPlot* sp = subPlots->itemOrNil(column - firstSeries());
    if (!sp || !sp->shown || !hasRangeSymbol(column - firstSeries()) || !chart) return;
    if (int32_t(rangeBuf.size()) != lastRow - firstRow + 1) return;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        TcoP p = pointBuf[size_t(row - firstRow)];
        Tch2Range r = rangeBuf[size_t(row - firstRow)];
        if (hasNaN(p) || rangeHasNaN(r)) continue;
        const TcoP before = p;
        adjustPointRange(row, column, p);
        const double dx = p.x - before.x, dy = p.y - before.y;
        r = {r.xmin + dx, r.ymin + dy, r.xmax + dx, r.ymax + dy};
        if (!chart->pointInRange(p) && !chart->pointInRange({r.xmin, r.ymin}) && !chart->pointInRange({r.xmax, r.ymax}))
            continue;
        TrangeSymbolPoint rp;
        const TcoP w = chart->pointToWorld(p);
        rp.x = w.x;
        rp.y = w.y;
        rp.errorBox = chart->rectToWorld(r);
        getPointColors(row, column, rp.highColor, rp.lowColor);
        rp.swapped = isHorizontal() ? 1 : 0;
        sp->rangeSymbol->draw(drawer, rp);
    }
}

}  // namespace trevix
