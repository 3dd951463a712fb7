#include "trevix/convert/ui/vxFocExportDlgs.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QGuiApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/ui/vxQtListControl.h"
#include "trevix/dialogs/packagesui/vxPackageDlgs.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/figures/ui/vxSymBtn.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/dialogs/packagesui/vxPackageRun.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/ui/vxFileDialogs.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/views/vxWindowMenus.h"

namespace trevix {

namespace {

bool hasArea(const TcoRect& r) { return r.right > r.left && r.top > r.bottom; }

TcoRect mouseFrameRect(const Tfocus& doc) {
    return doc.mouseFrame ? doc.mouseFrame->boundsRect() : TcoRect{};
}

// A name between double quotes, with what would end or change the attribute escaped.
std::string quotedAttr(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

QDoubleSpinBox* doubleSpin(QWidget* parent, double min, double max, double step, int decimals) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    return box;
}

TvxColorBtn* newColorBtn(QWidget* parent) {
    auto* button = new TvxColorBtn(parent);
    button->setMinimumSize(40, 22);
    return button;
}

QSpinBox* intSpin(QWidget* parent, int min, int max, int step = 1) {
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setSingleStep(step);
    return box;
}

}  // namespace

// ---- HTML pages ---------------------------------------------------------------------------------

bool htmlMathRefresh = false;
std::string htmlExportFolder;

namespace {

// The reference combo's items by the two flag bits: none, short (0x8), long (0x10), both.
constexpr uint32_t refShort = 0x8, refLong = 0x10;
constexpr uint32_t flagNotes = 0x2, flagAllSubFrames = 0x20, flagNoSymbolUnderline = 0x800,
                   flagNoSymbolListMark = 0x1000, flagNoSymbol = 0x2000;
// The image types of the pages: "gif", "png", "jpg".
constexpr uint8_t imageFormats[] = {8, 4, 7};

void setFlag(uint32_t& flags, uint32_t bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

}  // namespace

TfocToHtmlDlg::TfocToHtmlDlg(QWidget* parent) : TvxCloseDlg(parent, "focToHtmlDlg", "Export as HTML") {
    auto* pages = new QTabWidget(this);
    rows_->addWidget(pages);

    auto* docs = new QWidget(pages);
    auto* docRows = new QVBoxLayout(docs);
    srcFocsCBox = new TvxComboBox(docs);
    docRows->addWidget(srcFocsCBox);
    docRows->addWidget(new QLabel("Destination path:", docs));
    dstPathEdit = new TvxEdit(docs);
    dstPathEdit->setMinimumWidth(320);
    dstPathDlgBtn = captionedButton(docs, "Find");
    docRows->addLayout(rowOf({dstPathEdit, dstPathDlgBtn}));
    docsHelpBtn = new TvxHelpBtn(docs);
    docRows->addWidget(docsHelpBtn, 0, Qt::AlignRight);
    docRows->addStretch();
    pages->addTab(docs, "Docs");

    auto* layout = new QWidget(pages);
    auto* grid = new QGridLayout(layout);
    vbColorBtn = newColorBtn(layout);
    vbColorBtn->setObjectName("vbColorBtn");
    grid->addWidget(new QLabel("Window Color", layout), 0, 0);
    grid->addWidget(vbColorBtn, 0, 1);
    grid->addWidget(new QLabel("Max. Page-Width [em]", layout), 1, 0);
    pageMaxWEd = intSpin(layout, 30, 600);
    grid->addWidget(pageMaxWEd, 1, 1);
    const struct {
        const char* caption;
        QDoubleSpinBox** box;
        double min, max;
    } scales[] = {{"Font", &fontScaleEd, 0.5, 1.4},      {"PadL.", &padLScaleEd, 0.25, 4.0},
                  {"Indent", &indentScaleEd, 0.5, 1.4},  {"ListSp.", &subSpaceScaleEd, 0.5, 3.0},
                  {"Image", &imgScaleEd, 0.5, 1.4},      {"AlphaBox", &embDocScaleEd, 0.5, 1.4}};
    // The six multipliers in two columns of three.
    int index = 0;
    for (const auto& scale : scales) {
        const int row = 2 + index % 3, column = index / 3 * 2;
        grid->addWidget(new QLabel(scale.caption, layout), row, column);
        *scale.box = doubleSpin(layout, scale.min, scale.max, 0.05, 2);
        grid->addWidget(*scale.box, row, column + 1);
        ++index;
    }
    // Check boxes one a row, across the grid's columns.
    const auto addChecks = [](QWidget* parent, QGridLayout* into, int& row, int columns,
                              std::initializer_list<std::pair<const char*, TvxCheckBox**>> checks) {
        for (const auto& [caption, box] : checks) {
            *box = new TvxCheckBox(parent);
            (*box)->setText(caption);
            into->addWidget(*box, row++, 0, 1, columns);
        }
    };
    int row = 5;
    addChecks(layout, grid, row, 4, {{"Object notes", &notesChkBox}, {"All tree-subframes", &allSubFramesChkBox}});
    refCBox = new TvxComboBox(layout);
    refCBox->addItems({"Refs: None", "Refs: Short", "Refs: Long", "Refs: All"});
    grid->addWidget(refCBox, row++, 0, 1, 2);

    // The colours of link texts and the colours they take under the pointer.
    auto* linkColors = new QGroupBox("Fontcolor-change", layout);
    auto* linkGrid = new QGridLayout(linkColors);
    for (size_t t = 0; t < LinkBtn.size(); ++t) {
        LinkBtn[t] = newColorBtn(linkColors);
        LinkBtn[t]->setObjectName(QString("LinkBtn%1").arg(t));
        LinkBtn[t]->setProperty("tag", int(t));
        LinkHoverBtn[t] = newColorBtn(linkColors);
        LinkHoverBtn[t]->setObjectName(QString("LinkHoverBtn%1").arg(t));
        LinkHoverBtn[t]->setProperty("tag", int(100 + t));
        linkGrid->addWidget(LinkBtn[t], 0, int(t));
        linkGrid->addWidget(LinkHoverBtn[t], 1, int(t));
    }
    defLinkEffBtn = captionedButton(linkColors, "Reset");
    linkGrid->addWidget(defLinkEffBtn, 0, 3);
    LefHelpBtn = new TvxHelpBtn(linkColors);
    linkGrid->addWidget(LefHelpBtn, 1, 3, Qt::AlignRight);
    grid->addWidget(linkColors, row++, 0, 1, 4);

    // What follows a link text, and where it is left out.
    auto* linkSymbol = new QGroupBox("Link-Symbol after Link-Text", layout);
    auto* symbolGrid = new QGridLayout(linkSymbol);
    LinkSymBtn = new TvxSymBtn(linkSymbol);
    LinkSymBtn->setObjectName("LinkSymBtn");
    LinkSymBtn->noSymbolAllowed = false;
    LinkSymBtn->setMinimumSize(60, 24);
    symbolGrid->addWidget(LinkSymBtn, 0, 0);
    defLinkSymBtn = captionedButton(linkSymbol, "Reset");
    symbolGrid->addWidget(defLinkSymBtn, 0, 1);
    symHelpBtn = new TvxHelpBtn(linkSymbol);
    symbolGrid->addWidget(symHelpBtn, 0, 2, Qt::AlignRight);
    int symbolRow = 1;
    addChecks(linkSymbol, symbolGrid, symbolRow, 3,
              {{"no Link-Symbol after underline", &nLsULChkBox},
               {"no Link-Symbol after list-marked object", &nLsPosmaChkBox},
               {"no Link-Symbol at all", &nLsChkBox}});
    grid->addWidget(linkSymbol, row++, 0, 1, 4);
    LayoutHelpBtn = new TvxHelpBtn(layout);
    grid->addWidget(LayoutHelpBtn, row, 3, Qt::AlignRight);
    pages->addTab(layout, "Page-layout");

    auto* internal = new QWidget(pages);
    auto* internalGrid = new QGridLayout(internal);
    internalGrid->addWidget(new QLabel("Default image type", internal), 0, 0);
    pfFormatCBox = new TvxComboBox(internal);
    pfFormatCBox->addItems({"gif", "png", "jpg"});
    internalGrid->addWidget(pfFormatCBox, 0, 1);
    internalGrid->addWidget(new QLabel("Equation format", internal), 1, 0);
    mathCBox = new TvxComboBox(internal);
    mathCBox->addItems({"Image", "MathML", "MathML-MathJax"});
    internalGrid->addWidget(mathCBox, 1, 1);
    mathRefreshChkBox = captionedCheckBox(internal, "Refreshed");
    internalGrid->addWidget(mathRefreshChkBox, 2, 1);
    intHelpBtn = new TvxHelpBtn(internal);
    internalGrid->addWidget(intHelpBtn, 3, 1, Qt::AlignRight);
    internalGrid->setRowStretch(4, 1);
    pages->addTab(internal, "Internal");

    rows_->addLayout(closeActionRow(this, closeDlgBtn, exportBtn, "Export"));
    closeResult_ = 2;
    loaded();
}

TvxHtmlWriter* TfocToHtmlDlg::writer() const {
    return vx ? dynamic_cast<TvxHtmlWriter*>(vx->htmlWriter()) : nullptr;
}

void TfocToHtmlDlg::loadControls() {
    TvxHtmlWriter* w = writer();
    if (!w) return;
    if (TvxColorBtnUser1* u = vbColorBtn->user1()) u->setColor(argbToColor(w->bodyColor), {}, u->colorSource);
    pageMaxWEd->setValue(w->maxPageWidth);
    fontScaleEd->setValue(w->fontSizeScale);
    padLScaleEd->setValue(w->padLeftScale);
    indentScaleEd->setValue(w->emFactor);
    subSpaceScaleEd->setValue(w->lengthScale);
    imgScaleEd->setValue(w->imageScale);
    embDocScaleEd->setValue(w->alphaBoxScale);
    notesChkBox->setCheckedSilently(w->flags & flagNotes);
    allSubFramesChkBox->setCheckedSilently(w->flags & flagAllSubFrames);
    nLsULChkBox->setCheckedSilently(w->flags & flagNoSymbolUnderline);
    nLsPosmaChkBox->setCheckedSilently(w->flags & flagNoSymbolListMark);
    nLsChkBox->setCheckedSilently(w->flags & flagNoSymbol);
    refCBox->setCurrentIndex(((w->flags & refShort) ? 1 : 0) + ((w->flags & refLong) ? 2 : 0));
    pfFormatCBox->setCurrentIndex(w->option == 4 ? 1 : w->option == 7 ? 2 : 0);
    mathCBox->setCurrentIndex(w->mathMLOption <= 2 ? w->mathMLOption : 0);
    loadLinkColors();
    LinkSymBtn->setSymbol(w->linkSymbol.get());
}

namespace {

// The place of a link colour button: the text colour of record tag, or the hover colour of
// record tag - 100; nullptr for a record the writer does not have.
Tcolor32* linkColorOf(TvxHtmlWriter& w, int tag) {
    const bool hover = tag >= 100;
    const size_t record = size_t(hover ? tag - 100 : tag);
    if (record >= w.linkColors.size()) return nullptr;
    return hover ? &w.linkColors[record].hoverColor : &w.linkColors[record].color;
}

}  // namespace

void TfocToHtmlDlg::loadLinkColors() {
    TvxHtmlWriter* w = writer();
    if (!w) return;
    for (const auto& buttons : {LinkBtn, LinkHoverBtn})
        for (TvxColorBtn* button : buttons) {
            const Tcolor32* place = linkColorOf(*w, button->property("tag").toInt());
            TvxColorBtnUser1* u = button->user1();
            if (!place || !u) continue;
            u->setColor(argbToColor(*place), {}, u->colorSource);
            button->update();
        }
}

void TfocToHtmlDlg::init(TdocView* view) {
    view_ = view;
    if (TdocPackages* packages = currentPackages()) {
        TqtComboList list(*srcFocsCBox);
        packages->fillDocSetChoices(list, true);
    }
    srcFocsCBox->setCurrentIndex(0);
    dstPathEdit->setText(QString::fromStdString(htmlExportFolder));
    loadControls();
    updateMathRefresh();
    docsHelpBtn->setHelp("Docs", 25);
    LayoutHelpBtn->setHelp("Page-layout", 26);
    LefHelpBtn->setHelp("Fontcolor-change", 104);
    symHelpBtn->setHelpText(29);
    intHelpBtn->setHelp("Internal", 108);
    initDlg();
}

void TfocToHtmlDlg::updateMathRefresh() {
    const int format = mathCBox->currentIndex();
    mathRefreshChkBox->setVisible(format == 1 || format == 2);
    mathRefreshChkBox->setCheckedSilently(htmlMathRefresh);
}

void TfocToHtmlDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { runExport(); });
    connect(dstPathDlgBtn, &QAbstractButton::clicked, this, [this] {
        const std::string folder = selectFolder({});
        if (!folder.empty()) dstPathEdit->setText(QString::fromStdString(folder));
    });
    const auto onScale = [this](QDoubleSpinBox* box, double TvxHtmlWriter::*field) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, field](double v) {
            if (TvxHtmlWriter* w = writer()) w->*field = v;
        });
    };
    onScale(fontScaleEd, &TvxHtmlWriter::fontSizeScale);
    onScale(padLScaleEd, &TvxHtmlWriter::padLeftScale);
    // "Indent" and "ListSp." scale the tree blocks' indents and the gaps between sub-items.
    onScale(indentScaleEd, &TvxHtmlWriter::emFactor);
    onScale(subSpaceScaleEd, &TvxHtmlWriter::lengthScale);
    onScale(imgScaleEd, &TvxHtmlWriter::imageScale);
    onScale(embDocScaleEd, &TvxHtmlWriter::alphaBoxScale);
    connect(pageMaxWEd, &QSpinBox::valueChanged, this, [this](int v) {
        if (TvxHtmlWriter* w = writer()) w->maxPageWidth = v;
    });
    const auto onFlag = [this](TvxCheckBox* box, uint32_t bit) {
        box->onCheckedChange = [this, bit](TvxCheckBox*, bool on) {
            if (TvxHtmlWriter* w = writer()) setFlag(w->flags, bit, on);
        };
    };
    onFlag(notesChkBox, flagNotes);
    onFlag(allSubFramesChkBox, flagAllSubFrames);
    onFlag(nLsULChkBox, flagNoSymbolUnderline);
    onFlag(nLsPosmaChkBox, flagNoSymbolListMark);
    onFlag(nLsChkBox, flagNoSymbol);
    connect(refCBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (TvxHtmlWriter* w = writer()) {
            setFlag(w->flags, refShort, i == 1 || i == 3);
            setFlag(w->flags, refLong, i == 2 || i == 3);
        }
    });
    connect(pfFormatCBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (TvxHtmlWriter* w = writer(); w && i >= 0 && i < 3) w->option = imageFormats[i];
    });
    connect(mathCBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (TvxHtmlWriter* w = writer(); w && i >= 0) w->mathMLOption = static_cast<uint8_t>(i);
        updateMathRefresh();
    });
    mathRefreshChkBox->onCheckedChange = [](TvxCheckBox*, bool on) { htmlMathRefresh = on; };

    if (TvxColorBtnUser1* u = vbColorBtn->user1())
        u->onColorChange = [this, u](bool) {
            if (TvxHtmlWriter* w = writer()) {
                w->bodyColor = colorToArgb(u->color) | 0xFF000000u;
                w->noBodyColor = 0;
            }
        };
    for (const auto& buttons : {LinkBtn, LinkHoverBtn})
        for (TvxColorBtn* button : buttons)
            if (TvxColorBtnUser1* u = button->user1())
                u->onColorChange = [this, button, u](bool) {
                    TvxHtmlWriter* w = writer();
                    if (Tcolor32* place = w ? linkColorOf(*w, button->property("tag").toInt()) : nullptr)
                        *place = colorToArgb(u->color) | 0xFF000000u;
                };
    connect(defLinkEffBtn, &QAbstractButton::clicked, this, [this] {
        if (TvxHtmlWriter* w = writer()) w->initLinkColors();
        loadLinkColors();
    });
    connect(LinkSymBtn, &QAbstractButton::clicked, this, [this] {
        LinkSymBtn->pickWithDialog();
        if (TvxHtmlWriter* w = writer()) w->setLinkSymbol(LinkSymBtn->symbol());
    });
    connect(defLinkSymBtn, &QAbstractButton::clicked, this, [this] {
        if (TvxHtmlWriter* w = writer()) {
            w->resetLinkSymbol();
            LinkSymBtn->setSymbol(w->linkSymbol.get());
        }
    });
}

