// Masks and clip paths: fixtures beside rsvg-convert's pictures of them, and exact pixels where
// the region or the outline fixes them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "svgRenderCheck.h"
#include "svgTestSupport.h"
#include "trevix/canvas/vxD2d.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgMasks.h"

namespace trevix::testing {

namespace {

constexpr Tcolor32 white = 0xFFFFFFFF;

class TmaskClipFixture : public ::testing::TestWithParam<const char*> {
protected:
    // Text clips through the program's fonts.
    void SetUp() override {
        initD2d();
        ensureFontList();
    }
};

}  // namespace

TEST_P(TmaskClipFixture, DrawsAsRsvgConvertDoes) {
    const std::string file = GetParam();
    const std::string svg = fixtureText(file);
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "svg_" + file, rendered));
    ASSERT_EQ(rendered.width, 240);
    ASSERT_EQ(rendered.height, 160);
    const Tpicture reference = overWhite(rendered);
    const Tpicture drawn = drawSvg(svg, 240, 160);
    const std::string name = "svg_" + file.substr(0, file.find('.'));
    writePng(name + ".ours.png", drawn);
    EXPECT_LT(shareOfBlocksDiffering(reference, drawn, TRect{0, 0, 240, 160}, 48), 0.03) << file;
    if (HasFailure()) writePng(name + ".rsvg.png", reference);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TmaskClipFixture, ::testing::Values("masks.svg", "maskRotated.svg", "clipPaths.svg"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// What survives of a red square under one mask, at its centre.
TEST(SvgMask, ContentDecidesByLuminanceOrAlpha) {
    struct Tcase {
        const char* mask;
        Tcolor32 centre;
    } cases[] = {
        {"<mask id='m'><rect width='100' height='100' fill='#fff'/></mask>", 0xFFFF0000},
        {"<mask id='m'><rect width='100' height='100' fill='#000'/></mask>", white},
        {"<mask id='m' mask-type='alpha'><rect width='100' height='100' fill='#000'/></mask>", 0xFFFF0000},
        {"<mask id='m' mask-type='alpha'><rect width='100' height='100' fill='#000' fill-opacity='0'/></mask>", white},
        // Half grey lets about half through (red over white: 0xFF, 0x80, 0x80).
        {"<mask id='m'><rect width='100' height='100' fill='#808080'/></mask>", 0xFFFF7F7F},
        // A mask without content hides the element inside its region.
        {"<mask id='m'/>", white},
    };
    for (const Tcase& c : cases) {
        Tdrawn d(std::string("<defs>") + c.mask + "</defs><rect x='20' y='20' width='60' height='60' fill='red' mask='url(#m)'/>");
        EXPECT_TRUE(colourNear(d.at(50, 50), c.centre, 3)) << c.mask << " " << std::hex << d.at(50, 50);
    }
}

// Masks that name themselves or each other in their content end: the element inside the content
// of the mask it names is left out.
TEST(SvgMask, MasksInTheirOwnContentEnd) {
    Tdrawn d("<defs><mask id='a'><rect width='100' height='100' fill='#fff'/>"
             "<rect x='40' y='40' width='20' height='20' fill='#000' mask='url(#a)'/></mask>"
             "<mask id='b'><g mask='url(#c)'><rect width='100' height='100' fill='#fff'/></g></mask>"
             "<mask id='c'><rect width='100' height='100' fill='#fff' mask='url(#b)'/></mask></defs>"
             "<rect x='10' y='10' width='80' height='80' fill='red' mask='url(#a)'/>"
             "<rect x='10' y='95' width='80' height='5' fill='blue' mask='url(#b)'/>");
    EXPECT_EQ(d.at(20, 20), 0xFFFF0000u);
    EXPECT_EQ(d.at(50, 50), 0xFFFF0000u);  // the black square was not drawn into the mask
    EXPECT_EQ(d.at(50, 97), white);  // b's content needs c, whose content needs b again
}

// The default region is the box grown by a tenth on each side: a 100 x 100 square at (30, 30) with
// a stroke 40 wide paints 10 .. 150, the region keeps 20 .. 140.
TEST(SvgMask, DefaultRegionIsMinusTenToHundredTenPercent) {
    Tdrawn d("<defs><mask id='m'><rect x='-50' y='-50' width='300' height='300' fill='#fff'/></mask></defs>"
             "<rect x='30' y='30' width='100' height='100' fill='#00f' stroke='#0f0' stroke-width='40' mask='url(#m)'/>",
             160, 160);
    auto* mask = d.element<TMaskElement>("m");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->maskRect, (TdRect{20, 20, 140, 140}));
    EXPECT_TRUE(mask->maskOutline.empty());
    for (int32_t i : {15, 19}) EXPECT_EQ(d.at(i, 80), white) << i;
    for (int32_t i : {20, 25, 135, 139}) EXPECT_EQ(d.at(i, 80), 0xFF00FF00u) << i;
    for (int32_t i : {140, 145}) EXPECT_EQ(d.at(80, i), white) << i;
    EXPECT_EQ(d.at(80, 80), 0xFF0000FFu);
}

