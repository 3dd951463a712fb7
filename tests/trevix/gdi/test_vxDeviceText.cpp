#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "trevix/gdi/deviceContext.h"
#include "trevix/gdi/vxDeviceText.h"

using namespace trevix;

namespace {

LogFont logFont(const std::u16string& face, int32_t height) {
    LogFont f;
    f.faceName = face;
    f.height = height;
    return f;
}

// The advance sum of a text in the face that fontconfig substitutes for a family, measured by
// FreeType alone.
int32_t freeTypeAdvanceSum(const char* family, int32_t emPixels, const std::u16string& text) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, emPixels);
    int64_t sum = 0;
    for (char16_t c : text) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT);
        sum += face->glyph->advance.x;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return static_cast<int32_t>((sum + 32) >> 6);
}

// A direct text path that measures every unit as 10 pixels wide and records what it draws.
struct FakeDirectPath : Td2dTextPath {
    int32_t drawn = 0;
    DeviceContext* bound = nullptr;
    bool nullBrushWhileDrawing = false;
    double heightOf(int32_t count) const { return count == 1 ? 12 : 14; }
    void useDcFont(DeviceContext&) override {}
    bool textExtent(const char16_t*, int32_t count, double& w, double& h) override {
        w = count == 1 ? 10 : 15;
        h = heightOf(count);
        return true;
    }
    void bindDcRect(DeviceContext& dc, const TRect&) override { bound = &dc; }
    bool beginDraw() override { return true; }
    void endDraw() override {}
    void setAntialias(bool) override {}
    void setBaseline(bool) override {}
    double drawText(const char16_t*, int32_t count, float x, float) override {
        ++drawn;
        nullBrushWhileDrawing = bound && bound->brush().isNull();
        return x + 10.0 * count;
    }
};
FakeDirectPath* fakePath = nullptr;
Td2dTextPath* fakePathFor(DeviceContext&) { return fakePath; }

// Splits every text into a run of one unit and a run of the rest, both for the direct path.
void splitFirstUnit(bool, const char16_t*, int32_t count, std::vector<uint16_t>& starts, std::vector<uint8_t>& kinds) {
    starts = {0};
    kinds = {runKindDirect};
    if (count > 1) {
        starts.push_back(1);
        kinds.push_back(runKindDirect);
    }
}

class DeviceTextTest : public ::testing::Test {
protected:
    void TearDown() override {
        setSplitRunsHook(nullptr);
        setD2dCanvasHook(nullptr);
        clearTextUnderline();
        setShapingEnabled(true);
        fakePath = nullptr;
    }
};

struct Canvas {
    std::vector<uint32_t> pixels;
    DeviceContext dc;
    Canvas(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h, 0xFFFFFFFF) {
        dc.setTarget(TdibPixels{pixels.data(), w, h, w, {}});
    }
    // The rows and columns that hold pixels other than white.
    bool inked(TRect& box) const {
        const TdibPixels& t = dc.target();
        box = {t.width, t.height, -1, -1};
        for (int32_t y = 0; y < t.height; ++y)
            for (int32_t x = 0; x < t.width; ++x)
                if (pixels[static_cast<size_t>(y) * t.width + x] != 0xFFFFFFFF) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x);
                    box.Bottom = std::max(box.Bottom, y);
                }
        return box.Right >= 0;
    }
};

// The whole of text at (x, y), which is its top.
TtextOutRec outRec(const std::u16string& text, double x, double y) {
    TtextOutRec rec;
    rec.text = text.data();
    rec.count = static_cast<int32_t>(text.size());
    rec.x = x;
    rec.y = y;
    return rec;
}

}  // namespace

TEST_F(DeviceTextTest, ExtentAgreesWithFreeTypeAdvancesOfTheSubstitutedFace) {
    const std::u16string text = u"Sphinx of black quartz, judge my vow 0123456789";
    DeviceContext dc;
    dc.selectFont(logFont(u"Arial", -20));
    TtextSize size;
    textExtentRuns(dc, text.data(), static_cast<int32_t>(text.size()), size);
    EXPECT_EQ(size.width, freeTypeAdvanceSum("Arial", 20, text));
    EXPECT_GT(size.width, 300);
    TextMetrics tm;
    ASSERT_TRUE(dc.textMetrics(tm));
    EXPECT_EQ(size.height, tm.height);
    EXPECT_GT(tm.ascent, tm.descent);
    // The same without shaping: the character map and the glyphs' own advances.
    setShapingEnabled(false);
    TtextSize plain;
    textExtentRuns(dc, text.data(), static_cast<int32_t>(text.size()), plain);
    EXPECT_EQ(plain.width, size.width);
}

