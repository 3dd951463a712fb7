// The time zone of a Date Time value: its offset from universal time and its summer-time rule,
// with the chooser of the rule; and the date-time picker used beside it for the dates and times
// of a time range.
#pragma once

#include <QDateTimeEdit>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QGroupBox;

namespace trevix {

class TvxCloseDlgBtn;
class TvxDropDown;
class TvxHelpBtn;
class TvxLabel;
class TvxLinkLabel;
class TvxSpacedBtn;
struct TdaylightRule;

class TvxDateTimePicker : public QDateTimeEdit {
    Q_OBJECT

public:
    explicit TvxDateTimePicker(QWidget* parent = nullptr);
};

// The zone frame: the hours (-13 .. +13) and quarter hours of the offset, and the rule.
class TtzFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int hourEntries = 27;  // -13 .. +13

    explicit TtzFrame(QWidget* parent = nullptr);

    void init();
    // 24 bits: the offset in minutes (signed, east positive) in the low 16, the rule in the high 8.
    void setZone(uint32_t zone);
    // The zone as the drop-downs give it; the change callback runs.
    uint32_t zone();
    int16_t offset() const { return offset_; }
    uint8_t rule() const { return rule_; }
    // "Summer rule": the rule chooser on the zone; on OK the rule changes.
    void chooseRule();

    std::function<void(TtzFrame&)> onChange;

    QGroupBox* grp = nullptr;
    TvxDropDown* tzHCBox = nullptr;
    TvxDropDown* tzMCBox = nullptr;
    TvxSpacedBtn* sRuleBtn = nullptr;
    TvxLinkLabel* tzLabel = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    int16_t offset_ = 0;
    uint8_t rule_ = 0;
    bool filling_ = false;
};

// "Summer Rule": "None" and the table's rules for the zone's offset.
class TsummerRDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TsummerRDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void openWith(uint32_t zone);
    uint8_t rule() const { return rule_; }
    void ruleChosen(int index);

    // The rule's text: the transitions as weekday rules, or, with a year, as the dates of that
    // year preceded by the year.
    static std::string ruleText(const TdaylightRule& r, int32_t year = 0);

    TvxDropDown* CBox = nullptr;
    TvxLabel* tyRangeLbl = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

private:
    int16_t offset_ = 0;
    uint8_t rule_ = 0;
};

}  // namespace trevix
