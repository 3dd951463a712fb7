// Pixel images and other canvases on the DIB canvas. Under an upright uniform scale they go to
// the device-rectangle routines (resampled, or copied 1:1); under any other transform the image
// becomes a texture fill of its rectangle, which the face list rasterises. SVG images and
// metafiles are drawn by their own units.
#include <algorithm>
#include <climits>
#include <cmath>

#include "trevix/canvas/vxDibImages.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxSvgImgBase.h"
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

// An SVG image renders the visible part of its picture itself; an unchanged fully visible view
// over an unchanged background keeps its last rendering.
void TwinDib::drawSvgImage(TObject& object, const TcoRect& rect) {
    auto* image = dynamic_cast<TvxSvgImgBase*>(&object);
    if (!image || !pixels) return;
    TPoint c[4];
    worldRectCornersToDevice(rect, c);
    TRect B{c[0].X, c[0].Y, c[0].X, c[0].Y};  // half-open here
    for (const TPoint& p : c) {
        B.Left = std::min(B.Left, p.X);
        B.Top = std::min(B.Top, p.Y);
        B.Right = std::max(B.Right, p.X);
        B.Bottom = std::max(B.Bottom, p.Y);
    }
    const TRect clip{clipRect.Left, clipRect.Top, clipRect.Right + 1, clipRect.Bottom + 1};
    const TRect C{std::max(B.Left, clip.Left), std::max(B.Top, clip.Top), std::min(B.Right, clip.Right),
                  std::min(B.Bottom, clip.Bottom)};
    if (C.Right <= C.Left || C.Bottom <= C.Top) {
        image->resetView();
        return;
    }
    TsvgRenderRequest request;
    request.visibleLeft = C.Left - B.Left;
    request.visibleTop = C.Top - B.Top;
    request.visibleWidth = C.Right - C.Left;
    request.visibleHeight = C.Bottom - C.Top;
    // The picture is fitted into its size in device pixels centred on 0; the matrix takes that
    // space (y downward) to the device, relative to the visible part.
    const double s = worldLenToDeviceF(1.0);
    if (!(s > 0) || !std::isfinite(s)) return;
    const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    double x0, y0, x1, y1, x2, y2;
    worldToDeviceF(cx, cy, x0, y0);
    worldToDeviceF(cx + 1 / s, cy, x1, y1);
    worldToDeviceF(cx, cy - 1 / s, x2, y2);
    request.matrix[0][0] = x1 - x0;
    request.matrix[0][1] = y1 - y0;
    request.matrix[1][0] = x2 - x0;
    request.matrix[1][1] = y2 - y0;
    request.matrix[2][0] = x0 - C.Left;
    request.matrix[2][1] = y0 - C.Top;
    request.scale = penScale;
    const double w = std::fabs(rect.right - rect.left) * s, h = std::fabs(rect.top - rect.bottom) * s;
    request.destRect[0] = -w / 2;
    request.destRect[1] = -h / 2;
    request.destRect[2] = w / 2;
    request.destRect[3] = h / 2;
    request.fullWidth = B.Right - B.Left;
    request.fullHeight = B.Bottom - B.Top;
    request.wholeVisible = C == B;
    request.margin = svgMargin();

    bool renderNow = !request.wholeVisible;
    if (request.wholeVisible) {
        const TRect inclusive{C.Left, C.Top, C.Right - 1, C.Bottom - 1};
        const bool quick = image->quickCheck != 0 && mapsToAxisRect(rect);
        const uint64_t fingerprint = pixelRectHash(inclusive, quick ? (*pixelAddr(C.Left, C.Top) | 0xFF000000u) : 0);
        renderNow = !image->hasRendering() || fingerprint != image->backgroundFingerprint ||
            !image->hasSize(request.visibleWidth, request.visibleHeight) || !image->matrixEquals(request.matrix) ||
            !image->scaleEquals(request.scale);
        image->backgroundFingerprint = fingerprint;
    }
    if (renderNow) {
        image->backgroundMode = 1;
        image->backgroundDc = &dibPixels();
        image->backgroundX = C.Left;
        image->backgroundY = C.Top;
        image->render(request);
        image->backgroundDc = nullptr;
    }
    image->drawToDc(dibPixels(), C.Left, C.Top);
    if (trackDirty) addDirtyRect(C.Left, C.Top, C.Right - 1, C.Bottom - 1);
}

void TwinDib::drawPixelArray(const Tcolor32* source, int32_t w, int32_t h, const TcoRect& rect) {
    if (!source || w <= 0 || h <= 0 || !pixels) return;
    TresampleMode mode;
    mode.filter = pictureFilter();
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
    mode.filter = pictureFilter();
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
