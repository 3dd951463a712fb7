#include "trevix/dialogs/vxGdm.h"

#include "trevix/foundation/vxUnicode.h"

namespace trevix {

std::string TbaseGdm::cellText(int32_t row, int32_t col) const { return wideToUtf8(getText(row, col)); }

}  // namespace trevix
