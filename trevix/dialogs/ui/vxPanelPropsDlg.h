// The panel's properties dialog: the caption (layout, pen, fill, text, corners, list marker) and
// the field (pen on all sides or apart from the top, fill, corners), each written at once.
#pragma once

#include "trevix/dialogs/ui/vxPagedDlg.h"

namespace trevix {

class TosPanel;
class TtzFrame;
class TvxDateTimePicker;
class TfillStyleFrame;
class TpenStyleFrame;
class TvxCheckBox;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxSpacedBtn;

class TbgzEffectFrame;
class TLitEdgeFrame;
class TPNSubSpacingFrame;
class TsubsFrame;

class TpanelPropsDlg : public TpagedDlg {
    Q_OBJECT

public:
    // The caption layout codes in the order of the layout list.
    static constexpr uint8_t layoutCodes[] = {4, 3, 2, 0, 1};

    explicit TpanelPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TosPanel& panel);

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
    // The lit edge on the field page and the pages of the sub-panes, the position in a tree and
    // the effect (vxPanelFramePages.cpp).
    TLitEdgeFrame* fieldEdgeFrame = nullptr;
    QWidget* subsTS = nullptr;
    TsubsFrame* subsFrame = nullptr;
    QWidget* coordTS = nullptr;
    TPNSubSpacingFrame* PNSubSpacingFrame = nullptr;
    QWidget* effTS = nullptr;
    TbgzEffectFrame* bgzEffectFrame = nullptr;
    // The timeline page (vxPanelPropsTimeline.cpp).
    QWidget* timelineTS = nullptr;
    TvxCheckBox* hasTimelineChkBox = nullptr;
    QWidget* timelinePanel = nullptr;
    TvxDropDown* sourceCBox = nullptr;
    TvxDateTimePicker* topDateEd = nullptr;
    TvxDateTimePicker* topTimeEd = nullptr;
    TvxDateTimePicker* bottomDateEd = nullptr;
    TvxDateTimePicker* bottomTimeEd = nullptr;
    // The zone the range's dates and times are written in.
    TtzFrame* tzFrame = nullptr;
    TvxSpacedBtn* previewBtn = nullptr;
    TvxColorBtn* tickColorBtn = nullptr;
    TvxColorBtn* gridColorBtn = nullptr;
    TvxDropDown* labelDistCBox = nullptr;
    TvxDropDown* visibleTicksCBox = nullptr;
    TvxHelpBtn* timelineHelpBtn = nullptr;
    TvxHelpBtn* tickHelpBtn = nullptr;

    // Writes the timeline page into the panel's time axis. A manual range whose top is not
    // earlier than its bottom is refused with a message, the page comes to the front and the
    // answer is false.
    bool applyTimeline();

protected:
    void done(int result) override;

private:
    void fillCaption();
    void fillField();
    void panelChanged();
    void addFramePages();
    void bindFramePages();
    void addTimelinePage();
    void setTimelineEvents();
    // "Has timeline" checked: the time axis made, a new one with a range running down the page.
    void startTimeline();
    void fillTimeline();
    // A change on the timeline page: applied, then shown to the panel's host.
    void timelineChanged();
    // The effective layout allows a separate top pen of the field.
    bool topPenAllowed();
    TosPanel* panel_ = nullptr;
    bool textWasVisible_ = true;
    bool filling_ = false;
    bool timelineFilling_ = false;
    // The page in front before the latest page change, which a failed timeline may take back.
    int shownPage_ = 0;
};

}  // namespace trevix
