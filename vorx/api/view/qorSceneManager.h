// Viewports and the scene manager. A viewport is a rectangular control that shows the 3D world
// through a camera: it owns the camera, the projection, how each frame is cleared, which background
// and lights are used, the optional chain of full-screen screen effects, and the translation of
// pointer input into rays that pick and activate items of the world.
//
// The scene manager is the viewport that also owns the world: the root of all 3D items (Items), the
// main scene whose viewpoint, navigation info, background, fog, headlight and screen effects the
// views use, the shadow-volume renderer, the result of the last pointer ray and the preparation of
// resources before drawing. Further viewports (TqorViewport) show the same world from other cameras.
// Everything runs on the thread that owns the GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vorx/api/view/qorCameras.h"
#include "vorx/api/view/qorUIControls.h"
#include "vorx/api/view/qorWalkCamera.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorTransform.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

class TqorScene;
class TqorSceneManager;
class TqorAbstractViewport;
class TGLShadowVolumeRenderer;
class TGLRenderToTexture;
class TGLSLProgram;
class TDirectionalLightNode;

class EViewportSceneManagerMissing : public Exception {
public:
    using Exception::Exception;
};

// The shortcut that activates pointing-device sensors: the left mouse button.
TInputShortcut* inputInteract();

// Lights for the scenes of one frame: the main scene and scenes that want only the base lights get
// the base lights alone; every other scene also gets the main scene's global lights.
class TManagerRenderParams : public TRenderParams {
public:
    void* baseLights(TqorTransform* scene) override;

    TqorScene* mainScene = nullptr;
    TLightInstancesList lightsWithGlobal;  // the base lights, then the main scene's global lights
    TLightInstancesList lightsBaseOnly;
};

// The root of the item tree; world-wide questions are answered from the scene manager.
class TqorSceneManagerWorld : public TqorAbstractWorld {
public:
    explicit TqorSceneManagerWorld(TqorSceneManager* owner) : owner_(owner) {}
    ~TqorSceneManagerWorld() override;

    TqorSceneManager* owner() const { return owner_; }
    bool destroying() const { return destroying_; }

    bool collisionIgnoreItem(const TBaseTrianglesOctree* tree, const T3DTriangle* triangle) override;
    void gravityUp(TVector3Single& up) override;
    TqorTransform* player() override;
    TPrepareParams* prepareParams() override;
    TqorTransform* secondObject() override { return nullptr; }
    TBox3D worldBox() override { return emptyBox3D; }
    bool worldCanMove(const TVector3Single& oldPos, const TVector3Single& proposedNewPos, TVector3Single& newPos,
                      bool isRadius, float radius, const TBox3D& oldBox, const TBox3D& newBox,
                      bool dueToGravity) override;
    bool worldCanMoveChecked(const TVector3Single& oldPos, const TVector3Single& newPos, bool isRadius, float radius,
                             const TBox3D& oldBox, const TBox3D& newBox, bool dueToGravity) override;
    bool worldHeight(const TVector3Single& position, float& aboveHeight, const T3DTriangle*& aboveGround) override;
    bool worldSightLine(const TVector3Single& pos1, const TVector3Single& pos2) override;
    std::unique_ptr<TRayCollision> worldRayHit(const TVector3Single& rayOrigin,
                                               const TVector3Single& rayDirection) override;

    // The manager is told when a watched item (main scene, player, a picked item) is freed.
    void watch(TqorTransform* item);

protected:
    void objectFreed(TqorTransform* obj) override;

private:
    TqorSceneManager* owner_;
    bool destroying_ = false;
};

// A list of viewports that does not own them.
using TqorAbstractViewportList = std::vector<TqorAbstractViewport*>;

class TqorAbstractViewport : public TUIRectangularControl {
public:
    explicit TqorAbstractViewport(TComponent* owner = nullptr);
    ~TqorAbstractViewport() override;
    std::string className() const override { return "TqorAbstractViewport"; }

