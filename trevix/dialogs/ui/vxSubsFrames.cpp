// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsGrid.h"
#pragma pop_macro("slots")

#include "trevix/dialogs/ui/vxSubsFrames.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxTrDecoDlg.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

constexpr int subsFrameSpacingEntries = 30;

void subsFrameFillSpacing(TvxDropDown* box) {
    box->clear();
    box->addItem("Auto");
    for (int i = 1; i <= subsFrameSpacingEntries; ++i) box->addItem(QString::number(i));
    box->setMaxVisibleItems(13);
}

TvxDlg* subsFrameDialogOf(QWidget* w) { return qobject_cast<TvxDlg*>(w->window()); }

}  // namespace

// ---- spacing of one sub-object

TPNSubSpacingFrame::TPNSubSpacingFrame(QWidget* parent) : QWidget(parent) {
    auto* l = frameColumn(this, "TPNSubSpacingFrame");
    GrpBox = titledGroupBox(this, "Minimum distance to other sub-objects");
    preSpacingCBox = new TvxDropDown(GrpBox);
    nextSpacingCBox = new TvxDropDown(GrpBox);
    subsFrameFillSpacing(preSpacingCBox);
    subsFrameFillSpacing(nextSpacingCBox);
    auto* preLabel = captionLabel(GrpBox, "Top");
    auto* nextLabel = captionLabel(GrpBox, "Bottom");
    multiChangeBtn = captionedButton(GrpBox, "Multi-change");
    multiChangeBtn->setMinimumWidth(multiChangeBtn->fontMetrics().horizontalAdvance("Multi-change") + 16);
    helpBtn = new TvxHelpBtn(GrpBox);
    helpBtn->setHelpTitle(GrpBox->title());
    helpBtn->addHelpText(85);
    auto* gl = new QVBoxLayout(GrpBox);
    gl->addWidget(frameRowOf(GrpBox, {preSpacingCBox, preLabel, helpBtn}));
    gl->addWidget(frameRowOf(GrpBox, {nextSpacingCBox, nextLabel, multiChangeBtn}));
    l->addWidget(GrpBox);
    l->addStretch();
    preSpacingCBox->onIndexChosen = [this](TvxComboBox*, int i) { chosen(true, i); };
    nextSpacingCBox->onIndexChosen = [this](TvxComboBox*, int i) { chosen(false, i); };
    connect(multiChangeBtn, &QPushButton::clicked, this, [this] {
        if (!obj_) return;
        TsubSpaceDlg dlg(this);
        dlg.initDlg();
        dlg.setWindowTitle(GrpBox->title());
        dlg.setup(*obj_);
        dlg.showModalReplacing(subsFrameDialogOf(this));
        fill();
        if (onChange) onChange();
    });
}

TPNSubSpacingFrame::~TPNSubSpacingFrame() = default;

int TPNSubSpacingFrame::indexOfSteps(int steps) { return std::clamp(steps - 1, 0, subsFrameSpacingEntries); }

int TPNSubSpacingFrame::stepsOfIndex(int index) { return index <= 0 ? 0 : index + 1; }

void TPNSubSpacingFrame::bind(T2obj* obj) {
    obj_ = obj;
    fill();
}

void TPNSubSpacingFrame::fill() {
    if (!obj_) return;
    preSpacingCBox->setCurrentIndex(indexOfSteps(obj_->spaceBeforeSteps));
    nextSpacingCBox->setCurrentIndex(indexOfSteps(obj_->spaceAfterSteps));
}

void TPNSubSpacingFrame::chosen(bool pre, int index) {
    if (!obj_ || index < 0) return;
    (pre ? obj_->spaceBeforeSteps : obj_->spaceAfterSteps) = uint8_t(stepsOfIndex(index));
    obj_->changed();
    if (T2obj* parent = obj_->treeParent()) parent->changed();
    if (onChange) onChange();
}

// ---- many spacings at once

namespace {

// The millimetres a spacing list entry stands for ("Auto" 0); below -0.1 for "Any".
double subSpaceValueOf(int index, bool withAny) {
    if (withAny) {
        if (index <= 0) return -1;
        --index;
    }
    return TPNSubSpacingFrame::stepsOfIndex(index) * 0.3;
}

void subSpaceCollectSubs(T2obj* obj, std::vector<T2obj*>& out) {
    auto* tree = dynamic_cast<TosTree*>(obj);
    if (!tree) return;
    for (int32_t i = 0; i < tree->subCount(); ++i)
        if (T2obj* s = tree->sub(i)) {
            out.push_back(s);
            subSpaceCollectSubs(s, out);
        }
}

}  // namespace

