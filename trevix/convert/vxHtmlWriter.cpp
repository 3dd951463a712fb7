#include "trevix/convert/vxHtmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "trevix/canvas/vxFont.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjExport.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxRichDoc.h"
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

TvxHtmlWriter::TvxHtmlWriter() {
    // A light grey window round the page's own colour.
    bodyColor = 0xFFEEEEEE;
    flags |= 0x10000;
}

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

void TvxHtmlWriter::setLinkSymbol(const TobjSym& symbol) {
    symbol.assignTo(*linkSymbol);
    const bool hasChars = symbol.kind == TobjSym::kindChars && !symbol.codes.empty();
    seeMoreText = hasChars ? symbol.codes : u"[...]";
}

void TvxHtmlWriter::resetLinkSymbol() {
    linkSymbol->setPlaceholder();
    seeMoreText = u"[...]";
}

void TvxHtmlWriter::resetPage() {
    fontClasses.clear();
    linkFonts.clear();
    references.clear();
    cellCssTexts.clear();
    boxCssTexts.clear();
    mathMLCount = 0;
    paddingDone = false;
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

// ---- the page of a doc -------------------------------------------------------------------------

std::string TvxHtmlWriter::metaTag(const std::string& name, const std::string& content) {
    return "<meta name=\"" + name + "\" content=\"" + content + "\">";
}

bool TvxHtmlWriter::needsPageTable(const Tobjs& list) {
    for (int32_t i = 0; i < list.count(); ++i)
        if (auto* item = dynamic_cast<Tbitem*>(list.getItem(i)); item && !item->holder()) return true;
    return false;
}

double TvxHtmlWriter::padLeft() const {
    constexpr double quarter = 0.25;
    if (paddingDone) return quarter * tenPoints();
    return std::max(tenPoints() * padLeftScale, quarter * tenPoints());
}

void TvxHtmlWriter::openPageTable(TvxFile& f, bool noPadding) {
    std::string padding = "0";
    if (!noPadding) {
        // In em of ten points: the font scale does not widen the page's margin.
        char em[32];
        const double value = padLeft() / tenPoints();
        const auto end = std::to_chars(em, em + sizeof em, value, std::chars_format::fixed, 2).ptr;
        padding = "0.25em 0.25em 0.25em " + std::string(em, end) + "em";
        paddingDone = true;
    }
    f.writeChars("<table><tr><td style=\"padding: " + padding + ";\">");
}

void TvxHtmlWriter::closePageTable(TvxFile& f) { f.writeChars("</td></tr></table>"); }

void TvxHtmlWriter::writeReferences(TvxFile& f) {
    if (references.empty()) return;
    std::string out = "<ol" + styleAttr("border: 1px solid " + color32ToHtml(0xFFC0C0C0)) + ">";
    TtagsHtmlOptions options;
    options.fullReferences = (flags & 0x10) != 0;
    options.shortReferences = (flags & 0x8) != 0;
    for (size_t i = 0; i < references.size(); ++i) {
        out += "<li>";
        references[i]->writeHtml(out, static_cast<int32_t>(i), options);
        out += "</li>";
    }
    f.writeChars(out + "</ol>");
}

std::string TvxHtmlWriter::styleSheet() const {
    const auto cellAlign = [](const char* horizontal, const char* vertical) {
        return std::string(" text-align: ") + horizontal + "; vertical-align: " + vertical + ";";
    };
    std::string css = "<style type=\"text/css\">";
    if (!boxCssTexts.empty()) css += "*, *::before, *::after { box-sizing: border-box;} div.fit { height: 100%;} ";
    css += "body {";
    if (noBodyColor == 0) css += " background-color: " + color32ToHtml(bodyColor) + ";";
    css += "} ";
    css += "div.vPage {max-width: " + std::to_string(maxPageWidth) + "em; margin: 0 auto; background-color: " +
        color32ToHtml(pageColor) + ";} ";
    css += "table.ivTable {width: auto; padding: 0px; border-collapse: collapse; border-width: 0px; } ";
    css += std::string("table.vTable {") + (boxCssTexts.empty() ? "" : " height: 100%;") + " border-collapse: collapse;} ";
    css += "p {margin-top: 0.25em; margin-bottom: 0.25em;} p.hi1 {text-indent: -0.5em; padding-left: 0.5em;} "
           "p.pi1 {padding-left: 0.5em;} img {border: none;} ";
    css += fontClassRules();
    css += " td {" + cellAlign("left", "top") + "}";
    css += " td.civ { border-width: 0px;" + cellAlign("left", "top") + "}";
    css += " td.civ_ar { border-width: 0px;" + cellAlign("right", "top") + "}";
    css += " td.civ_am { border-width: 0px;" + cellAlign("center", "top") + "}";
    css += " td.civMinPosmaOf2 { border-width: 0px;" + cellAlign("right", "top") + " padding-right: 0.4em}";
    css += " td.civMainOf2 { border-width: 0px;" + cellAlign("left", "top") + "}";
    for (size_t i = 0; i < cellCssTexts.size(); ++i) css += " td.c" + std::to_string(i) + " {" + cellCssTexts[i] + "}";
    for (size_t i = 0; i < boxCssTexts.size(); ++i) css += " div.b" + std::to_string(i) + " {" + boxCssTexts[i] + "}";
    return css + "</style>";
}

void TvxHtmlWriter::writeToFile(const std::string& fileName) {
    std::unique_ptr<TFileStream> file = createOutputFile(fileName);
    if (!file) return;
    resetPage();
    clearExportMarks();

    std::string head = "<!doctype html><html><head><meta http-equiv=\"content-type\" content=\"text/html;charset=UTF-8\">";
    if (!keywords.empty()) {
        std::u16string joined;
        for (const std::u16string& k : keywords) joined += k;
        head += metaTag("keywords", htmlText(joined.data(), static_cast<int32_t>(joined.size())));
    }
    // The title is escaped like any text: a "<" in it must not end the element.
    if (!title.empty()) head += "<title>" + htmlText(title.data(), static_cast<int32_t>(title.size())) + "</title>";

    // The body first: the style sheet holds what it registers.
    const std::unique_ptr<TvxFile> body = TvxFile::createMemory();
    body->writeChars("</head><body><div class=vPage>");
    const bool savedPadding = paddingDone;
    if (objects && (flags & 0x1)) {
        clearExportMarks();
        paddingDone = false;
        const bool table = needsPageTable(*objects);
        if (table) openPageTable(*body, false);
        for (int32_t i = 0; i < objects->count(); ++i) {
            TObject* entry = objects->getItem(i);
            if (auto* o = dynamic_cast<T2obj*>(entry)) o->htmlExport(*body, false);
            else if (auto* rich = dynamic_cast<TrichDoc*>(entry)) rich->htmlExport(*body, *this);
            else if (auto* link = dynamic_cast<TLinkExport*>(entry))
                body->writeChars("<a href=\"" + attributeUrl(link->url) + "\">" + link->text + "</a>");
            else if (auto* tags = dynamic_cast<TtagsExport*>(entry)) tags->tags.writeHtml(*body, TtagsHtmlOptions());
        }
        if (table) closePageTable(*body);
    }
    if (objects && (flags & 0x2)) {
        clearExportMarks();
        paddingDone = false;
        footnoteBlockOpen = false;
        int32_t counter = 0;
        for (int32_t i = 0; i < objects->count(); ++i)
            if (auto* o = dynamic_cast<T2obj*>(objects->getItem(i))) o->notesToHtml(*body, counter);
        if (counter > 0 || footnoteBlockOpen) body->writeChars("</div>");
    }
    if (flags & 0x18) writeReferences(*body);
    body->writeChars("</div></body></html>");

    if (mathMLOption == 2 && mathMLCount > 0)
        head += "<script type=\"text/javascript\" async src=\"https://cdn.mathjax.org/mathjax/latest/MathJax.js"
                "?config=MML_HTMLorMML\"></script>";
    head += styleSheet();
    const TMemoryStream* m = body->memoryStream();
    file->writeBuffer(head.data(), int64_t(head.size()));
    file->writeBuffer(m->memory(), m->byteCount());
    file.reset();
    paddingDone = savedPadding;
    if (imageKeys.count() == 0) removeFilesFolder();
}

}  // namespace trevix
