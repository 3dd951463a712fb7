// A table under the pointer and the keyboard, driven through signals as a view sends them: what
// the hit test finds, dragging grid lines against their minimums, dragging rows that merged cells
// tie together, selecting a range by dragging, and the keys of the cell mode.
#include "gridHistoryHome.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/convert/converters.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/text/linkRunText.h"
#include "dibCanvas.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace trevix::testing {

namespace {

constexpr double mm = TvxSysBase::stdLen3;

// The signal of one pointer action at (x, y), hit-tested by the table as the view does.
void sendPointer(TosGrid& t, TSL& s, uint8_t action, double x, double y, int32_t shift = 0) {
    s.clear();
    s.setPoint(x, y);
    s.local = TcoP{x, y};
    s.pointerAction = action;
    s.shiftState = shift;
    t.hitTest(s);
    s.setTarget(&t);
    t.u_actOnSignal(s);
}

void sendKey(TosGrid& t, TSL& s, int16_t key, uint8_t event, int32_t shift = 0) {
    s.clear();
    s.keyCode = key;
    s.keyEvent = event;
    s.shiftState = shift;
    s.setTarget(&t);
    t.u_actOnSignal(s);
}

// The table as the SVG export writes it.
std::string svgOf(TosGrid& t) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    t.svgExport(*f);
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

// The middle of the slot's rectangle.
TcoP middleOf(const TosGrid& t, int32_t r, int32_t c) {
    return {(t.colLeft(c) + t.colRight(c)) / 2, (t.rowTop(r) + t.rowBottom(r)) / 2};
}

class TgridInteract : public TgridHistoryHome {
protected:
    TSL sl{nullptr};
    TosGrid* t = nullptr;
    Tfocus* doc = nullptr;

