#include "trevix/plots/ui/vxChPropDlgs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

void selectRefilled(QComboBox* box, int i) { box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1); }

namespace {

// A colour button with a caption to its left.
TvxColorBtn* labelledColorBtn(QWidget* parent, QHBoxLayout* row, const char* caption) {
    auto* label = captionLabel(parent, caption);
    auto* btn = new TvxColorBtn(parent);
    row->addWidget(label);
    row->addWidget(btn);
    return btn;
}

void showColor(TvxColorBtn* btn, Tcolor32 color) {
    if (TvxColorBtnUser1* u = btn->user1()) {
        u->color = argbToColor(color);
        btn->update();
    }
}

void showColor(TvxColorBtn* btn, Tcolor32 color, bool noColorAllowed) {
    if (TvxColorBtnUser1* u = btn->user1()) u->noColorAllowed = noColorAllowed;
    showColor(btn, color);
}

// The button's colour on a change, 0 for no colour.
void onColorPicked(TvxColorBtn* btn, std::function<void(Tcolor32)> apply) {
    if (TvxColorBtnUser1* u = btn->user1())
        u->onColorChange = [u, apply = std::move(apply)](bool changed) {
            if (changed) apply(colorToArgb(u->color));
        };
}

Tcolor32 fillColorOf(const TfillStyle& fill) { return fill.isVisible() ? fill.color : 0; }
Tcolor32 penColorOf(const TpenStyle& pen) { return pen.isVisible() ? pen.color : 0; }

QString subPlotCaption(TObject* plot, int32_t i) {
    auto* p = dynamic_cast<TcustomDataPlot*>(plot);
    return p ? QString::fromStdU16String(unicodeCharsToWide(p->getSubPlotName(i))) : QString();
}

QString qText(const TUnicodeCharArray& text) { return QString::fromStdU16String(unicodeCharsToWide(text)); }

constexpr double quarterPi = 0.7853981633974483;

// The pen widths of a range symbol's width list.
constexpr double fuzSymPenWidths[3] = {37.5, 52.5, 75};

// Refills the list with the format's text for each number from first to last, and selects item i.
void refillNumbered(QComboBox* box, const char* format, int first, int last, int i) {
    beginRefill(box);
    for (int n = first; n <= last; ++n) addItem(box, QString(format).arg(n));
    endUpdate(box);
    selectRefilled(box, i);
}

}  // namespace

// ---- point labels ------------------------------------------------------------------------------

TchPntLblDlg::TchPntLblDlg(QWidget* parent) : TchPropDlg(parent, "chPntLblDlg", "Point Labels") {
    posGrpBox = titledGroupBox(this, "Position");
    auto* pos = new QVBoxLayout(posGrpBox);
    posCBox = new TvxDropDown(posGrpBox);
    cmoveCBox = new TvxDropDown(posGrpBox);
    pos->addWidget(posCBox);
    pos->addWidget(cmoveCBox);
    dataGrpBox = titledGroupBox(this, "Data");
    auto* data = new QVBoxLayout(dataGrpBox);
    contentCBox = new TvxDropDown(dataGrpBox);
    digCountCBox = new TvxDropDown(dataGrpBox);
    digCountCBox->setMaxVisibleItems(10);
    data->addWidget(contentCBox);
    data->addWidget(digCountCBox);
    rows_->addLayout(rowOf({posGrpBox, dataGrpBox}));
    shapeGrpBox = titledGroupBox(this, "Shape");
    auto* shape = new QVBoxLayout(shapeGrpBox);
    shapeCBox = new TvxDropDown(shapeGrpBox);
    shape->addWidget(shapeCBox);
    auto* colors = new QHBoxLayout;
    backColorBtn = labelledColorBtn(shapeGrpBox, colors, "back");
    frameColorBtn = labelledColorBtn(shapeGrpBox, colors, "frame");
    shape->addLayout(colors);
    angleCBox = new TvxDropDown(shapeGrpBox);
    shape->addWidget(angleCBox);
    leaderGrpBox = titledGroupBox(this, "Leader line");
    auto* leader = new QVBoxLayout(leaderGrpBox);
    taLineCBox = new TvxDropDown(leaderGrpBox);
    distCBox = new TvxDropDown(leaderGrpBox);
    taLineColorBtn = new TvxColorBtn(leaderGrpBox);
    leader->addWidget(taLineCBox);
    leader->addWidget(distCBox);
    leader->addWidget(taLineColorBtn);
    leader->addStretch();
    rows_->addLayout(rowOf({shapeGrpBox, leaderGrpBox}));
    QHBoxLayout* buttons = closeButtonRow(this, closeDlgBtn, &helpBtn);
    fontBtn = captionedButton(this, "Font");
    buttons->insertWidget(1, fontBtn);
    rows_->addLayout(buttons);
    loaded();
    initDlg();
}

