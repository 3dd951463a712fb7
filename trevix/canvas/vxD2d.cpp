#include "trevix/canvas/vxD2d.h"

#include <algorithm>
#include <atomic>

#include "trevix/canvas/vxD2dOutline.h"
#include "trevix/canvas/vxGdiUtil.h"
#include "trevix/foundation/vxFontList.h"

namespace trevix {

int32_t d2dTextOptions = 0;
bool d2dAvailable = false;

namespace {

std::atomic<RenderFactory*> renderFactory{nullptr};
std::atomic<TextFactory*> textFactory{nullptr};
TextFactory* gdiInterop = nullptr;

// The pool of canvases: all of them (owned), and the most recently used, front first.
struct TcanvasPool {
    std::vector<std::unique_ptr<Td2dCanvas>> list;
    std::array<Td2dCanvas*, d2dRecentCanvases> recent{};
};
std::unique_ptr<TcanvasPool> pool;

void putInFront(Td2dCanvas* canvas) {
    auto& recent = pool->recent;
    std::move_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = canvas;
}

// Publishes a new object unless another was published first; the loser is dropped.
template <class T>
void publish(std::atomic<T*>& slot, std::unique_ptr<T>& made) {
    T* expected = nullptr;
    if (made && slot.compare_exchange_strong(expected, made.get())) made.release();
    made.reset();
}

Td2dTextPath* textPathForDc(DeviceContext& dc) {
    Td2dCanvas* canvas = nullptr;
    return d2dCanvasForDc(&dc, canvas) ? canvas : nullptr;
}

D2D1_MATRIX_3X2_F matrixOfXform(const TxForm& x) { return {x.m11, x.m12, x.m21, x.m22, x.dx, x.dy}; }

}  // namespace

// Finds where the first baseline of a layout lies: it draws nothing and keeps the baseline of
// the first glyph run it is given.
class TdwTxtDesignGetter : public TextRenderer {
public:
    explicit TdwTxtDesignGetter(Td2dCanvas& canvas) : canvas_(canvas) {}

    float y = 0;
    float baselineOffset = -0.1f;

