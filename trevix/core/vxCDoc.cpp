#include "trevix/core/vxCDoc.h"

#include <algorithm>

namespace trevix {

TcDocParagraph& TcDoc::current() {
    if (!open) cdocBeginParagraph(*this, TcDocParaStyle::create(), -1);
    return target().back();
}

std::vector<TcDocParagraph>& TcDoc::target() {
    TcDocTable* t = table();
    if (t && currentCell >= 0 && size_t(currentCell) < t->cells.size()) return t->cells[size_t(currentCell)].paragraphs;
    return paragraphs;
}

int32_t TcDoc::beginTable(int32_t rows, int32_t cols) {
    TcDocTable t;
    t.rows = rows;
    t.cols = cols;
    t.colWidths.assign(size_t(std::max(0, cols)), 0.0);
    tables.push_back(std::move(t));
    const int32_t index = static_cast<int32_t>(tables.size()) - 1;
    cdocBeginParagraph(*this, TcDocParaStyle::create(), -1);
    target().back().table = index;
    open = false;
    currentTable = index;
    currentCell = -1;
    return index;
}

TcDocCell& TcDoc::beginCell(int32_t row, int32_t col, int32_t rowSpan, int32_t colSpan) {
    TcDocTable& t = tables.at(size_t(currentTable));
    TcDocCell c;
    c.row = row;
    c.col = col;
    c.rowSpan = std::max(1, rowSpan);
    c.colSpan = std::max(1, colSpan);
    t.cells.push_back(std::move(c));
    currentCell = static_cast<int32_t>(t.cells.size()) - 1;
    open = false;
    return t.cells.back();
}

void TcDoc::endCell() {
    currentCell = -1;
    open = false;
}

const TcDocCell* TcDocTable::cellCovering(int32_t row, int32_t col) const {
    for (const TcDocCell& c : cells)
        if (row >= c.row && row < c.row + c.rowSpan && col >= c.col && col < c.col + c.colSpan) return &c;
    return nullptr;
}

std::u16string cdocParagraphsText(const TcDoc& doc, const std::vector<TcDocParagraph>& paragraphs,
                                  const std::u16string& lineEnd, bool withPictures) {
    std::u16string out;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += lineEnd;
        const TcDocParagraph& para = paragraphs[p];
        if (para.table >= 0 && size_t(para.table) < doc.tables.size()) {
            const TcDocTable& t = doc.tables[size_t(para.table)];
            for (int32_t r = 0; r < t.rows; ++r) {
                if (r > 0) out += lineEnd;
                bool first = true;
                for (const TcDocCell& c : t.cells) {
                    if (c.row != r) continue;
                    if (!first) out += u'\t';
                    first = false;
                    // A cell's own lines are joined by blanks within its row.
                    out += cdocParagraphsText(doc, c.paragraphs, u" ", withPictures);
                }
            }
            continue;
        }
        for (const TcDocRun& r : para.runs)
            if (withPictures || !r.picture) out += r.text;
    }
    return out;
}

void TcDoc::addText(const std::u16string& text) {
    if (text.empty()) return;
    current().runs.push_back({text, color, false});
}

void TcDoc::addPicture(const std::u16string& altText) { current().runs.push_back({altText, color, true}); }

std::u16string TcDoc::plainText() const {
    std::u16string out = cdocParagraphsText(*this, paragraphs, u"\n", true);
    if (!paragraphs.empty()) out += u'\n';
    return out;
}

TcdocConverters& cdocConverters() {
    static TcdocConverters converters;
    return converters;
}

void cdocBeginParagraph(TcDoc& doc, const TcDocParaStyle& style, int32_t level) {
    TcDocParagraph p;
    p.style = style;
    p.level = level;
    p.depth = doc.depth;
    doc.target().push_back(std::move(p));
    doc.open = true;
}

void cdocEndParagraph(TcDoc& doc) { doc.closeParagraph(); }

}  // namespace trevix
