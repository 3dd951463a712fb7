#include <gtest/gtest.h>

#include "trevix/canvas/vxFont.h"
#include "trevix/views/controls/vxToolbarSteps.h"

using namespace trevix;

TEST(ZoomStep, SnapsToTheDefaultAndStaysInRange) {
    struct Case {
        double from;
        bool in;
        double defaultZoom;
        bool taken;
        double to;
    } cases[] = {
        {95.5, true, 1.05, true, 105},  // 105.05 % lies within 0.001 of the default
        {95.6, true, 1.05, true, 105.16},
        {6.5, false, 1.0, false, 0},  // 5.9 % is below 6
        {6.7, false, 1.0, true, 6.7 / 1.1},
        {9500, true, 1.0, false, 0},
        {100, true, 1.0, true, 110},
    };
    for (const Case& c : cases) {
        double next = -1;
        EXPECT_EQ(zoomStepPercent(c.from, c.in, c.defaultZoom, next), c.taken) << c.from;
        if (c.taken) EXPECT_NEAR(next, c.to, 1e-9) << c.from;
        else EXPECT_EQ(next, -1) << c.from;
    }
}

TEST(ZoomStep, PercentText) {
    EXPECT_EQ(zoomPercentText(1.05), "105");
    double p = 0;
    EXPECT_TRUE(parseZoomPercent(zoomPercentText(0.5), p));
    EXPECT_EQ(p, 50);
    EXPECT_FALSE(parseZoomPercent("abc", p));
    EXPECT_FALSE(parseZoomPercent("inf", p));
}

TEST(FontSizeStep, LimitsSendNothing) {
    TvxFont font;
    double factor = 0, points = 0;
    EXPECT_FALSE(stepFontSizePt(font, true, factor, points));  // size 0: nothing to step
    font.setSizePt(100);
    EXPECT_FALSE(stepFontSizePt(font, true, factor, points));
    EXPECT_EQ(font.sizePt(), 100);
    font.setSizePt(2);
    EXPECT_FALSE(stepFontSizePt(font, false, factor, points));
    font.setSizePt(10);
    ASSERT_TRUE(stepFontSizePt(font, true, factor, points));
    EXPECT_EQ(points, 11);
    EXPECT_NEAR(factor, 1.1, 1e-9);
    ASSERT_TRUE(stepFontSizePt(font, false, factor, points));
    EXPECT_EQ(points, 10);
}
