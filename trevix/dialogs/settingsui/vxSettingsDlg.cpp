#include "trevix/dialogs/settingsui/vxSettingsDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxLongAction.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/dialogs/packagesui/vxPackageDlgs.h"
#include "trevix/dialogs/packagesui/vxPackageRun.h"
#include "trevix/dialogs/settingsui/vxPathDlgs.h"
#include "trevix/dialogs/settingsui/vxPenCycleDlg.h"
#include "trevix/dialogs/settingsui/vxSettingsControls.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

namespace {

constexpr int32_t unitsPerCm = 1500;
constexpr size_t pathCaptionLength = 60;

// The tool-bar colours offered for the main windows and the doc text editors.
constexpr Tcolor32 toolbarColors[7] = {0xFFEBEFF3, 0xFFE9EDF1, 0xFFE7EBF1, 0xFFE4ECF9,
                                       0xFFE0EAFC, 0xFFDBE4F0, 0xFFD1E0BF};
// The dialog colours after the system's button face.
constexpr Tcolor32 dialogGreys[7] = {0xFFE6E6E6, 0xFFE8E8E8, 0xFFEAEAEA, 0xFFECECEC,
                                     0xFFEFEFEF, 0xFFF2F2F2, 0xFFF5F5F5};
constexpr Tcolor32 noteSymbolColors[3] = {0xFFA9A9A9, 0xFF949494, 0xFF808080};
constexpr int32_t subFrameIntensities[4] = {0, 1, 2, 4};

// Each item of a colour combo is its colour: a filled rectangle, with a focus frame over the
// selected or focused item of the list.
class TcolorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QColor color = QColor::fromRgba(index.data(Qt::UserRole).toUInt());
        painter->fillRect(option.rect.adjusted(1, 1, -1, -1), color);
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(60, 18));
    }
};

// The combo's own field shows the selected colour.
class TcolorCombo : public TvxComboBox {
public:
    explicit TcolorCombo(QWidget* parent) : TvxComboBox(parent) {
        setItemDelegate(new TcolorItemDelegate(this));
        setMinimumWidth(90);
    }
    void fill(std::initializer_list<Tcolor32> colors) {
        const QSignalBlocker quiet(this);
        clear();
        for (Tcolor32 c : colors) addItem(QString(), QVariant::fromValue<uint32_t>(c));
    }
    void selectColor(Tcolor32 color) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(findData(QVariant::fromValue<uint32_t>(color)));
    }
    Tcolor32 colorAt(int index) const { return itemData(index).toUInt(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        TvxComboBox::paintEvent(event);
        if (currentIndex() < 0) return;
        QPainter painter(this);
        painter.fillRect(rect().adjusted(4, 4, -22, -4), QColor::fromRgba(colorAt(currentIndex())));
    }
};

TcolorCombo* colorCombo(QWidget* parent) { return new TcolorCombo(parent); }

TvxCheckBox* checkBox(QWidget* parent, const char* text) {
    auto* c = captionedCheckBox(parent, QString::fromUtf8(text));
    return c;
}

TvxHelpBtn* helpButton(QWidget* parent, const QString& title, int32_t text) {
    auto* h = new TvxHelpBtn(parent);
    h->setHelpTitle(title);
    h->addHelpText(text);
    return h;
}