    // 0 examine, 1 turntable, 2 walk, 3 fly, 4 none; others raise EInternalError "NavType unknown".
    virtual void NavigationMode(int32_t mode);
    virtual TViewProjection ComputeProjection(float aspect);
    // True with the matrix when the background needs a projection of its own.
    virtual bool BackgroundProjectionMatrix(TMatrix4Single& matrix);
    virtual void RenderPass(TRenderParams& params);
    virtual void RenderShadowVolumes();
    virtual void RenderView();
    virtual void CollectBaseLights(TLightInstancesList& lights);
    virtual TX3DNode* ActiveHeadlightNode() = 0;
    virtual void RenderScene3D(TRenderParams& params);
    // The main scene when it has a bound Background, else none.
    virtual TqorScene* CurrentBackground();
    // The position of the light that casts shadow volumes; false when there is none.
    virtual bool ShadowLight(TVector4Single& position);
    virtual void SetCamera(TCamera* value);

    virtual TqorSceneManagerWorld* Items() = 0;
    virtual TqorScene* PrimaryScene() = 0;
    virtual TGLShadowVolumeRenderer* ShadowVolumeRendererOf() = 0;
    virtual TRayCollision* PointerHit() = 0;
    virtual TCamera* HeadlightCamera() = 0;
    virtual TqorTransform* PlayerItem() = 0;
    virtual float TimeSpeed() = 0;
    virtual bool PointerRayMove(const TVector3Single& origin, const TVector3Single& direction) = 0;
    virtual bool PointerActivate(bool active) = 0;
    virtual bool CameraCanMove(TWalkCamera* camera, const TVector3Single& proposed, TVector3Single& newPosition,
                               bool dueToGravity) = 0;
    virtual bool CameraGroundHeight(TWalkCamera* camera, const TVector3Single& position, float& aboveHeight,
                                    const T3DTriangle*& aboveGround) = 0;
    virtual std::unique_ptr<TRayCollision> CameraRayHit(const TVector3Single& origin,
                                                        const TVector3Single& direction) = 0;
    virtual void CameraChanged(TCamera* camera) = 0;
    virtual TGLSLProgram* ScreenEffectProgram(int32_t index);
    virtual void NewDefaultCamera();
    virtual int32_t ScreenEffectCount();
    virtual bool ScreenEffectsUseDepth();

    void SetContainer(TUIContainer* value) override;
    bool Press(const TInputEvent& event) override;
    bool Release(const TInputEvent& event) override;
    bool Motion(const TMotionEvent& event) override;
    bool DeviceRotation(float x, float y, float z, float angle, float seconds) override;
    bool DeviceTranslation(float x, float y, float z, float length, float seconds) override;
    void Update(float seconds, bool& handleInput) override;
    bool MaySleepForInput() override;
    void ContainerResized() override;
    void OpenGLResources() override;
    void ReleaseGLResources() override;

    TCamera* Camera() const { return camera_; }
    TCamera* RequireCamera();
    TExamineCamera* ExamineCameraOf(bool switchCamera);
    TWalkCamera* WalkCameraOf(bool switchCamera);
    // Makes the screen rectangle the GL viewport and computes, stores and applies the projection.
    void SetupProjection();
    void RenderToScreen(TCamera* camera);
    const TViewProjection& Projection() const { return projection_; }
    TManagerRenderParams& RenderParams() { return *renderParams_; }
    TPrepareParams& PrepareParams() { return prepareParams_; }
    // The base lights and global fog of the next preparation.
    TPrepareParams* BuildPrepareParams();
    // Shadow volumes possible (GL stencil), switched on here and with a shadow light.
    bool UsesShadowVolumes();
    void UpdateViewportCursor();

    bool paused = false;
    TVector4Single backgroundColor{{0, 0, 0, 1}};
    bool useGlobalLights = true;
    bool useGlobalFog = true;
    float fallbackFar = 0;
    bool clearDepth = true;
    bool shadowVolumes = true;
    bool drawShadowVolumes = false;
    TInputEvent lastPress{};

