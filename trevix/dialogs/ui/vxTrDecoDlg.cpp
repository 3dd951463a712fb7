#include "trevix/dialogs/ui/vxTrDecoDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

constexpr double trDecoMm = TvxSysBase::unitsPerMm;
constexpr double trDecoStrengths[] = {0.5 * trDecoMm, 0.75 * trDecoMm, 1.0 * trDecoMm};
constexpr uint8_t trDecoTopSpacing = 1;
constexpr uint32_t trDecoDefaultFrameColor = 0xFFC0C0C0;

}  // namespace

TtrDecoDlg::TtrDecoDlg(QWidget* parent) : TpagedDlg(parent, "trDecoDlg", "Tree Decoration   (Ctrl+E)") {

    streakTS = new QWidget;
    streakCBox = dropDownList(streakTS, {"None", "Straight", "Wavy 1", "Wavy 2", "Wavy 3", "Wavy 4", "Top spacing"});
    strengthCBox = dropDownList(streakTS, {"Strength 1", "Strength 2", "Strength 3"});
    streakColorBtn = new TvxColorBtn(streakTS);
    colorIdCBox = dropDownList(streakTS, {"Uniform", "Auto"});
    streakHelpBtn = new TvxHelpBtn(streakTS);
    setRowOf(streakTS, {streakCBox, strengthCBox, streakColorBtn, colorIdCBox, nullptr, streakHelpBtn});
    pages->addTab(streakTS, "Head-Streak");

    frameTS = new QWidget;
    frameTypeCBox = dropDownList(frameTS, {"None (or support)", "Thin", "Thick"});
    frameModeCBox = dropDownList(frameTS, {"Color", "Intensity"});
    frameColorBtn = new TvxColorBtn(frameTS);
    frameHelpBtn = new TvxHelpBtn(frameTS);
    setRowOf(frameTS, {frameTypeCBox, frameModeCBox, frameColorBtn, nullptr, frameHelpBtn});
    pages->addTab(frameTS, "Sub-Frame");

    addCloseRow(rows_);
}

double TtrDecoDlg::strengthWidth(int index) const {
    const double w = trDecoStrengths[std::clamp(index, 0, 2)];
    return tree_->decorKind == trDecoTopSpacing ? 2 * w : w;
}

void TtrDecoDlg::setEvents() {
    TpagedDlg::setEvents();
    streakCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        const uint8_t style = streakStyles[i];
        // The width goes by the entry's place in the list.
        double width = i == 0 ? trDecoStrengths[0] : i == 1 ? trDecoStrengths[1] : trDecoStrengths[2];
        if (style == trDecoTopSpacing) width *= 2;
        const double before = tree_->decorHeight();
        tree_->setDecoration(style, width);
        if (tree_->decorPen) tree_->decorPen->width = width;
        tree_->applyDecorEffect();
        if (tree_->decorHeight() != before) tree_->boxChanged = 1;
        fillStreak();
        treeChanged();
    };
    strengthCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || !tree_->decorPen) return;
        tree_->setDecoration(tree_->decorKind, strengthWidth(i));
        tree_->applyDecorEffect();
        fillStreak();
        treeChanged();
    };
    frameOnColor(streakColorBtn, [this](uint32_t c) {
        if (!tree_->decorPen || c == 0 || c == tree_->decorPen->mainColor()) return;
        tree_->decorPen->dropFill();
        tree_->decorPen->setColor(c);
        tree_->applyDecorEffect();
        treeChanged();
    });
    colorIdCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || !tree_->decorPen) return;
        tree_->decorPenEffect = int16_t(i);
        if (i == 0) {
            // A uniform streak is a plain pen of the colour it shows.
            const uint32_t c = tree_->decorPen->mainColor();
            tree_->decorPen->dropFill();
            tree_->decorPen->setColor(c);
        } else {
            tree_->applyDecorEffect();
        }
        treeChanged();
    };
    frameTypeCBox->onIndexChosen = [this](TvxComboBox*, int) { applyFrame(0); };
    frameModeCBox->onIndexChosen = [this](TvxComboBox*, int) { applyFrame(0); };
    frameOnColor(frameColorBtn, [this](uint32_t c) { applyFrame(c); });
}