void TchPntLblDlg::load(TpntLblCfg& cfg) {
    cfg_ = &cfg;
    const int32_t i = cfg.subPlotIndex;
    setWindowTitle(subPlotCaption(cfg.plot, i) + "/ Point Labels");
    auto* plot = dynamic_cast<TdataPlot*>(cfg.plot);
    beginRefill(posCBox);
    if (plot)
        for (int32_t k = 0; k <= plot->labelPositionIndexMax(i); ++k) addItem(posCBox, qText(plot->getLabelPositionText(k)));
    endUpdate(posCBox);
    selectRefilled(posCBox, plot ? plot->getLabelPositionIndex(i) : -1);
    beginRefill(cmoveCBox);
    if (plot)
        for (int32_t k = 0; k <= plot->labelAutoHideIndexMax(i); ++k) addItem(cmoveCBox, qText(plot->getLabelAutoHideText(k)));
    endUpdate(cmoveCBox);
    selectRefilled(cmoveCBox, plot ? plot->getLabelAutoHideIndex(i) : -1);
    beginRefill(distCBox);
    addNumberedItems(distCBox, "Length ", 1, 6);
    endUpdate(distCBox);
    selectRefilled(distCBox, int(std::lround((cfg.distance / TvxSysBase::unitsPerMm - 1) * 2)));
    beginRefill(contentCBox);
    if (plot)
        for (int32_t k = 0; k <= plot->labelKindIndexMax(i); ++k) addItem(contentCBox, qText(plot->getLabelKindText(k)));
    endUpdate(contentCBox);
    selectRefilled(contentCBox, plot ? plot->getLabelKindIndex(i) : -1);
    beginRefill(digCountCBox);
    for (int n = 2; n <= 10; ++n) addItem(digCountCBox, QString("%1 sig. digits").arg(n));
    endUpdate(digCountCBox);
    selectRefilled(digCountCBox, cfg.content.digits - 2);
    beginRefill(angleCBox);
    for (const char* a : {"Angle: 0", "Angle: 45", "Angle: 90"}) addItem(angleCBox, a);
    endUpdate(angleCBox);
    int angle = 0;
    for (int k = 0; k < 3; ++k)
        if (cfg.hasLabelAngle(k * quarterPi)) {
            angle = k;
            break;
        }
    selectRefilled(angleCBox, angle);
    beginRefill(shapeCBox);
    addItem(shapeCBox, "Rectangle");
    endUpdate(shapeCBox);
    selectRefilled(shapeCBox, cfg.shape);
    showColor(backColorBtn, fillColorOf(*cfg.face->fill), true);
    showColor(frameColorBtn, penColorOf(*cfg.face->pen), true);
    loadLeader();
    helpBtn->setHelpText(206);
}

void TchPntLblDlg::loadLeader() {
    beginRefill(taLineCBox);
    addItem(taLineCBox, "Invisible (gap)");
    addItem(taLineCBox, "Straight line");
    endUpdate(taLineCBox);
    selectRefilled(taLineCBox, cfg_->linkKind);
    taLineColorBtn->setVisible(cfg_->linkKind != 0);
    showColor(taLineColorBtn, cfg_->leaderPen->color, false);
}

