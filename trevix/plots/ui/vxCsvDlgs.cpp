#include "trevix/plots/ui/vxCsvDlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "trevix/dialogs/ui/vxGrid.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/plotdata/vxCsvReader.h"
#include "trevix/plots/ui/vxChPropDlgs.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

// ---- import ------------------------------------------------------------------------------------

TimportCsvDlg::TimportCsvDlg(QWidget* parent) : TvxCloseDlg(parent, "importCsvDlg", "Column/import...") {
    resize(461, 199);
    auto* dstGrpBox = titledGroupBox(this, "Destination");
    auto* dst = new QVBoxLayout(dstGrpBox);
    dstColCBox = new TvxDropDown(dstGrpBox);
    dst->addWidget(dstColCBox);
    rows_->addWidget(dstGrpBox);
    auto* srcGrpBox = titledGroupBox(this, "Sourcefile (csv, txt)");
    auto* src = new QGridLayout(srcGrpBox);
    srcFileEd = new QLineEdit(srcGrpBox);
    srcFileDlgBtn = captionedButton(srcGrpBox, "Find");
    srcColCBox = new TvxDropDown(srcGrpBox);
    srcColSepCBox = new TvxDropDown(srcGrpBox);
    src->addWidget(srcFileEd, 0, 0);
    src->addWidget(srcFileDlgBtn, 0, 1);
    src->addWidget(srcColCBox, 1, 0);
    src->addWidget(srcColSepCBox, 1, 1);
    rows_->addWidget(srcGrpBox);
    helpBtn = new TvxHelpBtn(this);
    importBtn = captionedButton(this, "Import");
    closeDlgBtn = new TvxCloseDlgBtn(this);
    rows_->addLayout(rowOf({helpBtn, nullptr, importBtn, closeDlgBtn}));
    askFileName = [] { return openFileDialog("Textual (*.csv, *.txt)|*.csv;*.txt", ""); };
    tellProblem = [](const std::string& text) { showInformation(text); };
    loaded();
    initDlg();
}

char16_t TimportCsvDlg::separator() const {
    switch (srcColSepCBox->currentIndex()) {
        case 1: return 9;
        case 2: return 32;
        default: return 44;  // also with nothing chosen
    }
}

void TimportCsvDlg::run(TcsvImportCallbacks callbacks) {
    cb_ = std::move(callbacks);
    int32_t last = -1, limit = -1, current = 0;
    first_ = 0;
    if (cb_.getColumnRange) cb_.getColumnRange(first_, last, limit);
    if (cb_.getCurrentColumn) cb_.getCurrentColumn(current);
    beginRefill(dstColCBox);
    for (int32_t c = first_; c <= last; ++c) {
        std::string caption;
        if (cb_.getColumnCaption) cb_.getColumnCaption(c, caption);
        addItem(dstColCBox, "Column " + QString::fromStdString(caption));
    }
    endUpdate(dstColCBox);
    selectRefilled(dstColCBox, current - first_);
    beginRefill(srcColSepCBox);
    addItem(srcColSepCBox, "Columns by comma");
    addItem(srcColSepCBox, "Columns by tab");
    addItem(srcColSepCBox, "Columns by space");
    endUpdate(srcColSepCBox);
    selectRefilled(srcColSepCBox, 0);
    refreshSourceColumns();
    helpBtn->addHelpText(182);
}

void TimportCsvDlg::refreshSourceColumns() {
    const std::string file = srcFileEd->text().toStdString();
    int32_t n = 0;
    if (!file.empty() && fileExists(file)) {
        int32_t first = 0, last = 0, limit = -1;
        if (cb_.getColumnRange) cb_.getColumnRange(first, last, limit);
        std::string problem;
        n = probeCsvColCount({file, separator(), limit}, problem);
        if (n == 0 && tellProblem) tellProblem(problem);
    }
    beginRefill(srcColCBox);
    for (int32_t i = 0; i < n; ++i) addItem(srcColCBox, QString("Source-column %1").arg(i));
    endUpdate(srcColCBox);
    selectRefilled(srcColCBox, n > 0 ? 0 : -1);
}

void TimportCsvDlg::importSelected() {
    const std::string file = srcFileEd->text().toStdString();
    if (file.empty() || !fileExists(file) || srcColCBox->currentIndex() < 0) return;
    int32_t first = 0, last = 0, limit = -1, current = 0;
    if (cb_.getColumnRange) cb_.getColumnRange(first, last, limit);
    if (cb_.getCurrentColumn) cb_.getCurrentColumn(current);
    std::unique_ptr<TvxCsvFileReader> reader = makeCsvReader({file, separator(), limit});
    if (cb_.importColumn) cb_.importColumn(*reader, srcColCBox->currentIndex(), current);
}

