#include "trevix/core/vxSoftStroke.h"

#include <algorithm>
#include <cmath>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxWinDib.h"

namespace trevix {

// ---- the blur ---------------------------------------------------------------------------------

void gaussBoxes(double sigma, int32_t widths[3]) {
    // The ideal width of three equal boxes with the variance of the Gaussian, split into the odd
    // widths below and above it so that the total variance matches.
    if (!(sigma > 0)) {
        widths[0] = widths[1] = widths[2] = 1;
        return;
    }
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int32_t lower = static_cast<int32_t>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    lower = std::max(lower, 1);
    const int32_t upper = lower + 2;
    const double m = (12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3.0 * 3) / (-4.0 * lower - 4);
    const int32_t nLower = static_cast<int32_t>(std::lround(m));
    for (int i = 0; i < 3; ++i) widths[i] = i < nLower ? lower : upper;
}

namespace {

// One box pass over n values spaced by stride, from src into dst (which may not overlap): each
// output is the mean of the window of width d = 2r + 1 centred on it; values beyond count as 0.
// The running sum makes the cost per value constant.
void boxLine(const uint8_t* src, uint8_t* dst, int32_t n, ptrdiff_t stride, int32_t r) {
    const uint32_t d = uint32_t(2 * r + 1);
    // (sum * scale) >> 24 is sum / d rounded to nearest, for every sum up to 255 * d.
    const uint64_t scale = ((uint64_t(1) << 24) + d / 2) / d;
    uint32_t sum = 0;
    for (int32_t i = 0; i < std::min(r, n); ++i) sum += src[ptrdiff_t(i) * stride];
    for (int32_t i = 0; i < n; ++i) {
        const int32_t in = i + r;
        const int32_t out = i - r - 1;
        if (in < n) sum += src[ptrdiff_t(in) * stride];
        if (out >= 0) sum -= src[ptrdiff_t(out) * stride];
        dst[ptrdiff_t(i) * stride] = static_cast<uint8_t>((sum * scale + (uint64_t(1) << 23)) >> 24);
    }
}

// The same along the columns of a w × h plane, all columns at once, row after row, so that the
// memory is read in its order.
void boxColumns(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r, std::vector<uint32_t>& sums) {
    const uint32_t d = uint32_t(2 * r + 1);
    const uint64_t scale = ((uint64_t(1) << 24) + d / 2) / d;
    sums.assign(size_t(w), 0);
    for (int32_t y = 0; y < std::min(r, h); ++y) {
        const uint8_t* row = src + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) sums[size_t(x)] += row[x];
    }
    for (int32_t y = 0; y < h; ++y) {
        if (y + r < h) {
            const uint8_t* in = src + size_t(y + r) * size_t(w);
            for (int32_t x = 0; x < w; ++x) sums[size_t(x)] += in[x];
        }
        if (y - r - 1 >= 0) {
            const uint8_t* out = src + size_t(y - r - 1) * size_t(w);
            for (int32_t x = 0; x < w; ++x) sums[size_t(x)] -= out[x];
        }
        uint8_t* row = dst + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x)
            row[x] = static_cast<uint8_t>((sums[size_t(x)] * scale + (uint64_t(1) << 23)) >> 24);
    }
}

}  // namespace

void boxBlur(TalphaPlane& plane, double sigma) {
    const int32_t w = plane.width;
    const int32_t h = plane.height;
    if (w <= 0 || h <= 0 || !(sigma > 0)) return;
    int32_t widths[3];
    gaussBoxes(sigma, widths);
    std::vector<uint8_t> scratch(plane.values.size());
    std::vector<uint32_t> sums;
    for (int32_t box : widths) {
        const int32_t r = (box - 1) / 2;
        if (r == 0) continue;
        for (int32_t y = 0; y < h; ++y)
            boxLine(plane.values.data() + size_t(y) * size_t(w), scratch.data() + size_t(y) * size_t(w), w, 1, r);
        boxColumns(scratch.data(), plane.values.data(), w, h, r, sums);
    }
}

// ---- the stroke -------------------------------------------------------------------------------

namespace {

TRect deviceBounds(const TcoPointMatrix& device) {
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (const auto& c : device)
        for (const TcoP& p : c) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
    if (!(l <= r)) return TRect{0, 0, -1, -1};
    auto clampInt = [](double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); };
    return TRect{clampInt(std::floor(l)), clampInt(std::floor(t)), clampInt(std::ceil(r)), clampInt(std::ceil(b))};
}

void strokeContours(TvxCanvas& canvas, const TcoPointMatrix& contours, const std::vector<bool>& closed) {
    for (size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].size() < 2) continue;
        if (i < closed.size() && closed[i])
            canvas.strokePolygon(contours[i]);
        else
            canvas.polyline(contours[i]);
    }
}

}  // namespace

