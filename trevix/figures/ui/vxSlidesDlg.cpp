#include "trevix/figures/ui/vxSlidesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxPictureFiles.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxSlideToLibFocDlg.h"
#include "trevix/figures/ui/vxStdSymsDlg.h"
#include "trevix/figures/ui/vxWidthExportDlg.h"
#include "trevix/figures/vxStdSym.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

namespace {

constexpr double slideDlgUnitsPerMm = TvxSysBase::unitsPerMm;
const char* const slideDeleteQuestion = "The current slide-content will be deleted ";

// A list row's start time: hours, minutes, seconds and milliseconds of a time of day.
QString slideStartText(long double seconds) {
    if (!(seconds >= 0) || !std::isfinite(double(seconds))) seconds = 0;
    const auto ms = static_cast<int64_t>(std::llround(double(seconds * 1000)));
    const int64_t dayMs = ms % 86400000;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(dayMs / 3600000, 2, 10, QLatin1Char('0'))
        .arg(dayMs / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(dayMs / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(dayMs % 1000);
}

QSpinBox* slideTimeField(QWidget* parent, const char* name, int maximum) {
    auto* e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setRange(0, maximum);
    return e;
}

void setSlideTime(long double seconds, QSpinBox* h, QSpinBox* m, QSpinBox* s, QSpinBox* ms) {
    if (!(seconds >= 0)) seconds = 0;
    const auto total = static_cast<int64_t>(std::llround(double(seconds * 1000)));
    h->setValue(int(std::min<int64_t>(total / 3600000, h->maximum())));
    m->setValue(int(total / 60000 % 60));
    s->setValue(int(total / 1000 % 60));
    ms->setValue(int(total % 1000));
}

long double slideTimeOf(QSpinBox* h, QSpinBox* m, QSpinBox* s, QSpinBox* ms) {
    return static_cast<long double>(h->value()) * 3600 + m->value() * 60 + s->value() + ms->value() / 1000.0L;
}

// The value of an item of the symbol height and X-scale lists: 1 to 30 in steps of a half.
double slideListValue(int32_t choice) { return (choice + 2) * 0.5; }

constexpr int32_t slideListChoices = 59;

}  // namespace

TslidesDlg::TslidesDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName(QStringLiteral("slidesDlg"));
    setWindowTitle(QStringLiteral("Image   (Ctrl+i)"));
    resize(501, 344);
    confirmDelete = [] { return warnOkCancel(slideDeleteQuestion) == 1; };
    inform = [](const std::string& text) { showInformation(text); };
    openPictureFile = [this](int32_t mode) {
        static QString lastFolder;
        const QString filter = mode == 1 ? QStringLiteral("Bitmaps (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff)")
                                         : QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff "
                                                          "*.emf *.wmf *.svg)");
        const QString file = QFileDialog::getOpenFileName(this, QString(), lastFolder, filter);
        if (!file.isEmpty()) lastFolder = QFileInfo(file).absolutePath();
        return file.toStdString();
    };
    selectLibraryDoc = [] {
        std::string path;
        if (TvxWindows* windows = TvxWindows::current()) windows->showDocModal(nullptr, path);
        return path.empty() ? std::string() : Tvx::docIdOfPath(path);
    };
    svgShapesDialog = [this](TembSvgDlg::Ttarget target) {
        TembSvgDlg dialog(this);
        dialog.initFor(std::move(target));
        dialog.showModal();
    };

    auto* main = new QVBoxLayout(this);
    slidesLV = named<QListWidget>(this, "slidesLV");
    slidesLV->setMinimumSize(24, 24);
    slidesLV->setSelectionMode(QAbstractItemView::SingleSelection);
    slidesLV->setContextMenuPolicy(Qt::DefaultContextMenu);
    slidesLV->viewport()->installEventFilter(this);
    slidesLV->setDragDropMode(QAbstractItemView::InternalMove);
    main->addWidget(slidesLV, 1);

    book = named<QTabWidget>(this, "book");
    main->addWidget(book, 2);

