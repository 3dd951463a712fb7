// The state a traversal carries down a node graph (transformation, lights, clip planes, fog,
// effects, pointing-device sensors and the VRML 1.0 property nodes in force), the stack that holds
// it, and the lists it gathers. The traversal itself is TX3DNode::traverse.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "vorx/base/qorLists.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorVectors.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

// The kinds of VRML 1.0 property nodes, each tied to one node class.
enum TVRML1StateNode : uint8_t {
    vsCoordinate3,
    vsShapeHints,
    vsFontStyle,
    vsMaterial,
    vsMaterialBinding,
    vsNormal,
    vsNormalBinding,
    vsTexture2,
    vsTextureCoordinate2
};
inline constexpr int vrml1StateNodeCount = 9;

// The node class of each kind; the VRML 1.0 node classes put themselves here when they register.
// A kind without a class has no node in the default state and no node is of that kind.
void setVRML1StateNodeClass(TVRML1StateNode kind, TX3DNodeClass nodeClass);
TX3DNodeClass vrml1StateNodeClass(TVRML1StateNode kind);
// The kind whose class is exactly the node's class; false when none.
bool vrml1StateNodeKind(const TX3DNode* node, TVRML1StateNode& kind);

// The last VRML 1.0 property node of each kind; a node is freed with the state (or when replaced)
// only when the state owns it.
class TVRML1State : private TNonCopyable {
public:
    TVRML1State() = default;
    ~TVRML1State();

    // EInternalError "TVRML1State.GetNode: StateNode?" for a kind outside the nine.
    TX3DNode* node(int32_t kind) const;
    // Frees the current node when owned; the new one is not owned. EInternalError "StateNode
    // unknown" for a kind outside the nine.
    void setNode(int32_t kind, TX3DNode* node);
    void setOwnNode(int32_t kind, TX3DNode* node);
    bool owned(int32_t kind) const { return owned_[kind]; }
    // One owned new node of each kind's class, with empty name and base URL.
    void createDefaults();
    // The source's nodes, none owned.
    void assign(const TVRML1State& source);

private:
    TX3DNode* nodes_[vrml1StateNodeCount] = {};
    bool owned_[vrml1StateNodeCount] = {};
};

// A light in force: the light node and where it was met.
struct TLightInstance {
    TX3DNode* node;
    TMatrix4Single transform;
    float transformScale;
    // The light's location and direction after the transformation.
    TVector3Single location;
    TVector3Single direction;
    // The light's radius after the transformation's scale.
    float radius;
    // False for lights gathered by a traversal, true for those copied in by appendList.
    bool appended;
};

class TLightInstancesList : public TGenericStructList<TLightInstance> {
public:
    // Copies every source record after the existing ones, marked appended.
    void appendList(const TLightInstancesList& source);
};

struct TClipPlane {
    TX3DNode* node;
    TMatrix4Single transform;
};

class TClipPlaneList : public TGenericStructList<TClipPlane> {
public:
    int32_t indexOfNode(const TX3DNode* node) const;
};

// Nodes with the transformation in force where they were met.
class TTransformedNodeList : public TX3DNodeList {
public:
    TMatrix4Single transformation = identityMatrix4Single;
    TMatrix4Single inverseTransformation = identityMatrix4Single;

    // False only for a pointing-device sensor whose enabled field is FALSE.
    bool isEnabled(int32_t index) const;
    int32_t enabledCount() const;
    // The nodes, then both matrices.
    void assign(const TTransformedNodeList& source);
};

class TTraverseState {
public:
    // The VRML 1.0 state starts as a copy of the default one.
    TTraverseState();
    explicit TTraverseState(const TTraverseState& source);
    TTraverseState& operator=(const TTraverseState&) = delete;

    TVRML1State vrml1State;
    std::unique_ptr<TLightInstancesList> lights;
    TMatrix4Single transformation = identityMatrix4Single;
    TMatrix4Single inverseTransformation = identityMatrix4Single;
    float transformationScale = 1;
    TMatrix4Single textureTransformation = identityMatrix4Single;
    TX3DNode* shapeNode = nullptr;
    int32_t insideInline = 0;
    int32_t insidePrototype = 0;
    int32_t insideIgnoreCollision = 0;
    int32_t insideInvisible = 0;
    TTransformedNodeList pointingDeviceSensors;
    TMatrix4Single humanoidTransformation = identityMatrix4Single;
    TMatrix4Single humanoidInverseTransformation = identityMatrix4Single;
    TX3DNode* humanoid = nullptr;
    std::unique_ptr<TClipPlaneList> clipPlanes;
    TX3DNode* localFog = nullptr;
    std::unique_ptr<TX3DNodeList> effects;

    // As new: nothing of an earlier traversal stays.
    void clear();
    // The transformations, the clip planes and the effects (and the sensors' matrices when there
    // are sensors).
    void assignTransformation(const TTraverseState& source);
    void assign(const TTraverseState& source);
    void addLight(const TLightInstance& light);
    TClipPlane* addClipPlane();
    // Matrices compared byte for byte, the nodes by identity.
    bool equals(const TTraverseState& other, bool ignoreTransformation) const;
};

// States in use are 0 .. count - 1; states above stay made for the next use.
class TTraverseStateStack : private TNonCopyable {
public:
    TTraverseStateStack() = default;

    // A cleared state on top.
    void pushClear();
    // A copy of the top state (or of state) on top.
    void push();
    void push(const TTraverseState& state);
    void pop() { --count_; }
    TTraverseState& top() { return *items_[size_t(count_ - 1)]; }
    TTraverseState& previousTop() { return *items_[size_t(count_ - 2)]; }
    void clear() { count_ = 0; }
    int32_t count() const { return count_; }
    // Slots made so far (states are made when a slot is first used).
    int32_t capacity() const { return int32_t(items_.size()); }

    // The node instances a traversal on this stack may visit: a node used at several places is
    // visited at each, so a small graph can have more instances than any scene can hold. One
    // visit beyond the limit raises EX3DExpansionError.
    void limitVisits(int64_t visits) { visitLimit_ = visitsLeft_ = visits; }
    void countVisit() {
        if (--visitsLeft_ < 0) visitLimitReached();
    }

private:
    TTraverseState& grow();
    [[noreturn]] void visitLimitReached();

    std::vector<std::unique_ptr<TTraverseState>> items_;
    int32_t count_ = 0;
    int64_t visitLimit_ = std::numeric_limits<int64_t>::max();
    int64_t visitsLeft_ = std::numeric_limits<int64_t>::max();
};

// A node and the link of its parent: the chain of ancestors of a node being traversed.
struct TTraversalParentLink {
    TX3DNode* node;
    TTraversalParentLink* parent;
    // The node the chain starts at.
    TX3DNode* first = parent ? parent->first : node;
};

}  // namespace vorx
