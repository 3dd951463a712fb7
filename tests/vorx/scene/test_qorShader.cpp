#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "glFixtures.h"
#include "logCapture.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"

using namespace vorx;

namespace {

std::string joinedSource(const TShader& shader) {
    std::string t;
    for (TShaderType type : {TShaderType::stVertex, TShaderType::stFragment}) {
        t += "==== " + std::string(shaderTypeName(type)) + "\n";
        for (const std::string& part : shader.source()[type]) t += part + "\n----\n";
    }
    return t;
}

const char* const textureApplyPlug =
    "void Plug_texture_apply(inout vec4 fragment_color, const in vec3 normal)\n"
    "{\n  fragment_color.rgb *= 0.5;\n}\n";
const char* const eyeSpacePlug =
    "void Plug_vertex_eye_space(const in vec4 vertex_eye, const in vec3 normal_eye)\n{\n}\n";
const char* const lightPlug =
    "void Plug_add_light_contribution(inout vec4 color, const in vec4 vertex_eye, const in vec3 normal_eye,\n"
    "  const in float shininess, const in vec4 color_per_vertex)\n"
    "{\n  color.rgb += vec3(0.1) * max(dot(normal_eye, vec3(0.0, 0.0, 1.0)), 0.0);\n}\n";

// Links the shader's code; a failure shows the whole source and the driver's log.
void expectLinks(TShader& shader, const std::string& what) {
    TGLSLProgram program;
    try {
        shader.linkProgram(program, what);
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what() << "\n" << joinedSource(shader);
    }
}

// A composed shader of the parts, each a part type (stVertex, stFragment) and its text.
TComposedShaderNode* composedShader(std::initializer_list<std::pair<int32_t, const char*>> parts) {
    auto* composed = new TComposedShaderNode("", "");
    for (const auto& [type, text] : parts) {
        auto* part = new TShaderPartNode("", "");
        part->setType(type);
        part->setContents(text);
        composed->fdParts->add(part);
    }
    return composed;
}

class ShaderTest : public LlvmpipeTest {
protected:
    void TearDown() override {
        setActiveProgram(nullptr);
        LlvmpipeTest::TearDown();
    }
};

TEST_F(ShaderTest, EveryGeneratedVariantCompilesAndLinks) {
    TestWarnings warnings;
    TShader shader;
    for (int phong = 0; phong < 2; ++phong)
        for (int lit = 0; lit < 2; ++lit)
            for (int perVertex = 0; perVertex < 2; ++perVertex)
                for (int alphaTest = 0; alphaTest < 2; ++alphaTest)
                    for (int plugs = 0; plugs <= 2; ++plugs) {
                        const std::string what = std::string(phong ? "Phong" : "Gouraud") + (lit ? " lit" : " unlit") +
                                                 (perVertex ? " per-vertex" : "") + (alphaTest ? " alpha-test" : "") +
                                                 " plugs " + std::to_string(plugs);
                        shader.resetShader();
                        shader.setShadingTemplates(phong);
                        if (lit) shader.enableLighting();
                        if (perVertex) shader.enableColorPerVertex();
                        if (alphaTest) shader.enableAlphaTest();
                        if (plugs >= 1) shader.plug(TShaderType::stFragment, textureApplyPlug);
                        if (plugs >= 2) shader.plug(TShaderType::stVertex, eyeSpacePlug);
                        if (lit) shader.plug(phong ? TShaderType::stFragment : TShaderType::stVertex, lightPlug);
                        expectLinks(shader, what);
                    }
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];

    TGLSLProgram fallback;
    shader.linkFallbackProgram(fallback);
    EXPECT_EQ(fallback.uniformMissing, TUniformMissing::umIgnore);
}

