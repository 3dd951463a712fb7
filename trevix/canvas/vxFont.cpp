#include "trevix/canvas/vxFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "trevix/gdi/deviceContext.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/gdi/vxDeviceText.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

namespace {

struct TbuiltInFont {
    uint8_t code;
    const char* name;
};

const TbuiltInFont builtInFonts[] = {
    {0, "Abadi MT Condensed"},
    {1, "Abadi MT Condensed Light"},
    {10, "Andale Mono"},
    {15, "Arial"},
    {16, "Arial Black"},
    {17, "Arial Narrow"},
    {18, "Arial Rounded MT Bold"},
    {19, "Arial Unicode MS"},
    {30, "Book Antiqua"},
    {31, "Bookman Old Style"},
    {40, "Calibri"},
    {41, "Calisto MT"},
    {42, "Cambria"},
    {43, "Cambria Math"},
    {44, "Candara"},
    {45, "Century Gothic"},
    {46, "Century Schoolbook"},
    {50, "Comic Sans MS"},
    {51, "Consolas"},
    {52, "Constantia"},
    {53, "Corbel"},
    {55, "Courier New"},
    {58, "DejaVu Sans"},
    {59, "DejaVu Sans Condensed"},
    {60, "DejaVu Sans Light"},
    {61, "DejaVu Sans Mono"},
    {62, "DejaVu Serif"},
    {63, "DejaVu Serif Condensed"},
    {65, "Franklin Gothic Medium"},
    {70, "Garamond"},
    {71, "Georgia"},
    {75, "Gill Sans MT"},
    {81, "Haettenschweiler"},
    {83, "Helvetica"},
    {90, "Impact"},
    {100, "VxInherit"},
    {114, "Lucida Console"},
    {115, "Lucida Handwriting"},
    {116, "Lucida Sans"},
    {118, "Lucida Sans Unicode"},
    {121, "Microsoft Sans Serif"},
    {126, "Monotype Corsiva"},
    {132, "News Gothic MT"},
    {144, "Segoe UI Emoji"},
    {147, "Segoe UI Symbol"},
    {148, "Segoe UI"},
    {149, "STIX"},
    {150, "STIX Math"},
    {151, "Symbol"},
    {161, "Tahoma"},
    {165, "Times New Roman"},
    {170, "Trebuchet MS"},
    {183, "Verdana"},
    {190, "Webdings"},
    {200, "WingDings"},
    {211, "STIX Two Math"},
    {212, "STIX Two Text"},
};

// Fonts whose line metrics come from their typographic (outline) metrics.
bool usesOutlineMetrics(uint8_t code) {
    return code == 43 || code == 149 || code == 150 || code == 211 || code == 212 || code == fontCodeNone;
}

int32_t roundEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

std::string hex(Tcolor32 c) { return color32ToHtml(c); }

// The device context and font with which fonts are measured, kept for the whole run.
DeviceContext& measuringDc() {
    static DeviceContext dc;
    return dc;
}

}  // namespace

std::string fontNameOfCode(uint8_t code) {
    for (const TbuiltInFont& f : builtInFonts)
        if (f.code == code) return f.name;
    return {};
}

uint8_t fontCodeOfName(const std::string& name) {
    for (const TbuiltInFont& f : builtInFonts)
        if (strcasecmp(f.name, name.c_str()) == 0) return f.code;
    return fontCodeNone;
}

// ---- construction, copy, comparison ------------------------------------------------------------

TvxFont::TvxFont() = default;

void TvxFont::assignTo(TvxFont& target) const {
    if (&target == this) return;
    target.code = code;
    target.name = name;
    target.fontFlags = fontFlags;
    target.style = style;
    target.underlineKind = underlineKind;
    target.underlineColor = underlineColor;
    target.lineThroughKind = lineThroughKind;
    target.overlineKind = overlineKind;
    target.baselineShift = baselineShift;
    target.background = background;
    target.color = color;
    target.size = size;
}

void TvxFont::assignFrom(const TvxFont* source) {
    if (source) source->assignTo(*this);
}

