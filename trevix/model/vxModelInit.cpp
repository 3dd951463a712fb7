#include "trevix/model/vxModelInit.h"

#include "trevix/core/vxDocLibraryBase.h"
#include "trevix/model/vxDocLibrary.h"

namespace trevix {

void installModel() { setDocLibraryMaker(makeDocLibrary); }

namespace {

// The module's initialisation: the program links the model whole, so this runs before main.
const bool installed = (installModel(), true);

}  // namespace

}  // namespace trevix
