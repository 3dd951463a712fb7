#include "vorx/x3d/x3dNodesGeospatial.h"

#include "vorx/x3d/x3dNodesDeclare.h"

namespace vorx {

namespace {

const TVector3Double geoZero3 = {{0, 0, 0}};

// geoOrigin and geoSystem, which nearly every geospatial node has.
void geoAddOrigin(TX3DNodeDeclarer& d) {
    d.fixed<TSFNode>("geoOrigin", std::initializer_list<TX3DNodeClass>{nodeClassOf<TGeoOriginNode>()});
}
void geoAddSystem(TX3DNodeDeclarer& d) {
    d.fixed<TMFString>("geoSystem", std::initializer_list<std::string>{"GD", "WE"});
}
void geoAddOriginAndSystem(TX3DNodeDeclarer& d) {
    geoAddOrigin(d);
    geoAddSystem(d);
}

template <class F>
F* geoFirst(TX3DNode* node, bool exposed, const char* name, const TVector3Double& value) {
    return TX3DNodeDeclarer(node).field<F>(exposed, name, value);
}

}  // namespace

TGeoCoordinateNode::TGeoCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractCoordinateNode(name, baseUrl), fdPoint(TX3DNodeDeclarer(this).exposed<TMFVec3d>("point")) {
    TX3DNodeDeclarer d(this);
    geoAddOriginAndSystem(d);
}

TGeoLocationNode::TGeoLocationNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl), fdGeoCoords(geoFirst<TSFVec3d>(this, true, "geoCoords", geoZero3)) {
    TX3DNodeDeclarer d(this);
    geoAddOriginAndSystem(d);
}

TGeoLODNode::TGeoLODNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingBaseNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.out<TMFNodeEvent>("children");
    d.out<TSFInt32Event>("level_changed");
    d.fixed<TSFVec3d>("center", geoZero3);
    for (const char* n : {"child1Url", "child2Url", "child3Url", "child4Url"}) d.fixed<TMFString>(n);
    geoAddOriginAndSystem(d);
    d.fixed<TSFFloat>("range", 10.0f);
    d.fixed<TMFString>("rootUrl");
    fdRootNode = d.fixed<TMFNode>("rootNode", std::initializer_list<TX3DNodeClass>{nodeClassOf<TAbstractChildNode>()});
    fdBboxCenter = d.fixed<TSFVec3f>("bboxCenter", vector3(0, 0, 0));
    fdBboxSize = d.fixed<TSFVec3f>("bboxSize", vector3(-1, -1, -1));
}

TGeoMetadataNode::TGeoMetadataNode(const std::string& name, const std::string& baseUrl)
    : TAbstractInfoNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.exposed<TMFNode>("data");
    d.exposed<TMFString>("summary");
    d.exposed<TMFString>("url");
}

TGeoOriginNode::TGeoOriginNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl), fdGeoCoords(geoFirst<TSFVec3d>(this, true, "geoCoords", geoZero3)) {
    defaultContainerField = "geoOrigin";
    TX3DNodeDeclarer d(this);
    geoAddSystem(d);
    d.fixed<TSFBool>("rotateYUp", false);
}

TGeoPositionInterpolatorNode::TGeoPositionInterpolatorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractInterpolatorNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.exposed<TMFVec3d>("keyValue");
    eventGeovalue_changed = d.out<TSFVec3dEvent>("geovalue_changed");
    eventValue_changed = d.out<TSFVec3fEvent>("value_changed");
    geoAddOriginAndSystem(d);
}

TGeoProximitySensorNode::TGeoProximitySensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractEnvironmentalSensorNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.exposed<TSFVec3d>("geoCenter", geoZero3);
    d.out<TSFVec3fEvent>("centerOfRotation_changed");
    d.out<TSFVec3dEvent>("geoCoord_changed");
    d.out<TSFRotationEvent>("orientation_changed");
    d.out<TSFVec3fEvent>("position_changed");
    geoAddOriginAndSystem(d);
}

TGeoTouchSensorNode::TGeoTouchSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTouchSensorNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.out<TSFVec3fEvent>("hitNormal_changed");
    d.out<TSFVec3fEvent>("hitPoint_changed");
    d.out<TSFVec2fEvent>("hitTexCoord_changed");
    d.out<TSFVec3dEvent>("hitGeoCoord_changed");
    geoAddOriginAndSystem(d);
}

TGeoTransformNode::TGeoTransformNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.exposed<TSFVec3d>("geoCenter", geoZero3);
    d.exposed<TSFRotation>("rotation", vector3(0, 0, 1), 0.0f);
    d.exposed<TSFVec3f>("scale", vector3(1, 1, 1));
    d.exposed<TSFRotation>("scaleOrientation", vector3(0, 0, 1), 0.0f);
    d.exposed<TSFVec3f>("translation", vector3(0, 0, 0));
    geoAddOriginAndSystem(d);
}

TGeoViewpointNode::TGeoViewpointNode(const std::string& name, const std::string& baseUrl)
    : TAbstractX3DViewpointNode(name, baseUrl),
      singlePosition_(std::make_unique<TSFVec3f>(this, true, "position", vector3(0, 0, 100000))) {
    TX3DNodeDeclarer d(this);
    d.in<TSFRotationEvent>("set_orientation");
    d.in<TSFVec3dEvent>("set_position");
    fdFieldOfView = d.exposed<TSFFloat>("fieldOfView", 0.7853982f);
    d.exposed<TSFBool>("headlight", true);
    d.exposed<TMFString>("navType", std::initializer_list<std::string>{"EXAMINE", "ANY"});
    geoAddOriginAndSystem(d);
    fdPosition = d.fixed<TSFVec3d>("position", TVector3Double{{0, 0, 100000}});
    d.fixed<TSFFloat>("speedFactor", 1.0f);
}

void registerGeospatialNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TGeoCoordinateNode>(), nodeClassOf<TGeoLocationNode>(),
                             nodeClassOf<TGeoLODNode>(), nodeClassOf<TGeoMetadataNode>(), nodeClassOf<TGeoOriginNode>(),
                             nodeClassOf<TGeoPositionInterpolatorNode>(), nodeClassOf<TGeoProximitySensorNode>(),
                             nodeClassOf<TGeoTouchSensorNode>(), nodeClassOf<TGeoTransformNode>(),
                             nodeClassOf<TGeoViewpointNode>()});
}

}  // namespace vorx
