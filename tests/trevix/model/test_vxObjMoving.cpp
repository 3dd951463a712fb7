#include "modelTestSupport.h"

#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxVac.h"

namespace trevix::testing {

namespace {

// An item that snaps to the grid while a grid level is set, as items do.
class TgridItem : public TtestItem {
public:
    bool snapsToGrid() override { return vx && (vx->snapXGridPx != 0 || vx->snapYGridPx != 0); }
};

}  // namespace

class TobjMoving : public TmodelHome {
protected:
    TSL sl{nullptr};
    void SetUp() override {
        TmodelHome::SetUp();
        startTvx();
        sl.worldPixel = {10, 10};  // one device pixel is 10 doc units
    }
    // A drag of the object by (dx, dy) from its press at the origin, with the shift state.
    void drag(T2obj& o, double dx, double dy, int32_t shift = 0) {
        o.signal = &sl;
        sl.world = sl.local = {dx, dy};
        sl.shiftState = shift;
        sl.pointerAction = TSL::paMove;
        sl.hitObject = nullptr;
        sl.hitCode = TSL::noHit;
    }
    // The last pointer move, then the release there.
    void release(T2obj& o, double dx, double dy) {
        drag(o, dx, dy);
        o.dragStep(false);
        sl.pointerAction = TSL::paLeftUp;
        o.onMoveSignal();
    }
    static std::vector<std::string> captions() { return stepCaptions(); }
};

// Where the dragged box's top-left lands: on the grid lines of the grid levels, on the edges and
// centres of other objects within the canvas support distances (objects after the grid), nowhere
// with Alt held, and never beyond the page's left edge.
TEST_F(TobjMoving, DragPositionsSnapToGridLinesAndObjectEdges) {
    struct Case {
        const char* what;
        uint8_t gridX, gridY;
        uint8_t tolerance;  // pixels, horizontal and vertical edges
        double dx, dy;
        int32_t shift;
        double left, top;
        uint8_t centre = 0;  // pixels, centres
    } cases[] = {
        {"free, no snapping", 0, 0, 0, 1975, -990, 0, 2975, -1990},
        {"edges within 5 px", 0, 0, 5, 1975, -990, 0, 3000, -2000},
        {"edge 6 px away", 0, 0, 5, 1940, -930, 0, 2940, -1930},
        {"Alt: nothing snaps", 1, 1, 5, 1975, -990, TSL::ssAlt, 2975, -1990},
        {"grid of 100 units", 1, 1, 0, 1230, -1170, 0, 2200, -2200},
        {"grid on x only, y the roundest within a pixel", 1, 0, 0, 1230, -1174, 0, 2200, -2175},
        {"the edge beats the grid", 1, 1, 5, 4040, -1170, 0, 5030, -2200},
        {"clamped at the page's left", 0, 0, 0, -2000, 0, 0, 0, -1000},
        {"centres within 3 px", 0, 0, 0, 1990, -990, 0, 3000, -2000, 3},
    };
    TCSystem cs;
    placed<TtestItem>(cs, 3000, -2000);
    placed<TtestItem>(cs, 5030, -5000);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        vx->snapXGridPx = k.gridX;
        vx->snapYGridPx = k.gridY;
        vx->snapLeftPx = vx->snapTopPx = k.tolerance;
        vx->snapCentrePx = k.centre;
        auto* o = placed<TgridItem>(cs, 1000, -1000);
        o->beginMove();
        drag(*o, k.dx, k.dy, k.shift);
        o->setMode(modeMoving);
        o->dragStep(true);
        const TcoRect b = o->draggedBounds();
        EXPECT_DOUBLE_EQ(b.left, k.left);
        EXPECT_DOUBLE_EQ(b.top, k.top);
        EXPECT_TRUE(o->markOn(27));
        o->deleteSelected();
    }
}

TEST_F(TobjMoving, TheSecondPointerSignalAfterAPressStartsTheMove) {
    TCSystem cs;
    auto* o = placed<TtestItem>(cs, 1000, -1000);
    drag(*o, 10, 0);
    o->pressStep();
    EXPECT_NE(o->mode, modeMoving);
    o->pressStep();
    EXPECT_EQ(o->mode, modeMoving);
    EXPECT_TRUE(o->moving);
    EXPECT_EQ(o->pressCount, 0);
    // A position lock keeps it still and says why.
    auto* locked = placed<TtestItem>(cs, 5000, -1000);
    locked->positionLocked = true;
    drag(*locked, 10, 0);
    locked->pressStep();
    locked->pressStep();
    EXPECT_NE(locked->mode, modeMoving);
}

