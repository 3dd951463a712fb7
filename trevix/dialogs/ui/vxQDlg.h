// "Quantity Q": the type, number format, unit and value of one quantity, either a quantity in a
// doc (reached through the object that owns it) or a bare value format. Every change applies at
// once; the object command around it makes all of them one undo step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "trevix/uikit/ui/vxDlg.h"

class QFrame;
class QScrollArea;

namespace trevix {

class T2obj;
class TvxCheckBox;
class TvxCloseDlgBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxHelpBtn;
class TvxQ;
class TvxSpacedBtn;
class TvxSpinEditFloat;
class TvxValueFormat;

class TQDlg : public TvxDlg {
    Q_OBJECT

public:
    // The types the list always offers, in their order.
    static const std::vector<uint16_t>& shortTypeList();
    enum : int { unitInvisible = 0, unitVisible = 1, unitVisibleFrontal = 2 };

    explicit TQDlg(QWidget* parent = nullptr);
    ~TQDlg() override;

    void setEvents() override;
    // The target: an object that owns a quantity, a quantity, or a bare format.
    void openFor(T2obj& obj);
    void openFor(TvxQ& q);
    void openFor(TvxValueFormat& format);

    // What the controls do.
    void typeChosen(uint16_t qtype);
    void moreTypes();
    void valueEdited(long double x);
    void digitsChosen(int index);
    void eModeChosen(int index);
    void groupingChanged(bool on);
    void displayUnitChosen(int index);
    void dimensionUnitChosen(int dim, int index);
    void ratioSideChosen(int side, int index);
    void ratioKindChosen(int index);
    void unitDisplayChosen(int index);
    void buildUnits();
    void decimalSeparator();
    void moneyPrefs();

    void refresh();
    // The quantity rewrites its text and size, the doc shows it.
    void apply();

    TvxQ* quantity() const { return q_; }
    TvxValueFormat* format() const;
    uint16_t currentType() const;

    TvxDropDown* valueTypeCBox = nullptr;
    TvxSpacedBtn* vtMoreBtn = nullptr;
    TvxSpacedBtn* prefMoneyBtn = nullptr;
    TvxGroupBox* nGrpBox = nullptr;
    TvxSpinEditFloat* numberEd = nullptr;
    TvxDropDown* fracDigitCBox = nullptr;
    TvxDropDown* expCBox = nullptr;
    TvxCheckBox* thSepChkBox = nullptr;
    TvxSpacedBtn* prefNumBtn = nullptr;
    TvxHelpBtn* nHelpBtn = nullptr;
    TvxGroupBox* uGrpBox = nullptr;
    TvxDropDown* altUnitCBox = nullptr;
    TvxDropDown* uDisplayCBox = nullptr;
    TvxHelpBtn* uHelpBtn = nullptr;
    TvxGroupBox* bUnitsGrpBox = nullptr;
    TvxSpacedBtn* uBuildBtn = nullptr;
    QScrollArea* buScrollBox = nullptr;
    // meterCBox, kgCBox, secCBox, ampereCBox, kelvinCBox, molCBox, candelaCBox, moneyCBox.
    std::array<TvxDropDown*, 8> dimCBoxes{};
    TvxDropDown* dimlessTCBox = nullptr;
    TvxDropDown* dimlessBCBox = nullptr;
    QFrame* divLineCtrl = nullptr;
    TvxDropDown* ratioVtCBox = nullptr;
    TvxSpacedBtn* showRvtBtnT = nullptr;
    TvxSpacedBtn* showRvtBtnB = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

private:
    void refreshTypes();
    void refreshNumber();
    void refreshUnit();
    void refreshValue();
    void refreshBaseUnits();
    void placeRow(QWidget* box, bool upper, int& upperX, int& lowerX);
    // The ratio of samples takes the unit code on its dimensionless term.
    void setRatioUnit(int32_t code);

    T2obj* obj_ = nullptr;
    TvxQ* q_ = nullptr;
    TvxValueFormat* bare_ = nullptr;
    bool filling_ = false;
    std::vector<int32_t> ratioCodes_[2];
};

// Shows the dialog on a bare value format.
void editQuantityFormat(TvxValueFormat& format, QWidget* parent = nullptr);

}  // namespace trevix
