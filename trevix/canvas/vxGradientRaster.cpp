// Rendering gradients into texel buffers: the colour ramp of the stops, the ramp along the box
// axis with the spread method, and the square buffer of a radial gradient. Pixel coordinates run
// from 0 to n - 1, y downward; a gradient coordinate u in box units lies at pixel (n - 1) u.
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

// Damaged geometry (NaN, huge values) is held to a range whose sums stay within int32.
int32_t roundEvenHeld(double x) {
    if (!(std::fabs(x) < 1e9)) return std::isnan(x) ? 0 : x > 0 ? 1000000000 : -1000000000;
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(x));  // in the current rounding mode, as nearbyint, without its call
#else
    return static_cast<int32_t>(std::nearbyint(x));
#endif
}

// round(a * b / c), halves away from zero; c > 0, a * b >= 0.
int32_t mulDiv(int64_t a, int64_t b, int64_t c) { return static_cast<int32_t>((2 * a * b + c) / (2 * c)); }

// x weighted by w against y (w 255 gives x, 0 gives y), through the blend unit.
Tcolor32 combine(Tcolor32 x, Tcolor32 y, int32_t w) {
    if (w >= 255) return x;
    if (w <= 0) return y;
    return mixColors(x, y, w);
}

uint8_t sqrtOf(int32_t k) {
    if (k >= 0 && static_cast<size_t>(k) < sqrtTable.size()) return sqrtTable[static_cast<size_t>(k)];
    return static_cast<uint8_t>(std::lround(std::sqrt(static_cast<double>(std::clamp(k, 0, 65025)))));
}

// The stops between pixel `base` and base + span.
void fillStops(Tcolor32Array& px, const TgradientStops& stops, int32_t base, int32_t span) {
    const int32_t n = static_cast<int32_t>(px.size());
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const int32_t a = base + roundEvenHeld(span * stops[i].offset);
        const int32_t b = base + roundEvenHeld(span * stops[i + 1].offset);
        const Tcolor32 c0 = stops[i].color, c1 = stops[i + 1].color;
        if (b - a <= 0) {
            if (a >= 0 && a < n) px[static_cast<size_t>(a)] = c1;
            continue;
        }
        for (int32_t j = std::max(a, 0); j <= std::min(b, n - 1); ++j)
            px[static_cast<size_t>(j)] = combine(c1, c0, mulDiv(255, j - a, b - a));
    }
}

// The spread applied to a parameter beyond 1.
[[gnu::always_inline]] inline double foldParameter(double t, uint8_t spread) {
    t = std::fabs(t);
    if (t <= 1) return t;
    switch (spread) {
        case spreadReflect: {
            const double f = t - std::floor(t);
            const double half = t / 2 - std::floor(t / 2);
            return half < 0.5 ? f : 1 - f;
        }
        case spreadRepeat: return t - std::floor(t);
        default: return 1;
    }
}

// The colour of a radial parameter (inline: the renderers ask it of every pixel).
[[gnu::always_inline]] inline Tcolor32 colourOfParameter(const TgradientStops& stops, uint8_t spread, double t) {
    t = foldParameter(t, spread);
    if (stops.size() == 2) return combine(stops[1].color, stops[0].color, roundEvenHeld(255 * t));
    size_t k = 1;
    while (k < stops.size() && !(t < stops[k].offset)) ++k;
    Tcolor32 lo, hi;
    if (k >= stops.size()) {
        lo = hi = stops.back().color;
        t = 1;
    } else {
        lo = stops[k - 1].color;
        hi = stops[k].color;
        const double len = stops[k].offset - stops[k - 1].offset;
        t = (lo == hi || len == 0) ? 1 : (t - stops[k - 1].offset) / len;
    }
    return combine(hi, lo, roundEvenHeld(255 * t));
}

// The inverse of the gradient transform in pixel units: box units scaled by n - 1.
bool pixelInverse(const TbaseGradient& g, int32_t n, TM33& inv) {
    T2AT at;
    g.buildTransform(at);
    if (!at.inverse(inv)) return false;
    inv.m13 *= (n - 1);
    inv.m23 *= (n - 1);
    return true;
}

