#include "trevix/convert/vxHtmlWriter.h"

#include <cmath>

#include "trevix/foundation/vxSysBase.h"

namespace trevix {

int32_t TvxHtmlWriter::lengthToPx(double length) const {
    return static_cast<int32_t>(std::nearbyint(vxSys().toScreenPx(length) * imageScale));
}

}  // namespace trevix
