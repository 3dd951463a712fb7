// The item dialog's frames: the sub-pane group on the head page, the lit edge and the geometry
// of the item's frame, and the pages "Position", "Transform" and "Effect".
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxBitTreeDlg.h"
#include "trevix/dialogs/ui/vxEffectFrame.h"
#include "trevix/dialogs/ui/vxFramePages.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/dialogs/ui/vxLitEdgeFrame.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/shapes/vxFrames.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

void TbitTreeDlg::addFramePages() {
    subsBtn = captionedButton(headTS, "Sub-pane");
    insertAboveStretch(headTS, frameRowOf(headTS, {subsBtn}));
    subsGrpBox = framedGroup(headTS, "Sub-pane", subsFrame);
    insertAboveStretch(headTS, subsGrpBox);
    connect(subsBtn, &QPushButton::clicked, this, [this] { subsGrpBox->setVisible(subsGrpBox->isHidden()); });

    frameEdgeFrame = new TLitEdgeFrame(frameTS);
    insertAboveStretch(frameTS, frameEdgeFrame);

    posTS = new QWidget;
    auto* posL = new QVBoxLayout(posTS);
    posCBox = new TvxDropDown(posTS);
    posCBox->addItem("for item in free space:");
    posCBox->addItem("for item in tree:");
    posHelpBtn = new TvxHelpBtn(posTS);
    posL->addWidget(frameRowOf(posTS, {posCBox, posHelpBtn}));
    freePosPanel = new QWidget(posTS);
    auto* freeL = new QHBoxLayout(freePosPanel);
    freeL->setContentsMargins(0, 0, 0, 0);
    rangeCBox = new TvxDropDown(freePosPanel);
    rangeCBox->addItem("xRange");
    rangeCBox->addItem("yRange");
    rangeCBox->setCurrentIndex(0);
    copyRangeBtn = captionedButton(freePosPanel, "Copy");
    freeL->addWidget(rangeCBox);
    freeL->addWidget(copyRangeBtn);
    freeL->addStretch();
    posL->addWidget(freePosPanel);
    PNSubSpacingFrame = new TPNSubSpacingFrame(posTS);
    posL->addWidget(PNSubSpacingFrame);
    posL->addStretch();
    pages->addTab(posTS, "Position");
    posCBox->onIndexChosen = [this](TvxComboBox*, int i) { showPosition(i); };

    lcsTS = addNotedFramePage(pages, "Transform", "(for simple item in free space)", lcsFrame, true);
    lcsHelpBtn = new TvxHelpBtn(lcsTS);
    insertAboveStretch(lcsTS, frameRowOf(lcsTS, {lcsHelpBtn}));
    effTS = addNotedFramePage(pages, "Effect", "(for item in free space)", bgzEffectFrame, true);
}

namespace {

// What the geometry group shows for a frame kind: its caption, the labels of its number fields
// (an empty label for a field without one) and their least value.
struct TframeGeometryRow {
    uint8_t kind;
    const char* caption;
    const char* labels[4];
    int count;
    double minimum;
};

constexpr TframeGeometryRow frameGeometryRows[] = {
    {4, "Rounded corner / size", {"W", "H"}, 2, 0.2},
    {6, "Triangle", {""}, 1, 1},
    {8, "Slant deltas", {"L", "R"}, 2, -1000},
    {12, "Slant deltas", {"L", "R"}, 2, -1000},
    {9, "Slant deltas", {"B", "T"}, 2, -1000},
    {10, "Slant delta", {""}, 1, -1000},
    {11, "Slant delta", {""}, 1, -1000},
    {13, "Slant deltas", {"L", "T", "B", "R"}, 4, -1000},
    {14, "Bracket", {"Leg"}, 1, 0},
    {15, "Star {n/d}", {}, 0, 0},
    {16, "Star {n/d}", {}, 0, 0},
    {17, "Style, Max. thickness", {"L", "T", "B", "R"}, 4, 0.5},
};

const TframeGeometryRow* frameGeometryRow(uint8_t kind) {
    for (const TframeGeometryRow& row : frameGeometryRows)
        if (row.kind == kind) return &row;
    return nullptr;
}

constexpr double frameGeometryMax = 1000;
// The side of a quadrilateral or a cloud (0 left, 1 top, 2 right, 3 bottom) of each field L, T,
// B, R.
constexpr int fourFieldSides[4] = {0, 1, 3, 2};

}  // namespace

