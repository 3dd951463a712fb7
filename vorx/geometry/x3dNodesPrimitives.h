// Box, Sphere, Cylinder and Cone: shapes given by a few numbers. None is drawn directly: each
// answers its boxes and triangle count itself and builds an IndexedFaceSet proxy (an
// IndexedLineSet for Box and Sphere under a WIREFRAME shape) with coordinates, normals and
// texture coordinates written in step.
#pragma once

#include "vorx/x3d/x3dNodesGeometry.h"

namespace vorx {

// Tessellation counts out of range select the defaults.
inline constexpr int32_t defaultBoxDivisions = 2;
inline constexpr int32_t defaultSlices = 30;
inline constexpr int32_t defaultStacks = 20;
// The finest tessellation a primitive gets, whatever its fields ask (about a million points at
// most): beyond this a request is damage, not detail.
inline constexpr int32_t maxPrimitiveSlices = 1024;
inline constexpr int32_t maxPrimitiveStacks = 1024;
inline constexpr int32_t maxBoxDivisions = 400;

// What the four primitives share: a texCoord field that takes only texture-coordinate generators
// (the primitive makes plain coordinates itself) and their box in world space.
class TAbstractPrimitiveNode : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TAbstractPrimitiveNode)
    using TAbstractGeometryNode::TAbstractGeometryNode;

    TSFNode* texCoordField() const override { return fdTexCoordOf(); }
    // True unless texCoord holds a generator.
    bool autoGenerate3DTexCoords() const override;
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;

protected:
    virtual TSFNode* fdTexCoordOf() const = 0;
    virtual TBox3D primitiveBox() const = 0;
    // The generator in texCoord, shared with the proxy; nullptr for none.
    TX3DNode* sharedTexCoord() const;
    static TSFNode* newTexCoordField(TX3DNode* node);
    // The tessellation counts as drawn: out of range the defaults, at most the finest allowed.
    static int32_t checkedSlices(const TSFInt32* field);
    static int32_t checkedStacks(const TSFInt32* field);
};

// What each primitive answers itself: its triangle count, its proxy and its box in local space.
// It closes the public part of the class.
#define X3D_PRIMITIVE_ANSWERS                                                                                     \
    int32_t trianglesCount(const TTraverseState& state, bool overTriangulate, TAbstractGeometryNode* proxyGeometry, \
                           const TTraverseState* proxyState) override;                                            \
    TAbstractGeometryNode* createProxy(TTraverseState*& state, bool overTriangulate) override;                    \
                                                                                                                  \
protected:                                                                                                        \
    TBox3D primitiveBox() const override;

// The fields that close the lists of Sphere, Cylinder and Cone (texCoord and the tessellation
// counts), the counts as drawn, and solid as the geometry answers it.
#define X3D_ROUND_PRIMITIVE_FIELDS                                      \
    TSFNode* const fdTexCoord;                                          \
    TSFInt32* const fdSlices;                                           \
    TSFInt32* const fdStacks;                                           \
                                                                        \
    int32_t calculateSlices() const { return checkedSlices(fdSlices); } \
    int32_t calculateStacks() const { return checkedStacks(fdStacks); } \
    TSFBool* solidField() const override { return fdSolid; }

class TBoxNode : public TAbstractPrimitiveNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBoxNode)
    X3D_NODE_TYPE("Box", true)
    TSFVec3f* const fdSize;
    TSFBool* const fdSolid;
    TSFBool* const fdCcw;
    TSFNode* const fdTexCoord;
    TSFInt32* const fdDivisions;

    int32_t calculateDivisions() const;
    TSFBool* solidField() const override { return fdSolid; }
    void setSize(const TVector3Single& value) { fdSize->send(value); }
    X3D_PRIMITIVE_ANSWERS
    TSFNode* fdTexCoordOf() const override { return fdTexCoord; }
};

class TSphereNode : public TAbstractPrimitiveNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSphereNode)
    X3D_NODE_TYPE("Sphere", true)
    X3D_NODE_NOT_VRML1
    TSFFloat* const fdRadius;
    TSFBool* const fdSolid;
    X3D_ROUND_PRIMITIVE_FIELDS
    void setRadius(float value) { fdRadius->send(value); }
    X3D_PRIMITIVE_ANSWERS
    TSFNode* fdTexCoordOf() const override { return fdTexCoord; }
};

