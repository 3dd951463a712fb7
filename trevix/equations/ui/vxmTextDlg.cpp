#include "trevix/equations/ui/vxmTextDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxMathML.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxTvx.h"
#include "trevix/equations/ui/vxLMathTxtGui.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/mathlib/vxEquationFormats.h"
#include "trevix/mathlib/vxMathPreview.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxMCmdGrid.h"

namespace trevix {

namespace {

QString dlgText(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
std::string textUtf8(const QString& s) { return s.toStdString(); }
std::string textUtf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }
std::u16string textWide(const std::string& s) { return dlgText(s).toStdU16String(); }

const char* const storageNames[3] = {"not stored", "is draft", "has completeness (for final MathML)"};

// The system object's equation settings; a run without one (tests) keeps them here.
struct TequationSettings {
    std::string folder;
    uint8_t preferredEditor = 0;
};
TequationSettings& localSettings() {
    static TequationSettings settings;
    return settings;
}
std::string& settingFolder() { return vx ? vx->richEditFolder : localSettings().folder; }
uint8_t preferredEditor() { return vx ? vx->preferredFormulaEditor : localSettings().preferredEditor; }
void setPreferredMathEditor(uint8_t editor) {
    (vx ? vx->preferredFormulaEditor : localSettings().preferredEditor) = editor;
    formulaSettings().lastEquationMessage.clear();
}

// MathML as the program keeps it: the first math element as a MathML document.
std::u16string normaliseMathML(const std::u16string& mathML) {
    std::u16string clean;
    return mathMLTextOf(mathML, clean) && !clean.empty() ? clean : mathML;
}

// A whole math element on the clipboard as an equation: MathML for math programs, and the same
// as text.
bool putMathMLOnClipboard(const std::u16string& text) {
    TmathClipboardForms forms;
    const std::string bytes = textUtf8(text);
    if (!mathClipboardForms(bytes.data(), int64_t(bytes.size()), forms)) return false;
    auto* data = new QMimeData;
    data->setData("application/mathml-presentation+xml", QString::fromStdU16String(forms.xml).toUtf8());
    data->setText(QString::fromStdU16String(forms.plain));
    QApplication::clipboard()->setMimeData(data);
    return true;
}

QHBoxLayout* dlgRow(QWidget* parent) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    if (parent && !parent->layout()) {
        auto* column = new QVBoxLayout(parent);
        column->addLayout(layout);
    } else if (parent) {
        static_cast<QBoxLayout*>(parent->layout())->addLayout(layout);
    }
    return layout;
}

}  // namespace

// ---- the MathML edit's menu ----------------------------------------------------------------------

TmMLPop::TmMLPop(TucPlainEdit& edit) : TucPlainEdPop(edit, 1) { copyAll = 1; }

void TmMLPop::doCommand(TvxMenuItem* item) {
    if (item->tag == cmdCopy || item->tag == cmdCopyAll) {
        // A selection gives its line ends as paragraph separators; the equation keeps line ends.
        QString chosen = item->tag == cmdCopy ? control.textCursor().selectedText() : control.toPlainText();
        chosen.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        const std::u16string text = chosen.toStdU16String();
        const std::u16string head = u"<math ", tail = u"</math>";
        if (text.size() >= 10 && text.compare(0, head.size(), head) == 0 &&
            text.compare(text.size() - tail.size(), tail.size(), tail) == 0 && putMathMLOnClipboard(text))
            return;
    }
    TucPlainEdPop::doCommand(item);
}

// ---- the dialog ----------------------------------------------------------------------------------

