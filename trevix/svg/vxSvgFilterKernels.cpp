// The filter primitives that read a neighbourhood of each pixel (morphology, convolution,
// displacement), repeat a tile, or make an image of their own (noise).
//
// They compute in floating point on premultiplied channels of 0..1 where the result depends on
// coverage (morphology, convolution), and on straight channels where the standard says so (the
// displacement map's in2, preserved alpha, noise).
#include <algorithm>
#include <cmath>
#include <vector>

#include "trevix/svg/vxSvgFilters.h"

namespace trevix {

namespace {

constexpr uint32_t H(std::string_view s) { return GetHash(s); }

bool linearLight(const TDrawData& dd) { return dd.colorInterpolationFilters != 2; }

// A pixel as premultiplied channels of 0..1 (R, G, B, A), in linear light when asked.
struct Tpremul {
    float c[4] = {0, 0, 0, 0};
};

Tpremul premultiply(Tcolor32 p, bool linear) {
    Tpremul r;
    const uint32_t a = p >> 24;
    if (a == 0) return r;
    const auto& toLinear = SrgbToLinearTable();
    const float alpha = float(a) / 255;
    for (int i = 0; i < 3; ++i) {
        uint32_t v = (p >> (16 - 8 * i)) & 0xFF;
        if (linear) v = toLinear[v];
        r.c[i] = float(v) / 255 * alpha;
    }
    r.c[3] = alpha;
    return r;
}

Tcolor32 unpremultiply(const Tpremul& p, bool linear) {
    const float a = std::clamp(p.c[3], 0.0f, 1.0f);
    const uint32_t alpha = uint32_t(std::lround(a * 255));
    if (alpha == 0) return 0;
    const auto& toSrgb = LinearToSrgbTable();
    uint32_t out = alpha << 24;
    for (int i = 0; i < 3; ++i) {
        uint32_t v = uint32_t(std::lround(std::clamp(p.c[i] / a, 0.0f, 1.0f) * 255));
        if (linear) v = toSrgb[v];
        out |= v << (16 - 8 * i);
    }
    return out;
}

// The input's pixels as premultiplied channels, region-sized.
std::vector<Tpremul> premultipliedImage(const TImage32& image, bool linear) {
    std::vector<Tpremul> out(size_t(image.width()) * size_t(image.height()));
    for (int32_t y = 0; y < image.height(); ++y) {
        const Tcolor32* row = image.pixelRow(y);
        for (int32_t x = 0; x < image.width(); ++x) out[size_t(y) * size_t(image.width()) + size_t(x)] = premultiply(row[x], linear);
    }
    return out;
}

// Writes the output's pixels inside the primitive's rectangle and clears the rest of the region.
template <class F>
void writeResult(TFeBaseElement& p, const TRect& work, F&& pixel) {
    TImage32& out = *p.dstImg;
    const TRect all = p.filter->RegionRect();
    std::vector<Tcolor32> row(size_t(std::max(all.Right, 0)));
    for (int32_t y = all.Top; y < all.Bottom; ++y) {
        std::fill(row.begin(), row.end(), 0u);
        if (y >= work.Top && y < work.Bottom)
            p.ForEachSpan(TRect{work.Left, y, work.Right, y + 1}, [&](int32_t yy, int32_t first, int32_t end) {
                for (int32_t x = first; x < end; ++x) row[size_t(x)] = pixel(x, yy);
            });
        std::copy(row.begin(), row.begin() + all.Right, out.pixelRow(y));
    }
}

// The rectangle the primitive writes, in region coordinates.
TRect workRect(TFeBaseElement& p) { return IntersectRect(p.filter->ToRegion(p.clipRect), p.filter->RegionRect()); }

}  // namespace

// ---- neighbourhoods

void TFeNeighbourElement::LoadOwnAttribute(uint32_t hash, const std::string& value) {
    double a, b;
    switch (traits.kind) {
        case morphology:
            if (hash == H("operator")) dilate = GetHash(TrimBlanks(value)) == H("dilate");
            else if (hash == H("radius")) ReadFilterNumberPair(value, radiusX, radiusY);
            return;
        case displacement:
            switch (hash) {
                case H("scale"): ReadFilterNumber(value, scale); break;
                case H("xChannelSelector"): ReadFilterKeyword(value, {"R", "G", "B", "A"}, xChannel); break;
                case H("yChannelSelector"): ReadFilterKeyword(value, {"R", "G", "B", "A"}, yChannel); break;
                default: break;
            }
            return;
        default: break;
    }
    switch (hash) {
        case H("order"):
            if (ReadFilterNumberPair(value, a, b)) {
                orderX = int32_t(std::clamp(a, 0.0, 1000.0));
                orderY = int32_t(std::clamp(b, 0.0, 1000.0));
            }
            break;
        case H("kernelMatrix"):
            kernel.clear();
            ParseNumberList(value, kernel);
            break;
        case H("divisor"): ReadFilterNumber(value, divisor); break;
        case H("bias"): ReadFilterNumber(value, bias); break;
        case H("targetX"):
            if (ReadFilterNumber(value, a)) targetX = int32_t(std::clamp(a, -1.0, 1000.0));
            break;
        case H("targetY"):
            if (ReadFilterNumber(value, a)) targetY = int32_t(std::clamp(a, -1.0, 1000.0));
            break;
        case H("edgeMode"): ReadFilterKeyword(value, {"duplicate", "wrap", "none"}, edgeMode); break;
        case H("preserveAlpha"): preserveAlpha = GetHash(TrimBlanks(value)) == H("true"); break;
        default: break;
    }
}

TdRect TFeNeighbourElement::GetExtents(const TDrawData& dd) {
    switch (traits.kind) {
        case morphology: {
            // Only dilation reaches beyond its input; erosion stays inside it.
            if (!filter || !dilate) return TdRect{};
            const TcoP r = filter->UserLengths(std::max(radiusX, 0.0), std::max(radiusY, 0.0));
            return TdRect{r.x, r.y, r.x, r.y};
        }
        case displacement: {
            // A pixel moves at most half the scale either way.
            if (!filter) return TdRect{};
            const TcoP s = filter->UserLengths(std::fabs(scale) / 2, std::fabs(scale) / 2);
            return TdRect{s.x, s.y, s.x, s.y};
        }
        default: break;
    }
    // The kernel reads pixels up to its target's distance from each side, one pixel a kernel
    // step; the result reaches as far the other way.
    if (orderX <= 0 || orderY <= 0) return TdRect{};
    const int32_t tx = targetX < 0 ? orderX / 2 : targetX, ty = targetY < 0 ? orderY / 2 : targetY;
    const TdRect px{double(std::max(orderX - 1 - tx, 0)), double(std::max(orderY - 1 - ty, 0)), double(std::max(tx, 0)),
                    double(std::max(ty, 0))};
    const double sx = std::hypot(dd.matrix.m[0][0], dd.matrix.m[0][1]), sy = std::hypot(dd.matrix.m[1][0], dd.matrix.m[1][1]);
    if (!(sx > 0) || !(sy > 0)) return TdRect{};
    return TdRect{px.left / sx, px.top / sy, px.right / sx, px.bottom / sy};
}

int64_t TFeNeighbourElement::WorkFactor(const TDrawData& dd) {
    switch (traits.kind) {
        case morphology: {
            if (!filter) return 1;
            const TcoP r = filter->PixelLengths(std::max(radiusX, 0.0), std::max(radiusY, 0.0), dd);
            // Each pass looks at its window once per pixel.
            return 1 + int64_t(std::min(r.x + r.y, 1e6));
        }
        case convolution: return std::max<int64_t>(1, int64_t(orderX) * orderY / 2);
        default: return 1;
    }
}

void TFeNeighbourElement::Apply(const TDrawData& dd) {
    switch (traits.kind) {
        case morphology: ApplyMorphology(dd); break;
        case convolution: ApplyConvolution(dd); break;
        default: ApplyDisplacement(dd); break;
    }
}

// ---- morphology

void TFeNeighbourElement::ApplyMorphology(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    const TRect work = workRect(*this);
    const int32_t w = srcImg->width(), h = srcImg->height();
    // A negative radius is an error: the result is transparent. A zero radius passes the input on.
    if (radiusX < 0 || radiusY < 0) {
        writeResult(*this, work, [](int32_t, int32_t) { return 0u; });
        return;
    }
    const TcoP r = filter->PixelLengths(radiusX, radiusY, dd);
    const int32_t rx = int32_t(std::min(std::floor(r.x), double(w))), ry = int32_t(std::min(std::floor(r.y), double(h)));
    std::vector<Tpremul> image = premultipliedImage(*srcImg, false);
    if (rx > 0 || ry > 0) {
        const bool grow = dilate;
        auto pick = [grow](float a, float b) { return grow ? std::max(a, b) : std::min(a, b); };
        // Pixels beyond the region count as transparent.
        // One sweep along rows (alongX) or columns, from into to, over radius pixels each side.
        auto sweep = [&](const std::vector<Tpremul>& from, std::vector<Tpremul>& to, bool alongX, int32_t radius) {
            const int32_t limit = alongX ? w : h;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    Tpremul best = from[size_t(y) * size_t(w) + size_t(x)];
                    const int32_t at = alongX ? x : y;
                    for (int32_t k = at - radius; k <= at + radius; ++k) {
                        const size_t i = alongX ? size_t(y) * size_t(w) + size_t(k) : size_t(k) * size_t(w) + size_t(x);
                        const Tpremul v = k >= 0 && k < limit ? from[i] : Tpremul{};
                        for (int c = 0; c < 4; ++c) best.c[c] = pick(best.c[c], v.c[c]);
                    }
                    to[size_t(y) * size_t(w) + size_t(x)] = best;
                }
        };
        std::vector<Tpremul> pass(image.size());
        sweep(image, pass, true, rx);
        sweep(pass, image, false, ry);
    }
    writeResult(*this, work, [&](int32_t x, int32_t y) { return unpremultiply(image[size_t(y) * size_t(w) + size_t(x)], false); });
}

