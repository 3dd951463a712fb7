#include "vorx/scene/qorScene.h"

#include <algorithm>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorModule.h"
#include "vorx/scene/gl/qorGLShadowVolumes.h"
#include "vorx/scene/gl/qorGeneratedTextures.h"
#include "vorx/scene/gl/qorRendererCache.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextures3D.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

// Scenes whose GL objects go when the GL context closes. Made on first use and freed by
// sceneModuleFinalize (the module's unload code): scenes still unregister after the exit handlers.
std::vector<TqorScene*>* currentCloseList = nullptr;
// The renderer cache that the scenes share, under the same rule.
TModuleObject<TRendererCache> currentSharedCache;

std::vector<TqorScene*>& sceneContextCloseList() {
    if (!currentCloseList) currentCloseList = new std::vector<TqorScene*>();
    return *currentCloseList;
}

void closeRegisteredScenes() {
    // A scene may unregister while it closes; walk a copy.
    const std::vector<TqorScene*> scenes = sceneContextCloseList();
    for (TqorScene* scene : scenes) scene->glContextClose();
}

}  // namespace

TRendererCache& sharedRendererCache() {
    return currentSharedCache.get();
}

void sceneModuleFinalize() {
    currentSharedCache.release();
    delete currentCloseList;
    currentCloseList = nullptr;
    renderingCameraFinalize();
}

void TSceneRenderingAttributes::setPerPixelLighting(bool value) {
    if (value == perPixelLighting()) return;
    TRenderingAttributes::setPerPixelLighting(value);
    for (TqorScene* scene : scenes) scene->renderPrepared = false;
}

void TSceneRenderingAttributes::assign(const TRenderingAttributes& source) {
    if (auto* scene = dynamic_cast<const TSceneRenderingAttributes*>(&source)) {
        blendingEnabled = scene->blendingEnabled;
        defaultSourceFactor = scene->defaultSourceFactor;
        defaultDestinationFactor = scene->defaultDestinationFactor;
        blendedOrder = scene->blendedOrder;
        setOcclusionQueriesWanted(scene->occlusionQueriesWanted);
        opaqueFrontToBack = scene->opaqueFrontToBack;
        hierarchicalQueriesWanted = scene->hierarchicalQueriesWanted;
    }
    TRenderingAttributes::assign(source);
}

void TSceneRenderingAttributes::setOcclusionQueriesWanted(bool value) {
    if (value == occlusionQueriesWanted) return;
    occlusionQueriesWanted = value;
    if (!value) return;
    for (TqorScene* scene : scenes) scene->viewJumped();
    for (TqorScene* scene : scenes) scene->shapesPrepared = false;
}

void TSceneRenderingAttributes::freeDependentResources() {
    for (TqorScene* scene : scenes) scene->releaseRendererResources();
}

TBasicRenderParams::TBasicRenderParams() {
    transparent = false;
    shadowVolumesReceivers = true;
    inShadow = false;
}

TqorScene::TqorScene() {
    auto attributes = std::make_unique<TSceneRenderingAttributes>();
    TSceneRenderingAttributes* sceneAttributes = attributes.get();
    renderer_ = std::make_unique<TGLRenderer>(std::move(attributes), sharedRendererCache());
    sceneAttributes->scenes.push_back(this);
    occlusionHelper_ = std::make_unique<TOcclusionQueryRenderer>();
    plainOcclusionRenderer_ = std::make_unique<TPlainOcclusionRenderer>(*renderer_, *occlusionHelper_);
    occlusionTreeRenderer_ = std::make_unique<TOcclusionTreeRenderer>(*renderer_, *occlusionHelper_);
    setFrustumCulling(2);
    setOctreeFrustumCulling(2);
}

