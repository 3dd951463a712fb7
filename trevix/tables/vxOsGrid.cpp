#include "trevix/tables/vxOsGrid.h"


#include <algorithm>
#include <limits>
#include <unordered_set>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/tables/vxTableScripting.h"

namespace trevix {

namespace {

constexpr Tcolor32 newTableFill = 0xFFE0EAFC;
constexpr double lowest = std::numeric_limits<double>::lowest();
constexpr double highest = std::numeric_limits<double>::max();

std::u16string wide(const std::string& s) { return unicodeCharsToWide(utf8ToUnicodeChars(s)); }

// The lines of one axis of the grid: a row line is a row's bottom, running down from the grid's
// top; a column line is a column's right, running right from its left.
struct TgridLines {
    const TosGrid& grid;
    TcoList& lines;
    double origin;
    bool down;

    // Whether a lies past b along the axis (reaches: past it or on it); forward and backward step
    // a value along it.
    bool ahead(double a, double b) const { return down ? a < b : a > b; }
    bool reaches(double a, double b) const { return down ? a <= b : a >= b; }
    double forward(double v, double d) const { return down ? v - d : v + d; }
    double backward(double v, double d) const { return down ? v + d : v - d; }

    double end(int32_t i) const {
        if (lines.isIndex(i)) return lines.getItem(i);
        if (i < 0 || lines.count() == 0) return origin;
        return lines.getItem(lines.count() - 1);
    }
    double start(int32_t i) const { return i <= 0 ? origin : end(i - 1); }
    double size(int32_t i) const { return down ? start(i) - end(i) : end(i) - start(i); }

    double minSize() const { return down ? grid.minRowHeight() : grid.minColWidth(); }

    // The nearest place for the end of line i that leaves the cells ending on it their room.
    double innerLimit(int32_t i) const {
        double v = forward(start(i), minSize());
        for (TosGridCell* c : grid.cellList(false))
            if ((down ? c->lastRow() : c->lastCol()) == i) {
                const double m = down ? c->maxBottom() : c->minRight();
                v = ahead(m, v) ? m : v;
            }
        return v;
    }

    // The farthest place for the end of line i that the next line can give up: down to its own
    // least size and the spare room of the cells that start on it.
    double outerLimit(int32_t i) const {
        if (i >= (down ? grid.lastRowIndex() : grid.lastColIndex())) return down ? lowest : highest;
        double slack = highest;
        for (TosGridCell* c : grid.cellList(false))
            if ((down ? c->rowIndex : c->colIndex) == i + 1)
                slack = std::min(slack, down ? c->spareHeight() : c->spareWidth());
        double v = backward(end(i + 1), minSize());
        if (slack < highest) {
            const double t = forward(end(i), slack);
            v = ahead(v, t) ? t : v;
        }
        return v;
    }

    void moveFrom(int32_t i, double d) const {
        for (int32_t k = i; k < lines.count(); ++k) lines.setItem(k, lines.getItem(k) + d);
    }

    // Line i to v, kept short of inner (where its own cells need the room); with shift the lines
    // after it move along, without it the next line gives up what it can up to outer and the
    // lines after that follow.
    template <class Outer>
    void setEnd(int32_t i, bool shift, double v, double inner, Outer outer) const {
        if (shift) {
            moveFrom(i, (ahead(inner, v) ? inner : v) - end(i));
        } else if (ahead(inner, v)) {
            lines.setItem(i, inner);
        } else if (reaches(outer(), v)) {
            lines.setItem(i, v);
        } else {
            lines.setItem(i, outer());
            moveFrom(i, v - outer());
        }
    }

    void append() const { lines.add(forward(start(lines.count()), minSize())); }

    void insert(int32_t i) const {
        if (i < 0) return;
        if (i >= lines.count()) return append();
        const double from = start(i);
        const double size = minSize();
        for (int32_t k = i; k < lines.count(); ++k) lines.setItem(k, forward(lines.getItem(k), size));
        lines.insert(i, forward(from, size));
    }

