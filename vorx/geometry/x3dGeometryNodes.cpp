#include "vorx/geometry/x3dGeometryNodes.h"

#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesPrimitives.h"

namespace vorx {

void registerGeometryNodes(TNodesManager& manager) {
    registerPrimitiveNodes(manager);
    registerComposedGeometryNodes(manager);
    registerPointLineSetNodes(manager);
}

void installGeometryNodes() { addNodeClassesRegistration(&registerGeometryNodes); }

}  // namespace vorx