TEST_F(ShaderTest, TwoFunctionsForOneSlotAreNumberedAndCalledInOrder) {
    TestWarnings warnings;
    TShader shader;
    shader.setShadingTemplates(true);
    shader.plug(TShaderType::stFragment,
                "void Plug_texture_apply(inout vec4 c, const in vec3 n) { c.r = 1.0; }\n"
                "void Plug_texture_apply(inout vec4 c, const in vec3 n) { c.g = 1.0; }\n");
    const auto& fragment = shader.source()[TShaderType::stFragment];
    ASSERT_EQ(fragment.size(), 2u);
    EXPECT_NE(fragment[0].find("plugged_0_texture_apply(fragment_color, normal_eye_fragment);\r\n"
                               "plugged_1_texture_apply(fragment_color, normal_eye_fragment);\r\n"
                               "/* Slot: texture_apply (fragment_color, normal_eye_fragment) */"),
              std::string::npos)
        << fragment[0];
    EXPECT_NE(fragment[0].find("#ifndef plugged_0_texture_apply_defined\r\n#define plugged_0_texture_apply_defined\r\n"
                               "void plugged_0_texture_apply(inout vec4 c, const in vec3 n);\r\n#endif\r\n"),
              std::string::npos);
    EXPECT_EQ(fragment[1],
              "void plugged_0_texture_apply(inout vec4 c, const in vec3 n) { c.r = 1.0; }\n"
              "void plugged_1_texture_apply(inout vec4 c, const in vec3 n) { c.g = 1.0; }\n");
    EXPECT_TRUE(warnings.lines.empty());
    expectLinks(shader, "two functions");

    // A slot that no part offers warns once; the function is still added.
    shader.resetShader();
    shader.setShadingTemplates(false);
    shader.plug(TShaderType::stFragment, "void Plug_nowhere(inout vec4 c) { }\n");
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"X3d: PH name nowhere undeclared (in shader Fragment)"});
    EXPECT_EQ(shader.source()[TShaderType::stFragment].size(), 2u);
    EXPECT_NE(shader.source()[TShaderType::stFragment][1].find("void plugged_0_nowhere("), std::string::npos);

    // Nothing is plugged into a stage without code.
    shader.plug(TShaderType::stGeometry, "void Plug_x(int a) {}");
    EXPECT_TRUE(shader.source()[TShaderType::stGeometry].empty());
}

TEST_F(ShaderTest, EffectsArePluggedAndABrokenPieceRaisesTheDriversMessage) {
    TestWarnings warnings;
    auto effect = std::make_unique<TEffectNode>("", "");
    auto* part = new TEffectPartNode("", "");
    part->setShaderType(stFragment);
    part->setContents("void Plug_fragment_end(inout vec4 c) { c = undeclaredThing; }\n");
    effect->fdParts->add(part);

    TShader shader;
    shader.setShadingTemplates(true);
    const TShaderHash before = shader.codeHash();
    shader.resetShader();
    shader.setShadingTemplates(true);
    shader.enableAppearanceEffects({effect.get()});
    EXPECT_TRUE(shader.requiresShaders);
    EXPECT_FALSE(shader.codeHash() == before);

    TGLSLProgram program;
    try {
        shader.linkProgram(program, "broken");
        ADD_FAILURE() << "no exception";
    } catch (const EGLSLShaderCompileError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Fragment shader: compile failed:\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("undeclaredThing"), std::string::npos) << text;
    }
    EXPECT_EQ(shader.uniformNodes, std::vector<TX3DNode*>{effect.get()});

    // A disabled effect plugs nothing.
    effect->fdEnabled->setValue(false);
    shader.resetShader();
    shader.setShadingTemplates(true);
    shader.enableAppearanceEffects({effect.get()});
    expectLinks(shader, "disabled effect");
    EXPECT_TRUE(warnings.lines.empty());
}

// A texture's effect sees the texture's colour at its own slot; its function is declared in the
// main code and joins the shape's code after the template.
TEST_F(ShaderTest, ATexturesEffectIsPluggedAtItsColour) {
    TestWarnings warnings;
    auto texture = std::make_unique<TShaderTextureNode>("", "");
    auto* effect = new TEffectNode("", "");
    auto* part = new TEffectPartNode("", "");
    part->setShaderType(stFragment);
    part->setContents("void Plug_texture_color(inout vec4 c, const in vec4 coord) { c = vec4(0.0, coord.s, 0.0, 1.0); }\n");
    effect->fdParts->add(part);
    texture->fdEffects->add(effect);

    TShader shader;
    shader.setShadingTemplates(false);
    shader.enableTexture(0, TTextureShader::ttNone, texture.get(), TTextureCombine{});
    expectLinks(shader, "texture effect");
    const auto& fragment = shader.source()[TShaderType::stFragment];
    ASSERT_EQ(fragment.size(), 2u) << joinedSource(shader);
    EXPECT_NE(fragment[0].find("texture_color = vec4(1.0, 0.0, 1.0, 1.0);\r\n"
                               "plugged_0_texture_color(texture_color, qor_TexCoord0);\r\n"
                               "/* Slot: texture_color (texture_color, qor_TexCoord0) */"),
              std::string::npos)
        << fragment[0];
    EXPECT_LT(fragment[0].find("void plugged_0_texture_color("), fragment[0].find("void main"));
    EXPECT_EQ(fragment[1].rfind("void plugged_0_texture_color(", 0), 0u) << fragment[1];
    EXPECT_EQ(shader.uniformNodes, std::vector<TX3DNode*>{effect});
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
}

