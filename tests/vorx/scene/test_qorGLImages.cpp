#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glFixtures.h"
#include "logCapture.h"
#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorVideos.h"
#include "vorx/scene/gl/qorGLImages.h"

using namespace vorx;

namespace {

PFNGLTEXIMAGE2DPROC realTexImage2D = nullptr;
PFNGLGENERATEMIPMAPPROC realGenerateMipmap = nullptr;

class GLImagesTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        realTexImage2D = saved.glTexImage2D;
        realGenerateMipmap = saved.glGenerateMipmap;
        gles().glTexImage2D = [](GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                                 GLenum format, GLenum type, const void* pixels) {
            glCalls().push_back("glTexImage2D " + std::to_string(level) + " " + std::to_string(internalFormat) + " " +
                                std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(format));
            realTexImage2D(target, level, internalFormat, w, h, border, format, type, pixels);
        };
        gles().glGenerateMipmap = [](GLenum target) {
            glCalls().push_back("glGenerateMipmap");
            realGenerateMipmap(target);
        };
        gles().glCompressedTexImage2D = [](GLenum, GLint, GLenum internalFormat, GLsizei w, GLsizei h, GLint, GLsizei,
                                           const void*) {
            glCalls().push_back("glCompressedTexImage2D " + std::to_string(internalFormat) + " " + std::to_string(w) +
                                "x" + std::to_string(h));
        };
    }
    GLint minFilterOf(GLuint texture) {
        gles().glBindTexture(GL_TEXTURE_2D, texture);
        GLint value = 0;
        gles().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        return value;
    }
};

const std::string rgb = std::to_string(GL_RGB);

TEST_F(GLImagesTest, SizesAreCorrectedToWhatTheGLTakes) {
    TGLFeatures& f = *activeGLFeatures();
    f.maxTextureSize = 256;
    f.textureMoreSizes = true;
    struct Case {
        uint32_t size;
        TTextureSizing sizing;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, TTextureSizing::sizeAny, 1},         {0, TTextureSizing::sizePowerOf2, 1},
        {100, TTextureSizing::sizeAny, 100},     {100, TTextureSizing::sizePowerOf2, 128},
        {100, TTextureSizing::sizeScalablePowerOf2, 128}, {1024, TTextureSizing::sizePowerOf2, 256},
        {300, TTextureSizing::sizeAny, 256},     {0x80000001u, TTextureSizing::sizePowerOf2, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(textureSizeCorrected(c.size, c.sizing), c.expected);
    }
    f.textureMoreSizes = false;
    EXPECT_EQ(textureSizeCorrected(100, TTextureSizing::sizeAny), 128u);
    EXPECT_TRUE(isTextureSized(128, 64, TTextureSizing::sizePowerOf2));
    EXPECT_FALSE(isTextureSized(128, 65, TTextureSizing::sizePowerOf2));
}

TEST_F(GLImagesTest, SceneTexturesAreResizedAndGuiTexturesKeepTheirSize) {
    LogCapture log;
    TRGBImage image(300, 200);
    image.url = "file:///pictures/wall.png";
    activeGLFeatures()->maxTextureSize = 256;
    GLuint scene = newTexture2D(image, TTextureFilter{}, TTextureWrap2D{}, false);
    EXPECT_EQ(glCalls(), std::vector<std::string>{"glTexImage2D 0 " + rgb + " 256x256 " + rgb});
    EXPECT_NE(log.text().find("Textures: Resizing wall.png from (300 x 200) to (256 x 256)"), std::string::npos)
        << log.text();

    glCalls().clear();
    activeGLFeatures()->maxTextureSize = 4096;
    const TTextureFilter mipmapped = textureFilter(TMinFilter::minLinearMipmapLinear, TMagFilter::magLinear);
    GLuint gui = newTexture2D(image, mipmapped, clampToEdge2D(), true);
    EXPECT_EQ(glCalls(), std::vector<std::string>{"glTexImage2D 0 " + rgb + " 300x200 " + rgb});
    EXPECT_EQ(minFilterOf(gui), GL_LINEAR);

    // A scene texture with a mipmap filter gets its mipmaps generated.
    glCalls().clear();
    GLuint withMipmaps = newTexture2D(image, mipmapped, TTextureWrap2D{}, false);
    EXPECT_EQ(glCallCount("glGenerateMipmap"), 1);
    EXPECT_EQ(minFilterOf(withMipmaps), GL_LINEAR_MIPMAP_LINEAR);

    // Without mipmap generation the upload fails.
    activeGLFeatures()->fbo = TGLSupport::gsNone;
    GLuint failing = 0;
    gles().glGenTextures(1, &failing);
    try {
        uploadTexture2D(failing, image, mipmapped, TTextureWrap2D{}, nullptr, false);
        ADD_FAILURE() << "no exception";
    } catch (const ETextureLoadError& e) {
        EXPECT_STREQ(e.what(), "gluBuild2DMipmapsImage unsupported");
    }

    for (GLuint* t : {&scene, &gui, &withMipmaps, &failing}) freeTexture(*t);
    EXPECT_EQ(scene, 0u);
    verifyNoGLError();
}

