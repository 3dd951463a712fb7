// Environmental sensors, backgrounds and fog; shader parts finding their source and the
// CommonSurfaceShader's material answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/tempFolder.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorStreams.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "x3dSceneRecorder.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DEnvironment : public X3DNodesTest {
protected:
    Warnings warnings;
};

TEST_F(X3DEnvironment, VisibilitySensorBoxAndActivity) {
    auto s = std::make_unique<TVisibilitySensorNode>("", "");
    s->fdCenter->setValue(vector3(1, 2, 3));
    TBox3D b = s->box();
    EXPECT_EQ(b.data[0], vector3(1, 2, 3));
    EXPECT_EQ(b.data[1], vector3(1, 2, 3));

    s->fdSize->setValue(vector3(-1, 2, 2));
    EXPECT_TRUE(s->box().isEmpty());
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|All VisibilitySensor.size components must be >= 0"});
    s->fdSize->setValue(vector3(1, 2, 2));
    b = s->box();
    EXPECT_EQ(b.data[1][0] - b.data[0][0], 1);

    std::vector<std::string> sent;
    const auto record = [&](const char* what) {
        return [&sent, what](TX3DEvent*, TX3DField*, const TX3DTime&) { sent.push_back(what); };
    };
    auto onActive = record("isActive"), onEnter = record("enterTime"), onExit = record("exitTime");
    using F = decltype(onActive);
    const auto handler = [](F& f) {
        return TX3DEventReceive{[](void* self, TX3DEvent* e, TX3DField* v, const TX3DTime& t) {
                                    (*static_cast<F*>(self))(e, v, t);
                                },
                                &f};
    };
    s->eventIsActive->addNotification(handler(onActive));
    s->eventEnterTime->addNotification(handler(onEnter));
    s->eventExitTime->addNotification(handler(onExit));
    s->setIsActive(true, {5, 0});
    s->setIsActive(true, {6, 0});
    s->setIsActive(false, {7, 0});
    EXPECT_EQ(sent, (std::vector<std::string>{"isActive", "enterTime", "isActive", "exitTime"}));
}

TEST_F(X3DEnvironment, FogTypesAndBackgroundSides) {
    auto fog = std::make_unique<TFogNode>("", "");
    const std::pair<const char*, TFogType> types[] = {
        {"LINEAR", ftLinear}, {"EXPONENTIAL", ftExponential}, {"linear", ftLinear}, {"", ftLinear}};
    for (const auto& [text, type] : types) {
        fog->fdFogType->setValue(text);
        warnings.clear();
        EXPECT_EQ(fog->fogTypeValue(), type) << text;
        EXPECT_EQ(warnings.list.size(), type == ftLinear && std::string(text) != "LINEAR" ? 1u : 0u) << text;
    }
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|Unknown fogtype: "});

    auto bg = std::make_unique<TBackgroundNode>("", "file:///models/");
    EXPECT_EQ(bg->textureForSide(bsFront), nullptr);
    bg->fdFrontUrl->setItems({"front.png", "front.jpg"});
    std::unique_ptr<TAbstractTextureNode> front(bg->textureForSide(bsFront));
    auto* image = dynamic_cast<TImageTextureNode*>(front.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fdUrl->items()[1], "front.jpg");
    EXPECT_EQ(image->baseUrl, "file:///models/");
    EXPECT_THROW(bg->textureForSide(6), EInternalError);

    auto tbg = std::make_unique<TTextureBackgroundNode>("", "");
    EXPECT_EQ(tbg->textureForSide(bsTop), nullptr);
    auto* top = new TPixelTextureNode("", "");
    tbg->fdTopTexture->setValue(top);
    EXPECT_EQ(tbg->textureForSide(bsTop), top);
    EXPECT_THROW(tbg->textureForSide(-1), EInternalError);
}

class ViewScene : public RecordingScene {
public:
    int lookChanges = 0;
    void visibleChangeHere(bool, bool lookChanged) override { lookChanges += lookChanged; }
};

TEST_F(X3DEnvironment, BindingAFogOrBackgroundGoesToTheSceneAndChangesTheLook) {
    ViewScene scene;
    auto fog = std::make_unique<TFogNode>("F", "");
    auto bg = std::make_unique<TBackgroundNode>("B", "");
    fog->eventSet_bind->send(true, {1, 0});  // no scene: nothing
    fog->scene = bg->scene = &scene;
    fog->eventSet_bind->send(true, {1, 1});
    bg->eventSet_bind->send(false, {1, 2});
    EXPECT_EQ(scene.binds, (std::vector<std::string>{"F bound", "B unbound"}));
    EXPECT_EQ(scene.lookChanges, 2);
}

TEST_F(X3DEnvironment, GroupsTakeTheirLastLocalFogIntoTheState) {
    auto root = readClassicText(
        "#X3D V3.2 utf8\nGroup { children [ DEF A LocalFog { } DEF B LocalFog { } Shape { } ] }\n"
        "Shape { }\n");
    std::vector<TX3DNode*> fogs;
    root->traverse(nodeClassOf<TShapeNode>(), [&](TX3DNode*, TTraverseStateStack& stack, TTraversalParentLink*,
                                                  bool&) -> void* {
        fogs.push_back(stack.top().localFog);
        return nullptr;
    });
    ASSERT_EQ(fogs.size(), 2u);
    ASSERT_NE(fogs[0], nullptr);
    EXPECT_EQ(fogs[0]->name, "B");
    EXPECT_EQ(fogs[1], nullptr);
}