class TCylinderNode : public TAbstractPrimitiveNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCylinderNode)
    X3D_NODE_TYPE("Cylinder", true)
    X3D_NODE_NOT_VRML1
    TSFBool* const fdBottom;
    TSFFloat* const fdHeight;
    TSFFloat* const fdRadius;
    TSFBool* const fdSide;
    TSFBool* const fdSolid;
    TSFBool* const fdTop;
    X3D_ROUND_PRIMITIVE_FIELDS
    // The node's own children, then texCoord.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
    X3D_PRIMITIVE_ANSWERS
    TSFNode* fdTexCoordOf() const override { return fdTexCoord; }
};

class TConeNode : public TAbstractPrimitiveNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TConeNode)
    X3D_NODE_TYPE("Cone", true)
    X3D_NODE_NOT_VRML1
    TSFBool* const fdBottom;
    TSFFloat* const fdBottomRadius;
    TSFFloat* const fdHeight;
    TSFBool* const fdSide;
    TSFBool* const fdSolid;
    X3D_ROUND_PRIMITIVE_FIELDS
    // The apex and the four bottom corners, each carried into world space.
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override;
    X3D_PRIMITIVE_ANSWERS
    TSFNode* fdTexCoordOf() const override { return fdTexCoord; }

private:
    // The points whose box is the cone's: apex (when side) and four bottom corners.
    int32_t boxPoints(TVector3Single points[5]) const;
};

// ---- VRML 1.0 ------------------------------------------------------------------------------------

// The VRML 1.0 primitives: drawn through an IndexedFaceSet of VRML 1.0 whose coordinates, normals
// and texture coordinates go into a new traverse state (which the caller then owns), with the
// part numbers as material indices when the material binds per part.
class TAbstractPrimitiveNode_1 : public TAbstractGeometryNode {
    X3D_NODE_CLASS(TAbstractPrimitiveNode_1)
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major < 2; }
    using TAbstractGeometryNode::TAbstractGeometryNode;
    bool autoGenerate3DTexCoords() const override { return true; }
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    TBox3D localBoundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                            const TTraverseState* proxyState) override;

protected:
    virtual TBox3D primitiveBox() const = 0;
};

class TCubeNode_1 : public TAbstractPrimitiveNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCubeNode_1)
    X3D_NODE_TYPE_NAME("Cube")
    TSFFloat* const fdWidth;
    TSFFloat* const fdHeight;
    TSFFloat* const fdDepth;
    X3D_PRIMITIVE_ANSWERS
};

class TSphereNode_1 : public TAbstractPrimitiveNode_1 {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSphereNode_1)
    X3D_NODE_TYPE_NAME("Sphere")
    TSFFloat* const fdRadius;
    X3D_PRIMITIVE_ANSWERS
};

class TCylinderNode_1 : public TAbstractPrimitiveNode_1 {
    X3D_NODE_CLASS(TCylinderNode_1)
    X3D_NODE_TYPE_NAME("Cylinder")
    enum : int32_t { partSides, partTop, partBottom };
    TCylinderNode_1(const std::string& name, const std::string& baseUrl);
    TSFBitMask* const fdParts;
    TSFFloat* const fdRadius;
    TSFFloat* const fdHeight;
    X3D_PRIMITIVE_ANSWERS
};

class TConeNode_1 : public TAbstractPrimitiveNode_1 {
    X3D_NODE_CLASS(TConeNode_1)
    X3D_NODE_TYPE_NAME("Cone")
    enum : int32_t { partSides, partBottom };
    TConeNode_1(const std::string& name, const std::string& baseUrl);
    TSFBitMask* const fdParts;
    TSFFloat* const fdBottomRadius;
    TSFFloat* const fdHeight;
    TBox3D boundingBox(const TTraverseState& state, TAbstractGeometryNode* proxyGeometry,
                       const TTraverseState* proxyState) override;
    X3D_PRIMITIVE_ANSWERS
};

void registerPrimitiveNodes(TNodesManager& manager);

}  // namespace vorx
