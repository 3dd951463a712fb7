#include "trevix/plots/ui/vxPlotSrcDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxFitPlot.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxParamListPlot.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/dialogs/ui/vxGrid.h"
#include "trevix/dialogs/ui/vxMemoDlg.h"
#include "trevix/views/controls/ui/vxMemo.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/plots/ui/vxChPropDlgs.h"
#include "trevix/plots/ui/vxFitCurveDlg.h"
#include "trevix/plots/ui/vxPlotTabs.h"
#include "trevix/plots/ui/vxPlotsGdm.h"
#include "trevix/plots/ui/vxSubPlotsGdm.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

QString qs(const TUnicodeCharArray& a) {
    return QString::fromUtf16(a.data(), qsizetype(a.size()));
}
TUnicodeCharArray ua(const QString& s) { return TUnicodeCharArray(s.utf16(), s.utf16() + s.size()); }

// A number field: empty stands for NaN; "." or the user's separator.
double fieldValue(const QLineEdit* ed) {
    QString t = ed->text().trimmed();
    if (t.isEmpty()) return nan;
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok) return v;
    const QString low = t.toLower();
    if (low == "inf" || low == "+inf") return inf;
    if (low == "-inf") return -inf;
    return nan;
}

void showValue(QLineEdit* ed, double v) {
    if (std::isnan(v)) {
        ed->clear();
    } else if (std::isinf(v)) {
        ed->setText(v > 0 ? "inf" : "-inf");
    } else {
        TdecimalSeparatorScope dot(0);
        ed->setText(QString::fromStdString(floatToStrGeneral(v)));
    }
    ed->setModified(false);
}

TvxDropDown* dropDown(QWidget* parent, const char* name) {
    auto* c = new TvxDropDown(parent);
    c->setObjectName(name);
    return c;
}

TvxSpacedBtn* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new TvxSpacedBtn(parent);
    b->setObjectName(name);
    b->setText(caption);
    return b;
}

TvxHelpBtn* helpButton(QWidget* parent, const char* name) {
    auto* b = new TvxHelpBtn(parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

void fill(QComboBox* box, const QStringList& items, int selected) {
    beginRefill(box);
    for (const QString& s : items) addItem(box, s);
    endUpdate(box);
    selectRefilled(box, selected);
}

QWidget* page(TvxPageControl* book, const char* name, const char* caption) {
    auto* w = new QWidget(book);
    w->setObjectName(name);
    book->addTab(w, caption);
    return w;
}

// The formula help of a kind: the 2D kinds, then the 3D kinds.
void setFormulaHelp(TvxHelpBtn* btn, int32_t kind) {
    btn->clearHelpText();
    static const int32_t ids2D[4] = {176, 177, 203, 201};
    static const int32_t ids3D[8] = {211, 224, 225, 210, 212, 226, 227, 228};
    if (kind >= 6 && kind <= 9) {
        const int32_t first = ids2D[kind - 6];
        btn->addHelpText(first);
        btn->addHelpBreak();
        btn->addHelpText(175);
        btn->addHelpBreak();
        btn->addHelpText(229);
    } else if (kind >= 10 && kind <= 17) {
        const int32_t first = ids3D[kind - firstPlotKind3D];
        btn->addHelpText(first);
        btn->addHelpBreak();
        btn->addHelpText(175);
    }
}

}  // namespace

// ---- menus -------------------------------------------------------------------------------------

void TplotSrcPop::runCommand(int32_t command, int32_t data) {
    TvxMenuItem item;
    item.tag = command;
    item.data = data;
    clickItem(&item);
}

void TplotsGridPop::build(bool onRow, int32_t row) {
    TvxMenuItem* insert = addItem(nullptr, "Insert new plot", 300, themeWhite);
    const bool is3D = dlg.chart3D;
    const int32_t first = is3D ? firstPlotKind3D : 0;
    const int32_t last = is3D ? plotKindCount : firstPlotKind3D;
    for (int32_t k = first; k < last; ++k) {
        if (k == 6 || k == 13 || k == 15) addSeparator(insert, themeWhite);
        TvxMenuItem* item = addItem(insert, plotKindCaption(k), plotKindInfo(k)->insertCommand, themeWhite);
        item->data = onRow ? row : -1;
    }
    if (!onRow) return;
    addSeparator(nullptr, themeWhite);
    auto* plot = dlg.selectedCustomPlot();
    if (plot && plot->hasSecondSide()) {
        TvxMenuItem* props = addItem(nullptr, "Plot properties", 321, themeWhite);
        addItem(props, "Swap surface colors", 322, themeWhite);
    }
    addItemEnabled(nullptr, "Delete plot", 320, themeWhite, dlg.chart->plots->count() > 1);
}

void TplotsGridPop::doCommand(TvxMenuItem* item) {
    const int32_t c = item->tag;
    if (c >= 301 && c <= 318) return dlg.insertPlot(c - 301, item->data);
    if (c == 320) return dlg.deleteSelectedPlot();
    if (c == 322) return dlg.swapSurfaceColors();
}

void TplotTypesPop::build() {
    dlg.ensurePlotTypeIndexes();
    for (int32_t k : dlg.plotTypeIndexes) addItem(nullptr, plotKindCaption(k), k, themeWhite);
}

void TplotTypesPop::doCommand(TvxMenuItem* item) {
    dlg.showPlotKindHelp(dlg.plotTypesHelpBtn, item->tag);
    // The help of a kind chosen here stands on its own, whatever the dialog shows next.
    dlg.plotTypesHelpBtn->setOwnerFlag(0);
    dlg.plotTypesHelpBtn->showHelp();
}

// ---- the form ----------------------------------------------------------------------------------

TplotSrcDlg::TplotSrcDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("plotSrcDlg");
    setWindowTitle("Chart elements");
    buildForm();
    resize(575, 397 + 41);
    loaded();
    closeOnEscape = true;
    initDlg();
}

TplotSrcDlg::~TplotSrcDlg() {
    if (plotsGrid) plotsGrid->setModel(nullptr);
    if (subPlotsGrid) subPlotsGrid->setModel(nullptr);
    if (srcGrid) srcGrid->setModel(nullptr);
}

