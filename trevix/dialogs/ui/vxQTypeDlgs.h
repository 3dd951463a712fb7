// The quantity dialog's helpers: the chooser of quantity types grouped by field, the editor of a
// value's raw base-unit exponents, the decimal separator and the money preferences.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "trevix/quantities/vxQSymbols.h"
#include "trevix/uikit/ui/vxDlg.h"

class QListWidget;
class QGroupBox;

namespace trevix {

class TvxCancelDlgBtn;
class TvxCloseDlgBtn;
class TvxDropDown;
class TvxHelpBtn;
class TvxOkDlgBtn;
class TvxPageControl;
class TvxSpacedBtn;
class TvxSpinEditFloat;
class TvxValueFormat;

// "Quantity Types": six lists, one per field; a row is the type's name padded to 38 characters,
// then the type's alternative units.
class TQvtDlg : public TvxDlg {
    Q_OBJECT

public:
    static constexpr int nameWidth = 38;
    struct Ttab {
        const char* caption;
        std::vector<uint16_t> types;
    };
    // The tabs with their types, in their order.
    static const std::vector<Ttab>& tabs();
    // The row of a type as the lists show it.
    static QString rowText(uint16_t qtype);

    explicit TQvtDlg(QWidget* parent = nullptr);

    void setEvents() override;
    // The type selected when the dialog opens; after OK the type chosen last in any list.
    void setType(uint16_t qtype);
    uint16_t type() const { return type_; }

    TvxPageControl* book = nullptr;
    QListWidget* mainLv = nullptr;
    QListWidget* eLv = nullptr;
    QListWidget* emrLv = nullptr;
    QListWidget* photoLv = nullptr;
    QListWidget* chemLv = nullptr;
    QListWidget* atomLv = nullptr;
    TvxOkDlgBtn* closeDlgBtn = nullptr;
    TvxCancelDlgBtn* cancelBtn = nullptr;

private:
    std::array<QListWidget*, 6> lists() const { return {mainLv, eLv, emrLv, photoLv, chemLv, atomLv}; }
    uint16_t type_ = 0;
};

// "Base-Unit Exponents (Dimension)": the eight exponents of a value's unit, changed at once; a
// preview hands the change to the opener, Undo puts back what the dialog was opened with.
class TuPwrsDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TuPwrsDlg(QWidget* parent = nullptr);
    ~TuPwrsDlg() override;

    void setEvents() override;
    void openOn(TvxValueFormat& format, std::function<void()> preview);
    // The exponent of dimension 1 to 8 as the field edited it.
    void exponentEdited(int dim, double value);
    void undo();
    void runPreview();
    bool previewPending() const { return pending_; }
    void done(int result) override;

    std::array<TvxSpinEditFloat*, 8> exponentEds{};  // meterEd ... moneyEd
    TvxSpacedBtn* undoBtn = nullptr;
    TvxSpacedBtn* previewBtn = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void showExponents();
    void updateButtons();

    TvxValueFormat* format_ = nullptr;
    std::unique_ptr<TvxValueFormat> saved_;
    std::function<void()> preview_;
    bool pending_ = false;
    bool filling_ = false;
};

// "Trevix-Setting: Preferred Decimal Separator": 0 the point, 1 the comma.
class TprefQNumDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TprefQNumDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void setChoice(uint8_t choice);
    uint8_t choice() const { return choice_; }

    TvxDropDown* fracSepCBox = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

private:
    uint8_t choice_ = 0;
};

// "Trevix Settings / Money": the home currency and the currencies the generic signs stand for.
class TprefMoneyDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TprefMoneyDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void openWith(const TmoneyPrefs& prefs);
    const TmoneyPrefs& prefs() const { return prefs_; }

    TvxDropDown* homeCBox = nullptr;
    QGroupBox* symbolGrp = nullptr;
    TvxDropDown* dollarCBox = nullptr;
    TvxDropDown* poundCBox = nullptr;
    TvxDropDown* yenCBox = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

private:
    TmoneyPrefs prefs_;
    std::vector<std::u16string> homeTexts_;
};

}  // namespace trevix
