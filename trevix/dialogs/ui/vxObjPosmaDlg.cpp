#include "trevix/dialogs/ui/vxObjPosmaDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

TpmColorCBoxPop::TpmColorCBoxPop(TobjPosmaDlg& model, bool withSiblings) : model_(model) {
    addItem(nullptr, "Copy to Clipboard", cmdCopyToClipboard, argbToColor(0xFFFFFFFF));
    if (withSiblings) {
        addSeparator(nullptr, argbToColor(0xFFFFFFFF));
        addItem(nullptr, "Copy to all Siblings", cmdCopyToSiblings, argbToColor(0xFFFFFFFF));
    }
}

void TpmColorCBoxPop::doCommand(TvxMenuItem* item) {
    if (item->tag == cmdCopyToClipboard) model_.copyColorToClipboard();
    if (item->tag == cmdCopyToSiblings) model_.copyColorToSiblings();
}

TobjPosmaView::TobjPosmaView(QWidget* parent) : TvxCloseDlg(parent, "objPosmaDlg", "Listmarkers") {
    markerGrpBox = new TvxGroupBox(this);
    auto* mL = new QVBoxLayout(markerGrpBox);
    markerCBox = new TvxDropDown(markerGrpBox);
    markerCBox->setMaxVisibleItems(18);
    auto* noLbl = captionLabel(markerGrpBox, "No");
    numberEd = new TvxSpinEditInteger(markerGrpBox);
    numberEd->rules.MinValue = 1;
    numberEd->rules.MaxValue = 1000;
    mL->addLayout(rowOf({markerCBox, noLbl, numberEd, nullptr}));
    colorModeCBox = new TvxDropDown(markerGrpBox);
    colorModeCBox->addItem("Color: Manual");
    colorModeCBox->addItem("Color: Intensity");
    colorModeCBox->setContextMenuPolicy(Qt::CustomContextMenu);
    colorBtn = new TvxColorBtn(markerGrpBox);
    mL->addLayout(rowOf({colorModeCBox, colorBtn, nullptr}));
    rows_->addWidget(markerGrpBox);
    containedGrpBox = new TvxGroupBox(this);
    containedCBox = new TvxDropDown(containedGrpBox);
    containedCBox->setMaxVisibleItems(17);
    (new QVBoxLayout(containedGrpBox))->addWidget(containedCBox);
    rows_->addWidget(containedGrpBox);
    addCloseRow(rows_, &helpBtn);
}

void TobjPosmaView::setEvents() {
    TvxCloseDlg::setEvents();
    markerCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || i < 0 || i >= int(choices_.size())) return;
        model_->chooseKind(choices_[size_t(i)].kind);
        fillRows();
        changed();
    };
    numberEd->onAccept = [this](TvxSpinEdit&) {
        if (filling_) return;
        model_->setNumber(numberEd->Value());
        changed();
    };
    numberEd->onValue = [this](TvxSpinEditInteger&, int64_t v) {
        if (filling_) return;
        model_->setNumber(int32_t(v));
        changed();
    };
    colorModeCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || i < 0) return;
        model_->setColorMode(uint8_t(i));
        changed();
    };
    connect(colorModeCBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        colorPopup()->popUp(colorModeCBox, at.x(), at.y());
    });
    frameOnColor(colorBtn, [this](uint32_t c) {
        if (filling_) return;
        model_->setColor(c);
        fillRows();
        changed();
    });
    containedCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        const std::vector<TobjPosmaDlg::Tchoice> kinds = model_->containedChoices();
        if (filling_ || i < 0 || i >= int(kinds.size())) return;
        model_->chooseContainedKind(kinds[size_t(i)].kind);
        changed();
    };
}

TpmColorCBoxPop* TobjPosmaView::colorPopup() {
    T2obj& obj = model_->obj;
    auto* parent = dynamic_cast<TosTree*>(obj.treeParent());
    pop_ = std::make_unique<TpmColorCBoxPop>(*model_, parent && parent->subCount() > 1);
    return pop_.get();
}

void TobjPosmaView::bind(T2obj& obj) {
    model_ = std::make_unique<TobjPosmaDlg>(obj);
    setWindowTitle(QString::fromStdString(model_->formCaption()));
    markerGrpBox->setTitle(QString::fromStdString(model_->groupCaption()));
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->clearHelpText();
    if (dynamic_cast<Tbitem*>(&obj)) {
        helpBtn->addHelpText(87);
        helpBtn->addHelpText(99);
    }
    containedGrpBox->setVisible(model_->containedShown());
    if (model_->containedShown()) {
        containedGrpBox->setTitle(QString::fromStdString(model_->containedCaption()));
        helpBtn->addHelpText(141);
    }
    fillRows();
}

void TobjPosmaView::fillRows() {
    filling_ = true;
    choices_ = model_->markerChoices();
    markerCBox->clear();
    int selected = -1;
    for (size_t i = 0; i < choices_.size(); ++i) {
        markerCBox->addItem(QString::fromStdString(choices_[i].caption));
        if (choices_[i].kind == model_->selectedKind()) selected = int(i);
    }
    markerCBox->setCurrentIndex(selected);
    numberEd->setVisible(model_->numberShown());
    numberEd->setEnabled(model_->numberEnabled());
    numberEd->setValue(model_->number());
    const bool colorRow = model_->colorRowShown();
    colorModeCBox->setVisible(colorRow);
    colorBtn->setVisible(colorRow);
    if (colorRow) {
        colorModeCBox->setCurrentIndex(model_->colorMode());
        frameShowColor(colorBtn, model_->color(), false);
    }
    if (model_->containedShown()) {
        containedCBox->clear();
        int c = -1;
        const std::vector<TobjPosmaDlg::Tchoice> kinds = model_->containedChoices();
        for (size_t i = 0; i < kinds.size(); ++i) {
            containedCBox->addItem(QString::fromStdString(kinds[i].caption));
            if (kinds[i].kind == model_->containedKind()) c = int(i);
        }
        containedCBox->setCurrentIndex(c);
    }
    filling_ = false;
}

void TobjPosmaView::changed() {
    objectChanged(model_->obj);
}

void showListMarkerDlg(T2obj& obj, TvxDlg* parent) { showBoundDlg<TobjPosmaView>(obj, parent); }

namespace {
const bool objPosmaDlgInstalled =
    (objectUi().listMarkerDialog = [](T2obj& obj) { showListMarkerDlg(obj, nullptr); }, true);
}  // namespace

}  // namespace trevix