    void remove(int32_t i) const {
        if (!lines.isIndex(i)) return;
        const double gone = size(i);
        lines.deleteAt(i);
        for (int32_t k = i; k < lines.count(); ++k) lines.setItem(k, backward(lines.getItem(k), gone));
    }

    // The line whose band holds v; the last one reaches a little past its end.
    int32_t at(double v) const {
        if (ahead(origin, v)) return -1;
        const int32_t n = lines.count();
        for (int32_t i = 0; i < n; ++i)
            if (ahead(forward(lines.getItem(i), i == n - 1 ? TvxSysBase::stdLen3 : 0.0), v)) return i;
        return -1;
    }
};

TgridLines rowLinesOf(const TosGrid& g) { return {g, *g.rowLines, g.gridTop, true}; }
TgridLines colLinesOf(const TosGrid& g) { return {g, *g.colLines, g.gridLeft, false}; }

}  // namespace

// ---- Creation -------------------------------------------------------------------------------------

TosGrid::TosGrid() {
    initGridData();
    TosGrid::initKindData();
    captionModeByte = reservedByte = 0;
    memberMarkerKind = 2;
    subListMode = 0;
    // A table always has its caption object.
    std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, this);
    if (auto* q = dynamic_cast<TtextPart*>(part.get())) {
        part.release();
        quantity.reset(q);
    }
}

TosGrid::~TosGrid() { dropPyObject(); }

void TosGrid::initGridData() {
    captionFace = std::make_unique<TfaceStyle>();
    outerBorder = std::make_unique<TosGridBorderStyle>();
    outerBorder->secondColor = 0xFFFFFFFF;
    rows = std::make_unique<TosGridRows>(this);
    gridTop = gridLeft = 0;
    rowLines = std::make_unique<TcoList>();
    colLines = std::make_unique<TcoList>();
    cellStyle = std::make_unique<TosGridCellStyle>();
    anchorCol = anchorRow = -1;
    colExtent = rowExtent = 0;
    copying = 0;
}

std::unique_ptr<TosGrid> TosGrid::createWithTitle(const std::u16string& title, int32_t rowCount, int32_t colCount) {
    auto t = std::make_unique<TosGrid>();
    t->tableFace->fill->setColor(newTableFill);
    if (t->quantity) {
        t->quantity->setWideText(title, vx ? vx->defaultFont() : nullptr);
        t->quantity->updateSize();
    }
    t->rows->appendRows(rowCount, colCount);
    // Laid out before it joins a doc: its box holds the grid, so that a press on a cell finds the
    // table wherever the new table is put.
    t->boxChanged = 1;
    t->update();
    return t;
}

// ---- Operations of the bases ----------------------------------------------------------------------

int32_t TosGrid::u_classid() { return classId::table; }

void TosGrid::createActions() { actions = std::make_unique<TbitActions>(this); }
std::string TosGrid::typeCaption() const { return "Table"; }
std::string TosGrid::u_get_vxoActionName() { return "onGridEvent"; }

std::unique_ptr<Tdim> TosGrid::u_createCopy() {
    if (copying && hasSelection()) return copySelectedRange();
    return copyAs<TosGrid>();
}

void TosGrid::u_pstConns1_getNewLids(TCList& sourceLids) {
    TosTree::u_pstConns1_getNewLids(sourceLids);
    for (TosGridCell* c : cellList(false)) TLids::translateLid(c->lid, sourceLids);
}

void TosGrid::u_incos_setContConns() {
    TosTree::u_incos_setContConns();
    const int32_t myLid = u_Lid();
    // An object sits in one cell at most, and never in a cell of a table that it holds itself
    // (a damaged doc may say so): such a cell holds nothing.
    std::unordered_set<int32_t> seen;
    for (int32_t r = 0; r < rowCount(); ++r)
        for (int32_t c = 0; c < colCount(); ++c) {
            TosGridCell* cl = cell(r, c);
            if (!cl || cl->lid < 0) continue;
            T2obj* o = objByLid(cl->lid);
            if (!o) continue;
            if (seen.count(cl->lid) || isSelfOrHolder(o)) {
                cl->lid = -1;
                continue;
            }
            seen.insert(cl->lid);
            o->tableLid = myLid;
            o->cellRow = r;
            o->cellCol = c;
        }
}

