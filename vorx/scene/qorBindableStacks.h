// The stacks of bindable nodes a scene keeps (Background, Fog, NavigationInfo, viewpoints): the
// bound node of each kind is on top. set_bind events move nodes on and off the stacks; the stack
// tells its owner once per batch when its top changed.
#pragma once
#include <cstdint>
#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorVectors.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

class TqorSceneCore;

// What the scene needs of the camera its owner puts in front of it: the avatar settings from the
// bound NavigationInfo and the view of the bound viewpoint.
class ISceneCamera {
public:
    virtual ~ISceneCamera() = default;
    virtual void setRadius(float value) = 0;
    virtual float cameraRadius() = 0;
    // The preferred eye height, raised when needed to keep the collision sphere off the ground.
    virtual void setPreferredHeightFixed(float value) = 0;
    virtual void setAvatarMotion(float climbHeight, float headBobbing, float headBobbingTime, float moveSpeed) = 0;
    virtual void setModelBox(const TBox3D& box) = 0;
    virtual TBox3D cameraModelBox() = 0;
    // The view along -Z with +Y up that shows the whole model box.
    virtual void wholeModelView(TVector3Single& position, TVector3Single& direction, TVector3Single& up,
                                TVector3Single& gravityUp) = 0;
    virtual void setGravityUp(const TVector3Single& value) = 0;
    virtual void setHomeView(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                             bool transformCurrentCamera) = 0;
    virtual void setView(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                         bool adjustUp) = 0;
    virtual void animateTo(const TVector3Single& position, const TVector3Single& direction, const TVector3Single& up,
                           double seconds) = 0;
    virtual bool isAnimating() const = 0;
};

struct TSceneEvent {
    void (*code)(void* context, TqorSceneCore* scene) = nullptr;
    void* context = nullptr;
    void operator()(TqorSceneCore* scene) const {
        if (code) code(context, scene);
    }
};

class TBindableStack : public TX3DNodeList {
public:
    explicit TBindableStack(TqorSceneCore* parentScene) : parentScene(parentScene) {}
    virtual ~TBindableStack() = default;

    TX3DNode* top() const { return count() ? items(count() - 1) : nullptr; }
    void push(TX3DNode* node) { add(node); }
    // Only on an empty stack: pushes the node (telling it that it is bound) and reports.
    void bindFirst(TX3DNode* node, bool sendEvents);
    virtual void setBind(TX3DNode* node, bool value);
    // Removes the nodes no longer in the graph; a new top is told it is bound.
    void dropMissingNodes(TX3DNode* rootNode, bool sendEvents);
    void beginChangeBatch() { ++boundChangedSchedule; }
    void endChangeBatch();

    TqorSceneCore* parentScene;
    TSceneEvent onBoundChanged;
    int32_t boundChangedSchedule = 0;
    bool boundChangedScheduled = false;

protected:
    virtual void doBoundChanged() { onBoundChanged(parentScene); }
    // isBound with value, then bindTime, each at the scene's next time stamp.
    void reportBound(TX3DNode* node, bool value);
    void reportBoundChanged();
};

class TBackgroundStack : public TBindableStack {
public:
    using TBindableStack::TBindableStack;
};

class TFogStack : public TBindableStack {
public:
    using TBindableStack::TBindableStack;
};

class TNavigationInfoStack : public TBindableStack {
public:
    using TBindableStack::TBindableStack;

protected:
    void doBoundChanged() override;
};

class TViewpointStack : public TBindableStack {
public:
    using TBindableStack::TBindableStack;

protected:
    void doBoundChanged() override;
};

// Navigation types derived from the bound NavigationInfo.
enum : uint8_t { navExamine, navTurntable, navWalk, navFly, navNone };

}  // namespace vorx