TmTextDlg::TmTextDlg(QWidget* parent) : TvxDlg(parent), preview_(std::make_unique<TmathPreview>()) {
    setObjectName("TmTextDlg");
    setWindowTitle("MathML");
    resize(600, 500);
    auto* main = new QVBoxLayout(this);

    previewBox = new QScrollArea(this);
    previewBox->setObjectName("previewBox");
    previewPanel = new QWidget;
    previewPanel->setObjectName("previewPanel");
    previewPanel->resize(20, 20);
    previewPanel->setAutoFillBackground(false);
    previewPanel->installEventFilter(this);
    previewBox->setWidget(previewPanel);
    previewBox->setMinimumHeight(60);
    previewBox->setBackgroundRole(QPalette::Base);

    book = new QTabWidget;
    book->setObjectName("book");
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(previewBox);
    splitter->addWidget(book);
    splitter->setSizes({99, 350});
    main->addWidget(splitter, 1);

    // MathML
    mMLTs = new QWidget;
    mMLEd = new TucPlainEdit(mMLTs);
    mMLEd->setObjectName("mMLEd");
    dlgRow(mMLTs)->addWidget(mMLEd);
    book->addTab(mMLTs, "MathML");

    // Import UnicodeMath: the linear-math editor
    importTextTs = new QWidget;
    auto* importColumn = new QVBoxLayout(importTextTs);
    cmdTPanel = new QWidget;
    auto* cmdRow = new QHBoxLayout(cmdTPanel);
    cmdRow->setContentsMargins(0, 0, 0, 0);
    cmdBookBtn = new TvxSpacedBtn(cmdTPanel);
    cmdBookBtn->setObjectName("cmdBookBtn");
    cmdBookBtn->setText("1) Symbols:");
    cmdECBox = new QComboBox(cmdTPanel);
    cmdECBox->setObjectName("cmdECBox");
    cmdSCBox = new QComboBox(cmdTPanel);
    cmdSCBox->setObjectName("cmdSCBox");
    cmdEcBtn = new TvxSpacedBtn(cmdTPanel);
    cmdEcBtn->setObjectName("cmdEcBtn");
    cmdEcBtn->setText("EC");
    cmdRow->addWidget(cmdBookBtn);
    cmdRow->addWidget(cmdECBox, 1);
    cmdRow->addWidget(cmdSCBox, 1);
    cmdRow->addWidget(cmdEcBtn);
    importColumn->addWidget(cmdTPanel);
    auto* splitter2 = new QSplitter(Qt::Vertical);
    splitter2->setObjectName("splitter2");
    cmdGrid = new TvxMCmdGrid;
    cmdGrid->setObjectName("cmdGrid");
    cmdGrid->setMinimumHeight(60);
    splitter2->addWidget(cmdGrid);
    texEdPanel = new QWidget;
    auto* texColumn = new QVBoxLayout(texEdPanel);
    texColumn->setContentsMargins(0, 0, 0, 0);
    textEd = new TucPlainEdit(texEdPanel);
    textEd->setObjectName("textEd");
    textBPanel = new QWidget(texEdPanel);
    textBPanel->setObjectName("textBPanel");
    texColumn->addWidget(textEd, 1);
    texColumn->addWidget(textBPanel);
    splitter2->addWidget(texEdPanel);
    splitter2->setSizes({150, 150});
    importColumn->addWidget(splitter2, 1);
    book->addTab(importTextTs, "Import UnicodeMath");

    // Storage
    StorageTs = new QWidget;
    LMSaveCBox = new QComboBox(StorageTs);
    LMSaveCBox->setObjectName("LMSaveCBox");
    stgHelpBtn = new TvxHelpBtn(StorageTs);
    auto* storageRow = dlgRow(StorageTs);
    storageRow->addWidget(LMSaveCBox, 1);
    storageRow->addWidget(stgHelpBtn);
    static_cast<QVBoxLayout*>(StorageTs->layout())->addStretch();
    book->addTab(StorageTs, "Storage");

    // Styles
    styleTs = new QWidget;
    LayoutCBox = new QComboBox(styleTs);
    LayoutCBox->setObjectName("LayoutCBox");
    smallFracCBox = new QComboBox(styleTs);
    smallFracCBox->setObjectName("smallFracCBox");
    styleHelpBtn = new TvxHelpBtn(styleTs);
    auto* styleRow = dlgRow(styleTs);
    styleRow->addWidget(LayoutCBox, 1);
    styleRow->addWidget(styleHelpBtn);
    dlgRow(styleTs)->addWidget(smallFracCBox);
    static_cast<QVBoxLayout*>(styleTs->layout())->addStretch();
    book->addTab(styleTs, "Styles");

    // Other Software
    otherSoftTs = new QWidget;
    mathEdLbl = new QLabel("Pref. Math-Editor", otherSoftTs);
    mathEdCBox = new QComboBox(otherSoftTs);
    mathEdCBox->setObjectName("mathEdCBox");
    mathEdHelpBtn = new TvxHelpBtn(otherSoftTs);
    auto* editorRow = dlgRow(otherSoftTs);
    editorRow->addWidget(mathEdLbl);
    editorRow->addWidget(mathEdCBox, 1);
    editorRow->addWidget(mathEdHelpBtn);
    mathEdInfoLbl = new QLabel(otherSoftTs);
    mathEdInfoLbl->setObjectName("mathEdInfoLbl");
    mathEdInfoLbl->setWordWrap(true);
    dlgRow(otherSoftTs)->addWidget(mathEdInfoLbl);
    auto* folderLbl = new QLabel("Folders for Conversion Utilities:", otherSoftTs);
    dlgRow(otherSoftTs)->addWidget(folderLbl);
    rpVersionEd = new QLineEdit(otherSoftTs);
    rpVersionEd->setObjectName("rpVersionEd");
    folderLbl->setBuddy(rpVersionEd);
    rpVersionEdBtn = new TvxSpacedBtn(otherSoftTs);
    rpVersionEdBtn->setObjectName("rpVersionEdBtn");
    rpVersionEdBtn->setText("...");
    rpHelpBtn = new TvxHelpBtn(otherSoftTs);
    auto* folderRow = dlgRow(otherSoftTs);
    folderRow->addWidget(rpVersionEd, 1);
    folderRow->addWidget(rpVersionEdBtn);
    folderRow->addWidget(rpHelpBtn);
    rpVersionInfoLbl = new QLabel(otherSoftTs);
    rpVersionInfoLbl->setObjectName("rpVersionInfoLbl");
    rpVersionInfoLbl->setWordWrap(true);
    dlgRow(otherSoftTs)->addWidget(rpVersionInfoLbl);
    static_cast<QVBoxLayout*>(otherSoftTs->layout())->addStretch();
    book->addTab(otherSoftTs, "Other Software");

    // The bottom panel
    bPanel = new QWidget(this);
    auto* bottom = new QHBoxLayout(bPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    helpBtn = new TvxHelpBtn(bPanel);
    previewBtn = new TvxSpacedBtn(bPanel);
    previewBtn->setObjectName("previewBtn");
    previewBtn->setText("Preview");
    importBtn = new TvxSpacedBtn(bPanel);
    importBtn->setObjectName("importBtn");
    importBtn->setText("Import");
    importHelpBtn = new TvxHelpBtn(bPanel);
    importLbl = new QLabel(bPanel);
    importLbl->setObjectName("importLbl");
    okDlgBtn = new TvxOkDlgBtn(bPanel);
    okDlgBtn->setObjectName("okDlgBtn");
    cancelDlgBtn = new TvxCancelDlgBtn(bPanel);
    cancelDlgBtn->setObjectName("cancelDlgBtn");
    bottom->addWidget(helpBtn);
    bottom->addWidget(previewBtn);
    bottom->addWidget(importBtn);
    bottom->addWidget(importHelpBtn);
    bottom->addWidget(importLbl, 1);
    bottom->addWidget(okDlgBtn);
    bottom->addWidget(cancelDlgBtn);
    main->addWidget(bPanel);
    // Buttons wide enough for their captions.
    const QFontMetrics fm(font());
    cmdBookBtn->setMinimumWidth(fm.horizontalAdvance("1) Expressions:") + 16);
    for (QAbstractButton* b : {previewBtn, importBtn, okDlgBtn, cancelDlgBtn})
        b->setMinimumWidth(std::max(fm.horizontalAdvance(b->text()) + 24, 75));
    loaded();
}

TmTextDlg::~TmTextDlg() {
    // The handler lets go of the edit before the controls go.
    handler_.reset();
}

void TmTextDlg::setEvents() {
    TvxDlg::setEvents();
    connect(book, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    connect(previewBtn, &QAbstractButton::clicked, this, [this] { preview(); });
    connect(importBtn, &QAbstractButton::clicked, this, [this] { importText(); });
    connect(okDlgBtn, &QAbstractButton::clicked, this, [this] { okClicked(); });
    connect(cancelDlgBtn, &QAbstractButton::clicked, this, [this] { reject(); });
    connect(LMSaveCBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index <= 2) pair_.storageState = uint8_t(index);
    });
    connect(LayoutCBox, &QComboBox::activated, this, [this](int index) {
        const uint8_t compact = index == 1 ? 1 : 0;
        if (compact == pair_.layout) return;
        pair_.layout = compact;
        if (compact) pair_.nestedFractions = 0;
        fillFractionsBox();
        dropPainter();
        preview();
    });
    connect(smallFracCBox, &QComboBox::activated, this, [this](int index) {
        const uint8_t small = index == 1 ? 1 : 0;
        if (small == pair_.nestedFractions) return;
        pair_.nestedFractions = small;
        dropPainter();
        preview();
    });
    connect(mathEdCBox, &QComboBox::activated, this, [this](int index) {
        if (index != 0 && index != 1) return;
        setPreferredMathEditor(uint8_t(index));
        refreshEditorInfo();
    });
    connect(rpVersionEdBtn, &QAbstractButton::clicked, this, [this] {
        folderBrowsed_ = true;
        const std::string chosen = chooseFolderHook ? chooseFolderHook()
                                                    : textUtf8(QFileDialog::getExistingDirectory(this, "Select Directory"));
        if (!chosen.empty()) rpVersionEd->setText(dlgText(chosen));
    });
}

