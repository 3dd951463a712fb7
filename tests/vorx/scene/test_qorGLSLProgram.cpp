#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glFixtures.h"
#include "vorx/scene/gl/qorGLSLProgram.h"

using namespace vorx;

namespace {

const char* const plainVertex =
    "attribute vec4 position;\n"
    "attribute mat4 placement;\n"
    "uniform mat4 projection;\n"
    "void main() { gl_Position = projection * placement * position; }\n";
const char* const plainFragment =
    "precision mediump float;\n"
    "uniform vec4 color;\n"
    "void main() { gl_FragColor = color; }\n";

PFNGLUSEPROGRAMPROC realUseProgram = nullptr;
PFNGLGETUNIFORMLOCATIONPROC realUniformLocation = nullptr;
PFNGLENABLEVERTEXATTRIBARRAYPROC realEnableArray = nullptr;
PFNGLDISABLEVERTEXATTRIBARRAYPROC realDisableArray = nullptr;

class GLSLProgramTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        setActiveProgram(nullptr);
        realUseProgram = saved.glUseProgram;
        realUniformLocation = saved.glGetUniformLocation;
        realEnableArray = saved.glEnableVertexAttribArray;
        realDisableArray = saved.glDisableVertexAttribArray;
        gles().glUseProgram = [](GLuint p) {
            glCalls().push_back("glUseProgram " + std::to_string(p));
            realUseProgram(p);
        };
        gles().glGetUniformLocation = [](GLuint p, const GLchar* n) {
            glCalls().push_back(std::string("glGetUniformLocation ") + n);
            return realUniformLocation(p, n);
        };
        gles().glEnableVertexAttribArray = [](GLuint i) {
            glCalls().push_back("enable " + std::to_string(i));
            realEnableArray(i);
        };
        gles().glDisableVertexAttribArray = [](GLuint i) {
            glCalls().push_back("disable " + std::to_string(i));
            realDisableArray(i);
        };
    }
    void TearDown() override {
        setActiveProgram(nullptr);
        LlvmpipeTest::TearDown();
    }
};

TEST_F(GLSLProgramTest, LinksAndFeedsUniformsAndAttributes) {
    TGLSLProgram program;
    program.attachVertexShader(plainVertex);
    program.attachFragmentShader(plainFragment);
    program.link();
    EXPECT_EQ(program.shaderIds.size(), 2u);

    glCalls().clear();
    program.useProgram();
    program.useProgram();
    EXPECT_EQ(glCallCount("glUseProgram"), 1);

    program.setUniform("color", TVector4Single{{1, 0.5f, 0, 1}}, true);
    GLfloat color[4] = {};
    gles().glGetUniformfv(program.programId, program.locateUniform("color").location, color);
    EXPECT_EQ(color[1], 0.5f);

    // A matrix attribute takes four locations; disabling turns off exactly those.
    TGLSLAttribute placement = program.locateAttribute("placement");
    ASSERT_GE(placement.location, 0);
    gles().glBindAttribLocation(program.programId, 5, "placement");
    program.link();
    placement = program.locateAttribute("placement");
    ASSERT_EQ(placement.location, 5);
    static const float matrices[16] = {};
    glCalls().clear();
    placement.enableArrayMatrix4(64, matrices);
    placement.disableArray();
    EXPECT_EQ(glCalls(), (std::vector<std::string>{"enable 5", "enable 6", "enable 7", "enable 8", "disable 5",
                                                   "disable 6", "disable 7", "disable 8"}));
    verifyNoGLError();

    EXPECT_THROW(program.locateAttribute("nothing"), EGLSLAttributeNotFound);
    EXPECT_EQ(program.locateAttributeOptional("nothing").location, -1);

    const std::string text = program.describeProgram();
    EXPECT_NE(text.find("Active uniforms:\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Name color, type FLOAT_VEC4, size 1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Name placement, type FLOAT_MAT4, size 1"), std::string::npos) << text;
}

