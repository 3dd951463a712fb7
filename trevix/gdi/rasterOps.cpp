#include "trevix/gdi/rasterOps.h"

#include <algorithm>
#include <cmath>

#include "trevix/geometry/vxGeomTRect.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

namespace {

// Bit by bit: the result bit is bit (p << 2 | s << 1 | d) of the table. Each of the eight
// combinations contributes where its mask of bits is set.
uint32_t ternary(uint32_t table, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (uint32_t k = 0; k < 8; ++k) {
        if (!((table >> k) & 1)) continue;
        const uint32_t mp = (k & 4) ? p : ~p, ms = (k & 2) ? s : ~s, md = (k & 1) ? d : ~d;
        r |= mp & ms & md;
    }
    return r;
}

int32_t clampPixel(double v) { return int32_t(std::clamp(v, -1e9, 1e9)); }

// The device box of points, in whole pixels whose centres may lie inside, within area's clips.
TRect pixelBox(const PixelArea& area, const TcoP* p, int n) {
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (int i = 0; i < n; ++i) {
        l = std::min(l, p[i].x), r = std::max(r, p[i].x), t = std::min(t, p[i].y), b = std::max(b, p[i].y);
    }
    if (!(l <= r) || !(t <= b)) return {};
    const TRect box{clampPixel(std::floor(l)), clampPixel(std::floor(t)), clampPixel(std::ceil(r) + 1),
                    clampPixel(std::ceil(b) + 1)};
    return tRectIntersection(box, area.bounds());
}

// Calls paint(x, y, pixel) for every pixel of box inside the area's clips.
template <typename Paint>
void forEachPixel(const PixelArea& area, const TRect& box, Paint paint) {
    for (const TRect& clip : area.clips) {
        const TRect part = tRectIntersection(clip, box);
        for (int32_t y = part.Top; y < part.Bottom; ++y) {
            uint32_t* row = area.target.pixels + ptrdiff_t(y) * area.target.stride;
            for (int32_t x = part.Left; x < part.Right; ++x) paint(x, y, row[x]);
        }
    }
}

uint32_t channel16(uint32_t a, uint32_t b, double t) {
    const double v = a + (double(b) - a) * t;
    return uint32_t(std::clamp(std::lround(v / 257.0), 0L, 255L));
}

uint32_t gradientPixel(GradientColour c0, GradientColour c1, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 0xFF000000 | channel16(c0.red, c1.red, t) << 16 | channel16(c0.green, c1.green, t) << 8 |
        channel16(c0.blue, c1.blue, t);
}

}  // namespace

uint32_t rop2Apply(int32_t mode, uint32_t pen, uint32_t dst) {
    if (mode < 1 || mode > 16) return pen | 0xFF000000;
    // The table of a binary operation over (pen, destination): bit (p << 1 | d) of mode - 1.
    const uint32_t t = uint32_t(mode - 1);
    uint32_t table = 0;
    for (uint32_t k = 0; k < 8; ++k) table |= ((t >> (((k >> 2) & 1) << 1 | (k & 1))) & 1) << k;
    return 0xFF000000 | (ternary(table, pen, 0, dst) & 0xFFFFFF);
}

uint32_t rop3Apply(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t dst) {
    return 0xFF000000 | (ternary((rop >> 16) & 0xFF, pattern, source, dst) & 0xFFFFFF);
}

bool rop3UsesSource(uint32_t rop) {
    const uint32_t t = (rop >> 16) & 0xFF;
    // The source matters when flipping its bit changes some outcome.
    return ((t >> 2) & 0x33) != (t & 0x33);
}

bool rop3UsesPattern(uint32_t rop) {
    const uint32_t t = (rop >> 16) & 0xFF;
    return (t >> 4) != (t & 0x0F);
}

bool PixelArea::contains(int32_t x, int32_t y) const {
    for (const TRect& c : clips)
        if (x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom) return true;
    return false;
}

TRect PixelArea::bounds() const {
    TRect box;
    for (const TRect& c : clips) {
        if (tRectIsEmpty(c)) continue;
        box = tRectIsEmpty(box) ? c
                                : TRect{std::min(box.Left, c.Left), std::min(box.Top, c.Top),
                                        std::max(box.Right, c.Right), std::max(box.Bottom, c.Bottom)};
    }
    return box;
}

