// The chart-wide tabs of the "Chart elements" dialog: legend, axes, margins, zoom and data lists.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/dialogs/ui/vxFloatInputDlg.h"
#include "trevix/dialogs/ui/vxGrid.h"
#include "trevix/dialogs/ui/vxUcLineDlg.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/plotdata/vxCsvReader.h"
#include "trevix/plotdata/vxGdmData.h"
#include "trevix/plots/ui/vxChPropDlgs.h"
#include "trevix/plots/ui/vxCsvDlgs.h"
#include "trevix/plots/ui/vxFuzSrcColDlg.h"
#include "trevix/plots/ui/vxPlotSrcDlg.h"
#include "trevix/plots/ui/vxPlotTabs.h"
#include "trevix/plots/ui/vxSubPlotsGdm.h"
#include "trevix/plots/ui/vxVorxViewDlg.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxColorBtn.h"

namespace trevix {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();

QString listQs(const TUnicodeCharArray& a) { return QString::fromUtf16(a.data(), qsizetype(a.size())); }
TUnicodeCharArray listUa(const QString& s) { return TUnicodeCharArray(s.utf16(), s.utf16() + s.size()); }

void fillBox(QComboBox* box, const QStringList& items, int selected) {
    beginRefill(box);
    for (const QString& s : items) addItem(box, s);
    endUpdate(box);
    selectRefilled(box, selected);
}

TvxDropDown* axisDropDown(QWidget* parent, const std::string& name) {
    auto* c = new TvxDropDown(parent);
    c->setObjectName(QString::fromStdString(name));
    return c;
}

TvxSpacedBtn* tabButton(QWidget* parent, const std::string& name, const char* caption) {
    auto* b = new TvxSpacedBtn(parent);
    b->setObjectName(QString::fromStdString(name));
    b->setText(caption);
    return b;
}

TvxColorBtn* colorButton(QWidget* parent, const std::string& name) {
    auto* b = new TvxColorBtn(parent);
    b->setObjectName(QString::fromStdString(name));
    return b;
}

void showColor(TvxColorBtn* b, Tcolor32 c, bool noneAllowed) {
    if (TvxColorBtnUser1* u = b->user1()) {
        u->noColorAllowed = noneAllowed;
        u->color = c == 0 ? clNone : argbToColor(c);
        b->update();
    }
}

void onColor(TvxColorBtn* b, std::function<void(Tcolor32)> use) {
    if (TvxColorBtnUser1* u = b->user1())
        u->onColorChange = [u, use](bool changed) {
            if (changed) use(u->color == clNone ? 0 : colorToArgb(u->color));
        };
}

QLineEdit* numberEdit(QWidget* parent, const char* name, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

void showTab(TvxPageControl* book, QWidget* page, bool shown) {
    const int i = book->indexOf(page);
    if (i >= 0) book->setTabVisible(i, shown);
}

double editValue(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : noValue;
}

void setEditValue(QLineEdit* e, double v) {
    TdecimalSeparatorScope dot(0);
    e->setText(std::isfinite(v) ? QString::fromStdString(floatToStrGeneral(v)) : QString());
}

}  // namespace

// ---- building ----------------------------------------------------------------------------------

void TplotSrcDlg::buildChartTabs() {
    // Legend.
    auto* lg = new QGridLayout(LegendTS);
    LegendCBox = axisDropDown(LegendTS, "LegendCBox");
    legendGrowCBox = axisDropDown(LegendTS, "legendGrowCBox");
    LegendLaneCntCBox = axisDropDown(LegendTS, "LegendLaneCntCBox");
    LegendPenColorBtn = colorButton(LegendTS, "LegendPenColorBtn");
    LegendBgColorBtn = colorButton(LegendTS, "LegendBgColorBtn");
    legendFontBtn = tabButton(LegendTS, "legendFontBtn", "Font");
    legendHelpBtn = new TvxHelpBtn(LegendTS);
    legendHelpBtn->setObjectName("legendHelpBtn");
    lg->addWidget(LegendCBox, 0, 0);
    lg->addWidget(legendGrowCBox, 1, 0);
    lg->addWidget(LegendLaneCntCBox, 2, 0);
    lg->addWidget(new QLabel("Frame", LegendTS), 0, 1);
    lg->addWidget(LegendPenColorBtn, 0, 2);
    lg->addWidget(new QLabel("Back", LegendTS), 1, 1);
    lg->addWidget(LegendBgColorBtn, 1, 2);
    lg->addWidget(legendFontBtn, 2, 2);
    lg->addWidget(legendHelpBtn, 3, 2);
    lg->setRowStretch(4, 1);

    va.prefix = "va";
    ha.prefix = "ha";
    ca.prefix = "ca";
    buildAxisTab(va, vAxisTS);
    buildAxisTab(ha, hAxisTS);
    auto* caRows = new QVBoxLayout(vorxAxesTS);
    ca.cAxesBook = new TvxPageControl(vorxAxesTS);
    ca.cAxesBook->setObjectName("cAxesBook");
    for (const char* n : {"x-Axis", "y-Axis", "z-Axis"}) ca.cAxesBook->addTab(new QWidget(ca.cAxesBook), n);
    ca.cAxesBook->setMaximumHeight(ca.cAxesBook->tabBar()->sizeHint().height() + 2);
    caRows->addWidget(ca.cAxesBook);
    auto* cAxisPanel = new QWidget(vorxAxesTS);
    cAxisPanel->setObjectName("cAxisPanel");
    caRows->addWidget(cAxisPanel, 1);
    buildAxisTab(ca, cAxisPanel);

    // Margins.
    auto* mg = new QGridLayout(MarginsTS);
    auto spin = [&](const char* name, const char* caption, int r, int c) {
        auto* s = new QSpinBox(MarginsTS);
        s->setObjectName(name);
        s->setRange(0, 50);
        mg->addWidget(new QLabel(caption, MarginsTS), r, c);
        mg->addWidget(s, r + 1, c);
        return s;
    };
    TMEdit = spin("TMEdit", "Top Margin  (mm)", 0, 1);
    LMEdit = spin("LMEdit", "Left Margin  (mm)", 2, 0);
    RMEdit = spin("RMEdit", "Right Margin  (mm)", 2, 2);
    BMEdit = spin("BMEdit", "Bottom Margin  (mm)", 4, 1);
    auto* chPanel = new QLabel("Chart", MarginsTS);
    chPanel->setObjectName("chPanel");
    chPanel->setAlignment(Qt::AlignCenter);
    chPanel->setFrameShape(QFrame::Box);
    mg->addWidget(chPanel, 2, 1, 2, 1);
    mg->setRowStretch(6, 1);

    // Zoom.
    auto* zm = new QVBoxLayout(zoomTS);
    auto* rects = new QGroupBox("Axis-Space: Visible Subregion", zoomTS);
    rects->setObjectName("zmRectsGrpBox");
    auto* rectsRows = new QVBoxLayout(rects);
    zmResetBtn = tabButton(rects, "zmResetBtn", "Reset");
    rectsRows->addWidget(zmResetBtn, 0, Qt::AlignLeft);
    zmRectGrpBox = new QGroupBox(rects);
    zmRectGrpBox->setObjectName("zmRectGrpBox");
    auto* zg = new QGridLayout(zmRectGrpBox);
    zmTMaxEd = numberEdit(zmRectGrpBox, "zmTMaxEd", true);
    zmTEd = numberEdit(zmRectGrpBox, "zmTEd", false);
    zmLMinEd = numberEdit(zmRectGrpBox, "zmLMinEd", true);
    zmLEd = numberEdit(zmRectGrpBox, "zmLEd", false);
    zmREd = numberEdit(zmRectGrpBox, "zmREd", false);
    zmRMaxEd = numberEdit(zmRectGrpBox, "zmRMaxEd", true);
    zmBEd = numberEdit(zmRectGrpBox, "zmBEd", false);
    zmBMinEd = numberEdit(zmRectGrpBox, "zmBMinEd", true);
    zg->addWidget(zmTMaxEd, 0, 2);
    zg->addWidget(zmTEd, 1, 2);
    zg->addWidget(zmLMinEd, 2, 0);
    zg->addWidget(zmLEd, 2, 1);
    zg->addWidget(zmREd, 2, 3);
    zg->addWidget(zmRMaxEd, 2, 4);
    zg->addWidget(zmBEd, 3, 2);
    zg->addWidget(zmBMinEd, 4, 2);
    rectsRows->addWidget(zmRectGrpBox);
    zm->addWidget(rects);
    auto* zmRow = new QHBoxLayout;
    vidBgColorBtn = colorButton(zoomTS, "vidBgColorBtn");
    vorxViewBtn = tabButton(zoomTS, "vorxViewBtn", "Adjust vorx View");
    zmRow->addWidget(vidBgColorBtn);
    zmRow->addWidget(vorxViewBtn);
    zmRow->addStretch(1);
    zm->addLayout(zmRow);
    zm->addStretch(1);

    // Data lists.
    auto* dt = new QVBoxLayout(dataTS);
    auto* srcPanel = new QWidget(dataTS);
    srcPanel->setObjectName("srcPanel");
    srcPanel->setFixedHeight(39);
    auto* sp = new QHBoxLayout(srcPanel);
    sp->setContentsMargins(0, 0, 0, 0);
    auto* label1 = new QLabel("Datalist name:", srcPanel);
    label1->setObjectName("Label1");
    sp->addWidget(label1);
    srcsCBox = axisDropDown(srcPanel, "srcsCBox");
    sp->addWidget(srcsCBox, 1);
    srcsChangeBtn = tabButton(srcPanel, "srcsChangeBtn", "...");
    sp->addWidget(srcsChangeBtn);
    srcsHelpBtn = new TvxHelpBtn(srcPanel);
    srcsHelpBtn->setObjectName("srcsHelpBtn");
    sp->addWidget(srcsHelpBtn);
    dt->addWidget(srcPanel);
    auto* srcColsBook = new TvxPageControl(dataTS);
    srcColsBook->setObjectName("srcColsBook");
    auto* ts0 = new QWidget(srcColsBook);
    ts0->setObjectName("ts0");
    srcColsBook->addTab(ts0, "/ Primary columns");
    auto* ts0Rows = new QVBoxLayout(ts0);
    ts0Rows->setContentsMargins(0, 0, 0, 0);
    srcGrid = new TvxGrid(ts0);
    srcGrid->setObjectName("srcGrid");
    srcGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ts0Rows->addWidget(srcGrid);
    dt->addWidget(srcColsBook, 1);
}

void TplotSrcDlg::buildAxisTab(TaxisTab& t, QWidget* host) {
    t.page = host;
    const std::string& p = t.prefix;
    auto* g = new QGridLayout(host);
    t.GrpCBox = axisDropDown(host, p + "GrpCBox");
    t.EnableCBox = axisDropDown(host, p + "EnableCBox");
    t.TitleEd = new QLineEdit(host);
    t.TitleEd->setObjectName(QString::fromStdString(p + "TitleEd"));
    t.TitleFontBtn = tabButton(host, p + "TitleFontBtn", "Font");
    t.TransformCBox = axisDropDown(host, p + "TransformCBox");
    t.ScaleCBox = axisDropDown(host, p + "ScaleCBox");
    t.MajorGridLenCBox = axisDropDown(host, p + "MajorGridLenCBox");
    t.MajorGridDensCBox = axisDropDown(host, p + "MajorGridDensCBox");
    t.MajorGridMinStepCBox = axisDropDown(host, p + "MajorGridMinStepCBox");
    t.MajorLblAngleCBox = axisDropDown(host, p + "MajorLblAngleCBox");
    t.MajorFontBtn = tabButton(host, p + "MajorFontBtn", "Font");
    t.MajorLblBtn = tabButton(host, p + "MajorLblBtn", "e#");
    t.MajorClrBtn = colorButton(host, p + "MajorClrBtn");
    t.MinorGrpBox = new QGroupBox(host);
    t.MinorGrpBox->setObjectName(QString::fromStdString(p + "MinorGrpBox"));
    auto* minor = new QHBoxLayout(t.MinorGrpBox);
    t.MinorGridLenCBox = axisDropDown(t.MinorGrpBox, p + "MinorGridLenCBox");
    t.MinorGridDensCBox = axisDropDown(t.MinorGrpBox, p + "MinorGridDensCBox");
    t.MinorClrBtn = colorButton(t.MinorGrpBox, p + "MinorClrBtn");
    minor->addWidget(t.MinorGridLenCBox);
    minor->addWidget(t.MinorGridDensCBox);
    minor->addWidget(t.MinorClrBtn);
    t.FrontModeCBox = axisDropDown(host, p + "FrontModeCBox");
    t.ColorBtn = colorButton(host, p + "ColorBtn");
    t.HelpBtn = new TvxHelpBtn(host);
    t.HelpBtn->setObjectName(QString::fromStdString(p + "HelpBtn"));
    g->addWidget(t.GrpCBox, 0, 0, 1, 2);
    g->addWidget(t.EnableCBox, 0, 2);
    g->addWidget(t.HelpBtn, 0, 3);
    g->addWidget(t.TitleEd, 1, 0, 1, 2);
    g->addWidget(t.TitleFontBtn, 1, 2);
    g->addWidget(t.TransformCBox, 2, 0);
    g->addWidget(t.ScaleCBox, 2, 1);
    g->addWidget(t.ColorBtn, 2, 2);
    g->addWidget(t.MajorGridLenCBox, 3, 0);
    g->addWidget(t.MajorGridDensCBox, 3, 1);
    g->addWidget(t.MajorGridMinStepCBox, 3, 2);
    g->addWidget(t.MajorLblAngleCBox, 4, 0);
    g->addWidget(t.MajorFontBtn, 4, 1);
    g->addWidget(t.MajorLblBtn, 4, 2);
    g->addWidget(t.MajorClrBtn, 4, 3);
    g->addWidget(t.MinorGrpBox, 5, 0, 1, 3);
    g->addWidget(t.FrontModeCBox, 6, 0);
    g->setRowStretch(7, 1);
    const bool is3D = p == "ca";
    t.GrpCBox->setVisible(!is3D);
    t.EnableCBox->setVisible(!is3D);
    t.ScaleCBox->setVisible(is3D);
    t.MajorGridMinStepCBox->setVisible(!is3D);
    t.MajorLblAngleCBox->setVisible(p == "ha");
    t.MinorGrpBox->setVisible(!is3D);
    t.FrontModeCBox->setVisible(!is3D);
}

// ---- binding -----------------------------------------------------------------------------------

void TplotSrcDlg::bindChartTabs() {
    LegendCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        applyLegendPlacement(*chart->legend, i);
        chart->changed(chart);
        refreshChart(true);
    };
    legendGrowCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i != 0 && i != 1) return;
        chart->legend->itemOrder = uint8_t(i);
        loadLegendTab();
        refreshChart(true);
    };
    LegendLaneCntCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        chart->legend->trackCount = i + 1;
        refreshChart(true);
    };
    onColor(LegendBgColorBtn, [this](Tcolor32 c) {
        TfillStyle& f = *chart->legend->face->fill;
        if (c == 0)
            f.setNone();
        else
            f.setColor(c);
        refreshChart(true);
    });
    onColor(LegendPenColorBtn, [this](Tcolor32 c) {
        TpenStyle& p = *chart->legend->face->pen;
        p.setColorWidthOrNone(c, TvxSysBase::thinPenWidth);
        refreshChart(true);
    });
    connect(legendFontBtn, &QAbstractButton::clicked, this, [this] {
        TchFontDlg dlg;
        dlg.load(*chart->legend->itemFont);
        showChild(dlg);
    });
    bindAxisTab(va);
    bindAxisTab(ha);
    bindAxisTab(ca);
    ca.cAxesBook->onPageSelect = [this](TvxPageControl*, int i) {
        current3dAxis = uint8_t(std::clamp(i, 0, 2));
        loadAxisTab(ca, nullptr);
    };
    connect(ca.cAxesBook, &QTabWidget::currentChanged, this, [this](int i) {
        if (!chart || loading_) return;
        current3dAxis = uint8_t(std::clamp(i, 0, 2));
        ca.cAxesBook->setFocus();
        loadAxisTab(ca, nullptr);
    });
    for (QSpinBox* s : {LMEdit, TMEdit, RMEdit, BMEdit}) {
        const int32_t index = s == LMEdit ? 0 : s == TMEdit ? 1 : s == RMEdit ? 2 : 3;
        connect(s, &QSpinBox::valueChanged, this, [this, index](int v) {
            if (!chart || loading_) return;
            setMarginMm(*chart, index, v);
            refreshChart(true);
        });
    }
    for (QLineEdit* e : {zmLEd, zmREd, zmBEd, zmTEd})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!chart || loading_) return;
            readZoomFields();
            refreshChart(true);
        });
    connect(zmResetBtn, &QAbstractButton::clicked, this, [this] { resetZoom(); });
    onColor(vidBgColorBtn, [this](Tcolor32 c) {
        if (chart->plotFace && chart->plotFace->fill) {
            if (c == 0)
                chart->plotFace->fill->setNone();
            else
                chart->plotFace->fill->setColor(c);
        }
        refreshChart(true);
    });
    connect(vorxViewBtn, &QAbstractButton::clicked, this, [this] { open3DView(); });
    srcsCBox->onIndexChosen = [this](TvxComboBox*, int i) { showSourceInGrid(i); };
    connect(srcsChangeBtn, &QAbstractButton::clicked, this, [this] {
        dataSrcsPop->build();
        dataSrcsPop->popUp(srcsChangeBtn, 0, srcsChangeBtn->height() - 1);
    });
    connect(srcGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { showSrcGridMenu(p); });
}

