#include "vorx/scene/gl/qorTextureResources.h"

#include <algorithm>

#include "vorx/base/qorLog.h"
#include "vorx/scene/gl/qorGLRenderer.h"
#include "vorx/scene/gl/qorGeneratedTextures.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorVideos.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {

// Binds texture to target on unit (made the active unit where the GL has several); false without
// a texture.
bool bindOnUnit(int32_t unit, GLenum target, GLuint texture) {
    if (texture == 0) return false;
    const TGLFeatures* features = activeGLFeatures();
    if (!features || features->multiTexturing) gles().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    gles().glBindTexture(target, texture);
    return true;
}

// Binds the resource on unit and tells the shader what it samples there.
bool enableBound(TTextureResource& resource, int32_t unit, TShader& shader, uint8_t textureType,
                 const TTextureCombine& mode) {
    if (!resource.bind(unit)) return false;
    shader.enableTexture(unit, textureType, resource.node, mode);
    return true;
}

// The resource of the first of Kinds that accepts node; none when no kind does.
template <class... Kinds>
std::unique_ptr<TTextureResource> resourceOfFirstKind(TGLRenderer& renderer, TX3DNode* node) {
    std::unique_ptr<TTextureResource> resource;
    (void)((Kinds::acceptsNode(node) && (resource = std::make_unique<Kinds>(renderer, node), true)) || ...);
    return resource;
}

}  // namespace

void TTextureResource::enableAll(int32_t unitLimit, int32_t& unit, TShader& shader) {
    if (unitLimit == 0) return;
    TTextureCombine modulate;
    modulate.init("modulate", "", "");
    if (enable(unit, shader, modulate)) ++unit;
}

bool TTexture2DResource::bind(int32_t unit) { return bindOnUnit(unit, GL_TEXTURE_2D, textureName()); }

bool TTexture2DResource::enable(int32_t unit, TShader& shader, const TTextureCombine& mode) {
    return enableBound(*this, unit, shader, TTextureShader::ttTexture2D, mode);
}

TTextureSettings textureSettingsOf(TAbstractTexture2DNode& node, const TGLRenderer& renderer) {
    TTextureSettings s;
    const TRenderingAttributes& a = *renderer.attributes;
    s.filter = a.defaultTextureFilter();
    if (TTexturePropertiesNode* properties = node.textureProperties()) {
        switch (properties->magnificationFilterKind()) {
            case TMagnificationFilter::magNearest:
            case TMagnificationFilter::magFastest: s.filter.magnification = TMagFilter::magNearest; break;
            case TMagnificationFilter::magDefault: break;
            default: s.filter.magnification = TMagFilter::magLinear;
        }
        const TMinificationFilter min = properties->minificationFilterKind();
        if (min == TMinificationFilter::minFastest)
            s.filter.minification = TMinFilter::minNearest;
        else if (min == TMinificationFilter::minNicest)
            s.filter.minification = TMinFilter::minLinearMipmapLinear;
        else if (min != TMinificationFilter::minDefault)
            s.filter.minification = static_cast<TMinFilter>(min);
        s.anisotropy = properties->anisotropicDegree();
        s.guiTexture = properties->guiTexture();
    }
    const GLenum clamp = activeGLFeatures() ? activeGLFeatures()->clampToEdgeMode : GL_CLAMP_TO_EDGE;
    s.wrap.s = node.repeatS() ? GL_REPEAT : clamp;
    s.wrap.t = node.repeatT() ? GL_REPEAT : clamp;
    return s;
}

bool TImageTextureResource::acceptsNode(TX3DNode* node) {
    auto* texture = dynamic_cast<TAbstractTexture2DNode*>(node);
    return texture && !dynamic_cast<TMovieTextureNode*>(node) && texture->isTextureImage();
}

void TImageTextureResource::prepareTexture(const TTraverseState&) {
    auto& texture2D = static_cast<TAbstractTexture2DNode&>(*node);
    const TTextureSettings s = textureSettingsOf(texture2D, renderer);
    texture = renderer.cache.acquireImageTexture(*texture2D.textureImage(), texture2D.usedFullUrl(), s.guiTexture,
                                                 texture2D.textureComposite(), s.wrap, s.anisotropy, s.filter, node);
}

void TImageTextureResource::unprepare() {
    if (texture != 0) renderer.cache.releaseImageTexture(texture);
    texture = 0;
}

bool TMovieTextureResource::acceptsNode(TX3DNode* node) {
    auto* movie = dynamic_cast<TMovieTextureNode*>(node);
    return movie && movie->isTextureVideo();
}

void TMovieTextureResource::prepareTexture(const TTraverseState&) {
    auto& movie = static_cast<TMovieTextureNode&>(*node);
    const TTextureSettings s = textureSettingsOf(movie, renderer);
    video = renderer.cache.acquireVideoTexture(*movie.textureVideo(), movie.usedFullUrl(), s.guiTexture, s.wrap,
                                               s.anisotropy, s.filter, node);
}

