#include <gtest/gtest.h>

#include <string>

#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"

using namespace trevix;
using trevix::testing::TempFolder;

namespace {

std::string entries(const TStringList& l) {
    std::string s;
    for (int32_t i = 0; i < l.count(); ++i) s += color32ToHex6(colorAt(l, i)) + ":" + l.get(i) + "|";
    return s;
}

}  // namespace

TEST(vxColorList, NamesAndAliases) {
    TvxColorList l;
    l.setSorted(true);
    addColor(l, "LightGray", 0xFFD3D3D3);
    addColor(l, "DimGrey", 0xFF696969);
    addColor(l, "Red", 0xFFFF0000);
    // Names are found whatever their case, the web names and the grey/gray spellings as well;
    // a name not found gives false and colour 0.
    const struct {
        const char* name;
        bool found;
        Tcolor32 color;
    } names[] = {{"RED", true, 0xFFFF0000u},      {"Fuchsia", true, 0xFFFF00FFu}, {"aqua", true, 0xFF00FFFFu},
                 {"lightgrey", true, 0xFFD3D3D3u}, {"DimGray", true, 0xFF696969u}, {"darkgrey", false, 0u}};
    for (const auto& n : names) {
        Tcolor32 c = 0x12345678;
        EXPECT_EQ(colorOfName(l, n.name, c), n.found) << n.name;
        EXPECT_EQ(c, n.color) << n.name;
    }

    TvxColorList more;
    addColor(more, "a", 0xFFFF0000);
    addColor(more, "b", 0xFF00FF00);
    addIfMissing(l, 0xFFFF0000, "again");
    addMissingFrom(l, more);
    EXPECT_EQ(l.count(), 4);
    EXPECT_TRUE(containsColor(l, 0xFF00FF00));
    EXPECT_FALSE(containsColor(l, 0x0000FF00));  // exact: the alpha counts
}

TEST(vxColorList, FilesLoadAndSaveByteExact) {
    TempFolder t;
    const std::string path = t / "colors.dat";
    // no mark: UTF-8 names stay, other names are ANSI; comments, blank lines, bad digits, a short
    // last line
    t.write("colors.dat",
            std::string("00FF00 green;a comment\r\n\r\n") + "ff8000   Orange\n" + "xyzxyzNoHex\r" +
                "0000FF Bl\xC3\xA4u\n" + "112233 \xE4\n" + "FF8000 Warm;s\r\n" + "12345");
    TvxColorList l;
    addColor(l, "kept", 0xFF010203);
    loadColorFile(l, path);
    EXPECT_EQ(entries(l), "010203:kept|00FF00:green|FF8000:Orange|000000:NoHex|0000FF:Bl\xC3\xA4u|112233:\xC3\xA4|"
                          "FF8000:Warm;s|");
    EXPECT_EQ(colorAt(l, 1), 0xFF00FF00u);
    EXPECT_EQ(colorAt(l, 3), 0xFF000000u);

    saveColorFile(l, path);
    const std::string saved = t.read("colors.dat");
    EXPECT_EQ(saved,
              "\xEF\xBB\xBF"
              "010203 kept\r\n00FF00 green\r\nFF8000 Orange\r\n000000 NoHex\r\n"
              "0000FF Bl\xC3\xA4u\r\n112233 \xC3\xA4\r\nFF8000 Warm;s\r\n");
    TvxColorList back;
    loadColorFile(back, path);
    EXPECT_EQ(entries(back), entries(l));
    saveColorFile(back, path);  // over a longer file: ends at what was written
    EXPECT_EQ(t.read("colors.dat"), saved);
    TvxColorList shorter;
    addColor(shorter, "x", 0xFFABCDEF);
    saveColorFile(shorter, path);
    EXPECT_EQ(t.read("colors.dat"),
              "\xEF\xBB\xBF"
              "ABCDEF x\r\n");

    TvxColorList none;
    loadColorFile(none, t / "missing.dat");
    EXPECT_EQ(none.count(), 0);

    TMemoryStream ms;
    saveToStream(shorter, ms);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ms.memory()), ms.byteCount()), "ABCDEF x\r\n");
    EXPECT_EQ(colorListClipboardText(shorter), utf8ToUnicodeChars(std::string("ABCDEF x\r\n") + '\0'));
}

TEST(vxColorList, RecentColours) {
    TwinColorList l;
    putRecent(l, 0xFF0000FF, "blue", true);
    putRecent(l, 0xFFFF0000, "red", true);
    putRecent(l, 0xFFFF0000, "red again", true);  // already first: unchanged
    EXPECT_EQ(entries(l), "FF0000:red|0000FF:blue|");
    putRecent(l, 0xFF0000FF, "blue", true);
    EXPECT_EQ(entries(l), "0000FF:blue|FF0000:red|");
    putRecent(l, 0xFFFF0000, "red", false);
    EXPECT_EQ(entries(l), "FF0000:red|0000FF:blue|FF0000:red|");
    EXPECT_EQ(indexOfColor(l, 0xFF0000FF), 1);
    removeColor(l, 0xFFFF0000);
    EXPECT_EQ(entries(l), "0000FF:blue|FF0000:red|");
    EXPECT_EQ(indexOfColor(l, 0xFF123456), -1);
}

namespace {
struct ColorClipboardSys : TvxSysBase {
    std::unique_ptr<TvxColorList> content;
    void clipboardTakeColorList(std::unique_ptr<TvxColorList> copy) override { content = std::move(copy); }
};
}  // namespace

TEST(vxColorList, ClipboardKeepsACopy) {
    TvxColorList l;
    addColor(l, "x", 0xFF102030);
    ColorClipboardSys sys;
    setVxSys(&sys);
    copyToClipboard(l);
    setVxSys(nullptr);
    ASSERT_TRUE(sys.content);
    addColor(l, "y", 0xFF000000);
    EXPECT_EQ(entries(*sys.content), "102030:x|");
    copyToClipboard(l);  // no object clipboard: nothing happens
}

TEST(vxColorList, ListHelpers) {
    TcdObjs* owned = new TcdObjs;
    EXPECT_TRUE(isEmptyList(owned));
    owned->add(new TcdObj);
    EXPECT_TRUE(hasItems(owned));
    EXPECT_EQ(countOf(owned), 1);
    EXPECT_TRUE(isListIndex(owned, 0));
    freeObjsAndNil(owned);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(countOf(static_cast<const TvxBaseList*>(nullptr)), 0);
    EXPECT_FALSE(isListIndex(static_cast<const TvxBaseList*>(nullptr), 0));

    TStringList strings;
    EXPECT_FALSE(hasStrings(&strings));
    strings.add("Abc");
    EXPECT_TRUE(hasStrings(&strings));
    EXPECT_TRUE(inStrings(&strings, "abc"));
    EXPECT_FALSE(inStrings(nullptr, "abc"));

    TwChars* w = new TwChars;
    w->addChar(u'q');
    EXPECT_EQ(detachWChars(w), (TUnicodeCharArray{u'q'}));
    EXPECT_EQ(w, nullptr);
    EXPECT_TRUE(detachWChars(w).empty());
}
