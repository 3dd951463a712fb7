// One loaded X3D graph as a 3D object: the tree of shapes derived from it, its global lights, the
// lists of nodes that need attention per frame, the bindable stacks, cached boxes and counts, the
// octrees for rendering and collisions, change handling without rebuilds where possible, and the
// running world (scene time, time stamps, sensors).
//
// The scene owns everything it derives; it references the graph's nodes and, unless static, the
// nodes reference it back (node->scene) so that field changes and set_bind reach it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "vorx/scene/qorBindableStacks.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorShape.h"
#include "vorx/scene/qorShapeOctree.h"
#include "vorx/scene/qorShapeTree.h"
#include "vorx/scene/qorTransform.h"
#include "vorx/scene/qorTriangleOctree.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

class TTimeDependentHandler;
class TTraverseStateStack;
struct TTraversalParentLink;

// Which octrees a scene keeps.
enum : uint8_t {
    spatialRendering = 1,
    spatialDynamicCollisions = 2,
    spatialVisibleTriangles = 4,
    spatialCollidableTriangles = 8,
};

// What changed in the geometry, for dropping caches and octrees.
enum TGeometryChange : uint8_t {
    gcAll,
    gcCollidableTransformChanged,
    gcVisibleTransformChanged,
    gcLocalGeometryChanged,
    gcLocalGeometryChangedCoord,
    gcActiveShapesChanged,
};

// Members of the scene's cache flags.
enum : uint8_t {
    cfBoundingBox = 1 << 0,
    cfTrianglesCoarse = 1 << 3,
    cfTrianglesDetailed = 1 << 4,
    cfMainLightForShadows = 1 << 5,
    cfVisibleShapesCount = 1 << 7,
};

// Resources freeResources lets go of.
enum : uint8_t { frTextureData = 1, frBackground = 2, frShadowVolume = 4 };

class TGeneratedTextureHandler;
class TAbstractTextureNode;
class TAbstractKeyDeviceSensorNode;

// The handler of a GeneratedCubeMapTexture, GeneratedShadowMap or RenderedTexture node; nullptr
// for any other node.
TGeneratedTextureHandler* generatedTextureHandlerOf(TX3DNode* node);

// A texture the renderer makes by drawing the scene, with the first shape that uses it.
struct TGeneratedTexture {
    TAbstractTextureNode* textureNode;
    TGeneratedTextureHandler* handler;
    TShape* shape;
};

// A transform-like node with the shape-tree items that stand for it (a node used several times
// has several); the items live in the node's scene-data slot.
class TTransformNodeList : public TX3DNodeList {
public:
    // The node's items; with create, an empty list is made (and the node recorded) when missing.
    std::vector<TShapeTreeTransform*>* instances(TX3DNode* node, bool create);
    void freeInstances();
};

class TqorSceneCore : public TqorTransform, public TAbstractX3DScene, public IShapeScene {
public:
    TqorSceneCore();
    ~TqorSceneCore() override;

    // ---- graph and shape tree
    TX3DNode* rootNode() const { return rootNode_; }
    bool ownsRootNode = true;
    // Drops the old graph (freeing it when owned) and rebuilds for the new one.
    void load(TX3DNode* newRoot, bool ownsNewRoot, bool resetTime);
    virtual void rebuildAll();
    virtual void releaseNodeReferences(bool internal);
    TShapeTreeGroup& shapes() const { return *shapes_; }
    bool isStatic() const { return isStatic_; }
    void setStatic(bool value);
    using TqorTransform::boundingBox;
    TBox3D boundingBox() override;
    int32_t trianglesCount(bool fineTriangulation);
    int32_t visibleShapeCount();
    // The first light with shadow volumes on; false when there is none. Raises for a light that
    // is neither positional nor directional.
    bool shadowCastingLight(TVector4Single& light);
    TX3DNode* shadowCastingLightNode() const { return shadowCastingLightNode_; }
    void freeResources(uint8_t resources);
    // The shape for a geometry node met by a rebuild (the state is the scene's copy).
    virtual TShape* createShape(TAbstractGeometryNode* geometry, std::unique_ptr<TTraverseState> state,
                                TTraversalParentLink* parentInfo);

