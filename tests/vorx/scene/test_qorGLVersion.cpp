#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/glTestContext.h"
#include "vorx/mesaFolder.h"

using namespace vorx;

namespace {

// Collects the warnings that reach the application properties.
class WarningLog {
public:
    WarningLog() { applicationProperties()->onWarning.add(warningEvent<&WarningLog::onWarning>(this)); }
    ~WarningLog() {
        auto& list = applicationProperties()->onWarning;
        for (int32_t i = list.count() - 1; i >= 0; --i)
            if (list.ptr(i)->self == this) list.deleteItem(i);
    }
    std::vector<std::string> lines;

private:
    void onWarning(TObject*, const std::string& category, const std::string& message) {
        lines.push_back(category + ": " + message);
    }
};

struct VersionCase {
    const char* text;
    int32_t major, minor;
    bool hasRelease;
    int32_t release;
    const char* vendorInfo;
    bool isMesa;
    int32_t vendorMajor, vendorMinor, vendorRelease;
    std::vector<std::string> warnings;
};

TEST(GLVersion, ParsesVersionStringsAndVendorVersions) {
    const VersionCase cases[] = {
        {"OpenGL ES 2.0 (ANGLE 2.1.0.9512)", 2, 0, false, 0, "(ANGLE 2.1.0.9512)", false, 0, 0, 0, {}},
        {"OpenGL ES 3.1 Mesa 21.2.6", 3, 1, false, 0, "Mesa 21.2.6", true, 21, 2, 6, {}},
        {"OpenGL ES 3.0.5 build 42", 3, 0, true, 5, "build 42", false, 42, 0, 0, {}},
        {"OpenGL ES 3.2 NVIDIA 512.15", 3, 2, false, 0, "NVIDIA 512.15", false, 512, 15, 0, {}},
        {"OpenGL ES 2.0 (Core Mesa 20.0)", 2, 0, false, 0, "(Core Mesa 20.0)", true, 20, 0, 0, {}},
        {"WebGL ES 2.0", 2, 0, false, 0, "", false, 0, 0, 0, {"OpenGL: Ogl-string missing"}},
        {"OpenGL ES 2 foo", 2, 0, false, 0, "", false, 0, 0, 0, {}},
        {"OpenGL es-CM 1.1", 1, 1, false, 0, "", false, 0, 0, 0, {}},
        {"OpenGL 4.6", 0, 0, false, 0, "", false, 0, 0, 0, {"OpenGL: ES-string missing"}},
        {"", 0, 0, false, 0, "", false, 0, 0, 0, {"OpenGL: Ogl-string missing", "OpenGL: ES-string missing"}},
        {"  OpenGL\tES  3 . 2\r\n  mesa 23.1.9x  ", 3, 2, false, 0, "mesa 23.1.9x  ", true, 23, 1, 9, {}},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.text);
        WarningLog warnings;
        TGLVersion v(c.text, "vendor", "renderer");
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.hasRelease, c.hasRelease);
        EXPECT_EQ(v.release, c.release);
        EXPECT_EQ(v.vendorInfo, c.vendorInfo);
        EXPECT_EQ(v.isMesa, c.isMesa);
        EXPECT_EQ(v.vendorMajor, c.vendorMajor);
        EXPECT_EQ(v.vendorMinor, c.vendorMinor);
        EXPECT_EQ(v.vendorRelease, c.vendorRelease);
        EXPECT_EQ(warnings.lines, c.warnings);
    }
}

TEST(GLVersion, VersionAtLeastComparesMajorThenMinor) {
    EXPECT_TRUE(TGenericGLVersion("OpenGL ES 3.2").versionAtLeast(3, 2));
    EXPECT_TRUE(TGenericGLVersion("OpenGL ES 4.0").versionAtLeast(3, 2));
    EXPECT_FALSE(TGenericGLVersion("OpenGL ES 3.1").versionAtLeast(3, 2));
    EXPECT_FALSE(TGenericGLVersion("OpenGL ES 2.9").versionAtLeast(3, 2));
}

TEST(GLVersion, ExtensionPresentMatchesWholeNamesOnly) {
    const std::string both = "GL_OES_depth_texture_cube_map GL_OES_depth_texture";
    const std::string prefixOnly = "GL_A GL_OES_depth_texture_cube_map";
    EXPECT_TRUE(extensionPresent("GL_OES_depth_texture", both));
    EXPECT_FALSE(extensionPresent("GL_OES_depth_texture", prefixOnly));
    EXPECT_FALSE(extensionPresent("GL_OES_depth", both));            // a prefix of a name
    EXPECT_FALSE(extensionPresent("OES_depth_texture", both));       // a tail of a name
    EXPECT_TRUE(extensionPresent("GL_A", prefixOnly));
    EXPECT_FALSE(extensionPresent("", both));
    EXPECT_FALSE(extensionPresent("GL_A GL_OES_depth_texture_cube_map", prefixOnly));  // holds a blank
    EXPECT_FALSE(extensionPresent("GL_A", ""));
}

