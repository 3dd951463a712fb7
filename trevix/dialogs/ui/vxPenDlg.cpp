#include "trevix/dialogs/ui/vxPenDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

QWidget* penDlgPage(TvxPageControl* pages, const char* caption) {
    auto* page = new QWidget;
    pages->addTab(page, caption);
    return page;
}

}  // namespace

TpenDlg::TpenDlg(QWidget* parent) : TvxDlg(parent), options_(std::make_unique<TstyleOptions>()) {
    setObjectName("TpenDlg");
    setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    resize(333, 295);
    auto* main = new QVBoxLayout(this);
    pageCtrl = new TvxPageControl(this);
    main->addWidget(pageCtrl);

    joinTS = penDlgPage(pageCtrl, "Corners");
    joinTypeCBox = new TvxDropDown(joinTS);
    joinTypeCBox->addItem("Round");
    joinTypeCBox->addItem("Sharp");
    miterLEd = frameFloatEdit(joinTS, 1, 10, 0.5);
    auto* joinL = new QVBoxLayout(joinTS);
    joinL->addWidget(frameRowOf(joinTS, {joinTypeCBox, frameLabelBelow(joinTS, miterLEd, "Limit")}));
    joinL->addStretch();

    capTS = penDlgPage(pageCtrl, "End caps");
    capTypeCBox = new TvxDropDown(capTS);
    capTypeCBox->addItem("Flat");
    capTypeCBox->addItem("Round");
    auto* capL = new QVBoxLayout(capTS);
    capL->addWidget(frameRowOf(capTS, {capTypeCBox}));
    capL->addStretch();

    colorTS = penDlgPage(pageCtrl, "Color");
    fillFrame = new TfillStyleFrame(colorTS);
    QWidget* alphaBox = frameOpacityEdit(colorTS, alphaEd, "opacity");
    alphaLbl = frameLabelOf(alphaEd);
    frameTopRow(colorTS, {fillFrame, alphaBox});

    oTS = penDlgPage(pageCtrl, "Pen outline");
    oPenFrame = new TpenStyleFrame(oTS);
    oCapsGrpBox = titledGroupBox(oTS, "For end caps");
    oLeftChkBox = captionedCheckBox(oCapsGrpBox, "L");
    oRightChkBox = captionedCheckBox(oCapsGrpBox, "R");
    auto* capsL = new QVBoxLayout(oCapsGrpBox);
    capsL->addWidget(oLeftChkBox);
    capsL->addWidget(oRightChkBox);
    frameTopRow(oTS, {oPenFrame, oCapsGrpBox});

    scaleTS = penDlgPage(pageCtrl, "Scaling");
    imgVPenCBox = new TvxDropDown(scaleTS);
    imgVPenHelpBtn = new TvxHelpBtn(scaleTS);
    CFocBtn = captionedButton(scaleTS, "Doc. Settings");
    CFocBtn->fitToText();
    auto* scaleL = new QVBoxLayout(scaleTS);
    scaleL->addWidget(frameRowOf(scaleTS, {imgVPenCBox, imgVPenHelpBtn}));
    scaleL->addWidget(frameRowOf(scaleTS, {CFocBtn}));
    scaleL->addStretch();

    vxBPanel1 = new TvxBPanel(this);
    closeBtn = new TvxCloseDlgBtn(vxBPanel1);
    closeBtn->fitToText();
    auto* bottom = new QHBoxLayout(vxBPanel1);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->addStretch();
    bottom->addWidget(closeBtn);
    main->addWidget(vxBPanel1);
}

TpenDlg::~TpenDlg() = default;

void TpenDlg::setEvents() {
    TvxDlg::setEvents();
    connect(closeBtn, &QPushButton::clicked, this, [this] { accept(); });
    joinTypeCBox->onIndexChosen = [this](TvxComboBox*, int i) { joinChosen(i); };
    frameOnValue(miterLEd, [this](double v) { miterEdited(v); });
    capTypeCBox->onIndexChosen = [this](TvxComboBox*, int i) { capChosen(i); };
    alphaEd->onAccept = [this](TvxSpinEdit&) { alphaEdited(alphaEd->Value()); };
    alphaEd->onValue = [this](TvxSpinEditInteger&, int64_t v) { alphaEdited(int(v)); };
    oLeftChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) { capBoxChanged(0, on); };
    oRightChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) { capBoxChanged(1, on); };
    imgVPenCBox->onIndexChosen = [this](TvxComboBox*, int i) { imgPenChosen(i); };
    connect(CFocBtn, &QAbstractButton::clicked, this, [this] { docSettingsClicked(); });
}

void TpenDlg::setTabShown(QWidget* page, bool shown) { pageCtrl->setTabVisible(pageCtrl->indexOf(page), shown); }

