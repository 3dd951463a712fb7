// The object clipboard's paste sources: the tests that choose a desktop format for a paste and
// the readers that turn its data into links, formulas, text and colours.
#include "trevix/core/vxClipboard.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace trevix {

namespace {

[[noreturn]] void raiseDamaged(const std::string& formatName) {
    throw TvxException(std::string(damagedClipboardText) + ": " + formatName);
}

uint32_t u32At(const std::string& bytes, size_t pos) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + pos, 4);
    return v;
}

std::u16string unitsOf(const std::string& bytes, size_t from, size_t count) {
    std::u16string s(count, u'\0');
    if (count > 0) std::memcpy(s.data(), bytes.data() + from, count * 2);
    return s;
}

// UTF-16 data up to its first zero unit.
std::u16string textOfData(const std::string& bytes) {
    std::u16string s = unitsOf(bytes, 0, bytes.size() / 2);
    const size_t end = s.find(u'\0');
    if (end != std::u16string::npos) s.resize(end);
    return s;
}

std::u16string cutAtControl(std::u16string s) {
    const auto it = std::find_if(s.begin(), s.end(), [](char16_t c) { return c < 32; });
    s.erase(it, s.end());
    return s;
}

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool startsWithIgnoreCase(const std::u16string& text, const std::u16string& head) {
    if (text.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(head[i])) return false;
    return true;
}

bool containsIgnoreCase(const std::u16string& text, const std::u16string& part) {
    if (part.empty()) return true;
    const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                [](char16_t a, char16_t b) { return lowerAscii(a) == lowerAscii(b); });
    return it != text.end();
}

// Links of a drop-file list: a 20-byte header whose first value is the offset of the names and
// whose value at byte 16 tells wide names, then the zero-terminated names, ended by an empty one.
std::vector<std::u16string> dropFileNames(const std::string& d, const std::string& formatName) {
    if (d.size() < 20) raiseDamaged(formatName);
    const size_t first = u32At(d, 0);
    const bool wide = u32At(d, 16) != 0;
    if (first < 20 || first > d.size()) raiseDamaged(formatName);
    std::vector<std::u16string> names;
    size_t pos = first;
    for (;;) {
        if (wide) {
            std::u16string name;
            for (;; pos += 2) {
                if (pos + 2 > d.size()) raiseDamaged(formatName);
                char16_t c = 0;
                std::memcpy(&c, d.data() + pos, 2);
                if (c == 0) break;
                name.push_back(c);
            }
            pos += 2;
            if (name.empty()) break;
            names.push_back(std::move(name));
        } else {
            const size_t end = d.find('\0', pos);
            if (end == std::string::npos) raiseDamaged(formatName);
            const std::string name = d.substr(pos, end - pos);
            pos = end + 1;
            if (name.empty()) break;
            const TUnicodeCharArray chars = utf8ToUnicodeChars(ansiToUtf8(name));
            names.emplace_back(chars.begin(), chars.end());
        }
    }
    return names;
}

// One file descriptor of a virtual-file group: 592 bytes, the size at byte 64 (high part) and 68,
// the name of at most 260 units at byte 72.
constexpr size_t fileDescriptorBytes = 592;

struct TvirtualFile {
    std::u16string name;
    int64_t size = 0;
    int32_t index = 0;
};

std::vector<TvirtualFile> virtualFiles(const std::string& d, const std::string& formatName) {
    if (d.size() < 4) raiseDamaged(formatName);
    const int32_t count = static_cast<int32_t>(u32At(d, 0));
    if (count < 0 || static_cast<size_t>(count) > (d.size() - 4) / fileDescriptorBytes) raiseDamaged(formatName);
    std::vector<TvirtualFile> files;
    for (int32_t i = 0; i < count; ++i) {
        const size_t base = 4 + static_cast<size_t>(i) * fileDescriptorBytes;
        TvirtualFile f;
        f.name = unitsOf(d, base + 72, 260);
        const size_t end = f.name.find(u'\0');
        if (end != std::u16string::npos) f.name.resize(end);
        f.size = static_cast<int64_t>((uint64_t(u32At(d, base + 64)) << 32) | u32At(d, base + 68));
        f.index = i;
        files.push_back(std::move(f));
    }
    return files;
}

