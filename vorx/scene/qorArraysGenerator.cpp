#include "vorx/scene/qorArraysGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dNodesComposedGeometry.h"
#include "vorx/scene/qorNormals.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dNodesVRML1State.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

// ---- TGeometryShape -------------------------------------------------------------------------------

std::string TGeometryShape::niceName() { return geometry_.niceName(); }

TBox3D TGeometryShape::localBoundingBox() { return geometry_.localBoundingBox(state_, nullptr, nullptr); }

const TVector3SingleList* TGeometryShape::normalsSmooth(bool, bool fromCcw) {
    normals_ = smoothNormals(geometry_, state_, fromCcw);
    if (!normals_) normals_ = std::make_unique<TVector3SingleList>();
    return normals_.get();
}

namespace {

TMatrix3Single identityMatrix3() {
    TMatrix3Single m{};
    for (int i = 0; i < 3; ++i) m[i][i] = 1;
    return m;
}

const TLongIntList& emptyIndexList() {
    static const TLongIntList empty;
    return empty;
}

const TVector3SingleList& emptyVectorList() {
    static const TVector3SingleList empty;
    return empty;
}

}  // namespace

const TVector3SingleList* TGeometryShape::normalsFlat(bool, bool fromCcw) {
    const TMFVec3f* coord = geometry_.coordinates(state_);
    const TMFLong* index = geometry_.coordIndexField();
    normals_ = flatNormals(index ? index->items() : emptyIndexList(), coord ? coord->items() : emptyVectorList(),
                           fromCcw, geometry_.convex());
    return normals_.get();
}

const TVector3SingleList* TGeometryShape::normalsCreaseAngle(bool, bool fromCcw, float creaseAngle) {
    const TMFVec3f* coord = geometry_.coordinates(state_);
    const TMFLong* index = geometry_.coordIndexField();
    normals_ = creaseNormals(index ? index->items() : emptyIndexList(), coord ? coord->items() : emptyVectorList(),
                             fromCcw, creaseAngle, geometry_.convex());
    return normals_.get();
}

// ---- interleaving ---------------------------------------------------------------------------------

void assignToInterleaved(const void* source, int32_t itemSize, int32_t sourceCount, int32_t targetCount,
                         int32_t targetStride, void* target) {
    if (sourceCount < targetCount || targetCount < 0)
        throw EAssignInterleavedRangeError(format("ItemCnt %d < %d", {sourceCount, targetCount}));
    const auto* s = static_cast<const uint8_t*>(source);
    auto* t = static_cast<uint8_t*>(target);
    for (int32_t i = 0; i < targetCount; ++i)
        std::memcpy(t + size_t(i) * size_t(targetStride), s + size_t(i) * size_t(itemSize), size_t(itemSize));
}

void assignToInterleavedIndexed(const void* source, int32_t itemSize, int32_t sourceCount, const TLongIntList& indexes,
                                int32_t targetCount, int32_t targetStride, void* target) {
    if (indexes.count() < targetCount || targetCount < 0)
        throw EAssignInterleavedRangeError(format("ItemCnt %d < %d", {indexes.count(), targetCount}));
    const auto* s = static_cast<const uint8_t*>(source);
    auto* t = static_cast<uint8_t*>(target);
    const int32_t* index = indexes.list();
    for (int32_t i = 0; i < targetCount; ++i) {
        if (uint32_t(index[i]) >= uint32_t(sourceCount))
            throw EAssignInterleavedRangeError(format("Index %d >= ItemCnt %d", {index[i], sourceCount}));
        std::memcpy(t + size_t(i) * size_t(targetStride), s + size_t(index[i]) * size_t(itemSize), size_t(itemSize));
    }
}

// ---- TAbstractArraysGenerator -----------------------------------------------------------------------

TAbstractArraysGenerator::TAbstractArraysGenerator(IArraysShape& shape, bool detailed)
    : shape(shape), state(shape.state(detailed)), geometry(shape.geometry(detailed)), detailed(detailed) {
    TMFVec3f* coord = nullptr;
    check(geometry->internalCoord(*state, coord), "Need CoordsNode");
    coordinates = coord;
    coordinateIndex = geometry->coordIndexField();
}

TAbstractArraysGenerator::~TAbstractArraysGenerator() = default;

int32_t TAbstractArraysGenerator::coordinateCount() const {
    return coordinateIndex ? coordinateIndex->count() : coordinates->count();
}

int32_t TAbstractArraysGenerator::vertexCoordinateNumber(int32_t indexNum) const {
    return coordinateIndex ? coordinateIndex->items().list()[indexNum] : indexNum;
}

TVector3Single TAbstractArraysGenerator::vertexCoordinate(int32_t indexNum) {
    if (coordinateIndex) return coordinates->itemsSafe(coordinateIndex->items().list()[indexNum]);
    return coordinates->items().list()[indexNum];
}

void TAbstractArraysGenerator::enumerateRanges(const std::function<void(int32_t, int32_t, int32_t)>& handler) {
    if (!rangesKnown_) {
        geometry->makeCoordRanges(*state, [this](int32_t range, int32_t begin, int32_t end) {
            ranges_.insert(ranges_.end(), {range, begin, end});
        });
        rangesKnown_ = true;
    }
    for (size_t i = 0; i + 2 < ranges_.size(); i += 3) handler(ranges_[i], ranges_[i + 1], ranges_[i + 2]);
}

void TAbstractArraysGenerator::generateAllRanges() {
    enumerateRanges([this](int32_t range, int32_t begin, int32_t end) { generateRange(range, begin, end); });
}

