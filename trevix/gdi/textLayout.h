// Text layouts of the direct text path: the fonts of installed files in design units, text
// formats, laid-out text with its metrics, and the renderer interface through which a layout
// hands out its glyph runs, underlines and strike-throughs.
//
// fontconfig finds the files (the family asked for, and per character a fallback family that has
// it), HarfBuzz shapes, FreeType reads outlines and colour glyphs, ICU orders bidirectional text.
// Lengths are device-independent pixels (one pixel at 96 dots per inch), y downward.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trevix/gdi/fontCache.h"
#include "trevix/gdi/pathGeometry.h"

typedef struct FT_LibraryRec_* FT_Library;

namespace trevix {

// Reading directions.
inline constexpr int32_t readingLeftToRight = 0;
inline constexpr int32_t readingRightToLeft = 1;
inline constexpr int32_t readingTopToBottom = 2;
inline constexpr int32_t readingBottomToTop = 3;
// Flow directions (how lines follow each other).
inline constexpr int32_t flowTopToBottom = 0;
inline constexpr int32_t flowBottomToTop = 1;
inline constexpr int32_t flowLeftToRight = 2;
inline constexpr int32_t flowRightToLeft = 3;
// Glyph orientation angles, clockwise.
inline constexpr int32_t orientationAngle0 = 0;
inline constexpr int32_t orientationAngle90 = 1;
inline constexpr int32_t orientationAngle180 = 2;
inline constexpr int32_t orientationAngle270 = 3;

inline constexpr int32_t fontStyleNormal = 0;
inline constexpr int32_t fontStyleOblique = 1;
inline constexpr int32_t fontStyleItalic = 2;
inline constexpr int32_t fontStretchNormal = 5;

// Result codes of the layout calls.
inline constexpr int32_t layoutOk = 0;
inline constexpr int32_t layoutNotImplemented = static_cast<int32_t>(0x80004001);
inline constexpr int32_t layoutInvalidArgument = static_cast<int32_t>(0x80070057);
inline constexpr int32_t layoutNoFont = static_cast<int32_t>(0x88985002);

// Four-letter OpenType tag.
constexpr uint32_t makeTag(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint8_t(d);
}

// One colour layer of a glyph: the glyph to fill and its colour (straight ARGB), or the text
// colour when useTextColor is set.
struct ColorLayer {
    uint32_t glyph = 0;
    uint32_t argb = 0;
    bool useTextColor = false;
};

// A colour bitmap of a glyph: premultiplied BGRA rows, placed in pixels of its strike.
struct ColorBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;  // from the pen position to the left edge, strike pixels
    int32_t top = 0;  // from the baseline up to the top edge, strike pixels
    float strikeEm = 0;  // the strike's em size in pixels
    std::vector<uint8_t> bgra;
};

// An installed font face; its metrics are in design units (ascent and descent positive).
class TypeFace {
public:
    // Null when the file cannot be read.
    static std::shared_ptr<TypeFace> load(FT_Library library, const std::string& file, int32_t index);
    ~TypeFace();
    TypeFace(const TypeFace&) = delete;
    TypeFace& operator=(const TypeFace&) = delete;

    const std::string& file() const { return file_; }
    int32_t index() const { return index_; }
    const std::string& familyName() const { return family_; }
    void* hbFont() const { return hbFont_; }  // hb_font_t scaled to design units

    int32_t unitsPerEm() const { return unitsPerEm_; }
    int32_t ascent() const { return ascent_; }
    int32_t descent() const { return descent_; }
    int32_t lineGap() const { return lineGap_; }
    int32_t underlinePosition() const { return underlinePosition_; }  // top of the line, above the baseline
    int32_t underlineThickness() const { return underlineThickness_; }
    int32_t strikethroughPosition() const { return strikePosition_; }  // top of the line, above the baseline
    int32_t strikethroughThickness() const { return strikeThickness_; }

    bool isSymbolFont() const { return symbol_; }
    bool isColorFont() const { return color_; }
    bool hasCodePoint(uint32_t c) const;
    uint32_t glyphOf(uint32_t c) const;