TsubSpaceDlg::TsubSpaceDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("TsubSpaceDlg");
    resize(270, 153);
    auto* l = new QVBoxLayout(this);
    fromCBox = new TvxDropDown(this);
    toCBox = new TvxDropDown(this);
    regionCBox = new TvxDropDown(this);
    fromCBox->addItem("Any");
    for (TvxDropDown* box : {fromCBox, toCBox}) {
        box->addItem("Auto");
        for (int i = 1; i <= subsFrameSpacingEntries; ++i) box->addItem(QString::number(i));
        box->setMaxVisibleItems(13);
    }
    auto labelled = [this](const char* caption, QWidget* w) {
        auto* lbl = captionLabel(this, caption);
        return frameRowOf(this, {lbl, w});
    };
    l->addWidget(labelled("Old", fromCBox));
    l->addWidget(labelled("New", toCBox));
    l->addWidget(labelled("Apply change to", regionCBox));
    applyBtn = captionedButton(this, "Apply");
    applyBtn->setMinimumWidth(applyBtn->fontMetrics().horizontalAdvance("Apply") + 16);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    l->addLayout(rowOf({applyBtn, nullptr, closeDlgBtn}));
}

void TsubSpaceDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(applyBtn, &QPushButton::clicked, this, [this] { apply(); });
}

void TsubSpaceDlg::setup(T2obj& obj) {
    obj_ = &obj;
    regionCBox->clear();
    auto* parent = dynamic_cast<TosTree*>(obj.treeParent());
    if (parent && parent->subCount() > 1) regionCBox->addItem("All siblings (up/down)", int(regionSiblings));
    auto* tree = dynamic_cast<TosTree*>(&obj);
    if (tree && (tree->hasSubs() || dynamic_cast<TosPanel*>(&obj) || dynamic_cast<TosGrid*>(&obj)))
        regionCBox->addItem("All descendants (right)", int(regionDescendants));
    regionCBox->addItem("All objects in doc", int(regionDoc));
    regionCBox->setCurrentIndex(0);
    fromCBox->setCurrentIndex(0);
    toCBox->setCurrentIndex(0);
}

void TsubSpaceDlg::apply() {
    if (!obj_ || regionCBox->currentIndex() < 0) return;
    const double from = subSpaceValueOf(fromCBox->currentIndex(), true);
    const double to = subSpaceValueOf(toCBox->currentIndex(), false);
    std::vector<T2obj*> targets;
    switch (regionCBox->currentData().toInt()) {
        case regionSiblings: subSpaceCollectSubs(obj_->treeParent(), targets); break;
        case regionDescendants: subSpaceCollectSubs(obj_, targets); break;
        default:
            if (auto* doc = obj_->foc(); doc && doc->layers)
                for (int32_t i = 0; i < doc->layers->count(); ++i) {
                    T2obj* o = doc->layers->obj(i);
                    if (o && !o->treeParent()) subSpaceCollectSubs(o, targets);
                }
            break;
    }
    if (regionCBox->currentData().toInt() == regionSiblings) {
        // Only the siblings themselves, not their own sub-objects.
        std::vector<T2obj*> direct;
        if (auto* parent = dynamic_cast<TosTree*>(obj_->treeParent()))
            for (int32_t i = 0; i < parent->subCount(); ++i) direct.push_back(parent->sub(i));
        targets = direct;
    }
    for (T2obj* o : targets) {
        if (!o) continue;
        const uint8_t before = o->spaceBeforeSteps, after = o->spaceAfterSteps;
        o->replaceSpacing(from, to);
        if (o->spaceBeforeSteps == before && o->spaceAfterSteps == after) continue;
        o->changed();
        if (T2obj* parent = o->treeParent()) parent->changed();
    }
    // The opening dialog is hidden behind this one: the doc shows the new spacings now.
    repaintCurrentView();
}

// ---- a tree's sub-objects

double TsubsFrame::indentOf(int index) {
    switch (index) {
        case 1: return TosTree::minWidth();
        case 2: return 18 * TvxSysBase::unitsPerPt;
        case 3: return 28 * TvxSysBase::unitsPerPt;
        default: return 0;
    }
}

