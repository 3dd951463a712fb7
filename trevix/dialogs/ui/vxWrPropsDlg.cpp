#include "trevix/dialogs/ui/vxWrPropsDlg.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/connectors/vxDistR.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/dialogs/ui/vxArrowFrame.h"
#include "trevix/dialogs/ui/vxExPenPop.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxValueFormatDlg.h"
#include "trevix/dialogs/ui/vxWrMergeDlg.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr double wrDlgUnitsPerMm = TvxSysBase::unitsPerMm;

// The segment group of a placement code: 0 longest, 4 first, 8 last, 12 counted.
uint8_t wrDlgSegGroup(uint8_t kind) { return uint8_t(kind & 0x0C); }

TpenEffectTaper* wrDlgTaper(const Twr& w) {
    return w.penEffects ? dynamic_cast<TpenEffectTaper*>(w.penEffects->find(TpenEffectTaper::id)) : nullptr;
}

// The entries of the Form group's line forms.
constexpr const char* wrDlgUniformForms[] = {"Straight", "Wavy 1", "Wavy 2", "Wavy 3"};
constexpr const char* wrDlgTaperForms[] = {"Straight", "Organic 1", "Organic 2", "Organic 3", "Callout"};
constexpr int wrDlgCalloutForm = 4;

}  // namespace