void TmTextDlg::setup(const TmathTextPair& pair, bool oleOnly) {
    initDlg();
    pair_ = pair;
    lastImported_ = pair.storageState == 2 ? pair.unicodeMath : std::string();
    oleOnly_ = oleOnly;
    mMLEd->setPlainText(QString::fromStdU16String(pair.mathML));
    mMLEd->document()->setModified(false);
    mMLEd->onContextPopup = [this](const QPoint& pos, bool) {
        if (!mmlPop_) mmlPop_ = std::make_unique<TmMLPop>(*mMLEd);
        const QPoint at = pos.x() < 0 || pos.y() < 0 ? mMLEd->cursorRect().bottomLeft() : pos;
        mmlPop_->rebuild();
        mmlPop_->popUp(mMLEd, at.x(), at.y());
        return true;
    };
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->setHelpText(213);
    importHelpBtn->setHelpTitle("Import UnicodeMath");
    importHelpBtn->setHelpText(214);
    stgHelpBtn->setHelpTitle("Storage");
    stgHelpBtn->setHelpText(215);
    rpHelpBtn->setHelpTitle("Other Software");
    rpHelpBtn->setHelpText(216);
    styleHelpBtn->setHelpTitle("Styles");
    styleHelpBtn->setHelpText(217);
    mathEdHelpBtn->setHelpTitle(mathEdLbl->text());
    mathEdHelpBtn->setHelpText(218);

    handler_ = std::make_unique<TvxMathTxtGuiHandler>();
    handler_->modeSwitch = cmdBookBtn;
    handler_->expressionBox = cmdECBox;
    handler_->symbolBox = cmdSCBox;
    handler_->controlCharsButton = cmdEcBtn;
    handler_->grid = cmdGrid;
    handler_->edit = textEd;
    handler_->panel = textBPanel;
    handler_->setup();
    textEd->setPlainText(dlgText(pair.unicodeMath));
    textEd->document()->setModified(false);

    fillStorageBox();
    LayoutCBox->clear();
    LayoutCBox->addItems({"Layout:   Normal", "Layout:   Compact"});
    LayoutCBox->setCurrentIndex(pair.layout ? 1 : 0);
    fillFractionsBox();
    mathEdCBox->clear();
    mathEdCBox->addItems({"Basic Editor", "MathType"});
    mathEdCBox->setCurrentIndex(preferredEditor() == 1 ? 1 : 0);
    refreshEditorInfo();
    rpVersionEd->setText(dlgText(settingFolder()));
    folderBrowsed_ = false;
    refreshLibraryInfo();
    book->setCurrentWidget(pair.mathML.empty() || !pair.unicodeMath.empty() ? importTextTs : mMLTs);
    pageChanged();
}