    void SetUp() override {
        TgridHistoryHome::SetUp();
        doc = &docWithTable(t);
        // Rows and columns well above their minimum, so that lines can move both ways.
        for (int32_t i = 0; i < t->rowCount(); ++i) t->setRowHeight(i, true, 10 * mm);
        for (int32_t j = 0; j < t->colCount(); ++j) t->setColWidth(j, true, 20 * mm);
        t->changed();
    }
};

TEST_F(TgridInteract, TheHitTestFindsHandlesLinesAndCells) {
    struct Tcase {
        const char* where;
        double x, y;
        int32_t code, row, col, rowLine, colLine;
    };
    const TcoP m11 = middleOf(*t, 1, 1);
    const double gx = t->gridLeft, gy = t->gridTop;
    const std::vector<Tcase> cases = {
        {"0.5 mm left of the grid over row 2", gx - 0.5 * mm, middleOf(*t, 2, 0).y, gridHit::rowHandle, 2, -1, -1, -1},
        {"0.5 mm above the grid over column 2", middleOf(*t, 0, 2).x, gy + 0.5 * mm, gridHit::colHandle, -1, 2, -1, -1},
        {"inside cell (2, 2) near its left line", t->colLeft(2) + 0.5 * mm, middleOf(*t, 2, 2).y, gridHit::colLine, 2, 2,
         -1, 1},
        {"inside cell (2, 2) near its right line", t->colRight(2) - 0.5 * mm, middleOf(*t, 2, 2).y, gridHit::colLine, 2,
         2, -1, 2},
        {"inside cell (2, 0) near its bottom line", middleOf(*t, 2, 0).x, t->rowBottom(2) + 0.5 * mm, gridHit::rowLine,
         2, 0, 2, -1},
        {"inside cell (1, 0) near its top line", middleOf(*t, 1, 0).x, t->rowTop(1) - 0.5 * mm, gridHit::rowLine, 1, 0,
         0, -1},
        {"the middle of the cell holding the item", m11.x, m11.y, gridHit::objectCell, 1, 1, -1, -1},
        {"the middle of an empty cell", middleOf(*t, 2, 2).x, middleOf(*t, 2, 2).y, gridHit::emptyCell, 2, 2, -1, -1},
    };
    for (const Tcase& c : cases) {
        sl.clear();
        sl.setPoint(c.x, c.y);
        ASSERT_TRUE(t->hitTest(sl)) << c.where;
        EXPECT_EQ(sl.hitObject, t) << c.where;
        EXPECT_EQ(sl.hitCode, c.code) << c.where;
        if (c.row >= 0) { EXPECT_EQ(t->hoverRow, c.row) << c.where; }
        if (c.col >= 0) { EXPECT_EQ(t->hoverCol, c.col) << c.where; }
        if (c.code == gridHit::rowLine) { EXPECT_EQ(t->hoverRowLine, c.rowLine) << c.where; }
        if (c.code == gridHit::colLine) { EXPECT_EQ(t->hoverColLine, c.colLine) << c.where; }
    }
    // Above the grid, in the caption's band, and outside the table altogether.
    const TcoRect cap = t->captionRect();
    ASSERT_TRUE(cap.valid);
    sl.clear();
    sl.setPoint(middleOf(*t, 0, 1).x, (cap.top + cap.bottom) / 2);
    ASSERT_TRUE(t->hitTest(sl));
    EXPECT_EQ(sl.hitCode, gridHit::caption);
    sl.clear();
    sl.setPoint(t->right() + 20 * mm, gy);
    EXPECT_FALSE(t->hitTest(sl));
    EXPECT_EQ(sl.hitObject, nullptr);
}

TEST_F(TgridInteract, DraggingARowLineStopsAtTheMinimumAndMovesTheRowsBelowWithShift) {
    const double b0 = t->rowBottom(0), b1 = t->rowBottom(1), b2 = t->rowBottom(2);
    const double x = middleOf(*t, 0, 0).x;
    // Without Shift the next row gives up the room: the lines below stay.
    sendPointer(*t, sl, TSL::paLeftDown, x, b0 + 0.5 * mm);
    ASSERT_EQ(t->mode, gridMode::rowLinePressed);
    sendPointer(*t, sl, TSL::paMove, x, b0 - 1 * mm);
    EXPECT_EQ(t->mode, gridMode::rowLineDrag);
    sendPointer(*t, sl, TSL::paMove, x, b0 - 3 * mm);
    EXPECT_TRUE(t->markSet().test(14));
    sendPointer(*t, sl, TSL::paLeftUp, x, b0 - 3 * mm);
    EXPECT_NEAR(t->rowBottom(0), b0 - 3 * mm, 1e-9);
    EXPECT_NEAR(t->rowBottom(1), b1, 1e-9);
    EXPECT_EQ(t->mode, gridMode::cellMode);

    // With Shift the rows below move along.
    const double now0 = t->rowBottom(0);
    sendPointer(*t, sl, TSL::paLeftDown, x, now0 + 0.5 * mm);
    sendPointer(*t, sl, TSL::paMove, x, now0 - 2 * mm, TSL::ssShift);
    sendPointer(*t, sl, TSL::paLeftUp, x, now0 - 2 * mm, TSL::ssShift);
    EXPECT_NEAR(t->rowBottom(0), now0 - 2 * mm, 1e-9);
    EXPECT_NEAR(t->rowBottom(1), b1 - 2 * mm, 1e-9);
    EXPECT_NEAR(t->rowBottom(2), b2 - 2 * mm, 1e-9);

    // Dragged far up, the guide stops where the row reaches its minimum height; the right
    // button's release also moves the rows below.
    const double b1Before = t->rowBottom(1);
    const double min0 = t->maxRowBottom(0);
    sendPointer(*t, sl, TSL::paLeftDown, x, t->rowBottom(0) + 0.5 * mm);
    sendPointer(*t, sl, TSL::paMove, x, t->gridTop + 40 * mm);
    sendPointer(*t, sl, TSL::paMove, x, t->gridTop + 50 * mm);
    EXPECT_NEAR(t->guideAt, min0, 1e-9);
    sendPointer(*t, sl, TSL::paRightUp, x, t->gridTop + 50 * mm);
    EXPECT_NEAR(t->rowBottom(0), min0, 1e-9);
    EXPECT_NEAR(t->rowBottom(1) - b1Before, min0 - (now0 - 2 * mm), 1e-9);
}

TEST_F(TgridInteract, AColumnLineStopsAtTheWidthTheCellsItemNeeds) {
    const double min1 = t->minColRight(1);
    EXPECT_GT(min1, t->colLeft(1) + t->minColWidth() - 1e-9);
    const TcoP p = middleOf(*t, 1, 1);
    sendPointer(*t, sl, TSL::paLeftDown, t->colRight(1) - 0.5 * mm, p.y);
    ASSERT_EQ(t->mode, gridMode::colLinePressed);
    sendPointer(*t, sl, TSL::paMove, t->gridLeft - 30 * mm, p.y);
    sendPointer(*t, sl, TSL::paLeftUp, t->gridLeft - 30 * mm, p.y);
    EXPECT_NEAR(t->colRight(1), min1, 1e-9);
}

TEST_F(TgridInteract, ARowDragMovesTheRowsAMergedCellTiesTogetherInOneStep) {
    // Four rows; rows 0 and 1 are tied by a merged cell in column 0.
    TosGrid* u = addTable(*doc, 4, 2, u"Moves");
    for (int32_t i = 0; i < 4; ++i) u->setRowHeight(i, true, (10 + i) * mm);
    ASSERT_TRUE(u->rows->merge(0, 0, 2, 1));
    T2obj* tied = addItemInCell(*doc, *u, 0, 0, u"tied");
    T2obj* third = addItemInCell(*doc, *u, 2, 1, u"third");
    T2obj* fourth = addItemInCell(*doc, *u, 3, 1, u"fourth");
    u->structureChanged();
    u->changed();
    doc->save();
    const std::string saved = fileBytes(*doc);
    const double h0 = u->rowHeight(0), h1 = u->rowHeight(1);

    const TcoP row0 = middleOf(*u, 0, 0);
    sendPointer(*u, sl, TSL::paMove, u->gridLeft - 0.5 * mm, row0.y);
    EXPECT_EQ(sl.hitCode, gridHit::rowHandle);
    sendPointer(*u, sl, TSL::paLeftDown, u->gridLeft - 0.5 * mm, row0.y);
    ASSERT_EQ(u->mode, gridMode::rowPressed);
    sendPointer(*u, sl, TSL::paMove, middleOf(*u, 2, 1).x, middleOf(*u, 2, 1).y);
    ASSERT_EQ(u->mode, gridMode::rowDrag);
    sendPointer(*u, sl, TSL::paMove, middleOf(*u, 3, 1).x, middleOf(*u, 3, 1).y);
    EXPECT_TRUE(u->markSet().test(16));
    EXPECT_NEAR(u->targetLineAt, u->rowBottom(3), 1e-9);
    sendPointer(*u, sl, TSL::paLeftUp, middleOf(*u, 3, 1).x, middleOf(*u, 3, 1).y);

    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Row move");
    EXPECT_EQ(picture(*u->rows), "AB/CD/EF/EG");
    EXPECT_EQ(third->cellRow, 0);
    EXPECT_EQ(fourth->cellRow, 1);
    EXPECT_EQ(tied->cellRow, 2);
    EXPECT_NEAR(u->rowHeight(0), 12 * mm, 1e-9) << "each row keeps its height";
    EXPECT_NEAR(u->rowHeight(2), h0, 1e-9);
    EXPECT_NEAR(u->rowHeight(3), h1, 1e-9);
    doc->save();
    EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(*doc), saved);
}