TwrPropsDlg::TwrPropsDlg(QWidget* parent) : TpagedDlg(parent, "wrPropsDlg", "Connector") {
    resize(465, 227);

    // Pen: the form and corner groups.
    penTS = new QWidget;
    auto* penL = new QVBoxLayout(penTS);
    penGrpBox = titledGroupBox(penTS, "Pen");
    penFrame = new TpenStyleFrame(penGrpBox);
    exPenBtn = captionedButton(penGrpBox, "e.");
    auto* penGrpL = new QHBoxLayout(penGrpBox);
    penGrpL->addWidget(penFrame);
    penGrpL->addWidget(exPenBtn, 0, Qt::AlignTop);
    penL->addWidget(penGrpBox);
    i2rcmGrpBox = titledGroupBox(penTS, "Form");
    i2StyleGrpCBox = dropDownList(i2rcmGrpBox, {"Penwidth: uniform", "Penwidth: taper"});
    i2StyleCBox = new TvxDropDown(i2rcmGrpBox);
    taperRevBtn = captionedButton(i2rcmGrpBox, "Reverse");
    i2rcmHelpBtn = new TvxHelpBtn(i2rcmGrpBox);
    (new QVBoxLayout(i2rcmGrpBox))
        ->addWidget(frameRowOf(i2rcmGrpBox, {i2StyleGrpCBox, i2StyleCBox, taperRevBtn, i2rcmHelpBtn}));
    penL->addWidget(i2rcmGrpBox);
    i3rcmGrpBox = titledGroupBox(penTS, "Corners");
    i3rcmCBox = dropDownList(i3rcmGrpBox, {"Sharp", "Round", "Bevel"});
    radiusEd = frameFloatEdit(i3rcmGrpBox, 1, 100, 0.5);
    auto* radiusLbl = captionLabel(i3rcmGrpBox, "Radius");
    i3rcmAsVxDefaultBtn = new TvxSpacedBtn(i3rcmGrpBox);
    auto* cornersL = new QVBoxLayout(i3rcmGrpBox);
    cornersL->addWidget(frameRowOf(i3rcmGrpBox, {i3rcmCBox, radiusEd, i3rcmAsVxDefaultBtn}));
    cornersL->addWidget(radiusLbl);
    penL->addWidget(i3rcmGrpBox);
    i3MergeGrpBox = titledGroupBox(penTS, "End-Joined Connectors");
    MergeCBox = new TvxDropDown(i3MergeGrpBox);
    MergeMatchBtn = captionedButton(i3MergeGrpBox, "Equal Style");
    MergeDlgBtn = captionedButton(i3MergeGrpBox, "Details");
    (new QVBoxLayout(i3MergeGrpBox))->addWidget(frameRowOf(i3MergeGrpBox, {MergeCBox, MergeMatchBtn, MergeDlgBtn}));
    penL->addWidget(i3MergeGrpBox);
    i3penHelpBtn = new TvxHelpBtn(penTS);
    penL->addWidget(i3penHelpBtn, 0, Qt::AlignRight);
    penL->addStretch();
    pages->addTab(penTS, "Pen");

    // Arrows: the gap of each end.
    arrowsTS = new QWidget;
    auto* arrowsL = new QHBoxLayout(arrowsTS);
    auto makeEndGroup = [&](TarrowFrame*& frame, TvxGroupBox*& grp, TvxLabel*& lbl, TvxDropDown*& box) {
        // The gap of an end sits in its arrow's group.
        frame = new TarrowFrame(arrowsTS);
        grp = frame->grpBox;
        lbl = captionLabel(grp, "Gap");
        box = new TvxDropDown(grp);
        box->addItem("Auto");
        for (double v : gapValues) box->addItem(QString::number(v));
        grp->layout()->addWidget(frameRowOf(grp, {lbl, box}));
        arrowsL->addWidget(frame);
    };
    makeEndGroup(LArrowFrame, LArrowGrpBox, LGapLbl, LGapCBox);
    makeEndGroup(RArrowFrame, RArrowGrpBox, RGapLbl, RGapCBox);
    pages->addTab(arrowsTS, "Arrows");

    // Label.
    textTS = new QWidget;
    auto* textL = new QVBoxLayout(textTS);
    QVisibleChkBox = captionedCheckBox(textTS, "Text");
    auto* sideLbl = captionLabel(textTS, "Label side");
    qSideCBox = new TvxDropDown(textTS);
    distValueChkBox = new TvxCheckBox(textTS);
    distValueBtn = captionedButton(textTS, "Length");
    textL->addWidget(frameRowOf(textTS, {QVisibleChkBox, distValueChkBox, distValueBtn, sideLbl, qSideCBox}));
    qSegGrpBox = titledGroupBox(textTS, "Connector segment:");
    qSegCBox = dropDownList(qSegGrpBox, {"Longest", "First", "First but...", "Last but...", "Last"});
    qRelSegCBox = dropDownList(qSegGrpBox, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    qRelSegCBox->setMaxVisibleItems(10);
    (new QVBoxLayout(qSegGrpBox))->addWidget(frameRowOf(qSegGrpBox, {qSegCBox, qRelSegCBox}));
    textL->addWidget(qSegGrpBox);
    horizQChkBox = captionedCheckBox(textTS, "Label is horizontal");
    textL->addWidget(horizQChkBox);
    auto* offsetLbl = captionLabel(textTS, "Label position along line");
    qOffsetCBox = dropDownList(textTS, {"Middle", "Other"});
    qOffsetEd = frameFloatEdit(textTS, 0, 100, 1);
    qOffsetRangeLbl = captionLabel(textTS, "0..100%");
    textL->addWidget(frameRowOf(textTS, {offsetLbl, qOffsetCBox, qOffsetEd, qOffsetRangeLbl}));
    auto* linesLbl = captionLabel(textTS, "Alignment in text box");
    LinesPlacingCBox = dropDownList(textTS, {"Left", "Middle"});
    labelHelpBtn = new TvxHelpBtn(textTS);
    textL->addWidget(frameRowOf(textTS, {linesLbl, LinesPlacingCBox, labelHelpBtn}));
    textL->addStretch();
    pages->addTab(textTS, "Label");

    otherTS = new QWidget;
    emTwigCBox = new TvxDropDown(otherTS);
    auto* twigLbl = captionLabel(otherTS, "T-Marker (at Merge-Line)");
    emTwigAsVxDefaultBtn = new TvxSpacedBtn(otherTS);
    otherHelpBtn = new TvxHelpBtn(otherTS);
    auto* otherL = new QVBoxLayout(otherTS);
    otherL->addWidget(frameRowOf(otherTS, {emTwigCBox, twigLbl, emTwigAsVxDefaultBtn, otherHelpBtn}));
    otherL->addStretch();
    pages->addTab(otherTS, "Other Markers");

    heightTS = new QWidget;
    distRHeightEd = frameFloatEdit(heightTS, 2, 1000, 0.5);
    auto* mmLbl = captionLabel(heightTS, "mm");
    (new QVBoxLayout(heightTS))->addWidget(frameRowOf(heightTS, {distRHeightEd, mmLbl}));
    pages->addTab(heightTS, "Height");

    addCloseRow(rows_);
    initDlg();
}

bool TwrPropsDlg::isDistance() const { return dynamic_cast<TdistR*>(wr_) != nullptr; }

TexPenPop* TwrPropsDlg::penSuggestions() {
    if (!wr_) return nullptr;
    // A fresh menu each time: the suggestions follow the joined objects as they are now.
    exPenPop_ = std::make_unique<TexPenPop>(*wr_);
    exPenPop_->onApplied = [this] {
        fillPenFrame();
        refreshView();
    };
    exPenPop_->fill();
    return exPenPop_.get();
}

void TwrPropsDlg::showPenSuggestions() {
    if (TexPenPop* pop = penSuggestions()) pop->popUp(exPenBtn, 0, exPenBtn->height());
}

uint8_t TwrPropsDlg::mergeEnd() const { return endOfGroup(MergeCBox->currentIndex() != 1); }

TwrMergeMatchPop* TwrPropsDlg::equalStylePop() {
    if (!wr_) return nullptr;
    mergePop_ = std::make_unique<TwrMergeMatchPop>();
    mergePop_->onChosen = [this](int32_t n) {
        wr_->applyMergeCommand(mergeEnd(), n);
        if (n > 1) fillPenFrame();
        refreshView();
    };
    const uint8_t penChanged = penCopy_ && !wr_->pen->equals(penCopy_.get()) ? 1 : 0;
    uint8_t state[2] = {0, 0};
    wr_->mergeStateOf(mergeEnd(), penChanged, state);
    mergePop_->fillFor(uint16_t(state[0] | (state[1] << 8)));
    return mergePop_.get();
}

void TwrPropsDlg::showEqualStyle() {
    if (TwrMergeMatchPop* pop = equalStylePop()) pop->popUp(MergeMatchBtn, 0, MergeMatchBtn->height() - 1);
}

void TwrPropsDlg::showMergeDetails() {
    if (!wr_ || !penCopy_) return;
    TwrMergeDlg dlg;
    dlg.initDlg();
    dlg.initFor(*wr_, wr_->arrowSide(MergeCBox->currentIndex() != 1), *penCopy_);
    dlg.showModalReplacing(this);
    fillPenFrame();
}

void TwrPropsDlg::editLengthFormat() {
    if (!wr_ || !wr_->lengthLabel || !wr_->lengthLabel->quantity) return;
    TvxQ& q = *wr_->lengthLabel->quantity;
    if (!q.format) return;
    editValueFormat(*q.format, this, [this] {
        wr_->updateLengthLabel();
        refreshView();
    });
    wr_->updateLengthLabel();
    refreshView();
}

void TwrPropsDlg::fillMerge() {
    i3MergeGrpBox->setVisible(wr_->routing == 1);
    const bool leftRight = wr_->arrowSide(true) == 0;
    MergeCBox->clear();
    MergeCBox->addItem(leftRight ? "Left:" : "Top:");
    MergeCBox->addItem(leftRight ? "Right:" : "Bottom:");
    // An end has joined connectors when others share its point.
    const bool firstJoined = wr_->sharedConnCount(endOfGroup(true), false) > 1;
    const bool secondJoined = wr_->sharedConnCount(endOfGroup(false), false) > 1;
    MergeCBox->setCurrentIndex(!firstJoined && secondJoined ? 1 : 0);
    MergeMatchBtn->setEnabled(firstJoined || secondJoined);
}

void TwrPropsDlg::refreshView() {
    if (!wr_) return;
    wr_->changed();
    if (parentWidget()) parentWidget()->update();
}

uint8_t TwrPropsDlg::endOfGroup(bool first) const { return wr_->endAtSide(wr_->arrowSide(first)); }

TwrPropsDlg::~TwrPropsDlg() = default;

void TwrPropsDlg::setEvents() {
    TpagedDlg::setEvents();
    penFrame->setOnAnyChange([this](auto*) { refreshView(); });
    connect(exPenBtn, &QAbstractButton::clicked, this, [this] { showPenSuggestions(); });
    connect(MergeMatchBtn, &QAbstractButton::clicked, this, [this] { showEqualStyle(); });
    connect(MergeDlgBtn, &QAbstractButton::clicked, this, [this] { showMergeDetails(); });
    i2StyleGrpCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i == 0)
            wr_->removeTaper();
        else if (!wr_->hasTaper())
            wr_->addTaper();
        wr_->setLineStyle(0, true);
        wr_->setNeedsRoute();
        wr_->reroute();
        fillForm();
        fillArrows();
        fillPenFrame();
        refreshView();
    };
    i2StyleCBox->onIndexChosen = [this](TvxComboBox*, int i) { applyStyle(i); };
    connect(taperRevBtn, &QAbstractButton::clicked, this, [this] {
        TpenEffectTaper* taper = wrDlgTaper(*wr_);
        if (!taper) return;
        taper->toggleEnd();
        wr_->shapePts.reset();
        wr_->dirty = true;
        fillForm();
        refreshView();
    });
    LinesPlacingCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        wr_->labelOption = uint8_t(i == 1 ? 1 : 0);
        if (TtextPart* q = wr_->quantity.get(); q && !q->textEmpty()) {
            q->invalidateText(true);
            q->updateSize();
            wr_->placeText();
        }
        refreshView();
    };
    emTwigCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        wr_->mergeMode = uint8_t(i == 0 ? 0 : 1);
        fillOther();
        // Only the drawing changes: the junction dots come or go.
        if (parentWidget()) parentWidget()->update();
    };
    connect(emTwigAsVxDefaultBtn, &QPushButton::clicked, this, [this] {
        if (askSaveAsPreferred(emTwigAsVxDefaultBtn) == 1 && vx) vx->connectorTMarker = wr_->mergeMode;
        fillOther();
    });
    i3rcmCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        static constexpr uint8_t shapes[] = {0, 1, 3};
        wr_->setLineStyle(shapes[std::clamp(i, 0, 2)], true);
        fillCorners();
        refreshView();
    };
    auto applyRadius = [this] {
        const double mm = double(radiusEd->Value());
        if (!std::isfinite(mm)) return;
        wr_->cornerRadius = mm * wrDlgUnitsPerMm;
        wr_->shapePts.reset();
        wr_->dirty = true;
        fillCorners();
        refreshView();
    };
    radiusEd->onAccept = [applyRadius](TvxSpinEdit&) { applyRadius(); };
    radiusEd->onValue = [applyRadius](TvxSpinEditFloat&, long double) { applyRadius(); };
    connect(i3rcmAsVxDefaultBtn, &QPushButton::clicked, this, [this] {
        if (askSaveAsPreferred(i3rcmAsVxDefaultBtn) == 1 && vx) {
            vx->connectorCorners = wr_->lineStyle;
            vx->connectorRadius = wr_->cornerRadiusOf();
        }
        fillCorners();
    });
    // The pen's edge and the pen frame follow the head of the end that changed.
    auto arrowToPen = [this](bool first) {
        arrowEndToPen(*wr_->pen, penFrame, wr_->startArrow.get(), wr_->endArrow.get(), endOfGroup(first));
    };
    LArrowFrame->onTypeChange = [this] { arrowChanged(true); };
    LArrowFrame->onChange = [this, arrowToPen] {
        arrowToPen(true);
        arrowChanged(false);
    };
    RArrowFrame->onTypeChange = [this] { arrowChanged(true); };
    RArrowFrame->onChange = [this, arrowToPen] {
        arrowToPen(false);
        arrowChanged(false);
    };
    LGapCBox->onIndexChosen = [this](TvxComboBox*, int i) { applyGap(true, i); };
    RGapCBox->onIndexChosen = [this](TvxComboBox*, int i) { applyGap(false, i); };
    QVisibleChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (TtextPart* q = wr_->quantity.get()) {
            // A label made visible shows something to click on; the placeholder goes again.
            if (on && q->plainText().empty()) q->setWideText(u"text", nullptr);
            if (!on && q->plainText() == u"text") q->setWideText(u"", nullptr);
            q->setShown(on);
        }
        wr_->placeText();
        refreshView();
    };
    distValueChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (on && !wr_->lengthLabel) {
            wr_->lengthLabel = std::make_unique<TQLabelAtL>(wr_);
            wr_->initLengthLabelFormat();
            wr_->updateLengthLabel();
        } else if (!on) {
            wr_->lengthLabel.reset();
        }
        distValueBtn->setEnabled(on);
        wr_->dirty = true;
        refreshView();
    };
    connect(distValueBtn, &QAbstractButton::clicked, this, [this] { editLengthFormat(); });
    qSideCBox->onIndexChosen = [this](TvxComboBox*, int i) { applyLabelSide(i); };
    qSegCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        static constexpr uint8_t codes[] = {1, 5, 13, 13, 9};
        wr_->labelAnchor.kind = codes[std::clamp(i, 0, 4)];
        if (i == 2) wr_->labelAnchor.index = 1;
        if (i == 3) wr_->labelAnchor.index = -1;
        fillSegment();
        wr_->placeText();
        refreshView();
    };
    qRelSegCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        const int seg = qSegCBox->currentIndex();
        if (seg != 2 && seg != 3) return;
        wr_->labelAnchor.index = seg == 2 ? i + 1 : -(i + 1);
        wr_->placeText();
        refreshView();
    };
    horizQChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        wr_->labelAnchor.flag = on ? 0 : 1;
        wr_->placeText();
        refreshView();
    };
    qOffsetCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        wr_->labelAnchor.kind = uint8_t(wrDlgSegGroup(wr_->labelAnchor.kind) + (i == 1 ? 3 : 1));
        fillSegment();
        wr_->placeText();
        refreshView();
    };
    auto applyOffset = [this] {
        const double v = double(qOffsetEd->Value());
        if (!std::isfinite(v)) return;
        wr_->labelAnchor.at = v / 100;
        wr_->placeText();
        refreshView();
    };
    qOffsetEd->onAccept = [applyOffset](TvxSpinEdit&) { applyOffset(); };
    qOffsetEd->onValue = [applyOffset](TvxSpinEditFloat&, long double) { applyOffset(); };
    auto applyHeight = [this] {
        auto* d = dynamic_cast<TdistR*>(wr_);
        const double mm = double(distRHeightEd->Value());
        if (!d || !std::isfinite(mm)) return;
        d->dimOffset = mm * wrDlgUnitsPerMm;
        d->dirty = true;
        d->layout();
        refreshView();
    };
    distRHeightEd->onAccept = [applyHeight](TvxSpinEdit&) { applyHeight(); };
    distRHeightEd->onValue = [applyHeight](TvxSpinEditFloat&, long double) { applyHeight(); };
}

