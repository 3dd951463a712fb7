// The equation dialog's preview bitmap: its margins, its reuse, and a formula of the painter
// drawn into it as the golden shows.
#include <gtest/gtest.h>

#include "goldenPng.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/gdi/deviceContext.h"
#include "trevix/mathlib/vxMathPreview.h"

using namespace trevix;

TEST(MathPreview, ZeroSizedFormulaGivesTheMargins) {
    TmathPreview preview;
    preview.formula = std::make_unique<TMetafile>();
    ASSERT_TRUE(preview.renderPreview(0, 0, 10));
    ASSERT_TRUE(preview.previewDib);
    EXPECT_EQ(preview.previewDib->width, 20);
    EXPECT_EQ(preview.previewDib->height, 20);
    EXPECT_EQ(preview.previewDib->pixels[0], 0xFFFFFFFFu);
    // The same size again draws into the same bitmap.
    const Tcolor32* before = preview.previewDib->pixels;
    preview.previewDib->pixels[5] = 0;
    ASSERT_TRUE(preview.renderPreview(0, 0, 10));
    EXPECT_EQ(preview.previewDib->pixels, before);
    EXPECT_EQ(preview.previewDib->pixels[5], 0xFFFFFFFFu);
    EXPECT_FALSE(preview.renderPreview(100000, 10, 10));
    EXPECT_FALSE(preview.previewDib);
}

TEST(MathPreview, FormulaMatchesGolden) {
    // A framed bar as a formula picture of 76 by 38 pixels.
    TmathPreview preview;
    preview.formula = std::make_unique<TMetafile>();
    preview.formula->setFrameWidth(2000);
    preview.formula->setFrameHeight(1000);
    {
        TMetafileCanvas canvas(*preview.formula, nullptr, u"", u"");
        DeviceContext& dc = canvas.handle();
        dc.fillRect(TRect{0, 0, 76, 38}, Brush{0, 0xFF2060C0, 0});
        dc.fillRect(TRect{10, 10, 66, 28}, Brush{0, 0xFFF0D020, 0});
    }
    ASSERT_TRUE(preview.renderPreview(76, 38, 10));
    const TsmallWinDib& dib = *preview.previewDib;
    ASSERT_EQ(dib.width, 96);
    trevix::testing::Tpicture shot{dib.width, dib.height,
                                   std::vector<Tcolor32>(dib.pixels, dib.pixels + size_t(dib.width) * dib.height)};
    EXPECT_EQ(trevix::testing::compareWithGolden("mathPreview", shot, 2), "");
}
