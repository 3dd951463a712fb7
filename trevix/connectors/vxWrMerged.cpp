// Drawing of merged ends. The first connector of a merge to be drawn builds the mergers, and the
// merger it built draws the shared segments once with the leading pen, arrow and junction dots;
// every connector then draws only its own route from where it leaves its mergers, masked at the
// leaving corner by its cut lines, with the arrows of its unmerged ends and a dot where it
// branches off. The SVG output takes the same steps.
#include "trevix/connectors/vxWr.h"
#include "trevix/connectors/vxWrMerge.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomVec.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

bool wrMdSame7(double a, double b) { return std::fabs(a - b) < 1e-7; }
bool wrMdSamePt7(const TcoP& a, const TcoP& b) { return wrMdSame7(a.x, b.x) && wrMdSame7(a.y, b.y); }
Twr* wrMdOf(const TwConn* c) { return c ? dynamic_cast<Twr*>(c->connector()) : nullptr; }

TcoP wrMdToward(const TcoP& from, const TcoP& to, double d) {
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    if (len <= 0) return from;
    return {from.x + (to.x - from.x) * d / len, from.y + (to.y - from.y) * d / len};
}

// Rounds or cuts the corners of an axis-parallel route.
TcoPointArray wrMdRoundCorners(const TcoPointArray& pts, const TwrCorners& corners) {
    TPs route;
    for (const TcoP& p : pts) route.add(p.x, p.y);
    TPs out;
    wrRoundCorners(route, corners, out);
    return TcoPointArray(out.points.begin(), out.points.begin() + out.count());
}

// The device rectangles around a stroke that lie outside every mask: per band between the masks'
// top and bottom edges, the runs between their left and right edges.
std::vector<TRect> wrMdOutsideMasks(const TRect& clip, const std::vector<TRect>& masks) {
    std::vector<int32_t> ys{clip.Top, clip.Bottom + 1};
    std::vector<int32_t> xs{clip.Left, clip.Right + 1};
    for (const TRect& m : masks) {
        ys.push_back(std::clamp(m.Top, clip.Top, clip.Bottom + 1));
        ys.push_back(std::clamp(m.Bottom + 1, clip.Top, clip.Bottom + 1));
        xs.push_back(std::clamp(m.Left, clip.Left, clip.Right + 1));
        xs.push_back(std::clamp(m.Right + 1, clip.Left, clip.Right + 1));
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<TRect> out;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        int32_t runStart = -1;
        for (size_t i = 0; i + 1 <= xs.size(); ++i) {
            bool masked = true;
            if (i + 1 < xs.size()) {
                masked = false;
                for (const TRect& m : masks)
                    masked = masked || (xs[i] >= m.Left && xs[i] <= m.Right && ys[j] >= m.Top && ys[j] <= m.Bottom);
            }
            if (!masked && runStart < 0) runStart = xs[i];
            if (masked && runStart >= 0) {
                out.push_back(TRect{runStart, ys[j], xs[i] - 1, ys[j + 1] - 1});
                runStart = -1;
            }
        }
    }
    return out;
}