void TwrPropsDlg::setConnector(Twr& connector) {
    wr_ = &connector;
    const bool dist = isDistance();
    if (wr_->routing == 0)
        setWindowTitle(dist ? "Distance Connector" : "Straight Connector");
    else if (wr_->routing == 1)
        setWindowTitle("Step Connector");
    fillPenFrame();
    exPenBtn->setVisible(!dist);
    penCopy_ = wr_->pen->clone();
    fillForm();
    fillCorners();
    fillMerge();
    fillArrows();
    fillLabel();
    fillOther();
    pages->setTabVisible(pages->indexOf(heightTS), dist);
    if (auto* d = dynamic_cast<TdistR*>(wr_)) distRHeightEd->setValue(d->dimOffset / wrDlgUnitsPerMm);
}

// The frame offers what the connector allows for its pen; "..." opens the pen dialog with it.
void TwrPropsDlg::fillPenFrame() {
    TstyleOptions options;
    wr_->styleOptions(options);
    penFrame->setPen(wr_->pen.get(), options);
}

void TwrPropsDlg::fillForm() {
    i2rcmGrpBox->setVisible(!isDistance() && wr_->routing == 0);
    const bool taper = wr_->hasTaper();
    i2StyleGrpCBox->setCurrentIndex(taper ? 1 : 0);
    fillStyleBox();
    taperRevBtn->setVisible(taper);
    i2rcmHelpBtn->setHelpTitle(i2rcmGrpBox->title());
    i2rcmHelpBtn->clearHelpText();
    i2rcmHelpBtn->addHelpTextUnderlined(taper ? 144 : 143);
    i2rcmHelpBtn->addHelpText(119);
    i2rcmHelpBtn->addHelpBreak();
    i2rcmHelpBtn->addHelpText(145);
}