// ---- legend ------------------------------------------------------------------------------------

void TplotSrcDlg::loadLegendTab() {
    TchLegend& l = *chart->legend;
    QStringList places = {"None", "Right", "Bottom"};
    if (!chart3D) places << "Inside Top-Left" << "Inside Top-Right" << "Inside Bottom-Left" << "Inside Bottom-Right";
    fillBox(LegendCBox, places, legendPlacementItem(l));
    const bool horizontal = l.itemOrder == 1;
    fillBox(legendGrowCBox, {"Vertical item-order", "Horizontal item-order"}, horizontal ? 1 : 0);
    QStringList lanes;
    for (int n = 1; n <= 20; ++n) lanes << QString::fromStdString(legendLaneCaption(n, horizontal));
    fillBox(LegendLaneCntCBox, lanes, l.trackCount - 1);
    showColor(LegendBgColorBtn, l.face->fill->isVisible() ? l.face->fill->color : 0, false);
    showColor(LegendPenColorBtn, l.face->pen->isVisible() ? l.face->pen->color : 0, false);
    legendHelpBtn->setHelp(book->tabText(book->indexOf(LegendTS)), 194);
}

// ---- axes --------------------------------------------------------------------------------------

TchAxis* TplotSrcDlg::axisOfTab(TaxisTab& t) {
    if (!chart) return nullptr;
    if (t.prefix == "ca") return findAxisChoice(*chart, 0, current3dAxis, true);
    const int32_t orientation = t.prefix == "va" ? 2 : 1;
    const int choice = std::max(t.GrpCBox->currentIndex(), 0);
    return findAxisChoice(*chart, orientation, choice, true);
}

