// The SVG writer's registries of paint servers and filters and the filter texts.
#include <gtest/gtest.h>

#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxSvgFilters.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBase.h"

using namespace trevix;

namespace {

constexpr double mm = TvxSysBase::unitsPerMm;

struct TsvgSys : TvxSysBase {
    TvxSvgWriter svg;
    TsvgSys() { setVxSys(this); }
    ~TsvgSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
};

std::string writtenBy(const std::function<void(TvxFile&)>& write) {
    const auto f = TvxFile::createMemory();
    write(*f);
    const TMemoryStream* m = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(m->memory()), static_cast<size_t>(m->byteCount()));
}

std::unique_ptr<TfaceLighting> lightingFrom(uint8_t placement, double depth) {
    auto l = std::make_unique<TfaceLighting>();
    l->bandWidth = depth;
    l->addSource(TfaceLightSrc::createKind(placement));
    return l;
}

}  // namespace

TEST(SvgFilters, ShadowAndGlowTexts) {
    struct Case {
        std::unique_ptr<TsvgFilter> filter;
        std::vector<std::string> has;
        std::vector<std::string> lacks;
    };
    Case cases[] = {
        {std::make_unique<TsvgDropShadow>(2.f, -1.f, 1.f, 0xFF000000),
         {"<filter id=\"f\" x=\"-10%\" y=\"-20%\" width=\"150%\" height=\"140%\">", "stdDeviation=\"0.5\"",
          "<feOffset dx=\"2\" dy=\"-1\" result=\"offBlurAlpha\"/>", "<feFlood flood-color=\"#000000\"/>"},
         {"flood-opacity"}},
        {std::make_unique<TsvgDropShadow>(-1.f, 3.f, 2.f, 0x80336699),
         {"x=\"-20%\" y=\"-10%\" width=\"140%\" height=\"150%\"", "flood-color=\"#336699\" flood-opacity=\"0.502\""},
         {}},
        // A glow of 1 mm: half of it blurs; the region stays at its least, 140 %.
        {std::make_unique<TsvgGlow>(1.f, 0xFFFF0000),
         {"x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"140%\"",
          "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"0.5\" result=\"blurAlpha\"/>"},
         {}},
        // A wide glow reaches the largest region.
        {std::make_unique<TsvgGlow>(9.f, 0xFFFF0000), {"x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\""}, {}},
    };
    for (const Case& c : cases) {
        const std::string text = c.filter->writeSvg("f");
        for (const std::string& s : c.has) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        for (const std::string& s : c.lacks) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
        // Lines of a definition are joined by CR LF; the writer puts the whole on a line of its own.
        EXPECT_NE(text.find(">\r\n<"), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 9), "</filter>");
    }
}

TEST(SvgFilters, LightingRegistrationSharesEqualFaces) {
    TsvgSys sys;
    TvxSvgWriter& w = sys.svg;
    w.setScale(1 / mm);
    const auto lighting = lightingFrom(0, 0.5 * mm);
    const TcoRect big{0, 3000, 3000, 0, true}, moved{500, 4000, 3500, 1000, true};
    const TcoRect small{0, 60, 60, 0, true};  // half its side is below the depth

    EXPECT_EQ(w.lightingFilterId(*lighting, big), "filter0");
    EXPECT_EQ(w.lightingFilterId(*lighting, moved), "filter0");
    EXPECT_EQ(w.lightingFilterId(*lighting, small), "filter1");
    ASSERT_EQ(w.filters.size(), 2u);
    const std::string text = w.filters[0]->writeSvg("filter0");
    // Every slope of a face with room to light is sqrt(2); the light falls from the top left.
    EXPECT_NE(text.find("<feFuncR type=\"linear\" slope=\"1.4142\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("azimuth=\"225\" elevation=\"45\""), std::string::npos);
    // The blur is 0.67 of the 0.5 mm depth.
    EXPECT_NE(text.find("stdDeviation=\"0.335\""), std::string::npos) << text;

    // Light from straight above comes at 270 degrees.
    const auto above = lightingFrom(1, 0.5 * mm);
    const std::string aboveId = w.lightingFilterId(*above, big);
    EXPECT_EQ(aboveId, "filter2");
    EXPECT_NE(w.filters[2]->writeSvg(aboveId).find("azimuth=\"270\""), std::string::npos);

    // A face of no width gives no light direction: no filter rather than a division by zero.
    const auto acrossTop = lightingFrom(2, 0.5 * mm);
    EXPECT_EQ(w.lightingFilterId(*acrossTop, TcoRect{100, 3000, 100, 0, true}), "");
    EXPECT_EQ(w.filters.size(), 3u);

    // "3D edges: None" lights nothing.
    EXPECT_TRUE(w.faceIsLit(lighting.get()));
    w.edgeLevel = 0;
    EXPECT_FALSE(w.faceIsLit(lighting.get()));
}

