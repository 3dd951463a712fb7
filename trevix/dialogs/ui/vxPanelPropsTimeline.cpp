// The panel dialog's "Timeline" page: whether the panel has a time axis, the range it shows (set
// by hand or taken from the outer panel) and its ticks, labels and grid.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxAxis.h"
#include "trevix/dialogs/ui/vxDlgGrid.h"
#include "trevix/dialogs/ui/vxPanelPropsDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxTzFrame.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

// The axis takes its range from the nearest outer panel with a time axis of its own.
constexpr uint16_t timelineLinked = 0x40;
// Six days: the bottom shown below "now" when the axis has no range to show.
constexpr long double timelineDefaultSpan = 518400;

struct TtimelineLabelDistance {
    const char* caption;
    double code;
};

constexpr TtimelineLabelDistance timelineLabelDistances[] = {
    {"Auto", -1.1},      {"15 min", -0.02},  {"30 min", -0.03},  {"1 hour", -0.04},  {"2 hours", -0.05},
    {"12 hours", -0.08}, {"1 day", -0.1},    {"1 week", -0.15},  {"1 month", -0.2},  {"2 months", -0.21},
    {"1 year", -0.25},   {"2 years", -0.26}, {"4 years", -0.28}, {"5 years", -0.29}, {"10 years", -0.34},
};

TtimeZone timelineZoneOf(const TcsAxis& a) {
    TzoneCode code;
    a.format->zone(code);
    TtimeZone zone;
    zone.offset = code.offset;
    zone.rule = code.rule;
    return zone;
}

// A point in time (seconds) as a date and a time of day; false outside the pickers' calendar.
bool timelineToPickers(long double s, QDate& date, QTime& time) {
    if (!std::isfinite(s)) return false;
    int32_t y = 0, m = 0, d = 0;
    decodeDateSeconds(s, y, m, d);
    if (y < 1 || y > 9999) return false;
    date = QDate(y, m, d);
    if (!date.isValid()) return false;
    const long double ms = std::floor((s - encodeDateSeconds(y, m, d)) * 1000 + 0.5L);
    time = QTime::fromMSecsSinceStartOfDay(int(std::clamp<long double>(ms, 0, 86399999)));
    return true;
}

long double timelineFromPickers(const TvxDateTimePicker* date, const TvxDateTimePicker* time) {
    const QDate d = date->date();
    return encodeDateSeconds(d.year(), d.month(), d.day()) + time->time().msecsSinceStartOfDay() / 1000.0L;
}

TvxDateTimePicker* timelineDateEdit(QWidget* parent) {
    auto* ed = new TvxDateTimePicker(parent);
    ed->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    ed->setDisplayFormat("yyyy-MM-dd");
    ed->setCalendarPopup(true);
    return ed;
}

TvxDateTimePicker* timelineTimeEdit(QWidget* parent) {
    auto* ed = new TvxDateTimePicker(parent);
    ed->setDisplayFormat("HH:mm:ss");
    return ed;
}

}  // namespace

