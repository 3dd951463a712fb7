// Reading into the converter doc and walking it into reader items.
#include <algorithm>
#include <strings.h>

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/mathlib/vxGenericControl.h"

namespace trevix {

namespace {

bool isFixedPitch(const TvxFont& f) {
    static const char* const names[] = {"Courier New", "Courier", "Consolas", "Lucida Console", "DejaVu Sans Mono",
                                        "Liberation Mono", "Monospace"};
    for (const char* n : names)
        if (strcasecmp(f.name.c_str(), n) == 0) return true;
    return false;
}

// The text of a load with empty lines dropped: as if a line feed had just been copied, a CR or
// LF after a copied LF and a CR after a copied CR are dropped; control characters at the end go.
std::u16string withoutEmptyLines(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    char16_t last = u'\n';
    for (const char16_t c : text) {
        if (last == u'\n' && (c == u'\r' || c == u'\n')) continue;
        if (last == u'\r' && c == u'\r') continue;
        out += c;
        last = c;
    }
    while (!out.empty() && out.back() < 32) out.pop_back();
    return out;
}

std::string restOf(TStream& stream) {
    const int64_t n = std::max<int64_t>(0, stream.size() - stream.position());
    std::string bytes(size_t(n), '\0');
    if (n > 0) bytes.resize(size_t(stream.read(bytes.data(), n)));
    return bytes;
}

// The item instances of one walk, refilled for every delivery.
struct TwalkItems {
    TparaStartSL paraStart;
    TparaEndSL paraEnd;
    TLineStartSL lineStart;
    TLineEndSL lineEnd;
    TLineSegSL seg;
    TTableStartSL tableStart;
    TTableCellStartSL cellStart;
    TTableCellEndSL cellEnd;
    TTableEndSL tableEnd;
    TpictureSL picture{false};
    TMToleObjSL ole;
    TrtfMathSL rtfMath;
};

class TcDocWalker {
public:
    TcDocWalker(TcDoc& doc, const TvxFont* defaultFont) : doc_(doc), defaultFont_(defaultFont) {}

    void walk(const std::vector<TcDocParagraph>& data) {
        TwalkItems items;
        int32_t para = -1, line = -1;
        bool paraOpen = false, lineOpen = false;
        auto closeLine = [&] {
            if (!lineOpen) return;
            items.lineEnd.index = line;
            emit(items.lineEnd);
            lineOpen = false;
        };
        auto openLine = [&] {
            items.lineStart.index = ++line;
            emit(items.lineStart);
            lineOpen = true;
        };
        // The open line and paragraph end.
        auto closePara = [&] {
            closeLine();
            if (!paraOpen) return;
            items.paraEnd.index = para;
            emit(items.paraEnd);
        };
        for (const TcDocParagraph& p : data) {
            closePara();
            items.paraStart.index = ++para;
            const TcDocLevelStyle& ls = p.style.levelStyle;
            items.paraStart.style.setIndents(0, ls.listKind ? ls.listLevel * ls.indentUnit : ls.indent);
            items.paraStart.style.backColor = p.style.background;
            emit(items.paraStart);
            paraOpen = true;
            openLine();
            if (p.table >= 0 && size_t(p.table) < doc_.tables.size()) {
                walkTable(doc_.tables[size_t(p.table)], items);
                continue;
            }
            for (const TcDocRun& r : p.runs) {
                if (r.kind == TcDocRunKind::lineBreak) {
                    closeLine();
                    openLine();
                    continue;
                }
                walkRun(r, items);
            }
        }
        closePara();
    }

private:
    void emit(TreaderSL& item) {
        if (doc_.itemCallback) doc_.itemCallback(item);
    }

    void walkTable(const TcDocTable& t, TwalkItems& items) {
        items.tableStart.loadFromTable(t);
        emit(items.tableStart);
        std::vector<const TcDocCell*> cells;
        for (const TcDocCell& c : t.cells) cells.push_back(&c);
        std::stable_sort(cells.begin(), cells.end(), [](const TcDocCell* a, const TcDocCell* b) {
            return a->row != b->row ? a->row < b->row : a->col < b->col;
        });
        for (const TcDocCell* c : cells) {
            items.cellStart.loadFromCell(c->row, c->col, *c);
            emit(items.cellStart);
            TcDocWalker(doc_, defaultFont_).walk(c->paragraphs);
            items.cellEnd.row = c->row;
            items.cellEnd.col = c->col;
            emit(items.cellEnd);
        }
        emit(items.tableEnd);
    }

