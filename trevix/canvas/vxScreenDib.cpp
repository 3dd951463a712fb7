#include "trevix/canvas/vxScreenDib.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxDibImages.h"
#include "trevix/canvas/vxSvgImgBase.h"
#include "trevix/canvas/viewControl.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

// ---- TscreenWinDib ---------------------------------------------------------------------------------

TscreenWinDib::TscreenWinDib(TviewControl& view, TvxCanvas* buffer) : TscreenWinDib(view, buffer, true) {}

TscreenWinDib::TscreenWinDib(TviewControl& view, TvxCanvas* buffer, bool mapNow) : view_(&view) {
    bufferCanvas = buffer;
    // A view draws its picture again and again, mostly as it was.
    keepRepaintStamps();
    if (mapNow) mapWorldRectAtZoom(defaultDocWorldRect(), 1.0);
}

TscreenWinDib::~TscreenWinDib() = default;

bool TscreenWinDib::resizeDevice(int32_t, int32_t) {
    setFillColor(0xFFFFFFFF);
    const int32_t w = std::max(view_->clientWidth(), view_->screenWidth());
    const int32_t h = std::max(view_->clientHeight(), view_->screenHeight() - 50);
    // The bitmap is the screen's size, whatever the mapping: a new zoom or page keeps the one it
    // has as it is, since a view draws its picture again after any change of its mapping. Only a
    // new bitmap is cleared.
    if (w == width && h == height && hasDib()) return true;
    return createClearedDib(w, h, 0xFFFFFFFF);
}

void TscreenWinDib::updateView() {
    const int32_t w = std::min(view_->horzRange(), view_->clientWidth());
    const int32_t h = std::min(view_->vertRange(), view_->clientHeight());
    scrollX = view_->horzPosition();
    scrollY = view_->vertPosition();
    visibleRect = TRect{0, 0, std::max(0, w - 1), std::max(0, h - 1)};
    // The bitmap grows only when the visible part no longer fits.
    if (width < visibleRect.Right + 1 || height < visibleRect.Bottom + 1) resizeDevice(deviceWidth, deviceHeight);
}

// ---- TscreenWinDibSM -------------------------------------------------------------------------------

