#include "trevix/canvas/vxTexels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

int32_t roundedDistance(const TPoint& a, const TPoint& b) {
    const double d = std::round(std::hypot(double(b.X) - a.X, double(b.Y) - a.Y));
    return int32_t(std::min(d, double(INT32_MAX)));
}

// The longest ramp of a horizontal or vertical gradient; a longer gradient stretches it.
constexpr int32_t maxAxisTexels = 65536;

// An index of the fixed-point texel space (8 fraction bits) as a whole texel, held in int32.
int32_t wholeTexel(int64_t u) {
    const int64_t c = u >> 8;
    return int32_t(std::clamp<int64_t>(c, INT32_MIN, INT32_MAX));
}

Tcolor32 clearIfTransparent(Tcolor32 c) { return (c >> 24) == 0 ? 0 : c; }

// The writes of texels that also take whole runs at once, with the same result per pixel.
struct TcopyTexels {
    void operator()(Tcolor32 c, Tcolor32& d, int32_t) const { d = c; }
    void run(const Tcolor32* s, Tcolor32* d, int32_t n, int32_t) const {
        std::memcpy(d, s, size_t(n) * sizeof(Tcolor32));
    }
};

struct TblendTexels {
    void operator()(Tcolor32 c, Tcolor32& d, int32_t) const { blendPixel(c, d); }
    void run(const Tcolor32* s, Tcolor32* d, int32_t n, int32_t) const { blendPixelRow(s, d, n); }
};

// Blends through a coverage mask indexed from the span's first pixel.
struct TmaskTexels {
    const int32_t* mask;
    void operator()(Tcolor32 c, Tcolor32& d, int32_t i) const { blendPixelScaled(c, d, mask[i]); }
    void run(const Tcolor32* s, Tcolor32* d, int32_t n, int32_t i) const { blendPixelRowMasked(s, d, mask + i, n); }
};

}  // namespace

namespace {

// The wraps themselves, for the span loops to inline.
inline int32_t repeatIndex(int32_t p, int32_t size) {
    p %= size;
    return p < 0 ? p + size : p;
}

inline int32_t clampIndex(int32_t p, int32_t size) { return p < 0 ? 0 : p >= size ? size - 1 : p; }

}  // namespace

int32_t Ttexels::wrapRepeat(int32_t p, int32_t size) { return repeatIndex(p, size); }

int32_t Ttexels::wrapClamp(int32_t p, int32_t size) { return clampIndex(p, size); }

int32_t Ttexels::wrapMirror(int32_t p, int32_t size) {
    const int64_t period = 2 * int64_t(size);
    int64_t q = p % period;
    if (q < 0) q += period;
    return int32_t(q >= size ? period - q - 1 : q);
}

Ttexels::Ttexels(TvxCanvas* canvas) : canvas(canvas), mapping(std::make_unique<T2AT>()) {}

Ttexels::~Ttexels() = default;

uint8_t Ttexels::renderQuality() { return std::min<uint8_t>(vxSys().renderQuality(), 2); }

void Ttexels::releaseTexels() {
    Tcolor32Array().swap(ownedTexels);
    texels = nullptr;
}

void Ttexels::resetMapping() {
    canvas->getDeviceAT(*mapping);
    mapping->concat(canvas->transform->matrix);
}

void Ttexels::computeInverse() { mapping->inverseFixed12(uX, uY, uC, vX, vY, vC); }

void Ttexels::setWraps(bool repeatX, bool repeatY) {
    wrapX = repeatX ? wrapRepeat : wrapClamp;
    wrapY = repeatY ? wrapRepeat : wrapClamp;
}

void Ttexels::deviceCorners(const TcoRect& r, TPoint corners[4]) const {
    canvas->worldToDevice(r.left, r.top, corners[0].X, corners[0].Y);
    canvas->worldToDevice(r.left, r.bottom, corners[1].X, corners[1].Y);
    canvas->worldToDevice(r.right, r.bottom, corners[2].X, corners[2].Y);
    canvas->worldToDevice(r.right, r.top, corners[3].X, corners[3].Y);
}

