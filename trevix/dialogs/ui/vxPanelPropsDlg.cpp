#include "trevix/dialogs/ui/vxPanelPropsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxObjPosmaDlg.h"
#include "trevix/dialogs/ui/vxPenDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

TvxGroupBox* panelDlgGroup(QWidget* parent, const char* title, QWidget*& inner, bool pen) {
    auto* g = titledGroupBox(parent, title);
    if (pen)
        inner = new TpenStyleFrame(g);
    else
        inner = new TfillStyleFrame(g);
    (new QVBoxLayout(g))->addWidget(inner);
    return g;
}

TvxDropDown* panelDlgCorners(QWidget* parent, int first, int last) {
    auto* box = new TvxDropDown(parent);
    for (int i = first; i <= last; ++i) box->addItem("Corner: " + QString::number(i));
    return box;
}

}  // namespace

TpanelPropsDlg::TpanelPropsDlg(QWidget* parent) : TpagedDlg(parent, "panelPropsDlg", "Panel") {

    captionTS = new QWidget;
    auto* capL = new QVBoxLayout(captionTS);
    layoutCBox = new TvxDropDown(captionTS);
    for (const char* s :
         {"Invisible", "Auto layout", "Long bar, left text", "Long bar, centric text", "Short, right-aligned bar"})
        layoutCBox->addItem(s);
    posmaBtn = captionedButton(captionTS, "List-marker");
    capCornerCBox = panelDlgCorners(captionTS, 1, 6);
    capL->addLayout(rowOf({layoutCBox, capCornerCBox, posmaBtn, nullptr}));
    QWidget* inner = nullptr;
    capPenGrpBox = panelDlgGroup(captionTS, "Pen", inner, true);
    capPenFrame = static_cast<TpenStyleFrame*>(inner);
    capFillGrpBox = panelDlgGroup(captionTS, "Fill", inner, false);
    capFillFrame = static_cast<TfillStyleFrame*>(inner);
    textGrpBox = titledGroupBox(captionTS, "Text");
    textVisibleChkBox = captionedCheckBox(textGrpBox, "Visible");
    auto* backLbl = captionLabel(textGrpBox, "Back");
    textBackBtn = new TvxColorBtn(textGrpBox);
    setRowOf(textGrpBox, {textVisibleChkBox, backLbl, textBackBtn});
    capL->addLayout(rowOf({capPenGrpBox, capFillGrpBox, textGrpBox}));
    capL->addStretch();
    pages->addTab(captionTS, "Caption");

    fieldTS = new QWidget;
    auto* fieldL = new QVBoxLayout(fieldTS);
    auto* penGrp = titledGroupBox(fieldTS, "Pen");
    sidesCBox = new TvxDropDown(penGrp);
    sidesCBox->addItem("All sides:");
    sidesCBox->addItem("Left, bottom, right:");
    fieldPenFrame = new TpenStyleFrame(penGrp);
    topPenBtn = captionedButton(penGrp, "Top");
    auto* penL = new QVBoxLayout(penGrp);
    penL->addLayout(rowOf({sidesCBox, topPenBtn}));
    penL->addWidget(fieldPenFrame);
    TvxGroupBox* fillGrp = panelDlgGroup(fieldTS, "Fill", inner, false);
    fieldFillFrame = static_cast<TfillStyleFrame*>(inner);
    fieldCornerCBox = panelDlgCorners(fieldTS, 0, 6);
    fieldL->addLayout(rowOf({penGrp, fillGrp}));
    fieldL->addWidget(fieldCornerCBox);
    fieldL->addStretch();
    pages->addTab(fieldTS, "Field");
    addTimelinePage();

    addCloseRow(rows_);
    addFramePages();
}

bool TpanelPropsDlg::topPenAllowed() {
    const uint8_t m = panel_->effectiveTitleMode();
    return m == 0 || m == 2 || m == 3;
}

