#include <gtest/gtest.h>

#include <QTest>

#include "trevix/uikit/ui/vxNgCV.h"
#include "uiShots.h"

namespace trevix {
namespace {

QPoint centre(const TTagCloudItem& it) {
    return QPoint((it.rect.Left + it.rect.Right) / 2, (it.rect.Top + it.rect.Bottom) / 2);
}

TEST(NgCV, APersonPicksTagsWithMouseAndKeys) {
    TvxNgCV cv;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    cv.setFont(f);
    cv.resize(240, 64);  // three lines a page
    TvxTagCloud& cloud = cv.cloud();
    for (const char16_t* t : {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta", u"eta", u"theta",
                              u"iota", u"kappa", u"lambda", u"mu", u"nu", u"xi", u"omicron", u"pi", u"rho"})
        cloud.add(t);
    cv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cv));
    ASSERT_EQ(cloud.pageCount(), 2);

    QTest::mouseClick(&cv, Qt::LeftButton, Qt::ControlModifier, centre(cloud.item(0)));
    QTest::mouseClick(&cv, Qt::LeftButton, Qt::ControlModifier, centre(cloud.item(2)));
    EXPECT_EQ(cloud.countSelected(), 2);
    QTest::mouseMove(&cv, centre(cloud.item(4)));  // on an X server the pointer moves for real
    EXPECT_TRUE(QTest::qWaitFor([&] { return cloud.hotItem() == &cloud.item(4); }, 2000));
    EXPECT_EQ(cv.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(testing::checkShot(cv.grab().toImage(), "tagcloud"), "");

    QTest::mouseClick(&cv, Qt::LeftButton, Qt::NoModifier, centre(cloud.item(1)));
    EXPECT_EQ(cloud.countSelected(), 1);
    EXPECT_TRUE(cloud.item(1).Marked);
    QTest::keyClick(&cv, Qt::Key_S);
    EXPECT_TRUE(cloud.item(1).selected());
    QTest::keyClick(&cv, Qt::Key_PageDown);  // the first tag of the next page, shown
    EXPECT_EQ(cloud.page(), 1);
    EXPECT_EQ(cloud.currentItem()->page, 1);
}

}  // namespace
}  // namespace trevix
