#include "trevix/canvas/objectHooks.h"

#include "trevix/foundation/vxExceptions.h"

namespace trevix {

void TdimBase::u_localize_AT(T2AT&, const TlocalizePurpose&) { throw TvxException("Tdim.u_localize_AT"); }

void TdimBase::u_actOnSignal(TSL&) { throw TvxException("Tdim.u_actOnSignal"); }

void TCSystemBase::localizeCS(T2AT&, const TlocalizePurpose&) {}

void TCSystemBase::getCSMatrix(TM33&) const { throw TvxException("TCSystem.getCSMatrix"); }

void localizeObjectAT(TObject* obj, T2AT& at, const TlocalizePurpose& purpose, bool forSignal) {
    if (auto* cs = dynamic_cast<TCSystemBase*>(obj))
        cs->localizeCS(at, purpose);
    else if (auto* dim = dynamic_cast<TdimBase*>(obj))
        dim->u_localize_AT(at, purpose);
    else if (auto* placed = dynamic_cast<TlocalPlacement*>(obj)) {
        if (!forSignal || placed->placesSignalPoints()) placed->applyLocalPlacement(at, purpose);
    }
}

}  // namespace trevix
