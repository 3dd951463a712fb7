#include "trevix/plots/ui/vxFitCurveDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdio>

#include "trevix/charts/vxFitPlot.h"
#include "trevix/charts/vxFitlets.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/dialogs/ui/vxGrid.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {
constexpr uint8_t fitSolved = 2;

// The general form with 15 significant digits and the system's decimal separator.
QString number15(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    const char sep = decimalSeparator();
    if (sep != '.') s.replace('.', QChar(sep));
    return s;
}
}  // namespace

// ---- the parameters' model -----------------------------------------------------------------------

int32_t TparamsGdm::dataRowCount() const { return plot ? plot->fit().coefCount() : 0; }

bool TparamsGdm::cellWidthFactor(int32_t, int32_t col, float& factor) const {
    if (col != 0) return false;
    factor = 1.5f;
    return true;
}

void TparamsGdm::getText(int32_t row, int32_t col, TUnicodeCharArray& text) const {
    text.clear();
    if (!plot || row < 0 || row >= dataRowCount()) return;
    if (col == 0) {
        text = utf8ToUnicodeChars(plot->fit().coefName(row));
    } else if (col == 1) {
        text = plot->fit().fitState == fitSolved ? floatToUnicodeChars(getNumber(row, 1)) : TUnicodeCharArray{u'?'};
    }
}

double TparamsGdm::getNumber(int32_t row, int32_t col) const {
    if (col != 1 || !plot || row < 0 || row >= dataRowCount()) return 0;
    return plot->fit().coefs[size_t(row)];
}

// ---- the dialog --------------------------------------------------------------------------------

TfitCurveDlg::TfitCurveDlg(QWidget* parent) : TchPropDlg(parent, "fitCurveDlg", "Fit curve") {
    auto* domBox = titledGroupBox(this, "Source domain");
    auto* dom = new QGridLayout(domBox);
    domMinCBox = new TvxDropDown(domBox);
    domMaxCBox = new TvxDropDown(domBox);
    domMinEd = new TvxSpinEditFloat(domBox);
    domMaxEd = new TvxSpinEditFloat(domBox);
    for (TvxSpinEditFloat* e : {domMinEd, domMaxEd}) {
        e->rules.Increment = 0.5;
        e->onAccept = [](TvxSpinEdit& field) { static_cast<TvxSpinEditFloat&>(field).notifyValue(); };
    }
    addItem(domMinCBox, "Xmin = Source.min");
    addItem(domMinCBox, "Xmin = Custom:");
    addItem(domMaxCBox, "Xmax = Source.max");
    addItem(domMaxCBox, "Xmax = Custom:");
    dom->addWidget(domMinCBox, 0, 0);
    dom->addWidget(domMinEd, 0, 1);
    dom->addWidget(domMaxCBox, 1, 0);
    dom->addWidget(domMaxEd, 1, 1);
    rows_->addWidget(domBox);
    auto* eqBox = titledGroupBox(this, "Function template");
    auto* eq = new QVBoxLayout(eqBox);
    eqCBox = new TvxDropDown(eqBox);
    eqLbl = new TvxLabel(eqBox);
    eq->addWidget(eqCBox);
    eq->addWidget(eqLbl);
    rows_->addWidget(eqBox);
    auto* solBox = titledGroupBox(this, "Solution");
    auto* sol = new QVBoxLayout(solBox);
    paramsGrid = new TvxGrid(solBox);
    sol->addWidget(paramsGrid);
    rows_->addWidget(solBox, 1);
    drawDomCBox = new TvxDropDown(this);
    addItem(drawDomCBox, "Drawextent: source-domain");
    addItem(drawDomCBox, "Drawextent: functional");
    rows_->addWidget(drawDomCBox);
    auto* BPanel = new TvxBPanel(this);
    previewBtn = captionedButton(BPanel, "Preview");
    copyBtn = captionedButton(BPanel, "Copy");
    closeDlgBtn = new TvxCloseDlgBtn(BPanel);
    setRowOf(BPanel, {previewBtn, copyBtn, nullptr, closeDlgBtn});
    rows_->addWidget(BPanel);
    loaded();
    initDlg();
}

TfitCurveDlg::~TfitCurveDlg() { paramsGrid->setModel(nullptr); }

void TfitCurveDlg::initDlg() {
    setEvents();
    model_ = std::make_unique<TparamsGdm>();
    copyBtn->setToolTip("Copy to Clipboard");
}

