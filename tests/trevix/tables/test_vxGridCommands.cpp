#include "tablesTestSupport.h"

#include "trevix/model/vxObjUi.h"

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

}  // namespace
