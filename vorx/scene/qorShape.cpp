#include "vorx/scene/qorShape.h"

#include <cmath>
#include "vorx/base/qorLog.h"
#include "vorx/base/qorTimeUtils.h"
#include "vorx/scene/qorArraysGenerators.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/scene/qorNormals.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesVRML1.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

TShape::TShape(IShapeScene* parentScene, TAbstractGeometryNode* sourceGeometry,
               std::unique_ptr<TTraverseState> sourceState, const std::array<std::string, 3>& nodeNames)
    : TShapeTree(parentScene),
      sourceGeometry_(sourceGeometry),
      sourceState_(std::move(sourceState)),
      nodeNames_(nodeNames),
      shadowVolumes_(std::make_unique<TShapeShadowVolumes>(*this)) {}

TShape::~TShape() {
    shadowVolumes_.reset();
    freeProxy();
    dropTriangleOctree();
}

// ---- geometry and proxies --------------------------------------------------------------------------

void TShape::makeProxy(int level) {
    if (proxyMade_[level]) return;
    TTraverseState* proxyState = sourceState_.get();
    TAbstractGeometryNode* proxy = nullptr;
    try {
        proxy = sourceGeometry_->createProxy(proxyState, level == 1);
    } catch (...) {
        if (proxyState != sourceState_.get()) delete proxyState;
        throw;
    }
    if (!proxy) {
        if (proxyState != sourceState_.get()) delete proxyState;
        proxyGeometry_[level] = sourceGeometry_;
        proxyState_[level] = sourceState_.get();
    } else {
        proxyGeometry_[level] = proxy;
        proxyState_[level] = proxyState;
    }
    proxyMade_[level] = true;
    // A proxy that does not depend on the detail level serves both.
    if (!sourceGeometry_->proxyUsesOverTriangulate() && !proxyMade_[1 - level]) {
        proxyGeometry_[1 - level] = proxyGeometry_[level];
        proxyState_[1 - level] = proxyState_[level];
        proxyMade_[1 - level] = true;
    }
}

TAbstractGeometryNode* TShape::geometry(bool detailed) {
    makeProxy(detailed);
    return proxyGeometry_[detailed];
}

TTraverseState* TShape::state(bool detailed) {
    makeProxy(detailed);
    return proxyState_[detailed];
}

TAbstractGeometryNode* TShape::proxyGeometryOrNone(bool detailed) {
    TAbstractGeometryNode* g = geometry(detailed);
    return g == sourceGeometry_ ? nullptr : g;
}

TTraverseState* TShape::proxyStateOrNone(bool detailed) {
    TTraverseState* s = state(detailed);
    return s == sourceState_.get() ? nullptr : s;
}

void TShape::freeProxy() {
    TAbstractGeometryNode* freedGeometry = nullptr;
    TTraverseState* freedState = nullptr;
    for (int level = 0; level < 2; ++level) {
        if (!proxyMade_[level]) continue;
        TAbstractGeometryNode* g = proxyGeometry_[level];
        TTraverseState* s = proxyState_[level];
        if (g != sourceGeometry_ && g != freedGeometry) {
            freedGeometry = g;
            g->freeIfUnused();
        }
        if (s != sourceState_.get() && s != freedState) {
            freedState = s;
            delete s;
        }
        proxyGeometry_[level] = nullptr;
        proxyState_[level] = nullptr;
        proxyMade_[level] = false;
    }
}

TAbstractShapeNode* TShape::node() { return dynamic_cast<TAbstractShapeNode*>(state(true)->shapeNode); }

std::string TShape::niceName() {
    std::string result = sourceGeometry_->niceName();
    if (TAbstractShapeNode* shapeNode = node(); shapeNode && !shapeNode->name.empty())
        result = shapeNode->name + ":" + result;
    return result;
}

// ---- bounds and counts -----------------------------------------------------------------------------