void TwrPropsDlg::fillStyleBox() {
    const TpenEffectTaper* taper = wrDlgTaper(*wr_);
    i2StyleCBox->clear();
    if (taper)
        for (const char* s : wrDlgTaperForms) i2StyleCBox->addItem(s);
    else
        for (const char* s : wrDlgUniformForms) i2StyleCBox->addItem(s);
    int index = -1;
    if (wr_->lineStyle == 0)
        index = taper && taper->isCallout() ? wrDlgCalloutForm : 0;
    else if (wr_->lineStyle == 2)
        index = std::clamp<int>(wr_->curveSide, 0, 2) + 1;
    i2StyleCBox->setCurrentIndex(index);
}

// "Straight" is the plain line, the wavy and organic forms the curve with its variant, and
// "Callout" the plain line of a tapered callout.
void TwrPropsDlg::applyStyle(int index) {
    if (index < 0) return;
    TpenEffectTaper* taper = wrDlgTaper(*wr_);
    if (index == 0 || (taper && index == wrDlgCalloutForm))
        wr_->setLineStyle(0, true);
    else
        wr_->setCurveSide(uint8_t(std::clamp(index - 1, 0, 2)));
    if (taper) taper->setCallout(index == wrDlgCalloutForm);
    wr_->shapePts.reset();
    wr_->dirty = true;
    fillForm();
    refreshView();
}

