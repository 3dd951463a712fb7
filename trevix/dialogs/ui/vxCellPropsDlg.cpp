// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxGridCells.h"
#pragma pop_macro("slots")

#include "trevix/dialogs/ui/vxCellPropsDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxLitEdgeFrame.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

// The drop-down order of the border kinds and what each entry sets.
struct TcellDlgBorderEntry {
    const char* caption;
    uint8_t kind;
    Tcolor32 color;
};
constexpr TcellDlgBorderEntry cellDlgBorderEntries[] = {
    {"None", 1, 0}, {"Dots", 5, 0xffc0c0c0}, {"Line", 2, 0xffc0c0c0}, {"Highlight", 3, 0xffff00ff}};
constexpr const char* cellDlgSideNames[] = {"Left", "Top", "Right", "Bottom"};
constexpr const char* cellDlgPositions[] = {"Left top (default)", "Center top", "Right top",
                                            "Left mid",           "Center mid", "Right mid",
                                            "Left bottom",        "Center bottom", "Right bottom"};

void cellDlgShowColor(TvxColorBtn* btn, Tcolor32 c, bool noColorAllowed, bool none) {
    if (auto* u = btn->user1()) {
        u->noColorAllowed = noColorAllowed;
        u->color = none ? clNone : argbToColor(c);
    }
    btn->update();
}

Tcolor32 cellDlgColorOf(TvxColorBtn* btn) {
    auto* u = btn->user1();
    return u && u->color != clNone ? colorToArgb(u->color) : 0;
}

}  // namespace

TcellPropsDlg::TcellPropsDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("cellPropsDlg");
    auto* main = new QVBoxLayout(this);
    pages = new TvxPageControl(this);
    main->addWidget(pages);

    borderPage = new QWidget;
    auto* borderL = new QGridLayout(borderPage);
    for (uint8_t s = 0; s < 4; ++s) {
        auto* lbl = captionLabel(borderPage, cellDlgSideNames[s]);
        borderKindBox[s] = new TvxDropDown(borderPage);
        for (const auto& e : cellDlgBorderEntries) borderKindBox[s]->addItem(e.caption);
        borderColorBtn[s] = new TvxColorBtn(borderPage);
        borderL->addWidget(lbl, s, 0);
        borderL->addWidget(borderKindBox[s], s, 1);
        borderL->addWidget(borderColorBtn[s], s, 2);
    }
    pages->addTab(borderPage, "Cell Border");

    marginPage = new QWidget;
    auto* marginGrp = titledGroupBox(marginPage, "Margin inside, between Borders and Backshape");
    marginBox = new TvxDropDown(marginGrp);
    marginBox->addItem("None");
    for (int i = 1; i <= 7; ++i) marginBox->addItem(QString::number(i));
    marginColorBtn = new TvxColorBtn(marginGrp);
    setRowOf(marginGrp, {marginBox, marginColorBtn});
    (new QVBoxLayout(marginPage))->addWidget(marginGrp);
    pages->addTab(marginPage, "Cell Margin");

    backPage = new QWidget;
    backShapeBox = new TvxDropDown(backPage);
    backShapeBox->addItems({"Rectangle", "Rounded rectangle"});
    cornerSizeBox = new TvxDropDown(backPage);
    for (int i = 1; i <= 10; ++i) cornerSizeBox->addItem("Corner Size: " + QString::number(i));
    auto* backPenGrp = framedGroup(backPage, "Back Pen", backPenFrame);
    auto* backFillGrp = framedGroup(backPage, "Back Fill", backFillFrame);
    objColorGrpBox = titledGroupBox(backFillGrp, "Object color:");
    spreadCBox = dropDownList(objColorGrpBox, {"Spread allowed", "Never spread"});
    changeColorBtn = captionedButton(objColorGrpBox, "Change color");
    objColorBtn = new TvxColorBtn(objColorGrpBox);
    objColorHelpBtn = new TvxHelpBtn(objColorGrpBox);
    auto* objColorL = new QGridLayout(objColorGrpBox);
    objColorL->addWidget(spreadCBox, 0, 0, 2, 1);
    objColorL->addWidget(changeColorBtn, 0, 1);
    objColorL->addWidget(objColorBtn, 1, 1);
    objColorL->addWidget(objColorHelpBtn, 0, 2, 2, 1);
    backFillGrp->layout()->addWidget(objColorGrpBox);
    backEdgeFrame = new TLitEdgeFrame(backPage);
    setRowOf(backPage, {backShapeBox, cornerSizeBox, backPenGrp, backFillGrp, backEdgeFrame});
    pages->addTab(backPage, "Cell Back");

    padPage = new QWidget;
    auto* padGrp = titledGroupBox(padPage, "Minimum Backfill before Object");
    auto* padL = new QGridLayout(padGrp);
    for (uint8_t s = 0; s < 4; ++s) {
        auto* lbl = captionLabel(padGrp, cellDlgSideNames[s]);
        padBox[s] = new TvxDropDown(padGrp);
        padBox[s]->addItems({"0", "1"});
        padL->addWidget(lbl, s, 0);
        padL->addWidget(padBox[s], s, 1);
    }
    (new QVBoxLayout(padPage))->addWidget(padGrp);
    pages->addTab(padPage, "Object-Pad");

    positionPage = new QWidget;
    auto* posGrp = titledGroupBox(positionPage, "Object-Position on Cell-Back");
    auto* posL = new QGridLayout(posGrp);
    auto* group = new QButtonGroup(posGrp);
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(cellDlgPositions[i], posGrp);
        b->setCheckable(true);
        group->addButton(b, 8 + i);
        positionBtn[size_t(i)] = b;
        posL->addWidget(b, i / 3, i % 3);
    }
    autoLayoutChkBox = captionedCheckBox(posGrp, "Auto-Layout inside object");
    posL->addWidget(autoLayoutChkBox, 3, 0, 1, 3);
    (new QVBoxLayout(positionPage))->addWidget(posGrp);
    pages->addTab(positionPage, "Object-Position");

    addCloseRow(main, &bottomHelpBtn);
    initDlg();
}

