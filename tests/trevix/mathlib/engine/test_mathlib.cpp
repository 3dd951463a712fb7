// The math library as the program meets it (loaded by the binding, driven through the painter and
// the conversions) and its layout checked against the rules of the font's math table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "goldenPng.h"
#include "mathReading.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxMathML.h"
#include "trevix/mathlib/engine/mathLayout.h"
#include "trevix/mathlib/engine/mathTree.h"
#include "trevix/mathlib/vxEquationFormats.h"
#include "trevix/mathlib/vxMathPreview.h"
#include "trevix/mathlib/vxMsftedit.h"
#include "trevix/mathlib/vxRtfMMathReader.h"
#include "trevix/mathlib/vxRtfPaint.h"

using namespace trevix;
using namespace trevixmath;

namespace {

// A folder of conversion utilities whose rich-edit library is the math library.
std::string mathFolder() {
    static const std::string folder = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("trevixMath" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::error_code ec;
        std::filesystem::remove(dir / richEditFileName, ec);
        std::filesystem::create_symlink(TREVIX_MATH_LIBRARY, dir / richEditFileName);
        return dir.string() + "/";
    }();
    return folder;
}

struct Tequation {
    const char* name;
    const char* linear;
};

// Templates of the linear-math editor and the usual shapes of equations, one of each structure.
const Tequation equations[] = {
    {"pythagoras", "a^2+b^2=c^2"},
    {"stacked", "(a+b)/c"},
    {"quadratic", "x=(-b±√(b^2-4ac))/2a"},
    {"hypotenuse", "√(a^2+b^2)"},
    {"sum", "∑_(i=1)^n▒x_i"},
    {"matrix", "(■(a&b@c&d))"},
    {"integral", "∫_0^∞▒e^(-x^2)ⅆx"},
    {"cubeRoot", "∛(x+1)"},
    {"rootIndex", "√(n&x)"},
    {"function", "sin⁡(x)/x"},
    {"binomial", "(n¦k)"},
    {"skewed", "a⁄b"},
    {"scripts", "x_i^2+(_1^2)X"},
    {"overbar", "¯(a+b)"},
    {"equationArray", "█(x+y=1@x-y=0)"},
};

class MathLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trevix::testing::installMathReading();
        ASSERT_TRUE(loadMathLibrary(mathFolder()));
    }
    static void TearDownTestSuite() {
        freeSharedPainter();
        unloadTextServices();
    }
};

std::u16string wide(const std::string& s) { return toU16(fromUtf8(s)); }

}  // namespace

TEST_F(MathLibrary, LoadsFromTheFolderWithItsVersionAndMath) {
    EXPECT_EQ(textServicesLoadState(), tsFromFolder);
    EXPECT_EQ(mathLibraryMessage(), "");
    EXPECT_EQ(mathLibraryVersion(), "1.0.0");
    EXPECT_TRUE(mathAvailable(false));
    EXPECT_EQ(mathLibraryState(), 2);
    // Only what the binding binds is there; no conversion of equation-editor storages.
    EXPECT_FALSE(canConvertEquationFromStorage());
}

TEST_F(MathLibrary, TheTableDrawsAsItsGoldens) {
    for (const Tequation& e : equations) {
        SCOPED_TRACE(e.name);
        TmathPicture picture;
        ASSERT_TRUE(renderLinear(e.linear, 0, picture));
        ASSERT_TRUE(picture.picture);
        EXPECT_GT(picture.baselineFraction, 0.0);
        EXPECT_LT(picture.baselineFraction, 1.0);
        TmathPreview preview;
        const auto pixels = [](int32_t himetric) { return int32_t(std::lround(himetric * 96.0 / 2540)); };
        const int32_t w = pixels(picture.picture->frameWidth()), h = pixels(picture.picture->frameHeight());
        preview.formula = std::move(picture.picture);
        ASSERT_TRUE(preview.renderPreview(w, h, 4));
        const TsmallWinDib& dib = *preview.previewDib;
        trevix::testing::Tpicture shot{dib.width, dib.height,
                                       std::vector<Tcolor32>(dib.pixels, dib.pixels + size_t(dib.width) * dib.height)};
        // Something is drawn: dark pixels in the picture.
        EXPECT_TRUE(std::any_of(shot.pixels.begin(), shot.pixels.end(), [](Tcolor32 p) { return (p & 0xFF) < 0x40; }));
        EXPECT_EQ(trevix::testing::compareWithGolden(std::string("mathlib_") + e.name, shot, 24), "");
    }
}