std::unique_ptr<TGeometryArrays> TAbstractArraysGenerator::generateArrays() {
    arrays = std::make_unique<TGeometryArrays>();
    if (!coordinates) return std::move(arrays);
    pendingIndexes.reset();
    currentVertex = -1;
    prepareIndexesAndPrimitive();

    const int32_t coordCount = coordinates->count();
    if (pendingIndexes && pendingIndexes->count() > 0) {
        uint32_t largest = 0;
        const int32_t* p = pendingIndexes->list();
        for (int32_t i = 0; i < pendingIndexes->count(); ++i) largest = std::max(largest, uint32_t(p[i]));
        if (largest >= uint32_t(coordCount)) {
            const std::string typeName = geometry->nodeTypeName();
            if (coordinateIndex)
                coordinateIndex->warnInvalidNodeIndex(typeName, int32_t(largest), coordCount);
            else
                writelnWarningFormat("X3d", "Node %s: index %d invalid (>= %d)", {typeName, int32_t(largest), coordCount});
            pendingIndexes.reset();
            arrays = std::make_unique<TGeometryArrays>();
            return std::move(arrays);
        }
    }

    bool allowIndexed = true;
    prepareAttributes(allowIndexed);
    try {
        if (allowIndexed || !pendingIndexes) {
            arrays->indexes = std::move(pendingIndexes);
            arrays->setCount(coordCount);
            assignToInterleaved(coordinates->items().list(), 12, coordCount, coordCount, TGeometryArrays::coordinateStride,
                                arrays->position(0));
        } else {
            arrays->setCount(pendingIndexes->count());
            assignToInterleavedIndexed(coordinates->items().list(), 12, coordCount, *pendingIndexes, arrays->count,
                                       TGeometryArrays::coordinateStride, arrays->position(0));
        }
        beginCoordinates();
        vertexWork_ = !arraysIndexed() || vertexWorkNeeded();
        generateCoordinates();
    } catch (const EAssignInterleavedRangeError& e) {
        writelnWarningFormat("X3d", "Invalid count of normals/texCoords for shape %s: %s", {shape.niceName(), e.message()});
    }
    pendingIndexes.reset();
    return std::move(arrays);
}

void TAbstractArraysGenerator::generateVertex(int32_t indexNum) {
    if (!coordinateIndex)
        currentVertex = indexNum;
    else if (arraysIndexed())
        currentVertex = coordinateIndex->items().list()[indexNum];
    else
        ++currentVertex;
}

void TAbstractArraysGenerator::generateRange(int32_t rangeNumber, int32_t, int32_t) { currentRange = rangeNumber; }

void TAbstractArraysGenerator::prepareAttributes(bool&) {
    if (auto* composed = dynamic_cast<TAbstractComposedGeometryNode*>(geometry)) {
        arrays->cullBackFaces = composed->solid();
        arrays->counterClockwise = composed->fdCcw->value();
    }
}

// ---- texture coordinates ------------------------------------------------------------------------------

namespace {

bool isTexture3D(const TX3DNode* texture) {
    if (dynamic_cast<const TAbstractTexture3DNode*>(texture)) return true;
    // ShaderTexture asks for 3D bounds through its defaultTexCoord field.
    if (texture && texture->nodeTypeName() == "ShaderTexture")
        if (auto* field = dynamic_cast<const TSFString*>(texture->fieldOrEvent("defaultTexCoord")))
            return field->value() == "BOUNDS3D";
    return false;
}

float planeScale(float size) { return size > 0 ? 1 / size : 1; }

}  // namespace

TAbstractTextureCoordinateGenerator::TAbstractTextureCoordinateGenerator(IArraysShape& shape, bool detailed)
    : TAbstractArraysGenerator(shape, detailed) {
    TX3DNode* node = nullptr;
    if (geometry->internalTexCoord(*state, node)) texCoordNode = node;
}

TX3DNode* TAbstractTextureCoordinateGenerator::textureOfUnit(int32_t unit) const {
    TX3DNode* texture = nullptr;
    if (auto* shapeNode = dynamic_cast<TAbstractShapeNode*>(state->shapeNode))
        texture = shapeNode->texture();
    else
        texture = state->vrml1State.node(vsTexture2);
    if (unit == 0) return texture;
    auto* multi = dynamic_cast<TMultiTextureNode*>(texture);
    return multi && unit < multi->fdTexture->count() ? multi->fdTexture->item(unit) : nullptr;
}

void TAbstractTextureCoordinateGenerator::setBoundsPlanes(TGeometryTexCoord& slot) {
    TVector4Single* planes = slot.generationPlanes;
    const TBox3D box = shape.localBoundingBox();
    if (slot.generation == tgBounds2D) {
        planes[2] = vector4(0, 0, 1, 0);
        if (box.isEmpty()) {
            planes[0] = vector4(1, 0, 0, 0);
            planes[1] = vector4(0, 1, 0, 0);
            return;
        }
        const TVector3Single size = box.size();
        int32_t sAxis = 0, tAxis = 1;
        geometry->textureCoordinateAxes(size, sAxis, tAxis);
        // T rises at the rate of S, so square texels stay square.
        const float scale = planeScale(size[sAxis]);
        planes[0] = {};
        planes[0][sAxis] = scale;
        planes[0][3] = -box[0][sAxis] * scale;
        planes[1] = {};
        planes[1][tAxis] = scale;
        planes[1][3] = -box[0][tAxis] * scale;
    } else {
        if (box.isEmpty()) {
            planes[0] = vector4(1, 0, 0, 0);
            planes[1] = vector4(0, 1, 0, 0);
            planes[2] = vector4(0, 0, 1, 0);
            return;
        }
        const TVector3Single size = box.size();
        const float sx = planeScale(size[0]), sy = planeScale(size[1]);
        planes[0] = vector4(sx, 0, 0, -box[0][0] * sx);
        planes[1] = vector4(0, sy, 0, -box[0][1] * sy);
        // R is 1 at the box's minimum z and 0 at its maximum.
        const float rz = size[2] > 0 ? 1 / (box[0][2] - box[1][2]) : 1;
        planes[2] = vector4(0, 0, rz, -box[1][2] * rz);
    }
}

