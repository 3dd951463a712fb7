#include "trevix/connectors/vxConnectorsInit.h"

#include "trevix/connectors/vxDistR.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/model/vxObjFactory.h"

namespace trevix {

void installConnectors() {
    registerObjectClass(classId::connector, [] { return std::make_unique<Twr>(); });
    registerObjectClass(classId::distR, [] { return std::make_unique<TdistR>(); });
}

namespace {

// The module's initialisation: the program links the connectors whole, so this runs before main.
const bool installed = (installConnectors(), true);

}  // namespace

}  // namespace trevix