TBox3D TShape::localBoundingBox() {
    if (!(validCaches_ & cacheLocalBox)) {
        localBox_ = sourceGeometry_->localBoundingBox(*sourceState_, proxyGeometryOrNone(false), proxyStateOrNone(false));
        validCaches_ |= cacheLocalBox;
    }
    return localBox_;
}

TBox3D TShape::boundingBox() {
    if (!(validCaches_ & cacheWorldBox)) {
        worldBox_ = sourceGeometry_->boundingBox(*sourceState_, proxyGeometryOrNone(false), proxyStateOrNone(false));
        validCaches_ |= cacheWorldBox;
    }
    return worldBox_;
}

TVector3Single TShape::boundingSphereCenter() {
    boundingSphereRadiusSqr();
    return sphereCenter_;
}

float TShape::boundingSphereRadiusSqr() {
    if (!(validCaches_ & cacheSphere)) {
        sphereCenter_ = TVector3Single{};
        sphereRadiusSqr_ = 0;
        boundingBox().boundingSphere(sphereCenter_, sphereRadiusSqr_);
        validCaches_ |= cacheSphere;
    }
    return sphereRadiusSqr_;
}

float TShape::boundingSphereRadius() { return std::sqrt(boundingSphereRadiusSqr()); }

bool TShape::mayMeetFrustum(const TFrustum& frustum) {
    const float radiusSqr = boundingSphereRadiusSqr();
    return frustum.mayMeetSphere(sphereCenter_, radiusSqr);
}

int32_t TShape::trianglesCount(bool detailed) {
    const uint8_t flag = detailed ? cacheTrianglesDetailed : cacheTrianglesCoarse;
    if (!(validCaches_ & flag)) {
        cachedTrianglesCount_[detailed] = sourceGeometry_->trianglesCount(*sourceState_, detailed,
                                                                          proxyGeometryOrNone(detailed),
                                                                          proxyStateOrNone(detailed));
        validCaches_ |= flag;
    }
    return cachedTrianglesCount_[detailed];
}

// ---- arrays and triangles --------------------------------------------------------------------------

std::unique_ptr<TGeometryArrays> TShape::shapeArrays(bool detailed) {
    if (const TArraysGeneratorClass* generatorClass = generatorClassFor(geometry(detailed))) {
        std::unique_ptr<TAbstractArraysGenerator> generator = generatorClass->create(*this, detailed);
        generator->faceRangesNeeded = true;
        generator->opacity = 1 - materialTransparency();
        generator->textureUnitsNeeded = textureUnitsNeeded();
        return generator->generateArrays();
    }
    // Without a generator: a rectangle on the box's minimum-z face.
    auto arrays = std::make_unique<TGeometryArrays>();
    const TBox3D box = localBoundingBox();
    if (box.isEmpty()) return arrays;
    arrays->primitive = gpTriangleFan;
    arrays->setCount(4);
    const float z = box[0][2];
    const TVector3Single corners[4] = {vector3(box[0][0], box[0][1], z), vector3(box[1][0], box[0][1], z),
                                       vector3(box[1][0], box[1][1], z), vector3(box[0][0], box[1][1], z)};
    for (int i = 0; i < 4; ++i) {
        *arrays->position(i) = corners[i];
        *arrays->normal(i) = vector3(0, 0, 1);
    }
    return arrays;
}

