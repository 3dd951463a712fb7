#include "trevix/canvas/vxDibImages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/bmpFormat.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

namespace {

bool isEmpty(const TRect& r) { return r.Right < r.Left || r.Bottom < r.Top; }

int32_t plusOne(int32_t v) { return v == INT32_MAX ? v : v + 1; }

TRect halfOpen(const TRect& r) { return TRect{r.Left, r.Top, plusOne(r.Right), plusOne(r.Bottom)}; }

int64_t extent(int32_t lo, int32_t hi) { return int64_t(hi) - lo + 1; }

// The part of a w × h bitmap that the clipped part c of its destination r shows, as the
// nearest-pixel drawing maps it (offsets and sizes scaled in proportion and rounded).
TRect sourcePart(const TRect& r, const TRect& c, int32_t w, int32_t h) {
    const double rw = double(extent(r.Left, r.Right)), rh = double(extent(r.Top, r.Bottom));
    const int64_t left = std::clamp<int64_t>(std::llrint((c.Left - double(r.Left)) / rw * w), 0, w - 1);
    const int64_t top = std::clamp<int64_t>(std::llrint((c.Top - double(r.Top)) / rh * h), 0, h - 1);
    // At least one pixel: a small clip of a magnified bitmap still shows the pixel under it.
    const int64_t sw = std::clamp<int64_t>(std::llrint(extent(c.Left, c.Right) / rw * w), 1, w - left);
    const int64_t sh = std::clamp<int64_t>(std::llrint(extent(c.Top, c.Bottom) / rh * h), 1, h - top);
    return TRect{int32_t(left), int32_t(top), int32_t(left + sw - 1), int32_t(top + sh - 1)};
}

// For the destination pixels lo .. hi of the span r0 .. r1 (the whole destination), the source
// pixel of n that each shows: the span's ends on the source's ends, the rest rounded in between;
// a destination one pixel wide shows the middle one. Clipped parts map as the whole would.
std::vector<int32_t> nearestMap(int32_t lo, int32_t hi, int32_t r0, int32_t r1, int32_t n) {
    std::vector<int32_t> map(size_t(int64_t(hi) - lo + 1));
    const int64_t span = extent(r0, r1);
    if (span < 2) {
        std::fill(map.begin(), map.end(), (n - 1) / 2);
        return map;
    }
    const float f = float(n - 1) / float(span - 1);
    for (size_t i = 0; i < map.size(); ++i) {
        const float v = std::nearbyintf(float(int64_t(lo) - r0 + int64_t(i)) * f);
        map[i] = int32_t(std::clamp(v, 0.0f, float(n - 1)));
    }
    return map;
}

void putRow(const Tcolor32* src, Tcolor32* dst, int32_t n, const TresampleMode& mode) {
    if (mode.imageAlpha)
        blendPixelRowScaled(src, dst, n, mode.masterOpacity);
    else
        std::memcpy(dst, src, size_t(n) * sizeof(Tcolor32));
}

// The clip within the pixel memory, and its part within r.
bool clippedTarget(const TdibPixels& dst, const TRect& r, TRect& c) {
    TRect writable;
    return !isEmpty(r) && dst.writableRect(writable) && intersectTRect(c, r, writable);
}

}  // namespace

bool drawPixelArrayInto(TdibPixels& dst, const TRect& r, const Tcolor32* pixels, int32_t w, int32_t h,
                        const TresampleMode& mode, TRect& touched) {
    TRect c;
    if (!pixels || w <= 0 || h <= 0 || !clippedTarget(dst, r, c)) return false;
    const TpixelSource src{pixels, w, h, w};
    resample(src, TRect{0, 0, w, h}, halfOpen(c), halfOpen(r), dst, mode);
    touched = c;
    return true;
}

namespace {

// The rows of a pixel array in memory, read as the bitmap reader reads a stream's rows.
struct TmemoryRows {
    const Tcolor32* pixels;
    int32_t w, h;
    int32_t width() const { return w; }
    int32_t height() const { return h; }
    void readRow(int32_t y, int32_t x, int32_t n, Tcolor32* out) const {
        std::memcpy(out, pixels + size_t(y) * size_t(w) + size_t(x), size_t(n) * sizeof(Tcolor32));
    }
};

// Each destination pixel takes the source pixel of its place in the stretched picture; every
// needed source row is read once, and a repeated row is copied from the destination row above.
template <class Rows>
bool drawNearest(TdibPixels& dst, const TRect& r, Rows& reader, const TresampleMode& mode, TRect& touched) {
    TRect c;
    if (!clippedTarget(dst, r, c)) return false;
    const int32_t cw = c.Right - c.Left + 1, ch = c.Bottom - c.Top + 1;
    const std::vector<int32_t> cols = nearestMap(c.Left, c.Right, r.Left, r.Right, reader.width());
    const std::vector<int32_t> rows = nearestMap(c.Top, c.Bottom, r.Top, r.Bottom, reader.height());
    const int32_t s0 = cols.front(), sw = cols.back() - s0 + 1;
    touched = c;
    std::vector<Tcolor32> source(static_cast<size_t>(sw));
    if (sw == cw && rows.back() - rows.front() + 1 == ch) {
        // One to one: whole rows.
        for (int32_t j = 0; j < ch; ++j) {
            reader.readRow(rows[size_t(j)], s0, sw, source.data());
            putRow(source.data(), dst.row(c.Top + j) + c.Left, cw, mode);
        }
        return true;
    }
    std::vector<Tcolor32> mapped(static_cast<size_t>(cw));
    int32_t lastRow = -1;
    for (int32_t j = 0; j < ch; ++j) {
        Tcolor32* out = dst.row(c.Top + j) + c.Left;
        const int32_t wanted = rows[size_t(j)];
        if (wanted == lastRow && !mode.imageAlpha) {
            // A repeated row: the destination row above already holds it.
            std::memcpy(out, dst.row(c.Top + j - 1) + c.Left, size_t(cw) * sizeof(Tcolor32));
            continue;
        }
        if (wanted != lastRow) {
            reader.readRow(wanted, s0, sw, source.data());
            for (int32_t i = 0; i < cw; ++i) mapped[size_t(i)] = source[size_t(cols[size_t(i)] - s0)];
            lastRow = wanted;
        }
        putRow(mapped.data(), out, cw, mode);
    }
    return true;
}

}  // namespace

