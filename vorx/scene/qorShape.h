// One drawable shape of a scene: a geometry node with the traverse state under which the scene
// graph reached it. The shape answers what the renderer, the octrees and collision ask about its
// geometry and caches the costly answers (proxy, boxes, bounding sphere, triangle counts,
// normals, its triangle octree and the last ray result) until the scene reports a change.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "vorx/scene/qorArraysGenerator.h"
#include "vorx/scene/qorShapeShadowVolumes.h"
#include "vorx/scene/qorShapeTree.h"
#include "vorx/scene/qorTriangleOctree.h"
#include "vorx/x3d/X3DFields.h"

namespace vorx {

class TShape;
class TAbstractShapeNode;

// What a shape tells and asks the scene that owns it.
class IShapeScene {
public:
    virtual ~IShapeScene() = default;
    // The triangle under the pointing device, or nullptr.
    virtual const T3DTriangle* pointingDeviceTriangle() const = 0;
    virtual void clearPointerState() = 0;
    virtual void notifyVisibleChange() = 0;
    // kind 4: only the coordinates of this shape changed; 3: its local geometry.
    virtual void geometryChanged(TShape* shape, int32_t kind) = 0;
};

// The change set members a shape looks at (the scene's change kinds).
enum : int {
    shapeChangeTransformation = 3,
    shapeChangeCoordinates = 4,
    shapeChangeVrml1Property = 5,
    shapeChangeVrml1PropertyShape = 6,
    shapeChangeTexCoordNode = 14,
    shapeChangeGeometryNode = 16,
    shapeChangeWholeGraph = 33,
    shapeChangeShapeNode = 35,
};

// Triangles with their corner normals, texture coordinates (unit 0) and face range.
using TShapeTriangleFunc = std::function<void(const TTriangle3Single& triangle, const TVector3Single (&normals)[3],
                                              const TVector4Single (&texCoords)[3], const TFaceRef& face)>;

class TShape : public TShapeTree, public IArraysShape, public IShadowVolumesShape {
public:
    // The shape owns sourceState. nodeNames: the Shape node's name and its two nearest named
    // ancestors.
    TShape(IShapeScene* parentScene, TAbstractGeometryNode* sourceGeometry, std::unique_ptr<TTraverseState> sourceState,
           const std::array<std::string, 3>& nodeNames = {});
    TShape(const TShape&) = delete;
    TShape& operator=(const TShape&) = delete;
    ~TShape() override;

    static constexpr uint8_t spatialTriangles = 1;

    // ---- geometry and proxies
    TAbstractGeometryNode* geometry(bool detailed) override;
    TTraverseState* state(bool detailed) override;
    TAbstractGeometryNode* originalGeometry() override { return sourceGeometry_; }
    TTraverseState& sourceState() { return *sourceState_; }
    TAbstractGeometryNode* proxyGeometryOrNone(bool detailed);
    TTraverseState* proxyStateOrNone(bool detailed);
    void freeProxy();
    TAbstractShapeNode* node();
    std::string niceName() override;
    const std::array<std::string, 3>& nodeNames() const { return nodeNames_; }

    // ---- bounds and counts
    TBox3D localBoundingBox() override;
    TBox3D boundingBox();
    TVector3Single boundingSphereCenter();
    float boundingSphereRadiusSqr();
    float boundingSphereRadius();
    bool mayMeetFrustum(const TFrustum& frustum);
    int32_t trianglesCount(bool detailed) override;

    // ---- arrays and triangles
    std::unique_ptr<TGeometryArrays> shapeArrays(bool detailed);
    // In shape coordinates.
    void triangulateLocal(bool detailed, const TShapeTriangleFunc& handler);
    void triangulateLocal(bool detailed, const std::function<void(const TTriangle3Single&)>& handler) override;
    // In scene coordinates.
    void triangulate(bool detailed, const TShapeTriangleFunc& handler);

    // ---- normals (the list belongs to the shape)
    const TVector3SingleList* normalsSmooth(bool detailed, bool fromCcw) override;
    const TVector3SingleList* normalsFlat(bool detailed, bool fromCcw) override;
    const TVector3SingleList* normalsCreaseAngle(bool detailed, bool fromCcw, float creaseAngle) override;