// A piece may declare its functions before it defines them. The slot's own declaration stands
// in for the piece's prototype of the plugged function: GLSL ES takes one prototype a function,
// in the templates and in a composed shader that offers slots alike.
TEST_F(ShaderTest, PiecesWithPrototypesCompile) {
    TestWarnings warnings;
    const std::string piece =
        "void Plug_texture_apply(inout vec4 fragment_color, const in vec3 normal);\n"
        "float darker(const in float v);\n"
        "void Plug_texture_apply(inout vec4 fragment_color, const in vec3 normal)\n"
        "{\n  fragment_color.rgb *= darker(0.5);\n}\n"
        "float darker(const in float v) { return v * 0.5; }\n";
    auto effect = std::make_unique<TEffectNode>("", "");
    auto* part = new TEffectPartNode("", "");
    part->setShaderType(stFragment);
    part->setContents(piece);
    effect->fdParts->add(part);
    for (const bool phong : {false, true}) {
        TShader shader;
        shader.setShadingTemplates(phong);
        shader.enableAppearanceEffects({effect.get()});
        expectLinks(shader, phong ? "Phong effect" : "Gouraud effect");
        const std::string& own = shader.source()[TShaderType::stFragment].back();
        EXPECT_EQ(own.find("plugged_0_texture_apply(inout vec4 fragment_color, const in vec3 normal);"),
                  std::string::npos) << own;
        EXPECT_NE(own.find("float darker(const in float v);"), std::string::npos) << own;
    }

    TMFNodeShaders shaders(nullptr, true, "shaders");
    auto* composed =
        composedShader({{stVertex, "attribute vec4 qor_Vertex;\nvoid main() { gl_Position = qor_Vertex; }\n"},
                        {stFragment,
                         "precision mediump float;\n/* Slot-declarations */\nvoid main() {\n"
                         "  vec4 fragment_color = vec4(1.0);\n  vec3 normal_eye_fragment = vec3(0.0);\n"
                         "  /* Slot: texture_apply (fragment_color, normal_eye_fragment) */\n"
                         "  gl_FragColor = fragment_color;\n}\n"}});
    shaders.add(composed);
    TShader adopted;
    adopted.setShadingTemplates(true);
    TComposedShaderNode* selected = nullptr;
    ASSERT_TRUE(adopted.selectComposedShader(&shaders, selected));
    adopted.enableAppearanceEffects({effect.get()});
    expectLinks(adopted, "composed shader with an effect");
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
}

TEST_F(ShaderTest, AComposedShaderWithoutCodeIsShaderMissing) {
    TMFNodeShaders shaders(nullptr, true, "shaders");
    auto* composed = new TComposedShaderNode("", "");
    composed->fdLanguage->setValue("GLSL");
    shaders.add(composed);
    TShader shader;
    shader.setShadingTemplates(false);
    TComposedShaderNode* selected = nullptr;
    ASSERT_TRUE(shader.selectComposedShader(&shaders, selected));
    EXPECT_EQ(selected, composed);
    EXPECT_FALSE(shader.warnMissingPlugs);
    TGLSLProgram program;
    try {
        shader.linkProgram(program, "composed");
        ADD_FAILURE() << "no exception";
    } catch (const EGLSLError& e) {
        EXPECT_STREQ(e.what(), "Shader missing");
    }
}