void TpanelPropsDlg::addTimelinePage() {
    timelineTS = new QWidget;
    auto* pageL = new QVBoxLayout(timelineTS);
    hasTimelineChkBox = captionedCheckBox(timelineTS, "Has timeline");
    pageL->addWidget(hasTimelineChkBox);

    timelinePanel = new QWidget(timelineTS);
    auto* panelL = new QHBoxLayout(timelinePanel);
    panelL->setContentsMargins(0, 0, 0, 0);

    auto* rangeGrp = titledGroupBox(timelinePanel, "Time range");
    auto* rangeL = new QGridLayout(rangeGrp);
    sourceCBox = new TvxDropDown(rangeGrp);
    sourceCBox->addItem("Manual range");
    sourceCBox->addItem("Outer panel");
    topDateEd = timelineDateEdit(rangeGrp);
    topTimeEd = timelineTimeEdit(rangeGrp);
    bottomDateEd = timelineDateEdit(rangeGrp);
    bottomTimeEd = timelineTimeEdit(rangeGrp);
    previewBtn = captionedButton(rangeGrp, "Preview");
    timelineHelpBtn = new TvxHelpBtn(rangeGrp);
    timelineHelpBtn->setHelpTitle("Timeline");
    timelineHelpBtn->addHelpText(117);
    rangeL->addWidget(captionLabel(rangeGrp, "Source:"), 0, 0);
    rangeL->addWidget(sourceCBox, 0, 1, 1, 2);
    rangeL->addWidget(timelineHelpBtn, 0, 3);
    addCaptionedRow(rangeL, 1, "Top:", {topDateEd, topTimeEd});
    addCaptionedRow(rangeL, 2, "Bottom:", {bottomDateEd, bottomTimeEd});
    rangeL->addWidget(previewBtn, 3, 1);
    tzFrame = new TtzFrame(rangeGrp);
    tzFrame->init();
    rangeL->addWidget(tzFrame, 4, 0, 1, 4);
    panelL->addWidget(rangeGrp);

    auto* tickGrp = new TvxGroupBox(timelinePanel);
    auto* tickL = new QGridLayout(tickGrp);
    tickColorBtn = new TvxColorBtn(tickGrp);
    gridColorBtn = new TvxColorBtn(tickGrp);
    labelDistCBox = new TvxDropDown(tickGrp);
    for (const TtimelineLabelDistance& d : timelineLabelDistances) labelDistCBox->addItem(d.caption);
    visibleTicksCBox = dropDownList(tickGrp, {"All ticks", "Label ticks only", "No ticks"});
    tickHelpBtn = new TvxHelpBtn(tickGrp);
    tickHelpBtn->setHelpTitle("Timeline");
    tickHelpBtn->addHelpText(118);
    addCaptionedRow(tickL, 0, "Tick color:", {tickColorBtn, tickHelpBtn});
    addCaptionedRow(tickL, 1, "Grid color:", {gridColorBtn});
    tickL->addWidget(captionLabel(tickGrp, "Min. label distance:"), 2, 0);
    tickL->addWidget(labelDistCBox, 2, 1, 1, 2);
    tickL->addWidget(captionLabel(tickGrp, "Visible ticks:"), 3, 0);
    tickL->addWidget(visibleTicksCBox, 3, 1, 1, 2);
    panelL->addWidget(tickGrp);

    pageL->addWidget(timelinePanel);
    pageL->addStretch();
    pages->addTab(timelineTS, "Timeline");
}

void TpanelPropsDlg::setTimelineEvents() {
    hasTimelineChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (timelineFilling_ || !panel_) return;
        if (on)
            startTimeline();
        else
            panel_->removeTimeline();
        fillTimeline();
        panelChanged();
    };
    sourceCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i >= 0) timelineChanged();
    };
    connect(previewBtn, &QPushButton::clicked, this, [this] { timelineChanged(); });
    // A new zone keeps the range's moments; the pickers show them in the new local time.
    tzFrame->onChange = [this](TtzFrame& frame) {
        TcsAxis* a = panel_ ? panel_->axis(TosPanel::axisVertical) : nullptr;
        if (timelineFilling_ || !a) return;
        TzoneCode code;
        code.offset = frame.offset();
        code.rule = frame.rule();
        a->format->setZone(code);
        panel_->updateAxes();
        fillTimeline();
        panelChanged();
    };
    frameOnColor(tickColorBtn, [this](uint32_t c) {
        TcsAxis* a = panel_ ? panel_->axis(TosPanel::axisVertical) : nullptr;
        if (timelineFilling_ || !a || c == 0) return;
        a->tickPen->setColor(c);
        a->linePen->setColor(c);
        timelineChanged();
    });
    frameOnColor(gridColorBtn, [this](uint32_t c) {
        TcsAxis* a = panel_ ? panel_->axis(TosPanel::axisVertical) : nullptr;
        if (timelineFilling_ || !a) return;
        if (c == 0) {
            a->flags &= uint16_t(~TcsAxis::flagGrid);
            a->gridPen->setNone();
        } else {
            a->flags |= TcsAxis::flagGrid;
            a->gridPen->setColorWidth(c, TvxSysBase::thinPenWidth);
        }
        timelineChanged();
    });
    labelDistCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TcsAxis* a = panel_ ? panel_->axis(TosPanel::axisVertical) : nullptr;
        if (timelineFilling_ || !a || i < 0 || i >= int(std::size(timelineLabelDistances))) return;
        a->labelSpacing = timelineLabelDistances[i].code;
        timelineChanged();
    };
    visibleTicksCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TcsAxis* a = panel_ ? panel_->axis(TosPanel::axisVertical) : nullptr;
        if (timelineFilling_ || !a || i < 0) return;
        // Minor ticks stand for "all ticks"; no ticks at all is a tick length of zero.
        a->tickLength = i == 2 ? 0.0 : -1.0;
        a->minorTicks = i == 0 ? -1 : 0;
        timelineChanged();
    };
    // Leaving the page applies it; a range that cannot be applied keeps the page in front.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        const int before = shownPage_;
        shownPage_ = index;
        if (!panel_ || before != pages->indexOf(timelineTS) || index == before) return;
        if (applyTimeline()) panelChanged();
    });
}