void TShape::triangulateLocal(bool detailed, const TShapeTriangleFunc& handler) {
    std::unique_ptr<TGeometryArrays> arrays = shapeArrays(detailed);
    const int32_t total = arrays->hasIndexes ? arrays->indexesCount : arrays->count;
    const bool hasTexCoords =
        !arrays->texCoordSlots.empty() && arrays->texCoordSlots[0]->generation == tgExplicit;
    const uint8_t dimensions = hasTexCoords ? arrays->texCoordSlots[0]->dimensions : 0;
    if (hasTexCoords && (dimensions < 2 || dimensions > 4)) throw EInternalError("Dimensions unknown");

    auto vertexOf = [&](int32_t i) {
        return arrays->hasIndexes ? arrays->indexes->items(i) : i;
    };
    auto emit = [&](int32_t i0, int32_t i1, int32_t i2) {
        const int32_t v[3] = {vertexOf(i0), vertexOf(i1), vertexOf(i2)};
        for (int32_t k : v)
            if (k < 0 || k >= arrays->count) return;
        TTriangle3Single triangle;
        TVector3Single normals[3];
        TVector4Single texCoords[3];
        for (int c = 0; c < 3; ++c) {
            triangle[c] = *arrays->position(v[c]);
            normals[c] = *arrays->normal(v[c]);
            texCoords[c] = vector4(0, 0, 0, 1);
            if (hasTexCoords) {
                const float* t = static_cast<const float*>(arrays->texCoord(0, v[c]));
                for (int d = 0; d < dimensions; ++d) texCoords[c][d] = t[d];
            }
        }
        const TFaceRef face = arrays->faceRanges ? arrays->faceRanges->item(i0) : TFaceRef{-1, -1};
        handler(triangle, normals, texCoords, face);
    };
    auto primitive = [&](int32_t begin, int32_t count) {
        switch (arrays->primitive) {
            case gpTriangles:
                for (int32_t i = 0; i + 2 < count; i += 3) emit(begin + i, begin + i + 1, begin + i + 2);
                break;
            case gpTriangleFan:
                for (int32_t i = 0; i + 2 < count; ++i) emit(begin, begin + i + 1, begin + i + 2);
                break;
            case gpTriangleStrip:
                for (int32_t i = 0; i + 2 < count; ++i) {
                    if (i % 2 == 0)
                        emit(begin + i, begin + i + 1, begin + i + 2);
                    else
                        emit(begin + i + 1, begin + i, begin + i + 2);
                }
                break;
            default:
                break;
        }
    };
    if (!arrays->primitiveCounts) {
        primitive(0, total);
    } else {
        int32_t begin = 0;
        for (int32_t p = 0; p < arrays->primitiveCounts->count() && begin < total; ++p) {
            const int32_t count = std::min(arrays->primitiveCounts->items(p), total - begin);
            primitive(begin, count);
            begin += arrays->primitiveCounts->items(p);
        }
    }
}

void TShape::triangulateLocal(bool detailed, const std::function<void(const TTriangle3Single&)>& handler) {
    triangulateLocal(detailed, [&](const TTriangle3Single& t, const TVector3Single(&)[3], const TVector4Single(&)[3],
                                   const TFaceRef&) { handler(t); });
}

void TShape::triangulate(bool detailed, const TShapeTriangleFunc& handler) {
    const TMatrix4Single transform = state(true)->transformation;
    triangulateLocal(detailed, [&](const TTriangle3Single& t, const TVector3Single(&normals)[3],
                                   const TVector4Single(&texCoords)[3], const TFaceRef& face) {
        handler(triangleTransform(t, transform), normals, texCoords, face);
    });
}

// ---- normals ---------------------------------------------------------------------------------------

void TShape::freeNormals() {
    normals_.reset();
    validCaches_ &= uint8_t(~cacheNormals);
}

template <class Compute>
const TVector3SingleList* TShape::cachedNormals(NormalsKind kind, bool detailed, bool fromCcw, float creaseAngle,
                                                const Compute& compute) {
    if ((validCaches_ & cacheNormals) && normals_ && normalsKind_ == kind && normalsFromCcw_ == fromCcw &&
        normalsDetailed_ == detailed && (kind != NormalsKind::crease || normalsCreaseAngle_ == creaseAngle))
        return normals_.get();
    freeNormals();
    normals_ = compute();
    if (!normals_) normals_ = std::make_unique<TVector3SingleList>();
    normalsKind_ = kind;
    normalsFromCcw_ = fromCcw;
    normalsDetailed_ = detailed;
    normalsCreaseAngle_ = creaseAngle;
    validCaches_ |= cacheNormals;
    return normals_.get();
}