void TAbstractTextureCoordinateGenerator::addBoundsUnits(uint8_t generation) {
    unitCoords.assign(textureUnitsNeeded, {});
    for (uint32_t u = 0; u < textureUnitsNeeded; ++u) {
        arrays->addTexCoordGenerated(generation, int32_t(u));
        setBoundsPlanes(*arrays->texCoordSlots[u]);
    }
    texCoordSource = tcGenerated;
}

int32_t TAbstractTextureCoordinateGenerator::addUnitsFromNode() {
    std::vector<TX3DNode*> children;
    if (auto* multi = dynamic_cast<TMultiTextureCoordinateNode*>(texCoordNode)) {
        for (int32_t i = 0; i < multi->fdTexCoord->count(); ++i) children.push_back(multi->fdTexCoord->item(i));
    } else if (texCoordNode) {
        children.push_back(texCoordNode);
    }
    unitCoords.assign(children.size(), {});
    for (size_t u = 0; u < children.size(); ++u) {
        TX3DNode* child = children[u];
        const int32_t unit = int32_t(u);
        TUnitCoords& coords = unitCoords[u];
        uint8_t generation = tgBounds2D;
        if (auto* tc = dynamic_cast<TTextureCoordinateNode*>(child)) {
            arrays->addTexCoord2D(unit);
            coords.texCoord2D = tc->fdPoint;
            continue;
        }
        if (child && child->nodeTypeName() == "TextureCoordinate2") {
            // VRML 1.0 texture coordinates: the node's point list.
            if (auto* points = dynamic_cast<TMFVec2f*>(child->fieldOrEvent("point"))) {
                arrays->addTexCoord2D(unit);
                coords.texCoord2D = points;
                continue;
            }
        }
        if (auto* tc3 = dynamic_cast<TTextureCoordinate3DNode*>(child)) {
            arrays->addTexCoord3D(unit);
            coords.texCoord3D = tc3->fdPoint;
            continue;
        }
        if (auto* tc4 = dynamic_cast<TTextureCoordinate4DNode*>(child)) {
            arrays->addTexCoord4D(unit);
            coords.texCoord4D = tc4->fdPoint;
            continue;
        }
        if (auto* gen = dynamic_cast<TTextureCoordinateGeneratorNode*>(child)) {
            const std::string& mode = gen->fdMode->value();
            static const std::pair<const char*, uint8_t> modes[] = {
                {"SPHERE", tgSphereMap},
                {"COORD", tgCoord},
                {"COORD-EYE", tgCoordEye},
                {"CAMERASPACEPOSITION", tgCoordEye},
                {"CAMERASPACENORMAL", tgCameraSpaceNormal},
                {"WORLDSPACENORMAL", tgWorldSpaceNormal},
                {"CAMERASPACEREFLECTIONVECTOR", tgCameraSpaceReflectionVector},
                {"WORLDSPACEREFLECTIONVECTOR", tgWorldSpaceReflectionVector},
                {"PROJECTION", tgProjection},
                {"BOUNDS2D", tgBounds2D},
                {"BOUNDS3D", tgBounds3D}};
            if (mode == "BOUNDS") {
                generation = isTexture3D(textureOfUnit(unit)) ? tgBounds3D : tgBounds2D;
            } else {
                generation = tgCoord;
                bool known = false;
                for (const auto& [name, value] : modes)
                    if (mode == name) {
                        generation = value;
                        known = true;
                    }
                if (!known) writelnWarningFormat("X3d", "ETexCoordGen: mode %s", {mode});
            }
        } else if (dynamic_cast<TProjectedTextureCoordinateNode*>(child)) {
            generation = tgProjection;
        } else if (!child) {
            writelnWarning("X3d", "TexCoord nil");
        } else {
            writelnWarningFormat("X3d", "Unsupported texCoord %s in multiTexCoord", {child->nodeTypeName()});
        }
        arrays->addTexCoordGenerated(generation, unit);
        TGeometryTexCoord& slot = *arrays->texCoordSlots[u];
        if (generation == tgBounds2D || generation == tgBounds3D) {
            setBoundsPlanes(slot);
        } else if (generation == tgProjection) {
            if (auto* gen = dynamic_cast<TTextureCoordinateGeneratorNode*>(child)) {
                if (auto* light = dynamic_cast<TAbstractLightNode*>(gen->fdProjectedLight->value()))
                    slot.projectorMatrix = [light] { return light->projectorMatrix(); };
                else
                    writelnWarning("X3d", "ETexCoordGen: projLight wrong");
            } else if (auto* projected = dynamic_cast<TProjectedTextureCoordinateNode*>(child)) {
                TX3DNode* projector = projected->fdProjector->value();
                if (auto* light = dynamic_cast<TAbstractLightNode*>(projector))
                    slot.projectorMatrix = [light] { return light->projectorMatrix(); };
                else if (auto* viewpoint = dynamic_cast<TAbstractViewpointNode*>(projector))
                    slot.projectorMatrix = [viewpoint] { return viewpoint->projectorMatrix(); };
                else
                    writelnWarning("X3d", "ETexCoordGen: projector wrong");
            } else {
                writelnWarning("X3d", "ETexCoordGen: mode wrong");
            }
        }
    }
    const int32_t n = int32_t(children.size());
    if (n >= 1)
        for (int32_t u = n; u < int32_t(textureUnitsNeeded); ++u) {
            arrays->addTexCoordCopy(u, n - 1);
            unitCoords.push_back(unitCoords[size_t(n - 1)]);
        }
    return n;
}

