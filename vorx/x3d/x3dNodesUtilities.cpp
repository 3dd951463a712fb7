#include "vorx/x3d/x3dNodesUtilities.h"

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesLayering.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

X3D_DEFINE_FIELD_CLASS(TSFBoolIgnorable, "SFBool", TSFBoolEvent, TSFBool)

namespace {

bool urnOfVrml97Extension(std::string_view urn, std::string_view typeName) {
    return urnMatchingNodeType(urn, typeName, true) ||
        (urn.starts_with(urnVendorNode) && urn.substr(urnVendorNode.size()) == typeName);
}

}  // namespace

// ---- MatrixTransform -----------------------------------------------------------------------------

TMatrixTransformNode::TMatrixTransformNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdMatrix(addFieldWith(new TSFMatrix4f(this, true, "matrix", identityMatrix4Single), {xcTransform})) {}

void TMatrixTransformNode::applyTransformation(TTraverseState& state) {
    const TMatrix4Single& m = fdMatrix->value();
    state.transformation = state.transformation * m;
    TMatrix4Single inverse;
    if (tryMatrixInverse(m, inverse))
        state.inverseTransformation = inverse * state.inverseTransformation;
    else if (isLogEnabled())
        writelnLogMultiline("Matrix", "EMatrixInvert:\n" + matrix4ToNiceStr(m, "  "));
    state.transformationScale *= approximateScale3(vector3(m[0][0], m[1][1], m[2][2]));
}

// ---- Logger --------------------------------------------------------------------------------------

TLoggerNode::TLoggerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdLevel(addFieldWith(new TSFInt32(this, true, "level", 1))),
      fdLogFile(addFieldWith(new TSFString(this, false, "logFile", ""))),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true))),
      eventWrite(addEventWith(new TXFAnyEvent(this, "write", fieldClassOf<TX3DField>(), true))) {
    eventWrite->addNotification(eventReceive<&TLoggerNode::writeReceive>(this));
}

TLoggerNode::~TLoggerNode() {
    if (ownsStream_) delete stream_;
}

void TLoggerNode::writeReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    if (!fdEnabled->value() || fdLevel->value() <= 0) return;
    if (!streamOpened_) {
        streamOpened_ = true;
        if (!fdLogFile->value().empty()) {
            const std::string fileName =
                firstFreeFileName("Qor_logger_" + uriDropExt(uriLastSegment(fdLogFile->value())) + "_%d.log");
            stream_ = new TFileStream(fileName, fmCreate);
            ownsStream_ = true;
        } else {
            stream_ = stdOutStream();
        }
    }
    if (!stream_) {
        writelnWarning("X3d", "Stdout missing");
        return;
    }
    if (ownsStream_) {
        writeValue(value, time);
        return;
    }
    try {
        writeValue(value, time);
    } catch (const EStreamError&) {
        writelnWarning("X3d", "Stdout missing");
    }
}

void TLoggerNode::writeValue(TX3DField* value, const TX3DTime& time) {
    std::string text = format("Logger %s: received %s (%s); %f",
                              {name.str(), value->name(), std::string(value->fieldClass()->x3dType), time.seconds});
    if (fdLevel->value() == 1) {
        writelnStr(*stream_, text);
        return;
    }
    if (fdLevel->value() >= 3)
        if (TX3DNode* from = value->parentNode())
            text += format(" From sending %s (%s)", {from->name.str(), from->nodeTypeName()});
    writeStr(*stream_, text + " Value: ");
    TX3DWriterNames writer(stream_, TX3DVersion{3, 2}, xeClassic);
    value->saveToStreamWithOptions(writer, true, false);
}

// ---- Converter -----------------------------------------------------------------------------------

TConverterNode::TConverterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true))),
      eventIn(addEventWith(new TXFAnyEvent(this, "in", fieldClassOf<TX3DField>(), true))),
      eventOut(addEventWith(new TXFAnyEvent(this, "out", fieldClassOf<TX3DField>(), false))) {
    eventIn->addNotification(eventReceive<&TConverterNode::inReceive>(this));
}

void TConverterNode::inReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    if (fdEnabled->value()) eventOut->send(value, time);
}

// ---- Toggler -------------------------------------------------------------------------------------

void TSFBoolIgnorable::exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
    if (auto* toggler = dynamic_cast<TTogglerNode*>(parentNode()))
        if (!toggler->fdEnabled || !toggler->fdEnabled->value()) return;
    TSFBool::exposedEventReceive(event, value, time);
}

TTogglerNode::TTogglerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdStatus(addFieldWith(new TSFBoolIgnorable(this, true, "status", false))),
      fdNotStatus(addFieldWith(new TSFBoolIgnorable(this, true, "notStatus", true))),
      eventToggle(addEventWith(new TXFAnyEvent(this, "toggle", fieldClassOf<TX3DField>(), true))),
      eventSet(addEventWith(new TXFAnyEvent(this, "set", fieldClassOf<TX3DField>(), true))),
      eventReset(addEventWith(new TXFAnyEvent(this, "reset", fieldClassOf<TX3DField>(), true))),
      eventChanged(addEventWith(new TSFBoolEvent(this, "changed", false))),
      eventOn(addEventWith(new TSFBoolEvent(this, "on", false))),
      eventOff(addEventWith(new TSFBoolEvent(this, "off", false))),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true))) {
    eventToggle->addNotification(eventReceive<&TTogglerNode::toggleReceive>(this));
    eventSet->addNotification(eventReceive<&TTogglerNode::setReceive>(this));
    eventReset->addNotification(eventReceive<&TTogglerNode::resetReceive>(this));
    fdStatus->eventOut()->addNotification(eventReceive<&TTogglerNode::statusChanged>(this));
    fdNotStatus->eventOut()->addNotification(eventReceive<&TTogglerNode::notStatusChanged>(this));
}

