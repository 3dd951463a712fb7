#include "vorx/x3d/x3dNodesDIS.h"

#include <string>

#include "vorx/x3d/x3dNodesDeclare.h"

namespace vorx {

namespace {

const std::string disLocalHost = "localhost";
const TVector3Single disZero3 = vector3(0, 0, 0);

// address, applicationID: the start of every DIS node that names a host.
void disAddHost(TX3DNodeDeclarer& d) {
    d.exposed<TSFString>("address", disLocalHost);
    d.exposed<TSFInt32>("applicationID", 1);
}

// multicastRelayHost, multicastRelayPort, networkMode.
void disAddRelay(TX3DNodeDeclarer& d) {
    d.exposed<TSFString>("multicastRelayHost", std::string());
    d.exposed<TSFInt32>("multicastRelayPort", 0);
    d.exposed<TSFString>("networkMode", std::string("standAlone"));
}

}  // namespace

TDISEntityManagerNode::TDISEntityManagerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl), fdMapping([this] {
          TX3DNodeDeclarer d(this);
          disAddHost(d);
          return d.exposed<TMFNode>("mapping",
                                    std::initializer_list<TX3DNodeClass>{nodeClassOf<TDISEntityTypeMappingNode>()});
      }()) {
    TX3DNodeDeclarer d(this);
    d.exposed<TSFInt32>("port", 0);
    d.exposed<TSFInt32>("siteID", 0);
    d.out<TMFNodeEvent>("addedEntities");
    d.out<TMFNodeEvent>("removedEntities");
}

TDISEntityTypeMappingNode::TDISEntityTypeMappingNode(const std::string& name, const std::string& baseUrl)
    : TAbstractInfoNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.exposed<TMFString>("url");
    for (const char* n : {"category", "country", "domain", "extra", "kind", "specific", "subcategory"})
        d.fixed<TSFInt32>(n, 0);
}

TEspduTransformNode::TEspduTransformNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    for (int i = 0; i < 8; ++i) d.in<TSFFloatEvent>(("set_articulationParameterValue" + std::to_string(i)).c_str());
    disAddHost(d);
    d.exposed<TSFInt32>("articulationParameterCount", 0);
    d.exposed<TMFInt32>("articulationParameterDesignatorArray");
    d.exposed<TMFInt32>("articulationParameterChangeIndicatorArray");
    d.exposed<TMFInt32>("articulationParameterIdPartAttachedToArray");
    d.exposed<TMFInt32>("articulationParameterTypeArray");
    d.exposed<TMFFloat>("articulationParameterArray");
    d.exposed<TSFVec3f>("center", disZero3);
    d.exposed<TSFInt32>("collisionType", 0);
    d.exposed<TSFInt32>("deadReckoning", 0);
    d.exposed<TSFVec3f>("detonationLocation", disZero3);
    d.exposed<TSFVec3f>("detonationRelativeLocation", disZero3);
    d.exposed<TSFInt32>("detonationResult", 0);
    fdEnabled = d.exposed<TSFBool>("enabled", true);
    for (const char* n : {"entityCategory", "entityCountry", "entityDomain", "entityExtra", "entityID", "entityKind",
                          "entitySpecific", "entitySubCategory"})
        d.exposed<TSFInt32>(n, 0);
    d.exposed<TSFInt32>("eventApplicationID", 1);
    for (const char* n : {"eventEntityID", "eventNumber", "eventSiteID"}) d.exposed<TSFInt32>(n, 0);
    d.exposed<TSFBool>("fired1", false);
    d.exposed<TSFBool>("fired2", false);
    d.exposed<TSFInt32>("fireMissionIndex", 0);
    d.exposed<TSFFloat>("firingRange", 0.0f);
    for (const char* n : {"firingRate", "forceID", "fuse"}) d.exposed<TSFInt32>(n, 0);
    d.exposed<TSFVec3f>("linearVelocity", disZero3);
    d.exposed<TSFVec3f>("linearAcceleration", disZero3);
    d.exposed<TSFString>("marking", std::string());
    d.exposed<TSFString>("multicastRelayHost", std::string());
    d.exposed<TSFInt32>("multicastRelayPort", 0);
    d.exposed<TSFInt32>("munitionApplicationID", 1);
    d.exposed<TSFVec3f>("munitionEndPoint", disZero3);
    for (const char* n : {"munitionEntityID", "munitionQuantity", "munitionSiteID"}) d.exposed<TSFInt32>(n, 0);
    d.exposed<TSFVec3f>("munitionStartPoint", disZero3);
    d.exposed<TSFString>("networkMode", std::string("standAlone"));
    d.exposed<TSFInt32>("port", 0);
    d.exposed<TSFTime>("readInterval", 0.1);
    d.exposed<TSFRotation>("rotation", vector3(0, 0, 1), 0.0f);
    d.exposed<TSFVec3f>("scale", vector3(1, 1, 1));
    d.exposed<TSFRotation>("scaleOrientation", vector3(0, 0, 1), 0.0f);
    d.exposed<TSFInt32>("siteID", 0);
    d.exposed<TSFVec3f>("translation", disZero3);
    d.exposed<TSFInt32>("warhead", 0);
    d.exposed<TSFTime>("writeInterval", 1.0);
    for (int i = 0; i < 8; ++i)
        d.out<TSFFloatEvent>(("articulationParameterValue" + std::to_string(i) + "_changed").c_str());
    for (const char* n : {"collideTime", "detonateTime", "firedTime"}) d.out<TSFTimeEvent>(n);
    eventIsActive = d.out<TSFBoolEvent>("isActive");
    for (const char* n :
         {"isCollided", "isDetonated", "isNetworkReader", "isNetworkWriter", "isRtpHeaderHeard", "isStandAlone"})
        d.out<TSFBoolEvent>(n);
    d.out<TSFTimeEvent>("timestamp");
    d.fixed<TSFBool>("rtpHeaderExpected", false);
}