TEST_F(DeviceTextTest, ExtraSpacingIsResetWhenTextIsSplit) {
    DeviceContext dc;
    dc.selectFont(logFont(u"Arial", -20));
    const std::u16string text = u"abc";
    int32_t w0 = 0, h = 0, w3 = 0;
    dc.textExtent(text.data(), 3, w0, h);
    dc.setCharExtra(2);
    dc.textExtent(text.data(), 3, w3, h);
    EXPECT_EQ(w3, w0 + 6);
    EXPECT_EQ(textWidthOfString(dc, text), w0);
    EXPECT_EQ(dc.charExtra(), 0);
}

TEST_F(DeviceTextTest, RangesOutsideTheArrayMeasureZero) {
    DeviceContext dc;
    dc.selectFont(logFont(u"Arial", -20));
    const TUnicodeCharArray a = {u'a', u'b', u'c'};
    EXPECT_GT(textExtentOfRange(dc, a, 1, 2).width, 0);
    EXPECT_EQ(textExtentOfRange(dc, a, 2, 2).width, 0);
    EXPECT_EQ(textExtentOfRange(dc, a, -1, 1).width, 0);
    TtextSize none;
    textExtentRuns(dc, nullptr, 3, none);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(textWidthOfArray(dc, TUnicodeCharArray{}), 0);
}

TEST_F(DeviceTextTest, GlyphTests) {
    DeviceContext dc;
    dc.selectFont(logFont(u"Arial", -16));
    struct Case {
        uint32_t c;
        bool present;
    } cases[] = {{'A', true}, {0xE9, true}, {0x20AC, true}, {0x4E00, false}, {0x1F600, false}};
    for (bool shaping : {true, false}) {
        setShapingEnabled(shaping);
        for (const Case& k : cases) {
            // Without shaping a surrogate pair cannot be looked up and counts as present.
            bool expected = !shaping && k.c > 0xFFFF ? true : k.present;
            EXPECT_EQ(glyphPresentCp(dc, k.c), expected) << std::hex << k.c << " shaping " << shaping;
        }
    }
    setShapingEnabled(true);
    uint32_t c2 = 1;
    presentCodePoint(dc, 0x4E00, c2);
    EXPECT_EQ(c2, 0u);
    char16_t u2 = 0;
    presentUnit(dc, u'B', u2);
    EXPECT_EQ(u2, u'B');

    EXPECT_EQ(dottedCircleChar(dc), 0x25CC);
    dc.selectFont(logFont(u"DejaVu Math TeX Gyre", -16));
    EXPECT_EQ(dottedCircleChar(dc), 0x25CB);
}

TEST_F(DeviceTextTest, FontHasChars) {
    EXPECT_TRUE(fontHasChars("No Such Font At All", TUnicodeCharArray{u'a', u'~'}));
    EXPECT_TRUE(fontHasChars("Arial", TUnicodeCharArray{}));
    EXPECT_TRUE(fontHasChars("Arial", TUnicodeCharArray{u'a', 0xE9, 0x20AC}));
    EXPECT_FALSE(fontHasChars("Arial", TUnicodeCharArray{u'a', 0x4E00}));
    EXPECT_TRUE(fontHasChar("DejaVu Sans", wordPairOfCodePoint(0x2200)));
    EXPECT_FALSE(fontHasChar("Arial", wordPairOfCodePoint(0x1F600)));
}

TEST_F(DeviceTextTest, ExtentOfRunsAddsWidthsAndTakesTheLargestHeight) {
    FakeDirectPath path;
    fakePath = &path;
    setD2dCanvasHook(fakePathFor);
    setSplitRunsHook(splitFirstUnit);
    DeviceContext dc;
    const std::u16string text = u"abc";
    TtextSize size;
    textExtentRuns(dc, text.data(), 3, size);
    EXPECT_EQ(size.width, 25);
    EXPECT_EQ(size.height, 14);
}

