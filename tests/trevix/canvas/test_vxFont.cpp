#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "styleTestUtil.h"
#include "recordingCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"

using namespace trevix;
using styletest::bytesOf;

namespace {

std::unique_ptr<TvxFile> fileOf(const std::vector<uint8_t>& bytes) {
    auto f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    return f;
}

std::vector<uint8_t> doubleBytes(double d) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &d, 8);
    return b;
}

}  // namespace

TEST(VxFont, DefaultFontWritesTenBytes) {
    TvxFont font;
    font.setSize(300);
    std::vector<uint8_t> expected = {0x2F, 15};
    auto d = doubleBytes(300);
    expected.insert(expected.end(), d.begin(), d.end());
    EXPECT_EQ(bytesOf(font), expected);
}

TEST(VxFont, NameWithoutCodeIsWrittenByName) {
    TvxFont font;
    font.setName("Gentium");
    EXPECT_EQ(font.code, fontCodeNone);
    font.color = 0xFFFFFFFF;  // white is left out too
    std::vector<uint8_t> expected = {0x1E, 7, 0, 0, 0, 'G', 'e', 'n', 't', 'i', 'u', 'm'};
    auto d = doubleBytes(0);
    expected.insert(expected.end(), d.begin(), d.end());
    auto bytes = bytesOf(font);
    EXPECT_EQ(bytes, expected);
    TvxFont back;
    back.read(*fileOf(bytes));
    EXPECT_EQ(back.name, "Gentium");
    EXPECT_EQ(back.color, 0xFFFFFFFFu);
    EXPECT_TRUE(back.equals(&font));
}

TEST(VxFont, EveryFieldRoundTripsByteExact) {
    TvxFont font;
    font.setFontCode(165);
    font.toggleBold();
    font.toggleItalic();
    font.setUnderline(1, 0xFF00FF00);
    font.setLineThrough(3);
    font.setOverline(2);
    font.setSize(1500);
    font.setBaselineShift(TvxFont::subscriptShift, true);
    font.background = 0x80FFFF00;
    font.color = 0xFF123456;
    auto bytes = bytesOf(font);
    // flags 1, code, style, underline kind and colour, the other two kinds, shift, background,
    // colour, size
    EXPECT_EQ(bytes.size(), 1u + 1 + 1 + 1 + 4 + 1 + 1 + 2 + 4 + 4 + 8);
    EXPECT_EQ(bytes[0], 0x01);
    TvxFont back;
    back.read(*fileOf(bytes));
    EXPECT_TRUE(back.equals(&font));
    EXPECT_EQ(back.name, "Times New Roman");
    EXPECT_EQ(bytesOf(back), bytes);
}

TEST(VxFont, ReadNormalisesShiftsAndRestoresTheTableName) {
    struct Case {
        int16_t stored;
        int16_t read;
    } cases[] = {{10, 50}, {-3, -25}, {50, 50}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = {0x2B, 15, static_cast<uint8_t>(c.stored), static_cast<uint8_t>(c.stored >> 8)};
        auto d = doubleBytes(7);
        bytes.insert(bytes.end(), d.begin(), d.end());
        TvxFont font;
        font.read(*fileOf(bytes));
        EXPECT_EQ(font.baselineShift, c.read) << c.stored;
        EXPECT_EQ(font.size, 7);
    }
    TvxFont font;
    font.setName("aRIAL");
    EXPECT_EQ(font.code, 15);
    EXPECT_EQ(font.name, "aRIAL");
    TvxFont back;
    back.read(*fileOf(bytesOf(font)));
    EXPECT_EQ(back.name, "Arial");
}

TEST(VxFont, DamagedNameLengthFailsClearly) {
    std::vector<uint8_t> bytes = {0x2E, 0xFF, 0xFF, 0xFF, 0x7F, 'A'};
    TvxFont font;
    EXPECT_THROW(font.read(*fileOf(bytes)), TvxException);
}

TEST(VxFont, BaselineShiftAdjustsTheSize) {
    TvxFont font;
    font.setSize(10);
    font.toggleSuperscript();
    EXPECT_DOUBLE_EQ(font.size, 7);
    EXPECT_EQ(font.baselineShiftKind(), 1);
    EXPECT_DOUBLE_EQ(font.baselineOffset(), 3.5);
    font.toggleSubscript();
    EXPECT_DOUBLE_EQ(font.size, 7);
    EXPECT_EQ(font.baselineShift, -25);
    font.toggleSubscript();
    EXPECT_DOUBLE_EQ(font.size, 10);
    EXPECT_EQ(font.baselineShift, 0);
}