void TAbstractTextureCoordinateGenerator::prepareAttributes(bool& allowIndexed) {
    TAbstractArraysGenerator::prepareAttributes(allowIndexed);
    if (textureUnitsNeeded == 0) return;
    const int32_t coordIndexCount = coordinateIndex ? coordinateIndex->count() : 0;
    TAbstractGeometryNode* original = shape.originalGeometry();
    if (original && original->autoGenerate3DTexCoords() && isTexture3D(textureOfUnit(0))) {
        addBoundsUnits(tgBounds3D);
    } else if (!dynamic_cast<TAbstractShapeNode*>(state->shapeNode) && texCoordIndex &&
               texCoordIndex->count() < coordIndexCount) {
        addBoundsUnits(tgBounds2D);
    } else if (addUnitsFromNode() >= 1) {
        if (!texCoordIndex || !coordinateIndex)
            texCoordSource = tcNonIndexed;
        else if (texCoordIndex->count() >= coordIndexCount && !texCoordsFollowCoordinates())
            texCoordSource = tcTexIndexed;
        else
            texCoordSource = tcCoordIndexed;
    } else {
        addBoundsUnits(tgBounds2D);
    }
    if (texCoordSource == tcTexIndexed || texCoordSource == tcNonIndexed) allowIndexed = false;
}

bool TAbstractTextureCoordinateGenerator::texCoordsFollowCoordinates() const {
    // A texture-coordinate index that is the coordinate index itself (the composed sets share one
    // index) gives every occurrence of a coordinate the same texture coordinate, so the vertices
    // can stay shared. Lists shorter than the coordinates keep the per-occurrence safe reads, and
    // bump mapping keeps its tangents per triangle.
    if (texCoordIndex != coordinateIndex || bumpMapping) return false;
    const int32_t needed = coordinates->count();
    for (const TUnitCoords& c : unitCoords) {
        if ((c.texCoord2D && c.texCoord2D->count() < needed) || (c.texCoord3D && c.texCoord3D->count() < needed) ||
            (c.texCoord4D && c.texCoord4D->count() < needed))
            return false;
    }
    return true;
}

void TAbstractTextureCoordinateGenerator::beginCoordinates() {
    TAbstractArraysGenerator::beginCoordinates();
    if (texCoordSource != tcCoordIndexed && texCoordSource != tcNonIndexed) return;
    for (size_t u = 0; u < unitCoords.size() && u < arrays->texCoordSlots.size(); ++u) {
        const TUnitCoords& c = unitCoords[u];
        const void* source = nullptr;
        int32_t itemSize = 0, count = 0;
        if (c.texCoord2D) {
            source = c.texCoord2D->items().list();
            itemSize = 8;
            count = c.texCoord2D->count();
        } else if (c.texCoord3D) {
            source = c.texCoord3D->items().list();
            itemSize = 12;
            count = c.texCoord3D->count();
        } else if (c.texCoord4D) {
            source = c.texCoord4D->items().list();
            itemSize = 16;
            count = c.texCoord4D->count();
        } else {
            continue;
        }
        void* target = arrays->texCoord(int32_t(u), 0);
        if (texCoordSource == tcCoordIndexed && !arraysIndexed() && pendingIndexes)
            assignToInterleavedIndexed(source, itemSize, count, *pendingIndexes, arrays->count, arrays->attributeStride,
                                       target);
        else
            assignToInterleaved(source, itemSize, count, arrays->count, arrays->attributeStride, target);
    }
}

void TAbstractTextureCoordinateGenerator::generateVertex(int32_t indexNum) {
    TAbstractArraysGenerator::generateVertex(indexNum);
    if (texCoordSource != tcTexIndexed) return;
    const int32_t t = texCoordIndex->items().list()[indexNum];
    for (size_t u = 0; u < unitCoords.size() && u < arrays->texCoordSlots.size(); ++u) {
        const TUnitCoords& c = unitCoords[u];
        if (c.texCoord2D)
            *arrays->texCoord2D(int32_t(u), currentVertex) = c.texCoord2D->itemsSafe(t);
        else if (c.texCoord3D)
            *arrays->texCoord3D(int32_t(u), currentVertex) = c.texCoord3D->itemsSafe(t);
        else if (c.texCoord4D)
            *arrays->texCoord4D(int32_t(u), currentVertex) = c.texCoord4D->itemsSafe(t);
    }
}

bool TAbstractTextureCoordinateGenerator::texCoordOfVertex(int32_t indexNum, int32_t unit, TVector4Single& result) {
    if (texCoordSource == tcNone || unit < 0 || unit >= int32_t(arrays->texCoordSlots.size()) ||
        !arrays->texCoordSlots[size_t(unit)])
        return false;
    const TGeometryTexCoord& slot = *arrays->texCoordSlots[size_t(unit)];
    if (slot.generation != tgExplicit) {
        const TVector4Single p = vector4FromVector3(vertexCoordinate(indexNum), 1);
        switch (slot.generation) {
            case tgBounds2D:
                result = vector4(vector4Dot(slot.generationPlanes[0], p), vector4Dot(slot.generationPlanes[1], p), 0, 1);
                return true;
            case tgBounds3D:
                result = vector4(vector4Dot(slot.generationPlanes[0], p), vector4Dot(slot.generationPlanes[1], p),
                                 vector4Dot(slot.generationPlanes[2], p), 1);
                return true;
            case tgCoord: result = p; return true;
            default:
                writelnWarningFormat("X3d", "ETexCoordGen: %d unsupported", {int(slot.generation)});
                return false;
        }
    }
    if (texCoordSource == tcGenerated) throw EInternalError("ETexCoordGen: impl missing");
    if (size_t(unit) >= unitCoords.size()) return false;
    int32_t i = indexNum;
    if (texCoordSource == tcTexIndexed)
        i = texCoordIndex->items().list()[indexNum];
    else if (texCoordSource == tcCoordIndexed)
        i = vertexCoordinateNumber(indexNum);
    const TUnitCoords& c = unitCoords[size_t(unit)];
    if (c.texCoord2D)
        result = vector4FromVector2(c.texCoord2D->itemsSafe(i), 0, 1);
    else if (c.texCoord3D)
        result = vector4FromVector3(c.texCoord3D->itemsSafe(i), 1);
    else if (c.texCoord4D)
        result = c.texCoord4D->itemsSafe(i);
    else
        return false;
    return true;
}

