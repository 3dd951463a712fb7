// The commands of a tree of items: new and inserted sub-items with their history steps, collapse
// and expand, and pasting after the insertion point.
#include "docHistoryHost.h"
#include "shapesTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"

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

}  // namespace trevix::testing