// Turned by 45 degrees, the region is a turned square: the quad saver's spans keep its pixels
// and the rest of the layer's rectangle becomes transparent.
TEST(SvgMask, TurnedRegionKeepsOnlyTheTurnedSquare) {
    Tdrawn d("<defs><mask id='m'><rect x='-100' y='-100' width='200' height='200' fill='#fff'/></mask></defs>"
             "<g transform='translate(80 80) rotate(45)'><rect x='-25' y='-25' width='50' height='50' fill='#00f' "
             "stroke='#0f0' stroke-width='30' mask='url(#m)'/></g>",
             160, 160);
    auto* mask = d.element<TMaskElement>("m");
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->maskOutline.size(), 4u);
    EXPECT_FALSE(mask->rowSpans.empty());
    // The region is -30 .. 30 in the square's own axes; the stroke reaches 40.
    const double s = std::sqrt(0.5);
    auto at = [&](double u, double v) { return d.at(int32_t(std::floor(80 + (u - v) * s)), int32_t(std::floor(80 + (u + v) * s))); };
    EXPECT_EQ(at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(at(27, 0), 0xFF00FF00u);
    EXPECT_EQ(at(0, -27), 0xFF00FF00u);
    EXPECT_EQ(at(34, 0), white);
    EXPECT_EQ(at(0, 34), white);
    // The corner of the layer's upright rectangle, outside the turned one.
    EXPECT_EQ(at(36, 36), white);
    EXPECT_EQ(d.at(80 - 55, 80 - 55), white);
}

TEST(SvgMask, BoxContentUnitsOnALineAndTheFilterMargin) {
    // A horizontal line has no height: for the content the box is widened to 1, so the line
    // still shows.
    Tdrawn line("<defs><mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' width='100' height='100' "
                "maskContentUnits='objectBoundingBox'><rect x='0' y='-1' width='1' height='3' "
                "fill='#fff'/></mask></defs><line x1='10' y1='50' x2='90' y2='50' stroke='#00f' stroke-width='10' "
                "mask='url(#m)'/>");
    EXPECT_EQ(line.at(50, 50), 0xFF0000FFu);

    Tdrawn plain("<defs><mask id='m' maskUnits='userSpaceOnUse' x='10' y='20' width='30' height='40'/></defs>"
                 "<rect width='100' height='100' mask='url(#m)'/>");
    auto* mask = plain.element<TMaskElement>("m");
    ASSERT_TRUE(mask);
    TDrawData dd;
    mask->PrepareMask(dd);
    EXPECT_EQ(mask->deviceRect, (TRect{10, 20, 40, 60}));
    dd.filterRef = "blur";
    mask->PrepareMask(dd);
    EXPECT_EQ(mask->deviceRect, (TRect{0, 10, 50, 70}));
    // User units without a height: the default region in box units.
    Tdrawn sizeless("<defs><mask id='m' maskUnits='userSpaceOnUse' x='10' y='20' width='30'>"
                    "<rect width='100' height='100' fill='#fff'/></mask></defs>"
                    "<rect x='20' y='20' width='50' height='50' fill='red' mask='url(#m)'/>");
    EXPECT_EQ(sizeless.element<TMaskElement>("m")->maskRect, (TdRect{15, 15, 75, 75}));
}

// The outlines a clip path gathers, by clip rule; fill-rule and hidden children do not count.
TEST(SvgClipPath, OutlinesAreSortedByClipRule) {
    Tdrawn d("<defs><clipPath id='c'>"
             "<rect id='eo' x='0' y='0' width='10' height='10' clip-rule='evenodd'/>"
             "<rect x='20' y='0' width='10' height='10' clip-rule='nonzero' fill-rule='evenodd'/>"
             "<rect x='40' y='0' width='10' height='10' fill-rule='evenodd'/>"
             "<rect x='60' y='0' width='10' height='10' visibility='hidden' clip-rule='evenodd'/>"
             "</clipPath></defs><rect width='100' height='100' fill='red' clip-path='url(#c)'/>");
    auto* clip = d.element<TClipPathElement>("c");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->evenOddClosedPaths.size(), 1u);
    EXPECT_EQ(clip->closedPaths.size(), 2u);
    EXPECT_EQ(d.at(5, 5), 0xFFFF0000u);
    EXPECT_EQ(d.at(45, 5), 0xFFFF0000u);
    EXPECT_EQ(d.at(65, 5), white);
    EXPECT_EQ(d.at(15, 5), white);

    // With both rules the visible region is the union: an even-odd frame and a disc inside it.
    Tdrawn both("<defs><clipPath id='c'><path clip-rule='evenodd' d='M10 10h80v80h-80z M30 30h40v40h-40z'/>"
                "<circle cx='50' cy='50' r='10'/></clipPath></defs>"
                "<rect width='100' height='100' fill='red' clip-path='url(#c)'/>");
    EXPECT_EQ(both.at(20, 50), 0xFFFF0000u);
    EXPECT_EQ(both.at(50, 50), 0xFFFF0000u);
    EXPECT_EQ(both.at(35, 50), white);
    EXPECT_EQ(both.at(5, 50), white);
}

