// What the current OpenGL ES context is: its parsed version, vendor and renderer, its limits and
// feature flags, read once when a window has made a new context current, so that shaders,
// textures and the renderer consult them instead of asking GL again. Also the GL error check and a
// few thin GL helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vorx/base/qorExceptions.h"
#include "vorx/scene/gl/qorGLES.h"

namespace vorx {

struct TRectangle;

// A GL error read by verifyNoGLError; errorCode is the GL error enum.
class EOpenGLError : public Exception {
public:
    EOpenGLError(uint32_t errorCode, std::string message) : Exception(std::move(message)), errorCode(errorCode) {}
    uint32_t errorCode;
};

class EGenerateMipmapNotAvailable : public Exception {
public:
    using Exception::Exception;
};

// The numbers of a GL version string: "OpenGL ES <major>.<minor>[.<release>] <vendor info>".
// Parsing never raises: a word other than "OpenGL" or "ES..." only warns, and a missing number
// stops the parse with the remaining fields at 0, false and empty.
class TGenericGLVersion {
public:
    explicit TGenericGLVersion(std::string_view versionString);
    virtual ~TGenericGLVersion() = default;

    int32_t major = 0;
    int32_t minor = 0;
    bool hasRelease = false;
    int32_t release = 0;
    std::string vendorInfo;

    bool versionAtLeast(int32_t atLeastMajor, int32_t atLeastMinor) const {
        return major > atLeastMajor || (major == atLeastMajor && minor >= atLeastMinor);
    }
};

class TGLVersion : public TGenericGLVersion {
public:
    TGLVersion(std::string_view versionString, std::string vendor, std::string renderer);

    std::string vendor;
    std::string renderer;
    bool isMesa = false;
    // The driver's version when the vendor info carries one, else 0.
    int32_t vendorMajor = 0;
    int32_t vendorMinor = 0;
    int32_t vendorRelease = 0;
};

enum class TGLSupport : uint8_t { gsNone, gsExtension, gsStandard };
std::string_view glSupportName(TGLSupport support);

// The texture compression formats, in the order in which the information text lists them.
enum class TGLCompression : uint8_t {
    DXT1_RGB, DXT1_RGBA, DXT3, DXT5,
    PVRTC1_4bpp_RGB, PVRTC1_2bpp_RGB, PVRTC1_4bpp_RGBA, PVRTC1_2bpp_RGBA,
    PVRTC2_4bpp, PVRTC2_2bpp,
    ATITC_RGB, ATITC_RGBA, ATITC_RGBAi,
    ETC1
};
inline constexpr int32_t glCompressionCount = 14;
std::string_view glCompressionName(TGLCompression compression);

// A set of TGLCompression, one bit each.
struct TGLCompressions {
    uint16_t bits = 0;
    bool contains(TGLCompression c) const { return bits & (1u << static_cast<unsigned>(c)); }
    void include(TGLCompression c) { bits = static_cast<uint16_t>(bits | (1u << static_cast<unsigned>(c))); }
};

class TGLFeatures;

// GPU memory counters read once, when the drivers offer them; nothing reads them later.
class TGLMemoryInfo {
public:
    explicit TGLMemoryInfo(const TGLFeatures& features);
    int32_t total = 0;
    int32_t current = 0;
    int32_t currentVbo = 0;
    int32_t currentTexture = 0;
    int32_t currentRenderbuffer = 0;
};

// The limits and feature flags of the current context (created by initGLInformation).
class TGLFeatures {
public:
    TGLFeatures();

    bool textureAnisotropySupported = false;
    float maxTextureAnisotropy = 0;
    bool occlusionQuerySupported = false;
    int32_t occlusionQueryCounterBits = 0;
    GLenum clampToEdgeMode = GL_CLAMP_TO_EDGE;
    int32_t maxTextureSize = 0;
    int32_t maxLights = 8;
    TGLSupport cubemapTextures = TGLSupport::gsStandard;
    int32_t maxCubemapTextureSize = 0;
    TGLSupport textures3D = TGLSupport::gsNone;
    int32_t maxTexture3DSize = 0;
    TGLSupport fbo = TGLSupport::gsStandard;
    int32_t maxRenderbufferSize = 0;
    int32_t maxClipPlanes = 8;
    bool fsaMultisampling = true;
    int32_t samplesPerPixel = 1;
    int32_t textureUnitsFixedFunction = 0;
    int32_t textureUnits = 0;
    bool multiTexturing = true;
    bool fboMultisampling = false;
    bool packedDepthStencil = false;
    bool stencilShadowsPossible = false;
    bool textureMoreSizes = true;  // sizes need not be powers of two
    TGLCompressions compressedTextures;
    bool vbo = true;
    bool blendConstant = true;
    bool floatTextures = false;
    bool depthTextures = false;
    TGLSupport shaders = TGLSupport::gsStandard;
    // There is no fixed-function pipeline: every branch that tests this takes its shader side.
    bool fixedFunction = false;
    std::unique_ptr<TGLMemoryInfo> memoryInfo;

    int32_t textureUnitsInUse() const { return fixedFunction ? textureUnitsFixedFunction : textureUnits; }
};

// The version and features of the context that was made current last; nullptr while none is open.
TGLVersion* activeGLVersion();
TGLFeatures* activeGLFeatures();
// Replaces both from the current context. The first call also has them freed whenever a GL
// context closes.
void initGLInformation();
// Frees both, as when the module unloads.
void glInformationFinalize();

// Reads one GL error: nothing for none; GL_OUT_OF_MEMORY warns under "OpenGL" and work goes on;
// any other code raises EOpenGLError with describeGLError's text.
void verifyNoGLError(std::string_view extraText = {});
// extraText and CR LF when given, then "OpenGL error (<code>): <description>".
std::string describeGLError(uint32_t code, std::string_view extraText = {});

float queryGLFloat(GLenum name);
int32_t queryGLInteger(GLenum name);
void setViewportRect(const TRectangle& rect);
void setGLCapability(GLenum capability, bool value);
void deleteGLBuffer(GLuint& buffer);
void setDepthColorWrite(bool value);
// The blending factors of the X3D blend mode by index (source 0 .. 14, destination 0 .. 13).
void setBlendFactors(uint8_t source, uint8_t destination);
// Whether name is a whole word of the extensions text (the context's GL_EXTENSIONS when not
// given). An empty name or one holding a blank is never present.
bool extensionPresent(std::string_view name);
bool extensionPresent(std::string_view name, std::string_view extensions);
bool mipmapGenerationAvailable();
void generateMipmaps(GLenum target);

// The diagnostic text about the current context that the windows write to the log.
std::string describeGL();

}  // namespace vorx
