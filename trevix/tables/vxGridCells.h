// The cell model of a table: a full grid of rows by columns whose slots hold cells. A merged cell
// is stored once, in the top-left slot of its block; every other slot of the block is empty, and
// every empty slot is covered by exactly one stored cell.
//
// A cell does not hold its content: it keeps the Lid of one object of the doc, which lies on the
// doc's canvas and points back to the cell through its table Lid, row and column. The table
// re-stamps those back references after every structural change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vxHolders.h"

namespace trevix {

class T2obj;
class TfaceStyle;
class TfillStyle;
class TpenStyle;
class TfaceLighting;
class TosGrid;
class TosGridRow;
class TosGridRows;
class TosTree;
class TvxFile;
class TvxCanvas;
class Tbitem;
struct TnCellParam;
struct TnDeltaParam;

// Border kinds of a cell side.
namespace cellBorder {
inline constexpr uint8_t inherit = 0;
inline constexpr uint8_t none = 1;
inline constexpr uint8_t line = 2;
inline constexpr uint8_t highlight = 3;
inline constexpr uint8_t dots = 5;
}  // namespace cellBorder

class TosGridCell : public TcellBase {
public:
    // Flag bits.
    static constexpr uint8_t flagNeverSpread = 1;
    static constexpr uint8_t flagMargin = 2;
    static constexpr uint8_t flagRadius = 4;
    static constexpr uint8_t flagFullFace = 8;
    // Sides as setBorder and getBorder number them.
    static constexpr uint8_t sideLeft = 0;
    static constexpr uint8_t sideTop = 1;
    static constexpr uint8_t sideRight = 2;
    static constexpr uint8_t sideBottom = 3;

    explicit TosGridCell(TosGridRow* owner);
    ~TosGridCell() override;
    TosGridCell(const TosGridCell&) = delete;
    TosGridCell& operator=(const TosGridCell&) = delete;

    // ---- TcellBase
    T2obj* content() const override { return contentObj(); }
    bool hasAlignment() const override { return autoLayout; }
    int32_t alignCode() const override { return alignment; }
    bool placeContent(T2obj& content) override;
    bool fillFollowsContent() const override;
    Tcolor32 fillColor() const override;
    void setFillColor(Tcolor32 color) override;
    void setFillTexture(const std::string& name) override;

    // ---- model
    TosGrid* table() const;
    int32_t lastRow() const { return rowIndex + rowSpan - 1; }
    int32_t lastCol() const { return colIndex + colSpan - 1; }
    std::unique_ptr<TosGridCell> clone(TosGridRow* newOwner) const;
    // Every field into other; the borders as they are in effect here, and the table's default
    // fill where this cell inherits it, so that the copy keeps its look in another table.
    void assignTo(TosGridCell& other) const;
    void read(TvxFile& f);
    void write(TvxFile& f) const;

    // ---- style in effect (vxGridCellStyle.cpp)
    uint8_t ownBorderKind(uint8_t side) const;
    Tcolor32 ownBorderColor(uint8_t side) const;
    uint8_t borderKind(uint8_t side) const;
    Tcolor32 borderColor(uint8_t side) const;
    uint8_t borderLeftKind() const { return borderKind(sideLeft); }
    uint8_t borderRightKind() const { return borderKind(sideRight); }
    uint8_t borderTopKind() const { return borderKind(sideTop); }
    uint8_t borderBottomKind() const { return borderKind(sideBottom); }
    // The line width of a border kind in this cell's table.
    double borderWidth(uint8_t kind) const;
    // The width of the grid line on a side: the wider of this cell's and its neighbours'.
    double lineWidth(uint8_t side) const;
    const TfillStyle* fill() const;
    const TfillStyle* paintFill() const;
    // The frame pen's width, or the lighting depth when that is larger.
    double boxEdgeWidth() const;
    double padding(uint8_t side) const;
    bool hasMarginArea() const;
    // The rectangle of the cell's fill on a canvas whose pixel is px world units wide: a pixel more
    // to the right and downward closes the seams between cells; the outer left and top edges give
    // way to the table's border unless that side has none.
    TcoRect fillArea(double px) const;
    // The cell's first pass draws its fill over fillArea and nothing else: it has no margin area,
    // no rounded corners, no frame pen and no content.
    bool drawsOnlyItsFill() const;
    bool hasBox() const;

