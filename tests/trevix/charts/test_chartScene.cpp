#include <gtest/gtest.h>

#include <cstdlib>

#include "dibCanvas.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/charts/vxChDrawer.h"
#include "vorx/base/vorxApi.h"
#include "vorx/mesaFolder.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

// A box seen from above a corner, its x edges coloured, y edges without colour (sent as NaN), z
// edges blue; the drawing module renders it on Mesa into a picture with its export box.
TEST(ChartScene, ABoxWithColouredEdgesRendersWithItsExportBox) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const std::string mesa = vorxtest::mesaFolder();
    if (mesa.empty()) GTEST_SKIP() << "no GL ES library";
    setGlesLibFolder(-1, nullptr, -1);
    setGlesLibFolder(0, mesa.c_str(), 0);

    TdibCanvas c(10, 10);
    TchCanvasDrawer d(c.dib);
    TchViewCfg view;
    const float eye[3] = {3.5f, 2.5f, 4.5f};
    for (int i = 0; i < 3; ++i) {
        view.position[i] = eye[i];
        view.direction[i] = -eye[i];
    }
    view.up[2] = 1;
    view.single2 = 0.8f;  // the field of view
    d.sceneBegin(view);
    const double box[6] = {-1, -1, -1, 1, 1, 1};
    d.sceneBBox(box);
    d.sceneBBoxColors(0, 0xFFC00000, 0x00FFFFFF, 0xFF0000C0);
    TchPicRec pic;
    d.renderScene(160, 120, pic);
    ASSERT_NE(pic.picture, nullptr);
    EXPECT_EQ(pic.exportBox.size(), 2496u);
    EXPECT_EQ(d.sceneCfg, 0u);  // handed to the window
    ASSERT_NE(d.offscreenWindow, 0u);
    EXPECT_EQ(pic.picture->width, 160);
    EXPECT_EQ(pic.picture->height, 120);
    int32_t setBytes = 0;
    for (uint8_t b : pic.exportBox) setBytes += b != 0;
    EXPECT_GT(setBytes, 0);  // the module placed the box's edges in the picture
    setGlesLibFolder(-1, nullptr, -1);
}

TEST(ChartScene, WithoutAGlLibraryThePictureIsWhite) {
    setGlesLibFolder(-1, nullptr, -1);
    TdibCanvas c(10, 10);
    TchCanvasDrawer d(c.dib);
    d.sceneBegin(TchViewCfg{});
    TchPicRec pic;
    d.renderScene(8, 6, pic);
    ASSERT_NE(pic.picture, nullptr);
    EXPECT_EQ(d.offscreenWindow, 0u);
    for (int32_t i = 0; i < 8 * 6; ++i) EXPECT_EQ(pic.picture->pixels[i], 0xFFFFFFFFu);
}

}  // namespace
