#include "trevix/dialogs/ui/vxTrDecoDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxColorGrid.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

constexpr double trDecoMm = TvxSysBase::unitsPerMm;
constexpr double trDecoStrengths[] = {0.5 * trDecoMm, 0.75 * trDecoMm, 1.0 * trDecoMm};
constexpr uint8_t trDecoTopSpacing = 1;
constexpr uint32_t trDecoDefaultFrameColor = 0xFFC0C0C0;
// The colour the program gives a ribbon of automatic colour.
constexpr uint32_t trDecoAutoRibbonColor = 0xFFC0C0C0;
constexpr uint8_t trDecoRibbonAuto = 1;

// The sub-frame's colours, and the ribbon's, as red, green, blue.
constexpr uint8_t trDecoFrameColors[24][3] = {
    {156, 187, 243}, {100, 149, 237}, {175, 149, 228}, {147, 112, 219}, {255, 163, 209}, {255, 105, 180},
    {246, 208, 76},  {255, 165, 0},   {218, 165, 32},  {255, 99, 71},   {255, 0, 0},     {220, 20, 60},
    {177, 202, 147}, {164, 193, 129}, {143, 188, 143}, {60, 179, 113},  {210, 188, 140}, {188, 156, 85},
    {162, 154, 130}, {192, 192, 192}, {169, 169, 169}, {128, 128, 128}, {152, 164, 177}, {112, 128, 144}};
constexpr uint8_t trDecoRibbonColors[32][3] = {
    {201, 218, 249}, {183, 206, 247}, {173, 216, 230}, {135, 206, 250}, {153, 185, 243}, {100, 149, 237},
    {211, 198, 241}, {175, 149, 228}, {147, 112, 219}, {255, 182, 193}, {255, 105, 180}, {231, 208, 79},
    {255, 189, 68},  {255, 165, 0},   {218, 165, 32},  {255, 99, 71},   {255, 0, 0},     {220, 20, 60},
    {177, 202, 147}, {143, 188, 143}, {120, 170, 48},  {107, 142, 35},  {102, 205, 170}, {74, 178, 127},
    {222, 206, 171}, {210, 188, 140}, {188, 156, 85},  {162, 154, 130}, {192, 192, 192}, {189, 195, 204},
    {169, 169, 169}, {171, 181, 191}};

Tcolor32 trDecoOpaque(const uint8_t (&rgb)[3]) {
    return 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
}

// A grid of rows x columns swatches, every cell without a value of its own.
TvxColorGrid* trDecoGrid(QWidget* parent, int rows, int columns) {
    auto* g = new TvxColorGrid(parent);
    g->setColCount(columns);
    g->setRowCount(rows);
    g->setVisibleRows(rows);
    return g;
}

}  // namespace

