#include "tablesTestSupport.h"

#include "trevix/foundation/vxSimple.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TgridSelection : public TtablesTest {};

std::string selectedPicture(const TosGrid& t) {
    std::string s;
    for (int32_t r = 0; r < t.rowCount(); ++r) {
        if (r) s += "/";
        for (int32_t c = 0; c < t.colCount(); ++c) {
            const TosGridCell* cell = t.rows->row(r)->slot(c);
            s += !cell ? '.' : cell->selected ? 'x' : 'o';
        }
    }
    return s;
}

TEST_F(TgridSelection, RangesAreTheBlockOfTheirTwoCornerCells) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 4, 4);
    t->rows->merge(1, 1, 2, 2);
    int32_t r0 = 0, c0 = 0, rc = 0, cc = 0;
    EXPECT_FALSE(t->selectedRange(r0, c0, rc, cc));
    // From the merged cell to (0, 0).
    t->setSelection(1, 1, -1, -1);
    ASSERT_TRUE(t->selectedRange(r0, c0, rc, cc));
    EXPECT_EQ((std::vector<int32_t>{r0, c0, rc, cc}), (std::vector<int32_t>{0, 0, 3, 3}));
    EXPECT_EQ(selectedPicture(*t), "xxxo/xx.o/x..o/oooo");
    EXPECT_TRUE(t->isMultiSelection());
    EXPECT_TRUE(t->isRangeRectangular());
    // Dragged from (3, 3) up to (0, 2): the merged cell crosses the range's edge.
    bool changed = false;
    t->clearSelection();
    t->dragSelection(3, 3, changed);
    EXPECT_TRUE(changed);
    t->dragSelection(0, 2, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(t->rowExtent, -3);
    EXPECT_EQ(t->colExtent, -1);
    t->dragSelection(0, 2, changed);
    EXPECT_FALSE(changed);
    ASSERT_TRUE(t->selectedRange(r0, c0, rc, cc));
    EXPECT_EQ((std::vector<int32_t>{r0, c0, rc, cc}), (std::vector<int32_t>{0, 2, 4, 2}));
    EXPECT_FALSE(t->isRangeRectangular());
    EXPECT_TRUE(t->slotInSelection(2, 1));  // the merged cell overlaps the range
    EXPECT_FALSE(t->slotInSelection(3, 0));
    // A whole cell; rows and columns.
    EXPECT_TRUE(t->selectCell(t->cell(1, 1)));
    EXPECT_TRUE(t->isSingleSelection());
    EXPECT_EQ(t->rowExtent, 1);
    t->selectRows(2, 3);
    EXPECT_EQ(selectedPicture(*t), "oooo/ox.o/x..x/xxxx");
    t->selectColumns(0, 0);
    EXPECT_EQ(selectedPicture(*t), "xooo/xo.o/x..o/xooo");
    t->toIdle();
    EXPECT_FALSE(t->hasSelection());
    EXPECT_EQ(selectedPicture(*t), "oooo/oo.o/o..o/oooo");
}

TEST_F(TgridSelection, CellsAreSelectedAndWalkedThroughTheirObjects) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 3);
    addItemInCell(doc, *t, 0, 0, u"a");
    Tbitem* b = addItemInCell(doc, *t, 0, 1, u"b");
    // selectCell without a cell takes the first one without an object.
    EXPECT_TRUE(t->selectCell(nullptr));
    EXPECT_EQ(t->anchorCell(), t->cell(0, 2));
    EXPECT_TRUE(t->isEmptySingleSelection());
    addItemInCell(doc, *t, 0, 2, u"c");
    t->clearSelection();
    EXPECT_FALSE(t->selectCell(nullptr));
    EXPECT_FALSE(t->hasSelection());
    t->setSelection(0, 0, 0, 1);
    EXPECT_EQ(t->selectedObjects().size(), 2u);
    // An object gone behind the table's back is skipped, and its cell holds nothing after.
    doc.lidTable->unregister(b);
    std::vector<std::u16string> seen;
    t->resetIter();
    while (t->nextCell(false)) seen.push_back(t->iterObj->quantity->plainText());
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_EQ(t->cell(0, 1)->lid, -1);
    doc.lidTable->registerObj(b);
}

