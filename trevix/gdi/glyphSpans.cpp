#include "trevix/gdi/glyphSpans.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "trevix/geometry/vxGeomLine.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

namespace {

struct TspanTarget {
    const TdibPixels& pixels;
    TRect clip;
    int32_t x, y;
    TspanSink sink;
    bool aliased;

    static void write(int line, int count, const FT_Span* spans, void* user) {
        const TspanTarget& t = *static_cast<const TspanTarget*>(user);
        const int64_t py = int64_t(t.y) - line - 1;
        if (py < t.clip.Top || py >= t.clip.Bottom) return;
        Tcolor32* row = t.pixels.row(int32_t(py));
        constexpr int32_t chunk = 256;
        uint32_t cells[chunk];
        for (int i = 0; i < count; ++i) {
            uint32_t coverage = spans[i].coverage;
            if (t.aliased) coverage = coverage >= 128 ? 255 : 0;
            if (coverage == 0) continue;
            const int64_t from = std::max<int64_t>(int64_t(t.x) + spans[i].x, t.clip.Left);
            const int64_t to = std::min<int64_t>(int64_t(t.x) + spans[i].x + spans[i].len, t.clip.Right);
            for (int64_t px = from; px < to; px += chunk) {
                const int32_t n = int32_t(std::min<int64_t>(chunk, to - px));
                std::fill(cells, cells + n, coverage);
                t.sink(row + px, int32_t(px), int32_t(py), n, cells);
            }
        }
    }
};

struct Tpt {
    double x, y;
};

// The contours of an outline, mapped to device space (pixel edges, y downward), their curves
// flattened where they can reach the box and replaced by their chords where they cannot.
class TcontourFlattener {
public:
    TcontourFlattener(double scale, double x, double y, const TRect& box) : k_(scale), x_(x), y_(y), box_(box) {}

    std::vector<std::vector<Tpt>> contours;

    static int moveTo(const FT_Vector* to, void* user) {
        auto& f = *static_cast<TcontourFlattener*>(user);
        f.contours.emplace_back();
        f.add(f.map(to));
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        auto& f = *static_cast<TcontourFlattener*>(user);
        f.add(f.map(to));
        return 0;
    }
    static int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
        auto& f = *static_cast<TcontourFlattener*>(user);
        const Tpt p0 = f.last(), p1 = f.map(c), p2 = f.map(to);
        const int32_t n = f.steps({p0, p1, p2});
        for (int32_t i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            f.add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
        }
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto& f = *static_cast<TcontourFlattener*>(user);
        const Tpt p0 = f.last(), p1 = f.map(c1), p2 = f.map(c2), p3 = f.map(to);
        const int32_t n = f.steps({p0, p1, p2, p3});
        for (int32_t i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            f.add({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        return 0;
    }

private:
    Tpt map(const FT_Vector* v) const { return {x_ + k_ * double(v->x) / 64, y_ - k_ * double(v->y) / 64}; }
    Tpt last() const { return contours.back().back(); }
    void add(const Tpt& p) {
        if (contours.empty()) contours.emplace_back();
        contours.back().push_back(p);
    }
    // Segments for a curve given by its control points: one (the chord) when their hull misses
    // the box, so the curve cannot show; else enough to stay within a fraction of a pixel.
    int32_t steps(std::initializer_list<Tpt> control) const {
        double l = HUGE_VAL, t = HUGE_VAL, r = -HUGE_VAL, b = -HUGE_VAL, length = 0;
        const Tpt* prev = nullptr;
        for (const Tpt& p : control) {
            l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
            if (prev) length += std::hypot(p.x - prev->x, p.y - prev->y);
            prev = &p;
        }
        if (r < box_.Left || l > box_.Right || b < box_.Top || t > box_.Bottom) return 1;
        const double n = std::ceil(std::sqrt(length) * 2);
        return std::isfinite(n) ? int32_t(std::clamp(n, 1.0, 1024.0)) : 1;
    }

    double k_, x_, y_;
    TRect box_;
};

}  // namespace

void renderScaledOutlineSpans(FT_Library library, const FT_Outline_& outline, double scale, double x, double y,
                              const TRect& clip, const TdibPixels& pixels, TspanSink sink) {
    if (!pixels.pixels || !sink || !std::isfinite(scale) || !std::isfinite(x) || !std::isfinite(y)) return;
    const TRect c = tRectIntersection(clip, TRect{0, 0, pixels.width, pixels.height});
    if (c.Left >= c.Right || c.Top >= c.Bottom) return;
    // A pixel of margin keeps the cut edges off the pixels that show.
    const TRect box{c.Left - 1, c.Top - 1, c.Right + 1, c.Bottom + 1};
    TcontourFlattener flat(scale, x, y, box);
    FT_Outline_Funcs funcs{};
    funcs.move_to = &TcontourFlattener::moveTo;
    funcs.line_to = &TcontourFlattener::lineTo;
    funcs.conic_to = &TcontourFlattener::conicTo;
    funcs.cubic_to = &TcontourFlattener::cubicTo;
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &flat) != 0) return;