void TplotSrcDlg::loadAxisTab(TaxisTab& t, QObject* trigger) {
    if (!chart) return;
    const bool is3DTab = t.prefix == "ca";
    QWidget* tabPage = t.prefix == "va" ? vAxisTS : t.prefix == "ha" ? hAxisTS : vorxAxesTS;
    showTab(book, tabPage, is3DTab == chart3D);
    if (is3DTab != chart3D) return;
    const bool wasLoading = loading_;
    loading_ = true;
    if (!is3DTab && trigger != t.GrpCBox) {
        const int32_t orientation = t.prefix == "va" ? 2 : 1;
        int sel = t.GrpCBox->currentIndex();
        if (sel < 0) sel = orientation == 2 ? 0 : 1;
        QStringList items;
        for (int32_t c = 0; c < 3; ++c) items << QString::fromStdString(axisChoiceCaption(*chart, orientation, c));
        fillBox(t.GrpCBox, items, sel);
    }
    if (is3DTab && ca.cAxesBook->currentIndex() != current3dAxis) ca.cAxesBook->setCurrentIndex(current3dAxis);
    TchAxis* a = axisOfTab(t);
    if (a) {
        fillBox(t.EnableCBox, {"Disabled", "Enabled"}, a->visible ? 1 : 0);
        t.TitleEd->setText(listQs(a->title->caption));
        t.TitleEd->setModified(false);
        QStringList transforms = {"Transform: none", "Transform: logarithm"};
        if (!is3DTab) transforms << "Transform: Inverted";
        if (axisTransformKind(*a) == 5) transforms << "Transform: logarithm E";
        fillBox(t.TransformCBox, transforms, axisTransformItem(*a));
        if (!is3DTab) {
            QStringList fronts = {"Frontlevel: auto", "Frontlevel: 0", "Frontlevel: 1", "Frontlevel: 2"};
            fillBox(t.FrontModeCBox, fronts, a->drawMode <= 3 ? a->drawMode : -1);
        }
        showColor(t.ColorBtn, a->tickColor, true);
    }
    loadAxisGrid(t, nullptr);
    loading_ = wasLoading;
}

