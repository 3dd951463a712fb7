// Plain text and RTF out of the intermediate doc, plain text into it.
#include "trevix/convert/vxTextWriters.h"

#include <cstdio>
#include <vector>

#include "trevix/core/vxCDoc.h"

namespace trevix {

std::u16string cdocUnicodeText(const TcDoc& doc) {
    std::u16string out;
    for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
        if (p > 0) out += u"\r\n";
        for (const TcDocRun& r : doc.paragraphs[p].runs)
            if (!r.picture) out += r.text;
    }
    return out;
}

namespace {

void appendRtfText(std::string& out, const std::u16string& text) {
    for (const char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0x80) {
            // The unit as a signed 16-bit number, then one fallback character for readers
            // without Unicode: the code page's own byte where Latin-1 and code page 1252 agree.
            out += "\\u" + std::to_string(static_cast<int16_t>(c));
            if (c >= 0xA0 && c <= 0xFF) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned>(c));
                out += hex;
            } else {
                out += '?';
            }
        }
    }
}

}  // namespace

std::string cdocRtf(const TcDoc& doc) {
    std::vector<Tcolor32> colors;
    auto colorIndex = [&colors](Tcolor32 c) {
        c |= 0xFF000000;
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c) return static_cast<int>(i) + 1;
        colors.push_back(c);
        return static_cast<int>(colors.size());
    };
    std::string body;
    for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
        if (p > 0) body += "\\par\n";
        for (const TcDocRun& r : doc.paragraphs[p].runs) {
            if (r.picture) continue;
            body += "{\\cf" + std::to_string(colorIndex(r.color)) + " ";
            appendRtfText(body, r.text);
            body += "}";
        }
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\colortbl;";
    for (const Tcolor32 c : colors) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        out += entry;
    }
    out += "}\n\\pard\\plain\\f0\\fs20 " + body + "\\par\n}";
    return out;
}

void readUnicodeTextInto(const std::u16string& text, TcDoc& doc) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = text.size();
        cdocBeginParagraph(doc, TcDocParaStyle::create(), -1);
        doc.addText(text.substr(start, end - start));
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
}

void registerTextConverters() {
    TcdocConverters& c = cdocConverters();
    c.writeRtf = &cdocRtf;
    c.writeUnicodeText = &cdocUnicodeText;
    c.readUnicodeText = &readUnicodeTextInto;
}

}  // namespace trevix
