#include "vorx/scene/gl/qorGeneratedTextures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorLog.h"
#include "vorx/scene/gl/qorGLRenderer.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorShape.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {

// The filter of a generated texture from its TextureProperties; mipmaps only where the GL makes
// them ("EGenMipmap" otherwise).
TTextureFilter generatedTextureFilter(TTexturePropertiesNode* properties, const TGLRenderer& renderer) {
    TTextureFilter filter = textureFilterOf(properties, renderer);
    if (filter.needsMipmaps() && !mipmapGenerationAvailable()) {
        writelnWarning("X3d", "EGenMipmap");
        filter.dropMipmaps();
    }
    return filter;
}

// An image the texture starts from until the first update draws into it.
std::unique_ptr<TRGBImage> generatedMagentaImage(int32_t width, int32_t height, const std::string& nodeName) {
    auto image = std::make_unique<TRGBImage>(width, height);
    image->clear(TVector4Byte{{255, 0, 255, 255}});
    image->url = "generated:/" + nodeName;
    return image;
}

TTextureWrap2D generatedWrap(TSFBool* repeatS, TSFBool* repeatT) {
    const GLenum clamp = activeGLFeatures() ? activeGLFeatures()->clampToEdgeMode : GL_CLAMP_TO_EDGE;
    return {repeatS->value() ? GLenum(GL_REPEAT) : clamp, repeatT->value() ? GLenum(GL_REPEAT) : clamp};
}

}  // namespace

// ---- RenderedTexture -------------------------------------------------------------------------------

bool TRenderedTextureResource::acceptsNode(TX3DNode* node) {
    return dynamic_cast<TRenderedTextureNode*>(node) != nullptr;
}

void TRenderedTextureResource::prepareTexture(const TTraverseState&) {
    auto& rendered = static_cast<TRenderedTextureNode&>(*node);
    TTexturePropertiesNode* properties = rendered.textureProperties();
    const TTextureFilter filter = generatedTextureFilter(properties, renderer);
    mipmaps = filter.needsMipmaps();
    const TTextureWrap2D wrap = generatedWrap(rendered.fdRepeatS, rendered.fdRepeatT);
    const auto& dimensions = rendered.fdDimensions->items();
    width = dimensions.count() > 0 ? std::max(dimensions.list()[0], 0) : 128;
    height = dimensions.count() > 1 ? std::max(dimensions.list()[1], 0) : 128;
    const bool guiTexture = properties && properties->guiTexture();
    const TTextureSizing sizing = guiTexture ? TTextureSizing::sizeAny : TTextureSizing::sizeScalablePowerOf2;
    if (!isTextureSized(width, height, sizing)) {
        const int32_t oldWidth = width, oldHeight = height;
        width = int32_t(textureSizeCorrected(uint32_t(width), sizing));
        height = int32_t(textureSizeCorrected(uint32_t(height), sizing));
        writelnWarningFormat("X3d", "TexSize %d x %d, max %d, forced to %d x %d",
                             {oldWidth, oldHeight, activeGLFeatures() ? activeGLFeatures()->maxTextureSize : 0, width,
                              height});
    }
    depthMap = rendered.fdDepthMap->count() > 0 && rendered.fdDepthMap->items().list()[0];
    if (depthMap) {
        if (!activeGLFeatures() || !activeGLFeatures()->depthTextures) {
            writelnWarning("X3d", "ETexDepth0");
            return;
        }
        texture = renderer.cache.acquireDepthTexture(node, wrap, width, height);
    } else {
        std::unique_ptr<TRGBImage> image = generatedMagentaImage(width, height, node->name);
        texture = renderer.cache.acquireImageTexture(*image, "", guiTexture, nullptr, wrap, 1, filter, node);
    }
    renderToTexture = std::make_unique<TGLRenderToTexture>(width, height);
    renderToTexture->setTexture(texture, GL_TEXTURE_2D);
    renderToTexture->bufferKind =
        uint8_t(depthMap ? TGLRenderToTextureBuffer::tbDepth : TGLRenderToTextureBuffer::tbColor);
    renderToTexture->stencil = !depthMap;
    renderToTexture->glContextOpen();
}

void TRenderedTextureResource::unprepare() {
    renderToTexture.reset();
    if (texture != 0) {
        if (depthMap)
            renderer.cache.releaseDepthTexture(texture);
        else
            renderer.cache.releaseImageTexture(texture);
    }
    texture = 0;
}

// ---- GeneratedCubeMapTexture -----------------------------------------------------------------------

