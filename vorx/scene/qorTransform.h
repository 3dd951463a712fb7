// The tree of 3D objects: every object is a container of children and a transformation of them
// into its parent's space; the root is a world that answers world-wide questions. Also the records
// handed down the tree: render parameters, preparation parameters and ray hits.
//
// An object may be reachable from its world several times (worldReferences); only an object
// reachable once has a unique parent and so a world transformation. Local and world matrices are
// cached and rebuilt only after a change (flags and a module-wide stamp counter); objects that only
// translate never build matrices.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLists.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorRectangles.h"
#include "vorx/scene/qorFrustum.h"
#include "vorx/scene/qorTriangle.h"

namespace vorx {

class TqorTransform;
class TqorAbstractWorld;
class TBaseTrianglesOctree;
class TX3DNode;
class TCamera;
struct TInputEvent;

class ETransformCannotAdd : public Exception {
public:
    using Exception::Exception;
};
class ETransformParentUndefined : public Exception {
public:
    using Exception::Exception;
};
class ETransformMultiRef : public ETransformParentUndefined {
public:
    using ETransformParentUndefined::ETransformParentUndefined;
};
class ETransformRefCountZero : public ETransformParentUndefined {
public:
    using ETransformParentUndefined::ETransformParentUndefined;
};

// Decides which triangles a collision query skips; passed through unchanged to the leaves.
struct TTriangleIgnoreFunc {
    bool (*code)(void* context, const TBaseTrianglesOctree* tree, const T3DTriangle* triangle) = nullptr;
    void* context = nullptr;
};

// One object on the way from the innermost hit object (entry 0) up to where the test started.
struct TRayHitEntry {
    TqorTransform* item;
    TVector3Single point;
    const T3DTriangle* triangle;
    TVector3Single rayOrigin;
    TVector3Single rayDirection;
};

class TRayCollision : public TGenericStructList<TRayHitEntry> {
public:
    float distance = 0;  // from the ray origin to the hit, along the ray
    TRayHitEntry first() const { return item(0); }
    TRayHitEntry last() const { return item(count() - 1); }
    int32_t indexOfItem(const TqorTransform* obj) const;
    // Appends a zeroed entry and gives its address.
    TRayHitEntry* add() { return addNew(); }
};

using TCollisionPath = std::vector<TqorTransform*>;

// Values of the visible-change set.
enum TVisibleChange : uint8_t { vcVisibleGeometry = 1, vcVisibleNonGeometry = 2 };
using TVisibleChanges = uint8_t;

class TBaseShadowVolumeRenderer {
public:
    virtual ~TBaseShadowVolumeRenderer() = default;
};

// Handed down the tree for one rendering pass; changed in place and restored by each container.
class TRenderParams {
public:
    TRenderParams();
    virtual ~TRenderParams() = default;
    // The lights to use for a scene.
    virtual void* baseLights(TqorTransform* scene) = 0;

    bool transparent = false;
    bool shadowVolumesReceivers = false;
    bool inShadow = false;
    int32_t userInt = 0;
    uint8_t pass = 0;
    const TMatrix4Single* transform;
    const TMatrix4Single* inverseTransform;
    bool transformIdentity = true;
    int32_t shapesRendered = 0;
    int32_t shapesVisible = 0;
    int32_t boxesOcclusionQueriedCount = 0;
    TX3DNode* fog = nullptr;
    const TFrustum* frustum = nullptr;
};

struct TPrepareParams {
    void* baseLights = nullptr;
    TX3DNode* fog = nullptr;
};

class TqorTransform : private TNonCopyable {
public:
    TqorTransform();
    virtual ~TqorTransform();

    bool castShadowVolumes = true;
    bool exists = true;
    bool collides = true;
    bool pickable = true;
    bool visible = true;
    int32_t disableCount = 0;
    bool baseLightsOnly = false;
    bool skipStatistics = false;
    bool excludeFromParentBox = false;
    bool gravity = false;
    TVector3Single fallingStartMiddle{{0, 0, 0}};
    bool falling = false;
    float fallSpeed = 0;
    float growSpeed = 0;
    float middleHeight = 0.5f;
    uint8_t orientation = 0;
    bool fixedMiddleBox = false;
    TBox3D fixedMiddleBoxValue = emptyBox3D;

    // ---- tree ----
    TqorAbstractWorld* world() const { return world_; }
    int32_t worldReferences() const { return worldReferences_; }
    TqorTransform* parent() const { return parent_; }
    // Raises ETransformCannotAdd "Add" (leaving the tree as it was) when obj or one of its
    // descendants belongs to another world.
    void addChild(TqorTransform* obj);
    // Takes the first occurrence of obj out of the children; false when absent.
    bool removeChild(TqorTransform* obj);
    TqorTransform* child(int32_t index) const { return children_[static_cast<size_t>(index)]; }
    int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
    // The one container holding this object; "RefCnt0", "MultiRef", "Parent1/2 missing" otherwise.
    TqorTransform* uniqueParent() const;
    bool hasWorldTransform() const;

