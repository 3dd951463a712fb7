// The node classes of the core, grouping, lighting, rendering and shape components: graphs built in
// code and traversed, the change sets the scene sees, grouping events, the registry, and every
// class written and read back in both encodings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesVRML1.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "x3dSceneRecorder.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DNodeClasses : public X3DNodesTest {};

template <class N>
N* make(const std::string& name = "") {
    return new N(name, "");
}

TMatrix4Single rotation(const TVector4Single& r) { return rotationMatrixRad(r[3], vector3(r[0], r[1], r[2])); }

// The Transform's matrix written out: T(translation + center) R S' S S'^-1 T(-center).
TMatrix4Single transformComposition(const TVector3Single& center, const TVector4Single& rot,
                                    const TVector3Single& scale, const TVector4Single& scaleOrientation,
                                    const TVector3Single& translation) {
    TVector4Single back = scaleOrientation;
    back[3] = -back[3];
    return translationMatrix(translation + center) * rotation(rot) * rotation(scaleOrientation) *
        scalingMatrix(scale) * rotation(back) * translationMatrix(-center);
}

struct ShapeSeen {
    TMatrix4Single transformation;
    TMatrix4Single inverse;
    float scale;
    std::vector<std::string> lights;
};

// Traverses the graph and records the state each shape is met with.
std::map<std::string, ShapeSeen> traverseShapes(TX3DNode* root) {
    std::map<std::string, ShapeSeen> seen;
    root->traverse(nodeClassOf<TShapeNode>(), [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*,
                                                  bool&) -> void* {
        const TTraverseState& state = stack.top();
        ShapeSeen s{state.transformation, state.inverseTransformation, state.transformationScale, {}};
        EXPECT_EQ(state.shapeNode, node);
        if (state.lights)
            for (int32_t i = 0; i < state.lights->count(); ++i) s.lights.push_back(state.lights->item(i).node->name);
        seen[node->name] = s;
        return nullptr;
    });
    return seen;
}

}  // namespace

TEST_F(X3DNodeClasses, TransformsLightsAndSwitchesShapeWhatEachShapeSees) {
    const TVector3Single center = vector3(1, 2, 0), scale = vector3(2, 3, 0.5f), translation = vector3(5, -1, 2);
    const TVector4Single rot = vector4(0, 1, 0, 0.7f), scaleOrientation = vector4(1, 0, 1, 0.3f);

    std::unique_ptr<TGroupNode> root(make<TGroupNode>("Root"));
    auto* global = make<TPointLightNode>("Global");
    auto* outer = make<TTransformNode>("Outer");
    outer->fdCenter->setValue(center);
    outer->fdRotation->setValue(rot);
    outer->fdScale->setValue(scale);
    outer->fdScaleOrientation->setValue(scaleOrientation);
    outer->fdTranslation->setValue(translation);
    auto* local = make<TDirectionalLightNode>("Local");
    auto* mirror = make<TTransformNode>("Mirror");
    mirror->fdScale->setValue(vector3(1, -1, 1));
    auto* choice = make<TSwitchNode>("Choice");
    choice->fdChildren->add(make<TShapeNode>("Chosen"));
    root->fdChildren->add(global);
    root->fdChildren->add(outer);
    outer->fdChildren->add(local);
    outer->fdChildren->add(make<TShapeNode>("Inner"));
    outer->fdChildren->add(mirror);
    mirror->fdChildren->add(make<TShapeNode>("Mirrored"));
    root->fdChildren->add(choice);
    root->fdChildren->add(make<TShapeNode>("Outside"));

    auto seen = traverseShapes(root.get());
    const TMatrix4Single m = transformComposition(center, rot, scale, scaleOrientation, translation);
    ASSERT_TRUE(seen.count("Inner"));
    EXPECT_TRUE(matrix4EqualsEps(seen["Inner"].transformation, m, 1e-5f));
    EXPECT_TRUE(matrix4EqualsEps(seen["Inner"].transformation * seen["Inner"].inverse, identityMatrix4Single, 1e-5f));
    EXPECT_FLOAT_EQ(seen["Inner"].scale, approximateScale3(scale));
    // The local light reaches its group, the nested group included; the global one is the scene's.
    EXPECT_EQ(seen["Inner"].lights, std::vector<std::string>{"Local"});
    EXPECT_EQ(seen["Mirrored"].lights, std::vector<std::string>{"Local"});
    EXPECT_TRUE(seen["Outside"].lights.empty());
    EXPECT_TRUE(matrix4PerfectlyEquals(seen["Outside"].transformation, identityMatrix4Single));

    // A mirroring scale keeps the transformation scale at the mean of the absolute values.
    const TMatrix4Single mirrored = m * scalingMatrix(vector3(1, -1, 1));
    EXPECT_TRUE(matrix4EqualsEps(seen["Mirrored"].transformation, mirrored, 1e-5f));
    EXPECT_TRUE(
        matrix4EqualsEps(seen["Mirrored"].transformation * seen["Mirrored"].inverse, identityMatrix4Single, 1e-5f));
    EXPECT_FLOAT_EQ(seen["Mirrored"].scale, approximateScale3(scale) * 1);
    TTraverseState alone;
    mirror->applyTransformation(alone);
    EXPECT_EQ(alone.transformationScale, 1);

    // The lights remember where they were traversed.
    EXPECT_TRUE(matrix4EqualsEps(local->transform(), m, 1e-5f));
    EXPECT_TRUE(matrix4PerfectlyEquals(global->transform(), identityMatrix4Single));

    // whichChoice -1 and whichChoice = the number of children choose nothing; 0 the first child.
    EXPECT_FALSE(seen.count("Chosen"));
    choice->fdWhichChoice->setValue(1);
    EXPECT_FALSE(traverseShapes(root.get()).count("Chosen"));
    choice->fdWhichChoice->setValue(0);
    EXPECT_TRUE(traverseShapes(root.get()).count("Chosen"));
}