void TchPntLblDlg::setEvents() {
    TchPropDlg::setEvents();
    // Each list hands the chosen index to the plot for the edited sub-plot.
    auto choice = [this](TvxDropDown* box, void (TdataPlot::*set)(int32_t, int32_t)) {
        box->onIndexChosen = [this, set](TvxComboBox*, int index) {
            if (!cfg_) return;
            if (auto* plot = dynamic_cast<TdataPlot*>(cfg_->plot)) (plot->*set)(cfg_->subPlotIndex, index);
            notifyApply();
        };
    };
    choice(posCBox, &TdataPlot::setLabelPositionIndex);
    choice(cmoveCBox, &TdataPlot::setLabelAutoHideIndex);
    choice(contentCBox, &TdataPlot::setLabelKindIndex);
    digCountCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (cfg_ && index >= 0) cfg_->content.digits = int16_t(index + 2);
        notifyApply();
    };
    shapeCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (cfg_ && index == 0) cfg_->shape = 0;
        notifyApply();
    };
    angleCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (cfg_ && index >= 0 && index <= 2) cfg_->labelAngle = float(quarterPi * index);
        notifyApply();
    };
    taLineCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (cfg_ && index == 0) cfg_->linkKind = 0;
        if (cfg_ && index == 1) {
            cfg_->linkKind = 1;
            if (!cfg_->leaderPen->isVisible()) cfg_->leaderPen->setColorWidth(0xFF808080, TvxSysBase::thinPenWidth);
        }
        if (cfg_) loadLeader();
        notifyApply();
    };
    distCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (cfg_ && index >= 0 && index <= 5) cfg_->distance = float(TvxSysBase::unitsPerMm * (index + 2) * 0.5);
        notifyApply();
    };
    onColorPicked(backColorBtn, [this](Tcolor32 c) {
        if (!cfg_) return;
        cfg_->face->fill->setColor(c);
        notifyApply();
    });
    onColorPicked(frameColorBtn, [this](Tcolor32 c) {
        if (!cfg_) return;
        cfg_->face->pen->setColorWidthOrNone(c, TvxSysBase::thinPenWidth);
        notifyApply();
    });
    onColorPicked(taLineColorBtn, [this](Tcolor32 c) {
        if (!cfg_) return;
        cfg_->leaderPen->setColorWidth(c, TvxSysBase::thinPenWidth);
        notifyApply();
    });
    connect(fontBtn, &QAbstractButton::clicked, this, [this] {
        if (!cfg_) return;
        TchFontDlg dlg;
        dlg.load(*cfg_->font);
        dlg.onApply = onApply;
        dlg.showModalReplacing(this);
    });
}

// ---- range symbols -----------------------------------------------------------------------------

TchFuzSymDlg::TchFuzSymDlg(QWidget* parent) : TchPropDlg(parent, "chFuzSymDlg", "Range Symbol") {
    typeCBox = new TvxDropDown(this);
    sidesCBox = new TvxDropDown(this);
    sizeCBox = new TvxDropDown(this);
    rows_->addWidget(typeCBox);
    rows_->addWidget(sidesCBox);
    rows_->addWidget(sizeCBox);
    penGrpBox = titledGroupBox(this, "Pen");
    penColorBtn = new TvxColorBtn(penGrpBox);
    penWCBox = new TvxDropDown(penGrpBox);
    setRowOf(penGrpBox, {penColorBtn, penWCBox});
    fillGrpBox = titledGroupBox(this, "Fill");
    auto* fill = new QHBoxLayout(fillGrpBox);
    fillColorBtn = new TvxColorBtn(fillGrpBox);
    fill->addWidget(fillColorBtn);
    rows_->addLayout(rowOf({penGrpBox, fillGrpBox}));
    closeRows(&helpBtn);
}

void TchFuzSymDlg::load(TplotFuzSym& sym) {
    sym_ = &sym;
    setWindowTitle(subPlotCaption(sym.plot, sym.subPlotIndex) + "/ Range Symbols");
    helpBtn->setHelpText(205);
    refresh(nullptr);
}