bool isUrlFileName(const std::u16string& name) {
    if (name.size() < 4) return false;
    return name[name.size() - 4] == u'.' && lowerAscii(name[name.size() - 3]) == u'u' &&
        lowerAscii(name[name.size() - 2]) == u'r' && lowerAscii(name[name.size() - 1]) == u'l';
}

TUnicodeCharArray charsOf(const std::u16string& s) { return TUnicodeCharArray(s.begin(), s.end()); }

void moveLinks(TnamedLinks& from, TnamedLinks& to) {
    for (int32_t i = 0; i < from.count(); ++i) to.add(from.getItem(i));
    from.clear();
}

// The text after an XML declaration at the head of a long text and the blanks after it.
size_t afterXmlDeclaration(const std::u16string& units, size_t n) {
    if (n < 80 || units.compare(0, 2, u"<?") != 0) return 0;
    const size_t end = units.substr(0, 60).find(u"?>");
    if (end == std::u16string::npos) return 0;
    size_t start = end + 2;
    while (start + 1 < n && units[start] <= 32) ++start;
    return start;
}

}  // namespace

bool isEquationClass(const std::string& classText) {
    (void)classText;
    return false;  // no equation editor's class is registered on this system
}

// ---- tests ------------------------------------------------------------------------------------

bool TvxCB::unicodeData(std::string& bytes) { return desktop.getData(cfUnicodeText, bytes); }

namespace {
bool choose(bool found, bool select, uint32_t format, uint32_t& chosen) {
    if (found && select) chosen = format;
    return found;
}
}  // namespace

bool TvxCB::testText(bool select) {
    return choose(desktop.hasFormat(cfUnicodeText) || desktop.hasFormat(cfText), select, cfUnicodeText, chosenFormat);
}

bool TvxCB::testRtf(bool select) {
    const bool found =
        desktop.hasFormat(cfRtf) && !desktop.hasFormat(cfHDrop) && !desktop.hasFormat(cfUrl) && !testUrlFile(false);
    return choose(found, select, cfRtf, chosenFormat);
}

bool TvxCB::testSvg(bool select) { return choose(desktop.hasFormat(cfSvg), select, cfSvg, chosenFormat); }

bool TvxCB::testDib(bool select) { return choose(desktop.hasFormat(cfDib), select, cfDib, chosenFormat); }

bool TvxCB::testMetafile(bool select) {
    const bool found = desktop.hasFormat(cfMetafilePict) && !desktop.hasFormat(cfUnicodeText) &&
        !desktop.hasFormat(cfText) && !desktop.hasFormat(cfRtf);
    return choose(found, select, cfMetafilePict, chosenFormat);
}

bool TvxCB::testPng(bool select) { return choose(desktop.hasFormat(cfPng), select, cfPng, chosenFormat); }

bool TvxCB::testFileDrop(bool select) { return choose(desktop.hasFormat(cfHDrop), select, cfHDrop, chosenFormat); }

bool TvxCB::testUrlFile(bool select) {
    TnamedLinks none;
    return choose(linksFromUrlFiles(none, true), select, cfFileGroupDescriptor, chosenFormat);
}

bool TvxCB::testUrl(bool select) { return choose(desktop.hasFormat(cfUrl), select, cfUrl, chosenFormat); }

bool TvxCB::testUrlText(bool select) {
    TnamedLinks none;
    const bool found = linksFromUrlText(none, true) && !desktop.hasFormat(cfRtf) &&
        !desktop.hasFormat(cfMetafilePict) && !desktop.hasFormat(cfDib) && !desktop.hasFormat(cfEmbeddedObject);
    return choose(found, select, cfTextualLink, chosenFormat);
}

bool TvxCB::testEmbeddedObject(bool select) {
    return choose(desktop.hasFormat(cfEmbeddedObject), select, cfEmbeddedObject, chosenFormat);
}

