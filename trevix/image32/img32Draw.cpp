#include "trevix/image32/img32Draw.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vxGeomLine.h"

namespace trevix {

bool TCustomRenderer::Initialize(TImage32& target) {
    image_ = &target;
    return !target.isEmpty();
}

void TColorRenderer::RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) {
    Tcolor32* p = row(y) + x1;
    const bool opaque = (colour_ >> 24) == 255;
    for (int32_t i = 0, n = x2 - x1 + 1; i < n; ++i) {
        const uint32_t c = alpha[i];
        if (c == 0) continue;
        if (c == 255 && opaque) p[i] = colour_;
        else p[i] = blendOver(colourAtCoverage(colour_, c), p[i]);
    }
}

void TMaskRenderer::RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) {
    Tcolor32* p = row(y) + x1;
    for (int32_t i = 0, n = x2 - x1 + 1; i < n; ++i) {
        const uint32_t c = alpha[i];
        if (c == 255) continue;
        const uint32_t a = ((p[i] >> 24) * c + 127) / 255;
        p[i] = a == 0 ? 0 : (p[i] & 0x00FFFFFFu) | (a << 24);
    }
}

namespace {

// The polygon cut to a rectangle (Sutherland-Hodgman, in doubles), so that coordinates far
// outside the image fit the rasteriser's single precision without bending its edges. Cutting
// against a convex region keeps the area inside it under either fill rule.
void clipToRect(const TPathD& polygon, const TdRect& r, TPathD& out, TPathD& scratch) {
    out = polygon;
    auto pass = [&](auto inside, auto cross) {
        scratch.swap(out);
        clipPolygonToSide(scratch, out, inside, cross);
    };
    auto atX = [](double x) {
        return [x](const TcoP& a, const TcoP& b) {
            const double t = (x - a.x) / (b.x - a.x);
            return TcoP{x, a.y + (b.y - a.y) * t};
        };
    };
    auto atY = [](double y) {
        return [y](const TcoP& a, const TcoP& b) {
            const double t = (y - a.y) / (b.y - a.y);
            return TcoP{a.x + (b.x - a.x) * t, y};
        };
    };
    pass([&](const TcoP& p) { return p.x >= r.left; }, atX(r.left));
    pass([&](const TcoP& p) { return p.x <= r.right; }, atX(r.right));
    pass([&](const TcoP& p) { return p.y >= r.top; }, atY(r.top));
    pass([&](const TcoP& p) { return p.y <= r.bottom; }, atY(r.bottom));
}

bool isFinitePath(const TPathD& path) {
    for (const TcoP& p : path)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

struct TfillJob {
    TFillRule rule;
    TCustomRenderer* renderer;
    std::vector<uint8_t> alpha;
    // With a coverage plane (renderers that see uncovered pixels): the plane and its rectangle.
    std::vector<uint8_t>* plane = nullptr;
    TRect planeRect;
};

void toAlpha(const float* values, uint8_t* out, int32_t n, TFillRule rule) {
    if (rule == frNonZero) {
        for (int32_t i = 0; i < n; ++i) {
            const float v = std::fabs(values[i]);
            out[i] = v >= 1 ? 255 : uint8_t(v * 255.0f + 0.5f);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            float v = std::fmod(std::fabs(values[i]), 2.0f);
            if (v > 1) v = 2 - v;
            out[i] = uint8_t(v * 255.0f + 0.5f);
        }
    }
}

void spanProc(void* data, const TSpan& span, int32_t y) {
    auto& job = *static_cast<TfillJob*>(data);
    const int32_t n = span.X2 - span.X1 + 1;
    if (job.plane) {
        uint8_t* row = job.plane->data() + size_t(y - job.planeRect.Top) * size_t(RectWidth(job.planeRect));
        toAlpha(span.values, row + (span.X1 - job.planeRect.Left), n, job.rule);
        return;
    }
    if (int32_t(job.alpha.size()) < n) job.alpha.resize(size_t(n));
    toAlpha(span.values, job.alpha.data(), n, job.rule);
    if (const uint32_t o = job.renderer->opacity; o < 255)
        for (int32_t i = 0; i < n; ++i) job.alpha[size_t(i)] = uint8_t((job.alpha[size_t(i)] * o + 127) / 255);
    job.renderer->RenderProc(span.X1, span.X2, y, job.alpha.data());
}

}  // namespace

void DrawPolygon(TImage32& image, const TPathsD& polygons, TFillRule rule, TCustomRenderer& renderer,
                 const TRect& clip) {
    if (image.isEmpty() || !renderer.Initialize(image)) return;
    TRect area = IsEmptyRect(clip) ? image.bounds() : IntersectRect(clip, image.bounds());
    if (IsEmptyRect(area)) return;

    // A little beyond the area, so that the rasteriser's own cut decides the edge pixels.
    const TdRect bounds{area.Left - 16.0, area.Top - 16.0, area.Right + 16.0, area.Bottom + 16.0};
    TfloatPolyPolygon floats;
    floats.reserve(polygons.size());
    TPathD clipped, scratch;
    for (const TPathD& polygon : polygons) {
        if (polygon.size() < 3 || !isFinitePath(polygon)) continue;
        const TdRect box = GetBoundsD(polygon);
        const bool inside =
            box.left >= bounds.left && box.right <= bounds.right && box.top >= bounds.top && box.bottom <= bounds.bottom;
        const TPathD* source = &polygon;
        if (!inside) {
            clipToRect(polygon, bounds, clipped, scratch);
            if (clipped.size() < 3) continue;
            source = &clipped;
        }
        TfloatPolygon& f = floats.emplace_back();
        f.reserve(source->size());
        for (const TcoP& p : *source) f.push_back(TcoPB4{float(p.x), float(p.y)});
    }

    TfillJob job{rule, &renderer, {}, nullptr, area};
    const TfloatRect fclip{float(area.Left), float(area.Top), float(area.Right), float(area.Bottom)};
    if (!renderer.RendersUncovered()) {
        if (!floats.empty()) renderPolyPolygon(floats, fclip, spanProc, &job);
        return;
    }
    std::vector<uint8_t> plane(size_t(RectWidth(area)) * size_t(RectHeight(area)), 0);
    job.plane = &plane;
    if (!floats.empty()) renderPolyPolygon(floats, fclip, spanProc, &job);
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        renderer.RenderProc(area.Left, area.Right - 1, y, plane.data() + size_t(y - area.Top) * size_t(RectWidth(area)));
}

void DrawPolygon(TImage32& image, const TPathsD& polygons, TFillRule rule, Tcolor32 colour,
                 TCustomRendererCache* cache) {
    if ((colour >> 24) == 0) return;
    TColorRenderer local;
    TColorRenderer& renderer = cache ? cache->ColorRenderer() : local;
    renderer.SetColor(colour);
    DrawPolygon(image, polygons, rule, renderer);
}

}  // namespace trevix
