#include "vorx/api/view/qorSceneManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorLog.h"
#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/gl/qorGLRenderToTexture.h"
#include "vorx/scene/gl/qorGLShadowVolumes.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/gl/qorRendererCache.h"
#include "vorx/scene/qorScene.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesVRML1.h"

namespace vorx {

namespace {

constexpr float sceneManagerMaxFloat = std::numeric_limits<float>::max();

// A cube of edge 2 * r around p.
TBox3D sceneManagerBoxAround(const TVector3Single& p, float r) {
    TBox3D b;
    for (int i = 0; i < 3; ++i) {
        b.data[0][i] = p[i] - r;
        b.data[1][i] = p[i] + r;
    }
    return b;
}

bool sceneManagerBoxContains(const TBox3D& box, const TVector3Single& p) {
    if (box.isEmpty()) return false;
    for (int i = 0; i < 3; ++i)
        if (p[i] < box.data[0][i] || p[i] > box.data[1][i]) return false;
    return true;
}

TRenderContext* sceneManagerContext() { return activeRenderContext(); }

void sceneManagerApplyViewport(const TRectangle& r) {
    gles().glViewport(r.left, r.bottom, static_cast<GLsizei>(r.width), static_cast<GLsizei>(r.height));
}

}  // namespace

TInputShortcut* inputInteract() {
    static TInputShortcut* shortcut = [] {
        auto* s = new TInputShortcut(nullptr, "Interact", "interact", 3);
        s->AssignDefaults(K_None, K_None, 0, true, mbLeft, mwNone);
        return s;
    }();
    return shortcut;
}

// ---- render parameters ----------------------------------------------------------------------------

void* TManagerRenderParams::baseLights(TqorTransform* scene) {
    if (mainScene != nullptr && (scene == mainScene || (scene != nullptr && scene->baseLightsOnly)))
        return &lightsBaseOnly;
    return &lightsWithGlobal;
}

// ---- the world --------------------------------------------------------------------------------------

TqorSceneManagerWorld::~TqorSceneManagerWorld() { destroying_ = true; }

bool TqorSceneManagerWorld::collisionIgnoreItem(const TBaseTrianglesOctree* tree, const T3DTriangle* triangle) {
    return owner_->IgnoreInCollisions(tree, triangle);
}

void TqorSceneManagerWorld::gravityUp(TVector3Single& up) {
    up = owner_->Camera() ? owner_->Camera()->gravityUp : vector3(0, 1, 0);
}

TqorTransform* TqorSceneManagerWorld::player() { return owner_->PlayerItem(); }

TPrepareParams* TqorSceneManagerWorld::prepareParams() { return owner_->BuildPrepareParams(); }

bool TqorSceneManagerWorld::worldCanMove(const TVector3Single& oldPos, const TVector3Single& proposedNewPos,
                                         TVector3Single& newPos, bool isRadius, float radius, const TBox3D& oldBox,
                                         const TBox3D& newBox, bool dueToGravity) {
    bool allowed = moveCollision(oldPos, proposedNewPos, newPos, isRadius, radius, oldBox, newBox, {});
    if (allowed) allowed = owner_->CheckMoveBox(newPos, dueToGravity);
    return allowed;
}

bool TqorSceneManagerWorld::worldCanMoveChecked(const TVector3Single& oldPos, const TVector3Single& newPos,
                                                bool isRadius, float radius, const TBox3D& oldBox,
                                                const TBox3D& newBox, bool dueToGravity) {
    bool allowed = moveCollisionCheck(oldPos, newPos, isRadius, radius, oldBox, newBox, {});
    if (allowed) allowed = owner_->CheckMoveBox(newPos, dueToGravity);
    return allowed;
}

bool TqorSceneManagerWorld::worldHeight(const TVector3Single& position, float& aboveHeight,
                                        const T3DTriangle*& aboveGround) {
    TVector3Single up;
    gravityUp(up);
    return heightCollision(position, up, {}, aboveHeight, aboveGround);
}

bool TqorSceneManagerWorld::worldSightLine(const TVector3Single& pos1, const TVector3Single& pos2) {
    return !segmentCollision(pos1, pos2, {}, true);
}

std::unique_ptr<TRayCollision> TqorSceneManagerWorld::worldRayHit(const TVector3Single& rayOrigin,
                                                                  const TVector3Single& rayDirection) {
    return rayCollision(rayOrigin, rayDirection, {});
}

void TqorSceneManagerWorld::watch(TqorTransform* item) {
    if (item != nullptr) watchItem(item);
}

void TqorSceneManagerWorld::objectFreed(TqorTransform* obj) {
    TqorAbstractWorld::objectFreed(obj);
    if (!destroying_) owner_->itemFreed(obj);
}

// ---- the abstract viewport --------------------------------------------------------------------------

TqorAbstractViewport::TqorAbstractViewport(TComponent* owner)
    : TUIRectangularControl(owner), renderParams_(std::make_unique<TManagerRenderParams>()) {
    setFullSize(true);
}

TqorAbstractViewport::~TqorAbstractViewport() {
    SetCamera(nullptr);
    freeScreenEffectResources();
}

void TqorAbstractViewport::notification(TComponent* component, TOperation operation) {
    TUIRectangularControl::notification(component, operation);
    if (operation != opRemove) return;
    if (component == camera_) {
        // The camera is going; its handlers and container need no unhooking.
        camera_ = nullptr;
    }
    if (component == examineCamera_) examineCamera_ = nullptr;
    if (component == walkCamera_) walkCamera_ = nullptr;
}

void TqorAbstractViewport::SetContainer(TUIContainer* value) {
    TUIRectangularControl::SetContainer(value);
    if (camera_) camera_->SetContainer(value);
}

TCamera* TqorAbstractViewport::RequireCamera() {
    if (camera_ == nullptr) NewDefaultCamera();
    return camera_;
}

void TqorAbstractViewport::SetCamera(TCamera* value) {
    if (value == camera_) return;
    if (camera_ != nullptr && !camera_->destroying()) {
        camera_->onContentChanged = {};
        camera_->onCursorChanged = {};
        if (auto* walk = dynamic_cast<TWalkCamera*>(camera_)) {
            walk->onMoveAllowed = nullptr;
            walk->onHeight = nullptr;
        }
        // The viewport keeps watching its own cameras.
        if (camera_ != examineCamera_ && camera_ != walkCamera_) camera_->removeFreeNotification(this);
        camera_->SetContainer(nullptr);
    }
    camera_ = value;
    if (camera_ == nullptr) return;
    camera_->onContentChanged = {[](void* self, TInputListener* sender) {
                                     static_cast<TqorAbstractViewport*>(self)->CameraChanged(
                                         static_cast<TCamera*>(sender));
                                 },
                                 this};
    camera_->onCursorChanged = {[](void* self, TInputListener*) {
                                    static_cast<TqorAbstractViewport*>(self)->UpdateViewportCursor();
                                },
                                this};
    if (auto* walk = dynamic_cast<TWalkCamera*>(camera_)) {
        walk->onMoveAllowed = [this](TWalkCamera* c, const TVector3Single& proposed, bool dueToGravity,
                                     TVector3Single& newPosition) {
            return CameraCanMove(c, proposed, newPosition, dueToGravity);
        };
        walk->onHeight = [this](TWalkCamera* c, const TVector3Single& at, float& h, const T3DTriangle*& ground) {
            return CameraGroundHeight(c, at, h, ground);
        };
    }
    camera_->freeNotification(this);
    camera_->SetContainer(container_);
    if (containerSizeKnown()) camera_->ContainerResized();
}

template <class Kind>
Kind* TqorAbstractViewport::cameraOfKind(Kind*& own, bool switchCamera, int32_t mode) {
    if (auto* c = dynamic_cast<Kind*>(camera_)) return c;
    if (!switchCamera) return nullptr;
    if (own == nullptr) {
        own = new Kind(this);
        own->freeNotification(this);
    }
    RequireCamera();
    if (camera_ != own) {
        own->assign(*camera_);
        SetCamera(own);
    }
    NavigationMode(mode);
    return own;
}

TExamineCamera* TqorAbstractViewport::ExamineCameraOf(bool switchCamera) {
    return cameraOfKind(examineCamera_, switchCamera, 0);
}

TWalkCamera* TqorAbstractViewport::WalkCameraOf(bool switchCamera) { return cameraOfKind(walkCamera_, switchCamera, 2); }

void TqorAbstractViewport::NavigationMode(int32_t mode) {
    if (modeGuard_) return;
    modeGuard_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{modeGuard_};
    switch (mode) {
        case 0:
        case 1: {
            TExamineCamera* e = ExamineCameraOf(true);
            e->setInput(ciNormal | ciMouseDragging | ci3dMouse);
            e->turntable = mode == 1;
            break;
        }
        case 2:
        case 3:
        case 4: {
            TWalkCamera* w = WalkCameraOf(true);
            w->setInput(mode == 4 ? 0 : ciNormal | ciMouseDragging | ci3dMouse);
            w->preferGravityUpForRotations = true;
            w->preferGravityUpForMoving = mode == 2;
            w->gravity = mode == 2;
            break;
        }
        default:
            throw EInternalError("NavType unknown");
    }
}

void TqorAbstractViewport::NewDefaultCamera() {
    const TBox3D box = Items()->boundingBox();
    if (TqorScene* scene = PrimaryScene()) {
        const int32_t mode = scene->navigationTypeOf();
        TCamera* c;
        if (mode >= 2 && mode <= 4) {
            if (walkCamera_ == nullptr) {
                walkCamera_ = new TWalkCamera(this);
                walkCamera_->freeNotification(this);
            }
            c = walkCamera_;
        } else {
            if (examineCamera_ == nullptr) {
                examineCamera_ = new TExamineCamera(this);
                examineCamera_->freeNotification(this);
            }
            c = examineCamera_;
        }
        SetCamera(c);
        NavigationMode(mode);
        scene->applyNavigationInfo(*camera_, box);
        scene->applyViewpoint(*camera_, false, false);
    } else {
        if (examineCamera_ == nullptr) {
            examineCamera_ = new TExamineCamera(this);
            examineCamera_->freeNotification(this);
        }
        examineCamera_->initFromBox(box, box.averageSize(false, 1) * 0.005f);
        SetCamera(examineCamera_);
    }
}

uint8_t TqorAbstractViewport::ViewpointProjectionKind(TX3DNode* viewpoint) {
    if (auto* v = dynamic_cast<TAbstractViewpointNode*>(viewpoint)) return v->perspective() ? 1 : 0;
    return 1;
}

TViewProjection TqorAbstractViewport::ComputeProjection(float aspect) {
    const TBox3D box = Items()->boundingBox();
    TqorScene* scene = PrimaryScene();
    TX3DNode* viewpoint = scene ? scene->viewpointStack().top() : nullptr;

    TViewProjection p{};
    float fieldOfView = 0.7853982f;
    bool forceVertical = false;
    if (auto* v = dynamic_cast<TViewpointNode*>(viewpoint)) {
        fieldOfView = v->fdFieldOfView->value();
        forceVertical = v->fdFieldOfViewForceVertical->value();
    } else if (auto* c = dynamic_cast<TPerspectiveCameraNode_1*>(viewpoint)) {
        fieldOfView = c->fdHeightAngle->value();
    }
    float angles[2];
    TViewpointNode::fieldOfViewAngles(forceVertical, angles, aspect, fieldOfView);
    p.angleX = angles[0] * 180.0f / float(M_PI);
    p.angleY = angles[1] * 180.0f / float(M_PI);

    p.nearValue = RequireCamera()->radius * 0.6f;
    float far = 0;
    if (scene != nullptr)
        if (auto* nav = dynamic_cast<TNavigationInfoNode*>(scene->navigationInfoStack().top()))
            far = nav->fdVisibilityLimit->value();
    if (far <= 0) far = fallbackFar;
    if (far <= 0) far = box.averageSize(false, p.nearValue) * 20;
    p.farValue = far;
    p.farFinite = far;

    p.kind = ViewpointProjectionKind(viewpoint);
    switch (p.kind) {
        case ptOrthographic: {
            TFloatRectangle r;
            if (auto* o = dynamic_cast<TOrthoViewpointNode*>(viewpoint)) {
                r = o->fieldOfViewRectangle();
            } else if (auto* c = dynamic_cast<TOrthographicCameraNode_1*>(viewpoint)) {
                const float h = c->fdHeight->value();
                r = {-h / 2, -h / 2, h, h};
            } else {
                const float s = box.maxSize(false, 1);
                r = {-s / 2, -s / 2, s, s};
            }
            TOrthoViewpointNode::aspectFieldOfView(r, aspect);
            p.dimensions = {{r.left, r.bottom, r.width, r.height}};
            break;
        }
        case ptPerspective:
            if (shadowVolumes && activeGLFeatures() && activeGLFeatures()->stencilShadowsPossible) p.farValue = 0;
            break;
        default:
            throw EInternalError("Wrong ProjType");
    }
    return p;
}

void TqorAbstractViewport::SetupProjection() {
    TCamera* camera = RequireCamera();
    const TRectangle rect = ScreenRect();
    sceneManagerApplyViewport(rect);
    const float aspect = rect.height > 0 ? float(rect.width) / float(rect.height) : 1.0f;
    projection_ = ComputeProjection(aspect);
    const TMatrix4Single matrix = makeProjectionMatrix(projection_, aspect);
    camera->setProjectionMatrix(matrix);
    if (TRenderContext* ctx = sceneManagerContext()) ctx->applyProjection(matrix);

    if (TqorScene* scene = PrimaryScene()) {
        // Keep the sky sphere between near and far; move it only when it left the middle band.
        const float n = projection_.nearValue * 2 * 0.8660255f;
        const float f = projection_.farFinite;
        const float r = scene->skySphereRadius;
        if (!(n + 0.1f * (f - n) <= r && r <= n + 0.9f * (f - n))) scene->setSkySphereRadius((f + n) / 2);
    }
}

bool TqorAbstractViewport::BackgroundProjectionMatrix(TMatrix4Single& matrix) {
    if (projection_.kind != ptOrthographic) return false;
    const TRectangle rect = ScreenRect();
    const float aspect = rect.height > 0 ? float(rect.width) / float(rect.height) : 1.0f;
    matrix = perspectiveMatrixDeg(45, aspect, projection_.nearValue, projection_.farValue);
    return true;
}

void TqorAbstractViewport::RenderToScreen(TCamera* camera) {
    TRenderingCamera& rc = renderingCamera();
    rc.target = rtScreen;
    TqorScene* scene = PrimaryScene();
    rc.fromMatrix(camera->getMatrix(), camera->getRotationMatrix(), camera->projectionMatrix,
                  scene ? scene->viewpointStack().top() : nullptr);
    if (RenderThroughScreenEffects()) return;
    TRenderContext* ctx = sceneManagerContext();
    const bool scissor = !fullSize() && ctx != nullptr;
    if (scissor) ctx->enableScissorRect(ScreenRect());
    try {
        RenderView();
    } catch (...) {
        if (scissor) ctx->disableScissorRect();
        throw;
    }
    if (scissor) ctx->disableScissorRect();
}

TqorScene* TqorAbstractViewport::CurrentBackground() {
    TqorScene* scene = PrimaryScene();
    return scene && scene->backgroundStack().top() ? scene : nullptr;
}

bool TqorAbstractViewport::ShadowLight(TVector4Single& position) {
    TqorScene* scene = PrimaryScene();
    return scene != nullptr && scene->shadowCastingLight(position);
}

bool TqorAbstractViewport::UsesShadowVolumes() {
    TVector4Single light;
    return shadowVolumes && activeGLFeatures() && activeGLFeatures()->stencilShadowsPossible && ShadowLight(light);
}

void TqorAbstractViewport::RenderView() {
    TClearBuffers flags = clearDepth ? cbDepth : 0;
    TVector4Single clearColor{{0, 0, 0, 0}};
    TRenderingCamera& rc = renderingCamera();
    TRenderContext* ctx = sceneManagerContext();
    if (rc.target == rtVarianceShadowMap) {
        flags |= cbColor;
        clearColor = {{1, 1, 0, 1}};
    } else if (TqorScene* background = CurrentBackground()) {
        rc.rotationOnly = true;
        TMatrix4Single matrix;
        const bool ownProjection = ctx && BackgroundProjectionMatrix(matrix);
        const TMatrix4Single saved = ctx ? ctx->projectionMatrix() : identityMatrix4Single;
        if (ownProjection) ctx->applyProjection(matrix);
        background->renderBackground();
        if (ownProjection) ctx->applyProjection(saved);
        rc.rotationOnly = false;
    } else {
        flags |= cbColor;
        clearColor = backgroundColor;
    }
    if (UsesShadowVolumes()) flags |= cbStencil;
    if (ctx) ctx->clearBuffers(flags, clearColor);

    TManagerRenderParams& params = *renderParams_;
    params.pass = 0;
    params.shapesRendered = params.shapesVisible = params.boxesOcclusionQueriedCount = 0;
    params.lightsWithGlobal.clear();
    CollectBaseLights(params.lightsWithGlobal);
    TqorScene* scene = PrimaryScene();
    if (useGlobalLights && scene != nullptr && scene->globalLights().count() > 0) {
        params.mainScene = scene;
        params.lightsBaseOnly.clear();
        params.lightsBaseOnly.appendList(params.lightsWithGlobal);
        params.lightsWithGlobal.appendList(scene->globalLights());
    } else {
        params.mainScene = nullptr;
    }
    params.fog = useGlobalFog && scene != nullptr ? scene->fogStack().top() : nullptr;
    RenderScene3D(params);
}

void TqorAbstractViewport::CollectBaseLights(TLightInstancesList& lights) {
    TX3DNode* node = ActiveHeadlightNode();
    TCamera* camera = node ? HeadlightCamera() : nullptr;
    if (camera == nullptr) return;
    TVector3Single position, direction, up;
    camera->getView(position, direction, up);
    TLightInstance light{};
    light.node = node;
    light.transform = identityMatrix4Single;
    light.transformScale = 1;
    light.radius = sceneManagerMaxFloat;
    light.appended = false;
    if (dynamic_cast<TAbstractPositionalLightNode*>(node)) light.location = position;
    if (dynamic_cast<TSpotLightNode*>(node) || dynamic_cast<TSpotLightNode_1*>(node) ||
        dynamic_cast<TAbstractDirectionalLightNode*>(node))
        light.direction = direction;
    lights.add(light);
}

void TqorAbstractViewport::RenderScene3D(TRenderParams& params) {
    TVector4Single light;
    TGLShadowVolumeRenderer* volumes = ShadowVolumeRendererOf();
    if (volumes != nullptr && shadowVolumes && activeGLFeatures() && activeGLFeatures()->stencilShadowsPossible &&
        ShadowLight(light)) {
        volumes->setFrustumAndLight(renderingCamera().frustum, light);
        params.inShadow = false;
        RenderShadowVolumes();
        volumes->render(params, [this](TRenderParams& p) { RenderPass(p); });
        return;
    }
    params.inShadow = false;
    for (const bool transparent : {false, true})
        for (const bool receivers : {false, true}) {
            params.transparent = transparent;
            params.shadowVolumesReceivers = receivers;
            RenderPass(params);
        }
}

void TqorAbstractViewport::RenderPass(TRenderParams& params) {
    params.frustum = &renderingCamera().frustum;
    Items()->render(params);
}

void TqorAbstractViewport::RenderShadowVolumes() {
    if (TGLShadowVolumeRenderer* volumes = ShadowVolumeRendererOf())
        Items()->renderShadowVolume(*volumes, true, identityMatrix4Single);
}

TPrepareParams* TqorAbstractViewport::BuildPrepareParams() {
    TManagerRenderParams& params = *renderParams_;
    params.lightsWithGlobal.clear();
    CollectBaseLights(params.lightsWithGlobal);
    prepareParams_.baseLights = &params.lightsWithGlobal;
    TqorScene* scene = PrimaryScene();
    prepareParams_.fog = useGlobalFog && scene != nullptr ? scene->fogStack().top() : nullptr;
    return &prepareParams_;
}

// ---- screen effects ---------------------------------------------------------------------------------

int32_t TqorAbstractViewport::ScreenEffectCount() {
    TqorScene* scene = PrimaryScene();
    return scene ? scene->screenEffectCount() : 0;
}

TGLSLProgram* TqorAbstractViewport::ScreenEffectProgram(int32_t index) { return PrimaryScene()->screenEffect(index); }

bool TqorAbstractViewport::ScreenEffectsUseDepth() {
    TqorScene* scene = PrimaryScene();
    return scene && scene->screenEffectsUseDepth();
}

void TqorAbstractViewport::freeScreenEffectResources() {
    if (activeGLFeatures() != nullptr) {
        GLuint textures[3] = {screenEffectTextureDest, screenEffectTextureSrc, screenEffectTextureDepth};
        for (GLuint& t : textures)
            if (t != 0) gles().glDeleteTextures(1, &t);
        if (screenPointVbo != 0) gles().glDeleteBuffers(1, &screenPointVbo);
    }
    screenEffectTextureDest = screenEffectTextureSrc = screenEffectTextureDepth = 0;
    screenEffectTextureTarget = 0;
    screenPointVbo = 0;
    screenEffectRTT.reset();
    screenEffectTextureWidth = screenEffectTextureHeight = 0;
}

bool TqorAbstractViewport::RenderThroughScreenEffects() {
    TGLFeatures* features = activeGLFeatures();
    if (features == nullptr || !features->vbo || !features->multiTexturing) return false;
    const TRectangle rect = ScreenRect();
    const int32_t w = int32_t(rect.width), h = int32_t(rect.height);
    if (w <= 0 || h <= 0 || !isTextureSized(w, h, TTextureSizing::sizeAny)) return false;
    currentScreenEffectsCount = ScreenEffectCount();
    if (currentScreenEffectsCount < 1) return false;
    const bool needDepth = ScreenEffectsUseDepth();
    if (needDepth && !features->depthTextures) return false;

    if (screenEffectTextureDest == 0 || screenEffectTextureSrc == 0 || needDepth != currentScreenEffectsNeedDepth ||
        w != screenEffectTextureWidth || h != screenEffectTextureHeight) {
        freeScreenEffectResources();
        auto makeTexture = [&](GLenum format, GLenum type) {
            GLuint t = 0;
            gles().glGenTextures(1, &t);
            gles().glBindTexture(GL_TEXTURE_2D, t);
            gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gles().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gles().glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, type, nullptr);
            return t;
        };
        screenEffectTextureTarget = GL_TEXTURE_2D;
        screenEffectTextureDest = makeTexture(GL_RGB, GL_UNSIGNED_BYTE);
        screenEffectTextureSrc = makeTexture(GL_RGB, GL_UNSIGNED_BYTE);
        if (needDepth) screenEffectTextureDepth = makeTexture(GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
        screenEffectRTT = std::make_unique<TGLRenderToTexture>(w, h);
        screenEffectRTT->setTexture(screenEffectTextureDest, GL_TEXTURE_2D);
        if (needDepth) {
            screenEffectRTT->bufferKind = uint8_t(TGLRenderToTextureBuffer::tbColorAndDepth);
            screenEffectRTT->depthTexture = screenEffectTextureDepth;
        } else {
            screenEffectRTT->bufferKind = uint8_t(TGLRenderToTextureBuffer::tbColor);
        }
        screenEffectRTT->stencil = features->stencilShadowsPossible;
        screenEffectRTT->glContextOpen();
        screenEffectTextureWidth = w;
        screenEffectTextureHeight = h;
        currentScreenEffectsNeedDepth = needDepth;
        if (isLogEnabled())
            writelnLog("Screen effects", "Texture " + std::to_string(w) + " x " + std::to_string(h) +
                                           ", depth texture: " + (needDepth ? "true" : "false"));
    }

    if (!fullSize()) gles().glViewport(0, 0, w, h);
    screenEffectRTT->renderBegin();
    screenEffectRTT->setTexture(screenEffectTextureDest, GL_TEXTURE_2D);
    try {
        RenderView();
    } catch (...) {
        screenEffectRTT->renderEnd();
        if (!fullSize()) sceneManagerApplyViewport(rect);
        throw;
    }
    screenEffectRTT->renderEnd();
    std::swap(screenEffectTextureDest, screenEffectTextureSrc);

    TRenderContext* ctx = sceneManagerContext();
    const TMatrix4Single savedProjection = ctx ? ctx->projectionMatrix() : identityMatrix4Single;
    if (ctx) ctx->applyProjection(orthoProjection({{0, 0, float(w), float(h)}}, -1, 1));
    try {
        for (int32_t i = 0; i < currentScreenEffectsCount - 1; ++i) {
            screenEffectRTT->renderBegin();
            screenEffectRTT->setTexture(screenEffectTextureDest, GL_TEXTURE_2D);
            ApplyScreenEffect(i);
            screenEffectRTT->renderEnd();
            std::swap(screenEffectTextureDest, screenEffectTextureSrc);
        }
        if (!fullSize()) sceneManagerApplyViewport(rect);
        ApplyScreenEffect(currentScreenEffectsCount - 1);
    } catch (const EGLSLError& e) {
        // An effect whose program lacks what the chain feeds it: this frame is drawn without
        // effects rather than left half drawn in the offscreen target.
        if (screenEffectRTT->framebufferBound()) screenEffectRTT->renderEnd();
        gles().glBindBuffer(GL_ARRAY_BUFFER, 0);
        gles().glActiveTexture(GL_TEXTURE0);
        setActiveProgram(nullptr);
        sceneManagerApplyViewport(rect);
        if (ctx) ctx->applyProjection(savedProjection);
        writelnWarning("Screen effects", e.what());
        return false;
    }
    if (ctx) ctx->applyProjection(savedProjection);
    return true;
}

void TqorAbstractViewport::ApplyScreenEffect(int32_t index) {
    static const float quad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    if (screenPointVbo == 0) {
        gles().glGenBuffers(1, &screenPointVbo);
        gles().glBindBuffer(GL_ARRAY_BUFFER, screenPointVbo);
        gles().glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    }
    TGLSLProgram* program = ScreenEffectProgram(index);
    gles().glBindBuffer(GL_ARRAY_BUFFER, screenPointVbo);
    gles().glActiveTexture(GL_TEXTURE0);
    gles().glBindTexture(screenEffectTextureTarget, screenEffectTextureSrc);
    int32_t boundUnits = 1;
    if (currentScreenEffectsNeedDepth) {
        gles().glActiveTexture(GL_TEXTURE1);
        gles().glBindTexture(GL_TEXTURE_2D, screenEffectTextureDepth);
        boundUnits = 2;
    }
    setActiveProgram(program);
    program->setUniform("screen", int32_t(0));
    if (currentScreenEffectsNeedDepth) program->setUniform("screen_depth", int32_t(1));
    program->setUniform("screen_width", int32_t(screenEffectTextureWidth));
    program->setUniform("screen_height", int32_t(screenEffectTextureHeight));
    if (auto* cached = dynamic_cast<TCachedShaderProgram*>(program)) cached->setupTextureUniforms(boundUnits);
    TGLSLAttribute vertex = program->locateAttribute("vertex");
    TGLSLAttribute texCoord = program->locateAttribute("tex_coord");
    vertex.enableArrayVector2(16, reinterpret_cast<const void*>(0));
    texCoord.enableArrayVector2(16, reinterpret_cast<const void*>(8));
    gles().glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    vertex.disableArray();
    texCoord.disableArray();
    gles().glBindBuffer(GL_ARRAY_BUFFER, 0);
    gles().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gles().glActiveTexture(GL_TEXTURE0);
}

// ---- input ------------------------------------------------------------------------------------------

bool TqorAbstractViewport::Press(const TInputEvent& event) {
    if (paused || !IsShown()) return false;
    if (container_ != nullptr)
        Motion(MotionEventOf(container_->MousePosition(), container_->MousePosition(), container_->MousePressed(),
                             0));
    lastPress = event;
    bool handled = Items()->press(event);
    if (!handled && PlayerItem() == nullptr && inputInteract()->IsEvent(event)) handled = PointerActivate(true);
    if (!handled && camera_ != nullptr) handled = camera_->Press(event);
    return handled;
}

bool TqorAbstractViewport::Release(const TInputEvent& event) {
    if (paused || !IsShown()) return false;
    bool handled = Items()->release(event);
    if (PlayerItem() == nullptr && inputInteract()->IsEvent(event)) handled = PointerActivate(false) || handled;
    // The camera always hears the release, so that a drag it started ends.
    if (camera_ != nullptr) handled = camera_->Release(event) || handled;
    return handled;
}

bool TqorAbstractViewport::Motion(const TMotionEvent& event) {
    if (paused || !IsShown() || camera_ == nullptr) return false;
    bool handled = false;
    if (TRayCollision* hit = PointerHit(); hit != nullptr && hit->count() > 0) {
        TqorTransform* item = hit->first().item;
        auto* scene = dynamic_cast<TqorSceneCore*>(item);
        if (scene != nullptr && scene->isDragging() && container_ != nullptr) {
            const float dx = event.position[0] - lastPress.position[0];
            const float dy = event.position[1] - lastPress.position[1];
            const float dpi = container_->Dpi();
            if (dpi > 0 && std::sqrt(dx * dx + dy * dy) > 480.0f / dpi) {
                // The press was a drag of the view, not of the sensor.
                item->pointerActivate(false, true, 0);
                camera_->Press(lastPress);
            }
        }
    }
    camera_->setMouseDraggingEnabled(!Items()->isDragging());
    handled = camera_->Motion(event);
    if (!handled) {
        const TRectangle rect = ScreenRect();
        TVector3Single origin, direction;
        camera_->mouseRay(rect, event.position, projection_, origin, direction);
        handled = PointerRayMove(origin, direction);
    }
    UpdateViewportCursor();
    return handled;
}

bool TqorAbstractViewport::DeviceRotation(float x, float y, float z, float angle, float seconds) {
    if (paused || !IsShown() || camera_ == nullptr) return false;
    return camera_->DeviceRotation(x, y, z, angle, seconds * TimeSpeed());
}

bool TqorAbstractViewport::DeviceTranslation(float x, float y, float z, float length, float seconds) {
    if (paused || !IsShown() || camera_ == nullptr) return false;
    return camera_->DeviceTranslation(x, y, z, length, seconds * TimeSpeed());
}

void TqorAbstractViewport::Update(float seconds, bool& handleInput) {
    TUIRectangularControl::Update(seconds, handleInput);
    if (paused || !IsShown() || camera_ == nullptr) return;
    camera_->Update(seconds * TimeSpeed(), handleInput);
}

bool TqorAbstractViewport::MaySleepForInput() {
    return camera_ == nullptr || paused || !IsShown() || camera_->MaySleepForInput();
}

void TqorAbstractViewport::ContainerResized() {
    TUIRectangularControl::ContainerResized();
    if (camera_) camera_->ContainerResized();
}

void TqorAbstractViewport::UpdateViewportCursor() {
    TqorSceneManagerWorld* items = Items();
    if (items == nullptr || items->destroying() || paused) return;
    uint8_t value = mcDefault;
    if (camera_ != nullptr && camera_->cursor() == mcForceNone)
        value = mcForceNone;
    else if (TRayCollision* hit = PointerHit(); hit != nullptr && hit->count() > 0)
        value = hit->first().item->cursor();
    setCursor(value);
}

void TqorAbstractViewport::OpenGLResources() { TUIRectangularControl::OpenGLResources(); }

void TqorAbstractViewport::ReleaseGLResources() {
    freeScreenEffectResources();
    TUIRectangularControl::ReleaseGLResources();
}

// ---- the scene manager ------------------------------------------------------------------------------

TqorSceneManager::TqorSceneManager(TComponent* owner)
    : TqorAbstractViewport(owner), items_(std::make_unique<TqorSceneManagerWorld>(this)) {
    items_->onCursorChange = {[](void* self, TqorTransform*) {
                                  static_cast<TqorSceneManager*>(self)->UpdateViewportCursor();
                              },
                              this};
    items_->onVisibleChange = {[](void* self, TqorTransform*, TVisibleChanges changes) {
                                   static_cast<TqorSceneManager*>(self)->QueueContentChange(changes);
                               },
                               this};
    viewports_.push_back(this);
}

TqorSceneManager::~TqorSceneManager() {
    SetPrimaryScene(nullptr);
    pointerHit_.reset();
    playerItem_ = nullptr;
    for (TqorAbstractViewport* v : viewports_)
        if (auto* viewport = dynamic_cast<TqorViewport*>(v)) viewport->sceneManager_ = nullptr;
    viewports_.clear();
    // The cameras leave before the world, so that nothing tells a freed world about them.
    SetCamera(nullptr);
    items_->onCursorChange = {};
    items_->onVisibleChange = {};
    items_.reset();
    defaultHeadlight_.reset();
}

void TqorSceneManager::unlinkMainScene() {
    if (mainScene_ == nullptr) return;
    mainScene_->onViewpointVectorsChanged = {};
    mainScene_->viewpointStack().onBoundChanged = {};
    mainScene_->navigationInfoStack().onBoundChanged = {};
    mainScene_ = nullptr;
}

void TqorSceneManager::SetPrimaryScene(TqorScene* value) {
    if (value == mainScene_) return;
    unlinkMainScene();
    mainScene_ = value;
    if (value == nullptr) return;
    items_->watch(value);
    value->onViewpointVectorsChanged = {&TqorSceneManager::onViewpointVectorsChanged, this};
    value->viewpointStack().onBoundChanged = {&TqorSceneManager::onBoundViewpointChanged, this};
    value->navigationInfoStack().onBoundChanged = {&TqorSceneManager::onBoundNavigationInfoChanged, this};
    if (camera_ != nullptr) {
        value->cameraChanged(camera_);
        QueueContentChange(HeadlightFlags());
    }
}

void TqorSceneManager::SetPlayerItem(TqorTransform* value) {
    if (value == playerItem_) return;
    playerItem_ = value;
    items_->watch(value);
}

void TqorSceneManager::itemFreed(TqorTransform* obj) {
    if (obj == mainScene_) {
        // Its events belong to the scene being freed; only forget it.
        mainScene_ = nullptr;
    }
    if (pointerHit_ && pointerHit_->indexOfItem(obj) >= 0) pointerHit_.reset();
    if (obj == playerItem_) playerItem_ = nullptr;
}

void TqorSceneManager::onBoundViewpointChanged(void* self, TqorSceneCore* scene) {
    auto* m = static_cast<TqorSceneManager*>(self);
    if (m->camera_ != nullptr) scene->applyViewpoint(*m->camera_, false, true);
    m->BoundViewpointHook();
}

void TqorSceneManager::onBoundNavigationInfoChanged(void* self, TqorSceneCore* scene) {
    auto* m = static_cast<TqorSceneManager*>(self);
    if (m->camera_ != nullptr) {
        m->NavigationMode(scene->navigationTypeOf());
        scene->applyNavigationInfo(*m->camera_, m->items_->boundingBox());
    }
    m->CameraChangedHook();
}

void TqorSceneManager::onViewpointVectorsChanged(void* self, TqorSceneCore* scene) {
    auto* m = static_cast<TqorSceneManager*>(self);
    if (m->camera_ != nullptr) scene->applyViewpoint(*m->camera_, true, true);
}

TX3DNode* TqorSceneManager::ActiveHeadlightNode() {
    if (mainScene_ == nullptr || !mainScene_->headlightOn()) return nullptr;
    if (TX3DNode* node = mainScene_->navigationHeadlight()) return node;
    if (!defaultHeadlight_) defaultHeadlight_ = std::make_unique<TDirectionalLightNode>("", "");
    return defaultHeadlight_.get();
}

TVisibleChanges TqorSceneManager::HeadlightFlags() {
    return mainScene_ != nullptr && mainScene_->headlightOn() ? vcVisibleNonGeometry : 0;
}

void TqorSceneManager::QueueContentChange(TVisibleChanges changes) {
    pendingChange_ = true;
    pendingChanges_ |= changes;
}

void TqorSceneManager::Update(float seconds, bool& handleInput) {
    TqorAbstractViewport::Update(seconds, handleInput);
    if (!paused && IsShown()) {
        uint8_t removeMe = 0;
        items_->update(seconds * timeSpeed, removeMe);
    }
    if (pendingChange_) {
        pendingChange_ = false;
        const TVisibleChanges changes = pendingChanges_;
        pendingChanges_ = 0;
        ContentChanged(false);
        items_->visibleChanged(changes);
    }
}

void TqorSceneManager::NavigationMode(int32_t mode) {
    TqorAbstractViewport::NavigationMode(mode);
    CameraChangedHook();
}

static void sceneManagerTellWorld(TqorSceneManagerWorld& world, TCamera* camera) {
    camera->getView(world.cameraPosition, world.cameraDirection, world.cameraUp);
    world.cameraKnown = true;
    world.cameraChanged(camera);
}

void TqorSceneManager::SetCamera(TCamera* value) {
    if (value == camera_) return;
    TqorAbstractViewport::SetCamera(value);
    if (camera_ != nullptr) {
        sceneManagerTellWorld(*items_, camera_);
        QueueContentChange(HeadlightFlags());
    }
    if (mainScene_ != nullptr) mainScene_->viewJumped();
    CameraChangedHook();
}

void TqorSceneManager::CameraChanged(TCamera* camera) {
    if (camera == camera_) {
        sceneManagerTellWorld(*items_, camera);
        QueueContentChange(HeadlightFlags());
    } else {
        ContentChanged(false);
    }
}

bool TqorSceneManager::CheckMoveBox(const TVector3Single& position, bool dueToGravity) {
    if (!movementBox.isEmpty()) return sceneManagerBoxContains(movementBox, position);
    if (dueToGravity) return sceneManagerBoxContains(items_->boundingBox(), position);
    return true;
}

bool TqorSceneManager::CameraCanMove(TWalkCamera* camera, const TVector3Single& proposed,
                                     TVector3Single& newPosition, bool dueToGravity) {
    const TVector3Single old = camera->getPosition();
    if (playerItem_ != nullptr) return playerItem_->worldCanMove(old, proposed, newPosition, dueToGravity);
    const float r = camera->radius;
    return items_->worldCanMove(old, proposed, newPosition, true, r, sceneManagerBoxAround(old, r),
                                sceneManagerBoxAround(proposed, r), dueToGravity);
}

bool TqorSceneManager::CameraGroundHeight(TWalkCamera*, const TVector3Single& position, float& aboveHeight,
                                          const T3DTriangle*& aboveGround) {
    if (playerItem_ != nullptr) return playerItem_->worldHeight(position, aboveHeight, aboveGround);
    return static_cast<TqorAbstractWorld*>(items_.get())->worldHeight(position, aboveHeight, aboveGround);
}

std::unique_ptr<TRayCollision> TqorSceneManager::CameraRayHit(const TVector3Single& origin,
                                                              const TVector3Single& direction) {
    if (playerItem_ != nullptr) return playerItem_->worldRayTrace(origin, direction);
    return items_->worldRayHit(origin, direction);
}

bool TqorSceneManager::PointerRayMove(const TVector3Single& origin, const TVector3Single& direction) {
    pointerHit_ = CameraRayHit(origin, direction);
    bool handled = false;
    TVector3Single lastPoint{{0, 0, 0}};
    if (pointerHit_) {
        for (int32_t i = 0; i < pointerHit_->count() && !handled; ++i) {
            TRayHitEntry* entry = pointerHit_->ptr(i);
            items_->watch(entry->item);
            handled = entry->item->pointerMove(entry, pointerHit_->distance);
        }
        if (pointerHit_ && pointerHit_->count() > 0) lastPoint = pointerHit_->last().point;
    }
    if (!handled && mainScene_ != nullptr && (!pointerHit_ || pointerHit_->indexOfItem(mainScene_) < 0)) {
        TRayHitEntry entry{mainScene_, lastPoint, nullptr, origin, direction};
        handled = mainScene_->pointerMove(&entry, sceneManagerMaxFloat);
    }
    return handled;
}

bool TqorSceneManager::ItemPointerActivate(TqorTransform* item, bool active, float distance) {
    return item->pointerActivate(active, false, distance);
}

bool TqorSceneManager::PointerActivate(bool active) {
    bool handled = false;
    if (pointerHit_)
        for (int32_t i = 0; pointerHit_ && i < pointerHit_->count() && !handled; ++i)
            handled = ItemPointerActivate(pointerHit_->item(i).item, active, pointerHit_->distance);
    if (!handled && mainScene_ != nullptr && (!pointerHit_ || pointerHit_->indexOfItem(mainScene_) < 0))
        handled = ItemPointerActivate(mainScene_, active, sceneManagerMaxFloat);
    if (!handled) PointerActivateFailed(active);
    return handled;
}

void TqorSceneManager::PrepareForRendering(TqorTransform* item, const std::string&) {
    preparingViewport_ = nullptr;
    regenerateTextures_ = false;
    // The manager itself is one of the views only while it acts as a viewport.
    TqorAbstractViewportList views;
    for (TqorAbstractViewport* view : viewports_)
        if (view != this || actsAsViewport) views.push_back(view);
    if (views.empty()) return;
    uint8_t options = 39;
    for (TqorAbstractViewport* view : views)
        if (view->UsesShadowVolumes()) options |= 8;
    TqorAbstractViewport* v = views.front();
    preparingViewport_ = v;
    if (v->containerSizeKnown())
        v->SetupProjection();
    else
        v->RequireCamera();
    TCamera* camera = v->Camera();
    TRenderingCamera& rc = renderingCamera();
    rc.target = rtScreen;
    rc.fromMatrix(camera->getMatrix(), camera->getRotationMatrix(), camera->projectionMatrix,
                  mainScene_ ? mainScene_->viewpointStack().top() : nullptr);
    item->prepareResources(options, false, *v->BuildPrepareParams());
    regenerateTextures_ = true;
}

void TqorSceneManager::RegenerateTexturesIfNeeded() {
    if (!regenerateTextures_) return;
    regenerateTextures_ = false;
    TqorAbstractViewport* v = preparingViewport_ ? preparingViewport_ : this;
    items_->updateGeneratedTextures([this] { RenderView(); }, v->Projection().nearValue, v->Projection().farFinite,
                                    v->ScreenRect());
}

void TqorSceneManager::BeforeDraw() {
    TqorAbstractViewport::BeforeDraw();
    if (IsShown()) PrepareForRendering(items_.get(), {});
}

void TqorSceneManager::Draw() {
    TqorAbstractViewport::Draw();
    if (!IsShown()) return;
    RegenerateTexturesIfNeeded();
    if (actsAsViewport) {
        SetupProjection();
        RenderToScreen(camera_);
    }
}

TRectangle TqorSceneManager::ScreenRect() {
    return actsAsViewport ? TqorAbstractViewport::ScreenRect() : TRectangle{};
}

void TqorSceneManager::OpenGLResources() {
    TqorAbstractViewport::OpenGLResources();
    if (!shadowVolumeRenderer_) shadowVolumeRenderer_ = std::make_unique<TGLShadowVolumeRenderer>();
    shadowVolumeRenderer_->glContextOpen();
}

void TqorSceneManager::ReleaseGLResources() {
    items_->glContextClose();
    shadowVolumeRenderer_.reset();
    TqorAbstractViewport::ReleaseGLResources();
}

// ---- further viewports ------------------------------------------------------------------------------

TqorViewport::TqorViewport(TComponent* owner) : TqorAbstractViewport(owner) {}

TqorViewport::~TqorViewport() { SetSceneManager(nullptr); }

TqorSceneManager* TqorViewport::check() const {
    if (sceneManager_ == nullptr) throw EViewportSceneManagerMissing("Root unassigned");
    return sceneManager_;
}

void TqorViewport::SetSceneManager(TqorSceneManager* value) {
    if (value == sceneManager_) return;
    if (sceneManager_ != nullptr) {
        auto& list = sceneManager_->viewports_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (sceneManager_->preparingViewport_ == this) sceneManager_->preparingViewport_ = nullptr;
    }
    sceneManager_ = value;
    if (value != nullptr) value->viewports_.push_back(this);
}

bool TqorViewport::PointerRayMove(const TVector3Single& origin, const TVector3Single& direction) {
    return sceneManager_ != nullptr && sceneManager_->PointerRayMove(origin, direction);
}

bool TqorViewport::PointerActivate(bool active) {
    return sceneManager_ != nullptr && sceneManager_->PointerActivate(active);
}

bool TqorViewport::CameraCanMove(TWalkCamera* camera, const TVector3Single& proposed, TVector3Single& newPosition,
                                 bool dueToGravity) {
    if (sceneManager_ != nullptr) return sceneManager_->CameraCanMove(camera, proposed, newPosition, dueToGravity);
    newPosition = proposed;
    return true;
}

bool TqorViewport::CameraGroundHeight(TWalkCamera* camera, const TVector3Single& position, float& aboveHeight,
                                      const T3DTriangle*& aboveGround) {
    if (sceneManager_ != nullptr) return sceneManager_->CameraGroundHeight(camera, position, aboveHeight, aboveGround);
    aboveHeight = sceneManagerMaxFloat;
    aboveGround = nullptr;
    return false;
}

std::unique_ptr<TRayCollision> TqorViewport::CameraRayHit(const TVector3Single& origin,
                                                          const TVector3Single& direction) {
    if (sceneManager_ != nullptr) return sceneManager_->CameraRayHit(origin, direction);
    return nullptr;
}

void TqorViewport::Draw() {
    TqorAbstractViewport::Draw();
    if (!IsShown()) return;
    check()->RegenerateTexturesIfNeeded();
    SetupProjection();
    RenderToScreen(camera_);
}

}  // namespace vorx
