#include <gtest/gtest.h>

#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {
namespace {

TEST(SmallControls, ComboClosedWithoutChoosingKeepsItsItem) {
    TvxComboBox combo;
    combo.addItems({"0", "1", "2", "3", "4", "5"});
    combo.setCurrentIndex(2);
    std::vector<int> chosen;
    combo.onIndexChosen = [&](TvxComboBox*, int i) { chosen.push_back(i); };
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    combo.setCurrentIndex(5);  // the highlight moved while the list is down
    combo.hidePopup();  // as Escape closes it
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_TRUE(chosen.empty());

    combo.showPopup();
    emit combo.activated(4);
    combo.setCurrentIndex(4);
    combo.hidePopup();
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(chosen, std::vector<int>{4});
}

// Disabling or hiding a combo whose list was never dropped keeps the item it shows.
TEST(SmallControls, DisablingAComboKeepsItsItem) {
    TvxComboBox combo;
    combo.addItems({"0", "1", "2"});
    combo.setCurrentIndex(2);
    combo.setEnabled(false);
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.setEnabled(true);
    combo.hide();
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST(SmallControls, WheelOverAnUnfocusedComboGoesToTheParent) {
    QScrollArea area;
    area.resize(200, 100);
    auto* inner = new QWidget;
    inner->resize(180, 1000);
    auto* combo = new TvxComboBox(inner);
    combo->addItems({"a", "b", "c"});
    combo->move(10, 10);
    area.setWidget(inner);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    combo->clearFocus();
    ASSERT_FALSE(combo->hasFocus());
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), 0);
    // Left to the parent: the toolkit hands a wheel event from the system on to the scrolling area.
    EXPECT_FALSE(wheel.isAccepted());
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    QWheelEvent focused(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &focused);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(SmallControls, EditLabels) {
    QGroupBox group;
    auto* edit = new TvxEdit(&group);
    edit->setObjectName("edName");
    edit->setLabelCaption("edName");
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    EXPECT_TRUE(edit->editLabel()->isHidden());
    edit->setLabelCaption("Name:");
    EXPECT_FALSE(edit->editLabel()->isHidden());
    edit->setEnabled(false);
    EXPECT_TRUE(edit->editLabel()->isEnabled());  // the group is enabled
    edit->labelFollowsParent = false;
    edit->updateLabel();
    EXPECT_FALSE(edit->editLabel()->isEnabled());
    edit->setTextClean("x");
    EXPECT_FALSE(edit->isModified());
}

TEST(SmallControls, EditLabelAboveKeepsItsOwnWidth) {
    QWidget form;
    form.resize(400, 120);
    auto* edit = new TvxEdit(&form);
    edit->setGeometry(20, 40, 100, 24);
    edit->setLabelCaption("Name:");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int own = edit->editLabel()->width();
    edit->resize(300, 24);  // the edit stretches, the label does not
    EXPECT_EQ(edit->editLabel()->width(), own);
    EXPECT_EQ(edit->editLabel()->geometry().bottom() + 1 + edit->labelSpacing, 40);
    EXPECT_EQ(edit->editLabel()->x(), 20);
    edit->setLabelPosition(TvxEdit::TlabelPosition::below);
    edit->move(30, 10);
    EXPECT_EQ(edit->editLabel()->pos(), QPoint(30, 10 + 24 + edit->labelSpacing));
    edit->setLabelPosition(TvxEdit::TlabelPosition::left);
    EXPECT_EQ(edit->editLabel()->geometry().right() + 1 + edit->labelSpacing, 30);
}

TEST(SmallControls, CheckBoxSilentAndClicked) {
    TvxCheckBox box;
    int calls = 0;
    box.onCheckedChange = [&](TvxCheckBox*, bool) { ++calls; };
    box.setCheckedSilently(true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(calls, 0);
    box.click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(box.isChecked());
}

}  // namespace
}  // namespace trevix
