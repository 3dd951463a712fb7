#include "trevix/figures/vxOwnerText.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxCatt.h"

namespace trevix {

double ownerTextSize(TObject* owner) {
    if (auto* obj = dynamic_cast<T2obj*>(owner)) {
        const double size = obj->caretInfo().fontSize;
        if (size > 0) return size;
    }
    return defaultTextFont().getSize();
}

double ownerBaselineOr(TObject* owner, double fallback) {
    if (auto* obj = dynamic_cast<T2obj*>(owner)) return obj->caretInfo().baseline;
    return fallback;
}

}  // namespace trevix
