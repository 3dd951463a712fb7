// Filter effects: exact pixels of the cases whose result is known to the byte, the filter region's
// rules, and hostile regions and chains that must stay within the limits.
#include <gtest/gtest.h>

#include "resourceLimits.h"
#include "svgTestSupport.h"
#include "trevix/svg/vxSvgFilters.h"

namespace trevix::testing {

namespace {

constexpr Tcolor32 white = 0xFFFFFFFF;

// A 100 x 100 document with the filter "f" and the body.
std::string withFilter(const std::string& filter, const std::string& body) {
    return "<defs><filter id='f'" + filter + "</filter></defs>" + body;
}

struct TpixelCase {
    const char* name;
    std::string body;
    int32_t x, y;
    Tcolor32 expected;
};

}  // namespace

TEST(SvgFilterPixels, EachCaseGivesItsExactPixel) {
    const std::string square = "<rect x='20' y='20' width='40' height='40' fill='#3366cc' filter='url(#f)'/>";
    const std::string grey = "<rect x='20' y='20' width='40' height='40' fill='#808080' filter='url(#f)'/>";
    const std::string black = "<rect width='100' height='100' fill='#000'/>";
    const std::string lit = "<rect x='20' y='20' width='60' height='60' fill='#000' filter='url(#f)'/>";
    const TpixelCase cases[] = {
        {"blur deviation 0 copies", withFilter("><feGaussianBlur stdDeviation='0'/>", square), 20, 20, 0xFF3366CC},
        {"blur deviation 0 leaves outside", withFilter("><feGaussianBlur stdDeviation='0'/>", square), 19, 40, white},
        {"flood opacity 0 is transparent", withFilter("><feFlood flood-color='#f00' flood-opacity='0'/>", square), 40,
         40, white},
        {"flood fills the region",
         withFilter(" x='0' y='0' width='1' height='1'><feFlood flood-color='#0a0'/>", square), 59, 59, 0xFF00AA00},
        {"saturate 1 is skipped",
         withFilter("><feFlood flood-color='#0f0'/><feColorMatrix in='SourceGraphic' type='saturate' values='1'/>",
                    square),
         40, 40, 0xFF00FF00},
        {"hueRotate 0 is skipped",
         withFilter("><feFlood flood-color='#0f0'/><feColorMatrix in='SourceGraphic' type='hueRotate' values='0'/>",
                    square),
         40, 40, 0xFF00FF00},
        {"a matrix of 19 values is skipped",
         withFilter("><feFlood flood-color='#0f0'/><feColorMatrix in='SourceGraphic' values='1 0 0 0 0 0 1 0 0 0 0 0 "
                    "1 0 0 0 0 0 1'/>",
                    square),
         40, 40, 0xFF00FF00},
        {"coefficients -0.5 and 2 count at their value; the result is cut to 0..1",
         withFilter(" color-interpolation-filters='sRGB'><feColorMatrix values='-0.5 0 0 0 0  0 2 0 0 0  0 0 1 0 0  0 0 "
                    "0 1 0'/>",
                    grey),
         40, 40, 0xFF00FF80},
        {"arithmetic with k2 = k3 = 1 adds, cut to 255",
         withFilter(" color-interpolation-filters='sRGB'><feFlood flood-color='#802000' result='a'/>"
                    "<feComposite in='SourceGraphic' in2='a' operator='arithmetic' k2='1' k3='1'/>",
                    "<rect x='20' y='20' width='40' height='40' fill='#c00040' filter='url(#f)'/>"),
         40, 40, 0xFFFF2040},
        {"normal blend over a transparent input gives in2",
         withFilter(" color-interpolation-filters='sRGB'><feFlood flood-color='#336699' result='a'/>"
                    "<feBlend in='neverMade' in2='a'/>",
                    square),
         40, 40, 0xFF336699},
        {"merge draws the second node over the first",
         withFilter(" x='0' y='0' width='1' height='1'><feFlood flood-color='#f00' result='r'/>"
                    "<feFlood flood-color='#00f' width='20' result='b'/>"
                    "<feMerge><feMergeNode in='r'/><feMergeNode in='b'/></feMerge>",
                    square),
         30, 40, 0xFF0000FF},
        {"merge keeps the first where the second is empty",
         withFilter(" x='0' y='0' width='1' height='1'><feFlood flood-color='#f00' result='r'/>"
                    "<feFlood flood-color='#00f' width='20' result='b'/>"
                    "<feMerge><feMergeNode in='r'/><feMergeNode in='b'/></feMerge>",
                    square),
         50, 40, 0xFFFF0000},
        {"flat surface under white light from above is white",
         black + withFilter(" x='0' y='0' width='1' height='1'><feDiffuseLighting><feDistantLight elevation='90'/>"
                            "</feDiffuseLighting>",
                            lit),
         50, 50, white},
        {"half the diffuse constant goes through the sRGB table",
         black + withFilter(" x='0' y='0' width='1' height='1'><feDiffuseLighting diffuseConstant='0.5'>"
                            "<feDistantLight elevation='90'/></feDiffuseLighting>",
                            lit),
         50, 50, 0xFFBCBCBC},
        {"a spot cone lights the pixel on its axis",
         black + withFilter(" x='0' y='0' width='1' height='1'><feDiffuseLighting><feSpotLight x='50' y='50' z='40' "
                            "pointsAtX='50' pointsAtY='50' pointsAtZ='0' limitingConeAngle='10'/></feDiffuseLighting>",
                            lit),
         50, 50, white},
        {"a spot cone leaves a diffuse pixel outside it black",
         black + withFilter(" x='0' y='0' width='1' height='1'><feDiffuseLighting><feSpotLight x='50' y='50' z='40' "
                            "pointsAtX='50' pointsAtY='50' pointsAtZ='0' limitingConeAngle='10'/></feDiffuseLighting>",
                            lit),
         25, 25, 0xFF000000},
        {"a spot cone leaves a specular pixel outside it transparent",
         withFilter(" x='0' y='0' width='1' height='1'><feSpecularLighting><feSpotLight x='50' y='50' z='40' "
                            "pointsAtX='50' pointsAtY='50' pointsAtZ='0' limitingConeAngle='10'/></feSpecularLighting>",
                            lit),
         25, 25, white},
        {"lighting without a light leaves the previous result",
         withFilter(" x='0' y='0' width='1' height='1'><feFlood flood-color='#0f0'/><feDiffuseLighting/>", square),
         40, 40, 0xFF00FF00},
        {"feImage draws the element it names",
         withFilter(" filterUnits='userSpaceOnUse' x='0' y='0' width='100' height='100'><feImage href='#dot'/>",
                    square + "<defs><circle id='dot' cx='80' cy='80' r='10' fill='#c33'/></defs>"),
         80, 80, 0xFFCC3333},
        {"feImage applies its own opacity to the picture",
         withFilter(" filterUnits='userSpaceOnUse' x='0' y='0' width='100' height='100'>"
                    "<feImage href='#dot' opacity='0'/>",
                    square + "<defs><circle id='dot' cx='80' cy='80' r='10' fill='#c33'/></defs>"),
         80, 80, white},
        {"a group's box region is the box of its children",
         withFilter(" x='0' y='0' width='1' height='1'><feFlood flood-color='#0a0'/>",
                    "<g filter='url(#f)'><rect x='30' y='30' width='10' height='10'/>"
                    "<rect x='60' y='60' width='10' height='10'/></g>"),
         50, 50, 0xFF00AA00},
        {"offset moves the source",
         withFilter(" x='0' y='0' width='2' height='2'><feOffset dx='10' dy='5'/>", square), 65, 62, 0xFF3366CC},
        {"a use's box region is the box of what it draws",
         withFilter(" x='0' y='0' width='2' height='2'><feOffset dx='10' dy='5'/>",
                    "<defs><rect id='r' x='20' y='20' width='40' height='40'/></defs>"
                    "<use href='#r' fill='#3366cc' filter='url(#f)'/>"),
         65, 62, 0xFF3366CC},
        {"an empty group floods a user-space region",
         withFilter(" filterUnits='userSpaceOnUse' x='10' y='10' width='30' height='30'><feFlood flood-color='#0a0'/>",
                    "<g filter='url(#f)'/>"),
         20, 20, 0xFF00AA00},
        {"an empty group has no box for a box region",
         withFilter(" x='0' y='0' width='1' height='1'><feFlood flood-color='#0a0'/>", "<g filter='url(#f)'/>"), 20,
         20, white},
        {"tile repeats a flooded cell over an empty group's region",
         withFilter(" filterUnits='userSpaceOnUse' primitiveUnits='userSpaceOnUse' x='0' y='0' width='100' "
                    "height='100'><feFlood x='0' y='0' width='10' height='10' flood-color='#00f'/>"
                    "<feOffset x='0' y='0' width='20' height='20'/><feTile/>",
                    "<g filter='url(#f)'/>"),
         45, 45, 0xFF0000FF},
    };
    for (const TpixelCase& c : cases) {
        Tdrawn d(c.body);
        EXPECT_EQ(d.at(c.x, c.y), c.expected) << c.name << "\n" << d.text;
    }
}

// The drop shadow draws as its long form of blur, offset, flood, composite and merge does.
TEST(SvgFilterShadow, ADropShadowDrawsAsTheChainItStandsFor) {
    expectLikeRsvg(fixtureText("filterShadow.svg"), "svg_filterShadow", 240, 160, fixtureText("filterShadowLong.svg"));
}

// The region rules: user-space percentages around the box, a far box region tightened to what
// the primitives reach, and the deviation limit.
TEST(SvgFilterRegion, RegionsFollowTheirUnitsAndTheLimits) {
    const std::string rect = "<rect x='20' y='20' width='40' height='40' fill='#36c' filter='url(#f)'/>";
    {
        Tdrawn d(withFilter(" filterUnits='userSpaceOnUse' x='-50%' y='-50%' width='200%' height='200%'>"
                            "<feGaussianBlur stdDeviation='2'/>",
                            rect));
        auto* f = d.element<TFilterElement>("f");
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->boxRelative);
        // -50 % and 200 % of the box (0 .. 80, not the viewport's -50 .. 150), then tightened to
        // the 20 % margins a small blur needs.
        EXPECT_EQ(f->userRegion, (TdRect{12, 12, 68, 68}));
    }
    {
        Tdrawn d(withFilter(" x='-1' y='-1' width='3' height='3'><feGaussianBlur stdDeviation='1'/>", rect));
        auto* f = d.element<TFilterElement>("f");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->userRegion, (TdRect{12, 12, 68, 68}));  // 20 % of 40 on each side
    }
    {
        const std::string blurred = " x='-1' y='-1' width='3' height='3'><feGaussianBlur stdDeviation='";
        Tdrawn huge(withFilter(blurred + "1000'/>", rect), 300, 300);
        Tdrawn limit(withFilter(blurred + "200'/>", rect), 300, 300);
        EXPECT_EQ(huge.image.pixels()[300 * 40 + 40], limit.image.pixels()[300 * 40 + 40]);
        EXPECT_TRUE(std::equal(huge.image.pixels(), huge.image.pixels() + 300 * 300, limit.image.pixels()));
        auto* blur = dynamic_cast<TFeMoveBlurElement*>(huge.element<TFilterElement>("f")->primitives.at(0));
        ASSERT_TRUE(blur);
        EXPECT_EQ(blur->GetPixelExtents(TDrawData{}).left, 600);
    }
}

// A region of kilometres on a small picture and a long chain of named results: the images of a run
// are the region cut to the picture, so the work and memory stay small.
TEST(SvgFilterLimits, HugeRegionsAndDeepChainsFinishWithinTheLimits) {
    std::string chain;
    for (int i = 0; i < 3000; ++i)
        chain += "<feGaussianBlur stdDeviation='1e6' result='r" + std::to_string(i) + "'/><feOffset dx='1e9'/>" +
            "<feDiffuseLighting in='r" + std::to_string(i) + "'><fePointLight z='1e30'/></feDiffuseLighting>";
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'><filter id='f' "
                            "filterUnits='userSpaceOnUse' x='-1e12' y='-1e12' width='1e13' height='1e13'>" +
        chain + "</filter><rect width='100' height='100' transform='rotate(20)' filter='url(#f)'/>" +
        "<g filter='url(#f)'><circle cx='200' cy='200' r='150'/></g></svg>";
    EXPECT_TRUE(runsWithinLimits(TresourceLimits{}, [&] { return drawsWithinLimits(svg, 400); }));
}

}  // namespace trevix::testing
