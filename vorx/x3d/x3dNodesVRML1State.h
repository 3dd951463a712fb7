// The VRML 1.0 property nodes that the geometry nodes of those files read from the traversal
// state: the coordinates, the texture coordinates and how normals and materials bind.
#pragma once

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

// The values of MaterialBinding and NormalBinding, in their order.
enum TVRML1Binding : int32_t {
    bindDefault,
    bindOverall,
    bindPerPart,
    bindPerPartIndexed,
    bindPerFace,
    bindPerFaceIndexed,
    bindPerVertex,
    bindPerVertexIndexed
};

class TCoordinate3Node_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCoordinate3Node_1)
    X3D_NODE_TYPE_NAME("Coordinate3")
    TMFVec3f* const fdPoint;
};

class TTextureCoordinate2Node_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTextureCoordinate2Node_1)
    X3D_NODE_TYPE_NAME("TextureCoordinate2")
    TMFVec2f* const fdPoint;
};

class TMaterialBindingNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMaterialBindingNode_1)
    X3D_NODE_TYPE_NAME("MaterialBinding")
    TSFEnum* const fdValue;
};

class TNormalBindingNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TNormalBindingNode_1)
    X3D_NODE_TYPE_NAME("NormalBinding")
    TSFEnum* const fdValue;
};

class TShapeHintsNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TShapeHintsNode_1)
    X3D_NODE_TYPE_NAME("ShapeHints")
    enum : int32_t { voUnknownOrdering, voClockwise, voCounterClockwise };
    enum : int32_t { stUnknownShapeType, stSolid };
    enum : int32_t { ftUnknownFaceType, ftConvex };
    TSFEnum* const fdVertexOrdering;
    TSFEnum* const fdShapeType;
    TSFEnum* const fdFaceType;
    TSFFloat* const fdCreaseAngle;

    // Inventor files (major version 0) may give the three settings as one "hints" bit mask of
    // SOLID, ORDERED and CONVEX.
    bool parseNodeBodyElement(TX3DLexer& lexer, TX3DReader& reader, int32_t position) override;
};

// The font of the AsciiText nodes that follow it: its size, family and bold and italic flags.
class TFontStyleNode_1 : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TFontStyleNode_1)
    X3D_NODE_TYPE_NAME("FontStyle")
    static bool classForVrmlVersion(const TX3DVersion& version) { return version.major <= 1; }
    enum : int32_t { ffSerif, ffSans, ffTypewriter };
    enum : int32_t { fsBold, fsItalic };
    TSFFloat* const fdSize;
    TSFEnum* const fdFamily;
    TSFBitMask* const fdStyle;
    TSFBool* const fdBlending;

    int32_t family() const { return fdFamily->value(); }
    bool bold() const { return fdStyle->flag(fsBold); }
    bool italic() const { return fdStyle->flag(fsItalic); }
    bool blending() const { return fdBlending->value(); }
};

// Registers the classes and makes them (with the X3D Normal) the classes of their state kinds.
void registerVRML1StateNodes(TNodesManager& manager);

}  // namespace vorx
