#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <vector>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxCV.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxLV.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "boxAnswerer.h"
#include "uiShots.h"

namespace trevix {
namespace {

using testing::TboxAnswerer;

struct TroutineCase {
    const char* name;
    std::function<QVariant()> call;
    QVariant expected;
    bool unsupported;  // "Gui unsupported" comes up
};

TEST(DlgHelpers, RoutinesServeTheirControlsAndGiveNeutralValuesForOthers) {
    QObject plain;
    QWidget form;
    auto* label = new TvxLabel(&form);
    label->setGeometry(10, 20, 30, 15);
    auto* edit = new TvxEdit(&form);
    setTag(edit, 7);
    auto* combo = new TvxComboBox(&form);
    auto* check = new TvxCheckBox(&form);
    auto* bar = new QProgressBar(&form);
    bar->setRange(0, 10);
    bar->setValue(4);
    auto* list = new TvxLV(&form);
    auto* cards = new TvxCV(&form);
    int data = 0;
    const TroutineCase cases[] = {
        {"getWidth of a plain object", [&] { return QVariant(getWidth(&plain)); }, 1.0, true},
        {"getHeight of a plain object", [&] { return QVariant(getHeight(&plain)); }, 1.0, true},
        {"getLeft of a plain object", [&] { return QVariant(getLeft(&plain)); }, 0.0, true},
        {"getTag of a plain object", [&] { return QVariant(qint64(getTag(&plain))); }, qint64(-1), true},
        {"getItemIndex of a plain object", [&] { return QVariant(getItemIndex(&plain)); }, -1, true},
        {"getItemIndex of a label", [&] { return QVariant(getItemIndex(label)); }, -1, true},
        {"getChecked of a plain object", [&] { return QVariant(getChecked(&plain)); }, false, true},
        {"getCaption of a plain widget", [&] { return QVariant(getCaption(&form)); }, QString(), true},
        {"getIntValue of a combo box", [&] { return QVariant(qint64(getIntValue(combo))); }, qint64(0), true},
        {"a nil control", [&] { return QVariant(getWidth(nullptr)); }, 1.0, true},
        {"getItemObject at -1 asks nothing",
         [&] { return QVariant(quintptr(getItemObject(&plain, -1))); }, quintptr(0), false},
        {"isButton asks nothing", [&] { return QVariant(isButton(&plain)); }, false, false},
        {"getWidth of a label", [&] { return QVariant(getWidth(label)); }, 30.0, false},
        {"getBottom of a label", [&] { return QVariant(getBottom(label)); }, 35.0, false},
        {"getTag of an edit", [&] { return QVariant(qint64(getTag(edit))); }, qint64(7), false},
        {"getIntValue of a progress bar", [&] { return QVariant(qint64(getIntValue(bar))); }, qint64(4), false},
        {"getChecked of a check box", [&] { return QVariant(getChecked(check)); }, false, false},
        {"addItemObject to a combo box",
         [&] { return QVariant(addItemObject(combo, "x", &data)); }, 0, false},
        {"indexOfObject in a combo box", [&] { return QVariant(indexOfObject(combo, &data)); }, 0, false},
        {"addItemObject to a label", [&] { return QVariant(addItemObject(label, "x", &data)); }, -1, true},
        {"addItemObject to a list view", [&] { return QVariant(addItemObject(list, "x", &data)); }, 0, false},
        {"getItemObject of a list view", [&] { return QVariant(quintptr(getItemObject(list, 0))); },
         quintptr(&data), false},
        {"addItemObject to cards", [&] { return QVariant(addItemObject(cards, "x", &data)); }, 0, false},
        {"getItemObject of cards past the last", [&] { return QVariant(quintptr(getItemObject(cards, 1))); },
         quintptr(0), false},
    };
    for (const TroutineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TboxAnswerer answerer;
        EXPECT_EQ(c.call(), c.expected);
        ASSERT_EQ(answerer.seen.size(), c.unsupported ? 1u : 0u);
        if (c.unsupported) {
            EXPECT_EQ(answerer.seen[0].text, "Gui unsupported");
        }
    }
}

TEST(DlgHelpers, WholeNumberRoutinesReadAndSetEachWholeNumberControl) {
    QWidget form;
    auto* field = new TvxSpinEditInteger(&form);
    auto* spin = new QSpinBox(&form);
    auto* bar = new QProgressBar(&form);
    auto* scroll = new QScrollBar(&form);
    for (QObject* c : std::initializer_list<QObject*>{field, spin, bar, scroll}) {
        SCOPED_TRACE(c->metaObject()->className());
        TboxAnswerer answerer;
        setIntRange(c, 2, 50);
        setIntValue(c, 7);
        EXPECT_EQ(getIntMin(c), 2);
        EXPECT_EQ(getIntMax(c), 50);
        EXPECT_EQ(getIntValue(c), 7);
        setIntValueFloat(c, 8.5);  // to the nearest, halves to even
        EXPECT_EQ(getIntValue(c), 8);
        EXPECT_TRUE(answerer.seen.empty());
    }
}

TEST(DlgHelpers, TableIndexFindsAValueOrAMeasureWithinItsTolerance) {
    static constexpr uint8_t codes[] = {4, 3, 2, 0, 1};
    static constexpr double widths[] = {37.5, 52.5, 75};
    EXPECT_EQ(tableIndex(codes, 0), 3);
    EXPECT_EQ(tableIndex(codes, uint8_t(5)), -1);
    EXPECT_EQ(tableIndex(widths, 52.5 + 1e-9, 1e-7), 1);
    EXPECT_EQ(tableIndex(widths, 52.5 + 1e-6, 1e-7), -1);
    EXPECT_EQ(tableIndex(widths, 75.0), 2);  // no tolerance: the same number only
}

TEST(DlgHelpers, PlacesAndSizes) {
    QWidget form;
    form.resize(200, 100);
    auto* label = new TvxLabel(&form);
    label->setGeometry(50, 10, 40, 15);
    stretchToRight(label, 20);  // left of the control: 1 pixel, never 0 or less
    EXPECT_EQ(label->width(), 1);
    stretchToRight(label, 80.5);  // 30.5 rounds to even
    EXPECT_EQ(label->width(), 30);
    setLeft(label, 3.5);
    EXPECT_EQ(label->x(), 4);
    setRightMargin(label, 10);
    EXPECT_EQ(label->geometry().right() + 1, 190);
    stretchToMirrorMargin(label);  // 200 - 160 - 160: no room, 1 pixel
    EXPECT_EQ(label->width(), 1);
    setLeft(label, 20);
    stretchToMirrorMargin(label);  // as far from the right as from the left
    EXPECT_EQ(label->width(), 160);
}

TEST(DlgHelpers, ItemsByValueAndNumber) {
    TvxComboBox combo;
    addNumberedItems(&combo, "Page ", 1, 3);
    ASSERT_EQ(getItemCount(&combo), 3);
    EXPECT_EQ(getItemText(&combo, 2), "Page 3");
    EXPECT_EQ(getItemText(&combo, -1), "");
    addNumbers(&combo, 1, 0);
    EXPECT_EQ(getItemCount(&combo), 3);
    selectByValue(&combo, 1, 75, 112.5, 37.5);
    EXPECT_EQ(getItemIndex(&combo), 2);
    EXPECT_EQ(getSelectedText(&combo), "Page 3");
    EXPECT_DOUBLE_EQ(valueAtIndex(1, 3, 75, 37.5), 150);
    selectItemByText(&combo, "none");
    EXPECT_FALSE(hasSelection(&combo));
    EXPECT_TRUE(isLastIndex(&combo, 2));
    EXPECT_FALSE(isValidIndex(&combo, 3));
}

TEST(DlgHelpers, CaptionsAndPages) {
    QTabWidget tabs;
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs.addTab(first, "One");
    tabs.addTab(second, "Two");
    setCaption(second, "Second");
    EXPECT_EQ(tabs.tabText(1), "Second");
    setVisible(second, false);  // a page hides its tab
    EXPECT_FALSE(tabs.isTabVisible(1));
    EXPECT_FALSE(getVisible(second));
    setActivePage(&tabs, second);
    EXPECT_TRUE(isActivePage(&tabs, second));
    QObject stranger;
    setActivePage(&tabs, &stranger);  // ignored, without a message
    EXPECT_EQ(getActivePage(&tabs), second);

    QWidget form;
    auto* edit = new TvxEdit(&form);
    form.show();
    setCaption(edit, "Name:");
    EXPECT_EQ(getCaption(edit), "Name:");
    EXPECT_FALSE(edit->editLabel()->isHidden());
    setCaption(edit, " ");  // a caption without text hides the label again
    EXPECT_TRUE(edit->editLabel()->isHidden());
}

struct TboxCase {
    const char* name;
    std::function<int32_t()> ask;
    QMessageBox::StandardButton reply;
    const char* caption;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int32_t result;
    const char* shot;  // kept and compared, or nullptr
};

TEST(DlgHelpers, MessageBoxes) {
    using B = QMessageBox;
    const TboxCase cases[] = {
        {"askOkCancel", [] { return askOkCancel("Go on?"); }, B::Cancel, "Confirm", B::Question, B::Ok | B::Cancel, 2,
         "box-confirm"},
        {"warnOkCancel", [] { return warnOkCancel("Careful"); }, B::Ok, "Warning", B::Warning, B::Ok | B::Cancel, 1,
         "box-warning"},
        {"askYesNo", [] { return askYesNo("Yes?"); }, B::No, "Confirm", B::Question, B::Yes | B::No, 7, nullptr},
        {"askYesNoCancel", [] { return askYesNoCancel("Save?"); }, B::Yes, "Confirm", B::Question,
         B::Yes | B::No | B::Cancel, 6, nullptr},
        {"showError", [] { return showError("It failed"); }, B::Ok, "Error", B::Critical, B::Ok, 1, "box-error"},
        {"showInformation", [] { return showInformation("Done"); }, B::Ok, "Information", B::Information, B::Ok, 1,
         "box-information"},
    };
    for (const TboxCase& c : cases) {
        SCOPED_TRACE(c.name);
        TboxAnswerer answerer(c.reply);
        EXPECT_EQ(c.ask(), c.result);
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].caption, c.caption);
        EXPECT_EQ(answerer.seen[0].icon, c.icon);
        EXPECT_EQ(answerer.seen[0].buttons, c.buttons);
        if (c.shot) {
            EXPECT_EQ(testing::checkShot(answerer.seen[0].shot, c.shot), "");
        }
    }
}

TEST(DlgHelpers, SaveAsPreferred) {
    TvxSpacedBtn button;
    setPrefBtnCaption(&button, true);
    button.setText("i&s pref");  // an accelerator does not count
    {
        TboxAnswerer answerer(QMessageBox::Ok);
        EXPECT_EQ(askSaveAsPreferred(&button), 2);
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, "The current setting is preferred");
    }
    setPrefBtnCaption(&button, false);
    EXPECT_EQ(button.text(), "be pref");
    for (const auto& [reply, result] : {std::pair{QMessageBox::Ok, 1}, std::pair{QMessageBox::Cancel, 2}}) {
        TboxAnswerer answerer(reply);
        EXPECT_EQ(askSaveAsPreferred(&button), result);
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].text, "Save setting as preferred ?");
    }
}

}  // namespace
}  // namespace trevix