    // The outlines of glyphs placed along a baseline at (0, 0) in a sink: glyph i at the sum of
    // the advances before it plus its offset; right to left, the glyphs go leftward from the
    // origin; sideways, each glyph is turned a quarter clockwise. The figures are closed and
    // filled by the non-zero rule. 0, or a failure code.
    int32_t glyphRunOutline(float emSize, const uint16_t* glyphs, const float* advances, const float* advanceOffsets,
                            const float* ascenderOffsets, int32_t count, bool sideways, bool rtl,
                            GeometrySink& sink) const;
    // The outline of one glyph (design units scaled to emSize) with its origin at (x, y).
    bool glyphOutline(uint32_t glyph, float emSize, float x, float y, bool sideways, GeometrySink& sink) const;
    // The box of a glyph's ink in design units, y downward; false for an empty glyph.
    bool glyphInkBox(uint32_t glyph, TfloatRect& box) const;

    // Colour glyphs: the layers of a glyph (false when it has none) and its bitmap.
    bool colorLayers(uint32_t glyph, std::vector<ColorLayer>& layers) const;
    bool colorBitmap(uint32_t glyph, float emSize, ColorBitmap& bitmap) const;

private:
    TypeFace() = default;
    void* face_ = nullptr;  // FT_Face
    void* hbFont_ = nullptr;  // hb_font_t
    std::string file_;
    int32_t index_ = 0;
    std::string family_;
    int32_t unitsPerEm_ = 1000;
    int32_t ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int32_t underlinePosition_ = 0, underlineThickness_ = 0, strikePosition_ = 0, strikeThickness_ = 0;
    bool symbol_ = false;
    bool color_ = false;
    bool outlines_ = false;
};

// Features switched on or off for a text.
struct FontFeature {
    uint32_t tag = 0;
    uint32_t parameter = 1;
};
class Typography {
public:
    void addFeature(const FontFeature& f) { features_.push_back(f); }
    const std::vector<FontFeature>& features() const { return features_; }

private:
    std::vector<FontFeature> features_;
};

class TextFactory;

// The font and size text is laid out with.
struct TextFormat {
    std::u16string familyName;
    int32_t weight = fontWeightNormal;
    int32_t style = fontStyleNormal;
    int32_t stretch = fontStretchNormal;
    float size = 0;  // em size
    std::string locale;
};

// One run of glyphs handed to a renderer; arrays in logical order.
struct LayoutGlyphRun {
    const TypeFace* face = nullptr;
    float emSize = 0;
    int32_t glyphCount = 0;
    const uint16_t* glyphIndices = nullptr;
    const float* glyphAdvances = nullptr;
    const float* advanceOffsets = nullptr;
    const float* ascenderOffsets = nullptr;
    bool isSideways = false;
    uint32_t bidiLevel = 0;
};

// Where the run's glyphs come from: clusterMap[i] is the first glyph of the cluster of
// character textPosition + i.
struct LayoutGlyphRunDescription {
    const char16_t* string = nullptr;
    int32_t stringLength = 0;
    const uint16_t* clusterMap = nullptr;
    int32_t textPosition = 0;
};

// An underline or strike-through of a run: a band `width` long from the origin in the reading
// direction, `thickness` thick, its top `offset` below the baseline.
struct Decoration {
    float width = 0;
    float thickness = 0;
    float offset = 0;
    float runHeight = 0;
    int32_t readingDirection = readingLeftToRight;
    int32_t flowDirection = flowTopToBottom;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    virtual bool isPixelSnappingDisabled(void*) { return false; }
    virtual TxForm currentTransform(void*) { return {}; }
    virtual float pixelsPerDip(void*) { return 1; }
    virtual int32_t drawGlyphRun(void* context, float baselineOriginX, float baselineOriginY, int32_t orientationAngle,
                                 const LayoutGlyphRun& run, const LayoutGlyphRunDescription& description) = 0;
    virtual int32_t drawUnderline(void* context, float baselineOriginX, float baselineOriginY, int32_t orientationAngle,
                                  const Decoration& underline) = 0;
    virtual int32_t drawStrikethrough(void* context, float baselineOriginX, float baselineOriginY,
                                      int32_t orientationAngle, const Decoration& strikethrough) = 0;
    virtual int32_t drawInlineObject(void*, float, float) { return layoutNotImplemented; }
};

struct LayoutMetrics {
    float left = 0;
    float top = 0;
    float width = 0;  // without trailing white space
    float widthIncludingTrailingWhitespace = 0;
    float height = 0;
    float heightIncludingTrailingWhitespace = 0;  // differs from height in vertical text
    float layoutWidth = 0;  // the maximum width given
    float layoutHeight = 0;
    int32_t lineCount = 0;
};

// How far the ink reaches beyond the layout box (0, 0, layoutWidth, layoutHeight); positive
// outward.
struct OverhangMetrics {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Text laid out in one font and size, with fallback fonts for characters it lacks. Lines break
// only at line and paragraph separators (no wrapping).
class TextLayout {
public:
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::u16string& text() const { return text_; }

