#include <gtest/gtest.h>

#include <QTest>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/uikit/ui/vxCV.h"
#include "uiShots.h"

namespace trevix {
namespace {

// Records the start of a drag instead of running the toolkit's drag loop.
class TrecordingCV : public TvxCV {
public:
    int drags = 0;

protected:
    void beginDrag() override {
        ++drags;
        endDrag(false);
    }
};

QPoint centre(const TTagCloudItem& it) {
    return QPoint((it.rect.Left + it.rect.Right) / 2, (it.rect.Top + it.rect.Bottom) / 2);
}

TEST(CV, AReleaseNearThePressClicksAFartherOneDrags) {
    struct {
        const char* name;
        QPoint away;
        Qt::KeyboardModifiers release;
        int clicks, drags;
    } const cases[] = {
        {"5 pixels away", {3, 2}, Qt::NoModifier, 1, 0},
        {"7 pixels away", {4, 3}, Qt::NoModifier, 0, 1},
        {"released with Shift", {0, 0}, Qt::ShiftModifier, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrecordingCV cv;
        cv.resize(300, 90);
        for (const char16_t* t : {u"first card", u"second card", u"third card"}) cv.addItem(t, nullptr);
        int clicks = 0;
        cv.onCardClick = [&](TTagCloudItem* card) {
            ++clicks;
            EXPECT_EQ(card, cv.itemAt(1));
        };
        cv.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cv));
        const QPoint at = centre(*cv.itemAt(1));
        QTest::mousePress(&cv, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(cv.pressState(), 1);
        if (!c.away.isNull()) {
            QTest::mouseMove(&cv, at + c.away);
            (void)QTest::qWaitFor([&] { return cv.pressState() != 1 || cv.drags > 0; }, 300);
        }
        QTest::mouseRelease(&cv, Qt::LeftButton, c.release, at + c.away);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(cv.drags, c.drags);
        EXPECT_EQ(cv.pressState(), 0);
    }
}

TEST(CV, MarkedCardsAndIndexes) {
    TvxCV cv;
    int data[5] = {};
    for (int i = 0; i < 5; ++i) cv.addItem(u"card " + std::u16string(1, char16_t(u'0' + i)), &data[i]);
    cv.itemAt(1)->setSelected(true);
    cv.itemAt(3)->Marked = true;
    EXPECT_EQ(cv.getMarkedCount(), 2);
    cv.clearItems(1);
    ASSERT_EQ(cv.getCount(), 3);
    EXPECT_EQ(cv.getDataAt(0), &data[0]);
    EXPECT_EQ(cv.getDataAt(1), &data[2]);
    EXPECT_EQ(cv.getDataAt(2), &data[4]);
    EXPECT_EQ(cv.itemAt(-1), nullptr);
    EXPECT_EQ(cv.indexOfItem(nullptr), -1);
    try {
        cv.itemAt(3);
        ADD_FAILURE() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "List index (3) out of bounds");
    }
    cv.clearItems(7);  // not a mode
    EXPECT_EQ(cv.getCount(), 3);

    cv.resize(220, 60);
    cv.selectItem(cv.itemAt(1));
    cv.itemAt(2)->setSelected(true);
    cv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cv));
    EXPECT_EQ(testing::checkShot(cv.grab().toImage(), "cards"), "");
    cv.clearItems(2);
    EXPECT_EQ(cv.getCount(), 0);
    EXPECT_EQ(cv.selectedItem(), nullptr);
}

}  // namespace
}  // namespace trevix
