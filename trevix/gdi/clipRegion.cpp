#include "trevix/gdi/clipRegion.h"

#include <algorithm>
#include <cmath>

#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

namespace {

TRect boundsOf(const std::vector<TRect>& rects) {
    TRect box;
    for (const TRect& r : rects) box = tRectUnion(box, r);
    return box;
}

bool inside(int32_t mode, bool a, bool b) {
    switch (mode) {
        case rgnAnd: return a && b;
        case rgnOr: return a || b;
        case rgnXor: return a != b;
        case rgnDiff: return a && !b;
        default: return b;
    }
}

uint8_t mixed(int32_t mode, uint32_t a, uint32_t b) {
    switch (mode) {
        case rgnAnd: return uint8_t((a * b + 127) / 255);
        case rgnOr: return uint8_t(a + b - (a * b + 127) / 255);
        case rgnXor: return uint8_t(a + b - 2 * ((a * b + 127) / 255));
        case rgnDiff: return uint8_t((a * (255 - b) + 127) / 255);
        default: return uint8_t(b);
    }
}

struct Run {
    int32_t left, right;
    bool operator==(const Run&) const = default;
};

// The x runs of the rectangles that span the band [top, bottom), merged.
void runsInBand(const std::vector<TRect>& rects, int32_t top, int32_t bottom, std::vector<Run>& runs) {
    runs.clear();
    for (const TRect& r : rects)
        if (r.Top <= top && r.Bottom >= bottom) runs.push_back({r.Left, r.Right});
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.left < b.left; });
    size_t n = 0;
    for (const Run& r : runs) {
        if (n > 0 && r.left <= runs[n - 1].right)
            runs[n - 1].right = std::max(runs[n - 1].right, r.right);
        else
            runs[n++] = r;
    }
    runs.resize(n);
}

// The rectangles of a op b, banded: rows of equal runs merge into one rectangle each run.
std::vector<TRect> combineRects(const std::vector<TRect>& a, const std::vector<TRect>& b, int32_t mode) {
    std::vector<int32_t> ys;
    for (const std::vector<TRect>* list : {&a, &b})
        for (const TRect& r : *list) {
            ys.push_back(r.Top);
            ys.push_back(r.Bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<TRect> out;
    std::vector<Run> ra, rb, runs, previous;
    size_t firstOfPrevious = 0;
    int32_t previousBottom = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int32_t top = ys[k], bottom = ys[k + 1];
        runsInBand(a, top, bottom, ra);
        runsInBand(b, top, bottom, rb);
        // Sweep the edges of both run lists.
        std::vector<int32_t> xs;
        for (const Run& r : ra) xs.insert(xs.end(), {r.left, r.right});
        for (const Run& r : rb) xs.insert(xs.end(), {r.left, r.right});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        runs.clear();
        size_t ia = 0, ib = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const int32_t x = xs[i];
            while (ia < ra.size() && ra[ia].right <= x) ++ia;
            while (ib < rb.size() && rb[ib].right <= x) ++ib;
            const bool inA = ia < ra.size() && ra[ia].left <= x, inB = ib < rb.size() && rb[ib].left <= x;
            if (!inside(mode, inA, inB)) continue;
            if (!runs.empty() && runs.back().right == x)
                runs.back().right = xs[i + 1];
            else
                runs.push_back({x, xs[i + 1]});
        }
        if (!runs.empty() && runs == previous && previousBottom == top) {
            for (size_t i = 0; i < runs.size(); ++i) out[firstOfPrevious + i].Bottom = bottom;
        } else {
            firstOfPrevious = out.size();
            for (const Run& r : runs) out.push_back({r.left, top, r.right, bottom});
        }
        previous = runs;
        previousBottom = bottom;
    }
    return out;
}

}  // namespace

// ---- coverage ------------------------------------------------------------------------------------