// A polyline drawn everywhere but under the cut lines: the canvas clips to each piece around them.
// The pieces are cut from the stroke's own device bounds (grown by the reach of the pen), so that
// masks elsewhere add no piece that the stroke would only scan in vain.
void wrMdMaskedPolyline(TvxCanvas& canvas, const TcoPointArray& pts, const std::vector<TcoRect>& cuts, double reach) {
    if (cuts.empty() || pts.empty()) {
        canvas.polyline(pts);
        return;
    }
    std::vector<TRect> masks;
    for (const TcoRect& r : cuts) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        canvas.worldToDeviceF(r.left, r.top, x1, y1);
        canvas.worldToDeviceF(r.right, r.bottom, x2, y2);
        // A pixel belongs to the mask when its centre lies inside.
        masks.push_back(TRect{int32_t(std::ceil(std::min(x1, x2) - 0.5)), int32_t(std::ceil(std::min(y1, y2) - 0.5)),
                              int32_t(std::floor(std::max(x1, x2) - 0.5)), int32_t(std::floor(std::max(y1, y2) - 0.5))});
    }
    const TRect saved = canvas.clipRect;
    double left = 0, top = 0, right = 0, bottom = 0;
    canvas.worldToDeviceF(pts[0].x, pts[0].y, left, top);
    right = left;
    bottom = top;
    for (const TcoP& p : pts) {
        double x = 0, y = 0;
        canvas.worldToDeviceF(p.x, p.y, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const double grow = canvas.worldLenToDeviceF(reach) + 2;
    if (!std::isfinite(left + right + top + bottom + grow)) return canvas.polyline(pts);
    const TRect stroke{std::max(saved.Left, int32_t(std::floor(left - grow))), std::max(saved.Top, int32_t(std::floor(top - grow))),
                       std::min(saved.Right, int32_t(std::ceil(right + grow))),
                       std::min(saved.Bottom, int32_t(std::ceil(bottom + grow)))};
    if (stroke.Left > stroke.Right || stroke.Top > stroke.Bottom) return;
    try {
        for (const TRect& piece : wrMdOutsideMasks(stroke, masks)) {
            canvas.clipRect = piece;
            canvas.polyline(pts);
        }
    } catch (...) {
        canvas.clipRect = saved;
        throw;
    }
    canvas.clipRect = saved;
}

// The cut line as the rectangle it covers.
TcoRect wrMdCutRect(const TcoP& p, const TcoP& q, double width) {
    TcoRect r;
    if (wrMdSame7(p.y, q.y))
        r = TcoRect{std::min(p.x, q.x), p.y + width / 2, std::max(p.x, q.x), p.y - width / 2, true};
    else
        r = TcoRect{p.x - width / 2, std::max(p.y, q.y), p.x + width / 2, std::min(p.y, q.y), true};
    return r;
}

// A pen copy with the leading record's stored effect: its pen kind and colour.
std::unique_ptr<TpenStyle> wrMdWithEffects(const TpenStyle& pen, const TwConn* lead) {
    auto copy = pen.clone();
    const Twr* w = wrMdOf(lead);
    if (w && w->mergeEffects) {
        const TwrEndMergeEffect& e = w->mergeEffects->effectOf(lead->wrEnd);
        if (e.flags & TwrEndMergeEffect::flagPenKind) copy->kind = static_cast<TpenKind>(e.penKind);
        if (e.flags & TwrEndMergeEffect::flagColor) copy->setColor(static_cast<Tcolor32>(e.color));
    }
    return copy;
}

// The cut line of a merged end on a straight segment, in coordinates along and across it: from
// l - a to l + bb when the leaving point l lies before the point b, else from l - bb to l + a;
// across, on the middle of the band from the pen's half width h to the core's half width k on
// the side of the next point (nBefore: that point lies before l across).
struct TwrCutSpan {
    double pAlong, qAlong, across, width;
};

TwrCutSpan wrMdCutSpan(double lAlong, double bAlong, double lAcross, bool nBefore, double a, double bb, double h,
                       double k) {
    const double hi = nBefore ? lAcross + h : lAcross + k;
    const double lo = nBefore ? lAcross - k : lAcross - h;
    TwrCutSpan c{0, 0, (hi + lo) / 2, std::fabs(hi - lo)};
    if (lAlong < bAlong) {
        c.pAlong = lAlong - a;
        c.qAlong = lAlong + bb;
    } else {
        c.pAlong = lAlong - bb;
        c.qAlong = lAlong + a;
    }
    return c;
}

}  // namespace

TcoPointArray wrCornerPath(const TcoPointArray& points, const TcornerPathRec& rec) {
    if (wrMdSame7(rec.corner.radius, 0) && !rec.cutStart && !rec.cutEnd) return points;
    TcoPointArray out = wrMdRoundCorners(points, rec.corner);
    if (points.size() <= 2 || out.size() < 2) return out;
    const double overlap = wrMdSame7(rec.corner.radius, 0) ? rec.penWidth / 2 : rec.overlap;
    // The rounding begins at the display path's second point; the line starts the overlap before.
    if (rec.cutStart) {
        const double len = std::hypot(out[1].x - out[0].x, out[1].y - out[0].y);
        out[0] = wrMdToward(out[1], out[0], std::min(overlap, len));
    }
    if (rec.cutEnd) {
        const size_t n = out.size();
        const double len = std::hypot(out[n - 2].x - out[n - 1].x, out[n - 2].y - out[n - 1].y);
        out[n - 1] = wrMdToward(out[n - 2], out[n - 1], std::min(overlap, len));
    }
    return out;
}