TqorScene::~TqorScene() {
    if (contextCloseRegistered_) {
        auto& list = sceneContextCloseList();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    glContextClose();
    auto& scenes = attributes().scenes;
    scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
}

TShapeTestFunc TqorScene::frustumTest(uint8_t kind) {
    switch (kind) {
        case 1:
            return [this](TShape& s) {
                return renderFrustum_->mayMeetSphere(s.boundingSphereCenter(), s.boundingSphereRadiusSqr());
            };
        case 2: return [this](TShape& s) { return renderFrustum_->mayMeetBoxQuick(s.boundingBox()); };
        case 3:
            return [this](TShape& s) {
                return renderFrustum_->mayMeetSphere(s.boundingSphereCenter(), s.boundingSphereRadiusSqr()) &&
                       renderFrustum_->mayMeetBoxQuick(s.boundingBox());
            };
        default: throw EInternalError("FrustumCulling unknown");
    }
}

void TqorScene::setFrustumCulling(uint8_t value) {
    if (value == frustumCulling_) return;
    frustumCulling_ = value;
    frustumCullingFunc_ = value == 0 ? TShapeTestFunc() : frustumTest(value);
}

void TqorScene::setOctreeFrustumCulling(uint8_t value) {
    if (value == octreeFrustumCulling_) return;
    octreeFrustumCulling_ = value;
    octreeFrustumCullingFunc_ = value == 0 ? TShapeTestFunc([](TShape&) { return true; }) : frustumTest(value);
}

TShape* TqorScene::createShape(TAbstractGeometryNode* geometry, std::unique_ptr<TTraverseState> state,
                               TTraversalParentLink*) {
    return new TGLSceneShape(this, *this, geometry, std::move(state));
}

bool TqorScene::renderable(const TRenderParams& params) const {
    return getVisible() && dirty() == 0 && params.shadowVolumesReceivers == receiveShadowVolumes;
}

void TqorScene::render(TRenderParams& params) {
    TqorTransform::render(params);
    if (!renderable(params)) return;
    renderFrustum_ = params.frustum;
    cameraKnown_ = world() && world()->cameraKnown;
    if (cameraKnown_) {
        const TVector3Single& p = world()->cameraPosition;
        const TMatrix4Single& m = *params.inverseTransform;
        cameraPosition_ = params.transformIdentity ? p : matrixMultPoint(m, p);
    }
    if (isBackgroundScene || !renderFrustum_) {
        renderFiltered(nullptr, params);
    } else if (TShapeOctree* octree = (spatial() & spatialRendering) ? octreeRendering() : nullptr) {
        shapes().traverse([](TShape& s) { static_cast<TGLShape&>(s).inFrustum = false; }, false, false, false);
        struct LeafVisit {
            TqorScene* scene;
            TShapeOctree* octree;
        } visit{this, octree};
        octree->treeRoot()->forEachCollidingItem(
            *renderFrustum_, {[](void* context, int32_t index, bool wholeLeafInside) {
                                  auto& v = *static_cast<LeafVisit*>(context);
                                  TShape& s = *v.octree->shapes()[size_t(index)];
                                  auto& glShape = static_cast<TGLShape&>(s);
                                  if (!glShape.inFrustum && (wholeLeafInside || v.scene->octreeFrustumCullingFunc_(s)))
                                      glShape.inFrustum = true;
                              },
                              &visit});
        renderFiltered([](TShape& s) { return static_cast<TGLShape&>(s).inFrustum; }, params);
    } else {
        renderFiltered(frustumCullingFunc_, params);
    }
    cameraKnown_ = false;
}

void TqorScene::renderFiltered(const TShapeTestFunc& test, TRenderParams& params) {
    if (!renderable(params)) return;
    prepareParams_.baseLights = params.baseLights(this);
    prepareParams_.fog = params.fog;
    prepareResources(1, false, prepareParams_);
    const uint8_t target = renderingCamera().target;
    if (target == rtShadowMap || target == rtVarianceShadowMap) {
        TSceneRenderingAttributes& attrs = attributes();
        auto& programs = shadowMapPrograms(target == rtVarianceShadowMap);
        const uint8_t savedDrawMode = attrs.drawMode();
        TGLSLProgram* const savedProgram = attrs.programOverride;
        TGLSLProgram* const savedAlphaTest = attrs.programOverrideAlphaTest;
        auto restore = [&] {
            attrs.setDrawMode(savedDrawMode);
            attrs.programOverride = savedProgram;
            attrs.programOverrideAlphaTest = savedAlphaTest;
        };
        attrs.setDrawMode(2);
        attrs.programOverride = programs[0].get();
        attrs.programOverrideAlphaTest = programs[1].get();
        try {
            drawPass(test, params);
        } catch (...) {
            restore();
            throw;
        }
        restore();
    } else {
        drawPass(test, params);
    }
}

namespace {

// Only depth matters in a shadow map; a variance shadow map keeps depth and its square.
const char* const sceneShadowMapVertexCode =
    "uniform mat4 qor_ModelViewMatrix;\n"
    "uniform mat4 qor_ProjectionMatrix;\n"
    "attribute vec4 qor_Vertex;\n"
    "#ifdef ALPHA_TEST\n"
    "attribute vec4 qor_MultiTexCoord0;\n"
    "varying vec2 qor_TexCoord0;\n"
    "#endif\n"
    "void main(void)\n"
    "{\n"
    "#ifdef ALPHA_TEST\n"
    "  qor_TexCoord0 = qor_MultiTexCoord0.xy;\n"
    "#endif\n"
    "  gl_Position = qor_ProjectionMatrix * (qor_ModelViewMatrix * qor_Vertex);\n"
    "}\n";
const char* const sceneShadowMapFragmentCode =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "#ifdef ALPHA_TEST\n"
    "uniform sampler2D qor_texture_0;\n"
    "varying vec2 qor_TexCoord0;\n"
    "#endif\n"
    "void main(void)\n"
    "{\n"
    "#ifdef ALPHA_TEST\n"
    "  if (texture2D(qor_texture_0, qor_TexCoord0).a < 0.5) discard;\n"
    "#endif\n"
    "#ifdef VARIANCE_SHADOW_MAPS\n"
    "  float depth = gl_FragCoord.z;\n"
    "  gl_FragColor = vec4(depth, depth * depth, 0.0, 1.0);\n"
    "#else\n"
    "  gl_FragColor = vec4(1.0);\n"
    "#endif\n"
    "}\n";

std::unique_ptr<TGLSLProgram> sceneLinkProgram(const std::string& vertex, const std::string& fragment) {
    auto program = std::make_unique<TGLSLProgram>();
    program->attachVertexShader(vertex);
    program->attachFragmentShader(fragment);
    program->link();
    program->uniformMissing = TUniformMissing::umIgnore;
    return program;
}

}  // namespace

std::array<std::unique_ptr<TGLSLProgram>, 2>& TqorScene::shadowMapPrograms(bool variance) {
    auto& pair = shadowMapPrograms_[variance ? 1 : 0];
    if (pair[0]) return pair;
    const std::string prefix = variance ? "#define VARIANCE_SHADOW_MAPS\r\n" : "";
    const std::string alphaTest = "#define ALPHA_TEST\r\n";
    try {
        pair[0] = sceneLinkProgram(prefix + sceneShadowMapVertexCode, prefix + sceneShadowMapFragmentCode);
        pair[1] = sceneLinkProgram(alphaTest + prefix + sceneShadowMapVertexCode,
                                   alphaTest + prefix + sceneShadowMapFragmentCode);
    } catch (const EGLSLError& e) {
        pair[0].reset();
        pair[1].reset();
        writelnWarning("Scene", format("EShaderAlphaTest: %s", {std::string(e.what())}));
        pair[0] = sceneLinkProgram(fallbackVertexCode(), fallbackFragmentCode());
        pair[1] = sceneLinkProgram(fallbackVertexCode(), fallbackFragmentCode());
    }
    return pair;
}

IAbstractFogObject* TqorScene::fogFor(TShape& shape, TRenderParams& params) {
    if (TTraverseState* state = shape.state(true); state && state->localFog)
        return dynamic_cast<IAbstractFogObject*>(state->localFog);
    if (TX3DNode* top = fogStack().top()) return dynamic_cast<IAbstractFogObject*>(top);
    return dynamic_cast<IAbstractFogObject*>(params.fog);
}

uint8_t TqorScene::effectiveBlendingSort() {
    if (auto* info = dynamic_cast<TNavigationInfoNode*>(navigationInfoStack().top())) switch (info->blendingSort()) {
            case TNavigationInfoNode::bsDefault: break;
            case TNavigationInfoNode::bsNone: return 0;
            case TNavigationInfoNode::bs2D: return 1;
            case TNavigationInfoNode::bs3D: return 2;
            default: throw EInternalError("BlendingSort unknown");
        }
    return attributes().blendedOrder;
}

void TqorScene::renderShape(TGLShape& shape, TRenderParams& params, const TMatrix4Single& modelView) {
    if (&shape == skippedShape) return;
    if (castersOnly && !shape.shadowCaster()) return;
    TAbstractShapeNode* node = shape.node();
    if (node && !node->render()) return;
    if (params.pass == 0) ++params.shapesRendered;
    if ((attributes().vertexColorCallback() || attributes().radianceTransferCallback()) && shape.cacheEntry)
        shape.cacheEntry->invalidateArrays(vboTypes({vtAttribute}));
    shape.modelView = modelView;
    renderer_->drawShape(shape, fogFor(shape, params));
}

void TqorScene::drawPass(const TShapeTestFunc& test, TRenderParams& params) {
    if (!params.transparent && params.pass == 0) {
        params.shapesVisible += visibleShapeCount();
        updateVisibilitySensors(renderingCamera().frustum);
    }
    TLightRenderEvent lightCallback;
    if (params.inShadow)
        lightCallback = [](const TLightInstance& light, bool& enabled) {
            if (auto* node = dynamic_cast<TAbstractLightNode*>(light.node); node && node->fdShadowVolumes->value()) enabled = false;
        };
    TMatrix4Single modelView = renderingCamera().rotationOnly ? renderingCamera().rotationMatrix : renderingCamera().matrix;
    if (!params.transformIdentity) modelView = modelView * *params.transform;

    renderer_->beginPass(static_cast<const TLightInstancesList*>(params.baseLights(this)), lightCallback, params.pass);
    try {
        TSceneRenderingAttributes& attrs = attributes();
        auto passes = [&](TShape& s) { return !test || test(s); };
        if (attrs.drawMode() != 0 || !attrs.blendingEnabled) {
            if (!params.transparent)
                shapes().traverse([&](TShape& s) { if (passes(s)) renderShape(static_cast<TGLShape&>(s), params, modelView); },
                                  true, true, false);
        } else if (!params.transparent) {
            if (cameraKnown_ && attrs.opaqueFrontToBack) {
                shapesCollector_.clear();
                shapes().traverse([&](TShape& s) {
                    if (!static_cast<TGLShape&>(s).usesBlending && passes(s)) shapesCollector_.push_back(&s);
                }, true, true, false);
                shapesCollector_.sortFrontToBack(cameraPosition_);
                for (TShape* s : shapesCollector_) renderShape(static_cast<TGLShape&>(*s), params, modelView);
            } else {
                shapes().traverse([&](TShape& s) {
                    if (!static_cast<TGLShape&>(s).usesBlending && passes(s))
                        renderShape(static_cast<TGLShape&>(s), params, modelView);
                }, true, true, false);
            }
        } else {
            auto& gl = gles();
            gl.glDepthMask(GL_FALSE);
            gl.glEnable(GL_BLEND);
            blendingRenderer_.defaultSource = attrs.defaultSourceFactor;
            blendingRenderer_.defaultDestination = attrs.defaultDestinationFactor;
            blendingRenderer_.beginPass();
            const uint8_t sort = effectiveBlendingSort();
            auto drawBlended = [&](TShape& s) {
                blendingRenderer_.beforeShape(s);
                renderShape(static_cast<TGLShape&>(s), params, modelView);
            };
            if (sort == 1 || (sort == 2 && cameraKnown_)) {
                shapesCollector_.clear();
                shapes().traverse([&](TShape& s) {
                    if (static_cast<TGLShape&>(s).usesBlending && passes(s)) shapesCollector_.push_back(&s);
                }, true, true, false);
                shapesCollector_.sortBackToFront(cameraPosition_, sort == 2);
                for (TShape* s : shapesCollector_) drawBlended(*s);
            } else {
                shapes().traverse([&](TShape& s) {
                    if (static_cast<TGLShape&>(s).usesBlending && passes(s)) drawBlended(s);
                }, true, true, false);
            }
            gl.glDepthMask(GL_TRUE);
            gl.glDisable(GL_BLEND);
        }
    } catch (...) {
        renderer_->endPass();
        throw;
    }
    renderer_->endPass();
}

void TqorScene::prepareResources(uint8_t options, bool progressStep, TPrepareParams& params) {
    TqorSceneCore::prepareResources(options, progressStep, params);
    if (dirty() > 0) return;
    if (!applicationProperties()->isGLContextOpen) {
        writelnLog("PrepareResources", "GLContext missing");
        return;
    }
    if (!contextCloseRegistered_) {
        TGLContextEventList& closeEvents = applicationProperties()->onGLContextClose;
        bool registered = false;
        for (int32_t i = 0; i < closeEvents.count() && !registered; ++i)
            registered = closeEvents.item(i) == &closeRegisteredScenes;
        if (!registered) closeEvents.add(&closeRegisteredScenes);
        sceneContextCloseList().push_back(this);
        contextCloseRegistered_ = true;
    }
    if (!shapesPrepared) {
        shapesPrepared = true;
        shapes().traverse([](TShape& s) { static_cast<TGLShape&>(s).prepareResources(); }, false, false, false);
    }
    if ((options & 1) && !renderPrepared) {
        renderPrepared = true;
        if (!attributes().vertexColorCallback() && !attributes().radianceTransferCallback()) {
            ++renderer_->prepareOnly;
            try {
                renderer_->beginPass(static_cast<const TLightInstancesList*>(params.baseLights), nullptr, 0);
                shapes().traverse([&](TShape& s) {
                    renderer_->drawShape(static_cast<TGLShape&>(s), dynamic_cast<IAbstractFogObject*>(params.fog));
                }, false, false, false);
                renderer_->endPass();
            } catch (...) {
                --renderer_->prepareOnly;
                throw;
            }
            --renderer_->prepareOnly;
        }
    }
    if (options & 2) prepareBackground();
    if (options & 32)
        for (int32_t i = 0; i < screenEffectNodes().count(); ++i) renderer_->prepareScreenEffect(screenEffectNodes().items(i));
}

int32_t TqorScene::screenEffectCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < screenEffectNodes().count(); ++i) {
        TX3DNode* node = screenEffectNodes().items(i);
        renderer_->prepareScreenEffect(node);
        if (renderer_->screenEffectProgram(node)) ++n;
    }
    return n;
}