int32_t TfocToHtmlDlg::runExport() {
    return runDocSetExport(
        *srcFocsCBox, view_, dstPathEdit->text().toStdString(),
        [](TdocPackages& packages, TstringListD& docs, const std::string& folder) {
            return packages.exportDocFiles(docs, folder);
        },
        [](const std::string& folder) { htmlExportFolder = folder; });
}

// ---- raster file --------------------------------------------------------------------------------

TfocToPixDlg::TfocToPixDlg(QWidget* parent) : TvxCloseDlg(parent, "focToPixDlg", "Export as pixel-file (bmp, png, jpg)") {
    srcRectCBox = new TvxComboBox(this);
    rows_->addWidget(srcRectCBox);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Destination width", this), 0, 0);
    pWEd = intSpin(this, 1, 20000);
    pWEd->setObjectName("pWEd");
    grid->addWidget(pWEd, 0, 1);
    grid->addWidget(new QLabel("Resulting destination height", this), 1, 0);
    pHEd = intSpin(this, 0, 2000000);
    pHEd->setEnabled(false);
    grid->addWidget(pHEd, 1, 1);
    rows_->addLayout(grid);
    rows_->addLayout(closeActionRow(this, closeDlgBtn, exportBtn, "Export", &helpBtn));
    closeResult_ = 2;
    loaded();
}