bool TpenDlg::capMayHaveOutline(int cap) const {
    const TstyleOptions& o = *options_;
    return o.optionFlags[TstyleOptions::canOutline] && !o.leadingFlags[TstyleOptions::noCaps] &&
           !o.leadingFlags[cap == 0 ? TstyleOptions::startCapCovered : TstyleOptions::endCapCovered];
}

void TpenDlg::setup(TpenStyle* pen, const TstyleOptions& options, std::function<void(TpenStyleFrame*)> handler) {
    pen_ = pen;
    *options_ = options;
    handler_ = std::move(handler);
    if (!pen_) return;
    const TstyleOptions& o = *options_;
    savedCoreWidth_ = pen_->coreWidth();
    setWindowTitle(QString("Additional ") + (o.leadingFlags[TstyleOptions::isOutline] ? "Outline" : "Pen") + " Settings");

    setTabShown(joinTS, o.optionFlags[TstyleOptions::canJoins] != 0);
    if (o.optionFlags[TstyleOptions::canJoins]) {
        joinTypeCBox->setCurrentIndex(pen_->join == pjMiter ? 1 : 0);
        miterLEd->parentWidget()->setVisible(pen_->join == pjMiter);
        miterLEd->setValue(pen_->miterLimit);
    }
    setTabShown(capTS, o.optionFlags[TstyleOptions::canCaps] != 0);
    if (o.optionFlags[TstyleOptions::canCaps]) capTypeCBox->setCurrentIndex(pen_->cap == pcRound ? 1 : 0);

    pen_->ensureFill();
    const uint8_t fillKinds =
        o.optionFlags[TstyleOptions::canFillPen] ? TfillStyleFrame::penFillKinds : uint8_t(1u << TfillStyleFrame::kindColor);
    fillFrame->setFillWithOptions(pen_->fill.get(),
                                  TfillStyleFrame::options(fillKinds, o.optionFlags[TstyleOptions::canOpacity] != 0,
                                                           o.optionFlags[TstyleOptions::canAutoDirection] != 0));
    fillFrame->onKindChange = [this](TfillStyleFrame*) { fillChanged(); };
    fillFrame->onColorChange = [this](TfillStyleFrame*) { fillChanged(); };
    updateAlpha();

    setTabShown(oTS, o.optionFlags[TstyleOptions::canOutline] != 0);
    if (o.optionFlags[TstyleOptions::canOutline]) {
        if (pen_->kind > pkSolid) pageCtrl->setTabText(pageCtrl->indexOf(oTS), "Pen outline/back");
        if (!pen_->hasEdgePen()) pen_->ensureEdgePen();
        if (!capMayHaveOutline(0)) pen_->setEdgeStartFlag(false);
        if (!capMayHaveOutline(1)) pen_->setEdgeEndFlagBit(false);
        TstyleOptions edge;
        edge.leadingFlags[TstyleOptions::isOutline] = 1;
        edge.penProperties = 3;  // none and solid
        edge.optionFlags[TstyleOptions::canFillPen] = o.optionFlags[TstyleOptions::canFillPen];
        edge.optionFlags[TstyleOptions::canAutoDirection] = o.optionFlags[TstyleOptions::canAutoDirection];
        edge.anyOption = o.anyOption;
        oPenFrame->setPen(pen_->outlinePen.get(), edge);
        oPenFrame->onKindChange = [this](TpenStyleFrame*) { outlineKindChanged(); };
        oPenFrame->onWidthChange = [this](TpenStyleFrame*) { outlineWidthChanged(); };
        // A line whose ends lie less than 2 mm apart across counts as vertical: its boxes are
        // "Top" and "Bottom", else "Left" and "Right"; the first box is the start's when the
        // start lies higher (vertical) or further left.
        const bool vertical = std::fabs(o.startPoint.x - o.endPoint.x) < 6 * TvxSysBase::stdLen;
        firstBoxIsStart_ = vertical ? o.startPoint.y > o.endPoint.y : o.startPoint.x < o.endPoint.x;
        oLeftChkBox->setText(vertical ? "Top" : "Left");
        oRightChkBox->setText(vertical ? "Bottom" : "Right");
        TvxCheckBox* const boxes[] = {oLeftChkBox, oRightChkBox};
        for (int box = 0; box < 2; ++box) {
            const int cap = boxCap(box);
            boxes[box]->setEnabled(capMayHaveOutline(cap));
            boxes[box]->setCheckedSilently((pen_->edgeFlags & (cap == 0 ? TpenStyle::edgeStart : TpenStyle::edgeEnd)) != 0);
        }
        oCapsGrpBox->setVisible(pen_->outlinePen && pen_->outlinePen->kind != pkNone);
    }

    setTabShown(scaleTS, o.optionFlags[TstyleOptions::canScaling] != 0);
    if (o.optionFlags[TstyleOptions::canScaling]) {
        imgVPenCBox->clear();
        imgVPenCBox->addItem("Size of image-pen: normal");
        imgVPenCBox->addItem("Size of image-pen: fixable");
        imgVPenCBox->setCurrentIndex(pen_->widthScaled ? 1 : 0);
        imgVPenHelpBtn->setHelp("Size of image-pen", 240);
    }
    // The dialog grows to what its pages show.
    for (QLayout* l : findChildren<QLayout*>()) l->activate();
    resize(sizeHint().expandedTo(size()));
}

