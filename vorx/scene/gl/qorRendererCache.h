// The one place that makes GL textures, vertex buffers and linked shape programs. Every object is
// kept with the values that decide what it is and a reference count: asking again with equal
// values shares the object, and giving it back the last time destroys it. All renderers, and so
// all scenes, share the one cache of the module.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/gl/qorRenderingAttributes.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/scene/gl/qorShapeGLSLProgram.h"

namespace vorx {

class TSurfaceLineSplit;

class TX3DNode;
class TGeometryArrays;
class TTraverseState;
class TCompositeImage;
class TVideo;
class TGLRenderer;

// What decides a texture made from an image or a video: an entry serves a request with the same
// url (when the request has one) or the same node, and the same settings.
struct TTexture2DSource {
    std::string url;
    TX3DNode* node = nullptr;
    TTextureFilter filter;
    float anisotropy = 0;
    TTextureWrap2D wrap;
    bool guiTexture = false;
    bool serves(const TTexture2DSource& request) const;
};

class TImageTextureCacheEntry : public TObject, public TTexture2DSource {
public:
    int32_t references = 0;
    GLuint texture = 0;
};

class TVideoTextureCacheEntry : public TObject, public TTexture2DSource {
public:
    int32_t references = 0;
    std::unique_ptr<TGLVideo3D> video;
};

class TCubeMapTextureCacheEntry : public TObject {
public:
    TX3DNode* node = nullptr;
    TTextureFilter filter;
    float anisotropy = 0;
    int32_t references = 0;
    GLuint texture = 0;
};

class TTexture3DCacheEntry : public TObject {
public:
    TX3DNode* node = nullptr;
    TTextureFilter filter;
    float anisotropy = 0;
    TTextureWrap3D wrap;
    int32_t references = 0;
    GLuint texture = 0;
};

class TDepthTextureCacheEntry : public TObject {
public:
    TX3DNode* node = nullptr;
    TTextureWrap2D wrap;
    int32_t references = 0;
    GLuint texture = 0;
};

// The three vertex buffers of a shape.
enum TVboType : uint8_t { vtCoordinate, vtAttribute, vtIndex };
struct TVboTypes {
    uint8_t bits = 0;
    static constexpr TVboTypes all() { return {7}; }
    bool contains(TVboType t) const { return (bits >> t) & 1u; }
    void include(TVboTypes other) { bits = uint8_t(bits | other.bits); }
    bool empty() const { return bits == 0; }
    friend bool operator==(const TVboTypes&, const TVboTypes&) = default;
};
inline TVboTypes vboTypes(std::initializer_list<TVboType> types) {
    TVboTypes s;
    for (TVboType t : types) s.bits = uint8_t(s.bits | (1u << t));
    return s;
}

class TShapeCacheEntry : public TObject {
public:
    TShapeCacheEntry();
    // Frees the arrays and deletes the buffers.
    ~TShapeCacheEntry() override;

    // Uploads arrays into the buffers (made on the first upload). A buffer whose kind is not to be
    // reloaded and whose size is unchanged is not touched; a same-size, same-usage change is
    // replaced in place. Afterwards the arrays drop their client copies.
    void uploadArrays(bool dynamic);
    // Frees the arrays and marks the kinds for reloading.
    void invalidateArrays(TVboTypes kinds);

