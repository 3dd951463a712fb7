#include "vorx/x3d/x3dNodesGrouping.h"

#include <cstring>

#include "vorx/base/qorLog.h"

namespace vorx {

namespace {

// The handler for each child that is there (a list may hold empty places).
void* enumerateGroupChildren(const TMFNode& children, const TEnumerateChildrenFunction& handler) {
    const TX3DNodeList& items = children.items();
    for (int32_t i = 0; i < items.count(); ++i)
        if (TX3DNode* child = items.items(i))
            if (void* result = handler(children.ownerNode(), child)) return result;
    return nullptr;
}

// A grouping node's children input event called name, made on first use; its values go to Receive.
template <auto Receive>
TX3DEvent* childrenInputEvent(TX3DNode* node, const char* name) {
    auto* event = new TMFNodeEvent(node, name, true);
    event->addNotification(eventReceive<Receive>(static_cast<TAbstractGroupingNode*>(node)));
    return event;
}

}  // namespace

// ---- TAbstractGroupingBaseNode -------------------------------------------------------------------

void TAbstractGroupingBaseNode::beforeTraverse(TTraverseStateStack& stateStack) {
    TAbstractChildNode::beforeTraverse(stateStack);
    pushed_ = pushesTraverseState();
    if (pushed_) stateStack.push();
    applyTransformation(stateStack.top());
    // Pointing-device sensors, local fog and effects join the lights and clip planes here once
    // their node classes exist (an Anchor adds itself as a sensor first).
    TGroupingTraverseHelper helper(stateStack.top());
    directEnumerateActive([&](TX3DNode*, TX3DNode* child) -> void* {
        child->addToGroupingState(helper);
        return nullptr;
    });
}

void TAbstractGroupingBaseNode::afterTraverse(TTraverseStateStack& stateStack) {
    if (pushed_) stateStack.pop();
    TAbstractChildNode::afterTraverse(stateStack);
}

// ---- TAbstractGroupingNode -----------------------------------------------------------------------

TAbstractGroupingNode::TAbstractGroupingNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingBaseNode(name, baseUrl),
      eventAddChildren(this,
                       [](TX3DNode* node) {
                           return childrenInputEvent<&TAbstractGroupingNode::addChildrenReceive>(node, "addChildren");
                       }),
      eventRemoveChildren(this,
                          [](TX3DNode* node) {
                              return childrenInputEvent<&TAbstractGroupingNode::removeChildrenReceive>(
                                  node, "removeChildren");
                          }),
      fdChildren(this, x3dAddsItself,
                 [&] {
                     return addFieldWith(new TMFNode(this, true, "children", interfaceIdOf<IX3DChildNode>()),
                                         {xcEverything});
                 }),
      fdBboxCenter(this, x3dAddsItself,
                   [&] { return addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0))); }),
      fdBboxSize(this, x3dAddsItself,
                 [&] { return addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1))); }),
      fdRender(this, x3dAddsItself, [&] { return addFieldWith(new TSFBool(this, true, "render", true)); }) {}

void TAbstractGroupingNode::addChildren(const TX3DNodeList& nodes) {
    for (int32_t i = 0; i < nodes.count(); ++i) {
        TX3DNode* node = nodes.items(i);
        if (node && fdChildren->items().indexOf(node) < 0) fdChildren->add(node);
    }
    if (scene) scene->changedAll();
}

void TAbstractGroupingNode::addChild(TX3DNode* node) {
    TX3DNodeList nodes;
    nodes.add(node);
    addChildren(nodes);
}

void TAbstractGroupingNode::removeChildren(const TX3DNodeList& nodes) {
    if (scene) scene->beforeNodesFree();
    for (int32_t i = 0; i < nodes.count(); ++i) fdChildren->remove(nodes.items(i));
    if (scene) scene->changedAll();
}

bool TAbstractGroupingNode::allChildNodes(const TX3DField* value) {
    const TX3DNodeList& nodes = static_cast<const TMFNode*>(value)->items();
    for (int32_t i = 0; i < nodes.count(); ++i)
        if (!dynamic_cast<const IX3DChildNode*>(nodes.items(i))) {
            writelnWarning("X3D", "Ignore NonChildNode");
            return false;
        }
    return true;
}

void TAbstractGroupingNode::addChildrenReceive(TX3DEvent*, TX3DField* value, const TX3DTime&) {
    if (allChildNodes(value)) addChildren(static_cast<TMFNode*>(value)->items());
}

void TAbstractGroupingNode::removeChildrenReceive(TX3DEvent*, TX3DField* value, const TX3DTime&) {
    if (allChildNodes(value)) removeChildren(static_cast<TMFNode*>(value)->items());
}

void* TAbstractGroupingNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateGroupChildren(*fdChildren, handler);
}

void* TGroupNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    if (void* result = TX3DNode::directEnumerateActive(handler)) return result;
    return enumerateGroupChildren(*fdChildren, handler);
}