void TplotSrcDlg::loadAxisGrid(TaxisTab& t, QObject* skip) {
    TchAxis* a = axisOfTab(t);
    if (!a) return;
    const bool is3DTab = t.prefix == "ca";
    const bool gridShown = a->gridPen && a->gridPen->isVisible();
    const bool marksShown = a->marks().visible;
    if (skip != t.MajorGridLenCBox) {
        QStringList lens = {"Major grid: none", "Major grid: ticks", "Major grid: ticks, labels"};
        if (!is3DTab) lens << "Major grid: lines, labels";
        fillBox(t.MajorGridLenCBox, lens, gridShown && !is3DTab ? 3 : !marksShown ? 0 : a->labelsHidden() ? 1 : 2);
    }
    const bool dens = marksShown || gridShown;
    t.MajorGridDensCBox->setVisible(dens);
    if (dens && skip != t.MajorGridDensCBox) {
        TchaxStepCfg& cfg = a->stepCfg();
        QStringList items;
        const int32_t n = std::min(cfg.densityCount(), 31);
        for (int32_t k = 1; k <= n; ++k) items << QString("Density %1").arg(k);
        fillBox(t.MajorGridDensCBox, items, cfg.presetIndex);
    }
    t.MajorGridMinStepCBox->setVisible(dens && !is3DTab);
    if (dens && !is3DTab)
        fillBox(t.MajorGridMinStepCBox, {"MinStep: auto", "MinStep: real", "MinStep: integer"}, a->stepCfg().minStepMode);
    t.MajorLblAngleCBox->setVisible(dens && t.prefix == "ha");
    if (t.prefix == "ha") {
        const TchaxMarks& m = a->marks();
        fillBox(t.MajorLblAngleCBox, {"Label angle: 0", "Label angle: 45", "Label angle: 90"},
             m.hasLabelAngle(pi / 4) ? 1 : m.hasLabelAngle(pi / 2) ? 2 : 0);
    }
    t.MajorFontBtn->setVisible(dens);
    t.MajorLblBtn->setVisible(dens);
    t.MajorClrBtn->setVisible(gridShown);
    if (gridShown) showColor(t.MajorClrBtn, a->gridPen->color, false);
    if (!is3DTab) {
        t.MinorGrpBox->setVisible(dens);
        TchMinorAxis* minor = a->firstMinorAxis();
        const int minorSel =
            a->minorAxes->count() != 1 ? 0 : (minor->gridPen && minor->gridPen->isVisible() ? 2 : 1);
        if (skip != t.MinorGridLenCBox) fillBox(t.MinorGridLenCBox, {"Minor grid: none", "Minor grid: ticks", "Minor grid: lines"}, minorSel);
        t.MinorGridDensCBox->setVisible(minor != nullptr);
        if (minor && skip != t.MinorGridDensCBox) {
            QStringList items;
            const int32_t n = std::min(minor->stepCfg().densityCount(), 31);
            for (int32_t k = 1; k <= n; ++k) items << QString("Density %1").arg(k);
            fillBox(t.MinorGridDensCBox, items, minor->stepCfg().presetIndex);
        }
        const bool minorGrid = minor && minor->gridPen && minor->gridPen->isVisible();
        t.MinorClrBtn->setVisible(minorGrid);
        if (minorGrid) showColor(t.MinorClrBtn, minor->gridPen->color, false);
    }
    if (is3DTab) {
        if (!scaleOptions) scaleOptions = std::make_unique<TaxisScaleOptions>();
        scaleOptions->setAxis(a);
        QStringList items;
        for (int32_t i = 0; i <= scaleOptions->otherIndex; ++i) items << QString::fromStdString(scaleOptions->caption(i));
        fillBox(t.ScaleCBox, items, scaleOptions->currentIndex());
    }
}

