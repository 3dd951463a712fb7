#include "trevix/image32/img32Gradient.h"

#include <algorithm>
#include <cmath>

#include "trevix/gdi/vxBlend.h"

namespace trevix {

namespace {

// A colour table longer than this adds nothing visible and only costs memory.
constexpr int32_t maxTableSize = 8192;

void paintCovered(Tcolor32& dst, Tcolor32 colour, uint32_t coverage) {
    if (coverage == 255) dst = blendOver(colour, dst);
    else dst = blendOver(colourAtCoverage(colour, coverage), dst);
}

// Four neighbouring pixels weighted by the position between them, on premultiplied channels.
Tcolor32 weighBilinear(const Tcolor32 (&c)[4], double wx, double wy) {
    const double w[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
    double a = 0, ch[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const double ca = double(c[k] >> 24) * w[k];
        a += ca;
        for (int j = 0; j < 3; ++j) ch[j] += double((c[k] >> (8 * j)) & 0xFF) * ca;
    }
    if (a <= 0.5) return 0;
    uint32_t out = uint32_t(std::lround(std::min(255.0, a))) << 24;
    for (int j = 0; j < 3; ++j) out |= uint32_t(std::clamp(std::lround(ch[j] / a), 0L, 255L)) << (8 * j);
    return out;
}

}  // namespace

Tcolor32 InterpolateColor(Tcolor32 a, Tcolor32 b, double t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    // Colour and opacity each run straight from one stop to the next.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = double((a >> shift) & 0xFF), cb = double((b >> shift) & 0xFF);
        out |= uint32_t(std::clamp(std::lround(ca + (cb - ca) * t), 0L, 255L)) << shift;
    }
    return out;
}

// ---- gradients

void TCustomGradientRenderer::SetEnds(Tcolor32 start, Tcolor32 end, TGradientSpread spread) {
    stops_.assign({Tstop{0, start}, Tstop{1, end}});
    spread_ = spread;
}

void TCustomGradientRenderer::InsertColorStop(double offset, Tcolor32 colour) {
    if (stops_.size() < 2) stops_.assign({Tstop{0, colour}, Tstop{1, colour}});
    offset = std::clamp(std::isfinite(offset) ? offset : 0.0, 0.0, 1.0);
    if (offset == 0) {
        stops_.front().colour = colour;
        return;
    }
    if (offset == 1) {
        stops_.back().colour = colour;
        return;
    }
    auto at = std::upper_bound(stops_.begin() + 1, stops_.end() - 1, offset,
                               [](double o, const Tstop& s) { return o < s.offset; });
    stops_.insert(at, Tstop{offset, colour});
}

void TCustomGradientRenderer::BuildTable(int32_t size) {
    tableSize_ = std::clamp(size, 2, maxTableSize);
    table_.resize(size_t(tableSize_));
    if (stops_.size() < 2) {
        std::fill(table_.begin(), table_.end(), stops_.empty() ? 0u : stops_.front().colour);
        return;
    }
    size_t s = 0;
    for (int32_t i = 0; i < tableSize_; ++i) {
        const double t = double(i) / double(tableSize_ - 1);
        while (s + 2 < stops_.size() && stops_[s + 1].offset <= t) ++s;
        const Tstop& a = stops_[s];
        const Tstop& b = stops_[s + 1];
        const double span = b.offset - a.offset;
        table_[size_t(i)] = span <= 0 ? (t >= b.offset ? b.colour : a.colour)
                                      : InterpolateColor(a.colour, b.colour, (t - a.offset) / span);
    }
}

bool TCustomGradientRenderer::Initialize(TImage32& target) {
    if (!TCustomRenderer::Initialize(target)) return false;
    BuildTable(tableSize_);
    return true;
}

int32_t TCustomGradientRenderer::SpreadIndex(double t, int32_t size, TGradientSpread spread) {
    if (!(t == t)) t = 0;  // NaN
    if (spread == gsPad || (t >= 0 && t <= 1)) {
        const double last = size - 1;
        const double i = t <= 0 ? 0 : t >= 1 ? last : t * last + 0.5;
        return int32_t(i);
    }
    t = std::clamp(t, -1e9, 1e9);
    if (spread == gsRepeat) {
        t -= std::floor(t);
    } else {
        t = std::fabs(t - 2 * std::floor(t / 2));
        if (t > 1) t = 2 - t;
    }
    return std::clamp(int32_t(t * (size - 1) + 0.5), 0, size - 1);
}

void TLinearGradientRenderer::SetParameters(const TcoP& start, const TcoP& end, Tcolor32 startColour,
                                            Tcolor32 endColour, TGradientSpread spread) {
    SetEnds(startColour, endColour, spread);
    const double d = Distance(start, end);
    length_ = d > 0 && std::isfinite(d) ? d : 1;
    tableSize_ = std::isfinite(d) ? int32_t(std::clamp(std::round(d), 2.0, double(maxTableSize))) : maxTableSize;
}

void TLinearGradientRenderer::RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) {
    Tcolor32* p = row(y) + x1;
    const double stepX = matrix_.m[0][0];
    const double scale = 1 / length_;
    double gx = (x1 + 0.5) * matrix_.m[0][0] + (y + 0.5) * matrix_.m[1][0] + matrix_.m[2][0];
    for (int32_t i = 0, n = x2 - x1 + 1; i < n; ++i, gx += stepX) {
        if (alpha[i] == 0) continue;
        paintCovered(p[i], table_[size_t(SpreadIndex(gx * scale, tableSize_, spread_))], alpha[i]);
    }
}