// ---- convolution

void TFeNeighbourElement::ApplyConvolution(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    const TRect work = workRect(*this);
    // A kernel that does not fit its order, or a target outside it, is an error: the result
    // is transparent.
    const int32_t tx = targetX < 0 ? orderX / 2 : targetX, ty = targetY < 0 ? orderY / 2 : targetY;
    if (orderX <= 0 || orderY <= 0 || kernel.size() != size_t(orderX) * size_t(orderY) || tx >= orderX || ty >= orderY) {
        writeResult(*this, work, [](int32_t, int32_t) { return 0u; });
        return;
    }
    double sum = 0;
    for (double k : kernel) sum += k;
    const double div = divisor != 0 ? divisor : sum != 0 ? sum : 1;
    const bool linear = linearLight(dd);
    const int32_t w = srcImg->width(), h = srcImg->height();
    std::vector<Tpremul> image = premultipliedImage(*srcImg, linear);
    // With preserved alpha the colour is convolved unpremultiplied and the alpha kept.
    if (preserveAlpha)
        for (Tpremul& p : image)
            if (p.c[3] > 0)
                for (int i = 0; i < 3; ++i) p.c[i] /= p.c[3];
    auto at = [&](int32_t x, int32_t y, Tpremul& v) {
        if (x < 0 || x >= w || y < 0 || y >= h) {
            switch (edgeMode) {
                case 0:
                    x = std::clamp(x, 0, w - 1);
                    y = std::clamp(y, 0, h - 1);
                    break;
                case 1:
                    x = ((x % w) + w) % w;
                    y = ((y % h) + h) % h;
                    break;
                default: v = Tpremul{}; return;
            }
        }
        v = image[size_t(y) * size_t(w) + size_t(x)];
    };
    writeResult(*this, work, [&](int32_t x, int32_t y) {
        double total[4] = {0, 0, 0, 0};
        Tpremul v;
        for (int32_t j = 0; j < orderY; ++j)
            for (int32_t i = 0; i < orderX; ++i) {
                // The kernel is applied turned by half a turn.
                const double k = kernel[size_t(orderY - 1 - j) * size_t(orderX) + size_t(orderX - 1 - i)];
                if (k == 0) continue;
                at(x - tx + i, y - ty + j, v);
                for (int c = 0; c < 4; ++c) total[c] += k * v.c[c];
            }
        Tpremul out;
        const Tpremul& self = image[size_t(y) * size_t(w) + size_t(x)];
        if (preserveAlpha) {
            out.c[3] = self.c[3];
            for (int c = 0; c < 3; ++c) out.c[c] = float(std::clamp(total[c] / div + bias, 0.0, 1.0)) * out.c[3];
        } else {
            out.c[3] = float(std::clamp(total[3] / div + bias, 0.0, 1.0));
            for (int c = 0; c < 3; ++c) out.c[c] = float(std::clamp(total[c] / div + bias, 0.0, double(out.c[3])));
        }
        return unpremultiply(out, linear);
    });
}

