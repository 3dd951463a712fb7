// The quantity dialog and its helpers as their openers use them: the quantity of an item through
// its "Q" command, the type chooser, the exponent editor, the separator and money settings, the
// zone frame and the small input dialogs.
#include "dialogsUiSupport.h"

#include <QListWidget>
#include <QPushButton>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxFloatInputDlg.h"
#include "trevix/dialogs/ui/vxIntInputDlg.h"
#include "trevix/dialogs/ui/vxPenMinDlg.h"
#include "trevix/dialogs/ui/vxQDlg.h"
#include "trevix/dialogs/ui/vxQTypeDlgs.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxTzFrame.h"
#include "trevix/dialogs/ui/vxUcLineDlg.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix::testing {

namespace {

void qPick(TvxComboBox* box, const QString& entry) {
    const int i = box->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

void qPickIndex(TvxComboBox* box, int i) {
    box->setCurrentIndex(i);
    emit box->activated(i);
}

class TQDlgTest : public TdialogDocHome {
protected:
    Tbitem* item = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        item = Tbitem::createWithText("12").release();
        doc->addObject(item);
        item->recalc();
    }
    TvxQ& q() { return *dynamic_cast<TvxQ*>(item->quantity.get()); }
    void openQ(const std::function<void(TQDlg&)>& use) {
        TSL sl{nullptr};
        sl.subKind = 142;
        item->signal = &sl;
        workDialogOf<TQDlg>([&] { item->doCommonCmd(); }, use);
        item->signal = nullptr;
    }
};

}  // namespace

// As a person: Length, "cm", two digits, "Visible (Frontal)" (no money: it falls back to
// "Visible"); the doc shows the new text and one step back restores the doc.
TEST_F(TQDlgTest, ALengthInCentimetresWithTwoDigitsInOneStep) {
    doc->save();
    openQ([&](TQDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Quantity Q"));
        qPick(d.valueTypeCBox, "Length");
        EXPECT_TRUE(d.uGrpBox->isVisibleTo(&d));
        EXPECT_TRUE(d.bUnitsGrpBox->isVisibleTo(&d));
        TvxDropDown* meter = d.dimCBoxes[0];
        ASSERT_TRUE(meter->isVisibleTo(&d));
        qPick(meter, "cm");
        qPickIndex(d.fracDigitCBox, 2);
        qPick(d.uDisplayCBox, "Visible (Frontal)");
        EXPECT_EQ(d.uDisplayCBox->currentText(), QStringLiteral("Visible"));
    });
    EXPECT_EQ(q().plainText(), u"100.00 cm");
    EXPECT_FALSE(q().format->currencyFirst());
    expectOneStepBackRestores();
}

// What the groups show by type; a type from "..." joins the list; another display unit hides
// the base units.
TEST_F(TQDlgTest, GroupsFollowTheType) {
    openQ([&](TQDlg& d) {
        struct Tcase {
            const char* type;
            bool number, unit;
        };
        for (const Tcase& c : {Tcase{"Text", false, false}, Tcase{"Number", true, false}, Tcase{"Length", true, true}}) {
            qPick(d.valueTypeCBox, c.type);
            EXPECT_EQ(d.nGrpBox->isVisibleTo(&d), c.number) << c.type;
            EXPECT_EQ(d.uGrpBox->isVisibleTo(&d), c.unit) << c.type;
        }
        const int shortCount = int(TQDlg::shortTypeList().size());
        EXPECT_EQ(d.valueTypeCBox->count(), shortCount);
        QTimer::singleShot(0, [] {
            auto* types = qobject_cast<TQvtDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(types, nullptr);
            types->book->setCurrentIndex(0);
            for (int i = 0; i < types->mainLv->count(); ++i)
                if (types->mainLv->item(i)->data(Qt::UserRole).toInt() == qt::Torque) types->mainLv->setCurrentRow(i);
            QTest::mouseClick(types->closeDlgBtn, Qt::LeftButton);
        });
        d.vtMoreBtn->click();
        EXPECT_EQ(d.valueTypeCBox->count(), shortCount + 1);
        EXPECT_EQ(d.valueTypeCBox->currentText(), QStringLiteral("Torque"));
        EXPECT_EQ(d.currentType(), qt::Torque);
        // Torque is derived: a named display unit hides the base-unit rows.
        ASSERT_GT(d.altUnitCBox->count(), 1);
        EXPECT_TRUE(d.bUnitsGrpBox->isVisibleTo(&d) == (d.altUnitCBox->currentIndex() <= 0));
        qPickIndex(d.altUnitCBox, 1);
        EXPECT_FALSE(d.bUnitsGrpBox->isVisibleTo(&d));
        qPickIndex(d.altUnitCBox, 0);
        EXPECT_TRUE(d.bUnitsGrpBox->isVisibleTo(&d));
    });
}