TEST_F(GLSLProgramTest, DestroyingTheActiveProgramClearsTheRecord) {
    auto program = std::make_unique<TGLSLProgram>();
    program->attachVertexShader(plainVertex);
    program->attachFragmentShader(plainFragment);
    program->link();
    program->useProgram();
    program.reset();
    EXPECT_EQ(activeProgram(), nullptr);
    // A program made later, perhaps at the same address, is made current.
    TGLSLProgram next;
    next.attachVertexShader(plainVertex);
    next.attachFragmentShader(plainFragment);
    next.link();
    glCalls().clear();
    next.useProgram();
    EXPECT_EQ(glCalls(), std::vector<std::string>{"glUseProgram " + std::to_string(next.programId)});
}

TEST_F(GLSLProgramTest, MissingUniformsFollowTheProgramsPolicy) {
    TGLSLProgram program;
    program.attachVertexShader(plainVertex);
    program.attachFragmentShader(plainFragment);
    program.link();

    try {
        program.setUniform("absent", 1.0f);
        ADD_FAILURE() << "no exception";
    } catch (const EGLSLUniformNotFound& e) {
        EXPECT_STREQ(e.what(), "Uniform absent missing");
    }

    program.uniformMissing = TUniformMissing::umIgnore;
    glCalls().clear();
    program.setUniform("absent", 1.0f);
    EXPECT_EQ(glCalls(), std::vector<std::string>{"glGetUniformLocation absent"});

    // An error left by an earlier call is reported before the uniform is touched.
    gles().glBindTexture(0x1234, 0);
    try {
        program.setUniform("color", TVector4Single{{0, 0, 0, 1}}, true);
        ADD_FAILURE() << "no exception";
    } catch (const EOpenGLError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Set uniform: 1) Error clear\r\nOpenGL error (1280)", 0), 0u) << e.what();
    }
    // A value of the wrong type for the uniform is a GL error of that uniform.
    try {
        program.setUniform("color", 1.0f, true);
        ADD_FAILURE() << "no exception";
    } catch (const EGLSLUniformNotFound& e) {
        EXPECT_STREQ(e.what(), "Set uniform color failed: OpenGL error (1282): Operation invalid");
    }
    // With the warning check the same error is logged and work goes on.
    program.uniformErrorCheck = TUniformErrorCheck::ucWarning;
    TestWarnings warnings;
    program.setUniform("color", 1.0f);
    EXPECT_EQ(warnings.lines,
              std::vector<std::string>{"GLSL: Set uniform color failed: OpenGL error (1282): Operation invalid"});
    program.uniformMissing = TUniformMissing::umWarning;
    program.setUniform("absent", 1.0f);
    EXPECT_EQ(warnings.lines.back(), "GLSL: Uniform absent missing");
}

TEST_F(GLSLProgramTest, ABrokenFragmentShaderRaisesTheDriversLog) {
    TGLSLProgram program;
    program.attachVertexShader(plainVertex);
    try {
        program.attachFragmentShader("void main() { gl_FragColor = undeclared; }\n");
        ADD_FAILURE() << "no exception";
    } catch (const EGLSLShaderCompileError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Fragment shader: compile failed:\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("undeclared"), std::string::npos) << text;
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
    EXPECT_EQ(program.shaderIds.size(), 1u);

    // Blank parts make no shader object.
    program.attachShaderParts(TShaderType::stFragment, {"  ", "\r\n", ""});
    EXPECT_EQ(program.shaderIds.size(), 1u);
    // Without a fragment shader the program does not link.
    EXPECT_THROW(program.link(), EGLSLProgramLinkError);
    // Mesa's GL ES 3.1 has no geometry shaders.
    if (!activeGLVersion()->versionAtLeast(3, 2)) {
        EXPECT_THROW(program.attachShader(TShaderType::stGeometry, "void main() {}"), EGLSLShaderCompileError);
    }
}

}  // namespace