void TfocToPixDlg::init(Tfocus* doc) {
    doc_ = doc;
    if (doc_) doc_->updateExtent();
    srcRectCBox->clear();
    srcRectCBox->addItem("Doc content", docContent);
    srcRectCBox->setCurrentIndex(0);
    if (doc_ && hasArea(mouseFrameRect(*doc_))) {
        srcRectCBox->addItem("Mouse frame", mouseFrame);
        srcRectCBox->setCurrentIndex(1);
    }
    helpBtn->setHelp(windowTitle(), 28);
    initDlg();
    setWidth(proposedWidth());
}

void TfocToPixDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(pWEd, &QSpinBox::valueChanged, this, [this](int w) { setWidth(w); });
    connect(srcRectCBox, &QComboBox::currentIndexChanged, this, [this] { setWidth(pWEd->value()); });
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { runExport(); });
}

TcoRect TfocToPixDlg::sourceRect() const {
    if (!doc_) return {};
    if (srcRectCBox->currentData().toInt() == mouseFrame) return mouseFrameRect(*doc_);
    return doc_->usedRect();
}

int32_t TfocToPixDlg::proposedWidth() const {
    const TcoRect r = sourceRect();
    double width = vx ? vx->toScreenPx(r.right - r.left) : 0;
    if (doc_ && doc_->docView(false) && doc_->lastZoom > 0) width = std::round(width * doc_->lastZoom);
    int32_t screen = 0;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->size().width();
    if (screen > 0 && width > screen) width = screen;
    return std::max(1, static_cast<int32_t>(width));
}