// Every row's units start at character 39; Electric Impedance is offered nowhere.
TEST(TQvtDlgTest, RowsAndLists) {
    TQvtDlg d;
    int rows = 0;
    for (const auto& tab : TQvtDlg::tabs())
        for (uint16_t code : tab.types) {
            ++rows;
            const QString row = TQvtDlg::rowText(code);
            const QString name = QString::fromStdString(qTypeName(code));
            EXPECT_LT(name.size(), TQvtDlg::nameWidth) << name.toStdString();
            EXPECT_EQ(row.left(TQvtDlg::nameWidth).trimmed(), name);
            EXPECT_GT(row.size(), TQvtDlg::nameWidth) << name.toStdString();
            EXPECT_NE(row[TQvtDlg::nameWidth], u' ') << name.toStdString();
            EXPECT_NE(code, 78);  // Electric Impedance
        }
    EXPECT_EQ(rows, 49 + 16 + 19 + 7 + 12 + 4);
}

// Meter 1 and Second -2 on a Number make an Acceleration; Undo returns to the Number and greys.
TEST(TuPwrsDlgTest, ExponentsUndoAndPreview) {
    TvxValueFormat f;
    f.setFormatId(qt::Number);
    int previews = 0;
    {
        TuPwrsDlg d;
        d.initDlg();
        d.openOn(f, [&] { ++previews; });
        EXPECT_FALSE(d.undoBtn->isEnabled());
        EXPECT_FALSE(d.previewBtn->isEnabled());
        d.exponentEds[0]->setValue(1);
        d.exponentEds[2]->setValue(-2);
        EXPECT_TRUE(d.undoBtn->isEnabled());
        EXPECT_TRUE(d.previewBtn->isEnabled());
        ASSERT_NE(f.fnu(), nullptr);
        EXPECT_EQ(f.fnu()->qtype(), qt::Acceleration);
        d.undoBtn->click();
        EXPECT_EQ(previews, 1);
        EXPECT_FALSE(d.undoBtn->isEnabled());
        EXPECT_EQ(f.exponent(1), 0);
        EXPECT_EQ(f.formatId(), qt::Number);
        // A change left pending is previewed when the dialog closes.
        d.exponentEds[0]->setValue(2);
        d.done(1);
        EXPECT_EQ(previews, 2);
    }
}

TEST(TprefDlgsTest, SeparatorChoiceAndMoney) {
    struct Tcase {
        uint8_t stored;
        int shown;
        int chosen;  // -1: nothing chosen
        uint8_t result;
    };
    for (const Tcase& c : {Tcase{0, 0, 1, 1}, Tcase{1, 1, 0, 0}, Tcase{7, -1, -1, 7}}) {
        TprefQNumDlg d;
        d.initDlg();
        d.setChoice(c.stored);
        EXPECT_EQ(d.fracSepCBox->currentIndex(), c.shown);
        if (c.chosen >= 0) qPickIndex(d.fracSepCBox, c.chosen);
        EXPECT_EQ(d.choice(), c.result);
    }
    TprefMoneyDlg m;
    m.initDlg();
    TmoneyPrefs prefs;
    prefs.dollarCurrency = 12;
    m.openWith(prefs);
    EXPECT_EQ(m.dollarCBox->count(), 4);
    EXPECT_EQ(m.dollarCBox->currentIndex(), 2);
    qPickIndex(m.dollarCBox, 3);
    EXPECT_EQ(+m.prefs().dollarCurrency, 13);
    qPickIndex(m.dollarCBox, 0);
    EXPECT_EQ(+m.prefs().dollarCurrency, 10);
    EXPECT_EQ(m.poundCBox->count(), 1);
    EXPECT_EQ(m.yenCBox->count(), 1);
    EXPECT_GT(m.homeCBox->count(), 1);
}