TEST_F(TgridInteract, MoveTargetsOfBands) {
    TosGrid* u = addTable(*doc, 5, 2, u"Bands");
    ASSERT_TRUE(u->rows->merge(1, 0, 2, 1));  // rows 1 and 2 form one band
    struct Tcase {
        int32_t source, under, target;
    };
    const Tcase cases[] = {{0, 2, 2}, {0, 4, 4}, {3, 2, 1}, {2, 1, -1}, {1, 0, 0}, {4, 9, -1}, {7, 0, -1}, {0, -3, -1}};
    // The same bands across: columns 1 and 2 of a table five columns wide.
    TosGrid* across = addTable(*doc, 2, 5, u"Column bands");
    ASSERT_TRUE(across->rows->merge(0, 1, 1, 2));
    for (const Tcase& c : cases) {
        EXPECT_EQ(u->rowMoveTarget(c.source, c.under), c.target) << c.source << " over " << c.under;
        EXPECT_EQ(across->colMoveTarget(c.source, c.under), c.target) << "column " << c.source << " over " << c.under;
    }
    // A drop onto its own band leaves the table as it was but still opens its step.
    const std::string before = picture(*u->rows);
    EXPECT_FALSE(u->dropRow(2, 1));
    EXPECT_EQ(picture(*u->rows), before);
    EXPECT_EQ(vx->history->stepCount(), 1);
    // Columns mirror it: column 1 dropped over column 0 goes first, with its width.
    TosGrid* v = addTable(*doc, 2, 3, u"Columns");
    v->setColWidth(1, true, 30 * mm);
    T2obj* o = addItemInCell(*doc, *v, 0, 1, u"x");
    EXPECT_TRUE(v->dropCol(1, 0));
    EXPECT_EQ(o->cellCol, 0);
    EXPECT_NEAR(v->colWidth(0), 30 * mm, 1e-9);
}

