// Changes that the cell dialogs and the style signals make to all selected cells at once.
#include <memory>
#include <string>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

namespace {

template <class F>
void forSelectedCells(TosGrid& t, F&& change) {
    for (TosGridCell* c : t.cellList(true)) change(*c);
    t.invalidateView();
}

}  // namespace

void TosGrid::applyBordersToSelected(const TosGridCell& prototype, uint8_t sides) {
    forSelectedCells(*this, [&](TosGridCell& c) {
        for (uint8_t s = 0; s < 4; ++s)
            if (sides & (1u << s)) c.setBorder(s, prototype.ownBorderKind(s), prototype.ownBorderColor(s));
    });
}

void TosGrid::applyPaddingSidesToSelected(const TosGridCell& prototype, uint8_t mask) {
    mask &= 15;
    forSelectedCells(*this, [&](TosGridCell& c) {
        c.paddingSides = static_cast<uint8_t>((c.paddingSides & ~mask) | (prototype.paddingSides & mask));
    });
}

void TosGrid::applyMarginToSelected(Tcolor32 color, double margin) {
    forSelectedCells(*this, [&](TosGridCell& c) {
        c.setMargin(margin);
        c.setMarginColor(color);
    });
}

void TosGrid::applyRadiusToSelected(double radius) {
    forSelectedCells(*this, [&](TosGridCell& c) { c.setRadius(radius); });
}

void TosGrid::applyFlagToSelected(bool neverSpread) {
    forSelectedCells(*this, [&](TosGridCell& c) { c.setNeverSpread(neverSpread); });
}

void TosGrid::applyFillToSelected(const TfillStyle& fill, uint8_t spread) {
    forSelectedCells(*this, [&](TosGridCell& c) { c.applyFill(fill, spread); });
}

void TosGrid::applyColorToSelected(Tcolor32 color) {
    const std::unique_ptr<TfillStyle> fill = TfillStyle::createColor(color);
    applyFillToSelected(*fill, color == 0 ? 2 : 1);
}

void TosGrid::applyTextureToSelected(const std::string& name, uint8_t spread) {
    const std::unique_ptr<TfillStyle> fill = TfillStyle::create();
    fill->setTexture(name);
    applyFillToSelected(*fill, spread);
}

void TosGrid::applyPenToSelected(const TpenStyle& pen) {
    forSelectedCells(*this, [&](TosGridCell& c) { c.setFramePen(pen); });
}

void TosGrid::applyLightingToSelected(const TfaceLighting* lighting) {
    forSelectedCells(*this, [&](TosGridCell& c) { c.setLighting(lighting); });
}

void TosGrid::applyAlignToSelected(uint8_t alignment, bool fit) {
    forSelectedCells(*this, [&](TosGridCell& c) { c.setAlign(alignment, fit); });
}

}  // namespace trevix
