// The mouse frame takes over the drag of an attached connector pressed on its line: the views
// link both, so they lend the frame to the connectors.
#include "trevix/views/vxConnectorFrame.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/model/vxCSystem.h"

namespace trevix {

namespace {

bool connectorFrameDrag(T2obj* holder, const Tobjs& objects, TSL& signal, const TcoP& pressPoint) {
    if (objects.count() == 0) return false;
    TCSystem* cs = static_cast<T2obj*>(objects.getItem(0))->foc();
    if (!cs) return false;
    TMFrame& frame = TMFrame::of(*cs);
    frame.selectForConnector(holder, objects);
    if (frame.selection.count() == 0) return false;
    frame.takePress(signal);
    frame.pressPoint = pressPoint;
    return true;
}

const bool connectorFrameInstalled = (installConnectorFrame(), true);

}  // namespace

void installConnectorFrame() { wrHooks().mouseFrameDrag = connectorFrameDrag; }

}  // namespace trevix
