// Field changes: each change kind a field reports does the least work that keeps the shape tree,
// the shapes' states, the caches and the stacks right. A transformation change is replayed through
// the tree items below the changed node only; structural changes go through one rebuild per batch.
#include <algorithm>

#include "vorx/base/qorLog.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesHAnim.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesSensors.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dNodesTime.h"

namespace vorx {

namespace {

TAppearanceNode* sceneShapeAppearance(TShape& shape) {
    TAbstractShapeNode* node = shape.node();
    return node ? dynamic_cast<TAppearanceNode*>(node->fdAppearance->value()) : nullptr;
}

bool sceneGeometryIs(TShape& shape, const TX3DNode* node) {
    return shape.geometry(true) == node || shape.originalGeometry() == node;
}

}  // namespace

void TqorSceneCore::endChangeBatch() {
    if (changeSchedule_ > 0) --changeSchedule_;
    if (changeSchedule_ == 0 && rebuildScheduled_) {
        rebuildScheduled_ = false;
        rebuildAll();
    }
}

void TqorSceneCore::scheduleRebuild() {
    if (changeSchedule_ > 0)
        rebuildScheduled_ = true;
    else
        rebuildAll();
}

void TqorSceneCore::fieldChanged(TX3DField* field) {
    TX3DNode* node = field->parentNode();
    TX3DChanges changes;
    field->executeChanges(changes);
    if (changes.empty() || !node) return;
    const auto has = [&](int kind) { return changes.contains(kind); };
    const TVisibleChanges both = vcVisibleGeometry | vcVisibleNonGeometry;
    // Calls f on every shape of the tree, active or not.
    const auto eachShape = [&](const auto& f) { shapes_->traverse(f, false, false, false); };

    inChangeBatch([&] {
        if (has(xcTransform)) {
            if (node->transformationChange() != ntcTransform) throw ECheckFailed("TransformNode required");
            TTransformNodeList& list = dynamic_cast<TBillboardNode*>(node) ? billboardNodes_ : transformNodes_;
            if (auto* instances = list.instances(node, false)) transformationChanged(node, *instances, changes);
        }
        if (has(xcCoordinates)) {
            eachShape([&](TShape& shape) {
                TMFVec3f* coord = nullptr;
                bool found = false;
                for (TAbstractGeometryNode* g : {shape.geometry(true), shape.originalGeometry()})
                    if (g && g->internalCoord(*shape.state(true), coord) && coord == field) found = true;
                if (found) shape.changed(false, changes);
            });
            notifyVisibleChange(both);
        }
        if (has(xcVrml1StateLook) || has(xcVrml1StateGeometry)) {
            TVRML1StateNode kind;
            if (vrml1StateNodeKind(node, kind)) {
                eachShape([&](TShape& shape) {
                    if (shape.state(true)->vrml1State.node(kind) == node ||
                        shape.sourceState().vrml1State.node(kind) == node)
                        shape.changed(false, changes);
                });
                notifyVisibleChange(both);
            }
        }
        if (has(xcMaterial)) {
            eachShape([&](TShape& shape) {
                TAppearanceNode* appearance = sceneShapeAppearance(shape);
                if (appearance && appearance->fdMaterial->value() == node) shape.changed(false, changes);
            });
            notifyVisibleChange(both);
        }
        if (has(xcLightInstance)) {
            if (auto* light = dynamic_cast<TAbstractLightNode*>(node)) {
                eachShape([&](TShape& shape) {
                    TLightInstancesList* lights = shape.sourceState().lights.get();
                    for (int32_t i = 0; lights && i < lights->count(); ++i)
                        if (lights->item(i).node == node) light->updateLightInstance(*lights->ptr(i));
                    notifyVisibleChange(vcVisibleNonGeometry);
                });
                for (int32_t i = 0; i < globalLights_.count(); ++i)
                    if (globalLights_.ptr(i)->node == node) light->updateLightInstance(*globalLights_.ptr(i));
            }
        }
        if (has(xcShadowVolumeLight)) {
            cacheFlags_ &= uint8_t(~cfMainLightForShadows);
            notifyVisibleChange(vcVisibleNonGeometry);
        }
        if (has(xcLightShadowPosition)) {
            if ((cacheFlags_ & cfMainLightForShadows) && shadowCastingLightExists_ && shadowCastingLightNode_ == node) {
                cacheFlags_ &= uint8_t(~cfMainLightForShadows);
                TVector4Single ignored;
                shadowCastingLight(ignored);
                notifyVisibleChange(vcVisibleNonGeometry);
            }
            if (auto* light = dynamic_cast<TAbstractLightNode*>(node))
                for (int32_t i = 0; i < globalLights_.count(); ++i)
                    if (globalLights_.item(i).node == node) light->updateLightInstance(*globalLights_.ptr(i));
        }
        if (has(xcSwitchChoice)) {
            updateTransformActivity();
            cacheFlags_ &= uint8_t(~(cfMainLightForShadows | 1 << 6 | cfVisibleShapesCount));
            geometryChanged(gcActiveShapesChanged, nullptr);
            notifyVisibleChange(both);
        }
        if (has(xcColorNode))
            eachShape([&](TShape& shape) {
                for (TAbstractGeometryNode* g : {shape.geometry(true), shape.originalGeometry()}) {
                    TSFNode* color = g ? g->colorField() : nullptr;
                    if (color && color->value() == node) {
                        shape.changed(false, changes);
                        break;
                    }
                }
            });
        if (has(xcTexCoordNode))
            eachShape([&](TShape& shape) {
                TX3DNode* texCoord = nullptr;
                TAbstractGeometryNode* g = shape.geometry(true);
                if (g && g->internalTexCoord(*shape.state(true), texCoord) && texCoord == node)
                    shape.changed(false, changes);
            });
        if (has(xcTextureTransform))
            eachShape([&](TShape& shape) {
                TAppearanceNode* appearance = sceneShapeAppearance(shape);
                TX3DNode* transform = appearance ? appearance->fdTextureTransform->value() : nullptr;
                if (!transform) return;
                bool uses = transform == node;
                if (auto* multi = dynamic_cast<TMultiTextureTransformNode*>(transform))
                    uses = uses || multi->fdTextureTransform->items().indexOf(node) >= 0;
                if (uses) shape.changed(false, changes);
            });
        if (has(xcGeometry))
            eachShape([&](TShape& shape) {
                if (sceneGeometryIs(shape, node)) shape.changed(false, changes);
            });
        if (has(xcSensorBox)) {
            if (dynamic_cast<TProximitySensorNode*>(node)) {
                TVector3Single position, direction, up;
                if (getCameraVectors(position, direction, up))
                    for (TProximitySensorInstance* instance : proximitySensors_)
                        if (instance->sensorNode == node) proximityUpdate(*instance, position, direction, up);
            } else if (auto* visibility = dynamic_cast<TVisibilitySensorNode*>(node)) {
                auto it = visibilitySensors_.find(node);
                if (it != visibilitySensors_.end())
                    for (TVisibilitySensorInstance* instance : it->second)
                        instance->box = visibility->box().transform(instance->transform);
            }
        }
        if (has(xcTimeDependent))
            if (auto* timed = dynamic_cast<IX3DTimeDependentNode*>(node))
                timed->timeDependentHandler()->setTime(false, time_, 0);
        if (has(xcViewpointPose) && node == viewpointStack_.top()) onViewpointVectorsChanged(this);
        if (has(xcTextureImage) || has(xcTextureUse)) {
            if (has(xcTextureImage)) {
                if (auto* texture = dynamic_cast<TAbstractTexture2DNode*>(node)) {
                    texture->setIsTextureLoaded(false);
                    texture->setIsTextureLoaded(true);
                } else if (auto* texture3D = dynamic_cast<TAbstractTexture3DNode*>(node)) {
                    texture3D->setLoaded(false);
                    texture3D->setLoaded(true);
                }
            }
            eachShape([&](TShape& shape) {
                TAppearanceNode* appearance = sceneShapeAppearance(shape);
                if (appearance && appearance->fdTexture->value() == node) shape.changed(false, changes);
            });
        }
        if (has(xcShadowCaster)) {
            freeResources(frShadowVolume);
            notifyVisibleChange(both);
        }
        if (has(xcGeneratedTexture)) {
            if (TGeneratedTextureHandler* handler = generatedTextureHandlerOf(node)) handler->updateNeeded = true;
            notifyVisibleChange(0);
        }
        if (has(xcHeadlight)) {
            headlightFromNavigationInfo();
            notifyVisibleChange(0);
        }
        if (has(xcClipPlane)) {
            eachShape([&](TShape& shape) {
                const TClipPlaneList* planes = shape.sourceState().clipPlanes.get();
                if (planes && planes->indexOfNode(node) >= 0) shape.changed(false, changes);
            });
            notifyVisibleChange(vcVisibleGeometry);
        }
        if (has(xcSensorDisabled)) {
            auto* enabled = dynamic_cast<TSFBool*>(field);
            auto* sensor = dynamic_cast<TAbstractPointingDeviceSensorNode*>(node);
            if (enabled && !enabled->value() && sensor && activeSensors_.indexOf(node) >= 0) {
                sensor->deactivate(nextTimeStamp());
                activeSensors_.remove(node);
                pointerSensorsChanged();
            }
        }
        if (has(xcNavigation) && node == navigationInfoStack_.top()) boundNavigationInfoChanged();
        if (has(xcScreenEffect)) notifyVisibleChange(vcVisibleNonGeometry);
        if (has(xcBackground)) {
            freeBackground();
            notifyVisibleChange(vcVisibleNonGeometry);
        }
        if (has(xcEverything)) scheduleRebuild();
        if (has(xcShadowMaps)) {
            shadowMapsPending_ = true;
            scheduleRebuild();
        }
        if (has(xcShapeNode))
            eachShape([&](TShape& shape) {
                if (shape.sourceState().shapeNode == node) shape.changed(false, changes);
            });
        if (has(xcRedrawProjection) || has(xcRedrawLook) || has(xcRedraw)) {
            TVisibleChanges visible = 0;
            if (has(xcRedrawProjection)) visible |= vcVisibleGeometry;
            if (has(xcRedrawLook)) visible |= vcVisibleNonGeometry;
            notifyVisibleChange(visible);
        }
    });
}

// ---- transformation replay -----------------------------------------------------------------------

// Walks the graph below a changed transform in the order rebuildAll made the tree items, giving
// each item the new transformation.
class TqorSceneCore::TransformChangeHelper {
public:
    struct Position {
        TShapeTreeGroup* group;
        int32_t index;
    };

