#include "trevix/uikit/ui/vxSpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "trevix/foundation/vxNumText.h"

namespace trevix {
namespace {

// A dialog form with two fields, so that the focus can leave the first one.
struct TspinForm {
    QWidget form;
    TvxSpinEditFloat* f = new TvxSpinEditFloat(&form);
    TvxSpinEditInteger* i = new TvxSpinEditInteger(&form);
    int accepted = 0;
    TdecimalSeparatorScope dot{0};
    TspinForm() {
        f->rules.numberFormat.thousandSeparator = ",";
        f->rules.numberFormat.currencyString = "$";
        i->move(0, 40);
        f->onAccept = [this](TvxSpinEdit&) { ++accepted; };
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Without a window manager the window takes the focus only when asked to.
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        f->setFocus();
    }
    void type(QWidget* w, const char* keys) {
        QTest::keyClicks(w, keys);
    }
};

TEST(SpinEditUi, EnterLimitsTheTypedValueAndAlwaysNotifies) {
    TspinForm t;
    t.f->rules.MinValue = 0.35L;
    t.f->rules.MaxValue = 3;
    t.f->clear();
    t.type(t.f, "5");
    QTest::keyClick(t.f, Qt::Key_Return);
    EXPECT_EQ(t.f->text(), "3");
    EXPECT_EQ(t.accepted, 1);
    EXPECT_FALSE(t.f->isModified());
    QTest::keyClick(t.f, Qt::Key_Return);  // unchanged, still notified
    EXPECT_EQ(t.accepted, 2);

    t.f->rules.ValueCircle = true;
    t.f->clear();
    t.type(t.f, "5");
    QTest::keyClick(t.f, Qt::Key_Return);
    EXPECT_EQ(t.f->text(), "0.35");
}

TEST(SpinEditUi, LeavingCorrectsButNotifiesOnlyWhenAllowed) {
    TspinForm t;
    t.f->setText("1,234.5");  // pasted: needs no correction and keeps its text
    t.f->setModified(true);
    t.i->setFocus();
    EXPECT_EQ(t.accepted, 1);
    EXPECT_EQ(t.f->text(), "1,234.5");

    t.f->setFocus();
    t.f->setText("12a");
    t.f->setModified(true);
    t.i->setFocus();
    EXPECT_EQ(t.f->text(), "0");
    EXPECT_EQ(t.accepted, 1);  // corrected: no notification

    t.f->acceptCorrected = true;
    t.f->setFocus();
    t.f->setText("$0");
    t.f->setModified(true);
    t.i->setFocus();
    EXPECT_EQ(t.f->text(), "0");
    EXPECT_EQ(t.accepted, 2);
}

TEST(SpinEditUi, TypingKeepsNumberCharactersAndArrowsStep) {
    TspinForm t;
    t.i->rules.MinValue = 1;
    t.i->rules.MaxValue = 10;
    t.i->setFocus();
    t.i->clear();
    t.type(t.i, "12a");
    EXPECT_EQ(t.i->text(), "12");
    t.i->setText("12a");  // pasted text reads 0 and is corrected into the range
    QTest::keyClick(t.i, Qt::Key_Return);  // no onAccept: the text stays
    EXPECT_EQ(t.i->text(), "12a");
    int64_t got = -1;
    t.i->onAccept = [](TvxSpinEdit& e) { static_cast<TvxSpinEditInteger&>(e).notifyValue(); };
    t.i->onValue = [&](TvxSpinEditInteger&, int64_t v) { got = v; };
    QTest::keyClick(t.i, Qt::Key_Return);
    EXPECT_EQ(t.i->text(), "1");
    EXPECT_EQ(got, 1);
    QTest::keyClick(t.i, Qt::Key_Up);
    EXPECT_EQ(t.i->text(), "2");
    EXPECT_TRUE(t.i->isModified());
    t.i->setReadOnly(true);
    QTest::keyClick(t.i, Qt::Key_Up);
    EXPECT_EQ(t.i->text(), "2");

    t.f->setFocus();
    t.f->rules.Increment = 1;
    t.f->setText("1.5e3");
    QTest::keyClick(t.f, Qt::Key_Up);
    EXPECT_EQ(t.f->text(), "15000");
    t.f->clear();
    t.type(t.f, "-1.5e2x,");
    EXPECT_EQ(t.f->text(), "-1.5e2");
}

// The menu is built afresh each time it opens, as after a showing.
void reopen(TvxsEdFloatPop& pop) {
    pop.beginShowing();
    pop.endShowing();
    pop.fill();
}

TEST(SpinEditUi, NamedValueMenu) {
    TspinForm t;
    TvxsEdFloatUser1* part = t.f->user1();
    ASSERT_NE(part, nullptr);
    part->attachPopup();
    TvxsEdFloatPop& pop = *part->popup;
    pop.fill();
    ASSERT_EQ(pop.menu()->count(), 11);
    EXPECT_EQ(pop.menu()->item(6)->caption, "0.7854 (pi/4)");
    EXPECT_EQ(pop.lastCommand, 104);
    pop.clickItem(pop.menu()->item(8));
    EXPECT_EQ(t.f->Value(), 3.1416L);
    EXPECT_TRUE(t.f->isModified());

    // A provider replaces the list; its first missing index ends it.
    part->valuesProvider = [](TvxSpinEditFloat&, int32_t i, long double& v, std::string& c) {
        if (i > 0) return false;
        v = 42;
        c = "answer";
        return true;
    };
    t.f->setReadOnly(true);
    reopen(pop);
    ASSERT_EQ(pop.menu()->count(), 7);
    EXPECT_FALSE(pop.menu()->item(6)->enabled);
    EXPECT_FALSE(pop.menu()->item(3)->enabled);  // no paste into a read-only field
    t.f->setReadOnly(false);
    reopen(pop);
    pop.clickItem(pop.menu()->item(6));
    EXPECT_EQ(t.f->Value(), 42);
}

TEST(SpinEditUi, PasteThroughTheMenuTakesTheLocaleSeparator) {
    TspinForm t;
    TdecimalSeparatorScope comma(1);
    t.f->user1()->attachPopup();
    TvxsEdFloatPop& pop = *t.f->user1()->popup;
    t.f->clear();
    QApplication::clipboard()->setText("2.5");
    pop.fill();
    ASSERT_TRUE(pop.menu()->item(3)->enabled);
    pop.clickItem(pop.menu()->item(3));
    EXPECT_EQ(t.f->text(), "2,5");
    EXPECT_EQ(t.f->Value(), 2.5L);
}

TEST(SpinEditUi, UpDownReportsItsPosition) {
    TvxUpDown ud;
    ud.Max = 2;
    int64_t got = -1;
    ud.onPosition = [&](TvxUpDown&, int64_t p) { got = p; };
    ud.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ud));
    for (int n = 0; n < 3; ++n) QTest::mouseClick(ud.upButton(), Qt::LeftButton);
    EXPECT_EQ(got, 2);
    QTest::mouseClick(ud.downButton(), Qt::LeftButton);
    EXPECT_EQ(got, 1);
}

}  // namespace
}  // namespace trevix
