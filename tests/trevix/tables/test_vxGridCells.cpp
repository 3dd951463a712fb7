#include "tablesTestSupport.h"

#include <functional>

#include "trevix/foundation/vxCoList.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TgridStructure : public TtablesTest {};

struct TstructCase {
    const char* name;
    int32_t rows;
    int32_t cols;
    std::function<void(TosGrid&)> change;
    const char* picture;
    std::function<void(TosGrid&)> check;
};

TEST_F(TgridStructure, EveryOperationLeavesEachSlotCoveredOnce) {
    const std::vector<TstructCase> cases = {
        {"a merged 1-column pair loses its covered row", 2, 1,
         [](TosGrid& t) {
             EXPECT_TRUE(t.rows->merge(0, 0, 2, 1));
             t.structureChanged();
         },
         "A",
         [](TosGrid& t) {
             EXPECT_EQ(t.cell(0, 0)->rowSpan, 1);
             EXPECT_EQ(t.rowLines->count(), 1);
         }},
        {"inserting at the row count grows no span", 3, 2,
         [](TosGrid& t) {
             t.rows->merge(0, 0, 3, 1);
             t.rows->insertRows(3, 1, false, -1);
         },
         "AB/AC/AD/EF", [](TosGrid& t) { EXPECT_EQ(t.cell(0, 0)->rowSpan, 3); }},
        {"inserting inside a merged cell grows it over empty slots", 3, 2,
         [](TosGrid& t) {
             t.rows->merge(0, 0, 3, 1);
             t.rows->insertRows(1, 2, false, -1);
         },
         "AB/AC/AD/AE/AF",
         [](TosGrid& t) {
             EXPECT_EQ(t.cell(1, 0), nullptr);
             EXPECT_EQ(t.cell(0, 0)->rowSpan, 5);
         }},
        {"rows below copy the template row's spans and look, not its objects", 2, 3,
         [](TosGrid& t) {
             t.rows->merge(0, 1, 1, 2);
             t.cell(0, 1)->rightKind = cellBorder::highlight;
             t.cell(0, 1)->lid = 7;
             t.rows->insertRows(1, 1, false, 0);
         },
         "ABB/CDD/EFG",
         [](TosGrid& t) {
             EXPECT_EQ(t.cell(1, 1)->rightKind, cellBorder::highlight);
             EXPECT_EQ(t.cell(1, 1)->lid, -1);
             EXPECT_EQ(t.cell(1, 0)->leftKind, cellBorder::line);  // the border in effect
         }},
        {"deleting rows 1 to 3 across a cell of rows 2 to 5 leaves its lower part", 6, 2,
         [](TosGrid& t) {
             t.rows->merge(2, 0, 4, 1);
             t.cell(2, 0)->lid = 5;
             t.rows->deleteRows(1, 3);
         },
         "AB/CD/CE",
         [](TosGrid& t) {
             EXPECT_EQ(t.cell(1, 0)->rowSpan, 2);
             EXPECT_EQ(t.cell(1, 0)->lid, -1);
             EXPECT_EQ(t.rowLines->count(), 3);
         }},
        {"deleting rows shrinks a cell from above", 4, 2,
         [](TosGrid& t) {
             t.rows->merge(0, 1, 4, 1);
             t.rows->deleteRows(2, 1);
         },
         "AB/CB/DB", [](TosGrid& t) { EXPECT_EQ(t.cell(0, 1)->rowSpan, 3); }},
        {"deleting columns cuts a cell that reaches right of them", 2, 4,
         [](TosGrid& t) {
             t.rows->merge(0, 0, 1, 4);
             t.rows->deleteCols(1, 1);
         },
         "AAA/BCD", [](TosGrid& t) { EXPECT_EQ(t.colLines->count(), 3); }},
        {"deleting the only row empties the grid and its column lines", 1, 3,
         [](TosGrid& t) { t.rows->deleteRows(0, 1); }, "",
         [](TosGrid& t) {
             EXPECT_EQ(t.colCount(), 0);
             EXPECT_EQ(t.colLines->count(), 0);
         }},
        {"deleting every column clears both line lists", 2, 2, [](TosGrid& t) { t.rows->deleteCols(0, 2); }, "",
         [](TosGrid& t) {
             EXPECT_EQ(t.rowCount(), 0);
             EXPECT_EQ(t.rowLines->count(), 0);
             EXPECT_EQ(t.colLines->count(), 0);
         }},
        {"a block whose corner another cell covers is not merged", 3, 3,
         [](TosGrid& t) {
             t.rows->merge(0, 0, 2, 2);
             EXPECT_FALSE(t.rows->merge(1, 1, 2, 2));
         },
         "AAB/AAC/DEF", nullptr},
        {"a block that a cell crosses is not merged", 3, 3,
         [](TosGrid& t) {
             t.rows->merge(1, 0, 1, 2);
             EXPECT_FALSE(t.rows->merge(0, 1, 2, 2));
         },
         "ABC/DDE/FGH", nullptr},
        {"a span beyond the grid is clipped", 2, 2, [](TosGrid& t) { EXPECT_TRUE(t.rows->merge(0, 0, 9, 9)); }, "AA/AA",
         nullptr},
        {"a 3-column cell split into 2 regroups as 2 + 1", 2, 3,
         [](TosGrid& t) {
             t.rows->merge(0, 0, 1, 3);
             EXPECT_EQ(t.rows->splitCellCols(0, 0, 2), 0);
         },
         "AAB/CDE", nullptr},
        {"a 1-column cell split into 2 adds a column that the other rows span", 2, 2,
         [](TosGrid& t) {
             t.setColWidth(0, true, 2000);
             EXPECT_EQ(t.rows->splitCellCols(0, 0, 2), 1);
         },
         "ABC/DDE",
         [](TosGrid& t) {
             EXPECT_DOUBLE_EQ(t.colWidth(0), 1000);
             EXPECT_DOUBLE_EQ(t.colWidth(1), 1000);
         }},
        {"a cell split into 2 rows adds a row that the other columns span", 2, 2,
         [](TosGrid& t) { EXPECT_EQ(t.rows->splitCellRows(1, 1, 2), 1); }, "AB/CD/CE", nullptr},
        {"a selected column block split into 2 columns adds one", 2, 2,
         [](TosGrid& t) { EXPECT_EQ(t.rows->splitCols(0, 0, 2, 2, 1), 1); }, "ABC/DEF", nullptr},
        {"a selected row block split into 2 rows adds one", 2, 2,
         [](TosGrid& t) { EXPECT_EQ(t.rows->splitRows(0, 0, 2, 1, 2), 1); }, "AB/CD/EF", nullptr},
        {"unmerging in both directions gives single cells", 3, 3,
         [](TosGrid& t) {
             t.rows->merge(0, 0, 2, 3);
             t.rows->unmerge(0, 0, true, true);
         },
         "ABC/DEF/GHI", nullptr},
        {"inserting columns grows a crossing cell and copies the template column", 2, 2,
         [](TosGrid& t) {
             t.rows->merge(0, 0, 1, 2);
             t.rows->insertCols(1, 1, false, 0);
         },
         "AAA/BCD", [](TosGrid& t) { EXPECT_EQ(t.colLines->count(), 3); }},
    };
    for (const TstructCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", c.rows, c.cols);
        c.change(*t);
        EXPECT_EQ(picture(*t->rows), c.picture);
        EXPECT_TRUE(t->rows->isConsistent());
        EXPECT_EQ(t->rowLines->count(), t->rowCount());
        if (c.check) c.check(*t);
    }
}