void TosGrid::toIdle() {
    clearSelection();
    TosTree::toIdle();
}

void TosGrid::initBox() {
    TosTree::initBox();
    captionModeByte = reservedByte = 0;
}

void TosGrid::readBox(TvxFile& f) {
    TosTree::readBox(f);
    captionModeByte = reservedByte = 0;
    if (f.version >= versionGridCaptionMode) {
        f.readFields(captionModeByte, reservedByte);
    }
}

void TosGrid::writeBox(TvxFile& f) {
    TosTree::writeBox(f);
    f.writeFields(captionModeByte, reservedByte);
}

void TosGrid::copyBox(const T2dim& other) {
    TosTree::copyBox(other);
    if (const auto* g = dynamic_cast<const TosGrid*>(&other)) {
        captionModeByte = g->captionModeByte;
        reservedByte = g->reservedByte;
    }
}

void TosGrid::prepareHeader() {
    TosTree::prepareHeader();
    setHeaderBit(hdr::frameShape, frameShape != nullptr);
    // Gaps that are not the default are stored.
    setHeaderBit(hdr::treeSpacing, spaceBeforeSteps != 0 || spaceAfterSteps != 0);
}

bool TosGrid::canBeTreeItem() const { return true; }
bool TosGrid::canBeCellContent() const { return true; }
bool TosGrid::canBeConnected() { return true; }

bool TosGrid::canSnapTo(T2obj* other) {
    if (!other) return false;
    const int32_t id = other->u_classid();
    return (id == classId::table || id == classId::panel) && TosTree::canSnapTo(other);
}

void TosGrid::unlinkAll() {
    TosTree::unlinkAll();
    for (TosGridCell* c : cellList(false)) {
        if (c->lid < 0) continue;
        if (T2obj* o = objByLid(c->lid)) o->tableLid = o->cellRow = o->cellCol = -1;
        c->lid = -1;
    }
}

void TosGrid::markDependants(int32_t mode) {
    TosTree::markDependants(mode);
    for (TosGridCell* c : cellList(copying != 0)) {
        T2obj* o = c->lid >= 0 ? objByLid(c->lid) : nullptr;
        if (!o || o->collectMark) continue;
        o->collectMark = true;
        o->markDependants(mode);
    }
}

void TosGrid::enterTree(T2obj* tree, int32_t index) {
    const uint8_t before = captionMode();
    TosTree::enterTree(tree, index);
    captionModeChanged(before);
}

void TosGrid::leaveTree() {
    const uint8_t before = captionMode();
    TosTree::leaveTree();
    captionModeChanged(before);
}

std::vector<T2obj*> TosGrid::heldObjects() {
    std::vector<T2obj*> held;
    for (TosGridCell* c : cellList(false)) held.push_back(c->contentObj());
    return held;
}

Tcolor32 TosGrid::markerAutoColor() {
    if (hasCaption()) {
        if (qVisible() && captionFace->fill->isVisible()) return captionFace->fill->mainColor();
        return tableFace->fill->mainColor();
    }
    TosGridCell* cc = captionCell();
    if (!cc) return 0;
    Tcolor32 c = 0;
    if (Tbitem* item = cc->contentItem(); item && item->face && item->faceDrawn(item->effectiveLayout()))
        c = item->face->fill->mainColor();
    if (c == 0)
        if (const TfillStyle* f = cc->paintFill()) c = f->mainColor();
    return c;
}

void TosGrid::readOwn(TvxFile& f) {
    TosTree::readOwn(f);
    outerBorder->read(f);
    rows->read(f);
    f.readFields(gridTop, gridLeft);
    rowLines->readFrom(f);
    colLines->readFrom(f);
    cellStyle->read(f);
    repairLines();
}

