// Key-frame animations: whole node graphs at key times, read from animation-frames files or made
// by model readers, baked into one scene of Switch frames that a TimeSensor steps through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

// Two node graphs that cannot be interpolated.
class ENodesStructureDifferent : public Exception {
public:
    explicit ENodesStructureDifferent(const std::string& detail) : Exception("Models different: " + detail) {}
};

// One key-frame animation. The key nodes belong to the animation although the list does not own
// them: freeKeyNodes frees them.
class TniAnimation {
public:
    TX3DNodeList keyNodes;
    TSingleList keyTimes;
    std::string name;
    int32_t scenesPerTime = 0;
    float equalityEpsilon = 0;
    bool loop = false;
    bool backwards = false;
    TBox3D boundingBox{};  // a point box at the origin until set

    void freeKeyNodes();
};

class TniAnimationList : public std::vector<std::unique_ptr<TniAnimation>> {
public:
    void freeKeyNodes() {
        for (auto& a : *this) a->freeKeyNodes();
    }
};

// One baked animation: a root node per frame; one node may stand in several consecutive slots.
class TniBakedAnimation {
public:
    TX3DNodeList nodes;
    float timeBegin = 0, timeEnd = 0;
    std::string name;
    bool loop = false;
    bool backwards = false;
    TBox3D boundingBox{};

    float duration() const { return timeEnd - timeBegin; }
    // Frees every node once and clears the list.
    void freeNodes();
};

class TniBakedAnimationList : public std::vector<std::unique_ptr<TniBakedAnimation>> {
public:
    void freeNodes() {
        for (auto& a : *this) a->freeNodes();
    }
};

// Raises ENodesStructureDifferent at the first difference that forbids interpolating a and b.
void checkNodesStructurallyEqual(TX3DNode* a, TX3DNode* b, float epsilon);
// Makes newer share older's equal parts; true when the graphs are wholly equal. The graphs must be
// structurally equal.
bool nodesMerge(TX3DNode* newer, TX3DNode* older, float epsilon);
// A new graph between a (fraction 0) and b (fraction 1); a itself when a and b are one node.
TX3DNode* nodesLerp(TX3DNode* a, TX3DNode* b, float fraction);

class TNodeInterpolator {
public:
    using TGetKeyNode = std::function<void(int32_t index, TX3DFileRootNode*& keyNode, float& time)>;

    // Reads an animation-frames file; the caller owns the list and the key nodes in it.
    static std::unique_ptr<TniAnimationList> loadAnimFramesToKeyNodes(const std::string& url);
    static std::unique_ptr<TniBakedAnimation> bakeToSequence(const TGetKeyNode& getKeyNode, int32_t keyNodesCount,
                                                             int32_t scenesPerTime, float epsilon);
    // Bakes the animations into one scene; the key nodes pass into it (or are freed when merged
    // away), so the caller frees the list without freeing key nodes.
    static TX3DFileRootNode* loadToX3D(TniAnimationList& animations);
    // The same for a list handed over by its reader: when baking fails, the key nodes still in
    // the list are freed with it.
    static TX3DFileRootNode* loadToX3D(std::unique_ptr<TniAnimationList> animations);
    static TX3DFileRootNode* loadToX3D(TniBakedAnimationList& baked);
};

// The animation-frames file at url, baked into one scene.
TX3DFileRootNode* loadAnimFrames(const std::string& url);

}  // namespace vorx
