// The scene core: loading a graph, rebuilding the shape tree and the lists derived from it, and
// the cached box, counts and main shadow light.
#include "vorx/scene/qorSceneCore.h"

#include <algorithm>

#include "vorx/base/qorLog.h"
#include "vorx/scene/qorShadowMaps.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesHAnim.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesSensors.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dNodesTime.h"

namespace vorx {

namespace {

// What a transform-like node carries in its scene-data slot.
class TSceneTransformInstances : public TObject {
public:
    std::vector<TShapeTreeTransform*> items;
};

}  // namespace

// ---- TTransformNodeList --------------------------------------------------------------------------

std::vector<TShapeTreeTransform*>* TTransformNodeList::instances(TX3DNode* node, bool create) {
    if (auto* held = dynamic_cast<TSceneTransformInstances*>(node->sceneData())) return &held->items;
    if (!create) return nullptr;
    auto* held = new TSceneTransformInstances;
    node->setSceneData(held);
    add(node);
    return &held->items;
}

void TTransformNodeList::freeInstances() {
    for (int32_t i = 0; i < count(); ++i) {
        TX3DNode* node = items(i);
        delete node->sceneData();
        node->setSceneData(nullptr);
    }
    clear();
}

// ---- the rebuild's traverser ---------------------------------------------------------------------

// Visits the graph for rebuildAll: shapes and tree items go to its group; active tells whether
// the visited part is reached through every Switch's choice and every LOD's current level.
class TqorSceneCore::ChangedAllTraverser {
public:
    ChangedAllTraverser(TqorSceneCore& scene, TShapeTreeGroup& group, bool active)
        : scene(scene), group(group), active(active) {}

    TTraversingFunction function() {
        return [this](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink* link, bool& into) -> void* {
            visit(node, stack, link, into);
            return nullptr;
        };
    }

    // Each child of the grouping node with its own group and activity.
    template <class GroupOf, class ActiveOf>
    void traverseChildren(TAbstractGroupingNode& node, TTraverseStateStack& stack, TTraversalParentLink* link,
                          const GroupOf& groupOf, const ActiveOf& activeOf) {
        TTraversalParentLink childLink{&node, link};
        const TX3DNodeList& children = node.fdChildren->items();
        for (int32_t i = 0; i < children.count(); ++i) {
            TX3DNode* child = children.items(i);
            if (!child) continue;
            ChangedAllTraverser inner(scene, groupOf(i), activeOf(i));
            child->traverseWithStack(stack, nullptr, &childLink, inner.function());
        }
    }