void TpanelPropsDlg::setEvents() {
    TpagedDlg::setEvents();
    layoutCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        const uint8_t code = layoutCodes[i], old = panel_->titleMode();
        if (code == old) return;
        // The text's visibility before "Invisible" comes back when the caption does.
        if (code == TosPanel::titleNone) textWasVisible_ = panel_->qVisible();
        panel_->setTitleMode(code);
        if (old == TosPanel::titleNone && panel_->quantity) panel_->quantity->setShown(textWasVisible_);
        fillCaption();
        fillField();
        panelChanged();
    };
    capPenFrame->setOnAnyChange([this](auto*) { panelChanged(); });
    capFillFrame->setOnAnyChange([this](auto*) { panelChanged(); });
    textVisibleChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (panel_->quantity) panel_->quantity->setShown(on);
        panelChanged();
    };
    frameOnColor(textBackBtn, [this](uint32_t c) {
        frameFillColor(*panel_->captionFace->fill, c);
        panelChanged();
    });
    capCornerCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        panel_->setOuterCornerPreset(i);
        panelChanged();
    };
    connect(posmaBtn, &QPushButton::clicked, this, [this] {
        showListMarkerDlg(*panel_, this);
        fillCaption();
    });
    sidesCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i == 0) panel_->separatorPen.reset();
        if (i == 1 && !panel_->separatorPen) panel_->separatorPen = TpenStyle::createNone();
        fillField();
        panelChanged();
    };
    connect(topPenBtn, &QPushButton::clicked, this, [this] {
        if (!panel_->separatorPen) return;
        editPen(*panel_->separatorPen, "Panel / Field / Top / Pen", this, [this] { panelChanged(); });
    });
    fieldPenFrame->setOnAnyChange([this](auto*) { panelChanged(); });
    fieldFillFrame->setOnAnyChange([this](auto*) { panelChanged(); });
    fieldCornerCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        panel_->setInnerCornerPreset(i);
        panelChanged();
    };
    setTimelineEvents();
}

void TpanelPropsDlg::bind(TosPanel& panel) {
    panel_ = &panel;
    textWasVisible_ = panel.qVisible();
    capPenFrame->setPenWithKinds(panel.outerFace->pen.get(), TpenStyleFrame::allKinds);
    capFillFrame->setFill(panel.outerFace->fill.get(), TfillStyleFrame::plainKinds);
    fieldPenFrame->setPenWithKinds(panel.innerFace->pen.get(), TpenStyleFrame::allKinds);
    fieldFillFrame->setFill(panel.innerFace->fill.get(), TfillStyleFrame::plainKinds);
    fillCaption();
    fillField();
    fillTimeline();
    bindFramePages();
}

void TpanelPropsDlg::fillCaption() {
    filling_ = true;
    const uint8_t code = panel_->titleMode();
    for (int i = 0; i < int(std::size(layoutCodes)); ++i)
        if (layoutCodes[i] == code) layoutCBox->setCurrentIndex(i);
    const bool shown = code != TosPanel::titleNone;
    for (QWidget* w : {static_cast<QWidget*>(capPenGrpBox), static_cast<QWidget*>(capFillGrpBox),
                       static_cast<QWidget*>(textGrpBox), static_cast<QWidget*>(capCornerCBox)})
        w->setVisible(shown);
    textVisibleChkBox->setCheckedSilently(panel_->qVisible());
    const TfillStyle& back = *panel_->captionFace->fill;
    frameShowColor(textBackBtn, back.isVisible() ? back.color : 0, true);
    capCornerCBox->setCurrentIndex(panel_->outerCornerPreset());
    capPenFrame->updateControls();
    capFillFrame->updateControls();
    filling_ = false;
}

void TpanelPropsDlg::fillField() {
    filling_ = true;
    sidesCBox->setCurrentIndex(panel_->separatorPen ? 1 : 0);
    sidesCBox->setEnabled(topPenAllowed());
    topPenBtn->setVisible(panel_->separatorPen && topPenAllowed());
    fieldCornerCBox->setCurrentIndex(panel_->innerCornerPreset());
    filling_ = false;
}

void TpanelPropsDlg::panelChanged() {
    if (filling_) return;
    objectChanged(*panel_);
}

void TpanelPropsDlg::done(int result) {
    // A timeline that cannot be applied keeps the dialog open.
    if (panel_ && !applyTimeline()) return;
    // A layout that has no room for a separate top pen drops it.
    if (panel_ && panel_->separatorPen && !topPenAllowed()) panel_->separatorPen.reset();
    TvxDlg::done(result);
}

namespace {
const bool panelPropsDlgInstalled = (
    panelUi().propertiesDialog = [](TosPanel& panel) { showBoundDlg<TpanelPropsDlg>(panel); }, true);
}  // namespace

}  // namespace trevix