// A used shape brings its clip rule; a child's own clip path cuts that child alone before the
// children join; a clip path's own clip path cuts the whole. Circles a (centre 40, 40) and b
// (centre 60, 60), radius 20, overlap around (50, 50).
TEST(SvgClipPath, RulesAndClipPathsOfChildrenAndOfTheClipPath) {
    const std::string shapes =
        "<defs><circle id='a' cx='40' cy='40' r='20'/><circle id='b' cx='60' cy='60' r='20'/>"
        "<path id='frame' d='M10 10h80v80h-80z M30 30h40v40h-40z' clip-rule='evenodd'/>"
        "<path id='plain' d='M10 10h80v80h-80z M30 30h40v40h-40z'/>"
        "<clipPath id='inA'><use href='#a'/></clipPath>";
    const std::string red = "<rect width='100' height='100' fill='red' clip-path='url(#c)'/>";
    const Tcolor32 r = 0xFFFF0000u;
    struct Tcase {
        const char* what;
        std::string clipPath;
        std::vector<std::tuple<int, int, Tcolor32>> expected;  // x, y, colour
    };
    const std::vector<Tcase> cases = {
        {"the used frame's even-odd rule leaves its hole", "<clipPath id='c'><use href='#frame'/></clipPath>",
         {{20, 50, r}, {50, 50, white}}},
        {"the use's rule counts when the shape has none",
         "<clipPath id='c'><use href='#plain' clip-rule='evenodd'/></clipPath>", {{20, 50, r}, {50, 50, white}}},
        {"the shape's own rule before the use's",
         "<clipPath id='c'><use href='#frame' clip-rule='nonzero'/></clipPath>", {{20, 50, r}, {50, 50, white}}},
        {"a child clipped by its own clip path",
         "<clipPath id='c'><use href='#b' clip-path='url(#inA)'/><rect width='10' height='10'/></clipPath>",
         {{50, 50, r}, {70, 70, white}, {30, 30, white}, {5, 5, r}}},
        {"a shape child clipped the same way",
         "<clipPath id='c'><circle cx='60' cy='60' r='20' clip-path='url(#inA)'/></clipPath>",
         {{50, 50, r}, {70, 70, white}}},
        {"the clip path clipped by another",
         "<clipPath id='c' clip-path='url(#inA)'><use href='#b'/><rect width='10' height='10'/></clipPath>",
         {{50, 50, r}, {70, 70, white}, {30, 30, white}, {5, 5, white}}},
        {"a clip path that leads back to itself still clips by its outlines",
         "<clipPath id='c' clip-path='url(#d)'><use href='#b' clip-path='url(#c)'/></clipPath>"
         "<clipPath id='d' clip-path='url(#c)'><use href='#b'/></clipPath>",
         {{60, 60, r}, {20, 20, white}}},
    };
    for (const Tcase& c : cases) {
        Tdrawn d(shapes + c.clipPath + "</defs>" + red);
        for (const auto& [x, y, colour] : c.expected)
            EXPECT_EQ(d.at(x, y), colour) << c.what << " at " << x << ", " << y;
    }
}

TEST(SvgClipPath, TransformsUnitsAndRegionsOutsideTheImage) {
    // The clip path's own transform acts first, then the box units.
    Tdrawn d("<defs><clipPath id='c' clipPathUnits='objectBoundingBox' transform='translate(0.5 0)'>"
             "<rect width='0.5' height='1'/></clipPath></defs>"
             "<rect x='20' y='20' width='60' height='60' fill='red' clip-path='url(#c)'/>");
    EXPECT_EQ(d.at(40, 50), white);
    EXPECT_EQ(d.at(60, 50), 0xFFFF0000u);

    // A clip outside the image stops the group before its children are drawn.
    Tdrawn away("<defs><clipPath id='c'><rect x='500' y='500' width='10' height='10'/></clipPath></defs>"
                "<g clip-path='url(#c)'><rect width='100' height='100' fill='red'/></g>");
    EXPECT_EQ(away.at(50, 50), white);
    EXPECT_EQ(away.reader.tempImagesTaken, 0);
}

}  // namespace trevix::testing