void blitWithRop(const PixelArea& area, const ArgbImage& image, const TRect& source, const TcoP corners[3],
                 uint32_t rop, uint32_t backRop, const ArgbImage* mask, uint32_t pattern) {
    const int32_t sw = source.Right - source.Left, sh = source.Bottom - source.Top;
    if (!area.target.pixels || sw <= 0 || sh <= 0) return;
    // Device -> source: the inverse of the map of the source rectangle onto the parallelogram.
    const TcoP c0 = corners[0];
    const double ux = (corners[1].x - c0.x) / sw, uy = (corners[1].y - c0.y) / sw;
    const double vx = (corners[2].x - c0.x) / sh, vy = (corners[2].y - c0.y) / sh;
    const double det = ux * vy - uy * vx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;
    const TcoP all[4] = {
        corners[0], corners[1], corners[2], {corners[1].x + corners[2].x - c0.x, corners[1].y + corners[2].y - c0.y}};
    forEachPixel(area, pixelBox(area, all, 4), [&](int32_t x, int32_t y, uint32_t& pixel) {
        const double px = x - c0.x, py = y - c0.y;
        const double s = (px * vy - py * vx) / det, t = (py * ux - px * uy) / det;
        if (!(s >= 0) || !(t >= 0) || s >= sw || t >= sh) return;
        const int32_t sx = source.Left + int32_t(s), sy = source.Top + int32_t(t);
        const uint32_t texel = image.pixels[ptrdiff_t(sy) * image.stride + sx];
        if ((texel >> 24) == 0) return;
        uint32_t op = rop;
        if (mask && sx < mask->width && sy < mask->height &&
            (mask->pixels[ptrdiff_t(sy) * mask->stride + sx] & 0xFFFFFF) == 0)
            op = backRop;
        pixel = rop3Apply(op, pattern, texel, pixel);
    });
}

void fillGradientRect(const PixelArea& area, const TM33& map, TcoP topLeft, TcoP bottomRight, GradientColour c0,
                      GradientColour c1, bool vertical) {
    if (!area.target.pixels) return;
    const double l = std::min(topLeft.x, bottomRight.x), r = std::max(topLeft.x, bottomRight.x);
    const double t = std::min(topLeft.y, bottomRight.y), b = std::max(topLeft.y, bottomRight.y);
    if (!(r > l) || !(b > t)) return;
    TM33 inverse;
    m33Inverse(map, inverse);
    const double det = m33Determinant(map);
    if (!std::isfinite(det) || det == 0) return;
    const TcoP corners[4] = {m33Map(map, l, t), m33Map(map, r, t), m33Map(map, r, b), m33Map(map, l, b)};
    forEachPixel(area, pixelBox(area, corners, 4), [&](int32_t x, int32_t y, uint32_t& pixel) {
        // Pixels whose centres fall inside, as rectangles cover them.
        const TcoP q = m33Map(inverse, x, y);
        if (!(q.x >= l) || !(q.x < r) || !(q.y >= t) || !(q.y < b)) return;
        pixel = vertical ? gradientPixel(c0, c1, (q.y - t) / (b - t)) : gradientPixel(c0, c1, (q.x - l) / (r - l));
    });
}

void fillGradientTriangle(const PixelArea& area, const TcoP p[3], const GradientColour c[3]) {
    if (!area.target.pixels) return;
    const double det = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;
    forEachPixel(area, pixelBox(area, p, 3), [&](int32_t x, int32_t y, uint32_t& pixel) {
        // Barycentric weights of the pixel centre.
        const double w1 = ((x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (y - p[0].y)) / det;
        const double w2 = ((p[1].x - p[0].x) * (y - p[0].y) - (x - p[0].x) * (p[1].y - p[0].y)) / det;
        const double w0 = 1 - w1 - w2;
        constexpr double edge = -1e-9;
        if (w0 < edge || w1 < edge || w2 < edge) return;
        auto mix = [&](uint16_t a, uint16_t b, uint16_t d) {
            const double v = (w0 * a + w1 * b + w2 * d) / 257.0;
            return uint32_t(std::clamp(std::lround(v), 0L, 255L));
        };
        pixel = 0xFF000000 | mix(c[0].red, c[1].red, c[2].red) << 16 | mix(c[0].green, c[1].green, c[2].green) << 8 |
            mix(c[0].blue, c[1].blue, c[2].blue);
    });
}

bool hatchAt(uint32_t style, int32_t x, int32_t y) {
    const int32_t u = x & 7, v = y & 7;
    switch (style) {
        case 0: return v == 0;  // horizontal
        case 1: return u == 0;  // vertical
        case 2: return u == v;  // forward diagonal, down from left to right
        case 3: return ((u + v) & 7) == 7;  // backward diagonal, up from left to right
        case 4: return u == 0 || v == 0;  // cross
        case 5: return u == v || ((u + v) & 7) == 7;  // diagonal cross
        default: return true;
    }
}

}  // namespace trevix