void TchFuzSymDlg::refresh(QObject* sender) {
    if (!sym_) return;
    auto* plot = dynamic_cast<TbasicPointsPlot*>(sym_->plot);
    const int32_t i = sym_->subPlotIndex;
    if (sender != typeCBox) {
        beginRefill(typeCBox);
        if (plot)
            for (int32_t k = 0; k <= plot->rangeSymbolIndexMax(i); ++k) addItem(typeCBox, qText(plot->getRangeSymbolText(i, k)));
        endUpdate(typeCBox);
        selectRefilled(typeCBox, plot ? plot->getRangeSymbolIndex(i) : -1);
    }
    const uint8_t type = sym_->kind;
    sidesCBox->setVisible(type != 0);
    beginRefill(sidesCBox);
    if (type == 1 || type == 2) {
        const QString a = type == 1 ? "x" : "y";
        addItem(sidesCBox, "Visible: two-sided");
        addItem(sidesCBox, "Visible: " + a + "High");
        addItem(sidesCBox, "Visible: " + a + "Low");
        const bool high = type == 1 ? sym_->xHighOnly() : sym_->yHighOnly();
        const bool low = type == 1 ? sym_->xLowOnly() : sym_->yLowOnly();
        endUpdate(sidesCBox);
        selectRefilled(sidesCBox, high ? 1 : low ? 2 : 0);
    } else {
        addItem(sidesCBox, "Visible: All sides");
        endUpdate(sidesCBox);
        selectRefilled(sidesCBox, 0);
    }
    sizeCBox->setVisible(type >= 1 && type <= 3);
    if (sizeCBox->count() == 0) addNumberedItems(sizeCBox, "Cap size ", 0, 6);
    selectRefilled(sizeCBox, sym_->capSize != 0 ? int(std::lround(sym_->capSize / 37.5)) - 2 : 0);
    penGrpBox->setVisible(type != 0);
    showColor(penColorBtn, sym_->face->pen->color);
    if (penWCBox->count() == 0) addNumberedItems(penWCBox, "width ", 1, 3);
    selectRefilled(penWCBox, tableIndex(fuzSymPenWidths, sym_->face->pen->width, 1e-7));
    fillGrpBox->setVisible(type == 4);
    showColor(fillColorBtn, fillColorOf(*sym_->face->fill), true);
}

void TchFuzSymDlg::setEvents() {
    TchPropDlg::setEvents();
    typeCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (!sym_) return;
        if (auto* plot = dynamic_cast<TbasicPointsPlot*>(sym_->plot)) plot->setRangeSymbolIndex(sym_->subPlotIndex, index);
        refresh(typeCBox);
        notifyApply();
    };
    sidesCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (!sym_) return;
        sym_->clearSideMarks();
        if ((sym_->kind == 1 || sym_->kind == 2) && (index == 1 || index == 2))
            sym_->setOnlySide(sym_->kind == 2, index == 1);
        notifyApply();
    };
    sizeCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (!sym_ || index < 0) return;
        sym_->capSize = index > 0 ? float((150.0 * index + 300) * 0.25) : 0.0f;
        notifyApply();
    };
    onColorPicked(penColorBtn, [this](Tcolor32 c) {
        if (!sym_) return;
        sym_->face->pen->setColor(c);
        notifyApply();
    });
    penWCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (sym_ && index >= 0 && index <= 2) sym_->face->pen->setWidth(fuzSymPenWidths[index]);
        notifyApply();
    };
    onColorPicked(fillColorBtn, [this](Tcolor32 c) {
        if (!sym_) return;
        sym_->face->fill->setColor(c);
        notifyApply();
    });
}

// ---- font --------------------------------------------------------------------------------------

TchFontDlg::TchFontDlg(QWidget* parent) : TchPropDlg(parent, "chFontDlg", "Font") {
    auto* line = new QHBoxLayout;
    nameCBox = new TvxDropDown(this);
    nameCBox->setMaxVisibleItems(20);
    HPtsCBox = new TvxComboBox(this);
    HPtsCBox->setEditable(true);
    HPtsCBox->setMaxVisibleItems(20);
    fontColorBtn = new TvxColorBtn(this);
    line->addWidget(nameCBox, 1);
    line->addWidget(HPtsCBox);
    line->addWidget(fontColorBtn);
    rows_->addLayout(line);
    closeRows();
}