void TplotSrcDlg::buildForm() {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    book = new TvxPageControl(this);
    book->setObjectName("book");
    rows->addWidget(book, 1);
    plotsTS = page(book, "plotsTS", "Plots");
    LegendTS = page(book, "LegendTS", "Chart legend");
    vAxisTS = page(book, "vAxisTS", "| Axis");
    hAxisTS = page(book, "hAxisTS", "-Axis-");
    vorxAxesTS = page(book, "vorxAxesTS", "Axes");
    MarginsTS = page(book, "MarginsTS", "Margins");
    zoomTS = page(book, "zoomTS", "Zoom");
    dataTS = page(book, "dataTS", "Datalists");
    auto* bottom = new TvxBPanel(this);
    bottom->setObjectName("BPanel");
    bottom->setFixedHeight(41);
    auto* bar = new QHBoxLayout(bottom);
    previewBtn = button(bottom, "previewBtn", "Preview");
    findingsBtn = button(bottom, "findingsBtn", "Findings");
    closeBtn = new TvxCloseDlgBtn(bottom);
    closeBtn->setObjectName("closeBtn");
    for (QWidget* b : {static_cast<QWidget*>(previewBtn), static_cast<QWidget*>(findingsBtn), static_cast<QWidget*>(closeBtn)})
        b->setMinimumSize(b->fontMetrics().horizontalAdvance(b->objectName() == "closeBtn" ? "Close" : "Findings") + 30, 25);
    bar->addWidget(previewBtn);
    bar->addWidget(findingsBtn);
    bar->addStretch(1);
    bar->addWidget(closeBtn);
    rows->addWidget(bottom);
    buildPlotsTab();
    buildChartTabs();
}