TEST_F(GLImagesTest, FormatsFollowTheImageClass) {
    TGrayscaleImage grey(4, 4);
    grey.useAsAlpha = true;
    EXPECT_EQ(imageGLFormat(grey), GLenum(GL_ALPHA));
    EXPECT_EQ(imageGLInternalFormat(grey), GLenum(GL_ALPHA));
    grey.useAsAlpha = false;
    EXPECT_EQ(imageGLFormat(grey), GLenum(GL_LUMINANCE));
    EXPECT_EQ(imageGLFormat(TGrayscaleAlphaImage(1, 1)), GLenum(GL_LUMINANCE_ALPHA));
    EXPECT_EQ(imageGLFormat(TRGBAlphaImage(1, 1)), GLenum(GL_RGBA));
    EXPECT_EQ(imageGLType(TRGBFloatImage(1, 1)), GLenum(GL_FLOAT));
    try {
        imageGLFormat(TCompressedImage(4, 4, 1, TTextureCompression::tcDxt1_RGB));
        ADD_FAILURE() << "no exception";
    } catch (const EImageClassNotSupportedForOpenGL& e) {
        EXPECT_STREQ(e.what(), "TCompressedImage unsupported");
    }
    EXPECT_THROW(compressionGLInternalFormat(static_cast<TTextureCompression>(14)), EImageClassNotSupportedForOpenGL);

    // A 3-pixel row of grey needs byte alignment.
    GLuint texture = 0;
    gles().glGenTextures(1, &texture);
    TGrayscaleImage odd(3, 2);
    uploadTexture2D(texture, odd, TTextureFilter{}, TTextureWrap2D{}, nullptr, true);
    EXPECT_EQ(queryGLInteger(GL_UNPACK_ALIGNMENT), 4);
    freeTexture(texture);
    verifyNoGLError();
}

TEST_F(GLImagesTest, CompressedImagesAreAcceptedOrRefused) {
    TGLFeatures& f = *activeGLFeatures();
    f.compressedTextures = {};
    GLuint texture = 0;
    gles().glGenTextures(1, &texture);
    TCompressedImage dxt(64, 64, 1, TTextureCompression::tcDxt1_RGB);
    try {
        uploadTexture2D(texture, dxt, TTextureFilter{}, TTextureWrap2D{}, nullptr, false);
        ADD_FAILURE() << "no exception";
    } catch (const ECannotLoadCompressedTexture& e) {
        EXPECT_STREQ(e.what(), "Compression DXT1_RGB unsupported");
    }

    f.compressedTextures.include(TGLCompression::ETC1);
    TCompressedImage etc(100, 100, 1, TTextureCompression::tcETC1);
    try {
        uploadTexture2D(texture, etc, TTextureFilter{}, TTextureWrap2D{}, nullptr, false);
        ADD_FAILURE() << "no exception";
    } catch (const ECannotLoadCompressedTexture& e) {
        EXPECT_STREQ(e.what(), "TexSize 100 x 100 (compressed by ETC1) unsupported");
    }

    // Mipmaps are not made from compressed data: linear minification and a warning naming the image.
    TestWarnings warnings;
    TCompressedImage good(64, 64, 1, TTextureCompression::tcETC1);
    good.url = "stone.ktx";
    TCompositeImage composite;
    composite.mipmaps = true;
    glCalls().clear();
    uploadTexture2D(texture, good, textureFilter(TMinFilter::minLinearMipmapLinear, TMagFilter::magLinear),
                    TTextureWrap2D{}, &composite, false);
    EXPECT_EQ(glCalls(), std::vector<std::string>{"glCompressedTexImage2D 36196 64x64"});
    EXPECT_EQ(minFilterOf(texture), GL_LINEAR);
    EXPECT_EQ(warnings.lines, (std::vector<std::string>{"Texture: Mipmaps unsupported",
                                                        "Texture: Mipmaps unsupported from compressedTex stone.ktx"}));
    freeTexture(texture);
}

