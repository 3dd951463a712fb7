#include "vorx/scene/gl/qorGLImages.h"

#include <algorithm>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorVideos.h"
#include "vorx/scene/gl/qorGLVersion.h"

namespace vorx {

namespace {

constexpr GLenum glTextureMaxAnisotropy = 0x84FE;

const GLenum compressionInternalFormats[textureCompressionCount] = {
    0x83F0, 0x83F1, 0x83F2, 0x83F3, 0x8C00, 0x8C01, 0x8C02, 0x8C03, 0x9138, 0x9137, 0x8C92, 0x8C93, 0x87EE, 0x8D64,
};

bool glImagesIsPowerOf2(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// 1 shifted past the highest set bit; sizes from 2^31 up cannot grow and keep the top bit.
uint32_t glImagesNextPowerOf2(uint32_t v) {
    if (v == 0) return 1;
    uint32_t bit = 31;
    while (!(v & (1u << bit))) --bit;
    return bit == 31 ? (1u << 31) : (1u << (bit + 1));
}

bool glImagesCompressionAccepted(TTextureCompression c) {
    const TGLFeatures* features = activeGLFeatures();
    return features && static_cast<int>(c) < glCompressionCount &&
           features->compressedTextures.contains(static_cast<TGLCompression>(c));
}

std::string glImagesCompressionName(TTextureCompression c) { return compressionToString(c); }

// The composite's own mipmaps are never used; saying so is all that happens.
void offerCompositeMipmaps(const TCompositeImage* composite) {
    if (!composite || !composite->mipmaps) return;
    if (composite->compositeType != TCompositeType::ctTexture) writelnWarning("Texture", "Mipmaps missing");
    else writelnWarning("Texture", "Mipmaps unsupported");
}

// One uncompressed level; rows that are not a multiple of 4 bytes need byte alignment.
void uploadImageLevel(GLenum target, const TqorImage& image, GLint level) {
    const bool oddRows = (int64_t(image.width()) * image.pixelSize()) % 4 != 0;
    if (oddRows) gles().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gles().glTexImage2D(target, level, static_cast<GLint>(imageGLInternalFormat(image)), image.width(),
                        image.height(), 0, imageGLFormat(image), imageGLType(image), image.rawPixels());
    if (oddRows) gles().glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void uploadCompressedLevel(GLenum target, const TCompressedImage& image, GLint level) {
    gles().glCompressedTexImage2D(target, level, compressionGLInternalFormat(image.compression()), image.width(),
                                  image.height(), 0, image.size(), image.rawPixels());
}

TTexMemProfiler* texMemProfilerValue = nullptr;

void texMemProfilerContextClose() {
    if (texMemProfilerValue) texMemProfilerValue->checkLeaks();
}

}  // namespace

// ---- filters and wrapping ---------------------------------------------------------------------

TTextureFilter textureFilter(TMinFilter minification, TMagFilter magnification) {
    return TTextureFilter{magnification, minification};
}

GLint glMagFilterValue(TMagFilter filter) { return filter == TMagFilter::magNearest ? GL_NEAREST : GL_LINEAR; }

GLint glMinFilterValue(TMinFilter filter) {
    switch (filter) {
        case TMinFilter::minNearest: return GL_NEAREST;
        case TMinFilter::minLinear: return GL_LINEAR;
        case TMinFilter::minNearestMipmapNearest: return GL_NEAREST_MIPMAP_NEAREST;
        case TMinFilter::minNearestMipmapLinear: return GL_NEAREST_MIPMAP_LINEAR;
        case TMinFilter::minLinearMipmapNearest: return GL_LINEAR_MIPMAP_NEAREST;
        case TMinFilter::minLinearMipmapLinear: return GL_LINEAR_MIPMAP_LINEAR;
    }
    return GL_LINEAR;
}

TTextureWrap2D clampToEdge2D() {
    const TGLFeatures* features = activeGLFeatures();
    const GLenum clamp = features ? features->clampToEdgeMode : GL_CLAMP_TO_EDGE;
    return TTextureWrap2D{clamp, clamp};
}

void setTextureFilter(GLenum target, TTextureFilter filter) {
    gles().glTexParameteri(target, GL_TEXTURE_MIN_FILTER, glMinFilterValue(filter.minification));
    gles().glTexParameteri(target, GL_TEXTURE_MAG_FILTER, glMagFilterValue(filter.magnification));
}

void setMaxAnisotropy(GLenum target, float degree) {
    const TGLFeatures* features = activeGLFeatures();
    if (!features || !features->textureAnisotropySupported) return;
    gles().glTexParameterf(target, glTextureMaxAnisotropy, std::min(degree, features->maxTextureAnisotropy));
}

// ---- formats ----------------------------------------------------------------------------------

GLenum imageGLFormat(const TBaseImage& image) {
    if (dynamic_cast<const TRGBImage*>(&image)) return GL_RGB;
    if (dynamic_cast<const TRGBAlphaImage*>(&image)) return GL_RGBA;
    if (auto* grey = dynamic_cast<const TGrayscaleImage*>(&image)) return grey->useAsAlpha ? GL_ALPHA : GL_LUMINANCE;
    if (dynamic_cast<const TGrayscaleAlphaImage*>(&image)) return GL_LUMINANCE_ALPHA;
    if (dynamic_cast<const TRGBFloatImage*>(&image)) return GL_RGB;
    throw EImageClassNotSupportedForOpenGL(format("%s unsupported", {image.className()}));
}

GLenum imageGLInternalFormat(const TBaseImage& image) {
    if (auto* compressed = dynamic_cast<const TCompressedImage*>(&image))
        return compressionGLInternalFormat(compressed->compression());
    return imageGLFormat(image);
}

GLenum imageGLType(const TBaseImage& image) {
    if (dynamic_cast<const TRGBFloatImage*>(&image)) return GL_FLOAT;
    if (dynamic_cast<const TRGBImage*>(&image) || dynamic_cast<const TRGBAlphaImage*>(&image) ||
        dynamic_cast<const TGrayscaleImage*>(&image) || dynamic_cast<const TGrayscaleAlphaImage*>(&image))
        return GL_UNSIGNED_BYTE;
    throw EImageClassNotSupportedForOpenGL(format("%s unsupported", {image.className()}));
}

GLenum compressionGLInternalFormat(TTextureCompression compression) {
    const auto kind = static_cast<size_t>(compression);
    if (kind >= static_cast<size_t>(textureCompressionCount))
        throw EImageClassNotSupportedForOpenGL("Compression unsupported");
    return compressionInternalFormats[kind];
}

// ---- sizes ------------------------------------------------------------------------------------

uint32_t textureSizeCorrected(uint32_t size, TTextureSizing sizing) {
    const TGLFeatures* features = activeGLFeatures();
    const bool anySizeAllowed = features ? features->textureMoreSizes : false;
    uint32_t result = size;
    if ((sizing != TTextureSizing::sizeAny || !anySizeAllowed) && !glImagesIsPowerOf2(result))
        result = glImagesNextPowerOf2(result);
    // A texture of no pixels is never what a caller wants.
    if (result == 0) result = 1;
    if (features && features->maxTextureSize > 0) result = std::min(result, uint32_t(features->maxTextureSize));
    return result;
}

bool isTextureSized(int32_t width, int32_t height, TTextureSizing sizing) {
    return width >= 0 && height >= 0 && textureSizeCorrected(uint32_t(width), sizing) == uint32_t(width) &&
           textureSizeCorrected(uint32_t(height), sizing) == uint32_t(height);
}

bool isTextureSized(const TBaseImage& image, TTextureSizing sizing) {
    return isTextureSized(image.width(), image.height(), sizing);
}

std::unique_ptr<TqorImage> resizedToTextureSize(const TqorImage& image, TTextureSizing sizing) {
    const uint32_t newWidth = textureSizeCorrected(uint32_t(std::max(image.width(), 0)), sizing);
    const uint32_t newHeight = textureSizeCorrected(uint32_t(std::max(image.height(), 0)), sizing);
    if (isLogEnabled())
        writelnLog("Textures", format("Resizing %s from (%d x %d) to (%d x %d)",
                                      {uriDisplay(image.url, true), image.width(), image.height(), newWidth,
                                       newHeight}));
    return image.makeResized(int32_t(newWidth), int32_t(newHeight), TResizeInterpolation::riBilinear);
}

// ---- 2D textures ------------------------------------------------------------------------------

GLuint newTexture2D(const TBaseImage& image, TTextureFilter filter, const TTextureWrap2D& wrap, bool guiTexture,
                    const TCompositeImage* composite) {
    GLuint texture = 0;
    gles().glGenTextures(1, &texture);
    uploadTexture2D(texture, image, filter, wrap, composite, guiTexture);
    return texture;
}

void uploadTexture2D(GLuint texture, const TBaseImage& image, TTextureFilter filter, const TTextureWrap2D& wrap,
                     const TCompositeImage* composite, bool guiTexture) {
    if (guiTexture) filter.dropMipmaps();
    gles().glBindTexture(GL_TEXTURE_2D, texture);
    setTextureFilter(GL_TEXTURE_2D, filter);
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap.s));
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap.t));

    bool mipmapsMade = false;
    int32_t width = image.width(), height = image.height();
    if (auto* plain = dynamic_cast<const TqorImage*>(&image)) {
        imageGLInternalFormat(*plain);
        imageGLType(*plain);
        const TTextureSizing sizing = guiTexture ? TTextureSizing::sizeAny : TTextureSizing::sizeScalablePowerOf2;
        std::unique_ptr<TqorImage> resized;
        if (!isTextureSized(*plain, sizing)) resized = resizedToTextureSize(*plain, sizing);
        const TqorImage& upload = resized ? *resized : *plain;
        width = upload.width();
        height = upload.height();
        if (filter.needsMipmaps()) {
            if (!mipmapGenerationAvailable()) throw ETextureLoadError("gluBuild2DMipmapsImage unsupported");
            offerCompositeMipmaps(composite);
            uploadImageLevel(GL_TEXTURE_2D, upload, 0);
            generateMipmaps(GL_TEXTURE_2D);
            mipmapsMade = true;
        } else {
            uploadImageLevel(GL_TEXTURE_2D, upload, 0);
        }
    } else if (auto* compressed = dynamic_cast<const TCompressedImage*>(&image)) {
        const TTextureCompression kind = compressed->compression();
        if (!glImagesCompressionAccepted(kind))
            throw ECannotLoadCompressedTexture(format("Compression %s unsupported", {glImagesCompressionName(kind)}));
        if (compressionRequiresPowerOf2(kind) && !isTextureSized(*compressed, TTextureSizing::sizePowerOf2))
            throw ECannotLoadCompressedTexture(format("TexSize %d x %d (compressed by %s) unsupported",
                                                      {compressed->width(), compressed->height(),
                                                       glImagesCompressionName(kind)}));
        uploadCompressedLevel(GL_TEXTURE_2D, *compressed, 0);
        if (filter.needsMipmaps()) {
            offerCompositeMipmaps(composite);
            gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            writelnWarning("Texture", "Mipmaps unsupported from compressedTex " + compressed->url);
        }
    } else {
        throw EInvalidImageForOpenGLTexture(format("Texture via %s unsupported", {image.className()}));
    }
    texMemProfiler().allocate(texture, image.url, image.className(), image.size(), mipmapsMade, width, height, 1);
}