    // The settings apply to the whole text (start and length are taken as given by a caller
    // that always names the whole text).
    void setTypography(std::shared_ptr<const Typography> typography);
    void setWordWrapping(int32_t) {}
    void setParagraphAlignment(int32_t) {}
    void setTextAlignment(int32_t) {}
    int32_t flowDirection() const { return flow_; }
    int32_t setFlowDirection(int32_t flow);
    int32_t readingDirection() const { return reading_; }
    int32_t setReadingDirection(int32_t reading);
    int32_t setVerticalGlyphOrientation(int32_t orientation);
    void setCharacterSpacing(float leading, float trailing, float minimumAdvance);
    void setUnderline(bool on);
    void setStrikethrough(bool on);

    bool metrics(LayoutMetrics& m);
    bool overhangMetrics(OverhangMetrics& o);
    // Hands every glyph run, then the decorations of the run, to the renderer.
    int32_t draw(void* context, TextRenderer& renderer, float originX, float originY);

private:
    friend class TextFactory;
    TextLayout(TextFactory& factory, std::u16string text, const TextFormat& format, float maxWidth, float maxHeight);
    struct Run;
    struct Line;
    void layOut();
    void shapeLine(int32_t from, int32_t to, Line& line);

    TextFactory& factory_;
    std::u16string text_;
    TextFormat format_;
    float maxWidth_;
    float maxHeight_;
    std::shared_ptr<const Typography> typography_;
    int32_t flow_ = flowTopToBottom;
    int32_t reading_ = readingLeftToRight;
    int32_t verticalOrientation_ = 0;
    float leading_ = 0, trailing_ = 0, minimumAdvance_ = 0;
    bool underline_ = false;
    bool strikethrough_ = false;
    bool laidOut_ = false;
    std::vector<Line> lines_;
    LayoutMetrics metrics_;
};

// The glyph orientation transforms of vertical text.
class TextAnalyzer {
public:
    // The turn by the angle (a quarter more for a sideways run) about the origin, clockwise.
    int32_t glyphOrientationTransform(int32_t angle, bool isSideways, float originX, float originY,
                                      TxForm& transform) const;
};

// Makes formats, layouts and typographies and keeps the faces they use.
class TextFactory {
public:
    TextFactory();
    ~TextFactory();
    TextFactory(const TextFactory&) = delete;
    TextFactory& operator=(const TextFactory&) = delete;

    // False when FreeType could not start.
    bool ready() const { return library_ != nullptr; }
    // Whether colour glyphs can be read (the library has the colour glyph interface).
    bool colorGlyphs() const { return colorGlyphs_; }
    void setColorGlyphs(bool on) { colorGlyphs_ = on; }

    // Null for a size that is not positive.
    std::shared_ptr<TextFormat> createTextFormat(const std::u16string& family, int32_t weight, int32_t style,
                                                 int32_t stretch, float size, const std::string& locale);
    // Null for no text or no format.
    std::unique_ptr<TextLayout> createTextLayout(const char16_t* text, int32_t length, const TextFormat& format,
                                                 float maxWidth, float maxHeight);
    std::shared_ptr<Typography> createTypography() { return std::make_shared<Typography>(); }
    TextAnalyzer* textAnalyzer() { return &analyzer_; }

    // The installed face of a logical font's family (exactly that family, any letter case);
    // null when no installed font has that family name.
    std::shared_ptr<TypeFace> fontFromLogFont(const LogFont& font);

    // The face for a format, and the face for a character the format's face lacks.
    std::shared_ptr<TypeFace> faceFor(const TextFormat& format);
    std::shared_ptr<TypeFace> fallbackFaceFor(const TextFormat& format, uint32_t codePoint);

private:
    std::shared_ptr<TypeFace> faceOfFile(const std::string& file, int32_t index);
    // The font configuration of the fallback and installed-font lookups, loaded on first need.
    void* fontConfigHandle();

    FT_Library library_ = nullptr;
    void* config_ = nullptr;  // FcConfig
    bool colorGlyphs_ = false;
    TextAnalyzer analyzer_;
    std::map<std::string, std::shared_ptr<TypeFace>> faces_;  // by file and index
    std::map<std::string, std::shared_ptr<TypeFace>> formatFaces_;  // by family, weight, style
    std::map<std::string, std::shared_ptr<TypeFace>> fallbackFaces_;  // by family, weight, style, char
};

}  // namespace trevix