TEST(SvgWriter, PaintServerRegistries) {
    TsvgSys sys;
    TvxSvgWriter& w = sys.svg;
    TfillStyle a, b, userSpace, radial;
    a.setTwoColorLinear(0, 0xFFFF0000, 0xFF0000FF);
    b.setTwoColorLinear(0, 0xFFFF0000, 0xFF0000FF);
    userSpace.setTwoColorLinear(0, 0xFFFF0000, 0xFF0000FF);
    userSpace.gradient->units = 1;
    userSpace.gradient->refRect = TcoRect{0, 10, 20, 0, true};
    radial.setRadial(TgradientStops{{0, 0xFFFFFFFF}, {1, 0x80000000}});

    EXPECT_EQ(w.gradientId(a, 0), "grnt0");
    EXPECT_EQ(w.gradientId(b, 0), "grnt0");
    EXPECT_EQ(w.gradientId(userSpace, 0), "grnt1");
    EXPECT_EQ(w.gradientId(userSpace, 0), "grnt2");
    EXPECT_EQ(w.gradientId(radial, 0), "grnt3");
    TfillStyle texture;
    texture.setTexture("paper");
    EXPECT_EQ(w.textureId(texture, 0), "tex0");
    EXPECT_EQ(w.textureId(texture, 0), "tex1");

    const std::string defs = writtenBy([&](TvxFile& f) { w.writeGradients(f); });
    EXPECT_NE(defs.find("<linearGradient id=\"grnt0\" x1=\"0%\""), std::string::npos) << defs;
    EXPECT_NE(defs.find("<linearGradient id=\"grnt1\""), std::string::npos);
    EXPECT_NE(defs.find("gradientUnits=\"userSpaceOnUse\""), std::string::npos);
    // A radial gradient at its defaults writes none of its geometry.
    const size_t r = defs.find("<radialGradient id=\"grnt3\">");
    ASSERT_NE(r, std::string::npos) << defs;
    EXPECT_NE(defs.find("stop-opacity=\"0.502\"", r), std::string::npos);
    EXPECT_NE(defs.find("\n</radialGradient>", r), std::string::npos);
}

TEST(SvgWriter, CornersAndSpans) {
    TsvgSys sys;
    sys.svg.setScale(1);
    TsvgShapes svg(sys.svg);
    struct Radii {
        const char* name;
        TcornerRadii radii;
        std::string data;
    };
    const Radii radii[] = {
        {"four equal corners, clockwise from the top-left",
         makeCornerRadii(2),
         "M 0,8 A 2,2 0 0,0 2,10 L 18,10 A 2,2 0 0,0 20,8 L 20,2 A 2,2 0 0,0 18,0 L 2,0 A 2,2 0 0,0 0,2 Z"},
        {"square corners on one side leave nearly the whole width to the other",
         TcornerRadii{{{15, 1}, {0, 0}, {0, 0}, {15, 1}}},
         "M 0,9 A 15,1 0 0,0 15,10 L 20,10 L 20,0 L 15,0 A 15,1 0 0,0 0,1 Z"},
        {"else a radius stays under half the side",
         TcornerRadii{{{15, 1}, {1, 1}, {0, 0}, {0, 0}}},
         "M 0,9 A 9.98,1 0 0,0 9.98,10 L 19,10 A 1,1 0 0,0 20,9 L 20,0 L 0,0 Z"},
    };
    for (const Radii& c : radii) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(svg.cornerRadiiPathData(TcoRect{0, 10, 20, 0, true}, c.radii), c.data);
    }

    // Rounded and cut corners of an axis-parallel polyline; a left turn (y up) sweeps positively.
    const TcoPointArray route{{0, 0}, {10, 0}, {10, 10}, {10, 10}};
    TlineEndTrim round;
    round.radius = 2;
    EXPECT_EQ(svg.cornerPolylineData(route, round), "M 0,0 L 8,0 A 2,2 0 0,1 10,2 L 10,10 L 10,10 ");
    TlineEndTrim cut = round;
    cut.style = 1;
    EXPECT_EQ(svg.cornerPolylineData(route, cut), "M 0,0 L 8,0 L 10,2 L 10,10 L 10,10 ");
    EXPECT_EQ(svg.cornerPolylineData(route, TlineEndTrim{}), "M 0,0 L 10,0 L 10,10 ");

    // An underline of its own colour is drawn by an outer span; the text keeps its colour.
    TvxFont font;
    font.color = 0xFF000000;
    font.setUnderline(ukColored, 0xFFFF0000);
    const std::string span = svg.textSpan(font, u"a<b", 4, NAN, 12);
    EXPECT_EQ(span.rfind("<tspan style=\"fill: #FF0000; text-decoration: underline;\"><tspan x=\"4\" textLength=\"12\"", 0),
              0u)
        << span;
    EXPECT_NE(span.find(">a&#x3C;b</tspan></tspan>"), std::string::npos) << span;
    EXPECT_EQ(span.find("underline", 60), std::string::npos) << span;
}