// ---- tile

void TFeTileElement::Apply(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    // The input's subregion is the tile; copies of it fill the primitive's rectangle, placed
    // from the tile's own position.
    const TRect tile = filter->InputRegion(inName);
    const TRect work = workRect(*this);
    const int32_t tw = RectWidth(tile), th = RectHeight(tile);
    if (tw <= 0 || th <= 0) {
        writeResult(*this, work, [](int32_t, int32_t) { return 0u; });
        return;
    }
    std::vector<Tcolor32> copy(size_t(tw) * size_t(th));
    for (int32_t y = 0; y < th; ++y)
        std::copy(srcImg->pixelRow(tile.Top + y) + tile.Left, srcImg->pixelRow(tile.Top + y) + tile.Right,
                  copy.begin() + ptrdiff_t(y) * tw);
    writeResult(*this, work, [&](int32_t x, int32_t y) {
        const int32_t u = (((x - tile.Left) % tw) + tw) % tw, v = (((y - tile.Top) % th) + th) % th;
        return copy[size_t(v) * size_t(tw) + size_t(u)];
    });
}

// ---- displacement

void TFeNeighbourElement::ApplyDisplacement(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    const TRect work = workRect(*this);
    // The map is read as straight colour in the primitive's colour space; the moved image is taken
    // as it stands.
    const bool linear = linearLight(dd);
    const auto& toLinear = SrgbToLinearTable();
    const TcoP s = filter->PixelLengths(scale, scale, dd);
    const double sx = scale < 0 ? -s.x : s.x, sy = scale < 0 ? -s.y : s.y;
    const int32_t w = srcImg->width(), h = srcImg->height();
    auto channelOf = [&](Tcolor32 c, uint8_t which) {
        if (which == 3) return double(c >> 24) / 255;
        uint32_t v = (c >> (16 - 8 * which)) & 0xFF;
        if (linear) v = toLinear[v];
        return double(v) / 255;
    };
    writeResult(*this, work, [&](int32_t x, int32_t y) -> Tcolor32 {
        const Tcolor32 m = src2Img->pixelRow(y)[x];
        const double dx = sx * (channelOf(m, xChannel) - 0.5), dy = sy * (channelOf(m, yChannel) - 0.5);
        const int32_t fx = int32_t(std::floor(x + 0.5 + dx)), fy = int32_t(std::floor(y + 0.5 + dy));
        if (fx < 0 || fx >= w || fy < 0 || fy >= h) return 0u;
        return srcImg->pixelRow(fy)[fx];
    });
}