TcellPropsDlg::~TcellPropsDlg() = default;

void TcellPropsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    backPenFrame->setOnAnyChange([this](auto*) { carryPen(); });
    backFillFrame->setOnAnyChange([this](auto*) { carryFill(); });
    spreadCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || i > 1) return;
        work_->setNeverSpread(i == 1);
        carrySpread();
    };
    // "Change color" offers the colour button's choice; the colour goes to the object alone.
    connect(changeColorBtn, &QPushButton::clicked, this, [this] {
        if (auto* u = objColorBtn->user1()) u->click();
    });
    frameOnColor(objColorBtn, [this](uint32_t c) { carryObjectColor(c); });
    for (uint8_t s = 0; s < 4; ++s) {
        borderKindBox[s]->onIndexChosen = [this, s](TvxComboBox*, int i) {
            if (i < 0 || i > 3) return;
            work_->setBorder(s, cellDlgBorderEntries[i].kind, cellDlgBorderEntries[i].color);
            fillBorderSide(s);
            carryBorder(s);
        };
        if (auto* u = borderColorBtn[s]->user1())
            u->onColorChange = [this, s](bool changed) {
                if (!changed) return;
                uint8_t kind = 0;
                Tcolor32 color = 0;
                work_->getBorder(s, kind, color);
                work_->setBorder(s, kind, cellDlgColorOf(borderColorBtn[s]));
                carryBorder(s);
            };
        padBox[s]->onIndexChosen = [this, s](TvxComboBox*, int i) {
            const uint8_t bit = uint8_t(1u << s);
            work_->paddingSides = uint8_t(i == 1 ? work_->paddingSides | bit : work_->paddingSides & ~bit);
            carryPads(s);
        };
    }
    marginBox->onIndexChosen = [this](TvxComboBox*, int i) {
        work_->setMargin(i <= 0 ? 0 : 75 + (i - 1) * 37.5);
        carryMargin();
    };
    if (auto* u = marginColorBtn->user1())
        u->onColorChange = [this](bool changed) {
            if (!changed) return;
            work_->setMarginColor(cellDlgColorOf(marginColorBtn));
            carryMargin();
        };
    backShapeBox->onIndexChosen = [this](TvxComboBox*, int i) {
        work_->setRadius(i == 1 ? 150 : 0);
        fillBack();
        carryRadius();
    };
    cornerSizeBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0) return;
        work_->setRadius((i + 1) * 75.0);
        carryRadius();
    };
    for (int i = 0; i < 9; ++i)
        connect(positionBtn[size_t(i)], &QAbstractButton::clicked, this, [this, i] {
            work_->alignment = uint8_t(8 + i);
            fillPosition();
            carryPosition();
        });
    autoLayoutChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        work_->autoLayout = on;
        carryPosition();
    };
}