void TTogglerNode::toggleReceive(TX3DEvent*, TX3DField*, const TX3DTime&) {
    if (fdEnabled->value()) fdStatus->send(!fdStatus->value());
}

void TTogglerNode::setReceive(TX3DEvent*, TX3DField*, const TX3DTime&) {
    if (fdEnabled->value()) fdStatus->send(true);
}

void TTogglerNode::resetReceive(TX3DEvent*, TX3DField*, const TX3DTime&) {
    if (fdEnabled->value()) fdStatus->send(false);
}

void TTogglerNode::statusChanged(TX3DEvent*, TX3DField*, const TX3DTime& time) {
    if (fdNotStatus->value() == !fdStatus->value()) return;
    fdNotStatus->send(!fdStatus->value());
    followed(time);
}

void TTogglerNode::notStatusChanged(TX3DEvent*, TX3DField*, const TX3DTime& time) {
    if (fdStatus->value() == !fdNotStatus->value()) return;
    fdStatus->send(!fdNotStatus->value());
    followed(time);
}

void TTogglerNode::followed(const TX3DTime& time) {
    eventChanged->send(true, time);
    (fdStatus->value() ? eventOn : eventOff)->send(true, time);
}

// ---- VRML 97 extensions --------------------------------------------------------------------------

TLayer2DNode::TLayer2DNode(const std::string& name, const std::string& baseUrl) : TGroupNode(name, baseUrl) {
    addFieldWith(new TSFVec2f(this, true, "translation", vector2(0, 0)));
    addFieldWith(new TSFVec2f(this, true, "size", vector2(-1, -1)));
    addFieldWith(new TSFNode(this, true, "background", {nodeClassOf<TAbstractBackgroundNode>()}));
    addFieldWith(new TSFNode(this, true, "viewport", {nodeClassOf<TAbstractViewportNode>()}));
}

bool TLayer2DNode::classUrnMatching(std::string_view urn) { return urnOfVrml97Extension(urn, "Layer2D"); }

TLayer3DNode::TLayer3DNode(const std::string& name, const std::string& baseUrl) : TGroupNode(name, baseUrl) {
    addEventWith(new TMFNodeEvent(this, "addChildrenLayer", true));
    addEventWith(new TMFNodeEvent(this, "removeChildrenLayer", true));
    addFieldWith(new TMFNode(this, true, "childrenLayer", {nodeClassOf<TLayer3DNode>()}));
    addFieldWith(new TSFVec2f(this, true, "translation", vector2(0, 0)));
    addFieldWith(new TSFInt32(this, true, "depth", 0));
    addFieldWith(new TSFVec2f(this, true, "size", vector2(-1, -1)));
    addFieldWith(new TSFNode(this, true, "background", {nodeClassOf<TAbstractBackgroundNode>()}));
    addFieldWith(new TSFNode(this, true, "fog", {nodeClassOf<TFogNode>()}));
    addFieldWith(new TSFNode(this, true, "navigationInfo", {nodeClassOf<TNavigationInfoNode>()}));
    addFieldWith(new TSFNode(this, true, "viewpoint", {nodeClassOf<TAbstractViewpointNode>()}));
}

bool TLayer3DNode::classUrnMatching(std::string_view urn) { return urnOfVrml97Extension(urn, "Layer3D"); }

TMouseSensorNode::TMouseSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSensorNode(name, baseUrl) {
    addFieldWith(new TSFBool(this, true, "eventsProcessed", true));
    addEventWith(new TSFVec2fEvent(this, "client", false));
    addEventWith(new TSFVec2fEvent(this, "position", false));
    addEventWith(new TSFBoolEvent(this, "lButton", false));
    addEventWith(new TSFBoolEvent(this, "mButton", false));
    addEventWith(new TSFBoolEvent(this, "rButton", false));
    addEventWith(new TSFFloatEvent(this, "mouseWheel", false));
}

bool TMouseSensorNode::classUrnMatching(std::string_view urn) {
    return urn.starts_with(urnVendorNode) && urn.substr(urnVendorNode.size()) == "MouseSensor";
}

bool TOrderedGroupNode::classUrnMatching(std::string_view urn) { return urnOfVrml97Extension(urn, "OrderedGroup"); }

void registerEngineUtilityNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TMatrixTransformNode>(), nodeClassOf<TLoggerNode>(),
                             nodeClassOf<TConverterNode>(), nodeClassOf<TRenderedTextureNode>(),
                             nodeClassOf<TTogglerNode>()});
}

void registerVrml97ExtensionNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TLayer2DNode>(), nodeClassOf<TLayer3DNode>(), nodeClassOf<TMouseSensorNode>(),
                             nodeClassOf<TOrderedGroupNode>()});
}

}  // namespace vorx
