#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/geometry/x3dNodeInterpolator.h"

#include "vorx/geometry/X3DLoad3DS.h"
#include "vorx/geometry/X3DLoadCollada.h"
#include "vorx/geometry/X3DLoadGEO.h"
#include "vorx/geometry/X3DLoadMD3.h"
#include "vorx/geometry/X3DLoadOBJ.h"
#include "vorx/geometry/X3DLoadSTL.h"
#include "vorx/geometry/X3DLoadSpine.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/geometry/x3dNodesElevationGrid.h"
#include "vorx/geometry/x3dNodesExtrusion.h"
#include "vorx/geometry/x3dNodesGeometry2D.h"
#include "vorx/geometry/x3dNodesNurbs.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesText.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/x3d/x3dLoad.h"

namespace vorx {

void registerGeometryNodes(TNodesManager& manager) {
    registerPrimitiveNodes(manager);
    registerComposedGeometryNodes(manager);
    registerPointLineSetNodes(manager);
    registerExtrusionNodes(manager);
    registerElevationGridNodes(manager);
    registerVRML1GeometryNodes(manager);
    registerGeometry2DNodes(manager);
    registerNurbsNodes(manager);
    registerTextNodes(manager);
    registerVrml97NurbsNodes(manager);
}

void installGeometryNodes() {
    addNodeClassesRegistration(&registerGeometryNodes);
    addModelReader("application/x-geo", [](const std::string& url) -> TX3DNode* { return loadGEO(url); });
    addModelReader("image/x-3ds", [](const std::string& url) -> TX3DNode* { return load3DS(url); });
    addModelReader("application/x-wavefront-obj", [](const std::string& url) -> TX3DNode* { return loadOBJ(url); });
    for (const char* type :
         {"application/x-stl", "application/wavefront-stl", "application/vnd.ms-pki.stl", "application/x-navistyle"})
        addModelReader(type, [](const std::string& url) -> TX3DNode* { return loadSTL(url); });
    addModelReader("application/json", [](const std::string& url) -> TX3DNode* { return loadSpine(url); });
    addModelReader("application/x-qor-anim-frames",
                   [](const std::string& url) -> TX3DNode* { return loadAnimFrames(url); });
    addModelReader("application/x-md3", [](const std::string& url) -> TX3DNode* { return loadMD3(url); });
    addModelReader("model/vnd.collada+xml", [](const std::string& url) -> TX3DNode* { return loadCollada(url); });
}

}  // namespace vorx