// ---- cube maps --------------------------------------------------------------------------------

bool isCubeMapSized(uint32_t size) {
    const TGLFeatures* features = activeGLFeatures();
    if (!features || features->cubemapTextures == TGLSupport::gsNone) return true;
    return glImagesIsPowerOf2(size) && size <= uint32_t(std::max(features->maxCubemapTextureSize, 0));
}

bool isCubeMapSized(const TBaseImage& image) {
    return image.width() == image.height() && image.width() >= 0 && isCubeMapSized(uint32_t(image.width()));
}

uint32_t cubeMapSizeCorrected(uint32_t size) {
    const TGLFeatures* features = activeGLFeatures();
    if (!features || features->cubemapTextures == TGLSupport::gsNone) return size;
    if (size == 0) return 1;
    const uint32_t maxSize = uint32_t(std::max(features->maxCubemapTextureSize, 1));
    if (size > maxSize) return maxSize;
    return glImagesIsPowerOf2(size) ? size : glImagesNextPowerOf2(size);
}

std::unique_ptr<TqorImage> resizedToCubeMapSize(const TqorImage& image) {
    const TGLFeatures* features = activeGLFeatures();
    if (!features || features->cubemapTextures == TGLSupport::gsNone) return image.createCopy();
    const uint32_t size = cubeMapSizeCorrected(uint32_t(std::max({image.width(), image.height(), 0})));
    if (isLogEnabled())
        writelnLog("Texture loading", format("Resize from (%d, %d) to (%d, %d)",
                                             {image.width(), image.height(), size, size}));
    return image.makeResized(int32_t(size), int32_t(size), TResizeInterpolation::riBilinear);
}