TEST(VxFont, PointSizes) {
    TvxFont font;
    font.setSizePt(10.5);
    EXPECT_EQ(font.sizePt(), 10);
    font.setSizePt(11.5);
    EXPECT_EQ(font.sizePt(), 12);
    for (const auto& [half, even] : {std::pair{27.5, 28}, {52.5, 52}, {63.5, 64}}) {  // halves to even
        font.setSizePt(half);
        EXPECT_EQ(font.sizePt(), even) << half;
    }
    font.setSizePt(100);
    EXPECT_FALSE(font.growPt());
    EXPECT_EQ(font.sizePt(), 100);
    font.setSizePt(99);
    EXPECT_TRUE(font.growPt());
    EXPECT_EQ(font.sizePt(), 100);
    font.setSizePt(2);
    EXPECT_FALSE(font.shrinkPt());
    font.setSizePt(3);
    EXPECT_TRUE(font.shrinkPt());
    EXPECT_EQ(font.sizePt(), 2);

    test::TrecordingCanvas canvas;
    ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 500, 1000, 0, true}, 200, 100));  // 0.2 pixels per unit
    font.setSize(52.5);
    EXPECT_DOUBLE_EQ(font.deviceSizeF(canvas), 10.5);
    EXPECT_EQ(font.deviceSize(canvas), canvas.worldLenToDevice(52.5));
}

TEST(VxFont, Css) {
    TvxFont font;
    EXPECT_EQ(font.cssFontStyle() + font.cssFontWeight() + font.cssTextDecoration() + font.cssVerticalAlign(), "");
    EXPECT_EQ(font.cssColor(), " color: #000000;");
    EXPECT_EQ(font.cssBackgroundAgainst(nullptr), " background-color: transparent;");
    EXPECT_EQ(font.cssUnderlineColor(), "");
    font.toggleItalic();
    font.toggleBold();
    font.setUnderline(0, 0);
    font.setLineThrough(0);
    font.background = 0xFF00A0FF;
    font.color = 0xFFAB12CD;
    font.setSize(20);
    font.setBaselineShift(50, false);
    EXPECT_EQ(font.cssFontStyle(), " font-style: italic;");
    EXPECT_EQ(font.cssFontWeight(), " font-weight: bold;");
    EXPECT_EQ(font.cssTextDecoration(), " text-decoration: underline line-through;");
    EXPECT_EQ(font.cssVerticalAlign(), " vertical-align: super;");
    EXPECT_EQ(font.cssColor(), " color: #AB12CD;");
    EXPECT_EQ(font.cssBackgroundAgainst(nullptr), " background-color: #00A0FF;");
    EXPECT_EQ(font.cssUnderlineColor(), " text-decoration: underline;");
    font.setUnderline(1, 0xFFFF0000);
    EXPECT_EQ(font.cssUnderlineColor(), " color: #FF0000; text-decoration: underline;");

    TvxFont reference;
    reference.setSize(16);
    EXPECT_EQ(font.cssFontSizePercent(reference), " font-size: 125%;");
    reference.setSize(8);  // 250 exactly; a half would go to the even neighbour
    EXPECT_EQ(font.cssFontSizePercent(reference), " font-size: 250%;");
    EXPECT_EQ(font.cssColorAgainst(&reference), " color: #AB12CD;");
    reference.color = font.color;
    reference.background = font.background;
    EXPECT_EQ(font.cssColorAgainst(&reference), "");
    EXPECT_EQ(font.cssBackgroundAgainst(&reference), "");

    font.setName("Bob's Hand");
    EXPECT_EQ(font.cssFontFamily(), " font-family: 'Bob''s Hand';");
    EXPECT_EQ(font.cssFontFamilyQuoted(), " font-family: \"Bob's Hand\";");
}