TEST_F(X3DNodeClasses, ATransformSkipsTheStepsItDoesNotNeed) {
    TMatrix4Single m = identityMatrix4Single, inverse = identityMatrix4Single;
    // A zero angle around a zero axis would not normalise; it is left out, and so is the unit scale
    // with its orientation.
    transformMatricesMult(m, inverse, vector3(1, 1, 1), vector4(0, 0, 0, 0), vector3(1, 1, 1), vector4(0, 0, 0, 2),
                          vector3(3, 0, 0));
    EXPECT_TRUE(matrix4PerfectlyEquals(m, translationMatrix(vector3(3, 0, 0))));
    EXPECT_TRUE(matrix4PerfectlyEquals(inverse, translationMatrix(vector3(-3, 0, 0))));
    // A zero scale has no inverse: the inverse leaves that step out instead of dividing by zero.
    transformMatricesMult(m, inverse, {}, vector4(0, 0, 1, 0), vector3(0, 1, 1), vector4(0, 0, 1, 0), {});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(inverse[c][r]));
}

TEST_F(X3DNodeClasses, TheSceneSeesTheChangeSetOfEachField) {
    struct Row {
        TX3DNodeClass nodeClass;
        const char* field;
        const char* value;
        const char* changes;
    };
    const Row rows[] = {
        {nodeClassOf<TTransformNode>(), "translation", "1 2 3", "[3]"},
        {nodeClassOf<TTransformNode>(), "render", "FALSE", "[]"},
        {nodeClassOf<TSwitchNode>(), "whichChoice", "0", "[12]"},
        {nodeClassOf<TDirectionalLightNode>(), "global", "TRUE", "[33]"},
        {nodeClassOf<TDirectionalLightNode>(), "on", "FALSE", "[1]"},
        {nodeClassOf<TDirectionalLightNode>(), "direction", "0 -1 0", "[9,10]"},
        {nodeClassOf<TDirectionalLightNode>(), "projectionRectangle", "1 1 2 2", "[0]"},
        {nodeClassOf<TDirectionalLightNode>(), "showProxyGeometry", "TRUE", "[]"},
        {nodeClassOf<TDirectionalLightNode>(), "shadowVolumesMain", "TRUE", "[11]"},
        {nodeClassOf<TPointLightNode>(), "radius", "5", "[9]"},
        {nodeClassOf<TPointLightNode>(), "attenuation", "0 1 0", "[1]"},
        {nodeClassOf<TPointLightNode>(), "shadows", "TRUE", "[34]"},
        {nodeClassOf<TSpotLightNode>(), "projectionAngle", "0.5", "[0]"},
        {nodeClassOf<TSpotLightNode>(), "location", "1 1 1", "[9,10]"},
        {nodeClassOf<TCoordinateNode>(), "point", "[1 2 3]", "[4]"},
        {nodeClassOf<TX3DColorNode>(), "color", "[1 0 0]", "[13]"},
        {nodeClassOf<TColorRGBANode>(), "color", "[1 0 0 1]", "[13]"},
        {nodeClassOf<TNormalNode>(), "vector", "[0 0 1]", "[5]"},
        {nodeClassOf<TClipPlaneNode>(), "plane", "1 0 0 0", "[28]"},
        {nodeClassOf<TMaterialNode>(), "diffuseColor", "1 0 0", "[7]"},
        {nodeClassOf<TMaterialNode>(), "transparency", "0.5", "[7,8]"},
        {nodeClassOf<TTwoSidedMaterialNode>(), "backTransparency", "0.5", "[7,8]"},
        {nodeClassOf<TAppearanceNode>(), "shadowCaster", "FALSE", "[24]"},
        {nodeClassOf<TAppearanceNode>(), "heightMapScale", "0.5", "[33]"},
        {nodeClassOf<TShapeNode>(), "shading", "\"PHONG\"", "[1]"},
        {nodeClassOf<TShapeNode>(), "bboxSize", "1 1 1", "[]"},
        {nodeClassOf<TLinePropertiesNode>(), "linetype", "2", "[]"},
        {nodeClassOf<TFillPropertiesNode>(), "hatched", "FALSE", "[]"},
        {nodeClassOf<TMetadataFloatNode>(), "value", "[1 2]", "[]"},
        {nodeClassOf<TWorldInfoNode>(), "title", "\"t\"", "[]"},
    };
    RecordingScene scene;
    for (const Row& row : rows) {
        std::unique_ptr<TX3DNode> node(row.nodeClass->create("", ""));
        node->scene = &scene;
        const int32_t i = node->indexOfField(row.field);
        ASSERT_GE(i, 0) << row.field;
        scene.changes.clear();
        sendText(*node->field(i), row.value);
        EXPECT_EQ(scene.changes, std::vector<std::string>{std::string(row.field) + " " + row.changes})
            << node->nodeTypeName() << "." << row.field;
    }
}

