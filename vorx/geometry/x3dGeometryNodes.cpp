#include "vorx/geometry/x3dGeometryNodes.h"

#include "vorx/geometry/x3dNodesComposedGeometry.h"

namespace vorx {

void registerGeometryNodes(TNodesManager& manager) {
    registerComposedGeometryNodes(manager);
}

void installGeometryNodes() { addNodeClassesRegistration(&registerGeometryNodes); }

}  // namespace vorx
