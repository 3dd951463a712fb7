// The view and canvas dialogs of a doc window: the blank margin a doc view keeps left of and
// above the canvas (Alt+F3), and the program-wide snapping and support drawings ("Canvas Support
// Functions (all documents)"). Every change counts at once; there is no OK or Cancel.
#pragma once

#include <array>
#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"

class QSpinBox;
class QTabWidget;

namespace trevix {

class TfocViewCtl;
class Tfocus;
class TvxCheckBox;
class TvxComboBox;

class TivMarginDlg : public TvxCloseDlg {
public:
    explicit TivMarginDlg(QWidget* parent = nullptr);
    // Shows the view's margins in whole centimetres.
    void initFor(TfocViewCtl& view);
    QSpinBox* topEd = nullptr;
    QSpinBox* LeftEd = nullptr;
    TvxSpacedBtn* LClearBtn = nullptr;
    TvxSpacedBtn* TClearBtn = nullptr;
    // How often the view was refreshed (a changed margin refreshes it).
    int32_t refreshCount = 0;

protected:
    void setEvents() override;

private:
    void setMargin(bool left, double value);
    void refreshView();
    TfocViewCtl* view_ = nullptr;
};

class TsdDlg : public TvxCloseDlg {
public:
    explicit TsdDlg(QWidget* parent = nullptr);
    // Fills both pages from the settings; doc is the current doc (nullptr: none).
    void initFor(Tfocus* doc);
    // The snap distance an item of the distance lists stands for (0 for "disabled" or none).
    static uint8_t snapDistanceOf(int index);
    // The item of a distance; -1 when no item has it.
    static int indexOfSnapDistance(uint8_t distance);

    QTabWidget* pages = nullptr;
    TvxComboBox* snLLCBox = nullptr;
    TvxComboBox* snTTCBox = nullptr;
    TvxComboBox* snCCCBox = nullptr;
    TvxComboBox* snxSideGCBox = nullptr;
    TvxComboBox* snxGCBox = nullptr;
    TvxComboBox* snySideGCBox = nullptr;
    TvxComboBox* snyGCBox = nullptr;
    TvxComboBox* snPenCBox = nullptr;
    TvxComboBox* snPtGCBox = nullptr;
    TvxComboBox* snKnotGCBox = nullptr;
    TvxCheckBox* sdFocChkBox = nullptr;
    TvxCheckBox* sdAllChkBox = nullptr;
    TvxCheckBox* showSubsFrameChkBox = nullptr;
    TvxComboBox* focSymDimCBox = nullptr;
    TvxComboBox* tcSymDimCBox = nullptr;
    TvxHelpBtn* snHelpBtn = nullptr;
    TvxHelpBtn* oHelpBtn = nullptr;

protected:
    void setEvents() override;

private:
    Tfocus* doc_ = nullptr;
};

// The dialogs over a window's views.
void runMarginDialog(TfocViewCtl& view, QWidget* over);
void runSupportDialog(Tfocus* doc, QWidget* over);

}  // namespace trevix