bool TGeneratedCubeMapTextureResource::acceptsNode(TX3DNode* node) {
    return dynamic_cast<TGeneratedCubeMapTextureNode*>(node) != nullptr;
}

void TGeneratedCubeMapTextureResource::prepareTexture(const TTraverseState&) {
    const TGLFeatures* features = activeGLFeatures();
    if (features && features->cubemapTextures == TGLSupport::gsNone) {
        writelnWarning("X3d", "ECubeMapTex0");
        return;
    }
    auto& cubeMap = static_cast<TGeneratedCubeMapTextureNode&>(*node);
    TTexturePropertiesNode* properties = cubeMap.textureProperties();
    const TTextureFilter filter = generatedTextureFilter(properties, renderer);
    mipmaps = filter.needsMipmaps();
    size = std::max(cubeMap.fdSize->value(), 0);
    if (!isCubeMapSized(uint32_t(size))) {
        const int32_t oldSize = size;
        size = int32_t(cubeMapSizeCorrected(uint32_t(size)));
        writelnWarningFormat("X3d", "CmTexSize %d, max %d, forced to %d",
                             {oldSize, features ? features->maxCubemapTextureSize : 0, size});
    }
    std::unique_ptr<TRGBImage> side = generatedMagentaImage(size, size, node->name);
    texture = renderer.cache.acquireCubeMap(node, filter, nullptr, properties ? properties->anisotropicDegree() : 1,
                                            *side, *side, *side, *side, *side, *side);
    renderToTexture = std::make_unique<TGLRenderToTexture>(size, size);
    renderToTexture->setTexture(texture, GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    renderToTexture->glContextOpen();
}

void TGeneratedCubeMapTextureResource::unprepare() {
    renderToTexture.reset();
    TCubeMapTextureResource::unprepare();
}

// ---- GeneratedShadowMap ----------------------------------------------------------------------------

bool TGeneratedShadowMapResource::acceptsNode(TX3DNode* node) {
    return dynamic_cast<TGeneratedShadowMapNode*>(node) != nullptr;
}

void TGeneratedShadowMapResource::prepareTexture(const TTraverseState&) {
    auto& shadowMap = static_cast<TGeneratedShadowMapNode&>(*node);
    const TGLFeatures* features = activeGLFeatures();
    const uint8_t sampling = renderer.attributes->shadowSamplingKind();
    const bool shaders = features && features->shaders != TGLSupport::gsNone;
    const bool floats = features && features->floatTextures;
    varianceShadowMap = sampling == 4 && shaders && floats;
    if (isLogEnabled())
        writelnLogFormat("Shadows", "VarShadowMaps: %s (sampling %s, shaders %s, texFloat %s)",
                         {varianceShadowMap ? "true" : "false", std::to_string(sampling), shaders ? "true" : "false",
                          floats ? "true" : "false"});
    size = shadowMap.fdSize->value();
    noCompare = shadowMap.fdCompareMode->value() == "NONE" || renderer.attributes->depthMapsViewable();
    mipmaps = false;
    if (!features || !features->depthTextures) {
        writelnWarning("X3d", "ETexDepth0");
        return;
    }
    texture = renderer.cache.acquireDepthTexture(node, clampToEdge2D(), size, size);
    renderToTexture = std::make_unique<TGLRenderToTexture>(size, size);
    renderToTexture->setTexture(texture, GL_TEXTURE_2D);
    renderToTexture->bufferKind = uint8_t(TGLRenderToTextureBuffer::tbDepth);
    renderToTexture->stencil = false;
    renderToTexture->glContextOpen();
}

void TGeneratedShadowMapResource::unprepare() {
    renderToTexture.reset();
    if (texture != 0) renderer.cache.releaseDepthTexture(texture);
    texture = 0;
}

bool TGeneratedShadowMapResource::enable(int32_t unit, TShader& shader, const TTextureCombine& mode) {
    if (!bind(unit)) return false;
    auto& shadowMap = static_cast<TGeneratedShadowMapNode&>(*node);
    shader.enableTexture(unit, noCompare ? TTextureShader::ttTexture2D : TTextureShader::ttShadowMap, node, mode,
                         size, shadowMap.light());
    return true;
}

// ---- updates ---------------------------------------------------------------------------------------

namespace {

// Runs the drawing into the render-to-texture object with the projection in force, putting back the
// projection (and the depth range) afterwards.
void generatedRenderPass(TGLRenderToTexture& target, int32_t width, int32_t height,
                         const TMatrix4Single& projection, const TRenderSceneFunc& render, bool renderBeginFollows,
                         bool wholeDepthRange) {
    TRenderContext* context = activeRenderContext();
    const TMatrix4Single oldProjection = context ? context->projectionMatrix() : identityMatrix4Single;
    const TDepthRange oldDepthRange = context ? context->depthRange() : TDepthRange::drWhole;
    target.renderBegin();
    gles().glViewport(0, 0, width, height);
    if (context) {
        context->applyProjection(projection);
        if (wholeDepthRange) context->applyDepthRange(TDepthRange::drWhole);
    }
    try {
        render();
    } catch (...) {
        if (context) {
            context->applyProjection(oldProjection);
            context->applyDepthRange(oldDepthRange);
        }
        target.renderEnd();
        throw;
    }
    if (context) {
        context->applyProjection(oldProjection);
        context->applyDepthRange(oldDepthRange);
    }
    target.renderEnd(renderBeginFollows);
}

TMatrix4Single generatedOrthoMatrix(TVector4Single d, float aspect, float zNear, float zFar) {
    // The rectangle grows along one axis to the texture's proportions.
    const float w = d[2] - d[0], h = d[3] - d[1];
    if (h > 0 && w / h < aspect) {
        const float grow = (h * aspect - w) / 2;
        d[0] -= grow;
        d[2] += grow;
    } else if (w > 0 && aspect > 0) {
        const float grow = (w / aspect - h) / 2;
        d[1] -= grow;
        d[3] += grow;
    }
    return orthoProjection(TVector4Single{{d[0], d[1], d[2] - d[0], d[3] - d[1]}}, zNear, zFar);
}

bool updateRenderedTexture(TRenderedTextureResource& resource, const TGeneratedTextureView& view,
                           const TRenderSceneFunc& render) {
    if (!resource.renderToTexture) return false;
    auto& rendered = static_cast<TRenderedTextureNode&>(*resource.node);
    auto* viewpoint = dynamic_cast<TAbstractX3DViewpointNode*>(rendered.fdViewpoint->value());
    TX3DNode* used = viewpoint ? viewpoint : view.currentViewpoint;
    const float aspect = resource.height > 0 ? float(resource.width) / float(resource.height) : 1;
    TMatrix4Single projection;
    if (auto* ortho = dynamic_cast<TOrthoViewpointNode*>(used)) {
        TVector4Single d{{-1, -1, 1, 1}};
        for (int32_t i = 0; i < 4 && i < ortho->fdFieldOfView->count(); ++i) d[i] = ortho->fdFieldOfView->items().list()[i];
        projection = generatedOrthoMatrix(d, aspect, view.zNear, view.zFar);
    } else if (used && std::string(used->nodeTypeName()) == "OrthographicCamera") {
        auto* heightField = dynamic_cast<TSFFloat*>(used->fieldOrEvent("height"));
        const float h = heightField ? heightField->value() : 2;
        projection = generatedOrthoMatrix(TVector4Single{{-h / 2, -h / 2, h / 2, h / 2}}, aspect, view.zNear, view.zFar);
    } else {
        float angle = std::numbers::pi_v<float> / 4;
        if (auto* perspective = dynamic_cast<TViewpointNode*>(used))
            angle = perspective->fdFieldOfView->value();
        else if (auto* heightAngle = used ? dynamic_cast<TSFFloat*>(used->fieldOrEvent("heightAngle")) : nullptr)
            angle = heightAngle->value();
        // The angle spans the smaller side.
        if (aspect < 1) angle = 2 * std::atan(std::tan(angle / 2) / aspect);
        projection = perspectiveMatrixDeg(angle * 180 / std::numbers::pi_v<float>, aspect, view.zNear, view.zFar);
    }
    TMatrix4Single camera = view.currentCamera;
    if (used && used != view.currentViewpoint)
        if (auto* node = dynamic_cast<TAbstractViewpointNode*>(used)) {
            TVector3Single position, direction, up, gravityUp;
            node->getView(position, direction, up, gravityUp);
            camera = lookDirMatrix(position, direction, up);
        }
    rendered.eventProjection->send(projection);
    rendered.eventViewing->send(camera);
    rendered.eventRendering->send(true);
    renderingCamera().target = rtRenderedTexture;
    renderingCamera().fromMatrix(camera, camera, projection, used);
    generatedRenderPass(*resource.renderToTexture, resource.width, resource.height, projection, render, false, false);
    if (resource.mipmaps && !resource.depthMap) resource.renderToTexture->generateMipmap();
    rendered.eventRendering->send(false);
    return true;
}

bool updateCubeMap(TGeneratedCubeMapTextureResource& resource, TShape* shape, const TGeneratedTextureView& view,
                   const TRenderSceneFunc& render) {
    if (!shape || resource.texture == 0 || !resource.renderToTexture) return false;
    const TBox3D box = shape->boundingBox();
    if (box.isEmpty()) return false;
    auto& cubeMap = static_cast<TGeneratedCubeMapTextureNode&>(*resource.node);
    const TVector3Single position = box.center() + cubeMap.fdBias->value();
    const TMatrix4Single projection = perspectiveMatrixDeg(90, 1, view.zNear, view.zFar);
    static const TVector3Single directions[6] = {{{1, 0, 0}}, {{-1, 0, 0}}, {{0, 1, 0}},
                                                 {{0, -1, 0}}, {{0, 0, 1}}, {{0, 0, -1}}};
    static const TVector3Single ups[6] = {{{0, -1, 0}}, {{0, -1, 0}}, {{0, 0, 1}},
                                          {{0, 0, -1}}, {{0, -1, 0}}, {{0, -1, 0}}};
    for (int face = 0; face < 6; ++face) {
        resource.renderToTexture->setTexture(resource.texture, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face));
        const TMatrix4Single camera = lookDirMatrix(position, directions[face], ups[face]);
        renderingCamera().target = rtCubeMapEnvironment;
        renderingCamera().fromMatrix(camera, camera, projection, nullptr);
        generatedRenderPass(*resource.renderToTexture, resource.size, resource.size, projection, render, face < 5,
                            false);
    }
    if (resource.mipmaps) {
        gles().glBindTexture(GL_TEXTURE_CUBE_MAP, resource.texture);
        generateMipmaps(GL_TEXTURE_CUBE_MAP);
    }
    return true;
}

bool updateShadowMap(TGeneratedShadowMapResource& resource, const TRenderSceneFunc& render) {
    auto& shadowMap = static_cast<TGeneratedShadowMapNode&>(*resource.node);
    TAbstractLightNode* light = shadowMap.light();
    if (!light) {
        writelnWarning("X3d", "EUpdate: " + shadowMap.name);
        return false;
    }
    if (!resource.renderToTexture) return false;
    const TMatrix4Single projection = light->projectionMatrix();
    const TMatrix4Single camera = light->projectionViewMatrix();
    renderingCamera().target = resource.varianceShadowMap ? rtVarianceShadowMap : rtShadowMap;
    renderingCamera().fromMatrix(camera, light->projectionViewRotationMatrix(), projection, nullptr);
    generatedRenderPass(*resource.renderToTexture, resource.size, resource.size, projection, render, false, true);
    if (resource.mipmaps) resource.renderToTexture->generateMipmap();
    return true;
}

}  // namespace