void TplotSrcDlg::buildPlotsTab() {
    auto* rows = new QVBoxLayout(plotsTS);
    auto* split = new QSplitter(Qt::Vertical, plotsTS);
    split->setObjectName("splitter1");
    split->setHandleWidth(8);
    rows->addWidget(split);
    auto* selPlotPanel = new QWidget(split);
    selPlotPanel->setObjectName("selPlotPanel");
    auto* top = new QHBoxLayout(selPlotPanel);
    top->setContentsMargins(0, 0, 0, 0);
    plotsGrid = new TvxGrid(selPlotPanel);
    plotsGrid->setObjectName("plotsGrid");
    plotsGrid->setShowGrid(false);
    plotsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    top->addWidget(plotsGrid, 1);
    auto* namePanel = new QWidget(selPlotPanel);
    namePanel->setObjectName("selPlotNamePanel");
    auto* grid = new QGridLayout(namePanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Selected Plot:", namePanel), 0, 0);
    selPlotHelpBtn = helpButton(namePanel, "selPlotHelpBtn");
    grid->addWidget(selPlotHelpBtn, 0, 2);
    grid->addWidget(new QLabel("Plot name", namePanel), 1, 0);
    plotNameEd = lineEdit(namePanel, "plotNameEd");
    grid->addWidget(plotNameEd, 1, 1, 1, 2);
    grid->addWidget(new QLabel("Plot type", namePanel), 2, 0);
    plotTypeCBox = dropDown(namePanel, "plotTypeCBox");
    plotTypeCBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(plotTypeCBox, 2, 1);
    auto* helpRow = new QHBoxLayout;
    plotTypeHelpBtn = helpButton(namePanel, "plotTypeHelpBtn");
    plotTypesHelpBtn = helpButton(namePanel, "plotTypesHelpBtn");
    plotTypesHelpBtn->setText("+");
    helpRow->addWidget(plotTypeHelpBtn);
    helpRow->addWidget(plotTypesHelpBtn);
    grid->addLayout(helpRow, 2, 2);
    top->addWidget(namePanel, 1);
    selPlotPanel->setMinimumHeight(90);

    selPlotBook = new TvxPageControl(split);
    selPlotBook->setObjectName("selPlotBook");
    plotSrcTS = page(selPlotBook, "plotSrcTS", "Plot source");
    ographsTS = page(selPlotBook, "ographsTS", "Plot ographs");
    plotTransTS = page(selPlotBook, "plotTransTS", "Plot transform");
    plotLgndTS = page(selPlotBook, "plotLgndTS", "Plot legend,-axes");
    split->setStretchFactor(1, 1);

    // "Plot source": the formula or the data list, and the fixed bounds on the right.
    auto* srcRow = new QHBoxLayout(plotSrcTS);
    auto* left = new QVBoxLayout;
    srcRow->addLayout(left, 1);
    plotScriptGrpBox = new QGroupBox("Formula", plotSrcTS);
    plotScriptGrpBox->setObjectName("plotScriptGrpBox");
    auto* formula = new QVBoxLayout(plotScriptGrpBox);
    plotScriptEd = new QPlainTextEdit(plotScriptGrpBox);
    plotScriptEd->setObjectName("plotScriptEd");
    formula->addWidget(plotScriptEd, 1);
    auto* ranges = new QGridLayout;
    auto rangeEdit = [&](const char* name, QLabel*& label, const char* caption, int r, int c) {
        label = new QLabel(caption, plotScriptGrpBox);
        QLineEdit* e = lineEdit(plotScriptGrpBox, name);
        ranges->addWidget(label, r, c * 2);
        ranges->addWidget(e, r, c * 2 + 1);
        return e;
    };
    plotInMin0Ed = rangeEdit("plotInMin0Ed", plotInMin0Lbl, "xmin", 0, 0);
    plotInMax0Ed = rangeEdit("plotInMax0Ed", plotInMax0Lbl, "xmax", 0, 1);
    plotInMin1Ed = rangeEdit("plotInMin1Ed", plotInMin1Lbl, "ymin", 1, 0);
    plotInMax1Ed = rangeEdit("plotInMax1Ed", plotInMax1Lbl, "ymax", 1, 1);
    domGapsBtn = button(plotScriptGrpBox, "domGapsBtn", "Gaps");
    domGapsBtn->setMinimumWidth(domGapsBtn->fontMetrics().horizontalAdvance("Gaps") + 20);
    plotScriptHelpBtn = helpButton(plotScriptGrpBox, "plotScriptHelpBtn");
    ranges->addWidget(domGapsBtn, 0, 4);
    ranges->addWidget(plotScriptHelpBtn, 0, 5);
    formula->addLayout(ranges);
    left->addWidget(plotScriptGrpBox, 1);

    plotSrcPanel = new QWidget(plotSrcTS);
    plotSrcPanel->setObjectName("plotSrcPanel");
    auto* srcGridL = new QGridLayout(plotSrcPanel);
    plotSrcLCBox = dropDown(plotSrcPanel, "plotSrcLCBox");
    addItem(plotSrcLCBox, "Plot-datalist");
    srcGridL->addWidget(plotSrcLCBox, 0, 0, 1, 2);
    srcGridL->addWidget(new QLabel("Sourcename:", plotSrcPanel), 1, 0);
    plotSrcNCBox = dropDown(plotSrcPanel, "plotSrcNCBox");
    srcGridL->addWidget(plotSrcNCBox, 1, 1);
    plotSrcColCBox = dropDown(plotSrcPanel, "plotSrcColCBox");
    srcGridL->addWidget(plotSrcColCBox, 2, 1);
    plotSrcHelpBtn = helpButton(plotSrcPanel, "plotSrcHelpBtn");
    srcGridL->addWidget(plotSrcHelpBtn, 0, 2);
    srcGridL->setRowStretch(3, 1);
    left->addWidget(plotSrcPanel, 1);

    plotBJoinGrpBox = new QGroupBox("Plot blank-join", plotSrcTS);
    plotBJoinGrpBox->setObjectName("plotBJoinGrpBox");
    auto* bounds = new QGridLayout(plotBJoinGrpBox);
    static const char* names[6] = {"plotXaEd", "plotXbEd", "plotYaEd", "plotYbEd", "plotZaEd", "plotZbEd"};
    static const char* labels[6] = {"xa", "xb", "ya", "yb", "za", "zb"};
    for (int i = 0; i < 6; ++i) {
        boundLbls[i] = new QLabel(labels[i], plotBJoinGrpBox);
        boundEds[i] = lineEdit(plotBJoinGrpBox, names[i]);
        boundEds[i]->setMaximumWidth(70);
        bounds->addWidget(boundLbls[i], i, 0);
        bounds->addWidget(boundEds[i], i, 1);
    }
    plotBJoinHelpBtn = helpButton(plotBJoinGrpBox, "plotBJoinHelpBtn");
    bounds->addWidget(plotBJoinHelpBtn, 6, 1);
    srcRow->addWidget(plotBJoinGrpBox);

    // "Plot ographs": the sub-plots grid on the property pages.
    auto* og = new QVBoxLayout(ographsTS);
    subPlotsColBook = new TvxPageControl(ographsTS);
    subPlotsColBook->setObjectName("subPlotsColBook");
    for (int32_t p = 0; p < spPageCount; ++p) {
        auto* w = new QWidget(subPlotsColBook);
        w->setLayout(new QVBoxLayout);
        w->layout()->setContentsMargins(0, 0, 0, 0);
        subPlotsColBook->addTab(w, QString::fromStdString(subPlotPageCaption(nullptr, p)));
        subPlotPages.push_back(w);
    }
    subPlotsGrid = new TvxGrid(subPlotPages[0]);
    subPlotsGrid->setObjectName("subPlotsGrid");
    subPlotPages[0]->layout()->addWidget(subPlotsGrid);
    og->addWidget(subPlotsColBook, 1);
    auto* spBottom = new QHBoxLayout;
    spStackModeCBox = dropDown(ographsTS, "spStackModeCBox");
    barGapCBox = dropDown(ographsTS, "barGapCBox");
    spHelpBtn = helpButton(ographsTS, "spHelpBtn");
    spBottom->addWidget(spStackModeCBox);
    spBottom->addSpacing(10);
    spBottom->addWidget(barGapCBox);
    spBottom->addStretch(1);
    spBottom->addWidget(spHelpBtn);
    og->addLayout(spBottom);

    auto* tr = new QVBoxLayout(plotTransTS);
    plotRatioCBox = dropDown(plotTransTS, "plotRatioCBox");
    spsFilterCBox = dropDown(plotTransTS, "spsFilterCBox");
    plotFlipXyCBox = dropDown(plotTransTS, "plotFlipXyCBox");
    tr->addWidget(plotRatioCBox);
    tr->addWidget(spsFilterCBox);
    tr->addWidget(plotFlipXyCBox);
    tr->addStretch(1);

    auto* lg = new QVBoxLayout(plotLgndTS);
    auto* lgBox = new QGroupBox("This plot supplies chart-legend items:", plotLgndTS);
    lgBox->setObjectName("plotLgndGrpBox");
    plotLgndCBox = dropDown(lgBox, "plotLgndCBox");
    plotLgndSigLenCBox = dropDown(lgBox, "plotLgndSigLenCBox");
    setRowOf(lgBox, {plotLgndCBox, plotLgndSigLenCBox});
    lg->addWidget(lgBox);
    plotAxesGrpBox = new QGroupBox(plotLgndTS);
    plotAxesGrpBox->setObjectName("plotAxesGrpBox");
    auto* axRow = new QHBoxLayout(plotAxesGrpBox);
    for (int i = 0; i < 3; ++i) {
        plotAxisCBox[i] = dropDown(plotAxesGrpBox, ("plotAxisCBox" + std::to_string(i)).c_str());
        axRow->addWidget(plotAxisCBox[i]);
    }
    lg->addWidget(plotAxesGrpBox);
    lg->addStretch(1);
}

void TplotSrcDlg::initDlg() {
    setEvents();
    plotsModel = std::make_unique<TplotsGdm>();
    plotsPop = std::make_unique<TplotsGridPop>(*this);
    convertCfg = std::make_unique<TdiffPlotCfg>();
    plotTypesPop = std::make_unique<TplotTypesPop>(*this);
    subPlotsModel = std::make_unique<TsubPlotsGdm>();
    dataSrcsPop = std::make_unique<TdataSrcsPop>(*this);
    srcGridPop = std::make_unique<TsrcGridPop>(*this);
    plotTypeIndexes.clear();
    subPlotsModel->onChange = [this] { refreshChart(true); };
    plotsModel->onChange = [this] { refreshChart(true); };
    subPlotsGrid->onButtonValues = [this](const TgdmButtonAction& a) { openEditTarget(a.code, a.target); };
    for (QWidget* w : {static_cast<QWidget*>(plotScriptEd), static_cast<QWidget*>(plotNameEd)}) w->installEventFilter(this);
    subPlotsColBook->setStyleSheet("QTabBar::tab { background: #CFB78F; }");
}

void TplotSrcDlg::setEvents() {
    TvxDlg::setEvents();
    if (!closeBtn) return;
    connect(closeBtn, &QAbstractButton::clicked, this, [this] { accept(); });
    connect(previewBtn, &QAbstractButton::clicked, this, [this] { runSelectedFormulaPlot(); });
    connect(findingsBtn, &QAbstractButton::clicked, this, [this] {
        TbasicFuncPlot* f = selectedFuncPlot();
        if (!f) return;
        if (!f->hasStatusText()) runSelectedFormulaPlot();
        TUnicodeCharArray text;
        f->getStatusText(text);
        if (text.empty()) return;
        TvxMemoDlg dlg(this);
        dlg.setWindowTitle(findingsBtn->text());
        dlg.Memo->setPlainText(qs(text));
        dlg.showModal();
    });
    connect(plotsGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { showRowMenu(p); });
    connect(plotTypesHelpBtn, &QAbstractButton::clicked, this, [this] {
        plotTypesPop->build();
        plotTypesPop->popUp(plotTypesHelpBtn, 0, plotTypesHelpBtn->height() - 1);
    });
    plotTypeCBox->onIndexChosen = [this](TvxComboBox*, int i) { changePlotKind(i); };
    bindPlotPages();
    bindChartTabs();
}

void TplotSrcDlg::reattachPlotsModel() {
    loading_ = true;
    plotsGrid->setModel(plotsModel.get());
    connectPlotsSelection();
    loading_ = false;
}

void TplotSrcDlg::showChild(TchPropDlg& dlg) {
    dlg.onApply = [this] { onChildApply(); };
    dlg.showModalReplacing(this);
    refreshChart(true);
}

void TplotSrcDlg::connectPlotsSelection() {
    QItemSelectionModel* sel = plotsGrid->selectionModel();
    if (!sel || sel == plotsSelection_) return;
    plotsSelection_ = sel;
    connect(sel, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now, const QModelIndex& was) {
        if (!loading_ && now.row() != was.row()) onPlotSelected();
    });
}

