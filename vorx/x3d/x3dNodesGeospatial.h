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
    X3D_NODE_CLASS(TGeoCoordinateNode)
public:
    X3D_NODE_TYPE("GeoCoordinate", true)
    TGeoCoordinateNode(const std::string& name, const std::string& baseUrl);
    TMFVec3d* const fdPoint;
    int32_t coordCount() const override { return fdPoint->count(); }
};

class TGeoLocationNode : public TAbstractGroupingNode, public IX3DBoundedObject {
    X3D_NODE_CLASS(TGeoLocationNode)
public:
    X3D_NODE_TYPE("GeoLocation", false)
    TGeoLocationNode(const std::string& name, const std::string& baseUrl);
    TSFVec3d* const fdGeoCoords;
    TSFVec3f* bboxCenterField() const override { return fdBboxCenter; }
    TSFVec3f* bboxSizeField() const override { return fdBboxSize; }
};

class TGeoLODNode : public TAbstractGroupingBaseNode, public IX3DBoundedObject {
    X3D_NODE_CLASS(TGeoLODNode)
public:
    X3D_NODE_TYPE("GeoLOD", false)
    TGeoLODNode(const std::string& name, const std::string& baseUrl);
    TMFNode* fdRootNode = nullptr;
    TSFVec3f* fdBboxCenter = nullptr;
    TSFVec3f* fdBboxSize = nullptr;
    TSFVec3f* bboxCenterField() const override { return fdBboxCenter; }
    TSFVec3f* bboxSizeField() const override { return fdBboxSize; }
};

class TGeoMetadataNode : public TAbstractInfoNode {
    X3D_NODE_CLASS(TGeoMetadataNode)
public:
    X3D_NODE_TYPE("GeoMetadata", false)
    TGeoMetadataNode(const std::string& name, const std::string& baseUrl);
};

class TGeoOriginNode : public TAbstractNode {
    X3D_NODE_CLASS(TGeoOriginNode)
public:
    X3D_NODE_TYPE("GeoOrigin", false)
    TGeoOriginNode(const std::string& name, const std::string& baseUrl);
    TSFVec3d* const fdGeoCoords;
};

class TGeoPositionInterpolatorNode : public TAbstractInterpolatorNode {
    X3D_NODE_CLASS(TGeoPositionInterpolatorNode)
public:
    X3D_NODE_TYPE("GeoPositionInterpolator", false)
    TGeoPositionInterpolatorNode(const std::string& name, const std::string& baseUrl);
    TSFVec3dEvent* eventGeovalue_changed = nullptr;
    TSFVec3fEvent* eventValue_changed = nullptr;
};

class TGeoProximitySensorNode : public TAbstractEnvironmentalSensorNode {
    X3D_NODE_CLASS(TGeoProximitySensorNode)
public:
    X3D_NODE_TYPE("GeoProximitySensor", false)
    TGeoProximitySensorNode(const std::string& name, const std::string& baseUrl);
};

class TGeoTouchSensorNode : public TAbstractTouchSensorNode {
    X3D_NODE_CLASS(TGeoTouchSensorNode)
public:
    X3D_NODE_TYPE("GeoTouchSensor", false)
    TGeoTouchSensorNode(const std::string& name, const std::string& baseUrl);
};

class TGeoTransformNode : public TAbstractGroupingNode, public IX3DBoundedObject {
    X3D_NODE_CLASS(TGeoTransformNode)
public:
    X3D_NODE_TYPE("GeoTransform", false)
    TGeoTransformNode(const std::string& name, const std::string& baseUrl);
    TSFVec3f* bboxCenterField() const override { return fdBboxCenter; }
    TSFVec3f* bboxSizeField() const override { return fdBboxSize; }
};

// Bound, a GeoViewpoint gives its single-precision position (which no file sees) and a
// perspective view: the geographic position is not converted.
class TGeoViewpointNode : public TAbstractX3DViewpointNode {
    X3D_NODE_CLASS(TGeoViewpointNode)
public:
    X3D_NODE_TYPE("GeoViewpoint", false)
    TGeoViewpointNode(const std::string& name, const std::string& baseUrl);
    TSFFloat* fdFieldOfView = nullptr;
    TSFVec3d* fdPosition = nullptr;

    TSFVec3f* positionField() const override { return singlePosition_.get(); }
    bool perspective() const override { return true; }

private:
    std::unique_ptr<TSFVec3f> singlePosition_;
};

void registerGeospatialNodes(TNodesManager& manager);

}  // namespace vorx
