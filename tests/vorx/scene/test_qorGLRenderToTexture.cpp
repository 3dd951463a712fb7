#include <gtest/gtest.h>

#include <array>
#include <string>

#include "glFixtures.h"
#include "vorx/scene/gl/qorGLRenderToTexture.h"
#include "vorx/scene/gl/qorGLSLProgram.h"

using namespace vorx;

namespace {

using TPixel = std::array<uint8_t, 4>;

TPixel readPixel(int x, int y) {
    TPixel p{};
    gles().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// Draws the square -1 .. 1 with a program whose vertex shader passes position through.
void drawSquare(TGLSLProgram& program) {
    static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    TGLSLAttribute position = program.locateAttribute("position");
    position.enableArrayVector2(0, corners);
    gles().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    position.disableArray();
}

const char* const squareVertex =
    "attribute vec2 position;\n"
    "varying vec2 texCoord;\n"
    "void main() { texCoord = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";

class RenderToTextureTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        setActiveProgram(nullptr);
        gles().glGenTextures(1, &texture);
        gles().glBindTexture(GL_TEXTURE_2D, texture);
        gles().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    void TearDown() override {
        if (texture) gles().glDeleteTextures(1, &texture);
        setActiveProgram(nullptr);
        LlvmpipeTest::TearDown();
    }

    // Pass one draws a colour into the lower-left 16 x 16 through the rendering; pass two samples
    // the texture onto the whole pixel buffer.
    void drawThroughTexture(TGLRenderToTexture& rendering) {
        TGLSLProgram colored;
        colored.attachVertexShader(squareVertex);
        colored.attachFragmentShader("precision mediump float;\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
        colored.link();
        TGLSLProgram textured;
        textured.attachVertexShader(squareVertex);
        textured.attachFragmentShader(
            "precision mediump float;\nuniform sampler2D tex;\nvarying vec2 texCoord;\n"
            "void main() { gl_FragColor = texture2D(tex, texCoord); }\n");
        textured.link();

        rendering.renderBegin();
        gles().glViewport(0, 0, 16, 16);
        gles().glClearColor(1, 0, 0, 1);
        gles().glClear(GL_COLOR_BUFFER_BIT);
        colored.useProgram();
        drawSquare(colored);
        rendering.renderEnd();

        gles().glViewport(0, 0, 64, 64);
        gles().glClearColor(0, 0, 1, 1);
        gles().glClear(GL_COLOR_BUFFER_BIT);
        gles().glBindTexture(GL_TEXTURE_2D, texture);
        textured.setUniform("tex", int32_t(0), true);
        drawSquare(textured);
        verifyNoGLError();
    }
    GLuint texture = 0;
};

TEST_F(RenderToTextureTest, ASecondPassSamplesWhatTheFirstDrewIntoTheTexture) {
    TGLRenderToTexture rendering(16, 16);
    rendering.setTexture(texture, GL_TEXTURE_2D);
    rendering.glContextOpen();
    ASSERT_NE(rendering.framebuffer(), 0u);
    drawThroughTexture(rendering);
    EXPECT_EQ(readPixel(5, 5), (TPixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(60, 40), (TPixel{0, 255, 0, 255}));
}

TEST_F(RenderToTextureTest, WithoutFramebuffersTheCopyFallbackGivesTheSamePixels) {
    activeGLFeatures()->fbo = TGLSupport::gsNone;
    TGLRenderToTexture rendering(16, 16);
    rendering.setTexture(texture, GL_TEXTURE_2D);
    rendering.glContextOpen();
    EXPECT_EQ(rendering.framebuffer(), 0u);
    EXPECT_TRUE(rendering.glInitialized());
    drawThroughTexture(rendering);
    EXPECT_EQ(readPixel(5, 5), (TPixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(60, 40), (TPixel{0, 255, 0, 255}));
}

TEST_F(RenderToTextureTest, NestedRenderingsRebindTheOuterFramebuffer) {
    GLuint second = 0;
    gles().glGenTextures(1, &second);
    gles().glBindTexture(GL_TEXTURE_2D, second);
    gles().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    {
        TGLRenderToTexture outer(16, 16), inner(16, 16);
        outer.setTexture(texture, GL_TEXTURE_2D);
        inner.setTexture(second, GL_TEXTURE_2D);
        outer.glContextOpen();
        inner.glContextOpen();
        outer.renderBegin();
        inner.renderBegin();
        EXPECT_EQ(queryGLInteger(GL_FRAMEBUFFER_BINDING), GLint(inner.framebuffer()));
        inner.renderEnd(true);  // stays bound for the next begin
        EXPECT_EQ(queryGLInteger(GL_FRAMEBUFFER_BINDING), GLint(inner.framebuffer()));
        inner.renderBegin();
        inner.renderEnd();
        EXPECT_EQ(queryGLInteger(GL_FRAMEBUFFER_BINDING), GLint(outer.framebuffer()));
        outer.renderEnd();
        EXPECT_EQ(queryGLInteger(GL_FRAMEBUFFER_BINDING), 0);

        // The stack directly: the draw buffer tells the default framebuffer from the others.
        bindFramebuffer(outer.framebuffer());
        bindFramebuffer(inner.framebuffer());
        EXPECT_EQ(unbindFramebuffer(), GLenum(GL_COLOR_ATTACHMENT0));
        EXPECT_EQ(unbindFramebuffer(), GLenum(GL_BACK));

        // A new texture while not bound: bound, re-attached and unbound.
        outer.setTexture(second, GL_TEXTURE_2D);
        EXPECT_EQ(queryGLInteger(GL_FRAMEBUFFER_BINDING), 0);
        gles().glBindFramebuffer(GL_FRAMEBUFFER, outer.framebuffer());
        GLint attached = 0;
        gles().glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(attached, GLint(second));
        gles().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gles().glDeleteTextures(1, &second);
    verifyNoGLError();
}

TEST_F(RenderToTextureTest, RefusedSizesAndKinds) {
    activeGLFeatures()->maxRenderbufferSize = 2048;
    TGLRenderToTexture big(4096, 4096);
    try {
        big.glContextOpen();
        ADD_FAILURE() << "no exception";
    } catch (const EFramebufferSizeTooLow& e) {
        EXPECT_STREQ(e.what(), "Rb 2048 x 2048, but need 4096 x 4096");
    }
    EXPECT_EQ(big.framebuffer(), 0u);
    EXPECT_FALSE(big.glInitialized());

    TGLRenderToTexture odd(16, 16);
    odd.bufferKind = 7;
    EXPECT_THROW(odd.glContextOpen(), EInternalError);
    EXPECT_EQ(odd.framebuffer(), 0u);
    EXPECT_EQ(queryGLInteger(GL_FRAMEBUFFER_BINDING), 0);

    // A colour texture without storage is an incomplete attachment.
    GLuint empty = 0;
    gles().glGenTextures(1, &empty);
    gles().glBindTexture(GL_TEXTURE_2D, empty);
    TGLRenderToTexture incomplete(16, 16);
    incomplete.setTexture(empty, GL_TEXTURE_2D);
    try {
        incomplete.glContextOpen();
        ADD_FAILURE() << "no exception";
    } catch (const EFramebufferInvalid& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Fb status failed: Fb: Incomplete", 0), 0u) << e.what();
    }
    EXPECT_EQ(incomplete.framebuffer(), 0u);
    gles().glDeleteTextures(1, &empty);
    verifyNoGLError();
}

}  // namespace