void TchFontDlg::load(TvxFont& font) {
    font_ = &font;
    beginRefill(nameCBox);
    if (auto* sys = dynamic_cast<Tvx*>(&vxSys())) {
        TqtComboList list(*nameCBox);
        sys->fillFontList(list, font.name);
    }
    endUpdate(nameCBox);
    selectRefilled(nameCBox, nameCBox->findText(QString::fromStdString(font.name)));
    beginRefill(HPtsCBox);
    for (int n = 8; n <= 20; ++n) addItem(HPtsCBox, QString::number(n));
    endUpdate(HPtsCBox);
    HPtsCBox->setCurrentIndex(-1);
    HPtsCBox->setEditText(QString::fromStdString(floatToStrFixedTrim(font.sizePtF(), 2)));
    showColor(fontColorBtn, font.color, false);
}

void TchFontDlg::applySize() {
    if (!font_) return;
    long double v = 0;
    const std::string text = HPtsCBox->currentText().trimmed().toStdString();
    if (!parseDecimal(text, decimalSeparator(), v) || !std::isfinite(double(v))) v = 10;
    font_->setSizePt(std::clamp(double(v), 2.0, 1000.0));
    notifyApply();
}

void TchFontDlg::setEvents() {
    TchPropDlg::setEvents();
    nameCBox->onIndexChosen = [this](TvxComboBox*, int) {
        if (!font_) return;
        font_->setName(nameCBox->currentText().toStdString());
        notifyApply();
    };
    HPtsCBox->onIndexChosen = [this](TvxComboBox*, int) { applySize(); };
    // A typed size takes effect on leaving the box.
    connect(HPtsCBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (HPtsCBox->currentIndex() < 0 || HPtsCBox->currentText() != HPtsCBox->itemText(HPtsCBox->currentIndex()))
            applySize();
    });
    onColorPicked(fontColorBtn, [this](Tcolor32 c) {
        if (!font_) return;
        font_->color = c;
        notifyApply();
    });
}

// ---- domain gaps -------------------------------------------------------------------------------

TdomGapsDlg::TdomGapsDlg(QWidget* parent) : TchPropDlg(parent, "domGapsDlg", "Domain Exclusions (gaps)") {
    modeCBox = new TvxDropDown(this);
    rows_->addWidget(modeCBox);
    closeRows();
}

void TdomGapsDlg::load(TchDomainGaps& gaps) {
    gaps_ = &gaps;
    beginRefill(modeCBox);
    addItem(modeCBox, "Auto gaps");
    addItem(modeCBox, "No gaps");
    endUpdate(modeCBox);
    // "No gaps" draws one line across undefined stretches.
    selectRefilled(modeCBox, gaps.joinAcrossGaps ? 1 : 0);
}

void TdomGapsDlg::setEvents() {
    TchPropDlg::setEvents();
    modeCBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (gaps_ && (index == 0 || index == 1)) gaps_->joinAcrossGaps = index == 1;
        notifyApply();
    };
}

// ---- axis labels -------------------------------------------------------------------------------

TchaxLblDlg::TchaxLblDlg(QWidget* parent) : TchPropDlg(parent, "chaxLblDlg", "Prefer E-Notation in Magnitude Ranges:") {
    negECBox = new TvxDropDown(this);
    plusECBox = new TvxDropDown(this);
    rows_->addLayout(rowOf({negECBox, plusECBox}));
    closeRows();
}

void TchaxLblDlg::load(TchBasicMarks& marks) {
    marks_ = &marks;
    refillNumbered(negECBox, "0 ... e-%1", 2, 9, marks.content.exponentLow - 2);
    refillNumbered(plusECBox, "e%1 ... INF", 2, 9, marks.content.exponentHigh - 2);
}

void TchaxLblDlg::setEvents() {
    TchPropDlg::setEvents();
    negECBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (marks_) marks_->content.exponentLow = uint8_t(index + 2);
        notifyApply();
    };
    plusECBox->onIndexChosen = [this](TvxComboBox*, int index) {
        if (marks_) marks_->content.exponentHigh = uint8_t(index + 2);
        notifyApply();
    };
}

}  // namespace trevix