    // ---- edges and rectangles (y up)
    double left() const;
    double right() const;
    double top() const;
    double bottom() const;
    double width() const { return right() - left(); }
    double height() const { return top() - bottom(); }
    TcoRect rect() const;
    TcoRect innerRect() const override;
    TcoRect boxRect() const;
    TcoRect frameRect() const;
    TcoRect contentRect() const;
    TcoRect paddedRect() const;
    TcoRect insetRect() const;
    double contentWidth() const;
    double contentHeight() const;
    double minWidth() const;
    double minHeight() const;
    double minRight() const { return left() + minWidth(); }
    double maxBottom() const { return top() - minHeight(); }
    // The room left around the held object inside the padded rectangle.
    double spareWidth() const;
    double spareHeight() const;

    // ---- setters
    void setRight(double x, bool shift);
    void setWidth(double w, bool shift);
    void setBottom(double y, bool shift);
    void setHeight(double h, bool shift);
    void setMargin(double m);
    void setMarginColor(Tcolor32 c);
    void setMarginAndColor(double m, Tcolor32 c);
    void setRadius(double r);
    void setFramePen(const TpenStyle& pen);
    void setLighting(const TfaceLighting* lighting);
    void setBorder(uint8_t side, uint8_t kind, Tcolor32 color);
    void getBorder(uint8_t side, uint8_t& kind, Tcolor32& color) const;
    void setAlign(uint8_t align, bool autoLay);
    // Whether a colour given to the cell may spread to its object (flagNeverSpread cleared).
    void setNeverSpread(bool never) {
        flags = never ? uint8_t(flags | flagNeverSpread) : uint8_t(flags & ~flagNeverSpread);
    }
    bool neverSpreads() const { return (flags & flagNeverSpread) != 0; }
    // Spread mode 0 the cell, 1 the cell and its item, 2 the item.
    void applyFill(const TfillStyle& f, uint8_t spread);
    void applyColor(Tcolor32 c, uint8_t spread);
    void clearLeftEdge();

    // ---- content
    T2obj* contentObj() const;
    Tbitem* contentItem() const;
    TosTree* contentTree() const;
    // The held object, else this cell; and the last shown sub-item of a held expanded tree.
    TObject* representative() const;
    TObject* lastRepresentative() const;
    T2obj* putNewItem(const std::u16string& text);

    // ---- export (vxGridExport.cpp)
    // Pass 0 writes the margin area, the box and the held object; passes 1 to 6 the lines of
    // the sides in the mask (bits 1 left, 2 top, 4 right, 8 bottom) whose kind belongs to the
    // pass: 1 and 2 dots, 3 and 4 lines, 5 and 6 highlights, left and top in the odd passes.
    void writeSvg(TvxFile& f, int32_t pass, uint8_t sides) const;
    // The same passes onto a canvas.
    void draw(TvxCanvas& canvas, int32_t pass, uint8_t sides) const;
    // The selection and hover tint: the content rectangle less 1 mm, filled with the colour.
    void fillSelection(TvxCanvas& canvas, Tcolor32 color) const;
    // CSS declarations, each starting with a blank and ending with ";".
    void cssStyle(std::string& text) const;
    void cssBoxStyle(std::string& text) const;

    // ---- navigation (vxGridNav.cpp)
    bool moveByDelta(TnCellParam& delta, TosGridCell*& target);
    bool applyColDelta(TnDeltaParam& delta, TosGridCell*& target);
    bool applyColDeltaFrom(int32_t col, TnDeltaParam& delta, TosGridCell*& target);
    bool findInCols(TnDeltaParam& delta, TosGridCell*& target);
    bool findInRows(TnDeltaParam& delta, TosGridCell*& target);

    // ---- scripting objects
    TObject* pyCell(TObject* module);
    TObject* pyQ(TObject* module);

