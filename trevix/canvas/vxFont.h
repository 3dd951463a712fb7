// TvxFont: the font of text-bearing objects, text runs, charts and signals: a built-in font code or
// a free family name, bold, italic and three line decorations, a baseline shift for superscript
// and subscript, background and text colour, and the size in world units. It streams compactly,
// writes itself as CSS declarations, converts to and from the toolkit's and the rich-text view's
// font records and applies the font-change signals. TvxLinkFont adds the hover colour of links.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

class TvxCanvas;
class TvxFile;
class TSL;

// ---- built-in font codes ------------------------------------------------------------------------

inline constexpr uint8_t fontCodeNone = 255;  // known by its name only

// Underline kinds: ukColored has its own colour.
enum TunderlineKind : uint8_t { ukPlain, ukColored };
inline constexpr uint8_t fontCodeArial = 15;
inline constexpr uint8_t fontCodeInherit = 100;  // "VxInherit": the font of the surrounding text

// The family name of a built-in font code, empty for a code without a name.
std::string fontNameOfCode(uint8_t code);
// The code of a built-in family name (letter case ignored), 255 for any other name.
uint8_t fontCodeOfName(const std::string& name);

// ---- the records of the toolkit and of the rich-text view -----------------------------------------

// Font styles of the toolkit (a set).
inline constexpr uint8_t fsBold = 1;
inline constexpr uint8_t fsItalic = 2;
inline constexpr uint8_t fsUnderline = 4;
inline constexpr uint8_t fsStrikeOut = 8;

// Character sets.
inline constexpr uint8_t charsetDefault = 1;
inline constexpr uint8_t charsetSymbol = 2;

// The toolkit's font description (its user interface maps it to its own font class).
struct TlclFont {
    std::string Name;
    uint8_t CharSet = charsetDefault;
    uint8_t Style = 0;  // fsBold | fsItalic | fsUnderline | fsStrikeOut
    TColor Color = clBlack;
};

// The font record of the rich-text view.
struct TFontInfo {
    enum TsubSuperScriptType : uint8_t { rvsssNormal, rvsssSubscript, rvsssSuperScript };
    static constexpr uint8_t rvfsOverline = 1;  // StyleEx

    std::string FontName = "Arial";
    uint8_t Charset = charsetDefault;
    uint8_t Style = 0;
    uint8_t StyleEx = 0;
    TColor Color = clBlack;
    TColor BackColor = clNone;
    TColor UnderlineColor = clNone;
    int32_t Size = 10;  // points
    TsubSuperScriptType SubSuperScriptType = rvsssNormal;
    int32_t VShift = 0;  // percent
    bool Unicode = true;
};

// ---- TvxFont ----------------------------------------------------------------------------------------

class TvxFont : public TObject {
public:
    // Style bits.
    static constexpr uint8_t styleBold = 1;
    static constexpr uint8_t styleItalic = 2;
    static constexpr uint8_t styleUnderline = 4;
    static constexpr uint8_t styleLineThrough = 8;
    static constexpr uint8_t styleOverline = 16;

    static constexpr int16_t superscriptShift = 50;
    static constexpr int16_t subscriptShift = -25;
    static constexpr double subSuperScale = 0.7;

    // Code 15 "Arial", plain, opaque black, no background, no shift, size 0.
    TvxFont();
    ~TvxFont() override = default;
    TvxFont(const TvxFont&) = delete;
    TvxFont& operator=(const TvxFont&) = delete;

    // ---- virtual operations, in slot order
    virtual void read(TvxFile& f);
    virtual void write(TvxFile& f);
    virtual void assignTo(TvxFont& target) const;
    // Always a plain TvxFont.
    virtual std::unique_ptr<TvxFont> clone() const;
    virtual void updateStreamFlags();
    virtual void doApplySignal(const TSL& signal, const TwordPair& ch, bool& colorsChanged, bool& layoutChanged);
    virtual void setFontCode(uint8_t code);
    virtual void setName(const std::string& name);
    // Background, colour, bold, italic or the underline differ.
    virtual bool differs(const TvxFont& other) const;
    virtual double getSize() const { return size; }
    // World units at the font's size.
    virtual void getAscentDescent(double& ascent, double& descent) const;
    virtual void setSize(double value) { size = value; }

    void assignFrom(const TvxFont* source);
    virtual bool equals(const TvxFont* other) const;

    // ---- font choice
    void setInherit() { setFontCode(fontCodeInherit); }
    bool isSymbolFont() const { return (fontFlags & 1) != 0; }
    bool isTextFont() const { return !isSymbolFont(); }
    bool isColorFont() const { return (fontFlags & 4) != 0; }
    bool isUnicodeFont() const { return code == 19 || code == 118; }
    bool isNotUnicodeFont() const { return !isUnicodeFont(); }
    // Takes the other font's name unless that is empty or the same, either font is a symbol
    // font, or the other font has no real glyph for ch (an empty ch asks for none).
    void takeNameFrom(const TvxFont& other, const TwordPair& ch);
    // The same, but a wide-coverage font is never replaced by a narrower one.
    void takeWiderNameFrom(const TvxFont& other);

