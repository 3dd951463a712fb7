// The geospatial nodes. They are kept so that files using them load, keep their data and save it
// again; nothing geospatial is computed: no coordinate is converted, GeoLocation and GeoTransform
// do not move their children, GeoPositionInterpolator sends nothing.
#pragma once

#include <memory>

#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesInterpolators.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesSensors.h"

namespace vorx {

class TGeoOriginNode;

class TGeoCoordinateNode : public TAbstractCoordinateNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoCoordinateNode)
    X3D_NODE_TYPE("GeoCoordinate", true)
    TMFVec3d* const fdPoint;
    int32_t coordCount() const override { return fdPoint->count(); }
};

class TGeoLocationNode : public TAbstractGroupingNode, public TX3DBoundedObjectOf<TGeoLocationNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoLocationNode)
    X3D_NODE_TYPE("GeoLocation", false)
    TSFVec3d* const fdGeoCoords;
};

class TGeoLODNode : public TAbstractGroupingBaseNode, public TX3DBoundedObjectOf<TGeoLODNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoLODNode)
    X3D_NODE_TYPE("GeoLOD", false)
    TMFNode* fdRootNode = nullptr;
    TSFVec3f* fdBboxCenter = nullptr;
    TSFVec3f* fdBboxSize = nullptr;
};

class TGeoMetadataNode : public TAbstractInfoNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoMetadataNode)
    X3D_NODE_TYPE("GeoMetadata", false)
};

class TGeoOriginNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoOriginNode)
    X3D_NODE_TYPE("GeoOrigin", false)
    TSFVec3d* const fdGeoCoords;
};

class TGeoPositionInterpolatorNode : public TAbstractInterpolatorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoPositionInterpolatorNode)
    X3D_NODE_TYPE("GeoPositionInterpolator", false)
    TSFVec3dEvent* eventGeovalue_changed = nullptr;
    TSFVec3fEvent* eventValue_changed = nullptr;
};

class TGeoProximitySensorNode : public TAbstractEnvironmentalSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoProximitySensorNode)
    X3D_NODE_TYPE("GeoProximitySensor", false)
};

class TGeoTouchSensorNode : public TAbstractTouchSensorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoTouchSensorNode)
    X3D_NODE_TYPE("GeoTouchSensor", false)
};

class TGeoTransformNode : public TAbstractGroupingNode, public TX3DBoundedObjectOf<TGeoTransformNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoTransformNode)
    X3D_NODE_TYPE("GeoTransform", false)
};

// Bound, a GeoViewpoint gives its single-precision position (which no file sees) and a
// perspective view: the geographic position is not converted.
class TGeoViewpointNode : public TAbstractX3DViewpointNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TGeoViewpointNode)
    X3D_NODE_TYPE("GeoViewpoint", false)
    TSFFloat* fdFieldOfView = nullptr;
    TSFVec3d* fdPosition = nullptr;

    TSFVec3f* positionField() const override { return singlePosition_.get(); }
    bool perspective() const override { return true; }

private:
    std::unique_ptr<TSFVec3f> singlePosition_;
};

void registerGeospatialNodes(TNodesManager& manager);

}  // namespace vorx