bool drawBitmapNearest(TdibPixels& dst, const TRect& r, TbmpRowReader& reader, const TresampleMode& mode,
                       TRect& touched) {
    return drawNearest(dst, r, reader, mode, touched);
}

bool drawPixelsNearest(TdibPixels& dst, const TRect& r, const Tcolor32* pixels, int32_t w, int32_t h,
                       const TresampleMode& mode, TRect& touched) {
    if (!pixels || w <= 0 || h <= 0) return false;
    TmemoryRows rows{pixels, w, h};
    return drawNearest(dst, r, rows, mode, touched);
}

bool drawBitmapPart(TdibPixels& dst, const TRect& r, TbmpRowReader& reader, const TresampleMode& mode, TRect& touched) {
    TRect c;
    if (!clippedTarget(dst, r, c)) return false;
    const TRect s = sourcePart(r, c, reader.width(), reader.height());
    const int32_t sw = s.Right - s.Left + 1, sh = s.Bottom - s.Top + 1;
    std::vector<Tcolor32> part(size_t(sw) * size_t(sh));
    for (int32_t j = 0; j < sh; ++j) reader.readRow(s.Top + j, s.Left, sw, part.data() + size_t(j) * size_t(sw));
    resampleInclusive(TpixelSource{part.data(), sw, sh, sw}, TRect{0, 0, sw - 1, sh - 1}, c, dst, mode);
    touched = c;
    return true;
}

bool drawBitmapSmooth(TdibPixels& dst, const TRect& r, TbmpRowReader& reader, const TresampleMode& mode,
                      TRect& touched) {
    TRect c;
    if (!clippedTarget(dst, r, c)) return false;
    const int32_t w = reader.width(), h = reader.height();
    std::vector<Tcolor32> all;
    try {
        all.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return drawBitmapPart(dst, r, reader, mode, touched);
    } catch (const std::length_error&) {
        return drawBitmapPart(dst, r, reader, mode, touched);
    }
    reader.readAll(all.data());
    resample(TpixelSource{all.data(), w, h, w}, TRect{0, 0, w, h}, halfOpen(c), halfOpen(r), dst, mode);
    touched = c;
    return true;
}

bool drawBitmapInto(TdibPixels& dst, const TRect& r, TStream& bitmap, const TresampleMode& mode, TRect& touched) {
    TbmpRowReader reader(bitmap);
    return mode.filter != 0 ? drawBitmapSmooth(dst, r, reader, mode, touched)
                            : drawBitmapNearest(dst, r, reader, mode, touched);
}

bool drawBitmapAtPixel(TdibPixels& dst, int32_t x, int32_t y, TStream& bitmap, const TresampleMode& mode,
                       TRect& touched) {
    TbmpRowReader reader(bitmap);
    const int64_t right = int64_t(x) + reader.width() - 1, bottom = int64_t(y) + reader.height() - 1;
    if (right > INT32_MAX || bottom > INT32_MAX) return false;
    return drawBitmapNearest(dst, TRect{x, y, int32_t(right), int32_t(bottom)}, reader, mode, touched);
}

bool blitPixels(TdibPixels& dst, const TRect& d, const TdibPixels& src, int32_t sx, int32_t sy, TRect& touched) {
    if (isEmpty(d) || !dst.pixels || !src.pixels) return false;
    // Only pixels inside both memories move.
    const int64_t dx0 = std::max<int64_t>({d.Left, 0, int64_t(d.Left) - sx});
    const int64_t dx1 = std::min<int64_t>({d.Right, dst.width - 1, int64_t(d.Left) - sx + src.width - 1});
    const int64_t dy0 = std::max<int64_t>({d.Top, 0, int64_t(d.Top) - sy});
    const int64_t dy1 = std::min<int64_t>({d.Bottom, dst.height - 1, int64_t(d.Top) - sy + src.height - 1});
    touched = d;
    if (dx1 < dx0 || dy1 < dy0) return true;
    const size_t n = size_t(dx1 - dx0 + 1);
    const int64_t shiftX = int64_t(sx) - d.Left, shiftY = int64_t(sy) - d.Top;
    // Rows in the order that never overwrites a source row before it is read.
    const bool upward = dst.pixels == src.pixels && shiftY < 0;
    for (int64_t k = 0; k <= dy1 - dy0; ++k) {
        const int64_t y = upward ? dy1 - k : dy0 + k;
        std::memmove(dst.row(int32_t(y)) + dx0, src.row(int32_t(y + shiftY)) + (dx0 + shiftX), n * sizeof(Tcolor32));
    }
    return true;
}

}  // namespace trevix
