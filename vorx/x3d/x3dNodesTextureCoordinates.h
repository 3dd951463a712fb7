// The property nodes that geometries point to for texture coordinates, fog depths and vertex
// attributes: TextureCoordinate with explicit points, TextureCoordinateGenerator computing them,
// MultiTextureCoordinate with one node per texture unit, ProjectedTextureCoordinate projecting
// from a light or viewpoint, and FogCoordinate.
#pragma once

#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

class TAbstractTextureCoordinateNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS(TAbstractTextureCoordinateNode)
public:
    TAbstractTextureCoordinateNode(const std::string& name, const std::string& baseUrl);
};

class TTextureCoordinateNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS(TTextureCoordinateNode)
public:
    X3D_NODE_FIELDS_ON_FIRST_USE
    X3D_NODE_TYPE("TextureCoordinate", true)
    TTextureCoordinateNode(const std::string& name, const std::string& baseUrl);
    TX3DLazyField<TMFVec2f> fdPoint;
};

class TMultiTextureCoordinateNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS(TMultiTextureCoordinateNode)
public:
    X3D_NODE_TYPE("MultiTextureCoordinate", false)
    TMultiTextureCoordinateNode(const std::string& name, const std::string& baseUrl);
    TMFNode* const fdTexCoord;
};

class TTextureCoordinateGeneratorNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS(TTextureCoordinateGeneratorNode)
public:
    X3D_NODE_TYPE("TextureCoordinateGenerator", false)
    TTextureCoordinateGeneratorNode(const std::string& name, const std::string& baseUrl);
    TSFString* const fdMode;
    TMFFloat* const fdParameter;
    TSFNode* const fdProjectedLight;
};

class TProjectedTextureCoordinateNode : public TAbstractTextureCoordinateNode {
    X3D_NODE_CLASS(TProjectedTextureCoordinateNode)
public:
    static std::string classNodeTypeName() { return "ProjectedTextureCoordinate"; }
    TProjectedTextureCoordinateNode(const std::string& name, const std::string& baseUrl);
    TSFNode* const fdProjector;
};

class TAbstractVertexAttributeNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS(TAbstractVertexAttributeNode)
public:
    TAbstractVertexAttributeNode(const std::string& name, const std::string& baseUrl);
    TSFString* const fdName;
};

class TFogCoordinateNode : public TAbstractGeometricPropertyNode {
    X3D_NODE_CLASS(TFogCoordinateNode)
public:
    X3D_NODE_TYPE("FogCoordinate", false)
    TFogCoordinateNode(const std::string& name, const std::string& baseUrl);
    TMFFloat* const fdDepth;
};

}  // namespace vorx
