// One arrays generator per family of geometry nodes, and the choice of generator for a node.
#pragma once

#include "vorx/scene/qorArraysGenerator.h"

namespace vorx {

class TAbstractComposedGeometryNode;

class TPointSetGenerator_1 : public TAbstractArraysGenerator {
public:
    using TAbstractArraysGenerator::TAbstractArraysGenerator;

protected:
    void prepareIndexesAndPrimitive() override;
    void generateCoordinates() override;
    void beginCoordinates() override;
};

class TPointSetGenerator : public TAbstractColorGenerator {
public:
    TPointSetGenerator(IArraysShape& shape, bool detailed);

protected:
    void prepareIndexesAndPrimitive() override;
    void generateCoordinates() override;
    void beginCoordinates() override;
};

// Reads colour, normal and texture-coordinate settings shared by the composed triangle, fan,
// strip and quad sets; normals computed per face when the node gives none.
class TAbstractCompleteGenerator : public TAbstractBumpMappingGenerator {
public:
    using TAbstractBumpMappingGenerator::TAbstractBumpMappingGenerator;

protected:
    // Colours, texCoordIndex and colorIndex (the node's index), given normals. Returns whether
    // normals were given.
    bool readComposedFields(TAbstractComposedGeometryNode& node);
    void generateVertex(int32_t indexNum) override;
    TVector3Single normalAt(int32_t indexNum, int32_t rangeNumber) override;
    // The counter-clockwise side's unit normal of three vertices.
    TVector3Single faceNormalOf(int32_t a, int32_t b, int32_t c);
    bool ccw() const;

    TVector3Single computedFaceNormal = {};
};

class TTriangleSetGenerator : public TAbstractCompleteGenerator {
public:
    TTriangleSetGenerator(IArraysShape& shape, bool detailed);

protected:
    void prepareIndexesAndPrimitive() override;
    void generateCoordinates() override;
};

// Fans and strips share the range handling: ranges of fewer than three vertices are left out.
class TAbstractFanStripGenerator : public TAbstractCompleteGenerator {
public:
    using TAbstractCompleteGenerator::TAbstractCompleteGenerator;

protected:
    void readFanStripFields();
    void prepareRanges(uint8_t primitive);
    void generateCoordinates() override;
    void beginCoordinates() override;
};

class TTriangleFanSetGenerator : public TAbstractFanStripGenerator {
public:
    TTriangleFanSetGenerator(IArraysShape& shape, bool detailed);

protected:
    void prepareIndexesAndPrimitive() override;
    void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) override;
};

class TTriangleStripSetGenerator : public TAbstractFanStripGenerator {
public:
    TTriangleStripSetGenerator(IArraysShape& shape, bool detailed);

protected:
    void prepareIndexesAndPrimitive() override;
    void beginCoordinates() override;
    void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) override;

    bool meshWinding = true;
    bool meshCulling = false;

private:
    bool isMesh_ = false;
};

class TQuadSetGenerator : public TAbstractCompleteGenerator {
public:
    TQuadSetGenerator(IArraysShape& shape, bool detailed);

protected:
    void prepareIndexesAndPrimitive() override;
    void generateCoordinates() override;
};

class TAbstractLineGenerator : public TAbstractBumpMappingGenerator {
public:
    using TAbstractBumpMappingGenerator::TAbstractBumpMappingGenerator;

protected:
    void prepareIndexesAndPrimitive() override;
    void generateCoordinates() override;
    void beginCoordinates() override;
    void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) override;
};

class TIndexedLineSetGenerator_1 : public TAbstractLineGenerator {
public:
    TIndexedLineSetGenerator_1(IArraysShape& shape, bool detailed);
};

class TLineSetGenerator : public TAbstractLineGenerator {
public:
    TLineSetGenerator(IArraysShape& shape, bool detailed);
};

class TAbstractIndexedFaceSetGenerator : public TAbstractBumpMappingGenerator {
public:
    using TAbstractBumpMappingGenerator::TAbstractBumpMappingGenerator;

protected:
    void prepareIndexesAndPrimitive() override;
    void generateCoordinates() override;
    void generateRange(int32_t rangeNumber, int32_t beginIndex, int32_t endIndex) override;
    // The index positions of the triangles of face [b, e), three per triangle.
    void faceTriangles(int32_t b, int32_t e, std::vector<int32_t>& positions);

    int32_t indexTotal = 0;
    int32_t fillPosition = 0;
    bool convex = true;

private:
    std::vector<int32_t> facePositions_;
};

class TIndexedFaceSetGenerator_1 : public TAbstractIndexedFaceSetGenerator {
public:
    TIndexedFaceSetGenerator_1(IArraysShape& shape, bool detailed);

protected:
    void beginCoordinates() override;

    bool winding = true;
    bool culling = false;
};

class TIndexedFaceSetGenerator : public TAbstractIndexedFaceSetGenerator {
public:
    TIndexedFaceSetGenerator(IArraysShape& shape, bool detailed);
};

// A generator class: its name, its virtual constructor and whether it offers bump mapping.
struct TArraysGeneratorClass {
    const char* className;
    std::unique_ptr<TAbstractArraysGenerator> (*create)(IArraysShape& shape, bool detailed);
    bool bumpMappingAllowed;
};

// The generator class for a geometry node, or nullptr when there is none (nodes that a proxy
// stands in for).
const TArraysGeneratorClass* generatorClassFor(const TAbstractGeometryNode* geometry);

}  // namespace vorx
