// Table menu commands through the doc history of a started system object: each change opens one
// step with the menu's caption, one step back brings the doc's file back byte for byte, and a
// read-only doc's table changes nothing.
#include "gridHistoryHome.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/vxPopModel.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxQuantity.h"

#include <array>
#include <memory>
#include <string>

namespace trevix::testing {

namespace {

struct TgridStepCase {
    int32_t id;
    const char* caption;
    int32_t r0, c0, rowExtent, colExtent;
};

std::ostream& operator<<(std::ostream& os, const TgridStepCase& c) { return os << c.id; }

class TgridHistory : public TgridHistoryHome, public ::testing::WithParamInterface<TgridStepCase> {};

TEST_P(TgridHistory, OneStepWithTheCaptionAndOneStepBackRestoresTheFile) {
    const TgridStepCase& c = GetParam();
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    const std::string saved = fileBytes(doc);
    t->setSelection(c.r0, c.c0, c.rowExtent, c.colExtent);
    ASSERT_TRUE(t->runTableCommand(c.id));
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, c.caption);
    EXPECT_EQ(host.recordedBytes, saved) << "the step records the doc as it was before the change";
    doc.save();
    EXPECT_NE(fileBytes(doc), saved);
    EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), saved);
    Tfocus back;
    ASSERT_TRUE(back.load(vx->resolveDocPath(doc.filePath())));
    EXPECT_EQ(back.layers->count(), 2);  // the table and its cell's item
}

INSTANTIATE_TEST_SUITE_P(Commands, TgridHistory,
                         ::testing::Values(TgridStepCase{188, "Insert Rows above", 1, 1, 0, 0},
                                           TgridStepCase{189, "Insert Rows below", 1, 1, 0, 0},
                                           TgridStepCase{190, "Insert Columns left", 1, 1, 0, 0},
                                           TgridStepCase{191, "Insert Columns right", 1, 1, 0, 0},
                                           TgridStepCase{192, "Delete selected Rows", 0, 0, 0, 2},
                                           TgridStepCase{193, "Delete selected Columns", 0, 0, 2, 0},
                                           TgridStepCase{194, "Split Cell into two Rows", 1, 1, 0, 0},
                                           TgridStepCase{195, "Split Cell into two Columns", 1, 1, 0, 0},
                                           TgridStepCase{196, "Merge selected Cells", 0, 0, 1, 2},
                                           TgridStepCase{316, "Copy selected Cells, leave empty", 1, 1, 0, 0},
                                           TgridStepCase{318, "Empty selected Cells", 1, 1, 0, 0},
                                           TgridStepCase{593, "Insert New Item", 0, 2, 0, 0}));

// Selecting whole rows or columns changes no doc; a read-only doc's table refuses every command
// and leaves its file as it was.
TEST_F(TgridHistory, SelectingLinesAndReadOnlyTablesOpenNoStep) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    const std::string saved = fileBytes(doc);
    t->setSelection(1, 1, 0, 0);
    ASSERT_TRUE(t->runTableCommand(197));
    EXPECT_EQ(t->colExtent, 2);
    ASSERT_TRUE(t->runTableCommand(198));
    EXPECT_EQ(vx->history->stepCount(), 0);

    doc.checkedOut = true;
    int32_t dialogs = 0;
    gridDialogs().tableProps = [&](TosGrid&) { ++dialogs; };
    gridDialogs().cellProps = [&](TosGrid&, TosGridCell&) { ++dialogs; };
    for (int32_t id : {188, 189, 190, 191, 192, 193, 194, 195, 196, 318, 334, 335}) {
        t->setSelection(1, 1, 0, 0);
        EXPECT_TRUE(t->runTableCommand(id)) << id;
    }
    gridDialogs() = TgridDialogs{};
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(vx->history->stepCount(), 0);
    EXPECT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->colCount(), 3);
    ASSERT_NE(t->cellObj(1, 1), nullptr);
    doc.checkedOut = false;
    doc.save();
    EXPECT_EQ(fileBytes(doc), saved);
}

// Copying puts the selected range on the clipboard as a table of its own size with the objects of
// its cells, also from a read-only doc; a range that a merged cell crosses is not copied.
TEST_F(TgridHistory, CopyingTheRangeAsATable) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    TvxCB& cb = *vx->clipboard;
    TosGrid* merged = addTable(doc, 3, 2);
    ASSERT_TRUE(merged->rows->merge(1, 0, 1, 2));
    merged->setSelection(0, 0, 2, 0);  // the merged middle cell reaches out of it on the right
    ASSERT_FALSE(merged->isRangeRectangular());
    ASSERT_TRUE(merged->runTableCommand(317));
    EXPECT_EQ(cb.content(), 0);
    ASSERT_TRUE(merged->runTableCommand(316));
    EXPECT_EQ(cb.content(), 0);
    EXPECT_EQ(vx->history->stepCount(), 0);

    doc.checkedOut = true;
    t->setSelection(1, 1, 1, 1);  // 2 x 2 holding the item
    ASSERT_TRUE(t->runTableCommand(317));
    EXPECT_EQ(vx->history->stepCount(), 0);
    ASSERT_EQ(cb.content(), 1);
    auto* copied = dynamic_cast<TosGrid*>(cb.firstObj());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->rowCount(), 2);
    EXPECT_EQ(copied->colCount(), 2);
    EXPECT_EQ(cb.objects().objectCount(), 2);
    ASSERT_NE(copied->cellObj(0, 0), nullptr) << "the cell's item comes along";
    ASSERT_NE(t->cellObj(1, 1), nullptr) << "copying leaves the cell as it is";
}

