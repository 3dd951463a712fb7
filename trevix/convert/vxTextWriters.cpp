// Plain text and RTF out of the intermediate doc, plain text into it.
#include "trevix/convert/vxTextWriters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {

std::u16string cdocUnicodeText(const TcDoc& doc) { return cdocParagraphsText(doc, doc.paragraphs, u"\r\n", false); }

namespace {

// A centimetre is 567 twips.
constexpr double twipsPerUnit = 567.0 / TvxSysBase::unitsPerCm;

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
    auto runsOf = [&](const TcDocParagraph& para, std::string& out) {
        for (const TcDocRun& r : para.runs) {
            if (r.picture) continue;
            out += "{\\cf" + std::to_string(colorIndex(r.color)) + " ";
            appendRtfText(out, r.text);
            out += "}";
        }
    };
    // A table: each row defines its cells by their right edges (a cell spanning columns ends at
    // the last one's), vertical spans start with \clvmgf and continue in empty \clvmrg cells.
    auto tableOf = [&](const TcDocTable& t, std::string& out) {
        std::vector<int32_t> rightTwips(size_t(std::max(0, t.cols)), 0);
        double x = 0;
        for (int32_t c = 0; c < t.cols; ++c) {
            const double w = size_t(c) < t.colWidths.size() && t.colWidths[size_t(c)] > 0 ? t.colWidths[size_t(c)] : TvxSysBase::unitsPerCm;
            x += w;
            rightTwips[size_t(c)] = static_cast<int32_t>(std::lround(x * twipsPerUnit));
        }
        const std::vector<const TcDocCell*> grid = t.coverage();
        for (int32_t r = 0; r < t.rows; ++r) {
            std::string defs = "\\trowd\\trgaph108";
            std::string cells;
            for (int32_t c = 0; c < t.cols;) {
                const TcDocCell* cell = grid[size_t(r) * size_t(t.cols) + size_t(c)];
                if (!cell) {
                    defs += "\\cellx" + std::to_string(rightTwips[size_t(c)]);
                    cells += "\\pard\\intbl\\cell ";
                    ++c;
                    continue;
                }
                const int32_t last = std::min(t.cols, cell->col + cell->colSpan) - 1;
                if (cell->rowSpan > 1) defs += cell->row == r ? "\\clvmgf" : "\\clvmrg";
                if (cell->fill) defs += "\\clcbpat" + std::to_string(colorIndex(cell->fill));
                defs += "\\cellx" + std::to_string(rightTwips[size_t(std::max(last, c))]);
                cells += "\\pard\\intbl ";
                if (cell->row == r)
                    for (size_t p = 0; p < cell->paragraphs.size(); ++p) {
                        if (p > 0) cells += "\\par ";
                        runsOf(cell->paragraphs[p], cells);
                    }
                cells += "\\cell ";
                c = std::max(last, c) + 1;
            }
            out += defs + "\n" + cells + "\\row\n";
        }
        out += "\\pard ";
    };
    std::string body;
    for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
        const TcDocParagraph& para = doc.paragraphs[p];
        if (para.table >= 0 && size_t(para.table) < doc.tables.size()) {
            if (p > 0) body += "\\par\n";
            tableOf(doc.tables[size_t(para.table)], body);
            continue;
        }
        if (p > 0 && doc.paragraphs[p - 1].table < 0) body += "\\par\n";
        runsOf(para, body);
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
