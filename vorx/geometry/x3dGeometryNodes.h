// The geometry node classes join the node registry through installGeometryNodes, which the
// drawing module calls as it loads (and tests before they read files).
#pragma once

#include "vorx/x3d/x3dNodesManager.h"

namespace vorx {

void registerGeometryNodes(TNodesManager& manager);
// Has the registry take the geometry node classes, now and whenever it is made again, and
// loadModel the model readers of this library.
void installGeometryNodes();

}  // namespace vorx