TEST_F(ShaderTest, AGLSLComposedShaderReplacesTheTemplates) {
    TestWarnings warnings;
    TMFNodeShaders shaders(nullptr, true, "shaders");
    auto* other = new TComposedShaderNode("", "");
    other->fdLanguage->setValue("CG");
    shaders.add(other);
    auto* composed =
        composedShader({{stVertex, "attribute vec4 qor_Vertex;\nvoid main() { gl_Position = qor_Vertex; }\n"},
                        {stFragment, "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n"},
                        {stFragment, ""}});
    shaders.add(composed);

    TShader shader;
    shader.setShadingTemplates(true);
    TComposedShaderNode* selected = nullptr;
    ASSERT_TRUE(shader.selectComposedShader(&shaders, selected));
    EXPECT_EQ(selected, composed);
    EXPECT_EQ(shader.source()[TShaderType::stVertex].size(), 1u);
    EXPECT_EQ(shader.source()[TShaderType::stFragment].size(), 1u);
    EXPECT_EQ(shader.uniformNodes, std::vector<TX3DNode*>{composed});
    // Without the templates' slots a plug is appended without a warning.
    shader.plug(TShaderType::stFragment, "void Plug_texture_apply(inout vec4 c, const in vec3 n) {}\n");
    EXPECT_EQ(shader.source()[TShaderType::stFragment].size(), 2u);
    expectLinks(shader, "composed");
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
}

// A lit shape's own shader is told so by LIT, which goes after a leading #version line.
TEST_F(ShaderTest, AnAdoptedShaderGetsLitAfterItsVersionLine) {
    TestWarnings warnings;
    TMFNodeShaders shaders(nullptr, true, "shaders");
    auto* composed = composedShader(
        {{stVertex, "#version 100\nattribute vec4 qor_Vertex;\nvoid main() { gl_Position = qor_Vertex; }\n"},
         {stFragment,
          "#version 100\nprecision mediump float;\n"
          "void main() {\n#ifdef LIT\n  gl_FragColor = vec4(1.0);\n#endif\n}\n"}});
    shaders.add(composed);
    TShader shader;
    shader.setShadingTemplates(false);
    shader.enableLighting();
    TComposedShaderNode* selected = nullptr;
    ASSERT_TRUE(shader.selectComposedShader(&shaders, selected));
    expectLinks(shader, "lit composed");
    for (TShaderType type : {TShaderType::stVertex, TShaderType::stFragment})
        EXPECT_EQ(shader.source()[type][0].rfind("#version 100\n#define LIT\r\n", 0), 0u) << shader.source()[type][0];
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
}

TEST_F(ShaderTest, TheLoggedCodeReadsAsAComposedShader) {
    LogCapture log;
    glesLibraries().logShaderSources = true;
    TShader shader;
    shader.setShadingTemplates(false);
    shader.enableAlphaTest();
    expectLinks(shader, "Box \"1\"");
    glesLibraries().logShaderSources = false;
    const std::string text = log.text();
    EXPECT_NE(text.find("# Shader for shape Box \"1\"\r\nshaders ComposedShader {\r\n  language \"GLSL\"\r\n  parts [\r\n"
                        "    ShaderPart { type \"VERTEX\" url \"data:text/plain,/* Gouraud shading: vertex */"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ShaderPart { type \"FRAGMENT\" url \"data:text/plain,"), std::string::npos);
    EXPECT_NE(text.find("/* ALREADY-PROCESSED-Slot: fragment_end (gl_FragColor) */"), std::string::npos);
    EXPECT_NE(text.find("/* ALREADY-PROCESSED-Slot-declarations */"), std::string::npos);
    EXPECT_EQ(text.find("/* Slot:"), std::string::npos);
    EXPECT_NE(text.find("  ]\r\n}"), std::string::npos);
}

TEST(ShaderHash, IsStableAndEveryInputChangesIt) {
    TShader shader;
    shader.setShadingTemplates(false);
    const TShaderHash base = shader.codeHash();
    EXPECT_EQ(shader.codeHash(), base);
    shader.shadowSampling = 3;  // enters only at the first read
    EXPECT_EQ(shader.codeHash(), base);

    auto effect = std::make_unique<TEffectNode>("", "");
    const std::vector<std::pair<const char*, std::function<void(TShader&)>>> inputs = {
        {"phong", [](TShader& s) { s.setShadingTemplates(true); }},
        {"lighting", [](TShader& s) { s.enableLighting(); }},
        {"colour per vertex", [](TShader& s) { s.enableColorPerVertex(); }},
        {"alpha test", [](TShader& s) { s.enableAlphaTest(); }},
        {"bump mapping", [](TShader& s) { s.enableBumpMapping(TBumpMapping::bmBasic, 1, false, 0.01f, 0); }},
        {"fog", [](TShader& s) { s.enableFog(0, 0, TVector3Single{}, 0, 1); }},
        {"fog settings", [](TShader& s) { s.enableFogSettings(0, 1, 0, 1); }},
        {"effects", [&](TShader& s) { s.enableAppearanceEffects({effect.get()}); }},
        {"shadow sampling", [](TShader& s) { s.shadowSampling = 1; }},
    };
    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        TShader other;
        if (std::string(name) != "phong") other.setShadingTemplates(false);
        input(other);
        EXPECT_FALSE(other.codeHash() == base) << other.codeHash().hashText();
    }

    TShaderHash h;
    h.addString("abcde", 2);
    EXPECT_EQ(h.sum, int32_t(0x64636261u * 2u + 0x65u * 2u));
    EXPECT_EQ(h.xorValue, int32_t(0x64636261u ^ 0x65u));
    EXPECT_EQ(h.hashText(), std::to_string(h.sum) + "/" + std::to_string(h.xorValue));
}