void TwrPropsDlg::fillOther() {
    const bool step = wr_->routing == 1;
    pages->setTabVisible(pages->indexOf(otherTS), step);
    emTwigCBox->clear();
    emTwigCBox->addItem("None");
    emTwigCBox->addItem("Dot");
    emTwigCBox->setCurrentIndex(wr_->mergeMode != 0 ? 1 : 0);
    setPrefBtnCaption(emTwigAsVxDefaultBtn, step && vx && wr_->mergeMode == vx->connectorTMarker);
    otherHelpBtn->setHelpTitle(pages->tabText(pages->indexOf(otherTS)));
    otherHelpBtn->clearHelpText();
    otherHelpBtn->addHelpText(237);
    otherHelpBtn->addHelpText(238);
}

void TwrPropsDlg::fillCorners() {
    i3rcmGrpBox->setVisible(wr_->routing == 1);
    i3penHelpBtn->setVisible(wr_->routing == 1);
    i3penHelpBtn->setHelpTitle(pages->tabText(pages->indexOf(penTS)));
    i3penHelpBtn->clearHelpText();
    for (int32_t id : {109, 238, 1000, 145, 1000, 150}) {
        if (id == 1000)
            i3penHelpBtn->addHelpBreak();
        else
            i3penHelpBtn->addHelpText(id);
    }
    const uint8_t s = wr_->lineStyle;
    i3rcmCBox->setCurrentIndex(s == 1 ? 1 : s == 3 ? 2 : 0);
    const bool withRadius = s == 1 || s == 3;
    radiusEd->setVisible(withRadius);
    if (withRadius && !radiusEd->hasFocus()) radiusEd->setValue(wr_->cornerRadius / wrDlgUnitsPerMm);
    setPrefBtnCaption(i3rcmAsVxDefaultBtn, wr_->hasDefaultLineStyle());
}

