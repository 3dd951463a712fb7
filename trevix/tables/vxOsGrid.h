// TosGrid: the table object of a doc. A structured object that lies on the canvas like any other
// and carries a grid of cells (the cell model of vxGridCells), the positions of its grid lines,
// the table-wide styles (outer border, default cell style, table face, caption face), the
// caption, and one selection of a block of cells.
//
// The caption is the object's quantity: a one-line rich text shown above the grid, or left of it
// when the table is a tree item. A table without caption lets its top-left cell play that role.
//
// Rows count downward from the grid top, so a row's top is greater than its bottom (y up).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/model/vxHolders.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxPaste.h"
#include "trevix/tables/vxCaptionedTree.h"
#include "trevix/tables/vxGridCells.h"

namespace trevix {

class TcoList;
struct TstyleOptions;
class TvxPopModel;
class TosGridBorderStyle;
class TosGridCellStyle;

namespace captionMode {
inline constexpr uint8_t automatic = 0;
inline constexpr uint8_t left = 1;
inline constexpr uint8_t above = 2;
inline constexpr uint8_t none = 3;
}  // namespace captionMode

// The stream versions below which the table's caption mode bytes, and its tree parts and both
// marker bytes, are absent.
inline constexpr int32_t versionGridCaptionMode = 16;

// What the table's hit test found under the pointer.
namespace gridHit {
inline constexpr int32_t emptyCell = 97;
inline constexpr int32_t caption = 124;
inline constexpr int32_t rowHandle = 201;
inline constexpr int32_t colHandle = 202;
inline constexpr int32_t rowLine = 203;
inline constexpr int32_t colLine = 204;
inline constexpr int32_t objectCell = 283;
}  // namespace gridHit

// The table's own interaction modes.
namespace gridMode {
inline constexpr int16_t tableProps = 174;
inline constexpr int16_t rowPressed = 176;
inline constexpr int16_t rowDrag = 177;
inline constexpr int16_t colPressed = 178;
inline constexpr int16_t colDrag = 179;
inline constexpr int16_t rowLinePressed = 180;
inline constexpr int16_t rowLineDrag = 181;
inline constexpr int16_t colLinePressed = 182;
inline constexpr int16_t colLineDrag = 183;
inline constexpr int16_t cellPressed = 184;
inline constexpr int16_t rangeDrag = 185;
inline constexpr int16_t cellMode = 186;
inline constexpr int16_t wholePressed = 310;
inline constexpr int16_t wholeState = 311;
inline constexpr int16_t captionlessState = 312;
}  // namespace gridMode

// The row-handle and column-handle cursors.
inline constexpr int32_t gridCursorRow = 30;
inline constexpr int32_t gridCursorCol = 31;

// Whether an object matches a search step of a cell address: by its scripting quantity (kind 3),
// as the object itself (4) or by its label (5).
bool gridObjectMatches(T2obj* o, const TnDeltaParam& d);

class TosGrid;
class TosGridCell;

// The dialogs of the table commands, installed by the table UI; a command whose dialog is missing
// does nothing.
struct TgridDialogs {
    std::function<void(TosGrid& table)> tableProps;
    // Without its own, the cell properties use the object UI's cell dialog.
    std::function<void(TosGrid& table, TosGridCell& cell)> cellProps;
    std::function<void(TosGrid& table, TosGridCell& cell)> cellBack;
    std::function<void(TosGrid& table, TosGridCell& cell)> cellObjects;
    std::function<void(TosGrid& table, TosGridCell& cell)> cellBorder;
};
TgridDialogs& gridDialogs();

class TosGrid : public TcaptionedTree, public TtableHolder, public TtableCommands, public TpastedTable {
public:
    // An empty table: no rows, no columns, every part at its default.
    TosGrid();
    ~TosGrid() override;

    // A table titled title of rows x cols new cells, each line at its minimum size.
    static std::unique_ptr<TosGrid> createWithTitle(const std::u16string& title, int32_t rows, int32_t cols);
    // A table read from another program: "Table" of the event's rows and columns, with its
    // column widths (vxGridPaste.cpp).
    static std::unique_ptr<TosGrid> createPasted(const TimportEvent& table);

