// An SVG picture placed in a doc is drawn the way the canvas shows it: fitted into a rotated and
// scaled rectangle, over a background, whole and then clipped (the clipped view is cut from the
// parked whole rendering when the background allows), then copied into the window's pixels.
// The first eight bytes choose the view, the rest is the picture. Whatever the bytes, loading and
// the drawings end normally in bounded time and memory, and the copy stays inside the pixels.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "trevix/foundation/vxStream.h"
#include "trevix/gdi/spanSink.h"
#include "trevix/svg/vxSvgImg.h"

using namespace trevix;

namespace {

constexpr int32_t windowSize = 96;

TsvgRenderRequest viewOf(const uint8_t* view, bool whole) {
    // Picture size 1..96 pixels each way, a quarter turn in 64 steps, a pen scale of 0.25..4.
    const double w = 1 + view[0] % windowSize, h = 1 + view[1] % windowSize;
    const double angle = (view[2] % 64) * (std::numbers::pi / 128);
    const double scale = 0.25 + (view[3] % 16) * 0.25;
    const double c = std::cos(angle), s = std::sin(angle);
    // The bounding box of the turned rectangle is the full rendering.
    const int32_t fullW = int32_t(std::ceil(w * c + h * s)), fullH = int32_t(std::ceil(w * s + h * c));
    TsvgRenderRequest r;
    r.matrix[0][0] = c;
    r.matrix[0][1] = s;
    r.matrix[1][0] = -s;
    r.matrix[1][1] = c;
    r.destRect[0] = -w / 2;
    r.destRect[1] = -h / 2;
    r.destRect[2] = w / 2;
    r.destRect[3] = h / 2;
    r.scale = scale;
    r.fullWidth = fullW;
    r.fullHeight = fullH;
    r.margin = view[4] % 8;
    r.wholeVisible = whole;
    if (whole) {
        r.visibleWidth = fullW;
        r.visibleHeight = fullH;
    } else {
        r.visibleLeft = view[5] % fullW;
        r.visibleTop = view[6] % fullH;
        r.visibleWidth = 1 + view[5] % (fullW - r.visibleLeft);
        r.visibleHeight = 1 + view[6] % (fullH - r.visibleTop);
    }
    r.matrix[2][0] = fullW / 2.0 - r.visibleLeft;
    r.matrix[2][1] = fullH / 2.0 - r.visibleTop;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t viewBytes = 8;
    if (size < viewBytes) return 0;
    const uint8_t* view = data;
    TMemoryStream stream;
    stream.write(data + viewBytes, static_cast<int64_t>(size - viewBytes));
    stream.setPosition(0);
    TvxSvgImg picture;
    if (!picture.load(stream)) return 0;
    picture.setCurrentColor(0xFF000000u | (uint32_t(view[7]) * 0x010101u));

    std::vector<Tcolor32> window(size_t(windowSize) * windowSize, 0xFFFFFFFFu);
    TdibPixels dc;
    dc.pixels = window.data();
    dc.width = windowSize;
    dc.height = windowSize;
    dc.stride = windowSize;
    dc.clipRect = TRect{0, 0, windowSize - 1, windowSize - 1};

    picture.backgroundMode = uint8_t(view[7] % 3);
    picture.backgroundDc = &dc;
    const TsvgRenderRequest whole = viewOf(view, true);
    picture.render(whole);
    picture.drawToDc(dc, 0, 0);
    // A clipped view of the same placement, then the same placement at a corner of the window.
    const TsvgRenderRequest clipped = viewOf(view, false);
    picture.render(clipped);
    picture.drawToDc(dc, windowSize - clipped.visibleWidth / 2, windowSize - clipped.visibleHeight / 2);
    picture.backgroundDc = nullptr;
    return 0;
}
