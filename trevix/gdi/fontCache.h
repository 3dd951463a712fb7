// Fonts for text output: a logical font description, and the cache that resolves it to a face of
// an installed font file at a pixel size (fontconfig finds the file, FreeType loads it, HarfBuzz
// shapes with it).
//
// GUI thread only: the cache and its faces are shared module state without locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;
typedef struct _FcConfig FcConfig;

namespace trevix {

// Character sets of a logical font.
inline constexpr uint8_t ansiCharset = 0;
inline constexpr uint8_t defaultCharset = 1;
inline constexpr uint8_t symbolCharset = 2;

// Weights of a logical font (100 to 900; 0 means normal).
inline constexpr int32_t fontWeightNormal = 400;
inline constexpr int32_t fontWeightBold = 700;

// What text is drawn and measured with.
struct LogFont {
    // Below 0: the character (em) height in pixels; above 0: the cell height (ascent plus
    // descent) in pixels; 0: a default height.
    int32_t height = 0;
    int32_t width = 0;  // average character width; 0 lets the face decide
    int32_t escapement = 0;  // baseline angle, tenths of a degree counter-clockwise
    int32_t orientation = 0;
    int32_t weight = fontWeightNormal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = defaultCharset;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::u16string faceName;  // the family name, at most 31 units

    bool operator==(const LogFont&) const = default;
};

// The default height of a font with height 0, in pixels of the em square.
inline constexpr int32_t defaultFontEmHeight = 16;
// The largest em, in pixels, that an instance is made at; FreeType's sizes stop below 0x7FFF.
inline constexpr int32_t largestFontEmPixels = 0x7FFF;

// Line metrics of a face at its size, whole pixels; descent is positive below the baseline.
struct TextMetrics {
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t height = 0;  // ascent + descent
    int32_t internalLeading = 0;  // height - em height
    int32_t averageCharWidth = 0;
    int32_t weight = fontWeightNormal;
};

// The typographic metrics of a scalable face at its size, whole pixels; descent is negative
// below the baseline, as stored in the font.
struct OutlineMetrics {
    int32_t emSquare = 0;  // font design units per em
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t lineGap = 0;
    int32_t underlinePosition = 0;  // above the baseline (negative: below)
    int32_t underlineSize = 0;
    int32_t strikeoutPosition = 0;
    int32_t strikeoutSize = 0;
};

// One glyph of a shaped run.
struct ShapedGlyph {
    uint32_t glyph = 0;  // 0 is the font's missing-glyph (.notdef)
    uint32_t cluster = 0;  // the index of the first UTF-16 unit the glyph stands for
    int32_t advance = 0;  // 26.6 fixed-point pixels
    int32_t xOffset = 0;
    int32_t yOffset = 0;  // upward
};

// How the pixels of a rendered glyph are stored.
enum class GlyphFormat : uint8_t {
    gray,  // one coverage byte a pixel
    mono,  // one bit a pixel, the leftmost in the high bit
    bgra,  // premultiplied blue, green, red, alpha (colour glyphs)
};

// A glyph rendered at an instance's size and glyph transform, placed relative to its origin.
struct GlyphImage {
    int32_t left = 0;  // columns from the origin to the bitmap's left edge
    int32_t top = 0;  // rows from the baseline up to the bitmap's top edge
    int32_t width = 0;  // pixels
    int32_t rows = 0;
    int32_t pitch = 0;  // bytes from one row to the next in data
    GlyphFormat format = GlyphFormat::gray;
    std::vector<uint8_t> data;  // the rows, top first
};

// A face of an installed font file at one pixel size. Owned by the cache.
//
// An instance keeps the glyphs it renders and the runs it shapes, each in a cache of bounded size
// that drops the least recently used entries first, so that text drawn again costs neither
// hinting nor shaping.
class FontInstance {
public:
    FontInstance(FT_Face face, int32_t emPixels, bool embolden);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    FT_Face face() const { return face_; }
    hb_font_t* hbFont() const { return hbFont_; }
    int32_t emPixels() const { return emPixels_; }
    bool embolden() const { return embolden_; }
    const std::string& familyName() const { return familyName_; }
    bool scalable() const;

    const TextMetrics& textMetrics() const { return textMetrics_; }
    // False for a face without outlines.
    bool outlineMetrics(OutlineMetrics& m) const;