TEST(GLErrors, DescribeGLErrorNamesTheCode) {
    EXPECT_EQ(describeGLError(GL_INVALID_OPERATION), "OpenGL error (1282): Operation invalid");
    EXPECT_EQ(describeGLError(GL_INVALID_ENUM, "Drawing"), "Drawing\r\nOpenGL error (1280): Enum invalid");
    EXPECT_EQ(describeGLError(GL_INVALID_VALUE), "OpenGL error (1281): Value invalid");
    EXPECT_EQ(describeGLError(GL_OUT_OF_MEMORY), "OpenGL error (1285): Out of memory");
    EXPECT_EQ(describeGLError(GL_INVALID_FRAMEBUFFER_OPERATION), "OpenGL error (1286): Framebuffer operation invalid");
    EXPECT_EQ(describeGLError(0), "OpenGL error (0): No error");
    EXPECT_EQ(describeGLError(0x9999), "OpenGL error (39321): Unknown error");
}

// Stand-ins for GL: integer queries and strings from tables, errors from a queue.
std::map<GLenum, GLint> fakeIntegers;
std::vector<GLenum> fakeErrors;
int fakeErrorCalls = 0;
const GLubyte* fakeString(GLenum name) {
    static const std::string extensions = "GL_OES_packed_depth_stencil GL_EXT_texture_compression_dxt1 GL_IMG_texture_compression_pvrtc2";
    static const std::string version = "OpenGL ES 2.0 fake";
    return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? extensions.c_str() : version.c_str());
}
void fakeGetIntegerv(GLenum name, GLint* values) {
    auto it = fakeIntegers.find(name);
    values[0] = it == fakeIntegers.end() ? 0 : it->second;
}
GLenum fakeGetError() {
    ++fakeErrorCalls;
    if (fakeErrors.empty()) return GL_NO_ERROR;
    GLenum e = fakeErrors.front();
    fakeErrors.erase(fakeErrors.begin());
    return e;
}

class FakeGL : public ::testing::Test {
protected:
    void SetUp() override {
        saved = gles();
        gles().glGetString = &fakeString;
        gles().glGetIntegerv = &fakeGetIntegerv;
        gles().glGetError = &fakeGetError;
        fakeIntegers.clear();
        fakeErrors.clear();
        fakeErrorCalls = 0;
    }
    void TearDown() override { gles() = saved; }
    TGLESEntryPoints saved;
};

TEST_F(FakeGL, FeaturesFollowTheContextsAnswers) {
    fakeIntegers = {{GL_MAX_TEXTURE_SIZE, 4096}, {GL_MAX_RENDERBUFFER_SIZE, 0}, {GL_SAMPLE_BUFFERS, 1},
                    {GL_SAMPLES, 1},             {GL_STENCIL_BITS, 8},          {GL_MAX_TEXTURE_IMAGE_UNITS, 16}};
    WarningLog warnings;
    TGLFeatures f;
    EXPECT_EQ(f.maxTextureSize, 4096);
    EXPECT_EQ(f.fbo, TGLSupport::gsNone);
    EXPECT_EQ(f.maxRenderbufferSize, 0);
    EXPECT_EQ(f.samplesPerPixel, 1);
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"MultiSampling: Multisampling: only 1 samples/pixel"});
    EXPECT_TRUE(f.stencilShadowsPossible);
    EXPECT_TRUE(f.packedDepthStencil);
    EXPECT_FALSE(f.depthTextures);
    EXPECT_EQ(f.textureUnitsInUse(), 16);
    EXPECT_EQ(f.compressedTextures.bits, (1u << int(TGLCompression::DXT1_RGB)) | (1u << int(TGLCompression::DXT1_RGBA)) |
                                             (1u << int(TGLCompression::PVRTC2_4bpp)) |
                                             (1u << int(TGLCompression::PVRTC2_2bpp)));

    fakeIntegers = {{GL_MAX_RENDERBUFFER_SIZE, 8192}, {GL_SAMPLE_BUFFERS, 1}, {GL_SAMPLES, 4}, {GL_STENCIL_BITS, 2}};
    TGLFeatures g;
    EXPECT_EQ(g.fbo, TGLSupport::gsStandard);
    EXPECT_EQ(g.samplesPerPixel, 4);
    EXPECT_FALSE(g.stencilShadowsPossible);
    EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST_F(FakeGL, VerifyNoGLErrorRaisesAllButOutOfMemory) {
    verifyNoGLError();
    EXPECT_EQ(fakeErrorCalls, 1);

    fakeErrors = {GL_INVALID_OPERATION};
    try {
        verifyNoGLError();
        ADD_FAILURE() << "no exception";
    } catch (const EOpenGLError& e) {
        EXPECT_STREQ(e.what(), "OpenGL error (1282): Operation invalid");
        EXPECT_EQ(e.errorCode, 1282u);
    }

    fakeErrors = {GL_INVALID_VALUE};
    EXPECT_THROW(
        try { verifyNoGLError("Uploading"); } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Uploading\r\nOpenGL error (1281): Value invalid");
            throw;
        },
        EOpenGLError);

    WarningLog warnings;
    fakeErrors = {GL_OUT_OF_MEMORY};
    EXPECT_NO_THROW(verifyNoGLError());
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"OpenGL: OpenGL error (1285): Out of memory"});
}