void TosGrid::writeOwn(TvxFile& f) {
    TosTree::writeOwn(f);
    outerBorder->write(f);
    rows->write(f);
    f.writeFields(gridTop, gridLeft);
    rowLines->writeTo(f);
    colLines->writeTo(f);
    cellStyle->write(f);
}

void TosGrid::copyOwn(T2obj& other) {
    TosTree::copyOwn(other);
    auto* g = dynamic_cast<TosGrid*>(&other);
    if (!g) return;
    g->memberMarkerKind = memberMarkerKind;
    outerBorder->assignTo(*g->outerBorder);
    rows->copyTo(*g->rows);
    g->gridTop = gridTop;
    g->gridLeft = gridLeft;
    rowLines->copyTo(*g->rowLines);
    colLines->copyTo(*g->colLines);
    cellStyle->assignTo(*g->cellStyle);
}

void TosGrid::moveParts(double dx, double dy) {
    TosTree::moveParts(dx, dy);
    moveGrid(dx, dy);
}

void TosGrid::relayoutParts() {
    TosTree::relayoutParts();
    fitCellsToContent();
}

void TosGrid::initKindData() {
    tableFace = std::make_unique<TfaceStyle>();
}

void TosGrid::readKindData(TvxFile& f) { tableFace->read(f); }
void TosGrid::writeKindData(TvxFile& f) { tableFace->write(f); }

void TosGrid::copyKindData(TosTree& other) {
    if (auto* g = dynamic_cast<TosGrid*>(&other)) tableFace->assignTo(*g->tableFace);
}

void TosGrid::afterRead() {
    TosTree::afterRead();
    clearSelection();
}

void TosGrid::collectUsedFiles(TusedFiles& set) {
    TosTree::collectUsedFiles(set);
    tableFace->fill->collectUsedFiles(set);
    for (TosGridCell* c : cellList(false)) c->fill()->collectUsedFiles(set);
}

void TosGrid::repairLines() {
    const int32_t R = rowCount(), C = colCount();
    while (rowLines->count() > R) rowLines->deleteAt(rowLines->count() - 1);
    while (rowLines->count() < R) appendRowLine();
    if (R == 0) colLines->clear();
    while (colLines->count() > C) colLines->deleteAt(colLines->count() - 1);
    while (colLines->count() < C) appendColLine();
}

// ---- TtableHolder -----------------------------------------------------------------------------------

TcellBase* TosGrid::cellAt(int32_t row, int32_t col) { return cell(row, col); }

void TosGrid::registerInCell(T2obj& member, int32_t row, int32_t col) {
    if (TosGridCell* c = cell(row, col)) c->lid = member.u_Lid();
}

void TosGrid::unregisterFromCell(T2obj& member) {
    const int32_t lid = member.u_Lid();
    if (TosGridCell* c = cell(member.cellRow, member.cellCol); c && c->lid == lid) {
        c->lid = -1;
        return;
    }
    for (TosGridCell* c : cellList(false))
        if (c->lid == lid) c->lid = -1;
}

bool TosGrid::isCurrentCell(const TcellBase* c) const { return c && c == anchorCell(); }

TcellBase* TosGrid::cellUnderPointer() const { return hoverCell; }
TcellBase* TosGrid::cellInLastRow(int32_t col) { return coveringCell(lastRowIndex(), col); }
TcellBase* TosGrid::cellInFirstRow(int32_t col) { return coveringCell(0, col); }
T2obj* TosGrid::anchorObject() { return this; }

// ---- TtableCommands ---------------------------------------------------------------------------------

void TosGrid::cellSpan(const TcellBase& target, int32_t& firstRow, int32_t& firstCol, int32_t& lastRow,
                       int32_t& lastCol) const {
    if (!slotOf(&target, firstRow, firstCol)) {
        lastRow = lastCol = -1;
        return;
    }
    const auto& gc = static_cast<const TosGridCell&>(target);
    lastRow = firstRow + gc.rowSpan - 1;
    lastCol = firstCol + gc.colSpan - 1;
}