namespace {

const TLongIntList& shapeCoordIndex(TAbstractGeometryNode& g) {
    static const TLongIntList none;
    const TMFLong* index = g.coordIndexField();
    return index ? index->items() : none;
}

const TVector3SingleList& shapeCoords(TAbstractGeometryNode& g, const TTraverseState& state) {
    static const TVector3SingleList none;
    const TMFVec3f* coord = g.coordinates(state);
    return coord ? coord->items() : none;
}

}  // namespace

const TVector3SingleList* TShape::normalsSmooth(bool detailed, bool fromCcw) {
    return cachedNormals(NormalsKind::smooth, detailed, fromCcw, 0,
                         [&] { return smoothNormals(*geometry(detailed), *state(detailed), fromCcw); });
}

const TVector3SingleList* TShape::normalsFlat(bool detailed, bool fromCcw) {
    return cachedNormals(NormalsKind::flat, detailed, fromCcw, 0, [&] {
        TAbstractGeometryNode& g = *geometry(detailed);
        return flatNormals(shapeCoordIndex(g), shapeCoords(g, *state(detailed)), fromCcw, g.convex());
    });
}

const TVector3SingleList* TShape::normalsCreaseAngle(bool detailed, bool fromCcw, float creaseAngle) {
    return cachedNormals(NormalsKind::crease, detailed, fromCcw, creaseAngle, [&] {
        TAbstractGeometryNode& g = *geometry(detailed);
        return creaseNormals(shapeCoordIndex(g), shapeCoords(g, *state(detailed)), fromCcw, creaseAngle, g.convex());
    });
}

// ---- octree and collision --------------------------------------------------------------------------

void TShape::dropTriangleOctree() {
    if (!octree_) return;
    if (parentScene) {
        const T3DTriangle* pointed = parentScene->pointingDeviceTriangle();
        if (pointed && pointed->shape == this) parentScene->clearPointerState();
    }
    mailboxTriangle_ = nullptr;
    mailboxTag_ = mailboxRayId_ = -1;
    octree_.reset();
}

void TShape::setSpatial(uint8_t value) {
    if ((spatial_ & spatialTriangles) && !(value & spatialTriangles)) dropTriangleOctree();
    spatial_ = value;
}

void TShape::buildTriangleOctree(TTriangleOctree& tree) {
    if (dynamicGeometry_) {
        // Only the box: two triangles per face.
        const TBox3D b = tree.treeRoot()->box;
        if (b.isEmpty()) return;
        const TVector4Single texCoords[3] = {vector4(0, 0, 0, 1), vector4(0, 0, 0, 1), vector4(0, 0, 0, 1)};
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            TVector3Single n{};
            n[axis] = 1;
            const TVector3Single normals[3] = {n, n, n};
            for (int side = 0; side < 2; ++side) {
                TVector3Single q[4];
                const int uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int i = 0; i < 4; ++i) {
                    q[i][axis] = b[side][axis];
                    q[i][u] = b[uv[i][0]][u];
                    q[i][v] = b[uv[i][1]][v];
                }
                tree.addItemTriangle(TTriangle3Single{{q[0], q[1], q[2]}}, normals, texCoords, TFaceRef{-1, -1}, this);
                tree.addItemTriangle(TTriangle3Single{{q[0], q[2], q[3]}}, normals, texCoords, TFaceRef{-1, -1}, this);
            }
        }
        return;
    }
    const int32_t count = trianglesCount(false);
    tree.reserveTriangles(count);
    // A progress of our own only when none runs already (the scene may show one for all shapes).
    TProgress& shown = progress();
    const bool showProgress = !octreeProgressTitle.empty() && !shown.active();
    if (showProgress) shown.init(uint32_t(std::max(count, 0)), octreeProgressTitle);
    try {
        triangulateLocal(false, [&](const TTriangle3Single& t, const TVector3Single(&normals)[3],
                                    const TVector4Single(&texCoords)[3], const TFaceRef& face) {
            tree.addItemTriangle(t, normals, texCoords, face, this);
            if (showProgress) shown.step();
        });
    } catch (...) {
        if (showProgress) shown.fini();
        throw;
    }
    if (showProgress) shown.fini();
}