// A row of a label and a control (and whatever follows) in a grid.
void addRow(QGridLayout* grid, const char* label, QWidget* control, QWidget* extra = nullptr) {
    const int row = grid->rowCount();
    auto* l = captionLabel(control->parentWidget(), QString::fromUtf8(label));
    grid->addWidget(control, row, 0);
    grid->addWidget(l, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
}

void selectIndex(QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

TdocLibrary* library() { return TdocLibrary::current(); }

// The windows of the program's main window class.
template <class Action>
void forEachView(Action action) {
    TvxWindows* windows = TvxWindows::current();
    if (!windows) return;
    for (int32_t i = 0; i < windows->windowCount(); ++i)
        if (auto* view = dynamic_cast<TvxView*>(windows->windowAt(i))) action(*view);
}

std::string lastTwoComponents(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    size_t cut = std::string::npos;
    int found = 0;
    for (size_t i = path.size(); i-- > 0;)
        if (path[i] == '\\' || path[i] == '/') {
            if (++found == 2) {
                cut = i;
                break;
            }
        }
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string driverModeName(int32_t mode) {
    switch (mode) {
        case 0: return "Basic";
        case 2: return "D3D CPU";
        case 3: return "VulkanCPU";
        case 4: return "Vulkan";
        case 5: return "D3D11";
        case 6: return "D3D9";
        default: return "Inherited";
    }
}

}  // namespace

// Every main window draws its docs anew: a display setting changes what the objects draw, so the
// view's buffer, which only repaints what was drawn, would keep the old look.
void repaintViews() {
    forEachView([](TvxView& view) {
        for (TfocViewCtl* v : {view.masterViewCtl(), view.noteViewCtl()})
            if (v) v->repaintAll();
    });
}

namespace {

// A quantity keeps the text of its number as it was written; with another decimal separator the
// numbers of the docs in the open windows are written again.
void retextNumbers() {
    forEachView([](TvxView& view) {
        Tfocus* doc = view.doc();
        if (!doc || !doc->layers) return;
        for (int32_t i = 0; i < doc->layers->count(); ++i) {
            T2obj* o = doc->layers->obj(i);
            auto* q = o ? dynamic_cast<TvxQ*>(o->quantity.get()) : nullptr;
            if (!q || !q->updateValueText(false, true)) continue;
            q->invalidateText(true);
            q->updateSize();
            objectChanged(*o);
        }
    });
}

}  // namespace

void rebuildToolbars() {
    forEachView([](TvxView& view) { view.applyButtonSettings(true); });
}

TvxSettingsDlg::TvxSettingsDlg(QWidget* parent) : TvxCloseDlg(parent, "settingsDlg", "Trevix Settings") {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(494, 288);
    pageBook = new QTabWidget(this);
    // All five page tabs stay in sight.
    pageBook->setUsesScrollButtons(false);
    rows_->addWidget(pageBook);
    addPage("TSL", "Location", &TvxSettingsDlg::buildLocationPage);
    addPage("TSWE", "Window Elements", &TvxSettingsDlg::buildWindowPage);
    addPage("TSDText", "Canvas Text", &TvxSettingsDlg::buildTextPage);
    addPage("TSDG", "Canvas Graphics", &TvxSettingsDlg::buildGraphicsPage);
    addPage("TSC", "Trevix Check", &TvxSettingsDlg::buildCheckPage);
    addCloseRow(rows_);
    // The captions and the page tabs keep their room: the form's size is the least it gets.
    resize(sizeHint().expandedTo(QSize(494, 288)));
    loaded();
    initDlg();
}

void TvxSettingsDlg::addPage(const char* name, const QString& caption,
                             void (TvxSettingsDlg::*build)(QWidget* page, QVBoxLayout* rows)) {
    auto* page = new QWidget(pageBook);
    page->setObjectName(name);
    (this->*build)(page, new QVBoxLayout(page));
    pageBook->addTab(page, caption);
}

void TvxSettingsDlg::buildLocationPage(QWidget* page, QVBoxLayout* rows) {
    auto* placeLabel = captionLabel(page, "Integration type:");
    placeCBox = itemList(page, {"Home-Base", "Partial-Base"});
    placeHelpBtn = helpButton(page, placeLabel->text(), 39);
    rows->addLayout(rowOf({placeLabel, placeCBox, placeHelpBtn, nullptr}));
    auto pathGroup = [&](const char* title, TvxLabel*& label, TvxSpacedBtn*& info, TvxSpacedBtn*& change) {
        auto* group = titledGroupBox(page, QString::fromUtf8(title));
        label = new TvxLabel(group);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, Qt::white);
        label->setPalette(pal);
        label->setMinimumWidth(300);
        setPathRow(group, label, info, "Info", change, "Change");
        rows->addWidget(group);
    };
    pathGroup("Shared-Elements path:", sPathLabel, sPathInfoBtn, sPathChangeBtn);
    pathGroup("User path (docs):", uPathLabel, uPathInfoBtn, uPathChangeBtn);
    pathGroup("Relative-Linked Special Docs:", rLinkLabel, rLinkInfoBtn, rLinkChangeBtn);
    rows->addStretch();
}

void TvxSettingsDlg::buildWindowPage(QWidget* page, QVBoxLayout* rows) {
    auto* toolGrpBox = titledGroupBox(page, "Toolbar");
    auto* grid = new QGridLayout(toolGrpBox);
    struct Ttool {
        int32_t glyph;
        const char* hint;
        TvxCheckBox** box;
    };
    // The boxes in the order of the settings: text item, equation, table, knot, N-line, tick.
    const Ttool tools[6] = {{25315, "New Text-Item", &newBitChkBox}, {25316, "New Equation", &newMathBitChkBox},
                            {25317, "New Table", &newGridChkBox},   {25337, "New Knot", &newKnotChkBox},
                            {25381, "N-Line/Back", &NLinePreChkBox}, {25313, "Tick", &tickChkBox}};
    // On the page the knot stands before the table.
    const int column[6] = {0, 1, 3, 2, 4, 5};
    for (int i = 0; i < 6; ++i) {
        auto* b = new TvxToolBarBtn(toolGrpBox);
        b->setGlyphFromResource(tools[i].glyph, 1);
        if (b->glyph().isNull()) b->setText(QString::fromUtf8(tools[i].hint).left(2));
        b->setHint(QString::fromUtf8(tools[i].hint));
        b->setObjectName(QString::fromUtf8(tools[i].hint));
        *tools[i].box = new TvxCheckBox(toolGrpBox);
        (*tools[i].box)->setObjectName(QString::fromUtf8(tools[i].hint));
        (*tools[i].box)->setAccessibleName(QString::fromUtf8(tools[i].hint));
        toolChkBoxes[size_t(i)] = *tools[i].box;
        grid->addWidget(b, 0, column[i], Qt::AlignHCenter);
        grid->addWidget(*tools[i].box, 1, column[i], Qt::AlignHCenter);
    }
    tpColorCBox = colorCombo(toolGrpBox);
    tp2ColorCBox = colorCombo(toolGrpBox);
    tpHelpBtn = helpButton(toolGrpBox, toolGrpBox->title(), 146);
    grid->addWidget(tpColorCBox, 0, 6);
    grid->addWidget(tp2ColorCBox, 1, 6);
    grid->addWidget(tpHelpBtn, 0, 7);
    rows->addWidget(toolGrpBox);
    showHelpBtnsChkBox = checkBox(page, "Show context help-buttons (F1) on dialog-start");
    showPasteDlgChkBox = checkBox(page, "Show alternative-paste dialog");
    rows->addWidget(showHelpBtnsChkBox);
    rows->addWidget(showPasteDlgChkBox);
    dlgColorCBox = colorCombo(page);
    auto* colorLabel = captionLabel(page, "Dialog color");
    weHelpBtn = helpButton(page, "Window Elements", 152);
    rows->addLayout(rowOf({dlgColorCBox, colorLabel, nullptr, weHelpBtn}));
    rows->addStretch();
}

void TvxSettingsDlg::buildTextPage(QWidget* page, QVBoxLayout* rows) {
    auto* prefFontGrpBox = titledGroupBox(page, "Preferred font (F5)");
    fontNamesCBox = new TvxComboBox(prefFontGrpBox);
    fontNamesCBox->setMinimumWidth(140);
    fontHPtsEd = new QSpinBox(prefFontGrpBox);
    fontHPtsEd->setRange(5, 50);
    fontColorBtn = new TvxColorBtn(prefFontGrpBox);
    fontColorLightBtn = new TvxColorBtn(prefFontGrpBox);
    fontHelpBtn = helpButton(prefFontGrpBox, prefFontGrpBox->title(), 11);
    setRowOf(prefFontGrpBox,
             {fontNamesCBox, captionLabel(prefFontGrpBox, "Size:"), fontHPtsEd, captionLabel(prefFontGrpBox, "Dark:"),
              fontColorBtn, captionLabel(prefFontGrpBox, "Light:"), fontColorLightBtn, fontHelpBtn});
    rows->addWidget(prefFontGrpBox);
    cPasteCheckBox = checkBox(page, "Harmonize font of pasted text");
    pasteHelpBtn = helpButton(page, QString(), 9);
    rows->addLayout(rowOf({cPasteCheckBox, pasteHelpBtn, nullptr}));
    auto* grid = new QGridLayout;
    hiColorDCBox = itemList(page, {"1", "2", "3", "4"});
    addRow(grid, "Highlighting-darkness", hiColorDCBox);
    QLineBrWCBox = new TvxComboBox(page);
    QLineBrWCBox->setMaxVisibleItems(12);
    QLineBrHelpBtn = helpButton(page, "Pref. Line-Breaking", 113);
    addRow(grid, "Pref. Line-Breaking", QLineBrWCBox, QLineBrHelpBtn);
    fracSepCBox = new TvxComboBox(page);
    fracSepHelpBtn = helpButton(page, "Pref. Decimal-Separator", 169);
    addRow(grid, "Pref. Decimal-Separator", fracSepCBox, fracSepHelpBtn);
    mathEdCBox = new TvxComboBox(page);
    addRow(grid, "Pref. Math-Editor", mathEdCBox);
    mathRtfCBox = new TvxComboBox(page);
    addRow(grid, "Export-MathRTF", mathRtfCBox);
    grid->setColumnStretch(3, 1);
    rows->addLayout(grid);
    rows->addStretch();
}

void TvxSettingsDlg::buildGraphicsPage(QWidget* page, QVBoxLayout* rows) {
    auto* grid = new QGridLayout;
    pixImgCBox = itemList(page, {"Basic (fast)", "Medium", "High (slow)"});
    addRow(grid, "Pixel image quality", pixImgCBox);
    mathPlotCBox = itemList(page, {"Default", "HighRes"});
    addRow(grid, "Mathplot quality", mathPlotCBox);
    pasteImgCBox = itemList(page, {"Default", "Temp.Link", "Pixel", "Emf"});
    addRow(grid, "Paste-Image", pasteImgCBox);
    nSymColorCBox = itemList(page, {"1", "2", "3"});
    addRow(grid, "Note-symbol darkness", nSymColorCBox);
    grid->setColumnStretch(3, 1);
    rows->addLayout(grid);
    auto* subFrameGrpBox = titledGroupBox(page, "Tree-subframe (support drawing)");
    subFrameIntCBox = itemList(subFrameGrpBox, {"Intensity 1", "Intensity default", "Intensity 3", "Intensity 4"});
    subFrameColorsBtn = captionedButton(subFrameGrpBox, "...");
    subFrameHelpBtn = helpButton(subFrameGrpBox, subFrameGrpBox->title(), 105);
    setRowOf(subFrameGrpBox, {subFrameIntCBox, subFrameColorsBtn, subFrameHelpBtn, nullptr});
    rows->addWidget(subFrameGrpBox);
    HVLineAAChkBox = checkBox(page, "Precise horizontal and vertical lines");
    rows->addWidget(HVLineAAChkBox);
    vorxApiBtn = captionedButton(page, "3D driver");
    vorxApiCBox = new TvxComboBox(page);
    vorxApiHistBtn = captionedButton(page, "History");
    dgHelpBtn = helpButton(page, "Canvas Graphics", 10);
    rows->addLayout(rowOf({vorxApiBtn, vorxApiCBox, vorxApiHistBtn, nullptr, dgHelpBtn}));
    rows->addStretch();
}

void TvxSettingsDlg::buildCheckPage(QWidget* page, QVBoxLayout* rows) {
    auto* findRow = new QHBoxLayout;
    findFocWidBtn = captionedButton(page, "Find Document with ID:");
    findFocWidEd = new TvxEdit(page);
    findFocWidEd->setLabelCaption({});
    findFocWidEd->setMinimumWidth(280);
    findRow->addWidget(findFocWidBtn);
    findRow->addWidget(findFocWidEd, 1);
    rows->addLayout(findRow);
    chkAllFocsBtn = captionedButton(page, "Check all Documents");
    rows->addLayout(rowOf({chkAllFocsBtn, nullptr}));
    urRepairBtn = captionedButton(page, "Import Backup");
    urRepairHelpBtn = new TvxHelpBtn(page);
    urRepairHelpBtn->setHelp(urRepairBtn->text(), 138);
    rows->addLayout(rowOf({urRepairBtn, urRepairHelpBtn, nullptr}));
    chkFileCountChkBox = checkBox(page, "Check Document Count at Startup");
    rows->addWidget(chkFileCountChkBox);
    rows->addStretch();
    vxCheckHelpBtn = helpButton(page, "Trevix Check", 12);
    rows->addLayout(rowOf({nullptr, vxCheckHelpBtn}));
}

QString TvxSettingsDlg::pathCaption(const QString& path) {
    if (size_t(path.size()) <= pathCaptionLength) return path;
    return QStringLiteral("...") + path.right(int(pathCaptionLength) - 3);
}

void TvxSettingsDlg::showPathCaptions() {
    if (!vx) return;
    uPathLabel->setText(pathCaption(QString::fromStdString(vx->userDir)));
    sPathLabel->setText(pathCaption(QString::fromStdString(vx->elementsDir)));
    rLinkLabel->setText(pathCaption(QString::fromStdString(vx->relLinkPath())));
}

void TvxSettingsDlg::loadPages() {
    if (!vx) return;
    loadLocation();
    loadWindowElements();
    loadCanvasText();
    loadCanvasGraphics();
    loadCheck();
}

void TvxSettingsDlg::loadLocation() {
    selectIndex(placeCBox, vx->integrationType <= 1 ? vx->integrationType : -1);
    showPathCaptions();
}

void TvxSettingsDlg::loadWindowElements() {
    const bool flags[6] = {vx->showNewTextItem, vx->showNewEquation, vx->showNewTable,
                           vx->showNewKnot,     vx->showNLineBack,   vx->showTick};
    for (size_t i = 0; i < toolChkBoxes.size(); ++i) {
        toolChkBoxes[i]->setCheckedSilently(flags[i]);
        toolChkBoxes[i]->setProperty("tag", flags[i]);
    }
    for (TvxComboBox* box : {tpColorCBox, tp2ColorCBox}) {
        auto* combo = static_cast<TcolorCombo*>(box);
        combo->fill({toolbarColors[0], toolbarColors[1], toolbarColors[2], toolbarColors[3], toolbarColors[4],
                     toolbarColors[5], toolbarColors[6]});
    }
    static_cast<TcolorCombo*>(tpColorCBox)->selectColor(colorToArgb(uiBackground1) | 0xFF000000);
    static_cast<TcolorCombo*>(tp2ColorCBox)->selectColor(colorToArgb(uiBackground2) | 0xFF000000);
    auto* dialogCombo = static_cast<TcolorCombo*>(dlgColorCBox);
    dialogCombo->fill({colorToArgb(TColor(vx->frame().buttonFaceColor())) | 0xFF000000, dialogGreys[0],
                       dialogGreys[1], dialogGreys[2], dialogGreys[3], dialogGreys[4], dialogGreys[5], dialogGreys[6]});
    dialogCombo->selectColor(colorToArgb(uiDialogColor) | 0xFF000000);
    showHelpBtnsChkBox->setCheckedSilently(showHelpButtons);
    showPasteDlgChkBox->setCheckedSilently(vx->showPasteDialog);
}

void TvxSettingsDlg::loadCanvasText() {
    {
        const QSignalBlocker quiet(fontNamesCBox);
        TqtComboList list(*fontNamesCBox);
        vx->fillFontList(list, vx->preferredFont ? vx->preferredFont->name : std::string("Arial"));
    }
    {
        const QSignalBlocker quiet(fontHPtsEd);
        fontHPtsEd->setValue(vx->preferredFont ? vx->preferredFont->sizePt() : 10);
    }
    if (TvxColorBtnUser1* b = fontColorBtn->user1())
        b->setColor(argbToColor(vx->preferredFont ? vx->preferredFont->color : 0xFF000000), {}, {});
    if (TvxColorBtnUser1* b = fontColorLightBtn->user1())
        b->setColor(argbToColor(vx->preferredLightFont ? vx->preferredLightFont->color : 0xFFFFFFFF), {}, {});
    cPasteCheckBox->setCheckedSilently(!vx->pasteFontAsIs);
    selectIndex(hiColorDCBox, std::max(0, markLevel / 10));
    {
        const QSignalBlocker quiet(QLineBrWCBox);
        QLineBrWCBox->clear();
        for (int cm = 7; cm <= 18; ++cm) QLineBrWCBox->addItem(QString::number(cm) + " cm", cm);
        QLineBrWCBox->setCurrentIndex(QLineBrWCBox->findData(int(std::lround(vx->lineBreakWidth / unitsPerCm))));
    }
    auto refill = [](QComboBox* box, const QStringList& items, int index) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    };
    refill(fracSepCBox, {"Point", "Comma"}, decimalChoice());
    refill(mathEdCBox, {"Basic Editor", "MathType"}, vx->preferredFormulaEditor);
    refill(mathRtfCBox, {"Plain", "Mixed"}, vx->exportMathRtf);
}