TEST_F(TgridInteract, PressingAndDraggingOverCellsSelectsARange) {
    const TcoP a = middleOf(*t, 0, 0), b = middleOf(*t, 2, 1);
    sendPointer(*t, sl, TSL::paLeftDown, a.x, a.y);
    EXPECT_EQ(t->mode, gridMode::cellPressed);
    EXPECT_TRUE(t->isSingleSelection());
    sendPointer(*t, sl, TSL::paMove, a.x + mm, a.y);
    EXPECT_EQ(t->mode, gridMode::cellPressed) << "still over the pressed cell";
    sendPointer(*t, sl, TSL::paMove, b.x, b.y);
    EXPECT_EQ(t->mode, gridMode::rangeDrag);
    sendPointer(*t, sl, TSL::paMove, b.x, b.y);
    sendPointer(*t, sl, TSL::paLeftUp, b.x, b.y);
    EXPECT_EQ(t->mode, gridMode::cellMode);
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    ASSERT_TRUE(t->selectedRange(r0, c0, n, m));
    EXPECT_EQ((std::array{r0, c0, n, m}), (std::array{0, 0, 3, 2}));
}

TEST_F(TgridInteract, CellModeKeysCopyCutAndEmptyTheSelection) {
    const TcoP a = middleOf(*t, 1, 0), b = middleOf(*t, 1, 2);
    sendPointer(*t, sl, TSL::paLeftDown, a.x, a.y);
    sendPointer(*t, sl, TSL::paMove, b.x, b.y);
    sendPointer(*t, sl, TSL::paMove, b.x, b.y);
    sendPointer(*t, sl, TSL::paLeftUp, b.x, b.y);
    ASSERT_EQ(t->mode, gridMode::cellMode);
    sendKey(*t, sl, 467, 2);  // Ctrl+C released
    ASSERT_EQ(vx->clipboard->content(), 1);
    auto* copied = dynamic_cast<TosGrid*>(vx->clipboard->firstObj());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->rowCount(), 1);
    EXPECT_EQ(copied->colCount(), 3);
    EXPECT_EQ(vx->history->stepCount(), 0);
    EXPECT_EQ(t->mode, gridMode::cellMode);
    ASSERT_NE(t->cellObj(1, 1), nullptr);

    sendKey(*t, sl, TSL::vkDelete, 1);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Empty selected Cells");
    EXPECT_EQ(t->cellObj(1, 1), nullptr);
    EXPECT_EQ(doc->layers->count(), 1);
}

TEST_F(TgridInteract, ShiftArrowsExtendTheSelectionInCellMode) {
    const TcoP a = middleOf(*t, 0, 0);
    sendPointer(*t, sl, TSL::paLeftDown, a.x, a.y);
    sendPointer(*t, sl, TSL::paLeftUp, a.x, a.y);
    ASSERT_EQ(t->mode, gridMode::cellMode);
    sendKey(*t, sl, 40, 1, TSL::ssShift);
    sendKey(*t, sl, 39, 1, TSL::ssShift);
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    ASSERT_TRUE(t->selectedRange(r0, c0, n, m));
    EXPECT_EQ((std::array{r0, c0, n, m}), (std::array{0, 0, 2, 2}));
}