TEST_F(X3DNodeClasses, OnlyEventsIntoOrOutOfWireframeAddTheShapeChange) {
    RecordingScene scene;
    std::unique_ptr<TShapeNode> shape(make<TShapeNode>());
    shape->scene = &scene;
    shape->fdShading->setValue("PHONG");
    shape->setShading(TSFShading::shWireframe);
    shape->setShading(TSFShading::shGouraud);
    shape->setShading(TSFShading::shPhong);
    EXPECT_EQ(scene.changes, (std::vector<std::string>{"shading [1,35]", "shading [1,35]", "shading [1]"}));
    // A value set on the field directly reports nothing, and leaves no mark for later.
    shape->fdShading->setValue("WIREFRAME");
    scene.changes.clear();
    shape->setShading(TSFShading::shWireframe);
    shape->setShading(TSFShading::shDefault);
    EXPECT_EQ(scene.changes, std::vector<std::string>{"shading [1,35]"});
}

TEST_F(X3DNodeClasses, TextureUpdateAsksForARedisplayUnlessNone) {
    RecordingScene scene;
    std::unique_ptr<TWorldInfoNode> owner(make<TWorldInfoNode>());
    owner->scene = &scene;
    TSFTextureUpdate update(owner.get(), true, "update");
    EXPECT_EQ(update.value(), "NONE");
    update.sendEnumValue(TSFTextureUpdate::upAlways);
    update.sendEnumValue(TSFTextureUpdate::upNone);
    update.sendEnumValue(TSFTextureUpdate::upNextFrameOnly);
    EXPECT_EQ(scene.changes, (std::vector<std::string>{"update [2]", "update []", "update [2]"}));
    TGeneratedTextureHandler handler;
    EXPECT_TRUE(handler.updateNeeded);
}