void TwrPropsDlg::fillGap(TvxDropDown* box, uint8_t end) {
    const uint8_t mode = end == 0 ? wr_->startLeadMode : wr_->endLeadMode;
    const double mm = (end == 0 ? wr_->startLead : wr_->endLead) / wrDlgUnitsPerMm;
    int index = -1;
    if (mode == 0)
        index = 0;
    else
        for (size_t i = 0; i < gapValues.size(); ++i)
            if (std::abs(gapValues[i] - mm) <= 1e-7) index = int(i) + 1;
    box->setCurrentIndex(index);
    // A gap keeps an end off its object; a free end has nothing to keep off.
    box->setEnabled(wr_->objOf(end) != nullptr);
}

void TwrPropsDlg::fillArrows() {
    const bool gaps = !isDistance();
    for (QWidget* w : {static_cast<QWidget*>(LGapLbl), static_cast<QWidget*>(RGapLbl),
                       static_cast<QWidget*>(LGapCBox), static_cast<QWidget*>(RGapCBox)})
        w->setVisible(gaps);
    const bool leftRight = wr_->arrowSide(true) == 0;
    LArrowGrpBox->setTitle(leftRight ? "Left Arrow" : "Top Arrow");
    RArrowGrpBox->setTitle(leftRight ? "Right Arrow" : "Bottom Arrow");
    fillGap(LGapCBox, endOfGroup(true));
    fillGap(RGapCBox, endOfGroup(false));
    for (bool first : {true, false}) {
        const uint8_t end = endOfGroup(first);
        std::unique_ptr<TLineArrow>& slot = end == 0 ? wr_->startArrow : wr_->endArrow;
        if (!slot) {
            slot = std::make_unique<TLineArrow>();
            slot->fitToPen(*wr_->pen);
            madeArrow_[end] = true;
        }
        TarrowFrame* frame = first ? LArrowFrame : RArrowFrame;
        frame->bind(slot.get(), end);
        // The colour buttons offer the connector's pen colours among their recent colours.
        frame->addPenColors(*wr_->pen);
        penFrame->setEndCovered(end, TLineArrow::hasHead(slot.get()));
        // A merged end is drawn by the connector that leads the merge.
        frame->setEnabled(!wr_->endMerged(end));
    }
}