// ---- the connector's own route --------------------------------------------------------------------

bool Twr::isStraightLine() const {
    const int32_t n = points->count();
    if (n == 0) return true;
    bool sameX = true, sameY = true;
    for (int32_t i = 1; i < n; ++i) {
        sameX = sameX && wrMdSame7(points->getX(i), points->getX(0));
        sameY = sameY && wrMdSame7(points->getY(i), points->getY(0));
    }
    return sameX || sameY;
}

double Twr::mergeTrimLength(uint8_t end) const {
    double t = pen->coreWidth() / 2;
    const bool colourOverride =
        mergeEffects && (mergeEffects->effectOf(end).flags & TwrEndMergeEffect::flagColor) != 0;
    if (!pen->hasEdgePen() && pen->isPlainOpaque() && !colourOverride) t *= 0.01;
    return t;
}

void Twr::mergedRoute(TcoPointArray& out, TcornerPathRec& rec) {
    out.clear();
    rec = TcornerPathRec{};
    rec.corner = cornerSpec();
    rec.penWidth = pen->width;
    rec.overlap = pen->width * (pen->needsBlending() ? 0.001 : 0.03);
    const int32_t n = points->count();
    if (n < 2) return;
    auto pt = [this](int32_t i) { return TcoP{points->getX(i), points->getY(i)}; };
    if (isStraightLine()) {
        out = {pt(0), pt(n - 1)};
        const double d = std::hypot(out[1].x - out[0].x, out[1].y - out[0].y);
        double len[2] = {0, 0};
        for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
            TwrEndMerger* m = mergerOf(end);
            if (!m || m->segs.empty()) continue;
            const TmrSeg& t = m->segs.front();
            bool along = true;
            for (int32_t i = 0; i < n; ++i)
                along = along && (t.horizontal() ? wrMdSame7(points->getY(i), t.p0.y) : wrMdSame7(points->getX(i), t.p0.x));
            if (!along) continue;
            const TcoP at = connOf(end) ? connOf(end)->docPoint() : t.p0;
            const bool p0Near = std::hypot(t.p0.x - at.x, t.p0.y - at.y) <= std::hypot(t.p1.x - at.x, t.p1.y - at.y);
            const TcoP nearP = p0Near ? t.p0 : t.p1, farP = p0Near ? t.p1 : t.p0;
            len[end] = std::hypot(farP.x - nearP.x, farP.y - nearP.y);
            TcoP& e = end == 0 ? out[0] : out[1];
            e = wrMdToward(farP, end == 0 ? out[1] : out[0], mergeTrimLength(end));
        }
        if (len[0] + len[1] > d) rec.covered = 1;
        return;
    }
    int32_t c[2] = {mergeCountOf(0), mergeCountOf(1)};
    bool cut[2] = {false, false}, trim[2] = {false, false};
    for (uint8_t e : {uint8_t(0), uint8_t(1)}) {
        const uint8_t o = otherEnd(e);
        if (c[e] == 0) continue;
        if (wrMdSame7(cornerRadiusOf(), 0)) {
            trim[e] = !lastPieceOnMerger(o);
        } else if (lastPieceLoose(o)) {
            trim[e] = lastPieceOffMerger(o);
        } else {
            cut[e] = true;
            --c[e];
        }
    }
    rec.cutStart = cut[0];
    rec.cutEnd = cut[1];
    const int32_t need = cut[0] || cut[1] ? 2 : 1;
    if (c[0] + need + c[1] > n - 1) return;
    for (int32_t i = c[0]; i <= n - 1 - c[1]; ++i) out.push_back(pt(i));
    while (out.size() >= 2 && wrMdSamePt7(out[0], out[1])) out.erase(out.begin());
    while (out.size() >= 2 && wrMdSamePt7(out[out.size() - 1], out[out.size() - 2])) out.pop_back();
    if (static_cast<int32_t>(out.size()) - 1 < need) rec.cutStart = rec.cutEnd = 0;
    if (out.size() < 2) {
        out.clear();
        return;
    }
    if (c[0] > 0 && trim[0]) out[0] = wrMdToward(out[0], out[1], mergeTrimLength(0));
    if (c[1] > 0 && trim[1]) out.back() = wrMdToward(out.back(), out[out.size() - 2], mergeTrimLength(1));
}

