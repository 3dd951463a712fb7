#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QWindow>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {
namespace {

// Placements are kept in inches: pixels follow the screen's pixels per inch.
TEST(Placement, InchesFollowTheScreen) {
    const double ppi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    TvxDlg dlg;
    const TformPlacement saved{1, 1, 3, 2, 0, false};  // saved at 96: 96, 96, 192 x 96 pixels
    setFormPlacement(dlg, saved);
    EXPECT_EQ(dlg.width(), int(std::lround(2 * ppi)));
    EXPECT_EQ(dlg.height(), int(std::lround(ppi)));
    setFormPlacement(dlg, TformPlacement{});  // zeros are ignored
    EXPECT_EQ(dlg.width(), int(std::lround(2 * ppi)));
    const TformPlacement back = getFormPlacement(dlg);
    EXPECT_FLOAT_EQ(back.right - back.left, 2);
}

// Under Xvfb with the screen at 144 pixels per inch (QT_FONT_DPI=144, see CMakeLists.txt) the
// toolkit scales every form by 1.5; a placement saved at 96 then covers half as many pixels more
// on the screen.
TEST(Placement, SavedAt96GrowsByHalfAt144) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->logicalDotsPerInch() * screen->devicePixelRatio() != 144)
        GTEST_SKIP() << "the screen is not at 144 pixels per inch";
    TvxDlg dlg;
    setFormPlacement(dlg, TformPlacement{1, 1, 3, 2, 0, false});  // 96, 96, 192 x 96 at 96
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage shot = dlg.windowHandle()->screen()->grabWindow(dlg.winId()).toImage();
    EXPECT_EQ(shot.size(), QSize(288, 144));
    const TformPlacement back = getFormPlacement(dlg);
    EXPECT_FLOAT_EQ(back.left, 1);
    EXPECT_FLOAT_EQ(back.right, 3);
}

}  // namespace
}  // namespace trevix