void centredRenderer(const TradialGradient& g, int32_t n, const TM33* inverse, Tcolor32Array& px) {
    const TgradientStops& stops = g.stops;
    const int32_t cx = roundEvenHeld((n - 1) * g.cx), cy = roundEvenHeld((n - 1) * g.cy);
    const int32_t R = roundEvenHeld((n - 1) * g.r);
    if (R == 0) {
        std::fill(px.begin(), px.end(), stops.back().color);  // a point: the outer colour
        return;
    }
    const int64_t R2 = int64_t(R) * R;
    std::vector<int32_t> stopRadius(stops.size());
    for (size_t k = 0; k < stops.size(); ++k) stopRadius[k] = roundEvenHeld(R * stops[k].offset);
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            int64_t x = j, y = i;
            if (inverse) {
                x = roundEvenHeld(inverse->m11 * j + inverse->m12 * i + inverse->m13);
                y = roundEvenHeld(inverse->m21 * j + inverse->m22 * i + inverse->m23);
            }
            const int64_t d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            Tcolor32& p = px[static_cast<size_t>(i) * n + j];
            if (stops.size() == 2) {
                const Tcolor32 c0 = stops[0].color, c1 = stops[1].color;
                if (d2 <= R2) {
                    p = combine(c1, c0, sqrtOf(mulDiv(65025, d2, R2)));
                } else if (g.spread == spreadPad) {
                    p = c1;
                } else {
                    p = combine(c1, c0, roundEvenHeld(255 * foldParameter(std::sqrt(double(d2)) / R, g.spread)));
                }
                continue;
            }
            double dist = std::sqrt(static_cast<double>(d2));
            if (dist > R) {
                if (g.spread == spreadPad) {
                    p = stops.back().color;
                    continue;
                }
                dist = R * foldParameter(dist / R, g.spread);
            }
            size_t k = 1;
            while (k < stops.size() && !(dist < stopRadius[k])) ++k;
            if (k >= stops.size()) {
                p = stops.back().color;
                continue;
            }
            const Tcolor32 lo = stops[k - 1].color, hi = stops[k].color;
            const int32_t length = stopRadius[k] - stopRadius[k - 1];
            if (lo == hi || length == 0) {
                p = hi;
                continue;
            }
            const int32_t w = roundEvenHeld(255 * (dist - stopRadius[k - 1]) / length);
            p = w == 255 ? hi : combine(hi, lo, w);
        }
    }
}

// The common set-up of the focal renderers.
struct Focal {
    double Cx, Cy, Fx, Fy, R, vx, vy, d, k;
    Focal(const TradialGradient& g, int32_t n, bool clampK) {
        Cx = (n - 1) * g.cx;
        Cy = (n - 1) * g.cy;
        Fx = (n - 1) * g.fx;
        Fy = (n - 1) * g.fy;
        R = (n - 1) * g.r;
        vx = Cx - Fx;
        vy = Cy - Fy;
        d = std::hypot(vx, vy);
        const double dv = d;
        if (d >= R) d = R - 1e-7;
        k = R * R - d * d;
        if (clampK) k = std::max(k, 1e-7);
        vLength = dv;
    }
    double vLength;
    // The distance from the focus to the circle along a direction (unit or not).
    double reach(double ux, double uy) const {
        const double len = std::sqrt(ux * ux + uy * uy);
        double cosine = 0;
        if (len > 0 && vLength > 0) cosine = std::clamp((ux * vx + uy * vy) / (len * vLength), -1.0, 1.0);
        const double e = d * cosine;
        return e + std::sqrt(e * e + k);
    }
};

struct Ray {
    double inverseReach;
    double slope;
};

