// Pixel images and other canvases on the DIB canvas: the plain forms (axis-aligned copies and
// resampling under an upright uniform scale). Transformed images, bitmap streams, SVG images and
// metafiles are drawn by their own units.
#include <algorithm>
#include <cstring>

#include "trevix/canvas/vxBlend.h"
#include "trevix/canvas/vxResample.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

bool intersect(const TRect& a, const TRect& b, TRect& r) {
    r.Left = std::max(a.Left, b.Left);
    r.Top = std::max(a.Top, b.Top);
    r.Right = std::min(a.Right, b.Right);
    r.Bottom = std::min(a.Bottom, b.Bottom);
    return r.Left <= r.Right && r.Top <= r.Bottom;
}

}  // namespace

void TwinDib::blitWholeCanvas(TvxCanvas& source) {
    const TcoRect all{source.worldLeft, source.worldTop, source.worldLeft + source.worldWidth,
                      source.worldTop - source.worldHeight, true};
    blitCanvas(all, source, all.left, all.top);
}

void TwinDib::blitCanvas(const TcoRect& rect, TvxCanvas& source, double x, double y) {
    auto* src = dynamic_cast<TwinDib*>(&source);
    if (!src || !src->pixels || !pixels)
        return;
    const TcoRect dest{x, y, x + (rect.right - rect.left), y - (rect.top - rect.bottom), true};
    TRect D, S;
    if (!intersect(worldRectToPixels(dest, 2), clipRect, D))
        return;
    if (!intersect(src->worldRectToPixels(rect, 2), src->clipRect, S))
        return;
    // A 1:1 copy from S's top-left to D's top-left, kept inside both bitmaps.
    const int32_t w = std::min({D.Right - D.Left + 1, S.Right - S.Left + 1}),
                  h = std::min({D.Bottom - D.Top + 1, S.Bottom - S.Top + 1});
    TRect d;
    if (!intersect(TRect{D.Left, D.Top, D.Left + w - 1, D.Top + h - 1}, TRect{0, 0, width - 1, height - 1}, d))
        return;
    for (int32_t row = d.Top; row <= d.Bottom; ++row) {
        const int32_t sy = S.Top + (row - D.Top);
        if (sy < 0 || sy >= src->height)
            continue;
        for (int32_t col = d.Left; col <= d.Right; ++col) {
            const int32_t sx = S.Left + (col - D.Left);
            if (sx >= 0 && sx < src->width)
                *pixelAddr(col, row) = *src->pixelAddr(sx, sy);
        }
    }
    if (trackDirty)
        addDirtyTRect(d);
}

void TwinDib::blitCanvasTransformed(const TcoRect& rect, TvxCanvas& source) {
    auto* src = dynamic_cast<TwinDib*>(&source);
    if (src && src->pixels && transform->isUniformScale())
        drawPixelArray(src->pixels, src->width, src->height, rect);
}

void TwinDib::drawSvgImage(TObject&, const TcoRect&) {}

void TwinDib::drawPixelArray(const Tcolor32* source, int32_t w, int32_t h, const TcoRect& rect) {
    const TRect R = worldRectToPixels(rect, 1);
    if (!source || w <= 0 || h <= 0 || !pixels || R.Right < R.Left || R.Bottom < R.Top)
        return;
    const TRect dest{R.Left, R.Top, R.Right + 1, R.Bottom + 1};
    TRect clip;
    if (!intersect(TRect{clipRect.Left, clipRect.Top, clipRect.Right + 1, clipRect.Bottom + 1}, dest, clip))
        return;
    TresampleMode mode;
    mode.filter = vxSys().resampleFilter();
    mode.imageAlpha = imageAlpha;
    mode.masterOpacity = masterOpacity;
    resample(TpixelSource{source, w, h, w}, TRect{0, 0, w, h}, clip, dest, dibPixels(), mode);
    if (trackDirty)
        addDirtyRect(clip.Left, clip.Top, clip.Right - 1, clip.Bottom - 1);
}

void TwinDib::drawBitmap(Tdib32Data& bitmap, const TcoRect& rect) { drawDib32(bitmap, rect); }

void TwinDib::drawBitmapAt(Tdib32Data& bitmap, double x, double y) {
    const int32_t w = bitmap.width(), h = bitmap.height();
    if (w < 1 || h < 1)
        return;
    int32_t px, py;
    worldToDevice(x, y, px, py);
    double wx, wy, ex, ey;
    deviceToWorld(px, py, wx, wy);
    deviceToWorld(px + w, py + h, ex, ey);
    drawDib32(bitmap, TcoRect{wx, wy, ex, ey, true});
}

void TwinDib::drawDib32(Tdib32Data& dib, const TcoRect& rect) {
    if (dib.width() < 1 || dib.height() < 1)
        return;
    imageAlpha = dib.hasAlpha;
    masterOpacity = 255;
    if (transform->isUniformScale())
        drawPixelArray(dib.pixelPtr(), dib.width(), dib.height(), rect);
}

}  // namespace trevix
