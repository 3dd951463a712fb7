// The painters of the wide-stroke rasteriser: once a pixel is known to lie in a stroke with a
// coverage, they decide what it becomes. Also the coverage routines of profiles and edge pens,
// the dash patterns and the lit bevel that reshades the face under a border.
#include <algorithm>
#include <array>
#include <cmath>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxDibLines.h"
#include "trevix/canvas/vxPenStyle.h"

namespace trevix {

namespace {

// 256 bytes falling smoothly from 255 to 0: the cumulative sum of a Gaussian (sigma 63.5)
// centred on entry 128, scaled so that the full sum is 255.
const uint8_t* softStep() {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        const double sigma = 63.5;
        double c[257];
        c[256] = 0;
        for (int k = 255; k >= 0; --k) {
            const double j = k - 128;
            c[k] = c[k + 1] + std::exp(-j * j / (2 * sigma * sigma));
        }
        for (int k = 0; k < 256; ++k) t[size_t(k)] = uint8_t(std::nearbyint(255 * c[k] / c[0]));
        return t;
    }();
    return table.data();
}

inline uint8_t softAt(double v) {
    const double i = std::nearbyint(v);
    return softStep()[i <= 0 ? 0 : i >= 255 ? 255 : size_t(i)];
}

inline Tcolor32 withAlpha(Tcolor32 c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }

// An alpha 0 .. 1 scaled to a byte, truncated.
inline uint32_t alphaByte(double v) {
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : uint32_t(v);
}

// One edge of a dash pattern: where it lies in the period and whether the dash ends there.
struct TpatternEdge {
    double at;
    bool falling;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Selection

void TdibLines::selectPainter() {
    const TstrokePaint& p = pen.paint;
    const bool profiled = pen.profileKind >= ppFade && pen.profileKind <= ppCapPen;
    claims_ = true;
    if (pen.edge.present) {
        if (pen.blendMode == pbmMark && !pen.isPatterned() && !p.texels && !pen.edge.paint.texels) {
            painter_ = Tpainter::mark;
            return;
        }
        painter_ = Tpainter::edge;
        claims_ = !(p.alpha >= 1 && pen.edgeMode == 0);
        return;
    }
    if (pen.edgeOnly & 1) {
        painter_ = Tpainter::bevel;
        return;
    }
    if (p.texels) {
        const bool opaque = !profiled && pen.kind == pkSolid && p.alpha >= 1 && pen.blendMode == pbmPaint &&
            pen.edgeMode == 0 && !p.needsBlending;
        painter_ = opaque ? Tpainter::texelOpaque : Tpainter::texel;
        claims_ = !opaque;
        return;
    }
    switch (pen.blendMode) {
        case 1:
            painter_ = Tpainter::xorMode;
            claims_ = false;
            return;
        case 2:
            painter_ = Tpainter::restore;
            claims_ = false;
            return;
        case 3: painter_ = Tpainter::mark; return;
        default: break;
    }
    if (pen.kind == pkSolid && !profiled) {
        if (p.alpha >= 1 && pen.edgeMode == 0) {
            painter_ = Tpainter::colorOpaque;
            claims_ = false;
        } else {
            painter_ = p.alpha >= 1 ? Tpainter::colorPattern : Tpainter::colorAlpha;
            if (painter_ == Tpainter::colorAlpha)
                for (uint32_t core = 0; core < 256; ++core)
                    alphaColours_[core] = withAlpha(p.colour, alphaByte(core * p.alpha * 1.0));
        }
    } else {
        painter_ = Tpainter::colorPattern;
    }
}

// ---------------------------------------------------------------------------------------------
// Coverage routines. x is |d| on the sides and the distance to the end point beyond a round end;
// ends: 0 sides, 1 beyond a round end where the edge lines go round, 2 where they stop.

void TdibLines::coverages(double x, double dSide, int ends, uint8_t& core, uint8_t& edge) const {
    core = edge = 0;
    if (pen.edge.present) {
        if (pen.isPatterned()) {
            const double C = W_ - 2 * We_;
            core = edgeAlpha15((C + 1.4) / 2, x);
            if (ends != 2) edge = edgeAlpha15(E_, x);
        } else {
            const double C = W_ - We_;
            core = edgeAlpha15((C + 1.4) / 2, x);
            if (ends != 2) edge = edgeAlpha15((We_ + 1.4) / 2, std::fabs(x - C / 2));
        }
        return;
    }
    switch (pen.profileKind) {
        case 1:
        case 2:
        case 3: {
            // Opaque along one edge, fading over the profile length across the centre line.
            const double c = (sideFlag_ == 1) == (dSide > 0) ? E_ - x : E_ + x;
            const double lo = (2 * E_ - profileLength_) / 2;
            uint8_t v = 0;
            if (c < lo)
                v = 255;
            else if (c < (2 * E_ + profileLength_) / 2)
                v = softAt((c - lo) / profileLength_ * 255);
            // the band's own soft border still bounds the stroke
            core = std::min(v, edgeAlpha15(E_, x));
            return;
        }
        case 4:
        case 5:
        case 6: {
            // One half of the stroke, reaching one pixel across the centre line.
            const bool painted = sideFlag_ == 1 ? dSide <= 1 : dSide > -1;
            if (painted && x < E_) core = softAt(128 + std::nearbyint(x / E_ * 127));
            return;
        }
        case 7: return;  // the cap pen computes no coverage
        default:
            core = E_ - x >= 1.5 ? 255 : edgeAlpha15(E_, x);  // the inside of the band without a call
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Dash patterns

namespace {

// The edges of a dash pattern kind over one period; false for a kind without dashes.
bool patternEdges(uint8_t kind, const TpatternEdge*& edges, size_t& n) {
    static const TpatternEdge barsShort[] = {{0, false}, {1.0 / 3, true}, {1, false}};
    static const TpatternEdge barsLong[] = {{0, false}, {2.0 / 3, true}, {1, false}};
    static const TpatternEdge longShort[] = {
        {0, false}, {4.0 / 9, true}, {2.0 / 3, false}, {7.0 / 9, true}, {1, false}};
    static const TpatternEdge longShortShort[] = {{0, false},    {1.0 / 3, true}, {0.5, false}, {7.0 / 12, true},
                                                  {0.75, false}, {5.0 / 6, true}, {1, false}};
    auto take = [&](const auto& table) {
        edges = table;
        n = std::size(table);
        return true;
    };
    switch (kind) {
        case pkBarsShort: return take(barsShort);
        case pkBarsLong: return take(barsLong);
        case pkBarsLongShort: return take(longShort);
        case pkBarsLongShortShort: return take(longShortShort);
        default: return false;
    }
}

}  // namespace

double TdibLines::patternAt(double position) const {
    const TpatternEdge* edges;
    size_t n;
    if (pen.kind == pkSolid) return 1;
    if (!patternEdges(pen.kind, edges, n)) return 0;  // the unit pattern and unknown kinds leave the pixels alone
    if (!std::isfinite(position)) return 0;
    const double pos = position - std::floor(position);
    const double a = invP_;
    // The first edge that the pixel reaches decides: a pixel wholly before a falling edge is on,
    // wholly before a rising edge off, one that straddles an edge is softened by its share.
    for (size_t i = 0; i < n; ++i) {
        const double b = a / 2 + edges[i].at - pos;
        if (!(b > 0)) continue;
        if (edges[i].falling) return b > a ? 1 : b > 0.8 * a ? 0.8 : b > 0.5 * a ? 0.6 : b > 0.2 * a ? 0.4 : 0.2;
        return b > a ? 0 : b > 0.8 * a ? 0.2 : b > 0.5 * a ? 0.4 : b > 0.2 * a ? 0.6 : 0.8;
    }
    return 0;
}

int32_t TdibLines::patternWindows(TpatternWindow* out) const {
    const TpatternEdge* edges;
    size_t n;
    if (!patternEdges(pen.kind, edges, n)) return 0;
    // Between the soft borders of two edges patternAt gives what the second edge ends: 1 before a
    // falling edge, 0 before a rising one. The margin keeps clear of rounding at the borders.
    const double a = invP_, margin = 1e-6;
    int32_t count = 0;
    for (size_t i = 1; i < n; ++i) {
        const double from = edges[i - 1].at + a / 2 + margin, to = edges[i].at - a / 2 - margin;
        if (from < to) out[count++] = {from, to, edges[i].falling ? 1.0 : 0.0};
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Painters

// A colour or texel source at a coverage; alpha 255 writes directly.
void TdibLines::paintColor(Tcolor32& pixel, int32_t x, int32_t y, const TstrokePaint& p, uint8_t coverage,
                           double pattern, double s, bool opaqueFast) {
    if (coverage == 0) return;
    Tcolor32 c = p.colour;
    double sourceAlpha = 1;
    if (p.texels) {
        c = p.texels(x, y);
        sourceAlpha = (c >> 24) / 255.0;
    }
    if (opaqueFast) {
        if (coverage == 255)
            pixel = c | 0xFF000000u;
        else
            blendPixel(withAlpha(c, coverage), pixel);
        return;
    }
    const uint32_t a = alphaByte(pattern * coverage * sourceAlpha * p.alpha * s);
    if (a == 0) return;
    if (a == 255)
        pixel = c | 0xFF000000u;
    else
        blendPixel(withAlpha(c, a), pixel);
}

void TdibLines::paint(Tcolor32& pixel, int32_t x, int32_t y, uint8_t core, uint8_t edge, double pattern, double s,
                      double dSide, const Tsegment& g) {
    const TstrokePaint& p = pen.paint;
    switch (painter_) {
        case Tpainter::colorOpaque: paintOpaque(pixel, p.colour, core); return;
        case Tpainter::colorAlpha:
            if (const uint32_t a = alphaByte(core * p.alpha * s)) blendPixel(withAlpha(p.colour, a), pixel);
            return;
        case Tpainter::colorPattern:
            if (const uint32_t a = alphaByte(pattern * core * p.alpha * s)) blendPixel(withAlpha(p.colour, a), pixel);
            return;
        case Tpainter::texelOpaque: paintColor(pixel, x, y, p, core, 1, 1, true); return;
        case Tpainter::texel: paintColor(pixel, x, y, p, core, pattern, s, false); return;
        case Tpainter::xorMode: {
            const Tcolor32 v = ~pixel ^ p.colour;
            if (core == 255)
                pixel = v;
            else if (core != 0)
                blendPixel(withAlpha(v, core), pixel);
            return;
        }
        case Tpainter::restore: {
            if (core == 0) return;
            if (const TdibPixels* b = host_.restoreSource()) {
                const TRect& c = b->clipRect;
                if (b->pixels && x >= c.Left && x <= c.Right && y >= c.Top && y <= c.Bottom && x < b->width &&
                    y < b->height)
                    pixel = b->row(y)[x];
            } else if (core >= 128) {
                pixel = ~pixel ^ p.colour;
            }
            return;
        }
        case Tpainter::mark: return;
        case Tpainter::edge: {
            const bool fast = !claims_;
            const TstrokePaint& e = pen.edge.paint;
            if (pen.isPatterned()) {
                // a continuous band of the edge colour under the dashed core
                paintColor(pixel, x, y, e, edge, 1, s, false);
                paintColor(pixel, x, y, p, core, pattern, s, false);
            } else {
                paintColor(pixel, x, y, p, core, 1, s, fast && !p.needsBlending);
                paintColor(pixel, x, y, e, edge, 1, s, fast && !e.needsBlending);
            }
            return;
        }
        case Tpainter::bevel: paintBevel(pixel, g, dSide, core, s); return;
    }
}

// ---------------------------------------------------------------------------------------------
// The lit bevel: the pixel is taken as a flatly lit face and lit again as a slope that rises
// toward the segment's outer edge.

void TdibLines::setupLighting(bool world) {
    const TstrokeLighting& l = pen.lighting;
    const TcoP from = world ? l.fromWorld : l.from, to = world ? l.toWorld : l.to;
    double v[3] = {to.x - from.x, to.y - from.y, 0};
    const double len = std::hypot(v[0], v[1]);
    v[2] = std::tan(l.angle) * len;
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(n > 0)) {
        v[0] = v[1] = 0;
        v[2] = n = 1;
    }
    for (int i = 0; i < 3; ++i) light_[i] = v[i] / n;
    double h[3] = {light_[0], light_[1], light_[2] + 1};
    const double hn = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    for (int i = 0; i < 3; ++i) half_[i] = hn > 0 ? h[i] / hn : (i == 2 ? 1 : 0);
    D0_ = light_[2];
    S0_ = std::pow(half_[2], double(l.level));
}

void TdibLines::paintBevel(Tcolor32& pixel, const Tsegment& g, double dSide, uint8_t coverage, double s) {
    const uint32_t a = alphaByte(coverage * s);
    if (a == 0) return;
    const TstrokeLighting& l = pen.lighting;
    double u = (E_ + dSide) / (W_ + 1.4);
    if (sideFlag_ == 1) u = 1 - u;
    if (W_ + 1.4 < 4) u *= 0.8;
    u = std::clamp(u, 0.0, 1.0);
    // Long segments share the shading of nearby positions across the band.
    if (!outlineMode_ && g.L > 20) {
        const double q = std::nearbyint(5 * (W_ + 1.4));
        if (q > 0) u = std::nearbyint(q * u) / q;
    }
    const double r = std::sqrt(1 - u * u);
    double N[3] = {u * g.bevelNormal.x, u * g.bevelNormal.y, r};
    if (l.depthScaled) {
        N[2] = (l.depthFactor - u * (l.depthFactor - 1)) * r;
        const double nn = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
        if (nn > 0)
            for (double& c : N) c /= nn;
    }
    const double diffuse = N[0] * light_[0] + N[1] * light_[1] + N[2] * light_[2];
    double specular = 0;
    if (diffuse > 0)
        specular = std::pow(std::max(N[0] * half_[0] + N[1] * half_[1] + N[2] * half_[2], 0.0), double(l.level));
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const int shift = 16 - 8 * ch;  // red, green, blue
        const double v = ((pixel >> shift) & 0xFF) / 255.0;
        const double scale = D0_ + l.c1[ch];
        const double base = std::fabs(scale) > 1e-9 ? (v - S0_ * l.c3[ch]) / scale : v;
        double res = diffuse > 0 ? (diffuse + l.c1[ch]) * base + l.c3[ch] * specular : base * l.c1[ch];
        res = std::clamp(res, 0.0, 1.0);
        out |= uint32_t(std::nearbyint(res * 255)) << shift;
    }
    blendPixel(out | (a << 24), pixel);
}

}  // namespace trevix
