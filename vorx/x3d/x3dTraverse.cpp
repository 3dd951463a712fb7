#include "vorx/x3d/x3dTraverse.h"

#include <cstring>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorStackRoom.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodesManager.h"

namespace vorx {

// ---- VRML 1.0 state ------------------------------------------------------------------------------

namespace {

TX3DNodeClass stateNodeClasses[vrml1StateNodeCount] = {};

bool validKind(int32_t kind) { return kind >= 0 && kind < vrml1StateNodeCount; }

}  // namespace

void setVRML1StateNodeClass(TVRML1StateNode kind, TX3DNodeClass nodeClass) { stateNodeClasses[kind] = nodeClass; }

TX3DNodeClass vrml1StateNodeClass(TVRML1StateNode kind) { return stateNodeClasses[kind]; }

bool vrml1StateNodeKind(const TX3DNode* node, TVRML1StateNode& kind) {
    const TX3DNodeClass c = node->nodeClass();
    for (int k = 0; k < vrml1StateNodeCount; ++k)
        if (stateNodeClasses[k] == c) {
            kind = TVRML1StateNode(k);
            return true;
        }
    return false;
}

TVRML1State::~TVRML1State() {
    for (int k = 0; k < vrml1StateNodeCount; ++k) {
        if (owned_[k]) delete nodes_[k];
        nodes_[k] = nullptr;
    }
}

TX3DNode* TVRML1State::node(int32_t kind) const {
    if (!validKind(kind)) throw EInternalError("TVRML1State.GetNode: StateNode?");
    return nodes_[kind];
}

void TVRML1State::setNode(int32_t kind, TX3DNode* node) {
    if (!validKind(kind)) throw EInternalError("StateNode unknown");
    if (node == nodes_[kind]) return;
    if (owned_[kind]) delete nodes_[kind];
    nodes_[kind] = node;
    owned_[kind] = false;
}

void TVRML1State::setOwnNode(int32_t kind, TX3DNode* node) {
    setNode(kind, node);
    owned_[kind] = true;
}

void TVRML1State::createDefaults() {
    for (int k = 0; k < vrml1StateNodeCount; ++k)
        if (stateNodeClasses[k] && stateNodeClasses[k]->create) setOwnNode(k, stateNodeClasses[k]->create("", ""));
}

void TVRML1State::assign(const TVRML1State& source) {
    for (int k = 0; k < vrml1StateNodeCount; ++k) setNode(k, source.nodes_[k]);
}

// ---- lists ---------------------------------------------------------------------------------------

void TLightInstancesList::appendList(const TLightInstancesList& source) {
    const int32_t old = count();
    const int32_t n = source.count();
    setCount(old + n);
    for (int32_t i = 0; i < n; ++i) {
        TLightInstance* light = ptr(old + i);
        *light = source.item(i);
        light->appended = true;
    }
}

int32_t TClipPlaneList::indexOfNode(const TX3DNode* node) const {
    for (int32_t i = 0; i < count(); ++i)
        if (ptr(i)->node == node) return i;
    return -1;
}

// ---- traverse state ------------------------------------------------------------------------------

TTraverseState::TTraverseState() { vrml1State.assign(vrml1DefaultState()); }

TTraverseState::TTraverseState(const TTraverseState& source) : TTraverseState() { assign(source); }

void TTraverseState::clear() {
    transformation = inverseTransformation = textureTransformation = identityMatrix4Single;
    humanoidTransformation = humanoidInverseTransformation = identityMatrix4Single;
    transformationScale = 1;
    vrml1State.assign(vrml1DefaultState());
    shapeNode = nullptr;
    insideInline = insidePrototype = insideIgnoreCollision = insideInvisible = 0;
    humanoid = nullptr;
    localFog = nullptr;
    pointingDeviceSensors.clear();
    lights.reset();
    clipPlanes.reset();
    effects.reset();
}

namespace {

// target := a copy of source's list, or none when source has none.
template <class L>
void assignOwnedList(std::unique_ptr<L>& target, const std::unique_ptr<L>& source) {
    if (!source) {
        target.reset();
        return;
    }
    if (!target) target = std::make_unique<L>();
    target->assign(*source);
}

}  // namespace

void TTraverseState::assignTransformation(const TTraverseState& source) {
    transformation = source.transformation;
    transformationScale = source.transformationScale;
    inverseTransformation = source.inverseTransformation;
    humanoidTransformation = source.humanoidTransformation;
    humanoidInverseTransformation = source.humanoidInverseTransformation;
    if (pointingDeviceSensors.count() > 0) {
        pointingDeviceSensors.transformation = source.pointingDeviceSensors.transformation;
        pointingDeviceSensors.inverseTransformation = source.pointingDeviceSensors.inverseTransformation;
    }
    assignOwnedList(clipPlanes, source.clipPlanes);
    assignOwnedList(effects, source.effects);
}

void TTraverseState::assign(const TTraverseState& source) {
    if (&source == this) return;
    assignTransformation(source);
    textureTransformation = source.textureTransformation;
    vrml1State.assign(source.vrml1State);
    shapeNode = source.shapeNode;
    insideInline = source.insideInline;
    insidePrototype = source.insidePrototype;
    insideIgnoreCollision = source.insideIgnoreCollision;
    insideInvisible = source.insideInvisible;
    humanoid = source.humanoid;
    localFog = source.localFog;
    pointingDeviceSensors.assign(source.pointingDeviceSensors);
    pointingDeviceSensors.transformation = source.pointingDeviceSensors.transformation;
    pointingDeviceSensors.inverseTransformation = source.pointingDeviceSensors.inverseTransformation;
    assignOwnedList(lights, source.lights);
}

void TTraverseState::addLight(const TLightInstance& light) {
    if (!lights) lights = std::make_unique<TLightInstancesList>();
    lights->add(light);
}

TClipPlane* TTraverseState::addClipPlane() {
    if (!clipPlanes) clipPlanes = std::make_unique<TClipPlaneList>();
    return clipPlanes->addNew();
}

bool TTraverseState::equals(const TTraverseState& other, bool ignoreTransformation) const {
    if (!ignoreTransformation && !matrix4PerfectlyEquals(transformation, other.transformation)) return false;
    if (!matrix4PerfectlyEquals(textureTransformation, other.textureTransformation)) return false;
    if (shapeNode != other.shapeNode || localFog != other.localFog) return false;
    for (int k = 0; k < vrml1StateNodeCount; ++k)
        if (vrml1State.node(k) != other.vrml1State.node(k)) return false;
    return true;
}

// ---- the stack -----------------------------------------------------------------------------------

TTraverseState& TTraverseStateStack::grow() {
    if (size_t(count_) == items_.size()) items_.resize(items_.size() + 8);
    auto& slot = items_[size_t(count_)];
    if (!slot) slot = std::make_unique<TTraverseState>();
    ++count_;
    return *slot;
}

void TTraverseStateStack::pushClear() { grow().clear(); }

void TTraverseStateStack::visitLimitReached() {
    throw EX3DExpansionError(format("Scene: more than %d node instances", {visitLimit_}));
}

void TTraverseStateStack::push() {
    TTraverseState& state = grow();
    state.assign(previousTop());
}

void TTraverseStateStack::push(const TTraverseState& source) { grow().assign(source); }

// ---- traversal -----------------------------------------------------------------------------------

void TX3DNode::beforeTraverse(TTraverseStateStack& stateStack) {
    if (prototypeInstance) ++stateStack.top().insidePrototype;
}

void TX3DNode::afterTraverse(TTraverseStateStack& stateStack) {
    if (prototypeInstance) --stateStack.top().insidePrototype;
}

void* TX3DNode::traverse(TX3DNodeClass nodeClass, const TTraversingFunction& callback) {
    TTraverseStateStack& stack = globalTraverseStateStack();
    stack.pushClear();
    struct Pop {
        TTraverseStateStack& stack;
        ~Pop() { stack.pop(); }
    } pop{stack};
    return traverseWithStack(stack, nodeClass, nullptr, callback);
}

void* TX3DNode::traverseWithStack(TTraverseStateStack& stateStack, TX3DNodeClass nodeClass,
                                  TTraversalParentLink* parentLink, const TTraversingFunction& callback) {
    return traverseNode(stateStack, nodeClass, parentLink, callback);
}

void* TX3DNode::traverseNode(TTraverseStateStack& stateStack, TX3DNodeClass nodeClass, TTraversalParentLink* parentLink,
                             const TTraversingFunction& callback) {
    // A graph may nest as deep as its file allows: each level is walked with stack room to spare.
    return withStackRoom([&]() -> void* {
        stateStack.countVisit();
        beforeTraverse(stateStack);
        void* result = nullptr;
        try {
            bool traverseIntoChildren = true;
            if (!nodeClass || nodeClass->classOf(this))
                result = callback(this, stateStack, parentLink, traverseIntoChildren);
            if (!result) {
                middleTraverse(stateStack);
                if (traverseIntoChildren)
                    result = traverseChildrenWithStack(stateStack, nodeClass, parentLink, callback);
            }
        } catch (...) {
            afterTraverse(stateStack);
            throw;
        }
        afterTraverse(stateStack);
        // A VRML 1.0 property node affects the siblings that follow it.
        TVRML1StateNode kind;
        if (!result && vrml1StateNodeKind(this, kind)) stateStack.top().vrml1State.setNode(kind, this);
        return result;
    });
}

void* TX3DNode::traverseChildrenWithStack(TTraverseStateStack& stateStack, TX3DNodeClass nodeClass,
                                          TTraversalParentLink* parentLink, const TTraversingFunction& callback) {
    TTraversalParentLink link{this, parentLink};
    return directEnumerateActiveForTraverse(
        [&](TX3DNode*, TX3DNode* child) -> void* {
            // A node met again below itself (a cycle) is not entered twice. Below the chain's
            // first node, a node can stand twice on the chain only when two parents hold it, so
            // a node held once is not looked for: deep scenes stay linear.
            if (child == link.first) return nullptr;
            if (child->parentFieldsCount() + child->vrml1ParentsCount() > 1)
                for (const TTraversalParentLink* l = &link; l; l = l->parent)
                    if (l->node == child) return nullptr;
            return child->traverseNode(stateStack, nodeClass, &link, callback);
        },
        stateStack);
}

}  // namespace vorx