// ---- VRML 1.0 material colours ------------------------------------------------------------------------

TAbstractMaterialBindingGenerator::TAbstractMaterialBindingGenerator(IArraysShape& shape, bool detailed)
    : TAbstractTextureCoordinateGenerator(shape, detailed) {
    materialBindingValue = bindDefault;
    updateMaterialColorMode();
}

void TAbstractMaterialBindingGenerator::updateMaterialColorMode() {
    const bool usable = materialIndex && materialIndex->count() > 0 &&
                        !(materialIndex->count() == 1 && materialIndex->items().list()[0] == -1);
    switch (materialBindingValue) {
        case bindPerPart:
        case bindPerFace: materialColorMode = 3; break;
        case bindPerPartIndexed:
        case bindPerFaceIndexed: materialColorMode = usable ? 4 : 0; break;
        case bindPerVertex: materialColorMode = 1; break;
        case bindPerVertexIndexed: materialColorMode = usable ? 2 : 0; break;
        default: materialColorMode = 0;
    }
}

namespace {

// Item i of a list field of a VRML 1.0 Material node, clamped to its last entry; fallback for
// an empty or missing list.
template <class Field, class Item>
Item materialItem(TX3DNode* material, const char* fieldName, int32_t i, const Item& fallback) {
    auto* field = material ? dynamic_cast<Field*>(material->fieldOrEvent(fieldName)) : nullptr;
    if (!field || field->count() == 0) return fallback;
    return field->items().list()[std::clamp(i, 0, field->count() - 1)];
}

}  // namespace

TVector4Single vrml1MaterialColor(const TTraverseState& state, int32_t i, bool diffuseOnly) {
    TX3DNode* material = state.vrml1State.node(vsMaterial);
    const TVector3Single ambient = materialItem<TMFVec3f>(material, "ambientColor", i, vector3(0.2f, 0.2f, 0.2f));
    const TVector3Single diffuse = materialItem<TMFVec3f>(material, "diffuseColor", i, vector3(0.8f, 0.8f, 0.8f));
    const TVector3Single specular = materialItem<TMFVec3f>(material, "specularColor", i, vector3(0, 0, 0));
    const TVector3Single emissive = materialItem<TMFVec3f>(material, "emissiveColor", i, vector3(0, 0, 0));
    const float transparency = materialItem<TMFFloat>(material, "transparency", i, 0.0f);
    const bool pureEmissive =
        vector3IsPerfectlyZero(ambient) && vector3IsPerfectlyZero(diffuse) && vector3IsPerfectlyZero(specular);
    return vector4FromVector3(pureEmissive && !diffuseOnly ? emissive : diffuse, 1 - transparency);
}

void TAbstractMaterialBindingGenerator::prepareAttributes(bool& allowIndexed) {
    TAbstractTextureCoordinateGenerator::prepareAttributes(allowIndexed);
    if (materialColorMode >= 1 && materialColorMode <= 4) arrays->addColor();
    if (materialColorMode >= 2 && materialColorMode <= 4) allowIndexed = false;
}

void TAbstractMaterialBindingGenerator::generateVertex(int32_t indexNum) {
    TAbstractTextureCoordinateGenerator::generateVertex(indexNum);
    switch (materialColorMode) {
        case 1: *arrays->color(currentVertex) = materialColor(vertexCoordinateNumber(indexNum)); break;
        case 2: *arrays->color(currentVertex) = materialColor(materialIndex->itemsSafe(indexNum)); break;
        case 3:
        case 4: *arrays->color(currentVertex) = faceMaterialColor; break;
        default: break;
    }
}

void TAbstractMaterialBindingGenerator::generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) {
    TAbstractTextureCoordinateGenerator::generateRange(rangeNumber, beginIndex, endIndex);
    if (materialColorMode == 4)
        faceMaterialColor = materialColor(materialIndex->itemsSafe(rangeNumber));
    else if (materialColorMode == 3)
        faceMaterialColor = materialColor(rangeNumber);
}

// ---- colours ------------------------------------------------------------------------------------------

void TAbstractColorGenerator::prepareAttributes(bool& allowIndexed) {
    TAbstractMaterialBindingGenerator::prepareAttributes(allowIndexed);
    if (auto* composed = dynamic_cast<TAbstractComposedGeometryNode*>(geometry))
        radianceTransfer = &composed->fdRadianceTransfer->items();
    radianceTransferUsed_ = false;
    const int32_t coordCount = coordinates->count();
    if (radianceTransfer && radianceTransfer->count() > 0 && radianceTransferFunction && coordCount > 0) {
        if (radianceTransfer->count() % coordCount != 0)
            writelnWarning("X3d", "radianceTransfer.count wrong");
        else if (radianceTransfer->count() < coordCount)
            writelnWarning("X3d", "radianceTransfer.count too small");
        else {
            radianceTransferUsed_ = true;
            radianceTransferVertexSize = radianceTransfer->count() / coordCount;
        }
    }
    if (vertexColorFunction || radianceTransferUsed_) {
        arrays->addColor();
        allowIndexed = false;
    } else if (colors || colorsRGBA) {
        arrays->addColor();
        // A colour index that is the coordinate index itself colours by coordinate.
        if ((colorIndex && colorIndex != coordinateIndex) || !colorPerVertex) allowIndexed = false;
    }
}

