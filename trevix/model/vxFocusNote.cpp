// The doc's note: its search, its exchange with the note editor, its fonts and its HTML page.
#include "trevix/model/vxFocus.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxDocSections.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxNoteEditor.h"
#include "trevix/model/vxObjExport.h"

#include <algorithm>

namespace trevix {

namespace {

constexpr double noteSizePt = 10;

std::string noteFontName() {
    if (const TvxFont* standard = vxSys().defaultFont()) return standard->name;
    return TvxFont().name;
}

// The note's UTF-16 code units.
std::u16string noteChars(const TMemoryStream& text) {
    const auto* bytes = static_cast<const uint8_t*>(text.memory());
    std::u16string s(static_cast<size_t>(text.byteCount() / 2), u'\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return s;
}

void setNoteChars(TMemoryStream& text, const std::u16string& s) {
    text.clear();
    std::vector<uint8_t> bytes(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(s[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
    }
    if (!bytes.empty()) text.writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Control characters (below 32) go from the start and then from the end of a piece, but its last
// character stays.
std::u16string trimmedPiece(std::u16string s) {
    size_t first = 0;
    while (first + 1 < s.size() && s[first] < 32) ++first;
    s.erase(0, first);
    while (s.size() > 1 && s.back() < 32) s.pop_back();
    return s;
}

bool containsUpper(const TUnicodeCharArray& hay, const std::u16string& text) {
    if (text.empty() || text.size() > hay.size()) return false;
    TUnicodeCharArray upper = hay;
    upperCaseInPlace(upper);
    return std::search(upper.begin(), upper.end(), text.begin(), text.end()) != upper.end();
}

bool beginsWith(const std::u16string& chars, int32_t a, int32_t length, std::u16string_view prefix) {
    return static_cast<size_t>(length) >= prefix.size() && chars.compare(a, prefix.size(), prefix) == 0;
}

}  // namespace

// ---- Search -----------------------------------------------------------------------------------

std::u16string Tfocus::noteTextChars() const { return noteIsEmpty() ? std::u16string() : noteChars(noteText); }

bool Tfocus::noteIsEmpty() const { return noteText.byteCount() == 0 || noteText.memory() == nullptr; }

bool Tfocus::noteContains(const std::u16string& text) const {
    if (noteIsEmpty()) return false;
    const std::u16string chars = noteChars(noteText);
    return containsUpper(TUnicodeCharArray(chars.begin(), chars.end()), text);
}

bool Tfocus::keywordsContain(const std::u16string& text) const {
    for (int32_t i = 0; i < keywords.count(); ++i)
        if (containsUpper(keywords.getText(i), text)) return true;
    return false;
}

bool Tfocus::containsText(const std::u16string& text) const {
    if (keywordsContain(text) || noteContains(text)) return true;
    for (int32_t i = 0; i < layers->count(); ++i) {
        if (layers->obj(i)->containsText(text)) return true;
    }
    return false;
}

// ---- Fonts ------------------------------------------------------------------------------------

std::unique_ptr<TvxFont> Tfocus::noteFont(int32_t n) const {
    std::unique_ptr<TvxFont> font;
    if (n >= 1 && n <= static_cast<int32_t>(noteFonts.size())) {
        font = noteFonts[static_cast<size_t>(n - 1)]->clone();
    } else {
        font = std::make_unique<TvxFont>();
        font->setSizePt(noteSizePt);
    }
    font->setName(noteFontName());
    return font;
}

std::unique_ptr<TvxFont> Tfocus::noteHtmlFont(int32_t n, const ThtmlWriterServices& writer) const {
    std::unique_ptr<TvxFont> font = noteFont(n);
    if (n > 0)
        font->setSize(writer.baseFontPt() * font->size / 10);
    else
        font->setSize(font->size * writer.fontSizeMultiplier());
    return font;
}

// ---- The note editor --------------------------------------------------------------------------

void Tfocus::noteFromEditor(const TnoteEditor& editor) {
    noteKind = 0;
    noteText.clear();
    noteFonts.clear();
    noteRuns.clear();
    if (editor.itemCount() == 0) return;
    noteKind = editor.styleCount() > 1 ? 1 : 0;
    // The editor style from which each stored font was made.
    std::vector<int32_t> styleMap;
    const std::unique_ptr<TvxFont> plainFont = noteFont(0);
    const auto fontIndex = [&](int32_t style) -> int16_t {
        for (size_t k = 0; k < styleMap.size(); ++k)
            if (styleMap[k] == style) return static_cast<int16_t>(k + 1);
        const TvxFont* font = editor.styleFont(style);
        if (style == 0 || !font || font->equals(plainFont.get())) return 0;
        size_t k = 0;
        while (k < noteFonts.size() && !noteFonts[k]->equals(font)) ++k;
        if (k == noteFonts.size()) noteFonts.push_back(font->clone());
        styleMap.resize(noteFonts.size(), -1);
        styleMap[k] = style;
        return static_cast<int16_t>(k + 1);
    };
    std::u16string text;
    for (int32_t i = 0; i < editor.itemCount(); ++i) {
        const TnoteEditor::Titem item = editor.item(i);
        const bool tab = item.style == TnoteEditor::tabItem;
        if (item.style < 0 && !tab) continue;
        const auto start = static_cast<int32_t>(text.size() * 2);
        if (i > 0 && !item.continuesParagraph) text += u"\r\n";
        text += trimmedPiece(tab ? std::u16string(u"\t") : item.text);
        const auto end = static_cast<int32_t>(text.size() * 2);
        if (end == start || noteKind != 1) continue;
        const int16_t index = fontIndex(tab ? std::max(item.tabStyle, 0) : item.style);
        auto* last = noteRuns.empty() ? nullptr : static_cast<TdocChars*>(noteRuns.back().get());
        if (last && last->style == index) {
            last->length = end - last->start;
        } else {
            auto run = std::make_unique<TdocChars>();
            run->start = start;
            run->length = end - start;
            run->style = index;
            noteRuns.push_back(std::move(run));
        }
    }
    if (noteKind == 1 && styleMap.empty()) {
        noteFonts.clear();
        noteRuns.clear();
        noteKind = 0;
    }
    setNoteChars(noteText, text);
}

void Tfocus::noteToEditor(TnoteEditor& editor) const {
    editor.clear();
    editor.applyDefaults(noteFontName(), noteSizePt);
    if (editor.styleCount() != 1) editor.resetStyles();
    editor.setStyleFont(0, *noteFont(0));
    std::vector<int32_t> styles{0};
    for (size_t k = 0; k < noteFonts.size(); ++k)
        styles.push_back(editor.addStyle(*noteFont(static_cast<int32_t>(k + 1))));
    if (!noteIsEmpty()) {
        const std::u16string chars = noteChars(noteText);
        if (!noteRuns.empty()) {
            for (const auto& section : noteRuns) {
                const auto* run = dynamic_cast<const TdocChars*>(section.get());
                // A run that reaches beyond the text ends the rebuilding; the runs before it stay.
                if (!run || run->start < 0 || run->length < 0 || run->lastByte() >= noteText.byteCount()) break;
                const int32_t style =
                    run->style >= 0 && run->style < static_cast<int32_t>(styles.size()) ? styles[run->style] : 0;
                editor.addText(chars.substr(static_cast<size_t>(run->firstChar()),
                                            static_cast<size_t>(run->lastChar() - run->firstChar() + 1)),
                               style);
            }
        } else {
            editor.addText(chars, 0);
        }
        editor.format();
    }
    editor.setReadOnly(isReadOnly());
    editor.clearModified();
}

bool Tfocus::hasNoteWindowPlace() const {
    return noteWindowPlace.left < noteWindowPlace.right && noteWindowPlace.top < noteWindowPlace.bottom;
}

// ---- HTML -------------------------------------------------------------------------------------

void Tfocus::writeNoteHtmlBody(TvxFile& f, ThtmlWriterServices& writer) const {
    f.writeChars("<div class=" + writer.registerFont(*noteHtmlFont(0, writer)) + ">");
    const std::u16string chars = noteChars(noteText);
    const auto writePart = [&](int32_t a, int32_t b, int32_t index) {
        const int32_t length = b - a + 1;
        std::string url;
        if (length >= 10 && length <= 100) {
            const std::u16string part = chars.substr(static_cast<size_t>(a), static_cast<size_t>(length));
            if (beginsWith(chars, a, length, u"http://"))
                url = toUrl(TUnicodeCharArray(part.begin(), part.end()));
            else if (beginsWith(chars, a, length, u"www."))
                url = toUrl(
                    utf8ToUnicodeChars("http://" + unicodeCharsToUtf8(TUnicodeCharArray(part.begin(), part.end()))));
        }
        const std::unique_ptr<TvxFont> font = index > 0 ? noteHtmlFont(index, writer) : nullptr;
        if (!url.empty()) {
            std::string linkClass;
            f.writeChars("<a");
            if (font) {
                linkClass = writer.registerLinkFont(*font);
                f.writeChars(" class=" + linkClass);
            }
            f.writeChars(" href=\"" + attributeUrl(url) + "\">");
            writer.setOpenLink(true, linkClass);
        }
        f.writeChars(writer.spanChars(font.get(), chars.data() + a, length));
        if (!url.empty()) {
            f.writeChars("</a>");
            writer.setOpenLink(false, {});
        }
    };
    const auto writeLine = [&](int32_t a, int32_t b) {
        if (b < a) return;
        f.writeChars("<div>");
        if (noteRuns.empty()) {
            // Markup characters in a note are text, not markup.
            f.writeChars(writer.htmlTextOf(chars.data() + a, b - a + 1));
        } else {
            for (const auto& section : noteRuns) {
                const auto* run = dynamic_cast<const TdocChars*>(section.get());
                if (!run) continue;
                const int32_t first = std::max(a, run->firstChar());
                const int32_t last = std::min(b, run->lastChar());
                if (first <= last) writePart(first, last, run->style);
            }
        }
        f.writeChars("</div>");
    };
    const auto n = static_cast<int32_t>(chars.size());
    int32_t lineStart = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = chars[static_cast<size_t>(i)];
        if (c >= 32 || c == u'\t') continue;
        writeLine(lineStart, i - 1);
        if (c == u'\r' && i > 0 && chars[static_cast<size_t>(i - 1)] == u'\n') f.writeChars("<div><br></div>");
        lineStart = i + 1;
    }
    writeLine(lineStart, n - 1);
    f.writeChars("</div>");
}

void Tfocus::saveNoteHtml(const std::string& path) const {
    ThtmlWriterServices* systemWriter = vxSys().htmlWriter();
    if (!systemWriter) return;
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(path, fmCreate);
    } catch (const std::exception&) {
        return;
    }
    // The page gets a writer of its own, so that its classes start at 0 and the system's
    // writer keeps its registries.
    const std::unique_ptr<ThtmlWriterServices> writer = systemWriter->newPageWriter();
    std::unique_ptr<TvxFile> body = TvxFile::createMemory();
    body->writeChars("</head><body leftmargin=20 topmargin=5 rightmargin=20 bottommargin=5>");
    writeNoteHtmlBody(*body, *writer);
    body->writeChars("</body></html>");
    TvxFile page(file.release());
    page.writeChars(
        "<!doctype html><html><head>"
        "<meta http-equiv=\"content-type\" content=\"text/html;charset=UTF-8\">");
    // The style sheet stands in the head although the body, which registers its classes, was
    // written first.
    page.writeChars("<style type=\"text/css\">" + writer->fontClassRules() + "</style>");
    TMemoryStream* bytes = body->memoryStream();
    page.writeBuf(bytes->memory(), static_cast<int32_t>(bytes->byteCount()));
}

}  // namespace trevix