void TMovieTextureResource::unprepare() {
    if (video) renderer.cache.releaseVideoTexture(video);
    video = nullptr;
}

GLuint TMovieTextureResource::textureName() const {
    if (!video) return 0;
    auto& movie = static_cast<TMovieTextureNode&>(*node);
    const float speed = movie.fdSpeed->value();
    double time = movie.timeDependentHandler()->elapsedTime * speed;
    if (speed < 0) time += movie.textureVideo()->duration();
    return video->textureAt(time);
}

bool TCubeMapTextureResource::acceptsNode(TX3DNode* node) {
    return dynamic_cast<TComposedCubeMapTextureNode*>(node) || dynamic_cast<TImageCubeMapTextureNode*>(node);
}

namespace {

// The side texture's image, turned by 180 degrees when asked (the four sides around).
std::unique_ptr<TBaseImage> cubeSideImage(TSFNode* field, bool rotate) {
    auto* texture = dynamic_cast<TAbstractTexture2DNode*>(field->value());
    auto* image = texture ? dynamic_cast<TqorImage*>(texture->textureImage()) : nullptr;
    if (!image) return nullptr;
    if (rotate) return image->makeRotated(180);
    return image->makeCopy();
}

}  // namespace

TTextureFilter textureFilterOf(TTexturePropertiesNode* properties, const TGLRenderer& renderer) {
    TTextureFilter filter = renderer.attributes->defaultTextureFilter();
    if (properties) {
        const TMagnificationFilter mag = properties->magnificationFilterKind();
        if (mag == TMagnificationFilter::magNearest || mag == TMagnificationFilter::magFastest)
            filter.magnification = TMagFilter::magNearest;
        else if (mag != TMagnificationFilter::magDefault)
            filter.magnification = TMagFilter::magLinear;
        const TMinificationFilter min = properties->minificationFilterKind();
        if (min == TMinificationFilter::minFastest)
            filter.minification = TMinFilter::minNearest;
        else if (min == TMinificationFilter::minNicest)
            filter.minification = TMinFilter::minLinearMipmapLinear;
        else if (min != TMinificationFilter::minDefault)
            filter.minification = static_cast<TMinFilter>(min);
    }
    return filter;
}

void TCubeMapTextureResource::prepareTexture(const TTraverseState&) {
    const TGLFeatures* features = activeGLFeatures();
    if (features && features->cubemapTextures == TGLSupport::gsNone) {
        writelnWarning("X3d", "ECubeMapTex0");
        return;
    }
    if (auto* composed = dynamic_cast<TComposedCubeMapTextureNode*>(node)) {
        if (!composed->loadSides()) {
            writelnWarning("X3d", "ECubeMapTexLoaded");
            return;
        }
        TTexturePropertiesNode* properties = composed->textureProperties();
        const float anisotropy = properties ? properties->anisotropicDegree() : 1;
        auto back = cubeSideImage(composed->fdBack, true), front = cubeSideImage(composed->fdFront, true),
             left = cubeSideImage(composed->fdLeft, true), right = cubeSideImage(composed->fdRight, true),
             top = cubeSideImage(composed->fdTop, false), bottom = cubeSideImage(composed->fdBottom, false);
        if (!back || !front || !left || !right || !top || !bottom) {
            writelnWarning("X3d", "ECubeMapTexLoaded");
            return;
        }
        texture = renderer.cache.acquireCubeMap(node, textureFilterOf(properties, renderer), nullptr, anisotropy, *right,
                                                *left, *top, *bottom, *back, *front);
    } else if (auto* imageCube = dynamic_cast<TImageCubeMapTextureNode*>(node)) {
        std::unique_ptr<TCompositeImage> composite = imageCube->loadImage();
        if (!composite) return;
        TTexturePropertiesNode* properties = imageCube->textureProperties();
        const float anisotropy = properties ? properties->anisotropicDegree() : 1;
        TBaseImage* sides[6];
        for (int side = 0; side < 6; ++side) {
            sides[side] = composite->cubeMapImage(side, 0);
            if (!sides[side]) return;
        }
        texture = renderer.cache.acquireCubeMap(node, textureFilterOf(properties, renderer), composite.get(),
                                                anisotropy, *sides[csPositiveX], *sides[csNegativeX],
                                                *sides[csPositiveY], *sides[csNegativeY], *sides[csPositiveZ],
                                                *sides[csNegativeZ]);
    }
}

void TCubeMapTextureResource::unprepare() {
    if (texture != 0) renderer.cache.releaseCubeMap(texture);
    texture = 0;
}

bool TCubeMapTextureResource::bind(int32_t unit) { return bindOnUnit(unit, GL_TEXTURE_CUBE_MAP, texture); }

bool TCubeMapTextureResource::enable(int32_t unit, TShader& shader, const TTextureCombine& mode) {
    return enableBound(*this, unit, shader, TTextureShader::ttCubeMap, mode);
}

