#include "trevix/connectors/vxConnectorsInit.h"

#include "trevix/connectors/vxDistR.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCursors.h"
#include "trevix/model/vxObjFactory.h"

namespace trevix {

void installConnectors() {
    registerObjectClass(classId::connector, [] { return std::make_unique<Twr>(); });
    registerObjectClass(classId::distR, [] { return std::make_unique<TdistR>(); });
    // The two move pointers of segment and corner drags; the connector's other cursor numbers
    // (12, 4, 13 to 19) have no pictures and stay unassigned, so the default pointer shows.
    registerCursorLoader("Twr", [](TvxAppFrame& frame) {
        frame.setStandardCursor(Twr::cursorMoveH, TcursorShape::sizeWE);
        frame.setStandardCursor(Twr::cursorMoveV, TcursorShape::sizeNS);
    });
}

namespace {

// The module's initialisation: the program links the connectors whole, so this runs before main.
const bool installed = (installConnectors(), true);

}  // namespace

}  // namespace trevix
