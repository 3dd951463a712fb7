// The scene the drawing module shows: the scene core plus a GL renderer. It prepares GL resources
// ahead of drawing, culls shapes against the view frustum (directly or through its rendering
// octree), draws opaque shapes and then blended ones sorted back to front, and frees every GL
// object when the GL context closes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vorx/scene/gl/qorBackground.h"
#include "vorx/scene/gl/qorBlendingRenderer.h"
#include "vorx/scene/gl/qorGLRenderer.h"
#include "vorx/scene/gl/qorGLSLProgram.h"
#include "vorx/scene/gl/qorGLShape.h"
#include "vorx/scene/gl/qorOcclusionQueries.h"
#include "vorx/scene/qorSceneCore.h"
#include "vorx/scene/qorShapeOctree.h"

namespace vorx {

class TqorScene;

class TSceneRenderingAttributes : public TRenderingAttributes {
public:
    // From scene attributes also the blending and query settings, then the inherited ones.
    void assign(const TRenderingAttributes& source) override;
    void setPerPixelLighting(bool value) override;
    void freeDependentResources() override;
    // Turning the queries on makes every scene prepare its shapes again.
    void setOcclusionQueriesWanted(bool value);
    // The GL features never report occlusion queries, so neither kind runs.
    bool occlusionQueriesOn() const { return false; }
    bool hierarchicalQueriesOn() const { return false; }

    std::vector<TqorScene*> scenes;  // not owned
    bool blendingEnabled = true;
    uint8_t defaultSourceFactor = 0;  // src_alpha
    uint8_t defaultDestinationFactor = 1;  // one_minus_src_alpha
    // 0 none; 1 by the smallest z of the scene-space box; 2 by 3D distance from the camera.
    uint8_t blendedOrder = 2;
    bool opaqueFrontToBack = false;
    bool occlusionQueriesWanted = false;
    bool hierarchicalQueriesWanted = false;
};

// Render parameters for a scene drawn on its own: its own base lights for every scene.
class TBasicRenderParams : public TRenderParams {
public:
    TBasicRenderParams();
    void* baseLights(TqorTransform*) override { return &lights; }
    TLightInstancesList lights;
};

// One shape test of a pass; none accepts every shape.
using TShapeTestFunc = std::function<bool(TShape& shape)>;

class TqorScene : public TqorSceneCore, public IGLShapesScene {
public:
    TqorScene();
    ~TqorScene() override;

    TSceneRenderingAttributes& attributes() { return static_cast<TSceneRenderingAttributes&>(*renderer_->attributes); }
    TGLRenderer& renderer() { return *renderer_; }

    // 0 none, 1 bounding sphere, 2 bounding box, 3 both. A value above 3 raises EInternalError
    // "FrustumCulling unknown" after storing the byte, and the previous test stays.
    void setFrustumCulling(uint8_t value);
    void setOctreeFrustumCulling(uint8_t value);
    uint8_t frustumCulling() const { return frustumCulling_; }
    uint8_t octreeFrustumCulling() const { return octreeFrustumCulling_; }

    void render(TRenderParams& params) override;
    void prepareResources(uint8_t options, bool progressStep, TPrepareParams& params) override;
    void renderShadowVolume(TBaseShadowVolumeRenderer& shadowVolumeRenderer, bool parentTransformIsIdentity,
                            const TMatrix4Single& parentTransform) override;
    TShape* createShape(TAbstractGeometryNode* geometry, std::unique_ptr<TTraverseState> state,
                        TTraversalParentLink* parentInfo) override;
    void releaseNodeReferences(bool internal) override;
    void updateGeneratedTextures(const std::function<void()>& renderFunction, float projectionNear,
                                 float projectionFar, const TRectangle& originalViewport) override;
    // Marks the generated textures that the change makes stale.
    void visibleChanged(TVisibleChanges changes) override;
    // Rendered textures follow the camera.
    void cameraChanged(TCamera* camera) override;