TEST(VxFont, EqualsAndDiffers) {
    TvxFont a, b;
    a.setSize(10);
    b.setSize(10 + 1e-9);
    EXPECT_TRUE(a.equals(&b));
    EXPECT_FALSE(a.equals(nullptr));
    b.lineThroughKind = 5;  // off: its kind does not count
    EXPECT_TRUE(a.equals(&b));
    b.setName("Verdana");
    EXPECT_FALSE(a.equals(&b));
    EXPECT_FALSE(a.differs(b));  // name and size do not count there
    b.toggleUnderline();
    EXPECT_TRUE(a.differs(b));
    EXPECT_EQ(b.underlineColor, b.color);

    TvxLinkFont link;
    link.hoverColor = 0xFF0000FF;
    auto plain = link.clone();
    EXPECT_EQ(dynamic_cast<TvxLinkFont*>(plain.get()), nullptr);
    TvxLinkFont other;
    link.assignTo(other);
    EXPECT_EQ(other.hoverColor, 0xFF0000FFu);
    EXPECT_TRUE(link.equals(&other));
    other.hoverColor = 0;
    EXPECT_FALSE(link.equals(&other));
}

TEST(VxFont, Signals) {
    TSL signal(nullptr);
    TvxFont font;
    font.setSize(100);

    signal.kind = 5;
    signal.color = 0xFF00FF00;
    bool colors = false, layout = true;
    font.doApplySignal(signal, TwordPair{}, colors, layout);
    EXPECT_TRUE(colors);
    EXPECT_FALSE(layout);
    EXPECT_EQ(font.background, 0xFF00FF00u);
    signal.font->color = 0xFF0000FF;
    signal.kind = 6;
    EXPECT_FALSE(font.applySignal(signal));
    EXPECT_EQ(font.color, 0xFF0000FFu);

    signal.kind = 7;
    signal.sizeFactor = 1.5;
    EXPECT_TRUE(font.applySignal(signal));
    EXPECT_DOUBLE_EQ(font.size, 150);
    signal.sizeFactor = 0;
    signal.font->setSize(80);
    font.applySignal(signal);
    EXPECT_DOUBLE_EQ(font.size, 80);

    signal.kind = 31;
    signal.font->toggleBold();
    signal.subKind = 1;
    font.applySignal(signal);
    EXPECT_TRUE(font.isBold());
    signal.font->setOverline(4);
    signal.subKind = 426;
    font.applySignal(signal);
    EXPECT_TRUE(font.hasOverline());
    EXPECT_EQ(font.overlineKind, 4);
    signal.subKind = 99;
    colors = layout = true;
    font.doApplySignal(signal, TwordPair{}, colors, layout);
    EXPECT_FALSE(layout);

    // 441: name, size, reduced in superscript, decorations and colours but not the own lines
    TvxFont target;
    target.setSize(10);
    target.setBaselineShift(50, false);
    target.setLineThrough(0);
    TSL change(nullptr);
    change.kind = 441;
    change.font->setName("DejaVu Sans");
    change.font->setSize(20);
    change.font->setUnderline(0, 0);
    change.font->setOverline(0);
    change.font->color = 0xFF112233;
    target.applySignal(change);
    EXPECT_EQ(target.name, "DejaVu Sans");
    EXPECT_DOUBLE_EQ(target.size, 14);
    EXPECT_TRUE(target.hasUnderline());
    EXPECT_TRUE(target.hasLineThrough());
    EXPECT_FALSE(target.hasOverline());
    EXPECT_EQ(target.color, 0xFF112233u);

    // kind 0 takes the name only when the font has the character
    TvxFont plain;
    TSL name(nullptr);
    name.kind = 0;
    name.font->setName("Liberation Sans");
    plain.doApplySignal(name, wordPairOfCodePoint(0x4E00), colors, layout);
    EXPECT_EQ(plain.name, "Arial");
    plain.doApplySignal(name, wordPairOfCodePoint(0xE9), colors, layout);
    EXPECT_EQ(plain.name, "Liberation Sans");
}

TEST(VxFont, WideCoverageFontsAreNotReplacedByNarrowerOnes) {
    TvxFont wide, narrow;
    wide.setFontCode(118);
    narrow.setFontCode(55);
    wide.takeWiderNameFrom(narrow);
    EXPECT_EQ(wide.code, 118);
    narrow.takeWiderNameFrom(wide);
    EXPECT_EQ(narrow.code, 118);
}

