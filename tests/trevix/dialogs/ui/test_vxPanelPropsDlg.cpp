// The panel's properties dialog opened by the panel's command.
// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsPanel.h"
#pragma pop_macro("slots")

#include "dialogsUiSupport.h"

#include <QDateEdit>
#include <QDateTime>
#include <limits>
#include <QMessageBox>
#include <QTimeEdit>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/dialogs/ui/vxPanelPropsDlg.h"
#include "trevix/dialogs/ui/vxPenDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxTzFrame.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix::testing {

namespace {

// The seconds (UTC) of a wall-clock time in the axis's zone.
long double timelineUtc(const TcsAxis& a, int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi) {
    TzoneCode code;
    a.format->zone(code);
    TtimeZone zone;
    zone.offset = code.offset;
    zone.rule = code.rule;
    return localToUtc(zone, encodeDateTimeSeconds(y, mo, d, h, mi, 0));
}

void setTimelineEnd(QDateTimeEdit* date, QDateTimeEdit* time, int y, int mo, int d, int h, int mi) {
    date->setDate(QDate(y, mo, d));
    time->setTime(QTime(h, mi));
}

// A panel in the doc; every message box that comes up is answered and its text kept in boxes,
// so that a refusal the test does not expect fails it instead of waiting.
class TpanelTimelineTest : public TdialogDocHome {
protected:
    TosPanel* panel = nullptr;
    std::vector<std::string> boxes;
    QTimer answerer;
    void SetUp() override {
        TdialogDocHome::SetUp();
        panel = addedPanel();
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            }
        });
        answerer.start(0);
    }
    void TearDown() override {
        answerer.stop();
        EXPECT_TRUE(boxes.empty()) << "unexpected message: " << boxes.front();
        TdialogDocHome::TearDown();
    }
    // The messages shown while action ran.
    std::vector<std::string> boxesOf(const std::function<void()>& action) {
        const size_t before = boxes.size();
        action();
        std::vector<std::string> shown(boxes.begin() + std::ptrdiff_t(before), boxes.end());
        boxes.resize(before);
        return shown;
    }
};

}  // namespace

// "Invisible" hides the caption's groups and the text; back to a bar the text's earlier
// visibility returns. Corners and the field's top pen; all in one step.
TEST_F(TdialogDocHome, PanelCaptionLayoutCornersAndFieldInOneStep) {
    TosPanel* panel = addedPanel();
    ASSERT_TRUE(panel->qVisible());
    doc->save();
    const int32_t steps = vx->history->stepCount();
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        EXPECT_EQ(d.layoutCBox->currentText(), "Auto layout");
        pickEntry(d.layoutCBox, "Invisible");
        EXPECT_EQ(panel->titleMode(), TosPanel::titleNone);
        EXPECT_FALSE(panel->qVisible());
        EXPECT_TRUE(d.capPenGrpBox->isHidden());
        EXPECT_TRUE(d.textGrpBox->isHidden());
        pickEntry(d.layoutCBox, "Long bar, centric text");
        EXPECT_EQ(panel->titleMode(), TosPanel::titleCentred);
        EXPECT_TRUE(panel->qVisible()) << "the text shows as it did before";
        EXPECT_FALSE(d.textGrpBox->isHidden());
        pickEntry(d.capCornerCBox, "Corner: 3");
        EXPECT_EQ(panel->outerCornerPreset(), 2);
        pickEntry(d.fieldCornerCBox, "Corner: 5");
        EXPECT_EQ(panel->innerCornerPreset(), 5);
        EXPECT_TRUE(d.sidesCBox->isEnabled());
        pickEntry(d.sidesCBox, "Left, bottom, right:");
        ASSERT_NE(panel->separatorPen, nullptr);
        EXPECT_TRUE(panel->separatorPen->isInvisible());
        framePickColor(d.fieldFillFrame->colorBtn, 0xFFFFEEDD);
        EXPECT_TRUE(panel->innerFace->fill->isSolidColor(0xFFFFEEDD));
        pickEntry(d.layoutCBox, "Short, right-aligned bar");
        EXPECT_EQ(panel->separatorPen, nullptr) << "a tab has no separate top pen";
        EXPECT_FALSE(d.sidesCBox->isEnabled());
    });
    EXPECT_EQ(vx->history->stepCount(), steps + 1);
    EXPECT_EQ(lastStepCaption(), "Panel/Visual Properties");
    expectOneStepBackRestores();
}