void updateGeneratedTexture(TTextureResourceList& resources, TX3DNode* textureNode, TShape* shape,
                            const TGeneratedTextureView& view, const TRenderSceneFunc& render, bool& rendered) {
    TGeneratedTextureHandler* handler = nullptr;
    if (auto* node = dynamic_cast<TRenderedTextureNode*>(textureNode))
        handler = &node->generatedTextureHandler();
    else if (auto* node = dynamic_cast<TGeneratedCubeMapTextureNode*>(textureNode))
        handler = &node->generatedTextureHandler();
    else if (auto* node = dynamic_cast<TGeneratedShadowMapNode*>(textureNode))
        handler = &node->generatedTextureHandler();
    if (!handler || !handler->fdUpdate) return;
    const int32_t mode = handler->fdUpdate->enumValue();
    if (mode == TSFTextureUpdate::upNone || (mode == TSFTextureUpdate::upAlways && !handler->updateNeeded)) return;
    TTextureResource* resource = resources.find(textureNode);
    if (!resource) return;

    bool drawn = false;
    if (auto* r = dynamic_cast<TRenderedTextureResource*>(resource))
        drawn = updateRenderedTexture(*r, view, render);
    else if (auto* c = dynamic_cast<TGeneratedCubeMapTextureResource*>(resource))
        drawn = updateCubeMap(*c, shape, view, render);
    else if (auto* s = dynamic_cast<TGeneratedShadowMapResource*>(resource))
        drawn = updateShadowMap(*s, render);
    if (!drawn) return;

    if (mode == TSFTextureUpdate::upNextFrameOnly) handler->fdUpdate->setEnumValue(TSFTextureUpdate::upNone);
    handler->updateNeeded = false;
    rendered = true;
}

}  // namespace vorx