    // ---- "Current slide"
    auto* slideTS = new QWidget(book);
    auto* slideLayout = new QVBoxLayout(slideTS);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("Content type:"), slideTS));
    setSlideTypeCBox = named<QComboBox>(slideTS, "setSlideTypeCBox");
    setSlideTypeCBox->addItems({QStringLiteral("Color"), QStringLiteral("Embedded Doc/File"), QStringLiteral("Lib-Doc"),
                                QStringLiteral("Standard Symbol")});
    typeRow->addWidget(setSlideTypeCBox);
    slideHelpBtn = named<TvxHelpBtn>(slideTS, "slideHelpBtn");
    typeRow->addWidget(slideHelpBtn);
    typeRow->addStretch();
    slidePreviewLbl = named<QLabel>(slideTS, "slidePreviewLbl");
    typeRow->addWidget(slidePreviewLbl);
    slideLayout->addLayout(typeRow);
    auto* sBook = new QTabWidget(slideTS);
    slidePreviewImg = named<QLabel>(slideTS, "slidePreviewImg");
    slidePreviewImg->setFixedSize(220, 157);
    slidePreviewImg->setFrameShape(QFrame::Box);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(sBook, 1);
    pageRow->addWidget(slidePreviewImg, 0, Qt::AlignTop);
    slideLayout->addLayout(pageRow);

    auto* contentTS = new QWidget(sBook);
    auto* contentLayout = new QVBoxLayout(contentTS);
    colorSlidePanel = new QWidget(contentTS);
    slideDefColorBtn = namedButton(colorSlidePanel, "slideDefColorBtn", "Auto-color");
    slideColorBtn = namedButton(colorSlidePanel, "slideColorBtn", "Other color");
    colorSHelpBtn = named<TvxHelpBtn>(colorSlidePanel, "colorSHelpBtn");
    setRowOf(colorSlidePanel, {slideDefColorBtn, slideColorBtn, colorSHelpBtn});
    embSlidePanel = new QWidget(contentTS);
    setSlideEmbFileBtn = namedButton(embSlidePanel, "setSlideEmbFileBtn", "Load by copy");
    editSlideContentBtn1 = namedButton(embSlidePanel, "editSlideContentBtn1", "Edit");
    editSlideContentBtn1->installEventFilter(this);
    slideDhBtn = namedButton(embSlidePanel, "slideDhBtn", "Draw-helper");
    embSHelpBtn = named<TvxHelpBtn>(embSlidePanel, "embSHelpBtn");
    setRowOf(embSlidePanel, {setSlideEmbFileBtn, editSlideContentBtn1, slideDhBtn, embSHelpBtn});
    symSlidePanel = new QWidget(contentTS);
    auto* symGrid = new QGridLayout(symSlidePanel);
    symBtn = namedButton(symSlidePanel, "symBtn", "Find");
    symClr0Btn = named<TvxColorBtn>(symSlidePanel, "symClr0Btn");
    symClr1Btn = named<TvxColorBtn>(symSlidePanel, "symClr1Btn");
    symHCBox = named<QComboBox>(symSlidePanel, "symHCBox");
    symHCBox->setMaxVisibleItems(12);
    symPenCBox = named<QComboBox>(symSlidePanel, "symPenCBox");
    symPenCBox->addItems({QStringLiteral("Pen: 0.25"), QStringLiteral("Pen: 0.35"), QStringLiteral("Pen: 0.50")});
    symPntXScaleCBox = named<QComboBox>(symSlidePanel, "symPntXScaleCBox");
    symPntXScaleCBox->setMaxVisibleItems(12);
    for (int32_t choice = 0; choice < slideListChoices; ++choice)
        symPntXScaleCBox->addItem(QStringLiteral("X-Scale: ") + QString::number(slideListValue(choice)));
    symSHelpBtn = named<TvxHelpBtn>(symSlidePanel, "symSHelpBtn");
    symGrid->addWidget(symBtn, 0, 0);
    symGrid->addWidget(symClr0Btn, 0, 1);
    symGrid->addWidget(symClr1Btn, 0, 2);
    symGrid->addWidget(symSHelpBtn, 0, 3);
    symGrid->addWidget(symHCBox, 1, 0);
    symGrid->addWidget(symPenCBox, 1, 1, 1, 2);
    symGrid->addWidget(symPntXScaleCBox, 1, 3);
    libSlidePanel = new QWidget(contentTS);
    // The id has a row of its own beside the preview, wide enough for its 36 digits.
    auto* libRows = new QVBoxLayout(libSlidePanel);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(QStringLiteral("Lib-Doc-ID"), libSlidePanel));
    libDocIdEdit = named<QLineEdit>(libSlidePanel, "libDocIdEdit");
    idRow->addWidget(libDocIdEdit, 1);
    libRows->addLayout(idRow);
    auto* libRow = new QHBoxLayout;
    setSlideLibFocLinkBtn = namedButton(libSlidePanel, "setSlideLibFocLinkBtn", "Find Lib-Doc");
    libRow->addWidget(setSlideLibFocLinkBtn);
    editSlideContentBtn2 = namedButton(libSlidePanel, "editSlideContentBtn2", "Edit");
    libRow->addWidget(editSlideContentBtn2);
    libSHelpBtn = named<TvxHelpBtn>(libSlidePanel, "libSHelpBtn");
    libRow->addWidget(libSHelpBtn);
    libRow->addStretch();
    libRows->addLayout(libRow);
    for (QWidget* p : {colorSlidePanel, embSlidePanel, symSlidePanel, libSlidePanel}) contentLayout->addWidget(p);
    sBook->addTab(contentTS, QStringLiteral("Content"));

    auto* scaleTS = new QWidget(sBook);
    auto* scaleForm = new QFormLayout(scaleTS);
    shScaleCBox = named<QComboBox>(scaleTS, "shScaleCBox");
    shScaleCBox->addItem(QStringLiteral("None"));
    for (int i = 1; i <= 9; ++i) shScaleCBox->addItem(QString::number(i));
    shScaleCBox->setMaxVisibleItems(10);
    shScaleHelpBtn = named<TvxHelpBtn>(scaleTS, "shScaleHelpBtn");
    scaleForm->addRow(QStringLiteral("Shared Scale ID:"), rowOf({shScaleCBox, shScaleHelpBtn}));
    imgVPenCBox = named<QComboBox>(scaleTS, "imgVPenCBox");
    imgVPenHelpBtn = named<TvxHelpBtn>(scaleTS, "imgVPenHelpBtn");
    scaleForm->addRow(rowOf({imgVPenCBox, imgVPenHelpBtn}));
    sBook->addTab(scaleTS, QStringLiteral("Scale"));

    auto* rotationTS = new QWidget(sBook);
    auto* rotationForm = new QFormLayout(rotationTS);
    slideAngleCBox = named<QComboBox>(rotationTS, "slideAngleCBox");
    slideAngleCBox->addItems({QStringLiteral("None"), QStringLiteral("90°"), QStringLiteral("180°"),
                              QStringLiteral("270°"), QStringLiteral("Mirrored"), QStringLiteral("Mirrored, 90°"),
                              QStringLiteral("Mirrored, 180°"), QStringLiteral("Mirrored, 270°")});
    angleHelpBtn = named<TvxHelpBtn>(rotationTS, "angleHelpBtn");
    rotationForm->addRow(rowOf({slideAngleCBox, angleHelpBtn}));
    sBook->addTab(rotationTS, QStringLiteral("Rotation"));

    auto* durTS = new QWidget(sBook);
    auto* durForm = new QFormLayout(durTS);
    hrsEd = slideTimeField(durTS, "hrsEd", 1000000);
    minsEd = slideTimeField(durTS, "minsEd", 59);
    secsEd = slideTimeField(durTS, "secsEd", 59);
    msecsEd = slideTimeField(durTS, "msecsEd", 999);
    durForm->addRow(QStringLiteral("hrs"), hrsEd);
    durForm->addRow(QStringLiteral("mins"), minsEd);
    durForm->addRow(QStringLiteral("secs"), secsEd);
    durForm->addRow(QStringLiteral("msecs"), msecsEd);
    showTimeBtn = namedButton(durTS, "showTimeBtn", "...");
    durHelpBtn = named<TvxHelpBtn>(durTS, "durHelpBtn");
    durForm->addRow(rowOf({showTimeBtn, durHelpBtn}));
    sBook->addTab(durTS, QStringLiteral("Duration"));
    book->addTab(slideTS, QStringLiteral("Current slide"));

    // ---- "Image size"
    auto* dimTS = new QWidget(book);
    auto* dimForm = new QFormLayout(dimTS);
    widthEd = named<QDoubleSpinBox>(dimTS, "widthEd");
    heightEd = named<QDoubleSpinBox>(dimTS, "heightEd");
    for (QDoubleSpinBox* e : {widthEd, heightEd}) {
        e->setRange(0, 100000);
        e->setDecimals(2);
        e->setKeyboardTracking(false);
    }
    fixedCBox = named<QComboBox>(dimTS, "fixedCBox");
    fixedCBox->addItems({QStringLiteral("Prefer image-doc ratio"), QStringLiteral("Prefer image-doc size"),
                         QStringLiteral("Prefer locked custom-size")});
    dimForm->addRow(QStringLiteral("Width"), widthEd);
    dimForm->addRow(QStringLiteral("Height"), heightEd);
    dimForm->addRow(fixedCBox);
    book->addTab(dimTS, QStringLiteral("Image size"));

    // ---- "Image background"
    auto* bgTS = new QWidget(book);
    auto* bgForm = new QFormLayout(bgTS);
    bgTypeCBox = named<QComboBox>(bgTS, "bgTypeCBox");
    bgForm->addRow(QStringLiteral("Background by owner-item:"), bgTypeCBox);
    book->addTab(bgTS, QStringLiteral("Image background"));

    // ---- "Slide-show"
    auto* aniTS = new QWidget(book);
    auto* aniForm = new QFormLayout(aniTS);
    animateChkBox = new QCheckBox(QStringLiteral("Start allowed"), aniTS);
    animateChkBox->setObjectName(QStringLiteral("animateChkBox"));
    aniHelpBtn = named<TvxHelpBtn>(aniTS, "aniHelpBtn");
    ani1HelpBtn = named<TvxHelpBtn>(aniTS, "ani1HelpBtn");
    ani2HelpBtn = named<TvxHelpBtn>(aniTS, "ani2HelpBtn");
    ani3HelpBtn = named<TvxHelpBtn>(aniTS, "ani3HelpBtn");
    aniForm->addRow(rowOf({animateChkBox, aniHelpBtn}));
    aniForm->addRow(rowOf({new QLabel(QStringLiteral("1) Waiting phase"), aniTS), ani1HelpBtn}));
    wHrsEd = slideTimeField(aniTS, "wHrsEd", 1000000);
    wMinsEd = slideTimeField(aniTS, "wMinsEd", 59);
    wSecsEd = slideTimeField(aniTS, "wSecsEd", 59);
    wMSecsEd = slideTimeField(aniTS, "wMSecsEd", 999);
    auto* waitRow = new QHBoxLayout;
    for (QSpinBox* e : {wHrsEd, wMinsEd, wSecsEd, wMSecsEd}) waitRow->addWidget(e);
    visiWaitChkBox = new QCheckBox(QStringLiteral("Visible"), aniTS);
    visiWaitChkBox->setObjectName(QStringLiteral("visiWaitChkBox"));
    waitRow->addWidget(visiWaitChkBox);
    aniForm->addRow(waitRow);
    aniForm->addRow(rowOf({new QLabel(QStringLiteral("2) Slides phase"), aniTS), ani2HelpBtn}));
    repeatCBox = named<QComboBox>(aniTS, "repeatCBox");
    repeatCBox->addItems({QStringLiteral("One time"), QStringLiteral("Repeat indefinitely"),
                          QStringLiteral("Repeat limited")});
    repeatSpinEd = named<QDoubleSpinBox>(aniTS, "repeatSpinEd");
    repeatSpinEd->setRange(0, 1000000);
    repeatSpinEd->setSingleStep(1);
    repeatSpinEd->setKeyboardTracking(false);
    aniForm->addRow(rowOf({repeatCBox, repeatSpinEd}));
    aniForm->addRow(rowOf({new QLabel(QStringLiteral("3) End phase"), aniTS), ani3HelpBtn}));
    visiEndChkBox = new QCheckBox(QStringLiteral("Visible"), aniTS);
    visiEndChkBox->setObjectName(QStringLiteral("visiEndChkBox"));
    aniForm->addRow(visiEndChkBox);
    book->addTab(aniTS, QStringLiteral("Slide-show"));

    // ---- "Export"
    auto* exportTS = new QWidget(book);
    auto* exportLayout = new QVBoxLayout(exportTS);
    exportAsLibFocBtn = namedButton(exportTS, "exportAsLibFocBtn", "Export slide as Lib-Doc");
    exportAsPixFileBtn = namedButton(exportTS, "exportAsPixFileBtn", "Export slide as pixel file");
    exportAsSvgBtn = namedButton(exportTS, "exportAsSvgBtn", "Export slide as svg");
    exportAsGifBtn = namedButton(exportTS, "exportAsGifBtn", "Export all slides as gif-animation");
    for (QWidget* b : {exportAsLibFocBtn, exportAsPixFileBtn, exportAsSvgBtn, exportAsGifBtn})
        exportLayout->addWidget(b);
    htmExportHelpBtn = named<TvxHelpBtn>(exportTS, "htmExportHelpBtn");
    exportLayout->addLayout(
        rowOf({new QLabel(QStringLiteral("Settings for image Html export:"), exportTS), htmExportHelpBtn}));
    HtmKeepPixChkBox = new QCheckBox(QStringLiteral("Keep design size of pixel file "), exportTS);
    HtmKeepPixChkBox->setObjectName(QStringLiteral("HtmKeepPixChkBox"));
    HtmAniChkBox = new QCheckBox(QStringLiteral("Animation"), exportTS);
    HtmAniChkBox->setObjectName(QStringLiteral("HtmAniChkBox"));
    mExportFNameEdit = named<QLineEdit>(exportTS, "mExportFNameEdit");
    mExportFNameEdit->setPlaceholderText(QStringLiteral("Manual filename"));
    mExportFNameEdit->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(HtmKeepPixChkBox), static_cast<QWidget*>(HtmAniChkBox),
                       static_cast<QWidget*>(mExportFNameEdit)})
        exportLayout->addWidget(w);
    book->addTab(exportTS, QStringLiteral("Export"));

    visibleChkBox = new QCheckBox(QStringLiteral("Image is visible"), this);
    visibleChkBox->setObjectName(QStringLiteral("visibleChkBox"));
    closeDlgBtn = named<TvxCloseDlgBtn>(this, "closeDlgBtn");
    imgHelpBtn = named<TvxHelpBtn>(this, "imgHelpBtn");
    main->addLayout(rowOf({visibleChkBox, nullptr, imgHelpBtn, closeDlgBtn}));
    setUpHelp(imgHelpBtn, windowTitle(), 54);
    setUpHelp(slideHelpBtn, QStringLiteral("Current slide"), 55);
    setUpHelp(colorSHelpBtn, QStringLiteral("Color"), 91);
    setUpHelp(embSHelpBtn, QStringLiteral("Embedded Doc/File"), 92);
    setUpHelp(libSHelpBtn, QStringLiteral("Lib-Doc"), 93);
    setUpHelp(symSHelpBtn, QStringLiteral("Standard Symbol"), 195);
    setUpHelp(shScaleHelpBtn, QStringLiteral("Scale"), 107);
    setUpHelp(imgVPenHelpBtn, QStringLiteral("Image-pens"), 239);
    setUpHelp(angleHelpBtn, QStringLiteral("Rotation"), 94);
    setUpHelp(durHelpBtn, QStringLiteral("Duration"), 95);
    setUpHelp(aniHelpBtn, QStringLiteral("Slide-show"), 56);
    setUpHelp(ani1HelpBtn, QStringLiteral("1) Waiting phase"), 57);
    setUpHelp(ani2HelpBtn, QStringLiteral("2) Slides phase"), 58);
    setUpHelp(ani3HelpBtn, QStringLiteral("3) End phase"), 59);
    setUpHelp(htmExportHelpBtn, QStringLiteral("Settings for image Html export:"), 90);
    initDlg();
}