    // ---- TpastedTable
    void pastedCellFormat(const TimportEvent& cell) override;
    void pastedCellContent(int32_t row, int32_t col, T2obj& content) override;
    void pastedTableDone() override;

    // ---- operations of the bases
    int32_t u_classid() override;
    // A table takes object actions (a DKest) as a plain item does.
    bool canHaveDKest() override { return true; }
    void createActions() override;
    std::string typeCaption() const override;
    std::string u_get_vxoActionName() override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void u_pstConns1_getNewLids(TCList& sourceLids) override;
    void u_incos_setContConns() override;
    void toIdle() override;
    void initBox() override;
    // The layout: caption, grid and the box around them, then the held objects in their cells.
    void recalc() override;
    // The sub-items hang below the caption and the grid.
    double ownContentBottom() override;
    double facePenWidth() const;
    // The caption row: the box's top band down to just below the grid's top line; empty at the
    // box's top-left corner without caption. The row inset for its fill, or for its frame.
    TcoRect captionRowRect() const;
    TcoRect captionRowBox(bool forFrame) const;
    // The rectangle of the caption face behind the caption text: the text's box widened by up
    // to a millimetre on each side (on the left to before the list marker), within the caption
    // row.
    TcoRect captionTextBox();
    // The caption face, when it shows, then the caption text; in SVG the same before the parts.
    void drawQ(TvxCanvas& canvas) override;
    void svgParts(TvxFile& f) override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    void prepareHeader() override;
    bool canBeTreeItem() const override;
    bool canBeCellContent() const override;
    bool canBeConnected() override;
    bool canSnapTo(T2obj* other) override;
    void unlinkAll() override;
    void markDependants(int32_t mode) override;
    void enterTree(T2obj* tree, int32_t index) override;
    void leaveTree() override;
    Tcolor32 markerAutoColor() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void moveParts(double dx, double dy) override;
    void relayoutParts() override;
    void initKindData() override;
    void readKindData(TvxFile& f) override;
    void writeKindData(TvxFile& f) override;
    void copyKindData(TosTree& other) override;
    void afterRead() override;
    void collectUsedFiles(TusedFiles& set) override;

    // ---- TtableHolder
    TcellBase* cellAt(int32_t row, int32_t col) override;
    void registerInCell(T2obj& member, int32_t row, int32_t col) override;
    void unregisterFromCell(T2obj& member) override;
    bool isCurrentCell(const TcellBase* cell) const override;
    TcellBase* cellUnderPointer() const override;
    TcellBase* cellInLastRow(int32_t col) override;
    TcellBase* cellInFirstRow(int32_t col) override;
    T2obj* anchorObject() override;
    // The held object's cell is selected and the selection dragged to its neighbour in the key's
    // direction, the table in cell mode; without a neighbour a captionless table at its top or
    // bottom edge in a tree takes the key for the tree.
    bool arrowFromHeld(T2obj& held, int16_t key) override;

    // ---- TtableCommands
    void cellSpan(const TcellBase& cell, int32_t& firstRow, int32_t& firstCol, int32_t& lastRow,
                  int32_t& lastCol) const override;
    void selectRows(int32_t first, int32_t last) override;
    void selectColumns(int32_t first, int32_t last) override;
    void insertRows(int32_t at, int32_t count, int32_t modelRow) override;
    void insertColumns(int32_t at, int32_t count, int32_t modelCol) override;
    void splitCell(TcellBase& cell, int32_t count, bool intoRows) override;
    void focusCell(TcellBase& cell) override;
    TcellBase* currentCell(int32_t& row, int32_t& col) override;

    // ---- caption
    uint8_t captionMode() const;
    bool hasCaption() const { return captionMode() != captionMode::none; }
    TosGridCell* captionCell() const;
    T2obj* captionObj() const;
    // A captionless table hands its hint, note and new linked doc to the object in its caption cell.
    std::u16string hintText() override;
    void note_show() override;
    void u_note_hide() override;
    void newLinkedDoc() override;
    void setCaptionMode(uint8_t mode);
    void checkCaptionMode();
    // What the pen dialog may edit of the table's pens (the caption bar's, the cells' back pens):
    // every pen kind, and a pen painting with a fill. True when any option is editable.
    bool facePenOptions(TstyleOptions& options);
    bool isSeamless();
    double seamlessGap() const;
    double spaceBefore(const TsubLayoutRecord& defaults) override;
    double spaceAfter(const TsubLayoutRecord& defaults) override;
    double firstSubGap(const TsubLayoutRecord& record) override;