void TvxSettingsDlg::loadCanvasGraphics() {
    const uint8_t quality = vx->pixImageQuality;
    selectIndex(pixImgCBox, quality == 3 ? 2 : quality <= 1 ? quality : -1);
    selectIndex(mathPlotCBox, vx->mathPlotQuality);
    HVLineAAChkBox->setCheckedSilently(vx->preciseHVLines);
    const int32_t* intensity = std::find(std::begin(subFrameIntensities), std::end(subFrameIntensities),
                                         uiTreeSubframeIntensity);
    selectIndex(subFrameIntCBox, intensity == std::end(subFrameIntensities)
                                     ? -1
                                     : int(intensity - std::begin(subFrameIntensities)));
    const Tcolor32* note = std::find(std::begin(noteSymbolColors), std::end(noteSymbolColors), uiNoteSymbolColor);
    selectIndex(nSymColorCBox, note == std::end(noteSymbolColors) ? 0 : int(note - std::begin(noteSymbolColors)));
    const uint8_t mode = vx->clipboard ? vx->clipboard->imagePastePref : 0;
    selectIndex(pasteImgCBox, mode >= 1 && mode <= 3 ? mode : 0);
    {
        const QSignalBlocker quiet(vorxApiCBox);
        vorxApiCBox->clear();
        const std::pair<const char*, int32_t> drivers[5] = {
            {"Auto", -1}, {"D3D", 5}, {"Vulkan", 4}, {"VulkanCPU", 3}, {"Basic", 0}};
        for (const auto& [name, number] : drivers) vorxApiCBox->addItem(QString::fromUtf8(name), number);
        vorxApiCBox->setCurrentIndex(vorxApiCBox->findData(vx->vorxApiChoice));
    }
    vorxApiCBox->hide();
    vorxApiHistBtn->hide();
}