bool TvxCB::equationClassOffered() {
    std::string d;
    if (!desktop.getData(cfObjectDescriptor, d)) return false;
    if (d.size() < 20) raiseDamaged("Object Descriptor");
    // The class id after the descriptor's size field, in its braced text form.
    const uint32_t d1 = u32At(d, 4);
    uint16_t d2 = 0;
    uint16_t d3 = 0;
    std::memcpy(&d2, d.data() + 8, 2);
    std::memcpy(&d3, d.data() + 10, 2);
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", d1, d2, d3, uint8_t(d[12]),
                  uint8_t(d[13]), uint8_t(d[14]), uint8_t(d[15]), uint8_t(d[16]), uint8_t(d[17]), uint8_t(d[18]),
                  uint8_t(d[19]));
    return isEquationClass(text);
}

bool TvxCB::testEquationObject(bool select) {
    const bool found = desktop.hasFormat(cfEmbeddedObject) && equationClassOffered();
    return choose(found, select, cfMtOleObj, chosenFormat);
}

bool TvxCB::testMathMLPresentation(bool select) {
    return choose(desktop.hasFormat(cfMathMLPresentation), select, cfMathMLPresentation, chosenFormat);
}

bool TvxCB::testMathML(bool select) { return choose(desktop.hasFormat(cfMathML), select, cfMathML, chosenFormat); }

bool TvxCB::testMathMLText(bool select) { return choose(isMathMLText(), select, cfTextualMathML, chosenFormat); }

bool TvxCB::testTextColor(bool select) {
    Tcolor32 c = 0;
    return choose(textAsColor(c), select, cfTextualColor, chosenFormat);
}

bool TvxCB::testLinks() { return testFileDrop(true) || testUrlFile(true) || testUrl(true) || testUrlText(true); }

bool TvxCB::testMath() {
    return testEquationObject(true) || testMathMLPresentation(true) || testMathML(true) || testMathMLText(true);
}

bool TvxCB::testRichOrText() { return testRtf(true) || testText(true); }

bool TvxCB::testImage(bool docTarget) {
    switch (imagePastePref) {
        case 0: return testSvg(true) || testDib(true) || testMetafile(true);
        case 1:
            if (docTarget && desktop.hasFormat(cfDib)) {
                if (testFileDrop(true) || testUrl(true)) return true;
            }
            return testSvg(true) || testDib(true) || testMetafile(true);
        case 2: return testDib(true) || testSvg(true) || testMetafile(true);
        case 3: return testMetafile(true) || testSvg(true) || testDib(true);
        default: return false;
    }
}

bool TvxCB::choosePasteFormat(int32_t target) {
    chosenFormat = 0;
    bool found = false;
    switch (target) {
        case 1:
        case 3: found = testMath() || testRtf(true) || testImage(true) || testLinks() || testText(true); break;
        case 6: found = testRtf(true) || testText(true); break;
        case 7: found = testImage(false); break;
        case 13: found = testLinks() || testMath() || testRtf(true) || testText(true); break;
        default: break;
    }
    if (!found) chosenFormat = 0;
    return found;
}

bool TvxCB::isLinkFormat() const {
    return chosenFormat != 0 &&
        (chosenFormat == cfHDrop || chosenFormat == cfFileGroupDescriptor || chosenFormat == cfUrl ||
         chosenFormat == cfTextualLink);
}

bool TvxCB::isMathFormat() const {
    return chosenFormat != 0 &&
        (chosenFormat == cfMtOleObj || chosenFormat == cfMathMLPresentation || chosenFormat == cfMathML ||
         chosenFormat == cfTextualMathML);
}

// ---- links ------------------------------------------------------------------------------------

std::unique_ptr<TnamedLinks> TvxCB::linksFromClipboard() {
    auto list = std::make_unique<TnamedLinks>();
    if (!linksFromFileDrop(*list) && !linksFromUrlFiles(*list, false) && !linksFromUrl(*list))
        linksFromUrlText(*list, false);
    return list;
}

