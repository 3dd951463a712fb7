// The item dialog's frames: the sub-pane group on the head page, the lit edge of the item's
// frame, and the pages "Position", "Transform" and "Effect".
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxBitTreeDlg.h"
#include "trevix/dialogs/ui/vxEffectFrame.h"
#include "trevix/dialogs/ui/vxFramePages.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/dialogs/ui/vxLitEdgeFrame.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

void TbitTreeDlg::addFramePages() {
    subsBtn = captionedButton(headTS, "Sub-pane");
    insertAboveStretch(headTS, frameRowOf(headTS, {subsBtn}));
    subsGrpBox = framedGroup(headTS, "Sub-pane", subsFrame);
    insertAboveStretch(headTS, subsGrpBox);
    connect(subsBtn, &QPushButton::clicked, this, [this] { subsGrpBox->setVisible(subsGrpBox->isHidden()); });

    frameEdgeFrame = new TLitEdgeFrame(frameTS);
    insertAboveStretch(frameTS, frameEdgeFrame);

    posTS = new QWidget;
    auto* posL = new QVBoxLayout(posTS);
    posCBox = new TvxDropDown(posTS);
    posCBox->addItem("for item in free space:");
    posCBox->addItem("for item in tree:");
    posHelpBtn = new TvxHelpBtn(posTS);
    posL->addWidget(frameRowOf(posTS, {posCBox, posHelpBtn}));
    freePosPanel = new QWidget(posTS);
    auto* freeL = new QHBoxLayout(freePosPanel);
    freeL->setContentsMargins(0, 0, 0, 0);
    rangeCBox = new TvxDropDown(freePosPanel);
    rangeCBox->addItem("xRange");
    rangeCBox->addItem("yRange");
    rangeCBox->setCurrentIndex(0);
    copyRangeBtn = captionedButton(freePosPanel, "Copy");
    freeL->addWidget(rangeCBox);
    freeL->addWidget(copyRangeBtn);
    freeL->addStretch();
    posL->addWidget(freePosPanel);
    PNSubSpacingFrame = new TPNSubSpacingFrame(posTS);
    posL->addWidget(PNSubSpacingFrame);
    posL->addStretch();
    pages->addTab(posTS, "Position");
    posCBox->onIndexChosen = [this](TvxComboBox*, int i) { showPosition(i); };

    lcsTS = addNotedFramePage(pages, "Transform", "(for simple item in free space)", lcsFrame, true);
    lcsHelpBtn = new TvxHelpBtn(lcsTS);
    insertAboveStretch(lcsTS, frameRowOf(lcsTS, {lcsHelpBtn}));
    effTS = addNotedFramePage(pages, "Effect", "(for item in free space)", bgzEffectFrame, true);
}

void TbitTreeDlg::bindFramePages() {
    subsGrpBox->setVisible(item_->hasSubs());
    subsFrame->bind(item_);
    // The frame's automatic colour follows the sub-panes' colour.
    subsFrame->onChange = [this] {
        fillFrame();
        itemChanged();
    };
    PNSubSpacingFrame->bind(item_);
    PNSubSpacingFrame->onChange = [this] { itemChanged(); };
    fillPosition();
    lcsFrame->setTarget(item_);
    lcsFrame->onChange = [this] { itemChanged(); };
    lcsFrame->setEnabled(item_->canTransform());
    bgzEffectFrame->bind(item_);
    bgzEffectFrame->onChange = [this] { itemChanged(); };
}

void TbitTreeDlg::setHelpButtons() {
    auto pageTitle = [this](QWidget* page) { return pages->tabText(pages->indexOf(page)); };
    headHelpBtn->setHelpTitle("Head");
    headHelpBtn->setHelpText(40);
    frameHelpBtn->setHelpTitle(pageTitle(frameTS));
    frameHelpBtn->setHelpText(42);
    posHelpBtn->setHelpTitle(pageTitle(posTS));
    posHelpBtn->setHelpText(43);
    lcsHelpBtn->setHelpTitle(pageTitle(lcsTS));
    lcsHelpBtn->setHelpText(131);
}

void TbitTreeDlg::fillFrameEdge() {
    TframeBasic* f = item_ ? item_->frameShape.get() : nullptr;
    frameEdgeFrame->setVisible(f != nullptr);
    frameEdgeFrame->setHost({[this] {
                                 TframeBasic* fr = item_->frameShape.get();
                                 return fr ? TfaceLighting::faceMainColor(fr->face->fill.get(), fr->face->pen.get())
                                           : Tcolor32(0);
                             },
                             [this]() -> TfaceLighting* {
                                 TframeBasic* fr = item_->frameShape.get();
                                 return fr ? fr->face->lighting.get() : nullptr;
                             },
                             [this](const TfaceLighting* edge) {
                                 if (TframeBasic* fr = item_->frameShape.get())
                                     fr->face->setLighting(edge ? edge->clone() : nullptr);
                             }});
    frameEdgeFrame->onChange = [this] { itemChanged(); };
}

void TbitTreeDlg::fillPosition() {
    const bool inTree = item_->inTree() && !item_->inCell();
    posCBox->setCurrentIndex(inTree ? 1 : 0);
    showPosition(posCBox->currentIndex());
}

void TbitTreeDlg::showPosition(int index) {
    freePosPanel->setVisible(index == 0);
    PNSubSpacingFrame->setVisible(index == 1);
}

}  // namespace trevix