void TwrPropsDlg::arrowChanged(bool newType) {
    if (newType) penFrame->updateControls();
    wr_->dirty = true;
    refreshView();
}

void TwrPropsDlg::applyGap(bool first, int index) {
    const uint8_t end = endOfGroup(first);
    uint8_t& mode = end == 0 ? wr_->startLeadMode : wr_->endLeadMode;
    double& lead = end == 0 ? wr_->startLead : wr_->endLead;
    if (index <= 0) {
        mode = 0;
        lead = 0;
    } else {
        mode = 1;
        lead = gapValues[size_t(std::min<int>(index, int(gapValues.size()))) - 1] * wrDlgUnitsPerMm;
    }
    wr_->dirty = true;
    refreshView();
}

void TwrPropsDlg::fillLabel() {
    QVisibleChkBox->setCheckedSilently(wr_->qVisible());
    distValueChkBox->setVisible(isDistance() || wr_->routing == 0);
    distValueChkBox->setCheckedSilently(wr_->lengthLabel != nullptr);
    distValueBtn->setVisible(!distValueChkBox->isHidden());
    distValueBtn->setEnabled(wr_->lengthLabel != nullptr);
    labelHelpBtn->setVisible(!distValueChkBox->isHidden());
    labelHelpBtn->setHelp(pages->tabText(pages->indexOf(textTS)), 110);
    LinesPlacingCBox->setCurrentIndex(wr_->labelOption == 1 ? 1 : 0);
    qSideCBox->clear();
    const uint8_t side = wr_->labelAnchor.side;
    if (isDistance()) {
        for (const char* s : {"Side A", "On Broken Line", "Side B"}) qSideCBox->addItem(s);
        qSideCBox->setCurrentIndex(side == 0 ? 0 : side == 1 ? 2 : 1);
    } else if (wr_->routing == 0) {
        for (const char* s : {"Side A", "On Broken Line", "On Line", "Side B"}) qSideCBox->addItem(s);
        qSideCBox->setCurrentIndex(side == 0 ? 0 : side == 1 ? 3 : wr_->noGap ? 2 : 1);
    } else {
        for (const char* s : {"Side A", "On Line", "Side B"}) qSideCBox->addItem(s);
        qSideCBox->setCurrentIndex(side == 0 ? 0 : side == 1 ? 2 : 1);
    }
    horizQChkBox->setCheckedSilently(wr_->labelAnchor.flag == 0);
    fillSegment();
}

