// The arrays generator pipeline: a chain of stages that turns one shape's geometry node into
// TGeometryArrays. The base lays out coordinates, indexes and vertex numbering; each stage below
// adds one kind of attribute (texture coordinates, VRML 1.0 material colours, colours, normals,
// fog coordinates, shader attributes, tangents) and runs after the stage it derives from. The
// concrete generators (qorArraysGenerators.h) decide the primitives and emit the vertices.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorVectorLists.h"
#include "vorx/scene/qorGeometryArrays.h"

namespace vorx {

class TAbstractGeometryNode;
class TAbstractVertexAttributeNode;
class TTraverseState;
class TX3DNode;
class TMFLong;
class TMFVec2f;
class TMFVec3f;
class TMFVec4f;
class TMFColor;
class TMFColorRGBA;
class TMFFloat;

// What a generator needs of the shape it converts; the shape keeps the normals it computes.
class IArraysShape {
public:
    virtual ~IArraysShape() = default;
    virtual TAbstractGeometryNode* geometry(bool detailed) = 0;
    virtual TTraverseState* state(bool detailed) = 0;
    // The geometry node of the scene, not its proxy.
    virtual TAbstractGeometryNode* originalGeometry() = 0;
    virtual std::string niceName() = 0;
    virtual TBox3D localBoundingBox() = 0;
    virtual const TVector3SingleList* normalsSmooth(bool detailed, bool fromCcw) = 0;
    virtual const TVector3SingleList* normalsFlat(bool detailed, bool fromCcw) = 0;
    virtual const TVector3SingleList* normalsCreaseAngle(bool detailed, bool fromCcw, float creaseAngle) = 0;
};

// A geometry node under a state, computing normals on demand and keeping the last list made.
class TGeometryShape : public IArraysShape {
public:
    TGeometryShape(TAbstractGeometryNode& geometry, TTraverseState& state) : geometry_(geometry), state_(state) {}
    TAbstractGeometryNode* geometry(bool) override { return &geometry_; }
    TTraverseState* state(bool) override { return &state_; }
    TAbstractGeometryNode* originalGeometry() override { return &geometry_; }
    std::string niceName() override;
    TBox3D localBoundingBox() override;
    const TVector3SingleList* normalsSmooth(bool detailed, bool fromCcw) override;
    const TVector3SingleList* normalsFlat(bool detailed, bool fromCcw) override;
    const TVector3SingleList* normalsCreaseAngle(bool detailed, bool fromCcw, float creaseAngle) override;

private:
    TAbstractGeometryNode& geometry_;
    TTraverseState& state_;
    std::unique_ptr<TVector3SingleList> normals_;
};

// A list too short for the vertices that read it.
class EAssignInterleavedRangeError : public Exception {
public:
    using Exception::Exception;
};

// targetCount items of itemSize bytes from consecutive source items into target with the stride;
// "ItemCnt %d < %d" when the source has fewer.
void assignToInterleaved(const void* source, int32_t itemSize, int32_t sourceCount, int32_t targetCount,
                         int32_t targetStride, void* target);
// Target item i is source item indexes[i]; "ItemCnt %d < %d" for too few indexes, "Index %d >=
// ItemCnt %d" for an index outside the source.
void assignToInterleavedIndexed(const void* source, int32_t itemSize, int32_t sourceCount, const TLongIntList& indexes,
                                int32_t targetCount, int32_t targetStride, void* target);

// Turns a vertex's radiance-transfer values into an RGB colour.
using TRadianceTransferFunction =
    std::function<TVector3Single(TAbstractGeometryNode* geometry, const TVector3Single* values, int32_t count)>;
// May change a vertex's colour; given the shape, the vertex's local coordinate and its coordinate number.
using TVertexColorFunction = std::function<void(TVector3Single& color, IArraysShape& shape,
                                                const TVector3Single& vertex, int32_t vertexIndex)>;

// The colour of material i of the state's VRML 1.0 Material node (its last entry for a number
// beyond them, the first for a negative one): its emissive colour when it has no ambient, diffuse
// and specular colour, else its diffuse colour; its opacity as alpha. diffuseOnly always takes
// the diffuse colour.
TVector4Single vrml1MaterialColor(const TTraverseState& state, int32_t i, bool diffuseOnly = false);

enum TTexCoordSource : uint8_t { tcNone, tcGenerated, tcTexIndexed, tcCoordIndexed, tcNonIndexed };

class TAbstractArraysGenerator : private TNonCopyable {
public:
    // ECheckFailed "Need CoordsNode" for a geometry kind without coordinates.
    TAbstractArraysGenerator(IArraysShape& shape, bool detailed);
    virtual ~TAbstractArraysGenerator();

