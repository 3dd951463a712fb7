#include "vorx/scene/gl/qorGLVersion.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorRectangles.h"

namespace vorx {

namespace {

// ---- reading version strings ----------------------------------------------------------------

bool glVersionIsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool glVersionIsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over a version string.
struct TGLVersionScanner {
    std::string_view text;
    size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    char current() const { return atEnd() ? '\0' : text[pos]; }
    void skipBlanks() {
        while (!atEnd() && glVersionIsBlank(text[pos])) ++pos;
    }
    std::string_view word() {
        const size_t start = pos;
        while (!atEnd() && !glVersionIsBlank(text[pos])) ++pos;
        return text.substr(start, pos - start);
    }
    // A run of decimal digits; false (nothing read) when none stands here.
    bool number(int32_t& value) {
        if (!glVersionIsDigit(current())) return false;
        int64_t n = 0;
        while (glVersionIsDigit(current())) {
            n = std::min<int64_t>(n * 10 + (text[pos] - '0'), INT32_MAX);
            ++pos;
        }
        value = static_cast<int32_t>(n);
        return true;
    }
    bool skipDot() {
        if (current() != '.') return false;
        ++pos;
        return true;
    }
};

bool glSameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "<major> . <minor> [. <release>]" of a driver version, blanks allowed around the dots.
void readVendorVersion(TGLVersionScanner& s, TGLVersion& v) {
    s.skipBlanks();
    if (!s.number(v.vendorMajor)) return;
    s.skipBlanks();
    if (!s.skipDot()) return;
    s.skipBlanks();
    if (!s.number(v.vendorMinor)) return;
    s.skipBlanks();
    if (!s.skipDot()) return;
    s.skipBlanks();
    s.number(v.vendorRelease);
}

// ---- module-wide information of the current context -----------------------------------------

struct TGLInformation {
    std::unique_ptr<TGLVersion> version;
    std::unique_ptr<TGLFeatures> features;
    bool releaseRegistered = false;
};

// Made on first use and freed by glInformationFinalize.
TGLInformation* currentGLInformation = nullptr;

TGLInformation& glInformation() {
    if (!currentGLInformation) currentGLInformation = new TGLInformation();
    return *currentGLInformation;
}

void releaseGLInformation() {
    if (!currentGLInformation) return;
    currentGLInformation->version.reset();
    currentGLInformation->features.reset();
}

std::string glString(GLenum name) {
    const GLubyte* s = gles().glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

std::string glTruth(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---- versions ---------------------------------------------------------------------------------

TGenericGLVersion::TGenericGLVersion(std::string_view versionString) {
    TGLVersionScanner s{versionString};
    s.skipBlanks();
    if (s.word() != "OpenGL") writelnWarning("OpenGL", "Ogl-string missing");
    s.skipBlanks();
    const std::string_view es = s.word();
    if (es.size() < 2 || !glSameTextIgnoringCase(es.substr(0, 2), "ES")) writelnWarning("OpenGL", "ES-string missing");
    s.skipBlanks();
    if (!s.number(major)) return;
    s.skipBlanks();
    if (!s.skipDot()) return;
    s.skipBlanks();
    if (!s.number(minor)) return;
    if (s.skipDot()) {
        hasRelease = true;
        if (!s.number(release)) return;
    }
    s.skipBlanks();
    vendorInfo = std::string(versionString.substr(s.pos));
}

TGLVersion::TGLVersion(std::string_view versionString, std::string vendor, std::string renderer)
    : TGenericGLVersion(versionString), vendor(std::move(vendor)), renderer(std::move(renderer)) {
    TGLVersionScanner s{vendorInfo};
    isMesa = glSameTextIgnoringCase(s.word(), "Mesa");
    if (vendorInfo.size() >= 2 && vendorInfo.front() == '(' && vendorInfo.back() == ')') {
        // "(<name> Mesa <version>)": only a bracketed Mesa carries a readable version.
        TGLVersionScanner inner{std::string_view(vendorInfo).substr(1, vendorInfo.size() - 2)};
        inner.word();
        inner.skipBlanks();
        isMesa = glSameTextIgnoringCase(inner.word(), "Mesa");
        if (isMesa) readVendorVersion(inner, *this);
        return;
    }
    while (s.pos + 1 < vendorInfo.size() && !glVersionIsDigit(vendorInfo[s.pos])) ++s.pos;
    readVendorVersion(s, *this);
}

// ---- features ---------------------------------------------------------------------------------

std::string_view glSupportName(TGLSupport support) {
    switch (support) {
        case TGLSupport::gsNone: return "None";
        case TGLSupport::gsExtension: return "Extension";
        case TGLSupport::gsStandard: return "Standard";
    }
    return "None";
}

std::string_view glCompressionName(TGLCompression compression) {
    static constexpr std::array<std::string_view, glCompressionCount> names = {
        "DXT1_RGB",         "DXT1_RGBA",        "DXT3",        "DXT5",       "PVRTC1_4bpp_RGB",
        "PVRTC1_2bpp_RGB",  "PVRTC1_4bpp_RGBA", "PVRTC1_2bpp_RGBA", "PVRTC2_4bpp", "PVRTC2_2bpp",
        "ATITC_RGB",        "ATITC_RGBA",       "ATITC_RGBAi", "ETC1"};
    return names[static_cast<size_t>(compression)];
}

TGLFeatures::TGLFeatures() {
    maxTextureSize = queryGLInteger(GL_MAX_TEXTURE_SIZE);
    maxCubemapTextureSize = queryGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    maxRenderbufferSize = queryGLInteger(GL_MAX_RENDERBUFFER_SIZE);
    if (maxRenderbufferSize == 0) {
        fbo = TGLSupport::gsNone;
        if (isLogEnabled()) writelnLog("OpenGL", "Renderbuffer maxSize missing");
    }
    if (queryGLInteger(GL_SAMPLE_BUFFERS) != 0) {
        const int32_t samples = queryGLInteger(GL_SAMPLES);
        if (samples >= 2)
            samplesPerPixel = samples;
        else
            writelnWarningFormat("MultiSampling", "Multisampling: only %d samples/pixel", {samples});
    }
    textureUnits = queryGLInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    packedDepthStencil = extensionPresent("GL_OES_packed_depth_stencil");
    stencilShadowsPossible = queryGLInteger(GL_STENCIL_BITS) >= 4;
    depthTextures = extensionPresent("GL_OES_depth_texture");

    using C = TGLCompression;
    TGLCompressions& set = compressedTextures;
    if (extensionPresent("GL_OES_texture_compression_S3TC") || extensionPresent("GL_EXT_texture_compression_s3tc") ||
        extensionPresent("GL_NV_texture_compression_s3tc")) {
        for (C c : {C::DXT1_RGB, C::DXT1_RGBA, C::DXT3, C::DXT5}) set.include(c);
    }
    if (extensionPresent("GL_EXT_texture_compression_dxt1")) {
        set.include(C::DXT1_RGB);
        set.include(C::DXT1_RGBA);
    }
    if (extensionPresent("GL_EXT_texture_compression_dxt3")) set.include(C::DXT3);
    if (extensionPresent("GL_EXT_texture_compression_dxt5")) set.include(C::DXT5);
    if (extensionPresent("GL_IMG_texture_compression_pvrtc")) {
        for (C c : {C::PVRTC1_4bpp_RGB, C::PVRTC1_2bpp_RGB, C::PVRTC1_4bpp_RGBA, C::PVRTC1_2bpp_RGBA}) set.include(c);
    }
    if (extensionPresent("GL_IMG_texture_compression_pvrtc2")) {
        set.include(C::PVRTC2_4bpp);
        set.include(C::PVRTC2_2bpp);
    }
    if (extensionPresent("GL_AMD_compressed_ATC_texture") || extensionPresent("GL_ATI_texture_compression_atitc")) {
        for (C c : {C::ATITC_RGB, C::ATITC_RGBA, C::ATITC_RGBAi}) set.include(c);
    }
    if (extensionPresent("GL_OES_compressed_ETC1_RGB8_texture")) set.include(C::ETC1);
}

// The counters of two vendor extensions (their enums are not in the GL ES headers).
TGLMemoryInfo::TGLMemoryInfo(const TGLFeatures& features) {
    constexpr GLenum totalAvailableMemoryNvx = 0x9048;
    constexpr GLenum currentAvailableMemoryNvx = 0x9049;
    constexpr GLenum vboFreeMemoryAti = 0x87FB;
    constexpr GLenum textureFreeMemoryAti = 0x87FC;
    constexpr GLenum renderbufferFreeMemoryAti = 0x87FD;
    if (extensionPresent("GL_NVX_gpu_memory_info")) {
        total = queryGLInteger(totalAvailableMemoryNvx);
        current = queryGLInteger(currentAvailableMemoryNvx);
    }
    if (extensionPresent("GL_ATI_meminfo")) {
        if (features.vbo) currentVbo = queryGLInteger(vboFreeMemoryAti);
        currentTexture = queryGLInteger(textureFreeMemoryAti);
        if (features.fbo != TGLSupport::gsNone) currentRenderbuffer = queryGLInteger(renderbufferFreeMemoryAti);
    }
}

void glInformationFinalize() {
    delete currentGLInformation;
    currentGLInformation = nullptr;
}

TGLVersion* activeGLVersion() { return glInformation().version.get(); }
TGLFeatures* activeGLFeatures() { return glInformation().features.get(); }

void initGLInformation() {
    TGLInformation& info = glInformation();
    // The module state may have been made anew since the last call: look in the current list.
    TGLContextEventList& closeEvents = applicationProperties()->onGLContextClose;
    bool registered = false;
    for (int32_t i = 0; i < closeEvents.count() && !registered; ++i)
        registered = closeEvents.item(i) == &releaseGLInformation;
    if (!registered) closeEvents.add(&releaseGLInformation);
    info.releaseRegistered = true;
    info.version.reset();
    info.version = std::make_unique<TGLVersion>(glString(GL_VERSION), glString(GL_VENDOR), glString(GL_RENDERER));
    info.features.reset();
    info.features = std::make_unique<TGLFeatures>();
    info.features->memoryInfo = std::make_unique<TGLMemoryInfo>(*info.features);
}

// ---- errors -----------------------------------------------------------------------------------

std::string describeGLError(uint32_t code, std::string_view extraText) {
    std::string_view description;
    switch (code) {
        case GL_NO_ERROR: description = "No error"; break;
        case GL_INVALID_ENUM: description = "Enum invalid"; break;
        case GL_INVALID_VALUE: description = "Value invalid"; break;
        case GL_INVALID_OPERATION: description = "Operation invalid"; break;
        case GL_OUT_OF_MEMORY: description = "Out of memory"; break;
        case GL_INVALID_FRAMEBUFFER_OPERATION: description = "Framebuffer operation invalid"; break;
        default: description = "Unknown error"; break;
    }
    std::string message;
    if (!extraText.empty()) {
        message.append(extraText);
        message.append("\r\n");
    }
    message += "OpenGL error (" + std::to_string(code) + "): ";
    message.append(description);
    return message;
}

void verifyNoGLError(std::string_view extraText) {
    const GLenum code = gles().glGetError();
    if (code == GL_NO_ERROR) return;
    if (code == GL_OUT_OF_MEMORY) {
        writelnWarning("OpenGL", describeGLError(code, extraText));
        return;
    }
    throw EOpenGLError(code, describeGLError(code, extraText));
}

// ---- helpers ----------------------------------------------------------------------------------

float queryGLFloat(GLenum name) {
    GLfloat value = 0;
    gles().glGetFloatv(name, &value);
    return value;
}

int32_t queryGLInteger(GLenum name) {
    // Room for the largest answer a single query gives.
    GLint values[11] = {};
    gles().glGetIntegerv(name, values);
    return values[0];
}

void setViewportRect(const TRectangle& rect) {
    gles().glViewport(rect.left, rect.bottom, static_cast<GLsizei>(rect.width), static_cast<GLsizei>(rect.height));
}

void setGLCapability(GLenum capability, bool value) {
    if (value)
        gles().glEnable(capability);
    else
        gles().glDisable(capability);
}

void deleteGLBuffer(GLuint& buffer) {
    if (buffer == 0) return;
    gles().glDeleteBuffers(1, &buffer);
    buffer = 0;
}

void setDepthColorWrite(bool value) {
    const GLboolean v = value ? GL_TRUE : GL_FALSE;
    gles().glDepthMask(v);
    gles().glColorMask(v, v, v, v);
}

void setBlendFactors(uint8_t source, uint8_t destination) {
    static constexpr GLenum shared[10] = {GL_SRC_ALPHA,           GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                                          GL_ONE,                 GL_DST_COLOR,           GL_SRC_COLOR,
                                          GL_DST_ALPHA,           GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                          GL_ONE_MINUS_DST_ALPHA};
    static constexpr GLenum sourceTail[5] = {GL_SRC_ALPHA_SATURATE, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
                                             GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA};
    static constexpr GLenum destinationTail[4] = {GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA,
                                                  GL_ONE_MINUS_CONSTANT_ALPHA};
    if (source > 14 || destination > 13) throw EInternalError("BlendFactor index");
    const GLenum s = source < 10 ? shared[source] : sourceTail[source - 10];
    const GLenum d = destination < 10 ? shared[destination] : destinationTail[destination - 10];
    gles().glBlendFunc(s, d);
}

bool extensionPresent(std::string_view name, std::string_view extensions) {
    if (name.empty() || name.find(' ') != std::string_view::npos) return false;
    for (size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || extensions[at - 1] == ' ') && (end == extensions.size() || extensions[end] == ' '))
            return true;
    }
    return false;
}

bool extensionPresent(std::string_view name) { return extensionPresent(name, glString(GL_EXTENSIONS)); }

bool mipmapGenerationAvailable() {
    const TGLFeatures* features = activeGLFeatures();
    return features && features->fbo != TGLSupport::gsNone;
}

void generateMipmaps(GLenum target) {
    if (!mipmapGenerationAvailable()) throw EGenerateMipmapNotAvailable("GenerateMipmap unsupported");
    gles().glGenerateMipmap(target);
}

// ---- the information text ---------------------------------------------------------------------

std::string describeGL() {
    const TGLVersion* v = activeGLVersion();
    const TGLFeatures* f = activeGLFeatures();
    if (!v || !f) throw EInternalError("GL information missing");
    const std::string nl = "\r\n";
    auto n = [](auto value) { return std::to_string(value); };
    auto either = [&](bool supported, int32_t value, const char* otherwise) {
        return supported ? n(value) : std::string(otherwise);
    };

    std::string compressed = "[";
    for (int32_t i = 0; i < glCompressionCount; ++i) {
        const auto c = static_cast<TGLCompression>(i);
        if (!f->compressedTextures.contains(c)) continue;
        if (compressed.size() > 1) compressed += ", ";
        compressed.append(glCompressionName(c));
    }
    compressed += "]";

    GLint viewport[2] = {};
    gles().glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    GLfloat lineWidth[2] = {};
    gles().glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, lineWidth);
    const std::string fboName =
        f->fbo == TGLSupport::gsStandard ? std::string("Standard (or core ext)") : std::string(glSupportName(f->fbo));