    void visit(TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink* link, bool& into) {
        TTraverseState& top = stack.top();
        if (auto* geometry = dynamic_cast<TAbstractGeometryNode*>(node)) {
            TShape* shape = scene.createShape(geometry, std::make_unique<TTraverseState>(top), link);
            group.children.emplace_back(shape);
            if ((scene.spatial_ & spatialDynamicCollisions) && shape->shapesCount(false, false, true) > 0) {
                shape->octreeProgressTitle = scene.triangleOctreeProgressTitle;
                shape->setSpatial(TShape::spatialTriangles);
            }
            return;
        }
        if (auto* light = dynamic_cast<TAbstractLightNode*>(node)) {
            ++scene.lightPlacements_[node];
            if (active && light->fdGlobal->value()) scene.globalLights_.add(light->createLightInstance(top));
            return;
        }
        switch (node->transformationChange()) {
            case ntcSwitch: {
                auto* sw = static_cast<TSwitchNode*>(node);
                auto* item = new TShapeTreeSwitch(&scene);
                item->switchNode = sw;
                group.children.emplace_back(item);
                const int32_t chosen = sw->fdWhichChoice->value();
                for (int32_t i = 0; i < sw->fdChildren->count(); ++i)
                    item->children.push_back(std::make_unique<TShapeTreeGroup>(&scene));
                traverseChildren(
                    *sw, stack, link, [&](int32_t i) -> TShapeTreeGroup& { return groupAt(*item, i); },
                    [&](int32_t i) { return active && i == chosen; });
                into = false;
                return;
            }
            case ntcLOD: {
                auto* lod = static_cast<TAbstractLODNode*>(node);
                auto* item = new TShapeTreeLOD(&scene);
                item->lodNode = lod;
                item->lodInverseTransform = top.inverseTransformation;
                group.children.emplace_back(item);
                scene.lodItems_.push_back(item);
                for (int32_t i = 0; i < lod->fdChildren->count(); ++i)
                    item->children.push_back(std::make_unique<TShapeTreeGroup>(&scene));
                TVector3Single camera;
                if (scene.processEvents_ && scene.getCameraPosition(camera)) scene.chooseLODLevel(*item, camera);
                const int32_t level = item->level;
                traverseChildren(
                    *lod, stack, link, [&](int32_t i) -> TShapeTreeGroup& { return groupAt(*item, i); },
                    [&](int32_t i) { return active && i == level; });
                into = false;
                return;
            }
            case ntcTransform: {
                auto* item = new TShapeTreeTransform(&scene);
                item->transformNode = node;
                item->inActivePart = active;
                item->transformState = std::make_unique<TTraverseState>(stack.previousTop());
                group.children.emplace_back(item);
                TTransformNodeList& list =
                    dynamic_cast<TBillboardNode*>(node) ? scene.billboardNodes_ : scene.transformNodes_;
                list.instances(node, true)->push_back(item);
                ChangedAllTraverser inner(scene, *item, active);
                node->traverseChildrenWithStack(stack, nullptr, link, inner.function());
                into = false;
                return;
            }
            default:
                break;
        }
        if (auto* bindable = dynamic_cast<TAbstractBindableNode*>(node)) {
            if (top.insideInline == 0 && active) {
                if (dynamic_cast<TAbstractBackgroundNode*>(node))
                    scene.backgroundStack_.bindFirst(node, true);
                else if (dynamic_cast<TFogNode*>(node))
                    scene.fogStack_.bindFirst(node, true);
                else if (dynamic_cast<TNavigationInfoNode*>(node))
                    scene.navigationInfoStack_.bindFirst(node, true);
                else if (dynamic_cast<TAbstractViewpointNode*>(node)) {
                    if (scene.viewpointsMet_ == 0) scene.viewpointStack_.bindFirst(node, true);
                    ++scene.viewpointsMet_;
                }
            }
            (void)bindable;
            return;
        }
        if (dynamic_cast<TProximitySensorNode*>(node)) {
            auto* instance = new TProximitySensorInstance(&scene);
            instance->sensorNode = node;
            instance->inverseTransform = top.inverseTransformation;
            group.children.emplace_back(instance);
            scene.proximitySensors_.push_back(instance);
            return;
        }
        if (auto* visibility = dynamic_cast<TVisibilitySensorNode*>(node)) {
            auto* instance = new TVisibilitySensorInstance(&scene);
            instance->sensorNode = node;
            instance->transform = top.transformation;
            instance->box = visibility->box().transform(top.transformation);
            group.children.emplace_back(instance);
            scene.visibilitySensors_[node].push_back(instance);
            return;
        }
        if (auto* effect = dynamic_cast<TScreenEffectNode*>(node)) {
            effect->stateForShaderPrepare().assign(top);
            scene.screenEffectNodes_.add(effect);
        }
    }

    static TShapeTreeGroup& groupAt(TShapeTreeGroup& item, int32_t i) {
        return static_cast<TShapeTreeGroup&>(*item.children[size_t(i)]);
    }

