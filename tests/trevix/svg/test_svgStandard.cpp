// Rules of the SVG standard that the reader once drew otherwise, each with a small document:
// conditional processing, CSS selectors and their cascade, entities holding elements, paint
// fallbacks and opacities, data URIs and compressed documents, filter arithmetic, regions, paint
// inputs and lists, markers and their viewports, blend modes and layers nested deeply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "resourceLimits.h"
#include "svgTestSupport.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxZStreams.h"
#include "trevix/svg/vxSvgAttribs.h"
#include "trevix/svg/vxSvgImg.h"

namespace trevix::testing {

namespace {

constexpr Tcolor32 white = 0xFFFFFFFF, green = 0xFF008000, red = 0xFFFF0000, blue = 0xFF0000FF;

struct Tcase {
    const char* what;
    std::string body;
    Tcolor32 expected;
};

// Each body drawn on a white 20 x 20 picture; the colour at (10, 10) is compared.
void expectCentres(const std::vector<Tcase>& cases) {
    for (const Tcase& c : cases) {
        Tdrawn d(c.body, 20, 20);
        EXPECT_TRUE(colourNear(d.at(10, 10), c.expected, 3)) << c.what << ": " << std::hex << d.at(10, 10);
    }
}

const std::string square = "x='0' y='0' width='20' height='20'";

}  // namespace

TEST(SvgStandard, SwitchDrawsTheFirstChildWhoseConditionsHold) {
    const std::string user = SvgUserLanguage();
    expectCentres({
        {"unknown extension",
         "<switch><rect " + square + " fill='red' requiredExtensions='http://example.org/x'/><rect " + square +
             " fill='green'/></switch>",
         green},
        {"empty extension list",
         "<switch><rect " + square + " fill='red' requiredExtensions=''/><rect " + square + " fill='green'/></switch>",
         green},
        {"a feature a picture has not (the DOM)",
         "<switch><rect " + square + " fill='red' requiredFeatures='http://www.w3.org/TR/SVG11/feature#SVGDOM'/><rect " +
             square + " fill='green'/></switch>",
         green},
        {"a feature it has",
         "<switch><rect " + square + " fill='green' requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape'/><rect " +
             square + " fill='red'/></switch>",
         green},
        {"another language, then the user's in a regional form",
         "<switch><rect " + square + " fill='red' systemLanguage='zz'/><rect " + square + " fill='green' systemLanguage='zz, " +
             user + "-XY'/><rect " + square + " fill='red'/></switch>",
         green},
        {"the switch's own transform and opacity",
         "<switch transform='translate(40 0)' opacity='0.5'><rect " + square + " fill='red'/></switch>", white},
        {"outside a switch a failed condition hides the element",
         "<rect " + square + " fill='red' systemLanguage='zz'/>", white},
    });
}

TEST(SvgStandard, CssSelectorsAndTheCascade) {
    auto styled = [](const std::string& css, const std::string& body) {
        return "<style>" + css + "</style>" + body;
    };
    const std::string r = "<rect " + square + " ";
    expectCentres({
        {"attribute prefix", styled("rect[id^=ve]{fill:green}", r + "id='verde' fill='red'/>"), green},
        {"attribute suffix and substring",
         styled("rect[id$=de]{fill:blue} rect[id*=erd]{fill:green}", r + "id='verde' fill='red'/>"), green},
        {"attribute dash match", styled("[lang|=en]{fill:green}", r + "lang='en-GB' fill='red'/>"), green},
        {"not", styled("rect:not(.x){fill:green}", r + "class='y' fill='red'/>"), green},
        {"first child", styled("rect:first-child{fill:green}", "<g>" + r + "fill='red'/><circle r='1'/></g>"), green},
        {"last child", styled("rect:last-child{fill:green}", "<g><circle r='1'/>" + r + "fill='red'/></g>"), green},
        {"nth child", styled("rect:nth-child(2n+1){fill:red} rect:nth-child(2){fill:green}",
                             "<g><rect width='1' height='1'/>" + r + "/></g>"),
         green},
        {"lang of an ancestor", styled(":lang(en){fill:green}", "<g xml:lang='en-US'>" + r + "fill='red'/></g>"), green},
        {"child and sibling combinators",
         styled("g > rect + rect{fill:green} g rect{fill:red}", "<g><rect width='1' height='1'/>" + r + "/></g>"), green},
        {"an id outweighs a later class", styled("#a{fill:green} .b{fill:red}", r + "id='a' class='b'/>"), green},
        {"a rule outweighs the attribute", styled("rect{fill:green}", r + "fill='red'/>"), green},
        {"the style attribute outweighs a rule", styled("#a{fill:red}", r + "id='a' style='fill:green'/>"), green},
        {"important outweighs the style attribute",
         styled("rect{fill:green !important}", r + "style='fill:red'/>"), green},
        {"display shown again by a later rule", styled("rect{display:none} g rect{display:inline}", "<g>" + r + "fill='green'/></g>"),
         green},
        {"an XML comment inside the sheet", "<style>rect { fill: <!-- blue --> green; }</style>" + r + "fill='red'/>", green},
        {"a rule with a selector that does not read is dropped whole",
         styled("rect, rect::before{fill:red}", r + "fill='green'/>"), green},
    });
}

TEST(SvgStandard, EntitiesHoldingElementsAreExpandedWithinTheBudget) {
    const std::string doc = "<!DOCTYPE svg [<!ENTITY box \"<rect width='20' height='20' fill='green'/>\">]>"
                            "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>&box;</svg>";
    TSvgReader reader;
    ASSERT_TRUE(reader.LoadFromBuffer(doc.data(), doc.size()));
    TImage32 image(20, 20);
    image.clear(white);
    reader.DrawImage(image);
    EXPECT_EQ(image.pixel(10, 10), green);

    // Ten entities of ten each: ten billion elements asked for, a bounded number made.
    const std::string laughs =
        "<!DOCTYPE svg [" + tenfoldEntities("e", 10, "<g/>") + "]><svg xmlns='http://www.w3.org/2000/svg'>&e10;</svg>";
    std::function<size_t(const TSvgXmlEl&)> count = [&](const TSvgXmlEl& el) {
        size_t n = 1;
        for (const auto& c : el.childs) n += count(*c);
        return n;
    };
    TresourceLimits limits;
    limits.cpuSeconds = 2;
    EXPECT_TRUE(runsWithinLimits(limits, [&] {
        // The XML parser may refuse such a document whole; what it hands on stays small.
        TSvgReader many;
        return !many.LoadFromBuffer(laughs.data(), laughs.size()) || !many.svgParser.svgTree ||
            count(*many.svgParser.svgTree) < size_t(100000);
    }));
}

TEST(SvgStandard, PaintFallbacksAndOpacities) {
    const std::string r = "<rect " + square + " ";
    expectCentres({
        {"a missing server", r + "fill='url(#none) green'/>", green},
        {"a missing server without a fallback", r + "fill='url(#none)'/>", white},
        {"a pattern of no size",
         "<pattern id='p' width='0' height='0'><rect width='5' height='5' fill='red'/></pattern>" + r +
             "fill='url(#p) green'/>",
         green},
        {"the stroke's fallback", "<rect x='-10' y='-10' width='40' height='40' fill='none' stroke-width='40' stroke='url(#none) green'/>",
         green},
        {"fill-opacity on a pattern",
         "<pattern id='p' width='20' height='20' patternUnits='userSpaceOnUse'><rect width='20' height='20' fill='black'/></pattern>" +
             r + "fill='url(#p)' fill-opacity='0.5'/>",
         0xFF808080},
    });
    Tdrawn root(r + "fill='black'/>", 20, 20, "opacity='0.5'");
    EXPECT_TRUE(colourNear(root.at(10, 10), 0xFF808080, 3)) << std::hex << root.at(10, 10);
}

TEST(SvgStandard, DataUrisWithoutMediaTypeAndCompressedDocuments) {
    // A 2 x 2 green PNG.
    const std::string png = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAD0lEQVR4nGNg+M8AQhAKABvyA/1tVLjHAAAAAElFTkSuQmCC";
    expectCentres({
        {"data:;base64", "<image width='20' height='20' preserveAspectRatio='none' href='data:;base64," + png + "'/>",
         0xFF00FF00},
        {"an SVG document as plain text", "<image width='20' height='20' href=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='2' height='2'%3E%3Crect width='2' height='2' fill='green'/%3E%3C/svg%3E\"/>",
         green},
    });

    const std::string doc = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4' fill='green'/></svg>";
    TMemoryStream plain, packed;
    plain.write(doc.data(), int64_t(doc.size()));
    plain.setPosition(0);
    compressStreamBits(plain, packed, 9, 31);
    packed.setPosition(0);
    TSvgReader reader;
    ASSERT_TRUE(reader.LoadFromStream(packed));
    TImage32 image(4, 4);
    image.clear(white);
    reader.DrawImage(image);
    EXPECT_EQ(image.pixel(2, 2), green);
}

TEST(SvgStandard, FilterArithmetic) {
    const std::string area = "<rect x='5' y='5' width='10' height='10' ";
    expectCentres({
        // Red becomes one minus blue: a negative coefficient counts.
        {"negative colour matrix coefficient",
         "<filter id='f' color-interpolation-filters='sRGB'><feColorMatrix values='0 0 -1 0 1  0 1 0 0 0  0 0 1 0 0  0 0 0 1 0'/></filter>" +
             area + "fill='blue' filter='url(#f)'/>",
         blue},
        {"gamma transfer",
         "<filter id='f' color-interpolation-filters='sRGB'><feComponentTransfer><feFuncG type='gamma' amplitude='1' exponent='1' offset='0.5'/>"
         "</feComponentTransfer></filter>" + area + "fill='black' filter='url(#f)'/>",
         0xFF008000},
        {"dark light stays dark",
         "<filter id='f'><feDiffuseLighting lighting-color='#202020'><feDistantLight elevation='90'/></feDiffuseLighting></filter>" +
             area + "fill='black' filter='url(#f)'/>",
         0xFF202020},
        {"dilation grows the shape",
         "<filter id='f' x='-1' y='-1' width='3' height='3'><feMorphology operator='dilate' radius='3'/></filter>"
         "<rect x='12' y='12' width='4' height='4' fill='green' filter='url(#f)'/>",
         green},
        {"a convolution that shifts by one pixel",
         "<filter id='f' x='-1' y='-1' width='3' height='3'><feConvolveMatrix order='3' kernelMatrix='0 0 0 0 0 0 0 0 1'/>"
         "</filter><rect x='5' y='5' width='5' height='5' fill='green' filter='url(#f)'/>",
         green},
    });

    // A blur spreads the same way to both sides.
    Tdrawn blurred("<filter id='f' x='-1' y='-1' width='3' height='3'><feGaussianBlur stdDeviation='3'/></filter>"
                   "<rect x='15' y='15' width='10' height='10' fill='black' filter='url(#f)'/>",
                   40, 40);
    for (int d : {1, 3, 6}) {
        EXPECT_TRUE(colourNear(blurred.at(15 - d, 20), blurred.at(24 + d, 20), 2)) << d;
        EXPECT_TRUE(colourNear(blurred.at(20, 15 - d), blurred.at(20, 24 + d), 2)) << d;
    }
    EXPECT_NE(blurred.at(12, 20), white);
}

TEST(SvgStandard, FilterRegionsAndPaintInputs) {
    const std::string flood = "<feFlood flood-color='green'/>";
    expectCentres({
        {"a region in user units without a size is 120 % of the viewport",
         "<filter id='f' filterUnits='userSpaceOnUse'>" + flood + "</filter><rect width='2' height='2' filter='url(#f)'/>",
         green},
        {"em in a region is the filter's own font size",
         "<filter id='f' filterUnits='userSpaceOnUse' style='font-size:8px' x='1em' y='1em' width='4' height='4'>" + flood +
             "</filter><g style='font-size:1px'><rect width='20' height='20' fill='red' filter='url(#f)'/></g>",
         green},
        {"em in a subregion is the primitive's font size",
         "<filter id='f' style='font-size:8px'><feFlood flood-color='green' x='1em' y='1em' width='4' height='4'/></filter>"
         "<g style='font-size:1px'><rect width='20' height='20' fill='red' filter='url(#f)'/></g>",
         green},
        {"a box region on a use is the use's box, placed once",
         "<filter id='f' x='0' y='0' width='1' height='1'>" + flood +
             "</filter><defs><g id='s'><rect width='6' height='6' fill='red'/></g></defs>"
             "<use href='#s' x='7' y='7' filter='url(#f)'/>",
         green},
        {"the fill's gradient fills the region",
         "<linearGradient id='g'><stop offset='0' stop-color='green'/><stop offset='1' stop-color='green'/></linearGradient>"
         "<filter id='f' x='0' y='0' width='1' height='1'><feOffset in='FillPaint'/></filter>"
         "<g fill='url(#g)' filter='url(#f)'><rect width='2' height='2'/><rect x='18' y='18' width='2' height='2'/></g>",
         green},
        {"the stroke's gradient at the stroke's opacity",
         "<linearGradient id='g'><stop offset='0' stop-color='green'/><stop offset='1' stop-color='green'/></linearGradient>"
         "<filter id='f' x='0' y='0' width='1' height='1'><feOffset in='StrokePaint'/></filter>"
         "<g stroke='url(#g)' stroke-opacity='0.5' filter='url(#f)'><rect width='2' height='2'/><rect x='18' y='18' width='2' height='2'/></g>",
         0xFF80BF80},
    });
    const std::string redThenGreen =
        "<filter id='a' x='0' y='0' width='1' height='1'><feFlood flood-color='red'/></filter>"
        "<filter id='b' x='0' y='0' width='1' height='1' color-interpolation-filters='sRGB'>"
        "<feColorMatrix values='0 0 0 0 0  1 0 0 0 0  0 0 0 0 0  0 0 0 1 0'/></filter>";
    expectCentres({
        {"a filter list runs each filter on the one before's result",
         redThenGreen + "<rect width='20' height='20' filter='url(#a) url(#b)'/>", 0xFF00FF00},
        {"the same on a group", redThenGreen + "<g filter='url(#a) url(#b)'><rect width='20' height='20'/></g>", 0xFF00FF00},
        {"a list naming a missing filter filters nothing",
         redThenGreen + "<rect width='20' height='20' fill='blue' filter='url(#a) url(#none)'/>", blue},
    });
    // Noise is sampled at the pixels' corners, as the standard's code computes it: on whole
    // coordinates at a frequency of 1 every lattice point gives 0, so turbulence is transparent.
    Tdrawn noise("<filter id='f' x='0' y='0' width='1' height='1'><feTurbulence baseFrequency='1' type='turbulence'/></filter>"
                 "<rect width='20' height='20' filter='url(#f)'/>",
                 20, 20);
    for (int x : {1, 7, 13, 18}) EXPECT_EQ(noise.at(x, x), white) << x;
}

TEST(SvgStandard, NoiseAndTilesFillTheirSubregion) {
    Tdrawn noise("<filter id='f'><feTurbulence baseFrequency='0.2' numOctaves='2' seed='3'/></filter>"
                 "<rect width='40' height='40' filter='url(#f)'/>",
                 40, 40);
    int differing = 0;
    for (int x = 1; x < 40; ++x) differing += noise.at(x, 20) != noise.at(x - 1, 20) ? 1 : 0;
    EXPECT_GT(differing, 20);

    Tdrawn tiles("<filter id='f' filterUnits='userSpaceOnUse' x='0' y='0' width='40' height='40'>"
                 "<feFlood flood-color='green' x='0' y='0' width='5' height='5'/><feTile/></filter><rect width='40' height='40' filter='url(#f)'/>",
                 40, 40);
    EXPECT_EQ(tiles.at(2, 2), green);
    EXPECT_EQ(tiles.at(37, 37), green);
}

TEST(SvgStandard, ViewportsClipTheirContent) {
    expectCentres({
        {"an inner svg clips to its viewport",
         "<svg width='5' height='5'><rect width='20' height='20' fill='red'/></svg>", white},
        {"unless its overflow is visible",
         "<svg width='5' height='5' overflow='visible'><rect width='20' height='20' fill='green'/></svg>", green},
        {"a used symbol clips to the use's size",
         "<symbol id='s'><rect width='20' height='20' fill='red'/></symbol><use href='#s' width='5' height='5'/>", white},
    });
}

TEST(SvgStandard, GradientsAndBlursMixAsTheStandardSays) {
    // Colour and opacity run each on their own: half way from opaque blue to clear yellow there
    // is some yellow (over black, red shows), not a fainter blue.
    Tdrawn gradient("<linearGradient id='g'><stop offset='0' stop-color='blue'/>"
                    "<stop offset='1' stop-color='yellow' stop-opacity='0'/></linearGradient>"
                    "<rect width='20' height='20' fill='black'/><rect width='20' height='20' fill='url(#g)'/>",
                    20, 20);
    EXPECT_GT((gradient.at(10, 10) >> 16) & 0xFF, 40u) << std::hex << gradient.at(10, 10);

    // A blur between black and white passes through the mean light (linear), brighter than the
    // mean code value unless the filter asks for sRGB.
    auto blurredEdge = [](const std::string& space) {
        Tdrawn d("<filter id='f' " + space + "><feGaussianBlur stdDeviation='2'/></filter><g filter='url(#f)'>"
                 "<rect width='10' height='20' fill='black'/><rect x='10' width='10' height='20' fill='white'/></g>",
                 20, 20);
        return (d.at(10, 10) >> 16) & 0xFF;
    };
    EXPECT_GT(blurredEdge(""), 180u);
    EXPECT_LT(blurredEdge("color-interpolation-filters='sRGB'"), 170u);

    // The colour space reaches the primitives from the filter's own ancestors, never from the
    // element it is used on. Halving grey 128 gives 64 in sRGB, 92 in linear light.
    const std::string halve = "<feComponentTransfer><feFuncR type='linear' slope='0.5'/><feFuncG type='linear' slope='0.5'/>"
                              "<feFuncB type='linear' slope='0.5'/></feComponentTransfer></filter>";
    const std::string grey = "<rect width='20' height='20' fill='#808080' filter='url(#f)'";
    expectCentres({
        {"the filtered element's colour space does not reach the filter",
         "<defs><filter id='f'>" + halve + "</defs>" + grey + " color-interpolation-filters='sRGB'/>", 0xFF5C5C5C},
        {"a group holding the filter gives its colour space",
         "<g color-interpolation-filters='sRGB'><filter id='f'>" + halve + "</g>" + grey + "/>", 0xFF404040},
        {"the filter's own colour space", "<filter id='f' color-interpolation-filters='sRGB'>" + halve + grey + "/>",
         0xFF404040},
    });
}

TEST(SvgStandard, MarkersDrawUnderDisplayNone) {
    expectCentres({
        {"a marker with display none",
         "<marker id='m' markerWidth='20' markerHeight='20' display='none'>"
         "<rect width='20' height='20' fill='green'/></marker><path d='M0 0 L1 0' marker-start='url(#m)'/>",
         green},
        {"a marker inside a hidden group",
         "<g display='none'><marker id='m' markerWidth='20' markerHeight='20'>"
         "<rect width='20' height='20' fill='green'/></marker></g><path d='M0 0 L1 0' marker-start='url(#m)'/>",
         green},
    });
}

TEST(SvgStandard, MarkersClipToTheirViewport) {
    expectCentres({
        {"content beyond the viewport is cut",
         "<marker id='m' markerWidth='5' markerHeight='5' markerUnits='userSpaceOnUse'>"
         "<rect width='20' height='20' fill='red'/></marker><path d='M0 0 L1 0' marker-start='url(#m)'/>",
         white},
        {"unless the overflow shows it",
         "<marker id='m' markerWidth='5' markerHeight='5' markerUnits='userSpaceOnUse' overflow='visible'>"
         "<rect width='20' height='20' fill='green'/></marker><path d='M0 0 L1 0' marker-start='url(#m)'/>",
         green},
    });
    // The viewBox stands in the middle of the viewport: the viewport reaches 5 units left of it.
    Tdrawn aligned("<marker id='m' viewBox='0 0 10 20' markerWidth='20' markerHeight='20' markerUnits='userSpaceOnUse'>"
                   "<rect x='-4' width='8' height='20' fill='green'/><rect x='-7' width='1' height='20' fill='red'/></marker>"
                   "<path d='M10 0 L11 0' marker-start='url(#m)'/>",
                   20, 20);
    EXPECT_EQ(aligned.at(7, 10), green);
    EXPECT_EQ(aligned.at(3, 10), white);
}

// A curve whose control points lie on its end leaves that end along the next distinct point; a
// comma may follow a move's first pair.
TEST(SvgStandard, MarkersFollowCoincidentControlPointsAndMovesTakeCommas) {
    const auto marker = [](const char* x, const std::string& path) {
        return std::string("<marker id='m' orient='auto' markerUnits='userSpaceOnUse' overflow='visible'>") +
            "<rect x='" + x + "' y='-1' width='14' height='2' fill='green'/></marker>" + path;
    };
    expectCentres({
        {"start on a curve with both controls on it", marker("0", "<path d='M2 2 C2 2 2 2 18 18' marker-start='url(#m)'/>"),
         green},
        {"start on a quadratic with its control on it", marker("0", "<path d='M2 2 Q2 2 18 18' marker-start='url(#m)'/>"),
         green},
        {"end on a curve with both controls on it",
         marker("-14", "<path d='M2 2 C18 18 18 18 18 18' marker-end='url(#m)'/>"), green},
        {"a comma after a move's pair", "<path d='M 2 2, 18 18' stroke='green' stroke-width='4'/>", green},
    });
}

TEST(SvgStandard, BlendModesMixWithWhatLiesBelow) {
    const auto over = [](const char* backdrop, const std::string& element) {
        return std::string("<rect width='20' height='20' fill='") + backdrop + "'/>" + element;
    };
    const std::string all = "width='20' height='20'";
    expectCentres({
        {"multiply", over("#808080", "<rect " + all + " fill='red' style='mix-blend-mode:multiply'/>"), 0xFF800000},
        {"screen", over("#808080", "<rect " + all + " fill='blue' mix-blend-mode='screen'/>"), 0xFF8080FF},
        {"difference", over("#808080", "<rect " + all + " fill='white' style='mix-blend-mode:difference'/>"), 0xFF7F7F7F},
        {"luminosity keeps the hue below", over("red", "<rect " + all + " fill='#808080' style='mix-blend-mode:luminosity'/>"),
         0xFFFF4A4A},
        {"a group mixes as a whole",
         over("#808080", "<g style='mix-blend-mode:multiply'><rect " + all + " fill='blue'/><rect " + all + " fill='red'/></g>"),
         0xFF800000},
        {"an unknown mode is normal", over("#808080", "<rect " + all + " fill='red' style='mix-blend-mode:plus'/>"), red},
    });
}

TEST(SvgStandard, NestedLayersShareOneImage) {
    const std::string mask = "<mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' width='20' height='20'>"
                             "<rect width='20' height='20' fill='white'/></mask>";
    std::string deep = mask;
    for (int i = 0; i < 30; ++i) deep += "<g mask='url(#m)'>";
    deep += "<rect width='20' height='20' fill='green'/>";
    for (int i = 0; i < 30; ++i) deep += "</g>";
    Tdrawn nested(deep, 20, 20);
    EXPECT_EQ(nested.at(10, 10), green) << "thirty masks in one another";
    EXPECT_LE(nested.reader.tempImagesTaken, 2);

    // A layer already drawn on is not shared: the half-clear group blends over the blue square.
    Tdrawn second(mask + "<g mask='url(#m)'><rect width='20' height='20' fill='blue'/>"
                  "<g opacity='0.5'><rect width='10' height='10' fill='lime'/></g></g>",
                  20, 20);
    EXPECT_TRUE(colourNear(second.at(5, 5), 0xFF008080, 3)) << std::hex << second.at(5, 5);
    // What a shared layer's own effect cuts away is gone from it.
    Tdrawn cut(mask + "<clipPath id='c'><rect width='10' height='10'/></clipPath>"
               "<g mask='url(#m)'><g clip-path='url(#c)'><rect width='20' height='20' fill='red'/></g></g>",
               20, 20);
    EXPECT_EQ(cut.at(15, 15), white);
    EXPECT_EQ(cut.at(5, 5), red);
}

TEST(SvgStandard, APatternFanOutDrawsEachTileOnce) {
    // Ten shapes on each of seven levels paint with the pattern of the level below: drawn use by
    // use, ten million tiles; a tile drawn for the same mapping serves again instead.
    std::string doc = "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'><defs>"
                      "<pattern id='p0' width='20' height='20' patternUnits='userSpaceOnUse'>"
                      "<rect width='10' height='10' fill='green'/></pattern>";
    for (int i = 1; i <= 7; ++i) {
        doc += "<pattern id='p" + std::to_string(i) +
            "' width='20' height='20' patternUnits='userSpaceOnUse' patternTransform='scale(" + (i == 7 ? "10" : "0.5") +
            ")'>";
        for (int k = 0; k < 10; ++k)
            doc += "<rect x='" + std::to_string(k) + "' y='" + std::to_string(k) + "' width='20' height='20' fill='url(#p" +
                std::to_string(i - 1) + ")'/>";
        doc += "</pattern>";
    }
    doc += "</defs><rect width='400' height='400' fill='url(#p7)'/></svg>";
    TresourceLimits limits;
    limits.cpuSeconds = 1;
    EXPECT_TRUE(runsWithinLimits(limits, [&] { return drawsWithinLimits(doc, 400); }));
}

}  // namespace trevix::testing