// ---- noise

namespace {

// The noise of the SVG standard's reference code: a lattice of gradients made by a
// Park-Miller generator from the seed, summed over octaves.
class Tturbulence {
public:
    explicit Tturbulence(long seed) {
        seed = setupSeed(seed);
        int i, j, k;
        for (k = 0; k < 4; ++k)
            for (i = 0; i < size; ++i) {
                lattice_[i] = i;
                for (j = 0; j < 2; ++j) gradient_[k][i][j] = double((seed = random(seed)) % (size + size) - size) / size;
                const double s = std::sqrt(gradient_[k][i][0] * gradient_[k][i][0] + gradient_[k][i][1] * gradient_[k][i][1]);
                if (s > 0) {
                    gradient_[k][i][0] /= s;
                    gradient_[k][i][1] /= s;
                }
            }
        for (i = size - 1; i > 0; --i) {
            k = lattice_[i];
            lattice_[i] = lattice_[j = int((seed = random(seed)) % size)];
            lattice_[j] = k;
        }
        for (i = 0; i < size + 2; ++i) {
            lattice_[size + i] = lattice_[i];
            for (k = 0; k < 4; ++k)
                for (j = 0; j < 2; ++j) gradient_[k][size + i][j] = gradient_[k][i][j];
        }
    }

