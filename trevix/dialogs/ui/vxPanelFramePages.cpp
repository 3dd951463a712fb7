// The panel dialog's frames: the field's lit edge and the pages "Sub-pane", "Position" and
// "Effect", which work on the panel directly.
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxEffectFrame.h"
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
    if (auto* fieldL = qobject_cast<QVBoxLayout*>(fieldTS->layout()))
        fieldL->insertWidget(std::max(0, fieldL->count() - 1), fieldEdgeFrame);

    subsTS = new QWidget;
    subsFrame = new TsubsFrame(subsTS);
    (new QVBoxLayout(subsTS))->addWidget(subsFrame);
    pages->addTab(subsTS, "Sub-pane");

    coordTS = new QWidget;
    auto* coordL = new QVBoxLayout(coordTS);
    auto* posCBox = new TvxDropDown(coordTS);
    posCBox->addItem("for panel in tree:");
    posCBox->setCurrentIndex(0);
    coordL->addWidget(frameRowOf(coordTS, {posCBox}));
    PNSubSpacingFrame = new TPNSubSpacingFrame(coordTS);
    coordL->addWidget(PNSubSpacingFrame);
    pages->addTab(coordTS, "Position");

    effTS = new QWidget;
    auto* effL = new QVBoxLayout(effTS);
    auto* effLbl = captionLabel(effTS, "(for panel in free space)");
    effL->addWidget(effLbl);
    bgzEffectFrame = new TbgzEffectFrame(effTS);
    effL->addWidget(bgzEffectFrame);
    effL->addStretch();
    pages->addTab(effTS, "Effect");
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
