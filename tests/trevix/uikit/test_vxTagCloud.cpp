#include <gtest/gtest.h>

#include "trevix/uikit/vxTagCloud.h"

namespace trevix {
namespace {

// A cloud 255 x 128 measured at 10 pixels a character: line height 15 + gap 4, spacing 13, tags
// placed between x 4 and 222.
struct TcloudFixture {
    TvxTagCloud cloud;
    int pageCountEvents = 0;
    int hoverEvents = 0;
    TcloudFixture() {
        cloud.textWidth = [](const std::u16string& t) { return int32_t(t.size()) * 10; };
        cloud.onPageCountChanged = [this] { ++pageCountEvents; };
        cloud.onHoverChange = [this](TTagCloudItem*) { ++hoverEvents; };
    }
    TTagCloudItem& tag(int i) { return cloud.item(i); }
    void click(int i, bool ctrl) {
        const TRect& r = tag(i).rect;
        cloud.mouseDown(ctrl, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

TEST(TagCloud, TwentyTagsOverTwoPages) {
    TcloudFixture f;
    for (int i = 0; i < 20; ++i) f.cloud.add(u"tag" + std::u16string(1, char16_t(u'a' + i)) + u"x");
    EXPECT_EQ(f.cloud.pageCount(), 2);
    EXPECT_EQ(f.pageCountEvents, 1);
    EXPECT_EQ(f.cloud.visibleCount(), 20);
    EXPECT_TRUE(f.cloud.nextButton().visible);
    EXPECT_FALSE(f.cloud.prevButton().visible);
    // Three tags a line, six lines a page.
    EXPECT_EQ(f.cloud.firstOnPage(), 0);
    EXPECT_EQ(f.cloud.lastOnPage(), 17);
    EXPECT_EQ(f.tag(3).rect, (TRect{4, 23, 54, 36}));
    // The second page starts right of its "<" button.
    EXPECT_EQ(f.tag(18).page, 1);
    EXPECT_EQ(f.tag(18).rect.Left, 4 + 19);

    // Pressing ">" shows the second page.
    const TRect next = f.cloud.nextButton().rect;
    f.cloud.mouseMove(next.Left + 1, next.Top + 1);
    ASSERT_TRUE(f.cloud.nextButton().hot);
    f.cloud.mouseDown(false, next.Left + 1, next.Top + 1);
    EXPECT_EQ(f.cloud.page(), 1);
    EXPECT_EQ(f.cloud.firstOnPage(), 18);
    EXPECT_EQ(f.cloud.lastOnPage(), 19);
    EXPECT_TRUE(f.cloud.prevButton().visible);
    EXPECT_FALSE(f.cloud.nextButton().visible);
    EXPECT_EQ(f.cloud.itemAt(f.tag(0).rect.Left + 1, f.tag(0).rect.Top + 1), nullptr);  // not on this page
    EXPECT_EQ(f.pageCountEvents, 1);
}

TEST(TagCloud, CentredFixedWidthColumnsHoldOnTheShortLastLine) {
    TcloudFixture f;
    f.cloud.fixedItemWidth = 60;
    f.cloud.beginUpdate();
    for (int i = 0; i < 7; ++i) f.cloud.add(u"t");
    f.cloud.endUpdate();
    f.cloud.setAlignMode(2);
    // Three columns a line; the seventh tag stands in the first column.
    EXPECT_EQ(f.tag(3).rect.Left, f.tag(0).rect.Left);
    EXPECT_EQ(f.tag(6).rect.Left, f.tag(0).rect.Left);
    EXPECT_GT(f.tag(0).rect.Left, 4);  // centred, not left
    f.cloud.setAlignMode(1);
    EXPECT_EQ(f.tag(2).rect.Right, 222);  // a right-aligned full line reaches the limit
}

TEST(TagCloud, KeysMoveTheCurrentTag) {
    TcloudFixture f;
    // Line 1: 4..104, 117..137, 150..210; line 2: 4..54, 67..97, 110..190.
    for (const char16_t* t : {u"aaaaaaaaaa", u"bb", u"cccccc", u"ddddd", u"eee", u"ffffffff"}) f.cloud.add(t);
    ASSERT_EQ(f.tag(3).rect.Left, 4);
    EXPECT_TRUE(f.cloud.keyDown(TvxTagCloud::Tkey::down));  // no current tag: the first
    EXPECT_EQ(f.cloud.currentItem(), &f.tag(0));
    EXPECT_TRUE(f.tag(0).Marked);
    f.cloud.keyDown(TvxTagCloud::Tkey::right);
    EXPECT_EQ(f.cloud.currentItem(), &f.tag(1));
    EXPECT_FALSE(f.tag(0).Marked);  // the mark follows
    f.cloud.keyDown(TvxTagCloud::Tkey::down);  // below 117..137 only 110..190 overlaps
    EXPECT_EQ(f.cloud.currentItem(), &f.tag(5));
    f.cloud.keyDown(TvxTagCloud::Tkey::up);
    EXPECT_EQ(f.cloud.currentItem(), &f.tag(2));
    f.cloud.keyDown(TvxTagCloud::Tkey::toggleSelected);
    EXPECT_TRUE(f.tag(2).selected());
    f.cloud.keyDown(TvxTagCloud::Tkey::pageDown);  // one page only: stays
    EXPECT_EQ(f.cloud.currentItem(), &f.tag(2));
}

TEST(TagCloud, ClicksSelect) {
    TcloudFixture f;
    for (int i = 0; i < 5; ++i) f.cloud.add(u"tag");
    f.click(0, true);
    f.click(2, true);
    EXPECT_TRUE(f.tag(0).selected());
    EXPECT_TRUE(f.tag(2).selected());
    EXPECT_EQ(f.cloud.countSelected(), 2);
    f.click(4, false);  // a plain click elsewhere clears them and marks the tag
    EXPECT_FALSE(f.tag(0).selected());
    EXPECT_FALSE(f.tag(2).selected());
    EXPECT_TRUE(f.tag(4).Marked);
    EXPECT_EQ(f.cloud.countSelected(), 1);
    f.cloud.mouseDown(false, 250, 120);  // no tag: nothing stays selected
    EXPECT_EQ(f.cloud.countSelected(), 0);
    EXPECT_EQ(f.cloud.currentItem(), nullptr);
}

TEST(TagCloud, HoverMeasuringAndRemoval) {
    TcloudFixture f;
    for (int i = 0; i < 3; ++i) f.cloud.add(u"tag");
    const TRect r = f.tag(1).rect;
    f.cloud.mouseMove(r.Left + 1, r.Top + 1);
    EXPECT_EQ(f.cloud.hotItem(), &f.tag(1));
    f.cloud.mouseMove(r.Left + 2, r.Top + 1);  // still inside: no new event
    EXPECT_EQ(f.hoverEvents, 1);
    f.tag(1).setVisible(false);  // hidden: the hover goes at the layout
    EXPECT_EQ(f.cloud.hotItem(), nullptr);
    EXPECT_EQ(f.cloud.visibleCount(), 2);

    // A font change measures every tag again.
    f.cloud.textWidth = [](const std::u16string& t) { return int32_t(t.size()) * 20; };
    TvxTagCloud::Tfont big = f.cloud.font();
    big.height = 20;
    f.cloud.setFont(big);
    EXPECT_EQ(f.tag(0).width, 60);
    EXPECT_EQ(f.tag(0).height, 20);

    f.cloud.setCurrent(&f.tag(2));
    f.cloud.remove(2);
    EXPECT_EQ(f.cloud.currentItem(), nullptr);
}

}  // namespace
}  // namespace trevix