bool TplotSrcDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == plotScriptEd || watched == plotNameEd) commitEdits();
    }
    return TvxDlg::eventFilter(watched, event);
}

// ---- opening and the refresh cycle -------------------------------------------------------------

void TplotSrcDlg::setChart(TvxChart& c) {
    chart = &c;
    chart3D = c.is3D();
    plotsModel->chart = &c;
    reattachPlotsModel();
    selectPlotRow(0);
    onPlotSelected();
    selPlotHelpBtn->setHelp(book->tabText(book->indexOf(plotsTS)), 166);
    plotTypesHelpBtn->setToolTip("More help");
    srcsHelpBtn->setHelp(book->tabText(book->indexOf(dataTS)), 181);
    loadLegendTab();
    loadAxisTab(va, nullptr);
    va.HelpBtn->setHelpTitle(book->tabText(book->indexOf(vAxisTS)));
    va.HelpBtn->setHelpText(171);
    loadAxisTab(ha, nullptr);
    ha.HelpBtn->setHelpTitle(book->tabText(book->indexOf(hAxisTS)));
    ha.HelpBtn->setHelpText(171);
    loadAxisTab(ca, nullptr);
    loadMarginsTab();
    if (!chart3D && c.userRangeSet) {
        // The region the chart shows now, as fractions of its full range.
        const Tch2Range full = c.dataRange2D(), now = c.userRange2D;
        auto f = [](double v, double lo, double hi) { return hi > lo ? (v - lo) / (hi - lo) : 0.0; };
        const Tch2Range z = zoomRectOfFractions(f(now.xmin, full.xmin, full.xmax), f(now.xmax, full.xmin, full.xmax),
                                                f(now.ymin, full.ymin, full.ymax), f(now.ymax, full.ymin, full.ymax));
        zoomLeft_ = z.xmin, zoomRight_ = z.xmax, zoomBottom_ = z.ymin, zoomTop_ = z.ymax;
    }
    updateZoomFields();
}

void TplotSrcDlg::refreshChart(bool reload) {
    if (!chart) return;
    chart->legend->updateSymbolWidth();
    for (int32_t i = 0; i < chart->plots->count(); ++i) chart->plots->item(i)->freeCaches();
    if (chart3D)
        chart->changed(chart);
    else
        applyZoomFields();
    for (int32_t i = 0; i < chart->dataSrcs->count(); ++i) {
        TdataSrc* s = chart->dataSrcs->item(i);
        s->clearCaches();
        s->changed();
    }
    chart->changed(chart);
    // The doc is drawn afresh now, while a formula plot's run is still marked as the dialog's.
    if (TCSystem* cs = chart->foc(); cs && cs->layers) cs->layers->changed = 1;
    repaintCurrentView();
    chart->refreshView();
    updateZoomFields();
    if (!reload) return;
    // The canvas scales of a 3D axis follow the chart's own changes of them.
    if (chart3D) loadAxisGrid(ca, nullptr);
    updateFindingsBtn();
    plotsGrid->viewport()->update();
    subPlotsGrid->viewport()->update();
}

void TplotSrcDlg::onChildApply() { refreshChart(isVisible()); }

void TplotSrcDlg::finishEditing() {
    if (finished_ || !chart) return;
    finished_ = true;
    commitEdits();
    plotsGrid->setModel(nullptr);
    subPlotsGrid->setModel(nullptr);
    srcGrid->setModel(nullptr);
    refreshChart(false);
    chart->cleanupAxes();
    chart->purgeSources();
}

void TplotSrcDlg::done(int result) {
    finishEditing();
    TvxDlg::done(result);
}

// ---- the plots list ----------------------------------------------------------------------------

int32_t TplotSrcDlg::selectedPlotIndex() {
    if (!chart) return -1;
    if (chart->plots->count() == 0) {
        ensureSomePlot(*chart, chart3D);
        reattachPlotsModel();
    }
    const int32_t n = chart->plots->count();
    const int32_t row = plotsGrid->currentIndex().isValid() ? plotsGrid->currentIndex().row() : 0;
    const int32_t r = n == 0 ? -1 : std::clamp(row, 0, n - 1);
    if (r != row && r >= 0) selectPlotRow(r);
    return r;
}

void TplotSrcDlg::selectPlotRow(int32_t row) {
    if (!plotsGrid->model() || row < 0 || row >= plotsGrid->model()->rowCount()) return;
    loading_ = true;
    plotsGrid->setCurrentIndex(plotsGrid->model()->index(row, 1));
    loading_ = false;
}

TbasicDataPlot* TplotSrcDlg::selectedPlot() {
    const int32_t i = selectedPlotIndex();
    return i >= 0 ? chart->plots->item(i) : nullptr;
}
TcustomDataPlot* TplotSrcDlg::selectedCustomPlot() { return dynamic_cast<TcustomDataPlot*>(selectedPlot()); }
TdataPlot* TplotSrcDlg::selectedDataPlot() { return dynamic_cast<TdataPlot*>(selectedPlot()); }
TbarsPlot* TplotSrcDlg::selectedBarsPlot() { return dynamic_cast<TbarsPlot*>(selectedPlot()); }
TbasicFuncPlot* TplotSrcDlg::selectedFuncPlot() { return dynamic_cast<TbasicFuncPlot*>(selectedPlot()); }
int32_t TplotSrcDlg::selectedPlotKind() { return plotKindOf(selectedPlot()); }

void TplotSrcDlg::onPlotSelected() {
    loadPlotPages(nullptr);
    updateZoomFields();
    TdataPlot* dp = selectedDataPlot();
    loadDataListsTab(dp ? dp->source() : nullptr);
    updateFindingsBtn();
}

void TplotSrcDlg::insertPlot(int32_t kind, int32_t index) {
    TbasicDataPlot* p = insertPlotOfKind(*chart, kind, index);
    if (!p) return;
    reattachPlotsModel();
    selectPlotRow(chart->plots->indexOf(p));
    onPlotSelected();
    refreshChart(true);
}

