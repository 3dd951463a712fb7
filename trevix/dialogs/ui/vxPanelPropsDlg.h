// The panel's properties dialog: the caption (layout, pen, fill, text, corners, list marker) and
// the field (pen on all sides or apart from the top, fill, corners), each written at once.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TosPanel;
class TfillStyleFrame;
class TpenStyleFrame;
class TvxCheckBox;
class TvxCloseDlgBtn;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxPageControl;
class TvxSpacedBtn;

class TbgzEffectFrame;
class TLitEdgeFrame;
class TPNSubSpacingFrame;
class TsubsFrame;

class TpanelPropsDlg : public TvxDlg {
    Q_OBJECT

public:
    // The caption layout codes in the order of the layout list.
    static constexpr uint8_t layoutCodes[] = {4, 3, 2, 0, 1};

    explicit TpanelPropsDlg(QWidget* parent = nullptr);
    ~TpanelPropsDlg() override;

    void setEvents() override;
    void bind(TosPanel& panel);

    TvxPageControl* pages = nullptr;
    QWidget* captionTS = nullptr;
    QWidget* fieldTS = nullptr;
    TvxDropDown* layoutCBox = nullptr;
    TvxSpacedBtn* posmaBtn = nullptr;
    TvxGroupBox* capPenGrpBox = nullptr;
    TpenStyleFrame* capPenFrame = nullptr;
    TvxGroupBox* capFillGrpBox = nullptr;
    TfillStyleFrame* capFillFrame = nullptr;
    TvxGroupBox* textGrpBox = nullptr;
    TvxCheckBox* textVisibleChkBox = nullptr;
    TvxColorBtn* textBackBtn = nullptr;
    TvxDropDown* capCornerCBox = nullptr;
    TvxDropDown* sidesCBox = nullptr;
    TpenStyleFrame* fieldPenFrame = nullptr;
    TvxSpacedBtn* topPenBtn = nullptr;
    TfillStyleFrame* fieldFillFrame = nullptr;
    TvxDropDown* fieldCornerCBox = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
    // The lit edge on the field page and the pages of the sub-panes, the position in a tree and
    // the effect (vxPanelFramePages.cpp).
    TLitEdgeFrame* fieldEdgeFrame = nullptr;
    QWidget* subsTS = nullptr;
    TsubsFrame* subsFrame = nullptr;
    QWidget* coordTS = nullptr;
    TPNSubSpacingFrame* PNSubSpacingFrame = nullptr;
    QWidget* effTS = nullptr;
    TbgzEffectFrame* bgzEffectFrame = nullptr;

protected:
    void done(int result) override;

private:
    void fillCaption();
    void fillField();
    void panelChanged();
    void addFramePages();
    void bindFramePages();
    // The effective layout allows a separate top pen of the field.
    bool topPenAllowed();
    TosPanel* panel_ = nullptr;
    bool textWasVisible_ = true;
    bool filling_ = false;
};

}  // namespace trevix