void TfocToPixDlg::setWidth(int32_t width) {
    if (pWEd->value() != width) {
        const QSignalBlocker quiet(pWEd);
        pWEd->setValue(width);
    }
    const TcoRect r = sourceRect();
    const double aspect = (r.right - r.left) / (r.top - r.bottom);
    pHEd->setValue(std::isfinite(aspect) && aspect > 0 ? static_cast<int32_t>(std::trunc(width / aspect)) + 1 : 0);
}

int32_t TfocToPixDlg::exportFormatOf(const std::string& fileName) {
    const int32_t format = TvxPixWriter::formatFromExt(fileName);
    return TvxPixWriter::isNativeFormat(format) ? 3 : format;
}

int32_t TfocToPixDlg::exportTo(const std::string& fileName) {
    if (!doc_) return 1;
    return doc_->savePictureFile(sourceRect(), fileName, pWEd->value(), exportFormatOf(fileName));
}

void TfocToPixDlg::runExport() {
    std::string fileName;
    if (!TvxPixWriter::askFileName(fileName) || fileName.empty()) return;
    try {
        const int32_t result = exportTo(fileName);
        if (!vx) return;
        if (result == 1) vx->frame().showInformation("Destination error");
        if (result == 2) vx->frame().showInformation("Size unsupported");
    } catch (...) {
    }
}