void TcellPropsDlg::bind(TosGrid& table, TosGridCell* cell, bool everySelected) {
    table_ = &table;
    cell_ = cell;
    everySelected_ = everySelected;
    work_ = std::make_unique<TosGridCell>(cell ? cell->row : nullptr);
    if (cell) cell->assignTo(*work_);
    setWindowTitle(everySelected ? "For each selected Cell" : "Selected Cell");
    bottomHelpBtn->setVisible(everySelected);
    if (everySelected) {
        bottomHelpBtn->clearHelpText();
        bottomHelpBtn->addHelpText(198);
    }
    for (uint8_t s = 0; s < 4; ++s) fillBorderSide(s);
    fillMargin();
    fillBack();
    fillObjectColor();
    fillPads();
    fillPosition();
    objColorHelpBtn->setHelpTitle(objColorGrpBox->title());
    objColorHelpBtn->clearHelpText();
    objColorHelpBtn->addHelpText(52);
}

void TcellPropsDlg::fillBorderSide(uint8_t s) {
    uint8_t kind = 0;
    Tcolor32 color = 0;
    work_->getBorder(s, kind, color);
    for (int i = 0; i < 4; ++i)
        if (cellDlgBorderEntries[i].kind == kind) borderKindBox[s]->setCurrentIndex(i);
    cellDlgShowColor(borderColorBtn[s], color, kind < 2, kind == 1);
    borderColorBtn[s]->setEnabled(kind != 1);
}

void TcellPropsDlg::fillMargin() {
    const double w = work_->margin;
    marginBox->setCurrentIndex(w > 0 ? std::clamp(1 + int(std::lround((w - 75) / 37.5)), 1, 7) : 0);
    cellDlgShowColor(marginColorBtn, work_->marginColor, false, false);
}

void TcellPropsDlg::fillBack() {
    TstyleOptions penOptions;
    table_->facePenOptions(penOptions);
    backPenFrame->setPen(work_->face->pen.get(), penOptions);
    backFillFrame->setFill(work_->face->fill.get(), TfillStyleFrame::plainKinds);
    backEdgeFrame->setHost({[this] { return TfaceLighting::faceMainColor(work_->face->fill.get(), work_->face->pen.get()); },
                            [this] { return work_->face->lighting.get(); },
                            [this](const TfaceLighting* edge) { work_->setLighting(edge); }});
    backEdgeFrame->onChange = [this] { carryEdge(); };
    const bool rounded = (work_->flags & TosGridCell::flagRadius) != 0;
    backShapeBox->setCurrentIndex(rounded ? 1 : 0);
    cornerSizeBox->setVisible(rounded);
    if (rounded) cornerSizeBox->setCurrentIndex(std::clamp(int(std::lround((work_->radius - 75) / 75)), 0, 9));
}

void TcellPropsDlg::fillObjectColor() {
    const bool hasObject = everySelected_ ? table_->selectedCellHoldsObject() : cell_ && cell_->contentObj();
    objColorGrpBox->setVisible(hasObject);
    spreadCBox->setCurrentIndex(work_->neverSpreads() ? 1 : 0);
    // The colour the object shows: the face fill of the item in the (current) cell.
    const Tbitem* item = cell_ ? cell_->contentItem() : nullptr;
    const TfillStyle* fill = item && item->face ? item->face->fill.get() : nullptr;
    frameShowColor(objColorBtn, fill && fill->kind == fkColor && fill->isVisible() ? fill->color : 0, true);
}

void TcellPropsDlg::fillPads() {
    for (uint8_t s = 0; s < 4; ++s) padBox[s]->setCurrentIndex((work_->paddingSides >> s) & 1);
}

void TcellPropsDlg::fillPosition() {
    for (int i = 0; i < 9; ++i) positionBtn[size_t(i)]->setChecked(work_->alignment == 8 + i);
    autoLayoutChkBox->setCheckedSilently(work_->autoLayout);
}

template <class ToSelected, class ToCell>
void TcellPropsDlg::carry(ToSelected toSelected, ToCell toCell) {
    if (everySelected_)
        toSelected(*table_);
    else if (cell_)
        toCell(*cell_);
    changedTarget();
}

void TcellPropsDlg::carryBorder(uint8_t side) {
    carry([&](TosGrid& t) { t.applyBordersToSelected(*work_, uint8_t(1u << side)); },
          [&](TosGridCell& c) {
              uint8_t kind = 0;
              Tcolor32 color = 0;
              work_->getBorder(side, kind, color);
              c.setBorder(side, kind, color);
          });
}