// ---- StaticGroup, Switch, Transform --------------------------------------------------------------

TStaticGroupNode::TStaticGroupNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingBaseNode(name, baseUrl),
      fdChildren(addFieldWith(new TMFNode(this, false, "children", interfaceIdOf<IX3DChildNode>()), {xcEverything})),
      fdBboxCenter(addFieldWith(new TSFVec3f(this, false, "bboxCenter", vector3(0, 0, 0)))),
      fdBboxSize(addFieldWith(new TSFVec3f(this, false, "bboxSize", vector3(-1, -1, -1)))) {}

void* TStaticGroupNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    return enumerateGroupChildren(*fdChildren, handler);
}

TSwitchNode::TSwitchNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdWhichChoice(addFieldWith(new TSFInt32(this, true, "whichChoice", -1), {xcSwitchChoice})) {
    fdChildren->addAlternativeName("choice", 2);
}

void* TSwitchNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    const int32_t choice = fdWhichChoice->value();
    if (choice < 0 || choice >= fdChildren->count()) return nullptr;
    TX3DNode* child = fdChildren->item(choice);
    return child ? handler(this, child) : nullptr;
}

TTransformNode::TTransformNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdCenter(this, x3dAddsItself,
               [&] { return addFieldWith(new TSFVec3f(this, true, "center", vector3(0, 0, 0)), {xcTransform}); }),
      fdRotation(
          this, x3dAddsItself,
          [&] { return addFieldWith(new TSFRotation(this, true, "rotation", vector3(0, 0, 1), 0), {xcTransform}); }),
      fdScale(this, x3dAddsItself,
              [&] { return addFieldWith(new TSFVec3f(this, true, "scale", vector3(1, 1, 1)), {xcTransform}); }),
      fdScaleOrientation(this, x3dAddsItself,
                         [&] {
                             return addFieldWith(new TSFRotation(this, true, "scaleOrientation", vector3(0, 0, 1), 0),
                                                 {xcTransform});
                         }),
      fdTranslation(this, x3dAddsItself, [&] {
          return addFieldWith(new TSFVec3f(this, true, "translation", vector3(0, 0, 0)), {xcTransform});
      }) {}

namespace {

// The field's value, or while the node has not made it its default: traversing makes no field.
template <class F>
const F& valueSource(const TX3DLazyField<F>& field) {
    return *static_cast<const F*>(field.madeOrDefault());
}

}  // namespace

void TTransformNode::applyTransformation(TTraverseState& state) {
    const TVector3Single& center = valueSource(fdCenter).value();
    const TVector4Single rotation = valueSource(fdRotation).valueAsVector4();
    const TVector3Single& scale = valueSource(fdScale).value();
    const TVector4Single scaleOrientation = valueSource(fdScaleOrientation).valueAsVector4();
    const TVector3Single& translation = valueSource(fdTranslation).value();
    float values[17];
    auto put = [&values](int at, const auto& v) { std::memcpy(values + at, v.data, sizeof v.data); };
    put(0, center);
    put(3, rotation);
    put(7, scale);
    put(10, scaleOrientation);
    put(14, translation);
    if (!local_ || std::memcmp(values, local_->values, sizeof values) != 0) {
        if (!local_) local_ = std::make_unique<LocalMatrices>();
        std::memcpy(local_->values, values, sizeof values);
        local_->matrix = local_->inverse = identityMatrix4Single;
        transformMatricesMult(local_->matrix, local_->inverse, center, rotation, scale, scaleOrientation, translation);
    }
    state.transformation = state.transformation * local_->matrix;
    state.inverseTransformation = local_->inverse * state.inverseTransformation;
    state.transformationScale *= approximateScale3(scale);
}

void registerGroupingNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TGroupNode>(), nodeClassOf<TStaticGroupNode>(), nodeClassOf<TSwitchNode>(),
                             nodeClassOf<TTransformNode>()});
}

TAbstractNamedTransformGroupNode::TAbstractNamedTransformGroupNode(const std::string& name,
                                                                   const std::string& baseUrl)
    : TAbstractGroupingNode(name, baseUrl),
      fdCenter(addFieldWith(new TSFVec3f(this, true, "center", vector3(0, 0, 0)), {xcTransform})),
      fdName(addFieldWith(new TSFString(this, true, "name", ""))),
      fdRotation(addFieldWith(new TSFRotation(this, true, "rotation", vector3(0, 0, 1), 0), {xcTransform})),
      fdScale(addFieldWith(new TSFVec3f(this, true, "scale", vector3(1, 1, 1)), {xcTransform})),
      fdScaleOrientation(
          addFieldWith(new TSFRotation(this, true, "scaleOrientation", vector3(0, 0, 1), 0), {xcTransform})),
      fdTranslation(addFieldWith(new TSFVec3f(this, true, "translation", vector3(0, 0, 0)), {xcTransform})) {}

}  // namespace vorx