// ---- preparation

bool Ttexels::prepare(TfillStyle& fill) {
    switch (fill.kind) {
        case fkTexture: {
            if (!fill.texture) break;
            TfsTexture& t = *fill.texture;
            t.load();
            return prepareTexture(t.bitmap, t.originX(), t.originY(), t.scale, !t.isScaled());
        }
        case fkLinear:
            if (const TLinearGradient* g = fill.linearGradient()) return prepareLinear(*g);
            break;
        case fkRadial:
            if (const TradialGradient* g = fill.radialGradient()) return prepareRadial(*g);
            break;
        default: break;
    }
    releaseTexels();
    return false;
}

bool Ttexels::preparePenFill(TpenStyle& pen) {
    if (!pen.paintsFill() || !pen.fill) return false;
    return prepare(*pen.fill);
}

void Ttexels::releaseTexels(const TfillStyle&) { releaseTexels(); }

void Ttexels::releasePenTexels(const TpenStyle& pen) {
    if (pen.paintsFill() && pen.fill) releaseTexels(*pen.fill);
}

bool Ttexels::prepareTexture(Tdib32Data* bitmap, double x, double y, double scale, bool pinned) {
    releaseTexels();
    const Tcolor32* px = bitmap ? bitmap->pixelPtr() : nullptr;
    if (!px || bitmap->width() < 1 || bitmap->height() < 1) return false;
    canvas->worldToDevice(x, y, originX, originY);
    texWidth = bitmap->width();
    texHeight = bitmap->height();
    texels = px;
    const bool library = vxSys().isLibraryTexture(bitmap);
    setWraps(library, library);
    transformed = pinned ? 0 : 1;
    if (transformed) {
        resetMapping();
        mapping->translate(x, y);
        mapping->scaleUniform(scale);
        mapping->scaleUniform(TvxSysBase::stdLen);
        mapping->scale(1, -1);
        computeInverse();
    }
    return true;
}

bool Ttexels::prepareLinear(const TLinearGradient& g) {
    releaseTexels();
    const TcoRect& r = g.refRect;
    TPoint c[4];  // left-top, left-bottom, right-bottom, right-top
    deviceCorners(r, c);
    originX = c[0].X;
    originY = c[0].Y;
    const bool upright = c[0].Y == c[3].Y && c[3].X >= c[0].X && c[1].X == c[0].X && c[1].Y > c[0].Y;
    const double width = r.right - r.left, height = r.top - r.bottom;
    if (g.isPureHorizontalInBox() || g.isPureVerticalInBox()) {
        const bool alongX = g.isPureHorizontalInBox();
        const int32_t length = roundedDistance(c[0], alongX ? c[3] : c[1]);
        const int32_t n = std::clamp(length, 1, maxAxisTexels);
        texWidth = alongX ? n : 1;
        texHeight = alongX ? 1 : n;
        setWraps(!alongX, alongX);
        ownedTexels = g.axisRamp(n);
        resetMapping();
        mapping->translate(r.left, r.top);
        mapping->scaleUniform((alongX ? width : height) / n);
        mapping->scale(1, -1);
        transformed = upright && length <= maxAxisTexels ? 0 : 1;
    } else {
        const double len = g.length();
        const double device = canvas->worldLenToDeviceF(len * std::max(width, height));
        // A damaged gradient or mapping can give no length at all: one texel then.
        texWidth = std::isfinite(device) ? int32_t(std::clamp(std::round(device), 1.0, 1000.0)) : 1;
        texHeight = 1;
        wrapX = g.spread == spreadRepeat ? wrapRepeat : g.spread == spreadReflect ? wrapMirror : wrapClamp;
        wrapY = wrapRepeat;
        ownedTexels = g.colourRamp(texWidth);
        resetMapping();
        TcoRect box;
        box.right = 1;
        box.bottom = -1;
        box.valid = true;
        mapping->mapRect(box, r);
        mapping->scale(1, -1);
        g.buildTransform(*mapping);
        TcoP start;
        double angle = 0;
        g.startAndAngle(start, angle);
        mapping->translate(start.x, start.y);
        mapping->rotate(angle);
        mapping->scaleUniform(len / texWidth);
        transformed = 1;
    }
    ownedTexels.resize(size_t(texWidth) * size_t(texHeight), 0);
    texels = ownedTexels.data();
    computeInverse();
    return true;
}