void TslidesDlg::setUpHelp(TvxHelpBtn* button, const QString& title, int32_t topic) {
    button->setHelp(title, topic);
}

TslidesDlg::~TslidesDlg() = default;

void TslidesDlg::setSlides(Tslides* list) {
    slides = list;
    startRequest = 0;
    lastHeightChoice = lastCoreHeightChoice = -1;
    if (TbitImg* img = image()) img->beginDialogEdit();
    refresh();
}

TbitImg* TslidesDlg::image() const { return slides ? slides->owner : nullptr; }

Tslide* TslidesDlg::current() const { return slides ? slides->currentSlide() : nullptr; }

void TslidesDlg::markChange() {
    if (TbitImg* img = image()) img->noteSlideChange();
}

void TslidesDlg::markRemoval(Tslide& slide) {
    if (TbitImg* img = image()) img->noteSlideRemoval(slide);
}

void TslidesDlg::setEvents() {
    auto onIndex = [this](QComboBox* box, void (TslidesDlg::*handler)(int32_t)) {
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, handler](int i) { (this->*handler)(i); });
    };
    onIndex(setSlideTypeCBox, &TslidesDlg::chooseContentType);
    onIndex(fixedCBox, &TslidesDlg::onSizeModeChange);
    onIndex(slideAngleCBox, &TslidesDlg::onRotationChange);
    onIndex(shScaleCBox, &TslidesDlg::onSharedScaleChange);
    onIndex(imgVPenCBox, &TslidesDlg::onImagePenChange);
    onIndex(repeatCBox, &TslidesDlg::onRepeatChoice);
    onIndex(bgTypeCBox, &TslidesDlg::onBackgroundChange);
    onIndex(symHCBox, &TslidesDlg::onSymHeightChoice);
    onIndex(symPenCBox, &TslidesDlg::onSymPenChoice);
    onIndex(symPntXScaleCBox, &TslidesDlg::onSymXScaleChoice);
    for (TvxColorBtn* b : {symClr0Btn, symClr1Btn})
        if (TvxColorBtnUser1* u = b->user1())
            u->onColorChange = [this](bool changed) {
                if (changed) onSymColorsChange();
            };
    connect(symBtn, &QAbstractButton::clicked, this, [this] { pickSymbol(); });
    connect(slideColorBtn, &QAbstractButton::clicked, this, [this] { pickOtherColor(); });
    connect(setSlideLibFocLinkBtn, &QAbstractButton::clicked, this, [this] { findLibDoc(); });
    connect(exportAsLibFocBtn, &QAbstractButton::clicked, this, [this] { exportLibDoc(); });
    connect(slideDhBtn, &QAbstractButton::clicked, this, [this] {
        QMenu menu(this);
        for (int32_t cmd : altPicturePopupCommands()) {
            static const std::pair<int32_t, const char*> captions[] = {
                {cmdAddAltPicture, "Add Pixelfile"},       {cmdReplaceAltPicture, "Pixelfile: replace"},
                {cmdDeleteAltPicture, "Delete Pixelfile"}, {cmdUnhideAltPicture, "Pixelfile: unhide"},
                {cmdHideAltPicture, "Pixelfile: hide"}};
            for (const auto& [id, caption] : captions)
                if (id == cmd) menu.addAction(QString::fromLatin1(caption))->setData(cmd);
        }
        if (QAction* chosen = menu.exec(slideDhBtn->mapToGlobal(QPoint(0, slideDhBtn->height()))))
            doAltPictureCommand(chosen->data().toInt());
    });
    connect(slidesLV, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || !slides || row < 0) return;
        slides->setCurrentIndex(row);
        refresh();
    });
    connect(slidesLV->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                if (filling_ || !slides || from < 0 || from >= slides->count()) return;
                markChange();
                if (to > from) --to;
                to = std::clamp(to, 0, slides->count() - 1);
                auto moved = std::move(slides->slides[size_t(from)]);
                slides->slides.erase(slides->slides.begin() + from);
                slides->slides.insert(slides->slides.begin() + to, std::move(moved));
                slides->setCurrentIndex(to);
                refresh();
            });
    connect(slideDefColorBtn, &QAbstractButton::clicked, this, [this] {
        Tslide* s = current();
        if (!s) return;
        if (!s->isDefault()) markChange();
        s->reset();
        refresh();
    });
    connect(setSlideEmbFileBtn, &QAbstractButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Get copy of external file (bmp, svg, ...)"))->setData(cmdCopyOfFile);
        menu.addAction(QStringLiteral("Get copy of Lib-Doc"))->setData(cmdCopyOfLibDoc);
        menu.addAction(QStringLiteral("Import SVG-shapes"))->setData(cmdImportSvgShapes);
        if (QAction* chosen = menu.exec(setSlideEmbFileBtn->mapToGlobal(QPoint(0, setSlideEmbFileBtn->height()))))
            doEmbFileCommand(chosen->data().toInt());
    });
    for (TvxSpacedBtn* edit : {editSlideContentBtn1, editSlideContentBtn2})
        connect(edit, &QAbstractButton::clicked, this, [this] {
            Tslide* s = current();
            if (!s || !s->edit()) return;
            slides->applySharedScales();
            if (TbitImg* img = image(); img && s->kind != skColor) img->shown = true;
            refresh();
        });
    connect(showTimeBtn, &QAbstractButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Set minimal Show-Time"))->setData(cmdMinimalShowTime);
        menu.addAction(QStringLiteral("Copy same Show-Time to all other slides"))->setData(cmdSameShowTime);
        if (QAction* chosen = menu.exec(showTimeBtn->mapToGlobal(QPoint(0, showTimeBtn->height() - 1))))
            doShowTimeCommand(chosen->data().toInt());
    });
    connect(libDocIdEdit, &QLineEdit::editingFinished, this, [this] {
        Tslide* s = current();
        const std::string id = libDocIdEdit->text().toStdString();
        if (!s || id.size() != 36 || id == s->docId) return;
        markChange();
        s->setLibDoc(id);
        refresh();
    });
    for (QSpinBox* e : {hrsEd, minsEd, secsEd, msecsEd})
        connect(e, qOverload<int>(&QSpinBox::valueChanged), this, [this] { onDurationChange(); });
    for (QSpinBox* e : {wHrsEd, wMinsEd, wSecsEd, wMSecsEd})
        connect(e, qOverload<int>(&QSpinBox::valueChanged), this, [this] { onWaitTimeChange(); });
    connect(widthEd, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        if (!filling_) onWidthChange(v);
    });
    connect(heightEd, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        if (!filling_) onHeightChange(v);
    });
    connect(repeatSpinEd, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        if (!filling_) onRepeatCountChange(v);
    });
    connect(animateChkBox, &QCheckBox::clicked, this, [this](bool on) {
        if (!slides || slides->showAllowed == on) return;
        markChange();
        slides->showAllowed = on;
    });
    connect(visiWaitChkBox, &QCheckBox::clicked, this, [this](bool on) {
        if (!slides || bool(slides->phaseFlags & 1) == on) return;
        markChange();
        slides->phaseFlags = uint8_t(on ? slides->phaseFlags | 1 : slides->phaseFlags & ~1);
    });
    connect(visiEndChkBox, &QCheckBox::clicked, this, [this](bool on) {
        if (!slides || bool(slides->phaseFlags & 2) == on) return;
        markChange();
        slides->phaseFlags = uint8_t(on ? slides->phaseFlags | 2 : slides->phaseFlags & ~2);
    });
    connect(HtmKeepPixChkBox, &QCheckBox::clicked, this, [this](bool on) { onKeepPixelSizeClick(on); });
    connect(HtmAniChkBox, &QCheckBox::clicked, this, [this](bool on) { onAnimationClick(on); });
    connect(visibleChkBox, &QCheckBox::clicked, this, [this](bool on) {
        if (TbitImg* img = image()) {
            markChange();
            img->shown = on;
        }
    });
    connect(exportAsGifBtn, &QAbstractButton::clicked, this, [this] { exportGif(); });
    connect(exportAsPixFileBtn, &QAbstractButton::clicked, this, [this] { exportPixels(); });
    connect(exportAsSvgBtn, &QAbstractButton::clicked, this, [this] { exportSvg(); });
}

void TslidesDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    refresh();
    book->setCurrentIndex(0);
    // The low byte says whether to start with a content type, the high byte which one.
    const int32_t request = (startRequest & 0xFF) ? startRequest >> 8 : 0;
    startRequest = 0;
    switch (request) {
        case 1: chooseContentType(3); break;
        case 2:
        case 4: chooseContentType(1); break;
        case 5: chooseContentType(2); break;
        default: break;
    }
}

bool TslidesDlg::eventFilter(QObject* watched, QEvent* event) {
    // The dialog base watches every object of the program, also before the controls exist.
    if (slidesLV && watched == slidesLV->viewport() && event->type() == QEvent::ContextMenu) {
        showListPopup(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    if (mExportFNameEdit && watched == mExportFNameEdit && event->type() == QEvent::FocusOut) onManualFileNameExit();
    if (editSlideContentBtn1 && watched == editSlideContentBtn1 && event->type() == QEvent::ContextMenu) {
        if (Tslide* s = current(); s && !s->fileName.empty()) inform(s->fileName);
        return true;
    }
    return TvxDlg::eventFilter(watched, event);
}

// ---- refreshing ---------------------------------------------------------------------------------

void TslidesDlg::refillList() {
    filling_ = true;
    slidesLV->clear();
    long double start = slides ? slides->waitTime : 0;
    for (int32_t i = 0; slides && i < slides->count(); ++i) {
        slidesLV->addItem(QString::number(i).leftJustified(20, QLatin1Char(' ')) + slideStartText(start));
        start += slides->slide(i)->duration;
    }
    if (slides && slides->currentSlide()) {
        slidesLV->setCurrentRow(slides->current);
        slidesLV->scrollToItem(slidesLV->currentItem());
    }
    filling_ = false;
}

void TslidesDlg::refreshSizeModeBox() {
    TbitImg* img = image();
    if (!img) return;
    if (slides->anyNonColor()) {
        if (fixedCBox->count() > 3) fixedCBox->removeItem(3);
        if (img->sizeMode == 1) img->sizeMode = 0;
    } else if (fixedCBox->count() == 3) {
        fixedCBox->addItem(QStringLiteral("Any ratio"));
    }
    static constexpr int itemOfMode[4] = {0, 3, 1, 2};
    fixedCBox->setCurrentIndex(itemOfMode[img->sizeMode & 3]);
}

void TslidesDlg::refreshSizePage() {
    TbitImg* img = image();
    if (!img) return;
    const bool filling = filling_;
    filling_ = true;
    refreshSizeModeBox();
    widthEd->setValue(img->width / slideDlgUnitsPerMm);
    heightEd->setValue(img->height / slideDlgUnitsPerMm);
    heightEd->setEnabled(!img->followsAspect());
    filling_ = filling;
}

void TslidesDlg::refresh() {
    if (!slides) return;
    filling_ = true;
    TbitImg* img = image();
    visibleChkBox->setVisible(img != nullptr);
    if (img) visibleChkBox->setChecked(img->shown);
    refillList();
    Tslide* s = current();
    book->setVisible(s != nullptr);
    if (s) {
        static constexpr int typeOfKind[6] = {0, 3, 1, 1, 1, 2};
        setSlideTypeCBox->setCurrentIndex(typeOfKind[s->kind % 6]);
        colorSlidePanel->setVisible(s->kind == skColor);
        embSlidePanel->setVisible(s->kind == skFile || s->kind == skEmbDoc || s->kind == skInnerDoc);
        libSlidePanel->setVisible(s->kind == skLibDoc);
        symSlidePanel->setVisible(s->kind == skSymbol);
        libDocIdEdit->setText(QString::fromStdString(s->docId));
        slidePreviewLbl->setVisible(s->kind == skSymbol);
        slideDhBtn->setVisible(s->kind == skFile && s->isSvg());
        if (s->kind == skSymbol) refreshSymbolPanel(*s);
        shScaleCBox->setCurrentIndex(s->sharedScaleId <= 9 ? s->sharedScaleId : -1);
        shScaleCBox->setEnabled(s->isDocKind());
        refreshPenBox();
        setSlideTime(s->duration, hrsEd, minsEd, secsEd, msecsEd);
        slideAngleCBox->setCurrentIndex(s->rotationChoice());
        exportAsLibFocBtn->setEnabled(s->kind == skFile || s->kind == skEmbDoc || s->kind == skInnerDoc);
        exportAsSvgBtn->setEnabled((s->kind == skFile && s->isSvg()) || s->isDocKind());
    }
    drawPreview();
    refreshSizePage();
    refreshBackgroundPage();
    animateChkBox->setChecked(slides->showAllowed);
    setSlideTime(slides->waitTime, wHrsEd, wMinsEd, wSecsEd, wMSecsEd);
    visiWaitChkBox->setChecked(slides->phaseFlags & 1);
    repeatCBox->setCurrentIndex(slides->repeatCount == 1 ? 0 : slides->repeatCount == -1 ? 1 : 2);
    const bool counted = slides->repeatCount >= 0 && slides->repeatCount != 1;
    repeatSpinEd->setEnabled(counted);
    if (counted) repeatSpinEd->setValue(slides->repeatCount);
    visiEndChkBox->setChecked(slides->phaseFlags & 2);
    const bool several = slides->count() >= 2;
    exportAsGifBtn->setEnabled(several);
    if (img) {
        HtmKeepPixChkBox->setChecked(img->flags & 1);
        HtmAniChkBox->setChecked(img->flags & 2);
        HtmAniChkBox->setEnabled(several);
        mExportFNameEdit->setText((img->flags & 4) && img->name.rfind("images\\", 0) == 0
                                      ? QString::fromStdString(img->name.substr(7))
                                      : QString());
    }
    filling_ = false;
}

void TslidesDlg::drawPreview() {
    const int w = slidePreviewImg->width(), h = slidePreviewImg->height();
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    const double unitsPerPx = vx ? vx->unitsPerScreenPx() : TvxSysBase::unitsPerInch / 96.0;
    const TcoRect world{0, h * unitsPerPx, w * unitsPerPx, 0, true};
    TsmallWinDib canvas;
    if (slides && current() && canvas.mapWorldRectCleared(world, w, h, 0xFFFFFFFF) && canvas.hasDib()) {
        TcurrentCanvasScope scope(&canvas);
        TcoRect visible;
        canvas.getVisibleWorldRect(visible);
        visible.valid = true;
        slides->drawCurrent(canvas, visible);
        canvas.makeOpaque();
        for (int y = 0; y < h && y < canvas.height; ++y)
            std::copy_n(canvas.rowAddr(y), std::min(w, canvas.width), reinterpret_cast<Tcolor32*>(picture.scanLine(y)));
    }
    slidePreviewImg->setPixmap(QPixmap::fromImage(picture));
}

// ---- content ------------------------------------------------------------------------------------

void TslidesDlg::setSymbol1000() {
    Tslide* s = current();
    s->setSymbol(1000);
    if (TbitImg* img = image()) {
        img->sizeMode = 2;
        img->shown = true;
        img->refreshSize();
    }
}

void TslidesDlg::chooseContentType(int32_t index) {
    Tslide* s = current();
    if (!s || index < 0) return;
    const uint8_t kind = s->kind;
    const bool withFiles = kind == skFile || kind == skEmbDoc;
    // Content with files (or a doc of its own) is deleted only when the user agrees.
    auto removeContent = [&]() {
        if (withFiles || kind == skInnerDoc) {
            if (confirmDelete && !confirmDelete()) return false;
            markRemoval(*s);
        } else {
            markChange();
        }
        return true;
    };
    switch (index) {
        case 0:
            if (kind == skColor) return;
            if (!removeContent()) return;
            s->reset();
            break;
        case 1:
            if (withFiles || kind == skInnerDoc) return;
            if (kind != skColor || !s->isDefault()) markChange();
            // The doc itself is made when the slide is first edited.
            s->reset();
            s->kind = skInnerDoc;
            s->docId.clear();
            break;
        case 2:
            if (kind == skLibDoc) return;
            if (kind == skColor || kind == skSymbol) {
                if (!s->isEmpty()) markChange();
            } else if (!removeContent()) {
                return;
            }
            s->reset();
            s->kind = skLibDoc;
            s->docId.clear();
            break;
        case 3:
            if (kind == skSymbol || !image()) return;
            if (kind == skColor) {
                if (!s->isEmpty()) markChange();
            } else if (kind == skLibDoc) {
                markChange();
            } else if (!removeContent()) {
                return;
            }
            setSymbol1000();
            break;
        default: return;
    }
    slides->applySharedScales();
    if (TbitImg* img = image()) img->refreshSize();
    refresh();
}

bool TslidesDlg::contentAgreedToGo(Tslide& s) {
    return !(!s.fileName.empty() || (s.isDocKind() && !s.isEmpty())) || !confirmDelete || confirmDelete();
}

bool TslidesDlg::loadPictureFile(const std::string& path, bool ask) {
    Tslide* s = current();
    if (!s) return false;
    if (ask && !contentAgreedToGo(*s)) return false;
    // The slide stays as it was when the picture cannot be taken in.
    Tslide trial;
    trial.owner = slides;
    if (!trial.setFileFromPath(path)) {
        inform("Import file invalid or unsupported.");
        return false;
    }
    markRemoval(*s);
    s->reset();
    const bool ok = s->setFileFromPath(path);
    trial.reset();
    if (ok)
        if (TbitImg* img = image()) {
            img->noteSlideAdded(*s);
            img->shown = true;
            img->refreshSize();
        }
    refresh();
    return ok;
}

// ---- the content panels -------------------------------------------------------------------------

void TslidesDlg::pickOtherColor() {
    Tslide* s = current();
    if (!s) return;
    TvxColorDlg dlg(this);
    dlg.setColor(argbToColor(s->kind == skColor ? s->color : 0xFFFFFFFF), QString());
    dlg.noColorBtn->setEnabled(false);
    if (dlg.showModal() != 1) return;
    const Tcolor32 chosen = colorToArgb(dlg.chosenColor) | 0xFF000000u;
    if (s->kind != skColor || chosen != s->color) markChange();
    s->reset();
    s->color = chosen;
    refresh();
}

void TslidesDlg::doEmbFileCommand(int32_t command) {
    Tslide* s = current();
    if (!s || (command != cmdCopyOfFile && command != cmdCopyOfLibDoc && command != cmdImportSvgShapes)) return;
    if (!contentAgreedToGo(*s)) return;
    if (command == cmdImportSvgShapes) {
        if (svgShapesDialog)
            svgShapesDialog([this](const std::string& file, double multiplier, std::string& message) {
                return importSvgShapes(file, multiplier, message);
            });
        // An inner doc that took no shapes is no content; one that did is shown.
        if (Tslide* now = current(); now && now->kind == skInnerDoc) {
            Tfocus* doc = now->resolveDoc();
            if (!doc || !doc->layers || doc->layers->count() == 0) now->reset();
            else if (TbitImg* img = image()) img->shown = true;
        }
        slides->applySharedScales();
        if (TbitImg* img = image()) img->refreshSize();
        refresh();
        return;
    }
    if (command == cmdCopyOfFile) {
        const std::string path = openPictureFile ? openPictureFile(0) : std::string();
        if (!path.empty() && fileExists(path)) loadPictureFile(path, false);
        return;
    }
    const std::string id = selectLibraryDoc ? selectLibraryDoc() : std::string();
    if (id.empty()) return;
    // The old content goes only when the copy can be had.
    if (!vx || vx->findDocFile(Tvx::docIdOfPath(id)).empty()) {
        inform("The Library-Doc is not on your system.");
        return;
    }
    markRemoval(*s);
    s->reset();
    const bool copied = s->setInnerDocCopyOf(id);
    if (TbitImg* img = image()) {
        if (copied) img->noteSlideAdded(*s);
        if (s->kind == skInnerDoc) img->shown = true;
    }
    slides->applySharedScales();
    if (TbitImg* img = image()) img->refreshSize();
    refresh();
}

bool TslidesDlg::importSvgShapes(const std::string& file, double multiplier, std::string& message) {
    Tslide* s = current();
    if (!s) return false;
    markRemoval(*s);
    s->reset();
    const bool ok = s->importSvgShapes(file, multiplier, message);
    if (TbitImg* img = image()) img->noteSlideAdded(*s);
    refresh();
    return ok;
}

std::vector<int32_t> TslidesDlg::altPicturePopupCommands() const {
    Tslide* s = current();
    if (!s || s->kind != skFile || !s->isSvg()) return {};
    if (!s->hasAltPicture()) return {cmdAddAltPicture};
    if (s->altPictureHidden()) return {cmdUnhideAltPicture, cmdDeleteAltPicture};
    return {cmdHideAltPicture, cmdReplaceAltPicture, cmdDeleteAltPicture};
}

void TslidesDlg::doAltPictureCommand(int32_t command) {
    Tslide* s = current();
    const std::vector<int32_t> offered = altPicturePopupCommands();
    if (!s || std::find(offered.begin(), offered.end(), command) == offered.end()) return;
    switch (command) {
        case cmdAddAltPicture:
        case cmdReplaceAltPicture: {
            const std::string path = openPictureFile ? openPictureFile(1) : std::string();
            if (path.empty() || !fileExists(path)) return;
            // A picture that cannot be read leaves the alternative picture as it was.
            TpictureData check;
            if (!readPictureFile(path, check)) {
                inform("Import file invalid or unsupported.");
                return;
            }
            markRemoval(*s);
            s->deleteAltPicture();
            if (!s->setAltPicture(path, true)) {
                inform("Import file invalid or unsupported.");
                break;
            }
            if (TbitImg* img = image()) img->noteSlideAdded(*s);
            break;
        }
        case cmdDeleteAltPicture:
            markRemoval(*s);
            s->deleteAltPicture();
            break;
        default:
            markChange();
            s->setAltPictureHidden(command == cmdHideAltPicture);
            break;
    }
    if (TbitImg* img = image()) img->refreshSize();
    refresh();
}

void TslidesDlg::findLibDoc() {
    Tslide* s = current();
    if (!s) return;
    const std::string id = selectLibraryDoc ? selectLibraryDoc() : std::string();
    if (!id.empty() && Tvx::docIdOfPath(id) != s->docId) {
        markChange();
        s->setLibDoc(id);
    }
    if (TbitImg* img = image(); img && s->kind == skLibDoc) img->shown = true;
    slides->applySharedScales();
    if (TbitImg* img = image()) img->refreshSize();
    refresh();
}

// ---- symbol slides ------------------------------------------------------------------------------

namespace {

// Full height over core height of a symbol that has a core; 0 otherwise.
double slideSymbolCoreRatio(int32_t id) {
    TstdSym sym(id);
    double ratio = 0;
    return sym.coreRatio(ratio) && ratio > 0 ? ratio : 0;
}

void slideSymbolTraits(int32_t id, bool& penChoice, bool& stretchable) {
    float factor = 1;
    penChoice = stretchable = false;
    if (slideSymbolHooks().traits) slideSymbolHooks().traits(id, factor, penChoice, stretchable);
}

constexpr float slidePenScales[3] = {1.0f, 1.4f, 2.0f};

}  // namespace

void TslidesDlg::refreshSymbolPanel(Tslide& s) {
    const double ratio = slideSymbolCoreRatio(s.symbolId);
    const bool core = ratio > 0;
    if (core != symbolCore || symHCBox->count() < 2) {
        QString prefix = QStringLiteral("Doc size: ");
        if (core) prefix.insert(4, QStringLiteral("core-"));
        symHCBox->clear();
        for (int32_t choice = 0; choice < slideListChoices; ++choice)
            symHCBox->addItem(prefix + QString::number(slideListValue(choice)));
        symbolCore = core;
    }
    const double mm = s.symHeight / slideDlgUnitsPerMm / (core ? ratio : 1);
    int32_t choice = -1;
    for (int32_t i = 0; i < slideListChoices && choice < 0; ++i)
        if (std::fabs(slideListValue(i) - mm) < 0.001) choice = i;
    symHCBox->setCurrentIndex(choice);
    if (choice >= 0) (core ? lastCoreHeightChoice : lastHeightChoice) = choice;

    bool penChoice = false, stretchable = false;
    slideSymbolTraits(s.symbolId, penChoice, stretchable);
    symPenCBox->setVisible(penChoice);
    int32_t pen = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (std::fabs(s.penScale() - slidePenScales[i]) < 1e-6) pen = i;
    symPenCBox->setCurrentIndex(pen);
    symPntXScaleCBox->setVisible(stretchable);
    int32_t xChoice = -1;
    for (int32_t i = 0; i < slideListChoices && xChoice < 0; ++i)
        if (std::fabs(slideListValue(i) - s.pointXScale()) < 0.001) xChoice = i;
    symPntXScaleCBox->setCurrentIndex(xChoice);

    Tcolor32 c0 = 0, c1 = 0;
    s.symbolColors(c0, c1);
    for (const auto& [button, colour] : {std::pair{symClr0Btn, c0}, std::pair{symClr1Btn, c1}})
        if (TvxColorBtnUser1* u = button->user1()) {
            u->setColor(argbToColor(colour), std::string(), u->colorSource);
            button->update();
        }
    slidePreviewLbl->setText(QStringLiteral("\"") + QString::fromStdString(TstdSym(s.symbolId).name()) +
                             QStringLiteral("\""));
}

void TslidesDlg::applySymbolChange() {
    slides->applySharedScales();
    if (TbitImg* img = image()) {
        img->shown = true;
        img->refreshSize();
    }
    refresh();
}

void TslidesDlg::onSymHeightChoice(int32_t index) {
    Tslide* s = current();
    if (!s || s->kind != skSymbol || index < 0 || index >= slideListChoices) return;
    const double ratio = slideSymbolCoreRatio(s->symbolId);
    markChange();
    (ratio > 0 ? lastCoreHeightChoice : lastHeightChoice) = index;
    s->setSymHeight(slideListValue(index) * (ratio > 0 ? ratio : 1) * slideDlgUnitsPerMm);
    if (TbitImg* img = image()) img->sizeMode = 2;
    applySymbolChange();
}

void TslidesDlg::onSymPenChoice(int32_t index) {
    Tslide* s = current();
    if (!s || s->kind != skSymbol || index < 0 || index > 2) return;
    markChange();
    s->setPenScale(slidePenScales[index]);
    applySymbolChange();
}

void TslidesDlg::onSymXScaleChoice(int32_t index) {
    Tslide* s = current();
    if (!s || s->kind != skSymbol || index < 0 || index >= slideListChoices) return;
    markChange();
    s->setPointXScale(slideListValue(index));
    applySymbolChange();
}

void TslidesDlg::onSymColorsChange() {
    Tslide* s = current();
    TvxColorBtnUser1* u0 = symClr0Btn->user1();
    TvxColorBtnUser1* u1 = symClr1Btn->user1();
    if (!s || s->kind != skSymbol || !u0 || !u1) return;
    markChange();
    s->setSymbolColors(colorToArgb(u0->color) | 0xFF000000u, colorToArgb(u1->color) | 0xFF000000u);
    applySymbolChange();
}

void TslidesDlg::pickSymbol() {
    Tslide* s = current();
    if (!s) return;
    TstdSymsDlg dlg(this);
    dlg.setSymbolId(s->symbolId);
    if (dlg.showModal() != 1 || dlg.symbolId() < 0) return;
    const int32_t id = dlg.symbolId();
    markChange();
    s->setSymbol(id);
    const double ratio = slideSymbolCoreRatio(id);
    const int32_t choice = ratio > 0 ? (lastCoreHeightChoice >= 0 ? lastCoreHeightChoice : 3)
                                     : (lastHeightChoice >= 0 ? lastHeightChoice : 14);
    s->setSymHeight(slideListValue(choice) * (ratio > 0 ? ratio : 1) * slideDlgUnitsPerMm);
    applySymbolChange();
}

// ---- the list popup -----------------------------------------------------------------------------

std::vector<std::pair<int32_t, bool>> TslidesDlg::listPopupCommands(int32_t row) const {
    const bool canPaste = Tslide::canPasteSlide();
    if (row < 0) return {{cmdPasteBelow, canPaste}, {cmdNewBelow, true}};
    std::vector<std::pair<int32_t, bool>> items{{cmdCut, true}, {cmdCopy, true}, {cmdDelete, true},
                                                {cmdPasteAbove, canPaste}, {cmdNewAbove, true}};
    if (slides && slides->current == slides->count() - 1) {
        items.push_back({cmdPasteBelow, canPaste});
        items.push_back({cmdNewBelow, true});
    }
    return items;
}

void TslidesDlg::showListPopup(const QPoint& at) {
    QListWidgetItem* item = slidesLV->itemAt(at);
    const int32_t row = item ? slidesLV->row(item) : -1;
    if (row >= 0 && slides) {
        slides->setCurrentIndex(row);
        refresh();
    }
    QMenu menu(this);
    auto caption = [row](int32_t cmd) -> QString {
        switch (cmd) {
            case cmdCut: return QStringLiteral("Cut Slide");
            case cmdCopy: return QStringLiteral("Copy Slide");
            case cmdDelete: return QStringLiteral("Delete Slide");
            case cmdPasteAbove: return QStringLiteral("Paste Slide above");
            case cmdNewAbove: return QStringLiteral("New Slide above");
            case cmdPasteBelow: return row < 0 ? QStringLiteral("Paste Slide") : QStringLiteral("Paste Slide below");
            default: return row < 0 ? QStringLiteral("Add new Slide") : QStringLiteral("New Slide below");
        }
    };
    for (const auto& [cmd, enabled] : listPopupCommands(row)) {
        if (cmd == cmdPasteAbove || (cmd == cmdPasteBelow && row >= 0)) menu.addSeparator();
        QAction* a = menu.addAction(caption(cmd));
        a->setEnabled(enabled);
        a->setData(cmd);
    }
    if (QAction* chosen = menu.exec(slidesLV->viewport()->mapToGlobal(at))) doListCommand(chosen->data().toInt());
}

void TslidesDlg::doListCommand(int32_t command) {
    if (!slides) return;
    Tslide* s = current();
    const int32_t at = std::max(0, slides->current);
    auto insertAt = [this](int32_t index, std::unique_ptr<Tslide> slide) {
        slide->owner = slides;
        index = std::clamp(index, 0, slides->count());
        slides->slides.insert(slides->slides.begin() + index, std::move(slide));
        slides->setCurrentIndex(index);
    };
    switch (command) {
        case cmdCut:
        case cmdDelete:
            if (!s) return;
            markRemoval(*s);
            if (command == cmdCut) s->copyToClipboard();
            // The slide's files stay with the history step; only the slide leaves the list.
            slides->slides.erase(slides->slides.begin() + at);
            if (slides->current >= slides->count()) slides->current = std::max(0, slides->count() - 1);
            break;
        case cmdCopy:
            if (s) s->copyToClipboard();
            return;
        case cmdPasteAbove:
        case cmdPasteBelow: {
            std::unique_ptr<Tslide> pasted = Tslide::pasteSlide();
            if (!pasted) return;
            markChange();
            insertAt(command == cmdPasteAbove ? at : slides->count(), std::move(pasted));
            break;
        }
        case cmdNewAbove:
        case cmdNewBelow:
            markChange();
            insertAt(command == cmdNewAbove ? at : slides->count(), std::make_unique<Tslide>());
            break;
        default: return;
    }
    slides->applySharedScales();
    if (TbitImg* img = image()) img->refreshSize();
    refresh();
}

// ---- image size, rotation, scale, show ----------------------------------------------------------

void TslidesDlg::onWidthChange(double mm) {
    TbitImg* img = image();
    if (!img) return;
    const double w = std::max(mm * slideDlgUnitsPerMm, slideDlgUnitsPerMm);
    markChange();
    if (img->followsAspect()) img->height = w / img->aspect();
    img->width = w;
    img->boxChanged = 1;
    img->recalc();
    refreshSizePage();
}

void TslidesDlg::onHeightChange(double mm) {
    TbitImg* img = image();
    if (!img) return;
    markChange();
    img->height = mm * slideDlgUnitsPerMm;
    if (img->height < slideDlgUnitsPerMm && heightEd->isEnabled()) {
        img->height = slideDlgUnitsPerMm;
        filling_ = true;
        heightEd->setValue(1);
        filling_ = false;
    }
}

void TslidesDlg::onSizeModeChange(int32_t index) {
    TbitImg* img = image();
    if (!img || index < 0 || index > 3) return;
    static constexpr uint8_t modeOfItem[4] = {0, 2, 3, 1};
    markChange();
    img->sizeMode = modeOfItem[index];
    heightEd->setEnabled(!img->followsAspect());
}

void TslidesDlg::refreshBackgroundPage() {
    TbitImg* img = image();
    auto* item = img ? dynamic_cast<Tbitem*>(img->owner) : nullptr;
    if (!item) {
        bgTypeCBox->setEnabled(false);
        return;
    }
    if (bgTypeCBox->count() != 2) {
        bgTypeCBox->clear();
        bgTypeCBox->addItems({QStringLiteral("Solid image"), QStringLiteral("Free image (owner-color inactive)")});
    }
    if (item->layout == 5) {
        bgTypeCBox->setCurrentIndex(0);
        bgTypeCBox->setEnabled(!item->hasSubs());
    } else if (item->layout == 6) {
        bgTypeCBox->setCurrentIndex(1);
        bgTypeCBox->setEnabled(true);
    } else {
        bgTypeCBox->setCurrentIndex(0);
        bgTypeCBox->setEnabled(false);
    }
}

void TslidesDlg::onBackgroundChange(int32_t index) {
    TbitImg* img = image();
    auto* item = img ? dynamic_cast<Tbitem*>(img->owner) : nullptr;
    if (!item) return;
    if (index == 0 && item->layout == 6) {
        markChange();
        item->setLayout(5);
    } else if (index == 1 && item->layout == 5 && !item->hasSubs()) {
        markChange();
        item->setLayout(6);
    } else {
        return;
    }
    img->refreshSize();
    refreshSizePage();
}

void TslidesDlg::onRotationChange(int32_t choice) {
    Tslide* s = current();
    TbitImg* img = image();
    if (!s) return;
    markChange();
    const bool wasSideways = s->isQuarterTurn();
    s->setRotation(choice);
    if (img && slides->count() == 1 && wasSideways != s->isQuarterTurn()) {
        std::swap(img->width, img->height);
        img->boxChanged = 1;
    }
    drawPreview();
    if (img) img->refreshSize();
    refreshSizePage();
}

void TslidesDlg::onSharedScaleChange(int32_t index) {
    Tslide* s = current();
    if (!s || index < 0) return;
    markChange();
    s->setSharedScaleId(uint16_t(index));
    slides->applySharedScales();
    drawPreview();
}

void TslidesDlg::refreshPenBox() {
    Tslide* s = current();
    const bool takes = s && s->takesImagePens();
    if (takes) {
        if (imgVPenCBox->count() < 2) {
            imgVPenCBox->clear();
            imgVPenCBox->addItems({QStringLiteral("Image-pens: normal"), QStringLiteral("Image-pens: fixable")});
        }
        imgVPenHelpBtn->setHelp(QStringLiteral("Image-pens"), 239);
        const bool filling = filling_;
        filling_ = true;
        imgVPenCBox->setCurrentIndex(!s->hasPenScale() ? 0 : std::fabs(s->penScale() - 1.0f) <= 1e-6f ? 1 : -1);
        filling_ = filling;
    } else if (s && (s->kind == skColor || s->kind == skFile)) {
        s->clearPenScale();
    }
    imgVPenCBox->setVisible(takes);
    imgVPenHelpBtn->setVisible(takes);
}

void TslidesDlg::onImagePenChange(int32_t index) {
    Tslide* s = current();
    if (!s || index < 0 || index > 1) return;
    markChange();
    if (index == 0)
        s->clearPenScale();
    else
        s->setPenScale(1.0f);
    drawPreview();
    if (TbitImg* img = image()) img->refreshSize();
    refreshSizePage();
}

void TslidesDlg::onRepeatChoice(int32_t index) {
    if (!slides || index < 0) return;
    static constexpr double counts[3] = {1.0, -1.0, 10.0};
    markChange();
    slides->repeatCount = counts[std::min(index, 2)];
    refresh();
}

void TslidesDlg::onRepeatCountChange(double value) {
    if (!slides) return;
    markChange();
    slides->repeatCount = value;
}

void TslidesDlg::onKeepPixelSizeClick(bool checked) {
    if (TbitImg* img = image()) img->flags = uint8_t(checked ? img->flags | 1 : img->flags & ~1);
}

void TslidesDlg::onAnimationClick(bool checked) {
    if (TbitImg* img = image()) img->flags = uint8_t(checked ? img->flags | 2 : img->flags & ~2);
}

void TslidesDlg::onManualFileNameExit() {
    TbitImg* img = image();
    if (!img) return;
    const std::string text = mExportFNameEdit->text().toStdString();
    const std::string ext = extractExtLower(text);
    const bool ok = !text.empty() && text[0] != '.' && text[0] != '*' &&
        text.find_first_of("\\/") == std::string::npos && (ext == "jpg" || ext == "png" || ext == "gif");
    if (ok) {
        img->name = "images\\" + text;
        img->flags |= 4;
    } else {
        img->flags = uint8_t(img->flags & ~4);
        img->name.clear();
    }
}

void TslidesDlg::onDurationChange() {
    Tslide* s = current();
    if (filling_ || !s) return;
    const long double d = slideTimeOf(hrsEd, minsEd, secsEd, msecsEd);
    if (d == s->duration) return;
    markChange();
    s->duration = d;
    refillList();
}

void TslidesDlg::onWaitTimeChange() {
    if (filling_ || !slides) return;
    const long double w = slideTimeOf(wHrsEd, wMinsEd, wSecsEd, wMSecsEd);
    if (w == slides->waitTime) return;
    markChange();
    slides->waitTime = w;
    refillList();
}

void TslidesDlg::doShowTimeCommand(int32_t command) {
    Tslide* s = current();
    if (!s) return;
    if (command == cmdMinimalShowTime) {
        markChange();
        s->duration = 0.03L;
    } else if (command == cmdSameShowTime) {
        markChange();
        for (auto& other : slides->slides) other->duration = s->duration;
    } else {
        return;
    }
    refresh();
}

// ---- exports ------------------------------------------------------------------------------------

void TslidesDlg::exportGif() {
    if (!slides || slides->count() < 2) return;
    TslidesToGifDlg dlg(this);
    dlg.setSlides(slides);
    dlg.exec();
}

void TslidesDlg::exportPixels() {
    Tslide* s = current();
    if (!s) return;
    TslideToPixDlg dlg(this);
    dlg.setSlide(s);
    dlg.exec();
}

void TslidesDlg::exportLibDoc() {
    Tslide* s = current();
    if (!s || !(s->kind == skFile || s->isEmbeddedDoc())) return;
    TSlideToLibFocDlg dlg(this);
    dlg.setSlide(s);
    dlg.exec();
}

TdocSvgExport& docSvgExport() {
    static TdocSvgExport hook;
    return hook;
}

void TslidesDlg::exportSvg() {
    Tslide* s = current();
    if (s && s->isDocKind()) {
        if (Tfocus* doc = s->resolveDoc(); doc && docSvgExport())
            docSvgExport()(*doc, QStringLiteral("Export slide as SVG-picture"), this);
        return;
    }
    if (!s || s->kind != skFile || !s->isSvg()) return;
    const QString path = QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(s->fileName),
                                                      QStringLiteral("SVG (*.svg)"));
    if (!path.isEmpty()) s->copySvgTo(path.toStdString());
}

void editSlides(TvxDlg* parent, Tslides& slides, uint32_t options) {
    slides.stopShow();
    if (slides.owner) slides.owner->beginDialogEdit();
    if ((options >> 8) & 0xFF) {
        if (Tslide* s = slides.currentSlide()) s->edit();
        slides.applySharedScales();
    } else {
        TslidesDlg dlg(parent);
        dlg.setSlides(&slides);
        dlg.startRequest = uint16_t(options >> 16);
        if (parent)
            dlg.showModalReplacing(parent);
        else
            dlg.exec();
    }
    slides.clearEmpty();
    if (options & 0xFF) slides.restartShow();
}

void installImageDialog() {
    // A symbol slide is edited in the image dialog of its list.
    slideEditHooks().editSlideList = [](Tslide& slide) {
        if (slide.owner) editSlides(nullptr, *slide.owner, 0);
    };
    itemUi().imageDialog = [](Tbitem& item, const uint8_t code[4]) {
        TbitImg* img = item.bitImg();
        if (!img) return;
        const uint32_t options = uint32_t(code[0]) | uint32_t(code[1]) << 8 | uint32_t(code[2]) << 16 |
            uint32_t(code[3]) << 24;
        editSlides(nullptr, *img->slides, options);
    };
}

namespace {

// The program links the figures' dialogs whole, so this runs before main.
const bool imageDialogInstalled = (installImageDialog(), true);

}  // namespace

}  // namespace trevix
