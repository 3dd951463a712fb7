// The cell dialogs: borders, margin, back shape, object pads and object position of the table's
// current cell, or of every selected cell. The controls edit a working copy of the cell; each
// change is carried to the target at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "trevix/uikit/ui/vxDlg.h"

class QAbstractButton;

namespace trevix {

class TosGrid;
class TosGridCell;
class TfillStyleFrame;
class TLitEdgeFrame;
class TpenStyleFrame;
class TvxCheckBox;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxHelpBtn;
class TvxSpacedBtn;
class TvxPageControl;

class TcellPropsDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TcellPropsDlg(QWidget* parent = nullptr);
    ~TcellPropsDlg() override;

    void setEvents() override;
    virtual void bind(TosGrid& table, TosGridCell* cell, bool everySelected);
    TosGridCell& workingCell() const { return *work_; }

    TvxPageControl* pages = nullptr;
    QWidget* borderPage = nullptr;
    QWidget* marginPage = nullptr;
    QWidget* backPage = nullptr;
    QWidget* padPage = nullptr;
    QWidget* positionPage = nullptr;
    // Left, top, right, bottom.
    std::array<TvxDropDown*, 4> borderKindBox{};
    std::array<TvxColorBtn*, 4> borderColorBtn{};
    TvxDropDown* marginBox = nullptr;
    TvxColorBtn* marginColorBtn = nullptr;
    TvxDropDown* backShapeBox = nullptr;
    TvxDropDown* cornerSizeBox = nullptr;
    TpenStyleFrame* backPenFrame = nullptr;
    TfillStyleFrame* backFillFrame = nullptr;
    TLitEdgeFrame* backEdgeFrame = nullptr;
    // The colour of the object in the cell, under the back fill: whether a colour given to the
    // cell may spread to it, and the colour given to it alone.
    TvxGroupBox* objColorGrpBox = nullptr;
    TvxDropDown* spreadCBox = nullptr;
    TvxColorBtn* objColorBtn = nullptr;
    TvxSpacedBtn* changeColorBtn = nullptr;
    TvxHelpBtn* objColorHelpBtn = nullptr;
    std::array<TvxDropDown*, 4> padBox{};
    std::array<QAbstractButton*, 9> positionBtn{};
    TvxCheckBox* autoLayoutChkBox = nullptr;
    TvxHelpBtn* bottomHelpBtn = nullptr;

private:
    void fillBorderSide(uint8_t side);
    void fillMargin();
    void fillBack();
    void fillObjectColor();
    void fillPads();
    void fillPosition();
    // Carries the changed setting to the target and repaints.
    void carryBorder(uint8_t side);
    void carryMargin();
    void carryRadius();
    void carryPads(uint8_t side);
    void carryPen();
    void carryFill();
    void carryEdge();
    void carrySpread();
    void carryObjectColor(Tcolor32 color);
    void carryPosition();
    void changedTarget();
    // What the work cell now holds goes to every selected cell (toSelected, given the table) or to
    // the one cell (toCell); then the table repaints.
    template <class ToSelected, class ToCell>
    void carry(ToSelected toSelected, ToCell toCell);

    TosGrid* table_ = nullptr;
    TosGridCell* cell_ = nullptr;
    bool everySelected_ = false;
    std::unique_ptr<TosGridCell> work_;
};

// The same dialog showing its back page, its object-position page or its border page first.
class TcellBackDlg : public TcellPropsDlg {
    Q_OBJECT

public:
    using TcellPropsDlg::TcellPropsDlg;
    void bind(TosGrid& table, TosGridCell* cell, bool everySelected) override;
};

class TcellTincoDlg : public TcellPropsDlg {
    Q_OBJECT

public:
    using TcellPropsDlg::TcellPropsDlg;
    void bind(TosGrid& table, TosGridCell* cell, bool everySelected) override;
};

class TcellBorderDlg : public TcellPropsDlg {
    Q_OBJECT

public:
    using TcellPropsDlg::TcellPropsDlg;
    void bind(TosGrid& table, TosGridCell* cell, bool everySelected) override;
};

}  // namespace trevix
