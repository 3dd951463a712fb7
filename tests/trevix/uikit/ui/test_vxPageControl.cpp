#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <set>

#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "uiShots.h"

namespace trevix {
namespace {

// The line grows with the strip and runs under the centred caption (rows 5 to 19 of a 25-pixel
// tab with a 15-pixel caption), or at the bottom where the tab leaves no room below it.
TEST(PageControl, ActiveTabUnderlineGrowsWithTheStripAndKeepsUnderTheCaption) {
    struct {
        int height, textHeight, y, thickness;
    } const cases[] = {{25, 15, 21, 2}, {40, 15, 30, 4}, {20, 18, 19, 2}, {25, 4, 16, 2}};
    for (const auto& c : cases) {
        int y = 0, t = 0;
        activeTabLine(QRect(0, 0, 80, c.height), c.textHeight, y, t);
        EXPECT_EQ(t, c.thickness) << c.height;
        EXPECT_EQ(y, c.y) << c.height;
        const int captionBottom = (c.height + c.textHeight + 1) / 2;
        if (c.height - captionBottom >= t) {
            EXPECT_GE(y - t / 2, captionBottom) << c.height;
        }
    }
}

TEST(PageControl, MovingBetweenTabsRepaintsExactlyThoseTwo) {
    TvxPageControl pages;
    for (const char* name : {"General", "Colours", "Fonts", "Lines"}) pages.addTab(new QLabel(name), name);
    std::set<int> drawn;
    pages.tabDrawer = [&](TvxPageControl& c, QPainter& p, int index, bool selected, const QRect& rect) {
        drawn.insert(index);
        c.defaultTabDrawer(p, index, selected, rect);
    };
    int selected = -1;
    pages.onPageSelect = [&](TvxPageControl*, int index) { selected = index; };
    pages.resize(360, 120);
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages.tabRects().size() == 4; }, 2000));
    TvxTabBar* bar = pages.vxTabBar();
    const auto moveTo = [&](int tab) {
        QTest::mouseMove(bar, pages.tabRects()[size_t(tab)].center());
        return QTest::qWaitFor([&] { return pages.hotTab() == tab; }, 2000);
    };
    ASSERT_TRUE(moveTo(1));
    QTest::qWait(50);
    drawn.clear();
    ASSERT_TRUE(moveTo(2));
    QTest::qWait(50);
    EXPECT_EQ(drawn, (std::set<int>{1, 2}));
    EXPECT_EQ(testing::checkShot(pages.grab().toImage(), "tabs"), "");

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, pages.tabRects()[3].center());
    EXPECT_EQ(selected, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages.activeTab() == 3; }, 2000));
}

TEST(GroupBoxAndCustomControl, FrameAndHandlers) {
    QWidget form;
    form.resize(220, 140);
    auto* box = new TvxGroupBox(&form);
    box->setTitle("Line");
    box->setGeometry(5, 5, 120, 70);
    auto* control = new TvxCustomControl(&form);
    control->setGeometry(130, 10, 80, 60);
    int paints = 0;
    control->onPaint = [&](TvxCustomControl* c, QPainter& p) {
        p.fillRect(c->rect(), Qt::darkCyan);
        if (++paints == 1) c->repaintAfterPaint = true;  // asks for exactly one more
    };
    double downX = -1, downY = -1;
    control->onMouseDownF = [&](TvxCustomControl*, Qt::MouseButton, Qt::KeyboardModifiers, double x, double y) {
        downX = x;
        downY = y;
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints >= 2; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(paints, 2);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
    EXPECT_EQ(downX, 7.0);
    EXPECT_EQ(downY, 9.0);
    EXPECT_EQ(box->frameTop(), QFontMetrics(box->font()).boundingRect("0").height() / 2 + 1);
    EXPECT_EQ(testing::checkShot(form.grab().toImage(), "groupbox"), "");
}

}  // namespace
}  // namespace trevix