// ---- cut lines and dots ---------------------------------------------------------------------------

TmrSeg* TwrEndMerger::segListing(const Twr& c) const {
    const TwConn* own[2] = {c.connOf(0), c.connOf(1)};
    for (auto it = segs.rbegin(); it != segs.rend(); ++it)
        for (TwConn* r : it->conns)
            if (r && (r == own[0] || r == own[1])) return const_cast<TmrSeg*>(&*it);
    return nullptr;
}

bool TwrEndMerger::cutLine(const Twr& w, TcoP& p, TcoP& q, double& width) const {
    const TmrSeg* s = segListing(w);
    if (!s) return false;
    const TcoP l = w.mergeLeavingPoint(end);
    if (!s->holdsInside(l)) return false;
    const TcoP n = w.pointAfterMerge(end);
    const bool oblique = !wrMdSamePt7(l, n) && !wrMdSame7(l.x, n.x) && !wrMdSame7(l.y, n.y);
    if (w.lineStyle == 0 && !oblique) return false;
    const TcoP b = w.pointBeforeLeaving(end);
    const double pw = w.pen->width;
    double a = 0.5 * pw, bb = 0;
    if (oblique) {
        a = 2 * pw;
        bb = pw;
    } else {
        bb = 1.1 * orthoCornerRadius(n, l, b, w.cornerRadiusOf());
    }
    const double h = 0.5 * pw, k = 0.5 * w.pen->coreWidth();
    if (!s->horizontal() && !s->vertical()) return false;
    const bool horizontal = s->horizontal();
    const TwrCutSpan c = horizontal ? wrMdCutSpan(l.x, b.x, l.y, n.y < l.y, a, bb, h, k)
                                    : wrMdCutSpan(l.y, b.y, l.x, n.x < l.x, a, bb, h, k);
    p = horizontal ? TcoP{c.pAlong, c.across} : TcoP{c.across, c.pAlong};
    q = horizontal ? TcoP{c.qAlong, c.across} : TcoP{c.across, c.qAlong};
    width = c.width;
    return true;
}

void TwrEndMerger::coreBands(std::vector<TcoRect>& out) const {
    const Twr* leadWr = wrMdOf(leadConn);
    if (!leadWr || !leadWr->pen || leadWr->pen->edgeKind() == 0) return;
    const double half = leadWr->pen->coreWidth() / 2;
    for (const TmrSeg& s : segs) {
        if (s.horizontal())
            out.push_back(TcoRect{std::min(s.p0.x, s.p1.x) - half, s.p0.y + half, std::max(s.p0.x, s.p1.x) + half, s.p0.y - half, true});
        else if (s.vertical())
            out.push_back(TcoRect{s.p0.x - half, std::max(s.p0.y, s.p1.y) + half, s.p0.x + half, std::min(s.p0.y, s.p1.y) - half, true});
    }
}

