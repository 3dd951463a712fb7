#include <gtest/gtest.h>

#include "trevix/uikit/vxColorBtns.h"

using namespace trevix;

namespace {

std::vector<TColor> colorsOf(const TwinColorList& list) {
    std::vector<TColor> out;
    for (int32_t i = 0; i < list.count(); ++i) out.push_back(colorAt(list, i));
    return out;
}

}  // namespace

TEST(RecentColors, FrontMovesAndTrims) {
    TwinColorList list;
    for (TColor c : {1u, 2u, 3u, 4u}) addRecentColor(list, 3, c, "c");
    EXPECT_EQ(colorsOf(list), (std::vector<TColor>{4, 3, 2}));
    addRecentColor(list, 3, 4, "other name");  // already first: unchanged
    EXPECT_EQ(list[0], "c");
    addRecentColor(list, 3, 2, "two");
    EXPECT_EQ(colorsOf(list), (std::vector<TColor>{2, 4, 3}));
    EXPECT_EQ(list[0], "two");
    addRecentColor(list, 0, 9, "off");
    EXPECT_EQ(list.count(), 3);
    addRecentColor(list, 3, clNone, "");
    EXPECT_EQ(recentMenuEntries(list, false), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(recentMenuEntries(list, true), (std::vector<int32_t>{0, 1, 2}));
}

TEST(ColorPick, RefusedPickChangesNothing) {
    TcolorBtnState b;
    b.recentList = 0;
    b.color = 0x0000FF;
    int changes = 0;
    b.onColorChange = [&](bool) { ++changes; };
    b.canPick = [](bool& allow) { allow = false; };
    b.pick([&] { b.dialogClosed(true, 0x00FF00, "green", "lib"); });
    EXPECT_EQ(b.color, 0x0000FFu);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(b.recentColors().count(), 0);
}

TEST(ColorPick, DialogAndRecentPicks) {
    TcolorBtnState b;
    b.recentList = 0;
    b.color = 0x0000FF;
    b.colorLabel = "red";
    std::vector<bool> changes;
    b.onColorChange = [&](bool changed) { changes.push_back(changed); };

    // Cancel changes nothing but remembers the current colour.
    b.pick([&] { b.dialogClosed(false, 0x00FF00, "green", "lib"); });
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(colorsOf(b.recentColors()), (std::vector<TColor>{0x0000FF}));

    // OK takes the colour; a source that was empty before is emptied again.
    b.pick([&] { b.dialogClosed(true, 0x00FF00, "green", "lib"); });
    EXPECT_EQ(b.color, 0x00FF00u);
    EXPECT_EQ(b.colorLabel, "green");
    EXPECT_EQ(b.colorSource, "");
    EXPECT_EQ(colorsOf(b.recentColors()), (std::vector<TColor>{0x00FF00, 0x0000FF}));
    b.colorSource = "folder";
    b.pick([&] { b.dialogClosed(true, 0x00FF00, "green", "other"); });
    EXPECT_EQ(b.colorSource, "other");

    b.pick([&] { b.recentChosen(0x0000FF); });
    EXPECT_EQ(b.colorLabel, "");
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    b.toggleAutoColor();
    EXPECT_TRUE(b.autoColor);
    EXPECT_EQ(changes.back(), true);
}

TEST(ArrowTypes, MenuAndGuard) {
    EXPECT_EQ(arrowMenuChoices[2].kind, 2);
    EXPECT_TRUE(arrowMenuChoices[2].hollow);
    EXPECT_EQ(arrowMenuChoices[14].kind, 10);
    EXPECT_EQ(arrowGlyphSize(-12), 11);
    EXPECT_EQ(arrowGlyphSize(12), 13);

    TarrowClickGuard g;
    EXPECT_TRUE(g.clickOpens(true));
    g.opened();
    EXPECT_FALSE(g.clickOpens(true));  // the click that closed the menu
    EXPECT_TRUE(g.clickOpens(true));
    g.opened();
    g.mouseMoved();
    g.mouseMoved();
    EXPECT_TRUE(g.clickOpens(true));
    g.opened();
    EXPECT_TRUE(g.clickOpens(false));  // the keyboard always opens
}