void rasterizeCoverage(const std::vector<TcoPointArray>& polygons, bool winding, const TRect& area,
                       std::vector<uint8_t>& coverage) {
    const int32_t w = area.Right - area.Left, h = area.Bottom - area.Top;
    coverage.assign(w > 0 && h > 0 ? size_t(w) * size_t(h) : 0, 0);
    if (coverage.empty()) return;
    // Edges in the area's pixel-corner space: pixel (x, y) spans [x, x + 1) x [y, y + 1).
    struct Edge {
        double x0, y0, x1, y1;
        int32_t dir;
    };
    std::vector<Edge> edges;
    const double ox = 0.5 - area.Left, oy = 0.5 - area.Top;
    for (const TcoPointArray& p : polygons) {
        for (size_t i = 0; i < p.size(); ++i) {
            const TcoP a = p[i], b = p[(i + 1) % p.size()];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
            if (a.y == b.y) continue;
            Edge e{a.x + ox, a.y + oy, b.x + ox, b.y + oy, 1};
            if (e.y0 > e.y1) {
                std::swap(e.x0, e.x1);
                std::swap(e.y0, e.y1);
                e.dir = -1;
            }
            if (e.y1 <= 0 || e.y0 >= h) continue;
            edges.push_back(e);
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Sixteen sample lines a row, each crossed exactly along x.
    constexpr int32_t samples = 16;
    constexpr double weight = 1.0 / samples;
    std::vector<double> acc(size_t(w) + 2), full(size_t(w) + 2);
    std::vector<std::pair<double, int32_t>> crossings;
    std::vector<size_t> active;
    size_t next = 0;
    int64_t budget = int64_t(1) << 26;
    const int32_t firstRow = edges.empty() ? h : int32_t(std::clamp(std::floor(edges.front().y0), 0.0, double(h)));
    for (int32_t row = firstRow; row < h && budget > 0; ++row) {
        std::fill(acc.begin(), acc.end(), 0.0);
        std::fill(full.begin(), full.end(), 0.0);
        bool any = false;
        for (int32_t s = 0; s < samples; ++s) {
            const double y = row + (s + 0.5) * weight;
            while (next < edges.size() && edges[next].y0 <= y) active.push_back(next++);
            active.erase(std::remove_if(active.begin(), active.end(), [&](size_t k) { return edges[k].y1 <= y; }),
                         active.end());
            crossings.clear();
            for (size_t k : active) {
                const Edge& e = edges[k];
                if (e.y0 > y) continue;
                crossings.push_back({e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
            }
            budget -= int64_t(crossings.size()) + 1;
            std::sort(crossings.begin(), crossings.end());
            int32_t count = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                count += crossings[i].second;
                const bool in = winding ? count != 0 : (count & 1) != 0;
                if (!in) continue;
                const double xa = std::clamp(crossings[i].first, 0.0, double(w));
                const double xb = std::clamp(crossings[i + 1].first, 0.0, double(w));
                if (!(xb > xa)) continue;
                any = true;
                const int32_t ia = int32_t(xa), ib = int32_t(xb);
                if (ia == ib) {
                    acc[size_t(ia)] += (xb - xa) * weight;
                    continue;
                }
                acc[size_t(ia)] += (ia + 1 - xa) * weight;
                full[size_t(ia) + 1] += weight;
                full[size_t(ib)] -= weight;
                acc[size_t(ib)] += (xb - ib) * weight;
            }
        }
        if (!any) {
            if (active.empty() && next >= edges.size()) break;
            continue;
        }
        uint8_t* out = coverage.data() + size_t(row) * size_t(w);
        double run = 0;
        for (int32_t x = 0; x < w; ++x) {
            run += full[size_t(x)];
            const double c = std::clamp(acc[size_t(x)] + run, 0.0, 1.0);
            out[x] = uint8_t(std::lround(c * 255));
        }
    }
}

// ---- regions ---------------------------------------------------------------------------------------

ClipRegion ClipRegion::fromRects(const std::vector<TRect>& rects) {
    ClipRegion r;
    std::vector<TRect> valid;
    for (const TRect& q : rects)
        if (!tRectIsEmpty(q)) valid.push_back(q);
    if (valid.size() > maxRects) valid.assign(1, boundsOf(valid));
    r.rects_ = combineRects({}, valid, rgnOr);
    return r;
}

ClipRegion ClipRegion::fromPolygons(const std::vector<TcoPointArray>& polygons, bool winding, const TRect& area) {
    ClipRegion r;
    r.masked_ = true;
    double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
    for (const TcoPointArray& p : polygons)
        for (const TcoP& q : p) {
            l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), b = std::max(b, q.y);
        }
    if (!(l <= rr) || !(t <= b)) return r;
    // The pixels the polygons touch, within the area.
    const TRect touched{
        int32_t(std::clamp(std::floor(l + 0.5), -2e9, 2e9)), int32_t(std::clamp(std::floor(t + 0.5), -2e9, 2e9)),
        int32_t(std::clamp(std::ceil(rr + 0.5), -2e9, 2e9)), int32_t(std::clamp(std::ceil(b + 0.5), -2e9, 2e9))};
    r.box_ = tRectIntersection(touched, area);
    if (tRectIsEmpty(r.box_)) {
        r.box_ = TRect{};
        return r;
    }
    rasterizeCoverage(polygons, winding, r.box_, r.mask_);
    return r;
}

ClipRegion ClipRegion::fromMask(const TRect& box, std::vector<uint8_t> coverage) {
    ClipRegion r;
    r.masked_ = true;
    const int64_t w = int64_t(box.Right) - box.Left, h = int64_t(box.Bottom) - box.Top;
    if (w <= 0 || h <= 0 || coverage.size() != size_t(w * h)) return r;
    r.box_ = box;
    r.mask_ = std::move(coverage);
    return r;
}

bool ClipRegion::isEmpty() const {
    if (!masked_) return rects_.empty();
    return std::all_of(mask_.begin(), mask_.end(), [](uint8_t c) { return c == 0; });
}

TRect ClipRegion::bounds() const { return masked_ ? box_ : boundsOf(rects_); }

uint8_t ClipRegion::coverage(int32_t x, int32_t y) const {
    if (masked_) {
        if (x < box_.Left || x >= box_.Right || y < box_.Top || y >= box_.Bottom) return 0;
        return maskRow(y)[x - box_.Left];
    }
    for (const TRect& r : rects_)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return 255;
    return 0;
}

ClipRegion ClipRegion::offset(int32_t dx, int32_t dy) const {
    ClipRegion r = *this;
    auto move = [&](TRect& q) {
        q = {int32_t(std::clamp<int64_t>(int64_t(q.Left) + dx, INT32_MIN / 2, INT32_MAX / 2)),
             int32_t(std::clamp<int64_t>(int64_t(q.Top) + dy, INT32_MIN / 2, INT32_MAX / 2)),
             int32_t(std::clamp<int64_t>(int64_t(q.Right) + dx, INT32_MIN / 2, INT32_MAX / 2)),
             int32_t(std::clamp<int64_t>(int64_t(q.Bottom) + dy, INT32_MIN / 2, INT32_MAX / 2))};
    };
    if (masked_) {
        const TRect before = r.box_;
        move(r.box_);
        // A mask clamped at the ends of the range keeps its size or goes.
        if (r.box_.Right - r.box_.Left != before.Right - before.Left ||
            r.box_.Bottom - r.box_.Top != before.Bottom - before.Top) {
            r.box_ = TRect{};
            r.mask_.clear();
        }
    } else {
        for (TRect& q : r.rects_) move(q);
    }
    return r;
}

ClipRegion ClipRegion::asMask(const TRect& universe) const {
    if (masked_) return *this;
    ClipRegion r;
    r.masked_ = true;
    r.box_ = tRectIntersection(bounds(), universe);
    if (tRectIsEmpty(r.box_)) {
        r.box_ = TRect{};
        return r;
    }
    const int32_t w = r.width();
    r.mask_.assign(size_t(w) * size_t(r.box_.Bottom - r.box_.Top), 0);
    for (const TRect& q : rects_) {
        const TRect c = tRectIntersection(q, r.box_);
        for (int32_t y = c.Top; y < c.Bottom; ++y)
            std::fill_n(r.mask_.data() + size_t(y - r.box_.Top) * size_t(w) + (c.Left - r.box_.Left), c.Right - c.Left,
                        uint8_t(255));
    }
    return r;
}

ClipRegion ClipRegion::combine(const ClipRegion& a, const ClipRegion& b, int32_t mode, const TRect& universe) {
    if (mode == rgnCopy) return b;
    if (!a.masked_ && !b.masked_) {
        ClipRegion r;
        r.rects_ = combineRects(a.rects_, b.rects_, mode);
        if (r.rects_.size() > maxRects) r.rects_.assign(1, boundsOf(r.rects_));
        return r;
    }
    TRect area;
    switch (mode) {
        case rgnAnd: area = tRectIntersection(a.bounds(), b.bounds()); break;
        case rgnDiff: area = a.bounds(); break;
        default: area = tRectUnion(a.bounds(), b.bounds()); break;
    }
    ClipRegion r;
    r.masked_ = true;
    r.box_ = tRectIntersection(area, universe);
    if (tRectIsEmpty(r.box_)) {
        r.box_ = TRect{};
        return r;
    }
    const ClipRegion ma = a.asMask(r.box_), mb = b.asMask(r.box_);
    const int32_t w = r.width();
    r.mask_.assign(size_t(w) * size_t(r.box_.Bottom - r.box_.Top), 0);
    for (int32_t y = r.box_.Top; y < r.box_.Bottom; ++y) {
        uint8_t* out = r.mask_.data() + size_t(y - r.box_.Top) * size_t(w);
        const bool rowA = y >= ma.box_.Top && y < ma.box_.Bottom, rowB = y >= mb.box_.Top && y < mb.box_.Bottom;
        for (int32_t x = r.box_.Left; x < r.box_.Right; ++x) {
            const uint32_t ca = rowA && x >= ma.box_.Left && x < ma.box_.Right ? ma.maskRow(y)[x - ma.box_.Left] : 0;
            const uint32_t cb = rowB && x >= mb.box_.Left && x < mb.box_.Right ? mb.maskRow(y)[x - mb.box_.Left] : 0;
            out[x - r.box_.Left] = mixed(mode, ca, cb);
        }
    }
    return r;
}

}  // namespace trevix
