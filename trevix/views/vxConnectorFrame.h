// The mouse frame lent to the connectors: an attached connector dragged by its line hands the
// drag to its container's frame.
#pragma once

namespace trevix {

void installConnectorFrame();

}  // namespace trevix