    TransformChangeHelper(TqorSceneCore& scene, TX3DNode* changingNode, const TX3DChanges& changes)
        : scene(scene), changingNode(changingNode), changes(changes) {}

    TTraversingFunction function() {
        return [this](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink* link, bool& into) -> void* {
            visit(node, stack, link, into);
            return nullptr;
        };
    }

    TShapeTree* nextItem() {
        if (position.index >= int32_t(position.group->children.size())) throw ECheckFailed("Shape: index invalid");
        return position.group->children[size_t(position.index++)].get();
    }

    template <class Item>
    Item& nextItemAs() {
        auto* item = dynamic_cast<Item*>(nextItem());
        if (!item) throw ECheckFailed("Shape: index invalid");
        return *item;
    }

    // The children of a Switch or LOD item, each in its own group; inactive ones counted.
    void traverseChoices(TAbstractGroupingNode& node, TShapeTreeGroup& item, int32_t activeIndex,
                         TTraverseStateStack& stack, TTraversalParentLink* link) {
        const Position saved = position;
        TTraversalParentLink childLink{&node, link};
        const TX3DNodeList& children = node.fdChildren->items();
        for (int32_t i = 0; i < children.count(); ++i) {
            TX3DNode* child = children.items(i);
            if (!child) continue;
            if (size_t(i) >= item.children.size()) throw ECheckFailed("Shape: index invalid");
            position = {static_cast<TShapeTreeGroup*>(item.children[size_t(i)].get()), 0};
            const bool off = i != activeIndex;
            if (off) ++inactive;
            try {
                child->traverseWithStack(stack, nullptr, &childLink, function());
            } catch (...) {
                if (off) --inactive;
                position = saved;
                throw;
            }
            if (off) --inactive;
        }
        position = saved;
    }

