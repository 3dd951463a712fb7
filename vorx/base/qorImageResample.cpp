// The filtered resize: a separable resampler over pictures of four bytes a pixel, with the
// classic reconstruction kernels. Each output pixel is the normalised weighted sum of the input
// pixels under the kernel centred on it; when shrinking, the kernel is stretched by the scale so
// that every input pixel contributes.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "vorx/base/qorImages.h"

namespace vorx {

namespace {

using std::numbers::pi;

double rsSinc(double x) {
    if (x == 0) return 1;
    const double px = pi * x;
    return std::sin(px) / px;
}

// Mitchell-Netravali cubics with parameters b, c.
double rsBcCubic(double x, double b, double c) {
    x = std::fabs(x);
    if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2) return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
    return 0;
}

// The Blackman window over -1 .. 1.
double rsBlackmanWindow(double x) {
    if (std::fabs(x) >= 1) return 0;
    return 0.42 + 0.5 * std::cos(pi * x) + 0.08 * std::cos(2 * pi * x);
}

// The jinc function, 2 J1(pi x) / (pi x): the radial sinc.
double rsJinc(double x) {
    if (x == 0) return 1;
    const double px = pi * std::fabs(x);
    return 2 * std::cyl_bessel_j(1.0, px) / px;
}

struct TResampleKernel {
    double support;
    double (*weight)(double);
};

constexpr double blackmanSincSupport = 4;
constexpr double blackmanBesselSupport = 3.2383;

const TResampleKernel resampleKernels[12] = {
    {2, [](double x) { return rsBcCubic(x, 1.0 / 3, 1.0 / 3); }},  // Mitchell
    {1, [](double x) { return rsBlackmanWindow(x); }},  // Blackman
    {blackmanSincSupport, [](double x) { return rsSinc(x) * rsBlackmanWindow(x / blackmanSincSupport); }},
    {blackmanBesselSupport, [](double x) { return rsJinc(x) * rsBlackmanWindow(x / blackmanBesselSupport); }},
    {2, [](double x) { return std::exp(-2 * x * x) * std::sqrt(2 / pi); }},  // Gaussian
    {1,
     [](double x) {  // Hermite
         x = std::fabs(x);
         return x < 1 ? (2 * x - 3) * x * x + 1 : 0.0;
     }},
    {3, [](double x) { return std::fabs(x) < 3 ? rsSinc(x) * rsSinc(x / 3) : 0.0; }},  // Lanczos 3
    {1.5,
     [](double x) {  // quadratic B-spline
         x = std::fabs(x);
         if (x < 0.5) return 0.75 - x * x;
         if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
         return 0.0;
     }},
    {2, [](double x) { return rsBcCubic(x, 1, 0); }},  // cubic B-spline
    {2, [](double x) { return rsBcCubic(x, 0, 0.5); }},  // Catmull-Rom
    {1, [](double x) { return std::fabs(x) < 1 ? 0.5 + 0.5 * std::cos(pi * x) : 0.0; }},  // Hann
    {1, [](double x) { return std::fabs(x) < 1 ? 0.54 + 0.46 * std::cos(pi * x) : 0.0; }},  // Hamming
};

// The input pixels and their normalised weights for every output pixel along one axis.
struct TResampleTaps {
    std::vector<int32_t> first;  // per output pixel: the first input pixel
    std::vector<int32_t> count;  // per output pixel: how many
    std::vector<float> weights;  // count[i] weights per output pixel, at offset[i]
    std::vector<size_t> offset;
};

TResampleTaps resampleTaps(int32_t inSize, int32_t outSize, const TResampleKernel& kernel) {
    TResampleTaps taps;
    taps.first.resize(size_t(outSize));
    taps.count.resize(size_t(outSize));
    taps.offset.resize(size_t(outSize));
    const double scale = double(outSize) / inSize;
    const double stretch = scale < 1 ? 1 / scale : 1;  // the kernel widens when shrinking
    const double support = kernel.support * stretch;
    std::vector<double> w;
    for (int32_t i = 0; i < outSize; ++i) {
        const double center = (i + 0.5) / scale;
        const int32_t lo = std::max(int32_t(std::floor(center - support)), 0);
        const int32_t hi = std::min(int32_t(std::ceil(center + support)), inSize - 1);
        w.clear();
        double sum = 0;
        for (int32_t j = lo; j <= hi; ++j) {
            const double v = kernel.weight((j + 0.5 - center) / stretch);
            w.push_back(v);
            sum += v;
        }
        taps.first[size_t(i)] = lo;
        taps.offset[size_t(i)] = taps.weights.size();
        if (w.empty() || std::fabs(sum) < 1e-12) {
            // No weight reaches the pixel: the nearest input pixel stands in.
            taps.first[size_t(i)] = std::clamp(int32_t(center), 0, inSize - 1);
            taps.count[size_t(i)] = 1;
            taps.weights.push_back(1);
            continue;
        }
        taps.count[size_t(i)] = int32_t(w.size());
        for (double v : w) taps.weights.push_back(float(v / sum));
    }
    return taps;
}

}  // namespace

TqorFpImage resamplePicture(const TqorFpImage& source, int32_t newWidth, int32_t newHeight,
                            TResizeInterpolation interpolation) {
    TqorFpImage result(newWidth, newHeight);
    const int index = int(interpolation) - 2;
    if (index < 0 || index >= 12) throw EInternalError("Interpolation unknown");
    if (newWidth <= 0 || newHeight <= 0 || source.width <= 0 || source.height <= 0) return result;
    const TResampleKernel& kernel = resampleKernels[index];
    const TResampleTaps tx = resampleTaps(source.width, newWidth, kernel);
    const TResampleTaps ty = resampleTaps(source.height, newHeight, kernel);

    // Horizontal pass into floats (source height x new width), then vertical into bytes.
    std::vector<float> mid(size_t(source.height) * size_t(newWidth) * 4);
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* row = source.pixel(0, y);
        float* out = mid.data() + size_t(y) * size_t(newWidth) * 4;
        for (int32_t x = 0; x < newWidth; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const float* w = tx.weights.data() + tx.offset[size_t(x)];
            const uint8_t* p = row + size_t(tx.first[size_t(x)]) * 4;
            for (int32_t k = 0; k < tx.count[size_t(x)]; ++k, p += 4)
                for (int c = 0; c < 4; ++c) acc[c] += w[k] * p[c];
            std::copy(acc, acc + 4, out + size_t(x) * 4);
        }
    }
    for (int32_t y = 0; y < newHeight; ++y) {
        uint8_t* out = result.pixel(0, y);
        const float* w = ty.weights.data() + ty.offset[size_t(y)];
        const int32_t first = ty.first[size_t(y)];
        for (int32_t x = 0; x < newWidth; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int32_t k = 0; k < ty.count[size_t(y)]; ++k) {
                const float* p = mid.data() + (size_t(first + k) * size_t(newWidth) + size_t(x)) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += w[k] * p[c];
            }
            for (int c = 0; c < 4; ++c) out[size_t(x) * 4 + size_t(c)] = uint8_t(std::clamp(std::lrintf(acc[c]), 0L, 255L));
        }
    }
    return result;
}

}  // namespace vorx
