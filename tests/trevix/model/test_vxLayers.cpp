#include "modelTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAdConns.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/model/vxObjId.h"

namespace trevix::testing {

using TlidTable = TmodelParts;

TEST_F(TlidTable, FreedLidsAreReusedAndTrailingSlotsGo) {
    TCSystem cs;
    auto* a = new TtestShape();
    auto* b = new TtestShape();
    auto* c = new TtestShape();
    for (auto* o : {a, b, c}) cs.addObject(o);
    EXPECT_EQ(a->u_Lid(), 0);
    EXPECT_EQ(b->u_Lid(), 1);
    EXPECT_EQ(c->u_Lid(), 2);
    cs.removeObject(b);
    EXPECT_EQ(b->u_Lid(), -1);
    EXPECT_EQ(b->foc(), nullptr);
    auto* d = new TtestShape();
    cs.addObject(d);
    EXPECT_EQ(d->u_Lid(), 1);
    cs.removeObject(c);
    EXPECT_EQ(cs.lidTable->count(), 2);
    delete b;
    delete c;
}

// A table written with more than 3000 free slots is renumbered in Lid order, and the Lids that
// objects store follow their objects.
TEST_F(TlidTable, WritingCompactsOnlyBeyond3000FreeSlots) {
    for (const auto& [slots, used, expected] : {std::tuple{5000, 1000, 1000}, std::tuple{4000, 1000, 4000}}) {
        TCSystem cs;
        std::vector<TtestShape*> objs;
        for (int32_t i = 0; i < slots; ++i) {
            objs.push_back(new TtestShape());
            cs.addObject(objs.back());
        }
        // Keep every fifth (or fourth) object, the last one included.
        const int32_t step = slots / used;
        for (int32_t i = 0; i < slots; ++i)
            if ((i + 1) % step != 0) {
                cs.removeObject(objs[static_cast<size_t>(i)]);
                delete objs[static_cast<size_t>(i)];
                objs[static_cast<size_t>(i)] = nullptr;
            }
        TtestShape* last = objs.back();
        TtestShape* first = objs[static_cast<size_t>(step - 1)];
        first->stickies = std::make_unique<TadConns>();
        first->stickies->addConn()->target = last->u_Lid();
        const std::string bytes = bytesOf([&](TvxFile& f) { cs.lidTable->write(f); });
        EXPECT_EQ(bytes, int32Bytes(expected));
        EXPECT_EQ(first->stickies->item(0)->target, last->u_Lid());
        EXPECT_EQ(cs.lidTable->objAt(last->u_Lid()), last);
        EXPECT_EQ(last->u_Lid(), expected - 1);
    }
}

TEST_F(TlidTable, AStoredTableSizeBeyondTheStreamIsRefused) {
    TCSystem cs;
    auto f = fileOver(int32Bytes(0x7FFFFFFF));
    EXPECT_THROW(cs.lidTable->read(*f, 1000), TvxException);
    EXPECT_EQ(cs.lidTable->count(), 0);
}

using TmainLayer = TmodelParts;

TEST_F(TmainLayer, TheHigherLayerPositionIsHitAndPositionsFollowMoves) {
    TCSystem cs;
    auto* below = new TtestShape();
    auto* above = new TtestShape();
    auto* aside = new TtestShape();
    for (auto* o : {below, above}) {
        o->width = o->height = 100;
        o->top = 0;
    }
    cs.addObject(below);
    cs.addObject(above);
    cs.addObjectBefore(below, aside);
    EXPECT_EQ(aside->layerIndex, 0);
    EXPECT_EQ(below->layerIndex, 1);
    EXPECT_EQ(above->layerIndex, 2);
    TSL signal(nullptr);
    signal.world = {50, -50};
    EXPECT_TRUE(cs.layers->hitTest(signal));
    EXPECT_EQ(signal.target, above);
    cs.layers->moveAfter(above, below);
    EXPECT_EQ(below->layerIndex, 2);
    EXPECT_TRUE(cs.layers->hitTest(signal));
    EXPECT_EQ(signal.target, below);
    cs.layers->moveAfter(below, below);  // before or after itself: nothing
    EXPECT_EQ(below->layerIndex, 2);
}

TEST_F(TmainLayer, KeySearchForItemsAndTablesSkipsOtherKinds) {
    TCSystem cs;
    auto* shape = new TtestShape();
    auto* item = new TtestItem();
    shape->u_set_name(u"x");
    cs.addObject(shape);
    cs.addObject(item);
    item->u_set_name(u"x");
    EXPECT_EQ(cs.layers->findByKey(0, u"x", 0), shape);
    EXPECT_EQ(cs.layers->findByKey(0, u"x", -10), item);
    EXPECT_EQ(cs.layers->findByKey(0, u"x", classId::rect), shape);
    EXPECT_EQ(cs.layers->findByKey(3, u"x", 0), nullptr);
    // Kind 2 matches the name as a query does; kind 1 the quantity's label, and neither has one.
    EXPECT_EQ(cs.layers->findByKey(2, u"x", -10), item);
    EXPECT_EQ(cs.layers->findByKey(1, u"x", 0), nullptr);
}

TEST_F(TmainLayer, DeletionSkipsNilEntriesAndCountsTheSecondList) {
    TCSystem cs;
    auto* a = added<TtestShape>(cs);
    auto* b = added<TtestShape>(cs);
    cs.layer3->add(new TtestShape());
    EXPECT_EQ(cs.objectCount(), 3);
    Tobjs list;
    list.add(nullptr);
    list.add(a);
    cs.deleteObjects(list);
    EXPECT_EQ(cs.layers->count(), 1);
    EXPECT_EQ(b->layerIndex, 0);
    EXPECT_EQ(a->foc(), nullptr);  // it waits on the deferred-free list, out of the container
}

using TsystemServices = TmodelHome;

// Deleted objects wait on the system object's deferred-free list; published ids are registered
// with the id of their doc.
TEST_F(TsystemServices, DeletedObjectsWaitAndPublishedIdsAreRegistered) {
    Tvx& tvx = startTvx();
    Tfocus doc;
    doc.id = std::string(36, 'D');
    auto* shape = new TtestShape();
    doc.addObject(shape);
    shape->u_set_wid(std::string(36, 'W'));
    shape->u_set_widGVisible(true);
    ASSERT_EQ(tvx.visibleWids->count(), 1);
    EXPECT_EQ(tvx.visibleWids->get(0), std::string(36, 'W'));
    EXPECT_EQ(tvx.visibleWids->pathAt(0)->docId, doc.id);
    EXPECT_EQ(shape->objid->widState, 2);
    shape->deleteSelected();
    EXPECT_EQ(doc.layers->count(), 0);
    EXPECT_TRUE(tvx.gc->contains(shape));
    tvx.gc->collect(true);
    EXPECT_EQ(tvx.gc->count(), 0);
}

}  // namespace trevix::testing
