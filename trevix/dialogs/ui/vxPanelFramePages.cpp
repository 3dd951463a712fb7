// The panel dialog's frames: the field's lit edge and the pages "Sub-pane", "Position" and
// "Effect", which work on the panel directly.
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxEffectFrame.h"
#include "trevix/dialogs/ui/vxFramePages.h"
#include "trevix/dialogs/ui/vxLitEdgeFrame.h"
#include "trevix/dialogs/ui/vxPanelPropsDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

void TpanelPropsDlg::addFramePages() {
    fieldEdgeFrame = new TLitEdgeFrame(fieldTS);
    insertAboveStretch(fieldTS, fieldEdgeFrame);
    subsTS = addFramePage(pages, "Sub-pane", subsFrame);
    TvxDropDown* posCBox = nullptr;
    coordTS = addTreePositionPage(pages, "for panel in tree:", posCBox, PNSubSpacingFrame);
    effTS = addNotedFramePage(pages, "Effect", "(for panel in free space)", bgzEffectFrame, true);
}

void TpanelPropsDlg::bindFramePages() {
    fieldEdgeFrame->setHost(
        {[this] { return TfaceLighting::faceMainColor(panel_->innerFace->fill.get(), panel_->innerFace->pen.get()); },
         [this] { return panel_->getLighting(); },
         [this](const TfaceLighting* edge) { panel_->setLighting(edge ? edge->clone() : nullptr); }});
    fieldEdgeFrame->onChange = [this] { panelChanged(); };
    subsFrame->bind(panel_);
    subsFrame->onChange = [this] { panelChanged(); };
    PNSubSpacingFrame->bind(panel_);
    PNSubSpacingFrame->onChange = [this] { panelChanged(); };
    bgzEffectFrame->bind(panel_);
    bgzEffectFrame->onChange = [this] { panelChanged(); };
}

}  // namespace trevix