TGLSLProgram* TqorScene::screenEffect(int32_t index) {
    int32_t n = 0;
    for (int32_t i = 0; i < screenEffectNodes().count(); ++i)
        if (TCachedShaderProgram* program = renderer_->screenEffectProgram(screenEffectNodes().items(i))) {
            if (n == index) return program;
            ++n;
        }
    throw EInternalError("Invalid SEIndex");
}

bool TqorScene::screenEffectsUseDepth() {
    for (int32_t i = 0; i < screenEffectNodes().count(); ++i) {
        auto* node = dynamic_cast<TScreenEffectNode*>(screenEffectNodes().items(i));
        if (node && renderer_->screenEffectProgram(node) && node->fdNeedsDepth->value()) return true;
    }
    return false;
}

void TqorScene::updateGeneratedTextures(const std::function<void()>& renderFunction, float projectionNear,
                                        float projectionFar, const TRectangle& originalViewport) {
    TqorSceneCore::updateGeneratedTextures(renderFunction, projectionNear, projectionFar, originalViewport);
    TGeneratedTextureView view;
    view.currentViewpoint = viewpointStack().top();
    if (world() && world()->cameraKnown)
        view.currentCamera = lookDirMatrix(world()->cameraPosition, world()->cameraDirection, world()->cameraUp);
    view.zNear = projectionNear;
    view.zFar = projectionFar;
    bool rendered = false;
    // The list may not change while the scene draws itself into a texture.
    const std::vector<TGeneratedTexture> textures = generatedTextures();
    for (const TGeneratedTexture& t : textures) {
        if (dynamic_cast<TGeneratedCubeMapTextureNode*>(t.textureNode)) skippedShape = t.shape;
        if (dynamic_cast<TGeneratedShadowMapNode*>(t.textureNode)) castersOnly = true;
        try {
            updateGeneratedTexture(*renderer_->textureResources, t.textureNode, t.shape, view, renderFunction, rendered);
        } catch (...) {
            skippedShape = nullptr;
            castersOnly = false;
            throw;
        }
        skippedShape = nullptr;
        castersOnly = false;
    }
    if (rendered)
        gles().glViewport(originalViewport.left, originalViewport.bottom, GLsizei(originalViewport.width),
                          GLsizei(originalViewport.height));
}

