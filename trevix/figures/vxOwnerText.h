// What the symbol and the tick ask of the object that carries them: the font size of its text
// and the baseline of its first line.
#pragma once

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// The font size of the owner's text; the default text size without an owner or a text size.
double ownerTextSize(TObject* owner);
// The baseline of the owner's first text line; fallback without an owning object.
double ownerBaselineOr(TObject* owner, double fallback);

}  // namespace trevix