// Each pointer signal carries only its last step (the view's previous point); the ghost follows
// the whole way from the press, and the release drops the object there. A new object placed with
// the pointer starts at the placement point, follows the pointer without a button and drops at
// the click.
TEST_F(TobjMoving, TheDropLandsWhereThePointerWent) {
    TCSystem cs;
    // As the view fills a signal: the previous point is the last signal's point.
    auto pointer = [&](T2obj& o, uint8_t action, TcoP at) {
        o.signal = &sl;
        sl.prevWorld = sl.prevLocal = sl.world;
        sl.world = sl.local = at;
        sl.localDelta = {at.x - sl.prevWorld.x, at.y - sl.prevWorld.y};
        sl.pointerAction = action;
        sl.hitObject = nullptr;
        sl.hitCode = TSL::noHit;
    };
    const std::vector<TcoP> path{{1150, -1100}, {1300, -1250}, {1450, -1300}, {1600, -1500}};

    auto* o = placed<TtestItem>(cs, 1000, -1000);
    pointer(*o, TSL::paLeftDown, {1100, -1100});
    for (const TcoP& p : path) {
        pointer(*o, TSL::paMove, p);
        if (o->mode == modeMoving)
            o->onMoveSignal();
        else
            o->pressStep();
    }
    EXPECT_DOUBLE_EQ(o->draggedBounds().left, 1500);
    pointer(*o, TSL::paLeftUp, path.back());
    o->onMoveSignal();
    EXPECT_DOUBLE_EQ(o->left, 1500);
    EXPECT_DOUBLE_EQ(o->top, -1400);

    auto* fresh = placed<TtestItem>(cs, 0, 0);
    pointer(*fresh, TSL::paNone, {5000, -300});  // where the placement starts
    fresh->setMode(285);
    fresh->onMode285();
    for (const TcoP& p : path) {
        pointer(*fresh, TSL::paMove, p);
        fresh->onMoveSignal();
    }
    pointer(*fresh, TSL::paLeftUp, path.back());
    fresh->onMoveSignal();
    EXPECT_DOUBLE_EQ(fresh->left, 1600);
    EXPECT_DOUBLE_EQ(fresh->top, -1500);
    EXPECT_FALSE(fresh->newlyPlaced);
}

// A free object moves without a history step of its own; an item dragged out of its tree
// opens "Item leaves Tree".
TEST_F(TobjMoving, MovesAndTheirHistorySteps) {
    TCSystem cs;
    auto* free = placed<TtestItem>(cs, 1000, -1000);
    free->beginMove();
    free->setMode(modeMoving);
    release(*free, 500, -200);
    EXPECT_DOUBLE_EQ(free->left, 1500);
    EXPECT_DOUBLE_EQ(free->top, -1200);
    EXPECT_TRUE(captions().empty());
    EXPECT_FALSE(free->moving);

    auto* tree = placed<TtestPanel>(cs, 8000, -1000, 3000, 2000);
    auto* sub = placed<TtestItem>(cs, 0, 0);
    sub->joinTree(tree, nullptr);
    sub->beginMove();
    sub->setMode(modeMoving);
    release(*sub, 3000, -3000);
    EXPECT_EQ(captions(), std::vector<std::string>{"Item leaves Tree"});
    EXPECT_FALSE(sub->inTree());
}

// A release after less than 1 mm (|dx| + |dy|) inside a panel keeps the object in its panel at
// the dragged place; more ends the move out of the panel.
TEST_F(TobjMoving, ShortMovesStayInThePanel) {
    TCSystem cs;
    auto* panel = placed<TtestPanel>(cs, 0, 0, 10000, 10000);
    for (const double total : {135.0, 165.0}) {
        SCOPED_TRACE(total);
        auto* o = placed<TtestItem>(cs, 1000, -1000);
        o->joinPanel(panel);
        o->beginMove();
        o->setMode(modeMoving);
        release(*o, total * 2 / 3, -total / 3);
        EXPECT_DOUBLE_EQ(o->left, 1000 + total * 2 / 3);
        EXPECT_EQ(o->inPanel(), total < 150);
        o->deleteSelected();
    }
}

// Escape ends a move: a newly placed object goes, an existing one stays where it was.
TEST_F(TobjMoving, EscapeCancelsTheMove) {
    TCSystem cs;
    auto* kept = placed<TtestItem>(cs, 1000, -1000);
    auto* fresh = placed<TtestItem>(cs, 3000, -1000);
    for (T2obj* o : {static_cast<T2obj*>(kept), static_cast<T2obj*>(fresh)}) {
        o->beginMove();
        o->setMode(modeMoving);
        drag(*o, 400, 0);
        o->dragStep(false);
        sl.pointerAction = TSL::paNone;
        sl.keyCode = 27;
        sl.keyEvent = 1;
        o->newlyPlaced = o == fresh;
        o->onMoveSignal();
        sl.keyCode = TSL::noKey;
        sl.keyEvent = 0;
    }
    EXPECT_TRUE(cs.layers->contains(kept));
    EXPECT_DOUBLE_EQ(kept->left, 1000);
    EXPECT_EQ(kept->mode, modeIdle);
    EXPECT_FALSE(cs.layers->contains(fresh));
    EXPECT_EQ(sl.target, static_cast<TObject*>(cs.placeholder.get()));
}

}  // namespace trevix::testing