void TAbstractColorGenerator::generateVertex(int32_t indexNum) {
    TAbstractMaterialBindingGenerator::generateVertex(indexNum);
    const auto perVertexIndex = [&] {
        if (colorIndex && colorIndex->count() > 0) return colorIndex->itemsSafe(indexNum);
        return vertexCoordinateNumber(indexNum);
    };
    if (vertexColorFunction) {
        TVector3Single color = vector3(1, 1, 1);
        if (colors && colorPerVertex) {
            color = colors->itemsSafe(perVertexIndex());
        } else if (auto* shapeNode = dynamic_cast<TAbstractShapeNode*>(state->shapeNode)) {
            if (auto* material = dynamic_cast<TMaterialNode*>(shapeNode->material()))
                color = material->fdDiffuseColor->value();
        }
        const int32_t v = vertexCoordinateNumber(indexNum);
        vertexColorFunction(color, shape, coordinates->itemsSafe(v), v);
        *arrays->color(currentVertex) = vector4FromVector3(color, opacity);
    } else if (radianceTransferUsed_) {
        const int32_t v = vertexCoordinateNumber(indexNum);
        const TVector3Single color = radianceTransferFunction(
            geometry, radianceTransfer->list() + size_t(v) * size_t(radianceTransferVertexSize), radianceTransferVertexSize);
        *arrays->color(currentVertex) = vector4FromVector3(color, opacity);
    } else if (colors) {
        *arrays->color(currentVertex) =
            colorPerVertex ? vector4FromVector3(colors->itemsSafe(perVertexIndex()), opacity) : faceColor;
    } else if (colorsRGBA) {
        *arrays->color(currentVertex) = colorPerVertex ? colorsRGBA->itemsSafe(perVertexIndex()) : faceColor;
    }
}

void TAbstractColorGenerator::generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) {
    TAbstractMaterialBindingGenerator::generateRange(rangeNumber, beginIndex, endIndex);
    if (vertexColorFunction || radianceTransferUsed_ || colorPerVertex) return;
    const int32_t f = colorIndex && colorIndex->count() > 0 ? colorIndex->itemsSafe(rangeNumber) : rangeNumber;
    if (colors)
        faceColor = vector4FromVector3(colors->itemsSafe(f), opacity);
    else if (colorsRGBA)
        faceColor = colorsRGBA->itemsSafe(f);
}

// ---- normals ------------------------------------------------------------------------------------------

TVector3Single TAbstractNormalGenerator::normalItem(int32_t i) const {
    return normals && i >= 0 && i < normals->count() ? normals->list()[i] : TVector3Single{};
}

void TAbstractNormalGenerator::prepareAttributes(bool& allowIndexed) {
    TAbstractColorGenerator::prepareAttributes(allowIndexed);
    if (normalSource == nsPerCoordinate) return;
    if (normalSource == nsPerOccurrence && !coordinateIndex) return;
    allowIndexed = false;
}

void TAbstractNormalGenerator::beginCoordinates() {
    TAbstractColorGenerator::beginCoordinates();
    const int32_t normalsCount = normals ? normals->count() : 0;
    const void* source = normals ? static_cast<const void*>(normals->list()) : nullptr;
    if (normalSource == nsPerCoordinate && !arraysIndexed() && pendingIndexes) {
        assignToInterleavedIndexed(source, 12, normalsCount, *pendingIndexes, arrays->count,
                                   TGeometryArrays::coordinateStride, arrays->normal(0));
    } else if (normalSource == nsPerCoordinate || (normalSource == nsPerOccurrence && !coordinateIndex)) {
        assignToInterleaved(source, 12, normalsCount, arrays->count, TGeometryArrays::coordinateStride, arrays->normal(0));
    } else if (normalSource == nsOverall) {
        const TVector3Single n = normalItem(0);
        for (int32_t i = 0; i < arrays->count; ++i) *arrays->normal(i) = n;
    }
}

void TAbstractNormalGenerator::generateVertex(int32_t indexNum) {
    TAbstractColorGenerator::generateVertex(indexNum);
    switch (normalSource) {
        case nsPerOccurrence:
            if (coordinateIndex) *arrays->normal(currentVertex) = normalItem(indexNum);
            break;
        case nsNormalIndexed:
            *arrays->normal(currentVertex) = normalItem(normalIndex && indexNum < normalIndex->count()
                                                            ? normalIndex->items().list()[indexNum]
                                                            : -1);
            break;
        case nsPerFace:
        case nsPerFaceIndexed: *arrays->normal(currentVertex) = faceNormal; break;
        default: break;
    }
}

void TAbstractNormalGenerator::generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) {
    TAbstractColorGenerator::generateRange(rangeNumber, beginIndex, endIndex);
    if (normalSource == nsPerFace)
        faceNormal = normalItem(rangeNumber);
    else if (normalSource == nsPerFaceIndexed)
        faceNormal = normalItem(normalIndex && rangeNumber < normalIndex->count()
                                    ? normalIndex->items().list()[rangeNumber]
                                    : -1);
}

TVector3Single TAbstractNormalGenerator::normalAt(int32_t indexNum, int32_t rangeNumber) {
    const auto indexed = [&](int32_t i) {
        return normalItem(normalIndex && i >= 0 && i < normalIndex->count() ? normalIndex->items().list()[i] : -1);
    };
    switch (normalSource) {
        case nsOverall: return normalItem(0);
        case nsPerOccurrence: return normalItem(indexNum);
        case nsPerCoordinate: return normalItem(vertexCoordinateNumber(indexNum));
        case nsNormalIndexed: return indexed(indexNum);
        case nsPerFace: return normalItem(rangeNumber);
        case nsPerFaceIndexed: return indexed(rangeNumber);
        default: throw EInternalError::createFmt("ENormalGen: wrong impl in %s", {geometry->className()});
    }
}