    std::string t;
    t += "OpenGL:" + nl;
    t += "  GL_Version: " + glString(GL_VERSION) + nl;
    t += "  GL_ShadingLangVersion: " + glString(GL_SHADING_LANGUAGE_VERSION) + nl;
    t += "  Version: " + n(v->major) + "." + n(v->minor) + ", final: " + glTruth(v->hasRelease) +
         ", release: " + n(v->release) + ", vendor-info: " + v->vendorInfo + nl;
    t += "  Vendor: " + n(v->vendorMajor) + "." + n(v->vendorMinor) + ", release: " + n(v->vendorRelease) + nl;
    t += "  Vendor: " + glString(GL_VENDOR) + nl;
    t += "  Vendor type: Unknown" + nl + nl;
    t += "  Renderer: " + glString(GL_RENDERER) + nl + nl;
    t += "---------" + nl + "Features:" + nl;
    t += "  Shaders: " + std::string(glSupportName(f->shaders)) + nl;
    t += "  Multi-texturing: " + glTruth(f->multiTexturing) + nl;
    t += "  FBO: " + fboName + nl;
    t += "  FBO Multisampling: " + glTruth(f->fboMultisampling) + nl;
    t += "  VBO: " + glTruth(f->vbo) + nl;
    t += "  GenerateMipmap: " + glTruth(mipmapGenerationAvailable()) + nl;
    t += "  Cubemap textures: " + std::string(glSupportName(f->cubemapTextures)) + nl;
    t += "  Compressed textures: " + compressed + nl;
    t += "  3D textures: " + std::string(glSupportName(f->textures3D)) + nl;
    t += "  Texture more-sizes: " + glTruth(f->textureMoreSizes) + nl;
    t += "  Blend constant: " + glTruth(f->blendConstant) + nl;
    t += "  Float textures: " + glTruth(f->floatTextures) + nl;
    t += "  Depth textures: " + glTruth(f->depthTextures) + nl;
    t += "  Packed depth/stencil: " + glTruth(f->packedDepthStencil) + nl;
    t += "  All extensions: " + glString(GL_EXTENSIONS) + nl + nl;
    t += "Selected Buffers:" + nl;
    t += "  Color (R/G/B/A): " + n(queryGLInteger(GL_RED_BITS)) + " / " + n(queryGLInteger(GL_GREEN_BITS)) + " / " +
         n(queryGLInteger(GL_BLUE_BITS)) + " / " + n(queryGLInteger(GL_ALPHA_BITS)) + nl;
    t += "  Depth: " + n(queryGLInteger(GL_DEPTH_BITS)) + nl;
    t += "  Stencil: " + n(queryGLInteger(GL_STENCIL_BITS)) + nl;
    t += "  FSA-Multisampling: " + glTruth(f->fsaMultisampling) + nl;
    t += "    " + n(f->samplesPerPixel) + " samples/pixel" + nl + nl;
    t += "-------" + nl + "Limits:" + nl;
    t += "  Clip planes: " + n(f->maxClipPlanes) + nl;
    t += "  Lights: " + n(f->maxLights) + nl;
    t += "  Texture size: " + n(f->maxTextureSize) + nl;
    t += "  Viewport size: " + n(viewport[0]) + " x " + n(viewport[1]) + nl;
    t += "  Texture units: " + n(f->textureUnits) + nl;
    t += "  Cubemap texture size: " +
         either(f->cubemapTextures != TGLSupport::gsNone, f->maxCubemapTextureSize, "Cubemaps unsupported") + nl;
    t += "  3d texture size: " + either(f->textures3D != TGLSupport::gsNone, f->maxTexture3DSize, "3DTex unsupported") + nl;
    t += "  Texture anisotropy: " +
         (f->textureAnisotropySupported ? std::to_string(f->maxTextureAnisotropy)
                                        : std::string("TexFilterAnisotropic unsupported")) + nl;
    t += "  Occlusion query counter bits: " +
         either(f->occlusionQuerySupported, f->occlusionQueryCounterBits, "ARB_occlusion_query unsupported") + nl;
    t += "  Renderbuffer size: " +
         either(f->fbo != TGLSupport::gsNone, f->maxRenderbufferSize, "Framebuffer unsupported") + nl;
    t += "  Line width: " + n(static_cast<int32_t>(lineWidth[0])) + ".." + n(static_cast<int32_t>(lineWidth[1])) + nl;
    verifyNoGLError();
    return t;
}

}  // namespace vorx