    // New arrays that the caller owns.
    std::unique_ptr<TGeometryArrays> generateArrays();

    uint32_t textureUnitsNeeded = 0;
    float opacity = 1;
    bool volumetricFog = false;
    TVector3Single volumetricFogDirection = {};
    float volumetricFogStart = 0;
    bool bumpMapping = false;
    int32_t bumpMappingTextureUnit = 0;
    TRadianceTransferFunction radianceTransferFunction;
    TVertexColorFunction vertexColorFunction;
    bool faceRangesNeeded = false;

protected:
    // ---- in slot order
    virtual void generateVertex(int32_t indexNum);
    virtual void generateCoordinates() = 0;
    virtual void beginCoordinates() {}
    virtual void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex);
    virtual void prepareIndexesAndPrimitive() = 0;
    virtual void prepareAttributes(bool& allowIndexed);

    // Whether the stages write anything per vertex; false lets indexed arrays, complete after
    // beginCoordinates, skip the vertex calls. Every stage adds its own need to the inherited one.
    virtual bool vertexWorkNeeded() const { return false; }
    // What the concrete generators call for every vertex they emit.
    void emitVertex(int32_t indexNum) {
        if (vertexWork_) generateVertex(indexNum);
    }

    // coordinates[coordinateIndex[indexNum]] (read safely) or coordinates[indexNum].
    TVector3Single vertexCoordinate(int32_t indexNum);
    // The coordinate number of a vertex: coordinateIndex[indexNum] or indexNum.
    int32_t vertexCoordinateNumber(int32_t indexNum) const;
    int32_t coordinateCount() const;
    // The arrays hold one vertex per coordinate and draw through indexes.
    bool arraysIndexed() const { return arrays->indexes != nullptr; }
    // The geometry's coordinate ranges (range number, begin, end). The geometry enumerates them
    // once; later calls replay them, so its warnings on bad counts come once.
    void enumerateRanges(const std::function<void(int32_t, int32_t, int32_t)>& handler);
    // Reports every range of the geometry to generateRange.
    void generateAllRanges();

    IArraysShape& shape;
    TTraverseState* state;
    TAbstractGeometryNode* geometry;
    int32_t currentRange = 0;
    TMFVec3f* coordinates = nullptr;
    TMFLong* coordinateIndex = nullptr;
    bool detailed;
    std::unique_ptr<TLongIntList> pendingIndexes;
    int32_t currentVertex = -1;
    std::unique_ptr<TGeometryArrays> arrays;

private:
    bool vertexWork_ = true;
    bool rangesKnown_ = false;
    std::vector<int32_t> ranges_;  // three numbers per range
};

class TAbstractTextureCoordinateGenerator : public TAbstractArraysGenerator {
public:
    TAbstractTextureCoordinateGenerator(IArraysShape& shape, bool detailed);

protected:
    bool vertexWorkNeeded() const override;
    void prepareAttributes(bool& allowIndexed) override;
    void beginCoordinates() override;
    void generateVertex(int32_t indexNum) override;
    // The texture coordinate of a vertex on a unit, as (s, t, r, q); false when there is none.
    bool texCoordOfVertex(int32_t indexNum, int32_t unit, TVector4Single& result);
    // The texture-coordinate index is the coordinate index and every explicit list covers the
    // coordinates.
    bool texCoordsFollowCoordinates() const;

    uint8_t texCoordSource = tcNone;
    // Per unit: the list of an explicit unit (one of them), none where the unit is generated.
    struct TUnitCoords {
        TMFVec2f* texCoord2D = nullptr;
        TMFVec3f* texCoord3D = nullptr;
        TMFVec4f* texCoord4D = nullptr;
    };
    std::vector<TUnitCoords> unitCoords;
    TX3DNode* texCoordNode = nullptr;
    TMFLong* texCoordIndex = nullptr;

private:
    void addBoundsUnits(uint8_t generation);
    void setBoundsPlanes(TGeometryTexCoord& slot);
    int32_t addUnitsFromNode();
    TX3DNode* textureOfUnit(int32_t unit) const;
};

