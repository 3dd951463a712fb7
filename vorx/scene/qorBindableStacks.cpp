// The bindable stacks and what the scene derives from the bound NavigationInfo and viewpoint.
#include "vorx/scene/qorBindableStacks.h"

#include <cmath>

#include "vorx/base/qorLog.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

// ---- TBindableStack ------------------------------------------------------------------------------

void TBindableStack::reportBound(TX3DNode* node, bool value) {
    auto* bindable = dynamic_cast<TAbstractBindableNode*>(node);
    if (!bindable) return;
    bindable->eventIsBound->send(value, parentScene->nextTimeStamp());
    bindable->eventBindTime->send(parentScene->time(), parentScene->nextTimeStamp());
}

void TBindableStack::reportBoundChanged() {
    if (boundChangedSchedule > 0)
        boundChangedScheduled = true;
    else
        doBoundChanged();
}

void TBindableStack::endChangeBatch() {
    if (boundChangedSchedule > 0) --boundChangedSchedule;
    if (boundChangedSchedule == 0 && boundChangedScheduled) {
        boundChangedScheduled = false;
        doBoundChanged();
    }
}

void TBindableStack::bindFirst(TX3DNode* node, bool sendEvents) {
    if (count() != 0) return;
    push(node);
    if (sendEvents) reportBound(node, true);
    reportBoundChanged();
}

void TBindableStack::setBind(TX3DNode* node, bool value) {
    const int32_t i = indexOf(node);
    const int32_t n = count();
    if (value) {
        if (i == n - 1 && i >= 0) return;
        reportBound(top(), false);
        if (i < 0) {
            push(node);
        } else {
            // The node and the old top swap places; the nodes between stay where they are.
            TX3DNode* oldTop = top();
            put(n - 1, node);
            put(i, oldTop);
        }
        reportBound(top(), true);
        reportBoundChanged();
        return;
    }
    if (i < 0) return;
    if (i == n - 1) {
        reportBound(top(), false);
        deleteItem(n - 1);
        reportBound(top(), true);
        reportBoundChanged();
    } else {
        deleteItem(i);
    }
}

void TBindableStack::dropMissingNodes(TX3DNode* rootNode, bool sendEvents) {
    if (!rootNode) {
        clear();
        return;
    }
    bool topChanged = false;
    int32_t i = 0;
    while (i < count()) {
        if (rootNode->isNodePresent(items(i), false)) {
            ++i;
            continue;
        }
        topChanged = i == count() - 1;
        deleteItem(i);
    }
    if (!topChanged) return;
    if (sendEvents && count() > 0) reportBound(top(), true);
    reportBoundChanged();
}

void TNavigationInfoStack::doBoundChanged() {
    parentScene->headlightFromNavigationInfo();
    TBindableStack::doBoundChanged();
}

void TViewpointStack::doBoundChanged() {
    parentScene->viewJumped();
    TBindableStack::doBoundChanged();
}

// ---- navigation from the bound nodes ---------------------------------------------------------------

uint8_t TqorSceneCore::navigationTypeOf() {
    auto* nav = dynamic_cast<TNavigationInfoNode*>(navigationInfoStack_.top());
    if (!nav) return navExamine;
    const TqorStringList& types = nav->fdType->items();
    for (int32_t i = 0; i < types.count(); ++i) {
        const std::string& t = types.strings(i);
        if (t == "WALK") return navWalk;
        if (t == "FLY") return navFly;
        if (t == "NONE") return navNone;
        if (t == "EXAMINE") return navExamine;
        if (t == "LOOKAT") {
            writelnWarning("X3d", "using EXAMINE (LOOKAT unsupported)");
            return navExamine;
        }
        if (t == "ARCHITECTURE" || t == "TURNTABLE") return navTurntable;
        if (t != "ANY") writelnWarning("X3d", "NavigationType " + t + " unknown");
    }
    return navExamine;
}