std::unique_ptr<TvxFont> TvxFont::clone() const {
    auto font = std::make_unique<TvxFont>();
    TvxFont::assignTo(*font);
    return font;
}

bool TvxFont::equals(const TvxFont* other) const {
    if (!other) return false;
    if (name != other->name || style != other->style) return false;
    if (hasUnderline()) {
        if (underlineKind != other->underlineKind) return false;
        if (underlineKind == ukColored && underlineColor != other->underlineColor) return false;
    }
    if (hasLineThrough() && lineThroughKind != other->lineThroughKind) return false;
    if (hasOverline() && overlineKind != other->overlineKind) return false;
    return baselineShift == other->baselineShift && background == other->background && color == other->color &&
        std::fabs(size - other->size) < 1e-7;
}

bool TvxFont::underlineDiffers(const TvxFont& other) const {
    if (hasUnderline() != other.hasUnderline()) return true;
    if (!hasUnderline()) return false;
    if (underlineKind != other.underlineKind) return true;
    return underlineKind == ukColored && underlineColor != other.underlineColor;
}

bool TvxFont::differs(const TvxFont& other) const {
    return background != other.background || color != other.color || isBold() != other.isBold() ||
        isItalic() != other.isItalic() || underlineDiffers(other);
}

void TvxLinkFont::assignTo(TvxFont& target) const {
    TvxFont::assignTo(target);
    if (auto* link = dynamic_cast<TvxLinkFont*>(&target)) link->hoverColor = hoverColor;
}

bool TvxLinkFont::equals(const TvxFont* other) const {
    auto* link = dynamic_cast<const TvxLinkFont*>(other);
    return link && TvxFont::equals(other) && hoverColor == link->hoverColor;
}

// ---- stream ------------------------------------------------------------------------------------------

void TvxFont::updateStreamFlags() {
    uint8_t f = 0;
    if (code != fontCodeNone) f |= sfByCode;
    if (style == 0) f |= sfNoStyle;
    if (baselineShift == 0) f |= sfNoShift;
    if (background == 0) f |= sfNoBackground;
    if (color == 0xFFFFFFFF) f |= sfWhite;
    if (color == 0xFF000000) f |= sfBlack;
    streamFlags = f;
}

void TvxFont::write(TvxFile& f) {
    updateStreamFlags();
    f.writeByte(streamFlags);
    if (streamFlags & sfByCode)
        f.writeByte(code);
    else
        f.writeString(name);
    if (!(streamFlags & sfNoStyle)) {
        f.writeByte(style);
        if (hasUnderline()) {
            f.writeByte(underlineKind);
            if (underlineKind == ukColored) f.writeColor(underlineColor);
        }
        if (hasLineThrough()) f.writeByte(lineThroughKind);
        if (hasOverline()) f.writeByte(overlineKind);
    }
    if (!(streamFlags & sfNoShift)) f.writeSmallInt(baselineShift);
    if (!(streamFlags & sfNoBackground)) f.writeColor(background);
    if (!(streamFlags & (sfWhite | sfBlack))) f.writeColor(color);
    f.writeDouble(size);
}

void TvxFont::read(TvxFile& f) {
    f.readByte(streamFlags);
    if (streamFlags & sfByCode) {
        uint8_t c = fontCodeNone;
        f.readByte(c);
        setFontCode(c);
    } else {
        std::string n;
        f.readString(n);
        setName(n);
    }
    if (streamFlags & sfNoStyle) {
        style = 0;
    } else {
        f.readByte(style);
        style &= 0x1F;  // the bits above the overline are never set
        if (hasUnderline()) {
            f.readByte(underlineKind);
            if (underlineKind == ukColored) f.readColor(underlineColor);
        }
        if (hasLineThrough()) f.readByte(lineThroughKind);
        if (hasOverline()) f.readByte(overlineKind);
    }
    if (streamFlags & sfNoShift) {
        baselineShift = 0;
    } else {
        int16_t shift = 0;
        f.readSmallInt(shift);
        baselineShift = shift > 0 ? superscriptShift : shift < 0 ? subscriptShift : 0;
    }
    if (streamFlags & sfNoBackground)
        background = 0;
    else
        f.readColor(background);
    if (streamFlags & sfBlack)
        color = 0xFF000000;
    else if (streamFlags & sfWhite)
        color = 0xFFFFFFFF;
    else
        f.readColor(color);
    f.readDouble(size);
}