class TAbstractMaterialBindingGenerator : public TAbstractTextureCoordinateGenerator {
public:
    TAbstractMaterialBindingGenerator(IArraysShape& shape, bool detailed);

protected:
    bool vertexWorkNeeded() const override;
    void prepareAttributes(bool& allowIndexed) override;
    void generateVertex(int32_t indexNum) override;
    void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) override;
    // materialColorMode from materialBindingValue and materialIndex.
    void updateMaterialColorMode();
    // A VRML 1.0 indexed node's texture coordinate and material indexes, bound as the state's
    // MaterialBinding says.
    void takeVrml1Indexes(TMFLong* textureCoordIndex, TMFLong* vrml1MaterialIndex);
    TVector4Single materialColor(int32_t i) const { return vrml1MaterialColor(*state, i); }

    uint8_t materialColorMode = 0;  // 0 none, 1 per vertex, 2 per vertex indexed, 3 per face, 4 per face indexed
    TVector4Single faceMaterialColor = {};
    TMFLong* materialIndex = nullptr;
    int32_t materialBindingValue = 0;
};

class TAbstractColorGenerator : public TAbstractMaterialBindingGenerator {
public:
    using TAbstractMaterialBindingGenerator::TAbstractMaterialBindingGenerator;

protected:
    bool vertexWorkNeeded() const override;
    void prepareAttributes(bool& allowIndexed) override;
    void generateVertex(int32_t indexNum) override;
    void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) override;

    int32_t radianceTransferVertexSize = 0;
    const TVector3SingleList* radianceTransfer = nullptr;
    TVector4Single faceColor = {};
    TMFColor* colors = nullptr;
    TMFColorRGBA* colorsRGBA = nullptr;
    bool colorPerVertex = false;
    TMFLong* colorIndex = nullptr;

private:
    bool radianceTransferUsed_ = false;
};

enum TNormalSource : uint8_t {
    nsComputed,
    nsOverall,
    nsPerOccurrence,
    nsPerCoordinate,
    nsNormalIndexed,
    nsPerFace,
    nsPerFaceIndexed
};

class TAbstractNormalGenerator : public TAbstractColorGenerator {
public:
    using TAbstractColorGenerator::TAbstractColorGenerator;

protected:
    bool vertexWorkNeeded() const override;
    void prepareAttributes(bool& allowIndexed) override;
    void beginCoordinates() override;
    void generateVertex(int32_t indexNum) override;
    void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) override;
    // The normal the stages write for the vertex; EInternalError for computed normals unless
    // the concrete generator answers.
    virtual TVector3Single normalAt(int32_t indexNum, int32_t rangeNumber);
    bool normalsFlat() const;
    // The source for a VRML 1.0 NormalBinding value.
    uint8_t normalSourceFromBinding(int32_t binding) const;
    // Normals computed by the shape from a crease angle, with the matching source.
    void setNormalsFromCreaseAngle(float creaseAngle);
    TVector3Single normalItem(int32_t i) const;

    TVector3Single faceNormal = {};
    TMFLong* normalIndex = nullptr;
    const TVector3SingleList* normals = nullptr;
    bool normalsCounterClockwise = true;
    uint8_t normalSource = nsComputed;
};

class TAbstractFogCoordinateGenerator : public TAbstractNormalGenerator {
public:
    TAbstractFogCoordinateGenerator(IArraysShape& shape, bool detailed);

protected:
    bool vertexWorkNeeded() const override;
    void prepareAttributes(bool& allowIndexed) override;
    void generateVertex(int32_t indexNum) override;

    TMFFloat* fogDepths = nullptr;
};

class TAbstractShaderAttribGenerator : public TAbstractFogCoordinateGenerator {
public:
    TAbstractShaderAttribGenerator(IArraysShape& shape, bool detailed);

protected:
    bool vertexWorkNeeded() const override;
    void prepareAttributes(bool& allowIndexed) override;
    void generateVertex(int32_t indexNum) override;

    std::vector<TAbstractVertexAttributeNode*> vertexAttributes;

private:
    // The nodes that got an attribute, with their float component count (0 for a 3 x 3 matrix,
    // -1 for a 4 x 4 one).
    std::vector<std::pair<TAbstractVertexAttributeNode*, int32_t>> laidOut_;
};

class TAbstractBumpMappingGenerator : public TAbstractShaderAttribGenerator {
public:
    using TAbstractShaderAttribGenerator::TAbstractShaderAttribGenerator;

protected:
    bool vertexWorkNeeded() const override;
    void prepareAttributes(bool& allowIndexed) override;
    void generateVertex(int32_t indexNum) override;
    // Tangents of the triangle of three vertices, for the vertices that follow.
    void calculateTangentVectors(int32_t indexNum1, int32_t indexNum2, int32_t indexNum3);

    bool hasTangents = false;
    TVector3Single tangentS = {};
    TVector3Single tangentT = {};
};

}  // namespace vorx
