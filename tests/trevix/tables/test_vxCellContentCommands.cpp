// What a table cell's content offers on behalf of its table, and the table's and the item's own
// property and image commands, through the doc history of a started system object.
#include "gridHistoryHome.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/tables/vxGridCells.h"

#include <memory>
#include <string>
#include <vector>

namespace trevix::testing {

namespace {

class TcellContentCommands : public TgridHistoryHome {
protected:
    TSL sl{nullptr};
    // A command of the object's popup, as the view sends it.
    void menuCommand(T2obj& o, int32_t id) {
        o.signal = &sl;
        o.setMode(modePopupCommand);
        sl.subKind = id;
        o.u_actOnSignal(sl);
    }
    static std::string lastCaption() {
        const int32_t n = vx->history->stepCount();
        return n > 0 ? vx->history->step(n - 1)->caption : std::string();
    }
    void TearDown() override {
        objectUi().cellPropertiesDialog = nullptr;
        gridDialogs() = TgridDialogs{};
        TgridHistoryHome::TearDown();
    }
};

// The owner rows of the content's popup make the table's new sub-objects (a Kest and a chart of
// the kind the row names), collapse and expand it and paste the clipboard's object into it.
TEST_F(TcellContentCommands, OwnerRowsActOnTheTableThatHoldsTheContent) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    T2obj* content = t->cellObj(1, 1);
    ASSERT_NE(content, nullptr);
    TtreeKinds& kinds = treeKinds();
    const TtreeKinds saved = kinds;
    std::vector<std::string> made;
    kinds.kest = [&](uint8_t kind) -> std::unique_ptr<T2obj> {
        made.push_back("kest " + std::to_string(kind));
        return Tbitem::createWithWideText(u"kest", nullptr, false);
    };
    kinds.chart = [&](uint8_t kind) -> std::unique_ptr<T2obj> {
        made.push_back("chart " + std::to_string(kind));
        return Tbitem::createWithWideText(u"chart", nullptr, false);
    };
    struct Tcase {
        int32_t id;
        const char* caption;
    };
    const Tcase cases[] = {{629, "New Sub-Item"}, {630, "New Sub-Table"}, {631, "New Sub-Panel"},
                           {713, "New Sub-Kest"}, {858, "New Sub-Chart"}};
    int32_t subs = 0;
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.id);
        menuCommand(*content, c.id);
        EXPECT_EQ(t->subCount(), ++subs);
        EXPECT_EQ(lastCaption(), c.caption);
        EXPECT_EQ(sl.target == content, false) << "the content gave the signal to its table";
        T2obj* made = t->sub(subs - 1);
        t->recalc();
        EXPECT_LE(made->top, t->tableRect().bottom) << "the new sub-object hangs below the grid";
    }
    EXPECT_EQ(made, (std::vector<std::string>{"kest 2", "chart 8"}));
    // A tree that holds a panel stays open and says why.
    menuCommand(*content, 638);
    EXPECT_TRUE(t->isExpanded());
    ASSERT_FALSE(frame.boxes.empty());
    EXPECT_EQ(frame.boxes.back().text, "Collapse not possible if connectors or panels exist.");
    T2obj* panel = t->sub(2);
    panel->leaveTree();
    menuCommand(*content, 638);
    EXPECT_FALSE(t->isExpanded());
    menuCommand(*content, 639);
    EXPECT_TRUE(t->isExpanded());
    subs = t->subCount();

    Tbitem* copied = Tbitem::createWithWideText(u"copied", nullptr, false).release();
    doc.addObject(copied);
    copied->copyToClipboard();
    menuCommand(*content, 628);
    ASSERT_EQ(t->subCount(), subs + 1);
    EXPECT_NE(t->sub(subs), copied) << "a copy joins the table";
    kinds = saved;
}

