#include "trevix/dialogs/ui/vxLenRulerPropsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxAxis.h"
#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"
#include "trevix/dialogs/ui/vxValueFormatDlg.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxFocus.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr double rulerDlgUnitsPerCm = TvxSysBase::unitsPerCm;
constexpr double rulerDlgDefaultFieldLength = 3 * rulerDlgUnitsPerCm;
constexpr uint32_t rulerDlgGridColor = 0xFFC0C0C0;
// The grid option bit of field lines shown only for "Sd only".
constexpr uint8_t rulerDlgSdOnly = 0x01;

}  // namespace

TLenRulerPropsDlg::TLenRulerPropsDlg(QWidget* parent) : TvxCloseDlg(parent, "lenRulerPropsDlg", "Ruler") {
    auto* fillLbl = captionLabel(this, "Fill color");
    fillColorBtn = new TvxColorBtn(this);
    helpBtn = new TvxHelpBtn(this);
    rows_->addLayout(rowOf({fillLbl, fillColorBtn, nullptr, helpBtn}));

    labelsGrpBox = titledGroupBox(this, "Tick labels");
    canvasBtn = captionedButton(labelsGrpBox, "Canvas /");
    coordCBox = dropDownList(labelsGrpBox, {"User coord.", "Print coord."});
    unitCBox = new TvxDropDown(labelsGrpBox);
    for (const char* u : TvalueFormatDlg::units) unitCBox->addItem(u);
    numberFormatCBox = dropDownList(labelsGrpBox, {"Number format: digits", "Number format: short"});
    divisionCBox = dropDownList(labelsGrpBox, {"Label division: metric", "Label division: 4"});
    sideCBox = dropDownList(labelsGrpBox, {"Side A", "Side B"});
    auto* labelsL = new QVBoxLayout(labelsGrpBox);
    labelsL->addLayout(rowOf({canvasBtn, coordCBox, unitCBox, nullptr}));
    labelsL->addLayout(rowOf({numberFormatCBox, divisionCBox, sideCBox, nullptr}));
    rows_->addWidget(labelsGrpBox);

    linesGrpBox = titledGroupBox(this, "Lines");
    auto* linesL = new QVBoxLayout(linesGrpBox);
    axisLineChkBox = captionedCheckBox(linesGrpBox, "Axis line is visible");
    tickAlignCBox = dropDownList(linesGrpBox, {"Tick align A", "Tick align center", "Tick align B"});
    axisColorBtn = new TvxColorBtn(linesGrpBox);
    linesL->addLayout(rowOf({axisLineChkBox, tickAlignCBox, axisColorBtn, nullptr}));
    fieldLinesCBox = dropDownList(linesGrpBox, {"Field lines: none", "Field lines: always", "Field lines: Sd only"});
    lineLengthEd = new TvxSpinEditFloat(linesGrpBox);
    lineLengthEd->rules.MinValue = 0;
    lineLengthEd->rules.MaxValue = 1000;
    lineLengthEd->rules.Increment = 1;
    auto* cmLbl = captionLabel(linesGrpBox, "cm");
    gridColorBtn = new TvxColorBtn(linesGrpBox);
    fieldHelpBtn = new TvxHelpBtn(linesGrpBox);
    linesL->addLayout(rowOf({fieldLinesCBox, lineLengthEd, cmLbl, gridColorBtn, nullptr, fieldHelpBtn}));
    rows_->addWidget(linesGrpBox);

    addCloseRow(rows_);
}

void TLenRulerPropsDlg::alignTicksToLabels() { axis_->tickPlace = axis_->labelSide == 0 ? tickAligns[0] : tickAligns[2]; }

void TLenRulerPropsDlg::applyLengthFormat() {
    const int unit = unitCBox->currentIndex();
    if (!axis_ || !axis_->format || unit < 0) return;
    // Mode 1 ("E none") writes the label's digits; mode 0 shortens with an exponent.
    const uint8_t eMode = numberFormatCBox->currentIndex() == 0 ? 1 : 0;
    axis_->format->setLengthFormat(TvalueFormatDlg::units[unit], eMode, int16_t(axis_->format->fractionLengthOr(2)));
    ruler_->updateAxes();
    rulerChanged();
}

void TLenRulerPropsDlg::openCanvasSettings() {
    Tfocus* doc = ruler_ ? ruler_->u_nextCFoc() : nullptr;
    if (!doc) return;
    showDocSettingsPages(*doc, {TfocSettingsDlg::pageSize, TfocSettingsDlg::pageCoordinates},
                         TfocSettingsDlg::pageCoordinates, this);
    // The doc's coordinates may have changed under the ruler.
    ruler_->updateAxes();
    fillAxis();
    rulerChanged();
}

void TLenRulerPropsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(canvasBtn, &QPushButton::clicked, this, [this] { openCanvasSettings(); });
    coordCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || !ruler_) return;
        ruler_->setRefMode(i == 0 ? Truler::refDoc : Truler::refUnits);
        fillAxis();
        rulerChanged();
    };
    unitCBox->onIndexChosen = [this](TvxComboBox*, int) { applyLengthFormat(); };
    numberFormatCBox->onIndexChosen = [this](TvxComboBox*, int) { applyLengthFormat(); };
    divisionCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || !axis_) return;
        axis_->minorTicks = i == 0 ? int16_t(-1) : int16_t(4);
        rulerChanged();
    };
    frameOnColor(fillColorBtn, [this](uint32_t c) {
        frameFillColor(*ruler_->face->fill, c);
        rulerChanged();
    });
    sideCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || !axis_) return;
        axis_->labelSide = uint8_t(i);
        // With field lines the ticks stay with the labels.
        if (axis_->flags & TcsAxis::flagGrid) alignTicksToLabels();
        fillAxis();
        rulerChanged();
    };
    axisLineChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (!axis_) return;
        axis_->flags = on ? uint16_t(axis_->flags | TcsAxis::flagLine) : uint16_t(axis_->flags & ~TcsAxis::flagLine);
        if (on && axis_->linePen && axis_->tickPen) axis_->linePen->assignFrom(axis_->tickPen.get());
        rulerChanged();
    };
    tickAlignCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || !axis_) return;
        axis_->tickPlace = tickAligns[i];
        rulerChanged();
    };
    frameOnColor(axisColorBtn, [this](uint32_t c) {
        if (c == 0 || !axis_) return;
        if (axis_->linePen) axis_->linePen->setColor(c);
        if (axis_->tickPen) axis_->tickPen->setColor(c);
        rulerChanged();
    });
    fieldLinesCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || !axis_) return;
        if (i == 0) {
            axis_->flags = uint16_t(axis_->flags & ~TcsAxis::flagGrid);
        } else {
            axis_->flags = uint16_t(axis_->flags | TcsAxis::flagGrid);
            axis_->gridOpts = i == 2 ? uint8_t(axis_->gridOpts | rulerDlgSdOnly) : uint8_t(axis_->gridOpts & ~rulerDlgSdOnly);
            if (!(axis_->gridLength > 0)) axis_->gridLength = rulerDlgDefaultFieldLength;
            if (TfaceStyle::penIsNoneOrInvisible(axis_->gridPen.get()))
                axis_->gridPen = TpenStyle::createColorWidth(rulerDlgGridColor, TvxSysBase::thinPenWidth);
            alignTicksToLabels();
        }
        fillAxis();
        rulerChanged();
    };
    frameOnValue(lineLengthEd, [this](double cm) {
        if (filling_ || !axis_ || !(cm > 0)) return;
        axis_->gridLength = cm * rulerDlgUnitsPerCm;
        rulerChanged();
    });
    frameOnColor(gridColorBtn, [this](uint32_t c) {
        if (c == 0 || !axis_ || !axis_->gridPen) return;
        axis_->gridPen->setColor(c);
        rulerChanged();
    });
}

void TLenRulerPropsDlg::bind(TLenRuler& ruler) {
    ruler_ = &ruler;
    axis_ = ruler.axes.empty() ? nullptr : ruler.axes.front().get();
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->addHelpText(114);
    fieldHelpBtn->setHelpTitle("Field lines");
    fieldHelpBtn->addHelpText(164);
    const TfillStyle& fill = *ruler.face->fill;
    frameShowColor(fillColorBtn, fill.isVisible() ? fill.color : 0, true);
    if (axis_) {
        const bool distance = axis_->kind() == 3;
        setWindowTitle(QString("Ruler for ") + (ruler.isVertical() ? "Vertical " : "Horizontal ") +
                       (distance ? "Distance" : "Position"));
    }
    labelsGrpBox->setVisible(axis_ != nullptr);
    linesGrpBox->setVisible(axis_ != nullptr);
    fillAxis();
}

void TLenRulerPropsDlg::fillAxis() {
    if (!axis_) return;
    filling_ = true;
    // A panel's coordinates are user coordinates too; a ruler that keeps its own range shows neither.
    const uint8_t ref = ruler_->refMode;
    coordCBox->setCurrentIndex(ref == Truler::refUnits ? 1 : (ref == Truler::refDoc || ref == Truler::refPanel) ? 0 : -1);
    std::u16string unit;
    if (axis_->format) axis_->format->visibleUnitTextWords(unit);
    unitCBox->setCurrentIndex(unitCBox->findText(QString::fromStdU16String(unit)));
    numberFormatCBox->setCurrentIndex(axis_->format && axis_->format->eMode() == 1 ? 0 : 1);
    divisionCBox->setCurrentIndex(axis_->minorTicks == -1 ? 0 : 1);
    sideCBox->setCurrentIndex(axis_->labelSide == 0 ? 0 : 1);
    axisLineChkBox->setCheckedSilently((axis_->flags & TcsAxis::flagLine) != 0);
    int align = -1;
    for (int i = 0; i < 3; ++i)
        if (tickAligns[i] == axis_->tickPlace) align = i;
    tickAlignCBox->setCurrentIndex(align);
    if (axis_->tickPen) frameShowColor(axisColorBtn, axis_->tickPen->color, false);
    const bool field = (axis_->flags & TcsAxis::flagGrid) != 0;
    fieldLinesCBox->setCurrentIndex(!field ? 0 : (axis_->gridOpts & rulerDlgSdOnly) ? 2 : 1);
    lineLengthEd->setVisible(field);
    gridColorBtn->setVisible(field);
    if (field) {
        lineLengthEd->setValue(axis_->gridLength / rulerDlgUnitsPerCm);
        if (axis_->gridPen) frameShowColor(gridColorBtn, axis_->gridPen->color, false);
    }
    filling_ = false;
}

void TLenRulerPropsDlg::rulerChanged() { objectChanged(*ruler_); }

namespace {
const bool lenRulerPropsDlgInstalled = installShapePropsDlg<TLenRulerPropsDlg, TLenRuler>(shapeDialogs().ruler);
}  // namespace

}  // namespace trevix
