#include "vorx/scene/gl/qorRendererCache.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorGLRenderer.h"
#include "vorx/scene/gl/qorLineSplit.h"
#include "vorx/scene/qorGeometryArrays.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

// ---- shapes' vertex buffers -----------------------------------------------------------------------

TShapeCacheEntry::TShapeCacheEntry() = default;

TShapeCacheEntry::~TShapeCacheEntry() {
    invalidateArrays(TVboTypes::all());
    if (vbo[0] != 0 || vbo[1] != 0 || vbo[2] != 0) {
        if (gles().glDeleteBuffers) gles().glDeleteBuffers(3, vbo);
        vbo[0] = vbo[1] = vbo[2] = 0;
    }
}

void TShapeCacheEntry::invalidateArrays(TVboTypes kinds) {
    arrays.reset();
    lineSplit.reset();
    vboToReload.include(kinds);
}

void TShapeCacheEntry::uploadArrays(bool dynamic) {
    if (!arrays) return;
    bool first = false;
    if (vbo[0] == 0 && vbo[1] == 0 && vbo[2] == 0) {
        gles().glGenBuffers(3, vbo);
        first = true;
    }
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    auto upload = [&](TVboType kind, GLenum target, const void* data, int32_t size) {
        if (!first && !vboToReload.contains(kind) && size == vboSize[kind]) return;
        gles().glBindBuffer(target, vbo[kind]);
        if (!first && usage == vboUsage && size == vboSize[kind]) {
            gles().glBufferSubData(target, 0, size, data);
        } else {
            gles().glBufferData(target, size, data, usage);
            vboSize[kind] = size;
        }
    };
    upload(vtCoordinate, GL_ARRAY_BUFFER, arrays->coordinateArray(), arrays->count * TGeometryArrays::coordinateStride);
    upload(vtAttribute, GL_ARRAY_BUFFER, arrays->attributeArray(), arrays->count * arrays->attributeStride);
    if (arrays->indexes)
        upload(vtIndex, GL_ELEMENT_ARRAY_BUFFER, arrays->indexes->list(), arrays->indexesCount * 4);
    vboUsage = usage;
    arrays->releaseData();
    vboToReload = {};
}

// ---- programs' texture fields ---------------------------------------------------------------------

int32_t TCachedShaderProgram::nextTextureUnit(TX3DNode* node, int32_t& boundTextureUnits) {
    if (!dynamic_cast<TAbstractTextureNode*>(node) || !renderer) return -1;
    const TGLFeatures* features = activeGLFeatures();
    if (features && boundTextureUnits >= features->textureUnitsInUse()) {
        writelnWarning("X3d", "Need more texUnits");
        return -1;
    }
    if (!renderer->textureResources->bind(node, boundTextureUnits)) return -1;
    return boundTextureUnits++;
}

void TCachedShaderProgram::setupTextureUniforms(int32_t& boundTextureUnits) {
    setupUniforms();
    for (size_t i = 0; i < nodeFields.size();) {
        TX3DField* field = nodeFields[i];
        try {
            if (auto* single = dynamic_cast<TSFNode*>(field)) {
                const int32_t unit = nextTextureUnit(single->value(), boundTextureUnits);
                if (unit >= 0) setUniform(field->name(), unit, true);
            } else if (auto* multi = dynamic_cast<TMFNode*>(field)) {
                TLongIntList units;
                for (int32_t j = 0; j < multi->count(); ++j)
                    units.add(std::max(nextTextureUnit(multi->item(j), boundTextureUnits), 0));
                setUniform(field->name(), units, true);
            }
            ++i;
        } catch (const EGLSLUniformInvalid& e) {
            writelnWarning("X3d", e.what());
            nodeFields.erase(nodeFields.begin() + std::ptrdiff_t(i));
        }
    }
}

// ---- the cache ------------------------------------------------------------------------------------

namespace {

// Exact float equality; a NaN never matches.
bool cacheFloatEqual(float a, float b) { return a == b; }

// The entry that match finds, with one reference more; nullptr when there is none.
template <class Entry, class Match>
Entry* referencedCacheEntry(std::vector<std::unique_ptr<Entry>>& list, Match match) {
    for (auto& e : list)
        if (match(*e)) {
            ++e->references;
            return e.get();
        }
    return nullptr;
}

// Puts a new entry into the list with its first reference.
template <class Entry>
Entry* addCacheEntry(std::vector<std::unique_ptr<Entry>>& list, std::unique_ptr<Entry> entry) {
    entry->references = 1;
    list.push_back(std::move(entry));
    return list.back().get();
}

// Drops one reference of the entry that match finds; at zero the entry goes (its destructor or
// destroy frees the object). No such entry is a bookkeeping fault of the caller.
template <class Entry, class Match, class Destroy>
void releaseCacheEntry(std::vector<std::unique_ptr<Entry>>& list, Match match, Destroy destroy,
                       const std::string& notFound) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return match(*e); });
    if (it == list.end()) throw EInternalError(notFound);
    if (--(*it)->references > 0) return;
    destroy(**it);
    list.erase(it);
}