void TmTextDlg::fillStorageBox() {
    LMSaveCBox->clear();
    for (const char* name : storageNames) LMSaveCBox->addItem(QString("UnicodeMath:   ") + name);
    LMSaveCBox->setCurrentIndex(std::min<int>(pair_.storageState, 2));
}

void TmTextDlg::fillFractionsBox() {
    smallFracCBox->clear();
    smallFracCBox->addItems({"Nested Fractions:   Normal Height", "Nested Fractions:   Small Height"});
    smallFracCBox->setCurrentIndex(pair_.nestedFractions ? 1 : 0);
    smallFracCBox->setVisible(pair_.layout != 1);
}

void TmTextDlg::refreshEditorInfo() {
    const std::string& message = formulaSettings().lastEquationMessage;
    mathEdInfoLbl->setText(dlgText("Last Message: " + message));
    mathEdInfoLbl->setVisible(preferredEditor() == 1 && !message.empty());
}

void TmTextDlg::refreshLibraryInfo() {
    std::string info;
    const std::string message = mathLibraryMessage();
    if (!message.empty()) info = "Last Message: " + message + " ";
    const std::string version = mathLibraryVersion();
    if (!version.empty()) info += "(Status: " + version + ")";
    rpVersionInfoLbl->setText(dlgText(info));
    rpVersionInfoLbl->setVisible(!info.empty());
}