void TvxSettingsDlg::loadCheck() {
    updateRepairButton();
    const bool flag = library() && library()->listFileCheck != 0;
    chkFileCountChkBox->setVisible(flag);
    chkFileCountChkBox->setCheckedSilently(flag);
}

bool TvxSettingsDlg::toolbarChanged() const {
    for (const TvxCheckBox* box : toolChkBoxes)
        if (box->isChecked() != box->property("tag").toBool()) return true;
    return false;
}

void TvxSettingsDlg::updateRepairButton() {
    const bool shown = vx && vx->unreadableCount() > 0;
    urRepairBtn->setVisible(shown);
    urRepairHelpBtn->setVisible(shown);
}

void TvxSettingsDlg::setDialogColor(Tcolor32 color) {
    uiDialogColor = argbToColor(color);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(color | 0xFF000000));
    setPalette(pal);
    update();
}

void TvxSettingsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    // A choice of an item (not the filling of a list) acts.
    auto onChosen = [this](QComboBox* box, std::function<void(int)> act) {
        connect(box, &QComboBox::activated, this, [act](int index) {
            if (vx) act(index);
        });
    };

    // Location
    onChosen(placeCBox, [](int i) {
        if (i != 0 && i != 1) return;
        vx->integrationType = uint8_t(i);
        vx->saveIntegrationType();
    });
    connect(uPathInfoBtn, &QAbstractButton::clicked, this, [this] { TpathDlg::run<TuPathInfoDlg>(this); });
    connect(sPathInfoBtn, &QAbstractButton::clicked, this, [this] { TpathDlg::run<TsPathInfoDlg>(this); });
    connect(rLinkInfoBtn, &QAbstractButton::clicked, this, [this] { TpathDlg::run<TrLinkInfoDlg>(this); });
    connect(uPathChangeBtn, &QAbstractButton::clicked, this, [this] {
        TpathDlg::run<TuPathChangeDlg>(this);
        showPathCaptions();
    });
    connect(sPathChangeBtn, &QAbstractButton::clicked, this, [this] {
        TpathDlg::run<TsPathChangeDlg>(this);
        showPathCaptions();
    });
    connect(rLinkChangeBtn, &QAbstractButton::clicked, this, [this] {
        TpathDlg::run<TrLinkChangeDlg>(this);
        showPathCaptions();
    });

    // Window Elements
    for (size_t i = 0; i < toolChkBoxes.size(); ++i)
        toolChkBoxes[i]->onCheckedChange = [i](TvxCheckBox*, bool on) {
            if (!vx) return;
            bool* flags[6] = {&vx->showNewTextItem, &vx->showNewEquation, &vx->showNewTable,
                              &vx->showNewKnot,     &vx->showNLineBack,   &vx->showTick};
            *flags[i] = on;
        };
    onChosen(tpColorCBox, [this](int i) {
        const Tcolor32 color = static_cast<TcolorCombo*>(tpColorCBox)->colorAt(i);
        uiBackground1 = argbToColor(color);
        forEachView([color](TvxView& view) { view.paintToolbar(color); });
    });
    onChosen(tp2ColorCBox, [this](int i) {
        const Tcolor32 color = static_cast<TcolorCombo*>(tp2ColorCBox)->colorAt(i);
        uiBackground2 = argbToColor(color);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = dynamic_cast<TfocEmbDocDlg*>(w); editor && editor->topPanel) {
                QPalette pal = editor->topPanel->palette();
                pal.setColor(QPalette::Window, QColor::fromRgba(color | 0xFF000000));
                editor->topPanel->setPalette(pal);
                editor->topPanel->update();
            }
    });
    onChosen(dlgColorCBox, [this](int i) { setDialogColor(static_cast<TcolorCombo*>(dlgColorCBox)->colorAt(i)); });
    showHelpBtnsChkBox->onCheckedChange = [](TvxCheckBox*, bool on) { showHelpButtons = on; };
    showPasteDlgChkBox->onCheckedChange = [](TvxCheckBox*, bool on) {
        if (vx) vx->showPasteDialog = on;
    };

    // Canvas Text
    onChosen(fontNamesCBox, [this](int) {
        if (vx->preferredFont) vx->preferredFont->setName(fontNamesCBox->currentText().toStdString());
    });
    connect(fontHPtsEd, &QSpinBox::valueChanged, this, [](int points) {
        if (vx && vx->preferredFont) vx->preferredFont->setSizePt(points);
    });
    if (TvxColorBtnUser1* b = fontColorBtn->user1())
        b->onColorChange = [b](bool) {
            if (vx && vx->preferredFont) vx->preferredFont->color = colorToArgb(b->color);
        };
    if (TvxColorBtnUser1* b = fontColorLightBtn->user1())
        b->onColorChange = [b](bool) {
            if (vx && vx->preferredLightFont) vx->preferredLightFont->color = colorToArgb(b->color);
        };
    cPasteCheckBox->onCheckedChange = [](TvxCheckBox*, bool on) {
        if (vx) vx->pasteFontAsIs = !on;
    };
    onChosen(hiColorDCBox, [](int i) {
        setMarkColors(std::max(0, 10 * i));
        repaintViews();
    });
    onChosen(QLineBrWCBox, [this](int i) {
        if (i >= 0) vx->lineBreakWidth = QLineBrWCBox->itemData(i).toInt() * double(unitsPerCm);
    });
    onChosen(fracSepCBox, [](int i) {
        if (i < 0) return;
        setDecimalChoice(i == 1 ? 1 : 0);
        retextNumbers();
        repaintViews();
    });
    onChosen(mathEdCBox, [](int i) {
        if (i == 0 || i == 1) vx->setEquationEditor(uint8_t(i));
    });
    onChosen(mathRtfCBox, [](int i) {
        if (i == 0 || i == 1) vx->exportMathRtf = uint8_t(i);
    });

    // Canvas Graphics
    onChosen(pixImgCBox, [](int i) {
        if (i < 0 || i > 2) return;
        vx->setRenderQuality(uint8_t(i));
        repaintViews();
    });
    onChosen(mathPlotCBox, [](int i) {
        vx->setMathPlotQuality(uint8_t(std::max(0, i)));
        repaintViews();
    });
    HVLineAAChkBox->onCheckedChange = [](TvxCheckBox*, bool on) {
        if (!vx) return;
        vx->preciseHVLines = on;
        repaintViews();
    };
    onChosen(subFrameIntCBox, [](int i) {
        if (i < 0 || i > 3) return;
        uiTreeSubframeIntensity = subFrameIntensities[i];
        updateTreeSubframeDarkColors();
        repaintViews();
    });
    connect(subFrameColorsBtn, &QAbstractButton::clicked, this, [this] {
        TpenCycleDlg dialog(this);
        dialog.showModal();
        repaintViews();
    });
    onChosen(nSymColorCBox, [](int i) {
        if (i < 0 || i > 2) return;
        uiNoteSymbolColor = noteSymbolColors[i];
        repaintViews();
    });
    onChosen(pasteImgCBox, [](int i) {
        if (i >= 0 && i <= 3 && vx->clipboard) vx->clipboard->imagePastePref = uint8_t(i);
    });
    connect(vorxApiBtn, &QAbstractButton::clicked, this, [this] {
        const bool shown = vorxApiCBox->isHidden();
        vorxApiCBox->setVisible(shown);
        vorxApiHistBtn->setVisible(shown);
    });
    onChosen(vorxApiCBox, [this](int i) {
        if (i >= 0) vx->vorxApiChoice = vorxApiCBox->itemData(i).toInt();
    });
    connect(vorxApiHistBtn, &QAbstractButton::clicked, this, [] {
        if (vx) vx->frame().showInformation(driverHistoryText());
    });

    // Trevix Check
    connect(findFocWidBtn, &QAbstractButton::clicked, this, [this] { findDocById(); });
    connect(chkAllFocsBtn, &QAbstractButton::clicked, this, [this] { checkAllDocuments(); });
    connect(urRepairBtn, &QAbstractButton::clicked, this, [this] {
        TimportFocsDlg dialog(this);
        TvxView* view = window;
        dialog.initForBackup(view ? view->masterViewCtl() : nullptr);
        dialog.showModal();
        updateRepairButton();
    });
    chkFileCountChkBox->onCheckedChange = [](TvxCheckBox*, bool on) {
        if (TdocLibrary* lib = library()) lib->listFileCheck = on ? 1 : 0;
    };
}