    // Screen-effect state, made on first use and dropped with the GL context.
    GLuint screenEffectTextureDest = 0;
    GLuint screenEffectTextureSrc = 0;
    GLenum screenEffectTextureTarget = 0;
    GLuint screenEffectTextureDepth = 0;
    std::unique_ptr<TGLRenderToTexture> screenEffectRTT;
    int32_t screenEffectTextureWidth = 0, screenEffectTextureHeight = 0;
    int32_t currentScreenEffectsCount = 0;
    bool currentScreenEffectsNeedDepth = false;
    GLuint screenPointVbo = 0;

protected:
    void notification(TComponent* component, TOperation operation) override;
    // The projection kind of the bound viewpoint: 1 perspective without one.
    virtual uint8_t ViewpointProjectionKind(TX3DNode* viewpoint);
    bool RenderThroughScreenEffects();
    void ApplyScreenEffect(int32_t index);
    void freeScreenEffectResources();

    TCamera* camera_ = nullptr;
    TExamineCamera* examineCamera_ = nullptr;
    TWalkCamera* walkCamera_ = nullptr;
    // The camera when it is of that kind; else, with switchCamera, own (made on first use) takes
    // over the current camera's place and the navigation mode becomes mode.
    template <class Kind>
    Kind* cameraOfKind(Kind*& own, bool switchCamera, int32_t mode);
    std::unique_ptr<TManagerRenderParams> renderParams_;
    TPrepareParams prepareParams_;
    TViewProjection projection_{};
    bool modeGuard_ = false;
};

class TqorSceneManager : public TqorAbstractViewport {
public:
    explicit TqorSceneManager(TComponent* owner = nullptr);
    ~TqorSceneManager() override;
    std::string className() const override { return "TqorSceneManager"; }

    TqorSceneManagerWorld* Items() override { return items_.get(); }
    TqorScene* PrimaryScene() override { return mainScene_; }
    void SetPrimaryScene(TqorScene* value);
    TGLShadowVolumeRenderer* ShadowVolumeRendererOf() override { return shadowVolumeRenderer_.get(); }
    TRayCollision* PointerHit() override { return pointerHit_.get(); }
    TCamera* HeadlightCamera() override { return camera_; }
    TqorTransform* PlayerItem() override { return playerItem_; }
    void SetPlayerItem(TqorTransform* value);
    float TimeSpeed() override { return timeSpeed; }
    TX3DNode* ActiveHeadlightNode() override;
    bool PointerRayMove(const TVector3Single& origin, const TVector3Single& direction) override;
    bool PointerActivate(bool active) override;
    bool CameraCanMove(TWalkCamera* camera, const TVector3Single& proposed, TVector3Single& newPosition,
                       bool dueToGravity) override;
    bool CameraGroundHeight(TWalkCamera* camera, const TVector3Single& position, float& aboveHeight,
                            const T3DTriangle*& aboveGround) override;
    std::unique_ptr<TRayCollision> CameraRayHit(const TVector3Single& origin,
                                                const TVector3Single& direction) override;
    void CameraChanged(TCamera* camera) override;

    virtual bool IgnoreInCollisions(const TBaseTrianglesOctree*, const T3DTriangle*) { return false; }
    virtual void PointerActivateFailed(bool /*active*/) {}
    virtual bool ItemPointerActivate(TqorTransform* item, bool active, float distance);
    virtual bool CheckMoveBox(const TVector3Single& position, bool dueToGravity);
    virtual void CameraChangedHook() {}
    virtual void BoundViewpointHook() {}
    // Prepares the item's resources (callers pass Items) for the first viewport's camera.
    virtual void PrepareForRendering(TqorTransform* item, const std::string& progressTitle);
    // 2 while the main scene has its headlight on, else 0.
    virtual TVisibleChanges HeadlightFlags();