void TmTextDlg::pageChanged() {
    const bool mathMLPage = book->currentWidget() == mMLTs;
    const bool importPage = book->currentWidget() == importTextTs;
    previewBtn->setVisible(mathMLPage);
    helpBtn->setVisible(mathMLPage);
    importBtn->setVisible(importPage);
    importHelpBtn->setVisible(importPage);
    setImportStatus(0);
}

void TmTextDlg::setImportStatus(int32_t code) {
    std::string text;
    if (!mathAvailable(true))
        text = "Newer converters needed.";
    else if (oleOnly_ && code == 0)
        text = "Converter missing: MathType-to-MathML.";
    else if (code == 1)
        text = "Unsupported";
    else if (code == 2)
        text = "Empty";
    importLbl->setText(dlgText(text));
    importLbl->setVisible(!text.empty());
}

void TmTextDlg::applyFolder(bool closing) {
    const std::string folder = includeTrailingDelimiter(textUtf8(rpVersionEd->text()));
    if (folder == settingFolder()) {
        if (mathLibraryMessage().empty() || !folderBrowsed_) return;
        folderBrowsed_ = false;
    }
    dropPainter();
    settingFolder() = folder;
    loadMathLibrary(folder);
    if (!closing) {
        refreshLibraryInfo();
        setImportStatus(0);
    }
}

void TmTextDlg::dropPainter() { painter_.reset(); }

bool TmTextDlg::readIntoPainter(const std::u16string& mathML) {
    painter_ = std::make_unique<TvxRtfPainter>();
    if (setFormat(*painter_, efMathML, mathML, 1)) return true;
    painter_.reset();
    return false;
}

void TmTextDlg::preview() {
    preview_->formula.reset();
    const bool modified = mMLEd->document()->isModified();
    mMLEd->document()->setModified(false);
    if (modified) {
        const std::u16string text = mMLEd->toPlainText().toStdU16String();
        if (!readIntoPainter(text)) {
            setImportStatus(pair_.mathML.empty() ? 2 : 1);
            previewPanel->update();
            return;
        }
        setImportStatus(0);
        if (text != pair_.mathML) {
            pair_.mathML = text;
            lastImported_.clear();
            if (pair_.storageState == 2) {
                pair_.storageState = 1;
                fillStorageBox();
            }
        }
    } else {
        applyFolder(false);
    }
    if (!painter_ && !readIntoPainter(pair_.mathML)) {
        setImportStatus(pair_.mathML.empty() ? 2 : 1);
        previewPanel->update();
        return;
    }
    TmathPicture rendered;
    if (painter_->renderToMetafile(uint16_t(pair_.layout | (pair_.nestedFractions << 8)), rendered) &&
        rendered.picture) {
        const int32_t w = int32_t(std::lround(rendered.picture->width() * 1.1));
        const int32_t h = int32_t(std::lround(rendered.picture->height() * 1.1));
        preview_->formula = std::move(rendered.picture);
        drawPreview(w, h, 10);
        previewPanel->resize(w + 20, h + 20);
    }
    previewPanel->update();
}

void TmTextDlg::drawPreview(int32_t w, int32_t h, int32_t margin) {
    // Hairlines of the formula stay anti-aliased in the preview.
    bool* precise = vx ? &vx->preciseHVLines : nullptr;
    const bool saved = precise && *precise;
    if (precise) *precise = false;
    preview_->renderPreview(w, h, margin);
    if (precise) *precise = saved;
}

void TmTextDlg::paintPreview(QPainter& p) {
    p.fillRect(previewPanel->rect(), Qt::white);
    const TsmallWinDib* dib = preview_->previewDib.get();
    if (!preview_->formula || !dib || !dib->pixels) return;
    const QImage image(reinterpret_cast<const uchar*>(dib->pixels), dib->width, dib->height, dib->width * 4,
                       QImage::Format_ARGB32);
    p.drawImage(0, 0, image);
}

std::string TmTextDlg::editorText() const { return textUtf8(textEd->toPlainText()); }

