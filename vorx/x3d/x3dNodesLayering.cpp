#include "vorx/x3d/x3dNodesLayering.h"

#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

// ---- CAD -----------------------------------------------------------------------------------------

TAbstractProductStructureChildNode::TAbstractProductStructureChildNode(const std::string& name,
                                                                       const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl), fdName(addFieldWith(new TSFString(this, true, "name", ""))) {}

TCADAssemblyNode::TCADAssemblyNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl), fdName(addFieldWith(new TSFString(this, true, "name", ""))) {}

TCADFaceNode::TCADFaceNode(const std::string& name, const std::string& baseUrl)
    : TAbstractProductStructureChildNode(name, baseUrl),
      fdShape(addFieldWith(
          new TSFNode(this, true, "shape", {nodeClassOf<TAbstractShapeNode>(), nodeClassOf<TAbstractLODNode>()}))),
      fdBboxCenter(addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0)))),
      fdBboxSize(addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1)))) {}

void* TCADFaceNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    TX3DNode* shape = fdShape->value();
    return shape ? handler(this, shape) : nullptr;
}

TCADLayerNode::TCADLayerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdName(addFieldWith(new TSFString(this, true, "name", ""))),
      fdVisible(addFieldWith(new TMFBool(this, true, "visible", {}))) {}

void* TCADLayerNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* result = TX3DNode::directEnumerateActive(handler)) return result;
    const TX3DNodeList& items = fdChildren->items();
    const int32_t visibleCount = fdVisible->count();
    for (int32_t i = 0; i < items.count(); ++i) {
        if (i < visibleCount && !fdVisible->items().items(i)) continue;
        if (TX3DNode* child = items.items(i))
            if (void* result = handler(this, child)) return result;
    }
    return nullptr;
}

void TCADPartNode::applyTransformation(TTraverseState& state) {
    TMatrix4Single matrix = identityMatrix4Single;
    TMatrix4Single inverse = identityMatrix4Single;
    transformMatricesMult(matrix, inverse, fdCenter->value(), fdRotation->valueAsVector4(), fdScale->value(),
                          fdScaleOrientation->valueAsVector4(), fdTranslation->value());
    state.transformation = state.transformation * matrix;
    state.inverseTransformation = inverse * state.inverseTransformation;
    state.transformationScale *= approximateScale3(fdScale->value());
}

// ---- layering ------------------------------------------------------------------------------------

TAbstractLayerNode::TAbstractLayerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdIsPickable(addFieldWith(new TSFBool(this, true, "isPickable", true))),
      fdViewport(addFieldWith(new TSFNode(this, true, "viewport", {nodeClassOf<TAbstractViewportNode>()}))) {
    defaultContainerField = "layers";
}

TLayerNode::TLayerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractLayerNode(name, baseUrl),
      eventAddChildren(addEventWith(new TMFNodeEvent(this, "addChildren", true))),
      eventRemoveChildren(addEventWith(new TMFNodeEvent(this, "removeChildren", true))),
      fdChildren(addFieldWith(new TMFNode(this, true, "children", {nodeClassOf<TAbstractChildNode>()}))) {}

TLayerSetNode::TLayerSetNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdActiveLayer(addFieldWith(new TSFInt32(this, true, "activeLayer", 0))),
      fdLayers(addFieldWith(new TMFNode(this, true, "layers", {nodeClassOf<TAbstractLayerNode>()}))),
      fdOrder(addFieldWith(new TMFInt32(this, true, "order", {0}))) {
    defaultContainerField = "children";
}

TViewportNode::TViewportNode(const std::string& name, const std::string& baseUrl)
    : TAbstractViewportNode(name, baseUrl),
      fdClipBoundary(addFieldWith(new TMFFloat(this, true, "clipBoundary", {0}))) {}

// ---- layout --------------------------------------------------------------------------------------

TLayoutNode::TLayoutNode(const std::string& name, const std::string& baseUrl) : TAbstractLayoutNode(name, baseUrl) {
    addFieldWith(new TMFString(this, true, "align", {"CENTER", "CENTER"}));
    addFieldWith(new TMFFloat(this, true, "offset", {0, 0}));
    addFieldWith(new TMFString(this, true, "offsetUnits", {"WORLD", "WORLD"}));
    addFieldWith(new TMFString(this, true, "scaleMode", {"NONE", "NONE"}));
    addFieldWith(new TMFFloat(this, true, "size", {1, 1}));
    addFieldWith(new TMFString(this, true, "sizeUnits", {"WORLD", "WORLD"}));
}

TLayoutGroupNode::TLayoutGroupNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdLayout(addFieldWith(new TSFNode(this, true, "layout", {nodeClassOf<TAbstractLayoutNode>()}))),
      fdViewport(addFieldWith(new TSFNode(this, true, "viewport", {nodeClassOf<TAbstractViewportNode>()}))) {}

TLayoutLayerNode::TLayoutLayerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractLayerNode(name, baseUrl),
      eventAddChildren(addEventWith(new TMFNodeEvent(this, "addChildren", true))),
      eventRemoveChildren(addEventWith(new TMFNodeEvent(this, "removeChildren", true))),
      fdChildren(addFieldWith(new TMFNode(this, true, "children", {nodeClassOf<TAbstractChildNode>()}))),
      fdLayout(addFieldWith(new TSFNode(this, true, "layout", {nodeClassOf<TAbstractLayoutNode>()}))) {}

void registerCADGeometryNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TCADAssemblyNode>(), nodeClassOf<TCADFaceNode>(), nodeClassOf<TCADLayerNode>(),
                             nodeClassOf<TCADPartNode>()});
}

void registerLayeringNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TLayerNode>(), nodeClassOf<TLayerSetNode>(), nodeClassOf<TViewportNode>()});
}

void registerLayoutNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TLayoutNode>(), nodeClassOf<TLayoutGroupNode>(),
                             nodeClassOf<TLayoutLayerNode>(), nodeClassOf<TScreenGroupNode>()});
}

}  // namespace vorx
