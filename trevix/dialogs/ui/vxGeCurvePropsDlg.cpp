#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"

namespace trevix {

TgeCurvePropsDlg::TgeCurvePropsDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("geCurvePropsDlg");
    setWindowTitle("Shape");
    auto* main = new QVBoxLayout(this);
    pages = new TvxPageControl(this);
    main->addWidget(pages);
    commonTS = new QWidget;
    auto* commonL = new QHBoxLayout(commonTS);
    auto* penGrp = new TvxGroupBox(commonTS);
    penGrp->setTitle("Pen");
    penFrame = new TpenStyleFrame(penGrp);
    (new QVBoxLayout(penGrp))->addWidget(penFrame);
    auto* fillGrp = new TvxGroupBox(commonTS);
    fillGrp->setTitle("Fill");
    fillFrame = new TfillStyleFrame(fillGrp);
    (new QVBoxLayout(fillGrp))->addWidget(fillFrame);
    commonL->addWidget(penGrp);
    commonL->addWidget(fillGrp);
    pages->addTab(commonTS, "Common");
    closeDlgBtn = new TvxCloseDlgBtn(this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeDlgBtn);
    main->addLayout(bottom);
}

TgeCurvePropsDlg::~TgeCurvePropsDlg() = default;

void TgeCurvePropsDlg::setEvents() {
    TvxDlg::setEvents();
    connect(closeDlgBtn, &QPushButton::clicked, this, [this] { accept(); });
    penFrame->onChange = [this] { shapeChanged(); };
    fillFrame->onChange = [this] { shapeChanged(); };
}

void TgeCurvePropsDlg::bind(TgeCurve& shape) {
    shape_ = &shape;
    refreshCurveFrame();
}

void TgeCurvePropsDlg::refreshCurveFrame() {
    TfaceStyle& face = shape_->styleFace();
    penFrame->bind(face.pen.get());
    fillFrame->bind(face.fill.get());
}

void TgeCurvePropsDlg::shapeChanged() {
    if (!shape_) return;
    shape_->buildOutline();
    shape_->changed();
    shape_->invalidateView();
}

// Free curves, ellipses and the other shapes without a page of their own.
namespace {
const bool geCurvePropsDlgInstalled =
    (shapeDialogs().curve = [](T2obj& obj) { runShapePropsDlg<TgeCurvePropsDlg, TgeCurve>(obj); }, true);
}  // namespace

}  // namespace trevix