// ---- on Mesa's software renderer --------------------------------------------------------------

using vorxtest::mesaFolder;

class Llvmpipe : public ::testing::Test {
protected:
    void SetUp() override {
        setGlesSearchFolder(-1, "", 0);
        setGlesSearchFolder(0, mesaFolder(), 0);
        ASSERT_TRUE(loadGlesLibraries());
        context = std::make_unique<vorxtest::TGLTestContext>();
        ASSERT_TRUE(context->ok()) << context->error();
    }
    void TearDown() override {
        context.reset();
        applicationProperties()->_glContextClose();
        setGlesSearchFolder(-1, "", 0);
    }
    std::unique_ptr<vorxtest::TGLTestContext> context;
};

TEST_F(Llvmpipe, ReadsVersionVendorAndLimits) {
    initGLInformation();
    const TGLVersion* v = activeGLVersion();
    const TGLFeatures* f = activeGLFeatures();
    ASSERT_TRUE(v && f);
    EXPECT_TRUE(v->versionAtLeast(2, 0));
    EXPECT_TRUE(v->isMesa) << v->vendorInfo;
    EXPECT_GT(v->vendorMajor, 0);
    EXPECT_NE(v->renderer.find("llvmpipe"), std::string::npos) << v->renderer;
    EXPECT_FALSE(v->vendor.empty());
    EXPECT_GE(f->maxTextureSize, 2048);
    EXPECT_GE(f->textureUnits, 8);
    EXPECT_NE(f->fbo, TGLSupport::gsNone);
    EXPECT_TRUE(f->depthTextures);
    ASSERT_TRUE(f->memoryInfo);
    EXPECT_TRUE(mipmapGenerationAvailable());

    const std::string text = describeGL();
    EXPECT_EQ(text.rfind("OpenGL:\r\n  GL_Version: OpenGL ES ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n  Renderer: llvmpipe"), std::string::npos);
    EXPECT_NE(text.find("\r\n  FBO: Standard (or core ext)\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n  Texture size: " + std::to_string(f->maxTextureSize) + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nLimits:\r\n  Clip planes: 8\r\n  Lights: 8\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n  Line width: "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // A real error of the context comes back through verifyNoGLError.
    gles().glBindTexture(0x1234, 0);
    EXPECT_THROW(verifyNoGLError(), EOpenGLError);
    verifyNoGLError();

    // Closing the context frees the information.
    applicationProperties()->_glContextClose();
    EXPECT_EQ(activeGLVersion(), nullptr);
    EXPECT_EQ(activeGLFeatures(), nullptr);
}

TEST_F(Llvmpipe, AFailingSlotReachesTheErrorCheck) {
    auto* saved = gles().glGetError;
    gles().glGetError = [] { return GLenum(GL_INVALID_OPERATION); };
    try {
        verifyNoGLError();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "OpenGL error (1282): Operation invalid");
    }
    gles().glGetError = saved;
    verifyNoGLError();
}

TEST_F(Llvmpipe, HelpersSetTheirState) {
    initGLInformation();
    setGLCapability(GL_BLEND, true);
    EXPECT_TRUE(gles().glIsEnabled(GL_BLEND));
    setGLCapability(GL_BLEND, false);
    EXPECT_FALSE(gles().glIsEnabled(GL_BLEND));
    setBlendFactors(10, 13);
    EXPECT_EQ(queryGLInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA_SATURATE);
    EXPECT_EQ(queryGLInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_CONSTANT_ALPHA);
    setBlendFactors(3, 1);
    EXPECT_EQ(queryGLInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(queryGLInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    GLuint buffer = 0;
    gles().glGenBuffers(1, &buffer);
    ASSERT_NE(buffer, 0u);
    deleteGLBuffer(buffer);
    EXPECT_EQ(buffer, 0u);
    deleteGLBuffer(buffer);
    setDepthColorWrite(false);
    GLboolean mask[4] = {1, 1, 1, 1};
    gles().glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0] + mask[1] + mask[2] + mask[3], 0);
    setDepthColorWrite(true);
    EXPECT_EQ(queryGLFloat(GL_DEPTH_CLEAR_VALUE), 1.0f);
    verifyNoGLError();
}

}  // namespace