bool TwrEndMerger::needsDot(const Twr& c) {
    if (c.mergeMode == 0) return false;
    const TmrSeg* s = segListing(c);
    if (!s) return false;
    const TcoP l = c.mergeLeavingPoint(end);
    if (segFlag) {
        bool straight = true;
        const TmrSeg& t = segs.front();
        for (int32_t i = 0; i < c.points->count(); ++i)
            straight = straight && (t.horizontal() ? wrMdSame7(c.points->getY(i), t.p0.y) : wrMdSame7(c.points->getX(i), t.p0.x));
        if (straight) return false;
        if (s == &segs.front()) return true;
    }
    if (wrMdSamePt7(l, c.pointAfterMerge(end)) && c.mergeCountOf(end) + 1 < c.points->count()) return true;
    // Anywhere strictly inside the shared segment's range.
    if (s->holdsInside(l, 0)) return true;
    auto within = [](const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) <= 0.1 && std::fabs(a.y - b.y) <= 0.1; };
    if (!within(l, s->p0) && !within(l, s->p1)) return false;
    bool found = false;
    for (TwConn* r : segs.front().conns) {
        Twr* pw = wrMdOf(r);
        if (!pw || pw == &c || pw->mergeMode == 0) continue;
        TwrEndMerger* pm = pw->mergerOf(r->wrEnd);
        if (!pm || !within(pw->mergeLeavingPoint(r->wrEnd), l)) continue;
        found = true;
        branchShared = 1;
        pm->branchShared = 1;
    }
    return branchShared && !found;
}

bool Twr::mergeDotAt(uint8_t end) {
    TwrEndMerger* m = mergerOf(end);
    return mergeMode != 0 && mergeCountOf(end) > 0 && m && m->needsDot(*this);
}

TcoP Twr::mergeDotPoint(const TcoPointArray* display, uint8_t end) const {
    const TcoP l = mergeLeavingPoint(end);
    if (!display || display->empty()) return l;
    TcoP p = end == 0 ? display->front() : display->back();
    const TcoP b = pointBeforeLeaving(end);
    if (wrMdSame7(b.x, l.x))
        p.x = l.x;
    else if (wrMdSame7(b.y, l.y))
        p.y = l.y;
    return p;
}

// ---- the merger's passes --------------------------------------------------------------------------

void TwrEndMerger::junctionDots(const TpenStyle& pen, TvxCanvas* canvas, TvxFile* f, TsvgShapes* shapes) {
    bool anyMode = false;
    for (TwConn* c : segs.front().conns)
        if (const Twr* w = wrMdOf(c)) anyMode = anyMode || w->mergeMode != 0;
    if (!anyMode) return;
    hasDotStyle = 1;
    dotColor = pen.mainColor();
    dotSize = mergeDotSize(pen.width);
    // Every partner's copy draws its branch dot in the same style.
    for (TwConn* c : segs.front().conns)
        if (Twr* w = wrMdOf(c))
            if (TwrEndMerger* m = w->mergerOf(c->wrEnd); m && m != this) {
                m->hasDotStyle = 1;
                m->dotColor = dotColor;
                m->dotSize = dotSize;
            }
    if (canvas) canvas->setFillColor(dotColor);
    const auto face = TfaceStyle::createFillColor(dotColor);
    face->pen->kind = pkNone;
    for (const TcoP& p : junctions()) {
        if (canvas) canvas->fillCircle(p.x, p.y, dotSize);
        if (f) f->writeNewLineText(shapes->circleElement(*face, p.x, p.y, dotSize));
    }
}