bool Ttexels::prepareRadial(const TradialGradient& g) {
    releaseTexels();
    TPoint c[4];
    deviceCorners(g.refRect, c);
    originX = c[0].X;
    originY = c[0].Y;
    const bool upright = c[0].Y == c[3].Y && c[3].X >= c[0].X && c[1].X == c[0].X && c[1].Y > c[0].Y;
    const int32_t w = std::max(1, roundedDistance(c[0], c[3]));
    const int32_t h = std::max(1, roundedDistance(c[0], c[1]));
    int32_t n = std::max(w, h);
    const bool rich = g.stops.size() > 2 || g.spread != spreadPad;
    const uint8_t quality = renderQuality();
    int32_t cap;
    if (printerCanvas)
        cap = 600;
    else if (quality == 0)
        cap = g.spread == spreadRepeat ? 400 : 200;
    else
        cap = rich ? (quality == 2 ? 600 : 400) : 200;
    const bool capped = n > cap;
    if (capped) n = cap;
    texWidth = texHeight = n;
    setWraps(false, false);
    ownedTexels = g.radialPixels(n);
    ownedTexels.resize(size_t(n) * size_t(n), 0);
    texels = ownedTexels.data();
    resetMapping();
    TcoRect square;
    square.right = n;
    square.bottom = -n;
    square.valid = true;
    mapping->mapRect(square, g.refRect);
    mapping->scale(1, -1);
    computeInverse();
    transformed = g.hasOps() || capped || !upright || std::abs(w - h) > 1 ? 1 : 0;
    return true;
}

// ---- sampling

Tcolor32 Ttexels::bilinear(int32_t x, int32_t y, bool clearTransparent) const {
    const int64_t u = (int64_t(uX) * x + int64_t(uY) * y + uC + 7) >> 4;
    const int64_t v = (int64_t(vX) * x + int64_t(vY) * y + vC + 7) >> 4;
    const int32_t r0 = wholeTexel(v);
    return mixAround(u, v, wrapY(r0, texHeight), wrapY(r0 == INT32_MAX ? r0 : r0 + 1, texHeight), clearTransparent);
}

Tcolor32 Ttexels::mixAround(int64_t u, int64_t v, int32_t row0, int32_t row1, bool clearTransparent) const {
    const int32_t c0 = wholeTexel(u);
    const int32_t col0 = wrapX(c0, texWidth), col1 = wrapX(c0 == INT32_MAX ? c0 : c0 + 1, texWidth);
    Tcolor32 t00 = texel(col0, row0), t10 = texel(col1, row0), t01 = texel(col0, row1), t11 = texel(col1, row1);
    if (clearTransparent) {
        t00 = clearIfTransparent(t00);
        t10 = clearIfTransparent(t10);
        t01 = clearIfTransparent(t01);
        t11 = clearIfTransparent(t11);
    }
    const int32_t fu = int32_t(u & 255), fv = int32_t(v & 255);
    return mixColors4(t00, t10, t01, t11, 255 - fu, 255 - fv);
}

void Ttexels::sampleNearest(int32_t x, int32_t y, Tcolor32& colour) const {
    colour = texels ? texel(wrapX(x - originX, texWidth), wrapY(y - originY, texHeight)) : 0;
}

void Ttexels::sampleBilinear(int32_t x, int32_t y, Tcolor32& colour) const {
    colour = texels ? bilinear(x, y, true) : 0;
}