    void visit(TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink* link, bool& into) {
        TTraverseState& top = stack.top();
        switch (node->transformationChange()) {
            case ntcNone:
                return;
            case ntcSwitch: {
                auto& item = nextItemAs<TShapeTreeSwitch>();
                auto* sw = static_cast<TSwitchNode*>(node);
                traverseChoices(*sw, item, sw->fdWhichChoice->value(), stack, link);
                into = false;
                return;
            }
            case ntcLOD: {
                auto& item = nextItemAs<TShapeTreeLOD>();
                if (changingNodeFoundAlready) {
                    item.lodInverseTransform = top.inverseTransformation;
                    TVector3Single camera;
                    if (scene.processEvents_ && scene.getCameraPosition(camera)) scene.chooseLODLevel(item, camera);
                }
                traverseChoices(*static_cast<TAbstractLODNode*>(node), item, item.level, stack, link);
                into = false;
                return;
            }
            case ntcTransform: {
                if (node == changingNode) {
                    if (changingNodeFoundAlready) writelnLog("X3d", "Transformnode cycle");
                    changingNodeFoundAlready = true;
                    return;
                }
                auto& item = nextItemAs<TShapeTreeTransform>();
                item.transformState->assignTransformation(stack.previousTop());
                const Position saved = position;
                position = {&item, 0};
                try {
                    node->traverseChildrenWithStack(stack, nullptr, link, function());
                } catch (...) {
                    position = saved;
                    throw;
                }
                position = saved;
                into = false;
                return;
            }
            case ntcGeometry: {
                auto& shape = nextItemAs<TShape>();
                shape.sourceState().assignTransformation(top);
                shape.changed(inactive > 0, changes);
                if (inactive == 0) {
                    if (shape.shapesCount(false, true, false) > 0)
                        scene.geometryChanged(gcVisibleTransformChanged, nullptr);
                    if (shape.shapesCount(false, false, true) > 0)
                        scene.geometryChanged(gcCollidableTransformChanged, nullptr);
                    anythingChanged = true;
                }
                return;
            }
            case ntcBackground:
                anythingChanged = true;
                return;
            case ntcFog:
                if (inactive == 0) scene.notifyVisibleChange(vcVisibleGeometry | vcVisibleNonGeometry);
                return;
            case ntcViewpoint:
                if (node == scene.viewpointStack_.top()) scene.onViewpointVectorsChanged(&scene);
                return;
            case ntcLight: {
                auto* light = static_cast<TAbstractLightNode*>(node);
                auto placed = scene.lightPlacements_.find(node);
                if (placed != scene.lightPlacements_.end() && placed->second > 1) {
                    // The instances of a light met in several places cannot be told apart by
                    // node: each use would take this place's transformation.
                    scene.scheduleRebuild();
                    return;
                }
                const auto update = [&](TLightInstance& instance) {
                    instance.transform = top.transformation;
                    instance.transformScale = top.transformationScale;
                    light->updateLightInstance(instance);
                };
                scene.shapes_->traverse(
                    [&](TShape& shape) {
                        TTraverseState* states[] = {&shape.sourceState(), shape.proxyStateOrNone(false),
                                                    shape.proxyStateOrNone(true)};
                        for (size_t s = 0; s < 3; ++s) {
                            if (!states[s] || (s == 2 && states[2] == states[1])) continue;
                            TLightInstancesList* lights = states[s]->lights.get();
                            for (int32_t i = 0; lights && i < lights->count(); ++i)
                                if (lights->ptr(i)->node == node) update(*lights->ptr(i));
                        }
                    },
                    false, false, false);
                for (int32_t i = 0; i < scene.globalLights_.count(); ++i)
                    if (scene.globalLights_.ptr(i)->node == node) update(*scene.globalLights_.ptr(i));
                if (inactive == 0) scene.notifyVisibleChange(vcVisibleNonGeometry);
                return;
            }
            case ntcProximitySensor: {
                auto& instance = nextItemAs<TProximitySensorInstance>();
                instance.inverseTransform = top.inverseTransformation;
                TVector3Single position, direction, up;
                if (inactive == 0 && scene.getCameraVectors(position, direction, up))
                    scene.proximityUpdate(instance, position, direction, up);
                return;
            }
            case ntcVisibilitySensor: {
                auto& instance = nextItemAs<TVisibilitySensorInstance>();
                instance.transform = top.transformation;
                instance.box = static_cast<TVisibilitySensorNode*>(node)->box().transform(top.transformation);
                return;
            }
        }
        throw EInternalError("TransformChange unknown");
    }

