// The commands of a tree of items: new and inserted sub-items with their history steps, collapse
// and expand, and pasting after the insertion point.
#include "docHistoryHost.h"
#include "shapesTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/model/vxTreeSupport.h"

namespace trevix::testing {

class TtreeCommands : public ThistoryShapesHome {
protected:
    TSL sl{nullptr};
    void command(T2obj& o, int32_t id) { runCommand(o, sl, id); }
    static std::string lastCaption() { return lastStepCaption(); }
};

// 131 appends a new item, 132 without an insertion point puts it first, with one right after
// it; each new item takes the focus. A read-only doc gets nothing and no step.
TEST_F(TtreeCommands, NewAndInsertedSubItemsLandAtTheirPlaces) {
    Tfocus& doc = *newLibraryDoc("C0000000000000000000000000000000000C");
    host.doc = &doc;
    Tbitem* r = newItem(doc, u"R", 1000, -1000);
    Tbitem* a = newItem(doc, u"a", 0, 0);
    a->joinTree(r, nullptr);
    command(*r, 131);
    EXPECT_EQ(lastCaption(), "New Sub-Item");
    ASSERT_EQ(r->subCount(), 2);
    T2obj* appended = r->sub(1);
    EXPECT_EQ(sl.target, appended);
    command(*r, 132);
    EXPECT_EQ(lastCaption(), "Insert New Item");
    ASSERT_EQ(r->subCount(), 3);
    EXPECT_EQ(sl.target, r->sub(0));
    EXPECT_EQ(r->sub(1), a);
    r->insertPoint = a;
    command(*r, 132);
    EXPECT_EQ(r->sub(3), appended);
    EXPECT_EQ(sl.target, r->sub(2));
    EXPECT_EQ(r->sub(1), a);
    doc.checkedOut = true;
    const int32_t steps = vx->history->stepCount();
    command(*r, 131);
    EXPECT_EQ(r->subCount(), 4);
    EXPECT_EQ(vx->history->stepCount(), steps);
    doc.checkedOut = false;
    host.doc = nullptr;
}

// Collapse and expand by command; pasting after the insertion point of a collapsed tree pastes
// but leaves the focus where it was.
TEST_F(TtreeCommands, CollapsedTreesPasteWithoutMovingTheFocus) {
    Tfocus& doc = *newLibraryDoc("D0000000000000000000000000000000000D");
    Tbitem* r = newItem(doc, u"R", 1000, -1000);
    Tbitem* a = newItem(doc, u"a", 0, 0);
    a->joinTree(r, nullptr);
    command(*r, 134);
    EXPECT_FALSE(r->expanded);
    Tbitem* copied = newItem(doc, u"c", 5000, -1000);
    copied->copyToClipboard();
    sl.setTarget(r);
    command(*r, 130);
    EXPECT_EQ(r->subCount(), 2);
    EXPECT_EQ(sl.target, r);
    command(*r, 133);
    EXPECT_TRUE(r->expanded);
    command(*r, 130);
    ASSERT_EQ(r->subCount(), 3);
    EXPECT_EQ(sl.target, r->sub(0));
}

// A colour dropped on a tree's selection fills the faces of the selected items alone.
TEST_F(TtreeCommands, AColourOnTheSelectionFillsTheSelectedItems) {
    Tfocus& doc = *newLibraryDoc("E0000000000000000000000000000000000E");
    Tbitem* r = newItem(doc, u"R", 1000, -1000);
    newItem(doc, u"a", 0, 0)->joinTree(r, nullptr);
    newItem(doc, u"b", 0, -500)->joinTree(r, nullptr);
    auto* a = dynamic_cast<Tbitem*>(r->sub(0));
    auto* b = dynamic_cast<Tbitem*>(r->sub(1));
    ASSERT_TRUE(a && b);
    const Tcolor32 before = b->face->fill->color;
    r->selectRange(0, 0, true);
    r->setMode(tree::modeSelection);
    sl.clear();
    sl.kind = 5;
    sl.color = 0xFF336699;
    sl.setTarget(r);
    r->u_actOnSignal(sl);
    EXPECT_EQ(a->face->fill->color, 0xFF336699u);
    EXPECT_EQ(b->face->fill->color, before);
}

}  // namespace trevix::testing