void uploadCubeMapSide(GLenum target, const TBaseImage& image, GLint level, bool mipmaps) {
    if (auto* compressed = dynamic_cast<const TCompressedImage*>(&image)) {
        const TTextureCompression kind = compressed->compression();
        if (!glImagesCompressionAccepted(kind))
            throw ECannotLoadCompressedTexture(format("TexCompression %s unsupported", {glImagesCompressionName(kind)}));
        if (!isCubeMapSized(*compressed))
            throw ECannotLoadCompressedTexture(
                format("TexSize %d x %d wrong", {compressed->width(), compressed->height()}));
        if (mipmaps) throw ECannotLoadCompressedTexture("Mipmaps unsupported");
        uploadCompressedLevel(target, *compressed, level);
        return;
    }
    auto* plain = dynamic_cast<const TqorImage*>(&image);
    if (!plain) throw EInvalidImageForOpenGLTexture(format("Texture via %s unsupported", {image.className()}));
    if (mipmaps) throw ETextureLoadError("gluBuild2DMipmapsImage unsupported");
    if (isCubeMapSized(*plain)) {
        uploadImageLevel(target, *plain, level);
        return;
    }
    const std::unique_ptr<TqorImage> resized = resizedToCubeMapSize(*plain);
    uploadImageLevel(target, *resized, level);
}

