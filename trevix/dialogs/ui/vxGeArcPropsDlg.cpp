#include "trevix/dialogs/ui/vxGeArcPropsDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr double arcDlgDegPerRad = 180.0 / std::numbers::pi;

TvxSpinEditFloat* arcDlgAngleEd(QWidget* page, QVBoxLayout* column, const char* label) {
    auto* lbl = captionLabel(page, label);
    auto* ed = frameFloatEdit(page, 0, 360, 1);
    addStretchedRow(column, {lbl, ed});
    return ed;
}

// Degrees in 0 to 360 of an angle in radians.
double arcDlgDegrees(double radians) {
    double d = std::fmod(radians * arcDlgDegPerRad, 360.0);
    if (d < 0) d += 360;
    return d;
}

}  // namespace

TgeArcPropsDlg::TgeArcPropsDlg(QWidget* parent) : TgeCurvePropsDlg(parent) {
    setObjectName("geArcPropsDlg");
    setWindowTitle("Elliptic portion");
    auto* typeRow = new QHBoxLayout;
    auto* typeLbl = captionLabel(commonTS, "Shape type");
    kindCBox = dropDownList(commonTS, {"Circular arc", "Circular segment (straight cut )", "Circular sector (pie cut)",
                          "Elliptic arc", "Elliptic segment", "Elliptic sector"});
    typeRow->addWidget(typeLbl);
    typeRow->addWidget(kindCBox);
    static_cast<QBoxLayout*>(commonTS->layout())->addLayout(typeRow);

    angleTS = new QWidget;
    auto* angleL = new QVBoxLayout(angleTS);
    startEd = arcDlgAngleEd(angleTS, angleL, "Start angle");
    endEd = arcDlgAngleEd(angleTS, angleL, "End angle");
    sweepEd = arcDlgAngleEd(angleTS, angleL, "Arc angle (0..360)");
    startEd->rules.ValueCircle = endEd->rules.ValueCircle = true;
    angleL->addStretch();
    pages->insertTab(pages->indexOf(commonTS) + 1, angleTS, "Arc angle");

    textTS = new QWidget;
    auto* textL = new QVBoxLayout(textTS);
    hasTextChkBox = captionedCheckBox(textTS, "Has text");
    textL->addWidget(hasTextChkBox);
    insideChkBox = captionedCheckBox(textTS, "Text is inside");
    auto* posLbl = captionLabel(textTS, "Text position");
    textPosCBox = new TvxDropDown(textTS);
    for (int i = 1; i <= 8; ++i) textPosCBox->addItem(QString::number(i));
    textL->addWidget(insideChkBox);
    textL->addLayout(rowOf({posLbl, textPosCBox, nullptr}));
    textL->addStretch();
    pages->insertTab(pages->indexOf(lcsTS), textTS, "Text");
    startArrowCaption = "Start Arrow";
    endArrowCaption = "End Arrow";
}

void TgeArcPropsDlg::setEvents() {
    TgeCurvePropsDlg::setEvents();
    kindCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || kinds[i] == arc_->form) return;
        const bool wasClosed = arc_->closed;
        arc_->setForm(kinds[i]);
        // Between an open and a closed form the edge pen's ends follow the heads again.
        if (arc_->closed != wasClosed) {
            const TLineArrow* a = arc_->startArrow.get();
            const TLineArrow* b = arc_->endArrow.get();
            arc_->styleFace().pen->edgeFlagsFromArrows((TLineArrow::hasHead(a) ? a->kind : 0) |
                                                       (TLineArrow::hasHead(b) ? b->kind : 0) << 8);
        }
        refreshCurveFrame();
        shapeChanged();
    };
    // Each angle field sets its angle of the arc in degrees; the others show what follows. A new
    // start keeps the end where it is, so the arc angle follows.
    auto onAngle = [this](TvxSpinEditFloat* ed, void (TgeArc::*set)(double)) {
        frameOnValue(ed, [this, set](double deg) {
            if (filling_) return;
            (arc_->*set)(deg / arcDlgDegPerRad);
            fillAngles();
            shapeChanged();
        });
    };
    onAngle(startEd, &TgeArc::setStartAngle);
    onAngle(endEd, &TgeArc::setEndAngle);
    onAngle(sweepEd, &TgeArc::setSweep);
    hasTextChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (on) {
            std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, arc_);
            auto* text = dynamic_cast<TtextPart*>(part.get());
            if (!text) return fillText();
            part.release();
            std::unique_ptr<TtextPart> q(text);
            q->setWideText(u"text", vxSys().defaultFont());
            arc_->setQ(std::move(q));
        } else {
            arc_->setQ(nullptr);
        }
        arc_->placeLabel();
        shapeChanged();
    };
    insideChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        arc_->labelOutside = on ? 0 : 1;
        arc_->placeLabel();
        shapeChanged();
    };
    textPosCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        arc_->labelPos = textPositions[i];
        arc_->placeLabel();
        shapeChanged();
    };
}

void TgeArcPropsDlg::bind(TgeCurve& shape) {
    TgeCurvePropsDlg::bind(shape);
    arc_ = dynamic_cast<TgeArc*>(&shape);
    if (!arc_) return;
    kindCBox->setCurrentIndex(tableIndex(kinds, arc_->form));
    fillAngles();
    fillText();
}

void TgeArcPropsDlg::fillAngles() {
    filling_ = true;
    startEd->setValue(arcDlgDegrees(arc_->startAngle));
    endEd->setValue(arcDlgDegrees(arc_->endAngle));
    sweepEd->setValue(arc_->sweep() * arcDlgDegPerRad);
    filling_ = false;
}

void TgeArcPropsDlg::fillText() {
    hasTextChkBox->setCheckedSilently(arc_->quantity != nullptr);
    insideChkBox->setCheckedSilently(arc_->labelOutside == 0);
    textPosCBox->setCurrentIndex(tableIndex(textPositions, arc_->labelPos));
}

namespace {
const bool geArcPropsDlgInstalled = installShapePropsDlg<TgeArcPropsDlg, TgeArc>(shapeDialogs().arc);
}  // namespace

}  // namespace trevix
