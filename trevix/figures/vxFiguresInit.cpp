#include "trevix/figures/vxFiguresInit.h"

namespace trevix {

void installFigures() {}

namespace {

// The module's initialisation: the program links the figures whole, so this runs before main.
const bool installed = (installFigures(), true);

}  // namespace

}  // namespace trevix
