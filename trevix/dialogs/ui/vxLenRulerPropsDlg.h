// The ruler's dialog: its fill, the side of its labels and ticks, its axis line and colour, and
// the field lines it may draw across the doc.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TcsAxis;
class TLenRuler;
class TvxCheckBox;
class TvxColorBtn;
class TvxDropDown;
class TvxGroupBox;
class TvxSpinEditFloat;
class TvxSpacedBtn;

class TLenRulerPropsDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    // The tick alignment codes of "Tick align A", "Tick align center" and "Tick align B".
    static constexpr uint8_t tickAligns[] = {1, 2, 0};

    explicit TLenRulerPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TLenRuler& ruler);

    TvxColorBtn* fillColorBtn = nullptr;
    TvxGroupBox* labelsGrpBox = nullptr;
    TvxDropDown* sideCBox = nullptr;
    // "Canvas /": the doc's size and coordinates, after which the ruler reads its axis again.
    TvxSpacedBtn* canvasBtn = nullptr;
    // "User coord." (the doc's coordinate system) or "Print coord." (the container's lengths).
    TvxDropDown* coordCBox = nullptr;
    TvxDropDown* unitCBox = nullptr;
    // "digits" writes every digit of a label, "short" shortens small and large values.
    TvxDropDown* numberFormatCBox = nullptr;
    // "metric" steps 1, 2, 5; "4" steps 1, 2.5, 5 with four minor steps.
    TvxDropDown* divisionCBox = nullptr;
    TvxGroupBox* linesGrpBox = nullptr;
    TvxCheckBox* axisLineChkBox = nullptr;
    TvxDropDown* tickAlignCBox = nullptr;
    TvxColorBtn* axisColorBtn = nullptr;
    TvxDropDown* fieldLinesCBox = nullptr;
    TvxSpinEditFloat* lineLengthEd = nullptr;
    TvxColorBtn* gridColorBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TvxHelpBtn* fieldHelpBtn = nullptr;

private:
    void fillAxis();
    void rulerChanged();
    // Ticks go to the side of the labels.
    void alignTicksToLabels();
    // The unit and number format chosen become the axis's length format.
    void applyLengthFormat();
    void openCanvasSettings();
    TLenRuler* ruler_ = nullptr;
    TcsAxis* axis_ = nullptr;
    bool filling_ = false;
};

}  // namespace trevix