void TwrEndMerger::drawChains(const TpenStyle& leadPen, TpenStyle& passPen, bool lastPass, TvxCanvas* canvas,
                              TvxFile* f, TsvgShapes* shapes) {
    const Twr* leadWr = wrMdOf(leadConn);
    if (!leadWr) return;
    for (TmrSeg& s : segs) s.done = 0;
    const TmrSeg& trunk = segs.front();
    const TcoP at = leadConn->docPoint();
    const bool p0Near = std::hypot(trunk.p0.x - at.x, trunk.p0.y - at.y) <= std::hypot(trunk.p1.x - at.x, trunk.p1.y - at.y);
    const TcoP nearPt = p0Near ? trunk.p0 : trunk.p1;
    const bool edgeKindOne = leadPen.edgeKind() == 1;
    for (;;) {
        std::vector<TcoP> chain;
        TmrSeg* first = nullptr;
        TmrSeg* last = nullptr;
        for (TmrSeg& s : segs) {
            if (s.done) continue;
            if (chain.empty()) {
                chain = {s.p0, s.p1};
                s.done = 1;
                first = last = &s;
                continue;
            }
            if (chain.size() == 2 && (wrMdSamePt7(s.p0, chain.front()) || wrMdSamePt7(s.p1, chain.front())))
                std::swap(chain[0], chain[1]);
            if (wrMdSamePt7(s.p0, chain.front()) || wrMdSamePt7(s.p1, chain.front())) {
                chain.insert(chain.begin(), wrMdSamePt7(s.p0, chain.front()) ? s.p1 : s.p0);
                first = &s;
                s.done = 1;
            } else if (wrMdSamePt7(s.p0, chain.back()) || wrMdSamePt7(s.p1, chain.back())) {
                chain.push_back(wrMdSamePt7(s.p0, chain.back()) ? s.p1 : s.p0);
                last = &s;
                s.done = 1;
            }
        }
        if (chain.empty()) break;
        if (chain.size() < 2) continue;
        TLineArrow* arrows[2] = {nullptr, nullptr};
        for (uint8_t which : {uint8_t(0), uint8_t(1)}) {
            TmrSeg* s = which == 0 ? first : last;
            const TcoP e = which == 0 ? chain.front() : chain.back();
            const TcoP next = which == 0 ? chain[1] : chain[chain.size() - 2];
            bool shapeOn = false;
            if (s == &segs.front() && wrMdSamePt7(e, nearPt)) {
                if (lastPass && arrow) {
                    arrows[which] = arrow;
                    arrow->placeOnSegment(next, at, leadPen, lead);
                } else {
                    shapeOn = leadPen.hasEdgePen() && leadPen.edgeFlagOf(leadConn->wrEnd);
                }
            } else {
                bool onPerpendicular = false;
                for (const TmrSeg& o : segs) {
                    if (&o == s) continue;
                    if (s->horizontal() && o.vertical())
                        onPerpendicular = onPerpendicular || (wrMdSame7(o.p0.x, e.x) && e.y >= std::min(o.p0.y, o.p1.y) - 1e-7 && e.y <= std::max(o.p0.y, o.p1.y) + 1e-7);
                    else if (s->vertical() && o.horizontal())
                        onPerpendicular = onPerpendicular || (wrMdSame7(o.p0.y, e.y) && e.x >= std::min(o.p0.x, o.p1.x) - 1e-7 && e.x <= std::max(o.p0.x, o.p1.x) + 1e-7);
                }
                if (onPerpendicular) {
                    double w = edgeKindOne ? 0.45 * leadPen.coreWidth() : leadPen.width * (leadPen.needsBlending() ? 0.5 : 0.45);
                    if (canvas && !leadPen.hasEdgePen() && leadPen.isPlainOpaque() && canvas->worldLenToDeviceF(w) < 2) w *= 0.01;
                    (which == 0 ? chain.front() : chain.back()) = wrMdToward(e, next, w);
                } else {
                    // Where a partner turns away, the chain reaches on by half the width so that
                    // it covers the outside of the partner's corner.
                    const TcoP r = wrMdSamePt7(e, s->p0) ? s->r0 : s->r1;
                    if (!wrMdSamePt7(r, e)) {
                        const TcoP beyond = wrMdToward(e, TcoP{2 * e.x - next.x, 2 * e.y - next.y}, leadPen.width / 2);
                        if (which == 0)
                            chain.insert(chain.begin(), beyond);
                        else
                            chain.push_back(beyond);
                    }
                }
            }
            if (passPen.hasEdgePen()) passPen.setEdgeEndFlag(which, shapeOn);
        }
        TcornerPathRec rec;
        rec.corner = leadWr->cornerSpec();
        const TcoPointArray display = wrCornerPath(TcoPointArray(chain.begin(), chain.end()), rec);
        if (canvas) {
            canvas->setPen(passPen);
            canvas->polyline(display);
            for (TLineArrow* a : arrows)
                if (a) a->draw(*canvas);
        } else if (f) {
            const auto face = TfaceStyle::createPen(&passPen);
            f->writeNewLineText(shapes->polylineElement(display, *face, false));
            for (uint8_t which : {uint8_t(0), uint8_t(1)})
                if (arrows[which]) f->writeNewLineText(arrows[which]->writeSvg(*shapes, which, false));
        }
    }
}

