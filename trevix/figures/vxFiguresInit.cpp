#include "trevix/figures/vxFiguresInit.h"

#include "trevix/figures/vxEmf.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/figures/vxObjTick.h"
#include "trevix/figures/vxPosMarker.h"
#include "trevix/figures/vxStdSymSlides.h"

namespace trevix {

void installFigures() {
    registerPartMaker(TpartKind::symbol, [](TObject* holder, int32_t) { return std::make_unique<TobjSym>(holder); });
    registerPartMaker(TpartKind::tick, [](TObject* holder, int32_t) { return std::make_unique<TobjTick>(holder); });
    registerPartMaker(TpartKind::marker, [](TObject* holder, int32_t) { return std::make_unique<TposMarker>(holder); });
    installStdSymSlides();
    // Formulas in text keep their pictures as metafile pictures.
    formulaHooks().makePicture = [] { return std::make_unique<TvxEmf>(); };
}

namespace {

// The module's initialisation: the program links the figures whole, so this runs before main.
const bool installed = (installFigures(), true);

}  // namespace

}  // namespace trevix