void TplotSrcDlg::chooseCanvasScale(int32_t index) {
    TchAxis* a = axisOfTab(ca);
    if (!a || !scaleOptions) return;
    const double s = axisCanvasScale(*a);
    if (index == scaleOptions->otherIndex) {
        long double v = s;
        if (!askFloatInput("Axis Canvas Scale", 1e-20L, 1e20L, v, this) || double(v) == s) {
            selectRefilled(ca.ScaleCBox, scaleOptions->currentIndex());
            return;
        }
        setAxisCanvasScale(*a, double(v));
    } else {
        double v = 1;
        if (!scaleOptions->value(index, v)) {
            selectRefilled(ca.ScaleCBox, scaleOptions->currentIndex());
            return;
        }
        setAxisCanvasScale(*a, v);
    }
    loadAxisGrid(ca, nullptr);
    if (axisCanvasScale(*a) != s) resetZoom();
}

void TplotSrcDlg::bindAxisTab(TaxisTab& t) {
    TaxisTab* tab = &t;
    TaxisTab* other = t.prefix == "va" ? &ha : t.prefix == "ha" ? &va : &ca;
    t.GrpCBox->onIndexChosen = [this, tab](TvxComboBox*, int) {
        axisOfTab(*tab);
        loadAxisTab(*tab, tab->GrpCBox);
    };
    t.EnableCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        a->visible = i > 0;
        if (tab->prefix == "va") a->title->labelAngle = float(pi / 2);
        a->partChanged(a);
        loadAxisTab(*tab, nullptr);
        loadPlotLegendAxes();
        resetZoom();
    };
    connect(t.TitleEd, &QLineEdit::editingFinished, this, [this, tab] {
        TchAxis* a = axisOfTab(*tab);
        if (!a || !tab->TitleEd->isModified()) return;
        tab->TitleEd->setModified(false);
        a->title->setCaption(listUa(tab->TitleEd->text()));
        a->title->captionShown = tab->TitleEd->text().isEmpty() ? 0 : 1;
        refreshChart(true);
    });
    connect(t.TitleFontBtn, &QAbstractButton::clicked, this, [this, tab] {
        TchAxis* a = axisOfTab(*tab);
        if (!a || !a->title->font) return;
        TchFontDlg dlg;
        dlg.load(*a->title->font);
        showChild(dlg);
    });
    t.TransformCBox->onIndexChosen = [this, tab, other](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        if (applyAxisTransformItem(*a, i)) resetZoom();
        loadAxisGrid(*tab, nullptr);
        loadAxisTab(*other, nullptr);
        refreshChart(true);
    };
    if (t.ScaleCBox) t.ScaleCBox->onIndexChosen = [this](TvxComboBox*, int i) { chooseCanvasScale(i); };
    t.MajorGridLenCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        TchaxMarks& m = a->marks();
        if (i == 0) {
            m.visible = false;
            a->tickStyle = 1;
            a->gridPen->setNone();
            a->removeMinorAxes();
        } else {
            m.visible = true;
            a->tickStyle = 0;
            // Marks come back in the axis's own colour, also after "no colour" was chosen for them.
            if (a->linePen) a->tickColor = a->linePen->color;
            a->setLabelsHidden(i == 1);
            if (i == 3)
                a->gridPen->setColorWidth(0xFFC0C0C0, TvxSysBase::thinPenWidth);
            else
                a->gridPen->setNone();
        }
        a->partChanged(a);
        loadAxisGrid(*tab, tab->MajorGridLenCBox);
        refreshChart(true);
    };
    t.MajorGridDensCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        const int32_t kind = axisTransformKind(*a);
        if (kind == 1 || kind == 3) a->stepCfg().setMajorPreset(1, i);
        else if (kind == 4 || kind == 5) a->stepCfg().setMajorPreset(2, i);
        else return;
        a->partChanged(a);
        loadAxisGrid(*tab, tab->MajorGridDensCBox);
        refreshChart(true);
    };
    t.MajorGridMinStepCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        a->stepCfg().minStepMode = uint8_t(i);
        a->stepCfg().changed();
        refreshChart(true);
    };
    t.MajorLblAngleCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        static const double angles[3] = {0, pi / 4, pi / 2};
        if (i >= 0 && i < 3) a->marks().labelAngle = float(angles[i]);
        a->partChanged(a);
        refreshChart(true);
    };
    connect(t.MajorFontBtn, &QAbstractButton::clicked, this, [this, tab] {
        TchAxis* a = axisOfTab(*tab);
        if (!a || !a->marks().font) return;
        TchFontDlg dlg;
        dlg.load(*a->marks().font);
        showChild(dlg);
    });
    connect(t.MajorLblBtn, &QAbstractButton::clicked, this, [this, tab] {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        TchaxLblDlg dlg;
        dlg.load(a->marks());
        showChild(dlg);
    });
    onColor(t.MajorClrBtn, [this, tab](Tcolor32 c) {
        if (TchAxis* a = axisOfTab(*tab); a && c != 0) a->gridPen->setColor(c);
        refreshChart(true);
    });
    t.MinorGridLenCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        if (i == 0) {
            a->removeMinorAxes();
        } else {
            TchMinorAxis* m = a->ensureMinorAxis();
            m->basicMarks().content = lblFormatDefault();
            if (i == 1) {
                m->tickStyle = 0;
                m->tickColor = a->linePen ? a->linePen->color : a->tickColor;
                m->gridPen->setNone();
            } else {
                m->tickStyle = 1;
                m->gridPen->setColorWidth(0xFFC0C0C0, TvxSysBase::thinPenWidth);
            }
        }
        a->partChanged(a);
        loadAxisGrid(*tab, tab->MinorGridLenCBox);
        refreshChart(true);
    };
    t.MinorGridDensCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        TchAxis* a = axisOfTab(*tab);
        TchMinorAxis* m = a ? a->firstMinorAxis() : nullptr;
        if (!m) return;
        const int32_t kind = axisTransformKind(*a);
        if (kind == 1 || kind == 3) m->stepCfg().setMinorPreset(1, i);
        else if (kind == 4 || kind == 5) m->stepCfg().setMinorPreset(2, i);
        else return;
        a->partChanged(a);
        refreshChart(true);
    };
    onColor(t.MinorClrBtn, [this, tab](Tcolor32 c) {
        TchAxis* a = axisOfTab(*tab);
        if (TchMinorAxis* m = a ? a->firstMinorAxis() : nullptr; m && c != 0) m->gridPen->setColor(c);
        refreshChart(true);
    });
    t.FrontModeCBox->onIndexChosen = [this, tab](TvxComboBox*, int i) {
        if (TchAxis* a = axisOfTab(*tab)) a->drawMode = uint8_t(std::max(i, 0));
        refreshChart(true);
    };
    onColor(t.ColorBtn, [this, tab](Tcolor32 c) {
        TchAxis* a = axisOfTab(*tab);
        if (!a) return;
        a->tickColor = c;
        if (c != 0) a->linePen->setColor(c);
        if (TchMinorAxis* m = a->firstMinorAxis()) m->tickColor = c;
        a->partChanged(a);
        refreshChart(true);
    });
}