    struct Tstitch {
        int width = 0, height = 0, wrapX = 0, wrapY = 0;
    };

    double sum(int channel, double x, double y, double fx, double fy, int octaves, bool fractal, bool stitching,
               const TdRect& tile) const {
        Tstitch stitch;
        const Tstitch* st = nullptr;
        if (stitching) {
            // Frequencies adjusted so that the tile's borders meet.
            auto adjust = [](double f, double extent) {
                if (f == 0 || !(extent > 0)) return f;
                const double lo = std::floor(extent * f) / extent, hi = std::ceil(extent * f) / extent;
                return lo > 0 && f / lo < hi / f ? lo : hi;
            };
            fx = adjust(fx, tile.width());
            fy = adjust(fy, tile.height());
            stitch.width = int(tile.width() * fx + 0.5);
            stitch.wrapX = int(tile.left * fx + perlin + stitch.width);
            stitch.height = int(tile.height() * fy + 0.5);
            stitch.wrapY = int(tile.top * fy + perlin + stitch.height);
            st = &stitch;
        }
        double total = 0, ratio = 1;
        double v[2] = {x * fx, y * fy};
        for (int octave = 0; octave < octaves; ++octave) {
            const double n = noise(channel, v, st);
            total += (fractal ? n : std::fabs(n)) / ratio;
            v[0] *= 2;
            v[1] *= 2;
            ratio *= 2;
            if (st) {
                stitch.width *= 2;
                stitch.wrapX = 2 * stitch.wrapX - perlin;
                stitch.height *= 2;
                stitch.wrapY = 2 * stitch.wrapY - perlin;
            }
        }
        return total;
    }

private:
    static constexpr int size = 0x100;
    static constexpr int mask = 0xFF;
    static constexpr int perlin = 0x1000;
    static constexpr long randM = 2147483647, randA = 16807, randQ = 127773, randR = 2836;

    static long setupSeed(long seed) {
        if (seed <= 0) seed = -(seed % (randM - 1)) + 1;
        if (seed > randM - 1) seed = randM - 1;
        return seed;
    }
    static long random(long seed) {
        long r = randA * (seed % randQ) - randR * (seed / randQ);
        if (r <= 0) r += randM;
        return r;
    }
    static double curve(double t) { return t * t * (3 - 2 * t); }
    static double lerp(double t, double a, double b) { return a + t * (b - a); }