// Drops one reference of the entry of the texture; the last one frees the texture. No such entry
// is reported as "<texture>: <what>".
template <class Entry>
void releaseTextureEntry(std::vector<std::unique_ptr<Entry>>& list, GLuint texture, std::string_view what) {
    releaseCacheEntry(
        list, [&](const Entry& e) { return e.texture == texture; }, [](Entry& e) { freeTexture(e.texture); },
        format("%d: ", {int64_t(texture)}) + std::string(what));
}

}  // namespace

TRendererCache::TRendererCache() = default;

TRendererCache::~TRendererCache() {
    imageTextures.clear();
    videoTextures.clear();
    cubeMaps.clear();
    textures3D.clear();
    depthTextures.clear();
    shapes.clear();
    programs.clear();
}

bool TTexture2DSource::serves(const TTexture2DSource& request) const {
    return ((!request.url.empty() && url == request.url) || node == request.node) && filter == request.filter &&
           cacheFloatEqual(anisotropy, request.anisotropy) && wrap == request.wrap && guiTexture == request.guiTexture;
}

GLuint TRendererCache::acquireImageTexture(const TBaseImage& image, const std::string& url, bool guiTexture,
                                           const TCompositeImage* composite, const TTextureWrap2D& wrap,
                                           float anisotropy, TTextureFilter filter, TX3DNode* node) {
    const TTexture2DSource source{url, node, filter, anisotropy, wrap, guiTexture};
    if (auto* e =
            referencedCacheEntry(imageTextures, [&](const TImageTextureCacheEntry& e) { return e.serves(source); })) {
        return e->texture;
    }
    GLuint texture = newTexture2D(image, filter, wrap, guiTexture, composite);
    setMaxAnisotropy(GL_TEXTURE_2D, anisotropy);
    auto e = std::make_unique<TImageTextureCacheEntry>();
    static_cast<TTexture2DSource&>(*e) = source;
    e->texture = texture;
    addCacheEntry(imageTextures, std::move(e));
    return texture;
}

void TRendererCache::releaseImageTexture(GLuint texture) {
    releaseTextureEntry(imageTextures, texture, "TexRefCount0");
}

TGLVideo3D* TRendererCache::acquireVideoTexture(const TVideo& video, const std::string& url, bool guiTexture,
                                                const TTextureWrap2D& wrap, float anisotropy, TTextureFilter filter,
                                                TX3DNode* node) {
    const TTexture2DSource source{url, node, filter, anisotropy, wrap, guiTexture};
    if (auto* e =
            referencedCacheEntry(videoTextures, [&](const TVideoTextureCacheEntry& e) { return e.serves(source); })) {
        return e->video.get();
    }
    auto e = std::make_unique<TVideoTextureCacheEntry>();
    e->video = std::make_unique<TGLVideo3D>(video, filter, anisotropy, wrap, guiTexture);
    static_cast<TTexture2DSource&>(*e) = source;
    return addCacheEntry(videoTextures, std::move(e))->video.get();
}

void TRendererCache::releaseVideoTexture(TGLVideo3D* video) {
    releaseCacheEntry(
        videoTextures, [&](const TVideoTextureCacheEntry& e) { return e.video.get() == video; },
        [](TVideoTextureCacheEntry&) {}, format("%s: TexVidRefCount0", {pointerToStr(video)}));
}

GLuint TRendererCache::acquireCubeMap(TX3DNode* node, TTextureFilter filter, const TCompositeImage* composite,
                                      float anisotropy, const TBaseImage& positiveX, const TBaseImage& negativeX,
                                      const TBaseImage& positiveY, const TBaseImage& negativeY,
                                      const TBaseImage& positiveZ, const TBaseImage& negativeZ) {
    if (auto* e = referencedCacheEntry(cubeMaps, [&](const TCubeMapTextureCacheEntry& e) {
            return e.node == node && e.filter == filter && cacheFloatEqual(e.anisotropy, anisotropy);
        })) {
        return e->texture;
    }
    GLuint texture = 0;
    gles().glGenTextures(1, &texture);
    gles().glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    setTextureFilter(GL_TEXTURE_CUBE_MAP, filter);
    const GLenum clamp = activeGLFeatures() ? activeGLFeatures()->clampToEdgeMode : GL_CLAMP_TO_EDGE;
    gles().glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GLint(clamp));
    gles().glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GLint(clamp));
    try {
        uploadCubeMap(texture, positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ, composite,
                      filter.needsMipmaps());
    } catch (...) {
        // A side that cannot load leaves no texture behind.
        freeTexture(texture);
        throw;
    }
    setMaxAnisotropy(GL_TEXTURE_CUBE_MAP, anisotropy);
    auto e = std::make_unique<TCubeMapTextureCacheEntry>();
    e->node = node;
    e->filter = filter;
    e->anisotropy = anisotropy;
    e->texture = texture;
    addCacheEntry(cubeMaps, std::move(e));
    return texture;
}

void TRendererCache::releaseCubeMap(GLuint texture) {
    releaseTextureEntry(cubeMaps, texture, "TexCmRefCount0");
}