TtrDecoDlg::TtrDecoDlg(QWidget* parent) : TpagedDlg(parent, "trDecoDlg", "Tree Decoration   (Ctrl+E)") {

    streakTS = new QWidget;
    streakCBox = dropDownList(streakTS, {"None", "Straight", "Wavy 1", "Wavy 2", "Wavy 3", "Wavy 4", "Top spacing"});
    strengthCBox = dropDownList(streakTS, {"Strength 1", "Strength 2", "Strength 3"});
    streakColorBtn = new TvxColorBtn(streakTS);
    colorIdCBox = dropDownList(streakTS, {"Uniform", "Auto"});
    streakHelpBtn = new TvxHelpBtn(streakTS);
    streakGrid = trDecoGrid(streakTS, 8, 4);
    for (int32_t id = 1; id <= 32; ++id) streakGrid->addCell(-1, argbToColor(decorPaletteColor(id)));
    {
        auto* column = new QVBoxLayout(streakTS);
        column->addWidget(frameRowOf(streakTS, {streakCBox, strengthCBox, streakColorBtn, colorIdCBox, streakHelpBtn}));
        column->addWidget(streakGrid, 0, Qt::AlignLeft);
        column->addStretch();
    }
    pages->addTab(streakTS, "Head-Streak");

    frameTS = new QWidget;
    frameTypeCBox = dropDownList(frameTS, {"None (or support)", "Thin", "Thick"});
    frameModeCBox = dropDownList(frameTS, {"Color", "Intensity"});
    frameColorBtn = new TvxColorBtn(frameTS);
    frameHelpBtn = new TvxHelpBtn(frameTS);
    frameGrid = trDecoGrid(frameTS, 6, 4);
    for (const auto& rgb : trDecoFrameColors) frameGrid->addCell(-1, argbToColor(trDecoOpaque(rgb)));
    {
        auto* column = new QVBoxLayout(frameTS);
        column->addWidget(frameRowOf(frameTS, {frameTypeCBox, frameModeCBox, frameColorBtn, frameHelpBtn}));
        column->addWidget(frameGrid, 0, Qt::AlignLeft);
        column->addStretch();
    }
    pages->addTab(frameTS, "Sub-Frame");

    ribbonTS = new QWidget;
    ribbonWidthCBox = dropDownList(ribbonTS, {"None", "Width 1", "Width 2", "Width 3", "Width 4"});
    ribbonCoverCBox = dropDownList(ribbonTS, {"Inside subframe", "Cover subframe", "Cover subframe-left"});
    ribbonHelpBtn = new TvxHelpBtn(ribbonTS);
    ribbonFillFrame = new TfillStyleFrame(ribbonTS);
    ribbonFillFrame->onKindItemAdded = [](TfillStyleFrame* frame, int32_t kind) {
        if (kind == TfillStyleFrame::kindColor) frame->addKindItem("Auto Color", autoColorEntry);
    };
    {
        auto* column = new QVBoxLayout(ribbonTS);
        column->addWidget(frameRowOf(ribbonTS, {ribbonWidthCBox, ribbonCoverCBox, ribbonHelpBtn}));
        column->addWidget(ribbonFillFrame, 0, Qt::AlignLeft);
        column->addStretch();
    }
    pages->addTab(ribbonTS, "Sub-Ribbon");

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
    streakGrid->OnCStyleChange = [this](TvxColorGrid* g) {
        if (filling_ || !tree_->decorPen) return;
        tree_->decorPen->dropFill();
        tree_->decorPen->setColor(colorToArgb(g->getSelectedColor()));
        tree_->decorPenEffect = int16_t(!colorIdCBox->isHidden() && colorIdCBox->currentIndex() == 0 ? 0 : 1);
        tree_->applyDecorEffect();
        fillStreak();
        treeChanged();
    };
    frameGrid->OnCStyleChange = [this](TvxColorGrid* g) {
        if (!filling_) applyFrame(colorToArgb(g->getSelectedColor()));
    };
    ribbonWidthCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || i < 0) return;
        if (i == 0) {
            tree_->setRibbon(0, 0);
        } else {
            const uint8_t code = tree_->ribbonCode <= trDecoRibbonAuto ? 2 : tree_->ribbonCode;
            tree_->setRibbon(code, i * trDecoMm);
        }
        fillRibbon();
        treeChanged();
    };
    ribbonCoverCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || i < 0 || tree_->ribbonCode <= trDecoRibbonAuto) return;
        tree_->ribbonCode = coverCodes[std::clamp(i, 0, 2)];
        fillRibbon();
        treeChanged();
    };
    ribbonFillFrame->onNewLinearGradient = [this](TfillStyle& fill) {
        fill.setTwoColorLinear(0, 0xFF008000, 0xFF0000FF);
        tree_->ribbonCode = 3;
    };
    ribbonFillFrame->onKindChange = [this](TfillStyleFrame* f) {
        if (filling_) return;
        if (f->selectedKind() == autoColorEntry) {
            tree_->ribbonCode = trDecoRibbonAuto;
            tree_->ensureRibbonFill().setColor(trDecoAutoRibbonColor);
        } else if (tree_->ribbonCode == trDecoRibbonAuto) {
            tree_->ribbonCode = 2;
        }
        fillRibbon();
        treeChanged();
    };
    ribbonFillFrame->onColorChange = [this](TfillStyleFrame*) {
        if (filling_) return;
        if (tree_->ribbonCode == trDecoRibbonAuto) tree_->ribbonCode = 2;
        fillRibbon();
        treeChanged();
    };
    ribbonFillFrame->onGradientChange = [this](TfillStyleFrame*) {
        if (!filling_) treeChanged();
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
    ribbonHelpBtn->setHelp("Sub-Ribbon", 147);
    fillStreak();
    fillFrame();
    fillRibbon();
}

void TtrDecoDlg::fillRibbon() {
    filling_ = true;
    const uint8_t code = tree_->ribbonCode;
    const bool has = code != 0 && tree_->ribbonFill;
    ribbonWidthCBox->setCurrentIndex(has ? std::clamp(int(std::lround(tree_->ribbonWidth / trDecoMm)), 0, 4) : 0);
    ribbonCoverCBox->setVisible(code > trDecoRibbonAuto && tree_->linesKind > 1 && tree_->linesPen);
    if (code > trDecoRibbonAuto) ribbonCoverCBox->setCurrentIndex(std::max(0, tableIndex(coverCodes, code)));
    ribbonFillFrame->setVisible(has);
    if (has) {
        TfillStyle* fill = tree_->ribbonFill.get();
        if (code == trDecoRibbonAuto)
            ribbonFillFrame->setFillShowing(fill, TfillStyleFrame::plainKinds | (1u << TfillStyleFrame::kindLinear), autoColorEntry);
        else
            ribbonFillFrame->setFill(fill, TfillStyleFrame::plainKinds | (1u << TfillStyleFrame::kindLinear));
        if (!ribbonFillFrame->colorGrid) {
            ribbonFillFrame->showColorGrid(8, 4);
            for (const auto& rgb : trDecoRibbonColors) ribbonFillFrame->colorGrid->addCell(-1, argbToColor(trDecoOpaque(rgb)));
        }
        if (fill->kind == fkColor) ribbonFillFrame->colorGrid->selectColor(argbToColor(fill->color));
    }
    filling_ = false;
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
    streakGrid->setVisible(pen != nullptr);
    if (pen) streakGrid->selectColor(argbToColor(pen->mainColor()));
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
    frameGrid->setVisible(pen && kind == 2);
    if (pen) frameShowColor(frameColorBtn, pen->color, false);
    if (pen) frameGrid->selectColor(argbToColor(pen->color));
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
    // Nor one without a ribbon a ribbon fill.
    if (tree_ && tree_->ribbonCode == 0) tree_->setRibbon(0, 0);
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