// ---- margins and zoom --------------------------------------------------------------------------

void TplotSrcDlg::loadMarginsTab() {
    const bool was = loading_;
    loading_ = true;
    LMEdit->setValue(marginMm(*chart, 0));
    TMEdit->setValue(marginMm(*chart, 1));
    RMEdit->setValue(marginMm(*chart, 2));
    BMEdit->setValue(marginMm(*chart, 3));
    loading_ = was;
}

void TplotSrcDlg::updateZoomFields() {
    if (!chart) return;
    for (QWidget* w : {static_cast<QWidget*>(zmRectGrpBox), static_cast<QWidget*>(zmResetBtn)}) w->setVisible(!chart3D);
    vorxViewBtn->setVisible(chart3D);
    vidBgColorBtn->setEnabled(!chart3D);
    if (chart->plotFace && chart->plotFace->fill)
        showColor(vidBgColorBtn, chart->plotFace->fill->isVisible() ? chart->plotFace->fill->color : 0, false);
    if (chart3D) return;
    const Tch2Range full = chart->dataRange2D();
    auto at = [](double lo, double hi, double f) { return lo + f * (hi - lo); };
    setEditValue(zmLMinEd, full.xmin);
    setEditValue(zmRMaxEd, full.xmax);
    setEditValue(zmBMinEd, full.ymin);
    setEditValue(zmTMaxEd, full.ymax);
    setEditValue(zmLEd, at(full.xmin, full.xmax, zoomLeft_));
    setEditValue(zmREd, at(full.xmin, full.xmax, zoomRight_));
    setEditValue(zmBEd, at(full.ymin, full.ymax, zoomBottom_));
    setEditValue(zmTEd, at(full.ymin, full.ymax, zoomTop_));
}

void TplotSrcDlg::readZoomFields() {
    if (!chart || chart3D) return;
    const Tch2Range full = chart->dataRange2D();
    auto fraction = [](const QLineEdit* e, double lo, double hi, double otherwise) {
        const double v = editValue(e);
        return hi > lo && std::isfinite(v) ? (v - lo) / (hi - lo) : otherwise;
    };
    const Tch2Range z = zoomRectOfFractions(fraction(zmLEd, full.xmin, full.xmax, 0), fraction(zmREd, full.xmin, full.xmax, 1),
                                            fraction(zmBEd, full.ymin, full.ymax, 0), fraction(zmTEd, full.ymin, full.ymax, 1));
    zoomLeft_ = z.xmin, zoomRight_ = z.xmax, zoomBottom_ = z.ymin, zoomTop_ = z.ymax;
}

void TplotSrcDlg::applyZoomFields() {
    if (!chart || chart3D) return;
    if (zoomLeft_ == 0 && zoomRight_ == 1 && zoomBottom_ == 0 && zoomTop_ == 1) {
        if (chart->userRangeSet) {
            chart->userRangeSet = false;
            chart->changed(chart);
        }
        return;
    }
    const Tch2Range full = chart->dataRange2D();
    const double w = full.xmax - full.xmin, h = full.ymax - full.ymin;
    Tch2Range r;
    r.xmin = full.xmin + zoomLeft_ * w;
    r.xmax = full.xmin + zoomRight_ * w;
    r.ymin = full.ymin + zoomBottom_ * h;
    r.ymax = full.ymin + zoomTop_ * h;
    chart->setUserRange(r);
}