    TqorSceneCore& scene;
    Position position{nullptr, 0};
    TX3DNode* changingNode;
    bool anythingChanged = false;
    bool changingNodeFoundAlready = false;
    int32_t inactive = 0;
    TX3DChanges changes;
};

void TqorSceneCore::transformationChanged(TX3DNode* node, const std::vector<TShapeTreeTransform*>& instances,
                                          const TX3DChanges& changes) {
    bool anythingChanged = false;
    // A replay started from inside another one (through events) takes a stack of its own.
    std::unique_ptr<TTraverseStateStack> ownStack;
    if (!replayStack_) replayStack_ = std::make_unique<TTraverseStateStack>();
    if (replayStackInUse_) ownStack = std::make_unique<TTraverseStateStack>();
    TTraverseStateStack& stack = ownStack ? *ownStack : *replayStack_;
    struct InUse {
        bool& flag;
        bool own;
        ~InUse() {
            if (!own) flag = false;
        }
    } inUse{replayStackInUse_, bool(ownStack)};
    if (!ownStack) replayStackInUse_ = true;
    TransformChangeHelper helper(*this, node, changes);
    // The replay may not see the list change under it (a handler could rebuild).
    const std::vector<TShapeTreeTransform*> items = instances;
    for (TShapeTreeTransform* item : items) {
        stack.clear();
        stack.push(*item->transformState);
        helper.position = {item, 0};
        helper.anythingChanged = false;
        helper.changingNodeFoundAlready = false;
        helper.inactive = item->inActivePart ? 0 : 1;
        node->traverseWithStack(stack, nullptr, nullptr, helper.function());
        if (helper.anythingChanged) anythingChanged = true;
        if (dynamic_cast<THAnimJointNode*>(node) && item->transformState->humanoid)
            pendingHumanoids_.addIfNew(item->transformState->humanoid);
    }
    if (anythingChanged) notifyVisibleChange(vcVisibleGeometry | vcVisibleNonGeometry);
}

}  // namespace vorx