    // ---- transformation ----
    const TVector3Single& center() const { return center_; }
    const TVector4Single& rotation() const { return rotation_; }
    const TVector3Single& scale() const { return scale_; }
    const TVector4Single& scaleOrientation() const { return scaleOrientation_; }
    const TVector3Single& translation() const { return translation_; }
    bool onlyTranslation() const { return onlyTranslation_; }
    void setCenter(const TVector3Single& v);
    void setRotation(const TVector4Single& v);
    void setScale(const TVector3Single& v);
    void setScaleOrientation(const TVector4Single& v);
    void setTranslation(const TVector3Single& v);
    void translate(const TVector3Single& v);
    const TMatrix4Single& getTransform();
    const TMatrix4Single& getInverseTransform();
    // From this object's space to the world's and back; the errors of uniqueParent pass on.
    TMatrix4Single getWorldTransform();
    TMatrix4Single getWorldInverseTransform();
    uint32_t worldTransformId() const { return worldTransformId_; }
    float averageScale() const;
    float averageScale2D() const;

    // ---- flags ----
    virtual bool getExists() const { return exists && disableCount == 0; }
    virtual bool getCollides() const { return collides && getExists(); }
    virtual bool getPickable() const { return pickable && getExists(); }
    virtual bool getVisible() const { return visible && getExists(); }
    void disable() { ++disableCount; }
    void enable() { --disableCount; }
    uint8_t cursor() const { return cursor_; }
    void setCursor(uint8_t kind);

    // ---- queries, each in this object's space ----
    virtual bool heightCollision(const TVector3Single& position, const TVector3Single& gravityUp,
                                 const TTriangleIgnoreFunc& ignore, float& aboveHeight, const T3DTriangle*& aboveGround);
    virtual bool moveCollision(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                               TVector3Single& newPos, bool isRadius, float radius, const TBox3D& oldBox,
                               const TBox3D& newBox, const TTriangleIgnoreFunc& ignore);
    virtual bool moveCollisionCheck(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius,
                                    float radius, const TBox3D& oldBox, const TBox3D& newBox,
                                    const TTriangleIgnoreFunc& ignore);
    virtual bool segmentCollision(const TVector3Single& pos1, const TVector3Single& pos2,
                                  const TTriangleIgnoreFunc& ignore, bool lineOfSight);
    virtual bool sphereCollision(const TVector3Single& pos, float radius, const TTriangleIgnoreFunc& ignore);
    virtual bool sphereCollision2D(const TVector2Single& pos, float radius, const TTriangleIgnoreFunc& ignore,
                                   TCollisionPath* details);
    virtual bool pointCollision2D(const TVector2Single& point, const TTriangleIgnoreFunc& ignore);
    virtual bool boxCollision(const TBox3D& box, const TTriangleIgnoreFunc& ignore);
    // Null when nothing is hit.
    virtual std::unique_ptr<TRayCollision> rayCollision(const TVector3Single& rayOrigin,
                                                        const TVector3Single& rayDirection,
                                                        const TTriangleIgnoreFunc& ignore);

    // ---- drawing and life ----
    virtual void render(TRenderParams& params);
    virtual void renderShadowVolume(TBaseShadowVolumeRenderer& renderer, bool parentTransformIsIdentity,
                                    const TMatrix4Single& parentTransform);
    virtual void fallen(float /*height*/) {}
    virtual void transformChanged();
    virtual TBox3D boundingBox();
    // This object's box in its parent's space.
    TBox3D parentBoundingBox();
    virtual void prepareResources(uint8_t options, bool progressStep, TPrepareParams& params);
    virtual int32_t prepareResourcesSteps();
    virtual bool press(const TInputEvent& event);
    virtual bool release(const TInputEvent& event);
    virtual bool pointerActivate(bool /*active*/, bool /*cancelAction*/, float /*distance*/) { return false; }
    virtual bool pointerMove(const TRayHitEntry* /*pick*/, float /*distance*/) { return false; }
    // removeMe: 0 keep, 1 remove, 2 remove and free.
    virtual void update(float frameTimeSeconds, uint8_t& removeMe);
    virtual void notifyVisibleChange(TVisibleChanges changes);
    virtual void visibleChanged(TVisibleChanges changes);
    virtual void cameraChanged(TCamera* camera);
    virtual void glContextClose();
    virtual bool isDragging();
    // Draws the textures that show the scene itself (cube maps, shadow maps, rendered textures)
    // that are due; renderFunction draws the whole view. The children's first.
    virtual void updateGeneratedTextures(const std::function<void()>& renderFunction, float projectionNear,
                                         float projectionFar, const TRectangle& originalViewport);

