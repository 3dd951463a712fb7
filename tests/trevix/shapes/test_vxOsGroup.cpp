// Groups of plain objects: hits through the members, deleting members until the group dissolves,
// pasting part of a group, resizing by a handle and inside editing.
#include "docHistoryHost.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxPaste.h"
#include "trevix/shapes/vxOsGroup.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix::testing {

namespace {

struct TgroupOfThree {
    Tbitem* a;
    Tbitem* b;
    Tbitem* c;
    TosGroup* group;

    explicit TgroupOfThree(TCSystem& cs) {
        a = newItem(cs, u"a", 0, 3000);
        b = newItem(cs, u"b", 2000, 3000);
        c = newItem(cs, u"c", 4000, 1000);
        group = new TosGroup();
        cs.addObject(group);
        for (Tbitem* m : {a, b, c}) m->joinGroup(group);
        group->markDirty();
        group->recalc();
    }
};

// A pointer signal over the object in charge, as the view sends it: the object is both the
// target and what lies under the pointer.
void pointAt(TSL& s, T2obj& target, uint8_t action, double x, double y) {
    s.clear();
    s.setPoint(x, y);
    s.local = TcoP{x, y};
    s.pointerAction = action;
    s.hitObject = &target;
    s.setTarget(&target);
}

}  // namespace

class TosGroupTest : public ThistoryShapesHome {
protected:
    TSL sl{nullptr};
};

TEST_F(TosGroupTest, BoundsAreTheMembersUnionAndHitsGoThroughMembers) {
    Tfocus doc;
    TgroupOfThree g(doc);
    const TcoRect r = g.group->boundsRect();
    EXPECT_DOUBLE_EQ(r.left, g.a->boundsRect().left);
    EXPECT_DOUBLE_EQ(r.top, g.a->boundsRect().top);
    EXPECT_DOUBLE_EQ(r.right, g.c->boundsRect().right);
    EXPECT_DOUBLE_EQ(r.bottom, g.c->boundsRect().bottom);

    const TcoRect ra = g.a->boundsRect();
    pointAt(sl, *g.group, TSL::paLeftDown, (ra.left + ra.right) / 2, (ra.top + ra.bottom) / 2);
    EXPECT_TRUE(g.group->hitTest(sl));
    EXPECT_EQ(sl.hitCode, hitGroupMember);
    EXPECT_EQ(sl.target, g.group);

    // Inside the rectangle, between the members: no hit, and no target.
    pointAt(sl, *g.group, TSL::paLeftDown, 1000, 1500);
    ASSERT_TRUE(g.group->containsPoint(1000, 1500));
    EXPECT_FALSE(g.group->hitTest(sl));
    EXPECT_EQ(sl.target, nullptr);

    // While inside edited, presses go to the members.
    g.group->setMode(modeGroupOpen);
    EXPECT_FALSE(g.group->acceptsHit());
    g.group->setMode(modeIdle);
    EXPECT_TRUE(g.group->acceptsHit());
}

// The same with the Delete key (command 135, the member with what hangs on it) as with the
// menu's delete (command 166).
TEST_F(TosGroupTest, DeletingMembersDissolvesTheGroupAtTheSecondLastUnlessItCarriesANote) {
    for (int32_t command : {166, 135})
        for (bool withNote : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "command " << command << (withNote ? ", with a note" : ", plain"));
            const std::string id = std::string(1, withNote ? 'N' : 'P') + std::to_string(command) +
                                   std::string(31, '0') + (withNote ? "N" : "P");
            Tfocus& doc = *newLibraryDoc(id);
            host.doc = &doc;
            TgroupOfThree g(doc);
            if (withNote) {
                TobjNote* n = g.group->ensureNote();
                n->noteDoc = std::make_unique<Tfocus>(n);
                n->noteDoc->noteText.writeBuffer("n\0", 2);
            }
            const auto del = [&](T2obj& member) {
                member.signal = &sl;
                if (command == 166)
                    member.deleteObjCmd();
                else
                    member.deleteWithSubsCmd();
                freeDeferredObjects();
            };
            const int32_t objects = doc.layers->count();
            del(*g.a);
            ASSERT_EQ(g.group->memberCount(), 2);
            EXPECT_EQ(doc.layers->count(), objects - 1);
            del(*g.b);
            if (withNote) {
                EXPECT_EQ(g.group->memberCount(), 1);
                EXPECT_EQ(g.c->group(), g.group);
                EXPECT_EQ(doc.layers->count(), objects - 2);
            } else {
                EXPECT_FALSE(g.c->inGroup());
                EXPECT_EQ(doc.layers->count(), 1);
                EXPECT_EQ(doc.layers->obj(0), g.c);
            }
            host.doc = nullptr;
        }
}

