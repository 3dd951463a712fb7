#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QTest>
#include <vector>

#include "trevix/uikit/ui/vxPop.h"
#include "uiShots.h"

namespace trevix {
namespace {

class TtestPop : public TvxPop {
public:
    std::vector<int32_t> commands;
    QAction* again = nullptr;

protected:
    void doCommand(TvxMenuItem* item) override {
        commands.push_back(item->tag);
        if (again) again->trigger();  // a click that arrives while the command runs
    }
};

QAction* actionOf(QMenu* menu, const char* caption) {
    for (QAction* a : menu->actions())
        if (TvxPop::itemOf(a) && TvxPop::itemOf(a)->caption == caption) return a;
    return nullptr;
}

TEST(Pop, ClickRunsTheCommandOnceWithItsNumber) {
    TtestPop pop;
    pop.addCopyItem(nullptr, 31);
    pop.addPasteItem(nullptr, 32);
    QMenu* menu = pop.buildMenu();
    ASSERT_TRUE(menu);
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* paste = actionOf(menu, "Paste");
    pop.again = paste;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    EXPECT_EQ(pop.commands, std::vector<int32_t>{32});
    EXPECT_FALSE(pop.isActive());
}

TEST(Pop, PopUpWithoutItemsOrControlDoesNothing) {
    TtestPop pop;
    QWidget w;
    pop.popUp(&w, 0, 0);
    pop.addEditTextItem(nullptr);
    pop.popUp(nullptr, 0, 0);
    EXPECT_FALSE(pop.isActive());
    EXPECT_EQ(pop.menu()->count(), 1);  // not shown: the next build still appends
}

TEST(Pop, MeasuresSeparatorsAtHalfHeight) {
    TtestPop pop;
    pop.minWidthFactor = 3;
    pop.addItem(nullptr, "&Open", 1, clWhite);
    pop.addSeparator(nullptr, clWhite);
    QMenu* menu = pop.buildMenu();
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect item = menu->actionGeometry(menu->actions()[0]);
    const QRect sep = menu->actionGeometry(menu->actions()[1]);
    EXPECT_EQ(sep.height(), item.height() / 2);
    menu->close();
}

TEST(Pop, OpenMenuWithSubMenuAndVisualProperties) {
    TtestPop pop;
    pop.addVisualPropsItem(nullptr, true);
    pop.addCopyItem(nullptr, 2);
    pop.addItem(nullptr, "Glowing", 3, argbToColor(themeLightGreen))->checkMark = true;
    pop.addIdsItem(nullptr, false);
    pop.addOwnerCellItems(true);
    QMenu* menu = pop.buildMenu();
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* ops = actionOf(menu, "OwnerCell / Operations");
    ASSERT_TRUE(ops && ops->menu());
    menu->setActiveAction(ops);
    QMenu* sub = ops->menu();
    sub->popup(menu->mapToGlobal(menu->actionGeometry(ops).topRight()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
    sub->setActiveAction(sub->actions()[0]);
    QApplication::processEvents();

    const QImage a = menu->grab().toImage();
    const QImage b = sub->grab().toImage();
    const int subTop = menu->actionGeometry(ops).top();
    QImage shot(a.width() + b.width(), std::max(a.height(), subTop + b.height()), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    QPainter p(&shot);
    p.drawImage(0, 0, a);
    p.drawImage(a.width(), subTop, b);
    p.end();
    EXPECT_EQ(testing::checkShot(shot, "popup"), "");
    sub->close();
    menu->close();
}

}  // namespace
}  // namespace trevix

#include "trevix/canvas/vxSignal.h"

namespace trevix {
namespace {

// A view's signal that records what it sends.
class TrecordingSignal : public TSL {
public:
    TrecordingSignal() : TSL(nullptr) {}
    void send() override {
        sentKind = kind;
        sentCommand = subKind;
        sentTarget = target;
        ++sends;
    }
    int32_t sentKind = 0, sentCommand = 0, sends = 0;
    TObject* sentTarget = nullptr;
};

TEST(Pop, ObjectPopupSendsTheMenuCommandToItsObject) {
    TrecordingSignal signal;
    TObject obj;
    T2objPop pop(signal, &obj);
    pop.setSignalPos(12.5, 30);
    pop.addVisualPropsItem(nullptr, true);
    QMenu* menu = pop.buildMenu();
    menu->actions()[0]->trigger();
    EXPECT_EQ(signal.sends, 1);
    EXPECT_EQ(signal.sentKind, 258);
    EXPECT_EQ(signal.sentCommand, 136);
    EXPECT_EQ(signal.sentTarget, &obj);
}

class TrunningObjPop : public TvxObjPop {
public:
    bool runningSeen = false;

protected:
    void doCommand(TvxMenuItem*) override { runningSeen = commandRunning && isActive(); }
};

TEST(Pop, ObjectPopupsShowTheirStateToTheModel) {
    TrunningObjPop pop;
    TvxMenuItem* item = pop.addEditTextItem(nullptr);
    pop.beginShowing();
    EXPECT_TRUE(pop.menuShown);
    pop.clickItem(item);
    EXPECT_TRUE(pop.runningSeen);
    EXPECT_FALSE(pop.commandRunning);
    pop.endShowing();
    EXPECT_FALSE(pop.menuShown);
    const TvxPopBase& base = pop;
    EXPECT_FALSE(base.isActive());
}

}  // namespace
}  // namespace trevix