std::string TvxSettingsDlg::driverHistoryText() {
    const std::string folder = vx ? lastTwoComponents(vx->vorxApiMessage) : std::string();
    if (folder.empty()) return "3D has been dormant in this session.";
    return "Recently used: " + folder + "\r\nMode: " + driverModeName(vx->vorxApiInUse);
}

// ---- the check page --------------------------------------------------------------------------

void TvxSettingsDlg::findDocById() {
    if (!vx) return;
    TvxAppFrame& frame = vx->frame();
    const std::string id = findFocWidEd->text().toStdString();
    // The id becomes a file name: only the id alphabet may reach the library's folders.
    if (!isUniqueIdText(id)) {
        frame.showInformation("Invalid Doc-ID");
        return;
    }
    const std::string path = vx->findDocFile(id);
    if (path.empty()) {
        frame.showInformation("Document not found.");
        return;
    }
    bool shown = false;
    if (TvxWindows* windows = TvxWindows::current()) {
        TfocWindow* target = window ? static_cast<TfocWindow*>(window) : windows->currentView();
        shown = (windows->showDoc(path, target, true) & 0xFF) != 0;
    }
    if (shown || !vx->isUnreadable(id)) return;
    if (frame.askYesNo("Found Doc is not readable. Do you want to delete it?") != 6) return;
    if (TdocLibrary* lib = library()) lib->dropUnreadableDoc(path, true);
    updateRepairButton();
}