void TqorSceneCore::applyNavigationInfo(ISceneCamera& camera, const TBox3D& worldBox) {
    auto* nav = dynamic_cast<TNavigationInfoNode*>(navigationInfoStack_.top());
    const TSingleList* avatar = nav ? &nav->fdAvatarSize->items() : nullptr;
    const int32_t n = avatar ? avatar->count() : 0;
    float radius = n > 0 ? avatar->items(0) : 0;
    if (!(radius > 0)) radius = worldBox.averageSize(false, 1) * 0.005f;
    camera.setRadius(radius);
    camera.setPreferredHeightFixed(n > 1 ? avatar->items(1) : radius * 4);
    const float climb = n > 2 && avatar->items(2) > 0 ? avatar->items(2) : 0;
    float bobbing = 0.02f, bobbingTime = 0.5f;
    if (auto* pelko = dynamic_cast<TPelkoNavigationInfoNode*>(nav)) {
        bobbing = pelko->fdHeadBobbing->value();
        bobbingTime = pelko->fdHeadBobbingTime->value();
    }
    const float speed = nav ? nav->fdSpeed->value() : 20 * camera.cameraRadius();
    camera.setAvatarMotion(climb, bobbing, bobbingTime, speed);
    camera.setModelBox(worldBox);
}

void TqorSceneCore::applyViewpoint(ISceneCamera& camera, bool cameraRelative, bool mayAnimate) {
    TVector3Single position, direction, up, gravityUp;
    if (auto* viewpoint = dynamic_cast<TAbstractViewpointNode*>(viewpointStack_.top()))
        viewpoint->getView(position, direction, up, gravityUp);
    else
        camera.wholeModelView(position, direction, up, gravityUp);
    camera.setGravityUp(gravityUp);
    camera.setHomeView(position, direction, up, cameraRelative);
    if (cameraRelative) return;
    if (!mayAnimate || teleportNextView_) {
        camera.setView(position, direction, up, true);
        return;
    }
    auto* nav = dynamic_cast<TNavigationInfoNode*>(navigationInfoStack_.top());
    bool animate = true;
    if (nav) {
        const TqorStringList& types = nav->fdTransitionType->items();
        for (int32_t i = 0; i < types.count(); ++i) {
            const std::string& t = types.strings(i);
            if (t == "TELEPORT") {
                animate = false;
                break;
            }
            if (t == "LINEAR" || t == "ANIMATE") break;
            writelnWarning("X3d", "TransitionType " + t + " unknown");
        }
    }
    const double seconds = nav ? nav->fdTransitionTime->value() : 1;
    if (!(seconds > 0)) animate = false;
    if (animate) {
        camera.animateTo(position, direction, up, seconds);
        inTransition_ = true;
        transitionCamera_ = &camera;
    } else {
        camera.setView(position, direction, up, true);
        if (nav) nav->eventTransitionComplete->send(true, nextTimeStamp());
    }
}

void TqorSceneCore::headlightFromNavigationInfo() {
    auto* nav = dynamic_cast<TNavigationInfoNode*>(navigationInfoStack_.top());
    headlightOn_ = nav ? nav->fdHeadlight->value() : true;
}

void TqorSceneCore::setHeadlightOn(bool value) {
    if (value == headlightOn_) return;
    headlightOn_ = value;
    if (auto* nav = dynamic_cast<TNavigationInfoNode*>(navigationInfoStack_.top())) {
        nav->fdHeadlight->setValue(value);
        nav->fdHeadlight->changed();
        if (TX3DEvent* out = nav->fdHeadlight->existingExposedEvent(false))
            static_cast<TSFBoolEvent*>(out)->send(value, nextTimeStamp());
    }
}

TX3DNode* TqorSceneCore::navigationHeadlight() {
    auto* pelko = dynamic_cast<TPelkoNavigationInfoNode*>(navigationInfoStack_.top());
    if (!pelko) return nullptr;
    return dynamic_cast<TAbstractLightNode*>(pelko->fdHeadlightNode->value());
}

}  // namespace vorx