void TplotSrcDlg::deleteSelectedPlot() {
    if (chart->plots->count() < 2) return;
    TbasicDataPlot* p = selectedPlot();
    subPlotsGrid->setModel(nullptr);
    chart->deletePlot(p);
    reattachPlotsModel();
    selectedPlotIndex();
    onPlotSelected();
    refreshChart(true);
}

void TplotSrcDlg::swapSurfaceColors() {
    if (TcustomDataPlot* p = selectedCustomPlot()) p->swapSurfaceColors(0);
    refreshChart(true);
}

void TplotSrcDlg::ensurePlotTypeIndexes() {
    if (plotTypeIndexes.empty() && chart) {
        const int32_t first = chart3D ? firstPlotKind3D : 0;
        const int32_t last = chart3D ? plotKindCount : firstPlotKind3D;
        for (int32_t k = first; k < last; ++k) plotTypeIndexes.push_back(k);
    }
}

void TplotSrcDlg::fillPlotTypeCBox() {
    ensurePlotTypeIndexes();
    beginRefill(plotTypeCBox);
    for (int32_t k : plotTypeIndexes) addItem(plotTypeCBox, QString::fromStdString(plotKindCaption(k)));
    endUpdate(plotTypeCBox);
    // The chosen kind shows whole ("Surface: z = f(x,y)"): the box is at least as wide as its
    // longest entry, and the plots list beside it gives way.
    plotTypeCBox->setMinimumWidth(plotTypeCBox->sizeHint().width());
    plotTypeCBox->setMaxVisibleItems(10);
    plotTypeCBox->view()->setMinimumWidth(int(std::lround(plotTypeCBox->width() * 1.4)));
    const auto it = std::find(plotTypeIndexes.begin(), plotTypeIndexes.end(), selectedPlotKind());
    selectRefilled(plotTypeCBox, it == plotTypeIndexes.end() ? -1 : int(it - plotTypeIndexes.begin()));
}

void TplotSrcDlg::changePlotKind(int32_t item) {
    if (item < 0 || item >= int32_t(plotTypeIndexes.size())) return;
    const int32_t kind = plotTypeIndexes[size_t(item)];
    if (kind == selectedPlotKind()) return;
    commitEdits();
    const int32_t i = selectedPlotIndex();
    subPlotsGrid->setModel(nullptr);
    TbasicDataPlot* p = trevix::changePlotKind(*chart, *convertCfg, i, kind);
    if (!p) return;
    reattachPlotsModel();
    selectPlotRow(chart->plots->indexOf(p));
    loadPlotPages(nullptr);
    refreshChart(true);
}

void TplotSrcDlg::showPlotKindHelp(TvxHelpBtn* btn, int32_t kind) {
    const TplotKindInfo* k = plotKindInfo(kind);
    btn->setHelpTitle(QString::fromStdString(plotKindCaption(kind)));
    btn->clearHelpText();
    if (!k) return;
    for (size_t j = 0; j < k->helpIds.size(); ++j) {
        if (j) btn->addHelpBreak();
        btn->addHelpText(k->helpIds[j]);
    }
}

void TplotSrcDlg::showRowMenu(const QPoint& at) {
    if (!chart) return;
    int32_t col = -1, row = -1;
    const bool onRow = at.y() >= 0 && plotsGrid->cellAt(at.x(), at.y(), col, row);
    if (onRow && row != plotsGrid->currentIndex().row()) {
        selectPlotRow(row);
        onPlotSelected();
    }
    plotsPop->build(onRow || at.y() < 0, onRow ? row : selectedPlotIndex());
    plotsPop->popUp(plotsGrid->viewport(), at.x(), at.y());
}

// ---- the selected plot's pages -----------------------------------------------------------------

void TplotSrcDlg::loadPlotPages(QObject* trigger) {
    loading_ = true;
    TcustomDataPlot* p = selectedCustomPlot();
    plotNameEd->setText(p ? qs(p->name) : QString());
    plotNameEd->setModified(false);
    if (trigger != plotTypeCBox) fillPlotTypeCBox();
    showPlotKindHelp(plotTypeHelpBtn, selectedPlotKind());
    loadPlotSource();
    loadOgraphs();
    loadTransform();
    loadPlotLegendAxes();
    loading_ = false;
}

void TplotSrcDlg::loadPlotSource() {
    TbasicFuncPlot* f = selectedFuncPlot();
    plotScriptGrpBox->setVisible(f != nullptr);
    plotSrcPanel->setVisible(f == nullptr);
    if (f) {
        QStringList lines;
        for (const TUnicodeCharArray& l : f->formulaLines) lines << qs(l);
        plotScriptEd->setPlainText(lines.join('\n'));
        plotScriptEd->document()->setModified(false);
        const int32_t vars = f->paramCount();
        auto loadVar = [&](int32_t v, QLabel* minL, QLineEdit* minE, QLabel* maxL, QLineEdit* maxE) {
            const QString name = qs(f->getParamName(v));
            minL->setText(name + "min");
            maxL->setText(name + "max");
            showValue(minE, f->domainLow(v));
            showValue(maxE, f->domainHigh(v));
        };
        loadVar(0, plotInMin0Lbl, plotInMin0Ed, plotInMax0Lbl, plotInMax0Ed);
        const bool two = vars > 1;
        for (QWidget* w : {static_cast<QWidget*>(plotInMin1Lbl), static_cast<QWidget*>(plotInMin1Ed),
                           static_cast<QWidget*>(plotInMax1Lbl), static_cast<QWidget*>(plotInMax1Ed)})
            w->setVisible(two);
        if (two) loadVar(1, plotInMin1Lbl, plotInMin1Ed, plotInMax1Lbl, plotInMax1Ed);
        domGapsBtn->setVisible(!two);
        plotScriptHelpBtn->setHelpTitle(selPlotBook->tabText(0));
        setFormulaHelp(plotScriptHelpBtn, selectedPlotKind());
    } else if (TdataPlot* dp = selectedDataPlot()) {
        auto* list = dynamic_cast<TparamListPlot*>(dp);
        if (list)
            fill(plotSrcLCBox, {"List: Cubic-Bezier control-points", "List: Cubic-B-Spline control-points"},
                 dp->curveStyle == TparamListPlot::styleControlPoints ? 0 : 1);
        else
            fill(plotSrcLCBox, {"Datalist"}, 0);
        QStringList names;
        int sel = 0;
        for (int32_t i = 0; i < chart->dataSrcs->count(); ++i) {
            names << qs(chart->dataSrcs->item(i)->name);
            if (dp->sourceNameIs(chart->dataSrcs->item(i)->name)) sel = i;
        }
        fill(plotSrcNCBox, names, sel);
        TdataSrc* src = dp->baseSource();
        const int32_t n = src ? src->seriesCount() : 1;
        QStringList cols;
        int colSel = 0;
        if (n <= 1) {
            cols << "y";
        } else {
            const bool multi = dp->isMultiSeries();
            if (multi) cols << "Multi-y";
            for (int32_t c = 0; c < n; ++c) cols << QString("y%1").arg(c);
            colSel = multi ? (dp->hasColumnSelection() ? dp->singleColumn + 1 : 0) : dp->singleColumn;
        }
        fill(plotSrcColCBox, cols, colSel);
        plotSrcHelpBtn->setHelpTitle(selPlotBook->tabText(0));
        if (list) {
            plotSrcHelpBtn->setHelpText(167);
            plotSrcHelpBtn->addHelpBreak();
            plotSrcHelpBtn->addHelpText(dp->curveStyle == TparamListPlot::styleControlPoints ? 192 : 193);
        } else {
            plotSrcHelpBtn->setHelpText(180);
        }
    }
    loadBounds();
}