TEST_F(GLImagesTest, CubeMaps) {
    GLuint cube = 0;
    gles().glGenTextures(1, &cube);
    gles().glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    TRGBImage side(16, 16), odd(12, 10);
    uploadCubeMap(cube, side, side, side, side, side, odd, nullptr, true);
    EXPECT_EQ(glCallCount("glTexImage2D 0 " + rgb + " 16x16"), 6);
    EXPECT_EQ(glCallCount("glGenerateMipmap"), 1);

    activeGLFeatures()->fbo = TGLSupport::gsNone;  // no mipmap generation
    glCalls().clear();
    try {
        uploadCubeMap(cube, side, side, side, side, side, side, nullptr, true);
        ADD_FAILURE() << "no exception";
    } catch (const ETextureLoadError& e) {
        EXPECT_STREQ(e.what(), "gluBuild2DMipmapsImage unsupported");
    }
    EXPECT_TRUE(glCalls().empty());
    freeTexture(cube);
    verifyNoGLError();
}

TEST_F(GLImagesTest, ScreenReadsBackIntoImages) {
    gles().glClearColor(1, 0.5f, 0, 1);
    gles().glClear(GL_COLOR_BUFFER_BIT);
    std::unique_ptr<TRGBImage> image = saveScreenRGB(rectangle(2, 3, 3, 5));
    ASSERT_EQ(image->width(), 3);
    ASSERT_EQ(image->height(), 5);
    EXPECT_EQ(image->url, "save-screen");
    EXPECT_EQ(image->size(), 3 * 5 * 3);
    const TVector3Byte expected{{255, 128, 0}};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(image->pixels()[i], expected) << i;
    std::unique_ptr<TqorImage> rgba = saveScreen(TRGBAlphaImage::classInfo(), rectangle(0, 0, 2, 2));
    EXPECT_EQ(static_cast<TRGBAlphaImage&>(*rgba).pixels()[3], (TVector4Byte{{255, 128, 0, 255}}));
}

TEST_F(GLImagesTest, FreeingTexturesAfterTheContextClosedWarns) {
    TestWarnings warnings;
    GLuint none = 0;
    freeTexture(none);
    GLuint texture = 0;
    gles().glGenTextures(1, &texture);
    freeTexture(texture);
    EXPECT_TRUE(warnings.lines.empty());
    gles().glGenTextures(1, &texture);
    const GLuint name = texture;
    applicationProperties()->isGLContextOpen = false;
    freeTexture(texture);
    EXPECT_EQ(texture, 0u);
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"Textures: Tex " + std::to_string(name) + ": Release too late"});
}

}  // namespace

namespace {

TEST_F(GLImagesTest, AVideoIsATexturePerFrame) {
    TVideo unloaded;
    EXPECT_THROW(TGLVideo3D(unloaded, TTextureFilter{}, 1, TTextureWrap2D{}, false), ECheckFailed);

    TVideo video;
    video.load("data:image/png;base64,"
               "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==");
    ASSERT_TRUE(video.loaded());
    glCalls().clear();
    GLuint kept = 0;
    {
        TGLVideo3D frames(video, TTextureFilter{}, 4, TTextureWrap2D{}, false);
        EXPECT_EQ(frames.count, 1);
        EXPECT_EQ(frames.width, 2);
        const GLuint texture = frames.textureAt(0.5);
        EXPECT_NE(texture, 0u);
        EXPECT_EQ(frames.textureAt(10), texture);
        EXPECT_TRUE(gles().glIsTexture(texture));
        EXPECT_EQ(glCallCount("glTexImage2D"), 1);
        kept = texture;
    }
    EXPECT_FALSE(gles().glIsTexture(kept));
    verifyNoGLError();
}

}  // namespace