void TwrPropsDlg::fillSegment() {
    const TlabelAnchor& a = wr_->labelAnchor;
    qSegGrpBox->setVisible(wr_->routing == 1);
    const uint8_t group = wrDlgSegGroup(a.kind);
    qSegCBox->setCurrentIndex(group == 4 ? 1 : group == 8 ? 4 : group == 0 ? 0 : a.index > 0 ? 2 : 3);
    qRelSegCBox->setVisible(wr_->routing == 1 && group == 12);
    if (group == 12) qRelSegCBox->setCurrentIndex(std::clamp(std::abs(a.index), 1, 9) - 1);
    const bool other = a.kind % 4 == 3;
    qOffsetCBox->setCurrentIndex(other ? 1 : 0);
    qOffsetEd->setVisible(other);
    qOffsetRangeLbl->setVisible(other);
    if (other && !qOffsetEd->hasFocus()) qOffsetEd->setValue(a.at * 100);
}

void TwrPropsDlg::applyLabelSide(int index) {
    // (side, on unbroken line) of each entry by kind.
    struct Choice {
        uint8_t side;
        bool unbroken;
    };
    static constexpr Choice distance[] = {{0, false}, {2, false}, {1, false}};
    static constexpr Choice straight[] = {{0, false}, {2, false}, {2, true}, {1, false}};
    static constexpr Choice step[] = {{0, false}, {2, true}, {1, false}};
    const Choice* table = isDistance() ? distance : wr_->routing == 0 ? straight : step;
    const int count = isDistance() || wr_->routing != 0 ? 3 : 4;
    if (index < 0 || index >= count) return;
    wr_->setLabelSide(table[index].side, !table[index].unbroken);
    wr_->placeText();
    refreshView();
}

void TwrPropsDlg::done(int result) {
    if (!closed_ && wr_) {
        closed_ = true;
        // An end that had no symbol and got no head keeps none.
        for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
            std::unique_ptr<TLineArrow>& slot = end == 0 ? wr_->startArrow : wr_->endArrow;
            if (madeArrow_[end] && slot && !TLineArrow::hasHead(slot.get())) slot.reset();
        }
        // The connector settles its route, ends and label after the changes.
        wr_->validateSettings(true, false);
        wr_->dirty = true;
        wr_->changed();
    }
    TvxDlg::done(result);
}

void TwrPropsDlg::closeEvent(QCloseEvent* event) { TvxDlg::closeEvent(event); }

namespace {
const bool wrPropsDlgInstalled = (
    wrHooks().propertiesDialog = [](Twr& w) { showDlgWith<TwrPropsDlg>(w, &TwrPropsDlg::setConnector); }, true);
}  // namespace

}  // namespace trevix
