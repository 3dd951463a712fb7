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

std::vector<const TcDocCell*> TcDocTable::coverage() const {
    std::vector<const TcDocCell*> grid(size_t(std::max(0, rows)) * size_t(std::max(0, cols)), nullptr);
    for (const TcDocCell& c : cells)
        for (int32_t r = std::max(0, c.row); r < std::min(rows, c.row + c.rowSpan); ++r)
            for (int32_t k = std::max(0, c.col); k < std::min(cols, c.col + c.colSpan); ++k)
                if (!grid[size_t(r) * size_t(cols) + size_t(k)]) grid[size_t(r) * size_t(cols) + size_t(k)] = &c;
    return grid;
}

std::u16string cdocParagraphsText(const TcDoc& doc, const std::vector<TcDocParagraph>& paragraphs,
                                  const std::u16string& lineEnd, bool withPictures) {
    std::u16string out;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += lineEnd;
        const TcDocParagraph& para = paragraphs[p];
        if (para.table >= 0 && size_t(para.table) < doc.tables.size()) {
            const TcDocTable& t = doc.tables[size_t(para.table)];
            // The cells are stored row by row.
            size_t next = 0;
            for (int32_t r = 0; r < t.rows; ++r) {
                if (r > 0) out += lineEnd;
                for (bool first = true; next < t.cells.size() && t.cells[next].row <= r; ++next) {
                    if (t.cells[next].row < r) continue;
                    if (!first) out += u'\t';
                    first = false;
                    // A cell's own lines are joined by blanks within its row.
                    out += cdocParagraphsText(doc, t.cells[next].paragraphs, u" ", withPictures);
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
