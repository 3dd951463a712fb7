// The connector's properties dialog: every control writes into the connector at once and the view
// is redrawn; the connector's command opens the history step that takes back everything done here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "trevix/dialogs/ui/vxPagedDlg.h"

class QWidget;

namespace trevix {

class TexPenPop;
class TpenStyle;
class TwrMergeMatchPop;
class Twr;
class TarrowFrame;
class TpenStyleFrame;
class TvxCheckBox;
class TvxDropDown;
class TvxGroupBox;
class TvxHelpBtn;
class TvxLabel;
class TvxSpacedBtn;
class TvxSpinEditFloat;

class TwrPropsDlg : public TpagedDlg {
    Q_OBJECT

public:
    // The gap lengths the gap combos offer after "Auto", in millimetres.
    static constexpr std::array<double, 16> gapValues = {0, 0.5, 1, 1.5, 2, 3, 4, 5, 6, 8, 10, -0.25, -0.35, -0.5, -0.7, -1};

    explicit TwrPropsDlg(QWidget* parent = nullptr);
    ~TwrPropsDlg() override;

    void setEvents() override;
    void setConnector(Twr& connector);
    Twr* connector() const { return wr_; }

    // The tabs and the controls, for the tests and the layout.
    QWidget* penTS = nullptr;
    QWidget* arrowsTS = nullptr;
    QWidget* textTS = nullptr;
    QWidget* otherTS = nullptr;
    QWidget* heightTS = nullptr;
    TvxGroupBox* penGrpBox = nullptr;
    TpenStyleFrame* penFrame = nullptr;
    TvxSpacedBtn* exPenBtn = nullptr;
    TvxGroupBox* i2rcmGrpBox = nullptr;
    TvxDropDown* i2StyleGrpCBox = nullptr;
    TvxDropDown* i2StyleCBox = nullptr;
    TvxSpacedBtn* taperRevBtn = nullptr;
    TvxHelpBtn* i2rcmHelpBtn = nullptr;
    TvxHelpBtn* i3penHelpBtn = nullptr;
    TvxGroupBox* i3rcmGrpBox = nullptr;
    TvxDropDown* i3rcmCBox = nullptr;
    TvxSpinEditFloat* radiusEd = nullptr;
    TvxSpacedBtn* i3rcmAsVxDefaultBtn = nullptr;
    TarrowFrame* LArrowFrame = nullptr;
    TarrowFrame* RArrowFrame = nullptr;
    TvxGroupBox* i3MergeGrpBox = nullptr;
    TvxDropDown* MergeCBox = nullptr;
    TvxSpacedBtn* MergeMatchBtn = nullptr;
    TvxSpacedBtn* MergeDlgBtn = nullptr;
    TvxGroupBox* LArrowGrpBox = nullptr;
    TvxGroupBox* RArrowGrpBox = nullptr;
    TvxLabel* LGapLbl = nullptr;
    TvxLabel* RGapLbl = nullptr;
    TvxDropDown* LGapCBox = nullptr;
    TvxDropDown* RGapCBox = nullptr;
    TvxCheckBox* QVisibleChkBox = nullptr;
    TvxCheckBox* distValueChkBox = nullptr;
    TvxSpacedBtn* distValueBtn = nullptr;
    TvxDropDown* qSideCBox = nullptr;
    TvxGroupBox* qSegGrpBox = nullptr;
    TvxDropDown* qSegCBox = nullptr;
    TvxDropDown* qRelSegCBox = nullptr;
    TvxCheckBox* horizQChkBox = nullptr;
    TvxDropDown* qOffsetCBox = nullptr;
    TvxSpinEditFloat* qOffsetEd = nullptr;
    // The range beside qOffsetEd, shown with it.
    TvxLabel* qOffsetRangeLbl = nullptr;
    TvxDropDown* LinesPlacingCBox = nullptr;
    TvxHelpBtn* labelHelpBtn = nullptr;
    TvxDropDown* emTwigCBox = nullptr;
    TvxSpacedBtn* emTwigAsVxDefaultBtn = nullptr;
    TvxHelpBtn* otherHelpBtn = nullptr;
    TvxSpinEditFloat* distRHeightEd = nullptr;

    // The pen suggestions from the joined objects ("e."): the popup filled anew, and its showing
    // under the button.
    TexPenPop* penSuggestions();
    void showPenSuggestions();
    // "Equal Style": the matchings the end chosen in MergeCBox offers, filled anew, and their
    // showing under the button.
    TwrMergeMatchPop* equalStylePop();
    void showEqualStyle();
    // "Details": the merge line of the chosen end, shown in place of this dialog.
    void showMergeDetails();
    // "Length": the length label's value format, shown in place of this dialog.
    void editLengthFormat();
    // The connector's end that MergeCBox stands for.
    uint8_t mergeEnd() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void fillPenFrame();
    void fillForm();
    // The line forms of the Form group: uniform width or taper.
    void fillStyleBox();
    void applyStyle(int index);
    void fillOther();
    void fillCorners();
    void fillMerge();
    void fillArrows();
    void fillLabel();
    void fillSegment();
    void refreshView();
    // The end whose symbol the left (top) or right (bottom) arrow group shows.
    uint8_t endOfGroup(bool first) const;
    void fillGap(TvxDropDown* box, uint8_t end);
    void applyGap(bool first, int index);
    void arrowChanged(bool newType);
    void applyLabelSide(int index);
    bool isDistance() const;

    Twr* wr_ = nullptr;
    std::unique_ptr<TexPenPop> exPenPop_;
    std::unique_ptr<TwrMergeMatchPop> mergePop_;
    // The pen as it was when the dialog opened.
    std::unique_ptr<TpenStyle> penCopy_;
    bool closed_ = false;
    bool madeArrow_[2] = {false, false};
};

}  // namespace trevix