// ---- SVG picture --------------------------------------------------------------------------------

std::string svgPageHtml(const std::string& svgName, const std::string& fallbackName, int32_t widthPx,
                        int32_t heightPx) {
    return "<html><head></head><body><object data=" + quotedAttr(svgName) + " type=" + quotedAttr("image/svg+xml") +
           " width=" + quotedAttr(std::to_string(widthPx)) + " height=" + quotedAttr(std::to_string(heightPx)) +
           "><img src=" + quotedAttr(fallbackName) + "></object></body></html>";
}

int32_t mmToPx(double mm) {
    const double perPx = vx ? vx->unitsPerScreenPx() : Tvx::unitsPerInch / 96.0;
    return static_cast<int32_t>(std::lround(mm * Tvx::unitsPerMm / perPx));
}

TfocToSvgDlg::TfocToSvgDlg(QWidget* parent) : TvxCloseDlg(parent, "focToSvgDlg", "Export viewed doc as SVG-picture") {
    auto* pages = new QTabWidget(this);
    rows_->addWidget(pages);

    auto* main = new QWidget(pages);
    auto* mainGrid = new QGridLayout(main);
    mainGrid->addWidget(new QLabel("Zoom (%)", main), 0, 0);
    zoomEd = doubleSpin(main, 1, 1000, 5, 0);
    zoomEd->setObjectName("zoomEd");
    mainGrid->addWidget(zoomEd, 0, 1);
    mainGrid->addWidget(new QLabel("Fontsize-multiplier", main), 1, 0);
    fontScaleEd = doubleSpin(main, 0.9, 1.1, 0.02, 2);
    mainGrid->addWidget(fontScaleEd, 1, 1);
    htmChkBox = captionedCheckBox(main, "+ HTML");
    htmChkBox->setObjectName("htmChkBox");
    mainGrid->addWidget(htmChkBox, 2, 0, 1, 2);
    pages->addTab(main, "Main");

    auto* margins = new QWidget(pages);
    auto* marginGrid = new QGridLayout(margins);
    const char* sides[] = {"Left", "Top", "Right", "Bottom"};
    QSpinBox** edits[] = {&mLEd, &mTEd, &mREd, &mBEd};
    for (int i = 0; i < 4; ++i) {
        marginGrid->addWidget(new QLabel(sides[i], margins), i, 0);
        *edits[i] = intSpin(margins, 0, 100);
        marginGrid->addWidget(*edits[i], i, 1);
        marginGrid->addWidget(new QLabel("mm", margins), i, 2);
    }
    pages->addTab(margins, "Margins");

    auto* internal = new QWidget(pages);
    auto* internalRows = new QVBoxLayout(internal);
    styleCBox = new TvxComboBox(internal);
    styleCBox->addItems({"Emb. style sheet", "Inline style"});
    vMathCBox = new TvxComboBox(internal);
    vorxEdgeCBox = new TvxComboBox(internal);
    internalRows->addWidget(styleCBox);
    internalRows->addWidget(vMathCBox);
    internalRows->addWidget(vorxEdgeCBox);
    intHelpBtn = new TvxHelpBtn(internal);
    internalRows->addWidget(intHelpBtn, 0, Qt::AlignRight);
    internalRows->addStretch();
    pages->addTab(internal, "Internal");

    rows_->addLayout(closeActionRow(this, closeDlgBtn, exportBtn, "Export", &helpBtn));
    closeResult_ = 2;
    loaded();
}