TEST_F(TgridInteract, ShiftDownAtTheLastRowOfACaptionlessTreeItemLeavesTheTable) {
    Tbitem* parent = Tbitem::createWithWideText(u"parent", nullptr, false).release();
    doc->addObject(parent);
    TosGrid* u = addTable(*doc, 2, 2, u"");
    u->setCaptionMode(captionMode::none);
    u->joinTree(parent, nullptr);
    TosGrid* w = addTable(*doc, 2, 2, u"After");
    w->joinTree(parent, u);
    u->setSelection(1, 0, 0, 0);
    u->enterCellMode(false);
    ASSERT_EQ(u->mode, gridMode::cellMode);
    sendKey(*u, sl, 40, 1, TSL::ssShift);
    EXPECT_FALSE(u->hasSelection());
    EXPECT_EQ(u->mode, modeIdle);
    EXPECT_NE(sl.target, u) << "the focus moved on in the tree";
}

// An arrow key reaching an idle object of a cell moves on in the table: its cell and the
// neighbour are selected and the table takes the keys in cell mode. Without a neighbour the
// selection goes and the object hands the focus on as anywhere else.
TEST_F(TgridInteract, AnArrowInAHeldObjectMovesTheSelectionToTheNeighbourCell) {
    T2obj* held = t->cellObj(1, 1);
    ASSERT_NE(held, nullptr);
    const auto arrow = [&](int16_t key) {
        sl.clear();
        sl.keyCode = key;
        sl.keyEvent = 1;
        held->takeFocus(sl);
        held->u_actOnSignal(sl);
    };
    arrow(38);
    EXPECT_EQ(held->mode, modeIdle);
    EXPECT_EQ(sl.target, t);
    EXPECT_EQ(t->mode, gridMode::cellMode);
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    ASSERT_TRUE(t->selectedRange(r0, c0, n, m));
    EXPECT_EQ((std::array{r0, c0, n, m}), (std::array{0, 1, 2, 1})) << "the held cell and the one above";

    t->toIdle();
    t->clearSelection();
    TosGrid* lone = addTable(*doc, 1, 1, u"Lone");
    ASSERT_TRUE(lone->newItemInCell(0, 0, false));
    held = lone->cellObj(0, 0);
    arrow(37);
    EXPECT_FALSE(lone->hasSelection());
    EXPECT_NE(lone->mode, gridMode::cellMode);
}

// A press on a filled cell beside its text selects the text (its keys are its commands then);
// a second press there is a press on the selected text, whose release edits it.
TEST_F(TgridInteract, ASecondPressOnAFilledCellEditsItsText) {
    T2obj* held = t->cellObj(1, 1);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->qVisible());
    const TcoP beside{t->colRight(1) - 3 * mm, (t->rowTop(1) + t->rowBottom(1)) / 2};
    const auto press = [&](TdimBase& to, uint8_t action) {
        sl.clear();
        sl.setPoint(beside.x, beside.y);
        sl.local = beside;
        sl.pointerAction = action;
        t->hitTest(sl);
        sl.setTarget(&to);
        to.u_actOnSignal(sl);
    };
    press(*t, TSL::paLeftDown);
    ASSERT_EQ(sl.hitCode, gridHit::objectCell);
    press(*t, TSL::paLeftUp);
    ASSERT_EQ(sl.target, held) << "the cell's object takes the focus";
    EXPECT_EQ(held->mode, 106);
    EXPECT_FALSE(held->quantity->isEditing());
    press(*held, TSL::paLeftDown);
    EXPECT_EQ(held->mode, 107);
    press(*held, TSL::paLeftUp);
    EXPECT_TRUE(held->quantity->isEditing());
}