// Offsets to the drop-downs and back.
TEST(TtzFrameTest, OffsetsAndEntries) {
    TtzFrame f;
    f.init();
    ASSERT_EQ(f.tzHCBox->count(), TtzFrame::hourEntries);
    EXPECT_EQ(f.tzHCBox->itemText(0), QStringLiteral("-13"));
    EXPECT_EQ(f.tzHCBox->itemText(13), QStringLiteral(" 00"));
    EXPECT_EQ(f.tzHCBox->itemText(14), QStringLiteral("+01"));
    int changes = 0;
    f.onChange = [&](TtzFrame&) { ++changes; };
    f.setZone(uint16_t(int16_t(-90)));
    EXPECT_EQ(f.tzHCBox->currentText(), QStringLiteral("-01"));
    EXPECT_EQ(f.tzMCBox->currentText(), QStringLiteral(":30"));
    EXPECT_EQ(int16_t(f.zone() & 0xFFFF), -90);
    qPick(f.tzHCBox, " 00");
    EXPECT_EQ(f.offset(), 30);
    EXPECT_EQ(changes, 2);
    f.setZone(14 * 60 | 3 << 16);
    EXPECT_EQ(f.tzHCBox->currentIndex(), -1);
    EXPECT_EQ(f.rule(), 3);
}

TEST(TsummerRDlgTest, RuleTexts) {
    TdaylightRule r;
    r.start = {0, 3, 0, 5, 2, 0, 0, 0};
    r.end = {0, 10, 0, 5, 3, 0, 0, 0};
    r.savingMinutes = 60;
    EXPECT_EQ(TsummerRDlg::ruleText(r), "March  LastSunday  2:00 (+1)  /  October  LastSunday  3:00 (-1)");
    EXPECT_EQ(TsummerRDlg::ruleText(r, 2026), "2026:  March  29  2:00 (+1)  /  October  25  3:00 (-1)");
    r.savingMinutes = 30;
    r.start.week = 1;
    EXPECT_EQ(TsummerRDlg::ruleText(r).substr(0, 30), "March  1stSunday  2:00 (+0:30)");
    r.savingMinutes = 45 * 60;
    EXPECT_EQ(TsummerRDlg::ruleText(r).find('('), std::string::npos);
}

// Cancel leaves the opener's value; OK hands back the field.
TEST(TinputDlgsTest, CancelLeavesTheValue) {
    const auto answer = [](bool ok, const std::function<void(QDialog&)>& fill) {
        QTimer::singleShot(0, [=] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            fill(*static_cast<QDialog*>(w));
            for (auto* b : w->findChildren<TvxSpacedBtn*>())
                if (b->text() == (ok ? QStringLiteral("OK") : QStringLiteral("Cancel")))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
    };
    for (bool ok : {false, true}) {
        int32_t domain = 5;
        answer(ok, [](QDialog& d) { static_cast<TintegerInputDlg&>(d).edit->setValue(77); });
        EXPECT_EQ(askIntegerInput("Free domain numbers: 1 ... 2 000 000 000", 1, 2000000002, domain), ok);
        EXPECT_EQ(domain, ok ? 77 : 5);
        long double x = 1.5L;
        answer(ok, [](QDialog& d) { static_cast<TfloatInputDlg&>(d).edit->setValue(2.25L); });
        EXPECT_EQ(askFloatInput("Step", 0, 10, x), ok);
        EXPECT_EQ(x, ok ? 2.25L : 1.5L);
        std::u16string line = u"old";
        answer(ok, [](QDialog& d) { static_cast<TucLineDlg&>(d).edit->setText("new"); });
        EXPECT_EQ(askUcLine("Name", line), ok);
        EXPECT_EQ(line, ok ? u"new" : u"old");
    }
}

// The pen dialog without anything around the frame: the hooks hear the frame, the pen changes in
// place.
TEST(TpenMinDlgTest, HooksReachTheFrameAndThePenChangesInPlace) {
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 150);
    TstyleOptions options;
    int kinds = 0, widths = 0;
    TpenMinDlg d;
    d.init(&pen, options, {[&](TpenStyleFrame*) { ++kinds; }, [&](TpenStyleFrame*) { ++widths; }});
    ASSERT_TRUE(d.penFrame->onKindChange);
    ASSERT_TRUE(d.penFrame->onWidthChange);
    EXPECT_EQ(d.penFrame->pen(), &pen);
    const double before = pen.width;
    d.penFrame->applyWidth(300);
    EXPECT_EQ(widths, 1);
    EXPECT_NE(pen.width, before);
    EXPECT_EQ(kinds, 0);
}

}  // namespace trevix::testing