GLuint TRendererCache::acquireTexture3D(TX3DNode* node, TTextureFilter filter, float anisotropy,
                                        const TTextureWrap3D& wrap) {
    if (auto* e = referencedCacheEntry(textures3D, [&](const TTexture3DCacheEntry& e) {
            return e.node == node && e.filter == filter && cacheFloatEqual(e.anisotropy, anisotropy) && e.wrap == wrap;
        })) {
        return e->texture;
    }
    return 0;
}

void TRendererCache::releaseTexture3D(GLuint texture) {
    releaseTextureEntry(textures3D, texture, "Tex3dRefCount0");
}

GLuint TRendererCache::acquireDepthTexture(TX3DNode* node, const TTextureWrap2D& wrap, int32_t width, int32_t height) {
    if (auto* e = referencedCacheEntry(
            depthTextures, [&](const TDepthTextureCacheEntry& e) { return e.node == node && e.wrap == wrap; })) {
        return e->texture;
    }
    GLuint texture = 0;
    gles().glGenTextures(1, &texture);
    gles().glBindTexture(GL_TEXTURE_2D, texture);
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap.s));
    gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap.t));
    gles().glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                        GL_UNSIGNED_SHORT, nullptr);
    texMemProfiler().allocate(texture, "", "depth-short", int64_t(width) * height * 2, false, width, height, 1);
    auto e = std::make_unique<TDepthTextureCacheEntry>();
    e->node = node;
    e->wrap = wrap;
    e->texture = texture;
    addCacheEntry(depthTextures, std::move(e));
    return texture;
}

void TRendererCache::releaseDepthTexture(GLuint texture) {
    releaseTextureEntry(depthTextures, texture, "TexDepthRefCount0");
}

TShapeCacheEntry* TRendererCache::acquireShape(TX3DNode* geometry, const TTraverseState& state,
                                               const TRenderingAttributes& attributes, const TFogValues& fog) {
    if (auto* e = referencedCacheEntry(shapes, [&](const TShapeCacheEntry& e) {
            return e.geometry == geometry && e.attributes.sameForShapeCache(attributes) &&
                   e.state->equals(state, false) && e.fogVolumetric == fog.volumetric &&
                   (!fog.volumetric || (e.fogVolumetricDirection == fog.volumetricDirection &&
                                        cacheFloatEqual(e.fogVolumetricVisibilityStart, fog.volumetricVisibilityStart)));
        })) {
        return e;
    }
    auto e = std::make_unique<TShapeCacheEntry>();
    e->attributes.assign(attributes);
    e->geometry = geometry;
    e->state = std::make_unique<TTraverseState>(state);
    e->fogVolumetric = fog.volumetric;
    e->fogVolumetricDirection = fog.volumetricDirection;
    e->fogVolumetricVisibilityStart = fog.volumetricVisibilityStart;
    return addCacheEntry(shapes, std::move(e));
}

void TRendererCache::releaseShape(TShapeCacheEntry*& entry) {
    TShapeCacheEntry* target = entry;
    releaseCacheEntry(
        shapes, [&](const TShapeCacheEntry& e) { return &e == target; }, [](TShapeCacheEntry&) {}, "ShapeRefCount0");
    entry = nullptr;
}

TShaderProgramCacheEntry* TRendererCache::acquireProgram(TGLRenderer* renderer, TShader& shader,
                                                         const std::string& shapeName) {
    const TShaderHash hash = shader.codeHash();
    if (auto* e = referencedCacheEntry(programs, [&](const TShaderProgramCacheEntry& e) { return e.hash == hash; })) {
        return e;
    }
    TShaderProgramCacheEntry* e = addCacheEntry(programs, std::make_unique<TShaderProgramCacheEntry>());
    e->hash = hash;
    // A program that does not compile or link, or a GL error on the way, is told and the shape
    // draws with the fallback program; the shape's other work goes on either way.
    const auto tryLink = [&](const char* what, const auto& link) {
        std::string failure;
        try {
            auto program = std::make_unique<TCachedShaderProgram>(renderer);
            link(*program);
            e->program = std::move(program);
        } catch (const EGLSLError& error) {
            failure = error.what();
        } catch (const EOpenGLError& error) {
            failure = error.what();
        }
        if (!failure.empty()) writelnWarning("X3d", format("%s for shape %s: %s", {what, shapeName, failure}));
    };
    tryLink("EShader", [&](TCachedShaderProgram& program) { shader.linkProgram(program, shapeName); });
    if (!e->program)
        tryLink("EShader2", [&](TCachedShaderProgram& program) { shader.linkFallbackProgram(program); });
    return e;
}

void TRendererCache::releaseProgram(TShaderProgramCacheEntry*& entry) {
    TShaderProgramCacheEntry* target = entry;
    releaseCacheEntry(
        programs, [&](const TShaderProgramCacheEntry& e) { return &e == target; }, [](TShaderProgramCacheEntry&) {},
        "ProgRefCount0");
    entry = nullptr;
}

}  // namespace vorx
