// The readers of single values: the SVG import's attribute parsers, base64, the box radii of the
// blur and the size rule of SVG data.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>

#include "trevix/foundation/vxStream.h"
#include "trevix/svg/vxSvgBase.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svggraphic/vxSvgSize.h"

namespace trevix::testing {

TEST(SvgValueParsers, ReadTheirValuesAsTheImportNeedsThem) {
    const double halfPi = std::numbers::pi / 2;
    double v = -1;
    for (const char16_t* angle : {u"90deg", u"100grad", u"1.5707963267948966rad", u"90"}) {
        EXPECT_TRUE(trySvgAngle(angle, v)) << std::string(angle, angle + 3);
        EXPECT_NEAR(v, halfPi, 1e-12);
    }
    EXPECT_TRUE(trySvgAngle(u"90degrees", v));  // what follows the unit is ignored
    EXPECT_NEAR(v, halfPi, 1e-12);
    for (const char16_t* bad : {u"", u"deg"}) {
        EXPECT_FALSE(trySvgAngle(bad, v));
        EXPECT_EQ(v, 0);
    }

    EXPECT_TRUE(trySvgFloat(u" 12.5 ", v));
    EXPECT_EQ(v, 12.5);
    // The locale's separator plays no part, whichever is set.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    for (const char16_t* bad : {u"12,5", u"12px", u"inf", u"nan", u"1e", u"."}) EXPECT_FALSE(trySvgFloat(bad, v));
    EXPECT_TRUE(trySvgFloat(u"-1.5e2", v));
    EXPECT_EQ(v, -150);
    if (comma) std::setlocale(LC_NUMERIC, previous.c_str());

    EXPECT_TRUE(trySvgFraction(u"50%", v));
    EXPECT_EQ(v, 0.5);
    EXPECT_FALSE(trySvgFraction(u"%", v));
    EXPECT_TRUE(trySvgFloatCut(u" 12px ", 2, v));
    EXPECT_EQ(v, 12);

    uint8_t b = 7;
    const std::pair<const char16_t*, uint8_t> opacities[] = {{u"1", 255}, {u"50%", 128}, {u"0", 0}, {u"1.7", 255}, {u"-3", 0}};
    for (const auto& [text, expected] : opacities) {
        EXPECT_TRUE(trySvgOpacityByte(text, b));
        EXPECT_EQ(b, expected);  // clamped: 1.7 is as opaque as 1
        EXPECT_TRUE(trySvgUnitByte(text[0] == u'5' ? u"0.5" : text, b));
        EXPECT_EQ(b, expected);
    }
    EXPECT_FALSE(trySvgOpacityByte(u"x", b));
    EXPECT_EQ(b, 0);

    int32_t i = 0;
    EXPECT_TRUE(trySvgInt(u"-042", i));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(trySvgInt(u"-2147483648", i));
    EXPECT_EQ(i, INT32_MIN);
    for (const char16_t* bad : {u"4.2", u"12px", u"", u"2147483648", u"99999999999999999999"}) EXPECT_FALSE(trySvgInt(bad, i));

    b = 9;
    EXPECT_TRUE(trySvgBool(u" 1 ", b));
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(trySvgBool(u"true", b));
    EXPECT_EQ(b, 1);

    std::u16string id;
    EXPECT_TRUE(trySvgRef(u"url", u"url(#grad1)", id));
    EXPECT_EQ(id, u"grad1");
    EXPECT_TRUE(trySvgRef(u"url", u"url(#xpointer(id('g2')))", id));
    EXPECT_EQ(id, u"g2");
    EXPECT_FALSE(trySvgRef(u"url", u"url( #a)", id));
    EXPECT_FALSE(trySvgRef(u"url", u"url(#)", id));
    EXPECT_TRUE(trySvgRef(u"#", u"#a", id));
    EXPECT_EQ(id, u"a");
    EXPECT_FALSE(trySvgRef(u"#", u"a", id));
    EXPECT_EQ(id, u"");

    Tcolor32 c = 1;
    EXPECT_TRUE(trySvgColor(u" #0f8 ", c));
    EXPECT_EQ(c, 0xFF00FF88u);
    EXPECT_TRUE(trySvgColor(u"rgb(300, 50%, -4)", c));
    EXPECT_EQ(c, 0xFFFF8000u);
    EXPECT_TRUE(trySvgColor(u"CornflowerBlue", c));
    EXPECT_EQ(c, 0xFF6495EDu);
    EXPECT_FALSE(trySvgColor(u"", c));
    EXPECT_EQ(c, 0u);
    EXPECT_FALSE(trySvgColor(u"#12345", c));
}

TEST(SvgBase64, DecodesPaddedAndUnpaddedDataAndRefusesWhatIsMalformed) {
    uint8_t out[16];
    auto decode = [&](std::string_view text) { return base64Decode(text.data(), text.data() + text.size(), out, sizeof out); };
    EXPECT_EQ(decode("aGVsbG8="), 5);  // "hello"
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "hello");
    EXPECT_EQ(decode("aGVsbG8"), 5);
    EXPECT_EQ(decode("aGVs\r\nbG&#10;8="), 5);
    EXPECT_EQ(decode("aGVsbA=="), 4);
    EXPECT_EQ(decode("aGVsbG8==="), base64Error);
    EXPECT_EQ(decode("aGVsbG8=x"), base64Error);
    EXPECT_EQ(decode("aGVs&x;bG8="), base64Error);
    EXPECT_EQ(decode("aGV~"), base64Error);
    TMemoryStream stream;
    EXPECT_TRUE(base64ToStream("aGVsbG8=", 8, stream));
    EXPECT_EQ(stream.size(), 5);
    EXPECT_FALSE(base64ToStream("a", 1, stream));
}