    // Cut each contour to the box; what is left lies within a few pixels of the origin below.
    const double bl = box.Left, bt = box.Top, br = box.Right, bb = box.Bottom;
    auto crossX = [](double at) {
        return [at](const Tpt& a, const Tpt& b) { return Tpt{at, a.y + (b.y - a.y) * (at - a.x) / (b.x - a.x)}; };
    };
    auto crossY = [](double at) {
        return [at](const Tpt& a, const Tpt& b) { return Tpt{a.x + (b.x - a.x) * (at - a.y) / (b.y - a.y), at}; };
    };
    std::vector<FT_Vector> points;
    std::vector<std::remove_pointer_t<decltype(FT_Outline::contours)>> ends;
    std::vector<Tpt> a, b;
    for (std::vector<Tpt>& contour : flat.contours) {
        clipPolygonToSide(
            contour, a, [bl](const Tpt& p) { return p.x >= bl; }, crossX(bl));
        clipPolygonToSide(
            a, b, [br](const Tpt& p) { return p.x <= br; }, crossX(br));
        clipPolygonToSide(
            b, a, [bt](const Tpt& p) { return p.y >= bt; }, crossY(bt));
        clipPolygonToSide(
            a, b, [bb](const Tpt& p) { return p.y <= bb; }, crossY(bb));
        if (b.size() < 3) continue;
        // An outline holds at most 32767 points.
        if (points.size() + b.size() > 32767) break;
        for (const Tpt& p : b)
            points.push_back(
                {FT_Pos(std::lround((p.x - box.Left) * 64)), FT_Pos(std::lround((box.Bottom - p.y) * 64))});
        ends.push_back(decltype(ends)::value_type(points.size() - 1));
    }
    if (points.empty()) return;
    std::vector<char> tags(points.size(), FT_CURVE_TAG_ON);
    FT_Outline cut{};
    cut.n_points = decltype(cut.n_points)(points.size());
    cut.n_contours = decltype(cut.n_contours)(ends.size());
    cut.points = points.data();
    cut.tags = tags.data();
    cut.contours = ends.data();
    cut.flags = outline.flags & FT_OUTLINE_EVEN_ODD_FILL;
    renderOutlineSpans(library, cut, box.Left, box.Bottom, clip, pixels, sink);
}

void renderOutlineSpans(FT_Library library, FT_Outline_& outline, int32_t x, int32_t y, const TRect& clip,
                        const TdibPixels& pixels, TspanSink sink, bool aliased) {
    if (!pixels.pixels || !sink) return;
    const TRect c = tRectIntersection(clip, TRect{0, 0, pixels.width, pixels.height});
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // Outline space: pixels from the origin, y upward.
    const int64_t left = std::max<int64_t>(int64_t(c.Left) - x, box.xMin >> 6);
    const int64_t right = std::min<int64_t>(int64_t(c.Right) - x, (box.xMax + 63) >> 6);
    const int64_t bottom = std::max<int64_t>(int64_t(y) - c.Bottom, box.yMin >> 6);
    const int64_t top = std::min<int64_t>(int64_t(y) - c.Top, (box.yMax + 63) >> 6);
    if (left >= right || bottom >= top) return;
    TspanTarget target{pixels, c, x, y, sink, aliased};
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &TspanTarget::write;
    params.user = &target;
    params.clip_box = FT_BBox{FT_Pos(left), FT_Pos(bottom), FT_Pos(right), FT_Pos(top)};
    FT_Outline_Render(library, &outline, &params);
}

}  // namespace trevix