TTriangleOctree* TShape::octreeTriangles() {
    if ((spatial_ & spatialTriangles) && !octree_) {
        TOctreeLimits limits = octreeLimits;
        if (TAbstractShapeNode* shapeNode = node())
            if (auto* properties = dynamic_cast<TPelkoOctreePropertiesNode*>(shapeNode->fdOctreeTriangles->value()))
                properties->octreeLimits(limits);
        // A failed build leaves no partial tree behind.
        auto tree = std::make_unique<TTriangleOctree>(limits, localBoundingBox());
        buildTriangleOctree(*tree);
        octree_ = std::move(tree);
    }
    return octree_.get();
}

template <class Query>
T3DTriangle* TShape::mailboxed(TVector3Single& intersection, float& distance, int64_t tag, int64_t rayId,
                               Query query) {
    if (tag != mailboxTag_ || rayId != mailboxRayId_) {
        TTriangleOctree* tree = octreeTriangles();
        mailboxTriangle_ = tree ? query(*tree) : nullptr;
        mailboxTag_ = tag;
        mailboxRayId_ = rayId;
    }
    if (mailboxTriangle_) {
        intersection = mailboxPoint_;
        distance = mailboxDistance_;
    }
    return mailboxTriangle_;
}

T3DTriangle* TShape::rayCollision(TVector3Single& intersection, float& distance, const TVector3Single& rayOrigin,
                                  const TVector3Single& rayDirection, int64_t tag, int64_t rayId,
                                  const TTriangleQueryFilter& filter) {
    return mailboxed(intersection, distance, tag, rayId, [&](TTriangleOctree& tree) {
        return tree.rayCollision(mailboxPoint_, mailboxDistance_, rayOrigin, rayDirection, true, false, filter);
    });
}

T3DTriangle* TShape::segmentCollision(TVector3Single& intersection, float& distance, const TVector3Single& pos1,
                                      const TVector3Single& pos2, int64_t tag, int64_t rayId,
                                      const TTriangleQueryFilter& filter) {
    return mailboxed(intersection, distance, tag, rayId, [&](TTriangleOctree& tree) {
        return tree.segmentCollision(mailboxPoint_, mailboxDistance_, pos1, pos2, true, false, filter);
    });
}

// ---- tree ----------------------------------------------------------------------------------------

int32_t TShape::shapesCount(bool, bool onlyVisible, bool onlyCollidable) {
    const TTraverseState& s = *state(true);
    if (onlyVisible && s.insideInvisible > 0) return 0;
    if (onlyCollidable && s.insideIgnoreCollision > 0) return 0;
    return 1;
}

void TShape::traverse(const TShapeTraverseFunc& callback, bool onlyActive, bool onlyVisible, bool onlyCollidable) {
    if (shapesCount(onlyActive, onlyVisible, onlyCollidable)) callback(*this);
}

void TShape::debugInfo(const std::string& indent, std::string& text) {
    text += indent;
    text += niceName();
    text += '\n';
}

// ---- changes ---------------------------------------------------------------------------------------

void TShape::changed(bool inactiveOnly, const TX3DChanges& changes) {
    auto any = [&](std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (changes.contains(k)) return true;
        return false;
    };
    if (any({shapeChangeCoordinates, shapeChangeVrml1Property, shapeChangeVrml1PropertyShape, shapeChangeTexCoordNode,
             shapeChangeGeometryNode, shapeChangeShapeNode}))
        freeProxy();
    if (any({shapeChangeTransformation, shapeChangeCoordinates, shapeChangeVrml1PropertyShape, shapeChangeGeometryNode,
             shapeChangeWholeGraph}))
        validCaches_ &= uint8_t(~(cacheWorldBox | cacheSphere));
    if (changes.contains(shapeChangeCoordinates)) localGeometryChanged(false, true);
    if (any({shapeChangeVrml1PropertyShape, shapeChangeGeometryNode, shapeChangeShapeNode}))
        localGeometryChanged(false, false);
    if (!inactiveOnly && parentScene) parentScene->notifyVisibleChange();
}

