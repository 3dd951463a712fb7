#include "tablesTestSupport.h"

#include "trevix/model/vxObjUi.h"
#include "trevix/uikit/vxPopModel.h"

#include <map>

using namespace trevix;
using namespace trevix::testing;

namespace {

class TgridCommands : public TtablesTest {
protected:
    std::vector<std::string> asked;
    int32_t answer = 1;
    void SetUp() override {
        TtablesTest::SetUp();
        objectUi().chooseInteger = [this](const std::string& caption, int32_t min, int32_t max, int32_t start) {
            asked.push_back(caption + " " + std::to_string(min) + ".." + std::to_string(max) + " " +
                            std::to_string(start));
            return answer;
        };
    }
    void TearDown() override {
        objectUi().chooseInteger = nullptr;
        TtablesTest::TearDown();
    }
};

TEST_F(TgridCommands, InsertingThreeRowsAboveRowTwoKeepsTheSelection) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 4, 2);
    t->setSelection(2, 0, 0, 1);
    answer = 3;
    ASSERT_TRUE(t->runTableCommand(188));
    EXPECT_EQ(asked, std::vector<std::string>{"Insert Rows above 1..10 1"});
    EXPECT_EQ(t->rowCount(), 7);
    EXPECT_EQ(t->anchorRow, 2);
    EXPECT_EQ(t->rowExtent, 0);
    EXPECT_EQ(t->colExtent, 1);
    EXPECT_TRUE(t->rows->isConsistent());

    answer = 2;
    t->setSelection(0, 1, 0, 0);
    ASSERT_TRUE(t->runTableCommand(191));
    EXPECT_EQ(t->colCount(), 4);
}

TEST_F(TgridCommands, DeletingRowsDeletesTheirObjectsAndFreesThoseOfCellsReachingBeyond) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 3, 2);
    ASSERT_TRUE(t->rows->merge(0, 1, 3, 1));
    Tbitem* inside = addItemInCell(doc, *t, 1, 0, u"inside");
    Tbitem* reaching = addItemInCell(doc, *t, 0, 1, u"reaching");
    const int32_t insideLid = inside->u_Lid(), reachingLid = reaching->u_Lid();
    t->setSelection(0, 0, 1, 0);  // rows 0 and 1
    ASSERT_TRUE(t->runTableCommand(192));
    EXPECT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->objByLid(insideLid), nullptr);
    ASSERT_EQ(t->objByLid(reachingLid), reaching);
    EXPECT_FALSE(reaching->inCell());
    EXPECT_FALSE(t->hasSelection());
    EXPECT_TRUE(t->rows->isConsistent());
}

TEST_F(TgridCommands, MergingAndSplittingTheRange) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 3, 3);
    t->setSelection(0, 0, 1, 2);  // 2 x 3
    ASSERT_TRUE(t->runTableCommand(196));
    // The merged block leaves a row without stored cells, which the structural update removes.
    EXPECT_EQ(picture(*t->rows), "AAA/BCD");
    EXPECT_EQ(t->anchorRow, 0);
    EXPECT_EQ(t->rowExtent, 0);

    TosGrid* u = addTable(doc, 1, 1);
    u->setSelection(0, 0, 0, 0);
    ASSERT_TRUE(u->runTableCommand(194));
    EXPECT_EQ(picture(*u->rows), "A/B");
    EXPECT_EQ(u->rowExtent, 1);
    EXPECT_EQ(u->colExtent, 0);
}

TEST_F(TgridCommands, EmptyingCellsDeletesTheirObjectsOnly) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    Tbitem* a = addItemInCell(doc, *t, 0, 0, u"a");
    Tbitem* b = addItemInCell(doc, *t, 0, 1, u"b");
    const int32_t aLid = a->u_Lid();
    t->setSelection(0, 0, 0, 0);
    ASSERT_TRUE(t->runTableCommand(318));
    EXPECT_EQ(t->objByLid(aLid), nullptr);
    EXPECT_EQ(t->cellObj(0, 0), nullptr);
    EXPECT_EQ(t->cellObj(0, 1), b);
    EXPECT_EQ(t->colCount(), 2);
    EXPECT_FALSE(t->runTableCommand(90)) << "other ids go to the shared commands";
}

// The cell popup: which commands it offers and which of them the table's state enables. "+" an
// enabled item, "-" a disabled one, " " an item the menu does not hold.
std::string menuStates(TosGrid& t, bool captionVariant, const std::vector<int32_t>& ids) {
    TvxPopModel menu;
    t.buildCellMenu(menu, captionVariant);
    std::map<int32_t, bool> found;
    std::function<void(const TvxMenuItem&)> walk = [&](const TvxMenuItem& parent) {
        for (const auto& item : parent.items) {
            found[item->tag] = item->enabled;
            walk(*item);
        }
    };
    if (menu.menu()) walk(*menu.menu());
    std::string out;
    for (int32_t id : ids) out += found.count(id) ? (found[id] ? '+' : '-') : ' ';
    return out;
}

TEST_F(TgridCommands, TheCellPopupEnablesWhatTheSelectionAllows) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 3, 3);
    addItemInCell(doc, *t, 0, 0, u"held");
    const std::vector<int32_t> ids = {90, 593, 700, 839, 188, 196, 194, 317, 316, 318, 334, 335, 438};
    struct Tcase {
        const char* name;
        int32_t r0, c0, rowExt, colExt;
        bool readOnly;
        const char* states;
    };
    const Tcase cases[] = {
        {"no selection", -1, -1, 0, 0, false, "+---------+  "},
        {"one empty cell", 1, 1, 0, 0, false, "++--+-++++++ "},
        {"one filled cell", 0, 0, 0, 0, false, "+---+-++++++ "},
        {"a mergeable block", 1, 1, 1, 1, false, "+---+++++++ +"},
        {"read-only: only copying", 1, 1, 1, 1, true, "-------+--- -"},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.r0 < 0) t->clearSelection();
        else t->setSelection(c.r0, c.c0, c.rowExt, c.colExt);
        doc.checkedOut = c.readOnly;
        EXPECT_EQ(menuStates(*t, false, ids), c.states);
    }
    doc.checkedOut = false;
    t->setSelection(1, 1, 0, 0);
    EXPECT_EQ(menuStates(*t, true, {320, 335, 90, 593, 197, 188, 194, 196, 334}), "+++++++  ");
}

// The groups of the cell popup stand apart: the insert entries, the cell sub-menus and the
// properties; in the caption cell's sub-menu properties, pasting, selecting, inserting and splitting.
TEST_F(TgridCommands, TheCellPopupSeparatesItsGroups) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 3, 3);
    t->setSelection(1, 1, 0, 0);
    auto layout = [](const TvxMenuItem* level) {
        std::string out;
        for (int32_t i = 0; level && i < level->count(); ++i)
            out += level->item(i)->isSeparator() ? "|" : std::to_string(level->item(i)->tag) + " ";
        return out;
    };
    TvxPopModel range;
    t->buildCellMenu(range, false);
    EXPECT_EQ(layout(range.menu()), "90 593 700 839 |254 257 256 315 255 |334 335 ");
    TvxPopModel caption;
    t->buildCellMenu(caption, true);
    ASSERT_NE(caption.menu(), nullptr);
    ASSERT_EQ(caption.menu()->count(), 1);
    EXPECT_EQ(layout(caption.menu()->item(0)), "335 |90 593 |197 198 |188 189 190 191 |194 195 ");
}

}  // namespace