TEST_F(TosGroupTest, PastingPartOfAGroupKeepsOnlyThePastedMembers) {
    Tfocus doc;
    TgroupOfThree g(doc);
    Tobjs sources;
    sources.add(g.group);
    sources.add(g.a);
    sources.add(g.c);
    const int32_t before = doc.layers->count();
    doc.pasteObjectsAt(sources, *doc.lidTable, undefinedPastePoint());
    ASSERT_EQ(doc.layers->count(), before + 3);
    TosGroup* pasted = nullptr;
    for (int32_t i = before; i < doc.layers->count(); ++i)
        if (auto* x = dynamic_cast<TosGroup*>(doc.layers->obj(i))) pasted = x;
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->memberCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        T2obj* m = pasted->member(i);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m != g.a && m != g.b && m != g.c);
        EXPECT_EQ(m->group(), pasted);
    }
    EXPECT_EQ(g.group->memberCount(), 3);
}

TEST_F(TosGroupTest, ResizingAPlainGroupLeavesItsMembersAlone) {
    Tfocus& doc = *newLibraryDoc("R0000000000000000000000000000000000R");
    host.doc = &doc;
    TgroupOfThree g(doc);
    const TcoRect before = g.group->boundsRect();
    const TcoRect aBefore = g.a->boundsRect();
    // Press on the right edge's handle, drag it out, let go.
    pointAt(sl, *g.group, TSL::paLeftDown, before.right, (before.top + before.bottom) / 2);
    sl.kind = signalKindDimmer;
    sl.hitCode = dimRight;
    g.group->u_actOnSignal(sl);
    ASSERT_EQ(g.group->mode, modeGroupResizing);
    pointAt(sl, *g.group, TSL::paMove, before.right + 2000, (before.top + before.bottom) / 2);
    g.group->u_actOnSignal(sl);
    EXPECT_NEAR(g.group->frameRect.right, before.right + 2000, 1e-9);
    pointAt(sl, *g.group, TSL::paLeftUp, before.right + 2000, (before.top + before.bottom) / 2);
    g.group->u_actOnSignal(sl);
    EXPECT_EQ(g.group->mode, modeGroupSelected);
    const TcoRect aAfter = g.a->boundsRect();
    EXPECT_DOUBLE_EQ(aAfter.left, aBefore.left);
    EXPECT_DOUBLE_EQ(aAfter.right, aBefore.right);
    g.group->markDirty();
    g.group->recalc();
    EXPECT_DOUBLE_EQ(g.group->boundsRect().right, before.right);
    host.doc = nullptr;
}

TEST_F(TosGroupTest, InsideEditingHandsTheSignalToAMemberAndEndsOnCommand222) {
    Tfocus doc;
    TgroupOfThree g(doc);
    const TcoRect ra = g.a->boundsRect();
    // A press and release on a member selects the group. The view takes what its hit test names
    // as the hit object.
    pointAt(sl, *g.group, TSL::paLeftDown, (ra.left + ra.right) / 2, (ra.top + ra.bottom) / 2);
    ASSERT_TRUE(g.group->hitTest(sl));
    sl.hitObject = sl.target;
    g.group->u_actOnSignal(sl);
    EXPECT_EQ(g.group->mode, modeGroupPressed);
    sl.pointerAction = TSL::paLeftUp;
    g.group->u_actOnSignal(sl);
    EXPECT_EQ(g.group->mode, modeGroupSelected);
    // Space (released) starts inside editing: the first member takes the signal.
    sl.clear();
    sl.keyCode = 32;
    sl.char1 = 32;
    sl.keyEvent = 2;
    g.group->u_actOnSignal(sl);
    EXPECT_EQ(g.group->mode, modeGroupOpen);
    EXPECT_EQ(sl.target, g.a);
    // A member's "End Inside-Edit" sends command 222 to its group.
    sl.clear();
    sl.kind = cmdEndFragmentEdit;
    g.group->u_actOnSignal(sl);
    EXPECT_EQ(g.group->mode, modeGroupSelected);
}

TEST_F(TosGroupTest, ThePopupOffersInsideEditingAndTheCommonCommands) {
    Tfocus doc;
    TgroupOfThree g(doc);
    TvxPopModel menu;
    g.group->buildMenu(menu);
    ASSERT_NE(menu.menu(), nullptr);
    std::vector<int32_t> tags;
    for (int32_t i = 0; i < menu.menu()->count(); ++i) tags.push_back(menu.menu()->item(i)->tag);
    EXPECT_EQ(menu.menu()->item(0)->caption, "Start Inside-Edit");
    for (int32_t id : {232, 127, 128, 135, 90, 143, 144})
        EXPECT_NE(std::find(tags.begin(), tags.end(), id), tags.end()) << id;
    // "End Inside-Edit" only for a group inside a group.
    EXPECT_EQ(std::find(tags.begin(), tags.end(), 222), tags.end());
    // A plain group has no properties dialog: its "Visual Properties" cannot be chosen.
    const auto props = std::find(tags.begin(), tags.end(), 136);
    ASSERT_NE(props, tags.end());
    EXPECT_FALSE(menu.menu()->item(int32_t(props - tags.begin()))->enabled);
}

}  // namespace trevix::testing