    // ---- grid geometry
    double rowTop(int32_t i) const;
    double rowBottom(int32_t i) const;
    double rowHeight(int32_t i) const { return rowTop(i) - rowBottom(i); }
    double colLeft(int32_t j) const;
    double colRight(int32_t j) const;
    double colWidth(int32_t j) const { return colRight(j) - colLeft(j); }
    double minRowHeight() const;
    double minColWidth() const { return minRowHeight(); }
    double maxRowBottom(int32_t i) const;
    double minColRight(int32_t j) const;
    double minRowBottom(int32_t i) const;
    double maxColRight(int32_t j) const;
    double setRowBottom(int32_t i, bool shift, double y);
    double setColRight(int32_t j, bool shift, double x);
    double setRowHeight(int32_t i, bool shift, double h) { return setRowBottom(i, shift, rowTop(i) - h); }
    double setColWidth(int32_t j, bool shift, double w) { return setColRight(j, shift, colLeft(j) + w); }
    void refitRow(int32_t i);
    void refitCol(int32_t j);
    void insertRowLine(int32_t i);
    void appendRowLine();
    void removeRowLine(int32_t i);
    void insertColLine(int32_t j);
    void appendColLine();
    void removeColLine(int32_t j);
    void ensureColLines(int32_t n);
    int32_t rowAt(double y) const;
    int32_t colAt(double x) const;
    TcoRect gridRect() const;
    void moveGrid(double dx, double dy);

    // ---- structure
    void structureChanged();
    void fitCellsToContent();

    // ---- cells (vxGridSelect.cpp)
    TosGridCell* cell(int32_t row, int32_t col) const { return rows->cellAt(row, col); }
    TosGridCell* coveringCell(int32_t row, int32_t col) const { return rows->coveringCell(row, col); }
    TosGridCell* findCoveringCell(int32_t row, int32_t col, int32_t& r0, int32_t& c0) const {
        return rows->findCoveringCell(row, col, r0, c0);
    }
    int32_t rowCount() const { return rows->rowCount(); }
    int32_t colCount() const { return rows->colCount(); }
    int32_t lastRowIndex() const { return rowCount() - 1; }
    int32_t lastColIndex() const { return colCount() - 1; }
    bool isValidSlot(int32_t row, int32_t col) const {
        return row >= 0 && row <= lastRowIndex() && col >= 0 && col <= lastColIndex();
    }
    T2obj* cellObj(int32_t row, int32_t col) const;
    TosGridCell* firstEmptyCell() const;
    TosGridCell* neighbourCell(int32_t row, int32_t col, uint8_t direction) const;
    TosGridCell* neighbourOf(const TosGridCell& c, uint8_t direction) const;
    // The keyboard's form: without a neighbour, the tables stacked above and below in a tree.
    TosGridCell* neighbourCellAcross(int32_t row, int32_t col, uint8_t direction);
    std::vector<TosGridCell*> cellList(bool selectedOnly) const;
    bool rowHasMatch(int32_t row, const TnDeltaParam& delta) const;
    bool colHasMatch(int32_t col, const TnDeltaParam& delta) const;
    void setCellObject(T2obj* object, int32_t row, int32_t col);

    // The slot of a stored cell; false for a cell of another table.
    bool slotOf(const TcellBase* c, int32_t& row, int32_t& col) const;

