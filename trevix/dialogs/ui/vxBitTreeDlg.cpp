#include "trevix/dialogs/ui/vxBitTreeDlg.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxBitLayoutDlg.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr double bitDlgPen1 = 37.5;
constexpr double bitDlgPen2 = 52.5;
constexpr double bitDlgFramePadding = 150;

}  // namespace

TbitTreeDlg::TbitTreeDlg(QWidget* parent) : TpagedDlg(parent, "bitTreeDlg", "Item") {

    headTS = new QWidget;
    auto* headL = new QVBoxLayout(headTS);
    headGrpBox = new TvxGroupBox(headTS);
    auto* groupL = new QVBoxLayout(headGrpBox);
    auto* layoutLbl = captionLabel(headGrpBox, "Pref. layout:");
    layoutBtn = new TvxSpacedBtn(headGrpBox);
    headHelpBtn = new TvxHelpBtn(headGrpBox);
    addStretchedRow(groupL, {layoutLbl, layoutBtn, headHelpBtn});
    fillPenGrpBox = titledGroupBox(headGrpBox, "Fill, pen:");
    auto* fpL = new QVBoxLayout(fillPenGrpBox);
    fillColorBtn = new TvxColorBtn(fillPenGrpBox);
    penCBox = dropDownList(fillPenGrpBox, {"n.", "1", "2"});
    penColorBtn = new TvxColorBtn(fillPenGrpBox);
    reliefCBox = dropDownList(fillPenGrpBox, {"Flat", "3D"});
    longChkBox = captionedCheckBox(fillPenGrpBox, "Long");
    addStretchedRow(fpL, {fillColorBtn, penCBox, penColorBtn});
    addStretchedRow(fpL, {reliefCBox, longChkBox});
    groupL->addWidget(fillPenGrpBox);
    textBackGrpBox = titledGroupBox(headGrpBox, "Text back:");
    textBackColorBtn = new TvxColorBtn(textBackGrpBox);
    setRowOf(textBackGrpBox, {textBackColorBtn, nullptr});
    imageBtn = captionedButton(headGrpBox, "Image (visible)");
    imageBtn->setStyleSheet("color: #0000FF;");
    posmaBtn = captionedButton(headGrpBox, "List-marker");
    addStretchedRow(groupL, {textBackGrpBox, imageBtn, posmaBtn});
    headL->addWidget(headGrpBox);
    headL->addStretch();
    pages->addTab(headTS, "Head, Sub-pane");

    frameTS = new QWidget;
    auto* frameL = new QVBoxLayout(frameTS);
    auto* frameNote = captionLabel(frameTS, "(tree-frame, for floating tree)");
    frameKindCBox = dropDownList(frameTS, {"None", "Rectangle", "Rounded rectangle", "Circle", "Ellipse", "Rhombus",
                                             "Paper sheet", "Horizontal tip", "Vertical tip", "Parallelogram",
                                             "Trapezium", "Trapezium 2", "Quadrilateral", "Bracket", "Star", "Star 2",
                                             "Cloud"});
    frameKindCBox->setMaxVisibleItems(17);
    frameHelpBtn = new TvxHelpBtn(frameTS);
    addStretchedRow(frameL, {frameKindCBox, frameNote, frameHelpBtn});
    sizeGrpBox = titledGroupBox(frameTS, "Size");
    auto* sizeL = new QVBoxLayout(sizeGrpBox);
    wModeCBox = dropDownList(sizeGrpBox, {"Width: auto", "Width: minimum"});
    wMinEd = frameFloatEdit(sizeGrpBox, 0, 100000, 0.5);
    wPaddingEd = frameFloatEdit(sizeGrpBox, 0, 100000, 0.5);
    hModeCBox = dropDownList(sizeGrpBox, {"Height: auto", "Height: minimum"});
    hMinEd = frameFloatEdit(sizeGrpBox, 0, 100000, 0.5);
    hPaddingEd = frameFloatEdit(sizeGrpBox, 0, 100000, 0.5);
    addStretchedRow(sizeL, {wModeCBox, wMinEd, wPaddingEd});
    addStretchedRow(sizeL, {hModeCBox, hMinEd, hPaddingEd});
    frameL->addWidget(sizeGrpBox);
    framePenGrpBox = framedGroup(frameTS, "Frame-pen", framePenFrame);
    frameFillGrpBox = titledGroupBox(frameTS, "Frame-fill (around tree)");
    frameFillFrame = new TfillStyleFrame(frameFillGrpBox);
    // "Auto Color" stands right after "Color".
    frameFillFrame->onKindItemAdded = [](TfillStyleFrame* frame, int32_t kind) {
        if (kind == TfillStyleFrame::kindColor) frame->addKindItem("Auto Color", autoColorEntry);
    };
    autoColorBtn = new TvxColorBtn(frameFillGrpBox);
    autoColorBtn->setEnabled(false);
    setRowOf(frameFillGrpBox, {frameFillFrame, autoColorBtn});
    frameL->addLayout(rowOf({framePenGrpBox, frameFillGrpBox}));
    frameL->addStretch();
    addGeometryGroup();
    pages->addTab(frameTS, "Frame");

    addCloseRow(rows_);
    addFramePages();
}

