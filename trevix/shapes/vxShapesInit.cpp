#include "trevix/shapes/vxShapesInit.h"

#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxFrames.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

void installShapes() {
    registerObjectClass(classId::item, [] { return std::make_unique<Tbitem>(); });
    registerFrameClasses();
}

namespace {

// The module's initialisation: the program links the shapes whole, so this runs before main.
const bool installed = (installShapes(), true);

}  // namespace

}  // namespace trevix
