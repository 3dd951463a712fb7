#include "modelTestSupport.h"

#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxLcsOps.h"

#include <cmath>
#include <numbers>

namespace trevix::testing {

namespace {

constexpr double pi = std::numbers::pi;

// A shape that allows transforms.
class TturnShape : public TtestShape {
public:
    bool canTransform() override { return true; }
};

std::vector<TcoP> mappedCorners(T2obj& o) {
    std::vector<TcoP> out;
    for (const TcoP& p : {TcoP{o.left, o.top}, TcoP{o.right(), o.top}, TcoP{o.left, o.bottom()}})
        out.push_back(o.mapPoint(p));
    return out;
}

}  // namespace

using TobjGeometry = TmodelParts;

TEST_F(TobjGeometry, TurningBackAndForthLeavesNoTransform) {
    TturnShape s;
    s.width = 400;
    s.height = 200;
    s.rotateBy(0.7);
    ASSERT_TRUE(s.isSingleCentredRotation());
    EXPECT_DOUBLE_EQ(s.rotationAngle(), 0.7);
    s.rotateBy(-0.7);
    EXPECT_EQ(s.transform, nullptr);
    // Angles stay within a full turn.
    s.rotateBy(5.0);
    s.rotateBy(2.0);
    EXPECT_NEAR(s.rotationAngle(), 7.0 - 2 * pi, 1e-12);
}

TEST_F(TobjGeometry, TurningAStretchStaysSimpleAndTurningAScaledTurnFoldsKeepingThePicture) {
    TturnShape s;
    withBox(s, 100, -100, 400, 200);
    s.addTransformOp(std::make_unique<T2atStretch>(1, 1.5, 0.8, 0.2));
    s.rotateBy(0.5);
    ASSERT_EQ(s.transformOpCount(), 2);
    EXPECT_NE(dynamic_cast<T2atRotate*>(s.transformOp(0)), nullptr);
    EXPECT_NE(dynamic_cast<T2atStretch*>(s.transformOp(1)), nullptr);

    TturnShape t;
    withBox(t, 100, -100, 400, 200);
    t.addTransformOp(std::make_unique<T2atScale>(1, 2.0, 0.5));
    t.addTransformOp(std::make_unique<T2atRotate>(1, 0.3));
    TturnShape before;
    withBox(before, t.left, t.top, t.width, t.height);
    t.transform->copyTo(*(before.transform = std::make_unique<TLcsOps>()));
    before.prependTransformOp(std::make_unique<T2atRotate>(1, 0.4));
    const std::vector<TcoP> expected = mappedCorners(before);
    t.rotateBy(0.4);
    ASSERT_TRUE(t.isSimpleTransform());
    ASSERT_EQ(t.transformOpCount(), 2);
    EXPECT_NE(dynamic_cast<T2atRotate*>(t.transformOp(0)), nullptr);
    // The object moved by its centre's displacement: the picture did not change.
    const double dx = t.left - before.left;
    const double dy = t.top - before.top;
    const TcoP old[3] = {{before.left, before.top}, {before.right(), before.top}, {before.left, before.bottom()}};
    for (size_t i = 0; i < 3; ++i) {
        const TcoP p = t.mapPoint({old[i].x + dx, old[i].y + dy});
        EXPECT_NEAR(p.x, expected[i].x, 1e-6);
        EXPECT_NEAR(p.y, expected[i].y, 1e-6);
    }
}

TEST_F(TobjGeometry, AMirrorMatrixBecomesACentredReflection) {
    TturnShape s;
    TM33 m;
    m.m11 = 1;
    m.m22 = -1;
    s.setFromMatrix(m);
    ASSERT_EQ(s.transformOpCount(), 1);
    auto* r = dynamic_cast<T2atReflectAL*>(s.transformOp(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->centreMode, 1);
    // Turning a mirrored object turns its mirror line.
    s.rotateBy(0.25);
    EXPECT_EQ(s.transformOpCount(), 1);
    EXPECT_NEAR(r->angle, std::fmod(0.25 + 2 * pi, 2 * pi), 1e-12);
    s.removeLastTransformOp();
    EXPECT_EQ(s.transform, nullptr);
}

TEST_F(TobjGeometry, ATransformedObjectIsNotClampedToThePage) {
    TCSystem cs;
    auto* s = new TturnShape();
    cs.addObject(s);
    EXPECT_EQ(s->clampX(-500), 0);
    EXPECT_EQ(s->clampY(500), 0);
    s->rotateBy(0.1);
    EXPECT_EQ(s->clampX(-500), -500);
    EXPECT_EQ(s->clampY(500), 500);
    // While the text is edited the transform does not count.
    s->mode = modeEditingQ;
    EXPECT_EQ(s->clampX(-500), 0);
    // A kind without transforms ignores a stored one.
    auto* plain = new TtestShape();
    cs.addObject(plain);
    plain->addTransformOp(std::make_unique<T2atRotate>(1, 0.1));
    EXPECT_FALSE(plain->hasTransform(false));
    EXPECT_EQ(plain->clampX(-500), 0);
}

TEST_F(TobjGeometry, HeldObjectsAreNoSnapTargets) {
    TCSystem cs;
    auto* mover = new TtestItem();
    auto* free = new TtestItem();
    auto* sub = new TtestItem();
    auto* grouped = new TtestItem();
    auto* inCell = new TtestItem();
    auto* tree = new TtestPanel();
    auto* group = new TtestGroup();
    auto* table = new TtestTable();
    for (T2obj* o : std::initializer_list<T2obj*>{mover, free, sub, grouped, inCell, tree, group, table})
        cs.addObject(o);
    sub->joinTree(tree, nullptr);
    grouped->joinGroup(group);
    inCell->putIntoCellCmd(table, 0, 1);
    EXPECT_TRUE(mover->canSnapTo(free));
    EXPECT_FALSE(mover->canSnapTo(mover));
    EXPECT_FALSE(mover->canSnapTo(sub));
    EXPECT_FALSE(mover->canSnapTo(grouped));
    EXPECT_FALSE(mover->canSnapTo(inCell));
    // Objects in panels snap only while moved after a press.
    auto* panel = new TtestPanel();
    cs.addObject(panel);
    free->moveIntoPanel(panel, {0, 0});
    EXPECT_FALSE(mover->canSnapTo(free));
    mover->mode = modeMoving;
    EXPECT_TRUE(mover->canSnapTo(free));
}

TEST_F(TobjGeometry, ASquareNearTheOriginSnapsToIt) {
    struct Case {
        TcoP centre;
        TcoP snapped;
        bool ySnapped;
    };
    TtestShape s;
    for (const Case& c :
         {Case{{40, -500}, {50, -500}, false}, Case{{80, -500}, {80, -500}, false}, Case{{10, -500}, {50, -500}, false},
          Case{{-11, -500}, {-11, -500}, false}, Case{{500, -60}, {500, -50}, true}, Case{{500, -20}, {500, -50}, true},
          Case{{500, -100}, {500, -100}, false}}) {
        TcoP p = c.centre;
        EXPECT_EQ(s.snapToOrigin(p, 100), c.ySnapped) << c.centre.x << " " << c.centre.y;
        EXPECT_EQ(p.x, c.snapped.x);
        EXPECT_EQ(p.y, c.snapped.y);
    }
}

TEST_F(TobjGeometry, AnchorPointsAndObjectAlignmentUseTheTolerances) {
    TtestShape a;
    withBox(a, 100, -100, 200, 100);
    EXPECT_EQ(a.anchorPoint(1, 2).x, 200);
    EXPECT_EQ(a.anchorPoint(1, 2).y, -200);
    TtestShape b;
    withBox(b, 130, -95, 140, 60);
    TcoP out;
    // Edges 30 and 5 apart: only the vertical one lies within 10.
    EXPECT_TRUE(a.snapToObject(&b, out, {0, 0}, {10, 10, 0}));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 5);
    // The centres are 0 and 15 apart: the centre wins on x, where the edge was farther.
    EXPECT_TRUE(a.snapToObject(&b, out, {0, 0}, {40, 40, 20}));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 5);
    EXPECT_FALSE(a.snapToObject(&b, out, {0, 0}, {1, 1, 0}));
}