// "Top" shows only with a separate top pen and edits it in the pen dialog, in the panel dialog's
// step.
TEST_F(TdialogDocHome, PanelTopPenDialog) {
    TosPanel* panel = addedPanel();
    doc->save();
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        EXPECT_TRUE(d.topPenBtn->isHidden());
        pickEntry(d.sidesCBox, "Left, bottom, right:");
        ASSERT_NE(panel->separatorPen, nullptr);
        EXPECT_FALSE(d.topPenBtn->isHidden());
        workDialogOf<TpenFrameDlg>([&] { d.topPenBtn->click(); }, [&](TpenFrameDlg& p) {
            EXPECT_EQ(p.windowTitle().toStdString(), "Panel / Field / Top / Pen");
            pickEntry(p.penFrame->TypeCBox, "Solid");
            framePickColor(p.penFrame->colorBtn, 0xFF0000FF);
        });
        EXPECT_TRUE(panel->separatorPen->isVisible());
        EXPECT_EQ(panel->separatorPen->color, 0xFF0000FFu);
        pickEntry(d.sidesCBox, "All sides:");
        EXPECT_TRUE(d.topPenBtn->isHidden());
        pickEntry(d.sidesCBox, "Left, bottom, right:");
    });
    expectOneStepBackRestores();
}

}  // namespace trevix::testing

namespace trevix::testing {

// "Has timeline" makes the time axis; the manual range, the grid, the label distance and the
// ticks go into it at once, all in the dialog's one step.
TEST_F(TpanelTimelineTest, TimelineMadeAndSetInOneStep) {
    doc->save();
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        d.pages->setCurrentWidget(d.timelineTS);
        EXPECT_FALSE(d.hasTimelineChkBox->isChecked());
        EXPECT_TRUE(d.timelinePanel->isHidden());
        d.hasTimelineChkBox->click();
        ASSERT_TRUE(panel->hasTimeline());
        EXPECT_FALSE(d.timelinePanel->isHidden());
        TcsAxis* a = panel->axis(TosPanel::axisVertical);
        EXPECT_EQ(d.sourceCBox->currentText(), "Manual range");
        setTimelineEnd(d.topDateEd, d.topTimeEd, 2026, 3, 1, 8, 0);
        setTimelineEnd(d.bottomDateEd, d.bottomTimeEd, 2026, 3, 4, 20, 30);
        d.previewBtn->click();
        EXPECT_EQ(a->rangeStart, timelineUtc(*a, 2026, 3, 1, 8, 0));
        EXPECT_EQ(a->rangeEnd, timelineUtc(*a, 2026, 3, 4, 20, 30));
        EXPECT_FALSE(a->flags & 0x40);

        framePickColor(d.gridColorBtn, 0xFF336699);
        EXPECT_TRUE(a->flags & TcsAxis::flagGrid);
        EXPECT_EQ(a->gridPen->color, 0xFF336699u);
        EXPECT_DOUBLE_EQ(a->gridPen->width, TvxSysBase::thinPenWidth);
        framePickColor(d.gridColorBtn, 0);
        EXPECT_FALSE(a->flags & TcsAxis::flagGrid);
        framePickColor(d.tickColorBtn, 0xFF00AA00);
        EXPECT_EQ(a->tickPen->color, 0xFF00AA00u);
        pickEntry(d.labelDistCBox, "1 week");
        EXPECT_DOUBLE_EQ(a->labelSpacing, -0.15);

        struct {
            const char* entry;
            double tickLength;
            bool minor;
        } const ticks[] = {{"No ticks", 0, false}, {"Label ticks only", -1, false}, {"All ticks", -1, true}};
        for (const auto& t : ticks) {
            SCOPED_TRACE(t.entry);
            pickEntry(d.visibleTicksCBox, t.entry);
            EXPECT_DOUBLE_EQ(a->tickLength, t.tickLength);
            EXPECT_EQ(a->minorTicks != 0, t.minor);
        }
        pickEntry(d.visibleTicksCBox, "No ticks");

        // The outer panel's range: the pickers are shown but not editable.
        pickEntry(d.sourceCBox, "Outer panel");
        EXPECT_TRUE(a->flags & 0x40);
        EXPECT_FALSE(d.topDateEd->isEnabled());
        setTimelineEnd(d.topDateEd, d.topTimeEd, 2026, 3, 1, 8, 0);
        setTimelineEnd(d.bottomDateEd, d.bottomTimeEd, 2026, 3, 4, 20, 30);
        pickEntry(d.sourceCBox, "Manual range");
        EXPECT_TRUE(d.topDateEd->isEnabled());
        EXPECT_FALSE(a->flags & 0x40);
        EXPECT_EQ(a->rangeStart, timelineUtc(*a, 2026, 3, 1, 8, 0));
    });
    EXPECT_EQ(lastStepCaption(), "Panel/Visual Properties");
    ASSERT_TRUE(panel->hasTimeline()) << "the timeline stays after closing";
    expectOneStepBackRestores();
}

// A timeline made by "Has timeline" and left as offered runs down from now and lets the dialog
// close.
TEST_F(TpanelTimelineTest, NewTimelineClosesAsOffered) {
    doc->save();
    bool stayedOpen = true;
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        d.pages->setCurrentWidget(d.timelineTS);
        d.hasTimelineChkBox->click();
        EXPECT_LT(QDateTime(d.topDateEd->date(), d.topTimeEd->time()),
                  QDateTime(d.bottomDateEd->date(), d.bottomTimeEd->time()));
        EXPECT_TRUE(boxesOf([&] { d.closeDlgBtn->click(); }).empty());
        stayedOpen = d.isVisible();
    });
    EXPECT_FALSE(stayedOpen);
    TcsAxis* a = panel->axis(TosPanel::axisVertical);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(double(a->rangeEnd - a->rangeStart), 518400.0, 1.0) << "six days";
}