void TqorScene::visibleChanged(TVisibleChanges changes) {
    TqorSceneCore::visibleChanged(changes);
    if (changes == 0) return;
    for (const TGeneratedTexture& t : generatedTextures()) {
        if (!t.handler) continue;
        if (dynamic_cast<TRenderedTextureNode*>(t.textureNode) ||
            (dynamic_cast<TGeneratedShadowMapNode*>(t.textureNode) && (changes & vcVisibleGeometry)) ||
            (dynamic_cast<TGeneratedCubeMapTextureNode*>(t.textureNode) &&
             (changes & (vcVisibleGeometry | vcVisibleNonGeometry))))
            t.handler->updateNeeded = true;
    }
}

void TqorScene::cameraChanged(TCamera* camera) {
    TqorSceneCore::cameraChanged(camera);
    for (const TGeneratedTexture& t : generatedTextures())
        if (t.handler && dynamic_cast<TRenderedTextureNode*>(t.textureNode)) t.handler->updateNeeded = true;
}

void TqorScene::prepareBackground() {
    TX3DNode* top = backgroundStack().top();
    if (backgroundValid && top == backgroundNode) return;
    freeBackground();
    if (auto* node = dynamic_cast<TAbstractBackgroundNode*>(top)) {
        auto made = std::make_unique<TBackground>();
        made->build(*node, skySphereRadius);
        background_ = std::move(made);
    }
    backgroundNode = top;
    backgroundValid = true;
}

