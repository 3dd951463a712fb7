// The item's properties dialog: the head (layout, fill, pen, relief, long head) and the frame
// shape drawn around the item's tree, each written into the item at once.
#pragma once

#include <array>

#include "trevix/dialogs/ui/vxPagedDlg.h"

namespace trevix {

class Tbitem;
class TfillStyleFrame;
class TpenStyleFrame;
class TvxCheckBox;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxLabel;
class TvxHelpBtn;
class TvxSpacedBtn;
class TvxSpinEditFloat;

class TbgzEffectFrame;
class TLcsFrame;
class TLitEdgeFrame;
class TPNSubSpacingFrame;
class TsubsFrame;

class TbitTreeDlg : public TpagedDlg {
    Q_OBJECT

public:
    // The frame kinds in the order of the kind list; code 7 is not offered.
    static constexpr uint8_t frameKinds[] = {0, 1, 4, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // The automatic entry of the frame's fill.
    static constexpr int32_t autoColorEntry = 2000;

    explicit TbitTreeDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(Tbitem& item);

    QWidget* headTS = nullptr;
    QWidget* frameTS = nullptr;
    TvxGroupBox* headGrpBox = nullptr;
    TvxSpacedBtn* layoutBtn = nullptr;
    TvxHelpBtn* headHelpBtn = nullptr;
    TvxGroupBox* fillPenGrpBox = nullptr;
    TvxColorBtn* fillColorBtn = nullptr;
    TvxDropDown* penCBox = nullptr;
    TvxColorBtn* penColorBtn = nullptr;
    TvxDropDown* reliefCBox = nullptr;
    TvxCheckBox* longChkBox = nullptr;
    TvxGroupBox* textBackGrpBox = nullptr;
    TvxColorBtn* textBackColorBtn = nullptr;
    TvxSpacedBtn* imageBtn = nullptr;
    TvxSpacedBtn* posmaBtn = nullptr;
    TvxDropDown* frameKindCBox = nullptr;
    TvxHelpBtn* frameHelpBtn = nullptr;
    TvxGroupBox* sizeGrpBox = nullptr;
    TvxDropDown* wModeCBox = nullptr;
    TvxSpinEditFloat* wMinEd = nullptr;
    TvxSpinEditFloat* wPaddingEd = nullptr;
    TvxDropDown* hModeCBox = nullptr;
    TvxSpinEditFloat* hMinEd = nullptr;
    TvxSpinEditFloat* hPaddingEd = nullptr;
    TvxGroupBox* framePenGrpBox = nullptr;
    TpenStyleFrame* framePenFrame = nullptr;
    TvxGroupBox* frameFillGrpBox = nullptr;
    TfillStyleFrame* frameFillFrame = nullptr;
    TvxColorBtn* autoColorBtn = nullptr;
    // The geometry of the frame's kind (vxBitTreeFramePages.cpp): up to four number fields, the
    // bracket's side, the star's point count, step and turn, the cloud's style, and "Reset".
    TvxGroupBox* geomGrpBox = nullptr;
    std::array<TvxLabel*, 4> geomLbl{};
    std::array<TvxSpinEditFloat*, 4> geomEd{};
    TvxDropDown* bracketSideCBox = nullptr;
    TvxDropDown* starNCBox = nullptr;
    TvxDropDown* starDCBox = nullptr;
    TvxDropDown* starTurnCBox = nullptr;
    TvxDropDown* cloudStyleCBox = nullptr;
    TvxSpacedBtn* geomResetBtn = nullptr;
    // The frames (vxBitTreeFramePages.cpp): the sub-pane group of the head page, the frame's lit
    // edge, and the pages "Position", "Transform" and "Effect".
    TvxSpacedBtn* subsBtn = nullptr;
    TvxGroupBox* subsGrpBox = nullptr;
    TsubsFrame* subsFrame = nullptr;
    TLitEdgeFrame* frameEdgeFrame = nullptr;
    // Page "Position": the item in free space (its extent copied for other objects) or in a tree
    // (the spacing of its sub-objects).
    QWidget* posTS = nullptr;
    TvxDropDown* posCBox = nullptr;
    TvxHelpBtn* posHelpBtn = nullptr;
    QWidget* freePosPanel = nullptr;
    TvxDropDown* rangeCBox = nullptr;
    TvxSpacedBtn* copyRangeBtn = nullptr;
    TPNSubSpacingFrame* PNSubSpacingFrame = nullptr;
    QWidget* lcsTS = nullptr;
    TLcsFrame* lcsFrame = nullptr;
    TvxHelpBtn* lcsHelpBtn = nullptr;
    QWidget* effTS = nullptr;
    TbgzEffectFrame* bgzEffectFrame = nullptr;

private:
    void addFramePages();
    void bindFramePages();
    void fillFrameEdge();
    void addGeometryGroup();
    void setGeometryEvents();
    void fillGeometry();
    // The number fields as the frame's geometry.
    void applyGeometry();
    void resetGeometry();
    // Each help button is titled by its group or page.
    void setHelpButtons();
    void showPosition(int index);
    void fillHead();
    void fillFrame();
    void itemChanged();
    void applySize(bool horizontal);
    // Across (horizontal) or down: a least size with its padding (least), else the padding alone.
    void sizeFrame(bool horizontal, bool least, double size, double padding);
    void fillPosition();
    // "Copy": the item's bounds on the object clipboard as its horizontal or vertical extent;
    // nothing for an item with a transform.
    void copyRange();
    Tbitem* item_ = nullptr;
    bool filling_ = false;
};

}  // namespace trevix