bool TTexture3DResource::acceptsNode(TX3DNode* node) { return dynamic_cast<TAbstractTexture3DNode*>(node) != nullptr; }

void TTexture3DResource::prepareTexture(const TTraverseState&) { writelnWarning("X3d", "E3dTex0"); }

bool TShaderTextureResource::acceptsNode(TX3DNode* node) { return dynamic_cast<TShaderTextureNode*>(node) != nullptr; }

bool TShaderTextureResource::enable(int32_t unit, TShader& shader, const TTextureCombine& mode) {
    shader.enableTexture(unit, TTextureShader::ttNone, node, mode);
    return true;
}

bool TMultiTextureResource::acceptsNode(TX3DNode* node) { return dynamic_cast<TMultiTextureNode*>(node) != nullptr; }

void TMultiTextureResource::prepareTexture(const TTraverseState& state) {
    children.clear();
    auto& multi = static_cast<TMultiTextureNode&>(*node);
    for (int32_t i = 0; i < multi.fdTexture->count(); ++i) {
        TX3DNode* child = multi.fdTexture->item(i);
        if (!dynamic_cast<TAbstractTextureNode*>(child)) continue;
        if (dynamic_cast<TMultiTextureNode*>(child)) {
            writelnWarning("X3d", "Nested MultiTexNodes");
            continue;
        }
        renderer.textureResources->prepare(state, child);
        children.push_back(child);
    }
}

void TMultiTextureResource::unprepare() {
    for (TX3DNode* child : children) renderer.textureResources->unprepare(child);
    children.clear();
}

void TMultiTextureResource::enableAll(int32_t unitLimit, int32_t& unit, TShader& shader) {
    auto& multi = static_cast<TMultiTextureNode&>(*node);
    const int32_t first = unit;
    unit += multi.fdTexture->count();
    unit = std::min(unit, unitLimit);
    const TGLFeatures* features = activeGLFeatures();
    if (features && !features->multiTexturing) unit = std::min(unit, 1);
    auto entry = [](TMFString* list, int32_t i) { return i < list->count() ? list->items()[i] : std::string(); };
    for (int32_t i = 0; i < unit - first; ++i) {
        TX3DNode* child = multi.fdTexture->item(i);
        if (!dynamic_cast<TAbstractTextureNode*>(child)) continue;
        if (dynamic_cast<TMultiTextureNode*>(child)) {
            writelnWarning("X3d", "Nested MultiTexNodes");
            continue;
        }
        TTextureCombine mode;
        mode.init(entry(multi.fdMode, i), entry(multi.fdSource, i), entry(multi.fdFunction, i));
        renderer.textureResources->enable(child, first + i, mode, shader);
    }
}

TTextureResourceList::~TTextureResourceList() { unprepareAll(); }

TTextureResource* TTextureResourceList::find(TX3DNode* node) const {
    for (const auto& r : items_)
        if (r->node == node) return r.get();
    return nullptr;
}

TTextureResource* TTextureResourceList::prepare(const TTraverseState& state, TX3DNode* node) {
    if (!node || find(node)) return nullptr;
    std::unique_ptr<TTextureResource> resource =
        resourceOfFirstKind<TMultiTextureResource, TImageTextureResource, TMovieTextureResource,
                            TRenderedTextureResource, TCubeMapTextureResource, TGeneratedCubeMapTextureResource,
                            TTexture3DResource, TGeneratedShadowMapResource, TShaderTextureResource>(renderer_, node);
    if (!resource) return nullptr;
    TTextureResource* result = resource.get();
    items_.push_back(std::move(resource));
    try {
        result->prepareTexture(state);
    } catch (const EFramebufferError& e) {
        result->unprepare();
        writelnWarning("X3d", std::string("ETexGen: ") + e.what());
    } catch (const ETextureLoadError& e) {
        result->unprepare();
        writelnWarning("X3d", std::string("ETexLoad: ") + e.what());
    }
    return result;
}

void TTextureResourceList::unprepare(TX3DNode* node) {
    if (clearing_ > 0) return;
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& r) { return r->node == node; });
    if (it == items_.end()) return;
    std::unique_ptr<TTextureResource> resource = std::move(*it);
    items_.erase(it);
    resource->unprepare();
}

void TTextureResourceList::unprepareAll() {
    ++clearing_;
    for (auto& r : items_) r->unprepare();
    items_.clear();
    --clearing_;
}

bool TTextureResourceList::bind(TX3DNode* node, int32_t unit) {
    TTextureResource* r = find(node);
    return r && r->bind(unit);
}

bool TTextureResourceList::enable(TX3DNode* node, int32_t unit, const TTextureCombine& mode, TShader& shader) {
    TTextureResource* r = find(node);
    return r && r->enable(unit, shader, mode);
}

}  // namespace vorx
