#include "trevix/dialogs/ui/vxKnotPropsDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TknotPropsDlg::TknotPropsDlg(QWidget* parent) : TvxCloseDlg(parent, "knotPropsDlg", "Knot") {
    rows_->addLayout(rowOf({framedGroup(this, "Pen", penFrame), framedGroup(this, "Fill", fillFrame)}));
    auto* sizeLbl = captionLabel(this, "Size");
    sizeCBox = new TvxDropDown(this);
    for (double mm : sizesMm) sizeCBox->addItem(QString::number(mm));
    QHBoxLayout* sizeRow = addStretchedRow(rows_, {sizeLbl, sizeCBox, captionLabel(this, "mm")});
    helpBtn = new TvxHelpBtn(this);
    sizeRow->addWidget(helpBtn);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    sizeRow->addWidget(closeDlgBtn);
}

void TknotPropsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    penFrame->setOnAnyChange([this](auto*) { knotChanged(); });
    fillFrame->setOnAnyChange([this](auto*) { knotChanged(); });
    sizeCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        // The largest entry is the knot's own default size, stored as -1.
        knot_->diameter = i == 3 ? -1.0 : sizesMm[i] * TvxSysBase::unitsPerMm;
        knot_->initBox();
        knotChanged();
    };
}

void TknotPropsDlg::bind(Tknot& knot) {
    knot_ = &knot;
    helpBtn->setHelp(windowTitle(), 88);
    penFrame->setPenWithKinds(knot.face->pen.get(), TpenStyleFrame::allKinds);
    fillFrame->setFill(knot.face->fill.get(), TfillStyleFrame::plainKinds);
    sizeCBox->setCurrentIndex(knot.diameter < 0 ? 3
                                                : tableIndex(sizesMm, knot.diameter / TvxSysBase::unitsPerMm, 0.001));
}

void TknotPropsDlg::knotChanged() { objectChanged(*knot_); }

namespace {
const bool knotPropsDlgInstalled = installShapePropsDlg<TknotPropsDlg, Tknot>(shapeDialogs().knot);
}  // namespace

}  // namespace trevix