void TplotSrcDlg::loadBounds() {
    TcustomDataPlot* p = selectedCustomPlot();
    plotBJoinGrpBox->setVisible(p && p->usesAxes());
    if (!p || !p->extent) return;
    const int32_t dims = p->extent->dimensionCount();
    for (int i = 0; i < 6; ++i) {
        const int32_t d = i / 2;
        const bool shown = d < 2 || dims > 2;
        boundEds[i]->setVisible(shown);
        boundLbls[i]->setVisible(shown);
        if (!shown) continue;
        const int32_t k = (i % 2) ? dims + d : d;
        showValue(boundEds[i], p->extent->hasBound(k) ? p->extent->bound(k) : nan);
    }
    plotBJoinHelpBtn->setHelpTitle(plotBJoinGrpBox->title());
    const int32_t kind = selectedPlotKind();
    if (selectedFuncPlot()) {
        plotBJoinHelpBtn->setHelpText(172);
        plotBJoinHelpBtn->addHelpBreak();
        // The value's bounds: y of y = f(x), z of z = f(x,y), the shown range of the others.
        int32_t valueHelp = 174;
        if (kind == 6) valueHelp = 173;
        if (kind == 13) valueHelp = 231;
        plotBJoinHelpBtn->addHelpText(valueHelp);
        if (kind >= firstPlotKind3D) {
            plotBJoinHelpBtn->addHelpBreak();
            plotBJoinHelpBtn->addHelpText(234);
        }
    } else {
        plotBJoinHelpBtn->setHelpText(168);
    }
}

void TplotSrcDlg::commitEdits() {
    if (!chart || loading_) return;
    TcustomDataPlot* p = selectedCustomPlot();
    if (!p) return;
    if (plotNameEd->isModified()) {
        plotNameEd->setModified(false);
        p->setName(ua(plotNameEd->text()));
        plotsGrid->viewport()->update();
    }
    if (auto* f = dynamic_cast<TbasicFuncPlot*>(p); f && plotScriptEd->document()->isModified()) {
        plotScriptEd->document()->setModified(false);
        f->clearFormula();
        const QStringList lines = plotScriptEd->toPlainText().split('\n');
        bool any = false;
        for (const QString& l : lines) {
            f->addFormulaLine(ua(l));
            any = true;
        }
        if (any) f->visible = true;
        f->formulaChanged();
    }
}

void TplotSrcDlg::loadOgraphs() {
    TcustomDataPlot* p = selectedCustomPlot();
    subPlotsColBook->setUpdatesEnabled(false);
    for (int32_t k = 0; k < spPageCount; ++k) {
        const bool shown = p && subPlotPageShown(*p, k);
        subPlotsColBook->setTabVisible(k, shown);
        if (k == spPageLabels && shown)
            subPlotsColBook->setTabText(k, QString::fromStdString(subPlotPageCaption(p, k)));
    }
    if (!subPlotsColBook->isTabVisible(subPlotsColBook->currentIndex())) subPlotsColBook->setCurrentIndex(0);
    subPlotsColBook->setUpdatesEnabled(true);
    showSubPlotPage();
    TdataPlot* dp = selectedDataPlot();
    TbarsPlot* bars = selectedBarsPlot();
    const bool stackShown = dp && dp->subPlotCount() > 1;
    spStackModeCBox->setVisible(stackShown);
    if (stackShown)
        fill(spStackModeCBox,
             {QString("Ographs-assembly: y-comparative") + (bars ? " (cluster)" : ""),
              "Ographs-assembly: y-additive (stack)"},
             dp->assembly == 1 ? 1 : 0);
    barGapCBox->setVisible(bars != nullptr);
    if (bars) {
        const bool overlapMode = bars->assembly != 1 && bars->subPlotCount() > 1;
        if (overlapMode) {
            const double o = bars->overlap;
            fill(barGapCBox, {"Bar-overlap: 0", "Bar-overlap: 30%", "Bar-overlap: 50%"},
                 std::fabs(o) < 1e-7 ? 0 : std::fabs(o - 0.3) < 1e-7 ? 1 : std::fabs(o - 0.5) < 1e-7 ? 2 : -1);
        } else {
            const bool full = std::fabs(bars->widthFraction - 1.0) < 1e-7;
            const int sel = bars->widthMode == 0 ? (full ? 2 : 0) : bars->widthMode == 1 ? (full ? 3 : 1) : -1;
            fill(barGapCBox, {"Barwidth: even", "Barwidth: varied", "Barwidth: even-large", "Barwidth: varied-large"}, sel);
        }
    }
    spHelpBtn->setHelpTitle(selPlotBook->tabText(1));
    if (p && p->isMultiSeries()) {
        spHelpBtn->setHelpText(170);
    } else {
        spHelpBtn->setHelpText(233);
        if (p && p->paramCount() == 2) {
            spHelpBtn->addHelpBreak();
            spHelpBtn->addHelpText(230);
        }
    }
}

void TplotSrcDlg::showSubPlotPage() {
    const int32_t k = std::max(subPlotsColBook->currentIndex(), 0);
    subPlotsGrid->setModel(nullptr);
    QWidget* target = subPlotPages[size_t(k)];
    if (subPlotsGrid->parentWidget() != target) {
        subPlotsGrid->setParent(target);
        target->layout()->addWidget(subPlotsGrid);
        subPlotsGrid->show();
    }
    subPlotsModel->setPlotPage(selectedCustomPlot(), k);
    subPlotsGrid->setModel(subPlotsModel.get());
}

