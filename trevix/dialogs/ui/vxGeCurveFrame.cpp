#include "trevix/dialogs/ui/vxGeCurveFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

const char* const curveFrameRatios[] = {"Fixed ratio:  none", "Fixed ratio:  shape", "Fixed ratio:  shape, pen, texture",
                                        "Fixed size"};

}  // namespace

TgeCurveFrame::TgeCurveFrame(QWidget* parent) : QWidget(parent) {
    auto* column = frameColumn(this, "TgeCurveFrame");
    penGrpBox = framedGroup(this, "Pen", penFrame);
    fillGrpBox = titledGroupBox(this, "Fill");
    fillFrame = new TfillStyleFrame(fillGrpBox);
    QWidget* alphaBox = frameOpacityEdit(fillGrpBox, fillAlphaEd, "Opacity");
    fillAlphaLbl = frameLabelOf(fillAlphaEd);
    fillMoreBtn = captionedButton(fillGrpBox, "...");
    auto* fillL = new QHBoxLayout(fillGrpBox);
    fillL->addWidget(fillFrame, 0, Qt::AlignTop);
    auto* fillSide = new QVBoxLayout;
    fillSide->addWidget(alphaBox);
    fillSide->addWidget(fillMoreBtn, 0, Qt::AlignLeft);
    fillSide->addStretch();
    fillL->addLayout(fillSide);
    column->addLayout(rowOf({penGrpBox, fillGrpBox}));
    fixedCBox = new TvxDropDown(this);
    for (const char* s : curveFrameRatios) fixedCBox->addItem(s);
    column->addWidget(frameRowOf(this, {fixedCBox}));
    column->addStretch();
}

TgeCurveFrame::~TgeCurveFrame() {
    if (TgeFillGroup* g = group(); g && g->memberCount() > 1) g->spreadStyle();
}

void TgeCurveFrame::setEvents() {
    if (eventsSet_) return;
    eventsSet_ = true;
    fixedCBox->onIndexChosen = [this](TvxComboBox*, int i) { ratioChosen(i); };
    connect(fillMoreBtn, &QAbstractButton::clicked, this, [this] { fillMoreClicked(); });
    fillAlphaEd->onAccept = [this](TvxSpinEdit&) { fillAlphaEdited(fillAlphaEd->Value()); };
    fillAlphaEd->onValue = [this](TvxSpinEditInteger&, int64_t v) { fillAlphaEdited(int(v)); };
}

TgeFillGroup* TgeCurveFrame::group() const { return shape_ ? shape_->fillGroup() : nullptr; }

TfaceStyle* TgeCurveFrame::face() const { return shape_ ? &shape_->styleFace() : nullptr; }

void TgeCurveFrame::setShape(TgeCurve* shape) {
    setEvents();
    shape_ = shape;
    if (!shape_) return;
    TfaceStyle& f = *face();
    TstyleOptions options;
    shape_->getStyleOptions(options);
    penFrame->setPen(f.pen.get(), options);
    penFrame->onWidthChange = [this](TpenStyleFrame*) { penChanged(true); };
    penFrame->onKindChange = penFrame->onColorChange = penFrame->onPatternScaleChange = [this](TpenStyleFrame*) {
        penChanged(false);
    };
    fillFrame->setFillWithOptions(f.fill.get(), TfillStyleFrame::options(TfillStyleFrame::allKinds, true, false));
    fillFrame->setOnAnyChange([this](TfillStyleFrame*) { fillChanged(); });
    fillFrame->onKindChange = [this](TfillStyleFrame*) {
        updateFillControls();
        fillChanged();
    };
    updateFillControls();
    showRatio();
}

void TgeCurveFrame::penChanged(bool widthChanged) {
    if (!shape_) return;
    if (widthChanged) {
        shape_->placeArrows();
        shape_->changed();
    }
    if (onPenChange) onPenChange();
}

void TgeCurveFrame::fillChanged() {
    if (onFillChange) onFillChange();
}

void TgeCurveFrame::updateFillControls() {
    TfillStyle* fill = shape_ ? face()->fill.get() : nullptr;
    const bool any = fill && fill->kind != fkNone;
    filling_ = true;
    fillAlphaEd->parentWidget()->setVisible(any);
    if (any) fillAlphaEd->setValue(fill->alpha());
    filling_ = false;
    fillMoreBtn->setVisible(any && (shape_->canSelfIntersect() || group() != nullptr));
}

void TgeCurveFrame::fillAlphaEdited(int value) {
    if (filling_ || !shape_) return;
    face()->fill->setAlpha(uint8_t(std::clamp(value, 0, 255)));
    fillFrame->notifyHostView();
    fillChanged();
}

void TgeCurveFrame::fillMoreClicked() {
    if (!shape_) return;
    TfillDlg dlg(frameDialogOf(this));
    dlg.initDlg();
    dlg.setup(face()->fill.get());
    dlg.showModal();
    fillChanged();
}

void TgeCurveFrame::showRatio() {
    if (!shape_) return;
    // A fixed ratio: one the kind requires or one the user set.
    const bool fixedRatio = shape_->kindKeepsAspect() || !shape_->freeAspect;
    filling_ = true;
    fixedCBox->clear();
    const int entries = group() ? 2 : 4;
    for (int i = 0; i < entries; ++i) fixedCBox->addItem(curveFrameRatios[i]);
    int index = ratioNone;
    if (group())
        index = fixedRatio ? ratioShape : ratioNone;
    else if (shape_->sizeLocked)
        index = ratioFixedSize;
    else if (fixedRatio)
        index = shape_->scalePen == 0 ? ratioShape : shape_->scalePen == 1 ? ratioShapePenTexture : -1;
    fixedCBox->setCurrentIndex(index);
    filling_ = false;
}

void TgeCurveFrame::ratioChosen(int index) {
    if (filling_ || !shape_ || index < 0) return;
    const bool member = group() != nullptr;
    switch (index) {
        case ratioNone:
            if (shape_->kindKeepsAspect()) {
                showInformation(shape_->typeCaption() + " requires fixed ratio");
                shape_->freeAspect = false;
                filling_ = true;
                fixedCBox->setCurrentIndex(ratioShape);
                filling_ = false;
                return;
            }
            shape_->freeAspect = true;
            shape_->sizeLocked = false;
            if (!member) shape_->scalePen = 0;
            break;
        case ratioShape:
        case ratioShapePenTexture:
            shape_->freeAspect = false;
            shape_->sizeLocked = false;
            if (!member) shape_->scalePen = index == ratioShapePenTexture ? 1 : 0;
            break;
        case ratioFixedSize:
            shape_->freeAspect = false;
            shape_->sizeLocked = true;
            if (!member) shape_->scalePen = 1;
            break;
        default: return;
    }
    shape_->changed();
}

}  // namespace trevix