void TvxSettingsDlg::checkProgress(TvxLongActionDlg& dialog, int32_t count, bool& cancel) {
    if (dialog.barMax() != count) {
        dialog.setText(2, "Trevix has " + std::to_string(count) + " documents.");
        dialog.setBarMax(count);
    }
    dialog.setBarPosition(dialog.barPosition() + 1);
    if (dialog.barPosition() % 20 == 0) dialog.processMessages();
    cancel = dialog.cancelRequested;
    dialog.cancelRequested = false;
}

void TvxSettingsDlg::checkAllDocs(TvxLongActionDlg& dialog) {
    TdocLibrary* lib = library();
    if (!lib) return;
    auto showLines = [&dialog](const std::string& line1, const std::string& line2, const std::string& line3) {
        dialog.setText(1, line1);
        dialog.setText(2, line2);
        dialog.setText(3, line3);
    };
    // The bar and the stop button show while the check runs; after it, the close button.
    auto showRunning = [&dialog](bool running) {
        dialog.setBarVisible(running);
        dialog.setStopButtonVisible(running);
        if (!running) dialog.showCloseButton();
    };
    showLines("is checking...", {}, {});
    showRunning(true);
    dialog.processMessages();
    std::unique_ptr<TvxSelfCheckRslt> result;
    try {
        result = lib->checkAllDocs([&dialog](int32_t total, bool& cancel) { checkProgress(dialog, total, cancel); });
    } catch (...) {
        showRunning(false);
        throw;
    }
    // Unused image files move only after a complete check that read every doc.
    const int32_t moved = lib->settleCheck(*result);
    // A doc replaced by its backup is an older state of it: the check names them, and calls no
    // doc readable then.
    const std::string repaired =
        result->repaired > 0 ? "Repaired by Backup: " + std::to_string(result->repaired) + " (see tempRestored.nl)" : "";
    if (result->ok)
        showLines("Check ended successfully.", "All documents are readable.",
                  moved > 0 ? "Moved unused image files to: userpath\\unusedFiles" : "");
    else if (result->completed && result->unreadable == 0)
        showLines("Check complete.", repaired, {});
    else if (result->completed)
        showLines("Unreadable docs: " + std::to_string(result->unreadable) + " (see tempUnreadable.nl)",
                  "Solution: Import Backup", repaired);
    else if (result->mismatch)
        showLines("Check incomplete.", "Reason: The Library view is out of sync.",
                  "Please restart Trevix to correct the Library view.");
    else
        showLines("Check cancelled.", {}, {});
    showRunning(false);
}

void TvxSettingsDlg::checkAllDocuments() {
    if (!vx) return;
    std::unique_ptr<TvxLongActionDlg> dialog = vx->frame().createLongActionDlg();
    dialog->setText(1, "Check all Documents");
    dialog->onStart = [this](TvxLongActionDlg& d) { checkAllDocs(d); };
    dialog->showModal();
    dialog.reset();
    loadCheck();
}

// ---- opening ----------------------------------------------------------------------------------

void openSettings(TvxView& view) {
    TvxSettingsDlg dialog(&view);
    dialog.window = &view;
    dialog.loadPages();
    dialog.showModal();
    if (dialog.toolbarChanged()) rebuildToolbars();
}

}  // namespace trevix
