#include "trevix/dialogs/ui/vxGeStarPropsDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TgeStarPropsDlg::TgeStarPropsDlg(QWidget* parent) : TgeCurvePropsDlg(parent) {
    setObjectName("geStarPropsDlg");
    setWindowTitle("Star");
    starTS = new QWidget;
    auto* l = new QVBoxLayout(starTS);
    formCBox = new TvxDropDown(starTS);
    formCBox->addItem("Circular");
    formCBox->addItem("Elliptic");
    countCBox = new TvxDropDown(starTS);
    stepCBox = new TvxDropDown(starTS);
    turnCBox = new TvxDropDown(starTS);
    l->addLayout(rowOf({formCBox, countCBox, stepCBox, turnCBox, nullptr}));
    l->addStretch();
    pages->insertTab(pages->indexOf(commonTS) + 1, starTS, "Star {n/d}");
}

void TgeStarPropsDlg::setEvents() {
    TgeCurvePropsDlg::setEvents();
    formCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        star_->setCircular(i == 0);
        refreshCurveFrame();
        shapeChanged();
    };
    countCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        star_->setPointCountIndex(i);
        fillStar();
        shapeChanged();
    };
    stepCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        star_->setDensityIndex(i);
        shapeChanged();
    };
    turnCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        star_->setTurn(i);
        shapeChanged();
    };
}

void TgeStarPropsDlg::bind(TgeCurve& shape) {
    TgeCurvePropsDlg::bind(shape);
    star_ = dynamic_cast<TgeStar*>(&shape);
    if (star_) fillStar();
}

void TgeStarPropsDlg::fillStar() {
    formCBox->setCurrentIndex(star_->isCircular() ? 0 : 1);
    countCBox->clear();
    int32_t n = 0;
    for (int32_t i = 0; TgeStar::pointCountPreset(i, n); ++i) countCBox->addItem("n: " + QString::number(n));
    countCBox->setCurrentIndex(star_->pointCountIndex());
    stepCBox->clear();
    double d = 0;
    for (int32_t i = 0; star_->densityPreset(i, d); ++i) stepCBox->addItem("d: " + QString::number(d));
    stepCBox->setCurrentIndex(star_->densityIndex());
    turnCBox->clear();
    double angle = 0;
    for (int32_t i = 0; star_->turnAngle(i, angle); ++i) turnCBox->addItem("Turn " + QString::number(i));
    turnCBox->setCurrentIndex(star_->turn);
}

namespace {
const bool geStarPropsDlgInstalled = installShapePropsDlg<TgeStarPropsDlg, TgeStar>(shapeDialogs().star);
}  // namespace

}  // namespace trevix
