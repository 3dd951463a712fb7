// The vertex data of one shape as OpenGL ES 2.0 takes it: a block of interleaved positions and
// normals, a block of interleaved attributes (colour, fog coordinate, texture coordinates, shader
// attributes), optional indexes, the primitive kind with per-primitive counts, and the render
// states that belong to the geometry. Built in three steps: lay out the attributes, setCount,
// then write every vertex through the access operations. The class draws nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/qorTriangle.h"

namespace vorx {

enum TGeometryPrimitive : uint8_t { gpTriangles, gpTriangleFan, gpTriangleStrip, gpLineStrip, gpPoints };

// How the coordinates of a texture unit are obtained; all but tgExplicit are the renderer's work.
enum TTexCoordGeneration : uint8_t {
    tgExplicit,
    tgBounds2D,
    tgBounds3D,
    tgSphereMap,
    tgCoord,
    tgCoordEye,
    tgCameraSpaceNormal,
    tgWorldSpaceNormal,
    tgCameraSpaceReflectionVector,
    tgWorldSpaceReflectionVector,
    tgProjection
};

enum TGeometryAttribType : uint8_t { atFloat, atVector2, atVector3, atVector4, atMatrix3, atMatrix4 };

// "float", "vec2", ... "mat4".
std::string geometryAttribTypeName(uint8_t attributeType);
// Bytes per vertex of an attribute type.
int32_t geometryAttribTypeSize(uint8_t attributeType);

// The texture matrix of the projecting light or viewpoint, asked by the renderer.
using TProjectorMatrixFunction = std::function<TMatrix4Single()>;

class TGeometryTexCoord : public TObject {
public:
    uint8_t generation = tgExplicit;
    // S, T and R planes of the bounds generations: a coordinate is plane . (x, y, z, 1).
    TVector4Single generationPlanes[3] = {};
    TProjectorMatrixFunction projectorMatrix;
    uint8_t dimensions = 2;
    // In the attribute block; explicit coordinates only.
    int32_t offset = 0;
};

class TGeometryAttrib : public TObject {
public:
    std::string name;
    bool internal = false;
    uint8_t attributeType = atFloat;
    int32_t offset = 0;
};

using TGeometryTexCoordList = std::vector<std::unique_ptr<TGeometryTexCoord>>;
using TGeometryAttribList = std::vector<std::unique_ptr<TGeometryAttrib>>;

class TGeometryArrays : public TObject, private TNonCopyable {
public:
    TGeometryArrays() = default;

    std::unique_ptr<TLongIntList> indexes;
    int32_t indexesCount = 0;
    bool hasIndexes = false;
    uint8_t primitive = gpTriangles;
    int32_t count = 0;
    std::unique_ptr<TLongIntList> primitiveCounts;
    bool dataReleased = false;
    int32_t attributeStride = 0;
    static constexpr int32_t coordinateStride = 24;
    bool hasColor = false;
    int32_t colorOffset = 0;
    bool unlit = false;
    TVector4Single unlitColor = {};
    bool hasFogCoordinate = false;
    int32_t fogCoordinateOffset = 0;
    bool fogFromCoordinates = false;
    TGeometryTexCoordList texCoordSlots;
    TGeometryAttribList shaderAttributes;
    bool cullBackFaces = false;
    bool counterClockwise = true;
    bool flatShading = false;
    // Per vertex: the coordinate-index range of the face it came from.
    std::unique_ptr<TFaceRefList> faceRanges;