TEST_F(TgridInteract, ReadOnlyTablesStartNoDrag) {
    doc->checkedOut = true;
    const TcoP p = middleOf(*t, 0, 0);
    sendPointer(*t, sl, TSL::paLeftDown, t->gridLeft - 0.5 * mm, p.y);
    EXPECT_NE(t->mode, gridMode::rowPressed);
    sendPointer(*t, sl, TSL::paLeftDown, p.x, t->rowBottom(0) + 0.5 * mm);
    EXPECT_NE(t->mode, gridMode::rowLinePressed);
}

// An idle captionless table passes Insert, V and the onward arrows to its caption cell: an empty
// one is selected and filled or left by the key; a held object takes the key itself.
TEST_F(TgridInteract, AnIdleCaptionlessTablePassesKeysToItsCaptionCell) {
    TosGrid* u = addTable(*doc, 2, 2, u"");
    u->setCaptionMode(captionMode::none);
    doc->save();
    ASSERT_EQ(u->cellObj(0, 0), nullptr);
    const std::string before = fileBytes(*doc);

    // Insert: a new item in the caption cell, one step that goes back exactly.
    u->toIdle();
    sendKey(*u, sl, 45, 1);
    ASSERT_NE(u->cellObj(0, 0), nullptr);
    ASSERT_EQ(vx->history->stepCount(), 1);
    EXPECT_EQ(vx->history->step(0)->caption, "Insert New Item");
    // The item's text is edited at once, which opens (and, unchanged, drops) a step of its own.
    ASSERT_FALSE(host.recordings.empty());
    EXPECT_EQ(host.recordings.front(), before) << "the step records the doc as it was";
    EXPECT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(*doc), before);
}

TEST_F(TgridInteract, ArrowsFromAnIdleCaptionlessTableStartInItsCaptionCell) {
    TosGrid* u = addTable(*doc, 2, 2, u"");
    u->setCaptionMode(captionMode::none);
    u->toIdle();
    sendKey(*u, sl, 40, 1);
    EXPECT_EQ(u->mode, gridMode::cellMode);
    int32_t r0 = 0, c0 = 0, n = 0, m = 0;
    ASSERT_TRUE(u->selectedRange(r0, c0, n, m));
    EXPECT_EQ((std::array{r0, c0, n, m}), (std::array{0, 0, 2, 1})) << "the caption cell and the one below";

    // A held object in the caption cell takes the key; it has no use for it and moves on in the
    // table as any held object does.
    ASSERT_TRUE(u->newItemInCell(0, 0, false));
    u->toIdle();
    u->clearSelection();
    T2obj* held = u->cellObj(0, 0);
    sendKey(*u, sl, 39, 1);
    EXPECT_EQ(held->mode, modeIdle);
    EXPECT_EQ(u->mode, gridMode::cellMode);
    ASSERT_TRUE(u->selectedRange(r0, c0, n, m));
    EXPECT_EQ((std::array{r0, c0, n, m}), (std::array{0, 0, 1, 2})) << "the caption cell and its right neighbour";

    // A tick goes to the caption cell's object, not to the table.
    u->toIdle();
    sl.clear();
    sl.kind = 12;
    sl.flagParam = 1;
    sl.setTarget(u);
    u->u_actOnSignal(sl);
    EXPECT_NE(held->tick, nullptr);
    EXPECT_EQ(u->tick, nullptr);

    // With a caption the table keeps its own keys.
    TosGrid* captioned = addTable(*doc, 2, 2, u"Shown");
    captioned->toIdle();
    sendKey(*captioned, sl, 40, 1);
    EXPECT_NE(captioned->mode, gridMode::cellMode);
}

// A captionless table's note is that of the object in its caption cell; with a caption the table
// keeps its own. (Without a window nothing shows; asking for the note makes it.)
TEST_F(TgridInteract, ACaptionlessTableAsksForTheNoteOfItsCaptionCellObject) {
    TosGrid* u = addTable(*doc, 2, 2, u"");
    u->setCaptionMode(captionMode::none);
    ASSERT_TRUE(u->newItemInCell(0, 0, false));
    T2obj* held = u->cellObj(0, 0);
    u->note_show();
    EXPECT_NE(held->objNote(), nullptr);
    EXPECT_EQ(u->objNote(), nullptr);

    TosGrid* captioned = addTable(*doc, 2, 2, u"Shown");
    captioned->note_show();
    EXPECT_NE(captioned->objNote(), nullptr);
}

}  // namespace

