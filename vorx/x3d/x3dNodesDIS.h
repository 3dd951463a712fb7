// The distributed interactive simulation nodes. They only carry their data: files that use them
// load and save with all their fields, but nothing talks to a network, no output event is ever
// sent and EspduTransform groups its children without moving them.
#pragma once

#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

class TDISEntityManagerNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TDISEntityManagerNode)
    X3D_NODE_TYPE("DISEntityManager", false)
    TMFNode* const fdMapping;
};

class TDISEntityTypeMappingNode : public TAbstractInfoNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TDISEntityTypeMappingNode)
    X3D_NODE_TYPE("DISEntityTypeMapping", false)
};

class TEspduTransformNode : public TAbstractGroupingNode, public TX3DSensorNodeOf<TEspduTransformNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TEspduTransformNode)
    X3D_NODE_TYPE("EspduTransform", false)
    TSFBool* fdEnabled = nullptr;
    TSFBoolEvent* eventIsActive = nullptr;
};

// The fields the three PDU sensors end with.
class TAbstractDISPduNode : public TAbstractSensorNode, public TX3DBoundedObjectOf<TAbstractDISPduNode> {
    X3D_NODE_CLASS(TAbstractDISPduNode)
    using TAbstractSensorNode::TAbstractSensorNode;
    TSFVec3f* fdBboxCenter = nullptr;
    TSFVec3f* fdBboxSize = nullptr;

protected:
    // The network outputs and the bounding box.
    void addPduTail();
};

class TReceiverPduNode : public TAbstractDISPduNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TReceiverPduNode)
    X3D_NODE_TYPE("ReceiverPdu", false)
};

class TSignalPduNode : public TAbstractDISPduNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSignalPduNode)
    X3D_NODE_TYPE("SignalPdu", false)
};

class TTransmitterPduNode : public TAbstractDISPduNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTransmitterPduNode)
    X3D_NODE_TYPE("TransmitterPdu", false)
};

void registerDISNodes(TNodesManager& manager);

}  // namespace vorx