    TxForm currentTransform(void*) override {
        return canvas_.renderTarget() ? canvas_.renderTarget()->transform() : TxForm{};
    }
    int32_t drawGlyphRun(void*, float, float baselineOriginY, int32_t, const LayoutGlyphRun&,
                         const LayoutGlyphRunDescription&) override {
        if (baselineOffset < 0) baselineOffset = baselineOriginY - y;
        return S_OK;
    }
    int32_t drawUnderline(void*, float, float, int32_t, const Decoration&) override { return E_NOTIMPL; }
    int32_t drawStrikethrough(void*, float, float, int32_t, const Decoration&) override { return E_NOTIMPL; }

private:
    Td2dCanvas& canvas_;
};

// ---- factories -------------------------------------------------------------------------------------

void d2dFactory(RenderFactory*& factory) {
    factory = renderFactory.load();
    if (factory) return;
    std::unique_ptr<RenderFactory> made;
    if (hrSucceeded(d2d1CreateFactory(d2dFactorySingleThreaded, made))) publish(renderFactory, made);
    factory = renderFactory.load();
}

void dwriteFactory(TextFactory*& factory) {
    factory = textFactory.load();
    if (factory) return;
    std::unique_ptr<TextFactory> made;
    if (hrSucceeded(dwriteCreateFactory(dwriteFactoryShared, made)) && made) {
        const bool colour = supportsDWriteFactory2(*made);
        publish(textFactory, made);
        d2dTextOptions = colour ? drawTextEnableColorFont : 0;
    }
    factory = textFactory.load();
}

void dwriteGdiInterop(TextFactory*& interop) {
    if (!gdiInterop) dwriteFactory(gdiInterop);
    interop = gdiInterop;
}

void colorToD2d(TColor color, D2D1_COLOR_F& out) {
    const TColor rgb = color == clNone ? (color & 0xFFFFFF) : resolveColor(color);
    out.r = static_cast<float>(rgb & 0xFF) / 255.0f;
    out.g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    out.b = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    out.a = color == clNone ? 0.0f : 1.0f;
}

bool dwriteFontFromName(const std::string& familyName, std::shared_ptr<TypeFace>& font) {
    font.reset();
    TextFactory* interop = nullptr;
    dwriteGdiInterop(interop);
    if (!interop) return false;
    LogFont lf;
    lf.height = -14;
    lf.weight = fontWeightNormal;
    lf.charSet = defaultCharset;
    lf.outPrecision = 8;  // outline fonts
    setLogFontFace(lf, familyName);
    font = interop->fontFromLogFont(lf);
    return font != nullptr;
}

int32_t dwriteFontFlags(const std::string& familyName) {
    if (!d2dAvailable) return 0;
    std::shared_ptr<TypeFace> font;
    if (!dwriteFontFromName(familyName, font)) return 0;
    return (font->isSymbolFont() ? fontSymbolFace : 0) | (font->isColorFont() ? fontColorFace : 0);
}

void probeD2d() {
    d2dAvailable = false;
    RenderFactory* render = nullptr;
    d2dFactory(render);
    if (!render) return;
    TextFactory* text = nullptr;
    dwriteFactory(text);
    if (!text) return;
    if ((d2dTextOptions & drawTextEnableColorFont) == 0) return;
    d2dAvailable = true;
    // Makes the first canvas with its render target, free for the first real device context.
    Td2dCanvas* canvas = nullptr;
    d2dAvailable = d2dCanvasForDc(nullptr, canvas);
}

void initD2d() {
    if (!pool) pool = std::make_unique<TcanvasPool>();
    probeD2d();
    setD2dCanvasHook(textPathForDc);
    setDcDestroyedHook([](DeviceContext* dc) { d2dDcReleased(dc); });
}

void doneD2d() {
    setDcDestroyedHook(nullptr);
    setD2dCanvasHook(nullptr);
    freeD2dCanvases();
    freeDwriteTextAnalyzer();
    freeSharedTypographies();
    gdiInterop = nullptr;
    delete textFactory.exchange(nullptr);
    delete renderFactory.exchange(nullptr);
    d2dAvailable = false;
    d2dTextOptions = 0;
}

// ---- the pool ----------------------------------------------------------------------------------------

bool d2dCanvasForDc(DeviceContext* dc, Td2dCanvas*& canvas) {
    canvas = nullptr;
    if (!d2dAvailable || !pool) return false;
    auto& recent = pool->recent;
    for (size_t k = 0; k < recent.size(); ++k) {
        if (recent[k] && recent[k]->ownerDc == dc) {
            canvas = recent[k];
            if (k > 0) std::swap(recent[0], recent[k]);
            break;
        }
    }
    if (!canvas) {
        for (auto it = pool->list.rbegin(); it != pool->list.rend() && !canvas; ++it)
            if ((*it)->ownerDc == dc) canvas = it->get();
        for (auto it = pool->list.rbegin(); it != pool->list.rend() && !canvas; ++it) {
            if ((*it)->ownerDc == nullptr) {
                canvas = it->get();
                canvas->boundDc = nullptr;
                canvas->ownerDc = dc;
            }
        }
        if (!canvas) {
            pool->list.push_back(std::make_unique<Td2dCanvas>());
            canvas = pool->list.back().get();
            canvas->ownerDc = dc;
        }
        putInFront(canvas);
    }
    // A canvas without a render target cannot draw: the caller takes its own path.
    if (!canvas->renderTarget() && !canvas->ensureRenderTarget()) {
        canvas = nullptr;
        return false;
    }
    return true;
}

void d2dDcReleased(void* dc) {
    if (!pool || !dc) return;
    for (const auto& canvas : pool->list) {
        if (canvas->ownerDc == dc && canvas->drawDepth <= 0) {
            canvas->boundDc = nullptr;
            canvas->ownerDc = nullptr;
        }
    }
}

void freeD2dCanvases() {
    if (!pool) return;
    pool->recent.fill(nullptr);
    pool->list.clear();
    pool.reset();
}

const std::vector<std::unique_ptr<Td2dCanvas>>& d2dCanvases() {
    static const std::vector<std::unique_ptr<Td2dCanvas>> none;
    return pool ? pool->list : none;
}

const std::array<Td2dCanvas*, d2dRecentCanvases>& d2dRecentCanvasList() {
    static const std::array<Td2dCanvas*, d2dRecentCanvases> none{};
    return pool ? pool->recent : none;
}

// ---- the canvas --------------------------------------------------------------------------------------

Td2dCanvas::Td2dCanvas() {
    if (ensureRenderTarget()) {
        if (!pen_) pen_ = std::make_unique<Td2dPen>(*this);
        if (!font_) font_ = std::make_unique<Td2dFont>(*this);
        if (!brush_) brush_ = std::make_unique<Td2dBrush>(*this);
        textOptions = d2dTextOptions;
    }
}

Td2dCanvas::~Td2dCanvas() {
    pen_.reset();
    font_.reset();
    brush_.reset();
    designGetter_.reset();
    outlineGetter_.reset();
    objects_.clear();
}

bool Td2dCanvas::ensureRenderTarget() {
    if (renderTarget_) return true;
    RenderFactory* factory = nullptr;
    d2dFactory(factory);
    if (!factory) return false;
    RenderTargetProperties p;
    p.type = renderTargetSoftware;
    p.pixelFormat = pixelFormatB8G8R8A8;
    p.alphaMode = alphaModeIgnore;
    p.dpiX = p.dpiY = 96;
    p.usage = renderUsageGdiCompatible;
    renderTarget_ = factory->createDcRenderTarget(p);
    if (!renderTarget_) return false;
    renderTarget_->setAntialiasMode(antialiasPerPrimitive);
    renderTarget_->setTextAntialiasMode(textAntialiasClearType);
    return true;
}

bool Td2dCanvas::getRenderTarget(DcRenderTarget*& target) {
    target = ensureRenderTarget() ? renderTarget_.get() : nullptr;
    return target != nullptr;
}

bool Td2dCanvas::ensureBound() {
    if (!renderTarget_) {
        boundDc = nullptr;
        if (!ensureRenderTarget()) return false;
    }
    const TRect& r = requestedRect;
    if (ownerDc && boundDc == ownerDc && boundRect == r) return true;
    if (!ownerDc) return false;
    if (boundDc != ownerDc) resetObjects();
    if (renderTarget_->bindDc(ownerDc, r) != renderOk) return false;
    boundDc = ownerDc;
    boundRect = requestedRect;
    return true;
}

bool Td2dCanvas::bindDc(DeviceContext* dc, const TRect& rect, bool keep) {
    if (drawDepth > 0) return dc == ownerDc && !keep;
    ownerDc = dc;
    requestedRect = rect;
    keepOrigin = keep;
    if (ensureBound()) {
        setTransform(d2dIdentityMatrix());
        return true;
    }
    ownerDc = nullptr;
    return false;
}

void Td2dCanvas::setTransform(const D2D1_MATRIX_3X2_F& m) {
    transform = m;
    D2D1_MATRIX_3X2_F t = m;
    if (!keepOrigin) {
        t.dx -= static_cast<float>(requestedRect.Left);
        t.dy -= static_cast<float>(requestedRect.Top);
    }
    if (renderTarget_) renderTarget_->setTransform(t);
}

bool Td2dCanvas::beginDraw() {
    if (drawDepth < 1) {
        if (!ensureBound() || !brush_ || !font_) return false;
        clipToInk = true;
        brush_->syncFromDc(*ownerDc);
        font_->syncFromDc(*ownerDc);
        yIsBaseline = true;
        savedXform = ownerDc->worldTransform();
        resetWorldTransform(*ownerDc);
        renderTarget_->beginDraw();
        setTransform(matrixOfXform(savedXform));
    }
    ++drawDepth;
    return true;
}

void Td2dCanvas::endDraw() {
    --drawDepth;
    if (drawDepth > 0) return;
    if (renderTarget_) {
        renderTarget_->setTransform(d2dIdentityMatrix());
        if (renderTarget_->endDraw() == renderRecreateTarget) {
            renderTarget_.reset();
            boundDc = nullptr;
            resetObjects();
        }
    }
    if (ownerDc) ownerDc->setWorldTransform(savedXform);
}

void Td2dCanvas::setAntialias(bool on) {
    if (renderTarget_) renderTarget_->setAntialiasMode(on ? antialiasPerPrimitive : antialiasAliased);
}

void Td2dCanvas::ensureResources(int32_t mask) {
    try {
        if ((mask & d2dNeedTarget) != 0 && !renderTarget_) return;
        std::shared_ptr<RenderBrush> b;
        if ((mask & d2dBackgroundBrush) && brush_ && !brush_->hasD2dBrush()) brush_->getD2dBrush(b);
        if ((mask & d2dFontBrush) && font_ && !font_->brush().hasD2dBrush()) font_->brush().getD2dBrush(b);
        if ((mask & d2dPenResources) && pen_) {
            if (!pen_->brush().hasD2dBrush()) pen_->brush().getD2dBrush(b);
            std::shared_ptr<StrokeStyle> s;
            pen_->getStrokeStyle(s);
        }
    } catch (...) {
        // a resource that cannot be made is missing at drawing, which then draws less
    }
}

double Td2dCanvas::drawText(const char16_t* text, int32_t length, float x, float y) {
    double result = x;
    if (!font_ || !renderTarget_ || drawDepth < 1) return result;
    std::unique_ptr<TextLayout> layout;
    if (!font_->createLayout(text, length, layout)) return result;
    ensureResources(d2dNeedTarget | d2dFontBrush | d2dBackgroundBrush);
    D2D1_POINT_2F origin{x, y};
    if (yIsBaseline) {
        if (!designGetter_) designGetter_ = std::make_unique<TdwTxtDesignGetter>(*this);
        designGetter_->y = y;
        designGetter_->baselineOffset = -0.1f;
        layout->draw(nullptr, *designGetter_, x, y);
        origin.y -= designGetter_->baselineOffset;
    }
    TlayoutBounds bounds;
    const bool haveBounds = layoutBounds(layout.get(), clipToInk, bounds);
    if (haveBounds) result = x + (bounds.layout.right - bounds.layout.left);
    const bool clipping = haveBounds && clipToInk;
    if (clipping) renderTarget_->pushAxisAlignedClip(d2dOffsetRect(bounds.ink, origin), antialiasAliased);
    try {
        std::shared_ptr<RenderBrush> background;
        if (haveBounds && !brush_->isHollow()) {
            brush_->getD2dBrush(background);
            if (background) renderTarget_->fillRectangle(d2dOffsetRect(bounds.layout, origin), *background);
        }
        std::shared_ptr<RenderBrush> foreground;
        font_->brush().getD2dBrush(foreground);
        if (foreground) renderTarget_->drawTextLayout(origin, *layout, *foreground, static_cast<uint32_t>(textOptions));
    } catch (...) {
        if (clipping) renderTarget_->popAxisAlignedClip();
        throw;
    }
    if (clipping) renderTarget_->popAxisAlignedClip();
    return result;
}

void Td2dCanvas::measureText(const char16_t* text, int32_t length, TtextSize& size) {
    size = TtextSize{};
    std::unique_ptr<TextLayout> layout;
    if (!font_ || !font_->createLayout(text, length, layout)) return;
    layoutSize(layout.get(), size.width, size.height);
}

void Td2dCanvas::measureString(const std::u16string& s, TtextSize& size) {
    measureText(s.data(), static_cast<int32_t>(s.size()), size);
}

void Td2dCanvas::outlineText(const std::u16string& s, TdwTxtOutline& outline, double x, double y) {
    outline.reset();
    if (!font_) return;
    outline.startAdvance = font_->isVertical() ? y : x;
    outline.advance = outline.startAdvance;
    std::unique_ptr<TextLayout> layout;
    if (!font_->createLayout(s.data(), static_cast<int32_t>(s.size()), layout)) return;
    ensureResources(d2dNeedTarget | d2dFontBrush | d2dBackgroundBrush);
    if (!outlineGetter_) outlineGetter_ = std::make_unique<TdwTxtOutlineGetter1>(*this);
    if (readingDirectionCode(font_->readingDirection) == 3) {
        LayoutMetrics m;
        if (layout->metrics(m)) {
            outline.textWidth = m.width;
            outline.textWidthWithSpace = m.widthIncludingTrailingWhitespace;
            outline.textHeight = m.height;
            outline.textHeightWithSpace = m.heightIncludingTrailingWhitespace;
        }
    }
    layout->draw(&outline, *outlineGetter_, static_cast<float>(x), static_cast<float>(y));
}

void Td2dCanvas::createSolidBrush(TColor colour, std::shared_ptr<RenderBrush>& brush) {
    brush.reset();
    if (!ensureRenderTarget()) return;
    D2D1_COLOR_F c;
    colorToD2d(colour, c);
    brush = renderTarget_->createSolidColorBrush(c);
}

void Td2dCanvas::createBitmapBrush(const Td2dBitmap& bitmap, std::shared_ptr<RenderBrush>& brush) {
    brush.reset();
    if (!ensureRenderTarget()) return;
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height))
        return;
    brush = renderTarget_->createBitmapBrush(bitmap.width, bitmap.height, bitmap.pixels.data(), bitmap.width * 4,
                                             bitmap.is32Bit ? alphaModePremultiplied : alphaModeIgnore);
}

void Td2dCanvas::registerObject(Td2dGraphicsObject* object) {
    if (object) objects_.push_back(object);
}

void Td2dCanvas::unregisterObject(Td2dGraphicsObject* object) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
}

void Td2dCanvas::resetObjects() {
    for (Td2dGraphicsObject* object : objects_) object->releaseResources();
}

void Td2dCanvas::useDcFont(DeviceContext& dc) {
    if (font_) font_->syncFromDc(dc);
}

bool Td2dCanvas::textExtent(const char16_t* text, int32_t count, double& width, double& height) {
    width = height = 0;
    std::unique_ptr<TextLayout> layout;
    if (!font_ || !font_->createLayout(text, count, layout)) return false;
    layoutSize(layout.get(), width, height);
    return true;
}

void Td2dCanvas::bindDcRect(DeviceContext& dc, const TRect& bounds) { bindDc(&dc, bounds); }

}  // namespace trevix
