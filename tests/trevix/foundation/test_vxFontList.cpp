#include <gtest/gtest.h>

#include "platform/fontFamilies.h"
#include "trevix/foundation/vxFontList.h"

using namespace trevix;

namespace {

platform::FontFace face(const std::string& family, bool outline = true, bool symbolCharset = false,
                        bool symbolFont = false, bool colorFont = false) {
    platform::FontFace f;
    f.family = family;
    f.outline = outline;
    f.symbolCharset = symbolCharset;
    f.symbolFont = symbolFont;
    f.colorFont = colorFont;
    return f;
}

}  // namespace

TEST(FontList, FillsSortedUniqueOutlineFamiliesWithFlags) {
    std::unique_ptr<TfontNameList> list = std::make_unique<TfontNameList>();
    list->add("Stale", 0);
    fillInstalledFontsFrom(list,
                           {
                               face("Zeta Sans"),
                               face("Wingy", true, true, true),
                               face("@Vertical Mincho"),
                               face("Fixed Bitmap", false),
                               face(""),
                               face("Emoji Color", true, false, false, true),
                               face("alpha serif"),
                               // a second report of a family counts once, with the first report's charset
                               face("Wingy", true, false, true),
                               face("ZETA SANS", true, true),
                           });
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ((*list)[0].name, "alpha serif");
    EXPECT_EQ((*list)[1].name, "Emoji Color");
    EXPECT_EQ((*list)[2].name, "Wingy");
    EXPECT_EQ((*list)[3].name, "Zeta Sans");
    EXPECT_TRUE(list->sorted());

    EXPECT_EQ(installedFontFlags(list.get(), "WINGY"), fontSymbolCharset | fontSymbolFace);
    EXPECT_EQ(installedFontFlags(list.get(), "Zeta Sans"), 0);
    EXPECT_EQ(installedFontFlags(list.get(), "Stale"), 0);
    EXPECT_TRUE(isSymbolCharsetFont(list.get(), "wingy"));
    EXPECT_FALSE(isNotSymbolCharsetFont(list.get(), "Wingy"));
    EXPECT_TRUE(isNotSymbolCharsetFont(list.get(), "Not Installed"));
    EXPECT_TRUE(isColorFont(list.get(), "emoji color"));
    EXPECT_FALSE(isColorFont(list.get(), "Wingy"));
    EXPECT_EQ(installedFontFlags(nullptr, "Wingy"), 0);
}

TEST(FontList, NamesAreCutToThirtyOneUnits) {
    std::unique_ptr<TfontNameList> list;
    // 30 ASCII letters and a character outside the basic plane (two units) do not fit in 31.
    fillInstalledFontsFrom(list, {face(std::string(30, 'a') + "\xF0\x9D\x90\x80" + "b"), face(std::string(40, 'c'))});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ((*list)[0].name, std::string(30, 'a'));
    EXPECT_EQ((*list)[1].name, std::string(31, 'c'));
}

TEST(FontList, InstalledFontsComeFromTheSystem) {
    fillInstalledFonts(installedFonts);
    ASSERT_TRUE(installedFonts);
    ASSERT_GT(installedFonts->count(), 0);
    for (int32_t i = 1; i < installedFonts->count(); ++i) EXPECT_NE((*installedFonts)[i].name, "");
    // Refilling clears the list first.
    const int32_t n = installedFonts->count();
    fillInstalledFonts(installedFonts);
    EXPECT_EQ(installedFonts->count(), n);
}
