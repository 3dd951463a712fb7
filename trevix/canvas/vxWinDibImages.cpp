// Pixel images and other canvases on the DIB canvas. Under an upright uniform scale they go to
// the device-rectangle routines (resampled, or copied 1:1); under any other transform the image
// becomes a texture fill of its rectangle, which the face list rasterises. SVG images and
// metafiles are drawn by their own units.
#include <algorithm>
#include <climits>

#include "trevix/canvas/vxDibImages.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

void TwinDib::blitWholeCanvas(TvxCanvas& source) {
    const TcoRect all{source.worldLeft, source.worldTop, source.worldLeft + source.worldWidth,
                      source.worldTop - source.worldHeight, true};
    blitCanvas(all, source, all.left, all.top);
}

void TwinDib::blitCanvas(const TcoRect& rect, TvxCanvas& source, double x, double y) {
    auto* src = dynamic_cast<TwinDib*>(&source);
    if (!src || !src->pixels || !pixels) return;
    const TcoRect dest{x, y, x + (rect.right - rect.left), y - (rect.top - rect.bottom), true};
    TRect D, S;
    if (!intersectTRect(D, worldRectToPixels(dest, 2), clipRect)) return;
    if (!intersectTRect(S, src->worldRectToPixels(rect, 2), src->clipRect)) return;
    TRect touched;
    if (blitPixels(dibPixels(), D, src->dibPixels(), S.Left, S.Top, touched) && trackDirty) addDirtyTRect(touched);
}

void TwinDib::blitCanvasTransformed(const TcoRect& rect, TvxCanvas& source) {
    auto* src = dynamic_cast<TwinDib*>(&source);
    if (!src || !src->pixels) return;
    if (transform->isUniformScale()) {
        drawPixelArray(src->pixels, src->width, src->height, rect);
        return;
    }
    if (!canvasRef_) canvasRef_ = std::make_unique<TwinDibRef>(this);
    canvasRef_->attach(src);
    try {
        drawDib32(*canvasRef_, rect);
    } catch (...) {
        // a picture that cannot be drawn leaves the canvas as far as it got
    }
    canvasRef_->attach(nullptr);
}

void TwinDib::drawSvgImage(TObject&, const TcoRect&) {}

void TwinDib::drawPixelArray(const Tcolor32* source, int32_t w, int32_t h, const TcoRect& rect) {
    if (!source || w <= 0 || h <= 0 || !pixels) return;
    TresampleMode mode;
    mode.filter = vxSys().resampleFilter();
    mode.imageAlpha = imageAlpha;
    mode.masterOpacity = masterOpacity;
    TRect touched;
    if (drawPixelArrayInto(dibPixels(), worldRectToPixels(rect, 1), source, w, h, mode, touched) && trackDirty)
        addDirtyTRect(touched);
}

// Bitmaps are drawn with the image-alpha flag and master opacity their caller set.
void TwinDib::drawBitmap(Tdib32Data& bitmap, const TcoRect& rect) {
    const int32_t w = bitmap.width(), h = bitmap.height();
    if (w < 1 || h < 1 || !pixels) return;
    if (!transform->isUniformScale()) {
        // As a texture whose alpha is the canvas's flag; a picture that cannot be drawn leaves
        // the canvas as far as it got.
        const bool ownAlpha = bitmap.hasAlpha;
        bitmap.hasAlpha = imageAlpha;
        try {
            drawDib32(bitmap, rect);
        } catch (...) {}
        bitmap.hasAlpha = ownAlpha;
        return;
    }
    const Tcolor32* source = bitmap.pixelPtr();
    if (!source) return;
    TresampleMode mode;
    mode.filter = vxSys().resampleFilter();
    mode.imageAlpha = imageAlpha;
    mode.masterOpacity = masterOpacity;
    const TRect r = worldRectToPixels(rect, 1);
    TRect touched;
    const bool drawn = mode.filter != resampleBox ? drawPixelArrayInto(dibPixels(), r, source, w, h, mode, touched)
                                                  : drawPixelsNearest(dibPixels(), r, source, w, h, mode, touched);
    if (drawn && trackDirty) addDirtyTRect(touched);
}

void TwinDib::drawBitmapAt(Tdib32Data& bitmap, double x, double y) {
    const int32_t w = bitmap.width(), h = bitmap.height();
    if (w < 1 || h < 1 || !pixels || !bitmap.pixelPtr()) return;
    const TRect at = worldRectToDevice(TcoRect{x, y, x + 1, y - 1, true});
    TresampleMode mode;
    mode.imageAlpha = imageAlpha;
    mode.masterOpacity = masterOpacity;
    const int64_t right = int64_t(at.Left) + w - 1, bottom = int64_t(at.Top) + h - 1;
    if (right > INT32_MAX || bottom > INT32_MAX) return;
    TRect touched;
    const TRect r{at.Left, at.Top, int32_t(right), int32_t(bottom)};
    if (drawPixelsNearest(dibPixels(), r, bitmap.pixelPtr(), w, h, mode, touched) && trackDirty) addDirtyTRect(touched);
}

void TwinDib::drawDib32(Tdib32Data& dib, const TcoRect& rect) {
    if (dib.width() < 1 || dib.height() < 1) return;
    imageAlpha = dib.hasAlpha;
    masterOpacity = 255;
    if (transform->isUniformScale()) {
        drawPixelArray(dib.pixelPtr(), dib.width(), dib.height(), rect);
        return;
    }
    // The picture as a texture whose height spans the rectangle.
    setFillTexture(&dib, rect.left, rect.top, (rect.top - rect.bottom) / (TvxSysBase::stdLen * dib.height()));
    fill->texture->setScaled(true);
    fillRect(rect);
    setFillColor(0xFFFFFFFF);
}

}  // namespace trevix