void TosGrid::selectRows(int32_t first, int32_t last) { selectRowRange(first, last - first + 1); }
void TosGrid::selectColumns(int32_t first, int32_t last) { selectColRange(first, last - first + 1); }

void TosGrid::insertRows(int32_t at, int32_t count, int32_t modelRow) {
    rows->insertRows(at, count, false, modelRow);
    structureChanged();
}

void TosGrid::insertColumns(int32_t at, int32_t count, int32_t modelCol) {
    rows->insertCols(at, count, false, modelCol);
    structureChanged();
}

void TosGrid::splitCell(TcellBase& target, int32_t count, bool intoRows) {
    int32_t r = 0, c = 0;
    if (!slotOf(&target, r, c)) return;
    if (intoRows)
        rows->splitCellRows(r, c, count);
    else
        rows->splitCellCols(r, c, count);
    structureChanged();
}

void TosGrid::focusCell(TcellBase& target) {
    int32_t r = 0, c = 0;
    if (slotOf(&target, r, c)) selectCell(rows->cellAt(r, c));
}

TcellBase* TosGrid::currentCell(int32_t& row, int32_t& col) {
    row = hoverRow;
    col = hoverCol;
    return hoverCell;
}

// ---- Caption ------------------------------------------------------------------------------------------

uint8_t TosGrid::effectiveMode(uint8_t stored) const {
    if (stored != captionMode::automatic) return stored;
    return inTree() ? captionMode::left : captionMode::above;
}

uint8_t TosGrid::captionMode() const { return effectiveMode(captionModeByte); }

TosGridCell* TosGrid::captionCell() const { return hasCaption() ? nullptr : cell(0, 0); }

T2obj* TosGrid::captionObj() const {
    TosGridCell* c = captionCell();
    return c ? c->contentObj() : nullptr;
}

bool TosGrid::facePenOptions(TstyleOptions& options) {
    initStyleOptions(options, this);
    options.penProperties = TpenStyle::allEditOptions;
    options.optionFlags[TstyleOptions::canFillPen] = 1;
    return noteStyleOptions(options);
}

void TosGrid::setCaptionMode(uint8_t mode) {
    if (captionModeByte == mode) return;
    const uint8_t before = captionMode();
    captionModeByte = mode;
    const std::u16string own = wide(typeCaption());
    if (mode == captionMode::none) {
        if (quantity) {
            quantity->setShown(false);
            if (quantity->plainText() == own) quantity->setWideText(u"", nullptr);
        }
        symbol.reset();
        tick.reset();
        markerFlag = false;
        // A table without caption starts seamless.
        if (outerBorder->isDefault()) outerBorder->setNone();
    } else if (before == captionMode::none && captionMode() != captionMode::none) {
        if (quantity) {
            if (quantity->textEmpty()) quantity->setWideText(own, vx ? vx->defaultFont() : nullptr);
            quantity->setShown(true);
        }
    }
    captionModeChanged(before);
}

void TosGrid::captionModeChanged(uint8_t before) {
    if (captionMode() == before) return;
    if (quantity) quantity->invalidateText(true);
    changedOrBoxFlagged();
}

void TosGrid::checkCaptionMode() {
    if (!hasCaption() && rowCount() == 0) setCaptionMode(captionMode::automatic);
}

bool TosGrid::isSeamless() { return !drawsFrame() && !hasCaption() && outerBorder->totalWidth() == 0; }

double TosGrid::seamlessGap() const { return -2 * cellStyle->lineWidth; }

// Seamless tables stacked in a tree overlap by their shared line.
double TosGrid::spaceBefore(const TsubLayoutRecord& defaults) {
    if (spaceBeforeSteps == 0 && isSeamless()) return seamlessGap();
    return TosTree::spaceBefore(defaults);
}

double TosGrid::spaceAfter(const TsubLayoutRecord& defaults) {
    if (spaceAfterSteps == 0 && isSeamless()) return isExpanded() ? 0.0 : seamlessGap();
    return TosTree::spaceAfter(defaults);
}