    void BeforeDraw() override;
    void Draw() override;
    TRectangle ScreenRect() override;
    void Update(float seconds, bool& handleInput) override;
    void NavigationMode(int32_t mode) override;
    void SetCamera(TCamera* value) override;
    void OpenGLResources() override;
    void ReleaseGLResources() override;

    // Draws generated textures when the last preparation asked for it.
    void RegenerateTexturesIfNeeded();
    // World content changed: collected here, told to Items once per Update.
    void QueueContentChange(TVisibleChanges changes);

    TqorAbstractViewportList& Viewports() { return viewports_; }
    TqorAbstractViewport* PreparingViewport() const { return preparingViewport_; }
    bool actsAsViewport = true;
    float timeSpeed = 1.0f;
    TBox3D movementBox = emptyBox3D;

private:
    friend class TqorSceneManagerWorld;
    friend class TqorViewport;
    void itemFreed(TqorTransform* obj);
    void unlinkMainScene();
    static void onBoundViewpointChanged(void* self, TqorSceneCore* scene);
    static void onBoundNavigationInfoChanged(void* self, TqorSceneCore* scene);
    static void onViewpointVectorsChanged(void* self, TqorSceneCore* scene);

    std::unique_ptr<TqorSceneManagerWorld> items_;
    TqorScene* mainScene_ = nullptr;
    TqorAbstractViewportList viewports_;
    std::unique_ptr<TGLShadowVolumeRenderer> shadowVolumeRenderer_;
    std::unique_ptr<TRayCollision> pointerHit_;
    TqorTransform* playerItem_ = nullptr;
    TqorAbstractViewport* preparingViewport_ = nullptr;
    bool regenerateTextures_ = false;
    std::unique_ptr<TX3DNode> defaultHeadlight_;
    bool pendingChange_ = false;
    TVisibleChanges pendingChanges_ = 0;
};

// A further view of a scene manager's world.
class TqorViewport : public TqorAbstractViewport {
public:
    explicit TqorViewport(TComponent* owner = nullptr);
    ~TqorViewport() override;
    std::string className() const override { return "TqorViewport"; }

    TqorSceneManager* SceneManager() const { return sceneManager_; }
    void SetSceneManager(TqorSceneManager* value);

    TqorSceneManagerWorld* Items() override { return check()->Items(); }
    TqorScene* PrimaryScene() override { return check()->PrimaryScene(); }
    TGLShadowVolumeRenderer* ShadowVolumeRendererOf() override { return check()->ShadowVolumeRendererOf(); }
    TRayCollision* PointerHit() override { return check()->PointerHit(); }
    TCamera* HeadlightCamera() override { return check()->Camera(); }
    TqorTransform* PlayerItem() override { return check()->PlayerItem(); }
    float TimeSpeed() override { return check()->TimeSpeed(); }
    TX3DNode* ActiveHeadlightNode() override { return check()->ActiveHeadlightNode(); }
    bool PointerRayMove(const TVector3Single& origin, const TVector3Single& direction) override;
    bool PointerActivate(bool active) override;
    bool CameraCanMove(TWalkCamera* camera, const TVector3Single& proposed, TVector3Single& newPosition,
                       bool dueToGravity) override;
    bool CameraGroundHeight(TWalkCamera* camera, const TVector3Single& position, float& aboveHeight,
                            const T3DTriangle*& aboveGround) override;
    std::unique_ptr<TRayCollision> CameraRayHit(const TVector3Single& origin,
                                                const TVector3Single& direction) override;
    void CameraChanged(TCamera*) override { ContentChanged(false); }
    void Draw() override;

private:
    friend class TqorSceneManager;
    // Raises EViewportSceneManagerMissing "Root unassigned" without a scene manager.
    TqorSceneManager* check() const;
    TqorSceneManager* sceneManager_ = nullptr;
};

}  // namespace vorx