void focalRenderer(const TradialGradient& g, int32_t n, Tcolor32Array& px) {
    const Focal f(g, n, true);
    const int32_t last = n - 1;
    const int32_t fc = std::clamp(roundEvenHeld(f.Fx), 0, last);
    const int32_t fr = std::clamp(roundEvenHeld(f.Fy), 0, last);
    auto set = [&](int32_t x, int32_t y, double t) {
        px[static_cast<size_t>(y) * n + x] = colourOfParameter(g.stops, g.spread, t);
    };
    auto rayTo = [&](int32_t bx, int32_t by) {
        const double dx = bx - f.Fx, dy = by - f.Fy;
        return Ray{1 / f.reach(dx, dy), dy / dx};
    };
    // Sweeps columns with a fan of rays whose slopes increase in the order of the rows visited.
    auto sweep = [&](const std::vector<Ray>& rays, int32_t fromColumn, int32_t toColumn, int32_t step, bool rowsDown) {
        if (rays.empty()) return;
        for (int32_t x = fromColumn; x != toColumn + step; x += step) {
            const double dx = x - f.Fx;
            size_t ray = 0;
            bool first = true;
            for (int32_t c = 0; c < n; ++c) {
                const int32_t y = rowsDown ? c : last - c;
                const double dy = y - f.Fy;
                const double slope = dy / dx;
                if (first) {
                    ray = static_cast<size_t>(std::lower_bound(rays.begin(), rays.end(), slope,
                                                               [](const Ray& r, double s) { return r.slope < s; }) -
                                              rays.begin());
                    first = false;
                } else {
                    while (ray < rays.size() && rays[ray].slope < slope) ++ray;
                }
                const size_t use = std::min(ray, rays.size() - 1);
                set(x, y, std::sqrt(dx * dx + dy * dy) * rays[use].inverseReach);
            }
        }
    };
    if (fc < last) {
        std::vector<Ray> rays;
        for (int32_t x = fc + 1; x <= last; ++x) rays.push_back(rayTo(x, 0));
        for (int32_t y = 0; y <= last; ++y) rays.push_back(rayTo(last, y));
        for (int32_t x = last; x >= fc + 1; --x) rays.push_back(rayTo(x, last));
        sweep(rays, last, fc + 1, -1, true);
    }
    if (fc > 0) {
        std::vector<Ray> rays;
        for (int32_t x = fc - 1; x >= 0; --x) rays.push_back(rayTo(x, last));
        for (int32_t y = last; y >= 0; --y) rays.push_back(rayTo(0, y));
        for (int32_t x = 0; x <= fc - 1; ++x) rays.push_back(rayTo(x, 0));
        sweep(rays, fc - 1, 0, -1, false);
    }
    // The focus column: straight up and straight down.
    auto sign = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
    const double upCos = f.vLength > 0 ? std::clamp(sign(-f.Fy) * f.vy / f.vLength, -1.0, 1.0) : 0;
    const double upE = f.d * upCos;
    const double upReach = upE + std::sqrt(upE * upE + f.k);
    for (int32_t y = 0; y <= fr; ++y) set(fc, y, (f.Fy - y) / upReach);
    if (f.Fy < last) {
        const double downCos = f.vLength > 0 ? std::clamp(f.vy / f.vLength, -1.0, 1.0) : 0;
        const double downE = f.d * downCos;
        const double downReach = downE + std::sqrt(downE * downE + f.k);
        for (int32_t y = fr + 1; y <= last; ++y) set(fc, y, (y - f.Fy) / downReach);
    }
}

// The parameter of every pixel of row i, t = N / reach(dx, dy) with N the distance from the focus
// (0 at the focus itself, which has no direction), as Focal::reach works it out; two pixels a step
// where the processor has SSE2, with the same operations in the same order.
void focalRowParameters(const Focal& f, const TM33& inv, int32_t i, int32_t n, double* t) {
    int32_t j = 0;
#if defined(__SSE2__)
    const __m128d m11 = _mm_set1_pd(inv.m11), m21 = _mm_set1_pd(inv.m21);
    const __m128d rowX = _mm_set1_pd(inv.m12 * i), rowY = _mm_set1_pd(inv.m22 * i);
    const __m128d m13 = _mm_set1_pd(inv.m13), m23 = _mm_set1_pd(inv.m23);
    const __m128d Fx = _mm_set1_pd(f.Fx), Fy = _mm_set1_pd(f.Fy), vx = _mm_set1_pd(f.vx), vy = _mm_set1_pd(f.vy);
    const __m128d vLength = _mm_set1_pd(f.vLength), d = _mm_set1_pd(f.d), k = _mm_set1_pd(f.k);
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1), minusOne = _mm_set1_pd(-1);
    const bool directed = f.vLength > 0;
    auto select = [](__m128d mask, __m128d a, __m128d b) {
        return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
    };
    for (; j + 1 < n; j += 2) {
        const __m128d jj = _mm_set_pd(j + 1, j);
        const __m128d x = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m11, jj), rowX), m13);
        const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m21, jj), rowY), m23);
        const __m128d dx = _mm_sub_pd(x, Fx), dy = _mm_sub_pd(y, Fy);
        const __m128d N = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
        __m128d cosine = zero;
        if (directed) {
            const __m128d c = _mm_div_pd(_mm_add_pd(_mm_mul_pd(dx, vx), _mm_mul_pd(dy, vy)), _mm_mul_pd(N, vLength));
            // std::clamp(c, -1, 1), a NaN kept
            const __m128d clamped = select(_mm_cmplt_pd(c, minusOne), minusOne, select(_mm_cmplt_pd(one, c), one, c));
            cosine = select(_mm_cmpgt_pd(N, zero), clamped, zero);
        }
        const __m128d e = _mm_mul_pd(d, cosine);
        const __m128d reach = _mm_add_pd(e, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(e, e), k)));
        _mm_storeu_pd(t + j, select(_mm_cmpeq_pd(N, zero), zero, _mm_div_pd(N, reach)));
    }