TvxSvgWriter* TfocToSvgDlg::writer() const { return vx ? dynamic_cast<TvxSvgWriter*>(vx->svgWriter()) : nullptr; }

void TfocToSvgDlg::loadControls() {
    TvxSvgWriter* w = writer();
    if (!w) return;
    const QSignalBlocker q1(zoomEd), q2(fontScaleEd), q3(mLEd), q4(mTEd), q5(mREd), q6(mBEd), q7(styleCBox),
        q8(vMathCBox), q9(vorxEdgeCBox);
    zoomEd->setValue(w->zoom * 100);
    fontScaleEd->setValue(w->fontSizeFactor);
    mLEd->setValue(w->marginLeft);
    mTEd->setValue(w->marginTop);
    mREd->setValue(w->marginRight);
    mBEd->setValue(w->marginBottom);
    styleCBox->setCurrentIndex((w->flags & TvxSvgWriter::soInlineStyles) ? 1 : 0);
    htmChkBox->setVisible(w->dialogOption != 0);
    htmChkBox->setCheckedSilently((w->flags & TvxSvgWriter::soWithHtml) != 0);
    vMathCBox->clear();
    vMathCBox->addItems(
        {"Equation format: Default", "Equation format: Less Fonts", "Equation format: No Fonts"});
    vMathCBox->setCurrentIndex(w->equationFormat >= 3 && w->equationFormat <= 5 ? w->equationFormat - 3 : 0);
    vorxEdgeCBox->clear();
    vorxEdgeCBox->addItems({"3D edges: None", "3D edges: Default", "3D edges: Brighter", "3D edges: Brightest"});
    vorxEdgeCBox->setCurrentIndex(w->edgeLevel <= 3 ? w->edgeLevel : 1);
}

