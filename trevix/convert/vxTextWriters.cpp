// Plain text and RTF out of the intermediate doc, plain text into it.
#include "trevix/convert/vxTextWriters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/convert/vxRtfReader.h"
#include "trevix/convert/vxRvGrHandler.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/mathlib/vxGenericControl.h"
#include "trevix/mathlib/vxOleContainer.h"
#include "trevix/foundation/vxStream.h"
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

void appendHex(std::string& out, const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + n * 2 + n / 64);
    for (size_t i = 0; i < n; ++i) {
        if (i && i % 64 == 0) out += '\n';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
}

void appendHex(std::string& out, const std::string& bytes) {
    appendHex(out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void putUint32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

uint32_t getUint32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::string pictureGroup(const std::string& format, const std::string& data, int32_t w, int32_t h) {
    const char* blip = format == "jpeg" ? "\\jpegblip" : format == "emf" ? "\\emfblip" : format == "wmf" ? "\\wmetafile8" : "\\pngblip";
    std::string out = "{\\pict";
    out += blip;
    out += "\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" + std::to_string(int64_t(w) * 15) +
           "\\pichgoal" + std::to_string(int64_t(h) * 15) + "\n";
    appendHex(out, data);
    return out + "}";
}

// RTF carries PNG, JPEG and metafiles; any other picture goes as a PNG, or not at all when it
// cannot be read.
std::string pictureGroupOf(const TcDocPicture& g) {
    const TvxRVGraphicHandler& handler = rvGraphicHandler();
    switch (handler.graphicType(g)) {
    case TvxRVGraphicHandler::typePng:
        return pictureGroup("png", g.data, g.width, g.height);
    case TvxRVGraphicHandler::typeJpeg:
        return pictureGroup("jpeg", g.data, g.width, g.height);
    case TvxRVGraphicHandler::typeMetafile:
        return pictureGroup(g.format, g.data, g.width, g.height);
    default:
        break;
    }
    const std::shared_ptr<TcDocPicture> png = handler.graphicToPng(g);
    return png ? pictureGroup(png->format, png->data, png->width, png->height) : std::string();
}

// An OLE equation control as an embedded object: its native data behind an OLE1 header, its
// picture as the object's result.
std::string oleObjectGroup(TgcMTObj& c) {
    const uint8_t* p = c.data.memory();
    const int64_t size = c.data.byteCount();
    // The stored object: "BDOC", the draw aspect, the native data's size, the native data.
    if (size < 12 || getUint32(p) != uint32_t(bdocMarker)) return {};
    const uint32_t n = std::min<uint32_t>(getUint32(p + 8), uint32_t(size - 12));
    const std::string className = c.className.empty() ? "Equation.3" : c.className;
    std::string ole1;
    putUint32(ole1, 0x00000501);
    putUint32(ole1, 2);
    putUint32(ole1, uint32_t(className.size() + 1));
    ole1 += className;
    ole1 += '\0';
    putUint32(ole1, 0);
    putUint32(ole1, 0);
    putUint32(ole1, n);
    ole1.append(reinterpret_cast<const char*>(p + 12), n);
    const int32_t w = int32_t(std::lround(c.width)), h = int32_t(std::lround(c.height));
    std::string out = "{\\object\\objemb{\\*\\objclass " + className + "}\\objw" + std::to_string(w) + "\\objh" +
                      std::to_string(h) + "{\\*\\objdata\n";
    appendHex(out, ole1);
    out += "}";
    if (c.picture && !c.picture->empty()) {
        TMemoryStream emf;
        c.picture->saveToStream(emf);
        const std::string bytes(reinterpret_cast<const char*>(emf.memory()), size_t(emf.byteCount()));
        out += "{\\result " + pictureGroup("emf", bytes, std::max(1, w / 15), std::max(1, h / 15)) + "}";
    }
    return out + "}";
}

// The {\mmath …} group of an RTF math document.
std::string mathGroupOf(const std::string& rtf) {
    const size_t start = rtf.find("{\\mmath");
    if (start == std::string::npos) return {};
    int depth = 0;
    for (size_t i = start; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') ++i;
        else if (rtf[i] == '{') ++depth;
        else if (rtf[i] == '}' && --depth == 0) return rtf.substr(start, i - start + 1);
    }
    return {};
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
    std::vector<std::string> fonts{"Arial"};
    auto fontIndex = [&fonts](const std::string& name) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == name) return static_cast<int>(i);
        fonts.push_back(name);
        return static_cast<int>(fonts.size()) - 1;
    };
    auto textOf = [&](const TcDocRun& r, std::string& out) {
        out += "{";
        if (const TvxFont* f = r.font.get()) {
            out += "\\f" + std::to_string(fontIndex(f->name));
            if (f->size > 0) out += "\\fs" + std::to_string(std::max(2, int32_t(std::lround(f->sizePtF() * 2))));
            if (f->isBold()) out += "\\b";
            if (f->isItalic()) out += "\\i";
            if (f->hasUnderline() && r.link.empty()) out += "\\ul";
            if (f->hasLineThrough()) out += "\\strike";
            if (f->baselineShift > 0) out += "\\super";
            if (f->baselineShift < 0) out += "\\sub";
        }
        out += "\\cf" + std::to_string(colorIndex(r.color)) + " ";
        appendRtfText(out, r.text);
        out += "}";
    };
    auto runsOf = [&](const TcDocParagraph& para, std::string& out) {
        for (const TcDocRun& r : para.runs) {
            switch (r.kind) {
            case TcDocRunKind::lineBreak:
                out += "\\line ";
                continue;
            case TcDocRunKind::marker:
                continue;
            case TcDocRunKind::picture:
                if (r.graphic && !r.graphic->data.empty()) out += pictureGroupOf(*r.graphic);
                continue;
            case TcDocRunKind::control:
                if (auto* ole = dynamic_cast<TgcMTObj*>(r.control.get())) out += oleObjectGroup(*ole);
                else if (auto* math = dynamic_cast<TgcRtfMath*>(r.control.get()))
                    out += mathGroupOf(std::string(reinterpret_cast<const char*>(math->rtf.memory()),
                                                   size_t(math->rtf.byteCount())));
                else if (auto* ml = dynamic_cast<TgcMathML*>(r.control.get())) out += mathGroupOf(ml->rtfMath);
                continue;
            case TcDocRunKind::text:
                break;
            }
            if (r.picture) continue;
            if (r.link.empty()) {
                textOf(r, out);
                continue;
            }
            std::u16string target;
            for (const char16_t c : r.link)
                if (c != u'"') target += c;
            out += "{\\field{\\*\\fldinst{HYPERLINK \"";
            appendRtfText(out, target);
            out += "\"}}{\\fldrslt";
            textOf(r, out);
            out += "}}";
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
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        appendRtfText(out, std::u16string(fonts[i].begin(), fonts[i].end()));
        out += ";}";
    }
    out += "}\n{\\colortbl;";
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

namespace {

// The intermediate doc of the system object while the writer works; a doc of its own without one.
template <class Write>
void withCDoc(Write write) {
    if (vx && vx->cDoc) {
        TcDoc& doc = *vx->cDoc;
        doc.clear();
        write(doc);
        doc.detach();
        return;
    }
    TcDoc doc;
    write(doc);
}

// A new stream; in mode 1 the writer's objects go into the intermediate doc and save writes it.
template <class Save>
std::unique_ptr<TMemoryStream> docStream(TvxClipWriter& writer, Save save) {
    auto stream = std::make_unique<TMemoryStream>();
    if (writer.mode == 1)
        withCDoc([&](TcDoc& doc) {
            writer.writeToCDoc(doc);
            save(doc, *stream);
        });
    return stream;
}

}  // namespace

void TvxClipWriter::resetFlags() {
    TvxObjsExporter::resetFlags();
    mode = 1;
}

std::unique_ptr<TMemoryStream> TvxClipWriter::streamOf(const Tobjs& list) {
    // A copy of the list is written, and let go of also when the writing throws.
    Tobjs copy;
    copy.addList(list);
    objects = &copy;
    struct TletGo {
        TvxClipWriter& w;
        ~TletGo() { w.objects = nullptr; }
    } letGo{*this};
    resetFlags();
    return writeStream();
}

std::unique_ptr<TMemoryStream> TvxUcTextWriter::writeStream() {
    auto stream = docStream(*this, [](TcDoc& doc, TMemoryStream& out) { doc.saveText(out); });
    const char16_t nul = 0;
    stream->writeBuffer(&nul, 2);
    stream->setPosition(0);
    return stream;
}

void TvxUcTextWriter::copyToClipboard() {
    if (vx && vx->clipboard) vx->clipboard->putStream(writeStream(), cfUnicodeText);
}

void TvxRtfWriter::resetFlags() {
    TvxClipWriter::resetFlags();
    flags |= 0x8000;
}

std::unique_ptr<TMemoryStream> TvxRtfWriter::writeStream() {
    auto stream = docStream(*this, [](TcDoc& doc, TMemoryStream& out) { doc.saveRtf(out); });
    stream->setPosition(0);
    return stream;
}

void TvxRtfWriter::copyToClipboard() {
    if (vx && vx->clipboard) vx->clipboard->putStream(writeStream(), vx->clipboard->cfRtf);
}

namespace {

// A new writer of the class, and the model's service that writes a list through the writer the
// slot holds then.
template <class Twriter>
std::unique_ptr<TObject> makeClipWriter(
    const std::unique_ptr<TObject>& slot,
    std::function<std::unique_ptr<TMemoryStream>(const Tobjs& objects)>& service) {
    auto writer = std::make_unique<Twriter>();
    service = [&slot](const Tobjs& list) -> std::unique_ptr<TMemoryStream> {
        auto* w = dynamic_cast<Twriter*>(slot.get());
        return w ? w->streamOf(list) : nullptr;
    };
    return writer;
}

}  // namespace

std::unique_ptr<TObject> makeTextWriter(Tvx& system) {
    return makeClipWriter<TvxUcTextWriter>(system.textWriter, system.modelServices.writeUnicodeText);
}

std::unique_ptr<TObject> makeRtfWriter(Tvx& system) {
    return makeClipWriter<TvxRtfWriter>(system.rtfWriter, system.modelServices.writeRtf);
}

void registerTextConverters() {
    TcdocConverters& c = cdocConverters();
    c.writeRtf = &cdocRtf;
    c.writeUnicodeText = &cdocUnicodeText;
    c.readUnicodeText = &readUnicodeTextInto;
    c.readRtf = &readRtfWithEquations;
}

}  // namespace trevix
