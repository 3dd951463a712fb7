// The glue between the reader and the program: blurring, clipping to outlines, and text through
// the outline service.
#include <gtest/gtest.h>

#include "svgTestSupport.h"
#include "trevix/canvas/vxD2d.h"
#include "trevix/svg/vxSvgAttribs.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgPixelWalk.h"
#include "trevix/svg/vxSvgReader.h"

namespace trevix::testing {

TEST(SvgGlue, BlurSpreadsADotEvenlyAndLeavesWhatItCannotBlur) {
    TImage32 image(21, 21);
    image.setPixel(10, 10, 0xFF0000FF);
    TImage32 same = image;
    fastGaussianBlur(same, same.bounds(), 0, 2, 0);
    EXPECT_TRUE(std::equal(same.pixels(), same.pixels() + 21 * 21, image.pixels()));
    fastGaussianBlur(same, TRect{10, 0, 11, 21}, 3, 2, 3);  // one pixel wide
    EXPECT_EQ(same.pixel(10, 10), 0xFF0000FFu);

    fastGaussianBlur(image, image.bounds(), 2, 2, 2);
    const Tcolor32 centre = image.pixel(10, 10);
    EXPECT_GT(centre >> 24, 0u);
    EXPECT_LT(centre >> 24, 255u);
    EXPECT_EQ(centre & 0xFFFFFF, 0x0000FFu);  // the colour stays, only the alpha spreads
    EXPECT_EQ(image.pixel(8, 10), image.pixel(12, 10));
    EXPECT_EQ(image.pixel(10, 8), image.pixel(8, 10));
    EXPECT_EQ(image.pixel(0, 0), 0u);
}

TEST(SvgGlue, ClippingKeepsOnlyWhatTheOutlineCovers) {
    TImage32 image(20, 20);
    image.clear(0xFF336699);
    clipImageToPaths(image, TPathsD{{{5, 5}, {15, 5}, {15, 15}, {5, 15}}}, frNonZero, nullptr, image.bounds());
    EXPECT_EQ(image.pixel(4, 10), 0u);
    EXPECT_EQ(image.pixel(10, 10), 0xFF336699u);

    image.clear(0xFF336699);
    TMaskRenderer mask;
    clipImageToPaths(image, TPathsD{{{0, 0}, {20, 0}, {0, 20}}}, frEvenOdd, &mask, TRect{0, 0, 20, 10});
    EXPECT_EQ(image.pixel(2, 2), 0xFF336699u);
    EXPECT_EQ(image.pixel(17, 8), 0u);
    EXPECT_EQ(image.pixel(17, 15), 0xFF336699u);  // outside the rectangle worked on
}

TEST(SvgGlue, TextIsShapedWithTheFontOfItsDescription) {
    initD2d();
    doneSvgGlue();  // the text path is tested again now that it is set up
    TSVGFontInfo font;
    font.family = 1;
    font.familyNames = {"No Such Family At All"};
    font.size.SetValue(12);
    ensureFontList();
    selectSvgFont(font, 0);
    EXPECT_EQ(currentSvgFont().faceName, u"Times New Roman");  // the generic family's face
    EXPECT_EQ(currentFontHeight(), 20);  // small sizes are shaped at 20 pixels
    EXPECT_EQ(currentFontSize(), 12);

    font.family = 2;
    font.size.SetValue(40);
    font.weight = 700;
    selectSvgFont(font, 2 << 8);
    EXPECT_EQ(currentSvgFont().faceName, u"Arial");
    EXPECT_TRUE(currentSvgFont().underline);
    EXPECT_EQ(currentSvgFont().weight, 700);
    ASSERT_TRUE(screenDcHasDirectWrite());
    TtextParam run;
    initGlyphRun(run);
    run.text = u"Hi";
    run.originX = 5;
    ASSERT_TRUE(shapeGlyphRunCurrentFont(run));
    EXPECT_FALSE(run.glyphPaths.empty());
    EXPECT_GT(run.advance, 5 + 20);
    TtextWParam measure;
    initMeasure(measure);
    measure.text = u"Hi";
    EXPECT_NEAR(textAdvance(measure), run.advance - 5, 0.5);
    EXPECT_FALSE(measure.vertical);
    doneSvgGlue();
}

TEST(SvgGlue, TheFaceIsTheFirstNameThatIsInstalledOrThatTheFontConfigurationStandsFor) {
    initD2d();
    ensureFontList();
    const struct {
        const char* familyList;
        const char16_t* face;
    } cases[] = {
        {"'Century Schoolbook L'", u"C059"},
        {"Bitstream Vera Serif", u"DejaVu Serif"},
        {"No Such Family, 'DejaVu Sans Mono', serif", u"DejaVu Sans Mono"},
        {"No Such Family, serif, DejaVu Sans", u"Times New Roman"},  // a generic family ends the list
        {"No Such Family", u"Arial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.familyList);
        TSVGFontInfo font;
        ReadFontFamily(c.familyList, font);
        selectSvgFont(font, 0);
        EXPECT_EQ(currentSvgFont().faceName, c.face);
    }
    doneSvgGlue();
}

}  // namespace trevix::testing

namespace trevix::testing {

TEST(SvgPixelWalk, VisitsTheCommonPartOfItsImagesSpanBySpan) {
    TImage32 a(10, 10), b(6, 8);
    TfilterRegion walk;
    walk.lead = &a;
    walk.leadRect = TRect{2, 2, 20, 20};  // cut to (2, 2) .. (10, 10): 8 x 8
    walk.third = &b;
    walk.thirdRect = b.bounds();  // 6 x 8
    walk.spanProvider = [](void*, uint8_t, TfilterRegion& w) {
        w.spans = {{1, 3}, {0, 10}, {4, 2}};
        return true;
    };
    InitPixelWalk(walk);
    EXPECT_EQ(walk.width, 6);
    EXPECT_EQ(walk.height, 3);  // as many rows as spans
    SelectWalkRow(walk, 0);
    EXPECT_EQ(walk.leadRow, a.pixelRow(2) + 2);
    EXPECT_EQ(walk.leadSpanStart - walk.leadRow, 1);
    EXPECT_EQ(walk.leadSpanEnd - walk.leadRow, 4);
    EXPECT_EQ(walk.thirdSpanStart, b.pixelRow(0) + 1);
    SelectWalkRow(walk, 1);
    EXPECT_EQ(walk.leadSpanEnd, walk.leadRowEnd);  // a span beyond the walk stops at its width
    SelectWalkRow(walk, 2);
    EXPECT_EQ(walk.leadSpanEnd, walk.leadSpanStart);  // an empty span

    walk.spanProvider = [](void*, uint8_t, TfilterRegion&) { return false; };
    InitPixelWalk(walk);
    EXPECT_EQ(walk.width, 0);
}

}  // namespace trevix::testing