void Ttexels::samplerOf(TsampleProc& proc, void*& data) {
    data = this;
    if (transformed)
        proc = [](void* d, int32_t x, int32_t y, Tcolor32& c) { static_cast<Ttexels*>(d)->sampleBilinear(x, y, c); };
    else
        proc = [](void* d, int32_t x, int32_t y, Tcolor32& c) { static_cast<Ttexels*>(d)->sampleNearest(x, y, c); };
}

template <class Write>
void Ttexels::nearestSpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, Write write) const {
    if (x1 < x0 || !texels) return;
    const Tcolor32* row = texels + int64_t(wrapY(y - originY, texHeight)) * texWidth;
    const bool clamp = wrapX == wrapClamp;
    if (!clamp && wrapX != wrapRepeat) {
        for (int32_t x = x0, i = 0; x <= x1; ++x, ++i) write(row[wrapX(x - originX, texWidth)], dst[i], i);
        return;
    }
    // Repeating and clamped rows fall into runs of consecutive texels (or, clamped outside the
    // grid, of one texel), each found with one wrap.
    const int32_t n = x1 - x0 + 1;
    const int32_t u0 = x0 - originX;
    for (int32_t i = 0; i < n;) {
        const int32_t u = u0 + i;
        if (clamp && (u < 0 || u >= texWidth)) {
            const Tcolor32 c = row[u < 0 ? 0 : texWidth - 1];
            const int32_t end = u < 0 ? int32_t(std::min<int64_t>(n, int64_t(i) - u)) : n;
            for (; i < end; ++i) write(c, dst[i], i);
            continue;
        }
        const int32_t col = clamp ? u : repeatIndex(u, texWidth);
        const int32_t run = std::min(n - i, texWidth - col);
        const Tcolor32* src = row + col;
        Tcolor32* out = dst + i;
        if constexpr (requires { write.run(src, out, run, i); })
            write.run(src, out, run, i);
        else
            for (int32_t k = 0; k < run; ++k) write(src[k], out[k], i + k);
        i += run;
    }
}