void TpanelPropsDlg::startTimeline() {
    const bool fresh = !panel_->hasTimeline();
    TcsAxis* a = panel_->ensureTimeline();
    if (!fresh || !a) return;
    // A new time axis has its default range, which runs up the page; the page offers the one it
    // shows for an axis without a range, six days down from now, so that closing can store it.
    const TtimeZone zone = timelineZoneOf(*a);
    const long double now = localToUtc(zone, nowSeconds());
    a->setRangeChecked(now, now + timelineDefaultSpan);
    panel_->updateAxes();
}

void TpanelPropsDlg::fillTimeline() {
    if (!panel_) return;
    timelineFilling_ = true;
    TcsAxis* a = panel_->axis(TosPanel::axisVertical);
    hasTimelineChkBox->setCheckedSilently(a != nullptr);
    timelinePanel->setVisible(a != nullptr);
    if (a) {
        const bool linked = a->flags & timelineLinked;
        sourceCBox->setCurrentIndex(linked ? 1 : 0);
        const long double now = nowSeconds();
        QDate topDate, bottomDate;
        QTime topTime, bottomTime;
        const bool valid = a->isRangeValid();
        const TtimeZone zone = timelineZoneOf(*a);
        if (!valid || !timelineToPickers(utcToLocal(zone, a->rangeStart), topDate, topTime) ||
            !timelineToPickers(utcToLocal(zone, a->rangeEnd), bottomDate, bottomTime)) {
            timelineToPickers(now, topDate, topTime);
            timelineToPickers(now + timelineDefaultSpan, bottomDate, bottomTime);
        }
        tzFrame->setZone(uint32_t(uint16_t(zone.offset)) | uint32_t(uint8_t(zone.rule)) << 16);
        tzFrame->setEnabled(!linked);
        topDateEd->setDate(topDate);
        topTimeEd->setTime(topTime);
        bottomDateEd->setDate(bottomDate);
        bottomTimeEd->setTime(bottomTime);
        for (QWidget* w : std::initializer_list<QWidget*>{topDateEd, topTimeEd, bottomDateEd, bottomTimeEd}) {
            w->setVisible(valid);
            w->setEnabled(!linked);
        }
        frameShowColor(tickColorBtn, a->tickPen->color, false);
        frameShowColor(gridColorBtn, (a->flags & TcsAxis::flagGrid) ? a->gridPen->color : 0, true);
        // A stored distance that matches none of the entries shows "Auto".
        int distance = 0;
        for (int i = 0; i < int(std::size(timelineLabelDistances)); ++i)
            if (std::abs(a->labelSpacing - timelineLabelDistances[i].code) < 1e-7) distance = i;
        labelDistCBox->setCurrentIndex(distance);
        visibleTicksCBox->setCurrentIndex(a->tickLength == 0 ? 2 : a->minorTicks != 0 ? 0 : 1);
    }
    timelineFilling_ = false;
}

bool TpanelPropsDlg::applyTimeline() {
    TcsAxis* a = panel_ ? panel_->axis(TosPanel::axisVertical) : nullptr;
    if (!a) return true;
    const bool outer = sourceCBox->currentIndex() == 1;
    if (outer)
        a->flags |= timelineLinked;
    else
        a->flags &= uint16_t(~timelineLinked);
    if (!outer) {
        const TtimeZone zone = timelineZoneOf(*a);
        const long double top = localToUtc(zone, timelineFromPickers(topDateEd, topTimeEd));
        const long double bottom = localToUtc(zone, timelineFromPickers(bottomDateEd, bottomTimeEd));
        if (!(top < bottom)) {
            showInformation("Required: Time progression from Top to Bottom");
            pages->setCurrentWidget(timelineTS);
            return false;
        }
        a->setRangeChecked(top, bottom);
    }
    panel_->updateAxes();
    return true;
}

void TpanelPropsDlg::timelineChanged() {
    if (timelineFilling_ || !panel_) return;
    if (applyTimeline()) fillTimeline();
    panelChanged();
}

}  // namespace trevix
