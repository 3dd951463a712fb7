// The distributed interactive simulation nodes. They only carry their data: files that use them
// load and save with all their fields, but nothing talks to a network, no output event is ever
// sent and EspduTransform groups its children without moving them.
#pragma once

#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

class TDISEntityManagerNode : public TAbstractChildNode {
    X3D_NODE_CLASS(TDISEntityManagerNode)
public:
    X3D_NODE_TYPE("DISEntityManager", false)
    TDISEntityManagerNode(const std::string& name, const std::string& baseUrl);
    TMFNode* const fdMapping;
};

class TDISEntityTypeMappingNode : public TAbstractInfoNode {
    X3D_NODE_CLASS(TDISEntityTypeMappingNode)
public:
    X3D_NODE_TYPE("DISEntityTypeMapping", false)
    TDISEntityTypeMappingNode(const std::string& name, const std::string& baseUrl);
};

class TEspduTransformNode : public TAbstractGroupingNode, public IX3DSensorNode {
    X3D_NODE_CLASS(TEspduTransformNode)
public:
    X3D_NODE_TYPE("EspduTransform", false)
    TEspduTransformNode(const std::string& name, const std::string& baseUrl);
    TSFBool* fdEnabled = nullptr;
    TSFBoolEvent* eventIsActive = nullptr;
    TSFBool* enabledField() const override { return fdEnabled; }
    TSFBoolEvent* isActiveEvent() const override { return eventIsActive; }
};

// The fields the three PDU sensors end with.
class TAbstractDISPduNode : public TAbstractSensorNode, public IX3DBoundedObject {
    X3D_NODE_CLASS(TAbstractDISPduNode)
public:
    using TAbstractSensorNode::TAbstractSensorNode;
    TSFVec3f* fdBboxCenter = nullptr;
    TSFVec3f* fdBboxSize = nullptr;
    TSFVec3f* bboxCenterField() const override { return fdBboxCenter; }
    TSFVec3f* bboxSizeField() const override { return fdBboxSize; }

protected:
    // The network outputs and the bounding box.
    void addPduTail();
};

class TReceiverPduNode : public TAbstractDISPduNode {
    X3D_NODE_CLASS(TReceiverPduNode)
public:
    X3D_NODE_TYPE("ReceiverPdu", false)
    TReceiverPduNode(const std::string& name, const std::string& baseUrl);
};

class TSignalPduNode : public TAbstractDISPduNode {
    X3D_NODE_CLASS(TSignalPduNode)
public:
    X3D_NODE_TYPE("SignalPdu", false)
    TSignalPduNode(const std::string& name, const std::string& baseUrl);
};

class TTransmitterPduNode : public TAbstractDISPduNode {
    X3D_NODE_CLASS(TTransmitterPduNode)
public:
    X3D_NODE_TYPE("TransmitterPdu", false)
    TTransmitterPduNode(const std::string& name, const std::string& baseUrl);
};

void registerDISNodes(TNodesManager& manager);

}  // namespace vorx
