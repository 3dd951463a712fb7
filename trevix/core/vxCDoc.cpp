#include "trevix/core/vxCDoc.h"

#include <algorithm>
#include <exception>

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/mathlib/vxGenericControl.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxSysBase.h"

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
            if (r.kind == TcDocRunKind::lineBreak) out += lineEnd;
            else if (withPictures || !r.picture) out += r.text;
    }
    return out;
}

void TcDoc::addText(const std::u16string& text) {
    if (text.empty()) return;
    TcDocRun run;
    run.text = text;
    run.color = color;
    current().runs.push_back(std::move(run));
}

void TcDoc::addPicture(const std::u16string& altText) {
    TcDocRun run;
    run.text = altText;
    run.color = color;
    run.picture = true;
    run.kind = TcDocRunKind::picture;
    current().runs.push_back(std::move(run));
}

std::u16string TcDoc::plainText() const {
    std::u16string out = cdocParagraphsText(*this, paragraphs, u"\n", true);
    if (!paragraphs.empty()) out += u'\n';
    return out;
}

TcDocCell* TcDocTable::cellAt(int32_t row, int32_t col) {
    for (TcDocCell& c : cells)
        if (c.row == row && c.col == col) return &c;
    return nullptr;
}

// ---- the session

void TcDoc::clear() {
    if (editor) editor->clearContent();
    paragraphs.clear();
    tables.clear();
    currentTable = currentCell = -1;
    open = false;
    depth = 0;
    level = 0;
    newParagraphAllowed = true;
    pendingStart = false;
    pendingMarker = -1;
    lastFont.reset();
}

TcDoc::~TcDoc() {
    if (editor && editor->servedDoc() == this) editor->serveDoc(nullptr);
}

void TcDoc::attachTo(TcDocEditor& control) {
    if (editor == &control && control.servedDoc() == this) return;
    if (TcDoc* other = control.servedDoc(); other && other != this) other->detach();
    if (editor && editor != &control) detach();
    control.serveDoc(this);
    editor = &control;
}

void TcDoc::attachDefault() {
    if (const auto& hook = cdocConverters().defaultEditor)
        if (TcDocEditor* control = hook()) attachTo(*control);
}

std::u16string TcDoc::onReadHyperlink(const std::u16string& target) {
    std::u16string tag;
    tag.reserve(target.size());
    for (char16_t c : target)
        if (c != u'\r' && c != u'\n') tag += c;
    return tag;
}

void TcDoc::detach() {
    clear();
    if (editor) {
        if (editor->servedDoc() == this) editor->serveDoc(nullptr);
        editor = nullptr;
    }
    itemCallback = nullptr;
    rawItemCallback = nullptr;
    baseFont = nullptr;
    defaultFont.reset();
}

void TcDoc::setBaseFont(const TvxFont* font) {
    if (font) defaultFont = font->clone();
    else defaultFont.reset();
}

// ---- paragraphs

void TcDoc::addParagraph(Tcolor32 backColor) {
    TcDocParaStyle style = TcDocParaStyle::create();
    style.background = backColor;
    addStyledParagraph(style, -1);
}

void TcDoc::addStyledParagraph(TcDocParaStyle style, int32_t markerStart) {
    style.levelStyle.indent = level * style.levelStyle.indentUnit;
    pendingStyle = style;
    pendingMarker = markerStart;
    pendingStart = true;
    if (style.levelStyle.listKind != 0) {
        TcDocRun marker;
        marker.kind = TcDocRunKind::marker;
        marker.markerStart = markerStart;
        addRun(std::move(marker));
    }
}

void TcDoc::closeObject() {
    addParagraph(Tcolor32(-1));
    addText(std::u16string(), nullptr);
    allowNewParagraph();
}

// The run goes into the open paragraph, or opens the pending one: as a new paragraph when one
// is allowed (or none is open), else after a line break.
TcDocRun& TcDoc::addRun(TcDocRun run) {
    if (pendingStart || !open) {
        const bool opens = newParagraphAllowed || !open || target().empty();
        if (opens) {
            cdocBeginParagraph(*this, pendingStart ? pendingStyle : TcDocParaStyle::create(),
                               pendingStart && pendingStyle.levelStyle.listKind ? pendingStyle.levelStyle.listLevel : -1);
        } else {
            TcDocRun br;
            br.kind = TcDocRunKind::lineBreak;
            target().back().runs.push_back(br);
        }
        pendingStart = false;
        newParagraphAllowed = false;
    }
    target().back().runs.push_back(std::move(run));
    return target().back().runs.back();
}

// ---- runs

void TcDoc::addText(const std::u16string& chars, const TvxFont* font) {
    addTextRange(chars, 0, font, int32_t(chars.size()));
}

void TcDoc::addTextRange(const std::u16string& chars, int32_t start, const TvxFont* font, int32_t count) {
    addLinkTextRange(chars, start, font, {}, count);
}

void TcDoc::addLinkText(const std::u16string& chars, const TvxFont* font, const std::u16string& link) {
    addLinkTextRange(chars, 0, font, link, int32_t(chars.size()));
}

void TcDoc::addLinkTextRange(const std::u16string& chars, int32_t start, const TvxFont* font,
                             const std::u16string& link, int32_t count) {
    TcDocRun run;
    const size_t from = size_t(std::clamp<int32_t>(start, 0, int32_t(chars.size())));
    run.text = chars.substr(from, size_t(std::max(0, count)));
    if (font) lastFont = font->clone();
    run.font = lastFont;
    if (lastFont) run.color = lastFont->color;
    run.link = link;
    addRun(std::move(run));
}