TEST(SvgBlur, BoxRadiiApproximateTheGaussian) {
    EXPECT_EQ(boxRadiiForGauss(2, 3), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(boxRadiiForGauss(2, 2), (std::vector<int32_t>{2, 3}));
}

TEST(SvgSize, TheStartTagGivesTheSize) {
    struct Tcase {
        std::string data;
        double width, height;
    };
    const std::string ns = "<svg xmlns='http://www.w3.org/2000/svg' ";
    const Tcase cases[] = {
        {ns + "width='10cm' height='5cm'/>", 1000 * 96 / 254.0, 500 * 96 / 254.0},
        {ns + "width='100%' height='50' viewBox='0 0 192 96'/>", 192, 96},
        {ns + "width='100%' height='50'/>", 300, 150},
        {ns + "stroke-width='3' height='40' width='80'/>", 80, 40},  // another attribute's name is no width
        {"<html>no picture here</html>", 300, 150},
        {"<svg a=1>", 0, 0},  // 9 bytes and fewer: nothing
    };
    for (const Tcase& c : cases) {
        TMemoryStream stream;
        stream.write(c.data.data(), int64_t(c.data.size()));
        double w = -1, h = -1;
        readSvgSize(stream, w, h);
        EXPECT_NEAR(w, c.width, 1e-9) << c.data;
        EXPECT_NEAR(h, c.height, 1e-9) << c.data;
    }

    // UTF-16 with its byte-order mark, the tag beyond the first 2000 bytes.
    const std::string text = "<!--" + std::string(1500, '-') + "--><svg width='96' height='192'></svg>";
    std::string utf16 = "\xFF\xFE";
    for (char ch : text) utf16 += std::string{ch, '\0'};
    TMemoryStream stream;
    stream.write(utf16.data(), int64_t(utf16.size()));
    double w, h;
    readSvgSize(stream, w, h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 192);
    readSvgSizeMm(stream, w, h);
    EXPECT_NEAR(w, 25.4, 1e-12);
    EXPECT_NEAR(h, 50.8, 1e-12);
}

}  // namespace trevix::testing