TEST_F(X3DNodeClasses, AddAndRemoveChildrenEvents) {
    RecordingScene scene;
    std::unique_ptr<TGroupNode> group(make<TGroupNode>());
    auto* a = make<TShapeNode>("A");
    group->fdChildren->add(a);
    scene.attach(group.get());
    auto* b = make<TShapeNode>("B");

    TMFNode received(nullptr, false, "nodes");
    received.add(a);
    received.add(b);
    group->eventAddChildren->send(static_cast<TX3DField*>(&received), scene.nextEventTime());
    ASSERT_EQ(group->fdChildren->count(), 2);
    EXPECT_EQ(group->fdChildren->item(1), b);
    EXPECT_EQ(scene.changedAllCalls, 1);

    // One node that is not a child node spoils the whole event.
    Warnings warnings;
    received.clearItems();
    received.add(make<TShapeNode>("C"));
    received.add(make<TMaterialNode>());
    group->eventAddChildren->send(static_cast<TX3DField*>(&received), scene.nextEventTime());
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3D|Ignore NonChildNode"});
    EXPECT_EQ(group->fdChildren->count(), 2);
    EXPECT_EQ(scene.changedAllCalls, 1);

    // Removing a node that is not a child removes nothing, and the scene is told all the same.
    received.clearItems();
    received.add(make<TShapeNode>("D"));
    group->eventRemoveChildren->send(static_cast<TX3DField*>(&received), scene.nextEventTime());
    EXPECT_EQ(group->fdChildren->count(), 2);
    EXPECT_EQ(scene.nodesFreeCalls, 1);
    EXPECT_EQ(scene.changedAllCalls, 2);
    received.clearItems();
    received.add(a);
    group->eventRemoveChildren->send(static_cast<TX3DField*>(&received), scene.nextEventTime());
    ASSERT_EQ(group->fdChildren->count(), 1);
    EXPECT_EQ(group->fdChildren->item(0), b);
}

TEST_F(X3DNodeClasses, BindableNodesKeepTheirLastTransformationAndAskTheSceneToBind) {
    RecordingScene scene;
    std::unique_ptr<TTransformNode> root(make<TTransformNode>());
    root->fdTranslation->setValue(vector3(0, 0, 4));
    root->fdScale->setValue(vector3(2, 2, 2));
    auto* bindable = make<TAbstractBindableNode>("View");
    root->fdChildren->add(bindable);
    EXPECT_TRUE(matrix4PerfectlyEquals(bindable->transform(), identityMatrix4Single));
    EXPECT_EQ(bindable->transformScale(), 1);
    root->traverse(nullptr, [](TX3DNode*, TTraverseStateStack&, TTraversalParentLink*, bool&) -> void* {
        return nullptr;
    });
    EXPECT_TRUE(matrix4EqualsEps(bindable->transform(),
                                 translationMatrix(vector3(0, 0, 4)) * scalingMatrix(vector3(2, 2, 2)), 1e-6f));
    EXPECT_EQ(bindable->transformScale(), 2);
    scene.attach(root.get());
    bindable->eventSet_bind->send(true, scene.nextEventTime());
    bindable->eventSet_bind->send(false, scene.nextEventTime());
    EXPECT_EQ(scene.binds, (std::vector<std::string>{"View bound", "View unbound"}));
}

TEST_F(X3DNodeClasses, TheRegistryServesTheClassesByTypeVersionAndUrn) {
    TNodesManager& m = nodesManager();
    EXPECT_EQ(m.nodeTypeNameToClass("Transform", x3d33), nodeClassOf<TTransformNode>());
    EXPECT_EQ(m.nodeTypeNameToClass("Transform", vrml1), nodeClassOf<TTransformNode_1>());
    EXPECT_EQ(m.nodeTypeNameToClass("Material", vrml1), nodeClassOf<TMaterialNode_1>());
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:Transform"), nodeClassOf<TTransformNode>());
    EXPECT_EQ(m.nodeTypeNameToClass("StaticGroup", vrml1), nodeClassOf<TStaticGroupNode>());
    EXPECT_EQ(m.nodeTypeNameToClass("MetadataSet", vrml1), nodeClassOf<TMetadataSetNode>());
    EXPECT_EQ(m.urnToClass("urn:web3d:x3d:node:MetadataFloat"), nodeClassOf<TMetadataFloatNode>());
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:MetadataFloat"), nullptr);
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:WorldInfo"), nodeClassOf<TWorldInfoNode>());
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:SpotLight"), nodeClassOf<TSpotLightNode>());
    EXPECT_EQ(m.urnToClass("urn:web3d:vrml97:node:ColorRGBA"), nullptr);
    EXPECT_EQ(m.urnToClass("urn:web3d:x3d:node:Transformer"), nullptr);
    EXPECT_EQ(m.urnToClass("urn:web3d:x3d:node:"), nullptr);
}

namespace {

// Written, read back and written again: the same text.
void expectRoundTrip(TX3DNode& node, TX3DEncoding encoding, TX3DVersion version = x3d33) {
    const std::string text = writeNode(node, encoding, version);
    TX3DReaderNames reader("file:///test/", version);
    std::unique_ptr<TX3DNode> back(encoding == xeXML ? readXmlNode(text, reader) : readClassicNode(text, reader));
    ASSERT_NE(back, nullptr) << text;
    EXPECT_EQ(back->nodeClass(), node.nodeClass()) << text;
    EXPECT_EQ(writeNode(*back, encoding, version), text);
}

}  // namespace