    TRenderingAttributes attributes;
    TX3DNode* geometry = nullptr;
    std::unique_ptr<TTraverseState> state;
    bool fogVolumetric = false;
    TVector3Single fogVolumetricDirection{};
    float fogVolumetricVisibilityStart = 0;
    int32_t references = 0;
    std::unique_ptr<TGeometryArrays> arrays;
    // The triangles of a surface with parameter lines, sorted per view (made with the arrays).
    std::unique_ptr<TSurfaceLineSplit> lineSplit;
    TVboTypes vboToReload = TVboTypes::all();
    GLuint vbo[3] = {0, 0, 0};
    GLenum vboUsage = 0;
    int32_t vboSize[3] = {0, 0, 0};
};

// A linked shape program of the cache, with the renderer that made it.
class TCachedShaderProgram : public TFieldObservingGLSLProgram {
public:
    explicit TCachedShaderProgram(TGLRenderer* renderer) : renderer(renderer) {}
    // Binds the textures of the program's SFNode and MFNode fields on the units from
    // boundTextureUnits on and sets their sampler uniforms; a uniform that fails is dropped.
    void setupTextureUniforms(int32_t& boundTextureUnits);
    TGLRenderer* renderer;

private:
    // The unit the node's texture was bound on, or -1.
    int32_t nextTextureUnit(TX3DNode* node, int32_t& boundTextureUnits);
};

class TShaderProgramCacheEntry : public TObject {
public:
    TShaderHash hash;
    std::unique_ptr<TCachedShaderProgram> program;
    int32_t references = 0;
};

class TRendererCache : public TObject, private TNonCopyable {
public:
    TRendererCache();
    ~TRendererCache() override;

    GLuint acquireImageTexture(const TBaseImage& image, const std::string& url, bool guiTexture,
                               const TCompositeImage* composite, const TTextureWrap2D& wrap, float anisotropy,
                               TTextureFilter filter, TX3DNode* node);
    void releaseImageTexture(GLuint texture);

    TGLVideo3D* acquireVideoTexture(const TVideo& video, const std::string& url, bool guiTexture,
                                    const TTextureWrap2D& wrap, float anisotropy, TTextureFilter filter,
                                    TX3DNode* node);
    void releaseVideoTexture(TGLVideo3D* video);

    GLuint acquireCubeMap(TX3DNode* node, TTextureFilter filter, const TCompositeImage* composite, float anisotropy,
                          const TBaseImage& positiveX, const TBaseImage& negativeX, const TBaseImage& positiveY,
                          const TBaseImage& negativeY, const TBaseImage& positiveZ, const TBaseImage& negativeZ);
    void releaseCubeMap(GLuint texture);

    // The GL has no 3D textures, so nothing is ever made here: a new key gives 0.
    GLuint acquireTexture3D(TX3DNode* node, TTextureFilter filter, float anisotropy, const TTextureWrap3D& wrap);
    void releaseTexture3D(GLuint texture);

    GLuint acquireDepthTexture(TX3DNode* node, const TTextureWrap2D& wrap, int32_t width, int32_t height);
    void releaseDepthTexture(GLuint texture);

    // The entry of a shape's geometry in its state under the renderer's attributes and fog; a new
    // entry has no arrays and no buffers yet.
    TShapeCacheEntry* acquireShape(TX3DNode* geometry, const TTraverseState& state,
                                   const TRenderingAttributes& attributes, const TFogValues& fog);
    void releaseShape(TShapeCacheEntry*& entry);

    // The program for the shader's code; linked on a miss, with the fallback code when the
    // generated code fails. The entry stays even when both fail (its program is then null).
    TShaderProgramCacheEntry* acquireProgram(TGLRenderer* renderer, TShader& shader, const std::string& shapeName);
    void releaseProgram(TShaderProgramCacheEntry*& entry);

    std::vector<std::unique_ptr<TImageTextureCacheEntry>> imageTextures;
    std::vector<std::unique_ptr<TVideoTextureCacheEntry>> videoTextures;
    std::vector<std::unique_ptr<TCubeMapTextureCacheEntry>> cubeMaps;
    std::vector<std::unique_ptr<TTexture3DCacheEntry>> textures3D;
    std::vector<std::unique_ptr<TDepthTextureCacheEntry>> depthTextures;
    std::vector<std::unique_ptr<TShapeCacheEntry>> shapes;
    std::vector<std::unique_ptr<TShaderProgramCacheEntry>> programs;
};

}  // namespace vorx