    // ---- gravity ----
    virtual TVector3Single middle();
    virtual bool collisionSphere(float& radius) {
        radius = 0;
        return false;
    }
    virtual float preferredHeight();
    bool worldHeight(const TVector3Single& position, float& aboveHeight);
    bool worldHeight(const TVector3Single& position, float& aboveHeight, const T3DTriangle*& aboveGround);
    bool worldCanMove(const TVector3Single& oldPos, const TVector3Single& proposedNewPos, TVector3Single& newPos,
                      bool dueToGravity);
    bool worldCanMoveChecked(const TVector3Single& oldPos, const TVector3Single& newPos, bool dueToGravity);
    std::unique_ptr<TRayCollision> worldRayTrace(const TVector3Single& rayOrigin, const TVector3Single& rayDirection);

protected:
    virtual void setWorld(TqorAbstractWorld* value);
    // Called when a watched object is destroyed.
    virtual void objectFreed(TqorTransform* obj);
    void addWorldReference(TqorAbstractWorld* value);
    void removeWorldReference(TqorAbstractWorld* value);
    void gravityUpdate(float frameTimeSeconds);
    bool moveMiddle(const TVector3Single& v, bool dueToGravity, bool mayAdjust);

private:
    friend class TqorAbstractWorld;
    // Removes the children, leaves the world and tells the watchers; a second call finds nothing
    // left to do.
    void leaveTree();
    void freeNotification(TqorTransform* other);
    void removeFreeNotification(TqorTransform* other);
    bool canJoin(const TqorAbstractWorld* value) const;
    void childAdded(TqorTransform* item);
    void childRemoved(TqorTransform* item);
    void updateWorldTransform();
    void transformChangedOnlyTranslation();
    void renderChild(TqorTransform* child, TRenderParams& params);

    uint8_t cursor_ = 0;
    TqorAbstractWorld* world_ = nullptr;
    int32_t worldReferences_ = 0;
    std::vector<TqorTransform*> children_;
    bool hasChildList_ = true;
    TqorTransform* parent_ = nullptr;
    std::vector<TqorTransform*> watchers_;  // told when this object is destroyed
    TVector3Single center_{{0, 0, 0}};
    TVector4Single rotation_{{0, 0, 0, 0}};
    TVector3Single scale_{{1, 1, 1}};
    TVector4Single scaleOrientation_{{0, 0, 0, 0}};
    TVector3Single translation_{{0, 0, 0}};
    bool onlyTranslation_ = true;
    TMatrix4Single transform_ = identityMatrix4Single, inverseTransform_ = identityMatrix4Single;
    bool transformValid_ = false;
    TMatrix4Single worldTransform_ = identityMatrix4Single, worldInverseTransform_ = identityMatrix4Single;
    uint32_t worldTransformId_ = 0;
    bool worldTransformValid_ = false;
    TMatrix4Single parentWorldTransform_ = identityMatrix4Single,
                   parentWorldInverseTransform_ = identityMatrix4Single;
    uint32_t parentWorldTransformId_ = 0;
};

// The module-wide stamp of world matrices (the last one given out).
uint32_t worldTransformStamp();
void setWorldTransformStamp(uint32_t value);

struct TWorldObjectEvent {
    void (*code)(void* context, TqorTransform* obj) = nullptr;
    void* context = nullptr;
};
struct TWorldVisibleChangeEvent {
    void (*code)(void* context, TqorTransform* obj, TVisibleChanges changes) = nullptr;
    void* context = nullptr;
};

class TqorAbstractWorld : public TqorTransform {
public:
    // A world is its own world, with one reference.
    TqorAbstractWorld();
    ~TqorAbstractWorld() override;

    TVector3Single cameraPosition{{0, 0, 0}}, cameraDirection{{0, 0, -1}}, cameraUp{{0, 1, 0}};
    bool cameraKnown = false;
    TWorldObjectEvent onCursorChange;
    TWorldVisibleChangeEvent onVisibleChange;

    using TqorTransform::worldCanMove;
    using TqorTransform::worldCanMoveChecked;
    using TqorTransform::worldHeight;

    virtual bool collisionIgnoreItem(const TBaseTrianglesOctree* tree, const T3DTriangle* triangle) = 0;
    virtual void gravityUp(TVector3Single& up) = 0;
    virtual TqorTransform* player() = 0;
    virtual TPrepareParams* prepareParams() = 0;
    virtual TqorTransform* secondObject() = 0;
    virtual TBox3D worldBox() = 0;
    virtual bool worldCanMove(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                  TVector3Single& newPos, bool isRadius, float radius, const TBox3D& oldBox,
                                  const TBox3D& newBox, bool dueToGravity) = 0;
    virtual bool worldCanMoveChecked(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius,
                                         float radius, const TBox3D& oldBox, const TBox3D& newBox,
                                         bool dueToGravity) = 0;
    virtual bool worldHeight(const TVector3Single& position, float& aboveHeight,
                                   const T3DTriangle*& aboveGround) = 0;
    virtual bool worldSightLine(const TVector3Single& pos1, const TVector3Single& pos2) = 0;
    virtual std::unique_ptr<TRayCollision> worldRayHit(const TVector3Single& rayOrigin,
                                                       const TVector3Single& rayDirection) = 0;

protected:
    // The world is told (objectFreed) when the item is destroyed, and the item when the world is.
    void watchItem(TqorTransform* item) { freeNotification(item); }
};

}  // namespace vorx
