#include <gtest/gtest.h>

#include <vector>

#include "trevix/uikit/vxPopModel.h"

namespace trevix {
namespace {

class TrecordingPop : public TvxPopModel {
public:
    std::vector<int32_t> commands;
    bool clickAgainInside = false;

protected:
    void doCommand(TvxMenuItem* item) override {
        commands.push_back(item->tag);
        if (clickAgainInside) clickItem(item);
    }
};

TEST(PopModel, BuildsAppendUntilShownThenStartAnew) {
    TrecordingPop pop;
    EXPECT_EQ(pop.menu(), nullptr);
    pop.addItem(nullptr, "A", 10, clWhite);
    pop.addItem(nullptr, "B", 11, clWhite);
    ASSERT_EQ(pop.menu()->count(), 2);
    pop.beginShowing();
    EXPECT_TRUE(pop.isActive());
    pop.endShowing();
    EXPECT_FALSE(pop.isActive());
    EXPECT_EQ(pop.menu()->count(), 2);
    pop.addItem(nullptr, "C", 12, clWhite);
    ASSERT_EQ(pop.menu()->count(), 1);
    EXPECT_EQ(pop.menu()->item(0)->caption, "C");
}

// Menus pass theme colours (ARGB) and plain colours alike; a theme white must not be taken for
// a system colour, which resolves to black and leaves black captions on black.
TEST(PopModel, ItemColoursKeepTheirPlainColour) {
    struct Case {
        TColor given;
        TColor kept;
    };
    const Case cases[] = {{themeWhite, clWhite},
                          {themeLightYellow, argbToColor(themeLightYellow)},
                          {0xFFC8F3F3, 0xF3F3C8},
                          {clWhite, clWhite},
                          {0xcfd8d6, 0xcfd8d6},
                          {clSystemColor | 15, clSystemColor | 15}};
    TrecordingPop pop;
    for (const Case& c : cases) {
        const TvxMenuItem* item = pop.addItem(nullptr, "A", 10, c.given);
        EXPECT_EQ(item->backColor, c.kept) << std::hex << c.given;
        EXPECT_FALSE(isSystemColor(item->backColor) && c.given == themeWhite);
    }
}

TEST(PopModel, ClickRunsOnceAndNotInsideARunningCommand) {
    TrecordingPop pop;
    TvxMenuItem* item = pop.addItem(nullptr, "Go", 77, clWhite);
    pop.clickAgainInside = true;
    pop.clickItem(item);
    EXPECT_EQ(pop.commands, std::vector<int32_t>{77});
    EXPECT_FALSE(pop.inCommand());
}

TEST(PopModel, StandardEntries) {
    TrecordingPop pop;
    const TColor white = clWhite;
    struct Row {
        const char* caption;
        const char* shortcut;
        int32_t command;
        bool enabled;
        TColor back;
    };
    pop.addCutItem(nullptr, 5);
    pop.addCopyItem(nullptr, 6);
    pop.addDeleteItem(nullptr, 7);
    pop.addPasteItem(nullptr, 8);
    pop.addSelectAllItem(nullptr, 9);
    pop.addInsertSymbolItem(nullptr, 4);
    pop.addGoToLinkedDocItem(nullptr);
    pop.addVisualPropsItem(nullptr, false);
    pop.addVisualPropsItemAt(TvxPopModel::menuPlace(nullptr, false), true);
    pop.addOtherPropsItem(nullptr);
    pop.addIdsItem(nullptr, false);
    pop.addQItem(nullptr, true);
    pop.addLinkSettingsItem(nullptr, true);
    pop.addRestrictionsItem(nullptr, false);
    pop.addGoToGateDocItem(nullptr);
    pop.addShowLinkedDocFolderItem(nullptr);
    pop.addConvertToTcLinkItem(nullptr, true);
    pop.addEditTextItem(nullptr);
    pop.addSeparator(nullptr, white);
    const TColor yellow = 0xcaf0f4;
    const Row rows[] = {
        {"Cut", "Ctrl+X", 5, true, white},
        {"Copy", "Ctrl+C", 6, true, white},
        {"Delete", "", 7, true, white},
        {"Paste", "Ctrl+V", 8, true, white},
        {"Select All", "Ctrl+A", 9, true, white},
        {"Insert Symbol", "", 4, true, white},
        {"Go to Linked Doc", "F2", 13, true, white},
        {"Visual Properties", "1", 136, false, yellow},
        {"Visual Properties", "", 136, true, yellow},
        {"Other Properties", "", 320, true, white},
        {"IDs", "i", 141, false, white},
        {"Q", "Q", 142, true, white},
        {"Link-Settings", "Ctrl+F2", 139, true, white},
        {"Restrictions", "", 402, false, white},
        {"Go to Gate-Doc", "", 392, true, white},
        {"Show Folder containing Linked Doc", "", 526, true, white},
        {"Convert Link to TC Link", "", 468, true, white},
        {"Edit Text", "", 445, true, white},
        {"-", "", 1, true, white},
    };
    ASSERT_EQ(pop.menu()->count(), int32_t(std::size(rows)));
    for (int32_t i = 0; i < pop.menu()->count(); ++i) {
        const TvxMenuItem& it = *pop.menu()->item(i);
        const Row& r = rows[i];
        EXPECT_EQ(it.caption, r.caption);
        EXPECT_EQ(it.shortcutText, r.shortcut) << r.caption;
        EXPECT_EQ(it.tag, r.command) << r.caption;
        EXPECT_EQ(it.enabled, r.enabled) << r.caption;
        EXPECT_EQ(it.backColor, r.back) << r.caption;
    }
}

TEST(PopModel, OwnerCellItemsKeepOperationsEnabled) {
    TrecordingPop pop;
    pop.addOwnerCellItems(false);
    const TvxMenuItem& top = *pop.menu();
    ASSERT_EQ(top.count(), 4);
    EXPECT_TRUE(top.item(0)->isSeparator());
    EXPECT_EQ(top.item(1)->tag, 482);
    EXPECT_FALSE(top.item(1)->enabled);
    const TvxMenuItem& ops = *top.item(2);
    EXPECT_EQ(ops.caption, "OwnerCell / Operations");
    EXPECT_TRUE(ops.enabled);
    EXPECT_EQ(top.item(3)->tag, 481);
    const std::vector<std::pair<int32_t, bool>> expected = {{483, true},  {484, true},  {1, true},
                                                            {485, false}, {486, false}, {487, false},
                                                            {488, false}, {1, true},    {489, false},
                                                            {490, false}};
    ASSERT_EQ(ops.count(), int32_t(expected.size()));
    for (int32_t i = 0; i < ops.count(); ++i) {
        EXPECT_EQ(ops.item(i)->tag, expected[size_t(i)].first);
        EXPECT_EQ(ops.item(i)->enabled, expected[size_t(i)].second) << i;
    }
    EXPECT_EQ(ops.item(0)->caption, "Select Row");
}

TEST(PopModel, Measuring) {
    TvxMenuItem item;
    item.caption = "&Copy";
    item.shortcutText = "Ctrl+C";
    // 5 + 30 + (5 + 20 + 5) + 2; height 12 + 8
    auto s = measureMenuItem(item, 0, 1.0, -12, 30, 20);
    EXPECT_EQ(s.width, 67);
    EXPECT_EQ(s.height, 20);
    item.checkMark = true;
    EXPECT_EQ(measureMenuItem(item, 16, 1.0, 12, 30, 20).width, 67 + 21 + 16);
    TvxMenuItem sep;
    sep.caption = "-";
    s = measureMenuItem(sep, 0, 2.0, 12, 99, 0);
    EXPECT_EQ(s.height, 10);
    EXPECT_EQ(s.width, 20);  // 12 is below 10 x 2
    EXPECT_EQ(stripAccelerators("&Copy && Paste"), "Copy & Paste");
}

}  // namespace
}  // namespace trevix