namespace {

// The one bitmap of all TscreenWinDibSM instances.
struct TsharedScreenDib {
    std::unique_ptr<std::vector<TscreenWinDibSM*>> instances;  // made with the first instance
    TbitmapInfo info;
    std::unique_ptr<Tcolor32[]> storage;
    Tcolor32* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

TsharedScreenDib& shared() {
    static TsharedScreenDib s;
    return s;
}

void freeShared() {
    TsharedScreenDib& s = shared();
    s.storage.reset();
    s.pixels = nullptr;
    s.width = s.height = 0;
    s.info.header.biWidth = s.info.header.biHeight = 0;
}

}  // namespace

TscreenWinDibSM::TscreenWinDibSM(TviewControl& view, TvxCanvas* buffer) : TscreenWinDib(view, buffer, false) {
    TsharedScreenDib& s = shared();
    if (!s.instances) s.instances = std::make_unique<std::vector<TscreenWinDibSM*>>();
    s.instances->push_back(this);
    if (s.info.header.biSize == 0)
        initBitmapInfo();
    else
        adoptShared();
    mapWorldRectAtZoom(defaultDocWorldRect(), 1.0);
}

TscreenWinDibSM::~TscreenWinDibSM() {
    TsharedScreenDib& s = shared();
    if (s.instances) {
        auto& list = *s.instances;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // The last one frees the shared bitmap; the others leave it alone.
    createDib(0, 0);
    if (s.instances && s.instances->empty()) s.instances.reset();
    // This instance never owned the pixels.
    pixels = nullptr;
    memoryDC.reset();
    TwinDib::updateDibInfo();
}

int32_t TscreenWinDibSM::liveInstances() {
    const TsharedScreenDib& s = shared();
    return s.instances ? int32_t(s.instances->size()) : 0;
}

void TscreenWinDibSM::adoptShared() {
    const TsharedScreenDib& s = shared();
    bitmapInfo = s.info;
    pixels = s.pixels;
    if (!pixels)
        memoryDC.reset();
    else if (!memoryDC)
        TwinDib::createMemoryDC();
    TwinDib::updateDibInfo();  // width, height and the device context's target
}

void TscreenWinDibSM::propagate() {
    const TsharedScreenDib& s = shared();
    if (!s.instances) return;
    for (TscreenWinDibSM* instance : *s.instances) instance->adoptShared();
}

void TscreenWinDibSM::initBitmapInfo() {
    TwinDib::initBitmapInfo();
    shared().info = bitmapInfo;
    propagate();
}

bool TscreenWinDibSM::hasDib() const { return shared().pixels != nullptr; }

bool TscreenWinDibSM::createDib(int32_t w, int32_t h) {
    TsharedScreenDib& s = shared();
    if (w == s.width && h == s.height) return true;
    const bool anyLive = s.instances && !s.instances->empty();
    if ((w == 0 || h == 0) && anyLive) return true;
    freeShared();
    bool failed = false;
    if (w > 0 && h > 0) {
        const int64_t n = int64_t(w) * int64_t(h);
        if (n <= largestBitmapPixels) s.storage.reset(new (std::nothrow) Tcolor32[size_t(n)]());
        if (s.storage) {
            s.pixels = s.storage.get();
            s.info.header.biWidth = w;
            s.info.header.biHeight = -h;
            s.width = w;
            s.height = h;
        } else {
            failed = true;
        }
    }
    propagate();
    if (failed) throw TvxException("Can't allocate the DIB handle");
    return true;
}

void TscreenWinDibSM::updateDibInfo() {
    TsharedScreenDib& s = shared();
    if (s.pixels) {
        s.width = s.info.header.biWidth;
        s.height = std::abs(s.info.header.biHeight);
    } else {
        s.width = s.height = 0;
    }
    propagate();
}

void TscreenWinDibSM::freeMemoryDC() {
    const TsharedScreenDib& s = shared();
    if (s.instances)
        for (TscreenWinDibSM* instance : *s.instances) instance->memoryDC.reset();
}

void TscreenWinDibSM::createMemoryDC() { propagate(); }

// ---- TprinterDib -----------------------------------------------------------------------------------

TprinterDib::TprinterDib() = default;
TprinterDib::~TprinterDib() = default;

bool TprinterDib::resizeDevice(int32_t, int32_t) {
    setFillColor(0xFFFFFFFF);
    return createClearedDib(bandSize, bandSize, 0xFFFFFFFF);
}

void TprinterDib::drawSvgImage(TObject& image, const TcoRect& rect) {
    TwinDib::drawSvgImage(image, rect);
    if (auto* svg = dynamic_cast<TvxSvgImgBase*>(&image)) svg->renderSeconds = 0;
}

void TprinterDib::drawBitmap(Tdib32Data& bitmap, const TcoRect& rect) {
    if (!transform->isUniformScale()) return TwinDib::drawBitmap(bitmap, rect);
    const Tcolor32* source = bitmap.pixelPtr();
    const int32_t w = bitmap.width();
    const int32_t h = bitmap.height();
    const TRect r = worldRectToPixels(rect, 1);
    if (!source || w < 1 || h < 1 || !pixels) return;
    // Printed pictures are always resampled, whatever the filter; nearest pixels when that cannot
    // be done.
    TresampleMode mode;
    mode.filter = pictureFilter();
    mode.imageAlpha = imageAlpha;
    mode.masterOpacity = masterOpacity;
    TRect touched{0, 0, -1, -1};
    bool drawn = false;
    try {
        drawn = drawPixelArrayInto(dibPixels(), r, source, w, h, mode, touched);
    } catch (const std::bad_alloc&) {
        drawn = drawPixelsNearest(dibPixels(), r, source, w, h, mode, touched);
    }
    if (drawn && trackDirty) addDirtyTRect(touched);
}

void TprinterDib::updateView() {
    scrollX = bandRect.Left;
    scrollY = bandRect.Top;
    visibleRect = TRect{0, 0, bandRect.Right - bandRect.Left, bandRect.Bottom - bandRect.Top};
}

}  // namespace trevix