#endif
    for (; j < n; ++j) {
        const double x = inv.m11 * j + inv.m12 * i + inv.m13;
        const double y = inv.m21 * j + inv.m22 * i + inv.m23;
        const double dx = x - f.Fx, dy = y - f.Fy;
        const double N = std::sqrt(dx * dx + dy * dy);
        t[j] = N == 0 ? 0 : N / f.reach(dx, dy);
    }
}

void focalTransformedRenderer(const TradialGradient& g, int32_t n, const TM33& inv, Tcolor32Array& px) {
    const Focal f(g, n, false);
    std::vector<double> t(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        focalRowParameters(f, inv, i, n, t.data());
        Tcolor32* row = px.data() + static_cast<size_t>(i) * n;
        for (int32_t j = 0; j < n; ++j) row[j] = colourOfParameter(g.stops, g.spread, t[static_cast<size_t>(j)]);
    }
}

}  // namespace

Tcolor32Array TLinearGradient::colourRamp(int32_t n) const {
    if (n <= 0) return {};
    Tcolor32Array px(static_cast<size_t>(n), 0);
    fillStops(px, stops, 0, n - 1);
    return px;
}

Tcolor32Array TLinearGradient::axisRamp(int32_t n) const {
    if (n <= 0) return {};
    Tcolor32Array px(static_cast<size_t>(n), 0);
    if (stops.empty()) return px;
    const bool alongY = y1 != y2;
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    double t1 = unit(alongY ? y1 : x1), t2 = unit(alongY ? y2 : x2);
    TgradientStops s = stops;
    if (t1 > t2) {
        std::swap(t1, t2);
        const size_t k = stops.size();
        for (size_t i = 0; i < k; ++i) {
            s[i].color = stops[k - 1 - i].color;
            s[i].offset = std::clamp(1 - stops[k - 1 - i].offset, 0.0, 1.0);
        }
    }
    const int32_t m = n - 1;
    const int32_t start = roundEvenHeld(m * t1);
    const int32_t len = roundEvenHeld((t2 - t1) * m);
    const int32_t e = std::min(start + len, m);
    const int32_t span = e - start;
    const int32_t period = span + 1;
    fillStops(px, s, start, span);
    auto at = [&](int32_t i) -> Tcolor32& { return px[static_cast<size_t>(i)]; };
    switch (spread) {
        case spreadReflect:
            for (int32_t x = start - 1; x >= 0; --x) {
                const int32_t q = start - 1 - x, r = q % period;
                at(x) = at((q / period) % 2 == 0 ? start + r : e - r);
            }
            for (int32_t x = e + 1; x < n; ++x) {
                const int32_t q = x - e - 1, r = q % period;
                at(x) = at((q / period) % 2 == 0 ? e - r : start + r);
            }
            break;
        case spreadRepeat:
            for (int32_t x = start - 1; x >= 0; --x) at(x) = at(x + period);
            for (int32_t x = e + 1; x < n; ++x) at(x) = at(x - period);
            break;
        default:
            for (int32_t x = 0; x < start; ++x) at(x) = s.front().color;
            for (int32_t x = e + 1; x < n; ++x) at(x) = s.back().color;
            break;
    }
    return px;
}

Tcolor32Array TradialGradient::radialPixels(int32_t n) const {
    if (n <= 0) return {};
    Tcolor32Array px(static_cast<size_t>(n) * n, 0);
    if (stops.empty()) return px;
    if (stops.size() == 1) {
        std::fill(px.begin(), px.end(), stops[0].color);
        return px;
    }
    if (hasOps()) {
        TM33 inv;
        if (!pixelInverse(*this, n, inv)) {
            std::fill(px.begin(), px.end(), stops.back().color);  // a collapsed transform
            return px;
        }
        if (focusAtCentre())
            centredRenderer(*this, n, &inv, px);
        else
            focalTransformedRenderer(*this, n, inv, px);
        return px;
    }
    if (focusAtCentre()) {
        centredRenderer(*this, n, nullptr, px);
    } else if (fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1) {
        focalRenderer(*this, n, px);
    } else {
        focalTransformedRenderer(*this, n, TM33{}, px);
    }
    return px;
}

}  // namespace trevix
