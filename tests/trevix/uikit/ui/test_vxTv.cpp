#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QTest>

#include "trevix/uikit/ui/vxTv.h"
#include "uiShots.h"

namespace trevix {
namespace {

TEST(Tv, ExpandSignKeepsItsMarginAtEveryDensity) {
    struct {
        int ppi, margin;
    } const cases[] = {{96, 2}, {192, 4}};
    for (const auto& c : cases) {
        const TexpandSign collapsed = expandSign(QRect(10, 20, 9, 9), c.ppi, false);
        EXPECT_EQ(collapsed.box, QRect(QPoint(10, 20), QPoint(19, 29))) << c.ppi;  // one pixel wider and lower
        EXPECT_EQ(collapsed.horizontal.x1() - collapsed.box.left(), c.margin) << c.ppi;
        EXPECT_EQ(collapsed.box.right() - collapsed.horizontal.x2(), c.margin) << c.ppi;
        EXPECT_EQ(collapsed.vertical.y1() - collapsed.box.top(), c.margin) << c.ppi;
        EXPECT_EQ(collapsed.horizontal.y1(), (20 + 29 + 1) / 2) << c.ppi;
        EXPECT_TRUE(expandSign(QRect(10, 20, 9, 9), c.ppi, true).vertical.isNull()) << c.ppi;  // a minus
    }
}

TEST(Tv, NodesAndTheirContextMenu) {
    TvxTv tree;
    int data = 0;
    TvxTv::Tnode* colours = tree.addRoot("Colours");
    TvxTv::Tnode* warm = tree.addChildObject(colours, "Warm", &data);
    tree.addChild(warm, "Red");
    TvxTv::Tnode* shapes = tree.addRoot("Shapes");
    tree.addChild(shapes, "Circle");
    EXPECT_EQ(tree.getCount(), 5);
    EXPECT_EQ(tree.nodeLevel(colours), 0);
    EXPECT_EQ(tree.nodeLevel(warm), 1);
    EXPECT_EQ(tree.nodeLevel(nullptr), -1);
    EXPECT_EQ(tree.nodeData(warm), &data);
    EXPECT_EQ(tree.nodeText(nullptr), "");
    EXPECT_EQ(tree.childCount(nullptr), 0);
    tree.setHasChildren(shapes, false);  // its children go
    EXPECT_EQ(tree.childCount(shapes), 0);
    tree.setHasChildren(shapes, true);  // a sign without children, for folders read later

    tree.resize(220, 200);
    tree.expandNode(colours, true);
    tree.selectNode(warm);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    TvxTv::Tnode* given = nullptr;
    bool isLast = true;
    tree.onNodeContext = [&](TvxTv::Tnode* node, bool last, int, int) {
        given = node;
        isLast = last;
    };
    // A right click below the nodes: the selected node, not the one under the pointer.
    QContextMenuEvent blank(QContextMenuEvent::Mouse, QPoint(50, 180), tree.viewport()->mapToGlobal(QPoint(50, 180)));
    QApplication::sendEvent(tree.viewport(), &blank);
    EXPECT_EQ(given, warm);
    EXPECT_FALSE(isLast);
    EXPECT_EQ(tree.nodeAt(50, 180, true), nullptr);
    EXPECT_EQ(tree.nodeAt(tree.visualItemRect(warm).center().x(), tree.visualItemRect(warm).center().y(), true), warm);
    EXPECT_EQ(testing::checkShot(tree.grab().toImage(), "tree"), "");
}

}  // namespace
}  // namespace trevix
