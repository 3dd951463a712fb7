#include <gtest/gtest.h>

#include <QScreen>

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

}  // namespace
}  // namespace trevix