TEST_F(TgridSelection, NeighboursLeaveTheBlockOnTheGivenRowOrColumn) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 3, 4);
    t->rows->merge(0, 1, 2, 2);
    EXPECT_EQ(t->neighbourCell(0, 1, 1), t->cell(0, 3));
    EXPECT_EQ(t->neighbourCell(1, 2, 1), t->cell(1, 3));
    EXPECT_EQ(t->neighbourCell(1, 2, 0), t->cell(1, 0));
    EXPECT_EQ(t->neighbourCell(1, 2, 3), t->cell(2, 2));
    EXPECT_EQ(t->neighbourCell(0, 1, 2), nullptr);
    EXPECT_EQ(t->neighbourCell(2, 3, 1), nullptr);
    EXPECT_EQ(t->neighbourCell(7, 0, 1), nullptr);
}

TEST_F(TgridSelection, CellAddressesMoveByRowAndColumnSteps) {
    struct Tdelta {
        const char* name;
        int32_t fromRow, fromCol;
        int32_t rowSteps, colSteps;
        bool reached;
        int32_t toRow, toCol;
        int32_t rowDone, colDone, rowLeft;
    };
    const Tdelta cases[] = {
        {"two down and one right in one step", 0, 0, 2, 1, true, 2, 1, 2, 1, 2},
        {"past the corner", 2, 2, 2, 1, false, -1, -1, 0, 0, 2},
        {"down only, within the grid", 0, 2, 1, 0, true, 1, 2, 1, 0, 1},
        {"three down from the middle row of three", 1, 0, 3, 0, false, -1, -1, 0, 0, 2},
        {"up and left", 2, 2, -1, -2, true, 1, 0, -1, -2, -1},
    };
    for (const Tdelta& d : cases) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 3, 3);
        TnCellParam p;
        p.row.setSteps(d.rowSteps);
        p.column.setSteps(d.colSteps);
        TosGridCell* target = nullptr;
        EXPECT_EQ(t->cell(d.fromRow, d.fromCol)->moveByDelta(p, target), d.reached);
        EXPECT_EQ(target, d.reached ? t->cell(d.toRow, d.toCol) : nullptr);
        EXPECT_EQ(p.row.done, d.rowDone);
        EXPECT_EQ(p.column.done, d.colDone);
        EXPECT_EQ(p.row.steps, d.rowLeft);
    }
}

TEST_F(TgridSelection, ColumnStepsCountMergedCellsOnce) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 2, 6);
    t->rows->merge(0, 1, 1, 3);
    TosGridCell* target = nullptr;
    // Stepping right from the cell over columns 1 to 3 lands on column 4.
    TnDeltaParam right;
    right.setSteps(1);
    EXPECT_TRUE(t->cell(0, 1)->applyColDelta(right, target));
    EXPECT_EQ(target, t->cell(0, 4));
    // To the column of a reference cell two cells to the left: -2.
    TnDeltaParam toRef;
    toRef.kind = 2;
    toRef.value2 = t->cell(0, 0);
    EXPECT_TRUE(t->cell(0, 4)->applyColDelta(toRef, target));
    EXPECT_EQ(target, t->cell(0, 0));
    EXPECT_EQ(toRef.done, -2);
}

TEST_F(TgridSelection, SearchesFindTheCellWhoseColumnHoldsTheObject) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 3);
    Tbitem* label = addItemInCell(doc, *t, 0, 2, u"price");
    TnDeltaParam d;
    d.kind = 4;
    d.value4 = label;
    TosGridCell* target = nullptr;
    // Unrestricted, any cell of the column counts; restricted, only the held object.
    EXPECT_TRUE(t->cell(1, 0)->findInCols(d, target));
    EXPECT_EQ(target, t->cell(1, 2));
    EXPECT_EQ(d.done, 2);
    TnDeltaParam own = d;
    own.done = 0;
    own.flag = 1;
    EXPECT_FALSE(t->cell(1, 0)->findInCols(own, target));
    EXPECT_TRUE(t->cell(0, 0)->findInCols(own, target));
    EXPECT_EQ(target, t->cell(0, 2));
}

}  // namespace