TEST_F(TgridStructure, MergingCellsWithObjectsKeepsTheFirstAndFreesTheOther) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 2);
    Tbitem* a = addItemInCell(doc, *t, 0, 1, u"a");
    Tbitem* b = addItemInCell(doc, *t, 1, 0, u"b");
    ASSERT_EQ(t->cell(0, 1)->lid, a->u_Lid());
    EXPECT_TRUE(t->rows->merge(0, 0, 2, 2));
    t->structureChanged();
    EXPECT_EQ(picture(*t->rows), "A");
    EXPECT_EQ(t->cell(0, 0)->lid, a->u_Lid());
    EXPECT_EQ(a->cellGrid(), t);
    EXPECT_EQ(a->cellRow, 0);
    EXPECT_EQ(a->cellCol, 0);
    EXPECT_FALSE(b->inCell());
}

TEST_F(TgridStructure, CopiesKeepTheLookOfTheirCellsInAnotherTable) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 2, 2);
    t->cellStyle->lineColor = 0xFF112233;
    t->cellStyle->background->setColor(0xFF445566);
    t->rows->merge(0, 0, 1, 2);
    TosGridRows other(nullptr);
    t->rows->copyTo(other);
    EXPECT_EQ(picture(other), "AA/BC");
    EXPECT_EQ(other.row(0)->slot(0)->topKind, cellBorder::line);
    EXPECT_EQ(other.row(0)->slot(0)->topColor, 0xFF112233u);
    EXPECT_TRUE(other.row(1)->slot(1)->face->fill->isSolidColor(0xFF445566));
}

}  // namespace