void TwrEndMerger::passes(Twr& c, TvxCanvas* canvas, TvxFile* f, TsvgShapes* shapes) {
    if (!built || segs.empty() || !leadConn) return;
    Twr* leadWr = wrMdOf(leadConn);
    if (!leadWr || !leadWr->pen) return;
    const TpenStyle& l = *leadWr->pen;
    if (l.edgeKind() == 0 || (l.edgeKind() == 2 && canvas)) {
        auto p = wrMdWithEffects(l, leadConn);
        drawChains(l, *p, true, canvas, f, shapes);
        junctionDots(*p, canvas, f, shapes);
    } else {
        // The whole width in the edge's paint, then the core over it: the edges run along the
        // outside of the merged line only.
        if (f) f->writeNewLineText("<g>");
        auto outer = l.edgePen();
        outer->removeEdgePen();
        drawChains(l, *outer, false, canvas, f, shapes);
        auto core = wrMdWithEffects(*l.corePen(), leadConn);
        drawChains(l, *core, true, canvas, f, shapes);
        auto dots = wrMdWithEffects(l, leadConn);
        junctionDots(*dots, canvas, f, shapes);
        if (f) f->writeNewLineText("</g>");
    }
    // Partners drawn before c let go of the copies they were just handed.
    const int32_t order = wrLayerOrderOf(&c);
    for (TwConn* r : std::vector<TwConn*>(segs.front().conns)) {
        Twr* w = wrMdOf(r);
        if (w && w != &c && wrLayerOrderOf(w) < order && w->mergerOf(r->wrEnd) != this) w->clearMergeEnd(r->wrEnd);
    }
}

void TwrEndMerger::draw(TvxCanvas& canvas, Twr& c) { passes(c, &canvas, nullptr, nullptr); }

void TwrEndMerger::writeSvgMerged(TvxFile& f, TsvgShapes& shapes, Twr& c) { passes(c, nullptr, &f, &shapes); }

// ---- the merged connector -------------------------------------------------------------------------

bool Twr::passMerged(
    const std::function<void(TwrEndMerger&)>& mergerPart,
    const std::function<TcoPointArray(const TcoPointArray& route, const TcornerPathRec& rec)>& drawRoute,
    const std::function<void(TwrEndMerger&, const TcoP&)>& drawDot) {
    buildMergers(true);
    if (!anyEndMerged()) {
        mergeInfo.reset();
        return false;
    }
    struct TfreeState {
        Twr& w;
        ~TfreeState() { w.mergeInfo.reset(); }
    } freeAfter{*this};
    for (uint8_t end : {uint8_t(0), uint8_t(1)})
        if (TwrEndMerger* m = mergerOf(end)) mergerPart(*m);
    pullEnds();
    struct Trestore {
        Twr& w;
        ~Trestore() { w.restoreEnds(); }
    } restoreAfter{*this};
    TcoPointArray route;
    TcornerPathRec rec;
    mergedRoute(route, rec);
    auto dot = [&](const TcoPointArray* display, uint8_t end) {
        TwrEndMerger* m = mergerOf(end);
        if (m && m->hasDotStyle) drawDot(*m, mergeDotPoint(display, end));
    };
    if (route.size() < 2) {
        if (mergeDotAt(0))
            dot(nullptr, 0);
        else if (mergeDotAt(1))
            dot(nullptr, 1);
        return true;
    }
    const TcoPointArray display = drawRoute(route, rec);
    for (uint8_t end : {uint8_t(0), uint8_t(1)})
        if (mergeDotAt(end)) dot(&display, end);
    return true;
}

