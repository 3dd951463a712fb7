#include "vorx/x3d/x3dNodesDIS.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesEventUtils.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesFollowers.h"
#include "vorx/x3d/x3dNodesGeospatial.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesHAnim.h"
#include "vorx/x3d/x3dNodesInterpolators.h"
#include "vorx/x3d/x3dNodesLayering.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesPhysics.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesSensors.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dNodesUtilities.h"
#include "vorx/x3d/x3dNodesVRML1.h"
#include "vorx/x3d/x3dNodesVRML1State.h"

namespace vorx {

void registerX3DNodeClasses(TNodesManager& manager) {
    registerCoreNodes(manager);
    registerTimeNodes(manager);
    registerGroupingNodes(manager);
    registerRenderingNodes(manager);
    registerShapeNodes(manager);
    registerLightingNodes(manager);
    registerTexturingNodes(manager);
    registerNetworkingNodes(manager);
    registerInterpolationNodes(manager);
    registerCubicBezierInterpolatorNodes(manager);
    registerNavigationNodes(manager);
    registerPointingDeviceSensorNodes(manager);
    registerKeyDeviceSensorNodes(manager);
    registerEnvironmentalSensorNodes(manager);
    registerEnvironmentalEffectsNodes(manager);
    registerEventUtilitiesNodes(manager);
    registerShaderNodes(manager);
    registerExtensionNodes(manager);
    registerVRML1StateNodes(manager);
    registerVRML1Nodes(manager);
    registerTexturing3DNodes(manager);
    registerCubeMapTexturingNodes(manager);
    registerEngineUtilityNodes(manager);
    registerVrml97ExtensionNodes(manager);
    registerDISNodes(manager);
    registerFollowerNodes(manager);
    registerGeospatialNodes(manager);
    registerHAnimNodes(manager);
    registerCADGeometryNodes(manager);
    registerLayeringNodes(manager);
    registerLayoutNodes(manager);
    registerHAnimVrml97Nodes(manager);
    registerRigidBodyPhysicsNodes(manager);
    registerPickingNodes(manager);
    registerParticleSystemsNodes(manager);
}

}  // namespace vorx
