#include "vorx/x3d/x3dNodesTextureCoordinates.h"

#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesVRML1.h"
#include "vorx/x3d/x3dNodesNavigation.h"

namespace vorx {

TAbstractTextureCoordinateNode::TAbstractTextureCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl) {
    defaultContainerField = "texCoord";
}

TTextureCoordinateNode::TTextureCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureCoordinateNode(name, baseUrl), fdPoint(this, x3dAddsItself, [&] {
          return addFieldWith(new TMFVec2f(this, true, "point", {}), {xcTexCoordNode});
      }) {}

TMultiTextureCoordinateNode::TMultiTextureCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureCoordinateNode(name, baseUrl),
      fdTexCoord(addFieldWith(new TMFNode(this, true, "texCoord", {nodeClassOf<TAbstractTextureCoordinateNode>()}),
                              {xcTexCoordNode})) {}

TTextureCoordinateGeneratorNode::TTextureCoordinateGeneratorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureCoordinateNode(name, baseUrl),
      fdMode(addFieldWith(new TSFString(this, true, "mode", "SPHERE"), {xcTexCoordNode})),
      fdParameter(addFieldWith(new TMFFloat(this, true, "parameter", {}), {xcTexCoordNode})),
      fdProjectedLight(
          addFieldWith(new TSFNode(this, true, "projectedLight",
                                   {nodeClassOf<TSpotLightNode_1>(), nodeClassOf<TDirectionalLightNode_1>(),
                                    nodeClassOf<TSpotLightNode>(), nodeClassOf<TDirectionalLightNode>()}),
                       {xcTexCoordNode})) {}

TProjectedTextureCoordinateNode::TProjectedTextureCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureCoordinateNode(name, baseUrl),
      fdProjector(addFieldWith(new TSFNode(this, true, "projector",
                                           {nodeClassOf<TSpotLightNode_1>(), nodeClassOf<TDirectionalLightNode_1>(),
                                            nodeClassOf<TSpotLightNode>(), nodeClassOf<TDirectionalLightNode>(),
                                            nodeClassOf<TAbstractX3DViewpointNode>()}),
                               {xcTexCoordNode})) {}

TAbstractVertexAttributeNode::TAbstractVertexAttributeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl), fdName(addFieldWith(new TSFString(this, false, "name", ""))) {
    defaultContainerField = "attrib";
}

TFogCoordinateNode::TFogCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl), fdDepth(addFieldWith(new TMFFloat(this, true, "depth", {}))) {
    defaultContainerField = "fogCoord";
}

}  // namespace vorx
