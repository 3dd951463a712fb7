// The engine's own event utilities (Logger, Converter, Toggler), MatrixTransform, and the node types
// some VRML 97 files use (Layer2D, Layer3D, MouseSensor, OrderedGroup), of which only OrderedGroup
// acts: it is a Group under another name.
#pragma once

#include <memory>

#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

class TStream;

X3D_DECLARE_FIELD_CLASS(TSFBoolIgnorable)

// The vendor URN prefix the VRML 97 extension node types also answer to.
inline constexpr std::string_view urnVendorNode = "urn:inet:trevix.org:node:";

class TMatrixTransformNode : public TAbstractGroupingNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMatrixTransformNode)
    X3D_NODE_TYPE_NAME("MatrixTransform")
    static bool classUrnMatching(std::string_view) { return false; }
    X3D_NODE_NOT_VRML1
    TSFMatrix4f* const fdMatrix;

    TNodeTransformationChange transformationChange() const override { return ntcTransform; }
    // A matrix without an inverse leaves the inverse transformation as it was.
    void applyTransformation(TTraverseState& state) override;
};

// Writes what arrives on write to a file of its own ("Qor_logger_<name>_<n>.log" in the current
// folder) or to the standard output.
class TLoggerNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TLoggerNode)
    X3D_NODE_TYPE_NAME("Logger")
    static bool classUrnMatching(std::string_view) { return false; }
    ~TLoggerNode() override;
    TSFInt32* const fdLevel;
    TSFString* const fdLogFile;
    TSFBool* const fdEnabled;
    TXFAnyEvent* const eventWrite;

private:
    void writeReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void writeValue(TX3DField* value, const TX3DTime& time);

    TStream* stream_ = nullptr;
    bool ownsStream_ = false;
    bool streamOpened_ = false;
};

class TConverterNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TConverterNode)
    X3D_NODE_TYPE_NAME("Converter")
    static bool classUrnMatching(std::string_view) { return false; }
    TSFBool* const fdEnabled;
    TXFAnyEvent* const eventIn;
    TXFAnyEvent* const eventOut;

private:
    void inReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

// An SFBool whose incoming set_ events are dropped while its Toggler is disabled.
class TSFBoolIgnorable : public TSFBool {
    X3D_FIELD_CLASS_BODY(TSFBoolIgnorable)
public:
    using TSFBool::TSFBool;
    void exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) override;
};

class TTogglerNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTogglerNode)
    X3D_NODE_TYPE_NAME("Toggler")
    static bool classUrnMatching(std::string_view) { return false; }
    TSFBoolIgnorable* const fdStatus;
    TSFBoolIgnorable* const fdNotStatus;
    TXFAnyEvent* const eventToggle;
    TXFAnyEvent* const eventSet;
    TXFAnyEvent* const eventReset;
    TSFBoolEvent* const eventChanged;
    TSFBoolEvent* const eventOn;
    TSFBoolEvent* const eventOff;
    TSFBool* const fdEnabled;

private:
    void toggleReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void setReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void resetReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void statusChanged(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void notStatusChanged(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void followed(const TX3DTime& time);
};

class TLayer2DNode : public TGroupNode {
    X3D_NODE_CLASS(TLayer2DNode)
    X3D_NODE_TYPE_NAME("Layer2D")
    static bool classUrnMatching(std::string_view urn);
    TLayer2DNode(const std::string& name, const std::string& baseUrl);
};

class TLayer3DNode : public TGroupNode {
    X3D_NODE_CLASS(TLayer3DNode)
    X3D_NODE_TYPE_NAME("Layer3D")
    static bool classUrnMatching(std::string_view urn);
    TLayer3DNode(const std::string& name, const std::string& baseUrl);
};

class TMouseSensorNode : public TAbstractSensorNode {
    X3D_NODE_CLASS(TMouseSensorNode)
    X3D_NODE_TYPE_NAME("MouseSensor")
    static bool classUrnMatching(std::string_view urn);
    TMouseSensorNode(const std::string& name, const std::string& baseUrl);
};

class TOrderedGroupNode : public TGroupNode {
    X3D_NODE_CLASS(TOrderedGroupNode)
    X3D_NODE_TYPE_NAME("OrderedGroup")
    static bool classUrnMatching(std::string_view urn);
    using TGroupNode::TGroupNode;
};

// MatrixTransform, Logger, Converter, RenderedTexture and Toggler, in this order.
void registerEngineUtilityNodes(TNodesManager& manager);
// Layer2D, Layer3D, MouseSensor and OrderedGroup.
void registerVrml97ExtensionNodes(TNodesManager& manager);

}  // namespace vorx