    // ---- selection (vxGridSelect.cpp)
    bool hasSelection() const { return anchorCol != -1 && anchorRow != -1; }
    TosGridCell* anchorCell() const;
    TosGridCell* selectedCell() const;
    bool selectedRange(int32_t& r0, int32_t& c0, int32_t& rc, int32_t& cc) const;
    bool isSingleSelection() const;
    bool isMultiSelection() const;
    bool isEmptySingleSelection() const;
    bool isFilledSingleSelection() const;
    bool isCaptionCellSelected() const;
    void setSelection(int32_t aRow, int32_t aCol, int32_t rowExt, int32_t colExt);
    bool selectCell(TosGridCell* c);
    void dragSelection(int32_t row, int32_t col, bool& changed);
    void clearSelection();
    void selectRowRange(int32_t first, int32_t count);
    void selectColRange(int32_t first, int32_t count);
    bool isRangeRectangular() const;
    std::vector<T2obj*> selectedObjects() const;
    bool hasSelectedObject() const;
    bool slotInSelection(int32_t row, int32_t col) const;
    bool pointInSelection(double x, double y) const;
    void markSelectedCells();

    // ---- iteration
    void resetIter();
    bool nextCell(bool any);

    // ---- export (vxGridExport.cpp)
    // The table element with its caption row and cells, written without line breaks; gap is
    // the room above the table in its tree.
    void writeHtmlTable(TvxFile& f, double gap);
    // The seamless table placed flush above this one in a tree, and the one below that has this
    // one above it; nil for none.
    TosGrid* seamlessAbove();
    TosGrid* seamlessBelow();
    // The seven passes over the cells, last row first and in each row the last column first.
    void writeCellsSvg(TvxFile& f);
    void drawCells(TvxCanvas& canvas);
    // The outer border's two lines: wA, the outer one in the first colour, and wB, the inner one
    // in the second colour, together filling the allowance between grid and table rectangle.
    void outerLineWidths(double& wA, double& wB) const;
    double outerAllowance() const;
    // The grid rectangle widened by the allowance (at the bottom by 1.5 cell lines without an
    // outer border).
    TcoRect tableRect() const;
    void drawBody(TvxCanvas& canvas) override;
    void svgExport(TvxFile& f) override;
    // The caption row, the parts, the outer border and the cells.
    void svgTable(TvxFile& f);
    void htmlExport(TvxFile& f, bool inCell) override;
    // The table's row in the item table of its tree (htmlTreeRow): beside its list marker when
    // the item table has a marker column.
    void htmlOwnRow(TvxFile& f, const ThtmlRowFrame& frame) override;
    // The shape that the table's glow or drop shadow follows when the table draws no tree frame
    // of its own.
    void effectOutline(TbgzEffect& effect);
    // The intermediate doc: the caption paragraph, then the table with its merges, cell sizes,
    // fills and alignments, each held object writing itself into its cell.
    void writeSelfCDoc(TcDoc& cdoc, int32_t level) override;
    // The table as a whole: itself, then its notes.
    void toCDoc(TcDoc& cdoc, int32_t level) override;
    void writeRichTable(TcDoc& cdoc, int32_t level);

    // ---- commands (vxGridCommands.cpp)
    // The menu command of the signal; ids the table does not know go to the shared commands.
    virtual void doMenuCmd();
    // "Visual Properties" (and the key 1) of the table itself, or of a cell's content for its
    // table: the table's properties, as its own menu's "Table / Properties".
    void visualPropsCmd() override;
    // The structural, cell, dialog and maker commands by id (188 to 198, 316 to 318, 334, 335, 436 to 438,
    // 593, 642, 701 to 706, 840 to 848); false for other ids. Each
    // that changes the doc opens its history step first; a read-only table changes nothing but
    // still copies (317).
    bool runTableCommand(int32_t id);
    // The count for an insertion, asked through the integer choice (1 when nobody asks).
    int32_t askCount(const std::string& caption);
    // Puts the selected range, with the objects of its cells, on the object clipboard as a table
    // (content kind 1); false when there is no selection or a merged cell crosses its edge.
    bool copyRangeToClipboard();
    void deleteSelectedCellObjects();
    // The clipboard pastes into the empty cell at (row, col) while no several cells are
    // selected: copied cells when each lands on an empty cell of the same spans, copied objects
    // when the first can live in a cell, trees, texts, slides, symbols, doc links and rich text
    // always, another program's content when a general paste can read it.
    bool canPasteInto(int32_t row, int32_t col);
    bool cellsFitAt(const TosGrid& clip, int32_t r0, int32_t c0) const;
    // One history step; false, with the table in its selected state, when nothing was pasted.
    bool pasteIntoCell(int32_t row, int32_t col);
    // Some selected cell holds an object.
    bool selectedCellHoldsObject() const;
    // The wrap width (doc units, -1 manual breaking) for the texts of the selected cells'
    // objects.
    void applyLineBreakToSelected(double width);
    // A new item of layout 2 in the cell at (row, col), with the text as its caption or with an
    // empty rich text, taking the cell's fill colour when the cell has a solid fill. It does not
    // look whether the cell is empty; newItemInCell keeps a cell's object and makes one only for
    // an empty cell.
    T2obj* makeItemInCell(int32_t row, int32_t col, const std::u16string& text);
    // A new Kest of the layout (0 to 5) or chart of the kind (0 to 8) in an empty cell, made by
    // the makers their subsystems install; with takeFocus the table goes idle and the new
    // object takes the signal. The cell's object; nil when no maker is installed.
    T2obj* newKestInCell(uint8_t layout, int32_t row, int32_t col, bool takeFocus);
    T2obj* newChartInCell(uint8_t kind, int32_t row, int32_t col, bool takeFocus);
    // With startEditing the table goes idle and the new item takes the signal.
    T2obj* newItemInCell(int32_t row, int32_t col, bool startEditing = false);

