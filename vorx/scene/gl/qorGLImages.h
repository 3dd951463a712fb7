// The texture layer: GL formats of the image classes, texture sizes the GL accepts, filters,
// wrapping and anisotropy, 2D and cube-map uploads (plain or GPU-compressed), reading the
// framebuffer back into images, deleting textures, and a video as one texture per frame.
// Everything runs with the GL context current on the calling thread; callers own the names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorRectangles.h"
#include "vorx/scene/gl/qorGLES.h"

namespace vorx {

class TCompositeImage;
class TVideo;

class ETextureLoadError : public Exception {
public:
    using Exception::Exception;
};
class EImageClassNotSupportedForOpenGL : public ETextureLoadError {
public:
    using ETextureLoadError::ETextureLoadError;
};
class ECannotLoadCompressedTexture : public ETextureLoadError {
public:
    using ETextureLoadError::ETextureLoadError;
};
class EInvalidImageForOpenGLTexture : public ETextureLoadError {
public:
    using ETextureLoadError::ETextureLoadError;
};

// Minification values 2 .. 5 use mipmaps.
enum class TMagFilter : uint8_t { magNearest, magLinear };
enum class TMinFilter : uint8_t {
    minNearest,
    minLinear,
    minNearestMipmapNearest,
    minNearestMipmapLinear,
    minLinearMipmapNearest,
    minLinearMipmapLinear
};

struct TTextureFilter {
    TMagFilter magnification = TMagFilter::magLinear;
    TMinFilter minification = TMinFilter::minLinear;

    bool needsMipmaps() const { return minification >= TMinFilter::minNearestMipmapNearest; }
    void dropMipmaps() {
        if (needsMipmaps()) minification = TMinFilter::minLinear;
    }
    friend bool operator==(const TTextureFilter&, const TTextureFilter&) = default;
};
TTextureFilter textureFilter(TMinFilter minification, TMagFilter magnification);
GLint glMagFilterValue(TMagFilter filter);
GLint glMinFilterValue(TMinFilter filter);

struct TTextureWrap2D {
    GLenum s = GL_REPEAT;
    GLenum t = GL_REPEAT;
    friend bool operator==(const TTextureWrap2D&, const TTextureWrap2D&) = default;
};
struct TTextureWrap3D {
    GLenum s = GL_REPEAT;
    GLenum t = GL_REPEAT;
    GLenum r = GL_REPEAT;
    friend bool operator==(const TTextureWrap3D&, const TTextureWrap3D&) = default;
};
TTextureWrap2D clampToEdge2D();

enum class TTextureSizing : uint8_t { sizeAny = 0, sizePowerOf2 = 1, sizeScalablePowerOf2 = 2 };

GLenum imageGLFormat(const TBaseImage& image);
GLenum imageGLInternalFormat(const TBaseImage& image);
GLenum imageGLType(const TBaseImage& image);
// The GL internal format of a compression kind.
GLenum compressionGLInternalFormat(TTextureCompression compression);

uint32_t textureSizeCorrected(uint32_t size, TTextureSizing sizing);
bool isTextureSized(int32_t width, int32_t height, TTextureSizing sizing);
bool isTextureSized(const TBaseImage& image, TTextureSizing sizing);
std::unique_ptr<TqorImage> resizedToTextureSize(const TqorImage& image, TTextureSizing sizing);

GLuint newTexture2D(const TBaseImage& image, TTextureFilter filter, const TTextureWrap2D& wrap, bool guiTexture,
                    const TCompositeImage* composite = nullptr);
void uploadTexture2D(GLuint texture, const TBaseImage& image, TTextureFilter filter, const TTextureWrap2D& wrap,
                     const TCompositeImage* composite, bool guiTexture);

bool isCubeMapSized(uint32_t size);
bool isCubeMapSized(const TBaseImage& image);
uint32_t cubeMapSizeCorrected(uint32_t size);
std::unique_ptr<TqorImage> resizedToCubeMapSize(const TqorImage& image);
void uploadCubeMapSide(GLenum target, const TBaseImage& image, GLint level, bool mipmaps);
void uploadCubeMap(GLuint texture, const TBaseImage& positiveX, const TBaseImage& negativeX,
                   const TBaseImage& positiveY, const TBaseImage& negativeY, const TBaseImage& positiveZ,
                   const TBaseImage& negativeZ, const TCompositeImage* composite, bool mipmaps);

void setTextureFilter(GLenum target, TTextureFilter filter);
void setMaxAnisotropy(GLenum target, float degree);
void freeTexture(GLuint& texture);

// The read buffer has no effect on GL ES.
void readPixelsInto(TqorImage& image, int32_t x, int32_t y, GLenum readBuffer = GL_BACK);
std::unique_ptr<TqorImage> saveScreen(const TImageClass& imageClass, const TRectangle& rect,
                                      GLenum readBuffer = GL_BACK);
std::unique_ptr<TRGBImage> saveScreenRGB(const TRectangle& rect, GLenum readBuffer = GL_BACK);

class TGLVideo {
public:
    explicit TGLVideo(const TVideo& video);
    virtual ~TGLVideo() = default;
    int32_t frameIndexAt(double time) const;

    int32_t count = 0;
    bool timeLoop = false;
    bool timeBackwards = false;
    float framesPerSecond = 25;
    int32_t width = 0;
    int32_t height = 0;
};

class TGLVideo3D : public TGLVideo, private TNonCopyable {
public:
    TGLVideo3D(const TVideo& video, TTextureFilter filter, float anisotropy, const TTextureWrap2D& wrap,
               bool guiTexture);
    ~TGLVideo3D() override;
    GLuint textureAt(double time) const;

private:
    std::vector<GLuint> textures_;
};

// The hook for recording texture memory. Nothing in this system records, so allocate and
// checkLeaks (run when a GL context closes) do nothing; release warns about a texture released
// after its context closed.
class TTexMemProfiler {
public:
    void allocate(GLuint texture, const std::string& url, const std::string& formatText, int64_t bytes,
                  bool mipmaps, int32_t width, int32_t height, int32_t depth);
    void release(GLuint texture);
    void checkLeaks();
    bool enabled = false;
};
TTexMemProfiler& texMemProfiler();
// Frees the profiler, as when the module unloads.
void texMemProfilerFinalize();

}  // namespace vorx