void TShape::localGeometryChanged(bool calledFromScene, bool onlyCoordinates) {
    if (octree_) {
        if (!dynamicGeometry_) writelnLog("Shape", "Dynamic geometry " + sourceGeometry_->typeName());
        dynamicGeometry_ = true;
        dropTriangleOctree();
    }
    freeNormals();
    validCaches_ = 0;
    shadowVolumes_->invalidateCasterTriangles();
    if (!onlyCoordinates) shadowVolumes_->invalidateEdges();
    if (!calledFromScene && parentScene) parentScene->geometryChanged(this, onlyCoordinates ? 4 : 3);
}

// ---- appearance ------------------------------------------------------------------------------------

// ---- appearance ---------------------------------------------------------------------------------

namespace {

bool shapeIsVRML1Geometry(const TAbstractGeometryNode* geometry) {
    return dynamic_cast<const TAbstractGeometryNode_1*>(geometry) ||
           dynamic_cast<const TAbstractPrimitiveNode_1*>(geometry);
}

// The texture, and for a MultiTexture each child after it.
void* shapeVisitTexture(TShape& shape, TX3DNode* node, const TShapeTextureFunc& callback) {
    auto* texture = dynamic_cast<TAbstractTextureNode*>(node);
    if (!texture) return nullptr;
    if (void* result = callback(shape, texture)) return result;
    if (auto* multi = dynamic_cast<TMultiTextureNode*>(texture))
        for (int32_t i = 0; i < multi->fdTexture->count(); ++i)
            if (auto* child = dynamic_cast<TAbstractTextureNode*>(multi->fdTexture->item(i)))
                if (void* result = callback(shape, child)) return result;
    return nullptr;
}

// The textures held by any node field of a shader or effect node.
void* shapeVisitFieldTextures(TShape& shape, TX3DNode* node, const TShapeTextureFunc& callback) {
    if (!node) return nullptr;
    for (int32_t i = 0; i < node->fieldsCount(); ++i) {
        TX3DField* field = node->field(i);
        if (auto* single = dynamic_cast<TSFNode*>(field)) {
            if (void* result = shapeVisitTexture(shape, single->value(), callback)) return result;
        } else if (auto* multi = dynamic_cast<TMFNode*>(field)) {
            for (int32_t j = 0; j < multi->count(); ++j)
                if (void* result = shapeVisitTexture(shape, multi->item(j), callback)) return result;
        }
    }
    return nullptr;
}

bool shapeTextureBlends(TAbstractTextureNode* texture) {
    return texture && texture->alphaChannelFinal() == TAutoAlphaChannel::acBlending;
}

}  // namespace

void* TShape::enumerateTextures(const TShapeTextureFunc& callback) {
    TAbstractShapeNode* shapeNode = node();
    // Every state carries a VRML 1.0 texture (a default one at least); only VRML 1.0 shapes use it.
    if (!shapeNode)
        if (void* result = shapeVisitTexture(*this, sourceState_->vrml1State.node(vsTexture2), callback))
            return result;
    if (shapeNode)
        if (TAppearanceNode* appearance = shapeNode->appearance()) {
            if (void* result = shapeVisitTexture(*this, appearance->fdTexture->value(), callback)) return result;
            if (void* result = shapeVisitTexture(*this, appearance->fdNormalMap->value(), callback)) return result;
            for (TMFNode* list : {appearance->fdShaders.get(), appearance->fdEffects.get()})
                for (int32_t i = 0; i < list->count(); ++i)
                    if (void* result = shapeVisitFieldTextures(*this, list->item(i), callback)) return result;
        }
    if (sourceState_->effects)
        for (int32_t i = 0; i < sourceState_->effects->count(); ++i)
            if (void* result = shapeVisitFieldTextures(*this, sourceState_->effects->items(i), callback))
                return result;
    return shapeVisitTexture(*this, sourceGeometry_->fontTextureNode(), callback);
}