TEST_F(MathLibrary, CompactLayoutIsAnInlineEquation) {
    TmathPicture display, inlined;
    ASSERT_TRUE(renderLinear("∑_(i=1)^n▒x_i", 0, display));
    ASSERT_TRUE(renderLinear("∑_(i=1)^n▒x_i", 1, inlined));
    EXPECT_LT(inlined.picture->frameHeight(), display.picture->frameHeight());
}

TEST_F(MathLibrary, LinearRoundTripsThroughRtfAndOfficeMath) {
    TvxRtfPainter& painter = *sharedPainter();
    for (const Tequation& e : equations) {
        SCOPED_TRACE(e.name);
        painter.newDocument();
        ASSERT_TRUE(setFormatUtf8(painter, efUnicodeMath, e.linear));
        std::string rtf;
        ASSERT_TRUE(getFormat(painter, efRtf, rtf));
        EXPECT_NE(rtf.find("{\\mmath"), std::string::npos);
        // The library reads its own RTF back.
        painter.newDocument();
        ASSERT_TRUE(setFormatUtf8(painter, efRtf, rtf));
        std::string linear;
        ASSERT_TRUE(getFormat(painter, efUnicodeMath, linear));
        EXPECT_EQ(linear, e.linear);
        // The program's Office Math reader of the RTF gives markup the library reads to the same.
        std::string omml;
        ASSERT_TRUE(rtfToOmml(rtf, false, omml));
        painter.newDocument();
        ASSERT_TRUE(setFormatUtf8(painter, efOfficeMathML, omml));
        ASSERT_TRUE(getFormat(painter, efUnicodeMath, linear));
        EXPECT_EQ(linear, e.linear);
    }
}

TEST_F(MathLibrary, MathMLReadsBackToTheSameOfficeMath) {
    TvxRtfPainter& painter = *sharedPainter();
    for (const Tequation& e : equations) {
        SCOPED_TRACE(e.name);
        painter.newDocument();
        ASSERT_TRUE(setFormatUtf8(painter, efUnicodeMath, e.linear));
        std::string omml, mathML;
        ASSERT_TRUE(getFormat(painter, efOfficeMathML, omml));
        ASSERT_TRUE(getFormat(painter, efMathML, mathML));
        // As the program keeps it: the math element as a document of its own.
        std::u16string kept;
        ASSERT_TRUE(mathMLTextOf(wide(mathML), kept));
        painter.newDocument();
        ASSERT_TRUE(setFormat(painter, efMathML, kept, 1)) << toUtf8(toU32(kept));
        std::string again;
        ASSERT_TRUE(getFormat(painter, efOfficeMathML, again));
        EXPECT_EQ(again, omml) << mathML;
    }
}

TEST_F(MathLibrary, ColouredLinearTextKeepsItsColour) {
    TmathPicture picture;
    ASSERT_TRUE(renderLinear("✎(#FF0000&x)+y", 0, picture));
    TmathPreview preview;
    const int32_t w = int32_t(std::lround(picture.picture->frameWidth() * 96.0 / 2540));
    const int32_t h = int32_t(std::lround(picture.picture->frameHeight() * 96.0 / 2540));
    preview.formula = std::move(picture.picture);
    ASSERT_TRUE(preview.renderPreview(w, h, 4));
    const TsmallWinDib& dib = *preview.previewDib;
    const std::vector<Tcolor32> px(dib.pixels, dib.pixels + size_t(dib.width) * dib.height);
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](Tcolor32 p) {
        return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    }));
}

