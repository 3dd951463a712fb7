// Tbitem: what an item does as a structured object beyond its own layout.
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

void Tbitem::takeFaceFill(const TfillStyle& fill) {
    if (!face) face = std::make_unique<TfaceStyle>();
    face->fill = fill.clone();
}

}  // namespace trevix
