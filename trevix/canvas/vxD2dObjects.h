// The drawing state of a direct text canvas: its brush (the background of text), pen and font.
// Each keeps its plain settings, makes the matching drawing or layout object when it is first
// needed, and drops it when a setting changes or the canvas loses its render target. The font
// also makes the text layouts through which the canvas draws, measures and outlines text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/canvas/vxD2dApi.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxTextError.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class DeviceContext;

class Td2dCanvas;

// A picture for a patterned brush: top-down rows of 0xAARRGGBB words; a 32-bit picture carries
// premultiplied alpha, any other is opaque.
struct Td2dBitmap {
    int32_t width = 0;
    int32_t height = 0;
    bool is32Bit = false;
    std::vector<uint32_t> pixels;
};

// The toolkit's brush, pen and font as the canvas takes them over.
struct TtoolkitBrush {
    TColor color = clWhite;
    int32_t style = 0;  // 0 solid, 1 clear, others hatched
    const Td2dBitmap* bitmap = nullptr;
};
struct TtoolkitPen {
    TColor color = clBlack;
    int32_t style = 0;  // the pen-style numbering of Td2dPen
    int32_t width = 1;
};
struct TtoolkitFont {
    std::string name;
    int32_t height = 0;
    uint8_t style = 0;  // bold 1, italic 2, underline 4, strike-out 8
    TColor color = clBlack;
};

class Ed2dException : public TtextError {
public:
    using TtextError::TtextError;
};

class Td2dGraphicsObject : public TObject {
public:
    explicit Td2dGraphicsObject(Td2dCanvas& canvas);
    ~Td2dGraphicsObject() override;
    Td2dGraphicsObject(const Td2dGraphicsObject&) = delete;
    Td2dGraphicsObject& operator=(const Td2dGraphicsObject&) = delete;

    std::function<void(Td2dGraphicsObject&)> onChange;
    Td2dCanvas& canvas() const { return canvas_; }

    virtual void changed();
    // Drops what was made for the render target.
    virtual void releaseResources() {}

protected:
    // Raises "soReq" for an object of another canvas.
    void requireSameCanvas(const Td2dGraphicsObject& source) const;

private:
    Td2dCanvas& canvas_;
};

// Brush styles.
inline constexpr int32_t d2dBrushSolid = 0;
inline constexpr int32_t d2dBrushHollow = 1;

class Td2dBrush : public Td2dGraphicsObject {
public:
    explicit Td2dBrush(Td2dCanvas& canvas);

    TColor color() const { return color_; }
    int32_t style() const { return style_; }
    bool isHollow() const { return style_ == d2dBrushHollow; }
    const Td2dBitmap* pattern() const { return pattern_.get(); }

    void setColor(TColor colour);
    // Takes the device context's selected brush.
    void syncFromDc(DeviceContext& dc);
    // The drawing brush, made when missing; null when it cannot be made.
    void getD2dBrush(std::shared_ptr<RenderBrush>& brush);
    bool hasD2dBrush() const { return d2dBrush_ != nullptr; }

    void assign(const TtoolkitBrush& source);
    void assign(const Td2dBrush& source);
    void releaseResources() override { d2dBrush_.reset(); }

private:
    std::unique_ptr<Td2dBitmap> pattern_;
    std::shared_ptr<RenderBrush> d2dBrush_;
    TColor color_ = clWhite;
    int32_t style_ = d2dBrushSolid;
};

// Pen styles (the toolkit's numbering).
inline constexpr int32_t d2dPenSolid = 0;
inline constexpr int32_t d2dPenDash = 1;
inline constexpr int32_t d2dPenDot = 2;
inline constexpr int32_t d2dPenDashDot = 3;
inline constexpr int32_t d2dPenDashDotDot = 4;
inline constexpr int32_t d2dPenClear = 5;
inline constexpr int32_t d2dPenInsideFrame = 6;
inline constexpr int32_t d2dPenPattern = 7;

// A graphics object that paints through a brush of its own: the pen's line, the font's text.
class Td2dBrushedObject : public Td2dGraphicsObject {
public:
    Td2dBrushedObject(Td2dCanvas& canvas, TColor colour);
    ~Td2dBrushedObject() override;

    Td2dBrush& brush() { return *brush_; }
    void setColor(TColor colour) { brush_->setColor(colour); }
    void releaseResources() override { brush_->releaseResources(); }

protected:
    // Raises for an object of another canvas; else takes its brush.
    void assignBrush(const Td2dBrushedObject& source);

private:
    std::unique_ptr<Td2dBrush> brush_;
};

class Td2dPen : public Td2dBrushedObject {
public:
    explicit Td2dPen(Td2dCanvas& canvas);
    ~Td2dPen() override;

    int32_t penStyle() const { return penStyle_; }
    int32_t width() const { return width_; }
    void setWidth(int32_t w) { width_ = w; }

    void setStyle(int32_t penStyle);
    // None for the solid, clear and pattern styles; else made when missing.
    void getStrokeStyle(std::shared_ptr<StrokeStyle>& style);

    void assign(const TtoolkitPen& source);
    void assign(const Td2dPen& source);

private:
    std::shared_ptr<StrokeStyle> strokeStyle_;
    int32_t penStyle_ = d2dPenSolid;
    int32_t width_ = 1;
};

// Font style bits.
inline constexpr int32_t d2dFontBold = 1;
inline constexpr int32_t d2dFontItalic = 2;
inline constexpr int32_t d2dFontUnderline = 4;
inline constexpr int32_t d2dFontStrikeOut = 8;

class Td2dFont : public Td2dBrushedObject {
public:
    explicit Td2dFont(Td2dCanvas& canvas);
    ~Td2dFont() override;

    int32_t size() const { return size_; }
    const std::u16string& faceName() const { return faceName_; }
    int32_t style() const { return style_; }

    int32_t flowDirection = flowTopToBottom;
    int32_t readingDirection = readingLeftToRight;
    int32_t verticalGlyphOrientation = 0;
    float characterSpacing = 0;
    uint8_t kerning = 0;
    uint32_t feature1 = 0;
    uint32_t feature2 = 0;

    void setSize(int32_t v);
    void setFaceName(const std::u16string& name);
    void setStyle(int32_t bits);

    // Takes the device context's font and text colour.
    void syncFromDc(DeviceContext& dc);
    void assign(const TtoolkitFont& source);
    void assign(const Td2dFont& source);

    bool isVertical() const;
    bool hasFeatures() const { return feature1 != 0 || feature2 != 0; }
    void getTextFormat(std::shared_ptr<TextFormat>& format);
    bool hasTextFormat() const { return textFormat_ != nullptr; }
    bool createLayout(const char16_t* text, int32_t length, std::unique_ptr<TextLayout>& layout);

private:
    void resetExtras();

    int32_t size_ = -10;
    std::u16string faceName_ = u"Arial";
    int32_t style_ = 0;
    std::shared_ptr<TextFormat> textFormat_;
};

// The two boxes of a layout: where it stands and where its ink reaches.
struct TlayoutBounds {
    D2D1_RECT_F layout;
    D2D1_RECT_F ink;
};

// False, with both boxes zero, for no layout or unreadable metrics.
bool layoutBounds(TextLayout* layout, bool withOverhang, TlayoutBounds& bounds);
// (0, 0) on failure.
void layoutSize(TextLayout* layout, double& width, double& height);

// The shared typographies: kerning on (with the value of the first font that asked) and off.
std::shared_ptr<Typography> sharedKerningTypography(uint8_t kerning);
void freeSharedTypographies();

}  // namespace trevix