template <class Write>
void Ttexels::bilinearSpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, bool clearTransparent, Write write) const {
    if (x1 < x0 || !texels) return;
    const int64_t uRow = int64_t(uY) * y + uC + 7, vRow = int64_t(vY) * y + vC + 7;
    // Without a vertical change along the row, the two texel rows are the same for every pixel.
    const bool fixedRows = vX == 0;
    const int64_t vFixed = vRow >> 4;
    const int32_t r0Fixed = wholeTexel(vFixed);
    const int32_t row0Fixed = wrapY(r0Fixed, texHeight);
    const int32_t row1Fixed = wrapY(r0Fixed == INT32_MAX ? r0Fixed : r0Fixed + 1, texHeight);
    const bool clampY = wrapY == wrapClamp, repeatY = wrapY == wrapRepeat;
    const int32_t width = texWidth, height = texHeight;
    const Tcolor32* const grid = texels;
    const TwrapProc wrapColumns = wrapX;
    auto wrapRow = [&](int32_t r) {
        if (clampY) return clampIndex(r, height);
        if (repeatY) return height == 1 ? 0 : repeatIndex(r, height);
        return wrapY(r, height);
    };
    // The row goes in chunks: the four texels and two weights of each pixel gathered, mixed
    // together, then written.
    constexpr int32_t chunk = 128;
    Tcolor32 t00[chunk], t10[chunk], t01[chunk], t11[chunk], mixed[chunk];
    int32_t wu[chunk], wv[chunk];
    const int32_t n = x1 - x0 + 1;
    const int64_t stepU = uX, stepV = vX;
    int64_t uSum = stepU * x0 + uRow, vSum = stepV * x0 + vRow;  // before the shift to texel space
    // One chunk's texels and weights; the column wrap (0 clamp, 1 repeat, 2 other) and whether the
    // grid is one row (the ramps of gradients) are fixed for the loop.
    auto gather = [&](auto oneRow, auto columnWrap, int32_t m) {
        constexpr int xWrap = decltype(columnWrap)::value;
        auto wrapColumn = [&](int32_t c) {
            if constexpr (xWrap == 0) return clampIndex(c, width);
            if constexpr (xWrap == 1) return repeatIndex(c, width);
            return wrapColumns(c, width);
        };
        int32_t row0 = row0Fixed, row1 = row1Fixed;
        int32_t fv = int32_t(vFixed & 255);
        // Clamped texels whose whole chunk lies inside the grid, as a gradient's ramp mostly does:
        // no index needs its clamp, and the loop keeps to plain adds and loads. Linear steps put
        // every pixel between the chunk's first and last.
        if constexpr (xWrap == 0) {
            const int64_t uFirst = uSum >> 4, uLast = (uSum + stepU * (m - 1)) >> 4;
            const int64_t vFirst = vSum >> 4, vLast = (vSum + stepV * (m - 1)) >> 4;
            bool inside = std::min(uFirst, uLast) >= 0 && std::max(uFirst, uLast) < (int64_t(width) - 1) << 8;
            if constexpr (!decltype(oneRow)::value)
                inside = inside && (fixedRows || (clampY && std::min(vFirst, vLast) >= 0 &&
                                                  std::max(vFirst, vLast) < (int64_t(height) - 1) << 8));
            if (inside) {
                for (int32_t k = 0; k < m; ++k, uSum += stepU, vSum += stepV) {
                    const int32_t u = int32_t(uSum >> 4), c0 = u >> 8;
                    const int32_t v = int32_t(vSum >> 4);
                    if (!fixedRows) fv = v & 255;
                    Tcolor32 a, b;
                    if constexpr (decltype(oneRow)::value) {
                        a = grid[c0];
                        b = grid[c0 + 1];
                    } else {
                        if (!fixedRows) {
                            row0 = v >> 8;
                            row1 = row0 + 1;
                        }
                        const Tcolor32* r0p = grid + int64_t(row0) * width + c0;
                        const Tcolor32* r1p = grid + int64_t(row1) * width + c0;
                        a = r0p[0];
                        b = r0p[1];
                        Tcolor32 c = r1p[0], d = r1p[1];
                        if (clearTransparent) {
                            c = clearIfTransparent(c);
                            d = clearIfTransparent(d);
                        }
                        t01[k] = c;
                        t11[k] = d;
                    }
                    if (clearTransparent) {
                        a = clearIfTransparent(a);
                        b = clearIfTransparent(b);
                    }
                    t00[k] = a;
                    t10[k] = b;
                    wu[k] = 255 - (u & 255);
                    wv[k] = 255 - fv;
                }
                return;
            }
        }
        for (int32_t k = 0; k < m; ++k, uSum += stepU, vSum += stepV) {
            const int64_t u = uSum >> 4;
            if (!fixedRows) {
                const int64_t v = vSum >> 4;
                fv = int32_t(v & 255);
                if constexpr (!decltype(oneRow)::value) {
                    const int32_t r0 = wholeTexel(v);
                    row0 = wrapRow(r0);
                    row1 = wrapRow(r0 == INT32_MAX ? r0 : r0 + 1);
                }
            }
            const int32_t c0 = wholeTexel(u);
            const int32_t col0 = wrapColumn(c0), col1 = wrapColumn(c0 == INT32_MAX ? c0 : c0 + 1);
            Tcolor32 a, b, c = 0, d = 0;
            if constexpr (decltype(oneRow)::value) {
                a = grid[col0];
                b = grid[col1];
            } else {
                const Tcolor32* r0p = grid + int64_t(row0) * width;
                const Tcolor32* r1p = grid + int64_t(row1) * width;
                a = r0p[col0];
                b = r0p[col1];
                c = r1p[col0];
                d = r1p[col1];
            }
            if (clearTransparent) {
                a = clearIfTransparent(a);
                b = clearIfTransparent(b);
            }
            t00[k] = a;
            t10[k] = b;
            if constexpr (!decltype(oneRow)::value) {
                if (clearTransparent) {
                    c = clearIfTransparent(c);
                    d = clearIfTransparent(d);
                }
                t01[k] = c;
                t11[k] = d;
            }
            wu[k] = 255 - int32_t(u & 255);
            wv[k] = 255 - fv;
        }
    };
    using std::integral_constant;
    for (int32_t start = 0; start < n; start += chunk) {
        const int32_t m = std::min(chunk, n - start);
        const bool oneRow = height == 1;
        if (wrapColumns == wrapClamp)
            oneRow ? gather(std::true_type(), integral_constant<int, 0>(), m)
                   : gather(std::false_type(), integral_constant<int, 0>(), m);
        else if (wrapColumns == wrapRepeat)
            oneRow ? gather(std::true_type(), integral_constant<int, 1>(), m)
                   : gather(std::false_type(), integral_constant<int, 1>(), m);
        else
            oneRow ? gather(std::true_type(), integral_constant<int, 2>(), m)
                   : gather(std::false_type(), integral_constant<int, 2>(), m);
        // A one-row grid's second row is its first.
        if (oneRow)
            mixColors4Row(t00, t10, t00, t10, wu, wv, mixed, m);
        else
            mixColors4Row(t00, t10, t01, t11, wu, wv, mixed, m);
        Tcolor32* out = dst + start;
        if constexpr (requires { write.run(mixed, out, m, start); })
            write.run(mixed, out, m, start);
        else
            for (int32_t k = 0; k < m; ++k) write(mixed[k], out[k], start + k);
    }
}