void uploadCubeMap(GLuint texture, const TBaseImage& positiveX, const TBaseImage& negativeX,
                   const TBaseImage& positiveY, const TBaseImage& negativeY, const TBaseImage& positiveZ,
                   const TBaseImage& negativeZ, const TCompositeImage* composite, bool mipmaps) {
    const TBaseImage* faces[6] = {&positiveX, &negativeX, &positiveY, &negativeY, &positiveZ, &negativeZ};
    if (mipmaps && composite && composite->mipmaps) {
        if (composite->compositeType == TCompositeType::ctCubeMap)
            writelnWarning("Texture", "CubeMap: mipmaps unsupported");
        else writelnWarning("Texture", "CubeMap: mipmaps missing");
    }
    const bool generate = mipmaps && mipmapGenerationAvailable();
    for (int i = 0; i < 6; ++i)
        uploadCubeMapSide(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), *faces[i], 0, generate ? false : mipmaps);
    if (generate) {
        generateMipmaps(GL_TEXTURE_CUBE_MAP);
        if (isLogEnabled()) writelnLog("Mipmaps", "Cubemap: using GenerateMipmap");
    }
    texMemProfiler().allocate(texture, positiveX.url, std::string("cubemap-") + positiveX.className(),
                              int64_t(positiveX.size()) * 6, generate, positiveX.width(), positiveX.height(), 1);
}

// ---- freeing and reading back -----------------------------------------------------------------

void freeTexture(GLuint& texture) {
    if (texture == 0) return;
    texMemProfiler().release(texture);
    gles().glDeleteTextures(1, &texture);
    texture = 0;
}