    const TLightInstancesList& globalLights() const { return globalLights_; }
    const std::vector<TShapeTreeLOD*>& lodItems() const { return lodItems_; }
    const TTransformNodeList& transformNodes() const { return transformNodes_; }
    const TTransformNodeList& billboardNodes() const { return billboardNodes_; }
    const std::vector<TProximitySensorInstance*>& proximitySensors() const { return proximitySensors_; }
    const TX3DNodeList& keySensors() const { return keySensors_; }
    const TX3DNodeList& screenEffectNodes() const { return screenEffectNodes_; }
    const std::vector<TGeneratedTexture>& generatedTextures() const { return generatedTextures_; }
    // The next rebuild runs the shadow-map processing of the graph.
    bool shadowMapsPending() const { return shadowMapsPending_; }
    const std::vector<TTimeDependentHandler*>& timeDependentHandlers() const { return timeDependentHandlers_; }
    const std::map<TX3DNode*, std::vector<TVisibilitySensorInstance*>>& visibilitySensors() const {
        return visibilitySensors_;
    }
    uint8_t cacheFlags() const { return cacheFlags_; }
    // Above 0 while the shape tree or an octree is being built.
    int32_t dirty() const { return dirty_; }
    bool teleportNextView() const { return teleportNextView_; }
    bool inTransition() const { return inTransition_; }
    // The LOD's level for a camera at the position (scene space); a change tells the node and
    // drops what depends on the active shapes.
    void chooseLODLevel(TShapeTreeLOD& item, const TVector3Single& cameraPosition);

    TSceneEvent onViewpointVectorsChanged;
    TSceneEvent onNavigationInfoChanged;

    // ---- bindable stacks, navigation and the camera
    TBackgroundStack& backgroundStack() { return backgroundStack_; }
    TFogStack& fogStack() { return fogStack_; }
    TNavigationInfoStack& navigationInfoStack() { return navigationInfoStack_; }
    TViewpointStack& viewpointStack() { return viewpointStack_; }
    uint8_t navigationTypeOf();
    void applyNavigationInfo(ISceneCamera& camera, const TBox3D& worldBox);
    void applyViewpoint(ISceneCamera& camera, bool cameraRelative, bool mayAnimate);
    void headlightFromNavigationInfo();
    bool headlightOn() const { return headlightOn_; }
    void setHeadlightOn(bool value);
    TX3DNode* navigationHeadlight();
    virtual void boundNavigationInfoChanged() { onNavigationInfoChanged(this); }
    virtual void viewJumped() {}
    virtual void freeBackground() {}

    // ---- change handling
    void changedField(TX3DField* field) override { fieldChanged(field); }
    void fieldChanged(TX3DField* field);
    void beginChangeBatch() { ++changeSchedule_; }
    void endChangeBatch();
    // Runs the body inside a change batch, closing it on every way out.
    template <class Body>
    void inChangeBatch(const Body& body) {
        beginChangeBatch();
        try {
            body();
        } catch (...) {
            endChangeBatch();
            throw;
        }
        endChangeBatch();
    }
    void scheduleRebuild();
    void transformationChanged(TX3DNode* node, const std::vector<TShapeTreeTransform*>& instances,
                               const TX3DChanges& changes);
    void setBind(TX3DNode* node, bool value) override;
    void beforeNodesFree() override;
    void changedAll() override { scheduleRebuild(); }
    void visibleChangeHere(bool projectionChanged, bool lookChanged) override;
    using TqorTransform::notifyVisibleChange;
    // A shape's own report; inside a change batch the scene's handlers report for it.
    void notifyVisibleChange() override {
        if (changeSchedule_ == 0) notifyVisibleChange(vcVisibleGeometry | vcVisibleNonGeometry);
    }

    // ---- spatial structures and collisions
    uint8_t spatial() const { return spatial_; }
    void setSpatial(uint8_t value);
    TShapeOctree* octreeRendering();
    TShapeOctree* octreeDynamicCollisions();
    TTriangleOctree* octreeVisibleTriangles();
    TTriangleOctree* octreeCollidableTriangles();
    TBaseTrianglesOctree* collisionOctree();
    bool collisionsUseOctree() const { return spatial_ & (spatialDynamicCollisions | spatialCollidableTriangles); }
    virtual void geometryChanged(TGeometryChange kind, TShape* shape);
    void geometryChanged(TShape* shape, int32_t kind) override {
        geometryChanged(kind == 4 ? gcLocalGeometryChangedCoord : gcLocalGeometryChanged, shape);
    }
    TOctreeLimits triangleTreeLimits{10, 20};
    TOctreeLimits shapeTreeLimits{5, 10};
    std::string triangleOctreeProgressTitle;
    // The scene's name in messages.
    std::string name;