void TplotSrcDlg::resetZoom() {
    zoomLeft_ = 0, zoomRight_ = 1, zoomBottom_ = 0, zoomTop_ = 1;
    refreshChart(true);
}

void TplotSrcDlg::open3DView() {
    if (!chart3D) return;
    if (!chart->has3DPicture()) runSelectedFormulaPlot();
    // The view says so itself when no drawing window can be had.
    showVorxView(*chart, this);
    chart->freeViewPictures();
    updateFindingsBtn();
}

// ---- data lists --------------------------------------------------------------------------------

void TplotSrcDlg::loadDataListsTab(TdataSrc* source) {
    if (!chart) return;
    showTab(book, dataTS, !chart3D);
    if (chart3D) return;
    const int32_t n = chart->dataSrcs->count();
    int32_t index = source ? chart->dataSrcs->indexOf(source) : std::clamp(srcsCBox->currentIndex(), n ? 0 : -1, n - 1);
    QStringList names;
    for (int32_t i = 0; i < n; ++i) names << listQs(chart->dataSrcs->item(i)->name);
    fillBox(srcsCBox, names, index);
    showSourceInGrid(index);
}

TdataSrc* TplotSrcDlg::selectedSource() const {
    const int32_t i = srcsCBox->currentIndex();
    return chart && i >= 0 && i < chart->dataSrcs->count() ? chart->dataSrcs->item(i) : nullptr;
}

Tgdm* TplotSrcDlg::shownModel() const { return dynamic_cast<Tgdm*>(srcGrid->gdm()); }

void TplotSrcDlg::showSourceInGrid(int32_t index) {
    TdataSrc* s = chart && index >= 0 && index < chart->dataSrcs->count() ? chart->dataSrcs->item(index) : nullptr;
    auto* list = dynamic_cast<TListDataSrc*>(s);
    if (!list) {
        srcGrid->setModel(nullptr);
        return;
    }
    list->gdm()->ensureDataRow();
    srcGrid->setModel(list->gdm());
}

void TplotSrcDlg::afterDataListChange(TdataSrc* source) {
    if (selectedDataPlot()) loadPlotSource();
    loadDataListsTab(source);
}

void TplotSrcDlg::updateListAfterColumnChange() {
    if (TdataSrc* s = selectedSource()) {
        s->clearCaches();
        s->changed();
    }
    if (selectedDataPlot()) loadPlotSource();
    loadOgraphs();
}

void TplotSrcDlg::addSourceColumn(uint8_t kind, uint32_t fuzType) {
    Tgdm* m = shownModel();
    if (!m) return;
    const int32_t c = std::max(srcGrid->currentIndex().column(), m->fixedColCount() - 1);
    const int32_t before = m->colCount();
    srcGrid->setCurrentIndex(srcGrid->model()->index(std::max(srcGrid->currentIndex().row(), 0), c));
    srcGrid->insertColumnAfter();
    if (m->colCount() == before) return;
    if (TgdCol* col = m->colAt(c + 1)) col->setKind(kind, fuzType);
    srcGrid->setModel(m);
    updateListAfterColumnChange();
}

bool TplotSrcDlg::currentColumnDeletable() const {
    Tgdm* m = shownModel();
    const int32_t c = srcGrid->currentIndex().column();
    if (!m || !m->canDeleteCol(c)) return false;
    return !m->isSoleColOfKind(c, gdkX) && !m->isSoleColOfKind(c, gdkY);
}

void TplotSrcDlg::renameSelectedSource() {
    TdataSrc* s = selectedSource();
    if (!s) return;
    std::u16string text(s->name.begin(), s->name.end());
    const bool ok = askListName ? askListName(text) : askUcLine("Rename", text, this);
    const TUnicodeCharArray name(text.begin(), text.end());
    if (!ok || name.empty() || name == s->name) return;
    const TUnicodeCharArray old = s->name;
    for (int32_t i = 0; i < chart->plots->count(); ++i)
        if (auto* dp = dynamic_cast<TdataPlot*>(chart->plots->item(i)); dp && dp->sourceNameIs(old)) dp->renameSource(old, name);
    s->name = name;
    chart->dataSrcs->sortByName();
    chart->changed(chart);
    afterDataListChange(s);
}

void TplotSrcDlg::showSrcGridMenu(const QPoint& at) {
    if (!shownModel()) return;
    int32_t col = -1, row = -1;
    if (srcGrid->cellAt(at.x(), at.y(), col, row)) {
        srcGrid->setFocus();
        if (srcGrid->currentIndex().row() != row || srcGrid->currentIndex().column() != col)
            srcGrid->setCurrentIndex(srcGrid->model()->index(row, col));
    }
    srcGridPop->build(srcGrid->currentIndex().isValid());
    srcGridPop->popUp(srcGrid->viewport(), at.x(), at.y());
}

void TplotSrcDlg::importCsv() {
    Tgdm* m = shownModel();
    if (!m) return;
    TimportCsvDlg dlg;
    TcsvImportCallbacks cb;
    cb.getColumnRange = [m](int32_t& first, int32_t& last, int32_t& limit) {
        first = m->fixedColCount();
        last = m->colCount() - 1;
        limit = 999999;
    };
    cb.getCurrentColumn = [this](int32_t& c) { c = srcGrid->currentIndex().column(); };
    cb.selectColumn = [this](int32_t c) {
        srcGrid->setCurrentIndex(srcGrid->model()->index(std::max(srcGrid->currentIndex().row(), 0), c));
    };
    cb.getColumnCaption = [m](int32_t c, std::string& text) {
        const std::u16string s = m->caption(m->colAt(c));
        text = unicodeCharsToUtf8(TUnicodeCharArray(s.begin(), s.end()));
    };
    cb.getCurrentDataType = [this, m](uint8_t& t) {
        TgdCol* col = m->colAt(srcGrid->currentIndex().column());
        t = col ? col->dataType() : 0;
    };
    cb.importColumn = [this, m](TvxCsvFileReader& reader, int32_t sourceColumn, int32_t destination) {
        TgdCol* col = m->colAt(destination);
        try {
            if (col) col->importValues(&reader, sourceColumn);
        } catch (const std::exception& e) {
            showInformation(e.what());
        }
        if (col && col->values()) m->setDataRowCount(col->values()->count());
        srcGrid->setModel(m);
        srcGrid->viewport()->update();
        loadOgraphs();
    };
    dlg.run(cb);
    dlg.showModal();
    refreshChart(true);
}

