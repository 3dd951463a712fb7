// Textures the renderer draws itself: RenderedTexture (the scene seen from a viewpoint),
// GeneratedCubeMapTexture (the scene around a shape) and GeneratedShadowMap (depths seen from a
// light). Each resource owns its render-to-texture object; an update draws the scene into it when
// the node's update mode asks for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "vorx/base/qorVectors.h"
#include "vorx/scene/gl/qorGLRenderToTexture.h"
#include "vorx/scene/gl/qorTextureResources.h"

namespace vorx {

class TShape;

class TRenderedTextureResource : public TOwnTexture2DResource {
public:
    using TOwnTexture2DResource::TOwnTexture2DResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
    void unprepare() override;

    std::unique_ptr<TGLRenderToTexture> renderToTexture;
    int32_t width = 0;
    int32_t height = 0;
    bool mipmaps = false;
    bool depthMap = false;
};

class TGeneratedCubeMapTextureResource : public TCubeMapTextureResource {
public:
    using TCubeMapTextureResource::TCubeMapTextureResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
    void unprepare() override;

    std::unique_ptr<TGLRenderToTexture> renderToTexture;
    int32_t size = 0;
    bool mipmaps = false;
};

class TGeneratedShadowMapResource : public TOwnTexture2DResource {
public:
    using TOwnTexture2DResource::TOwnTexture2DResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
    void unprepare() override;
    // A comparing map reaches the shader as a shadow map of its light, else as a plain texture.
    bool enable(int32_t unit, TShader& shader, const TTextureCombine& mode) override;

    std::unique_ptr<TGLRenderToTexture> renderToTexture;
    bool varianceShadowMap = false;
    bool mipmaps = false;
    int32_t size = 0;
    bool noCompare = false;
};

// What an update needs of the scene beyond its drawing.
struct TGeneratedTextureView {
    // The bound viewpoint and the camera looking through it (modelview).
    TX3DNode* currentViewpoint = nullptr;
    TMatrix4Single currentCamera = identityMatrix4Single;
    // The scene's near and far distances.
    float zNear = 0.1f;
    float zFar = 100;
};

using TRenderSceneFunc = std::function<void()>;

// Draws the scene into the node's texture when its update mode asks for it ("NEXT_FRAME_ONLY"
// always, "ALWAYS" when its handler says an update is due, "NONE" never). shape is the first shape
// using the node (the cube map is taken around its box). Sets rendered when something was drawn.
// Nodes without a prepared resource do nothing.
void updateGeneratedTexture(TTextureResourceList& resources, TX3DNode* textureNode, TShape* shape,
                            const TGeneratedTextureView& view, const TRenderSceneFunc& render, bool& rendered);

}  // namespace vorx