// ---- font choice ------------------------------------------------------------------------------------

void TvxFont::setFontCode(uint8_t c) {
    code = c;
    name = fontNameOfCode(c);
    fontFlags = static_cast<uint8_t>(vxSys().fontFlagsOfName(name));
}

void TvxFont::setName(const std::string& n) {
    name = n;
    code = fontCodeOfName(n);
    fontFlags = static_cast<uint8_t>(vxSys().fontFlagsOfName(n));
}

void TvxFont::takeNameFrom(const TvxFont& other, const TwordPair& ch) {
    if (other.name.empty() || other.name == name || isSymbolFont() || other.isSymbolFont()) return;
    if (!isEmptyWordPair(ch) && !fontHasChar(other.name, ch)) return;
    setName(other.name);
}

void TvxFont::takeWiderNameFrom(const TvxFont& other) {
    if (other.name.empty() || other.name == name || isSymbolFont() || other.isSymbolFont()) return;
    if (isNotUnicodeFont() || other.isUnicodeFont()) setName(other.name);
}

// ---- style and decorations ----------------------------------------------------------------------------

void TvxFont::setUnderline(uint8_t kind, Tcolor32 c) {
    style |= styleUnderline;
    underlineKind = kind;
    if (kind == ukColored) underlineColor = c;
}

void TvxFont::toggleUnderline() {
    if (hasUnderline()) {
        clearUnderline();
        return;
    }
    style |= styleUnderline;
    underlineKind = 0;
    underlineColor = color;
}

void TvxFont::setLineThrough(uint8_t kind) {
    style |= styleLineThrough;
    lineThroughKind = kind;
}

void TvxFont::toggleLineThrough() {
    if (hasLineThrough())
        clearLineThrough();
    else
        setLineThrough(0);
}

void TvxFont::setOverline(uint8_t kind) {
    style |= styleOverline;
    overlineKind = kind;
}

void TvxFont::copyDecoration(const TvxFont& from) {
    style = from.style;
    underlineKind = from.underlineKind;
    underlineColor = from.underlineColor;
    lineThroughKind = from.lineThroughKind;
    overlineKind = from.overlineKind;
}

void TvxFont::copyDecorationAndColors(const TvxFont& from) {
    const uint8_t ownLines = style & (styleLineThrough | styleOverline);
    copyDecoration(from);
    style = static_cast<uint8_t>((style & ~(styleLineThrough | styleOverline)) | ownLines);
    background = from.background;
    color = from.color;
}

// ---- baseline and size --------------------------------------------------------------------------------

void TvxFont::setBaselineShift(int16_t shift, bool adjustSize) {
    if (shift == baselineShift) return;
    if (baselineShiftKind() == 0) {
        if (adjustSize) setSize(size * subSuperScale);
    } else if (shift == 0 && adjustSize) {
        setSize(size / subSuperScale);
    }
    baselineShift = shift;
}

void TvxFont::toggleSuperscript() { setBaselineShift(baselineShiftKind() == 1 ? 0 : superscriptShift, true); }

void TvxFont::toggleSubscript() { setBaselineShift(baselineShiftKind() == 2 ? 0 : subscriptShift, true); }

int32_t TvxFont::sizePt() const {
    // A size set from whole or half points comes back as such, not a hair off its half.
    return roundEven(std::round(size / TvxSysBase::unitsPerPt * 1e9) / 1e9);
}
double TvxFont::sizePtF() const { return size / TvxSysBase::unitsPerPt; }
void TvxFont::setSizePt(double pt) { setSize(pt * TvxSysBase::unitsPerPt); }

bool TvxFont::growPt() {
    const int32_t pt = sizePt();
    if (pt >= 100) return false;
    setSizePt(pt + 1);
    return true;
}

