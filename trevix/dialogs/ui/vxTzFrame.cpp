#include "trevix/dialogs/ui/vxTzFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/dialogs/ui/vxAboutDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

// ---- TvxDateTimePicker ----------------------------------------------------------------------------

TvxDateTimePicker::TvxDateTimePicker(QWidget* parent) : QDateTimeEdit(parent) {
    // The picker writes in its form's font.
    if (!testAttribute(Qt::WA_SetFont) && parent) setFont(parent->font());
}

// ---- TtzFrame -------------------------------------------------------------------------------------

TtzFrame::TtzFrame(QWidget* parent) : QWidget(parent) {
    auto* outer = frameColumn(this, "tzFrame");
    grp = new QGroupBox(QStringLiteral("is Local Time according:"), this);
    auto* row = new QHBoxLayout(grp);
    tzHCBox = new TvxDropDown(grp);
    tzMCBox = new TvxDropDown(grp);
    for (const char* m : {":00", ":15", ":30", ":45"}) tzMCBox->addItem(QString::fromUtf8(m));
    sRuleBtn = captionedButton(grp, QStringLiteral("Summer rule"));
    tzLabel = new TvxLinkLabel(grp);
    tzLabel->setText(QStringLiteral("www"));
    tzLabel->setToolTip(QStringLiteral("www.timeanddate.com/time/zones/"));
    helpBtn = new TvxHelpBtn(grp);
    row->addWidget(tzHCBox);
    row->addWidget(tzMCBox);
    row->addWidget(sRuleBtn);
    row->addWidget(tzLabel);
    row->addStretch(1);
    row->addWidget(helpBtn);
    outer->addWidget(grp);
    resize(280, 58);

    tzHCBox->onIndexChosen = [this](TvxComboBox*, int) {
        if (!filling_) zone();
    };
    tzMCBox->onIndexChosen = [this](TvxComboBox*, int) {
        if (!filling_) zone();
    };
    connect(sRuleBtn, &QPushButton::clicked, this, [this] { chooseRule(); });
    connect(tzLabel, &QLabel::linkActivated, this, [this](const QString&) {
        launchFile(QStringLiteral("http://") + tzLabel->toolTip(), this);
    });
    tzLabel->setTextFormat(Qt::RichText);
    tzLabel->setText(QStringLiteral("<a href=\"tz\">www</a>"));
}

void TtzFrame::init() {
    filling_ = true;
    tzHCBox->clear();
    for (int h = -13; h <= 13; ++h) {
        const char sign = h < 0 ? '-' : h == 0 ? ' ' : '+';
        const int a = std::abs(h);
        tzHCBox->addItem(QString(QChar(sign)) + (a < 10 ? QStringLiteral("0") : QString()) + QString::number(a));
    }
    filling_ = false;
    helpBtn->setHelp(grp->title(), 116);
    onChange = nullptr;
}

void TtzFrame::setZone(uint32_t zone) {
    offset_ = int16_t(zone & 0xFFFF);
    rule_ = uint8_t((zone >> 16) & 0xFF);
    const int hours = offset_ / 60;  // both parts carry the offset's sign
    const int minutes = offset_ % 60;
    filling_ = true;
    tzHCBox->setCurrentIndex(hours >= -13 && hours <= 13 ? hours + 13 : -1);
    tzMCBox->setCurrentIndex(std::abs(minutes) < 60 ? std::abs(minutes) / 15 : -1);
    filling_ = false;
}

uint32_t TtzFrame::zone() {
    const int hourIndex = tzHCBox->currentIndex();
    const int hours = hourIndex < 0 ? 0 : hourIndex - 13;
    const int minutes = std::max(0, tzMCBox->currentIndex()) * 15;
    // The hours' sign goes to the minutes too, so "-00" does not exist: -30 cannot be formed.
    const double total = hours * 60.0 + (hours < 0 ? -minutes : minutes);
    offset_ = int16_t(std::lround(total));
    if (onChange) onChange(*this);
    return uint32_t(uint16_t(offset_)) | uint32_t(rule_) << 16;
}

