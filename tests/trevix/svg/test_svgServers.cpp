// Paint servers, markers, the structural elements and embedded pictures: exact cases drawn and
// read back pixel by pixel, and documents built to multiply work, which must stay within limits.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "resourceLimits.h"
#include "svgTestSupport.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgPaint.h"
#include "trevix/svg/vxSvgPicture.h"
#include "trevix/svg/vxSvgStructure.h"

namespace trevix::testing {

namespace {

constexpr Tcolor32 white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF008000;

// A 200 x 100 PNG of one green.
const std::string greenPng =
    "iVBORw0KGgoAAAANSUhEUgAAAMgAAABkCAYAAADDhn8LAAAA3UlEQVR42u3TMQ0AAAzDsEIf8xXBzn0+TCBSkskCBxHAIGAQMAgYBAwCBgGDgEHAIIBBwCBgE"
    "DAIGAQMAgYBg4BBwCAigEHAIGAQMAgYBAwCBgGDgEEAg4BBwCBgEDAIGAQMAgYBg4BBAIOAQcAgYBAwCBgEDAIGAYMABgGDgEHAIGAQMAgYBAwCBgGDAAYBg4B"
    "BwCBgEDAIGAQMAgYBDAIGAYOAQcAgYBAwCBgEDAIGAQwCBgGDgEHAIGAQMAgYBAwCiAAGAYOAQcAgYBAwCBgEDAIGAQwCBgGDwKcCwlTorVB3YocAAAAASUVORK5CYII=";
// A 1 x 1 GIF.
const std::string gif = "R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=";

struct Tcase {
    const char* what;
    std::string body;
    std::function<void(Tdrawn&)> check;
    std::string rootAttributes = "";
};

struct Tprobe {
    int32_t x, y;
    Tcolor32 colour;
};

// The check that the drawn pixels at the probes have their colours.
std::function<void(Tdrawn&)> pixels(std::vector<Tprobe> probes) {
    return [probes](Tdrawn& d) {
        for (const Tprobe& p : probes) EXPECT_EQ(d.at(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
    };
}

const char* twoStops = "<stop offset='0.2' stop-color='#f00'/><stop offset='0.8' stop-color='#00f'/>";

}  // namespace

TEST(SvgServersAndStructure, ExactCases) {
    const Tcase cases[] = {
        {"one stop paints flat",
         "<linearGradient id='g'><stop offset='0.5' stop-color='#f00'/></linearGradient>"
         "<rect width='100' height='100' fill='url(#g)'/>",
         pixels({{2, 50, red}, {97, 50, red}})},
        {"stop offsets never go back",
         "<linearGradient id='g'><stop offset='0.5'/><stop offset='0.3'/><stop offset='0.7'/></linearGradient>",
         [](Tdrawn& d) {
             auto* g = d.element<TLinGradElement>("g");
             ASSERT_TRUE(g);
             ASSERT_EQ(g->stops.size(), 3u);
             EXPECT_FLOAT_EQ(g->stops[1].offset, 0.5f);
             EXPECT_FLOAT_EQ(g->stops[2].offset, 0.7f);
         }},
        {"pad keeps the end colours beyond the stops",
         std::string("<linearGradient id='g'>") + twoStops + "</linearGradient><rect width='100' height='100' fill='url(#g)'/>",
         [](Tdrawn& d) {
             EXPECT_EQ(d.at(5, 50), red);
             EXPECT_EQ(d.at(18, 50), red);
             EXPECT_EQ(d.at(82, 50), blue);
             EXPECT_EQ(d.at(95, 50), blue);
             EXPECT_TRUE(colourNear(d.at(50, 50), 0xFF800080, 6));
         }},
        {"repeat and reflect repeat the whole table",
         std::string("<linearGradient id='r' x2='0.5' spreadMethod='repeat'>") + twoStops +
             "</linearGradient><linearGradient id='m' x2='0.5' spreadMethod='reflect'>" + twoStops +
             "</linearGradient><rect width='100' height='50' fill='url(#r)'/><rect y='50' width='100' height='50' fill='url(#m)'/>",
         [](Tdrawn& d) {
             // Repeat: the second copy starts red again; reflect runs back from blue.
             EXPECT_EQ(d.at(55, 25), red);
             EXPECT_EQ(d.at(95, 25), blue);
             EXPECT_EQ(d.at(55, 75), blue);
             EXPECT_EQ(d.at(95, 75), red);
         }},
        {"a zero-width box is still painted",
         std::string("<linearGradient id='g'>") + twoStops +
             "</linearGradient><line x1='50' y1='10' x2='50' y2='90' stroke='url(#g)' stroke-width='10'/>",
         pixels({{46, 50, red}, {53, 50, blue}})},
        {"a gradient takes the stops of the one it links to, and its own spread",
         std::string("<linearGradient id='a' spreadMethod='repeat'>") + twoStops +
             "</linearGradient><linearGradient id='b' href='#a' x2='0.5'/><rect width='100' height='100' fill='url(#b)'/>",
         pixels({{95, 50, blue}})},
        {"a 10 x 10 pattern at a tenth is rendered into a 2-pixel tile",
         "<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'><rect width='5' height='5' fill='#00f'/>"
         "</pattern><rect width='1000' height='1000' fill='url(#p)'/>",
         [](Tdrawn& d) {
             auto* p = d.element<TPatternElement>("p");
             ASSERT_TRUE(p);
             EXPECT_EQ(p->tileRenderer.Image().width(), 2);
             EXPECT_EQ(p->tileRenderer.Image().height(), 2);
         },
         "viewBox='0 0 1000 1000'"},
        {"a pattern used inside its own tile paints nothing there",
         "<pattern id='p' width='20' height='20' patternUnits='userSpaceOnUse'>"
         "<rect width='20' height='20' fill='url(#p)'/><rect width='10' height='10' fill='#00f'/></pattern>"
         "<rect width='100' height='100' fill='url(#p)'/>",
         pixels({{5, 5, blue}, {15, 15, white}})},
        {"a marker is scaled by the stroke width and moved by -refX, -refY",
         "<marker id='m' refX='1' refY='1'><rect width='2' height='2' fill='#f00'/></marker>"
         "<line x1='20' y1='20' x2='80' y2='20' stroke='#00f' stroke-width='2' marker-start='url(#m)'/>",
         pixels({{18, 18, red}, {21, 21, red}, {17, 17, white}, {22, 22, white}})},
        {"auto-start-reverse turns only the start marker",
         "<marker id='m' markerWidth='10' markerHeight='10' refX='0' refY='5' orient='auto-start-reverse'>"
         "<rect width='10' height='10' fill='#f00'/></marker>"
         "<line x1='30' y1='50' x2='70' y2='50' stroke='#00f' marker-start='url(#m)' marker-end='url(#m)'/>",
         pixels({{25, 50, red}, {75, 50, red}, {35, 46, white}})},
        {"a use of its own parent group draws the group's other children once more",
         "<g id='g'><rect width='10' height='10' fill='#f00'/><use href='#g' x='20'/></g>",
         pixels({{5, 5, red}, {25, 5, red}, {45, 5, white}})},
        {"uses that name each other draw nothing and end",
         "<use id='a' href='#b'/><use id='b' href='#a'/><use href='#b' x='5'/><rect x='90' width='10' height='10' fill='#f00'/>",
         pixels({{95, 5, red}})},
        {"a symbol is fitted into the use's size, or the viewport without one",
         "<symbol id='s' viewBox='0 0 100 100'><rect width='100' height='100' fill='#00f'/></symbol>"
         "<use href='#s' width='50' height='50'/><use href='#s' x='60' y='60'/><symbol><rect width='100' height='100'/></symbol>",
         pixels({{49, 49, blue}, {55, 20, white}, {99, 99, blue}})},
        {"a switch draws only its first drawable child, even when that is display none",
         "<switch><rect width='50' height='50' fill='#f00' display='none'/><rect width='100' height='100' fill='#00f'/>"
         "</switch><switch><desc/><rect x='60' width='10' height='10' fill='#f00'/><rect width='100' height='100' fill='#00f'/>"
         "</switch>",
         pixels({{20, 20, white}, {65, 5, red}})},
        {"a group at opacity 0.5 shows no darker overlap",
         "<g opacity='0.5'><rect width='60' height='60' fill='#f00'/><rect x='30' y='30' width='60' height='60' fill='#f00'/>"
         "</g><a transform='translate(0 95)'><rect width='5' height='5' fill='#00f'/></a>",
         [](Tdrawn& d) {
             EXPECT_TRUE(colourNear(d.at(10, 10), 0xFFFF8080, 1));
             EXPECT_EQ(d.at(45, 45), d.at(10, 10));
             EXPECT_EQ(d.at(2, 97), blue);
         }},
        {"a PNG labelled jpeg is drawn; GIF data and file names are not",
         "<image width='20' height='10' href='data:image/jpeg;base64," + greenPng + "'/>"
         "<image id='gif' y='20' width='20' height='20' href='data:image/gif;base64," + gif + "'/>"
         "<image id='gifAsPng' y='40' width='20' height='20' href='data:image/png;base64," + gif + "'/>"
         "<image id='file' y='60' width='20' height='20' href='picture.png'/>",
         [](Tdrawn& d) {
             EXPECT_EQ(d.at(10, 5), green);
             EXPECT_EQ(d.at(10, 30), white);
             EXPECT_EQ(d.at(10, 50), white);
             EXPECT_EQ(d.at(10, 70), white);
             for (const char* id : {"gif", "gifAsPng", "file"}) EXPECT_TRUE(d.element<TImageElement>(id)->source.refText.empty());
         }},
        {"a decoded picture keeps only its header; a hidden one is not decoded",
         "<image id='shown' width='20' height='10' href='data:image/png;base64," + greenPng + "'/>"
         "<image id='hidden' y='50' width='20' height='10' visibility='hidden' href='data:image/png;base64," + greenPng +
             "'/>",
         [](Tdrawn& d) {
             auto* shown = d.element<TImageElement>("shown");
             auto* hidden = d.element<TImageElement>("hidden");
             EXPECT_EQ(shown->source.refText, "data:image/png;base64,");
             ASSERT_TRUE(shown->source.picture);
             EXPECT_FALSE(hidden->source.picture);
             EXPECT_GT(hidden->source.refText.size(), 100u);
             EXPECT_EQ(d.at(10, 55), white);
         }},
        {"auto width is 100 for height 50 on a 200 x 100 picture",
         "<image x='-50' width='auto' height='50' preserveAspectRatio='none' href='data:image/png;base64," + greenPng +
             "'/>",
         pixels({{48, 25, green}, {52, 25, white}, {10, 52, white}})},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        Tdrawn d(c.body, 100, 100, c.rootAttributes);
        c.check(d);
    }
}

TEST(SvgServersAndStructure, MiddleMarkersStandAtInnerVertices) {
    TMarkerElement marker(nullptr, nullptr);
    marker.orientMode = 1;
    auto row = [](int n, double y) {
        TcoPointArray p;
        for (int i = 0; i < n; ++i) p.push_back(TcoP{double(i), y});
        return p;
    };
    const TcoPointMatrix five{row(5, 0)};
    const std::vector<TcoArray> fiveAngles{TcoArray{0, 1, 2, 3, 4}};
    ASSERT_TRUE(marker.SetMidPositions(five, fiveAngles, 0));
    ASSERT_EQ(marker.positions.size(), 3u);
    EXPECT_EQ(marker.positions.front().x, 1);
    EXPECT_EQ(marker.angles, (TcoArray{1, 2, 3}));

    // Two sub-paths: every vertex but the first of the first and the last of the last.
    const TcoPointMatrix two{row(3, 0), row(3, 1)};
    const std::vector<TcoArray> twoAngles{TcoArray{0, 1, 2}, TcoArray{3, 4, 5}};
    TcoPointArray all;
    for (size_t i = 0; i < two.size(); ++i)
        if (marker.SetMidPositions(two, twoAngles, i)) all.insert(all.end(), marker.positions.begin(), marker.positions.end());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front().x, 1);
    EXPECT_EQ(all.back().x, 1);
    EXPECT_EQ(all.back().y, 1);
    EXPECT_FALSE(marker.SetMidPositions(TcoPointMatrix{row(2, 0)}, std::vector<TcoArray>{TcoArray{0, 1}}, 0));
}

namespace {

std::string base64Of(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

}  // namespace

TEST(SvgServersAndStructure, DocumentsThatMultiplyWorkFinishWithinLimits) {
    // 40 levels of groups that use the level below twice: 2^40 copies without a bound.
    std::string doubling = "<svg xmlns='http://www.w3.org/2000/svg'><defs><rect id='l0' width='1' height='1'/>";
    for (int i = 1; i <= 40; ++i)
        doubling += "<g id='l" + std::to_string(i) + "'><use href='#l" + std::to_string(i - 1) + "'/><use href='#l" +
            std::to_string(i - 1) + "' x='1'/></g>";
    doubling += "</defs><use href='#l40'/></svg>";

    // A tile larger than any picture, and markers whose content carries markers of its own.
    std::string hugeTile = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
                                 "<pattern id='p' width='1e9' height='1e9' patternUnits='userSpaceOnUse'>"
                                 "<rect width='1e9' height='1e9' fill='#f00'/></pattern>"
                                 "<rect width='200' height='200' fill='url(#p)'/>"
                                 "<pattern id='q' width='1e-9' height='1e9' patternUnits='userSpaceOnUse'>"
                                 "<rect width='1' height='1' fill='#f00'/></pattern>"
                                 "<rect width='200' height='200' fill='url(#q)'/></svg>";
    std::string markers = "<svg xmlns='http://www.w3.org/2000/svg'>";
    std::string points;
    for (int i = 0; i < 40; ++i) points += std::to_string(i % 7) + "," + std::to_string(i % 5) + " ";
    for (int i = 0; i < 8; ++i)
        markers += "<marker id='m" + std::to_string(i) + "'><polyline points='" + points + "' fill='none' stroke='#000' "
            "marker-mid='url(#m" + std::to_string(i + 1) + ")'/></marker>";
    markers += "<polyline points='" + points + "' stroke='#000' marker-mid='url(#m0)'/></svg>";

    // Pictures nested in pictures, each level drawing the one below it.
    std::string nested = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>";
    for (int i = 0; i < 8; ++i)
        nested = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><image width='10' height='10' "
                 "href='data:image/svg+xml;base64," +
            base64Of(nested) + "'/><image x='1' width='10' height='10' href='data:image/svg+xml;base64," + base64Of(nested) +
            "'/></svg>";

    for (const std::string* svg : {&doubling, &hugeTile, &markers, &nested}) {
        const std::string text = *svg;
        EXPECT_TRUE(runsWithinLimits(TresourceLimits{}, [text] { return drawsWithinLimits(text); }))
            << text.substr(0, 200);
    }
}

}  // namespace trevix::testing
