// The elliptic portion's dialog: its pen and fill, its kind, its angles in degrees and the place
// of its text.
#pragma once

#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"

namespace trevix {

class TgeArc;
class TvxCheckBox;
class TvxDropDown;
class TvxSpinEditFloat;

class TgeArcPropsDlg : public TgeCurvePropsDlg {
    Q_OBJECT

public:
    // The kinds in the order of the shape-type list.
    static constexpr uint8_t kinds[] = {6, 8, 10, 5, 7, 9};
    // The stored text positions of the entries "1" to "8".
    static constexpr uint8_t textPositions[] = {0, 35, 70, 105, 140, 175, 205, 240};

    explicit TgeArcPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TgeCurve& shape) override;

    TvxDropDown* kindCBox = nullptr;
    QWidget* angleTS = nullptr;
    TvxSpinEditFloat* startEd = nullptr;
    TvxSpinEditFloat* endEd = nullptr;
    TvxSpinEditFloat* sweepEd = nullptr;
    QWidget* textTS = nullptr;
    TvxCheckBox* hasTextChkBox = nullptr;
    TvxCheckBox* insideChkBox = nullptr;
    TvxDropDown* textPosCBox = nullptr;

private:
    void fillAngles();
    void fillText();
    TgeArc* arc_ = nullptr;
    bool filling_ = false;
};

}  // namespace trevix