bool TvxFont::shrinkPt() {
    const int32_t pt = sizePt();
    if (pt < 3) return false;
    setSizePt(pt - 1);
    return true;
}

int32_t TvxFont::deviceSize(const TvxCanvas& canvas) const { return canvas.worldLenToDevice(size); }
double TvxFont::deviceSizeF(const TvxCanvas& canvas) const { return canvas.worldLenToDeviceF(size); }

// ---- metrics ------------------------------------------------------------------------------------------

namespace {

// The faces measured last, with their ascent and descent at the measuring height. A rich text
// asks for every line's height; its lines share a few faces.
struct TmeasuredFace {
    std::string name;
    uint8_t code = 0;
    uint8_t style = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

struct TmeasuredFaces {
    static constexpr size_t size = 8;
    TmeasuredFace faces[size];
    size_t used = 0;
    size_t next = 0;
};

// What measuring asks of the style: weight, slant, underline and line-through.
constexpr uint8_t measuredStyle = TvxFont::styleBold | TvxFont::styleItalic | TvxFont::styleUnderline |
                                  TvxFont::styleLineThrough;

void measureFace(const TvxFont& font, int32_t& ascentOut, int32_t& descentOut) {
    ascentOut = 0;
    descentOut = 0;
    DeviceContext& dc = measuringDc();
    LogFont lf;
    const TUnicodeCharArray units = utf8ToUnicodeChars(font.name);
    lf.faceName.assign(units.begin(), units.end());
    lf.charSet = charsetDefault;
    lf.height = -200;
    lf.weight = font.isBold() ? fontWeightBold : fontWeightNormal;
    lf.italic = font.isItalic();
    lf.underline = font.hasUnderline();
    lf.strikeOut = font.hasLineThrough();
    const LogFont previous = dc.selectFont(lf);

    TextMetrics tm;
    const bool haveText = dc.textMetrics(tm);
    if (usesOutlineMetrics(font.code)) {
        OutlineMetrics om;
        if (haveText && dc.outlineMetrics(om)) {
            const int32_t gap = om.lineGap;
            const int32_t textSum = tm.ascent + std::abs(tm.descent);
            int32_t outlineSum = om.ascent + std::abs(om.descent);
            if (gap > 0 && outlineSum >= 0 && outlineSum > gap) outlineSum += gap;
            if (textSum >= outlineSum && textSum >= 0 && textSum > gap) {
                // The line gap goes three fifths above, two fifths below.
                const int32_t above = 3 * gap / 5;
                ascentOut = om.ascent + above;
                descentOut = std::abs(om.descent) + gap - above;
            } else {
                ascentOut = tm.ascent;
                descentOut = std::abs(tm.descent);
            }
        }
    }
    if (ascentOut < 1 && descentOut < 1) {
        if (haveText) {
            ascentOut = tm.ascent;
            descentOut = std::abs(tm.descent);
        } else {
            lf.faceName = u"Arial";
            dc.selectFont(lf);
            if (dc.textMetrics(tm)) {
                ascentOut = tm.ascent;
                descentOut = std::abs(tm.descent);
            }
        }
    }
    dc.selectFont(previous);
}

}  // namespace

void TvxFont::measureAscentDescent(int32_t& ascentOut, int32_t& descentOut) const {
    thread_local TmeasuredFaces kept;
    const uint8_t styleBits = style & measuredStyle;
    for (size_t i = 0; i < kept.used; ++i) {
        const TmeasuredFace& f = kept.faces[i];
        if (f.code == code && f.style == styleBits && f.name == name) {
            ascentOut = f.ascent;
            descentOut = f.descent;
            return;
        }
    }
    measureFace(*this, ascentOut, descentOut);
    TmeasuredFace& f = kept.faces[kept.next];
    kept.next = (kept.next + 1) % TmeasuredFaces::size;
    if (kept.used < TmeasuredFaces::size) ++kept.used;
    f.name = name;
    f.code = code;
    f.style = styleBits;
    f.ascent = ascentOut;
    f.descent = descentOut;
}


void TvxFont::getAscentDescent(double& ascentOut, double& descentOut) const {
    int32_t a = 0, d = 0;
    if (!vxSys().fontAscentDescent(*this, a, d)) measureAscentDescent(a, d);
    ascentOut = a * size / 200.0;
    descentOut = d * size / 200.0;
}

double TvxFont::ascent() const {
    double a = 0, d = 0;
    getAscentDescent(a, d);
    return a;
}

double TvxFont::descent() const {
    double a = 0, d = 0;
    getAscentDescent(a, d);
    return d;
}

double TvxFont::lineHeight() const {
    double a = 0, d = 0;
    getAscentDescent(a, d);
    return a + d;
}

// ---- signals ------------------------------------------------------------------------------------------

bool TvxFont::applySignal(const TSL& signal) {
    bool colorsChanged = false, layoutChanged = false;
    doApplySignal(signal, TwordPair{}, colorsChanged, layoutChanged);
    return layoutChanged;
}

void TvxFont::doApplySignal(const TSL& signal, const TwordPair& ch, bool& colorsChanged, bool& layoutChanged) {
    colorsChanged = false;
    layoutChanged = false;
    const TvxFont& sf = *signal.font;
    switch (signal.kind) {
        case 0:
            takeNameFrom(sf, ch);
            layoutChanged = true;
            break;
        case 4:
            setBaselineShift(sf.baselineShift, true);
            layoutChanged = true;
            break;
        case 5:
            background = signal.color;
            colorsChanged = true;
            break;
        case 6:
            color = sf.color;
            colorsChanged = true;
            break;
        case 7:
            if (signal.sizeFactor > 0)
                setSize(signal.sizeFactor * size);
            else if (sf.size > 0)
                setSize(sf.size);
            layoutChanged = true;
            break;
        case 31:
            switch (signal.subKind) {
                case 1: style = static_cast<uint8_t>((style & ~styleBold) | (sf.style & styleBold)); break;
                case 2: style = static_cast<uint8_t>((style & ~styleItalic) | (sf.style & styleItalic)); break;
                case 3:
                    if (sf.hasUnderline())
                        setUnderline(sf.underlineKind, sf.underlineColor);
                    else
                        clearUnderline();
                    break;
                case 425:
                    if (sf.hasLineThrough())
                        setLineThrough(sf.lineThroughKind);
                    else
                        clearLineThrough();
                    break;
                case 426:
                    if (sf.hasOverline())
                        setOverline(sf.overlineKind);
                    else
                        clearOverline();
                    break;
                default: return;
            }
            layoutChanged = true;
            break;
        case 337:
            if (!sf.name.empty() && sf.name != name && !isSymbolFont() && !sf.isSymbolFont()) setName(sf.name);
            setSize(signal.sizeFactor * size);
            copyDecorationAndColors(sf);
            layoutChanged = true;
            break;
        case 441:
            takeNameFrom(sf, ch);
            setSize(sf.size);
            if (baselineShiftKind() != 0) setSize(size * subSuperScale);
            copyDecorationAndColors(sf);
            layoutChanged = true;
            break;
        default: break;
    }
}

// ---- CSS ----------------------------------------------------------------------------------------------

std::string TvxFont::cssFontStyle() const { return isItalic() ? " font-style: italic;" : ""; }

std::string TvxFont::cssFontWeight() const { return isBold() ? " font-weight: bold;" : ""; }

std::string TvxFont::cssTextDecoration() const {
    std::string words;
    if (hasUnderline()) words += " underline";
    if (hasLineThrough()) words += " line-through";
    if (hasOverline()) words += " overline";
    return words.empty() ? "" : " text-decoration:" + words + ";";
}

std::string TvxFont::cssVerticalAlign() const {
    switch (baselineShiftKind()) {
        case 1: return " vertical-align: super;";
        case 2: return " vertical-align: sub;";
        default: return "";
    }
}

std::string TvxFont::cssColor() const { return " color: " + hex(color) + ";"; }

std::string TvxFont::cssColorAgainst(const TvxFont* reference) const {
    if (reference && reference->color == color) return "";
    return cssColor();
}

std::string TvxFont::cssBackgroundAgainst(const TvxFont* reference) const {
    if (reference && reference->background == background) return "";
    if (background != 0) return " background-color: " + hex(background) + ";";
    return " background-color: transparent;";
}

std::string TvxFont::cssFontSizePercent(const TvxFont& reference) const {
    return " font-size: " + std::to_string(roundEven(size / reference.size * 100)) + "%;";
}

std::string TvxFont::cssFontFamily() const {
    std::string quoted;
    for (char c : name) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return " font-family: '" + quoted + "';";
}

std::string TvxFont::cssFontFamilyQuoted() const { return " font-family: \"" + name + "\";"; }

std::string TvxFont::cssUnderlineColor() const {
    if (!hasUnderline()) return "";
    std::string text;
    if (underlineKind == ukColored) text = " color: " + hex(underlineColor) + ";";
    return text + " text-decoration: underline;";
}

// ---- toolkit and rich-text records ---------------------------------------------------------------------

uint8_t TvxFont::lclStyle() const {
    uint8_t s = 0;
    if (isBold()) s |= fsBold;
    if (isItalic()) s |= fsItalic;
    if (hasUnderline()) s |= fsUnderline;
    if (hasLineThrough()) s |= fsStrikeOut;
    return s;
}

void TvxFont::toLclFont(TlclFont& font) const {
    font.Name = name;
    font.CharSet = isSymbolFont() ? charsetSymbol : charsetDefault;
    font.Style = lclStyle();
    font.Color = argbToColor(color);
}

std::unique_ptr<TFontInfo> TvxFont::toFontInfo() const {
    auto info = std::make_unique<TFontInfo>();
    fillFontInfo(*info);
    return info;
}

void TvxFont::fillFontInfo(TFontInfo& info) const {
    info.FontName = name;
    info.Charset = isSymbolFont() ? charsetSymbol : charsetDefault;
    info.Style = lclStyle();
    if (hasUnderlineColor()) info.UnderlineColor = argbToColor(underlineColor);
    info.StyleEx = hasOverline() ? TFontInfo::rvfsOverline : 0;
    info.Color = argbToColor(color);
    info.BackColor = argbToColor(background);
    info.Size = sizePt();
    if (baselineShift > 30) {
        info.SubSuperScriptType = TFontInfo::rvsssSuperScript;
        info.Size = roundEven(size / TvxSysBase::unitsPerPt / subSuperScale);
    } else if (baselineShift < 0) {
        info.SubSuperScriptType = TFontInfo::rvsssSubscript;
        info.Size = roundEven(size / TvxSysBase::unitsPerPt / subSuperScale);
    } else {
        info.SubSuperScriptType = TFontInfo::rvsssNormal;
    }
    info.Unicode = true;
}

std::unique_ptr<TvxFont> TvxFont::createFromFontInfo(const TFontInfo& info) {
    auto font = std::make_unique<TvxFont>();
    font->assignFontInfo(info);
    return font;
}

void TvxFont::assignFontInfo(const TFontInfo& info) {
    setName(info.FontName);
    style = 0;
    if (info.Style & fsBold) style |= styleBold;
    if (info.Style & fsItalic) style |= styleItalic;
    if (info.Style & fsUnderline) setUnderline(0, 0);
    if (info.Style & fsStrikeOut) setLineThrough(0);
    if (info.StyleEx & TFontInfo::rvfsOverline) setOverline(0);
    color = colorToArgb(info.Color);
    background = colorToArgb(info.BackColor);
    setSizePt(info.Size);
    switch (info.SubSuperScriptType) {
        case TFontInfo::rvsssSuperScript:
            baselineShift = superscriptShift;
            setSize(size * subSuperScale);
            break;
        case TFontInfo::rvsssSubscript:
            baselineShift = subscriptShift;
            setSize(size * subSuperScale);
            break;
        default: baselineShift = info.VShift > 30 ? superscriptShift : info.VShift < 0 ? subscriptShift : 0; break;
    }
}

}  // namespace trevix