    // ---- octree and collision
    uint8_t spatial() const { return spatial_; }
    void setSpatial(uint8_t value);
    TTriangleOctree* octreeTriangles();
    void dropTriangleOctree();
    bool dynamicGeometry() const { return dynamicGeometry_; }
    TOctreeLimits octreeLimits{10, 32};
    std::string octreeProgressTitle;
    // A repeated (tag, rayId) answers from the last result without asking the octree.
    T3DTriangle* rayCollision(TVector3Single& intersection, float& distance, const TVector3Single& rayOrigin,
                              const TVector3Single& rayDirection, int64_t tag, int64_t rayId,
                              const TTriangleQueryFilter& filter = {});
    T3DTriangle* segmentCollision(TVector3Single& intersection, float& distance, const TVector3Single& pos1,
                                  const TVector3Single& pos2, int64_t tag, int64_t rayId,
                                  const TTriangleQueryFilter& filter = {});

    // ---- tree: shapes inside an invisible part (a Collision proxy) or a part that ignores
    // collisions pass only when those are allowed.
    void traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible, bool onlyCollidable) override;
    int32_t shapesCount(bool onlyActive, bool onlyVisible, bool onlyCollidable) override;
    void debugInfo(const std::string& indent, std::string& text) override;
    using TShapeTree::debugInfo;

    // ---- changes
    virtual void changed(bool inactiveOnly, const TX3DChanges& changes);
    void localGeometryChanged(bool calledFromScene, bool onlyCoordinates);

    // ---- appearance
    // The VRML 1.0 texture of the state, the appearance's texture and normal map, the textures in
    // the fields of its shaders and effects and of the state's effects, and the geometry's own
    // texture; a MultiTexture comes before each of its children.
    void* enumerateTextures(const TShapeTextureFunc& callback) override;
    bool usesTexture(const TAbstractTextureNode* texture);
    bool shadowCaster() override;
    // Drawn with blending: RGBA colours, a texture whose alpha channel blends, or a transparent
    // material.
    bool blending();
    // The texture units the shape's arrays carry coordinates for.
    uint32_t textureUnitsNeeded();
    // The transparency of material 0 of the VRML 1.0 Material for VRML 1.0 geometry, else of the
    // Shape node's material, else 0. The shape's arrays are made with the opacity 1 - this.
    float materialTransparency();
    TShapeShadowVolumes& shadowVolumes() { return *shadowVolumes_; }

private:
    enum : uint8_t {
        cacheLocalBox = 1,
        cacheWorldBox = 2,
        cacheTrianglesCoarse = 0x10,
        cacheTrianglesDetailed = 0x20,
        cacheSphere = 0x40,
        cacheNormals = 0x80,
    };
    enum class NormalsKind : uint8_t { smooth, flat, crease };

    void makeProxy(int level);
    void freeNormals();
    template <class Compute>
    const TVector3SingleList* cachedNormals(NormalsKind kind, bool detailed, bool fromCcw, float creaseAngle,
                                            const Compute& compute);
    void buildTriangleOctree(TTriangleOctree& tree);

    TAbstractGeometryNode* sourceGeometry_;
    std::unique_ptr<TTraverseState> sourceState_;
    std::array<std::string, 3> nodeNames_;
    TAbstractGeometryNode* proxyGeometry_[2] = {};
    TTraverseState* proxyState_[2] = {};
    bool proxyMade_[2] = {};

    uint8_t validCaches_ = 0;
    TBox3D localBox_ = emptyBox3D;
    TBox3D worldBox_ = emptyBox3D;
    int32_t cachedTrianglesCount_[2] = {};
    TVector3Single sphereCenter_{};
    float sphereRadiusSqr_ = 0;

    std::unique_ptr<TVector3SingleList> normals_;
    NormalsKind normalsKind_ = NormalsKind::smooth;
    bool normalsFromCcw_ = false;
    bool normalsDetailed_ = false;
    float normalsCreaseAngle_ = 0;

    bool dynamicGeometry_ = false;
    std::unique_ptr<TShapeShadowVolumes> shadowVolumes_;
    uint8_t spatial_ = 0;
    std::unique_ptr<TTriangleOctree> octree_;
    // The last answer for a repeated (tag, rayId), else query(octree)'s, kept for a repeat.
    template <class Query>
    T3DTriangle* mailboxed(TVector3Single& intersection, float& distance, int64_t tag, int64_t rayId, Query query);
    int64_t mailboxTag_ = -1;
    int64_t mailboxRayId_ = -1;
    T3DTriangle* mailboxTriangle_ = nullptr;
    TVector3Single mailboxPoint_{};
    float mailboxDistance_ = 0;
};

}  // namespace vorx