    void walkRun(const TcDocRun& r, TwalkItems& items) {
        switch (r.kind) {
        case TcDocRunKind::marker:
        case TcDocRunKind::lineBreak:
            return;
        case TcDocRunKind::picture:
            if (!r.graphic) return;
            items.picture.loadFromRichItem(r.graphic.get(), r.graphic->width, r.graphic->height, r.tag);
            emit(items.picture);
            return;
        case TcDocRunKind::control:
            if (!r.control) return;
            if (r.control->controlKind() == 1) {
                items.ole.loadFromControl(*r.control);
                emit(items.ole);
            } else if (r.control->controlKind() == 2) {
                items.rtfMath.loadFromControl(*r.control);
                emit(items.rtfMath);
            }
            return;
        case TcDocRunKind::text:
            break;
        }
        TLineSegSL& seg = items.seg;
        seg.chars = r.text;
        TvxFont& f = *seg.font;
        if (r.font) r.font->assignTo(f);
        else if (defaultFont_) defaultFont_->assignTo(f);
        else TvxFont().assignTo(f);
        if (!r.font) f.color = r.color;
        if (const TvxFont* base = doc_.baseFont) {
            const bool special = f.isUnicodeFont() && !base->isUnicodeFont();
            if (!isFixedPitch(f) && !isFixedPitch(*base) && !special) f.name = base->name, f.code = base->code;
            f.size = base->size * (f.baselineShift != 0 ? TvxFont::subSuperScale : 1.0);
            if (base->isBold()) f.style |= TvxFont::styleBold;
        }
        if (!r.link.empty()) f.clearUnderline();
        seg.link = r.link;
        emit(seg);
    }

    TcDoc& doc_;
    const TvxFont* defaultFont_;
};

}  // namespace

void TcDoc::emitItems() {
    TReadStartSL start;
    if (itemCallback) itemCallback(start);
    walkData(paragraphs);
    TReadEndSL end;
    if (itemCallback) itemCallback(end);
}

void TcDoc::walkData(const std::vector<TcDocParagraph>& data) { TcDocWalker(*this, defaultFont.get()).walk(data); }

int32_t TcDoc::walkRawItems(const std::vector<TcDocParagraph>& data) {
    int32_t index = -1;
    for (const TcDocParagraph& p : data) {
        // A paragraph without runs holds one empty item, a table paragraph the table.
        const bool isTable = p.table >= 0 && size_t(p.table) < tables.size();
        const size_t n = isTable ? 1 : std::max<size_t>(1, p.runs.size());
        for (size_t i = 0; i < n; ++i) {
            ++index;
            if (rawItemCallback) rawItemCallback(data, index);
        }
        if (!isTable) continue;
        const TcDocTable& t = tables[size_t(p.table)];
        for (const TcDocCell& c : t.cells) walkRawItems(c.paragraphs);
    }
    return index;
}

void TcDoc::loadText(TStream& stream, bool dropEmptyLines) {
    const std::string bytes = restOf(stream);
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    text.resize(std::min(text.size(), text.find(u'\0')));
    if (dropEmptyLines) text = withoutEmptyLines(text);
    // One paragraph a line; CR LF, CR and LF each end one.
    if (text.empty()) return;
    for (size_t start = 0;;) {
        size_t end = std::min(text.size(), text.find_first_of(u"\r\n", start));
        cdocBeginParagraph(*this, TcDocParaStyle::create(), -1);
        if (end > start) {
            TcDocRun run;
            run.text = text.substr(start, end - start);
            target().back().runs.push_back(std::move(run));
        }
        if (end == text.size()) break;
        if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    open = false;
}

bool TcDoc::loadRtf(TStream& stream) {
    if (!cdocConverters().readRtf) return false;
    return cdocConverters().readRtf(restOf(stream), *this);
}

bool TcDoc::loadHtml(TStream&) { return true; }

void TcDoc::saveText(TStream& stream, bool) {
    if (!cdocConverters().writeUnicodeText) return;
    std::u16string text = cdocConverters().writeUnicodeText(*this);
    // A text file ends its last line too.
    if (!paragraphs.empty()) text += u"\r\n";
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = char(text[i] & 0xFF);
        bytes[2 * i + 1] = char(text[i] >> 8);
    }
    stream.writeBuffer(bytes.data(), int64_t(bytes.size()));
}

void TcDoc::saveRtf(TStream& stream, bool) {
    if (!cdocConverters().writeRtf) return;
    const std::string rtf = cdocConverters().writeRtf(*this);
    stream.writeBuffer(rtf.data(), int64_t(rtf.size()));
}

}  // namespace trevix