bool TAbstractNormalGenerator::normalsFlat() const {
    return normalSource == nsOverall || normalSource == nsPerFace || normalSource == nsPerFaceIndexed;
}

uint8_t TAbstractNormalGenerator::normalSourceFromBinding(int32_t binding) const {
    if (!normals || !normalIndex || normals->count() == 0) return nsComputed;
    const bool indexUsable = normalIndex->count() > 0 && normalIndex->items().list()[0] >= 0;
    switch (binding) {
        case bindDefault:
        case bindPerVertexIndexed: return indexUsable ? nsNormalIndexed : nsComputed;
        case bindOverall: return nsOverall;
        case bindPerPart:
        case bindPerFace: return nsPerFace;
        case bindPerPartIndexed:
        case bindPerFaceIndexed: return indexUsable ? nsPerFaceIndexed : nsComputed;
        case bindPerVertex: return coordinateIndex ? nsPerCoordinate : nsComputed;
        default: return nsComputed;
    }
}

void TAbstractNormalGenerator::setNormalsFromCreaseAngle(float creaseAngle) {
    if (creaseAngle >= float(M_PI)) {
        normals = shape.normalsSmooth(detailed, normalsCounterClockwise);
        normalSource = nsPerCoordinate;
    } else if (creaseAngle != 0) {
        normals = shape.normalsCreaseAngle(detailed, normalsCounterClockwise, creaseAngle);
        normalSource = nsPerOccurrence;
    } else {
        normals = shape.normalsFlat(detailed, normalsCounterClockwise);
        normalSource = nsPerFace;
    }
}

// ---- fog coordinates -----------------------------------------------------------------------------------

TAbstractFogCoordinateGenerator::TAbstractFogCoordinateGenerator(IArraysShape& shape, bool detailed)
    : TAbstractNormalGenerator(shape, detailed) {
    fogDepths = geometry->fogCoord();
}

void TAbstractFogCoordinateGenerator::prepareAttributes(bool& allowIndexed) {
    TAbstractNormalGenerator::prepareAttributes(allowIndexed);
    if (fogDepths || volumetricFog) {
        arrays->addFogCoordinate();
        arrays->fogFromCoordinates = fogDepths != nullptr;
    }
}

void TAbstractFogCoordinateGenerator::generateVertex(int32_t indexNum) {
    TAbstractNormalGenerator::generateVertex(indexNum);
    float value;
    const int32_t v = vertexCoordinateNumber(indexNum);
    if (fogDepths) {
        const int32_t n = fogDepths->count();
        value = n == 0 ? 0 : fogDepths->items().list()[v >= 0 && v < n ? v : n - 1];
    } else if (volumetricFog) {
        const TVector3Single world = matrixMultPoint(state->transformation, coordinates->items().list()[v]);
        const float length = vector3Length(volumetricFogDirection);
        value = (length > 0 ? vector3Dot(world, volumetricFogDirection) / length : 0) - volumetricFogStart;
    } else {
        return;
    }
    *arrays->fogCoordinate(currentVertex) = std::max(0.0f, value);
}

// ---- shader attributes -----------------------------------------------------------------------------

TAbstractShaderAttribGenerator::TAbstractShaderAttribGenerator(IArraysShape& shape, bool detailed)
    : TAbstractFogCoordinateGenerator(shape, detailed) {
    if (const TMFNode* attrib = geometry->attribField())
        for (int32_t i = 0; i < attrib->count(); ++i)
            if (auto* node = dynamic_cast<TAbstractVertexAttributeNode*>(attrib->item(i)))
                vertexAttributes.push_back(node);
}

void TAbstractShaderAttribGenerator::prepareAttributes(bool& allowIndexed) {
    TAbstractFogCoordinateGenerator::prepareAttributes(allowIndexed);
    laidOut_.clear();
    for (TAbstractVertexAttributeNode* node : vertexAttributes) {
        const std::string& name = node->fdName->value();
        const std::string type = node->nodeTypeName();
        if (type == "FloatVertexAttribute") {
            const auto* components = dynamic_cast<const TSFLong*>(node->fieldOrEvent("numComponents"));
            const int32_t k = components ? components->value() : 0;
            if (k < 1 || k > 4) {
                writelnWarningFormat("X3d", "Invalid fVertexAttr.numComponents: %d", {k});
                continue;
            }
            arrays->addShaderAttribute(uint8_t(atFloat + k - 1), name, false);
            laidOut_.emplace_back(node, k);
        } else if (type == "Matrix3VertexAttribute") {
            arrays->addShaderAttributeMatrix3(name, false);
            laidOut_.emplace_back(node, 0);
        } else if (type == "Matrix4VertexAttribute") {
            arrays->addShaderAttributeMatrix4(name, false);
            laidOut_.emplace_back(node, -1);
        } else {
            writelnWarningFormat("X3d", "VertexAttrType %s unhandled", {type});
        }
    }
}