// Copied cells paste where each lands on an empty cell of the same spans, in one step that one
// step back undoes; a target that holds an object, a block that leaves the table or meets a merged
// cell, and a paste while several cells are selected are refused.
TEST_F(TgridHistory, PastingCopiedCellsNeedsEvenEmptyNeighbours) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    t->setSelection(1, 1, 1, 1);  // 2 x 2, the item at its top left
    ASSERT_TRUE(t->runTableCommand(317));
    TosGrid* u = addTable(doc, 3, 4, u"Other");
    ASSERT_TRUE(u->rows->merge(0, 1, 2, 1));
    doc.save();
    const std::string saved = fileBytes(doc);
    struct Refused {
        TosGrid* table;
        int32_t row, col;
        const char* why;
    };
    t->setSelection(0, 0, 0, 0);
    for (const Refused& r : {Refused{t, 1, 1, "holds an object"}, Refused{t, 2, 2, "leaves the table"},
                             Refused{u, 0, 0, "meets the merged cell"}, Refused{u, 1, 0, "meets its lower part"}}) {
        r.table->hoverRow = r.row;
        r.table->hoverCol = r.col;
        EXPECT_FALSE(r.table->canPasteInto(r.row, r.col)) << r.why;
        ASSERT_TRUE(r.table->runTableCommand(642));
    }
    u->setSelection(0, 0, 1, 1);
    EXPECT_FALSE(u->canPasteInto(1, 2)) << "several cells selected";
    EXPECT_EQ(vx->history->stepCount(), 0);

    u->setSelection(1, 2, 0, 0);
    u->hoverRow = 1;
    u->hoverCol = 2;
    ASSERT_TRUE(u->runTableCommand(642));
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Paste Cells");
    T2obj* pasted = u->cellObj(1, 2);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, t->cellObj(1, 1));
    EXPECT_EQ(pasted->cellGrid(), u);
    EXPECT_EQ(u->rowCount(), 3);
    EXPECT_EQ(doc.layers->count(), 4) << "the two tables and two items; the clipboard's table is gone";
    EXPECT_EQ(vx->clipboard->content(), 1) << "the copy can be pasted again";
    doc.save();
    EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), saved);
}

// A copied object goes into the empty cell under the pointer and takes the signal; one step back
// takes it out again. An object that cannot live in a cell is refused.
TEST_F(TgridHistory, PastingACopiedObjectPutsItIntoTheCell) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    Tbitem* free = Tbitem::createWithWideText(u"free", nullptr, false).release();
    doc.addObject(free);
    free->left = 30000;
    free->top = -30000;
    free->recalc();
    free->copyToClipboard();
    ASSERT_EQ(vx->clipboard->content(), 3);
    doc.save();
    const std::string saved = fileBytes(doc);
    const int32_t before = doc.layers->count();
    t->setSelection(0, 0, 0, 0);
    t->hoverRow = 0;
    t->hoverCol = 0;
    ASSERT_TRUE(t->canPasteInto(0, 0));
    ASSERT_TRUE(t->runTableCommand(642));
    T2obj* pasted = t->cellObj(0, 0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, free);
    EXPECT_EQ(pasted->cellGrid(), t);
    EXPECT_EQ(doc.layers->count(), before + 1);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Paste Cells");
    doc.save();
    EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), saved);

    // Content of the other kinds, an action here, does not go into a cell.
    vx->clipboard->kind = 8;
    EXPECT_FALSE(t->canPasteInto(0, 0));
}

// A new item goes into the one empty selected cell with layout 2; a filled cell or several
// selected cells get none.
// A copied line-breaking width goes to the texts of the selected cells' objects in one step.
TEST_F(TgridHistory, PastingTheLineBreakingModeWrapsTheSelectedCellsTexts) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    (void)doc;
    TvxCB& cb = *vx->clipboard;
    cb.beginPut();
    cb.kind = 24;
    cb.lineBreakWidth = 7 * TvxSysBase::unitsPerCm;
    cb.endPut();
    t->setSelection(0, 0, 0, 0);
    TvxPopModel empty;
    t->buildCellMenu(empty, false);
    const TvxMenuItem* item = nullptr;
    for (int32_t i = 0; i < empty.menu()->count(); ++i)
        if (empty.menu()->item(i)->tag == 760) item = empty.menu()->item(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->caption, "Paste Linebreaking-Mode");
    EXPECT_FALSE(item->enabled) << "no selected cell holds an object";

    t->setSelection(1, 1, 0, 0);
    ASSERT_TRUE(t->runTableCommand(760));
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Paste Linebreaking-Mode");
    auto* q = dynamic_cast<TvxQ*>(t->cellObj(1, 1)->u_get_Q());
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->richText, nullptr);
    EXPECT_FLOAT_EQ(q->richText->wrapWidth, 7 * TvxSysBase::unitsPerCm);
}

