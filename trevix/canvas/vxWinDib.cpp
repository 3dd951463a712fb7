#include "trevix/canvas/vxWinDib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxSvgImgBase.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxPixelStamps.h"
#include "trevix/canvas/vxRestore.h"
#include "trevix/canvas/vxTexels.h"
#include "trevix/canvas/vxWinFont.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxHash.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

// ---------------------------------------------------------------------------------------------
// What the line rasteriser and the face list ask of the canvas.

class TwinDib::TlineAdapter : public TlineHost {
public:
    explicit TlineAdapter(TwinDib& c) : c_(c) {}
    TdibPixels& linePixels() override { return c_.dibPixels(); }
    bool& clipLinesFlag() override { return c_.clipLines; }
    double crispLineLimit() override { return c_.crispLineLimit; }
    bool exactRendering() override { return vxSys().exactRendering(); }
    bool dirtyTracking() override { return c_.trackDirty; }
    void addDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b) override { c_.addDirtyRect(l, t, r, b); }
    const TdibPixels* restoreSource() override {
        auto* b = dynamic_cast<TwinDib*>(c_.bufferCanvas);
        return b && b->hasDib() ? &b->dibPixels() : nullptr;
    }
    TpixelStamps* repaintStamps() override { return c_.repaintStamps(); }
    bool stampsAnywhereOnly() override { return c_.strokeStampsAnywhereOnly_; }

private:
    TwinDib& c_;
};

class TwinDib::TfaceAdapter : public TfaceListCanvas {
public:
    explicit TfaceAdapter(TwinDib& c) : c_(c) {}
    TdibPixels& facePixels() override { return c_.dibPixels(); }
    void worldPolyToDevice(const TcoPointArray& world, TcoPointArray& device) override {
        // Into the room device already has: the face list keeps it from call to call.
        // The canvas's own mapping, which addMappingKey tells.
        device.resize(world.size());
        for (size_t i = 0; i < world.size(); ++i)
            c_.TvxCanvas::worldToDeviceF(world[i].x, world[i].y, device[i].x, device[i].y);
    }
    TcoP worldPointToDevice(const TcoP& world) override {
        TcoP device;
        c_.TvxCanvas::worldToDeviceF(world.x, world.y, device.x, device.y);
        return device;
    }
    bool addMappingKey(TpixelStamps& stamps) override {
        c_.addMappingKey(stamps);
        return true;
    }
    double worldLenToDeviceF(double length) override { return c_.TvxCanvas::worldLenToDeviceF(length); }
    bool transformIsSimilarity() override { return c_.transform->isSimilarity(); }
    bool directStroke() override { return c_.directStroke || c_.constantWidthLines; }
    bool dirtyTracking() override { return c_.trackDirty; }
    void markDirty(const TRect& r) override { c_.addDirtyTRect(r); }
    TspanSink fillerForFill(const TfillStyle& f) override { return c_.fillerForFill(f); }
    void releaseFiller(const TfillStyle& f) override { c_.releaseFiller(f); }
    TsegmentOutlines penOutlineRecords(const TcoPointArray& world, const TcoPointArray& device, bool closed) override {
        return c_.outlineRecords(world, device, closed);
    }
    void strokeDevicePolygon(const TcoPointArray& device, const TsegmentOutlines& outlines, bool closed) override {
        c_.strokeDevice(device, outlines, closed);
    }
    TpixelStamps* repaintStamps() override { return c_.repaintStamps(); }

private:
    TwinDib& c_;
};

