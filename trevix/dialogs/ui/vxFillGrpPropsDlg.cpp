#include "trevix/dialogs/ui/vxFillGrpPropsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxGeCurveFrame.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TgeFillGroupPropsDlg::TgeFillGroupPropsDlg(QWidget* parent) : TpagedDlg(parent, "geFillGroupPropsDlg", "Multi-fragment shape") {
    commonTS = new QWidget;
    auto* commonL = new QVBoxLayout(commonTS);
    curveFrame = new TgeCurveFrame(commonTS);
    curveFrame->fixedCBox->hide();
    penFrame = curveFrame->penFrame;
    fillFrame = curveFrame->fillFrame;
    commonL->addWidget(curveFrame);
    fixedCBox = dropDownList(commonTS, {"Fixed ratio:  none", "Fixed ratio:  shape", "Fixed ratio:  shape, pen, texture",
                          "Fixed size"});
    commonL->addLayout(rowOf({fixedCBox, nullptr}));
    pages->addTab(commonTS, "Common");
    lcsTS = addTransformPage(pages, lcsFrame, lcsHelpBtn);
    addCloseRow(rows_);
}

void TgeFillGroupPropsDlg::setEvents() {
    TpagedDlg::setEvents();
    curveFrame->onPenChange = [this] { styleChanged(); };
    curveFrame->onFillChange = [this] { styleChanged(); };
    fixedCBox->onIndexChosen = [this](TvxComboBox*, int i) { ratioChosen(i); };
    lcsFrame->onChange = [this] { groupChanged(); };
}

void TgeFillGroupPropsDlg::bind(TgeFillGroup& group) {
    group_ = &group;
    // The style the fragments share is the first fragment's.
    curveFrame->setShape(group.curve(0));
    curveFrame->fixedCBox->hide();
    showRatio();
    bindTransformPage(pages, lcsTS, lcsFrame, lcsHelpBtn, &group, group.canTransform());
}

void TgeFillGroupPropsDlg::showRatio() {
    int index = ratioShapePenTexture;
    if (group_->sizeLocked)
        index = ratioFixedSize;
    else if (group_->freeAspect)
        index = ratioNone;
    else if (group_->scalePen() == 0)
        index = ratioShape;
    fixedCBox->setCurrentIndex(index);
}

void TgeFillGroupPropsDlg::ratioChosen(int index) {
    if (!group_ || index < 0) return;
    group_->freeAspect = index == ratioNone;
    group_->sizeLocked = index == ratioFixedSize;
    group_->setScalePen(index >= ratioShapePenTexture ? 1 : 0);
    groupChanged();
}

void TgeFillGroupPropsDlg::styleChanged() {
    if (!group_) return;
    group_->spreadStyle();
    for (int32_t i = 0; i < group_->memberCount(); ++i)
        if (TgeCurve* c = group_->curve(i)) c->updateArrowFill();
    groupChanged();
}

void TgeFillGroupPropsDlg::groupChanged() {
    group_->markDirty();
    objectChanged(*group_);
}

namespace {
const bool geFillGroupPropsDlgInstalled = (shapeDialogs().fillGroup =
                                               [](T2obj& obj) {
                                                   auto* group = dynamic_cast<TgeFillGroup*>(&obj);
                                                   if (!group || !group->curve(0)) return;
                                                   showBoundDlg<TgeFillGroupPropsDlg>(*group);
                                               },
                                           true);
}  // namespace

}  // namespace trevix
