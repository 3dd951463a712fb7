// "Zoom": the zoom of the window's current view and the community zoom, opened by a right click on
// the zoom buttons. Every change takes effect at once; the dialog has only a close button.
#pragma once

#include <cstdint>
#include <functional>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TvxCheckBox;
class TvxSpacedBtn;
class TvxSpinEditFloat;
class TvxView;

// What the dialog changes.
struct TzoomDlgTarget {
    std::function<double()> zoom;  // the current view's zoom (1 = 100 %)
    std::function<double(double)> setZoom;  // gives the zoom the view took
    uint16_t* docSwitches = nullptr;  // the shown doc's view switches; nullptr: no doc
    double* communityZoom = nullptr;  // the program's default zoom; nullptr: none
};

class TzoomDlg : public TvxCloseDlg {
public:
    explicit TzoomDlg(QWidget* parent = nullptr);
    void initFor(TzoomDlgTarget target);

    TvxSpinEditFloat* zoomEd = nullptr;
    TvxSpacedBtn* applyBtn = nullptr;
    TvxCheckBox* useDefZoomChkBox = nullptr;
    TvxSpacedBtn* setDefZoomBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

protected:
    void setEvents() override;

private:
    void applyZoom();
    TzoomDlgTarget target_;
};

// The dialog for the window's current view, modal, when that view shows a doc.
void runZoomDialog(TvxView& window);

}  // namespace trevix