void TplotSrcDlg::loadTransform() {
    TcustomDataPlot* p = selectedCustomPlot();
    plotRatioCBox->setVisible(p != nullptr);
    if (p) {
        fill(plotRatioCBox, {"Plotratio: Any", "Plotratio: Uniform"}, p->equalScale() ? 1 : 0);
        plotRatioCBox->setEnabled(p->dimensionCount() == 2);
    }
    TdataPlot* dp = selectedDataPlot();
    const bool filterShown = dp && dp->isMultiSeries();
    spsFilterCBox->setVisible(filterShown);
    if (filterShown) fill(spsFilterCBox, {"Plotfilter: None", "Plotfilter: % distribution within data-row"}, dp->percentOfRowTotal() ? 1 : 0);
    TbarsPlot* bars = selectedBarsPlot();
    plotFlipXyCBox->setVisible(bars != nullptr);
    if (bars) {
        const bool listOrder = bars->reversedRows();
        const bool horizontal = bars->isHorizontal();
        fill(plotFlipXyCBox, {"Vertical bars", "Horizontal bars", "Horizontal bars in list-order"},
             listOrder ? (horizontal ? 2 : -1) : (horizontal ? 1 : 0));
    }
}

void TplotSrcDlg::loadPlotLegendAxes() {
    TcustomDataPlot* p = selectedCustomPlot();
    plotLgndCBox->setEnabled(p != nullptr);
    if (p) {
        QStringList items = {"None", "Legend-item = plot-name", "Legend-items = ograph-names"};
        if (p->acceptsLegendMode(2)) items << "Legend-items = datalist-labels" << "Legend-items = datalist x:y" << "Legend-items = datalist x:y%";
        const TplotLegend& l = *p->legend;
        int sel = 0;
        if (l.visible) {
            if (l.mode == 1) sel = 2;
            else if (l.mode == 2) sel = l.content.kind == 9 ? 4 : l.content.kind == 10 ? 5 : 3;
            else sel = 1;
        }
        fill(plotLgndCBox, items, sel);
        const bool digits = l.visible && l.content.kind > 3;
        plotLgndSigLenCBox->setVisible(digits);
        if (digits) {
            QStringList d;
            for (int n = 2; n <= 10; ++n) d << QString("%1 sig. digits").arg(n);
            fill(plotLgndSigLenCBox, d, l.content.digits - 2);
        }
    }
    const bool axesShown = p && p->usesAxes();
    plotAxesGrpBox->setVisible(axesShown);
    if (!axesShown) return;
    plotAxesGrpBox->setTitle(QString("This plot is coordinated by ") + (chart3D ? "three" : "two") + " chart-axes:");
    plotAxisCBox[2]->setVisible(chart3D);
    if (chart3D) {
        static const char* names[3] = {"x-Axis", "y-Axis", "z-Axis"};
        for (int i = 0; i < 3; ++i) fill(plotAxisCBox[i], {names[i]}, 0);
        return;
    }
    for (int box = 0; box < 2; ++box) {
        const int32_t orientation = box == 0 ? 2 : 1;
        TchAxis* current = p->isHorizontal() ? (box == 0 ? p->xAxis() : p->yAxis()) : (box == 0 ? p->yAxis() : p->xAxis());
        QStringList items;
        int sel = -1;
        for (int32_t c = 0; c < 3; ++c) {
            items << QString::fromStdString(axisChoiceCaption(*chart, orientation, c));
            if (current && findAxisChoice(*chart, orientation, c, false) == current && sel < 0) sel = c;
        }
        fill(plotAxisCBox[box], items, sel);
    }
}

void TplotSrcDlg::chooseAxisForPlot(int32_t box, int32_t item) {
    TcustomDataPlot* p = selectedCustomPlot();
    if (!p || chart3D || box > 1) return;
    TchAxis* a = findAxisChoice(*chart, box == 0 ? 2 : 1, item, true);
    if (!a) return;
    const int16_t index = int16_t(a->indexInChart());
    const bool vertical = box == 0;
    // A horizontal plot draws its values along x: its roles swap.
    const int32_t role = (vertical != p->isHorizontal()) ? 1 : 0;
    p->setAxisIndex(role, index);
    resetZoom();
}

