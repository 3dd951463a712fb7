// The visual properties of a multi-fragment shape: the pen and fill that every fragment shares
// (kept by the first one), how the group keeps its proportions when it is resized, and the group's
// own coordinate frame on "Transform".
#pragma once

#include "trevix/dialogs/ui/vxPagedDlg.h"

namespace trevix {

class TLcsFrame;
class TgeFillGroup;
class TfillStyleFrame;
class TgeCurveFrame;
class TpenStyleFrame;
class TvxDropDown;
class TvxHelpBtn;

class TgeFillGroupPropsDlg : public TpagedDlg {
    Q_OBJECT

public:
    // The entries of the ratio drop-down, in their order.
    enum Tratio { ratioNone = 0, ratioShape = 1, ratioShapePenTexture = 2, ratioFixedSize = 3 };

    explicit TgeFillGroupPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TgeFillGroup& group);
    TgeFillGroup* group() const { return group_; }

    QWidget* commonTS = nullptr;
    // Bound to the first fragment, its own ratio list hidden: the group's stands below it.
    TgeCurveFrame* curveFrame = nullptr;
    TpenStyleFrame* penFrame = nullptr;
    TfillStyleFrame* fillFrame = nullptr;
    TvxDropDown* fixedCBox = nullptr;
    QWidget* lcsTS = nullptr;
    TLcsFrame* lcsFrame = nullptr;
    TvxHelpBtn* lcsHelpBtn = nullptr;

private:
    void showRatio();
    void ratioChosen(int index);
    // After a change of the first fragment's style: every fragment gets it, and the group repaints.
    void styleChanged();
    void groupChanged();

    TgeFillGroup* group_ = nullptr;
};

}  // namespace trevix