    // ---- layout, before setCount
    void addColor();
    void addFogCoordinate();
    // Exception "TexUnit %d for dim %d: wrong dim %d" or "TexUnit %d: wrong gen" when the unit
    // exists with other dimensions or generation.
    void addTexCoord(uint8_t generation, uint8_t dimensions, int32_t unit);
    void addTexCoord2D(int32_t unit) { addTexCoord(tgExplicit, 2, unit); }
    void addTexCoord3D(int32_t unit) { addTexCoord(tgExplicit, 3, unit); }
    void addTexCoord4D(int32_t unit) { addTexCoord(tgExplicit, 4, unit); }
    void addTexCoordGenerated(uint8_t generation, int32_t unit) { addTexCoord(generation, 2, unit); }
    // EInternalError "TexCoord.dimWrong" for an explicit existing unit of odd dimensions.
    void addTexCoordCopy(int32_t newUnit, int32_t existingUnit);
    // Exception "Attr %s for type %s: wrong type %s" or "Attr %s for iuse %s: wrong iuse %s" for a
    // name that exists with another type or internal flag.
    void addShaderAttribute(uint8_t attributeType, const std::string& name, bool internal);
    void addShaderAttributeFloat(const std::string& name, bool internal) { addShaderAttribute(atFloat, name, internal); }
    void addShaderAttributeVector2(const std::string& name, bool internal) {
        addShaderAttribute(atVector2, name, internal);
    }
    void addShaderAttributeVector3(const std::string& name, bool internal) {
        addShaderAttribute(atVector3, name, internal);
    }
    void addShaderAttributeVector4(const std::string& name, bool internal) {
        addShaderAttribute(atVector4, name, internal);
    }
    void addShaderAttributeMatrix3(const std::string& name, bool internal) {
        addShaderAttribute(atMatrix3, name, internal);
    }
    void addShaderAttributeMatrix4(const std::string& name, bool internal) {
        addShaderAttribute(atMatrix4, name, internal);
    }

    // ---- sizing: both blocks for newCount vertices; hasIndexes and indexesCount from indexes.
    void setCount(int32_t newCount);

    // ---- access, no bounds checks
    uint8_t* coordinateArray() { return coordinateArray_.data(); }
    uint8_t* attributeArray() { return attributeArray_.data(); }
    TVector3Single* position(int32_t i) { return reinterpret_cast<TVector3Single*>(coordinateArray_.data() + 24 * size_t(i)); }
    TVector3Single* normal(int32_t i) {
        return reinterpret_cast<TVector3Single*>(coordinateArray_.data() + 24 * size_t(i) + 12);
    }
    static TVector3Single* nextNormal(TVector3Single* p) {
        return reinterpret_cast<TVector3Single*>(reinterpret_cast<uint8_t*>(p) + coordinateStride);
    }
    TVector4Single* color(int32_t i);
    float* fogCoordinate(int32_t i);
    // nullptr for a unit without a slot.
    void* texCoord(int32_t unit, int32_t i);
    TVector2Single* texCoord2D(int32_t unit, int32_t i) { return static_cast<TVector2Single*>(texCoord(unit, i)); }
    TVector3Single* texCoord3D(int32_t unit, int32_t i) { return static_cast<TVector3Single*>(texCoord(unit, i)); }
    TVector4Single* texCoord4D(int32_t unit, int32_t i) { return static_cast<TVector4Single*>(texCoord(unit, i)); }
    // Exception "Attr %s missing" or "Attr %s for type %s: wrong type %s".
    void* shaderAttribute(uint8_t attributeType, const std::string& name, int32_t i);
    float* shaderAttributeFloat(const std::string& name, int32_t i) {
        return static_cast<float*>(shaderAttribute(atFloat, name, i));
    }
    TVector2Single* shaderAttributeVector2(const std::string& name, int32_t i) {
        return static_cast<TVector2Single*>(shaderAttribute(atVector2, name, i));
    }
    TVector3Single* shaderAttributeVector3(const std::string& name, int32_t i) {
        return static_cast<TVector3Single*>(shaderAttribute(atVector3, name, i));
    }
    TVector4Single* shaderAttributeVector4(const std::string& name, int32_t i) {
        return static_cast<TVector4Single*>(shaderAttribute(atVector4, name, i));
    }
    TMatrix3Single* shaderAttributeMatrix3(const std::string& name, int32_t i) {
        return static_cast<TMatrix3Single*>(shaderAttribute(atMatrix3, name, i));
    }
    TMatrix4Single* shaderAttributeMatrix4(const std::string& name, int32_t i) {
        return static_cast<TMatrix4Single*>(shaderAttribute(atMatrix4, name, i));
    }
    void* shaderAttribute(const TGeometryAttrib& attribute, int32_t byteOffset) {
        return attributeArray_.data() + attribute.offset + byteOffset;
    }
    // After releaseData the byte offset i × 4 into the index buffer, before the address of indexes[i].
    const void* indexAddress(int32_t i) const;

    // Frees indexes, both blocks and faceRanges; counts, strides, offsets, primitiveCounts, slots
    // and attributes stay for drawing from uploaded buffers.
    void releaseData();

private:
    TGeometryAttrib* findAttribute(const std::string& name) const;

    std::vector<uint8_t> coordinateArray_;
    std::vector<uint8_t> attributeArray_;
};

}  // namespace vorx