TEST(VxFont, FontInfoConversion) {
    TvxFont font;
    font.setSizePt(12);
    font.toggleSuperscript();
    font.setUnderline(1, 0xFFFF0000);
    font.setOverline(0);
    TFontInfo info;
    font.fillFontInfo(info);
    EXPECT_EQ(info.SubSuperScriptType, TFontInfo::rvsssSuperScript);
    EXPECT_EQ(info.Size, 12);
    EXPECT_EQ(info.UnderlineColor, argbToColor(0xFFFF0000));
    EXPECT_EQ(info.StyleEx, TFontInfo::rvfsOverline);
    EXPECT_EQ(info.BackColor, clNone);
    auto back = TvxFont::createFromFontInfo(info);
    EXPECT_EQ(back->baselineShift, 50);
    EXPECT_NEAR(back->size, font.size, 1e-9);
    EXPECT_TRUE(back->hasUnderline());
    EXPECT_TRUE(back->hasOverline());
    EXPECT_EQ(back->background, 0u);

    TlclFont lcl;
    font.toLclFont(lcl);
    EXPECT_EQ(lcl.Name, "Arial");
    EXPECT_EQ(lcl.Style, fsUnderline);
}

namespace {
// A system object whose font cache answers every font with fixed metrics.
struct FixedMetricsSys : TvxSysBase {
    bool fontAscentDescent(const TvxFont&, int32_t& a, int32_t& d) override {
        a = 160;
        d = 40;
        return true;
    }
};
}  // namespace

TEST(VxFont, AscentAndDescent) {
    TvxFont font;
    font.setSize(200);
    int32_t a = 0, d = 0;
    font.measureAscentDescent(a, d);
    EXPECT_GT(a, 150);
    EXPECT_GT(d, 20);
    EXPECT_DOUBLE_EQ(font.ascent(), a);
    font.setSize(100);
    EXPECT_DOUBLE_EQ(font.lineHeight(), (a + d) / 2.0);

    // A font known by its name only takes its metrics from the outline metrics.
    TvxFont math;
    math.setName("DejaVu Math TeX Gyre");
    int32_t ma = 0, md = 0;
    math.measureAscentDescent(ma, md);
    EXPECT_GT(ma, 0);
    EXPECT_GT(md, 0);

    FixedMetricsSys sys;
    setVxSys(&sys);
    EXPECT_DOUBLE_EQ(font.ascent(), 80);
    EXPECT_DOUBLE_EQ(font.descent(), 20);
    setVxSys(nullptr);
}

// Measures are kept per face: each face, asked again among more faces than are kept, answers what
// it answers the first time on a thread that has measured nothing (name, code and style each
// count; underline and overline change nothing of the face, bold and italic may).
TEST(VxFont, AscentAndDescentOfEachFaceStayItsOwn) {
    struct Tface {
        const char* name;
        uint8_t style;
    };
    const Tface faces[] = {{"Arial", 0},
                           {"Arial", TvxFont::styleBold},
                           {"Arial", TvxFont::styleItalic | TvxFont::styleUnderline},
                           {"Times New Roman", 0},
                           {"Courier New", TvxFont::styleBold},
                           {"DejaVu Math TeX Gyre", 0},
                           {"Liberation Serif", TvxFont::styleItalic},
                           {"Symbol", 0},
                           {"Wingdings", 0},
                           {"Tahoma", TvxFont::styleOverline},
                           {"No Such Family", 0}};
    auto measure = [](const Tface& face) {
        TvxFont f;
        f.setName(face.name);
        f.style = face.style;
        std::pair<int32_t, int32_t> m;
        f.measureAscentDescent(m.first, m.second);
        return m;
    };
    std::vector<std::pair<int32_t, int32_t>> fresh;
    for (const Tface& face : faces) {
        std::pair<int32_t, int32_t> m;
        std::thread([&] { m = measure(face); }).join();
        fresh.push_back(m);
    }
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < std::size(faces); ++i) {
            const size_t k = round == 1 ? std::size(faces) - 1 - i : i;
            SCOPED_TRACE(::testing::Message() << faces[k].name << " style " << int(faces[k].style));
            EXPECT_EQ(measure(faces[k]), fresh[k]);
        }
    EXPECT_NE(fresh[0], fresh[4]);
}
