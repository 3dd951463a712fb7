#include "trevix/model/vxModelInit.h"

#include "trevix/core/vxDocLibraryBase.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxObjNote.h"

namespace trevix {

void installModel() {
    setDocLibraryMaker(makeDocLibrary);
    registerObjNoteMaker();
}

namespace {

// The module's initialisation: the program links the model whole, so this runs before main.
const bool installed = (installModel(), true);

}  // namespace

}  // namespace trevix