TsubsFrame::TsubsFrame(QWidget* parent) : QWidget(parent) {
    auto* l = frameColumn(this, "TsubsFrame");
    frameBtn = captionedButton(this, "Sub-frame");
    streakBtn = captionedButton(this, "Head-streak");
    helpBtn = new TvxHelpBtn(this);
    helpBtn->addHelpText(41);
    l->addWidget(frameRowOf(this, {frameBtn, streakBtn, helpBtn}));

    auto* fillGrpBox = titledGroupBox(this, "");
    fillCBox = dropDownList(fillGrpBox, {"Fill color", "Try tr.mode"});
    fillColorBtn = new TvxColorBtn(fillGrpBox);
    (new QVBoxLayout(fillGrpBox))->addWidget(frameRowOf(fillGrpBox, {fillCBox, fillColorBtn}));
    rbnBtn = captionedButton(this, "Rbn");
    auto* TBGrpBox = titledGroupBox(this, "Min. spacing:");
    auto* label1 = captionLabel(TBGrpBox, "Top:");
    auto* label2 = captionLabel(TBGrpBox, "Bottom:");
    topCBox = new TvxDropDown(TBGrpBox);
    bottomCBox = new TvxDropDown(TBGrpBox);
    for (TvxDropDown* box : {topCBox, bottomCBox}) {
        box->addItem("Auto");
        for (int i = 1; i <= 6; ++i) box->addItem(QString::number(i));
    }
    (new QVBoxLayout(TBGrpBox))->addWidget(frameRowOf(TBGrpBox, {label1, topCBox, label2, bottomCBox}));
    l->addWidget(frameRowOf(this, {fillGrpBox, rbnBtn, TBGrpBox}));

    indentCBox = dropDownList(this, {"No indent", "Small indent", "Medium indent", "Large indent"});
    posmaBtn = captionedButton(this, "List-markers");
    l->addWidget(frameRowOf(this, {indentCBox, posmaBtn}));
    l->addStretch();

    frameOnColor(fillColorBtn, [this](uint32_t c) {
        if (filling_ || !tree_) return;
        tree_->setBackgroundColor(c);
        fill();
        tree_->changed();
        notify();
    });
    fillCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || !tree_ || i < 0) return;
        tree_->subFillMode = uint8_t(i == 1 ? 1 : 0);
        tree_->changed();
        notify();
    };
    auto spacing = [this](bool top, int index) {
        if (filling_ || !tree_ || index < 0) return;
        // The tree keeps half millimetres: an entry of n millimetres is stored as 2n.
        if (top)
            tree_->setGapAboveSubs(index);
        else
            tree_->setGapBelowSubs(index);
        notify();
    };
    topCBox->onIndexChosen = [spacing](TvxComboBox*, int i) { spacing(true, i); };
    bottomCBox->onIndexChosen = [spacing](TvxComboBox*, int i) { spacing(false, i); };
    indentCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || !tree_ || i < 0) return;
        tree_->setIndent(indentOf(i));
        notify();
    };
    connect(posmaBtn, &QPushButton::clicked, this, [this] {
        if (!tree_) return;
        tree_->listMarkerDialog();
        notify();
    });
    connect(streakBtn, &QPushButton::clicked, this, [this] { openDecoration("Head-Streak"); });
    connect(frameBtn, &QPushButton::clicked, this, [this] { openDecoration("Sub-Frame"); });
    connect(rbnBtn, &QPushButton::clicked, this, [this] { openDecoration("Sub-Ribbon"); });
}

TsubsFrame::~TsubsFrame() = default;

void TsubsFrame::bind(TosTree* tree) {
    tree_ = tree;
    fill();
}

void TsubsFrame::fill() {
    if (!tree_) return;
    filling_ = true;
    tree_->resolveStyle();
    const TfillStyle* f = tree_->resolvedFace ? tree_->resolvedFace->fill.get() : nullptr;
    fillCBox->setCurrentIndex(tree_->subFillMode == 1 ? 1 : 0);
    frameShowColor(fillColorBtn, f && f->kind == fkColor ? f->color : 0, false);
    topCBox->setCurrentIndex(std::min<int>(tree_->gapAboveSubs / 2, topCBox->count() - 1));
    bottomCBox->setCurrentIndex(std::min<int>(tree_->gapBelowSubs / 2, bottomCBox->count() - 1));
    // An indent that is none of the entries leaves the list as it was.
    for (int i = 0; i < indentCBox->count(); ++i) {
        const double tolerance = i == 0 ? 1e-7 : 0.01;
        if (std::abs(double(tree_->indent) - indentOf(i)) <= tolerance) {
            indentCBox->setCurrentIndex(i);
            break;
        }
    }
    filling_ = false;
}

void TsubsFrame::openDecoration(const QString& page) {
    if (!tree_) return;
    TtrDecoDlg dlg(this);
    dlg.initDlg();
    dlg.bind(*tree_);
    for (int i = 0; i < dlg.pages->count(); ++i)
        if (dlg.pages->tabText(i) == page) dlg.pages->setCurrentIndex(i);
    dlg.showModalReplacing(subsFrameDialogOf(this));
    fill();
    notify();
}

void TsubsFrame::notify() {
    if (onChange) onChange();
}

}  // namespace trevix
