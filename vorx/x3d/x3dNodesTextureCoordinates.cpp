#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

TAbstractTextureCoordinateNode::TAbstractTextureCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl) {
    defaultContainerField = "texCoord";
}

TAbstractSingleTextureCoordinateNode::TAbstractSingleTextureCoordinateNode(const std::string& name,
                                                                           const std::string& baseUrl)
    : TAbstractTextureCoordinateNode(name, baseUrl),
      fdMapping(addFieldWith(new TSFString(this, false, "mapping", ""), {xcTexCoordNode})) {}

TTextureCoordinateNode::TTextureCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSingleTextureCoordinateNode(name, baseUrl),
      fdPoint(addFieldWith(new TMFVec2f(this, true, "point", {}), {xcTexCoordNode})) {}

TTextureCoordinateGeneratorNode::TTextureCoordinateGeneratorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSingleTextureCoordinateNode(name, baseUrl),
      fdMode(addFieldWith(new TSFString(this, true, "mode", "SPHERE"), {xcTexCoordNode})),
      fdParameter(addFieldWith(new TMFFloat(this, true, "parameter", {}), {xcTexCoordNode})) {}

TAbstractVertexAttributeNode::TAbstractVertexAttributeNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl) {
    defaultContainerField = "attrib";
}

TFogCoordinateNode::TFogCoordinateNode(const std::string& name, const std::string& baseUrl)
    : TAbstractGeometricPropertyNode(name, baseUrl),
      fdDepth(addFieldWith(new TMFFloat(this, true, "depth", {}), {xcColorNode})) {
    defaultContainerField = "fogCoord";
}

void registerTextureCoordinateNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TTextureCoordinateNode>(), nodeClassOf<TTextureCoordinateGeneratorNode>(),
                             nodeClassOf<TFogCoordinateNode>()});
}

}  // namespace vorx