namespace {

class TcanvasMapping : public TworldToDevice {
public:
    explicit TcanvasMapping(const TvxCanvas& c) : c_(c) {}
    TcoP toDevice(const TcoP& p) override {
        TcoP d;
        c_.worldToDeviceF(p.x, p.y, d.x, d.y);
        return d;
    }
    bool mirrors() override { return c_.transform->isMirrored(); }

private:
    const TvxCanvas& c_;
};

// Device values far beyond any bitmap, held where a few of them can be added without overflow.
inline int32_t nearDevice(int32_t v) { return std::clamp(v, -(1 << 28), 1 << 28); }

inline bool inRect(const TRect& r, int32_t x, int32_t y) {
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// Colour channels 0 .. 1 of a colour: red, green, blue.
void colourChannels(Tcolor32 c, double out[3]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0;
    out[1] = ((c >> 8) & 0xFF) / 255.0;
    out[2] = (c & 0xFF) / 255.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the bitmap

TwinDib::TwinDib() {
    ensureCanvasTables();
    lineHost_ = std::make_unique<TlineAdapter>(*this);
    faceHost_ = std::make_unique<TfaceAdapter>(*this);
    initBitmapInfo();
    TwinDib::resetTextState();
}

TwinDib::~TwinDib() {
    createDib(0, 0);
    canvasRef_.reset();
    TwinDib::freeTextState();
}

void TwinDib::initBitmapInfo() {
    bitmapInfo = TbitmapInfo{};
    bitmapInfo.header.biSize = bmpInfoHeaderSize;
    bitmapInfo.header.biPlanes = 1;
    bitmapInfo.header.biBitCount = 32;
    bitmapInfo.header.biCompression = biRgb;
}

void TwinDib::TfreePixels::operator()(Tcolor32* p) const noexcept { std::free(p); }

namespace {

// Room for n pixels, not cleared. A view's bitmap is large and drawn a shape at a time, each row
// of a shape in another page: on pages of 2 MB its rows share their address translations.
Tcolor32* newPixels(size_t n) {
    const size_t bytes = n * sizeof(Tcolor32);
    constexpr size_t hugePage = size_t(2) << 20;
    if (bytes < 2 * hugePage) return static_cast<Tcolor32*>(std::malloc(bytes));
    void* p = nullptr;
    if (posix_memalign(&p, hugePage, (bytes + hugePage - 1) / hugePage * hugePage) != 0) return nullptr;
    madvise(p, (bytes + hugePage - 1) / hugePage * hugePage, MADV_HUGEPAGE);
    return static_cast<Tcolor32*>(p);
}

}  // namespace

bool TwinDib::createDib(int32_t w, int32_t h) {
    if (w == width && h == height && (hasDib() || w == 0 || h == 0)) return true;
    freeMemoryDC();
    storage_.reset();
    spareStorage_.reset();
    pixels = nullptr;
    width = height = 0;
    bitmapInfo.header.biWidth = bitmapInfo.header.biHeight = 0;
    if (w <= 0 || h <= 0) {
        updateDibInfo();
        return true;
    }
    // A bitmap over the limit is refused like one the system cannot give.
    const int64_t n = int64_t(w) * int64_t(h);
    if (n > largestBitmapPixels) {
        updateDibInfo();
        return false;
    }
    // calloc: a large bitmap comes as fresh zero pages from the system, not written twice. One
    // that is to be cleared to a colour at once is written only with that colour.
    if (auto* fresh = static_cast<Tcolor32*>(newPixelColour_ != 0 ? newPixels(size_t(n))
                                                                    : std::calloc(size_t(n), sizeof(Tcolor32))))
        storage_ = std::shared_ptr<Tcolor32>(fresh, TfreePixels{});
    if (!storage_) {
        updateDibInfo();
        return false;
    }
    pixels = storage_.get();
    if (newPixelColour_ != 0) {
        fillPixels(pixels, size_t(n), newPixelColour_);
        newPixelsFilled_ = true;
    }
    bitmapInfo.header.biWidth = w;
    bitmapInfo.header.biHeight = -h;
    createMemoryDC();
    updateDibInfo();
    return true;
}

template <class Make>
bool TwinDib::makeCleared(Tcolor32 colour, Make&& make) {
    // Only an opaque colour replaces what is there: any other blends onto the zeroed pixels.
    newPixelColour_ = (colour >> 24) == 255 ? colour : 0;
    newPixelsFilled_ = false;
    bool ok = false;
    try {
        ok = make();
    } catch (...) {
        newPixelColour_ = 0;
        throw;
    }
    newPixelColour_ = 0;
    if (!newPixelsFilled_) {
        ownPixels(false);  // a kept bitmap may still be shown: the clear leaves nothing of it
        clear(colour);
    }
    else if (trackDirty)
        addDirtyRect(0, 0, width - 1, height - 1);
    newPixelsFilled_ = false;
    return ok;
}

bool TwinDib::createClearedDib(int32_t w, int32_t h, Tcolor32 colour) {
    return makeCleared(colour, [&] { return createDib(w, h); });
}

bool TwinDib::mapWorldRectCleared(const TcoRect& rect, int32_t w, int32_t h, Tcolor32 colour) {
    return makeCleared(colour, [&] { return mapWorldRect(rect, w, h); });
}

bool TwinDib::attachToDC(DeviceContext& dc, Tcolor32 colour, double scale) {
    detachFromDC();
    const TdibPixels& t = dc.target();
    if (!t.pixels || t.width <= 0 || t.height <= 0 || t.stride != t.width || !(scale > 0)) {
        updateDibInfo();
        return false;
    }
    pixels = reinterpret_cast<Tcolor32*>(t.pixels);
    bitmapInfo.header.biWidth = t.width;
    bitmapInfo.header.biHeight = -t.height;
    createMemoryDC();
    updateDibInfo();
    deviceWidth = width;
    deviceHeight = height;
    worldWidth = width * scale;
    worldHeight = height * scale;
    updateScales();
    resetState();
    TRect box;
    if (dc.getClipBox(box) != regionNull)
        clipRect = TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
    else
        clipRect = TRect{0, 0, -1, -1};
    dibPixels();
    if (colour != 0) {
        setFillColor(colour);
        clear(colour);
    }
    return true;
}

std::shared_ptr<const void> TwinDib::pixelOwner() const {
    if (!storage_ || pixels != storage_.get()) return nullptr;
    return storage_;
}

void TwinDib::ownPixels(bool keepPicture) {
    if (!storage_ || pixels != storage_.get() || storage_.use_count() == 1) return;
    std::shared_ptr<Tcolor32> own;
    if (spareStorage_ && spareStorage_.use_count() == 1) {
        own = std::move(spareStorage_);
    } else {
        // Without memory the canvas keeps drawing where it is (the shown picture then changes
        // with it, as a copied one would at the next copy).
        Tcolor32* fresh = newPixels(size_t(pixelCount()));
        if (!fresh) return;
        own = std::shared_ptr<Tcolor32>(fresh, TfreePixels{});
    }
    if (keepPicture) std::memcpy(own.get(), pixels, size_t(pixelCount()) * sizeof(Tcolor32));
    spareStorage_ = std::exchange(storage_, std::move(own));
    pixels = storage_.get();
    updateDibInfo();
}

void TwinDib::detachFromDC() {
    freeMemoryDC();
    storage_.reset();
    spareStorage_.reset();
    pixels = nullptr;
    bitmapInfo.header.biWidth = bitmapInfo.header.biHeight = 0;
    deviceWidth = deviceHeight = 0;
    updateDibInfo();
}

TpixelStamps* TwinDib::repaintStamps() {
    if (!repaintStamps_ || stampsAside_) return nullptr;
    repaintStamps_->forMapping(scaleX, scaleY, width, height);
    return repaintStamps_->resting() ? nullptr : repaintStamps_.get();
}

void TwinDib::dropRepaintStamps() { repaintStamps_.reset(); }

void TwinDib::addMappingKey(TpixelStamps& stamps) const {
    // All that TvxCanvas::worldToDeviceF reads.
    TkeyWriter key(stamps);
    key.add(transform->matrix);
    key.add(worldLeft);
    key.add(worldTop);
    key.add(scaleX);
    key.add(scaleY);
    key.add(scrollX);
    key.add(scrollY);
}

void TwinDib::keepRepaintStamps() {
    if (!repaintStamps_) repaintStamps_ = std::make_unique<TpixelStamps>();
}

void TwinDib::updateDibInfo() {
    if (hasDib()) {
        width = bitmapInfo.header.biWidth;
        height = std::abs(bitmapInfo.header.biHeight);
    } else {
        width = height = 0;
    }
    dibPixels();
    if (memoryDC) static_cast<TdibDeviceContext&>(*memoryDC).updateTarget();
}

void TwinDib::freeMemoryDC() {
    if (memoryDC) notifyDcReleased(memoryDC.get());
    memoryDC.reset();
}

void TwinDib::createMemoryDC() {
    dibPixels();
    memoryDC = std::make_unique<TdibDeviceContext>(dib_);
    memoryDC->setRunStamps([this]() -> TrunStamps* { return repaintStamps(); });
}

void TwinDib::getUpdateWorldRect(TcoRect& rect) const {
    deviceToWorld(dirtyRect.Left - 1, dirtyRect.Top - 1, rect.left, rect.top);
    deviceToWorld(dirtyRect.Right + 2, dirtyRect.Bottom + 2, rect.right, rect.bottom);
    rect.valid = true;
}

TdibPixels& TwinDib::dibPixels() {
    dib_.pixels = pixels;
    dib_.width = width;
    dib_.height = height;
    dib_.stride = width;
    dib_.clipRect = clipRect;
    return dib_;
}

// ---------------------------------------------------------------------------------------------
// Pixel helpers

bool TwinDib::getPixelInClip(int32_t x, int32_t y, Tcolor32& colour) const {
    if (!pixels || !inRect(clipRect, x, y) || x < 0 || y < 0 || x >= width || y >= height) {
        colour = 0;
        return false;
    }
    colour = *pixelAddr(x, y);
    return true;
}

void TwinDib::setPixelInClip(int32_t x, int32_t y, Tcolor32 colour) {
    if (pixels && inRect(clipRect, x, y) && x >= 0 && y >= 0 && x < width && y < height) *pixelAddr(x, y) = colour;
}

void TwinDib::blendPixelInClip(int32_t x, int32_t y, Tcolor32 colour) {
    if (pixels && inRect(clipRect, x, y) && x >= 0 && y >= 0 && x < width && y < height)
        blendPixel(colour, *pixelAddr(x, y));
}

void TwinDib::makeOpaque() { setAllAlpha(255); }

void TwinDib::setAllAlpha(uint8_t a) {
    for (int32_t i = 0; i < pixelCount(); ++i) pixels[i] = withAlpha(pixels[i], a);
}

void TwinDib::alphaToMask(uint8_t a) {
    for (int32_t i = 0; i < pixelCount(); ++i) pixels[i] = withAlpha(pixels[i], (pixels[i] >> 24) == a ? 0 : 255);
}

void TwinDib::clearAlphaOfColor(Tcolor32 c) {
    for (int32_t i = 0; i < pixelCount(); ++i)
        if (((pixels[i] ^ c) & 0xFFFFFF) == 0) pixels[i] &= 0x00FFFFFF;
}

bool TwinDib::hasAnyAlpha() const {
    for (int32_t i = 0; i < pixelCount(); ++i)
        if (pixels[i] >> 24) return true;
    return false;
}

bool TwinDib::hasTransparency() const {
    for (int32_t i = 0; i < pixelCount(); ++i)
        if ((pixels[i] >> 24) != 255) return true;
    return false;
}

uint64_t TwinDib::pixelRectHash(const TRect& rect, Tcolor32 background) const {
    if (rect.Bottom < rect.Top || rect.Right < rect.Left || !pixels) return 0;
    // Only the part that lies in the pixels can be read.
    TRect r;
    if (!intersectTRect(r, rect, TRect{0, 0, width - 1, height - 1})) return 0;
    uint32_t a = 0xFFFFFFFF, b = 0xFFFFFFFF;
    auto take = [](uint32_t& reg, Tcolor32 c) {
        const uint8_t bytes[3] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
        reg = crc32Update(reg, bytes, 3);
    };
    auto px = [&](int32_t x, int32_t y) { return *pixelAddr(x, y) | 0xFF000000u; };
    if (background != 0) {
        const Tcolor32 bg = background | 0xFF000000u;
        const int32_t mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
        const TPoint samples[9] = {{r.Left, r.Top},     {r.Right, r.Top}, {r.Left, r.Bottom},
                                   {r.Right, r.Bottom}, {mx, r.Top},      {mx, r.Bottom},
                                   {r.Left, my},        {r.Right, my},    {mx, my}};
        bool uniform = true;
        for (const TPoint& s : samples) uniform = uniform && px(s.X, s.Y) == bg;
        if (uniform) {
            take(a, px(r.Left, r.Top));
            return uint64_t(0) << 32 | a;
        }
    }
    Tcolor32 previous = 0;
    uint32_t n = 0;
    for (int32_t y = r.Top; y <= r.Bottom; ++y)
        for (int32_t x = r.Left; x <= r.Right; ++x) {
            const Tcolor32 c = px(x, y);
            if (c == previous) {
                if (++n == 255) {
                    const uint8_t run[2] = {254, 0};
                    b = crc32Update(b, run, 2);
                    n = 1;
                }
                continue;
            }
            if (n > 0) {
                take(a, previous);
                const uint8_t count = uint8_t(n);
                b = crc32Update(b, &count, 1);
                n = 0;
            }
            take(a, c);
            previous = c;
        }
    if (n > 0) {
        take(a, previous);
        const uint8_t count = uint8_t(n);
        b = crc32Update(b, &count, 1);
    }
    return uint64_t(b) << 32 | a;
}

// ---------------------------------------------------------------------------------------------
// Dirty rectangle

void TwinDib::startDirtyTracking() {
    dirtyRect = TRect{INT32_MAX, INT32_MAX, -1, -1};
    trackDirty = true;
}

void TwinDib::addDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    dirtyRect.Left = std::min(dirtyRect.Left, l);
    dirtyRect.Top = std::min(dirtyRect.Top, t);
    dirtyRect.Right = std::max(dirtyRect.Right, r);
    dirtyRect.Bottom = std::max(dirtyRect.Bottom, b);
}

void TwinDib::addDirtyQuad(const TPoint q[4]) {
    for (int i = 0; i < 4; ++i) addDirtyPoint(q[i].X, q[i].Y);
}

namespace {

// worldLenToDeviceF of a pen width. Where the local transform neither turns, shears nor mirrors,
// its mean scale is the mean of its two axis scales: the number the general form (a square root
// and two quotients) comes to exactly, within the range where the square of their sum is a
// normal number.
double penWidthToDeviceF(const TvxCanvas& canvas, double width) {
    const TM33& m = canvas.transform->matrix;
    const double sum = m.m11 + m.m22;
    if (m.m12 == 0 && m.m21 == 0 && m.m11 * m.m22 > 0 && sum > 1e-150 && sum < 1e150)
        return width * (sum / 2) * canvas.scaleX;
    return canvas.worldLenToDeviceF(width);
}

int32_t clampToInt(double v) {
    if (!(v > -2e9)) return -2000000000;
    if (!(v < 2e9)) return 2000000000;
    return int32_t(v);
}

}  // namespace

void TwinDib::addDirtyPolygons(const TcoPointMatrix& polygons) {
    for (const TcoPointArray& p : polygons)
        for (const TcoP& q : p)
            addDirtyRect(clampToInt(std::floor(q.x)), clampToInt(std::floor(q.y)), clampToInt(std::ceil(q.x)),
                         clampToInt(std::ceil(q.y)));
}

void TwinDib::addDirtyPolygonsF(const TcoPointMatrixB4& polygons) {
    for (const TcoPointArrayB4& p : polygons)
        for (const TcoPB4& q : p)
            addDirtyRect(clampToInt(std::floor(q.x)), clampToInt(std::floor(q.y)), clampToInt(std::ceil(q.x)),
                         clampToInt(std::ceil(q.y)));
}

// ---------------------------------------------------------------------------------------------
// The drawing state

void TwinDib::resetTextState() {
    TvxCanvas::resetTextState();
    fill = TfillStyle::create();
    fillRuleValue = 0;
    pen = TpenStyle::create();
    outsideClipMark = true;
    directStroke = false;
    lines_ = std::make_unique<TdibLines>(*lineHost_);
    faceList_ = std::make_unique<TpixFaceList>(*faceHost_);
    font = std::make_unique<TwinFont>();
    fillTexels = std::make_unique<Ttexels>(this);
    penTexels = std::make_unique<Ttexels>(this);
    clipLines = true;
    crispLineLimit = 3.0;
    constantWidthLines = false;
}

void TwinDib::freeTextState() {
    fill.reset();
    pen.reset();
    faceList_.reset();
    lines_.reset();
    fillTexels.reset();
    penTexels.reset();
    font.reset();
}

TspanSink TwinDib::fillerForFill(const TfillStyle& f) {
    if (f.kind != fkTexture && f.kind != fkLinear && f.kind != fkRadial) return {};
    // The face list hands back the canvas's own fill.
    if (!fillTexels->prepare(const_cast<TfillStyle&>(f))) return {};
    uint8_t opacity = 255;
    bool hasAlpha = false;
    if (f.kind == fkTexture && f.texture) {
        opacity = f.texture->opacity;
        hasAlpha = f.texture->bitmap && f.texture->bitmap->hasAlpha;
    } else if (f.gradient) {
        hasAlpha = f.gradient->hasTranslucentStop();
    }
    return texelSpans(*fillTexels, opacity, hasAlpha, fillTexels->transformed);
}

void TwinDib::releaseFiller(const TfillStyle& f) { fillTexels->releaseTexels(f); }

void TwinDib::setFill(const TfillStyle& f) {
    if (f.kind == fkTexture && f.texture) {
        f.texture->load();
        if (f.texture->isLoaded())
            fill->setTextureFrom(*f.texture, f.texture->bitmap);
        else
            setFillColor(0xFFFFFFFF);
    } else {
        f.assignTo(*fill);
    }
    fill->fillRule = fillRuleValue;
}

void TwinDib::setFillColor(Tcolor32 c) { fill->setColor(c); }

void TwinDib::setFillTexture(Tdib32Data* bitmap, double x, double y, double scale) {
    fill->setTextureBitmap(bitmap ? bitmap->baseName() : std::string(), bitmap);
    if (fill->texture) {
        fill->texture->setOrigin(x, y);
        fill->texture->scale = scale;
    }
}

void TwinDib::setFillColorMode(Tcolor32 c, uint8_t mode) {
    setFillColor(c);
    fill->kind = fkColorMode;
    fill->colorMode = mode;
}

void TwinDib::setFillBounds(const TcoRect& rect, bool) { fill->setBounds(rect); }

bool TwinDib::fillNeedsBounds() { return fill->kind == fkTexture || fill->isGradient(); }

void TwinDib::setFillRule(bool winding) {
    fillRuleValue = winding ? 0 : 1;
    fill->fillRule = fillRuleValue;
}

void TwinDib::setPen(const TpenStyle& p) {
    p.assignTo(*pen);
    if (pen->fillIsTexture()) {
        pen->fill->loadTexture();
        if (!pen->fill->textureLoaded()) pen->setColor(0xFF808080);
    }
    pen->bakeWidthScale();
    if (pen->isInvisible()) pen->setNone();
}

void TwinDib::setPenColorWidth(Tcolor32 c, double w) {
    pen->setNone();
    pen->setColorWidth(c, w);
    if (c == 0) pen->kind = pkNone;
}

void TwinDib::setPenDotted(Tcolor32 c, double w) {
    pen->setNone();
    pen->setBarsShort(c, w);
}

void TwinDib::setPenDashed(Tcolor32 c, double w) {
    pen->setNone();
    pen->setBarsLong(c, w);
}

void TwinDib::setMarkPen(double w) { pen->setMarkPen(w); }

void TwinDib::setCapPen(Tcolor32 c, double w) {
    pen->setNone();
    pen->setColorWidth(c, w);
    pen->cap = pcRound;
    pen->profileKind = ppCapPen;
}

void TwinDib::setEdgeOnlyPen(bool flag, double w) {
    pen->setNone();
    pen->setColorWidth(0, w);
    pen->edgeOnly = 1;
    pen->edgeOnlyArg = flag ? 1 : 0;
    edgeOnlyMode = true;
}

bool TwinDib::isPenVisible() { return pen->isVisible(); }

double TwinDib::penWidth() { return pen->kind == pkNone ? 0 : pen->width; }

void TwinDib::setPenWidth(double w) {
    if (pen->kind != pkNone) pen->width = w;
}

void TwinDib::adjustThinPen() {
    if (vxSys().exactRendering() || pen->isInvisible() || pen->kind != pkSolid || pen->paintsFill() ||
        pen->hasEdgePen())
        return;
    const double w = worldLenToDeviceF(pen->width);
    if (w > 1.05 && w <= 1.6) pen->width *= 1.05 / w;
}

void TwinDib::setPenFillBounds(const TcoRect& rect, bool) { pen->setFillBounds(rect); }

bool TwinDib::penHasFill() { return pen->hasFill(); }

void TwinDib::setPenBlendMode(uint8_t mode) { pen->blendMode = mode; }

void TwinDib::setPenEdgeMode(uint8_t mode) { pen->setEdgeMode(mode); }

void TwinDib::setPenJoin(uint8_t join) { pen->join = join; }

void TwinDib::setPenCap(uint8_t cap) { pen->cap = cap; }

void TwinDib::setPenEdgeFlag(int32_t which, bool on) {
    if (pen->hasEdgePen() && (which == 0 || which == 1)) pen->setEdgeEndFlag(which, on);
}

void TwinDib::setFont(const TvxFont& f, int32_t mode) {
    font->setFaceName(f.name);
    font->setCharSet(f.isSymbolFont() ? 2 : 1);
    fontSize = f.size;
    font->setSize(mode == 2 ? 200.0 : worldLenToDeviceF(f.size));
    setFontColor(f.color);
    font->setWeight(f.isBold() ? 700 : 400);
    syntheticBold_ = false;
    adjustFontWeight();
    font->setItalic(f.isItalic());
    font->setStrikeOut((f.style & TvxFont::styleLineThrough) != 0);
}

void TwinDib::setFontColor(Tcolor32 c) {
    textColor = c;
    font->textColor = swapRedBlue(c) & 0xFFFFFF;
}

void TwinDib::adjustFontWeight() {
    // Thin text turned by an odd angle drops out of its glyphs; it is made bold instead.
    const int32_t weight = font->logFont().weight;
    if (transform->isRotatedOblique() && font->isSmallLight(weight)) {
        font->setWeight(700);
        syntheticBold_ = true;
    }
}

void TwinDib::setLightingGeometry(const TcoP& from, const TcoP& to, double angle) {
    lighting.fromWorld = from;
    lighting.toWorld = to;
    lighting.angle = angle;
}

void TwinDib::setLightingColors(Tcolor32 c1, Tcolor32, Tcolor32 c3) {
    colourChannels(c1, lighting.c1);
    colourChannels(c3, lighting.c3);
}

void TwinDib::setLightingLevel(double level) { lighting.level = int32_t(std::nearbyint(level)); }

void TwinDib::setLightingDepth(uint8_t kind, double depth, float factor) {
    setEdgeOnlyPen(false, depth);
    lightingKind = kind;
    lighting.depthFactor = factor;
    lighting.depthScaled = std::fabs(double(factor) - 1) >= 1e-7;
}

void TwinDib::alignRectToPixels(const TcoRect& rect, TcoRect& result, bool adjustPen) {
    if (pen->isInvisible()) {
        snapRectToPixelCentres(rect, result);
        return;
    }
    const double w = worldLenToDeviceF(pen->width);
    const double n = std::max(std::nearbyint(w), 1.0);
    snapRectToPixels(rect, result, std::fmod(n, 2.0) == 1 ? 0 : 0.5);
    if (adjustPen && w > 1) pen->width *= n / w;
}

// ---------------------------------------------------------------------------------------------
// Lines

void TwinDib::preparePenStroke(TstrokePen& s) {
    const TpenStyle& p = *pen;
    s = TstrokePen{};
    s.kind = p.kind;
    s.width = worldLenToDeviceF(p.width);
    s.coreRatio = p.width != 0 ? p.coreWidth() / p.width : 1;
    s.patternFactor = p.patternFactor;
    s.cap = p.cap;
    s.join = p.join;
    s.miterLimit = p.miterLimit;
    s.blendMode = p.blendMode;
    s.edgeMode = p.edgeMode;
    s.profileKind = p.profileKind;
    s.profileRatio = p.width != 0 ? p.profileLength / p.width : 0;
    s.edgeOnly = p.edgeOnly;
    auto paintOf = [](TpenStyle& q, Ttexels& texels, TstrokePaint& out) {
        if (q.paint == 0) {
            out.colour = q.color;
        } else if (q.fill && (q.fill->kind == fkColor || q.fill->kind == fkColorMode)) {
            out.colour = q.fill->color;
        } else if (texels.preparePenFill(q)) {
            Ttexels::TsampleProc proc = nullptr;
            void* data = nullptr;
            texels.samplerOf(proc, data);
            out.texels = {proc, data};
        } else {
            out.colour = 0xFF808080;  // texels that cannot be had
        }
        out.alpha = q.alphaF();
        out.needsBlending = q.needsBlending();
    };
    paintOf(*pen, *penTexels, s.paint);
    if (p.hasEdgePen()) {
        const TpenStyle& e = *p.outlinePen;
        s.edge.present = true;
        s.edge.widthRatio = p.width != 0 ? e.width / p.width : 0;
        s.edge.flags = p.edgeFlags;
        s.edge.kind = e.kind;
        s.edge.cap = e.cap;
        s.edge.blendMode = e.blendMode;
        // The edge pen's own texels borrow the fill's source, which holds nothing between fills.
        paintOf(*pen->outlinePen, *fillTexels, s.edge.paint);
    }
    // Only the lit bevel looks at the light; the other strokes skip mapping it.
    if (s.edgeOnly & 1) {
        s.lighting = lighting;
        worldToDeviceF(lighting.fromWorld.x, lighting.fromWorld.y, s.lighting.from.x, s.lighting.from.y);
        worldToDeviceF(lighting.toWorld.x, lighting.toWorld.y, s.lighting.to.x, s.lighting.to.y);
    }
}

void TwinDib::releasePenStroke() {
    penTexels->releasePenTexels(*pen);
    if (pen->hasEdgePen()) fillTexels->releasePenTexels(*pen->outlinePen);
}

bool TwinDib::strokesInOutlineMode() const { return strokesInOutlineMode(worldLenToDeviceF(pen->width)); }

bool TwinDib::strokesInOutlineMode(double deviceWidth) const {
    return !(deviceWidth <= 1.1 || constantWidthLines || transform->isSimilarity());
}

TsegmentOutlines TwinDib::outlineRecords(const TcoPointArray& world, const TcoPointArray& device, bool closed) {
    TcanvasMapping mapping(*this);
    return buildSegmentOutlines(world, device, closed, pen->width / 2, pen->coreWidth(), pen->patternFactor, mapping);
}

void TwinDib::strokeDevice(const TcoPointArray& device, const TsegmentOutlines& outlines, bool closed) {
    if (pen->kind == pkNone || pen->width == 0 || pen->kind > pkBarsLongShortShort) return;
    preparePenStroke(lines_->pen);
    lines_->strokePolyline(device, outlines, closed);
    releasePenStroke();
}

bool TwinDib::plainOpaquePen() const {
    const TpenStyle& p = *pen;
    return p.kind == pkSolid && p.width != 0 && p.paint == 0 && p.blendMode == pbmPaint && p.edgeMode == 0 &&
        !(p.edgeOnly & 1) && !(p.profileKind >= ppFade && p.profileKind <= ppCapPen) && !p.hasEdgePen() &&
        p.alpha() == 255;
}

bool TwinDib::drawsAxisLinesAsRuns() {
    if (!plainOpaquePen() || !transform->isIdentity()) return false;
    const double w = penWidthToDeviceF(*this, pen->width);
    return !strokesInOutlineMode(w) && lines_->fillsCrispAxisSegments(w, pen->cap, pen->color);
}

void TwinDib::line(double x1, double y1, double x2, double y2) {
    // Pen kinds beyond the named ones are not produced anywhere; they draw nothing.
    if (pen->kind == pkNone || pen->width == 0 || pen->kind > pkBarsLongShortShort) return;
    double a, b, c, d;
    worldToDeviceF(x1, y1, a, b);
    worldToDeviceF(x2, y2, c, d);
    // A thin opaque line of a plain colour along a row or a column (most table and frame lines)
    // needs none of the stroke's set-up.
    if ((a == c || b == d) && plainOpaquePen()) {
        const double w = penWidthToDeviceF(*this, pen->width);
        if (!strokesInOutlineMode(w) && lines_->fillCrispAxisSegment(w, pen->cap, pen->color, a, b, c, d)) return;
    }
    preparePenStroke(lines_->pen);
    if (!strokesInOutlineMode(lines_->pen.width)) {
        lines_->strokeSegment(nullptr, a, b, c, d);
    } else {
        const TsegmentOutlines r = outlineRecords({{x1, y1}, {x2, y2}}, {{a, b}, {c, d}}, false);
        lines_->strokeSegment(&r[0], a, b, c, d);
    }
    releasePenStroke();
}

void TwinDib::polyline(const TcoPointArray& points) {
    if (pen->kind == pkNone || pen->width == 0 || pen->kind > pkBarsLongShortShort) return;
    const TcoPointArray device = worldPointsToDeviceF(points);
    strokeDevice(device, strokesInOutlineMode() ? outlineRecords(points, device, false) : TsegmentOutlines{}, false);
}

void TwinDib::fillPixelRect(const TRect& r, Tcolor32 colour) {
    if (colour == 0 || !pixels || r.Left > r.Right || r.Top > r.Bottom) return;
    TRect c;
    if (!intersectTRect(c, r, TRect{0, 0, width - 1, height - 1})) return;
    if (trackDirty) addDirtyTRect(c);
    const int32_t n = c.Right - c.Left + 1;
    // A few pixels a row (a frame's side, a line across) are stored directly: a call a row would
    // cost more than the stores.
    if ((colour >> 24) == 255 && n <= 8) {
        for (int32_t y = c.Top; y <= c.Bottom; ++y) {
            Tcolor32* row = rowAddr(y) + c.Left;
            for (int32_t x = 0; x < n; ++x) row[x] = colour;
        }
        return;
    }
    for (int32_t y = c.Top; y <= c.Bottom; ++y) {
        Tcolor32* row = rowAddr(y);
        if ((colour >> 24) == 255)
            fillPixels(row + c.Left, size_t(n), colour);
        else
            for (int32_t x = c.Left; x <= c.Right; ++x) blendPixel(colour, row[x]);
    }
}

void TwinDib::vLine(double x, double y1, double y2) {
    if (pen->kind == pkNone || pen->width == 0) return;
    if (!transform->isUniformScale() || !pen->isPureColor()) {
        line(x, y1, x, y2);
        return;
    }
    const int32_t n = nearDevice(std::max(worldLenToDevice(pen->width), 1));
    if (y1 < y2) std::swap(y1, y2);  // y1 the upper end (world y grows upward)
    const double w = pen->width;
    TRect r;
    worldToDevice(x - w / 2, y1, r.Left, r.Top);
    worldToDevice(x + w / 2, y2, r.Right, r.Bottom);
    r.Right = nearDevice(r.Right);
    r.Left = r.Right - n + 1;
    TRect c;
    if (intersectTRect(c, r, clipRect)) fillPixelRect(c, pen->color);
}

void TwinDib::hLine(double x1, double x2, double y) {
    if (pen->kind == pkNone || pen->width == 0) return;
    if (!transform->isUniformScale() || !pen->isPureColor()) {
        line(x1, y, x2, y);
        return;
    }
    const int32_t n = nearDevice(std::max(worldLenToDevice(pen->width), 1));
    if (x1 > x2) std::swap(x1, x2);
    const double w = pen->width;
    TRect r;
    worldToDevice(x1, y + w / 2, r.Left, r.Top);
    worldToDevice(x2, y - w / 2, r.Right, r.Bottom);
    r.Bottom = nearDevice(r.Bottom);
    r.Top = r.Bottom - n + 1;
    TRect c;
    if (intersectTRect(c, r, clipRect)) fillPixelRect(c, pen->color);
}

void TwinDib::lineMode(uint8_t mode, double x1, double y1, double x2, double y2) {
    Trestore<uint8_t> keep(pen->blendMode, mode);
    line(x1, y1, x2, y2);
    rasterMarksDrawn = true;
}

void TwinDib::polylineMode(const TcoPointArray& points, uint8_t mode) {
    Trestore<uint8_t> keep(pen->blendMode, mode);
    polyline(points);
    rasterMarksDrawn = true;
}

void TwinDib::drawThinPolyline(const TcoPointArray& points, Tcolor32 colour, bool closed) {
    lines_->drawThinPolyline(points, colour, closed);
}

void TwinDib::fillSpanSolid(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour) {
    lines_->fillSpanSolid(x1, x2, y, colour);
}

void TwinDib::fillSpanBlend(int32_t x1, int32_t x2, int32_t y, Tcolor32 colour) {
    lines_->fillSpanBlend(x1, x2, y, colour);
}

void TwinDib::drawExpandKnob(bool plus, double x, double y, double r, double margin) {
    if (!transform->isUniformScale()) {
        TvxCanvas::drawExpandKnob(plus, x, y, r, margin);
        return;
    }
    int32_t cx, cy;
    worldToDevice(x, y, cx, cy);
    cx = nearDevice(cx);
    cy = nearDevice(cy);
    const int32_t R = nearDevice(worldLenToDevice(r));
    int32_t M = nearDevice(worldLenToDevice(margin)), T = nearDevice(worldLenToDevice(TvxSysBase::stdLen));
    if (R < 4) {
        M = 1;
        T = 1;
    } else if (R < 8) {
        M = 2;
        T = 1;
    } else if (R < 12) {
        M = 3;
        T = 2;
    } else if (R < 14) {
        M = 4;
        T = 3;
    } else {
        M = std::max(M, 3);
        T = std::max(T, 2);
    }
    const int32_t e = T % 2 == 0 ? 1 : 0;
    const TRect box{cx - R, cy - R, cx + R - e, cy + R - e};
    // Only the part of the knob inside the clip is visited.
    TRect visible;
    if (!intersectTRect(visible, box, clipRect)) return;
    for (int32_t py = visible.Top; py <= visible.Bottom; ++py)
        for (int32_t px = visible.Left; px <= visible.Right; ++px) {
            const bool border = px < box.Left + T || px > box.Right - T || py < box.Top + T || py > box.Bottom - T;
            blendPixelInClip(px, py, border ? 0x40000000u : 0x7FFFFFFFu);
        }
    const int32_t bar = R - M;
    auto bars = [&](const TRect& r) {
        TRect v;
        if (intersectTRect(v, r, visible))
            for (int32_t py = v.Top; py <= v.Bottom; ++py)
                for (int32_t px = v.Left; px <= v.Right; ++px) setPixelInClip(px, py, 0xFF000000);
    };
    bars({cx - bar, cy - T / 2, cx + bar - e, cy - T / 2 + T - 1});
    if (plus) bars({cx - T / 2, cy - bar, cx - T / 2 + T - 1, cy + bar - e});
    if (trackDirty) addDirtyTRect(visible);
}

void TwinDib::drawEllipsisMark(double x1, double x2, double y, double s) {
    if (!transform->isUniformScale()) {
        setPenColorWidth(0x64FFFFFF, 4 * s);
        hLine(x1 - s / 2, x2 + s / 2, y);
        setPenColorWidth(0xFF000000, 2 * s);
        hLine(x1 + 0.2 * s, x1 + 1.5 * s, y);
        hLine(x1 + 4.5 * s, x1 + 5.8 * s, y);
        hLine(x1 + 8.6 * s, x1 + 9.7 * s, y);
        return;
    }
    int32_t px, py;
    worldToDevice(x1, y, px, py);
    px = nearDevice(px);
    py = nearDevice(py);
    int32_t L = nearDevice(worldLenToDevice(x2 - x1));
    if (L < 1) return;
    if (px > clipRect.Right || px + L - 1 < clipRect.Left || py - L / 2 > clipRect.Bottom || py + L / 2 < clipRect.Top)
        return;
    int32_t w, v, g;
    if (L < 4) {
        w = 1, v = 1, g = 1;
    } else if (L < 8) {
        w = 2, v = 1, g = 1;
    } else if (L < 12) {
        w = 2, v = 2, g = 2;
    } else if (L < 16) {
        w = 2, v = 3, g = 3;
    } else if (L < 20) {
        w = 3, v = 3, g = 3;
    } else if (L < 22) {
        w = 3, v = 3, g = 4;
    } else if (L < 25) {
        w = 4, v = 3, g = 4;
    } else if (L < 30) {
        w = 4, v = 4, g = 4;
    } else {
        w = std::max(L / 6, 4);
        v = int32_t(std::nearbyint(0.6 * w));
        g = std::max(int32_t(std::nearbyint(1.2 * w)), 4);
    }
    L = std::max(L, 3 * w + v + 2 * g);
    const int32_t h = std::max(w / 2, 1);
    const int32_t t = py - w / 2;
    TRect visible;
    if (!intersectTRect(visible, TRect{px, t - h, px + L - 1, t + w - 1 + h}, clipRect)) return;
    for (int32_t row = visible.Top; row <= visible.Bottom; ++row) {
        const bool dotRow = row >= t && row <= t + w - 1;
        for (int32_t i = visible.Left - px; i <= visible.Right - px; ++i) {
            const int32_t x = px + i;
            // Along a dot row: v - 1 band pixels, a grey dot, a gap, two black dots apart.
            int32_t k = i - (v - 1);
            Tcolor32 dot = 0;
            if (dotRow && k >= 0) {
                if (k < w)
                    dot = 0xFF404040;
                else if ((k -= w + g) >= 0 && k < w)
                    dot = 0xFF000000;
                else if (k >= 0 && (k -= w + g) >= 0 && k < w)
                    dot = 0xFF000000;
            }
            if (dot)
                setPixelInClip(x, row, dot);
            else
                blendPixelInClip(x, row, 0x64FFFFFF);
        }
    }
    if (trackDirty) addDirtyTRect(visible);
}

void TwinDib::strokeRectSides(bool left, bool top, bool right, bool bottom, const TcoRect& rect, bool cutCorners,
                              bool pixelWidth) {
    if (pen->kind == pkNone || pen->width == 0) return;
    if (transform->isUniformScale() && pen->isPureColor()) {
        const int32_t n = nearDevice(std::max(worldLenToDevice(pen->width), 1));
        const double w = pixelWidth ? deviceLenToLocal(n) : pen->width;
        const TcoRect grown{rect.left - w / 2, rect.top + w / 2, rect.right + w / 2, rect.bottom - w / 2, true};
        TRect R = worldRectToPixels(grown, 1);
        R = {nearDevice(R.Left), nearDevice(R.Top), nearDevice(R.Right), nearDevice(R.Bottom)};
        auto band = [&](TRect b, bool vertical) {
            TRect c;
            if (!intersectTRect(c, b, clipRect)) return;
            // The outer corner pixels of the band keep the background.
            Tcolor32 keep1 = 0, keep2 = 0;
            bool has1 = false, has2 = false;
            TPoint p1, p2;
            if (cutCorners) {
                p1 = vertical ? TPoint{vertical && b.Left == R.Left ? b.Left : b.Right, b.Top}
                              : TPoint{b.Left, b.Top == R.Top ? b.Top : b.Bottom};
                p2 = vertical ? TPoint{p1.X, b.Bottom} : TPoint{b.Right, p1.Y};
                has1 = getPixelInClip(p1.X, p1.Y, keep1);
                has2 = getPixelInClip(p2.X, p2.Y, keep2);
            }
            fillPixelRect(c, pen->color);
            if (has1) setPixelInClip(p1.X, p1.Y, keep1);
            if (has2) setPixelInClip(p2.X, p2.Y, keep2);
        };
        if (left) band({R.Left, R.Top, R.Left + n - 1, R.Bottom}, true);
        if (right) band({R.Right - n + 1, R.Top, R.Right, R.Bottom}, true);
        if (top) band({R.Left, R.Top, R.Right, R.Top + n - 1}, false);
        if (bottom) band({R.Left, R.Bottom - n + 1, R.Right, R.Bottom}, false);
        return;
    }
    const uint8_t savedCap = pen->cap;
    const double ext = cutCorners ? 0 : 0.49 * pen->width;
    pen->cap = cutCorners ? 1 : 0;
    if (left) line(rect.left, rect.bottom - ext, rect.left, rect.top + ext);
    if (top) line(rect.left - ext, rect.top, rect.right + ext, rect.top);
    if (right) line(rect.right, rect.top + ext, rect.right, rect.bottom - ext);
    if (bottom) line(rect.right + ext, rect.bottom, rect.left - ext, rect.bottom);
    pen->cap = savedCap;
}

// ---------------------------------------------------------------------------------------------
// Bitmap holders

TwinDibHolder::TwinDibHolder(TObject* owner) : Tdib32Data(owner) { name = newUniqueId() + ".bmp"; }

TwinDibHolder::~TwinDibHolder() = default;

void TwinDibHolder::setup(const TcoRect& rect, int32_t w, int32_t h) {
    freePixels();
    worldRect = rect;
    widthPx = w;
    heightPx = h;
    load();
}

void TwinDibHolder::load() {
    if (!dib) dib = std::make_unique<TsmallWinDib>();
    dib->mapWorldRect(worldRect, widthPx, heightPx);
    bitmapInfo = dib->bitmapInfo;
}

Tcolor32* TwinDibHolder::pixelPtr() {
    if (!dib) load();
    return dib->pixels;
}

void TwinDibHolder::freePixels() {
    dib.reset();
    markUnloaded();
}

int32_t TwinDibHolder::pixelCount() { return dib ? dib->pixelCount() : 0; }

Tcolor32 TwinDibHolder::pixelAt(int32_t index) {
    return dib && index >= 0 && index < dib->pixelCount() ? dib->pixelAt(index) : 0;
}

TwinDibRef::TwinDibRef(TObject* owner) : Tdib32Data(owner) { name = newUniqueId() + ".bmp"; }

void TwinDibRef::attach(TwinDib* canvas) {
    freePixels();
    dib = canvas;
    hasAlpha = false;
    load();
}

void TwinDibRef::load() {
    if (dib) bitmapInfo = dib->bitmapInfo;
}

void TwinDibRef::freePixels() { markUnloaded(); }

Tcolor32* TwinDibRef::pixelPtr() { return dib ? dib->pixels : nullptr; }

int32_t TwinDibRef::pixelCount() { return dib ? dib->pixelCount() : 0; }

Tcolor32 TwinDibRef::pixelAt(int32_t index) {
    return dib && index >= 0 && index < dib->pixelCount() ? dib->pixelAt(index) : 0;
}

void TsmallWinDib::updateView() { visibleRect = TRect{0, 0, std::max(0, width - 1), std::max(0, height - 1)}; }

void TsmallWinDib::drawSvgImage(TObject& image, const TcoRect& rect) {
    TwinDib::drawSvgImage(image, rect);
    if (auto* svg = dynamic_cast<TvxSvgImgBase*>(&image)) svg->renderSeconds = 0;
}

}  // namespace trevix