TEST_F(MathLibrary, RefusedTextTakesTheFailurePaths) {
    TvxRtfPainter& painter = *sharedPainter();
    painter.newDocument();
    EXPECT_FALSE(setFormatUtf8(painter, efMathML, "<math><mi>x</mi"));
    painter.newDocument();
    EXPECT_FALSE(setFormatUtf8(painter, efRtf, "{\\rtf1 no math here}"));
    painter.newDocument();
    EXPECT_FALSE(setFormatUtf8(painter, efTeX, "\\frac{a}{b}"));
    // An empty equation has no size: no picture.
    TmathPicture picture;
    EXPECT_FALSE(renderLinear("", 0, picture));
    EXPECT_FALSE(picture.picture);
}

// ---- the layout against the math table

namespace {

const TmathFont& mathFont() { return sharedMathFont("Cambria Math"); }

Tbox laidOut(const char* linear, bool display = true) {
    Tlayout layout(mathFont());
    return layout.layout(parseLinear(fromUtf8(linear)), display);
}

// The ink of a glyph of the box: top and bottom below the baseline (y grows downward).
void ink(const Tglyph& g, double& top, double& bottom) {
    hb_glyph_extents_t e{};
    hb_font_get_glyph_extents(mathFont().font(), g.gid, &e);
    top = g.y - e.y_bearing * g.scale;
    bottom = g.y - (e.y_bearing + e.height) * g.scale;
}

double constant(hb_ot_math_constant_t c) { return mathFont().constant(c); }

}  // namespace

TEST(MathLayout, FontHasAMathTable) {
    ASSERT_TRUE(mathFont().ok());
    EXPECT_EQ(mathFont().family(), "DejaVu Math TeX Gyre");
}

TEST(MathLayout, FractionBarLiesBetweenNumeratorAndDenominatorWithTheGaps) {
    for (bool display : {true, false}) {
        SCOPED_TRACE(display);
        const Tbox b = laidOut("x/y", display);
        ASSERT_EQ(b.rules.size(), 1u);
        ASSERT_EQ(b.glyphs.size(), 2u);
        const Trule& bar = b.rules[0];
        double numTop, numBottom, denTop, denBottom;
        ink(b.glyphs[0], numTop, numBottom);
        ink(b.glyphs[1], denTop, denBottom);
        const double gapNum = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN
                                               : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN);
        const double gapDen = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN
                                               : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN);
        EXPECT_LE(numBottom, bar.y - gapNum + 0.5);
        EXPECT_GE(denTop, bar.y + bar.h + gapDen - 0.5);
        EXPECT_NEAR(bar.h, constant(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS), 0.01);
        // The bar sits on the math axis.
        EXPECT_NEAR(bar.y + bar.h / 2, -constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT), 0.5);
    }
}

TEST(MathLayout, SuperscriptIsRaisedAtLeastByTheShift) {
    for (const char* linear : {"x^2", "(a+b)^2", "x_i^2"}) {
        SCOPED_TRACE(linear);
        const Tbox b = laidOut(linear);
        // The highest glyph is the script; its baseline lies above the base's by the shift.
        const Tglyph& script =
            *std::min_element(b.glyphs.begin(), b.glyphs.end(), [](const Tglyph& a, const Tglyph& c) { return a.y < c.y; });
        EXPECT_LE(script.y, -constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP) + 0.5);
        EXPECT_LT(script.scale, 1.0);
    }
    // A subscript alone drops at least by its shift.
    const Tbox sub = laidOut("x_i");
    EXPECT_GE(sub.glyphs.back().y, constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN) - 0.5);
}

