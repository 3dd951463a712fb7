// Pasted text and RTF through the intermediate doc, and the list descriptions of its paragraphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxCDocReaders.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix {
namespace {

std::unique_ptr<TMemoryStream> streamOf(const std::string& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    s->writeBuffer(bytes.data(), int64_t(bytes.size()));
    s->setPosition(0);
    return s;
}

TEST(CDocReaders, PastedTextTakesTheInsertionFontAtNormalBaselineAndFullSize) {
    registerTextConverters();
    TvxFont font;
    font.setSize(12 * TvxSysBase::unitsPerPt);
    std::unique_ptr<TvxFont> sub = font.clone();
    sub->toggleSubscript();
    ASSERT_LT(sub->size, font.size);

    TvxUcTextReader reader;
    reader.setFont(*sub);
    std::vector<int32_t> kinds;
    std::vector<std::u16string> texts;
    std::vector<double> sizes;
    std::vector<int16_t> shifts;
    reader.itemReceiver = [&](TreaderSL& item) {
        kinds.push_back(item.kind);
        if (auto* seg = dynamic_cast<TLineSegSL*>(&item)) {
            texts.push_back(seg->chars);
            ASSERT_NE(seg->font, nullptr);
            sizes.push_back(seg->font->size);
            shifts.push_back(seg->font->baselineShift);
        }
    };
    const std::u16string text = u"ab\r\ncd";
    auto data = streamOf(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    reader.pasteTextStream(*data);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), TreaderSL::kReadStart);
    EXPECT_EQ(kinds.back(), TreaderSL::kReadEnd);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"ab", u"cd"}));
    for (double s : sizes) EXPECT_NEAR(s, font.size, 1e-6);
    for (int16_t s : shifts) EXPECT_EQ(s, 0);

    // Without a receiver nothing is delivered.
    kinds.clear();
    reader.itemReceiver = nullptr;
    data->setPosition(0);
    reader.pasteTextStream(*data);
    EXPECT_TRUE(kinds.empty());
}

TEST(CDocReaders, AnRtfTableArrivesCellByCell) {
    registerTextConverters();
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
        "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row}";
    TvxRtfReader reader;
    std::vector<std::string> seen;
    reader.itemReceiver = [&](TreaderSL& item) {
        if (auto* cell = dynamic_cast<TTableCellStartSL*>(&item))
            seen.push_back("cell " + std::to_string(cell->row) + "," + std::to_string(cell->col));
        else if (auto* seg = dynamic_cast<TLineSegSL*>(&item))
            seen.push_back(std::string(seg->chars.begin(), seg->chars.end()));
        else if (item.kind == TreaderSL::kTableStart)
            seen.push_back("table");
    };
    auto data = streamOf(rtf);
    reader.pasteRtfStream(*data);
    EXPECT_EQ(seen, (std::vector<std::string>{"table", "cell 0,0", "a", "cell 0,1", "b", "cell 1,0", "c", "cell 1,1",
                                              "d"}));
}

TEST(CDocReaders, ListDescriptions) {
    TcDocLevelStyle plain;
    EXPECT_EQ(toListInfo(plain), nullptr);

    const struct {
        int32_t kind;
        TlistMarkerType type;
        const char16_t* format;
        const char* font;
    } kinds[] = {{6, TlistMarkerType::bullet, u"\u2022", "Arial"},  {10, TlistMarkerType::bullet, u"\u25A0", "Arial"},
                 {32, TlistMarkerType::bullet, u"\u00BB", ""},      {12, TlistMarkerType::decimal, u"%s.", ""},
                 {14, TlistMarkerType::decimal, u"%s)", ""},        {18, TlistMarkerType::lowerRoman, u"%s)", ""},
                 {20, TlistMarkerType::upperRoman, u"%s.", ""},     {26, TlistMarkerType::lowerAlpha, u"%s)", ""},
                 {28, TlistMarkerType::upperAlpha, u"%s.", ""},     {5, TlistMarkerType::bullet, u"-", ""}};
    for (const auto& k : kinds) {
        TcDocLevelStyle style;
        style.listKind = k.kind;
        style.listLevel = 1;
        style.indent = 100;
        style.start = 3;
        auto list = toListInfo(style);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->levels.size(), 1u) << k.kind;
        const TcDocListLevel& level = list->levels[0];
        EXPECT_EQ(level.type, k.type) << k.kind;
        EXPECT_EQ(level.format, k.format) << k.kind;
        EXPECT_EQ(level.fontName, k.font) << k.kind;
        EXPECT_EQ(level.leftIndent, 60) << k.kind;  // the indent less one level
        EXPECT_EQ(level.markerIndent, 60);
        EXPECT_EQ(level.start, 3);
    }

    // Nested numbering at level 2: three levels, with and without the dot after the first.
    TcDocLevelStyle nested;
    nested.listKind = 13;
    nested.listLevel = 2;
    nested.indent = 80;
    for (uint8_t dot : {1, 0}) {
        nested.withDot = dot;
        auto list = toListInfo(nested);
        ASSERT_EQ(list->levels.size(), 3u);
        const std::vector<std::u16string> expected =
            dot ? std::vector<std::u16string>{u"%s.", u"%s.%s", u"%s.%s.%s"}
                : std::vector<std::u16string>{u"%s", u"%s.%s", u"%s.%s.%s"};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(list->levels[k].format, expected[k]);
            EXPECT_EQ(list->levels[k].leftIndent, int32_t(40 * k));
            EXPECT_EQ(list->levels[k].type, TlistMarkerType::decimal);
        }
    }
    // A list that had more levels keeps them.
    TcDocListInfo deeper;
    deeper.levels.resize(5);
    fillListInfo(nested, deeper);
    EXPECT_EQ(deeper.levels.size(), 5u);
}

}  // namespace
}  // namespace trevix