    // The glyph of a code point through the face's character map; 0 when it has none.
    uint32_t glyphOf(uint32_t codePoint) const;
    // The glyph that the face uses for a blank (U+0020), 0 when it has none.
    uint32_t blankGlyph() const { return glyphOf(0x20); }
    // The hinted advance of a glyph, 26.6 fixed-point pixels.
    int32_t glyphAdvance(uint32_t glyph) const;

    // A linear map applied to glyph outlines when they are loaded (rotation of text), on top of
    // the face's own slant; 16.16 fixed point, xx xy yx yy with y upward. The identity resets it.
    void setGlyphTransform(long xx, long xy, long yx, long yy);

    // The glyph rendered (hinted, anti-aliased, emboldened when the instance is) under the
    // current glyph transform; null when the face cannot render it. The image is valid until the
    // next call.
    const GlyphImage* glyphImage(uint32_t glyph);
    // The memory the rendered glyphs kept take, in bytes; it stays below glyphCacheBudget.
    size_t cachedGlyphBytes() const;
    static constexpr size_t glyphCacheBudget = size_t(1) << 20;
    // Goes up whenever an image handed out before may have been dropped or overwritten: while it
    // stays the same, every image glyphImage returned is still valid.
    uint64_t glyphImagesReplaced() const;
    // Larger glyphs are rendered each time they are drawn.
    static constexpr size_t largestCachedGlyph = size_t(64) << 10;

    // Shapes UTF-16 text left to right in the font alone (no fallback to other fonts), without
    // kerning and ligatures, so that the advances are the glyphs' own. False when shaping is
    // switched off or fails.
    bool shape(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs) const;
    // A few thousand labels of a chart or a map fit, so that redrawing them shapes nothing.
    static constexpr size_t shapeCacheBudget = size_t(2) << 20;
    // Texts longer than this are not kept in the run cache: the last few of them are kept whole,
    // within this many bytes, and the pieces cut from them are served from their glyphs.
    static constexpr int32_t longestCachedRun = 1024;
    static constexpr size_t longRunBudget = size_t(2) << 20;
    // How many shapes took their glyphs from a long text kept whole.
    uint64_t piecesServedFromLongRuns() const;

private:
    struct LongRun;
    bool shapeUncached(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs,
                       LongRun* keep = nullptr) const;
    bool pieceOfLongRun(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs) const;
    bool shapeLongRun(const char16_t* text, int32_t count, std::vector<ShapedGlyph>& glyphs) const;
    bool renderGlyph(uint32_t glyph, GlyphImage& out) const;

    FT_Face face_;
    hb_font_t* hbFont_ = nullptr;
    int32_t emPixels_;
    bool embolden_;
    std::string familyName_;
    TextMetrics textMetrics_;
    long slant_[4] = {0x10000, 0, 0, 0x10000};  // the face's own transform (synthetic italic)
    long transform_[4] = {0x10000, 0, 0, 0x10000};  // the glyph transform now set on the face
    struct Caches;
    std::unique_ptr<Caches> caches_;
    friend class FontCache;
};

// Resolves logical fonts to instances and keeps the most recently used ones.
class FontCache {
public:
    static FontCache& instance();

    // The instance of a logical font: the installed face that fontconfig matches to the face
    // name, weight and slant (a substitute when the family is not installed), at the height
    // asked. Null only when no font at all can be loaded.
    FontInstance* resolve(const LogFont& font);
    // The file and face index a logical font resolves to, without loading it.
    bool matchFile(const LogFont& font, std::string& file, int32_t& index);
    // Drops every loaded face.
    void clear();
    // The family first, then the families that the configuration's aliases put in its place
    // (bound as strongly as the family itself), in the configuration's order; the generic
    // families every pattern falls back to are left out. Kept once asked.
    const std::vector<std::string>& familySubstitutes(const std::string& family);

    ~FontCache();

private:
    FontCache();
    FcConfig* fontConfig();
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;  // most recently used last
    std::unordered_map<std::string, std::vector<std::string>> substitutes_;
    void* library_ = nullptr;  // FT_Library
    void* config_ = nullptr;  // FcConfig
};

// HarfBuzz shaping is used while this is on (the default); off, glyph tests and text output
// map characters through the character map alone.
bool shapingEnabled();
void setShapingEnabled(bool on);

// The code point of the UTF-16 text at i and the number of units it takes (1 or 2); a lone
// surrogate stands for itself.
uint32_t codePointAt(const char16_t* text, int32_t count, int32_t i, int32_t& units);
// The UTF-8 form of a UTF-16 text, read by codePointAt.
std::string utf8Of(const std::u16string& s);

}  // namespace trevix
