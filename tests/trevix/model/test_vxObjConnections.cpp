#include "modelTestSupport.h"

#include "trevix/core/vxAdConns.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vxWConns.h"

namespace trevix::testing {

namespace {

using TobjConnections = TmodelParts;

std::string written(const TwConn& c) {
    return bytesOf([&](TvxFile& f) { c.write(f); });
}

}  // namespace

// The two records: their sizes, what the flags carry, and what reading gives back.
TEST_F(TobjConnections, RecordsOfConnectionsAndPorts) {
    TtestShape shape;
    struct Case {
        uint8_t code, side, isAuto;
        size_t size;
    } cases[] = {{0, 0, 0, 22}, {3, 0, 0, 23}, {0, 2, 1, 23}, {201, 4, 1, 24}};
    for (const Case& k : cases) {
        TwConn c(&shape);
        c.code = k.code;
        c.side = k.side;
        c.isAuto = k.isAuto;
        c.xPct = 12.5;
        c.yPct = 75;
        c.wrLid = 7;
        c.wrEnd = 1;
        const std::string bytes = written(c);
        EXPECT_EQ(bytes.size(), k.size) << int(k.code);
        TwConn back(&shape);
        auto f = fileOver(bytes);
        back.read(*f);
        EXPECT_EQ(written(back), bytes);
        EXPECT_TRUE(back.matches(7, 1));
    }
    TwPort port(&shape);
    port.xPct = 50;
    const std::string portBytes = bytesOf([&](TvxFile& f) { port.write(f); });
    EXPECT_EQ(portBytes.size(), 17u);
    TwPort back(&shape);
    back.radius = 0;
    back.directions = 0;
    auto f = fileOver(portBytes);
    back.read(*f);
    EXPECT_EQ(back.directions, TwPort::defaultDirections);
    EXPECT_EQ(back.radius, 150);
    TwConns list(&shape);
    auto damaged = fileOver(std::string("\x10\0\0\0", 4));  // sixteen records, no data
    EXPECT_THROW(list.readFrom(*damaged), TvxException);
}

TEST_F(TobjConnections, PointsFollowTheBoxInPercent) {
    TCSystem cs;
    auto* box = placed<TtestShape>(cs, 1000, 2000, 400, 200);
    TwConnInfo info;
    info.setAt(box, {1200, 1900}, 0, 0);
    auto* wire = new TtestWire();
    cs.addObject(wire);
    TwConn* c = box->addConnection(*wire, 0, info);
    EXPECT_DOUBLE_EQ(c->xPct, 50);
    EXPECT_DOUBLE_EQ(c->yPct, 50);
    box->width = 800;
    box->top = 3000;
    EXPECT_DOUBLE_EQ(c->docPoint().x, 1400);
    EXPECT_DOUBLE_EQ(c->docPoint().y, 2900);
    // A box without width stores the port at 0 %.
    box->width = 0;
    EXPECT_EQ(box->addPort(0, 1100, 2950)->xPct, 0);
    EXPECT_DOUBLE_EQ(box->ports->port(0)->yPct, 75);
    box->removePort(box->ports->port(0));
    EXPECT_EQ(box->ports, nullptr);
}

// An automatic end faces the object at the other end: the point where the outline meets the
// line between the centres.
TEST_F(TobjConnections, AutomaticEndsFaceTheOtherObject) {
    TCSystem cs;
    auto* a = placed<TtestShape>(cs, 0, 0, 400, 200);
    auto* b = placed<TtestShape>(cs, 2000, 0, 400, 200);
    TtestWire* w = connect(cs, a, b);
    a->connections->conn(0)->isAuto = 1;
    b->connections->conn(0)->isAuto = 1;
    w->needsRoute = false;
    a->rerouteConnections();
    EXPECT_TRUE(w->needsRoute);
    const TcoP p = a->connections->conn(0)->docPoint();
    EXPECT_DOUBLE_EQ(p.x, 400);
    EXPECT_DOUBLE_EQ(p.y, -100);
    // Moving a flags the connector; releasing its connections frees the connector's end.
    w->needsRoute = false;
    a->moveBy(10, 0);
    EXPECT_TRUE(w->needsRoute);
    a->releaseConnections();
    EXPECT_EQ(w->ends[0], -1);
    EXPECT_EQ(a->connectionCount(), 0);
}

// An item that may turn: items without sub-items in no tree can be transformed.
class TturningItem : public TtestItem {
public:
    bool canTransform() override { return true; }
};

// Items side by side: the right ones' left sides are sticky at 5 mm with gaps of 100 units.
TEST_F(TobjConnections, StickyNeighboursFollowInAChain) {
    TCSystem cs;
    auto* a = placed<TtestItem>(cs, 0, 0, 1000, 300);
    auto* b = placed<TturningItem>(cs, 1100, 0, 1000, 300);
    auto* c = placed<TtestItem>(cs, 2200, 0, 1000, 300);
    for (T2obj* o : {static_cast<T2obj*>(b), static_cast<T2obj*>(c)}) {
        o->stickies = std::make_unique<TadConns>();
        o->stickies->distance = 5;
        o->updateStickies();
    }
    ASSERT_NE(b->stickyEntryFor(a->u_Lid()), nullptr);
    EXPECT_EQ(b->stickyEntryFor(a->u_Lid())->detached, 0);
    EXPECT_EQ(a->stickyEntryFor(b->u_Lid())->detached, 1);
    EXPECT_FLOAT_EQ(b->stickyEntryFor(a->u_Lid())->offset, 100);
    a->moveToInHolder({300, 0});
    a->followStickies();
    EXPECT_DOUBLE_EQ(b->left, 1400);
    EXPECT_DOUBLE_EQ(c->left, 2500);
    for (T2obj* o : {static_cast<T2obj*>(a), static_cast<T2obj*>(b), static_cast<T2obj*>(c)})
        for (int32_t i = 0; i < o->stickies->count(); ++i) {
            EXPECT_EQ(o->stickies->item(i)->mark1, 0);
            EXPECT_EQ(o->stickies->item(i)->mark2, 0);
        }
    // A transform ends the sticking at the next check, on both sides.
    b->transform = std::make_unique<TLcsOps>();
    b->transform->add(new T2atRotate(1, 0.5));
    b->checkStickies();
    EXPECT_EQ(b->stickies, nullptr);
    EXPECT_EQ(a->stickies, nullptr);
    EXPECT_EQ(c->stickyEntryFor(b->u_Lid()), nullptr);
}

TEST_F(TobjConnections, EntriesComeAndGoInPairs) {
    TCSystem cs;
    auto* a = placed<TtestItem>(cs, 0, 0, 1000, 300);
    auto* b = placed<TtestItem>(cs, 1100, 0, 1000, 300);
    b->stickies = std::make_unique<TadConns>();
    b->stickies->distance = 5;
    b->updateStickies();
    ASSERT_NE(a->stickies, nullptr);
    // Far apart: the check removes both entries; a list without entries and distance goes.
    b->moveBy(2000, 0);
    b->checkStickies();
    EXPECT_EQ(a->stickies, nullptr);
    ASSERT_NE(b->stickies, nullptr);
    EXPECT_EQ(b->stickies->count(), 0);
    // A neighbour that is not vertically beside it does not stick.
    b->moveBy(-2000, 5000);
    b->updateStickies();
    EXPECT_EQ(a->stickies, nullptr);
}

}  // namespace trevix::testing
