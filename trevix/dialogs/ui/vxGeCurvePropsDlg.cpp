#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/dialogs/ui/vxArrowFrame.h"
#include "trevix/dialogs/ui/vxGeCurveFrame.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"

namespace trevix {

TgeCurvePropsDlg::TgeCurvePropsDlg(QWidget* parent) : TpagedDlg(parent, "geCurvePropsDlg", "Shape") {
    commonTS = new QWidget;
    auto* commonL = new QVBoxLayout(commonTS);
    curveFrame = new TgeCurveFrame(commonTS);
    penFrame = curveFrame->penFrame;
    fillFrame = curveFrame->fillFrame;
    commonL->addWidget(curveFrame);
    pages->addTab(commonTS, "Common");

    arrowsTS = new QWidget;
    startArrowFrame = new TarrowFrame(arrowsTS);
    endArrowFrame = new TarrowFrame(arrowsTS);
    frameTopRow(arrowsTS, {startArrowFrame, endArrowFrame});
    pages->addTab(arrowsTS, "Arrows");

    lcsTS = addTransformPage(pages, lcsFrame, lcsHelpBtn);

    addCloseRow(rows_);
}

void TgeCurvePropsDlg::setEvents() {
    TpagedDlg::setEvents();
    curveFrame->onPenChange = [this] { penChanged(); };
    curveFrame->onFillChange = [this] { shapeChanged(); };
    startArrowFrame->onTypeChange = [this] { penFrame->updateControls(); };
    endArrowFrame->onTypeChange = [this] { penFrame->updateControls(); };
    startArrowFrame->onChange = [this] { arrowChanged(0); };
    endArrowFrame->onChange = [this] { arrowChanged(1); };
    lcsFrame->onChange = [this] { shapeChanged(); };
}

void TgeCurvePropsDlg::bind(TgeCurve& shape) {
    shape_ = &shape;
    refreshCurveFrame();
    pages->setTabVisible(pages->indexOf(arrowsTS), shape.canHaveArrows());
    if (shape.canHaveArrows()) fillArrows();
    bindTransformPage(pages, lcsTS, lcsFrame, lcsHelpBtn, &shape, shape.canTransform());
}

void curveEndPrefixes(const TcoP& start, const TcoP& end, QString& startPrefix, QString& endPrefix) {
    const bool startFirst = start.x == end.x ? start.y < end.y : start.x < end.x;
    const char* low = start.x == end.x ? "(Bottom) " : "(Left) ";
    const char* high = start.x == end.x ? "(Top) " : "(Right) ";
    startPrefix = startFirst ? low : high;
    endPrefix = startFirst ? high : low;
}

void TgeCurvePropsDlg::fillArrows() {
    if (!shape_->startArrow) shape_->newStartArrow();
    if (!shape_->endArrow) shape_->newEndArrow();
    QString startPrefix, endPrefix;
    const TPs& pts = *shape_->points;
    if (dynamic_cast<TgeFreeCurve*>(shape_) && pts.count() > 0)
        curveEndPrefixes(pts.points[0], pts.points[size_t(pts.count() - 1)], startPrefix, endPrefix);
    const TpenStyle& pen = *shape_->styleFace().pen;
    startArrowFrame->bind(shape_->startArrow.get(), 0);
    endArrowFrame->bind(shape_->endArrow.get(), 1);
    startArrowFrame->grpBox->setTitle(startPrefix + startArrowCaption);
    endArrowFrame->grpBox->setTitle(endPrefix + endArrowCaption);
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        (end == 0 ? startArrowFrame : endArrowFrame)->addPenColors(pen);
        penFrame->setEndCovered(end, TLineArrow::hasHead(end == 0 ? shape_->startArrow.get() : shape_->endArrow.get()));
    }
}

void TgeCurvePropsDlg::penChanged() {
    if (!shape_) return;
    if (shape_->startArrow && shape_->endArrow) {
        const TpenStyle& pen = *shape_->styleFace().pen;
        startArrowFrame->refreshFromPen(pen);
        endArrowFrame->refreshFromPen(pen);
    }
    shapeChanged();
}

void TgeCurvePropsDlg::arrowChanged(uint8_t end) {
    if (!shape_) return;
    arrowEndToPen(*shape_->styleFace().pen, penFrame, shape_->startArrow.get(), shape_->endArrow.get(), end);
    shape_->placeArrows();
    shapeChanged();
}

void TgeCurvePropsDlg::done(int result) {
    if (!closed_ && shape_ && shape_->canHaveArrows()) {
        closed_ = true;
        shape_->dropEmptyArrows();
        shapeChanged();
    }
    TvxDlg::done(result);
}

void TgeCurvePropsDlg::refreshCurveFrame() {
    curveFrame->setShape(shape_);
    if (shape_->canHaveArrows())
        for (uint8_t end : {uint8_t(0), uint8_t(1)})
            penFrame->setEndCovered(end, TLineArrow::hasHead(end == 0 ? shape_->startArrow.get() : shape_->endArrow.get()));
}

void TgeCurvePropsDlg::shapeChanged() {
    if (!shape_) return;
    shape_->buildOutline();
    objectChanged(*shape_);
}

// Free curves, ellipses and the other shapes without a page of their own.
namespace {
const bool geCurvePropsDlgInstalled = installShapePropsDlg<TgeCurvePropsDlg, TgeCurve>(shapeDialogs().curve);
}  // namespace

}  // namespace trevix