    bool heightCollision(const TVector3Single& position, const TVector3Single& gravityUp,
                         const TTriangleIgnoreFunc& ignore, float& aboveHeight,
                         const T3DTriangle*& aboveGround) override;
    bool moveCollision(const TVector3Single& oldPos, const TVector3Single& proposedNewPos, TVector3Single& newPos,
                       bool isRadius, float radius, const TBox3D& oldBox, const TBox3D& newBox,
                       const TTriangleIgnoreFunc& ignore) override;
    bool moveCollisionCheck(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius, float radius,
                            const TBox3D& oldBox, const TBox3D& newBox, const TTriangleIgnoreFunc& ignore) override;
    bool segmentCollision(const TVector3Single& pos1, const TVector3Single& pos2, const TTriangleIgnoreFunc& ignore,
                          bool lineOfSight) override;
    bool sphereCollision(const TVector3Single& pos, float radius, const TTriangleIgnoreFunc& ignore) override;
    bool sphereCollision2D(const TVector2Single& pos, float radius, const TTriangleIgnoreFunc& ignore,
                           TCollisionPath* details) override;
    bool pointCollision2D(const TVector2Single& point, const TTriangleIgnoreFunc& ignore) override;
    bool boxCollision(const TBox3D& box, const TTriangleIgnoreFunc& ignore) override;
    std::unique_ptr<TRayCollision> rayCollision(const TVector3Single& rayOrigin, const TVector3Single& rayDirection,
                                                const TTriangleIgnoreFunc& ignore) override;
    void prepareResources(uint8_t options, bool progressStep, TPrepareParams& params) override;

    // ---- time, events and sensors
    bool processEvents() const { return processEvents_; }
    void setProcessEvents(bool value);
    double time() const { return time_; }
    double timeOfLoad() const { return timeOfLoad_; }
    TX3DTime nextEventTime() override { return nextTimeStamp(); }
    // The stamp of the next event sent: the scene time with one more tick.
    TX3DTime nextTimeStamp() { return {time_, ++sameTimeTicks_}; }
    void advanceTime(double timeIncrease);
    void resetTime(double newValue);
    void resetTimeToLoad();
    void update(float frameTimeSeconds, uint8_t& removeMe) override;
    bool getCameraVectors(TVector3Single& position, TVector3Single& direction, TVector3Single& up);
    bool getCameraPosition(TVector3Single& position);
    void cameraChanged(TCamera* camera) override;
    void transformChanged() override;
    bool press(const TInputEvent& event) override;
    bool release(const TInputEvent& event) override;
    bool pointerMove(const TRayHitEntry* pick, float distance) override;
    bool pointerActivate(bool active, bool cancelAction, float distance) override;
    bool isDragging() override;
    virtual void pointerSensorsChanged();
    void clearPointerState() override;
    const T3DTriangle* pointingDeviceTriangle() const override { return pointerItem_; }
    const TX3DNodeList& activeSensors() const { return activeSensors_; }
    // The rendering camera's listener: its matrices go to the viewpoint's (or the bound one's)
    // camera-matrix events.
    void renderingCameraChanged(TRenderingCamera* camera, TX3DNode* viewpoint);
    // Tells every enabled VisibilitySensor whether one of its boxes passes the frustum's quick test.
    void updateVisibilitySensors(const TFrustum& frustum);

protected:
    void setWorld(TqorAbstractWorld* value) override;

private:
    class ChangedAllTraverser;
    class TransformChangeHelper;
    friend class TBindableStack;
    friend class TNavigationInfoStack;
    friend class TViewpointStack;