bool TvxCB::linksFromFileDrop(TnamedLinks& list) {
    std::string d;
    if (!desktop.getData(cfHDrop, d)) return false;
    TnamedLinks found;
    for (const std::u16string& name : dropFileNames(d, "CF_HDROP")) {
        auto* link = new TnamedLink;
        found.add(link);
        link->setTarget(charsOf(name));
    }
    if (found.anyUrlFile()) {
        if (system.showPasteDialog) {
            const int32_t answer = system.frame().chooseOption(
                "Paste url-files as", {"Link to target", "Link to local url-file"}, system.pasteChoice ? 1 : 0);
            system.pasteChoice = answer == 1;
        }
        if (!system.pasteChoice) found.resolveAllShortcuts();
    }
    if (found.count() == 0) return false;
    moveLinks(found, list);
    return true;
}

bool TvxCB::linksFromUrlFiles(TnamedLinks& list, bool testOnly) {
    std::string d;
    if (!desktop.getData(cfFileGroupDescriptor, d)) return false;
    std::vector<TvirtualFile> files = virtualFiles(d, "FileGroupDescriptorW");
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const TvirtualFile& f) { return !isUrlFileName(f.name) || f.size <= 0; }),
                files.end());
    if (files.empty()) return false;
    std::string contents;
    if (testOnly) return desktop.getData(cfFileContents, contents, files.front().index);

    TnamedLinks found;
    for (const TvirtualFile& f : files) {
        auto* link = new TnamedLink;
        found.add(link);
        link->setName(charsOf(f.name.substr(0, f.name.size() - 4)));
        link->contentIndex = f.index;
        link->contentSize = f.size;
    }
    int32_t targets = 0;
    for (int32_t i = 0; i < found.count(); ++i) {
        TnamedLink* link = found.link(i);
        if (!desktop.getData(cfFileContents, contents, link->contentIndex)) break;
        TreadMemoryStream stream;
        stream.setData(contents.data(), static_cast<int64_t>(contents.size()));
        TUnicodeCharArray url;
        if (parseInternetShortcut(stream, url)) {
            link->setTarget(url);
            ++targets;
        }
    }
    if (targets == 0) return false;
    moveLinks(found, list);
    return true;
}

bool TvxCB::linksFromUrl(TnamedLinks& list) {
    std::string d;
    if (!desktop.getData(cfUrl, d)) return false;
    const std::u16string url = cutAtControl(textOfData(d));
    if (url.empty()) return false;
    auto* link = new TnamedLink;
    list.add(link);
    link->setTarget(charsOf(url));
    return true;
}

bool TvxCB::linksFromUrlText(TnamedLinks& list, bool testOnly) {
    std::string d;
    if (!unicodeData(d) || d.size() > 300) return false;
    const std::u16string text = textOfData(d);
    if (text.size() < 10) return false;
    if (!startsWithIgnoreCase(text, u"http://") && !startsWithIgnoreCase(text, u"https://") &&
        !startsWithIgnoreCase(text, u"file://"))
        return false;
    std::u16string cut = cutAtControl(text);
    cut = cut.substr(0, cut.find(u' '));
    if (cut.size() != text.size()) return false;
    if (testOnly) return true;
    auto* link = new TnamedLink;
    list.add(link);
    link->setTarget(charsOf(text));
    return true;
}

// ---- formulas ---------------------------------------------------------------------------------

bool TvxCB::isMathMLText() {
    std::string d;
    if (!unicodeData(d)) return false;
    size_t n = d.size() / 2;
    const std::u16string all = unitsOf(d, 0, n);
    const size_t start = afterXmlDeclaration(all, n);
    n -= start;
    const std::u16string text = all.substr(start);
    for (const std::u16string tag : {u"math", u"mml:math", u"m:math"}) {
        const size_t m = 2 * tag.size() + 5;
        if (n < 2 || text[0] != u'<' || n - 1 < m) continue;
        if (text.compare(1, tag.size(), tag) != 0) continue;
        const char16_t next = text[1 + tag.size()];
        const bool opens = next == u'>' ||
            (next == u' ' && (text.compare(2 + tag.size(), 7, u"display") == 0 || containsIgnoreCase(text, u"MATHML")));
        if (opens && containsIgnoreCase(text, u"</" + tag + u">")) return true;
    }
    return false;
}