TEST(MathLayout, DelimitersGrowWithWhatTheyHold) {
    const Tbox letter = laidOut("(a)");
    const Tbox matrix = laidOut("(■(a@b@c))");
    EXPECT_GT(matrix.mainHeight, 2 * letter.mainHeight);
    EXPECT_GT(matrix.ascent + matrix.descent, 2 * (letter.ascent + letter.descent));
    // A very tall content is covered by an assembly of parts.
    const Tbox tall = laidOut("(■(a@b@c@d@e@f@g@h@i@j@k@l))");
    EXPECT_GT(tall.glyphs.size(), 12u + 2u);
}

TEST(MathLayout, DisplayStyleTakesTheLargerOperator) {
    hb_codepoint_t sum = 0;
    ASSERT_TRUE(hb_font_get_nominal_glyph(mathFont().font(), 0x2211, &sum));
    const Tbox display = laidOut("∑▒x", true);
    const Tbox inlined = laidOut("∑▒x", false);
    EXPECT_NE(display.glyphs[0].gid, sum);
    EXPECT_EQ(inlined.glyphs[0].gid, sum);
    EXPECT_GE(display.mainHeight, constant(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT) - 0.5);
    EXPECT_GT(display.mainHeight, inlined.mainHeight);
}

TEST(MathLayout, RadicalBarCoversTheRadicandAtTheGap) {
    const Tbox b = laidOut("√(x)");
    ASSERT_EQ(b.rules.size(), 1u);
    double top, bottom;
    ink(b.glyphs.back(), top, bottom);
    EXPECT_LE(b.rules[0].y + b.rules[0].h, top - constant(HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP) + 0.5);
}

TEST(MathTree, LinearBuildUpAndBuildDown) {
    struct Tcase {
        const char* in;
        const char* out;
    };
    // Written back as the editor writes it: parentheses that only group go, signs get their own form.
    const Tcase cases[] = {
        {"√(x)", "√x"},
        {"a/b/c", "(a/b)/c"},
        {"(a)/(b)", "a/b"},
        {"∑_(i=1)^n x_i", "∑_(i=1)^n▒x_i"},
        {"√(3&x)", "∛x"},
        {"xy/2 ⅆy", "xy/2 ⅆy"},
        {"\"text\"+1", "\"text\"+1"},
        {"a)b", "a)b"},
        {"■(a&b@c)", "■(a&b@c&)"},
    };
    for (const Tcase& c : cases) EXPECT_EQ(toUtf8(writeLinear(parseLinear(fromUtf8(c.in)))), c.out) << c.in;
}

TEST(MathTree, NestingAndSizeAreBounded) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "(";
    EXPECT_THROW(parseLinear(fromUtf8(deep + "x")), TmathRefused);
    std::string roots;
    for (int i = 0; i < 200; ++i) roots += "√";
    EXPECT_THROW(parseLinear(fromUtf8(roots + "x")), TmathRefused);
    // Chains nest as deeply as brackets do.
    std::string chain = "a";
    for (int i = 0; i < 200; ++i) chain += "/a";
    EXPECT_THROW(parseLinear(fromUtf8(chain)), TmathRefused);
    std::string powers = "x";
    for (int i = 0; i < 200; ++i) powers += "^x";
    EXPECT_THROW(parseLinear(fromUtf8(powers)), TmathRefused);
    std::string ml = "<math>";
    for (int i = 0; i < 200; ++i) ml += "<mrow>";
    EXPECT_THROW(parseMathML(ml + "<mi>x</mi></math>"), TmathRefused);
    EXPECT_THROW(parseLinear(std::u32string(maxTextUnits + 1, U'x')), TmathRefused);
    // A wide matrix stays within the node bound.
    std::string wide = "■(";
    for (int i = 0; i < 30000; ++i) wide += "&";
    EXPECT_THROW(parseLinear(fromUtf8(wide + ")")), TmathRefused);
}