    void freeShapeTree();
    // Hands a key event to every key sensor through tell, in one change batch.
    void tellKeySensors(const TInputEvent& event,
                        void (TAbstractKeyDeviceSensorNode::*tell)(int32_t, char, const TX3DTime&));
    // Marks each transform item of the tree with whether it lies in the active part.
    void updateTransformActivity();
    // Runs the body with dirty raised, lowering it on every way out.
    template <class Body>
    void withRaisedDirty(const Body& body) {
        ++dirty_;
        try {
            body();
        } catch (...) {
            --dirty_;
            throw;
        }
        --dirty_;
    }
    void addGlobalLightsToShapes();
    // Records each generated texture the shapes use, marking new ones for an update.
    void recordGeneratedTextures();
    void registerInNodes();
    void transitionComplete();
    void setTime(double newValue, double timeIncrease, bool resetTime);
    void cameraDependentUpdate();
    void proximityUpdate(TProximitySensorInstance& instance, const TVector3Single& position,
                         const TVector3Single& direction, const TVector3Single& up);
    template <class Tree>
    Tree* buildOctree(std::unique_ptr<Tree>& tree, uint8_t member, int32_t kind);
    TOctreeLimits octreeLimits(int32_t kind);
    bool boxMoveAllowed(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius, float radius,
                        const TBox3D& oldBox, const TBox3D& newBox);

    std::unique_ptr<TShapeTreeGroup> shapes_;
    TX3DNode* rootNode_ = nullptr;
    bool isStatic_ = false;
    bool teleportNextView_ = false;
    bool inTransition_ = false;
    ISceneCamera* transitionCamera_ = nullptr;
    TX3DNodeList pendingHumanoids_;
    std::vector<TShapeTreeLOD*> lodItems_;
    TTransformNodeList transformNodes_;
    TTransformNodeList billboardNodes_;
    TLightInstancesList globalLights_;
    TBox3D boundingBoxCache_ = emptyBox3D;
    int32_t trianglesCache_[2] = {};
    uint8_t cacheFlags_ = 0;
    int32_t visibleShapesCache_ = 0;
    bool processEvents_ = false;
    TX3DNodeList keySensors_;
    std::vector<TTimeDependentHandler*> timeDependentHandlers_;
    std::vector<TProximitySensorInstance*> proximitySensors_;
    std::map<TX3DNode*, std::vector<TVisibilitySensorInstance*>> visibilitySensors_;
    int64_t lastUpdateFrameId_ = 0;
    double timeOfLoad_ = 0;
    double time_ = 0;
    int64_t sameTimeTicks_ = 0;
    TBackgroundStack backgroundStack_{this};
    TFogStack fogStack_{this};
    TNavigationInfoStack navigationInfoStack_{this};
    TViewpointStack viewpointStack_{this};
    int32_t changeSchedule_ = 0;
    bool rebuildScheduled_ = false;
    bool headlightUpdateScheduled_ = false;
    const T3DTriangle* pointerItem_ = nullptr;
    TVector3Single pointerPoint_{};
    bool pointerDown_ = false;
    TX3DNodeList activeSensors_;
    std::unique_ptr<TShapeOctree> octreeRendering_;
    std::unique_ptr<TShapeOctree> octreeDynamicCollisions_;
    std::unique_ptr<TTriangleOctree> octreeVisibleTriangles_;
    std::unique_ptr<TTriangleOctree> octreeCollidableTriangles_;
    uint8_t spatial_ = 0;
    bool shadowCastingLightExists_ = false;
    TVector4Single shadowCastingLight_{};
    TX3DNode* shadowCastingLightNode_ = nullptr;
    TMatrix4Single shadowCastingLightTransform_ = identityMatrix4Single;
    bool headlightOn_ = false;
    TX3DNodeList screenEffectNodes_;
    std::vector<TGeneratedTexture> generatedTextures_;
    bool shadowMapsPending_ = false;
    int32_t dirty_ = 0;
    int32_t viewpointsMet_ = 0;
    // How often the last rebuild met each light node (a light under a DEF/USE'd group is met
    // once per use).
    std::map<TX3DNode*, int32_t> lightPlacements_;
    // Kept between transformation replays: making traverse states is what a small change costs most.
    std::unique_ptr<TTraverseStateStack> replayStack_;
    bool replayStackInUse_ = false;
};

}  // namespace vorx