void TfitCurveDlg::load(TfitPlot& plot) {
    plot_ = &plot;
    refreshDomain(nullptr);
    beginRefill(eqCBox);
    for (int32_t i = 0; i <= plot.fitKindIndexMax(); ++i)
        addItem(eqCBox, QString::fromStdU16String(unicodeCharsToWide(plot.getFitKindText(0, i, 0))));
    endUpdate(eqCBox);
    selectRefilled(eqCBox, plot.getFitKindIndex(0));
    eqLbl->setText(QString::fromStdU16String(unicodeCharsToWide(plot.getFitFormulaText(0))));
    model_->plot = &plot;
    paramsGrid->setModel(model_.get());
    drawDomCBox->setCurrentIndex(plot.fit().useRange() ? 0 : 1);
}

void TfitCurveDlg::apply() {
    notifyApply();
    if (plot_) plot_->ensureFit();
    paramsGrid->viewport()->update();
}

void TfitCurveDlg::refreshDomain(QObject* sender) {
    if (!plot_) return;
    double lo = 0, hi = 0;
    plot_->fitRange(lo, hi);
    const TchRange& range = *plot_->fit().range;
    struct Tbound {
        TvxDropDown* box;
        TvxSpinEditFloat* ed;
        double value;
    };
    const Tbound bounds[] = {{domMinCBox, domMinEd, lo}, {domMaxCBox, domMaxEd, hi}};
    for (int32_t i = 0; i < 2; ++i) {
        const Tbound& b = bounds[i];
        if (sender != b.box) b.box->setCurrentIndex(range.hasBound(i) ? 1 : 0);
        b.ed->setValue(b.value);
        b.ed->setEnabled(range.hasBound(i));
    }
}

void TfitCurveDlg::chooseBound(int32_t bound, int index) {
    if (!plot_ || index < 0) return;
    TchRange& range = *plot_->fit().range;
    range.setHasBound(bound, index == 1);
    refreshDomain(bound == 0 ? domMinCBox : domMaxCBox);
    if (!range.hasBound(0) && !range.hasBound(1)) apply();
}

QString TfitCurveDlg::solutionText() {
    double lo = 0, hi = 0;
    plot_->fitRange(lo, hi);
    const TplotFitlets& f = plot_->fit();
    QString s = "xmin: " + number15(lo) + "\r\n" + "xmax: " + number15(hi) + "\r\n" + "Equation: " +
                QString::fromStdU16String(unicodeCharsToWide(plot_->getFitFormulaText(0))) + "\r\n";
    for (int32_t i = 0; i < f.coefCount(); ++i)
        s += QString::fromStdString(f.coefName(i)) + " = " +
             (f.fitState == fitSolved ? number15(f.coefs[size_t(i)]) : QString("?")) + "\r\n";
    return s;
}

void TfitCurveDlg::copySolution() {
    if (!plot_) return;
    apply();
    QApplication::clipboard()->setText(solutionText());
}

void TfitCurveDlg::setEvents() {
    TchPropDlg::setEvents();
    connect(this, &QDialog::finished, this, [this] { paramsGrid->setModel(nullptr); });
    domMinCBox->onIndexChosen = [this](TvxComboBox*, int i) { chooseBound(0, i); };
    domMaxCBox->onIndexChosen = [this](TvxComboBox*, int i) { chooseBound(1, i); };
    // A typed bound takes effect with the next apply ("Preview").
    domMinEd->onValue = [this](TvxSpinEditFloat&, long double v) {
        if (plot_) plot_->fit().range->setBound(0, double(v));
    };
    domMaxEd->onValue = [this](TvxSpinEditFloat&, long double v) {
        if (plot_) plot_->fit().range->setBound(1, double(v));
    };
    eqCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!plot_) return;
        plot_->setFitKindIndex(0, i);
        eqLbl->setText(QString::fromStdU16String(unicodeCharsToWide(plot_->getFitFormulaText(0))));
        paramsGrid->setModel(model_.get());
        apply();
    };
    drawDomCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (plot_ && (i == 0 || i == 1)) plot_->fit().setUseRange(i == 0);
        apply();
    };
    connect(previewBtn, &QAbstractButton::clicked, this, [this] { apply(); });
    connect(copyBtn, &QAbstractButton::clicked, this, [this] { copySolution(); });
}

}  // namespace trevix