void TtrDecoDlg::bind(TosTree& tree) {
    tree_ = &tree;
    streakHelpBtn->setHelpTitle("Head-Streak");
    streakHelpBtn->addHelpText(154);
    frameHelpBtn->setHelpTitle("Sub-Frame");
    frameHelpBtn->addHelpText(153);
    fillStreak();
    fillFrame();
}

void TtrDecoDlg::fillStreak() {
    filling_ = true;
    streakCBox->setCurrentIndex(std::max(0, tableIndex(streakStyles, tree_->decorKind)));
    const TpenStyle* pen = tree_->decorKind != 0 ? tree_->decorPen.get() : nullptr;
    strengthCBox->setVisible(pen != nullptr);
    streakColorBtn->setVisible(pen != nullptr);
    colorIdCBox->setVisible(pen && (tree_->decorPenEffect == 0 || tree_->decorPenEffect == 1));
    if (pen) {
        int strength = -1;
        for (int i = 0; i < 3; ++i)
            if (std::abs(strengthWidth(i) - pen->width) < 1e-7) strength = i;
        strengthCBox->setCurrentIndex(strength);
        frameShowColor(streakColorBtn, pen->mainColor(), false);
        colorIdCBox->setCurrentIndex(tree_->decorPenEffect == 0 ? 0 : 1);
    }
    filling_ = false;
}

void TtrDecoDlg::fillFrame() {
    filling_ = true;
    const uint8_t kind = tree_->linesKind;
    const TpenStyle* pen = kind > 1 ? tree_->linesPen.get() : nullptr;
    frameTypeCBox->setCurrentIndex(!pen ? 0 : std::abs(pen->width - thinFrame) < 1e-7 ? 1 : 2);
    frameModeCBox->setVisible(pen != nullptr);
    frameModeCBox->setCurrentIndex(kind == 3 ? 1 : 0);
    frameColorBtn->setVisible(pen && kind == 2);
    if (pen) frameShowColor(frameColorBtn, pen->color, false);
    filling_ = false;
}

// The whole sub-frame from the controls; color, when not 0, is the colour just chosen.
void TtrDecoDlg::applyFrame(uint32_t color) {
    if (filling_) return;
    const int type = frameTypeCBox->currentIndex();
    if (type <= 0) {
        tree_->setLines(1, 0);
    } else {
        const uint8_t kind = frameModeCBox->currentIndex() == 1 ? 3 : 2;
        if (color == 0) color = !frameColorBtn->isHidden() ? frameColorOf(frameColorBtn) : trDecoDefaultFrameColor;
        if (color == 0) color = trDecoDefaultFrameColor;
        const double width = type == 1 ? thinFrame : 2 * thinFrame;
        const TpenStyle* pen = tree_->linesPen.get();
        if (pen && tree_->linesKind == kind && pen->width == width && pen->color == color) return;
        tree_->setLines(kind, width);
        tree_->linesPen->setColor(color);
    }
    fillFrame();
    treeChanged();
}

void TtrDecoDlg::treeChanged() { objectChanged(*tree_); }

void TtrDecoDlg::done(int result) {
    // A tree without a streak keeps no streak pen.
    if (tree_ && tree_->decorKind == 0 && tree_->decorPen) tree_->decorPen.reset();
    TvxDlg::done(result);
}

namespace {
const bool trDecoDlgInstalled = (
    objectUi().treeDecorationDialog =
        [](T2obj& obj) {
            if (auto* tree = dynamic_cast<TosTree*>(&obj)) showBoundDlg<TtrDecoDlg>(*tree);
        },
    true);
}  // namespace

}  // namespace trevix