// "Visual Properties" of a plain table, the key 1 on it and the content's "OwnerTable /
// Properties" all open the table's dialog in its step; "OwnerCell / Properties" the cell dialog
// of the content's cell.
TEST_F(TcellContentCommands, PropertyDialogsOfTheTableAndOfTheContentsCell) {
    TosGrid* t = nullptr;
    docWithTable(t);
    T2obj* content = t->cellObj(1, 1);
    int32_t tableDialogs = 0;
    gridDialogs().tableProps = [&](TosGrid& table) {
        EXPECT_EQ(&table, t);
        ++tableDialogs;
    };
    menuCommand(*t, 136);
    EXPECT_EQ(tableDialogs, 1);
    EXPECT_EQ(lastCaption(), "Table/Visual Properties");
    menuCommand(*content, 481);
    EXPECT_EQ(tableDialogs, 2);
    t->setMode(modeIdle);
    t->signal = &sl;
    sl.reset();
    sl.keyCode = 49;
    sl.keyEvent = 1;
    t->handleIdleSignal();
    EXPECT_EQ(tableDialogs, 3);

    const TcellBase* shown = nullptr;
    objectUi().cellPropertiesDialog = [&](T2obj& table, TcellBase& cell) {
        EXPECT_EQ(&table, t);
        shown = &cell;
    };
    menuCommand(*content, 482);
    EXPECT_EQ(shown, t->cell(1, 1));
    EXPECT_EQ(lastCaption(), "Table/Cell Properties");
}

// "Remove Placeholder-Item": a placeholder alone in a cell with one sub-item gives its cell to
// the sub-item, which takes the focus; an item with text is no placeholder and stays.
TEST_F(TcellContentCommands, RemovingThePlaceholderPutsItsSubItemIntoTheCell) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    Tbitem* placeholder = Tbitem::createWithTextAndLayout("", 0).release();
    doc.addObject(placeholder);
    placeholder->putIntoCell(t, 0, 2);
    Tbitem* sub = Tbitem::createWithWideText(u"sub", nullptr, false).release();
    doc.addObject(sub);
    sub->enterTree(placeholder, -1);
    const int32_t placeholderLid = placeholder->u_Lid();
    const int32_t objects = doc.layers->count();

    T2obj* texted = t->cellObj(1, 1);
    menuCommand(*texted, 523);
    EXPECT_EQ(t->cellObj(1, 1), texted);
    EXPECT_EQ(vx->history->stepCount(), 0);

    menuCommand(*placeholder, 523);
    EXPECT_EQ(lastCaption(), "Remove Placeholder-Item");
    EXPECT_EQ(t->cellObj(0, 2), sub);
    EXPECT_FALSE(sub->inTree());
    EXPECT_EQ(t->objByLid(placeholderLid), nullptr);
    EXPECT_EQ(doc.layers->count(), objects - 1);
    EXPECT_EQ(sl.target, sub);
}

// "Copy Image" puts the image's one slide on the clipboard as slides; a list of several slides
// copies them all.
TEST_F(TcellContentCommands, CopyImagePutsTheSlidesOnTheClipboard) {
    TosGrid* t = nullptr;
    Tfocus& doc = docWithTable(t);
    Tbitem* item = Tbitem::createWithTextAndLayout("", 6).release();
    doc.addObject(item);
    auto slides = std::make_unique<Tslides>();
    slides->add(std::make_unique<Tslide>());
    item->imageFromSlides(std::move(slides));
    ASSERT_TRUE(item->imageShown());
    menuCommand(*item, 923);
    TvxCB& cb = *vx->clipboard;
    EXPECT_EQ(cb.content(), 7);
    auto* copied = dynamic_cast<Tslides*>(cb.slides.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->count(), 1);
    EXPECT_EQ(vx->history->stepCount(), 0);

    TbitImg* img = item->bitImg();
    img->slides->add(std::make_unique<Tslide>());
    img->slides->copyToClipboard();
    copied = dynamic_cast<Tslides*>(cb.slides.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->count(), 2);
}

}  // namespace

}  // namespace trevix::testing