TEST_F(X3DNodeClasses, EveryClassIsMadeByItsTypeNameAndReadsBackWhatItWrites) {
    const char* types[] = {"MetadataBoolean", "MetadataDouble", "MetadataFloat", "MetadataInteger", "MetadataSet",
                           "MetadataString", "WorldInfo", "Group", "StaticGroup", "Switch", "Transform", "ClipPlane",
                           "Color", "ColorRGBA", "Coordinate", "Normal", "Appearance", "FillProperties",
                           "LineProperties", "Material", "Shape", "TwoSidedMaterial", "DirectionalLight",
                           "PointLight", "SpotLight",
                           // texturing
                           "ImageTexture", "MovieTexture", "MultiTexture", "MultiTextureCoordinate",
                           "MultiTextureTransform", "PixelTexture", "TextureCoordinate", "TextureCoordinateGenerator",
                           "TextureCoordGen", "TextureProperties", "TextureTransform",
                           // environmental sensors and effects
                           "ProximitySensor", "TransformSensor", "VisibilitySensor", "Background", "Fog",
                           "FogCoordinate", "LocalFog", "TextureBackground",
                           // shaders
                           "ComposedShader", "FloatVertexAttribute", "Matrix3VertexAttribute",
                           "Matrix4VertexAttribute", "PackagedShader", "ProgramShader", "ShaderPart", "ShaderProgram",
                           // the engine's own
                           "BlendMode", "PelkoInline", "PelkoNavigationInfo", "PelkoOctreeProperties",
                           "GeneratedShadowMap", "ProjectedTextureCoordinate", "ScreenEffect",
                           "MultiGeneratedTextureCoordinate", "Effect", "EffectPart", "ShaderTexture",
                           "RenderedTexture",
                           // 3D and cube-map textures
                           "ComposedTexture3D", "ImageTexture3D", "PixelTexture3D", "TextureCoordinate3D",
                           "TextureCoordinate4D", "TextureTransformMatrix3D", "TextureTransform3D",
                           "ComposedCubeMapTexture", "GeneratedCubeMapTexture", "ImageCubeMapTexture"};
    for (const char* type : types) {
        TX3DNodeClass c = nodesManager().nodeTypeNameToClass(type, x3d33);
        ASSERT_NE(c, nullptr) << type;
        std::unique_ptr<TX3DNode> node(c->create("N", ""));
        EXPECT_EQ(node->nodeTypeName(), type);
        expectRoundTrip(*node, xeClassic);
        expectRoundTrip(*node, xeXML);
    }

    // A light that is global by its class writes so; a graph of values reads back whole.
    std::unique_ptr<TPointLightNode> light(make<TPointLightNode>());
    EXPECT_EQ(writeNode(*light, xeClassic), "PointLight {\r\n\tglobal TRUE\r\n}\r\n");
    std::unique_ptr<TTransformNode> t(make<TTransformNode>("T"));
    t->fdRotation->setValue(vector4(0, 1, 0, 1.5f));
    auto* shape = make<TShapeNode>();
    auto* material = make<TMaterialNode>();
    material->fdDiffuseColor->setValue(vector3(1, 0, 0));
    material->fdReflDiffuse->setItems({vector3(0.5f, 0.5f, 0.5f)});
    shape->setMaterial(material);
    shape->fdShading->setValue("WIREFRAME");
    auto* meta = make<TMetadataStringNode>();
    meta->fdValue->setItems({"a", "b"});
    t->fdMetadata->setValue(meta);
    t->fdChildren->add(shape);
    t->fdChildren->add(make<TSpotLightNode>());
    expectRoundTrip(*t, xeClassic);
    expectRoundTrip(*t, xeXML);
}

TEST_F(X3DNodeClasses, SwitchChildrenAreChoiceInVrml97) {
    TX3DReaderNames reader("file:///test/", vrml97);
    std::unique_ptr<TX3DNode> node(readClassicNode("Switch { whichChoice 0 choice [ Group { } ] }", reader));
    auto* s = dynamic_cast<TSwitchNode*>(node.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fdChildren->count(), 1);
    EXPECT_NE(writeNode(*s, xeClassic, vrml97).find("choice Group"), std::string::npos);
    EXPECT_NE(writeNode(*s, xeClassic, x3d33).find("children Group"), std::string::npos);
}
