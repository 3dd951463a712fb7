#include "trevix/canvas/vxD2dObjects.h"

#include <algorithm>
#include <cstdlib>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxD2d.h"
#include "trevix/canvas/vxGdiUtil.h"

namespace trevix {

namespace {

std::shared_ptr<Typography> kerningOn;
std::shared_ptr<Typography> kerningOff;

// The system colour of window text.
constexpr TColor clWindowText = 0x80000008;

}  // namespace

// ---- the base ----------------------------------------------------------------------------------------

Td2dGraphicsObject::Td2dGraphicsObject(Td2dCanvas& canvas) : canvas_(canvas) { canvas_.registerObject(this); }

Td2dGraphicsObject::~Td2dGraphicsObject() { canvas_.unregisterObject(this); }

void Td2dGraphicsObject::changed() {
    if (onChange) onChange(*this);
}

void Td2dGraphicsObject::requireSameCanvas(const Td2dGraphicsObject& source) const {
    if (&source.canvas_ != &canvas_) throw Ed2dException("soReq");
}

// ---- brush -------------------------------------------------------------------------------------------

Td2dBrush::Td2dBrush(Td2dCanvas& canvas) : Td2dGraphicsObject(canvas) {}

void Td2dBrush::setColor(TColor colour) {
    color_ = colour;
    if (auto* solid = dynamic_cast<SolidColorBrush*>(d2dBrush_.get())) {
        D2D1_COLOR_F c;
        colorToD2d(colour, c);
        solid->setColor(c);
    } else {
        d2dBrush_.reset();
    }
}

void Td2dBrush::syncFromDc(DeviceContext& dc) {
    const Brush& b = dc.brush();
    int32_t style;
    TColor colour;
    if (b.isNull() || b.style != brushSolid) {
        style = d2dBrushHollow;
        colour = clNone;
    } else {
        style = d2dBrushSolid;
        colour = argbToColor(b.color);
    }
    if (style == style_ && colour == color_) return;
    d2dBrush_.reset();
    style_ = style;
    setColor(colour);
}

void Td2dBrush::getD2dBrush(std::shared_ptr<RenderBrush>& brush) {
    if (!d2dBrush_) {
        if (pattern_)
            canvas().createBitmapBrush(*pattern_, d2dBrush_);
        else
            canvas().createSolidBrush(color_, d2dBrush_);
    }
    brush = d2dBrush_;
}

void Td2dBrush::assign(const TtoolkitBrush& source) {
    d2dBrush_.reset();
    pattern_.reset();
    if (source.bitmap) pattern_ = std::make_unique<Td2dBitmap>(*source.bitmap);
    setColor(source.color);
    if (source.style == d2dBrushSolid || source.style == d2dBrushHollow) style_ = source.style;
    changed();
}

void Td2dBrush::assign(const Td2dBrush& source) {
    requireSameCanvas(source);
    pattern_.reset();
    if (source.pattern_) pattern_ = std::make_unique<Td2dBitmap>(*source.pattern_);
    color_ = source.color_;
    style_ = source.style_;
    d2dBrush_ = source.d2dBrush_;
    changed();
}

// ---- brushed objects -----------------------------------------------------------------------------------

Td2dBrushedObject::Td2dBrushedObject(Td2dCanvas& canvas, TColor colour)
    : Td2dGraphicsObject(canvas), brush_(std::make_unique<Td2dBrush>(canvas)) {
    brush_->setColor(colour);
}

Td2dBrushedObject::~Td2dBrushedObject() = default;

void Td2dBrushedObject::assignBrush(const Td2dBrushedObject& source) {
    requireSameCanvas(source);
    brush_->assign(*source.brush_);
}

// ---- pen ---------------------------------------------------------------------------------------------

Td2dPen::Td2dPen(Td2dCanvas& canvas) : Td2dBrushedObject(canvas, clBlack) {}

Td2dPen::~Td2dPen() = default;

void Td2dPen::setStyle(int32_t penStyle) {
    strokeStyle_.reset();
    penStyle_ = penStyle;
}

void Td2dPen::getStrokeStyle(std::shared_ptr<StrokeStyle>& style) {
    style.reset();
    if (penStyle_ == d2dPenSolid || penStyle_ == d2dPenClear || penStyle_ == d2dPenPattern) return;
    if (!strokeStyle_) {
        RenderFactory* factory = nullptr;
        d2dFactory(factory);
        if (!factory) return;
        StrokeStyleProperties p;
        p.startCap = capStyleFlat;
        p.endCap = capStyleFlat;
        p.dashCap = capStyleRound;
        p.lineJoin = lineJoinRound;
        p.miterLimit = 10;
        p.dashOffset = 0;
        // An inside-frame pen draws solid lines.
        p.dashStyle = penStyle_ >= d2dPenDash && penStyle_ <= d2dPenDashDotDot ? penStyle_ : dashStyleSolid;
        strokeStyle_ = factory->createStrokeStyle(p);
    }
    style = strokeStyle_;
}

void Td2dPen::assign(const TtoolkitPen& source) {
    width_ = source.width;
    setColor(source.color);
    setStyle(source.style);
    changed();
}

void Td2dPen::assign(const Td2dPen& source) {
    assignBrush(source);
    penStyle_ = source.penStyle_;
    strokeStyle_ = source.strokeStyle_;
    width_ = source.width_;
    changed();
}

// ---- font --------------------------------------------------------------------------------------------

Td2dFont::Td2dFont(Td2dCanvas& canvas) : Td2dBrushedObject(canvas, clWindowText) {}

Td2dFont::~Td2dFont() = default;

void Td2dFont::setSize(int32_t v) {
    const int32_t size = -std::abs(v);
    if (size == size_) return;
    size_ = size;
    textFormat_.reset();
}

void Td2dFont::setFaceName(const std::u16string& name) {
    if (name == faceName_) return;
    faceName_ = name;
    textFormat_.reset();
}

void Td2dFont::setStyle(int32_t bits) {
    if (((bits ^ style_) & (d2dFontBold | d2dFontItalic)) != 0) textFormat_.reset();
    style_ = bits;
}

void Td2dFont::resetExtras() {
    flowDirection = flowTopToBottom;
    readingDirection = readingLeftToRight;
    verticalGlyphOrientation = 0;
    characterSpacing = 0;
    kerning = 0;
    feature1 = feature2 = 0;
}

void Td2dFont::syncFromDc(DeviceContext& dc) {
    const LogFont& lf = dc.font();
    setColor(argbToColor(dc.textColor()));
    setSize(lf.height);
    setFaceName(lf.faceName.size() > 31 ? lf.faceName.substr(0, 31) : lf.faceName);
    resetExtras();
    setStyle((lf.weight >= fontWeightBold ? d2dFontBold : 0) | (lf.italic ? d2dFontItalic : 0) |
             (lf.underline ? d2dFontUnderline : 0) | (lf.strikeOut ? d2dFontStrikeOut : 0));
}

void Td2dFont::assign(const TtoolkitFont& source) {
    setColor(source.color);
    setSize(source.height);
    LogFont lf;
    setLogFontFace(lf, source.name);
    setFaceName(lf.faceName);
    resetExtras();
    setStyle(source.style & (d2dFontBold | d2dFontItalic | d2dFontUnderline | d2dFontStrikeOut));
    changed();
}

void Td2dFont::assign(const Td2dFont& source) {
    assignBrush(source);
    setSize(source.size_);
    setFaceName(source.faceName_);
    setStyle(source.style_);
    flowDirection = source.flowDirection;
    readingDirection = source.readingDirection;
    verticalGlyphOrientation = source.verticalGlyphOrientation;
    characterSpacing = source.characterSpacing;
    kerning = source.kerning;
    feature1 = source.feature1;
    feature2 = source.feature2;
    changed();
}

bool Td2dFont::isVertical() const {
    return readingDirection == readingTopToBottom || readingDirection == readingBottomToTop;
}

void Td2dFont::getTextFormat(std::shared_ptr<TextFormat>& format) {
    if (!textFormat_) {
        TextFactory* factory = nullptr;
        dwriteFactory(factory);
        if (factory)
            textFormat_ =
                factory->createTextFormat(faceName_, (style_ & d2dFontBold) ? fontWeightBold : fontWeightNormal,
                                          (style_ & d2dFontItalic) ? fontStyleItalic : fontStyleNormal,
                                          fontStretchNormal, static_cast<float>(std::abs(size_)), "en-us");
    }
    format = textFormat_;
}

std::shared_ptr<Typography> sharedKerningTypography(uint8_t kerning) {
    std::shared_ptr<Typography>& slot = kerning != 0 ? kerningOn : kerningOff;
    if (!slot) {
        TextFactory* factory = nullptr;
        dwriteFactory(factory);
        if (!factory) return nullptr;
        slot = factory->createTypography();
        slot->addFeature({makeTag('k', 'e', 'r', 'n'), kerning});
    }
    return slot;
}

void freeSharedTypographies() {
    kerningOn.reset();
    kerningOff.reset();
}

bool Td2dFont::createLayout(const char16_t* text, int32_t length, std::unique_ptr<TextLayout>& layout) {
    layout.reset();
    if (!text || length <= 0) return false;
    TextFactory* factory = nullptr;
    dwriteFactory(factory);
    std::shared_ptr<TextFormat> format;
    getTextFormat(format);
    if (!factory || !format) return false;
    layout = factory->createTextLayout(text, length, *format, 0, 0);
    if (!layout) return false;
    if (hasFeatures()) {
        auto typography = factory->createTypography();
        typography->addFeature({makeTag('k', 'e', 'r', 'n'), kerning});
        if (feature1 != 0) typography->addFeature({feature1, 1});
        if (feature2 != 0) typography->addFeature({feature2, 1});
        layout->setTypography(typography);
    } else {
        layout->setTypography(sharedKerningTypography(kerning));
    }
    layout->setWordWrapping(1);
    layout->setParagraphAlignment(0);
    layout->setTextAlignment(0);
    if (layout->flowDirection() != flowDirection) layout->setFlowDirection(flowDirection);
    if (layout->readingDirection() != readingDirection) layout->setReadingDirection(readingDirection);
    if (verticalGlyphOrientation != 0) layout->setVerticalGlyphOrientation(verticalGlyphOrientation);
    if (characterSpacing != 0) layout->setCharacterSpacing(0, characterSpacing, 0);
    if (style_ & d2dFontUnderline) layout->setUnderline(true);
    if (style_ & d2dFontStrikeOut) layout->setStrikethrough(true);
    return true;
}

// ---- layout bounds -----------------------------------------------------------------------------------

bool layoutBounds(TextLayout* layout, bool withOverhang, TlayoutBounds& bounds) {
    bounds = TlayoutBounds{};
    LayoutMetrics m;
    if (!layout || !layout->metrics(m)) return false;
    bounds.layout = {m.left, m.top, m.left + m.widthIncludingTrailingWhitespace, m.top + m.height};
    bounds.ink = bounds.layout;
    OverhangMetrics o;
    if (withOverhang && layout->overhangMetrics(o)) {
        const float ol = std::max(0.0f, o.left), ot = std::max(0.0f, o.top);
        const float orr = std::max(0.0f, o.right), ob = std::max(0.0f, o.bottom);
        bounds.ink.left = m.left - ol;
        bounds.ink.top = m.top - ot;
        bounds.ink.right = m.left + std::max(m.widthIncludingTrailingWhitespace, m.layoutWidth + orr);
        bounds.ink.bottom = m.top + std::max(m.height, m.layoutHeight + ob);
    }
    return true;
}

void layoutSize(TextLayout* layout, double& width, double& height) {
    TlayoutBounds b;
    if (!layoutBounds(layout, false, b)) {
        width = height = 0;
        return;
    }
    width = b.layout.right - b.layout.left;
    height = b.layout.bottom - b.layout.top;
}

}  // namespace trevix