void TmTextDlg::importText() {
    const std::u16string text = textEd->toPlainText().toStdU16String();
    if (text.empty()) {
        setImportStatus(0);
        return;
    }
    applyFolder(false);
    bool ok = false;
    std::u16string normalised;
    {
        TvxRtfPainter linear;
        std::u16string mathML;
        if (setFormat(linear, efUnicodeMath, text) && getFormatWide(linear, efMathML, mathML)) {
            normalised = normaliseMathML(mathML);
            ok = readIntoPainter(normalised);
        }
    }
    if (!ok) {
        setImportStatus(1);
        dropPainter();
        return;
    }
    pair_.mathML = normalised;
    pair_.unicodeMath = textUtf8(text);
    lastImported_ = pair_.unicodeMath;
    if (pair_.storageState == 0) pair_.storageState = 2;
    textEd->document()->setModified(false);
    mMLEd->setPlainText(QString::fromStdU16String(normalised));
    mMLEd->document()->setModified(false);
    fillStorageBox();
    setImportStatus(0);
    preview();
}

void TmTextDlg::okClicked() {
    const std::string text = editorText();
    if (pair_.storageState == 0 && mMLEd->toPlainText().isEmpty() && !text.empty()) pair_.storageState = 2;
    if (pair_.storageState == 2 && !text.empty() && text != lastImported_) {
        showInformation("Import required before \"OK\"");
        book->setCurrentWidget(importTextTs);
        return;
    }
    if (textEd->document()->isModified() && text != pair_.unicodeMath) {
        pair_.unicodeMath = text;
        pair_.storageState = 1;
        lastImported_.clear();
    }
    if (pair_.unicodeMath.empty()) pair_.storageState = 0;
    if (mMLEd->document()->isModified() && mMLEd->toPlainText().toStdU16String() != pair_.mathML) {
        showInformation("Preview required before \"OK\"");
        book->setCurrentWidget(mMLTs);
        return;
    }
    accept();
}

void TmTextDlg::clearPair() {
    pair_.mathML.clear();
    pair_.unicodeMath.clear();
}

void TmTextDlg::afterShowing() {
    TvxDlg::afterShowing();
    if (!previewShown_) {
        previewShown_ = true;
        preview();
    }
}

void TmTextDlg::done(int result) {
    applyFolder(true);
    if (result == QDialog::Accepted && pairIsSet() && !mathAvailable(false)) clearPair();
    TvxDlg::done(result);
}

bool TmTextDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == previewPanel && event->type() == QEvent::Paint) {
        QPainter p(previewPanel);
        paintPreview(p);
        return true;
    }
    return TvxDlg::eventFilter(watched, event);
}

// ---- the formulas' math text dialog ---------------------------------------------------------------

namespace {

bool editFormula(TMTDoc& formula, bool oleOnly, bool& changed, TMTInfo& result) {
    changed = false;
    TmathTextPair pair;
    pair.mathML = textWide(formula.mathML);
    pair.unicodeMath = formula.linearText;
    pair.storageState = std::min<uint8_t>(formula.kind, 2);
    pair.layout = formula.mathFlag;
    pair.nestedFractions = formula.mathFlag2;
    TmTextDlg dlg(QApplication::activeWindow());
    dlg.setup(pair, oleOnly);
    if (dlg.showModal() != QDialog::Accepted || !dlg.pairIsSet()) return false;
    const TmathTextPair& taken = dlg.pair();
    const std::string mathML = textUtf8(taken.mathML);
    if (mathML == formula.mathML && taken.unicodeMath == formula.linearText && taken.storageState == formula.kind &&
        taken.layout == formula.mathFlag && taken.nestedFractions == formula.mathFlag2)
        return true;
    initMtInfo(result);
    result.textStream = std::make_unique<TMemoryStream>();
    if (!mathML.empty()) result.textStream->write(mathML.data(), int64_t(mathML.size()));
    result.sourceText = taken.unicodeMath;
    result.sourceFlag = taken.storageState;
    TmathPicture picture;
    if (!taken.mathML.empty() && renderMathML(taken.mathML, uint16_t(taken.layout | (taken.nestedFractions << 8)), picture) &&
        picture.picture) {
        TMemoryStream bytes;
        picture.picture->saveToStream(bytes);
        result.picture.assign(reinterpret_cast<const char*>(bytes.memory()), size_t(bytes.byteCount()));
        result.hasPicture = !result.picture.empty();
    }
    formula.mathFlag = taken.layout;
    formula.mathFlag2 = taken.nestedFractions;
    changed = true;
    return true;
}

}  // namespace

void installMathTextDialog() { formulaHooks().editInMathTextDialog = editFormula; }

}  // namespace trevix