// A right click on a row or column handle opens the menu of that line's first cell, selected; on
// the caption it opens the table's own menu.
TEST_F(TgridInteract, RightClicksOnHandlesAndTheCaptionOpenTheirMenus) {
    std::vector<int32_t> kinds;
    std::function<void(TosGrid&, int32_t)> saved = TosGrid::popupOpener();
    TosGrid::popupOpener() = [&](TosGrid&, int32_t kind) { kinds.push_back(kind); };
    const double gx = t->gridLeft, gy = t->gridTop;
    const struct {
        const char* where;
        TcoP at;
        int32_t code, kind, row, col;
    } cases[] = {
        {"row handle of row 2", {gx - 0.5 * mm, middleOf(*t, 2, 0).y}, gridHit::rowHandle, 0, 2, 0},
        {"column handle of column 1", {middleOf(*t, 0, 1).x, gy + 0.5 * mm}, gridHit::colHandle, 0, 0, 1},
        {"caption", {middleOf(*t, 0, 1).x, (t->top + gy) / 2}, gridHit::caption, 2, -1, -1},
    };
    for (const auto& c : cases) {
        t->toIdle();
        kinds.clear();
        sendPointer(*t, sl, TSL::paMove, c.at.x, c.at.y);
        sendPointer(*t, sl, TSL::paRightDown, c.at.x, c.at.y);
        EXPECT_EQ(sl.hitCode, c.code) << c.where;
        EXPECT_EQ(kinds, std::vector<int32_t>{c.kind}) << c.where;
        if (c.row >= 0) { EXPECT_EQ(t->selectedCell(), t->cell(c.row, c.col)) << c.where; }
    }
    TosGrid::popupOpener() = std::move(saved);
    t->toIdle();
}

// A press on the table's tick selects the tick, to be coloured or deleted, one on its knob folds
// or opens its sub-items, and a texture from the style controls fills the selected cells.
TEST_F(TgridInteract, PressesOnTickAndKnobAndATextureForTheSelectedCells) {
    t->setTick(0xFF008000);
    t->changed();
    TboxPart* box = t->tickBox();
    ASSERT_NE(box, nullptr);
    const TcoP at = coRectCenter(box->boundsRect());
    t->toIdle();
    sendPointer(*t, sl, TSL::paMove, at.x, at.y);
    sendPointer(*t, sl, TSL::paLeftDown, at.x, at.y);
    EXPECT_EQ(sl.hitCode, 236);
    EXPECT_EQ(t->mode, modeTickPressed);
    t->toIdle();

    // The knob of the folded table opens its sub-items.
    std::unique_ptr<Tbitem> sub = Tbitem::createWithText("sub");
    Tbitem* item = sub.get();
    doc->addObject(sub.release());
    item->enterTree(t, -1);
    t->expanded = false;
    t->changed();
    const TcoP knob = coRectCenter(t->knobRect());
    sendPointer(*t, sl, TSL::paLeftDown, knob.x, knob.y);
    EXPECT_EQ(sl.hitCode, 119);
    EXPECT_TRUE(t->expanded);
    t->toIdle();

    t->selectCell(t->cell(2, 2));
    sl.clear();
    sl.kind = 331;
    sl.text = "Sand";
    sl.setTarget(t);
    t->u_actOnSignal(sl);
    EXPECT_TRUE(t->cell(2, 2)->face->fill->hasTexture("Sand"));
    EXPECT_FALSE(t->cell(2, 1)->face->fill->hasTexture("Sand"));
    EXPECT_TRUE(doc->changed);
}