// ---- shaders -------------------------------------------------------------------------------------

TEST_F(X3DEnvironment, ShaderPartContents) {
    const trevix::testing::TempFolder dir;
    {
        TFileStream f(dir / "valid.glsl", fmCreate);
        f.writeBuffer("void main() {}", 14);
    }
    struct Case {
        std::vector<std::string> url;
        std::string contents;
        size_t warnings;
    };
    const Case cases[] = {
        {{"void main()\n{ }"}, "void main()\n{ }", 0},
        {{"data:text/plain,x"}, "x", 0},
        {{"missing.glsl", "valid.glsl"}, "void main() {}", 1},
        {{"missing.glsl"}, "", 1},
        {{}, "", 0},
    };
    for (const Case& c : cases) {
        auto part = std::make_unique<TShaderPartNode>("", "file://" + dir.path());
        part->fdUrl->setItems(c.url);
        warnings.clear();
        EXPECT_EQ(part->contents(), c.contents);
        EXPECT_EQ(warnings.list.size(), c.warnings);
        if (c.warnings) {
            EXPECT_NE(warnings.list[0].find("shader source"), std::string::npos) << warnings.list[0];
        }
    }

    // setContents needs no reading; a new url through the events reads again.
    auto part = std::make_unique<TShaderPartNode>("", "");
    part->setContents("abc");
    EXPECT_EQ(part->fdUrl->items().count(), 1);
    EXPECT_EQ(part->fdUrl->items()[0], "data:text/plain,abc");
    EXPECT_EQ(part->contents(), "abc");
    RecordingScene scene;
    part->scene = &scene;
    sendText(*part->fdUrl, "\"data:text/plain,def\"");
    EXPECT_EQ(part->contents(), "def");
}

TEST_F(X3DEnvironment, ShaderFilesKeepTheirEnumsUniformsAndSourceText) {
    auto root = readXmlText(
        "<X3D version='3.2' profile='Full'><Scene><Shape><Appearance><ComposedShader language='GLSL'>"
        "<field name='k' type='SFFloat' accessType='inputOutput' value='2'/>"
        "<ShaderPart type='GEOMETRY'><![CDATA[void main()\n{}]]></ShaderPart></ComposedShader>"
        "</Appearance></Shape></Scene></X3D>");
    auto* shape = dynamic_cast<TShapeNode*>(root->fdChildren->item(0));
    ASSERT_NE(shape, nullptr);
    TMFNodeShaders* shaders = shape->appearance()->shaders();
    TComposedShaderNode* shader = shaders->getShader(0);
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->fieldOrEvent("k"), nullptr);
    auto* part = dynamic_cast<TShaderPartNode*>(shader->fdParts->item(0));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->type(), stGeometry);
    EXPECT_EQ(part->contents(), "void main()\n{}");
    shader->fdLanguage->setValue("CG");
    EXPECT_EQ(shaders->getShader(0), nullptr);
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
}

TEST_F(X3DEnvironment, CommonSurfaceShaderAnswersAsAMaterialAndGivesTheMainTexture) {
    EXPECT_EQ(nodesManager().nodeTypeNameToClass("CommonSurfaceShader", x3d33), nullptr);
    auto* shader = new TCommonSurfaceShaderNode("", "");
    shader->fdAlphaFactor->setValue(0.25f);
    shader->fdShininessFactor->setValue(2);
    shader->fdDiffuseFactor->setValue(vector3(0.5f, 0.5f, 0.5f));
    shader->fdTransmissionFactor->setValue(vector3(0.5f, 1, 0));
    TCommonSurfaceShaderInfo* info = shader->materialInfo();
    EXPECT_EQ(info, shader->materialInfo());
    EXPECT_FLOAT_EQ(info->transparency(), 0.75f);
    EXPECT_EQ(shader->shininessExp(), 128);
    EXPECT_EQ(info->shininessExp(), 128);
    EXPECT_EQ(info->transDiffuse(), vector3(0.25f, 0.5f, 0));
    EXPECT_EQ(info->reflSpecularExp(), 1000000);
    EXPECT_EQ(shader->fieldsCount(), 2 + 9 * 5 + 6 + 4 + 9 + 6);  // nine lighting terms, displacement, multi, normal, rest

    auto appearance = std::make_unique<TAppearanceNode>("", "");
    auto* texture = new TImageTextureNode("", "");
    appearance->fdTexture->setValue(texture);
    EXPECT_EQ(appearance->mainTexture(), texture);
    appearance->fdShaders->add(shader);
    EXPECT_EQ(appearance->commonSurfaceShader(), shader);
    EXPECT_EQ(appearance->mainTexture(), nullptr);
    auto* diffuse = new TImageTextureNode("", "");
    shader->fdDiffuseTexture->setValue(diffuse);
    EXPECT_EQ(appearance->mainTexture(), diffuse);
    auto* multi = new TImageTextureNode("", "");
    shader->fdMultiDiffuseAlphaTexture->setValue(multi);
    EXPECT_EQ(appearance->mainTexture(), multi);
}

}  // namespace
