// The property nodes that geometries point to for texture coordinates, fog depths and vertex
// attributes: TextureCoordinate with explicit points, TextureCoordinateGenerator computing them,
// MultiTextureCoordinate with one node per texture unit, ProjectedTextureCoordinate projecting
// from a light or viewpoint, and FogCoordinate.
#pragma once

#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

class TAbstractTextureCoordinateNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractTextureCoordinateNode)
};

class TTextureCoordinateNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTextureCoordinateNode)
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("TextureCoordinate", true)
    TX3DLazyField<TMFVec2f> fdPoint;
};

class TMultiTextureCoordinateNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMultiTextureCoordinateNode)
    X3D_NODE_TYPE("MultiTextureCoordinate", false)
    TMFNode* const fdTexCoord;
};

class TTextureCoordinateGeneratorNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTextureCoordinateGeneratorNode)
    X3D_NODE_TYPE("TextureCoordinateGenerator", false)
    TSFString* const fdMode;
    TMFFloat* const fdParameter;
    TSFNode* const fdProjectedLight;
};

class TProjectedTextureCoordinateNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TProjectedTextureCoordinateNode)
    X3D_NODE_TYPE_NAME("ProjectedTextureCoordinate")
    TSFNode* const fdProjector;
};

class TAbstractVertexAttributeNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractVertexAttributeNode)
    TSFString* const fdName;
};

class TFogCoordinateNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TFogCoordinateNode)
    X3D_NODE_TYPE("FogCoordinate", false)
    TMFFloat* const fdDepth;
};

}  // namespace vorx
