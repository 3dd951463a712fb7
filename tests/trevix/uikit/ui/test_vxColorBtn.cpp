#include "trevix/uikit/ui/vxColorBtn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "trevix/uikit/ui/vxColorDlg.h"

namespace trevix {
namespace {

// Once the menu that a click opens is up, walks down to the entry and chooses it (steps 0:
// closes the menu without choosing).
void chooseInNextMenu(int steps) {
    QTimer::singleShot(0, [steps] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        if (steps == 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < steps; ++i) QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// Answers the colour dialog that a click opens: OK with the colour, or Cancel.
void answerNextDialog(bool ok, TColor c) {
    QTimer::singleShot(0, [ok, c] {
        auto* dlg = qobject_cast<TvxColorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->noColorBtn->isVisible());
        if (ok) dlg->chosenColor = c, dlg->chosenColorName = "picked";
        dlg->done(ok ? 1 : 2);
    });
}

struct TcolorBtnFixture {
    TvxColorBtn button;
    TvxColorBtnUser1& part = *button.user1();
    std::vector<bool> changes;
    TcolorBtnFixture() {
        part.recentList = 0;
        part.color = 0x0000FF;
        part.onColorChange = [this](bool changed) { changes.push_back(changed); };
        button.resize(24, 24);
        button.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&button));
    }
};

TEST(ColorBtnUi, ClickPicksWithTheColourDialog) {
    TcolorBtnFixture t;
    answerNextDialog(false, 0);
    QTest::mouseClick(&t.button, Qt::LeftButton);
    EXPECT_EQ(t.part.color, 0x0000FFu);
    EXPECT_TRUE(t.changes.empty());
    EXPECT_EQ(t.part.recentColors().count(), 1);  // cancelled, but the colour is remembered

    answerNextDialog(true, 0x00FF00);
    QTest::mouseClick(&t.button, Qt::LeftButton);
    EXPECT_EQ(t.part.color, 0x00FF00u);
    EXPECT_EQ(t.part.colorLabel, "picked");
    EXPECT_EQ(t.changes, std::vector<bool>{true});
    EXPECT_EQ(colorAt(t.part.recentColors(), 0), 0x00FF00u);
}

TEST(ColorBtnUi, RightClickPicksARecentColour) {
    TcolorBtnFixture t;
    t.part.addRecent(0x00FFFF, "yellow");
    t.part.addRecent(clNone, "");
    t.part.addRecent(0xFF0000, "blue");
    // No colour is not listed: the second row is yellow.
    chooseInNextMenu(2);
    QTest::mouseClick(&t.button, Qt::RightButton);
    EXPECT_EQ(t.part.color, 0x00FFFFu);
    EXPECT_EQ(t.changes, std::vector<bool>{true});
    EXPECT_EQ(colorAt(t.part.recentColors(), 0), 0x00FFFFu);

    // Refused before the menu opens: no menu at all.
    t.part.canPick = [](bool& allow) { allow = false; };
    QTest::mouseClick(&t.button, Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    t.part.canPick = nullptr;
    t.part.maxRecent = 0;
    QTest::mouseClick(&t.button, Qt::RightButton);
    EXPECT_EQ(t.changes.size(), 1u);
}

TEST(ColorBtnUi, AutoColourMenu) {
    TcolorBtnFixture t;
    t.part.autoMenu = true;
    chooseInNextMenu(2);
    QTest::mouseClick(&t.button, Qt::LeftButton);
    EXPECT_TRUE(t.part.autoColor);
    EXPECT_EQ(t.changes, std::vector<bool>{true});
    EXPECT_TRUE(t.part.autoPop->menu()->item(1)->checkMark == false);  // shown before the toggle
}

TEST(ColorBtnUi, FaceFramesTheColour) {
    TcolorBtnFixture t;
    QImage g(24, 24, QImage::Format_RGB32);
    t.part.color = clWhite;
    t.part.drawContent(g);
    EXPECT_EQ(g.pixelColor(0, 23), QColor(Qt::black));  // white gets a black surround
    EXPECT_EQ(g.pixelColor(12, 12), QColor(Qt::white));
    t.part.color = 0x0000FF;
    t.part.drawContent(g);
    EXPECT_EQ(g.pixelColor(0, 23), QColor(Qt::white));
    EXPECT_EQ(g.pixelColor(12, 12), QColor(255, 0, 0));
    t.part.color = clNone;
    t.part.frameWidth = 0;
    t.part.drawContent(g);
    EXPECT_EQ(g.pixelColor(1, 22), QColor(0x80, 0x80, 0x80));  // the diagonal at 1 pixel
    EXPECT_EQ(g.pixelColor(5, 5), QColor(Qt::white));
}

TEST(ArrowTypeBtnUi, MenuPicksAndDoesNotReopenOnTheClosingClick) {
    TvxArrowTypeBtn button;
    TvxArrowTypeBtnUser1& part = *button.user1();
    std::vector<std::pair<int, bool>> picks;
    part.onArrowChange = [&](uint8_t kind, bool hollow) { picks.emplace_back(kind, hollow); };
    button.resize(40, 24);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    chooseInNextMenu(3);  // (2, hollow)
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(picks, (std::vector<std::pair<int, bool>>{{2, true}}));
    EXPECT_EQ(part.arrowKind, 2);

    QTest::mouseClick(&button, Qt::LeftButton);  // the guard is armed: nothing opens
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    chooseInNextMenu(3);  // the same pair: no report
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(picks.size(), 1u);
}

}  // namespace
}  // namespace trevix
