// Shape programs on llvmpipe: the standard uniforms found once after linking, and the user
// fields of a ComposedShader set as uniforms and followed through routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "glFixtures.h"
#include "vorx/scene/gl/qorShapeGLSLProgram.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

const char* const tintVertex =
    "attribute vec4 qor_Vertex;\nuniform mat4 qor_ModelViewMatrix;\n"
    "void main() { gl_Position = qor_ModelViewMatrix * qor_Vertex; }\n";
const char* const tintFragment =
    "precision mediump float;\nuniform vec4 tint;\nuniform float weights[2];\nuniform sampler2D picture;\n"
    "void main() { gl_FragColor = tint * (weights[0] + weights[1]) + texture2D(picture, vec2(0.5)); }\n";

const char* const shaderScene =
    "#X3D V3.3 utf8\nPROFILE Interchange\n"
    "DEF M Material { diffuseColor 0 0 1 }\n"
    "Shape { appearance Appearance { shaders DEF S ComposedShader {\n"
    "  inputOutput SFColor tint 1 0.5 0\n"
    "  inputOutput MFFloat weights [ 0.25 0.5 ]\n"
    "  inputOutput SFColor absent 0 0 0\n"
    "  initializeOnly SFString label \"x\"\n"
    "  initializeOnly SFNode picture ImageTexture { }\n"
    "} } }\n"
    "ROUTE M.diffuseColor_changed TO S.set_tint\n"
    "ROUTE M.emissiveColor_changed TO S.set_absent\n";

class ShapeProgramTest : public LlvmpipeTest {
protected:
    void TearDown() override {
        setActiveProgram(nullptr);
        LlvmpipeTest::TearDown();
    }
    static TVector4Single uniformVec4(TGLSLProgram& p, const char* name) {
        TVector4Single v{};
        gles().glGetUniformfv(p.programId, gles().glGetUniformLocation(p.programId, name), &v[0]);
        return v;
    }
};

TEST_F(ShapeProgramTest, StandardUniformsAndAttributesAreFoundOnce) {
    TShapeGLSLProgram program;
    program.attachVertexShader(tintVertex);
    program.attachFragmentShader("precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    program.link();
    EXPECT_NE(program.uniformModelViewMatrix.location, -1);
    EXPECT_NE(program.attributeVertex.location, -1);
    // What the code lacks stays at -1, and setting it does nothing.
    EXPECT_EQ(program.uniformUnlitColor.location, -1);
    EXPECT_EQ(program.attributeNormal.location, -1);
    program.useProgram();
    program.uniformUnlitColor.setValue(TVector4Single{1, 1, 1, 1});
}

TEST_F(ShapeProgramTest, UserFieldsBecomeUniformsAndFollowRoutes) {
    auto root = readClassicText(shaderScene);
    ASSERT_NE(root, nullptr);
    auto* material = dynamic_cast<TMaterialNode*>(root->fdChildren->item(0));
    TX3DNode* shader = root->findNode(nodeClassOf<TComposedShaderNode>(), "S", false);
    ASSERT_TRUE(material && shader);

    TestWarnings warnings;
    auto program = std::make_unique<TFieldObservingGLSLProgram>();
    program->attachVertexShader(tintVertex);
    program->attachFragmentShader(tintFragment);
    program->link();
    program->bindNodeFields({shader}, true);

    EXPECT_EQ(uniformVec4(*program, "tint"), (TVector4Single{1, 0.5f, 0, 1}));
    float secondWeight = 0;
    gles().glGetUniformfv(program->programId, gles().glGetUniformLocation(program->programId, "weights[1]"),
                          &secondWeight);
    EXPECT_EQ(secondWeight, 0.5f);
    EXPECT_EQ(activeProgram(), nullptr);
    // The SFNode field is kept for texture binding, not set as a uniform.
    ASSERT_EQ(program->nodeFields.size(), 1u);
    EXPECT_EQ(program->nodeFields[0]->name(), "picture");
    const std::vector<std::string> atLink = {"X3d: Uniform absent missing", "X3d: Unsupported: SetUniform(SFString)"};
    EXPECT_EQ(warnings.lines, atLink);
    // tint, weights and absent are observed; the initializeOnly string is not.
    EXPECT_EQ(program->observedEvents.size(), 3u);

    TSFColor green(nullptr, false, "", vector3(0, 1, 0));
    material->fdDiffuseColor->eventIn()->send(&green, TX3DTime{1, 0});
    EXPECT_EQ(uniformVec4(*program, "tint"), (TVector4Single{0, 1, 0, 1}));

    // The missing uniform warns again on its first change and is then no longer observed.
    warnings.lines.clear();
    material->fdEmissiveColor->eventIn()->send(&green, TX3DTime{2, 0});
    material->fdEmissiveColor->eventIn()->send(&green, TX3DTime{3, 0});
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"X3d: Uniform absent missing"});
    EXPECT_EQ(program->observedEvents.size(), 2u);

    // A freed program hears nothing more.
    program.reset();
    TSFColor red(nullptr, false, "", vector3(1, 0, 0));
    material->fdDiffuseColor->eventIn()->send(&red, TX3DTime{4, 0});
    EXPECT_EQ(warnings.lines.size(), 1u);
}

}  // namespace