    // ---- style and decorations
    bool isBold() const { return (style & styleBold) != 0; }
    bool isItalic() const { return (style & styleItalic) != 0; }
    bool hasUnderline() const { return (style & styleUnderline) != 0; }
    bool hasLineThrough() const { return (style & styleLineThrough) != 0; }
    bool hasOverline() const { return (style & styleOverline) != 0; }
    void toggleBold() { style ^= styleBold; }
    void toggleItalic() { style ^= styleItalic; }
    void setUnderline(uint8_t kind, Tcolor32 color);
    void clearUnderline() { style &= ~styleUnderline; }
    void toggleUnderline();
    void setLineThrough(uint8_t kind);
    void clearLineThrough() { style &= ~styleLineThrough; }
    void toggleLineThrough();
    void setOverline(uint8_t kind);
    void clearOverline() { style &= ~styleOverline; }
    bool hasUnderlineColor() const { return underlineKind == ukColored && underlineColor != color; }
    bool underlineDiffers(const TvxFont& other) const;
    // Style byte, underline kind and colour, line-through and overline kinds.
    void copyDecoration(const TvxFont& from);
    // The decorations and kinds of `from` with this font's own line-through and overline
    // switches, then its background and colour.
    void copyDecorationAndColors(const TvxFont& from);

    // ---- baseline
    // 0 normal, 1 superscript, 2 subscript.
    uint8_t baselineShiftKind() const { return baselineShift > 0 ? 1 : baselineShift < 0 ? 2 : 0; }
    void setBaselineShift(int16_t shift, bool adjustSize);
    void toggleSuperscript();
    void toggleSubscript();
    // World units; positive raises.
    double baselineOffset() const { return baselineShift == 0 ? 0 : baselineShift * 0.01 * size; }

    // ---- size
    // Points, rounded to the nearest integer (halves to the even neighbour).
    int32_t sizePt() const;
    double sizePtF() const;
    void setSizePt(double pt);
    // One point larger, up to 100 pt; false when at the limit.
    bool growPt();
    // One point smaller, down to 2 pt; false when at the limit.
    bool shrinkPt();
    // The size in device pixels on a canvas.
    int32_t deviceSize(const TvxCanvas& canvas) const;
    double deviceSizeF(const TvxCanvas& canvas) const;

    // ---- metrics
    // Ascent and descent at a character height of 200 pixels, measured through the platform's
    // text metrics by the rules of the built-in codes (see the implementation).
    // The faces measured last are kept: measuring depends on the name, code and style alone.
    void measureAscentDescent(int32_t& ascent, int32_t& descent) const;
    double ascent() const;
    double descent() const;
    double lineHeight() const;

    // ---- signals
    // Applies a font-change signal; true when the layout changed (a colour change alone is not).
    bool applySignal(const TSL& signal);

    // ---- CSS (each group starts with a blank)
    std::string cssFontStyle() const;
    std::string cssFontWeight() const;
    std::string cssTextDecoration() const;
    std::string cssVerticalAlign() const;
    std::string cssColor() const;
    std::string cssColorAgainst(const TvxFont* reference) const;
    std::string cssBackgroundAgainst(const TvxFont* reference) const;
    // The reference must be given and have a size above 0.
    std::string cssFontSizePercent(const TvxFont& reference) const;
    std::string cssFontFamily() const;
    std::string cssFontFamilyQuoted() const;
    std::string cssUnderlineColor() const;

    // ---- the toolkit's and the rich-text view's font records
    uint8_t lclStyle() const;
    void toLclFont(TlclFont& font) const;
    void applyLclStyle(TlclFont& font) const { font.Style = lclStyle(); }
    std::unique_ptr<TFontInfo> toFontInfo() const;
    void fillFontInfo(TFontInfo& info) const;
    static std::unique_ptr<TvxFont> createFromFontInfo(const TFontInfo& info);
    void assignFontInfo(const TFontInfo& info);

    // Stream flag bits.
    static constexpr uint8_t sfByCode = 0x01;
    static constexpr uint8_t sfNoStyle = 0x02;
    static constexpr uint8_t sfNoShift = 0x04;
    static constexpr uint8_t sfNoBackground = 0x08;
    static constexpr uint8_t sfWhite = 0x10;
    static constexpr uint8_t sfBlack = 0x20;

    uint8_t streamFlags = 0;
    uint8_t code = fontCodeArial;
    std::string name = "Arial";
    uint8_t fontFlags = 0;
    uint8_t style = 0;
    uint8_t underlineKind = ukPlain;  // a TunderlineKind, or another stored value kept as it is
    Tcolor32 underlineColor = 0;
    uint8_t lineThroughKind = 0;
    uint8_t overlineKind = 0;
    int16_t baselineShift = 0;
    Tcolor32 background = 0;
    Tcolor32 color = 0xFF000000;
    double size = 0;
};

class TvxLinkFont : public TvxFont {
public:
    TvxLinkFont() = default;
    void assignTo(TvxFont& target) const override;
    bool equals(const TvxFont* other) const override;

    Tcolor32 hoverColor = 0;  // 0: none
};

}  // namespace trevix