void TpenDlg::joinChosen(int index) {
    if (!pen_ || index < 0) return;
    pen_->join = index == 1 ? pjMiter : pjRound;
    miterLEd->setValue(pen_->miterLimit);
    miterLEd->parentWidget()->setVisible(index == 1);
    repaintCurrentView();
}

void TpenDlg::miterEdited(double value) {
    if (!pen_) return;
    pen_->miterLimit = float(value);
    repaintCurrentView();
}

void TpenDlg::capChosen(int index) {
    if (!pen_ || index < 0) return;
    pen_->cap = index == 1 ? pcRound : pcFlat;
    repaintCurrentView();
}

void TpenDlg::fillChanged() {
    if (!pen_) return;
    pen_->syncPaintFromFill();
    updateAlpha();
}

void TpenDlg::updateAlpha() {
    const bool shown = pen_ && !pen_->hasEdgePen() && options_->optionFlags[TstyleOptions::canOpacity];
    alphaEd->parentWidget()->setVisible(shown);
    if (shown) alphaEd->setValue(pen_->alpha());
}

void TpenDlg::alphaEdited(int value) {
    if (!pen_) return;
    pen_->setAlpha(uint8_t(std::clamp(value, 0, 255)));
    repaintCurrentView();
}

void TpenDlg::capBoxChanged(int box, bool on) {
    if (!pen_) return;
    if (boxCap(box) == 0)
        pen_->setEdgeStartFlag(on);
    else
        pen_->setEdgeEndFlagBit(on);
    repaintCurrentView();
}

void TpenDlg::outlineKindChanged() {
    if (!pen_) return;
    oCapsGrpBox->setVisible(pen_->outlinePen && pen_->outlinePen->kind != pkNone);
    // An outlined pen is opaque; its opacity field goes.
    if (pen_->hasEdgePen()) pen_->setAlpha(255);
    updateAlpha();
    // The inner width stays what it was while the outline grows or shrinks.
    pen_->setCoreWidthRaw(savedCoreWidth_);
    if (handler_) handler_(nullptr);
    repaintCurrentView();
}

void TpenDlg::outlineWidthChanged() {
    if (!pen_) return;
    pen_->setCoreWidthRaw(savedCoreWidth_);
    if (handler_) handler_(nullptr);
    repaintCurrentView();
}

void TpenDlg::imgPenChosen(int index) {
    if (pen_ && index >= 0) pen_->widthScaled = index > 0 ? 1 : 0;
}

void TpenDlg::docSettingsClicked() {
    auto* obj = dynamic_cast<T2obj*>(options_->owner);
    Tfocus* doc = obj ? obj->u_nextCFoc() : nullptr;
    if (!doc) return;
    showDocSettingsPages(*doc, {TfocSettingsDlg::pageSlide}, TfocSettingsDlg::pageSlide, this);
}

void TpenDlg::closing() {
    if (!pen_) return;
    pen_->dropFill();
    pen_->dropDeadEdgePen();
    pen_->copyScaleToEdgePen();
}

void TpenDlg::done(int result) {
    if (!closed_) {
        closed_ = true;
        closing();
    }
    TvxDlg::done(result);
}

// ---- the pen frame alone

TpenFrameDlg::TpenFrameDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("TpenFrameDlg");
    auto* main = new QVBoxLayout(this);
    penFrame = new TpenStyleFrame(this);
    main->addWidget(penFrame);
    addCloseRow(main);
}

void editPen(TpenStyle& pen, const QString& caption, TvxDlg* over, const std::function<void()>& onChange) {
    TpenFrameDlg dlg(over);
    dlg.initDlg();
    dlg.setWindowTitle(caption);
    dlg.penFrame->setPenWithKinds(&pen, TpenStyleFrame::allKinds);
    dlg.penFrame->setOnAnyChange([onChange](TpenStyleFrame*) {
        if (onChange) onChange();
    });
    dlg.showModalReplacing(over);
}

}  // namespace trevix