void TfocToSvgDlg::init(Tfocus* doc) {
    doc_ = doc;
    loadControls();
    helpBtn->setHelp(windowTitle(), 27);
    intHelpBtn->setHelp(windowTitle(), 165);
    initDlg();
}

void TfocToSvgDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(exportBtn, &QAbstractButton::clicked, this, [this] { runExport(); });
    const auto onDouble = [this](QDoubleSpinBox* box, void (*change)(TvxSvgWriter&, double)) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, change](double v) {
            if (TvxSvgWriter* w = writer()) change(*w, v);
        });
    };
    const auto onInt = [this](auto* control, auto signal, void (*change)(TvxSvgWriter&, int)) {
        connect(control, signal, this, [this, change](int v) {
            if (TvxSvgWriter* w = writer()) change(*w, v);
        });
    };
    onDouble(zoomEd, [](TvxSvgWriter& w, double v) { w.zoom = v / 100; });
    onDouble(fontScaleEd, [](TvxSvgWriter& w, double v) { w.fontSizeFactor = v; });
    onInt(mLEd, &QSpinBox::valueChanged, [](TvxSvgWriter& w, int v) { w.marginLeft = v; });
    onInt(mTEd, &QSpinBox::valueChanged, [](TvxSvgWriter& w, int v) { w.marginTop = v; });
    onInt(mREd, &QSpinBox::valueChanged, [](TvxSvgWriter& w, int v) { w.marginRight = v; });
    onInt(mBEd, &QSpinBox::valueChanged, [](TvxSvgWriter& w, int v) { w.marginBottom = v; });
    onInt(styleCBox, &QComboBox::currentIndexChanged, [](TvxSvgWriter& w, int i) {
        if (i == 1)
            w.flags |= TvxSvgWriter::soInlineStyles;
        else
            w.flags &= ~TvxSvgWriter::soInlineStyles;
    });
    onInt(vMathCBox, &QComboBox::currentIndexChanged,
          [](TvxSvgWriter& w, int i) { w.equationFormat = static_cast<uint8_t>(i + 3); });
    onInt(vorxEdgeCBox, &QComboBox::currentIndexChanged,
          [](TvxSvgWriter& w, int i) { w.edgeLevel = static_cast<uint8_t>(i); });
    htmChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (TvxSvgWriter* w = writer()) {
            if (on)
                w->flags |= TvxSvgWriter::soWithHtml;
            else
                w->flags &= ~TvxSvgWriter::soWithHtml;
        }
    };
}

void TfocToSvgDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F6 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const bool show = !htmChkBox->isVisibleTo(this);
        htmChkBox->setVisible(show);
        if (TvxSvgWriter* w = writer()) w->dialogOption = show ? 1 : 0;
        event->accept();
        return;
    }
    TvxDlg::keyPressEvent(event);
}

std::string TfocToSvgDlg::pageOf(const std::string& svgFileName) {
    TvxSvgWriter* w = writer();
    if (!w || !doc_) return {};
    // The picture's size as the writer gives it for this doc, in millimetres with the margins.
    TObject* savedCs = w->cs();
    const double savedScale = w->scale();
    struct Trestore {
        TvxSvgWriter& w;
        TObject* cs;
        double scale;
        ~Trestore() {
            w.setCs(cs);
            w.setScale(scale);
        }
    } restore{*w, savedCs, savedScale};
    w->setCs(doc_);
    w->setScale(1 / Tvx::unitsPerMm);
    doc_->updateExtent();
    const int32_t width = mmToPx(w->documentWidth(true));
    const int32_t height = mmToPx(w->documentHeight(true));
    return svgPageHtml(extractName(svgFileName), changeFileExt(extractName(svgFileName), "png"), width,
                       height);
}

void TfocToSvgDlg::exportTo(const std::string& fileName) {
    if (!doc_) return;
    try {
        doc_->exportSvgFile(fileName);
    } catch (...) {
    }
    const TvxSvgWriter* w = writer();
    if (w && (w->flags & TvxSvgWriter::soWithHtml)) writeFileText(pageOf(fileName), changeFileExt(fileName, "html"));
}

void TfocToSvgDlg::runExport() {
    if (!doc_) return;
    const std::string fileName = saveFileDialogForExt("svg", doc_->suggestedExportName() + ".svg");
    if (!fileName.empty()) exportTo(fileName);
}

void showFocToSvgDlg(Tfocus& doc, const QString& caption, QWidget* parent) {
    TfocToSvgDlg dialog(parent);
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    dialog.init(&doc);
    dialog.showModal();
}

namespace {

// The doc of the window's active view: the note doc while the note view is the active one.
template <class Dialog>
void openForDoc(TvxView& window) {
    Tfocus* doc = window.activeDoc();
    if (!doc) return;
    Dialog dialog(&window);
    dialog.init(doc);
    dialog.showModal();
}

// The doc window's export menu reaches the dialogs through its command table; the program links
// this library whole, so this runs before main.
const bool exportDialogsInstalled = [] {
    TvxView::commandTable()[windowCmd::exportHtml] = [](TvxView& window) {
        TfocToHtmlDlg dialog(&window);
        dialog.init(window.masterViewCtl());
        dialog.showModal();
        htmlMathRefresh = false;
    };
    TvxView::commandTable()[windowCmd::exportPixels] = openForDoc<TfocToPixDlg>;
    TvxView::commandTable()[windowCmd::exportSvg] = openForDoc<TfocToSvgDlg>;
    docSvgExport() = showFocToSvgDlg;
    // "Export as Pixel file" of a mouse frame: the doc's picture export over the frame's window,
    // offering the frame's rectangle.
    mframeUi().exportPicture = [](TMFrame& frame) {
        auto* doc = dynamic_cast<Tfocus*>(frame.foc());
        if (!doc) return;
        TfocToPixDlg dialog(dynamic_cast<QWidget*>(frame.view()));
        dialog.init(doc);
        dialog.showModal();
    };
    return true;
}();

}  // namespace

}  // namespace trevix
