#include "tablesTestSupport.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TgridApply : public TtablesTest {};

// Only the selected cells change, and only the sides or padding bits asked for.
TEST_F(TgridApply, ChangesReachTheSelectedCellsAndTheChosenSidesOnly) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 3, 3);
    t->setSelection(1, 1, 1, 1);  // rows 1..2, columns 1..2
    TosGridCell prototype(nullptr);
    prototype.setBorder(TosGridCell::sideLeft, cellBorder::highlight, 0xFFFF0000);
    prototype.setBorder(TosGridCell::sideTop, cellBorder::dots, 0xFF00FF00);
    prototype.paddingSides = 0;

    t->applyBordersToSelected(prototype, 1);
    t->applyPaddingSidesToSelected(prototype, 2 | 8);
    t->applyRadiusToSelected(40);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            const TosGridCell* cell = t->cell(r, c);
            const bool in = r >= 1 && c >= 1;
            EXPECT_EQ(cell->leftKind, in ? cellBorder::highlight : cellBorder::inherit);
            EXPECT_EQ(cell->leftColor, in ? 0xFFFF0000u : 0u);
            EXPECT_EQ(cell->topKind, cellBorder::inherit);
            EXPECT_EQ(cell->paddingSides, in ? 1 | 4 : 15);
            EXPECT_EQ(cell->radius, in ? 40 : 0);
        }
}

TEST_F(TgridApply, ColourZeroLeavesTheCellFillAlone) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    t->setSelection(0, 1, 0, 0);
    t->applyColorToSelected(0xFF336699);
    EXPECT_EQ(t->cell(0, 1)->face->fill->color, 0xFF336699u);
    EXPECT_NE(t->cell(0, 0)->face->fill->color, 0xFF336699u);
    t->applyColorToSelected(0);
    EXPECT_EQ(t->cell(0, 1)->face->fill->color, 0xFF336699u);
}

}  // namespace