void TbitTreeDlg::setEvents() {
    TpagedDlg::setEvents();
    connect(copyRangeBtn, &QPushButton::clicked, this, [this] { copyRange(); });
    connect(layoutBtn, &QPushButton::clicked, this, [this] {
        showItemLayoutDlg(*item_, this);
        fillHead();
        fillPosition();
    });
    frameOnColor(fillColorBtn, [this](uint32_t c) {
        // A placeholder keeps its colour in its own face.
        if (item_->layout == 0)
            item_->placeholderStyle->face->fill->setColor(c);
        else
            frameFillColor(*item_->face->fill, c);
        itemChanged();
    });
    penCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TpenStyle& pen = *item_->face->pen;
        if (i == 0) {
            pen.setNone();
        } else if (i > 0) {
            const uint32_t color = pen.isVisible() && pen.color != 0 ? pen.color : 0xFF0000FF;
            pen.setColorWidth(color, i == 1 ? bitDlgPen1 : bitDlgPen2);
        }
        fillHead();
        itemChanged();
    };
    frameOnColor(penColorBtn, [this](uint32_t c) {
        if (c == 0) return;
        item_->face->pen->setColor(c);
        itemChanged();
    });
    frameOnColor(textBackColorBtn, [this](uint32_t c) {
        frameFillColor(*item_->textFace->fill, c);
        item_->boxChanged = 1;
        itemChanged();
    });
    // The image dialog on the item's image (a new one when it has none yet).
    connect(imageBtn, &QPushButton::clicked, this, [this] {
        const uint8_t code[4] = {1, 0, 0, 0};
        item_->editImage(code);
        fillHead();
        itemChanged();
    });
    connect(posmaBtn, &QPushButton::clicked, this, [this] { item_->listMarkerDialog(); });
    reliefCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i == 1) {
            auto lighting = std::make_unique<TfaceLighting>();
            lighting->bandWidth = 37.5;
            lighting->flags |= 2;
            item_->face->setLighting(std::move(lighting));
        } else if (i == 0) {
            item_->face->setLighting(nullptr);
        }
        itemChanged();
    };
    longChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        item_->longShape = on ? 1 : 0;
        itemChanged();
    };
    frameKindCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        const uint8_t kind = frameKinds[i];
        const uint8_t old = item_->frameShape ? item_->frameShape->kind() : 0;
        if (kind == old) return;
        createFrameShape(*item_, kind, false);
        fillFrame();
        fillHead();
        itemChanged();
    };
    // Padding (0) or a least size (1), starting from the item's own size.
    auto modeChosen = [this](bool horizontal, int i) {
        if (i == 0 || i == 1)
            sizeFrame(horizontal, i == 1, horizontal ? item_->width : item_->height, bitDlgFramePadding);
        fillFrame();
        itemChanged();
    };
    wModeCBox->onIndexChosen = [modeChosen](TvxComboBox*, int i) { modeChosen(true, i); };
    hModeCBox->onIndexChosen = [modeChosen](TvxComboBox*, int i) { modeChosen(false, i); };
    for (TvxSpinEditFloat* ed : {wMinEd, wPaddingEd})
        frameOnValue(ed, [this](double) { applySize(true); });
    for (TvxSpinEditFloat* ed : {hMinEd, hPaddingEd})
        frameOnValue(ed, [this](double) { applySize(false); });
    framePenFrame->setOnAnyChange([this](auto*) { itemChanged(); });
    frameFillFrame->setOnAnyChange([this](auto*) {
        item_->frameShape->autoColor = frameFillFrame->selectedKind() == autoColorEntry;
        fillFrame();
        itemChanged();
    });
    setGeometryEvents();
}

void TbitTreeDlg::bind(Tbitem& item) {
    item_ = &item;
    setHelpButtons();
    fillHead();
    fillFrame();
    bindFramePages();
}

void TbitTreeDlg::copyRange() {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || !item_ || item_->hasTransform(false)) return;
    cb->beginPut();
    cb->copiedRange = item_->boundsRect();
    cb->kind = rangeCBox->currentIndex() == 1 ? 22 : 21;
    cb->endPut();
}