TEST_F(TgridHistory, NewItemOnlyInTheOneEmptySelectedCell) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    for (auto [r, c, h, w] : {std::array{1, 1, 0, 0}, std::array{0, 0, 1, 0}}) {
        t->setSelection(r, c, h, w);
        ASSERT_TRUE(t->runTableCommand(593));
    }
    EXPECT_EQ(vx->history->stepCount(), 0);
    EXPECT_EQ(doc.layers->count(), 2);
    t->setSelection(2, 0, 0, 0);
    TSL sl{nullptr};
    t->signal = &sl;
    ASSERT_TRUE(t->runTableCommand(593));
    auto* item = dynamic_cast<Tbitem*>(t->cellObj(2, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->layout, 2);
    EXPECT_EQ(item->cellGrid(), t);
    EXPECT_EQ(doc.layers->count(), 3);
    // Its text is edited at once: what is typed next goes into it.
    EXPECT_EQ(item->mode, modeEditingQ);
    auto* q = dynamic_cast<TvxQ*>(item->u_get_Q());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(sl.target, q->richText.get());
}

}  // namespace

}  // namespace trevix::testing

namespace trevix::testing {

namespace {

// The dialog commands open their step, captioned with the table's type, before the dialog
// changes anything; without an installed dialog nothing happens.
TEST_F(TgridHistory, DialogCommandsOpenTheirStepBeforeTheDialog) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    t->setSelection(0, 0, 0, 0);
    ASSERT_TRUE(t->runTableCommand(335));
    EXPECT_EQ(vx->history->stepCount(), 0) << "no dialog installed";

    TgridDialogs& d = gridDialogs();
    double radius = 0;
    d.tableProps = [](TosGrid& table) { table.outerBorder->firstWidth = 120; };
    d.cellProps = [&radius](TosGrid& table, TosGridCell&) { table.applyRadiusToSelected(radius += 20); };
    d.cellBack = d.cellObjects = d.cellBorder = d.cellProps;
    struct Tcase {
        int32_t id;
        const char* caption;
        int16_t modeAfter;
    };
    doc.save();
    const std::string saved = fileBytes(doc);
    const std::vector<Tcase> cases = {Tcase{334, "Table/Visual Properties", 106}, Tcase{335, "Table/Cell Properties", 186},
                                      Tcase{436, "Table/Selected Cells / Back", 186},
                                      Tcase{437, "Table/Selected Cells / Objects", 186},
                                      Tcase{438, "Table/Selected Cells / Border", 186}};
    std::string before = saved;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Tcase& c = cases[i];
        SCOPED_TRACE(c.caption);
        t->setSelection(0, 0, 1, 1);
        ASSERT_TRUE(t->runTableCommand(c.id));
        ASSERT_EQ(vx->history->stepCount(), static_cast<int32_t>(i + 1));
        EXPECT_EQ(vx->history->step(static_cast<int32_t>(i))->caption, c.caption);
        EXPECT_EQ(host.recordedBytes, before);
        EXPECT_EQ(t->mode, c.modeAfter);
        doc.save();
        EXPECT_NE(fileBytes(doc), before);
        before = fileBytes(doc);
    }
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(doc), saved);
    t = nullptr;  // the doc was read back
    d = TgridDialogs{};
}

// A chart or Kest goes into the one empty selected cell when its subsystem has installed a maker;
// the new object takes the signal and the table goes idle.
TEST_F(TgridHistory, ChartsAndKestsComeFromTheirMakers) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    TtreeKinds& kinds = treeKinds();
    const auto savedChart = kinds.chart;
    kinds.chart = nullptr;
    t->setSelection(0, 2, 0, 0);
    ASSERT_TRUE(t->runTableCommand(842));
    EXPECT_EQ(vx->history->stepCount(), 0) << "no chart maker";
    uint8_t madeKind = 99;
    kinds.chart = [&](uint8_t kind) -> std::unique_ptr<T2obj> {
        madeKind = kind;
        return Tbitem::createWithWideText(u"chart", nullptr, false);
    };
    TSL sl{nullptr};
    t->signal = &sl;
    ASSERT_TRUE(t->runTableCommand(842));
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Insert New Chart");
    EXPECT_EQ(madeKind, 2);
    T2obj* made = t->cellObj(0, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(sl.target, made);
    EXPECT_EQ(t->mode, modeIdle);
    EXPECT_EQ(doc.layers->count(), 3);
    kinds.chart = savedChart;
}

}  // namespace

}  // namespace trevix::testing