void TcellPropsDlg::carryMargin() {
    carry([&](TosGrid& t) { t.applyMarginToSelected(work_->marginColor, work_->margin); },
          [&](TosGridCell& c) { c.setMarginAndColor(work_->margin, work_->marginColor); });
}

void TcellPropsDlg::carryRadius() {
    carry([&](TosGrid& t) { t.applyRadiusToSelected(work_->radius); },
          [&](TosGridCell& c) { c.setRadius(work_->radius); });
}

void TcellPropsDlg::carryPen() {
    carry([&](TosGrid& t) { t.applyPenToSelected(*work_->face->pen); },
          [&](TosGridCell& c) { c.setFramePen(*work_->face->pen); });
}

void TcellPropsDlg::carryFill() {
    carry([&](TosGrid& t) { t.applyFillToSelected(*work_->face->fill, 0); },
          [&](TosGridCell& c) { c.applyFill(*work_->face->fill, 0); });
}

void TcellPropsDlg::carryEdge() {
    const TfaceLighting* edge = work_->face->lighting.get();
    carry([&](TosGrid& t) { t.applyLightingToSelected(edge); }, [&](TosGridCell& c) { c.setLighting(edge); });
}

void TcellPropsDlg::carrySpread() {
    const bool never = work_->neverSpreads();
    carry([&](TosGrid& t) { t.applyFlagToSelected(never); }, [&](TosGridCell& c) { c.setNeverSpread(never); });
}

void TcellPropsDlg::carryObjectColor(Tcolor32 color) {
    // Colour mode 2: the object takes the colour, the cell keeps its own fill.
    carry([&](TosGrid& t) { t.applyFillToSelected(*TfillStyle::createColor(color), 2); },
          [&](TosGridCell& c) { c.applyColor(color, 2); });
}

void TcellPropsDlg::carryPads(uint8_t side) {
    carry([&](TosGrid& t) { t.applyPaddingSidesToSelected(*work_, uint8_t(1u << side)); },
          [&](TosGridCell& c) { c.paddingSides = work_->paddingSides; });
}

void TcellPropsDlg::carryPosition() {
    carry([&](TosGrid& t) { t.applyAlignToSelected(work_->alignment, work_->autoLayout); },
          [&](TosGridCell& c) { c.setAlign(work_->alignment, work_->autoLayout); });
}

void TcellPropsDlg::changedTarget() {
    table_->changed();
    if (parentWidget()) parentWidget()->update();
}

void TcellBackDlg::bind(TosGrid& table, TosGridCell* cell, bool everySelected) {
    TcellPropsDlg::bind(table, cell, everySelected);
    pages->setCurrentWidget(backPage);
}

void TcellTincoDlg::bind(TosGrid& table, TosGridCell* cell, bool everySelected) {
    TcellPropsDlg::bind(table, cell, everySelected);
    pages->setCurrentWidget(positionPage);
}

void TcellBorderDlg::bind(TosGrid& table, TosGridCell* cell, bool everySelected) {
    TcellPropsDlg::bind(table, cell, everySelected);
    pages->setCurrentWidget(borderPage);
}

namespace {

template <class D>
void showCellDialog(TosGrid& t, TosGridCell& c, bool everySelected) {
    D dlg;
    dlg.bind(t, &c, everySelected);
    dlg.showModal();
}

const bool cellDialogsInstalled = [] {
    TgridDialogs& d = gridDialogs();
    d.cellProps = [](TosGrid& t, TosGridCell& c) { showCellDialog<TcellPropsDlg>(t, c, false); };
    d.cellBack = [](TosGrid& t, TosGridCell& c) { showCellDialog<TcellBackDlg>(t, c, true); };
    d.cellObjects = [](TosGrid& t, TosGridCell& c) { showCellDialog<TcellTincoDlg>(t, c, true); };
    d.cellBorder = [](TosGrid& t, TosGridCell& c) { showCellDialog<TcellBorderDlg>(t, c, true); };
    // "OwnerCell / Properties" of a cell's content: the cell that holds it.
    objectUi().cellPropertiesDialog = [](T2obj& table, TcellBase& cell) {
        auto* t = dynamic_cast<TosGrid*>(&table);
        auto* c = dynamic_cast<TosGridCell*>(&cell);
        if (t && c) showCellDialog<TcellPropsDlg>(*t, *c, false);
    };
    return true;
}();

}  // namespace

}  // namespace trevix