bool TShape::usesTexture(const TAbstractTextureNode* texture) {
    return enumerateTextures([texture](TShape&, TAbstractTextureNode* t) -> void* {
               return t == texture ? const_cast<TAbstractTextureNode*>(t) : nullptr;
           }) != nullptr;
}

bool TShape::blending() {
    TAbstractGeometryNode* geometry = this->geometry(false);
    if (geometry->colorRGBA()) return true;
    if (shapeTextureBlends(sourceGeometry_->fontTextureNode())) return true;
    TAbstractShapeNode* shapeNode = node();
    TAppearanceNode* appearance = shapeNode ? shapeNode->appearance() : nullptr;
    if (appearance) {
        if (shapeTextureBlends(appearance->texture())) return true;
    } else if (shapeTextureBlends(dynamic_cast<TAbstractTextureNode*>(sourceState_->vrml1State.node(vsTexture2)))) {
        return true;
    }
    if (appearance) {
        if (TCommonSurfaceShaderNode* surface = appearance->commonSurfaceShader())
            if (surface->transparency() > singleEqualityEpsilon) return true;
        if (auto* material = dynamic_cast<TMaterialNode*>(appearance->material()))
            return material->fdTransparency->value() > singleEqualityEpsilon;
        if (auto* material = dynamic_cast<TTwoSidedMaterialNode*>(appearance->material()))
            return material->fdTransparency->value() > singleEqualityEpsilon;
        return false;
    }
    if (shapeNode) return false;
    // VRML 1.0: transparent when every listed transparency is.
    auto* material = dynamic_cast<TMaterialNode_1*>(sourceState_->vrml1State.node(vsMaterial));
    if (!material || material->fdTransparency->count() == 0) return false;
    for (int32_t i = 0; i < material->fdTransparency->count(); ++i)
        if (material->fdTransparency->items().list()[i] <= singleEqualityEpsilon) return false;
    return true;
}

uint32_t TShape::textureUnitsNeeded() {
    uint32_t units = 0;
    if (TAbstractShapeNode* shapeNode = node())
        if (TAppearanceNode* appearance = shapeNode->appearance()) {
            TAbstractTextureNode* texture = appearance->texture();
            if (auto* multi = dynamic_cast<TMultiTextureNode*>(texture))
                units = uint32_t(multi->fdTexture->count());
            else if (texture)
                units = 1;
            if (TCommonSurfaceShaderNode* surface = appearance->commonSurfaceShader()) {
                const std::pair<TSFNode*, TSFInt32*> maps[] = {
                    {surface->fdNormalTexture, surface->fdNormalTextureCoordinatesId},
                    {surface->fdAmbientTexture, surface->fdAmbientTextureCoordinatesId},
                    {surface->fdSpecularTexture, surface->fdSpecularTextureCoordinatesId},
                    {surface->fdShininessTexture, surface->fdShininessTextureCoordinatesId}};
                for (const auto& [map, coordinatesId] : maps)
                    if (map->value()) units = uint32_t(std::max<int64_t>(units, int64_t(coordinatesId->value()) + 1));
            } else if (appearance->normalMap()) {
                units = std::max(units, 1u);
            }
        }
    if (sourceGeometry_->fontTextureNode()) ++units;
    return units;
}

float TShape::materialTransparency() {
    if (shapeIsVRML1Geometry(sourceGeometry_)) {
        if (auto* material = dynamic_cast<TMaterialNode_1*>(sourceState_->vrml1State.node(vsMaterial)))
            return material->materialInfo(0)->transparency();
        return 0;
    }
    if (TAbstractShapeNode* shapeNode = node())
        if (auto* material = dynamic_cast<TMaterialNode*>(shapeNode->material()))
            return material->fdTransparency->value();
    return 0;
}

bool TShape::shadowCaster() {
    TAbstractShapeNode* shapeNode = node();
    TAppearanceNode* appearance = shapeNode ? shapeNode->appearance() : nullptr;
    return !appearance || appearance->fdShadowCaster->value();
}

}  // namespace vorx