    // ---- pointer and keys (vxGridInteract.cpp)
    bool hitTest(TSL& s) override;
    void u_actOnSignal(TSL& s) override;
    void setHoverCursor(TSL& s) override;
    void onHover() override;
    // The selected state: with the caption text shown, the table selected with its text; else
    // the whole-table state.
    void showNoteState() override;
    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    // The area of the caption beside the grid; invalid without caption.
    TcoRect captionRect() const;
    // The grid part of the hit test at the point (x, y): handles, lines and cells; sets the cell
    // under the pointer and its slot.
    bool hitGrid(TSL& s, double x, double y);
    bool hitGridParts(TSL& s, double x, double y);
    // Mode 186 after a command or a release; with flag, a selected caption cell gives the
    // whole-table state of a captionless table.
    void enterCellMode(bool flag);
    // The cell popup (the caption-cell variant for a lone caption cell) in mode 89; the table
    // UI installs the opener (kind 0 cell menu, 1 caption-cell menu, 2 object menu).
    void showCellPopup();
    // The popup of the table as an object (the caption, the symbol, the frame), for the hit code.
    void showObjectPopup(int32_t hitCode);
    void showMenu() override;
    // Mode 89 and the popup of that kind (0 cell menu, 1 caption-cell menu, 2 object menu); the
    // press that opened it is spent.
    void openGridPopup(int32_t kind);
    // Idle requests that a captionless table passes to its caption cell: the keyboard menu,
    // Insert, V, the arrows that lead onward from it, and symbol, tick and colour for the
    // cell's object; false leaves them to the table and its tree.
    bool captionCellRequest();
    static std::function<void(TosGrid& table, int32_t kind)>& popupOpener();
    // The items of the cell popup (vxGridPop.cpp), each enabled as the table's state allows; the
    // caption-cell variant for a lone selected caption cell.
    void buildCellMenu(TvxPopModel& menu, bool captionVariant);
    // The table goes idle and the object takes the signal (and acts on it with act).
    void handOver(T2obj& o, bool act);

    // ---- row and column moves (vxGridMoves.cpp)
    // A band is the run of rows (columns) around one that no merged cell crosses.
    // Where the band of source goes when dropped over the row (column) under the pointer: the
    // last row of the band under it below, its first row above; -1 inside its own band or for a
    // source outside the table.
    int32_t rowMoveTarget(int32_t source, int32_t under) const;
    int32_t colMoveTarget(int32_t source, int32_t under) const;
    // The rows first .. first + count - 1 with their heights moved to start at row to; false
    // when nothing moved.
    bool moveRows(int32_t first, int32_t count, int32_t to);
    bool moveCols(int32_t first, int32_t count, int32_t to);
    // The drop of a row (column) drag: one history step, also when nothing moves.
    bool dropRow(int32_t source, int32_t under);
    bool dropCol(int32_t source, int32_t under);