void TAbstractDISPduNode::addPduTail() {
    TX3DNodeDeclarer d(this);
    for (const char* n : {"isNetworkReader", "isNetworkWriter", "isRtpHeaderHeard", "isStandAlone"})
        d.out<TSFBoolEvent>(n);
    d.out<TSFTimeEvent>("timestamp");
    fdBboxCenter = d.fixed<TSFVec3f>("bboxCenter", disZero3);
    fdBboxSize = d.fixed<TSFVec3f>("bboxSize", vector3(-1, -1, -1));
}

TReceiverPduNode::TReceiverPduNode(const std::string& name, const std::string& baseUrl)
    : TAbstractDISPduNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    disAddHost(d);
    d.exposed<TSFInt32>("entityID", 0);
    disAddRelay(d);
    d.exposed<TSFInt32>("port", 0);
    d.exposed<TSFInt32>("radioID", 0);
    d.exposed<TSFFloat>("readInterval", 0.1f);
    d.exposed<TSFFloat>("receivedPower", 0.0f);
    d.exposed<TSFInt32>("receiverState", 0);
    d.exposed<TSFBool>("rtpHeaderExpected", false);
    d.exposed<TSFInt32>("siteID", 0);
    d.exposed<TSFInt32>("transmitterApplicationID", 1);
    for (const char* n : {"transmitterEntityID", "transmitterRadioID", "transmitterSiteID"}) d.exposed<TSFInt32>(n, 0);
    d.exposed<TSFInt32>("whichGeometry", 1);
    d.exposed<TSFFloat>("writeInterval", 1.0f);
    addPduTail();
}

TSignalPduNode::TSignalPduNode(const std::string& name, const std::string& baseUrl)
    : TAbstractDISPduNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    disAddHost(d);
    d.exposed<TMFInt32>("data");
    for (const char* n : {"dataLength", "encodingScheme", "entityID"}) d.exposed<TSFInt32>(n, 0);
    disAddRelay(d);
    d.exposed<TSFInt32>("port", 0);
    d.exposed<TSFInt32>("radioID", 0);
    d.exposed<TSFFloat>("readInterval", 0.1f);
    d.exposed<TSFBool>("rtpHeaderExpected", false);
    for (const char* n : {"sampleRate", "samples", "siteID", "tdlType"}) d.exposed<TSFInt32>(n, 0);
    d.exposed<TSFInt32>("whichGeometry", 1);
    d.exposed<TSFFloat>("writeInterval", 1.0f);
    addPduTail();
}

TTransmitterPduNode::TTransmitterPduNode(const std::string& name, const std::string& baseUrl)
    : TAbstractDISPduNode(name, baseUrl) {
    TX3DNodeDeclarer d(this);
    d.exposed<TSFString>("address", disLocalHost);
    d.exposed<TSFVec3f>("antennaLocation", disZero3);
    d.exposed<TSFInt32>("antennaPatternLength", 0);
    d.exposed<TSFInt32>("antennaPatternType", 0);
    d.exposed<TSFInt32>("applicationID", 1);
    for (const char* n :
         {"cryptoKeyID", "cryptoSystem", "entityID", "frequency", "inputSource", "lengthOfModulationParameters",
          "modulationTypeDetail", "modulationTypeMajor", "modulationTypeSpreadSpectrum", "modulationTypeSystem"})
        d.exposed<TSFInt32>(n, 0);
    disAddRelay(d);
    d.exposed<TSFInt32>("port", 0);
    d.exposed<TSFFloat>("power", 0.0f);
    for (const char* n :
         {"radioEntityTypeCategory", "radioEntityTypeCountry", "radioEntityTypeDomain", "radioEntityTypeKind",
          "radioEntityTypeNomenclature", "radioEntityTypeNomenclatureVersion", "radioID"})
        d.exposed<TSFInt32>(n, 0);
    d.exposed<TSFFloat>("readInterval", 0.1f);
    d.exposed<TSFVec3f>("relativeAntennaLocation", disZero3);
    d.exposed<TSFBool>("rtpHeaderExpected", false);
    d.exposed<TSFInt32>("siteID", 0);
    d.exposed<TSFFloat>("transmitFrequencyBandwidth", 0.0f);
    d.exposed<TSFInt32>("transmitState", 0);
    d.exposed<TSFInt32>("whichGeometry", 1);
    d.exposed<TSFFloat>("writeInterval", 1.0f);
    addPduTail();
}

void registerDISNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TDISEntityManagerNode>(), nodeClassOf<TDISEntityTypeMappingNode>(),
                             nodeClassOf<TEspduTransformNode>(), nodeClassOf<TReceiverPduNode>(),
                             nodeClassOf<TSignalPduNode>(), nodeClassOf<TTransmitterPduNode>()});
}

}  // namespace vorx