bool Twr::drawMerged(TvxCanvas& canvas) {
    return passMerged([&](TwrEndMerger& m) { m.draw(canvas, *this); },
                      [&](const TcoPointArray& route, const TcornerPathRec& rec) {
                          std::vector<TcoRect> cuts;
                          for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
                              TcoP p, q;
                              double width = 0;
                              if (TwrEndMerger* m = mergerOf(end)) {
                                  if (m->cutLine(*this, p, q, width)) cuts.push_back(wrMdCutRect(p, q, width));
                                  m->coreBands(cuts);
                              }
                          }
                          TcoPointArray display = wrCornerPath(route, rec);
                          canvas.setPen(*pen);
                          canvas.setPenEdgeMode(1);
                          for (uint8_t end : {uint8_t(0), uint8_t(1)})
                              if (mergeCountOf(end) > 0) canvas.setPenEdgeFlag(end, false);
                          // A mitred corner reaches out by up to the miter limit times half the width.
                          const double reach =
                              pen->width * std::max(1.0f, pen->widthScale) * std::max(1.0f, pen->miterLimit) / 2;
                          if (!rec.covered) wrMdMaskedPolyline(canvas, display, cuts, reach);
                          for (uint8_t end : {uint8_t(0), uint8_t(1)})
                              if (TLineArrow* a = unmergedArrow(end); TLineArrow::hasHead(a)) a->draw(canvas);
                          return display;
                      },
                      [&](TwrEndMerger& m, const TcoP& p) {
                          canvas.setFillColor(m.dotColor);
                          canvas.fillCircle(p.x, p.y, m.dotSize);
                      });
}

bool Twr::writeSvgMerged(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return false;
    TsvgShapes shapes(*w);
    return passMerged(
        [&](TwrEndMerger& m) { m.writeSvgMerged(f, shapes, *this); },
        [&](const TcoPointArray& route, const TcornerPathRec& rec) {
            std::string cutText;
            for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
                TcoP p, q;
                double width = 0;
                TwrEndMerger* m = mergerOf(end);
                if (!m) continue;
                if (m->cutLine(*this, p, q, width)) {
                    auto cutPen = TpenStyle::createColorWidth(0xFF000000, width);
                    cutText += shapes.lineElement(p, q, *cutPen);
                }
                std::vector<TcoRect> bands;
                m->coreBands(bands);
                const auto black = TfaceStyle::createFillColor(0xFF000000);
                black->pen->kind = pkNone;
                for (const TcoRect& r : bands) cutText += shapes.rectElement(r, *black, 0);
            }
            TcoPointArray display = wrCornerPath(route, rec);
            const bool group = pen->hasEdgePen() || !cutText.empty();
            if (group) f.writeNewLineText("<g>");
            if (!cutText.empty()) {
                TcoRect bounds{display.front().x, display.front().y, display.front().x, display.front().y, true};
                for (const TcoP& p : display) {
                    bounds.left = std::min(bounds.left, p.x);
                    bounds.right = std::max(bounds.right, p.x);
                    bounds.top = std::max(bounds.top, p.y);
                    bounds.bottom = std::min(bounds.bottom, p.y);
                }
                const double grow = 1.6 * pen->width;
                bounds =
                    TcoRect{bounds.left - grow, bounds.top + grow, bounds.right + grow, bounds.bottom - grow, true};
                int32_t n = -1;
                f.writeNewLineText(shapes.maskDefinition(bounds, cutText, n));
                w->currentMask = n;
            }
            if (!rec.covered) {
                auto own = pen->clone();
                for (uint8_t end : {uint8_t(0), uint8_t(1)})
                    if (mergeCountOf(end) > 0 && own->hasEdgePen()) own->setEdgeEndFlag(end, false);
                const auto face = TfaceStyle::createPen(own.get());
                f.writeNewLineText(shapes.polylineElement(display, *face, false));
            }
            w->currentMask = -1;
            for (uint8_t end : {uint8_t(0), uint8_t(1)})
                if (TLineArrow* a = unmergedArrow(end); TLineArrow::hasHead(a))
                    f.writeNewLineText(a->writeSvg(shapes, end, false));
            if (group) f.writeNewLineText("</g>");
            return display;
        },
        [&](TwrEndMerger& m, const TcoP& p) {
            const auto face = TfaceStyle::createFillColor(m.dotColor);
            face->pen->kind = pkNone;
            f.writeNewLineText(shapes.circleElement(*face, p.x, p.y, m.dotSize));
        });
}

}  // namespace trevix