void TbitTreeDlg::fillHead() {
    filling_ = true;
    const bool placeholder = item_->layout == 0;
    QString caption = "Head";
    if (item_->inCell())
        caption += " (invisible in cell)";
    else if (item_->drawsFrame())
        caption += " (invisible in frame)";
    headGrpBox->setTitle(caption);
    const bool outlinedPlaceholder = item_->placeholderStyle && item_->placeholderStyle->flags == 1;
    const QImage picture = bitLayoutPicture(item_->layout, outlinedPlaceholder ? 1 : 0);
    layoutBtn->setGlyph(picture);
    layoutBtn->setMinimumSize(picture.width() + 8, picture.height() + 8);
    fillPenGrpBox->setVisible(item_->layout != 6);
    const TfillStyle& fill = placeholder ? *item_->placeholderStyle->face->fill : *item_->face->fill;
    frameShowColor(fillColorBtn, fill.isVisible() ? fill.color : 0, !placeholder);
    const TpenStyle& pen = *item_->face->pen;
    penCBox->setVisible(!placeholder);
    penCBox->setCurrentIndex(!pen.isVisible() ? 0 : pen.width == bitDlgPen1 ? 1 : 2);
    penColorBtn->setVisible(!placeholder && pen.isVisible());
    if (pen.isVisible()) frameShowColor(penColorBtn, pen.color, false);
    reliefCBox->setVisible(!placeholder);
    reliefCBox->setCurrentIndex(item_->face->lighting ? 1 : 0);
    longChkBox->setVisible(!placeholder);
    longChkBox->setCheckedSilently(item_->longShape == 1);
    textBackGrpBox->setVisible(item_->textShown());
    const TfillStyle& back = *item_->textFace->fill;
    frameShowColor(textBackColorBtn, back.isVisible() ? back.color : 0, true);
    imageBtn->setText(item_->imageShown() ? "Image (visible)" : "Image (not visible)");
    filling_ = false;
}

void TbitTreeDlg::fillFrame() {
    filling_ = true;
    TframeBasic* f = item_->frameShape.get();
    const uint8_t kind = f ? f->kind() : 0;
    frameKindCBox->setCurrentIndex(tableIndex(frameKinds, kind));
    for (QWidget* w : {static_cast<QWidget*>(sizeGrpBox), static_cast<QWidget*>(framePenGrpBox),
                       static_cast<QWidget*>(frameFillGrpBox)})
        w->setVisible(f != nullptr);
    if (f) {
        // A circle and a star have one size for both directions.
        const bool height = kind != 2 && kind != 15;
        wModeCBox->setCurrentIndex(f->hSizeMode);
        wMinEd->setVisible(f->hSizeMode == 1);
        wMinEd->setValue(f->minWidth);
        wPaddingEd->setValue(f->hSizeMode == 1 ? f->minHPadding : f->hPadding);
        for (QWidget* w : {static_cast<QWidget*>(hModeCBox), static_cast<QWidget*>(hPaddingEd)}) w->setVisible(height);
        hModeCBox->setCurrentIndex(f->vSizeMode);
        hMinEd->setVisible(height && f->vSizeMode == 1);
        hMinEd->setValue(f->minHeight);
        hPaddingEd->setValue(f->vSizeMode == 1 ? f->minVPadding : f->vPadding);
        framePenFrame->setPenWithKinds(f->face->pen.get(), TpenStyleFrame::allKinds);
        if (f->autoColor)
            frameFillFrame->setFillShowing(f->face->fill.get(), TfillStyleFrame::plainKinds, autoColorEntry);
        else
            frameFillFrame->setFill(f->face->fill.get(), TfillStyleFrame::plainKinds);
        autoColorBtn->setVisible(f->autoColor);
    }
    filling_ = false;
    fillFrameEdge();
    fillGeometry();
}

void TbitTreeDlg::sizeFrame(bool horizontal, bool least, double size, double padding) {
    TframeBasic& f = *item_->frameShape;
    if (horizontal)
        least ? f.setMinWidth(size, padding) : f.setHPadding(padding);
    else
        least ? f.setMinHeight(size, padding) : f.setVPadding(padding);
}

void TbitTreeDlg::applySize(bool horizontal) {
    if (filling_ || !item_->frameShape) return;
    const TframeBasic& f = *item_->frameShape;
    if (horizontal)
        sizeFrame(true, f.hSizeMode == 1, double(wMinEd->Value()), double(wPaddingEd->Value()));
    else
        sizeFrame(false, f.vSizeMode == 1, double(hMinEd->Value()), double(hPaddingEd->Value()));
    itemChanged();
}

void TbitTreeDlg::itemChanged() {
    if (filling_) return;
    objectChanged(*item_);
}

namespace {
const bool bitTreeDlgInstalled = (
    itemUi().itemDialog = [](Tbitem& item) { showBoundDlg<TbitTreeDlg>(item); }, true);
}  // namespace

}  // namespace trevix