void TAbstractShaderAttribGenerator::generateVertex(int32_t indexNum) {
    TAbstractFogCoordinateGenerator::generateVertex(indexNum);
    if (laidOut_.empty()) return;
    const int32_t v = vertexCoordinateNumber(indexNum);
    for (const auto& [node, k] : laidOut_) {
        const std::string& name = node->fdName->value();
        TX3DFieldOrEvent* values = node->fieldOrEvent("value");
        if (k > 0) {
            auto* target = static_cast<float*>(arrays->shaderAttribute(uint8_t(atFloat + k - 1), name, currentVertex));
            const auto* f = dynamic_cast<const TMFFloat*>(values);
            const int32_t n = f ? f->count() : 0;
            for (int32_t j = 0; j < k; ++j) {
                const int64_t i = int64_t(v) * k + j;
                target[j] = i >= 0 && i < n ? f->items().list()[i] : 0;
            }
        } else if (k == 0) {
            const auto* m = dynamic_cast<const TMFMatrix3f*>(values);
            const int32_t n = m ? m->count() : 0;
            *arrays->shaderAttributeMatrix3(name, currentVertex) =
                v >= 0 && v < n ? m->items().list()[v] : identityMatrix3();
        } else {
            const auto* m = dynamic_cast<const TMFMatrix4f*>(values);
            const int32_t n = m ? m->count() : 0;
            *arrays->shaderAttributeMatrix4(name, currentVertex) =
                v >= 0 && v < n ? m->items().list()[v] : identityMatrix4Single;
        }
    }
}

// ---- bump mapping -----------------------------------------------------------------------------------

namespace {

const char* const tangentAttributeName = "qor_tangent_to_object_space";

// The tangent along the texture coordinate own (0 = s, 1 = t) of a triangle with corners p and
// texture coordinates tc.
bool triangleTangent(const TVector3Single (&p)[3], const TVector4Single (&tc)[3], int own, TVector3Single& result) {
    const int other = 1 - own;
    static const int edges[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};  // edge corners, then the opposite one
    int best = 0;
    float bestDiff = -1;
    for (int e = 0; e < 3; ++e) {
        const float diff = std::fabs(tc[edges[e][1]][other] - tc[edges[e][0]][other]);
        if (diff > bestDiff) {
            bestDiff = diff;
            best = e;
        }
    }
    if (bestDiff == 0) return false;
    const int a = edges[best][0], b = edges[best][1], c0 = edges[best][2];
    const float f = (tc[c0][other] - tc[a][other]) / (tc[b][other] - tc[a][other]);
    if (!std::isfinite(f)) return false;
    const float ownAtIntersection = tc[a][own] + f * (tc[b][own] - tc[a][own]);
    const TVector3Single point = p[a] * (1 - f) + p[b] * f;
    const TVector3Single d = ownAtIntersection > tc[c0][own] ? point - p[c0] : p[c0] - point;
    if (vector3IsPerfectlyZero(d)) return false;
    result = vector3Normalized(d);
    return true;
}

}  // namespace

void TAbstractBumpMappingGenerator::prepareAttributes(bool& allowIndexed) {
    TAbstractShaderAttribGenerator::prepareAttributes(allowIndexed);
    if (bumpMapping) arrays->addShaderAttributeMatrix3(tangentAttributeName, true);
}

void TAbstractBumpMappingGenerator::calculateTangentVectors(int32_t indexNum1, int32_t indexNum2, int32_t indexNum3) {
    hasTangents = false;
    if (!bumpMapping) return;
    const int32_t indexNums[3] = {indexNum1, indexNum2, indexNum3};
    TVector3Single p[3];
    TVector4Single tc[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = vertexCoordinate(indexNums[i]);
        if (!texCoordOfVertex(indexNums[i], bumpMappingTextureUnit, tc[i])) return;
    }
    const bool sOk = triangleTangent(p, tc, 0, tangentS);
    const bool tOk = triangleTangent(p, tc, 1, tangentT);
    hasTangents = sOk && tOk && std::fabs(vector3Dot(tangentS, tangentT)) < 0.95f;
}

void TAbstractBumpMappingGenerator::generateVertex(int32_t indexNum) {
    TAbstractShaderAttribGenerator::generateVertex(indexNum);
    if (!bumpMapping) return;
    const TVector3Single n = normalAt(indexNum, currentRange);
    TVector3Single s = vector3(1, 0, 0), t = vector3(0, 1, 0);
    if (hasTangents && std::fabs(vector3Dot(tangentS, n)) < 0.95f && std::fabs(vector3Dot(tangentT, n)) < 0.95f) {
        s = tangentS;
        t = tangentT;
        if (!normalsFlat()) {
            makeOrthogonalTo(s, n);
            makeOrthogonalTo(t, n);
        }
    }
    TMatrix3Single m;
    m[0] = s;
    m[1] = t;
    m[2] = n;
    *arrays->shaderAttributeMatrix3(tangentAttributeName, currentVertex) = m;
}

bool TAbstractTextureCoordinateGenerator::vertexWorkNeeded() const {
    return TAbstractArraysGenerator::vertexWorkNeeded() || texCoordSource == tcTexIndexed;
}

bool TAbstractMaterialBindingGenerator::vertexWorkNeeded() const {
    return TAbstractTextureCoordinateGenerator::vertexWorkNeeded() || materialColorMode != 0;
}

bool TAbstractColorGenerator::vertexWorkNeeded() const {
    return TAbstractMaterialBindingGenerator::vertexWorkNeeded() || vertexColorFunction || radianceTransferUsed_ ||
           colors || colorsRGBA;
}

bool TAbstractNormalGenerator::vertexWorkNeeded() const {
    return TAbstractColorGenerator::vertexWorkNeeded() ||
           (normalSource != nsOverall && normalSource != nsPerCoordinate &&
            !(normalSource == nsPerOccurrence && !coordinateIndex));
}

bool TAbstractFogCoordinateGenerator::vertexWorkNeeded() const {
    return TAbstractNormalGenerator::vertexWorkNeeded() || fogDepths || volumetricFog;
}

bool TAbstractShaderAttribGenerator::vertexWorkNeeded() const {
    return TAbstractFogCoordinateGenerator::vertexWorkNeeded() || !laidOut_.empty();
}

bool TAbstractBumpMappingGenerator::vertexWorkNeeded() const {
    return TAbstractShaderAttribGenerator::vertexWorkNeeded() || bumpMapping;
}

}  // namespace vorx
