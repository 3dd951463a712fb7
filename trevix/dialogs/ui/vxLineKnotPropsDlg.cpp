#include "trevix/dialogs/ui/vxLineKnotPropsDlg.h"

#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

TLineKnotPropsDlg::TLineKnotPropsDlg(QWidget* parent) : TvxCloseDlg(parent, "lineKnotPropsDlg", "Long Knot") {
    rows_->addWidget(framedGroup(this, "Pen", penFrame));
    addCloseRow(rows_);
}

void TLineKnotPropsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    penFrame->setOnAnyChange([this](auto*) { objectChanged(*knot_); });
}

void TLineKnotPropsDlg::bind(TLineKnot& lineKnot) {
    knot_ = &lineKnot;
    // The bar offers the kinds of a line.
    TstyleOptions options;
    if (lineKnot.getStyleOptions(options) && options.penProperties != 0)
        penFrame->setPen(lineKnot.pen.get(), options);
    else
        penFrame->setPenWithKinds(lineKnot.pen.get(), TpenStyleFrame::allKinds);
}

namespace {
const bool lineKnotPropsDlgInstalled = installShapePropsDlg<TLineKnotPropsDlg, TLineKnot>(shapeDialogs().lineKnot);
}  // namespace

}  // namespace trevix