// A link run in the caption of a table or a panel: a press lights it, the release marks it, a
// right click marks it for its menu (no view here to show the menu in); a press beside the run
// still edits the caption.
TEST_F(TgridInteract, ALinkRunInTheCaptionIsPressedAndMarked) {
    TosPanel* panel = TosPanel::createDefault(u"Panel").release();
    doc->addObject(panel);
    std::vector<TlinkRunPress> presses = linkRunPresses();
    presses.push_back(
        {"a press on the marked run again", {TSL::paLeftDown, TSL::paLeftUp, TSL::paLeftDown}, modeTextLinkHover});
    for (T2obj* obj : std::initializer_list<T2obj*>{t, panel}) {
        SCOPED_TRACE(obj->u_classid());
        TvxQ* q = putLinkRunIntoText(*obj);
        ASSERT_NE(q, nullptr);
        expectLinkRunPresses(*obj, *q, sl, presses);
        obj->toIdle();
    }
    // Beside the run the caption is edited as before.
    t->toIdle();
    TvxQ* q = dynamic_cast<TvxQ*>(t->quantity.get());
    pointAtLinkRun(*t, *q, sl, TSL::paLeftDown);
    EXPECT_EQ(t->mode, modeTextLinkHover);
    t->toIdle();
    sl.hitCode2 = TSL::noHit;
    t->u_actOnSignal(sl);
    EXPECT_EQ(t->mode, 105);
}

// Text typed into a new item of an empty cell, with the view painting the item between the keys
// as it does on the screen: once the edit ends, the cell's column is as wide as the text, in the
// table and in what it exports.
TEST_F(TgridInteract, AColumnFitsTheTextTypedIntoItsCellOnceTheEditEnds) {
    TosGrid* g = addTable(*doc, 2, 2, u"Small");
    g->changed();
    const double narrow = g->colRight(0);
    g->setSelection(1, 0, 0, 0);
    g->enterCellMode(true);
    TdibCanvas screen(200, 100, 0xFFFFFFFF, 100);
    TObject* editor = g;
    for (char16_t c : std::u16string(u"abcdefgh")) {
        sl.clear();
        sl.keyEvent = 1;
        sl.char1 = static_cast<int16_t>(c);
        sl.setTarget(editor);
        dynamic_cast<TdimBase*>(editor)->u_actOnSignal(sl);
        editor = sl.target;
        // The view paints: after the new item came, the doc applies its pending box changes (twice:
        // the first widens the column to the empty item and so marks it once more); at every key
        // the item draws its text in its edit frame.
        if (c == u'a')
            for (int i = 0; i < 2; ++i) doc->layers->update();
        if (T2obj* typed = g->cellObj(1, 0)) typed->u_draw(screen.dib);
    }
    T2obj* item = g->cellObj(1, 0);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->quantity->isEditing());
    // A press on the empty doc ends the edit.
    sl.clear();
    sl.pointerAction = TSL::paLeftDown;
    sl.setPoint(100 * mm, -100 * mm);
    sl.local = TcoP{100 * mm, -100 * mm};
    sl.setTarget(editor);
    dynamic_cast<TdimBase*>(editor)->u_actOnSignal(sl);
    ASSERT_FALSE(item->quantity->isEditing());
    EXPECT_GT(g->colRight(0), narrow);
    const TtextPart& text = *item->quantity;
    EXPECT_GE(item->width, text.width) << "the item is narrower than its text";
    EXPECT_LE(text.left + text.width, g->colRight(0)) << "the text runs across the column line";
    EXPECT_DOUBLE_EQ(g->colRight(1) - g->colRight(0), g->minColWidth());
    // The SVG export (one unit a doc unit) draws the column's line right of the text's end.
    registerConverters();
    vx->writersInit();
    const std::string svg = svgOf(*g);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<tspan x="([-0-9.]+)"[^>]*>abcdefgh<)re"))) << svg;
    const double textEnd = std::stod(m[1]) + text.width;
    double lineX = 1e300;
    const std::regex vertical(R"re(<line [^>]*x1="([-0-9.]+)" y1="[^"]*" x2="([-0-9.]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), vertical); it != std::sregex_iterator(); ++it) {
        const double x = std::stod((*it)[1]);
        if (x == std::stod((*it)[2]) && x > std::stod(m[1])) lineX = std::min(lineX, x);
    }
    EXPECT_GE(lineX, textEnd) << svg;
}

}  // namespace trevix::testing