    // ---- changes to every selected cell, for the cell dialogs and style signals
    // (vxGridApply.cpp); each marks the table for repainting.
    // sides: bits 1 left, 2 top, 4 right, 8 bottom.
    void applyBordersToSelected(const TosGridCell& prototype, uint8_t sides);
    void applyPaddingSidesToSelected(const TosGridCell& prototype, uint8_t mask);
    void applyMarginToSelected(Tcolor32 color, double margin);
    void applyRadiusToSelected(double radius);
    void applyFlagToSelected(bool neverSpread);
    void applyFillToSelected(const TfillStyle& fill, uint8_t spread);
    // A solid fill of the colour for cell and item; colour 0 clears only the items' fill.
    void applyColorToSelected(Tcolor32 color);
    void applyTextureToSelected(const std::string& name, uint8_t spread);
    void applyPenToSelected(const TpenStyle& pen);
    void applyLightingToSelected(const TfaceLighting* lighting);
    void applyAlignToSelected(uint8_t alignment, bool fit);

    // ---- scripting
    TObject* pyObject(TObject* module);
    void dropPyObject();
    bool changedInRun() const;
    void setChangedInRun(bool flag);

    // ---- fields, in their order
    T2obj* iterObj = nullptr;  // the cell iterator's state; transient
    TosGridCell* iterCell = nullptr;
    int32_t iterRow = 0;
    int32_t iterCol = -1;
    uint8_t captionModeByte = 0;
    uint8_t reservedByte = 0;
    TosGridCell* hoverCell = nullptr;
    int32_t hoverRow = -1;
    int32_t hoverCol = -1;
    int32_t hoverRowLine = -1;
    int32_t hoverColLine = -1;
    int32_t movingRow = -1;
    int32_t movingCol = -1;
    int32_t draggedRowLine = -1;
    int32_t draggedColLine = -1;
    std::unique_ptr<TfaceStyle> tableFace;
    std::unique_ptr<TosGridBorderStyle> outerBorder;
    std::unique_ptr<TosGridRows> rows;
    double gridTop = 0;
    double gridLeft = 0;
    std::unique_ptr<TcoList> rowLines;
    std::unique_ptr<TcoList> colLines;
    std::unique_ptr<TosGridCellStyle> cellStyle;
    int32_t anchorCol = -1;
    int32_t anchorRow = -1;
    int32_t colExtent = 0;
    int32_t rowExtent = 0;
    uint8_t copying = 0;
    TObject* pyHost = nullptr;  // the scripting bridge's table object; not built in this program
    uint8_t changedByte = 0;
    int32_t runStamp[2] = {0, 0};
    // Where the guide of a line drag and the target line of a row or column drag are, and what
    // the marks drew last (transient).
    double guideAt = 0;
    double guideDrawnAt = 0;
    double targetLineAt = 0;
    TcoRect barDrawn;
    TcoRect tintDrawn;

protected:
    // The contents of the cells.
    std::vector<T2obj*> heldObjects() override;

private:
    void initGridData();
    void styleSignal();
    void visitCellPasses(const std::function<void(TosGridCell&, int32_t, uint8_t)>& each);
    bool runDialogCommand(int32_t id);
    bool runMakerCommand(int32_t id);
    T2obj* newMadeInCell(std::unique_ptr<T2obj> made, int32_t row, int32_t col, bool takeFocus);
    void cellPress();
    void cellRightClick();
    void wholeTablePress();
    void enterWholeState();
    void enterCaptionlessState();
    void lineBandDragStart(bool rowsWay);
    void gridLineDragStart(bool rowsWay);
    void onCellMode();
    void extendSelectionByKey(int16_t key);
    void onGridMode();
    TosGridCell* cellUnderPointer(TSL& s);
    void trackBandTarget(bool rowsWay);
    void onCaptionlessState();
    // Line lists that do not match the grid (a damaged doc) are padded or cut to it.
    void repairLines();
    uint8_t effectiveMode(uint8_t stored) const;
    void captionModeChanged(uint8_t before);
    std::unique_ptr<TosGrid> copySelectedRange();
};

}  // namespace trevix