void TtzFrame::chooseRule() {
    TsummerRDlg dlg(this);
    dlg.initDlg();
    dlg.openWith(uint32_t(uint16_t(offset_)) | uint32_t(rule_) << 16);
    if (dlg.showModal() != 1) return;
    rule_ = dlg.rule();
    if (onChange) onChange(*this);
}

// ---- TsummerRDlg ----------------------------------------------------------------------------------

namespace {

const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

std::string monthName(int month) { return month >= 1 && month <= 12 ? monthNames[month - 1] : std::string(); }

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The shift written after a transition: "0:" and the minutes below an hour, "1" or "2" for whole
// hours, nothing otherwise.
std::string shiftText(int32_t minutes) {
    if (minutes >= 1 && minutes <= 59) return "0:" + std::to_string(minutes);
    if (minutes == 60) return "1";
    if (minutes == 120) return "2";
    return {};
}

std::string transitionText(const TzoneTransition& t, int32_t year) {
    std::string text = monthName(t.month) + "  ";
    if (year) {
        const long double at = transitionSeconds(t, year);
        int32_t y = 0, m = 0, d = 0;
        if (at != 0) decodeDateSeconds(at, y, m, d);
        text += std::to_string(d);
    } else {
        static const char* const ordinals[] = {"1st", "2nd", "3rd", "4th", "Last"};
        std::string day;
        weekdayName(t.weekday + 1, true, day);
        text += std::string(ordinals[std::clamp<int>(t.week, 1, 5) - 1]) + day;
    }
    return text + "  " + std::to_string(t.hour) + ":" + twoDigits(t.minute);
}

}  // namespace

std::string TsummerRDlg::ruleText(const TdaylightRule& r, int32_t year) {
    const std::string shift = shiftText(r.savingMinutes);
    std::string text = year ? std::to_string(year) + ":  " : std::string();
    text += transitionText(r.start, year);
    if (!shift.empty()) text += " (+" + shift + ")";
    text += "  /  " + transitionText(r.end, year);
    if (!shift.empty()) text += " (-" + shift + ")";
    return text;
}

TsummerRDlg::TsummerRDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "summerRDlg", QStringLiteral("Summer Rule"));
    CBox = new TvxDropDown(this);
    tyRangeLbl = new TvxLabel(this);
    rows->addWidget(CBox);
    rows->addWidget(tyRangeLbl);
    closeBtn = new TvxCloseDlgBtn(this);
    addButtonRow(*rows, {closeBtn});
    resize(388, 112);
    loaded();
}

void TsummerRDlg::setEvents() {
    TvxDlg::setEvents();
    CBox->onIndexChosen = [this](TvxComboBox*, int i) { ruleChosen(i); };
}

void TsummerRDlg::openWith(uint32_t zone) {
    offset_ = int16_t(zone & 0xFFFF);
    rule_ = uint8_t((zone >> 16) & 0xFF);
    CBox->clear();
    CBox->addItem(QStringLiteral("None"));
    for (int n = 1; n <= 10; ++n) {
        TdaylightRule r;
        if (!daylightRuleOf(offset_, n, r)) break;
        CBox->addItem(QString::fromStdString(ruleText(r)));
    }
    // A rule the table does not have for this offset shows as "None".
    ruleChosen(rule_ < CBox->count() ? rule_ : 0);
    CBox->setCurrentIndex(rule_);
}

void TsummerRDlg::ruleChosen(int index) {
    if (index < 0) return;
    rule_ = uint8_t(index);
    TdaylightRule r;
    if (index == 0 || !daylightRuleOf(offset_, index, r)) {
        tyRangeLbl->clear();
        return;
    }
    int32_t year = 0, month = 0, day = 0;
    decodeDateSeconds(nowSeconds(), year, month, day);
    tyRangeLbl->setText(QString::fromStdString(ruleText(r, year)));
}

}  // namespace trevix