    TqorSceneCore& scene;
    TShapeTreeGroup& group;
    bool active;
};

// ---- life ----------------------------------------------------------------------------------------

TqorSceneCore::TqorSceneCore() : shapes_(std::make_unique<TShapeTreeGroup>(this)) {}

TqorSceneCore::~TqorSceneCore() {
    try {
        setProcessEvents(false);
    } catch (...) {
        // Node code failing while the scene goes must not keep the scene's memory.
    }
    releaseNodeReferences(true);
    octreeRendering_.reset();
    octreeDynamicCollisions_.reset();
    octreeVisibleTriangles_.reset();
    octreeCollidableTriangles_.reset();
    freeShapeTree();
    if (ownsRootNode) {
        delete rootNode_;
    } else if (rootNode_) {
        setStatic(true);
    }
    rootNode_ = nullptr;
}

void TqorSceneCore::freeShapeTree() {
    // Shapes ask the scene about the pointer while they go: forget it first.
    pointerItem_ = nullptr;
    lodItems_.clear();
    shapes_ = std::make_unique<TShapeTreeGroup>(this);
}

TShape* TqorSceneCore::createShape(TAbstractGeometryNode* geometry, std::unique_ptr<TTraverseState> state,
                                   TTraversalParentLink* parentInfo) {
    // The Shape node's name and the two nearest named ancestors above it.
    std::array<std::string, 3> names;
    int found = 0;
    for (TTraversalParentLink* l = parentInfo; l && found < 3; l = l->parent)
        if (l->node && (found == 0 ? dynamic_cast<TAbstractShapeNode*>(l->node) != nullptr : !l->node->name.empty()))
            names[size_t(found++)] = l->node->name;
    return new TShape(this, geometry, std::move(state), names);
}

void TqorSceneCore::load(TX3DNode* newRoot, bool ownsNewRoot, bool resetTime) {
    const bool oldProcessEvents = processEvents_;
    processEvents_ = false;
    releaseNodeReferences(false);
    clearPointerState();
    if (rootNode_ && rootNode_ != newRoot) {
        if (ownsRootNode) {
            delete rootNode_;
        } else {
            // A graph the scene does not own outlives it: its nodes must not call it any more.
            rootNode_->enumerateNodes(
                [&](TX3DNode* node) {
                    if (node->scene == this) node->scene = nullptr;
                },
                false);
        }
    }
    rootNode_ = newRoot;
    ownsRootNode = ownsNewRoot;
    shadowMapsPending_ = true;
    headlightUpdateScheduled_ = true;
    teleportNextView_ = true;
    try {
        scheduleRebuild();
    } catch (const EX3DExpansionError&) {
        // A graph with more instances than the scene may hold is refused whole.
        releaseNodeReferences(false);
        if (ownsRootNode) delete rootNode_;
        rootNode_ = nullptr;
        processEvents_ = oldProcessEvents;
        throw;
    }
    if (resetTime) resetTimeToLoad();
    processEvents_ = oldProcessEvents;
}

void TqorSceneCore::releaseNodeReferences(bool internal) {
    transformNodes_.freeInstances();
    billboardNodes_.freeInstances();
    proximitySensors_.clear();
    visibilitySensors_.clear();
    screenEffectNodes_.clear();
    generatedTextures_.clear();
    pendingHumanoids_.clear();
    keySensors_.clear();
    timeDependentHandlers_.clear();
    lightPlacements_.clear();
    if (!internal) {
        octreeRendering_.reset();
        octreeDynamicCollisions_.reset();
        octreeVisibleTriangles_.reset();
        octreeCollidableTriangles_.reset();
        freeShapeTree();
        globalLights_.clear();
        cacheFlags_ = 0;
    }
}

void TqorSceneCore::beforeNodesFree() {
    // Nodes are about to go: nothing derived from them may stay reachable until the rebuild that
    // the node asks for (changedAll) once they are gone.
    activeSensors_.clear();
    releaseNodeReferences(false);
}

// ---- rebuild -------------------------------------------------------------------------------------

void TqorSceneCore::rebuildAll() {
    TBindableStack* stacks[] = {&backgroundStack_, &fogStack_, &navigationInfoStack_, &viewpointStack_};
    withRaisedDirty([&] {
        releaseNodeReferences(true);
        geometryChanged(gcAll, nullptr);
        int opened = 0;
        try {
            for (TBindableStack* s : stacks) {
                s->beginChangeBatch();
                ++opened;
            }
            for (TBindableStack* s : stacks) s->dropMissingNodes(rootNode_, true);
            cacheFlags_ = 0;
            freeShapeTree();
            globalLights_.clear();
            if (rootNode_) {
                viewpointsMet_ = 0;
                ChangedAllTraverser traverser(*this, *shapes_, true);
                TTraverseStateStack stack;
                stack.pushClear();
                // Each use of a node is a shape or a tree item of its own: their number is held
                // in proportion to the graph.
                int64_t nodes = 0;
                rootNode_->enumerateNodes([&](TX3DNode*) { ++nodes; }, false);
                stack.limitVisits(instanceBudget(nodes));
                rootNode_->traverseWithStack(stack, nullptr, nullptr, traverser.function());
            }
            addGlobalLightsToShapes();
            registerInNodes();
            geometryChanged(gcAll, nullptr);
            notifyVisibleChange(vcVisibleGeometry | vcVisibleNonGeometry);
        } catch (...) {
            // The stacks' schedules close without reporting: the rebuild did not finish, and
            // the shapes made so far go with it.
            for (int i = 0; i < opened; ++i)
                if (--stacks[i]->boundChangedSchedule == 0) stacks[i]->boundChangedScheduled = false;
            freeShapeTree();
            globalLights_.clear();
            throw;
        }
        for (TBindableStack* s : stacks) s->endChangeBatch();
        if (shadowMapsPending_) {
            processShadowMapsReceivers(rootNode_, *shapes_, true, 256);
            shadowMapsPending_ = false;
        }
        recordGeneratedTextures();
        if (headlightUpdateScheduled_) {
            headlightUpdateScheduled_ = false;
            headlightFromNavigationInfo();
        }
        teleportNextView_ = false;
    });
}

TGeneratedTextureHandler* generatedTextureHandlerOf(TX3DNode* node) {
    if (auto* cubeMap = dynamic_cast<TGeneratedCubeMapTextureNode*>(node)) return &cubeMap->generatedTextureHandler();
    if (auto* shadowMap = dynamic_cast<TGeneratedShadowMapNode*>(node)) return &shadowMap->generatedTextureHandler();
    if (auto* rendered = dynamic_cast<TRenderedTextureNode*>(node)) return &rendered->generatedTextureHandler();
    return nullptr;
}

void TqorSceneCore::recordGeneratedTextures() {
    shapes_->enumerateTextures([&](TShape& shape, TAbstractTextureNode* texture) -> void* {
        TGeneratedTextureHandler* handler = generatedTextureHandlerOf(texture);
        if (!handler) return nullptr;
        const auto known = std::find_if(generatedTextures_.begin(), generatedTextures_.end(),
                                        [&](const TGeneratedTexture& g) { return g.textureNode == texture; });
        if (known == generatedTextures_.end()) {
            generatedTextures_.push_back({texture, handler, &shape});
            handler->updateNeeded = true;
        } else if (known->shape != &shape && dynamic_cast<TGeneratedCubeMapTextureNode*>(texture)) {
            // A cube map is rendered from one shape's centre; the first shape keeps it.
            writelnWarning("X3d", "GeneratedCmTexture: shared use");
        }
        return nullptr;
    });
}

void TqorSceneCore::addGlobalLightsToShapes() {
    for (int32_t i = 0; i < globalLights_.count(); ++i) {
        const TLightInstance light = globalLights_.item(i);
        auto* positional = dynamic_cast<TAbstractPositionalLightNode*>(light.node);
        const bool limited = positional && positional->isPositional() && positional->fdRadius->value() > 0;
        shapes_->traverse(
            [&](TShape& shape) {
                if (limited) {
                    const TBox3D box = shape.boundingBox();
                    if (box.isEmpty() || !box.sphereCollision(light.location, light.radius)) return;
                }
                shape.sourceState().addLight(light);
            },
            false, false, false);
    }
}

void TqorSceneCore::registerInNodes() {
    if (!rootNode_) return;
    rootNode_->enumerateNodes(
        [&](TX3DNode* node) {
            if (!isStatic_) node->scene = this;
            if (dynamic_cast<TAbstractKeyDeviceSensorNode*>(node)) keySensors_.addIfNew(node);
            if (auto* timed = dynamic_cast<IX3DTimeDependentNode*>(node)) {
                TTimeDependentHandler* handler = timed->timeDependentHandler();
                if (std::find(timeDependentHandlers_.begin(), timeDependentHandlers_.end(), handler) ==
                    timeDependentHandlers_.end())
                    timeDependentHandlers_.push_back(handler);
            }
        },
        false);
}

void TqorSceneCore::setStatic(bool value) {
    if (value == isStatic_) return;
    isStatic_ = value;
    if (value) {
        if (rootNode_)
            rootNode_->enumerateNodes(
                [&](TX3DNode* node) {
                    if (node->scene == this) node->scene = nullptr;
                },
                false);
    } else {
        scheduleRebuild();
    }
}

// ---- cached answers ------------------------------------------------------------------------------

TBox3D TqorSceneCore::boundingBox() {
    if (!getExists()) return emptyBox3D;
    if (!(cacheFlags_ & cfBoundingBox)) {
        TBox3D box = emptyBox3D;
        shapes_->traverse([&](TShape& shape) { box.include(shape.boundingBox()); }, true, false, false);
        boundingBoxCache_ = box;
        cacheFlags_ |= cfBoundingBox;
    }
    TBox3D result = boundingBoxCache_;
    result.include(TqorTransform::boundingBox());
    return result;
}

int32_t TqorSceneCore::trianglesCount(bool fineTriangulation) {
    const uint8_t flag = fineTriangulation ? cfTrianglesDetailed : cfTrianglesCoarse;
    int32_t& cached = trianglesCache_[fineTriangulation ? 1 : 0];
    if (!(cacheFlags_ & flag)) {
        int32_t sum = 0;
        shapes_->traverse([&](TShape& shape) { sum += shape.trianglesCount(fineTriangulation); }, true, false,
                          false);
        cached = sum;
        cacheFlags_ |= flag;
    }
    return cached;
}

int32_t TqorSceneCore::visibleShapeCount() {
    if (!(cacheFlags_ & cfVisibleShapesCount)) {
        visibleShapesCache_ = shapes_->shapesCount(true, true, false);
        cacheFlags_ |= cfVisibleShapesCount;
    }
    return visibleShapesCache_;
}

bool TqorSceneCore::shadowCastingLight(TVector4Single& light) {
    if (!(cacheFlags_ & cfMainLightForShadows)) {
        shadowCastingLightExists_ = false;
        shadowCastingLightNode_ = nullptr;
        if (rootNode_) {
            rootNode_->traverse(nodeClassOf<TAbstractLightNode>(),
                                [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                                    auto* l = static_cast<TAbstractLightNode*>(node);
                                    if (!l->fdShadowVolumes->value() || !l->fdOn->value()) return nullptr;
                                    const TMatrix4Single& m = stack.top().transformation;
                                    if (auto* p = dynamic_cast<TAbstractPositionalLightNode*>(l)) {
                                        const TVector3Single at = matrixMultPoint(m, p->fdLocation->value());
                                        shadowCastingLight_ = {{at[0], at[1], at[2], 1}};
                                    } else if (auto* d = dynamic_cast<TAbstractDirectionalLightNode*>(l)) {
                                        const TVector3Single dir = DirToPnt(m, d->fdDirection->value());
                                        shadowCastingLight_ = {{dir[0], dir[1], dir[2], 0}};
                                    } else {
                                        throw Exception("Light " + l->niceName() + " not shadowcasting");
                                    }
                                    shadowCastingLightNode_ = l;
                                    shadowCastingLightTransform_ = m;
                                    shadowCastingLightExists_ = true;
                                    return l;
                                });
        }
        cacheFlags_ |= cfMainLightForShadows;
    }
    if (shadowCastingLightExists_) light = shadowCastingLight_;
    return shadowCastingLightExists_;
}

void TqorSceneCore::freeResources(uint8_t resources) {
    if ((resources & frTextureData) && rootNode_) {
        rootNode_->enumerateNodes(
            [](TX3DNode* node) {
                if (auto* texture = dynamic_cast<TAbstractTexture2DNode*>(node)) texture->setIsTextureLoaded(false);
                if (auto* texture = dynamic_cast<TAbstractTexture3DNode*>(node)) texture->setLoaded(false);
            },
            false);
    }
    if (resources & frShadowVolume)
        shapes_->traverse([](TShape& shape) { shape.shadowVolumes().freeResources(); }, false, false, false);
}

void TqorSceneCore::chooseLODLevel(TShapeTreeLOD& item, const TVector3Single& cameraPosition) {
    const int32_t oldLevel = item.level;
    const int32_t level = item.calculateLevel(cameraPosition);
    item.level = level;
    if ((level != oldLevel || !item.levelSent) && item.lodNode && item.lodNode->fdChildren->count() > 0) {
        item.lodNode->eventLevel_changed->send(level, nextTimeStamp());
        item.levelSent = true;
    }
    if (level != oldLevel) {
        updateTransformActivity();
        cacheFlags_ &= uint8_t(~(cfMainLightForShadows | 1 << 6 | cfVisibleShapesCount));
        geometryChanged(gcActiveShapesChanged, nullptr);
    }
}

namespace {

void sceneMarkActivity(TShapeTree& tree, bool active) {
    auto* group = dynamic_cast<TShapeTreeGroup*>(&tree);
    if (!group) return;
    if (auto* transform = dynamic_cast<TShapeTreeTransform*>(group)) transform->inActivePart = active;
    int32_t chosen = -2;
    if (auto* sw = dynamic_cast<TShapeTreeSwitch*>(group))
        chosen = sw->switchNode ? sw->switchNode->fdWhichChoice->value() : -1;
    else if (auto* lod = dynamic_cast<TShapeTreeLOD*>(group))
        chosen = lod->level;
    for (size_t i = 0; i < group->children.size(); ++i)
        sceneMarkActivity(*group->children[i], active && (chosen == -2 || int32_t(i) == chosen));
}

}  // namespace

void TqorSceneCore::updateTransformActivity() { sceneMarkActivity(*shapes_, true); }

// ---- bindable nodes ------------------------------------------------------------------------------

void TqorSceneCore::setBind(TX3DNode* node, bool value) {
    if (dynamic_cast<TAbstractBackgroundNode*>(node))
        backgroundStack_.setBind(node, value);
    else if (dynamic_cast<TFogNode*>(node))
        fogStack_.setBind(node, value);
    else if (dynamic_cast<TNavigationInfoNode*>(node))
        navigationInfoStack_.setBind(node, value);
    else if (dynamic_cast<TAbstractViewpointNode*>(node))
        viewpointStack_.setBind(node, value);
}

void TqorSceneCore::visibleChangeHere(bool projectionChanged, bool lookChanged) {
    TVisibleChanges changes = 0;
    if (projectionChanged) changes |= vcVisibleGeometry;
    if (lookChanged) changes |= vcVisibleNonGeometry;
    notifyVisibleChange(changes);
}

}  // namespace vorx