    // ---- fields, in their order
    uint8_t flags = 0;
    TosGridRow* row = nullptr;
    bool selected = false;
    int32_t rowIndex = -1;
    int32_t colIndex = -1;
    int32_t rowSpan = 1;
    int32_t colSpan = 1;
    double margin = 0;
    Tcolor32 marginColor = 0xFFFFFFFF;  // -1: none
    std::unique_ptr<TfaceStyle> face;
    double radius = 0;
    uint8_t paddingSides = 15;
    uint8_t leftKind = 0;
    Tcolor32 leftColor = 0;
    uint8_t rightKind = 0;
    Tcolor32 rightColor = 0;
    uint8_t topKind = 0;
    Tcolor32 topColor = 0;
    uint8_t bottomKind = 0;
    Tcolor32 bottomColor = 0;
    int32_t lid = -1;
    uint8_t alignment = 8;
    bool autoLayout = true;
    TObject* pyCellRef = nullptr;  // made on demand by the scripting bridge; not stored
    TObject* pyQRef = nullptr;

private:
    void updateMarginFlag();
};

class TosGridRow : public TObject {
public:
    explicit TosGridRow(TosGridRows* owner) : rows(owner) {}
    static std::unique_ptr<TosGridRow> createWithCells(int32_t count, TosGridRows* owner);

    int32_t slotCount() const { return static_cast<int32_t>(slots.size()); }
    TosGridCell* cellAt(int32_t rowIndex, int32_t col) const;
    TosGridCell* slot(int32_t col) const;
    void setCell(int32_t col, TosGridCell* cell);
    // Frees the cell of the slot and empties it.
    void freeSlot(int32_t col);
    TosGrid* table() const;
    bool hasStoredCell() const;
    bool hasExpandedItem() const;
    std::unique_ptr<TosGridRow> clone(TosGridRows* newOwner) const;
    void copyTo(TosGridRow& target) const;
    void write(TvxFile& f, int32_t rowIndex) const;

    TosGridRows* rows = nullptr;
    std::vector<std::unique_ptr<TosGridCell>> slots;
};

class TosGridRows : public TObject {
public:
    explicit TosGridRows(TosGrid* owner) : table(owner) {}

    // ---- lookups
    int32_t rowCount() const { return static_cast<int32_t>(list.size()); }
    int32_t colCount() const { return list.empty() ? 0 : list[0]->slotCount(); }
    bool isEmpty() const { return list.empty() || colCount() == 0; }
    TosGridRow* row(int32_t index) const;
    TosGridCell* cellAt(int32_t r, int32_t c) const;
    void setCellAt(int32_t r, int32_t c, TosGridCell* cell);
    TosGridCell* findCoveringCell(int32_t r, int32_t c, int32_t& r0, int32_t& c0) const;
    TosGridCell* coveringCell(int32_t r, int32_t c) const;

    // ---- structure
    void insertRows(int32_t at, int32_t count, bool keepSizes, int32_t templateRow);
    void insertCols(int32_t at, int32_t count, bool keepSizes, int32_t templateCol);
    void appendRows(int32_t count, int32_t cols);
    void insertBlankRows(int32_t at, int32_t count, int32_t cols);
    void deleteRows(int32_t at, int32_t count);
    void deleteCols(int32_t at, int32_t count);
    void deleteEmptyRows();
    void deleteEmptyCols();
    void deleteEmptyRowsAndCols();
    void clampMerge(int32_t r, int32_t c, int32_t& h, int32_t& w) const;
    bool canMerge(int32_t r, int32_t c, int32_t h, int32_t w) const;
    bool merge(int32_t r, int32_t c, int32_t h, int32_t w);
    void unmerge(int32_t r, int32_t c, bool splitCols, bool splitRows);
    void unmergeIfSpanned(int32_t r, int32_t c, bool splitCols, bool splitRows);
    int32_t splitCellCols(int32_t r, int32_t c, int32_t n);
    int32_t splitCellRows(int32_t r, int32_t c, int32_t n);
    int32_t splitCols(int32_t r, int32_t c, int32_t n, int32_t rows, int32_t cols);
    int32_t splitRows(int32_t r, int32_t c, int32_t n, int32_t rows, int32_t cols);
    // True when every empty slot is covered by exactly one stored cell and no block leaves the
    // grid; the structural operations keep this.
    bool isConsistent() const;

    // ---- persistence and copy
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    void copyTo(TosGridRows& other) const;
    void clear() { list.clear(); }

    TosGrid* table = nullptr;
    std::vector<std::unique_ptr<TosGridRow>> list;

private:
    void doMerge(int32_t r, int32_t c, int32_t h, int32_t w);
    void splitRowCols(TosGridCell& cell, int32_t r, int32_t c, int32_t rowSpanOfParts);
    void spanColsFrom(int32_t r, int32_t c, int32_t span);
    std::unique_ptr<TosGridCell> copyOf(const TosGridCell& source, int32_t r, int32_t rowSpanValue,
                                        int32_t colSpanValue);
};

}  // namespace trevix