TBackground* TqorScene::background() {
    prepareBackground();
    if (background_)
        if (auto* node = dynamic_cast<TAbstractBackgroundNode*>(backgroundNode))
            background_->setRotation(node->transformRotation());
    return background_.get();
}

void TqorScene::renderBackground() {
    TBackground* drawn = background();
    if (!drawn) return;
    const TRenderingCamera& camera = renderingCamera();
    drawn->render(*renderer_, camera.rotationMatrix);
}

void TqorScene::freeBackground() {
    if (background_) {
        background_->freeGLResources(renderer_->cache);
        background_.reset();
    }
    backgroundNode = nullptr;
    backgroundValid = false;
}

void TqorScene::renderShadowVolume(TBaseShadowVolumeRenderer& shadowVolumeRenderer, bool parentTransformIsIdentity,
                                   const TMatrix4Single& parentTransform) {
    if (!getVisible() || !castShadowVolumes) return;
    auto* volumes = dynamic_cast<TGLShadowVolumeRenderer*>(&shadowVolumeRenderer);
    if (!volumes) return;
    TBox3D sceneBox = boundingBox();
    if (!parentTransformIsIdentity && !sceneBox.isEmpty()) sceneBox = sceneBox.transform(parentTransform);
    volumes->decideCaster(sceneBox);
    if (!volumes->shadowVisible) return;
    // A caster's volume itself draws nothing; what remains are the decisions and stencil setup.
    shapes().traverse([&](TShape& s) {
        TBox3D box = s.boundingBox();
        if (!parentTransformIsIdentity && !box.isEmpty()) box = box.transform(parentTransform);
        volumes->decideCaster(box);
    }, true, true, false);
}

void TqorScene::setSkySphereRadius(float value) {
    if (value == skySphereRadius) return;
    freeBackground();
    skySphereRadius = value;
}

void TqorScene::releaseRendererResources() {
    shapesPrepared = false;
    renderPrepared = false;
    if (renderer_) {
        shapes().traverse([this](TShape& s) { static_cast<TGLShape&>(s).releaseRendererResources(renderer_->cache); },
                          false, false, false);
        renderer_->releaseScreenEffects();
        renderer_->textureResources->unprepareAll();
    }
    shapes().traverse([](TShape& s) { static_cast<TGLShape&>(s).glContextClose(); }, false, false, false);
    for (auto& pair : shadowMapPrograms_)
        for (auto& program : pair) {
            if (program.get() == activeProgram()) setActiveProgram(nullptr);
            program.reset();
        }
}

void TqorScene::glContextClose() {
    releaseRendererResources();
    freeBackground();
    occlusionHelper_->glContextClose();
}

void TqorScene::releaseNodeReferences(bool internal) {
    glContextClose();
    TqorSceneCore::releaseNodeReferences(internal);
}

}  // namespace vorx
