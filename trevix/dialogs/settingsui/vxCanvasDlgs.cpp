#include "trevix/dialogs/settingsui/vxCanvasDlgs.h"
#include "trevix/dialogs/settingsui/vxSettingsControls.h"
#include "trevix/dialogs/ui/vxDlgGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/ui/vxFocView.h"

namespace trevix {

namespace {

constexpr double unitsPerCm = 1500;
// The snap distances offered, in screen pixels; the first item is "disabled".
constexpr uint8_t snapDistances[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30};

TvxComboBox* distanceBox(QWidget* parent) {
    QStringList items{"disabled"};
    for (size_t i = 1; i < std::size(snapDistances); ++i) items << QString::number(snapDistances[i]);
    return itemList(parent, items);
}

void selectQuietly(QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

}  // namespace

// ---- the view's margins -----------------------------------------------------------------------

TivMarginDlg::TivMarginDlg(QWidget* parent) : TvxCloseDlg(parent, "ivMarginDlg", "Left, Top Margin outside Canvas (Alt+F3)") {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout;
    auto field = [this](const char* name) {
        auto* f = new QSpinBox(this);
        f->setObjectName(QString::fromUtf8(name));
        f->setRange(0, 1000);
        f->setSuffix(" cm");
        return f;
    };
    LeftEd = field("LeftEd");
    topEd = field("topEd");
    LClearBtn = captionedButton(this, "Reset");
    TClearBtn = captionedButton(this, "Reset");
    addCaptionedRow(grid, 0, "Left margin", {LeftEd, LClearBtn});
    addCaptionedRow(grid, 1, "Top margin", {topEd, TClearBtn});
    rows_->addLayout(grid);
    closeRows();
}

void TivMarginDlg::initFor(TfocViewCtl& view) {
    view_ = &view;
    const TCSystem* shown = view.shownContainer();
    const double left = shown ? shown->leftMargin : 0, top = shown ? shown->topMargin : 0;
    const QSignalBlocker quietLeft(LeftEd), quietTop(topEd);
    LeftEd->setValue(int(std::lround(left / unitsPerCm)));
    topEd->setValue(int(std::lround(top / unitsPerCm)));
    LClearBtn->setEnabled(left != 0);
    TClearBtn->setEnabled(top != 0);
}

void TivMarginDlg::setMargin(bool left, double value) {
    TCSystem* shown = view_ ? view_->shownContainer() : nullptr;
    if (!shown) return;
    double& margin = left ? shown->leftMargin : shown->topMargin;
    if (nearlyEqual(margin, value)) return;
    margin = value;
    (left ? LClearBtn : TClearBtn)->setEnabled(value != 0);
    refreshView();
}

void TivMarginDlg::refreshView() {
    ++refreshCount;
    if (!view_) return;
    // Setting the zoom again places the canvas with the new margins.
    view_->setZoomFactor(view_->zoom());
    if (TCSystem* shown = view_->shownContainer()) {
        const TcoRect page = shown->pageRectWithMargins();
        view_->scrollToDocPoint(true, page.left, page.top);
    }
    view_->repaintAll();
}

void TivMarginDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(LeftEd, &QSpinBox::valueChanged, this, [this](int cm) { setMargin(true, cm * unitsPerCm); });
    connect(topEd, &QSpinBox::valueChanged, this, [this](int cm) { setMargin(false, cm * unitsPerCm); });
    auto reset = [this](bool left) {
        TCSystem* shown = view_ ? view_->shownContainer() : nullptr;
        if (shown) (left ? shown->leftMargin : shown->topMargin) = 0;
        QSpinBox* field = left ? LeftEd : topEd;
        const QSignalBlocker quiet(field);
        field->setValue(0);
        (left ? LClearBtn : TClearBtn)->setEnabled(false);
        refreshView();
    };
    connect(LClearBtn, &QAbstractButton::clicked, this, [reset] { reset(true); });
    connect(TClearBtn, &QAbstractButton::clicked, this, [reset] { reset(false); });
}

void runMarginDialog(TfocViewCtl& view, QWidget* over) {
    TivMarginDlg dialog(over);
    dialog.initFor(view);
    dialog.showModal();
}

// ---- canvas support -------------------------------------------------------------------------

uint8_t TsdDlg::snapDistanceOf(int index) {
    return index >= 0 && size_t(index) < std::size(snapDistances) ? snapDistances[index] : 0;
}

int TsdDlg::indexOfSnapDistance(uint8_t distance) {
    for (size_t i = 0; i < std::size(snapDistances); ++i)
        if (snapDistances[i] == distance) return int(i);
    return -1;
}

TsdDlg::TsdDlg(QWidget* parent) : TvxCloseDlg(parent, "sdDlg", "Canvas Support Functions (all documents)") {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pages = new QTabWidget(this);
    rows_->addWidget(pages);
    // Each page ends with its help button at the right, under the page's title, and goes under its
    // tab.
    auto endPage = [this](QWidget* page, QVBoxLayout* pageRows, TvxHelpBtn*& help, const char* tab, int32_t text) {
        help = new TvxHelpBtn(page);
        help->setHelp(tab, text);
        pageRows->addLayout(rowOf({nullptr, help}));
        pageRows->addStretch();
        pages->addTab(page, tab);
    };

    auto* snap = new QWidget(pages);
    auto* snapRows = new QVBoxLayout(snap);
    auto* grid = new QGridLayout;
    grid->addWidget(captionLabel(snap, "Snap/Align:"), 0, 0);
    grid->addWidget(captionLabel(snap, "To:"), 0, 1);
    grid->addWidget(captionLabel(snap, "Max. Pixels:"), 0, 2);
    auto addRow = [&](QWidget* what, const char* to, TvxComboBox*& box) {
        const int row = grid->rowCount();
        box = distanceBox(snap);
        grid->addWidget(what, row, 0);
        grid->addWidget(captionLabel(snap, to), row, 1);
        grid->addWidget(box, row, 2);
    };
    addRow(captionLabel(snap, "Item-Left"), "Item-Left", snLLCBox);
    addRow(captionLabel(snap, "Item-Top"), "Item-Top", snTTCBox);
    addRow(captionLabel(snap, "Item-Center"), "Item-Center, Knot", snCCCBox);
    snxSideGCBox = itemList(snap, {"Item-Left", "Item-CenterX", "Item-Right"});
    addRow(snxSideGCBox, "Pref. Number", snxGCBox);
    snySideGCBox = itemList(snap, {"Item-Top", "Item-CenterY", "Item-Bottom"});
    addRow(snySideGCBox, "Pref. Number", snyGCBox);
    auto* curve = new QWidget(snap);
    auto* curveRow = new QHBoxLayout(curve);
    curveRow->setContentsMargins(0, 0, 0, 0);
    snPenCBox = itemList(curve, {"Boundary", "Pen-Center"});
    curveRow->addWidget(captionLabel(curve, "Curve"));
    curveRow->addWidget(snPenCBox);
    addRow(curve, "Pref. Number", snPtGCBox);
    addRow(captionLabel(snap, "Knot, Connector"), "Pref. Number", snKnotGCBox);
    snapRows->addLayout(grid);
    endPage(snap, snapRows, snHelpBtn, "Snap-To-Grid", 128);

    auto* other = new QWidget(pages);
    auto* otherRows = new QVBoxLayout(other);
    auto* hide = titledGroupBox(other, "Hide support-drawings");
    auto* hideRows = new QVBoxLayout(hide);
    auto check = [](QWidget* parent, const char* text) {
        auto* c = captionedCheckBox(parent, QString::fromUtf8(text));
        return c;
    };
    sdFocChkBox = check(hide, "in current document (Sd button)");
    sdAllChkBox = check(hide, "in all documents");
    showSubsFrameChkBox = check(hide, "always show tree-subframes");
    hideRows->addWidget(sdFocChkBox);
    hideRows->addWidget(sdAllChkBox);
    hideRows->addWidget(showSubsFrameChkBox);
    otherRows->addWidget(hide);
    auto* area = titledGroupBox(other, "Link-symbol mouse area");
    auto* areaGrid = new QGridLayout(area);
    focSymDimCBox = itemList(area, {"1", "2", "3", "4", "5"});
    tcSymDimCBox = itemList(area, {"1", "2", "3", "4", "5"});
    addCaptionedRow(areaGrid, 0, "Object link", {focSymDimCBox});
    addCaptionedRow(areaGrid, 1, "TC link", {tcSymDimCBox});
    otherRows->addWidget(area);
    endPage(other, otherRows, oHelpBtn, "Other", 123);

    closeRows();
}

void TsdDlg::initFor(Tfocus* doc) {
    doc_ = doc;
    if (!vx) return;
    selectQuietly(snLLCBox, indexOfSnapDistance(vx->snapLeftPx));
    selectQuietly(snTTCBox, indexOfSnapDistance(vx->snapTopPx));
    selectQuietly(snCCCBox, indexOfSnapDistance(vx->snapCentrePx));
    selectQuietly(snxGCBox, indexOfSnapDistance(vx->snapXGridPx));
    selectQuietly(snyGCBox, indexOfSnapDistance(vx->snapYGridPx));
    selectQuietly(snPtGCBox, indexOfSnapDistance(vx->snapCurvePx));
    selectQuietly(snKnotGCBox, indexOfSnapDistance(vx->snapKnotPx));
    selectQuietly(snxSideGCBox, vx->snapXSide <= 2 ? vx->snapXSide : -1);
    selectQuietly(snySideGCBox, vx->snapYSide <= 2 ? vx->snapYSide : -1);
    selectQuietly(snPenCBox, vx->snapToBoundary ? 0 : 1);
    const bool shownInDoc = doc && doc->viewCfg && doc->viewCfg->hasSwitch(8);
    sdFocChkBox->setCheckedSilently(!shownInDoc);
    sdFocChkBox->setVisible(doc != nullptr);
    sdAllChkBox->setCheckedSilently(!vx->supportDrawingsShown);
    showSubsFrameChkBox->setCheckedSilently(vx->treeFrame);
    selectQuietly(focSymDimCBox, vx->objectLinkArea);
    selectQuietly(tcSymDimCBox, vx->textLinkArea);
}

void TsdDlg::setEvents() {
    TvxCloseDlg::setEvents();
    auto distance = [this](TvxComboBox* box, uint8_t Tvx::*setting) {
        connect(box, &QComboBox::activated, this, [setting](int index) {
            if (vx) vx->*setting = snapDistanceOf(index);
        });
    };
    distance(snLLCBox, &Tvx::snapLeftPx);
    distance(snTTCBox, &Tvx::snapTopPx);
    distance(snCCCBox, &Tvx::snapCentrePx);
    distance(snxGCBox, &Tvx::snapXGridPx);
    distance(snyGCBox, &Tvx::snapYGridPx);
    distance(snPtGCBox, &Tvx::snapCurvePx);
    distance(snKnotGCBox, &Tvx::snapKnotPx);
    auto side = [this](TvxComboBox* box, uint8_t Tvx::*setting) {
        connect(box, &QComboBox::activated, this, [setting](int index) {
            if (vx && index >= 0 && index <= 2) vx->*setting = uint8_t(index);
        });
    };
    side(snxSideGCBox, &Tvx::snapXSide);
    side(snySideGCBox, &Tvx::snapYSide);
    connect(snPenCBox, &QComboBox::activated, this, [](int index) {
        if (vx && (index == 0 || index == 1)) vx->snapToBoundary = index == 0;
    });
    sdAllChkBox->onCheckedChange = [](TvxCheckBox*, bool ticked) {
        if (!vx) return;
        vx->supportDrawingsShown = !ticked;
        repaintViews();
    };
    sdFocChkBox->onCheckedChange = [this](TvxCheckBox*, bool ticked) {
        if (!doc_ || !doc_->viewCfg) return;
        // Bit 3: support drawings shown in this doc.
        if (ticked)
            doc_->viewCfg->switches &= uint16_t(~8u);
        else
            doc_->viewCfg->switches |= 8u;
        repaintViews();
    };
    showSubsFrameChkBox->onCheckedChange = [](TvxCheckBox*, bool ticked) {
        if (!vx) return;
        vx->treeFrame = ticked;
        repaintViews();
    };
    auto area = [this](TvxComboBox* box, uint8_t Tvx::*setting) {
        connect(box, &QComboBox::activated, this, [setting](int index) {
            if (vx && index >= 0 && index <= 4) vx->*setting = uint8_t(index);
        });
    };
    area(focSymDimCBox, &Tvx::objectLinkArea);
    area(tcSymDimCBox, &Tvx::textLinkArea);
}

void runSupportDialog(Tfocus* doc, QWidget* over) {
    TsdDlg dialog(over);
    dialog.initFor(doc);
    dialog.showModal();
}

}  // namespace trevix
