#include "trevix/convert/vxHtmlWriter.h"

#include <cmath>

#include "trevix/canvas/vxFont.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

// The hexadecimal reference of a markup character: "&#x3C;" for "<".
std::string markupReference(char16_t c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned v = c; v != 0; v >>= 4) hex.insert(hex.begin(), digits[v & 15]);
    return "&#x" + hex + ";";
}

// The font that the page's rules are relative to: the system's default font at the base size.
std::unique_ptr<TvxFont> baseRuleFont(double size) {
    auto font = std::make_unique<TvxFont>();
    if (const TvxFont* standard = vxSys().defaultFont()) standard->assignTo(*font);
    font->setSize(size);
    return font;
}

std::string plainRule(const std::string& selector, const TvxFont& base) {
    std::string rule = " " + selector + " { font-size: 100%;" + base.cssFontFamilyQuoted() +
        " font-style: normal; font-weight: normal;" + base.cssColor() + " text-decoration: none;";
    if (base.background != 0) rule += " background-color: " + color32ToHtml(base.background) + ";";
    return rule + "}";
}

std::string fontRule(const std::string& selector, const TvxFont& base, const TvxFont& font) {
    std::string rule = " " + selector + "{";
    if (font.name != base.name) rule += font.cssFontFamilyQuoted();
    rule += font.cssFontStyle() + font.cssFontWeight() + font.cssTextDecoration() + font.cssVerticalAlign();
    rule += font.cssBackgroundAgainst(&base) + font.cssColorAgainst(&base);
    if (std::fabs(font.size - base.size) >= 1e-7 && base.size > 0) rule += font.cssFontSizePercent(base);
    return rule + "}";
}

}  // namespace

TvxHtmlWriter::TvxHtmlWriter() { flags |= 0x10000; }

TvxHtmlWriter::~TvxHtmlWriter() = default;

int32_t TvxHtmlWriter::lengthToPx(double length) const {
    return static_cast<int32_t>(std::nearbyint(vxSys().toScreenPx(length) * imageScale));
}

double TvxHtmlWriter::tenPoints() { return TvxSysBase::unitsPerPt * 10; }

int32_t TvxHtmlWriter::baseFontPt() const {
    return static_cast<int32_t>(std::nearbyint(TvxSysBase::toPt(baseFontSize())));
}

std::unique_ptr<ThtmlWriterServices> TvxHtmlWriter::newPageWriter() const {
    auto writer = std::make_unique<TvxHtmlWriter>();
    writer->destinationPath = destinationPath;
    writer->linkColors = linkColors;
    writer->pageSettings = pageSettings;
    writer->option = option;
    writer->fontSizeScale = fontSizeScale;
    writer->alphaBoxScale = alphaBoxScale;
    return writer;
}

ThtmlWriterSettings TvxHtmlWriter::settings() const {
    ThtmlWriterSettings s;
    s.pageSettings = pageSettings;
    for (size_t kind = 0; kind < linkColors.size(); ++kind)
        s.linkColors[kind] = {static_cast<int32_t>(linkColors[kind].color),
                              static_cast<int32_t>(linkColors[kind].hoverColor)};
    s.option = option;
    return s;
}

void TvxHtmlWriter::setSettings(const ThtmlWriterSettings& s) {
    pageSettings = s.pageSettings;
    for (size_t kind = 0; kind < linkColors.size(); ++kind) {
        linkColors[kind].color = static_cast<Tcolor32>(s.linkColors[kind][0]);
        linkColors[kind].hoverColor = static_cast<Tcolor32>(s.linkColors[kind][1]);
    }
    option = s.option;
}

void TvxHtmlWriter::resetPage() {
    fontClasses.clear();
    linkFonts.clear();
    clearImageKeys();
    linkOpen = false;
    openLinkClass.clear();
}

std::string TvxHtmlWriter::registerLinkFont(const TvxFont& font) {
    auto link = std::make_unique<TvxLinkFont>();
    font.assignTo(*link);
    for (const TlinkColor& c : linkColors) {
        if (c.color == font.color) {
            link->hoverColor = c.hoverColor;
            break;
        }
    }
    for (size_t i = 0; i < linkFonts.size(); ++i)
        if (linkFonts[i]->equals(link.get())) return "L" + std::to_string(i);
    linkFonts.push_back(std::move(link));
    return "L" + std::to_string(linkFonts.size() - 1);
}

std::string TvxHtmlWriter::htmlText(const char16_t* chars, int32_t count) {
    static const std::string noBreakSpace = "\xC2\xA0";
    std::string out;
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        if (c == u'\t') {
            for (int k = 0; k < 4; ++k) out += noBreakSpace;
        } else if (c == u' ') {
            const bool afterSpace = i == 0 || chars[i - 1] == u' ' || chars[i - 1] == u'\t';
            out += afterSpace ? noBreakSpace : std::string(" ");
        } else if (c == u'"' || c == u'&' || c == u'\'' || c == u'<' || c == u'>') {
            out += markupReference(c);
        } else if (c < 128) {
            out += static_cast<char>(c);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            out += unicodeCharsToUtf8(TUnicodeCharArray{c, chars[i + 1]});
            ++i;
        } else {
            out += unitToUtf8(c);
        }
    }
    return out;
}

std::string TvxHtmlWriter::spanChars(const TvxFont* font, const char16_t* chars, int32_t count) {
    std::string out;
    std::unique_ptr<TvxFont> plain;
    const bool outer = font && font->hasUnderlineColor();
    if (outer) {
        out = "<span style=\" text-decoration: underline; color: " + color32ToHtml(font->underlineColor) + ";\">";
        plain = font->clone();
        plain->clearUnderline();
        font = plain.get();
    }
    out += "<span";
    if (font) {
        if (outer) out += " style=\"" + font->cssColor() + "\"";
        out += " class=" + registerFont(*font);
    }
    out += ">" + htmlText(chars, count) + "</span>";
    if (outer) out += "</span>";
    return out;
}

std::string TvxHtmlWriter::fontClassRules() const {
    std::string rules;
    const std::unique_ptr<TvxFont> base = baseRuleFont(baseFontSize());
    rules += plainRule("body, table", *base);
    for (size_t i = 0; i < fontClasses.size(); ++i)
        rules += fontRule("." + fontClassName(static_cast<int32_t>(i)), *base, *fontClasses[i]);
    rules += plainRule("a", *base);
    for (size_t i = 0; i < linkFonts.size(); ++i) {
        const TvxLinkFont& link = *linkFonts[i];
        const std::string name = "L" + std::to_string(i);
        rules += fontRule("a." + name, *base, link);
        std::string hoverSelector = "a." + name;
        if (link.hasUnderlineColor()) {
            rules += " span." + name + "r{" + link.cssColor() + "}";
            hoverSelector = "span." + name + "r";
        }
        if (link.hoverColor != 0)
            rules += " " + hoverSelector + ":hover { color: " + color32ToHtml(link.hoverColor) + ";}";
    }
    return rules;
}

}  // namespace trevix