    double noise(int channel, const double v[2], const Tstitch* st) const {
        double t = v[0] + perlin;
        int bx0 = int(t) & mask, bx1 = (bx0 + 1) & mask;
        const double rx0 = t - double(int64_t(t)), rx1 = rx0 - 1;
        t = v[1] + perlin;
        int by0 = int(t) & mask, by1 = (by0 + 1) & mask;
        const double ry0 = t - double(int64_t(t)), ry1 = ry0 - 1;
        if (st) {
            if (bx0 >= st->wrapX) bx0 -= st->width;
            if (bx1 >= st->wrapX) bx1 -= st->width;
            if (by0 >= st->wrapY) by0 -= st->height;
            if (by1 >= st->wrapY) by1 -= st->height;
        }
        bx0 &= mask;
        bx1 &= mask;
        by0 &= mask;
        by1 &= mask;
        const int i = lattice_[bx0], j = lattice_[bx1];
        const int b00 = lattice_[i + by0], b10 = lattice_[j + by0], b01 = lattice_[i + by1], b11 = lattice_[j + by1];
        const double sx = curve(rx0), sy = curve(ry0);
        const double* q = gradient_[channel][b00];
        double u = rx0 * q[0] + ry0 * q[1];
        q = gradient_[channel][b10];
        double w = rx1 * q[0] + ry0 * q[1];
        const double a = lerp(sx, u, w);
        q = gradient_[channel][b01];
        u = rx0 * q[0] + ry1 * q[1];
        q = gradient_[channel][b11];
        w = rx1 * q[0] + ry1 * q[1];
        const double b = lerp(sx, u, w);
        return lerp(sy, a, b);
    }

    int lattice_[size + size + 2] = {};
    double gradient_[4][size + size + 2][2] = {};
};

}  // namespace

void TFeTurbulenceElement::LoadOwnAttribute(uint32_t hash, const std::string& value) {
    double a, b;
    switch (hash) {
        case H("baseFrequency"):
            if (ReadFilterNumberPair(value, a, b) && a >= 0 && b >= 0) {
                frequencyX = a;
                frequencyY = b;
            }
            break;
        case H("numOctaves"):
            if (ReadFilterNumber(value, a)) octaves = int32_t(std::clamp(a, 0.0, double(maxOctaves)));
            break;
        case H("seed"):
            if (ReadFilterNumber(value, a)) seed = std::clamp(a, -2147483647.0, 2147483647.0);
            break;
        case H("stitchTiles"): stitch = GetHash(TrimBlanks(value)) == H("stitch"); break;
        case H("type"): {
            uint8_t type;
            if (ReadFilterKeyword(value, {"turbulence", "fractalNoise"}, type)) fractalNoise = type == 1;
            break;
        }
        default: break;
    }
}

void TFeTurbulenceElement::Apply(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    const TRect work = workRect(*this);
    TdMatrix toUser = dd.matrix;
    if (!MatrixInvert(toUser)) {
        writeResult(*this, work, [](int32_t, int32_t) { return 0u; });
        return;
    }
    const Tturbulence noise(long(std::lround(seed)));
    const bool linear = linearLight(dd);
    const auto& toSrgb = LinearToSrgbTable();
    const TRect& region = filter->pixelRegion;
    writeResult(*this, work, [&](int32_t x, int32_t y) -> Tcolor32 {
        const TcoP p = MatrixApply(toUser, TcoP{double(region.Left + x), double(region.Top + y)});
        uint32_t ch[4];
        for (int c = 0; c < 4; ++c) {
            double v = noise.sum(c, p.x, p.y, frequencyX, frequencyY, octaves, fractalNoise, stitch, subregion);
            if (fractalNoise) v = (v + 1) / 2;
            ch[c] = uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        }
        // The noise is straight colour in the primitive's colour space.
        if (ch[3] == 0) return 0u;
        if (linear)
            for (int c = 0; c < 3; ++c) ch[c] = toSrgb[ch[c]];
        return ch[3] << 24 | ch[0] << 16 | ch[1] << 8 | ch[2];
    });
}

}  // namespace trevix