void TimportCsvDlg::setEvents() {
    TvxCloseDlg::setEvents();
    dstColCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (cb_.selectColumn) cb_.selectColumn(first_ + i);
    };
    connect(srcFileEd, &QLineEdit::editingFinished, this, [this] {
        if (!srcFileEd->isModified()) return;
        srcFileEd->setModified(false);
        refreshSourceColumns();
    });
    connect(srcFileDlgBtn, &QAbstractButton::clicked, this, [this] {
        const std::string name = askFileName ? askFileName() : std::string();
        if (name.empty()) return;
        srcFileEd->setText(QString::fromStdString(name));
        refreshSourceColumns();
    });
    srcColSepCBox->onIndexChosen = [this](TvxComboBox*, int) { refreshSourceColumns(); };
    connect(importBtn, &QAbstractButton::clicked, this, [this] { importSelected(); });
}

// ---- the export model ----------------------------------------------------------------------------

int32_t TsrcColsGdm::dataRowCount() const {
    int32_t first = 0, last = -1;
    if (callbacks.getColumnRange) callbacks.getColumnRange(first, last);
    // The rows the model set up, should the owner's range have changed since.
    return std::min(std::max(last - first + 1, 0), int32_t(colNumbers.size()));
}

void TsrcColsGdm::exchangeRows(int32_t a, int32_t b) {
    if (!isDataRow(a) || !isDataRow(b)) return;
    std::swap(colNumbers[size_t(a)], colNumbers[size_t(b)]);
    const bool t = checked[size_t(a)];
    checked[size_t(a)] = checked[size_t(b)];
    checked[size_t(b)] = t;
}

bool TsrcColsGdm::cellWidthFactor(int32_t, int32_t col, float& factor) const {
    if (col != 0) return false;
    factor = 1.0f;
    return true;
}

void TsrcColsGdm::getText(int32_t row, int32_t col, TUnicodeCharArray& text) const {
    text.clear();
    if (col == 1 && isDataRow(row) && callbacks.getColumnCaption) callbacks.getColumnCaption(colNumbers[size_t(row)], text);
}

bool TsrcColsGdm::getBool(int32_t row, int32_t col) const { return col == 0 && isDataRow(row) && checked[size_t(row)]; }

void TsrcColsGdm::setBool(int32_t row, int32_t col, bool value) {
    if (col == 0 && isDataRow(row)) checked[size_t(row)] = value;
}

void TsrcColsGdm::setup(TcsvExportCallbacks cb) {
    callbacks = std::move(cb);
    int32_t first = 0, last = -1;
    if (callbacks.getColumnRange) callbacks.getColumnRange(first, last);
    const int32_t n = std::max(last - first + 1, 0);
    colNumbers.assign(size_t(n), 0);
    checked.assign(size_t(n), false);
    for (int32_t i = 0; i < n; ++i) {
        colNumbers[size_t(i)] = first + i;
        bool on = false;
        if (callbacks.isColumnExportable) callbacks.isColumnExportable(first + i, on);
        checked[size_t(i)] = on;
    }
}

std::vector<int32_t> TsrcColsGdm::checkedColumns() const {
    std::vector<int32_t> r;
    for (size_t i = 0; i < colNumbers.size(); ++i)
        if (checked[i]) r.push_back(colNumbers[i]);
    return r;
}

void TsrcColsGdm::exportTo(TvxFile& file) {
    if (callbacks.writeColumns) callbacks.writeColumns(file, checkedColumns());
}

// ---- export ------------------------------------------------------------------------------------

TexportCsvDlg::TexportCsvDlg(QWidget* parent) : TvxCloseDlg(parent, "exportCsvDlg", "Export table as file (.csv)") {
    resize(472, 318);
    srcColsGrid = new TvxGrid(this);
    srcColsGrid->setShowGrid(false);
    rows_->addWidget(srcColsGrid, 1);
    auto* BPanel = new TvxBPanel(this);
    helpBtn = new TvxHelpBtn(BPanel);
    exportBtn = captionedButton(BPanel, "Export");
    closeDlgBtn = new TvxCloseDlgBtn(BPanel);
    setRowOf(BPanel, {helpBtn, nullptr, exportBtn, closeDlgBtn});
    rows_->addWidget(BPanel);
    askFileName = [] { return saveFileDialogForExt("csv", ""); };
    loaded();
    initDlg();
}

TexportCsvDlg::~TexportCsvDlg() { srcColsGrid->setModel(nullptr); }

void TexportCsvDlg::initDlg() {
    setEvents();
    model_ = std::make_unique<TsrcColsGdm>();
    srcColsGrid->rowDrag = true;
}

void TexportCsvDlg::run(TcsvExportCallbacks callbacks) {
    model_->setup(std::move(callbacks));
    srcColsGrid->setModel(model_.get());
    helpBtn->addHelpText(183);
}

void TexportCsvDlg::exportChecked() {
    const std::string name = askFileName ? askFileName() : std::string();
    if (name.empty()) return;
    std::unique_ptr<TvxFile> file;
    try {
        file = TvxFile::createFile(name);
    } catch (const std::exception&) {
        return;  // creating the file has told the user
    }
    model_->exportTo(*file);
}

void TexportCsvDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { exportChecked(); });
}

}  // namespace trevix