double TosGrid::firstSubGap(const TsubLayoutRecord& record) {
    if (gapAboveSubs == 0 && isSeamless()) return seamlessGap();
    return TosTree::firstSubGap(record);
}

// ---- Grid geometry --------------------------------------------------------------------------------------

double TosGrid::rowBottom(int32_t i) const { return rowLinesOf(*this).end(i); }
double TosGrid::rowTop(int32_t i) const { return rowLinesOf(*this).start(i); }
double TosGrid::colRight(int32_t j) const { return colLinesOf(*this).end(j); }
double TosGrid::colLeft(int32_t j) const { return colLinesOf(*this).start(j); }

double TosGrid::minRowHeight() const {
    return TvxSysBase::stdLen10 + 2 * cellStyle->lineWidth + 2 * cellStyle->padding;
}

double TosGrid::maxRowBottom(int32_t i) const { return rowLinesOf(*this).innerLimit(i); }
double TosGrid::minColRight(int32_t j) const { return colLinesOf(*this).innerLimit(j); }
double TosGrid::minRowBottom(int32_t i) const { return rowLinesOf(*this).outerLimit(i); }
double TosGrid::maxColRight(int32_t j) const { return colLinesOf(*this).outerLimit(j); }

double TosGrid::setRowBottom(int32_t i, bool shift, double y) {
    if (!rowLines->isIndex(i)) return y;
    rowLinesOf(*this).setEnd(i, shift, y, maxRowBottom(i), [&] { return minRowBottom(i); });
    return rowBottom(i);
}

double TosGrid::setColRight(int32_t j, bool shift, double x) {
    if (!colLines->isIndex(j)) return x;
    colLinesOf(*this).setEnd(j, shift, x, minColRight(j), [&] { return maxColRight(j); });
    return colRight(j);
}

void TosGrid::refitRow(int32_t i) { setRowHeight(i, true, rowHeight(i)); }
void TosGrid::refitCol(int32_t j) { setColWidth(j, true, colWidth(j)); }

void TosGrid::appendRowLine() { rowLinesOf(*this).append(); }
void TosGrid::insertRowLine(int32_t i) { rowLinesOf(*this).insert(i); }
void TosGrid::removeRowLine(int32_t i) { rowLinesOf(*this).remove(i); }
void TosGrid::appendColLine() { colLinesOf(*this).append(); }
void TosGrid::insertColLine(int32_t j) { colLinesOf(*this).insert(j); }
void TosGrid::removeColLine(int32_t j) { colLinesOf(*this).remove(j); }

void TosGrid::ensureColLines(int32_t n) {
    while (colLines->count() < n) appendColLine();
}

int32_t TosGrid::rowAt(double y) const { return rowLinesOf(*this).at(y); }
int32_t TosGrid::colAt(double x) const { return colLinesOf(*this).at(x); }

TcoRect TosGrid::gridRect() const {
    if (rowCount() == 0 || colCount() == 0) return TcoRect{};
    return makeCoRect(gridLeft, gridTop, colRight(lastColIndex()), rowBottom(lastRowIndex()));
}

void TosGrid::moveGrid(double dx, double dy) {
    gridLeft += dx;
    colLines->addToAll(dx);
    gridTop += dy;
    rowLines->addToAll(dy);
}

// ---- Structure --------------------------------------------------------------------------------------------

void TosGrid::structureChanged() {
    rows->deleteEmptyRowsAndCols();
    u_incos_setContConns();
    changedOrBoxFlagged();
}

void TosGrid::fitCellsToContent() {
    for (TosGridCell* c : cellList(false)) {
        T2obj* o = c->contentObj();
        if (!o) continue;
        o->recalc();
        const int32_t r = c->rowIndex, col = c->colIndex;
        if (c->right() < c->minRight()) {
            setColRight(col + c->colSpan - 1, true, c->minRight());
            o->boxChanged = 1;
        }
        if (c->bottom() > c->maxBottom()) {
            setRowBottom(r + c->rowSpan - 1, true, c->maxBottom());
            o->boxChanged = 1;
        }
    }
}