void TRadialGradientRenderer::SetParameters(const TRect& ellipse, const TPoint& focal, Tcolor32 startColour,
                                            Tcolor32 endColour, TGradientSpread spread) {
    SetEnds(startColour, endColour, spread);
    const double rx = std::max(0.5, (ellipse.Right - ellipse.Left) / 2.0);
    const double ry = std::max(0.5, (ellipse.Bottom - ellipse.Top) / 2.0);
    cx_ = (ellipse.Left + ellipse.Right) / 2.0;
    cy_ = (ellipse.Top + ellipse.Bottom) / 2.0;
    r_ = rx;
    yScale_ = rx / ry;
    fx_ = focal.X;
    fy_ = focal.Y;
    tableSize_ = int32_t(std::clamp(std::round(std::max(rx, ry)), 2.0, double(maxTableSize)));
}

void TRadialGradientRenderer::RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) {
    Tcolor32* p = row(y) + x1;
    // The circle's centre seen from the focal point, in the space where the ellipse is a circle.
    const double ccx = cx_ - fx_, ccy = (cy_ - fy_) * yScale_;
    const double cc = ccx * ccx + ccy * ccy - r_ * r_;
    const double dy = y + 0.5;
    double gx = (x1 + 0.5) * matrix_.m[0][0] + dy * matrix_.m[1][0] + matrix_.m[2][0];
    double gy = (x1 + 0.5) * matrix_.m[0][1] + dy * matrix_.m[1][1] + matrix_.m[2][1];
    for (int32_t i = 0, n = x2 - x1 + 1; i < n; ++i, gx += matrix_.m[0][0], gy += matrix_.m[0][1]) {
        if (alpha[i] == 0) continue;
        const double px = gx - fx_, py = (gy - fy_) * yScale_;
        const double pp = px * px + py * py;
        double t = 0;
        if (pp > 0) {
            // The ray from the focal point through the pixel meets the circle at k times the pixel's
            // offset; the pixel lies 1 / k of the way out.
            const double pc = px * ccx + py * ccy;
            const double root = pc + std::sqrt(std::max(0.0, pc * pc - pp * cc));
            t = root > 0 ? pp / root : 1e9;
        }
        paintCovered(p[i], table_[size_t(SpreadIndex(t, tableSize_, spread_))], alpha[i]);
    }
}

// ---- tiles

Tcolor32 SampleBilinear(const TImage32& image, double x, double y) {
    if (image.isEmpty() || !std::isfinite(x) || !std::isfinite(y)) return 0;
    const double fx = std::floor(x), fy = std::floor(y);
    if (fx < -1 || fy < -1 || fx >= image.width() || fy >= image.height()) return 0;
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const Tcolor32 c[4] = {image.pixel(ix, iy), image.pixel(ix + 1, iy), image.pixel(ix, iy + 1),
                           image.pixel(ix + 1, iy + 1)};
    return weighBilinear(c, x - fx, y - fy);
}

bool TImageRenderer::Initialize(TImage32& target) {
    if (!TCustomRenderer::Initialize(target)) return false;
    lastWidth_ = target.width();
    lastHeight_ = target.height();
    return !tile_.isEmpty();
}

void TImageRenderer::RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) {
    Tcolor32* p = row(y) + x1;
    const int32_t w = tile_.width(), h = tile_.height();
    auto wrap = [](double v, int32_t n) {
        double r = std::fmod(v, double(n));
        return r < 0 ? r + n : r;
    };
    for (int32_t i = 0, n = x2 - x1 + 1; i < n; ++i) {
        if (alpha[i] == 0) continue;
        const double dx = x1 + i + 0.5, dy = y + 0.5;
        const double tx = wrap(dx * matrix_.m[0][0] + dy * matrix_.m[1][0] + matrix_.m[2][0], w);
        const double ty = wrap(dx * matrix_.m[0][1] + dy * matrix_.m[1][1] + matrix_.m[2][1], h);
        if (!std::isfinite(tx) || !std::isfinite(ty)) continue;
        Tcolor32 colour;
        if (resampler_ == rsNearestNeighbor) {
            colour = tile_.pixel(std::min(w - 1, int32_t(tx)), std::min(h - 1, int32_t(ty)));
        } else {
            // Neighbours across the tile's edges are those of the next tile.
            const double sx = tx - 0.5, sy = ty - 0.5;
            const double fx = std::floor(sx), fy = std::floor(sy);
            const int32_t ix = int32_t(fx), iy = int32_t(fy);
            auto at = [&](int32_t x, int32_t yy) { return tile_.pixel((x % w + w) % w, (yy % h + h) % h); };
            const Tcolor32 c[4] = {at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1)};
            colour = weighBilinear(c, sx - fx, sy - fy);
        }
        if (colour >> 24) paintCovered(p[i], colour, alpha[i]);
    }
}

}  // namespace trevix