void drawSoftStroke(TvxCanvas& canvas, const TcoPointMatrix& contours, const std::vector<bool>& closed,
                    const TsoftPen& pen) {
    if ((pen.color >> 24) == 0 || !(pen.width > 0) || contours.empty()) return;
    const double soft = std::clamp(pen.softWidth, 0.0, pen.width);
    auto* dib = dynamic_cast<TwinDib*>(&canvas);
    if (!dib || !dib->hasDib()) {
        // No pixels of our own to blur: the hard core of the stroke.
        canvas.setPenColorWidth(pen.color, std::max(pen.width - soft, pen.width / 2));
        canvas.setPenJoin(0);
        strokeContours(canvas, contours, closed);
        return;
    }

    // Device geometry.
    TcoPointMatrix device(contours.size());
    for (size_t i = 0; i < contours.size(); ++i) {
        device[i].resize(contours[i].size());
        for (size_t k = 0; k < contours[i].size(); ++k)
            dib->worldToDeviceF(contours[i][k].x, contours[i][k].y, device[i][k].x, device[i][k].y);
    }
    const double coreWidth = dib->worldLenToDeviceF(pen.width - soft);
    const double softWidth = dib->worldLenToDeviceF(soft);
    if (!std::isfinite(coreWidth) || !std::isfinite(softWidth)) return;
    const double sigma = softWidth / 6;  // the fade spans three sigmas on either side of the edge
    const int32_t reach = static_cast<int32_t>(std::ceil(coreWidth / 2 + 3 * sigma)) + 2;

    // The pixels painted: the stroke's bounds, within the clip and the bitmap.
    TRect bounds = deviceBounds(device);
    if (bounds.Right < bounds.Left) return;
    bounds = TRect{bounds.Left - reach, bounds.Top - reach, bounds.Right + reach, bounds.Bottom + reach};
    TRect clip{std::max(dib->clipRect.Left, 0), std::max(dib->clipRect.Top, 0),
               std::min(dib->clipRect.Right, dib->width - 1), std::min(dib->clipRect.Bottom, dib->height - 1)};
    TRect out{std::max(bounds.Left, clip.Left), std::max(bounds.Top, clip.Top), std::min(bounds.Right, clip.Right),
              std::min(bounds.Bottom, clip.Bottom)};
    if (out.Right < out.Left || out.Bottom < out.Top) return;
    // The mask also holds what the blur carries into those pixels from outside them.
    const int32_t pad = static_cast<int32_t>(std::ceil(3 * sigma)) + 2;
    const TRect maskRect{std::max(bounds.Left, out.Left - pad), std::max(bounds.Top, out.Top - pad),
                         std::min(bounds.Right, out.Right + pad), std::min(bounds.Bottom, out.Bottom + pad)};
    const int32_t mw = maskRect.Right - maskRect.Left + 1;
    const int32_t mh = maskRect.Bottom - maskRect.Top + 1;
    if (int64_t(mw) * mh > (int64_t(1) << 26)) return;  // beyond any screen or print band

    // Coverage of the hard core: white on black in a canvas of the mask's size, one world unit a
    // pixel, world y upward.
    TsmallWinDib mask;
    if (!mask.mapWorldRect(TcoRect{0, double(mh), double(mw), 0, true}, mw, mh) || !mask.hasDib()) return;
    mask.clear(0xFF000000);
    mask.setPenColorWidth(0xFFFFFFFF, std::max(coreWidth, 1.0));
    mask.setPenJoin(0);
    for (auto& c : device)
        for (TcoP& p : c) p = TcoP{p.x - maskRect.Left, mh - (p.y - maskRect.Top)};
    strokeContours(mask, device, closed);

    TalphaPlane plane;
    plane.width = mw;
    plane.height = mh;
    plane.values.resize(size_t(mw) * size_t(mh));
    for (size_t i = 0; i < plane.values.size(); ++i) plane.values[i] = static_cast<uint8_t>(mask.pixels[i] >> 16);
    // A core thinner than a pixel was drawn one pixel wide: its coverage is scaled down instead.
    if (coreWidth < 1) {
        const uint32_t f = static_cast<uint32_t>(std::lround(std::max(coreWidth, 0.0) * 256));
        for (uint8_t& v : plane.values) v = static_cast<uint8_t>((v * f) >> 8);
    }
    boxBlur(plane, sigma);

    const uint32_t alpha = pen.color >> 24;
    const Tcolor32 rgb = pen.color & 0x00FFFFFF;
    for (int32_t y = out.Top; y <= out.Bottom; ++y) {
        const uint8_t* m = &plane.values[size_t(y - maskRect.Top) * size_t(mw) + size_t(out.Left - maskRect.Left)];
        Tcolor32* d = dib->pixelAddr(out.Left, y);
        for (int32_t x = out.Left; x <= out.Right; ++x, ++m, ++d) {
            if (*m == 0) continue;
            const uint32_t a = (alpha * *m + 127) / 255;
            if (a) blendPixel(rgb | (a << 24), *d);
        }
    }
    dib->addDirtyRect(out.Left, out.Top, out.Right, out.Bottom);
}

}  // namespace trevix