void readPixelsInto(TqorImage& image, int32_t x, int32_t y, GLenum) {
    if (auto* rgba = dynamic_cast<TRGBAlphaImage*>(&image)) {
        gles().glReadPixels(x, y, rgba->width(), rgba->height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba->rawPixels());
        return;
    }
    TRGBAlphaImage temporary(image.width(), image.height(), image.depth());
    gles().glReadPixels(x, y, temporary.width(), temporary.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        temporary.rawPixels());
    // Assigning copies the URL too; the image keeps its own.
    temporary.url = image.url;
    image.assign(temporary);
}

std::unique_ptr<TqorImage> saveScreen(const TImageClass& imageClass, const TRectangle& rect, GLenum readBuffer) {
    std::unique_ptr<TBaseImage> base = imageClass.create ? imageClass.create() : nullptr;
    auto* plain = dynamic_cast<TqorImage*>(base.get());
    if (!plain) throw EInvalidImageForOpenGLTexture(format("Texture via %s unsupported", {imageClass.name}));
    std::unique_ptr<TqorImage> image(plain);
    base.release();
    image->setSize(int32_t(rect.width), int32_t(rect.height), 1);
    image->url = "save-screen";
    readPixelsInto(*image, rect.left, rect.bottom, readBuffer);
    return image;
}

std::unique_ptr<TRGBImage> saveScreenRGB(const TRectangle& rect, GLenum readBuffer) {
    std::unique_ptr<TqorImage> image = saveScreen(TRGBImage::classInfo(), rect, readBuffer);
    return std::unique_ptr<TRGBImage>(static_cast<TRGBImage*>(image.release()));
}

// ---- videos -----------------------------------------------------------------------------------

TGLVideo::TGLVideo(const TVideo& video) {
    check(video.loaded(), "need loaded Video");
    count = video.frameCount();
    framesPerSecond = video.framesPerSecond;
    width = video.width();
    height = video.height();
}

int32_t TGLVideo::frameIndexAt(double time) const {
    return TVideo::frameIndexAt(count, timeLoop, timeBackwards, framesPerSecond, time);
}

TGLVideo3D::TGLVideo3D(const TVideo& video, TTextureFilter filter, float anisotropy, const TTextureWrap2D& wrap,
                       bool guiTexture)
    : TGLVideo(video) {
    try {
        for (int32_t i = 0; i < count; ++i) {
            textures_.push_back(newTexture2D(*video.frame(i), filter, wrap, guiTexture, nullptr));
            setMaxAnisotropy(GL_TEXTURE_2D, anisotropy);
        }
    } catch (...) {
        for (GLuint& t : textures_) freeTexture(t);
        throw;
    }
}

TGLVideo3D::~TGLVideo3D() {
    for (GLuint& t : textures_) freeTexture(t);
}

GLuint TGLVideo3D::textureAt(double time) const {
    if (textures_.empty()) return 0;
    const int32_t index = frameIndexAt(time);
    return textures_[size_t(std::clamp(index, 0, int32_t(textures_.size()) - 1))];
}

// ---- the profiler -----------------------------------------------------------------------------

void TTexMemProfiler::allocate(GLuint, const std::string&, const std::string&, int64_t, bool, int32_t, int32_t,
                               int32_t) {}

void TTexMemProfiler::release(GLuint texture) {
    if (!applicationProperties()->isGLContextOpen)
        writelnWarning("Textures", format("Tex %d: Release too late", {int64_t(texture)}));
}

void TTexMemProfiler::checkLeaks() {}

TTexMemProfiler& texMemProfiler() {
    if (!texMemProfilerValue) {
        texMemProfilerValue = new TTexMemProfiler();
        applicationProperties()->onGLContextClose.add(&texMemProfilerContextClose);
    }
    return *texMemProfilerValue;
}

void texMemProfilerFinalize() {
    delete texMemProfilerValue;
    texMemProfilerValue = nullptr;
}

}  // namespace vorx