    // The enabled ScreenEffect nodes whose shader links, prepared on the way.
    int32_t screenEffectCount();
    // The program of the index-th of them; EInternalError "Invalid SEIndex" past the end.
    TGLSLProgram* screenEffect(int32_t index);
    bool screenEffectsUseDepth();

    // Frees the GL objects of the shapes, the renderer's node resources and the background; the
    // next render prepares again.
    void glContextClose();
    void releaseRendererResources();

    // The background of the bound Background node, made when missing or stale and turned by the
    // node's rotation; none without a bound Background.
    TBackground* background();
    // Draws the bound Background behind everything, seen from the rendering camera's rotation;
    // without one only the depth buffer is left alone and nothing is drawn.
    void renderBackground();
    void freeBackground() override;
    TBlendingRenderer& blendingRenderer() { return blendingRenderer_; }
    // The scene manager sets it from its projection; a change drops the prepared background.
    void setSkySphereRadius(float value);

    // IGLShapesScene
    TGLRenderer& shapesRenderer() override { return *renderer_; }
    void unprepareShapes() override { shapesPrepared = false; }

    bool receiveShadowVolumes = true;
    bool shapesPrepared = false;
    bool renderPrepared = false;
    bool isBackgroundScene = false;
    bool backgroundValid = false;
    TX3DNode* backgroundNode = nullptr;
    TShape* skippedShape = nullptr;
    bool castersOnly = false;
    float skySphereRadius = 1;

private:
    bool renderable(const TRenderParams& params) const;
    void renderFiltered(const TShapeTestFunc& test, TRenderParams& params);
    void drawPass(const TShapeTestFunc& test, TRenderParams& params);
    void renderShape(TGLShape& shape, TRenderParams& params, const TMatrix4Single& modelView);
    // The shape's local fog, else the bound fog, else the main scene's fog of the pass.
    IAbstractFogObject* fogFor(TShape& shape, TRenderParams& params);
    uint8_t effectiveBlendingSort();

    void prepareBackground();
    // The shadow-map program pair (plain, alpha test) of a variance or plain shadow map, made on
    // first use.
    std::array<std::unique_ptr<TGLSLProgram>, 2>& shadowMapPrograms(bool variance);

    std::unique_ptr<TGLRenderer> renderer_;
    TBlendingRenderer blendingRenderer_;
    std::unique_ptr<TBackground> background_;
    TPrepareParams prepareParams_;
    bool cameraKnown_ = false;
    TVector3Single cameraPosition_{};
    TShapeList shapesCollector_;
    uint8_t frustumCulling_ = 3;
    uint8_t octreeFrustumCulling_ = 3;
    TShapeTestFunc frustumCullingFunc_;
    TShapeTestFunc octreeFrustumCullingFunc_;
    // The render frustum's test of a culling kind: 1 the bounding sphere, 2 the box, 3 both.
    TShapeTestFunc frustumTest(uint8_t kind);
    const TFrustum* renderFrustum_ = nullptr;
    std::unique_ptr<TOcclusionQueryRenderer> occlusionHelper_;
    std::unique_ptr<TPlainOcclusionRenderer> plainOcclusionRenderer_;
    std::unique_ptr<TOcclusionTreeRenderer> occlusionTreeRenderer_;
    bool contextCloseRegistered_ = false;
    std::array<std::array<std::unique_ptr<TGLSLProgram>, 2>, 2> shadowMapPrograms_;  // [variance][alpha test]
};

// The renderer cache every scene's renderer shares.
TRendererCache& sharedRendererCache();
// Frees what the scenes share (the renderer cache, the list of scenes to close with the GL
// context, the rendering camera), as when the module unloads, after the last scene.
void sceneModuleFinalize();
// Frees the module's rendering camera (made with it, in qorProjection), as sceneModuleFinalize does.
void renderingCameraFinalize();

}  // namespace vorx
