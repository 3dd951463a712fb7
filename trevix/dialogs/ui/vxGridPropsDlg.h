// The table's properties dialog: caption layout and text, the border around the grid and the
// spacing between cells, each written into the table at once.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/dialogs/ui/vxPagedDlg.h"

namespace trevix {

class TosGrid;
class TvxCheckBox;
class TvxColorBtn;
class TvxComboBox;
class TvxDropDown;
class TvxGroupBox;
class TvxHelpBtn;
class TvxLabel;
class TvxSpacedBtn;
class TpenStyleFrame;
class TfillStyleFrame;
class TsubsFrame;
class TPNSubSpacingFrame;
class TbgzEffectFrame;

class TgridPropsDlg : public TpagedDlg {
    Q_OBJECT

public:
    explicit TgridPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    virtual void setGrid(TosGrid& table);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A width combo's text as a width in doc units: a number of standard lengths, clamped to 0 to
    // 1000 of them; notANumber when the text is none.
    static double widthFromText(const std::string& text, double notANumber);
    // A width in doc units as the combo shows it: standard lengths, at most two decimals.
    static std::string textOfWidth(double units);

    QWidget* captionTS = nullptr;
    QWidget* gridTS = nullptr;
    TvxDropDown* layoutCBox = nullptr;
    TvxSpacedBtn* posmaBtn = nullptr;
    TvxGroupBox* topBackPenGrpBox = nullptr;
    TpenStyleFrame* topBackPenFrame = nullptr;
    TvxGroupBox* topBackFillGrpBox = nullptr;
    TfillStyleFrame* topBackFillFrame = nullptr;
    TvxGroupBox* QGrpBox = nullptr;
    TvxCheckBox* QVisibleChkBox = nullptr;
    TvxLabel* QbackColorLbl = nullptr;
    TvxColorBtn* QbackColorBtn = nullptr;
    TvxHelpBtn* captionHelpBtn = nullptr;
    TvxComboBox* borderWCBox = nullptr;
    TvxColorBtn* borderColorBtn = nullptr;
    TvxComboBox* borderSpWCBox = nullptr;
    TvxColorBtn* borderSpColorBtn = nullptr;
    TvxDropDown* bcSpacingWCBox = nullptr;
    QWidget* subsTS = nullptr;
    TsubsFrame* subsFrame = nullptr;
    QWidget* coordTS = nullptr;
    TvxDropDown* posCBox = nullptr;
    TPNSubSpacingFrame* PNSubSpacingFrame = nullptr;
    QWidget* effTS = nullptr;
    TbgzEffectFrame* bgzEffectFrame = nullptr;

private:
    void refreshCaptionTab(QObject* sender);
    void refreshGridTab();
    void applyOutlineWidth();
    void applyPaddingWidth();
    void refreshView();

    TosGrid* grid_ = nullptr;
};

}  // namespace trevix