void TplotSrcDlg::exportCsv() {
    Tgdm* m = shownModel();
    if (!m) return;
    TexportCsvDlg dlg;
    TcsvExportCallbacks cb;
    cb.getColumnRange = [m](int32_t& first, int32_t& last) {
        first = m->fixedColCount();
        last = m->colCount() - 1;
    };
    cb.getColumnCaption = [m](int32_t c, TUnicodeCharArray& text) {
        const std::u16string s = m->caption(m->colAt(c));
        text.assign(s.begin(), s.end());
    };
    cb.isColumnExportable = [m](int32_t c, bool& ok) {
        TgdCol* col = m->colAt(c);
        ok = col && col->isExportable(false);
    };
    cb.writeColumns = [m](TvxFile& file, const std::vector<int32_t>& columns) { writeCsvColumns(*m, file, columns); };
    dlg.run(cb);
    dlg.showModal();
}

// ---- the data-list menus -----------------------------------------------------------------------

void TdataSrcsPop::build() {
    const bool any = dlg.selectedSource() != nullptr;
    addItem(nullptr, "Add new list", 100, themeWhite);
    addItemEnabled(nullptr, "Rename list", 101, themeWhite, any);
    addItemEnabled(nullptr, "Delete list", 102, themeWhite, any);
}

void TdataSrcsPop::doCommand(TvxMenuItem* item) {
    switch (item->tag) {
        case 100: {
            TListDataSrc* s = dlg.chart->addListSource();
            dlg.chart->dataSrcs->sortByName();
            dlg.afterDataListChange(s);
            break;
        }
        case 101: dlg.renameSelectedSource(); break;
        case 102: {
            const int32_t i = dlg.chart->dataSrcs->indexOf(dlg.selectedSource());
            if (i < 0) return;
            dlg.srcGrid->setModel(nullptr);
            dlg.chart->deleteSource(i);
            dlg.chart->changed(dlg.chart);
            dlg.afterDataListChange(nullptr);
            break;
        }
        default: break;
    }
}

void TsrcGridPop::build(bool full) {
    if (!full) {
        addItem(nullptr, "Add Y Column", 201, themeWhite);
        addItem(nullptr, "Add Label Column", 203, themeWhite);
        return;
    }
    TvxMenuItem* add = addItem(nullptr, "Add Column", 200, themeWhite);
    addItem(add, "Add Y Column", 201, themeWhite);
    addItem(add, "Add Color Column", 202, themeWhite);
    addItem(add, "Add Label Column", 203, themeWhite);
    addItem(add, "Add dY Column", 205, themeWhite);
    addItem(add, "Add dX Column", 204, themeWhite);
    addItem(nullptr, "Insert Row", 210, themeWhite);
    TvxMenuItem* del = addItem(nullptr, "Delete", 220, themeWhite);
    addItem(del, "Delete Row", 221, themeWhite);
    addItemEnabled(del, "Delete Column", 222, themeWhite, dlg.currentColumnDeletable());
    Tgdm* m = dlg.shownModel();
    const int32_t c = dlg.srcGrid->currentIndex().column();
    TgdCol* col = m ? m->colAt(c) : nullptr;
    if (col && m->isFirstColOfKind(c, gdkX)) {
        TvxMenuItem* x = addItem(nullptr, "Change X datatype", 230, themeWhite);
        addItemEnabled(x, "Become Numerical X", 231, themeWhite, col->dataType() == gdtText);
        addItemEnabled(x, "Become Textual X", 232, themeWhite, col->dataType() != gdtText);
    }
    addItemEnabled(nullptr, "Column/import...", 233, themeWhite, c >= 0);
    addItem(nullptr, "Export...", 234, themeWhite);
    if (col && TgdCol::hasRangeSource(col->kind)) addItem(nullptr, "Column properties", 235, themeWhite);
}

void TsrcGridPop::doCommand(TvxMenuItem* item) {
    Tgdm* m = dlg.shownModel();
    if (!m) return;
    const int32_t c = dlg.srcGrid->currentIndex().column();
    switch (item->tag) {
        case 201: dlg.addSourceColumn(gdkY, 0); break;
        case 202: dlg.addSourceColumn(gdkColor, 0); break;
        case 203: dlg.addSourceColumn(gdkLabel, 0); break;
        case 204: dlg.addSourceColumn(gdkFuzX, Tgdm::defaultErrorParam); break;
        case 205: dlg.addSourceColumn(gdkFuzY, Tgdm::defaultErrorParam); break;
        case 210: dlg.srcGrid->insertRowBelow(); break;
        case 221: dlg.srcGrid->deleteSelectedRows(); break;
        case 222:
            if (!dlg.currentColumnDeletable()) return;
            dlg.srcGrid->deleteCurrentColumn();
            dlg.updateListAfterColumnChange();
            break;
        case 231:
        case 232: {
            TgdCol* col = m->colAt(c);
            if (!col || !m->isFirstColOfKind(c, gdkX)) return;
            col->setDataType(col->dataType() == gdtText ? gdtNumber : gdtText);
            dlg.srcGrid->viewport()->update();
            dlg.loadOgraphs();
            break;
        }
        case 233: dlg.importCsv(); break;
        case 234: dlg.exportCsv(); break;
        case 235: {
            TgdCol* col = m->colAt(c);
            if (!col || !TgdCol::hasRangeSource(col->kind)) return;
            TfuzSrcColDlg d;
            d.load(*col);
            d.showModalReplacing(&dlg);
            dlg.srcGrid->viewport()->update();
            dlg.loadOgraphs();
            break;
        }
        default: break;
    }
}

}  // namespace trevix
