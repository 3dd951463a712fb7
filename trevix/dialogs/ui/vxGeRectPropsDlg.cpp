#include "trevix/dialogs/ui/vxGeRectPropsDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

TvxSpinEditFloat* rectDlgCornerEd(QWidget* page, QHBoxLayout* row, const char* label) {
    auto* lbl = captionLabel(page, label);
    auto* ed = frameFloatEdit(page, 0, 1000, 0.5);
    row->addWidget(lbl);
    row->addWidget(ed);
    return ed;
}

}  // namespace

TgeRectPropsDlg::TgeRectPropsDlg(QWidget* parent) : TgeCurvePropsDlg(parent) {
    setObjectName("geRectPropsDlg");
    setWindowTitle("Rectangle");
    cornersTS = new QWidget;
    auto* l = new QVBoxLayout(cornersTS);
    auto* row = new QHBoxLayout;
    cornerWEd = rectDlgCornerEd(cornersTS, row, "Width");
    cornerHEd = rectDlgCornerEd(cornersTS, row, "Height");
    auto* mm = captionLabel(cornersTS, "mm");
    row->addWidget(mm);
    row->addStretch();
    l->addLayout(row);
    l->addStretch();
    pages->insertTab(pages->indexOf(commonTS) + 1, cornersTS, "Rounded corners");
}

void TgeRectPropsDlg::setEvents() {
    TgeCurvePropsDlg::setEvents();
    frameOnValue(cornerWEd, [this](double) { applyCorners(); });
    frameOnValue(cornerHEd, [this](double) { applyCorners(); });
}

void TgeRectPropsDlg::bind(TgeCurve& shape) {
    TgeCurvePropsDlg::bind(shape);
    rect_ = dynamic_cast<TgeRect*>(&shape);
    if (!rect_) return;
    filling_ = true;
    const bool round = rect_->rounded != 0;
    cornerWEd->setValue(round ? rect_->cornerRx / TvxSysBase::unitsPerMm : 0);
    cornerHEd->setValue(round ? rect_->cornerRy / TvxSysBase::unitsPerMm : 0);
    filling_ = false;
}

void TgeRectPropsDlg::applyCorners() {
    if (filling_ || !rect_) return;
    const double w = double(cornerWEd->Value()), h = double(cornerHEd->Value());
    if (w == 0 || h == 0)
        rect_->setSquareCorners();
    else
        rect_->setRoundCorners(w * TvxSysBase::unitsPerMm, h * TvxSysBase::unitsPerMm);
    shapeChanged();
}

namespace {
const bool geRectPropsDlgInstalled = installShapePropsDlg<TgeRectPropsDlg, TgeRect>(shapeDialogs().rect);
}  // namespace

}  // namespace trevix
