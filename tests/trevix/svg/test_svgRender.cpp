// Documents drawn by the reader beside rsvg-convert's pictures of them, and the mapping of a
// document's box onto the destination.
#include <gtest/gtest.h>

#include "svgTestSupport.h"

namespace trevix::testing {

namespace {

struct Tfixture {
    const char* file;
    int32_t width, height;
};

class TsvgFixture : public ::testing::TestWithParam<Tfixture> {};

}  // namespace

TEST_P(TsvgFixture, DrawsAsRsvgConvertDoes) {
    const Tfixture& f = GetParam();
    expectLikeRsvg(fixtureText(f.file), std::string("svg_") + f.file, f.width, f.height);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TsvgFixture,
                         ::testing::Values(Tfixture{"shapes.svg", 240, 160}, Tfixture{"arcs.svg", 240, 160},
                                           Tfixture{"fillRules.svg", 240, 130}, Tfixture{"dashes.svg", 240, 160},
                                           Tfixture{"joins.svg", 240, 150}, Tfixture{"caps.svg", 240, 120},
                                           Tfixture{"opacity.svg", 240, 140}, Tfixture{"nested.svg", 240, 160},
                                           Tfixture{"gradients.svg", 240, 160}, Tfixture{"patterns.svg", 240, 160},
                                           Tfixture{"markers.svg", 240, 160}, Tfixture{"structure.svg", 240, 160},
                                           Tfixture{"pictures.svg", 240, 160},
                                           Tfixture{"picturesRotated.svg", 240, 160},
                                           Tfixture{"filters.svg", 240, 160}, Tfixture{"filterColours.svg", 240, 160},
                                           Tfixture{"filterLights.svg", 240, 160}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// Every alignment of a 2:1 box in a 3:1 document: meet moves it across, slice up and down.
TEST(SvgViewBox, EachPreserveAspectRatioPlacesTheBoxAsRsvgConvertDoes) {
    const char* aligns[] = {"none",          "xMinYMin meet",  "xMidYMid meet",  "xMaxYMax meet",
                            "xMinYMax slice", "xMidYMin slice", "xMaxYMid slice"};
    int n = 0;
    for (const char* align : aligns) {
        const std::string svg = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='240' height='80' "
                                            "viewBox='0 0 100 50' preserveAspectRatio='") +
            align +
            "'><rect width='100' height='50' fill='#ccd'/><circle cx='25' cy='25' r='20' fill='#c33'/>"
            "<rect x='60' y='10' width='30' height='30' fill='#36c'/></svg>";
        expectLikeRsvg(svg, "svg_align" + std::to_string(n++), 240, 80);
    }
}

TEST(SvgViewBox, ARootOf200By100DrawnInto400By400IsScaledBy2AndCentredVertically) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                            "<rect x='0' y='0' width='200' height='100' fill='#f00'/>"
                            "<rect x='10' y='10' width='10' height='10' fill='#00f'/></svg>";
    TSvgReader reader;
    ASSERT_TRUE(reader.LoadFromBuffer(svg.data(), svg.size()));
    TImage32 image(400, 400);
    reader.DrawImage(image);
    EXPECT_EQ(image.pixel(200, 99), 0u);
    EXPECT_EQ(image.pixel(200, 100), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(200, 299), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(200, 300), 0u);
    // The small square: (10, 10) .. (20, 20) becomes (20, 120) .. (40, 140).
    EXPECT_EQ(image.pixel(20, 120), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(39, 139), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(40, 140), 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(reader.AspectRatio(), 2.0);
}

}  // namespace trevix::testing