void TcDoc::addPicture(std::shared_ptr<TcDocPicture> graphic, const std::string& tag) {
    if (!graphic) return;
    TcDocRun run;
    run.kind = TcDocRunKind::picture;
    run.picture = true;
    run.graphic = std::move(graphic);
    run.tag = tag;
    addRun(std::move(run));
}

bool TcDoc::addImageObject(const TcDocImageObject& obj, const std::u16string& altText) {
    return addImageObjectLink(obj, {}, altText);
}

bool TcDoc::addImageObjectLink(const TcDocImageObject& obj, const std::u16string& link, const std::u16string& altText) {
    // A picture that cannot be made leaves nothing behind.
    std::shared_ptr<TcDocPicture> graphic;
    try {
        graphic = obj.cdocPicture(std::clamp(obj.cdocPixelWidth(), 300, 6000));
    } catch (const std::exception&) {
        return false;
    }
    if (!graphic || graphic->data.empty()) return false;
    TcDocRun run;
    run.kind = TcDocRunKind::picture;
    run.picture = true;
    run.text = altText;
    run.graphic = std::move(graphic);
    run.tag = wideToUtf8(link);
    addRun(std::move(run));
    return true;
}

void TcDoc::addControl(std::shared_ptr<TgenericControl> control) {
    if (!control) return;
    TcDocRun run;
    run.kind = TcDocRunKind::control;
    run.control = std::move(control);
    addRun(std::move(run));
}

void TcDoc::addOleEquation(const std::string& name, TStream& data, double value, const TMetafile* picture,
                           TStream* secondStream, double width, double height) {
    auto c = std::make_shared<TgcMTObj>();
    c->className = name;
    const int64_t rest = data.size() - data.position();
    if (rest > 0) c->data.copyFrom(data, rest);
    c->data.setPosition(0);
    if (picture) {
        c->picture = std::make_unique<TMetafile>();
        c->picture->assign(picture);
    }
    if (secondStream && secondStream->size() > 0) {
        c->presentation.loadFromStream(*secondStream);
        c->presentation.setPosition(0);
    }
    // Doc units to twips: 50 units are one pixel, a 96th of an inch.
    c->width = width / TvxSysBase::stdLen * 15.0;
    c->height = height / TvxSysBase::stdLen * 15.0;
    c->baseline = value;
    addControl(std::move(c));
}

void TcDoc::addMathML(const std::u16string& text) {
    auto c = std::make_shared<TgcMathML>();
    c->mathML = text;
    addControl(std::move(c));
}

// ---- tables

int32_t TcDoc::addTable(int32_t rows, int32_t cols) {
    const int32_t index = beginTable(rows, cols);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) beginCell(r, c, 1, 1);
    currentCell = -1;
    return index;
}

bool TcDoc::enterCell(int32_t tableIndex, int32_t row, int32_t col) {
    if (tableIndex < 0 || size_t(tableIndex) >= tables.size()) return false;
    TcDocTable& t = tables[size_t(tableIndex)];
    TcDocCell* cell = t.cellAt(row, col);
    if (!cell) return false;
    currentTable = tableIndex;
    currentCell = int32_t(cell - t.cells.data());
    cell->paragraphs.clear();
    open = false;
    pendingStart = false;
    newParagraphAllowed = true;
    return true;
}

void TcDoc::leaveTable(int32_t) {
    currentCell = -1;
    currentTable = -1;
    open = false;
    newParagraphAllowed = true;
}

void TcDoc::mergeCells(int32_t row, int32_t col, int32_t colSpan, int32_t rowSpan) {
    TcDocTable* t = table();
    if (!t) return;
    TcDocCell* first = t->cellAt(row, col);
    if (!first) return;
    first->colSpan = std::max(1, std::min(colSpan, t->cols - col));
    first->rowSpan = std::max(1, std::min(rowSpan, t->rows - row));
    const int32_t r1 = row + first->rowSpan, c1 = col + first->colSpan;
    std::erase_if(t->cells, [&](const TcDocCell& c) {
        return !(c.row == row && c.col == col) && c.row >= row && c.row < r1 && c.col >= col && c.col < c1;
    });
    currentCell = -1;
}

bool TcDoc::setCellFormat(int32_t row, int32_t col, const TcDocCellFormat& format) {
    TcDocTable* t = table();
    TcDocCell* cell = t ? t->cellAt(row, col) : nullptr;
    if (!cell) return false;
    cell->width = format.width;
    cell->height = format.height;
    cell->fill = format.fill;
    cell->alignment = format.alignment;
    cell->borderColor = 0;
    cell->borderLightColor = 0;
    return true;
}

void TcDoc::setTableBorder(const TosGridBorderStyle& border) {
    if (TcDocTable* t = table()) {
        t->borderWidth = border.totalWidth();
        t->borderColor = border.firstColor;
    }
}

void TcDoc::setTableCellStyle(const TosGridCellStyle& cellStyle) {
    if (TcDocTable* t = table()) {
        t->cellBorderWidth = 1;
        t->cellBorderColor = 0xFF000000;
        t->backColor = cellStyle.lineColor;
    }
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