namespace {

int32_t maskedOpacity(int32_t opacity, int32_t mask) { return opacity * mask / 255; }

}  // namespace

void Ttexels::copySpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const {
    nearestSpan(x0, x1, y, dst, TcopyTexels());
}

void Ttexels::copySpanBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const {
    bilinearSpan(x0, x1, y, dst, false, TcopyTexels());
}

void Ttexels::blendSpan(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const {
    nearestSpan(x0, x1, y, dst, TblendTexels());
}

void Ttexels::blendSpanBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const {
    bilinearSpan(x0, x1, y, dst, true, TblendTexels());
}

void Ttexels::blendSpanOpacity(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const {
    const int32_t m = opacity;
    nearestSpan(x0, x1, y, dst, [m](Tcolor32 c, Tcolor32& d, int32_t) { blendPixelScaled(c, d, m); });
}

void Ttexels::blendSpanOpacityBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst) const {
    const int32_t m = opacity;
    bilinearSpan(x0, x1, y, dst, true, [m](Tcolor32 c, Tcolor32& d, int32_t) { blendPixelScaled(c, d, m); });
}

void Ttexels::blendSpanMask(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, const int32_t* mask) const {
    nearestSpan(x0, x1, y, dst, TmaskTexels{mask});
}

void Ttexels::blendSpanMaskBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, const int32_t* mask) const {
    bilinearSpan(x0, x1, y, dst, true, TmaskTexels{mask});
}

void Ttexels::blendSpanOpacityMask(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst, const int32_t* mask) const {
    const int32_t m = opacity;
    nearestSpan(x0, x1, y, dst,
                [m, mask](Tcolor32 c, Tcolor32& d, int32_t i) { blendPixelScaled(c, d, maskedOpacity(m, mask[i])); });
}

void Ttexels::blendSpanOpacityMaskBilinear(int32_t x0, int32_t x1, int32_t y, Tcolor32* dst,
                                           const int32_t* mask) const {
    const int32_t m = opacity;
    bilinearSpan(x0, x1, y, dst, true,
                 [m, mask](Tcolor32 c, Tcolor32& d, int32_t i) { blendPixelScaled(c, d, maskedOpacity(m, mask[i])); });
}

}  // namespace trevix
