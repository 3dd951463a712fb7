// The scene's drawing and collision view of its X3D graph: shapes as leaves under groups, Switch,
// transform and LOD items, plus ProximitySensor and VisibilitySensor instances. The tree tells
// which shapes exist under three filters (only the active choice of Switch and LOD, only
// visible, only collidable) and makes flat lists of them that sort by distance for blending.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

class IShapeScene;
class TShape;
class TTraverseState;
class TSwitchNode;
class TAbstractLODNode;
class TX3DNode;
class TAbstractTextureNode;

using TShapeTraverseFunc = std::function<void(TShape& shape)>;
// Called with a shape and a texture it may use; a non-null answer ends the enumeration.
using TShapeTextureFunc = std::function<void*(TShape& shape, TAbstractTextureNode* texture)>;

class TShapeTree : private TNonCopyable {
public:
    explicit TShapeTree(IShapeScene* parentScene) : parentScene(parentScene) {}
    virtual ~TShapeTree() = default;

    // Depth first, children in order.
    virtual void traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible,
                          bool onlyCollidable) = 0;
    virtual int32_t shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) = 0;
    // Every texture of every shape, in tree order; the first non-null answer, else nullptr.
    virtual void* enumerateTextures(const TShapeTextureFunc& callback) = 0;
    virtual void debugInfo(const std::string& indent, std::string& text) = 0;
    std::string debugInfo() {
        std::string text;
        debugInfo("", text);
        return text;
    }

    IShapeScene* parentScene;
};

class TShapeTreeGroup : public TShapeTree {
public:
    using TShapeTree::TShapeTree;

    void traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible, bool onlyCollidable) override;
    int32_t shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) override;
    void* enumerateTextures(const TShapeTextureFunc& callback) override;
    void debugInfo(const std::string& indent, std::string& text) override;
    using TShapeTree::debugInfo;

    std::vector<std::unique_ptr<TShapeTree>> children;

protected:
    virtual const char* className() const { return "TShapeTreeGroup"; }
};

// One child group per choice.
class TShapeTreeSwitch : public TShapeTreeGroup {
public:
    using TShapeTreeGroup::TShapeTreeGroup;
    void traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible, bool onlyCollidable) override;
    int32_t shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) override;

    TSwitchNode* switchNode = nullptr;

protected:
    const char* className() const override { return "TShapeTreeSwitch"; }

private:
    TShapeTree* activeChild() const;
};

class TShapeTreeTransform : public TShapeTreeGroup {
public:
    using TShapeTreeGroup::TShapeTreeGroup;
    ~TShapeTreeTransform() override;

    TX3DNode* transformNode = nullptr;
    // Reached through the chosen child of every Switch and the current level of every LOD above.
    bool inActivePart = true;
    // The state below the node, for replaying its transformation.
    std::unique_ptr<TTraverseState> transformState;

protected:
    const char* className() const override { return "TShapeTreeTransform"; }
};

// One child group per level.
class TShapeTreeLOD : public TShapeTreeGroup {
public:
    using TShapeTreeGroup::TShapeTreeGroup;
    void traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible, bool onlyCollidable) override;
    int32_t shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) override;
    // The level for a camera at cameraPosition (scene space); 0 without children or ranges.
    int32_t calculateLevel(const TVector3Single& cameraPosition) const;

    TAbstractLODNode* lodNode = nullptr;
    TMatrix4Single lodInverseTransform = identityMatrix4Single;
    int32_t level = 0;
    bool levelSent = false;

protected:
    const char* className() const override { return "TShapeTreeLOD"; }
};

// A sensor's place in the tree: it holds no shapes and no textures.
class TSensorInstance : public TShapeTree {
public:
    using TShapeTree::TShapeTree;
    void traverse(const TShapeTraverseFunc&, bool, bool, bool) override {}
    int32_t shapesCount(bool, bool, bool) override { return 0; }
    void* enumerateTextures(const TShapeTextureFunc&) override { return nullptr; }

    TX3DNode* sensorNode = nullptr;
};

class TProximitySensorInstance : public TSensorInstance {
public:
    using TSensorInstance::TSensorInstance;
    void debugInfo(const std::string& indent, std::string& text) override;

    TMatrix4Single inverseTransform = identityMatrix4Single;
    bool isActive = false;
};

class TVisibilitySensorInstance : public TSensorInstance {
public:
    using TSensorInstance::TSensorInstance;
    void debugInfo(const std::string& indent, std::string& text) override;

    TMatrix4Single transform = identityMatrix4Single;
    TBox3D box = emptyBox3D;  // in scene space
};

// A flat list of shapes (not owned).
class TShapeList : public std::vector<TShape*> {
public:
    TShapeList() = default;
    TShapeList(TShapeTree& tree, bool onlyActive, bool onlyVisible = false, bool onlyCollidable = false);

    // Nearest box centre first; shapes with an empty box before the others.
    void sortFrontToBack(const TVector3Single& position);
    // Farthest first (distance3D), or smallest minimum z of the box first; empty boxes last.
    void sortBackToFront(const TVector3Single& position, bool distance3D);
};

class TShapeWalker {
public:
    TShapeWalker(TShapeTree& tree, bool onlyActive, bool onlyVisible = false, bool onlyCollidable = false)
        : list_(tree, onlyActive, onlyVisible, onlyCollidable) {}
    bool getNext() {
        if (index_ + 1 >= int32_t(list_.size())) return false;
        current = list_[size_t(++index_)];
        return true;
    }
    TShape* current = nullptr;

private:
    TShapeList list_;
    int32_t index_ = -1;
};

}  // namespace vorx