TEST_F(TobjGeometry, SideLinesFindTheCrossingOfOneSegment) {
    TtestShape s;
    withBox(s, 0, 0, 100, 100);
    const TcoPointArray pts{{10, 10}, {10, -90}, {90, -90}};
    TsideRecord side;
    side.side = 3;  // bottom at -50
    side.coordinate = -50;
    EXPECT_TRUE(s.sideHits(side, pts, 0, 1, 0));
    ASSERT_EQ(side.count, 1);
    EXPECT_EQ(side.points[0].x, 10);
    EXPECT_EQ(side.points[0].y, -50);
    EXPECT_FALSE(s.sideHits(side, pts, 1, 1, 0));  // the second segment runs along y = -90
    side.side = 0;
    side.coordinate = 200;  // the box's left lies far left of x = 200: within reach
    EXPECT_FALSE(s.sideHits(side, pts, 1, 1, 0));
    side.coordinate = -300;  // left edge beyond the line by more than the tolerance
    EXPECT_FALSE(s.sideHits(side, pts, 0, 1, 0));
    side.side = 7;
    EXPECT_FALSE(s.sideHits(side, pts, 0, 1, 0));
}

TEST_F(TobjGeometry, MovingIntoAHolderTakesTheDependantsAlong) {
    TCSystem cs;
    auto* tree = added<TtestPanel>(cs);
    auto* sub = added<TtestItem>(cs);
    tree->left = 100;
    tree->top = -100;
    sub->left = 200;
    sub->top = -300;
    sub->joinTree(tree, nullptr);
    tree->moveToInHolder({-50, 40});  // clamped to the page: (0, 0)
    EXPECT_EQ(tree->left, 0);
    EXPECT_EQ(tree->top, 0);
    EXPECT_EQ(sub->left, 100);
    EXPECT_EQ(sub->top, -200);
}

}  // namespace trevix::testing