void TbitTreeDlg::addGeometryGroup() {
    geomGrpBox = titledGroupBox(frameTS, "");
    auto* grid = new QGridLayout(geomGrpBox);
    for (size_t i = 0; i < geomEd.size(); ++i) {
        geomLbl[i] = captionLabel(geomGrpBox, "");
        geomEd[i] = frameFloatEdit(geomGrpBox, 0, frameGeometryMax, 0.5);
        grid->addWidget(geomLbl[i], 0, int(2 * i));
        grid->addWidget(geomEd[i], 0, int(2 * i + 1));
    }
    bracketSideCBox = dropDownList(geomGrpBox, {"Left", "Top", "Right", "Bottom"});
    starNCBox = new TvxDropDown(geomGrpBox);
    for (uint16_t n : TframeStar::pointCounts) starNCBox->addItem("n: " + QString::number(n));
    starDCBox = new TvxDropDown(geomGrpBox);
    starTurnCBox = new TvxDropDown(geomGrpBox);
    cloudStyleCBox = new TvxDropDown(geomGrpBox);
    std::string name;
    for (int32_t style = 0; TframeCloud::cloudStyleName(style, name); ++style)
        cloudStyleCBox->addItem(QString::fromStdString(name));
    geomResetBtn = captionedButton(geomGrpBox, "Reset");
    grid->addWidget(frameRowOf(geomGrpBox, {bracketSideCBox, starNCBox, starDCBox, starTurnCBox, cloudStyleCBox}), 1,
                    0, 1, 8);
    grid->addWidget(geomResetBtn, 0, 8);
    insertAboveStretch(frameTS, geomGrpBox);
}

void TbitTreeDlg::setGeometryEvents() {
    for (TvxSpinEditFloat* ed : geomEd) frameOnValue(ed, [this](double) { applyGeometry(); });
    connect(geomResetBtn, &QPushButton::clicked, this, [this] { resetGeometry(); });
    // A choice of one frame kind goes to the item's frame while the frame is of that kind.
    auto onChoice = [this]<class Tframe, class Tvalue>(TvxDropDown* box, void (Tframe::*set)(Tvalue)) {
        box->onIndexChosen = [this, box, set](TvxComboBox*, int i) {
            auto* frame = dynamic_cast<Tframe*>(item_->frameShape.get());
            if (filling_ || !frame || i < 0) return;
            (frame->*set)(Tvalue(i));
            // Another point count takes its own first whole step, and the step list is refilled.
            if (box == starNCBox) fillGeometry();
            itemChanged();
        };
    };
    onChoice(bracketSideCBox, &TframeBracket::setBracketSide);
    onChoice(starNCBox, &TframeStar::setPointCountIndex);
    onChoice(starDCBox, &TframeStar::setDensityIndex);
    onChoice(starTurnCBox, &TframeStar::setTurnIndex);
    onChoice(cloudStyleCBox, &TframeCloud::setCloudStyle);
}