// ---- Copy of the selected range -------------------------------------------------------------------------

std::unique_ptr<TosGrid> TosGrid::copySelectedRange() {
    int32_t r0 = 0, c0 = 0, rc = 0, cc = 0;
    if (!selectedRange(r0, c0, rc, cc)) return nullptr;
    std::unique_ptr<TosGrid> t = createWithTitle(u"table", rc, cc);
    cellStyle->assignTo(*t->cellStyle);
    for (int32_t i = r0; i < r0 + rc; ++i) t->rowLines->setItem(i - r0, t->rowTop(i - r0) - rowHeight(i));
    for (int32_t j = c0; j < c0 + cc; ++j) t->colLines->setItem(j - c0, t->colLeft(j - c0) + colWidth(j));
    for (int32_t i = r0; i < r0 + rc; ++i) {
        TosGridRow* target = t->rows->row(i - r0);
        for (int32_t j = c0; j < c0 + cc; ++j) {
            target->freeSlot(j - c0);
            if (TosGridCell* src = cell(i, j)) {
                auto copy = src->clone(target);
                // A merged cell that crosses the edge of the range is cut at the edge.
                copy->rowSpan = std::min(copy->rowSpan, rc - (i - r0));
                copy->colSpan = std::min(copy->colSpan, cc - (j - c0));
                target->slots[static_cast<size_t>(j - c0)] = std::move(copy);
            }
        }
    }
    // Slots whose source cell starts outside the range would be covered by nothing: each takes a
    // copy of the look of that cell, without its object.
    std::vector<uint8_t> cover(static_cast<size_t>(rc) * static_cast<size_t>(cc), 0);
    for (int32_t i = 0; i < rc; ++i)
        for (int32_t j = 0; j < cc; ++j)
            if (TosGridCell* c = t->rows->row(i)->slot(j))
                for (int32_t a = i; a < i + c->rowSpan; ++a)
                    for (int32_t b = j; b < j + c->colSpan; ++b)
                        cover[static_cast<size_t>(a) * static_cast<size_t>(cc) + static_cast<size_t>(b)] = 1;
    for (int32_t i = 0; i < rc; ++i)
        for (int32_t j = 0; j < cc; ++j) {
            if (cover[static_cast<size_t>(i) * static_cast<size_t>(cc) + static_cast<size_t>(j)]) continue;
            TosGridRow* target = t->rows->row(i);
            std::unique_ptr<TosGridCell> c;
            if (TosGridCell* src = coveringCell(r0 + i, c0 + j))
                c = src->clone(target);
            else
                c = std::make_unique<TosGridCell>(target);
            c->lid = -1;
            c->rowSpan = c->colSpan = 1;
            target->slots[static_cast<size_t>(j)] = std::move(c);
        }
    t->boxChanged = 1;
    return t;
}

// ---- Scripting ------------------------------------------------------------------------------------------

TObject* TosGrid::pyObject(TObject* module) {
    if (!pyHost && module && tableScripting().makeHost) {
        pyHost = tableScripting().makeHost(this, TtableScripting::hostTable);
        changedByte = 0;
    }
    return pyHost;
}

void TosGrid::dropPyObject() {
    if (pyHost && tableScripting().release) tableScripting().release(pyHost);
    pyHost = nullptr;
}

bool TosGrid::changedInRun() const {
    const TtableScripting& s = tableScripting();
    if (!s.runStamp) return false;
    int32_t a = 0, b = 0;
    s.runStamp(a, b);
    return a == runStamp[0] && b == runStamp[1] && changedByte != 0;
}

void TosGrid::setChangedInRun(bool flag) {
    const TtableScripting& s = tableScripting();
    if (s.runStamp) s.runStamp(runStamp[0], runStamp[1]);
    changedByte = flag ? 1 : 0;
}

}  // namespace trevix
