// The line-breaking dialog: its list, and the keys a user presses.
#include "trevix/core/coreTestSupport.h"

#include <QComboBox>
#include <QTest>

#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/textui/vxLbDlg.h"
#include "trevix/foundation/vxSysBase.h"

#include <vector>

namespace trevix::testing {

namespace {

constexpr double cm = TvxSysBase::unitsPerCm;

class LineBreakDialog : public TcoreHome {
protected:
    std::vector<double> applied;
    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        vx->lineBreakWidth = 12 * cm;
    }
    void bind(TLbDlg& dlg, double width) {
        dlg.setTarget(width, [this](double w) { applied.push_back(w); });
    }
};

}  // namespace

// A text 10 cm wide with the preference at 12 cm: 2, D, A selects 12 cm, makes it the
// preference and applies it.
TEST_F(LineBreakDialog, TheListMarksTheWidthAndThePreference) {
    TLbDlg dlg;
    bind(dlg, 15000);
    QStringList items;
    for (int i = 0; i < dlg.cBox->count(); ++i) items << dlg.cBox->itemText(i);
    EXPECT_EQ(items.join(","), "M,7,8,9,[10],11,12   P,13,14,15,16,17,18");
    EXPECT_EQ(dlg.cBox->currentIndex(), 4);

    vx->lineBreakWidth = 15 * cm;
    QTest::keyClick(dlg.cBox, Qt::Key_2);
    EXPECT_EQ(dlg.cBox->currentIndex(), 6);
    QTest::keyClick(dlg.cBox, Qt::Key_D);
    EXPECT_DOUBLE_EQ(vx->lineBreakWidth, 12 * cm);
    EXPECT_EQ(dlg.cBox->itemText(6), "12   P");
    EXPECT_TRUE(applied.empty());
    QTest::keyClick(dlg.cBox, Qt::Key_A);
    EXPECT_EQ(applied, std::vector<double>{12 * cm});
    EXPECT_EQ(dlg.closingCaption(), "Apply");
    EXPECT_EQ(dlg.result(), 1);
}

// Escape never changes the width; the close button applies the selection; M applies manual
// breaking; D on "M" does nothing.
TEST_F(LineBreakDialog, EscapeLeavesTheWidthAndOtherClosingApplies) {
    {
        TLbDlg dlg;
        bind(dlg, 15000);
        QTest::keyClick(dlg.cBox, Qt::Key_5);
        QTest::keyClick(dlg.cBox, Qt::Key_Escape);
        EXPECT_TRUE(applied.empty());
        EXPECT_EQ(dlg.closingCaption(), "Close");
    }
    {
        TLbDlg dlg;
        bind(dlg, 15000);
        QTest::keyClick(dlg.cBox, Qt::Key_5);
        dlg.reject();  // the window's close button
        EXPECT_EQ(applied, std::vector<double>{15 * cm});
    }
    {
        applied.clear();
        TLbDlg dlg;
        bind(dlg, 15000);
        dlg.cBox->setCurrentIndex(0);
        QTest::keyClick(dlg.cBox, Qt::Key_D);
        EXPECT_DOUBLE_EQ(vx->lineBreakWidth, 12 * cm);
        QTest::keyClick(dlg.cBox, Qt::Key_M);
        EXPECT_EQ(applied, std::vector<double>{-1});
        EXPECT_EQ(dlg.closingCaption(), "Apply Manual");
    }
}

}  // namespace trevix::testing