// A stored timeline is shown as it is: its range in the pickers, a label distance of no entry as
// "Auto", zero-length ticks as "No ticks"; without a range the pickers are hidden. Unchecking
// "Has timeline" drops the axis.
TEST_F(TpanelTimelineTest, StoredTimelineIsShown) {
    TcsAxis* a = panel->ensureTimeline();
    ASSERT_NE(a, nullptr);
    a->setRange(timelineUtc(*a, 2030, 12, 24, 18, 15), timelineUtc(*a, 2031, 1, 2, 6, 0));
    a->labelSpacing = -0.5;
    a->tickLength = 0;
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        EXPECT_TRUE(d.hasTimelineChkBox->isChecked());
        EXPECT_EQ(d.topDateEd->date(), QDate(2030, 12, 24));
        EXPECT_EQ(d.topTimeEd->time(), QTime(18, 15));
        EXPECT_EQ(d.bottomDateEd->date(), QDate(2031, 1, 2));
        EXPECT_EQ(d.bottomTimeEd->time(), QTime(6, 0));
        EXPECT_EQ(d.labelDistCBox->currentText(), "Auto");
        EXPECT_EQ(d.visibleTicksCBox->currentText(), "No ticks");
        EXPECT_FALSE(d.topDateEd->isHidden());
    });
    EXPECT_DOUBLE_EQ(a->labelSpacing, -0.5) << "showing the page stores nothing";

    // No range: the pickers are hidden; a range beyond the calendar: shown from now on. Either
    // way they offer six days from now, which closing stores.
    struct {
        const char* name;
        long double start;
        bool shown;
    } const unreadable[] = {{"no range", std::numeric_limits<long double>::quiet_NaN(), false},
                            {"infinite", std::numeric_limits<long double>::infinity(), true},
                            {"beyond the calendar", 1e30L, true}};
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        a = panel->axis(TosPanel::axisVertical);
        a->rangeStart = a->rangeEnd = c.start;
        workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
            EXPECT_EQ(d.topDateEd->isHidden(), !c.shown);
            EXPECT_EQ(d.bottomTimeEd->isHidden(), !c.shown);
            EXPECT_EQ(d.topDateEd->date().daysTo(d.bottomDateEd->date()), 6);
        });
        EXPECT_LT(a->rangeStart, a->rangeEnd);
    }

    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        d.hasTimelineChkBox->click();
        EXPECT_TRUE(d.timelinePanel->isHidden());
    });
    EXPECT_FALSE(panel->hasTimeline());
    EXPECT_EQ(panel->coordinateSystem(), nullptr) << "an empty coordinate system is dropped";
}

// A manual range whose top is not earlier than its bottom is refused: the message, the range
// unchanged, the Timeline page kept in front and the dialog kept open, until the source is the
// outer panel.
TEST_F(TpanelTimelineTest, UpwardRangeIsRefused) {
    TcsAxis* a = panel->ensureTimeline();
    a->setRange(timelineUtc(*a, 2026, 5, 1, 0, 0), timelineUtc(*a, 2026, 5, 2, 0, 0));
    const long double start = a->rangeStart, end = a->rangeEnd;
    doc->save();
    bool stayedOpen = false;
    workDialogOf<TpanelPropsDlg>([&] { panel->visualPropsCmd(); }, [&](TpanelPropsDlg& d) {
        d.pages->setCurrentWidget(d.timelineTS);
        setTimelineEnd(d.topDateEd, d.topTimeEd, 2026, 5, 3, 12, 0);
        setTimelineEnd(d.bottomDateEd, d.bottomTimeEd, 2026, 5, 3, 12, 0);
        const std::vector<std::string> shown = boxesOf([&] { d.previewBtn->click(); });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "Required: Time progression from Top to Bottom");
        EXPECT_EQ(a->rangeStart, start);
        EXPECT_EQ(a->rangeEnd, end);

        EXPECT_EQ(boxesOf([&] { d.pages->setCurrentWidget(d.fieldTS); }).size(), 1u);
        EXPECT_EQ(d.pages->currentWidget(), d.timelineTS) << "the page change is refused";
        EXPECT_EQ(boxesOf([&] { d.closeDlgBtn->click(); }).size(), 1u);
        stayedOpen = d.isVisible();

        pickEntry(d.sourceCBox, "Outer panel");
        d.pages->setCurrentWidget(d.fieldTS);
        EXPECT_EQ(d.pages->currentWidget(), d.fieldTS);
    });
    EXPECT_TRUE(stayedOpen) << "closing is refused";
    EXPECT_TRUE(a->flags & 0x40);
    expectOneStepBackRestores();
}

}  // namespace trevix::testing