// Draws the square -1 .. 1 with a generated unlit program in the given colour; the pixel read.
std::array<uint8_t, 4> drawUnlit(TShader& shader, const TVector4Single& color) {
    TGLSLProgram program;
    shader.linkProgram(program, "square");
    program.useProgram();
    program.setUniform("qor_ModelViewMatrix", identityMatrix4Single);
    program.setUniform("qor_ProjectionMatrix", identityMatrix4Single);
    program.setUniform("qor_UnlitColor", color);
    static const float corners[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
    TGLSLAttribute vertex = program.locateAttribute("qor_Vertex");
    vertex.enableArrayVector4(0, corners);
    gles().glClearColor(0, 0, 1, 1);
    gles().glClear(GL_COLOR_BUFFER_BIT);
    gles().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    vertex.disableArray();
    std::array<uint8_t, 4> p{};
    gles().glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    TGLSLProgram::unuseProgram();
    return p;
}

TEST_F(ShaderTest, TheAlphaTestDropsFragmentsBelowOneHalf) {
    gles().glViewport(0, 0, 64, 64);
    for (bool phong : {false, true}) {
        SCOPED_TRACE(phong);
        TShader shader;
        shader.setShadingTemplates(phong);
        shader.enableAlphaTest();
        EXPECT_EQ(drawUnlit(shader, TVector4Single{{1, 0, 0, 0.49f}}), (std::array<uint8_t, 4>{0, 0, 255, 255}));
        shader.resetShader();
        shader.setShadingTemplates(phong);
        shader.enableAlphaTest();
        EXPECT_EQ(drawUnlit(shader, TVector4Single{{1, 0, 0, 0.5f}}), (std::array<uint8_t, 4>{255, 0, 0, 128}));
    }
    verifyNoGLError();
}

}  // namespace

// A piece whose parameters hold slot comments: each plugged function must not carry a slot into
// the code, or every later function would double the calls. The source grows with the piece.
TEST(ShaderPlugging, SlotCommentsInAPieceDoNotMultiplySlots) {
    std::string piece;
    for (int i = 0; i < 12; ++i)
        piece += "void Plug_lighting_apply(inout vec4 c /* Slot: lighting_apply /* Slot: lighting_apply x */) {}\n";
    TShader shader;
    shader.setShadingTemplates(true);
    const auto sourceSize = [&] {
        size_t n = 0;
        for (TShaderType t : {TShaderType::stVertex, TShaderType::stGeometry, TShaderType::stFragment})
            for (const std::string& part : shader.source()[t]) n += part.size();
        return n;
    };
    const size_t before = sourceSize();
    shader.plug(TShaderType::stFragment, piece);
    EXPECT_LE(sourceSize(), before + 8 * piece.size());
}