void TbitTreeDlg::fillGeometry() {
    TframeBasic* f = item_->frameShape.get();
    const TframeGeometryRow* row = f ? frameGeometryRow(f->kind()) : nullptr;
    geomGrpBox->setVisible(row != nullptr);
    if (!row) return;
    const bool wasFilling = filling_;
    filling_ = true;
    geomGrpBox->setTitle(row->caption);
    double values[4] = {0, 0, 0, 0};
    if (auto* round = dynamic_cast<TframeRoundRect*>(f); round && f->kind() == 4) {
        values[0] = round->effectiveCornerWidth();
        values[1] = round->effectiveCornerHeight();
    }
    if (auto* paper = dynamic_cast<TframePaperRect*>(f)) values[0] = paper->foldSize;
    if (auto* bracket = dynamic_cast<TframeBracket*>(f)) {
        values[0] = bracket->legLength;
        bracketSideCBox->setCurrentIndex(bracket->bracketSide < 4 ? bracket->bracketSide : -1);
    }
    if (auto* cloud = dynamic_cast<TframeCloud*>(f)) {
        for (int i = 0; i < 4; ++i) values[i] = cloud->bumps[fourFieldSides[i]].maxThickness;
        cloudStyleCBox->setCurrentIndex(cloud->cloudStyle());
    } else if (auto* sides = dynamic_cast<TframeSideForms*>(f)) {
        const uint8_t k = f->kind();
        if (k == 13)
            for (int i = 0; i < 4; ++i) values[i] = sides->sides[fourFieldSides[i]].slant;
        else if (k == 9)
            values[0] = sides->sides[3].slant, values[1] = sides->sides[1].slant;
        else
            values[0] = sides->sides[0].slant, values[1] = sides->sides[2].slant;
    }
    for (int i = 0; i < 4; ++i) {
        const bool shown = i < row->count;
        geomLbl[size_t(i)]->setVisible(shown && row->labels[i][0] != 0);
        geomEd[size_t(i)]->setVisible(shown);
        if (!shown) continue;
        geomLbl[size_t(i)]->setText(row->labels[i]);
        geomEd[size_t(i)]->rules.MinValue = row->minimum;
        geomEd[size_t(i)]->setValue(values[i]);
    }
    bracketSideCBox->setVisible(f->kind() == 14);
    cloudStyleCBox->setVisible(f->kind() == 17);
    auto* star = dynamic_cast<TframeStar*>(f);
    for (TvxDropDown* box : {starNCBox, starDCBox, starTurnCBox}) box->setVisible(star != nullptr);
    if (star) {
        starNCBox->setCurrentIndex(star->pointCountIndex());
        starDCBox->clear();
        double d = 0;
        for (int32_t i = 0; TframeStar::densityStep(star->pointCount, i, d); ++i)
            starDCBox->addItem("d: " + QString::number(d));
        starDCBox->setCurrentIndex(star->densityIndex());
        starTurnCBox->clear();
        for (int32_t i = 0; i < star->turnSteps; ++i) starTurnCBox->addItem("Turn " + QString::number(i));
        starTurnCBox->setCurrentIndex(star->turnIndex < star->turnSteps ? star->turnIndex : -1);
    }
    filling_ = wasFilling;
}

void TbitTreeDlg::applyGeometry() {
    TframeBasic* f = item_->frameShape.get();
    if (filling_ || !f) return;
    double v[4];
    for (size_t i = 0; i < 4; ++i) v[i] = double(geomEd[i]->Value());
    const uint8_t k = f->kind();
    if (auto* cloud = dynamic_cast<TframeCloud*>(f))
        cloud->setThickness(v[0], v[1], v[3], v[2]);
    else if (auto* quad = dynamic_cast<TframeQuad*>(f))
        quad->setQuadSlants(v[0], v[1], v[3], v[2]);
    else if (k == 10 || k == 11)
        static_cast<TframeSideForms*>(f)->setSlant(v[0]);
    else if (auto* sides = dynamic_cast<TframeSideForms*>(f))
        sides->setSlants(v[0], v[1]);
    else if (auto* paper = dynamic_cast<TframePaperRect*>(f))
        paper->setFoldSize(v[0]);
    else if (auto* bracket = dynamic_cast<TframeBracket*>(f))
        bracket->setLegLength(v[0]);
    else if (auto* round = dynamic_cast<TframeRoundRect*>(f); round && k == 4)
        round->setCorner(v[0], v[1]);
    else
        return;
    itemChanged();
}

