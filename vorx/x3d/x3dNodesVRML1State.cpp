#include "vorx/x3d/x3dNodesVRML1State.h"

#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dNodesRendering.h"

namespace vorx {

namespace {

TSFEnum* newBindingField(TX3DNode* node, TVRML1Binding defaultValue) {
    return new TSFEnum(node, true, "value",
                       {"DEFAULT", "OVERALL", "PER_PART", "PER_PART_INDEXED", "PER_FACE", "PER_FACE_INDEXED",
                        "PER_VERTEX", "PER_VERTEX_INDEXED"},
                       defaultValue);
}

}  // namespace

TCoordinate3Node_1::TCoordinate3Node_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdPoint(addFieldWith(new TMFVec3f(this, true, "point", {vector3(0, 0, 0)}), {xcCoordinates})) {}

TTextureCoordinate2Node_1::TTextureCoordinate2Node_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdPoint(addFieldWith(new TMFVec2f(this, true, "point", {vector2(0, 0)}), {xcVrml1StateLook})) {}

TMaterialBindingNode_1::TMaterialBindingNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdValue(addFieldWith(newBindingField(this, bindOverall), {xcVrml1StateLook})) {}

TNormalBindingNode_1::TNormalBindingNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdValue(addFieldWith(newBindingField(this, bindDefault), {xcVrml1StateLook})) {}

TShapeHintsNode_1::TShapeHintsNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdVertexOrdering(
          addFieldWith(new TSFEnum(this, true, "vertexOrdering", {"UNKNOWN_ORDERING", "CLOCKWISE", "COUNTERCLOCKWISE"},
                                   voUnknownOrdering),
                       {xcVrml1StateLook})),
      fdShapeType(
          addFieldWith(new TSFEnum(this, true, "shapeType", {"UNKNOWN_SHAPE_TYPE", "SOLID"}, stUnknownShapeType),
                       {xcVrml1StateLook})),
      fdFaceType(addFieldWith(new TSFEnum(this, true, "faceType", {"UNKNOWN_FACE_TYPE", "CONVEX"}, ftConvex),
                              {xcVrml1StateGeometry})),
      fdCreaseAngle(addFieldWith(new TSFFloat(this, true, "creaseAngle", 0.5f), {xcVrml1StateLook})) {
    fdCreaseAngle->angle = true;
}

bool TShapeHintsNode_1::parseNodeBodyElement(TX3DLexer& lexer, TX3DReader& reader, int32_t position) {
    if (TAbstractChildNode::parseNodeBodyElement(lexer, reader, position)) return true;
    if (lexer.version().major != 0 || lexer.token() != vtName || lexer.tokenName() != "hints") return false;
    enum : int32_t { hintSolid, hintOrdered, hintConvex };
    TSFBitMask hints(nullptr, false, "hints", {"SOLID", "ORDERED", "CONVEX"}, "NONE", "", {false, true, true});
    lexer.nextToken();
    hints.parse(lexer, reader, true);
    fdShapeType->setValue(hints.flag(hintSolid) ? stSolid : stUnknownShapeType);
    fdVertexOrdering->setValue(hints.flag(hintOrdered) ? voCounterClockwise : voUnknownOrdering);
    fdFaceType->setValue(hints.flag(hintConvex) ? ftConvex : ftUnknownFaceType);
    return true;
}

TFontStyleNode_1::TFontStyleNode_1(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdSize(addFieldWith(new TSFFloat(this, true, "size", 10, true), {xcVrml1StateGeometry})),
      fdFamily(addFieldWith(new TSFEnum(this, true, "family", {"SERIF", "SANS", "TYPEWRITER"}, ffSerif),
                            {xcVrml1StateGeometry})),
      fdStyle(addFieldWith(new TSFBitMask(this, true, "style", {"BOLD", "ITALIC"}, "NONE", "", {false, false}),
                           {xcVrml1StateGeometry})),
      fdBlending(addFieldWith(new TSFBool(this, true, "blending", true), {xcVrml1StateGeometry})) {}

void registerVRML1StateNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TCoordinate3Node_1>(), nodeClassOf<TFontStyleNode_1>(),
                             nodeClassOf<TMaterialBindingNode_1>(), nodeClassOf<TNormalBindingNode_1>(),
                             nodeClassOf<TTextureCoordinate2Node_1>(), nodeClassOf<TShapeHintsNode_1>()});
    setVRML1StateNodeClass(vsFontStyle, nodeClassOf<TFontStyleNode_1>());
    setVRML1StateNodeClass(vsShapeHints, nodeClassOf<TShapeHintsNode_1>());
    setVRML1StateNodeClass(vsCoordinate3, nodeClassOf<TCoordinate3Node_1>());
    setVRML1StateNodeClass(vsMaterialBinding, nodeClassOf<TMaterialBindingNode_1>());
    setVRML1StateNodeClass(vsNormal, nodeClassOf<TNormalNode>());
    setVRML1StateNodeClass(vsNormalBinding, nodeClassOf<TNormalBindingNode_1>());
    setVRML1StateNodeClass(vsTextureCoordinate2, nodeClassOf<TTextureCoordinate2Node_1>());
}

}  // namespace vorx