void TplotSrcDlg::bindPlotPages() {
    auto rangeChanged = [this](QLineEdit* ed, int32_t var, bool isMax) {
        connect(ed, &QLineEdit::editingFinished, this, [this, ed, var, isMax] {
            TbasicFuncPlot* f = selectedFuncPlot();
            if (!f || loading_) return;
            double v = fieldValue(ed);
            if (std::isnan(v)) v = isMax ? inf : -inf;
            if (isMax) {
                if (v != f->domainHigh(var)) f->setDomainHigh(var, v);
            } else if (v != f->domainLow(var)) {
                f->setDomainLow(var, v);
            }
            f->releaseFunction();
        });
    };
    rangeChanged(plotInMin0Ed, 0, false);
    rangeChanged(plotInMax0Ed, 0, true);
    rangeChanged(plotInMin1Ed, 1, false);
    rangeChanged(plotInMax1Ed, 1, true);
    for (int i = 0; i < 6; ++i)
        connect(boundEds[i], &QLineEdit::editingFinished, this, [this, i] {
            TcustomDataPlot* p = selectedCustomPlot();
            if (!p || loading_) return;
            const double v = fieldValue(boundEds[i]);
            p->setExtentLimit(i / 2, i % 2 == 1, !std::isnan(v), std::isnan(v) ? 0.0 : v);
        });
    connect(plotNameEd, &QLineEdit::editingFinished, this, [this] { commitEdits(); });
    connect(domGapsBtn, &QAbstractButton::clicked, this, [this] {
        TbasicFuncPlot* f = selectedFuncPlot();
        if (!f || f->paramCount() > 1 || f->domains.empty()) return;
        TdomGapsDlg dlg;
        dlg.load(*f->domains[0]);
        showChild(dlg);
    });
    plotSrcLCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        auto* list = dynamic_cast<TparamListPlot*>(selectedPlot());
        if (!list) return;
        list->curveStyle = i == 0 ? TparamListPlot::styleControlPoints : TparamListPlot::styleBSpline;
        list->notifyChanged(list);
        loadPlotSource();
        refreshChart(true);
    };
    plotSrcNCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TdataPlot* dp = selectedDataPlot();
        if (!dp || i < 0 || i >= chart->dataSrcs->count()) return;
        TdataSrc* s = chart->dataSrcs->item(i);
        if (!dp->sourceNameIs(s->name)) dp->setSource(s);
        loadPlotSource();
        loadOgraphs();
        loadTransform();
        loadDataListsTab(s);
        refreshChart(true);
    };
    plotSrcColCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TdataPlot* dp = selectedDataPlot();
        TdataSrc* src = dp ? dp->baseSource() : nullptr;
        if (!src || src->seriesCount() <= 1) return;
        convertCfg->subPlots = std::make_unique<TsubPlots>();
        dp->storeToCfg(*convertCfg);
        const bool multi = dp->isMultiSeries();
        dp->singleColumn = multi ? i - 1 : i;
        dp->rebuildColumnSelection();
        dp->syncSubPlots();
        dp->applyStyleFrom(convertCfg.get());
        dp->notifyChanged(dp);
        loadOgraphs();
        refreshChart(true);
    };
    subPlotsColBook->onPageSelect = [this](TvxPageControl*, int) { showSubPlotPage(); };
    connect(subPlotsColBook, &QTabWidget::currentChanged, this, [this](int) {
        if (!loading_ && chart) showSubPlotPage();
    });
    spStackModeCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TdataPlot* dp = selectedDataPlot();
        if (!dp) return;
        dp->assembly = i == 1 ? 1 : 0;
        if (auto* bars = dynamic_cast<TbarsPlot*>(dp); bars && i == 0 && bars->subPlotCount() > 1) bars->resetWidth();
        dp->notifyChanged(dp);
        loadOgraphs();
        refreshChart(true);
    };
    barGapCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TbarsPlot* bars = selectedBarsPlot();
        if (!bars) return;
        if (bars->assembly != 1 && bars->subPlotCount() > 1) {
            bars->resetWidth();
            static const float overlaps[3] = {0.0f, 0.3f, 0.5f};
            if (i >= 0 && i < 3) bars->overlap = overlaps[i];
        } else {
            bars->widthMode = uint8_t(i == 1 || i == 3 ? 1 : 0);
            bars->widthFraction = i >= 2 ? 1.0f : 0.7f;
        }
        bars->notifyChanged(bars);
        refreshChart(true);
    };
    plotRatioCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TcustomDataPlot* p = selectedCustomPlot();
        if (!p) return;
        chart->setPlotsFlag(i == 1, p->dimensionCount());
        resetZoom();
    };
    spsFilterCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (TdataPlot* dp = selectedDataPlot()) dp->setPercentOfRowTotal(i == 1);
        refreshChart(true);
    };
    plotFlipXyCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TbarsPlot* bars = selectedBarsPlot();
        if (!bars) return;
        if (i == 2 && !(bars->source() && bars->source()->xFormatKind() == 1)) {
            showInformation("is selectable only if source has textual x");
            plotFlipXyCBox->setCurrentIndex(1);
            i = 1;
        }
        bars->setOrientation(i == 0 ? 1 : 2);
        bars->setReversedRows(i == 2);
        resetZoom();
    };
    plotLgndCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TcustomDataPlot* p = selectedCustomPlot();
        if (!p || i < 0) return;
        static const struct {
            bool shown;
            uint8_t mode, format;
        } values[6] = {{false, 0, 1}, {true, 0, 1}, {true, 1, 1}, {true, 2, 1}, {true, 2, 9}, {true, 2, 10}};
        if (i > 5) return;
        p->legend->visible = values[i].shown;
        p->legend->mode = values[i].mode;
        p->legend->content.kind = values[i].format;
        p->notifyChanged(p);
        loadPlotLegendAxes();
        refreshChart(true);
    };
    plotLgndSigLenCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TcustomDataPlot* p = selectedCustomPlot();
        if (!p) return;
        p->legend->content.digits = int16_t(i + 2);
        p->notifyChanged(p);
        refreshChart(true);
    };
    for (int box = 0; box < 2; ++box)
        plotAxisCBox[box]->onIndexChosen = [this, box](TvxComboBox*, int i) { chooseAxisForPlot(box, i); };
}

// ---- running a formula plot --------------------------------------------------------------------

void TplotSrcDlg::runSelectedFormulaPlot() {
    commitEdits();
    TbasicFuncPlot* f = selectedFuncPlot();
    if (!f) return refreshChart(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    f->setDialogRun(true);
    f->releaseFunction();
    auto cleanUp = [&] {
        QApplication::restoreOverrideCursor();
        if (f->messagePending) f->showMessages(this);
        f->setDialogRun(false);
    };
    try {
        refreshChart(true);
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TplotSrcDlg::updateFindingsBtn() {
    TbasicFuncPlot* f = chart ? dynamic_cast<TbasicFuncPlot*>(chart->plots->count() ? selectedPlot() : nullptr) : nullptr;
    findingsBtn->setVisible(f && f->hasStatusText());
}

void TplotSrcDlg::openEditTarget(int32_t code, TObject* target) {
    if (auto* fit = dynamic_cast<TfitPlot*>(target)) {
        TfitCurveDlg dlg;
        dlg.load(*fit);
        showChild(dlg);
    } else if (auto* dp = dynamic_cast<TdataPlot*>(target); dp && code == 26) {
        // The label font of the clicked sub-plot, edited on a copy and handed back.
        const int32_t i = std::max(subPlotsGrid->currentIndex().row() - subPlotsModel->fixedRowCount(), 0);
        TvxFont font;
        font.assignFrom(dp->getLabelFont(i));
        TchFontDlg dlg;
        dlg.load(font);
        dlg.onApply = [this, dp, i, &font] {
            dp->setLabelFont(i, font);
            onChildApply();
        };
        dlg.showModalReplacing(this);
        refreshChart(true);
    } else if (auto* f = dynamic_cast<TvxFont*>(target)) {
        TchFontDlg dlg;
        dlg.load(*f);
        showChild(dlg);
    } else if (auto* labels = dynamic_cast<TpntLblCfg*>(target)) {
        TchPntLblDlg dlg;
        dlg.load(*labels);
        showChild(dlg);
    } else if (auto* sym = dynamic_cast<TplotFuzSym*>(target)) {
        TchFuzSymDlg dlg;
        dlg.load(*sym);
        showChild(dlg);
    }
}

// ---- installing --------------------------------------------------------------------------------

void installPlotSrcDialog() {
    chartUi().plotsDialog = [](TvxChart& chart) { showDlgWith<TplotSrcDlg>(chart, &TplotSrcDlg::setChart); };
    // The cancel window of a formula paint stands at the top left of the view that shows the chart.
    chartUi().cancelWindowPlacement = [](TvxChart& chart, int32_t& left, int32_t& top, int32_t& fontHeight) {
        auto* view = dynamic_cast<QWidget*>(chart.focView());
        if (!view || !view->isVisible()) return false;
        const QPoint at = view->mapToGlobal(QPoint(0, 0));
        left = at.x();
        top = at.y();
        fontHeight = view->fontMetrics().height();
        return true;
    };
}

namespace {
const bool installed = (installPlotSrcDialog(), true);
}  // namespace

}  // namespace trevix
