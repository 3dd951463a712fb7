#include "trevix/svg/vxSvgBlendModes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "trevix/image32/svgCore.h"

namespace trevix {

namespace {

enum : uint8_t {
    bmNormal,
    bmMultiply,
    bmScreen,
    bmOverlay,
    bmDarken,
    bmLighten,
    bmColorDodge,
    bmColorBurn,
    bmHardLight,
    bmSoftLight,
    bmDifference,
    bmExclusion,
    bmHue,
    bmSaturation,
    bmColor,
    bmLuminosity,
    bmCount
};

struct Trgb {
    double r, g, b;
};

double multiply(double b, double s) { return b * s; }
double screen(double b, double s) { return b + s - b * s; }
double hardLight(double b, double s) { return s <= 0.5 ? multiply(b, 2 * s) : screen(b, 2 * s - 1); }

double separable(uint8_t mode, double b, double s) {
    switch (mode) {
        case bmMultiply: return multiply(b, s);
        case bmScreen: return screen(b, s);
        case bmOverlay: return hardLight(s, b);
        case bmDarken: return std::min(b, s);
        case bmLighten: return std::max(b, s);
        case bmColorDodge: return b == 0 ? 0 : s >= 1 ? 1 : std::min(1.0, b / (1 - s));
        case bmColorBurn: return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
        case bmHardLight: return hardLight(b, s);
        case bmSoftLight: {
            if (s <= 0.5) return b - (1 - 2 * s) * b * (1 - b);
            const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
            return b + (2 * s - 1) * (d - b);
        }
        case bmDifference: return std::fabs(b - s);
        case bmExclusion: return b + s - 2 * b * s;
        default: return s;
    }
}

double lum(const Trgb& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

Trgb clipColour(Trgb c) {
    const double l = lum(c), n = std::min({c.r, c.g, c.b}), x = std::max({c.r, c.g, c.b});
    for (double* v : {&c.r, &c.g, &c.b}) {
        if (n < 0 && l - n > 0) *v = l + (*v - l) * l / (l - n);
        if (x > 1 && x - l > 0) *v = l + (*v - l) * (1 - l) / (x - l);
    }
    return c;
}

Trgb setLum(const Trgb& c, double l) {
    const double d = l - lum(c);
    return clipColour(Trgb{c.r + d, c.g + d, c.b + d});
}

double sat(const Trgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

Trgb setSat(Trgb c, double s) {
    double* v[3] = {&c.r, &c.g, &c.b};
    std::sort(v, v + 3, [](const double* a, const double* b) { return *a < *b; });
    if (*v[2] > *v[0]) {
        *v[1] = (*v[1] - *v[0]) * s / (*v[2] - *v[0]);
        *v[2] = s;
    } else {
        *v[1] = *v[2] = 0;
    }
    *v[0] = 0;
    return c;
}

Trgb mix(uint8_t mode, const Trgb& b, const Trgb& s) {
    switch (mode) {
        case bmHue: return setLum(setSat(s, sat(b)), lum(b));
        case bmSaturation: return setLum(setSat(b, sat(s)), lum(b));
        case bmColor: return setLum(s, lum(b));
        case bmLuminosity: return setLum(b, lum(s));
        default: return Trgb{separable(mode, b.r, s.r), separable(mode, b.g, s.g), separable(mode, b.b, s.b)};
    }
}

// The source over the backdrop with the mode's colour where both are: result = (1 - ab) source +
// (1 - as) backdrop + as ab B(backdrop, source), premultiplied.
template <uint8_t mode>
Tcolor32 blendWith(Tcolor32 dst, Tcolor32 src) {
    const double as = (src >> 24) / 255.0, ab = (dst >> 24) / 255.0;
    if (as <= 0) return dst;
    if (ab <= 0) return src;
    auto channels = [](Tcolor32 c) {
        return Trgb{((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0};
    };
    const Trgb s = channels(src), b = channels(dst), m = mix(mode, b, s);
    const double ao = as + ab * (1 - as);
    auto out = [&](double cs, double cb, double cm) {
        const double v = ((1 - ab) * as * cs + (1 - as) * ab * cb + as * ab * std::clamp(cm, 0.0, 1.0)) / ao;
        return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return uint32_t(std::lround(ao * 255)) << 24 | out(s.r, b.r, m.r) << 16 | out(s.g, b.g, m.g) << 8 |
        out(s.b, b.b, m.b);
}

template <size_t... modes>
constexpr std::array<TBlendFunction, sizeof...(modes)> blendTable(std::index_sequence<modes...>) {
    return {blendWith<uint8_t(modes)>...};
}

constexpr auto blendFunctions = blendTable(std::make_index_sequence<bmCount>());

}  // namespace

uint8_t BlendModeOf(std::string_view keyword) {
    static constexpr std::string_view names[bmCount] = {
        "normal",     "multiply",    "screen",     "overlay",    "darken",     "lighten",
        "color-dodge", "color-burn", "hard-light", "soft-light", "difference", "exclusion",
        "hue",        "saturation",  "color",      "luminosity"};
    const std::string lower = ToLowerAscii(TrimBlanks(keyword));
    for (uint8_t i = 0; i < bmCount; ++i)
        if (lower == names[i]) return i;
    return bmNormal;
}

TBlendFunction BlendModeFunction(uint8_t mode) {
    return mode > bmNormal && mode < bmCount ? blendFunctions[mode] : BlendToAlpha;
}

}  // namespace trevix