void TbitTreeDlg::resetGeometry() {
    TframeBasic* f = item_->frameShape.get();
    if (!f) return;
    // The kind's defaults are those of a frame of the kind made anew.
    const std::unique_ptr<TframeBasic> fresh = createFrameOfKind(f->kind(), nullptr);
    if (auto* cloud = dynamic_cast<TframeCloud*>(f)) {
        const auto& b = static_cast<TframeCloud&>(*fresh).bumps;
        cloud->setThickness(b[0].maxThickness, b[1].maxThickness, b[2].maxThickness, b[3].maxThickness);
    } else if (auto* sides = dynamic_cast<TframeSideForms*>(f)) {
        sides->setSlant(TframeSideForms::startSlant);
    } else if (auto* paper = dynamic_cast<TframePaperRect*>(f)) {
        paper->setFoldSize(static_cast<TframePaperRect&>(*fresh).foldSize);
    } else if (auto* bracket = dynamic_cast<TframeBracket*>(f)) {
        bracket->setLegLength(static_cast<TframeBracket&>(*fresh).legLength);
    } else if (auto* round = dynamic_cast<TframeRoundRect*>(f); round && f->kind() == 4) {
        round->resetCorner();
    } else if (auto* star = dynamic_cast<TframeStar*>(f)) {
        const auto& made = static_cast<TframeStar&>(*fresh);
        star->pointCount = made.pointCount;
        star->density = made.density;
        star->setTurnIndex(0);
    } else {
        return;
    }
    fillGeometry();
    itemChanged();
}

void TbitTreeDlg::bindFramePages() {
    subsGrpBox->setVisible(item_->hasSubs());
    subsFrame->bind(item_);
    // The frame's automatic colour follows the sub-panes' colour.
    subsFrame->onChange = [this] {
        fillFrame();
        itemChanged();
    };
    PNSubSpacingFrame->bind(item_);
    PNSubSpacingFrame->onChange = [this] { itemChanged(); };
    fillPosition();
    lcsFrame->setTarget(item_);
    lcsFrame->onChange = [this] { itemChanged(); };
    lcsFrame->setEnabled(item_->canTransform());
    bgzEffectFrame->bind(item_);
    bgzEffectFrame->onChange = [this] { itemChanged(); };
}

void TbitTreeDlg::setHelpButtons() {
    auto pageTitle = [this](QWidget* page) { return pages->tabText(pages->indexOf(page)); };
    headHelpBtn->setHelpTitle("Head");
    headHelpBtn->setHelpText(40);
    frameHelpBtn->setHelpTitle(pageTitle(frameTS));
    frameHelpBtn->setHelpText(42);
    posHelpBtn->setHelpTitle(pageTitle(posTS));
    posHelpBtn->setHelpText(43);
    lcsHelpBtn->setHelpTitle(pageTitle(lcsTS));
    lcsHelpBtn->setHelpText(131);
}

void TbitTreeDlg::fillFrameEdge() {
    TframeBasic* f = item_ ? item_->frameShape.get() : nullptr;
    frameEdgeFrame->setVisible(f != nullptr);
    frameEdgeFrame->setHost({[this] {
                                 TframeBasic* fr = item_->frameShape.get();
                                 return fr ? TfaceLighting::faceMainColor(fr->face->fill.get(), fr->face->pen.get())
                                           : Tcolor32(0);
                             },
                             [this]() -> TfaceLighting* {
                                 TframeBasic* fr = item_->frameShape.get();
                                 return fr ? fr->face->lighting.get() : nullptr;
                             },
                             [this](const TfaceLighting* edge) {
                                 if (TframeBasic* fr = item_->frameShape.get())
                                     fr->face->setLighting(edge ? edge->clone() : nullptr);
                             }});
    frameEdgeFrame->onChange = [this] { itemChanged(); };
}

void TbitTreeDlg::fillPosition() {
    const bool inTree = item_->inTree() && !item_->inCell();
    posCBox->setCurrentIndex(inTree ? 1 : 0);
    showPosition(posCBox->currentIndex());
}

void TbitTreeDlg::showPosition(int index) {
    freePosPanel->setVisible(index == 0);
    PNSubSpacingFrame->setVisible(index == 1);
}

}  // namespace trevix