TEST_F(DeviceTextTest, DirectRunsFallBackToTheDeviceContextWithoutThePath) {
    setSplitRunsHook(splitFirstUnit);
    Canvas canvas(200, 40);
    canvas.dc.selectFont(logFont(u"Arial", -20));
    const std::u16string text = u"Wave";
    int32_t w = 0, h = 0;
    canvas.dc.textExtent(text.data(), 4, w, h);
    TtextOutRec rec = outRec(text, 10.4, 5);
    textOutRuns(canvas.dc, rec, false);
    TRect box;
    ASSERT_TRUE(canvas.inked(box));
    EXPECT_GE(box.Left, 10);
    EXPECT_LE(box.Right, 10 + w + 1);
    EXPECT_GE(box.Top, 5);
    // The runs were drawn one after the other at the current position.
    EXPECT_EQ(canvas.dc.currentPosition().X, 10 + w);
    EXPECT_EQ(canvas.dc.textAlign(), textAlignTop);
}

TEST_F(DeviceTextTest, UnderlineMakesOneDirectRunUnlessNotSplit) {
    FakeDirectPath path;
    fakePath = &path;
    setD2dCanvasHook(fakePathFor);
    Canvas canvas(200, 40);
    canvas.dc.selectFont(logFont(u"Arial", -20));
    setTextUnderline(canvas.dc, true);
    const std::u16string text = u"xyz";
    TtextOutRec rec = outRec(text, 2, 2);
    textOutRuns(canvas.dc, rec, false);
    EXPECT_EQ(path.drawn, 1);
    EXPECT_EQ(canvas.dc.currentPosition().X, 32);  // the fake path's end, rounded
    EXPECT_TRUE(path.nullBrushWhileDrawing);  // no background behind the text ...
    EXPECT_FALSE(canvas.dc.brush().isNull());  // ... and the brush back afterwards
    rec.keepBrush = true;
    textOutRuns(canvas.dc, rec, false);
    EXPECT_FALSE(path.nullBrushWhileDrawing);
    rec.keepBrush = false;
    TRect box;
    EXPECT_FALSE(canvas.inked(box));

    textOutRec(canvas.dc, rec);  // not split: one plain run
    EXPECT_EQ(path.drawn, 2);
    EXPECT_TRUE(canvas.inked(box));
}

TEST_F(DeviceTextTest, TextAtNoPositionIsSkipped) {
    // A singular or infinite mapping gives positions that no pixel has.
    FakeDirectPath path;
    fakePath = &path;
    setD2dCanvasHook(fakePathFor);
    setSplitRunsHook(splitFirstUnit);
    const std::u16string text = u"xyz";
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> places[] = {{nan, 5}, {5, nan}, {inf, 5}, {5, -inf}, {1e300, 5}, {5, -3e9}};
    for (const auto& [x, y] : places) {
        for (bool split : {false, true}) {
            Canvas canvas(60, 30);
            canvas.dc.selectFont(logFont(u"Arial", -20));
            canvas.dc.moveTo(7, 8);
            TtextOutRec rec = outRec(text, x, y);
            textOutRuns(canvas.dc, rec, !split);
            TRect box;
            EXPECT_FALSE(canvas.inked(box)) << x << ", " << y;
            EXPECT_EQ(canvas.dc.currentPosition(), (TPoint{7, 8})) << x << ", " << y;
            EXPECT_EQ(canvas.dc.textAlign(), textAlignTop);
        }
    }
    EXPECT_EQ(path.drawn, 0);
}

TEST_F(DeviceTextTest, BaselineClipAndUnderline) {
    const std::u16string text = u"HHH";
    TtextOutRec rec = outRec(text, 4, 30);
    {
        Canvas canvas(100, 40);
        canvas.dc.selectFont(logFont(u"Arial", -20));
        rec.baseline = true;
        textOutRec(canvas.dc, rec);
        TRect box;
        ASSERT_TRUE(canvas.inked(box));
        EXPECT_EQ(box.Bottom, 29);  // capitals stand on the baseline
        EXPECT_LT(box.Top, 30 - 10);
    }
    {
        Canvas canvas(100, 40);
        canvas.dc.selectFont(logFont(u"Arial", -20));
        TRect clip{0, 0, 15, 40};
        rec.clipRect = &clip;
        textOutRec(canvas.dc, rec);
        TRect box;
        ASSERT_TRUE(canvas.inked(box));
        EXPECT_LE(box.Right, 14);
        rec.clipRect = nullptr;
    }
    {
        Canvas canvas(100, 40);
        LogFont f = logFont(u"Arial", -20);
        f.underline = true;
        canvas.dc.selectFont(f);
        textOutRec(canvas.dc, rec);
        TRect box;
        ASSERT_TRUE(canvas.inked(box));
        EXPECT_GT(box.Bottom, 30);  // the underline lies below the baseline
    }
}