bool TvxCB::mathMLText(uint32_t format, std::u16string& text) {
    text.clear();
    std::string d;
    if (!desktop.getData(format, d) || d.empty()) return false;
    const TtextEncodingInfo enc = detectTextEncoding(d.data(), static_cast<int64_t>(d.size()), "math");
    if (enc.encoding == teUtf16Le) {
        text = unitsOf(d, enc.bomLength, (d.size() - enc.bomLength) / 2);
    } else if (enc.encoding == teUtf16Be) {
        text = unitsOf(d, enc.bomLength, (d.size() - enc.bomLength) / 2);
        for (char16_t& c : text) c = char16_t((c >> 8) | (c << 8));
    } else {
        const TUnicodeCharArray chars =
            utf8BufToUnicodeChars(d.data() + enc.bomLength, static_cast<int64_t>(d.size() - enc.bomLength));
        text.assign(chars.begin(), chars.end());
    }
    while (!text.empty() && text.back() == 0) text.pop_back();
    return !text.empty();
}

bool TvxCB::mathFromClipboard(TMTInfo& info) {
    const TvxModelServices& services = system.modelServices;
    if (chosenFormat == cfMtOleObj) {
        // An equation editor's object needs its server, and no equation editor is registered.
        return false;
    }
    if (chosenFormat == cfMathMLPresentation || chosenFormat == cfMathML) {
        std::unique_ptr<TMemoryStream> data = readFormat(chosenFormat);
        if (!data || data->byteCount() == 0 || !services.mathMLToFormula) return false;
        const TtextEncodingInfo enc = detectTextEncoding(data->memory(), data->byteCount(), "math");
        if (enc.encoding == teUtf8 || enc.encoding == teAnsi) {
            std::unique_ptr<TMemoryStream> utf16 = utf8ToUtf16Stream(data->memory(), data->byteCount(), true);
            if (!utf16) return false;
            data = std::move(utf16);
        }
        data->setPosition(0);
        return services.mathMLToFormula(*data, info);
    }
    if (chosenFormat == cfTextualMathML) {
        std::string d;
        if (!unicodeData(d) || !services.mathMLTextToFormula) return false;
        const size_t n = d.size() / 2;
        const std::u16string all = unitsOf(d, 0, n);
        std::u16string text = all.substr(afterXmlDeclaration(all, n));
        const size_t end = text.find(u'\0');
        if (end != std::u16string::npos) text.resize(end);
        return services.mathMLTextToFormula(text, info);
    }
    return false;
}

// ---- text and data ----------------------------------------------------------------------------

bool TvxCB::clipboardText(std::u16string& text) {
    text.clear();
    std::string d;
    if (!unicodeData(d)) return false;
    text = textOfData(d);
    return !text.empty();
}

bool TvxCB::clipboardChars(TUnicodeCharArray& chars) {
    std::u16string text;
    clipboardText(text);
    chars.assign(text.begin(), text.end());
    return !chars.empty();
}

bool TvxCB::textAsColor(Tcolor32& color) {
    color = 0;
    std::string d;
    if (!unicodeData(d) || d.size() > 100) return false;
    return parseColor(wideToUtf8(textOfData(d)), color);
}

bool TvxCB::formatData(uint32_t format, std::string& bytes) {
    chosenFormat = format;
    if (!desktop.getData(format, bytes)) return false;
    if (format == cfSvg)
        while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return true;
}

std::unique_ptr<TMemoryStream> TvxCB::readFormat(uint32_t format) {
    std::string d;
    if (!formatData(format, d)) return nullptr;
    auto stream = std::make_unique<TMemoryStream>();
    stream->writeBuffer(d.data(), static_cast<int64_t>(d.size()));
    stream->setPosition(0);
    return stream;
}

std::string TvxCB::formatBytes(uint32_t format) {
    std::string d;
    try {
        if (!formatData(format, d)) return {};
    } catch (const std::exception&) {
        return {};
    }
    return d;
}

bool TvxCB::lockChosen() {
    lockedData.clear();
    const bool found = desktop.getData(chosenFormat, lockedData);
    readStream->setData(lockedData.data(), static_cast<int64_t>(lockedData.size()));
    readStream->setPosition(0);
    return found;
}

void TvxCB::unlockChosen() {
    readStream->setData(nullptr, 0);
    lockedData.clear();
}

}  // namespace trevix
