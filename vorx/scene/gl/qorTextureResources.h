// The GL side of texture nodes: one resource per texture node a shape uses, made when the shape
// is prepared and freed when the node is no longer needed. A resource turns its node into a GL
// texture through the shared cache, binds it to a unit and tells the shader about it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/scene/gl/qorGLImages.h"
#include "vorx/scene/gl/qorTextureCombine.h"

namespace vorx {

class TGLRenderer;
class TShader;
class TX3DNode;
class TTraverseState;
class TAbstractTexture2DNode;
class TTexturePropertiesNode;

class TTextureResource : public TObject {
public:
    TTextureResource(TGLRenderer& renderer, TX3DNode* node) : renderer(renderer), node(node) {}
    // Gives back what prepareTexture acquired.
    virtual void unprepare() {}
    virtual void prepareTexture(const TTraverseState& state) = 0;
    virtual bool bind(int32_t) { return false; }
    virtual bool enable(int32_t, TShader&, const TTextureCombine&) { return false; }
    // Enables the texture from unit on, advancing unit past the units it took.
    virtual void enableAll(int32_t unitLimit, int32_t& unit, TShader& shader);

    TGLRenderer& renderer;
    TX3DNode* node;
};

// The filter of a texture from its TextureProperties (the renderer's default without them).
TTextureFilter textureFilterOf(TTexturePropertiesNode* properties, const TGLRenderer& renderer);

// A texture on one unit.
class TSingleTextureResource : public TTextureResource {
public:
    using TTextureResource::TTextureResource;
};

class TTexture2DResource : public TSingleTextureResource {
public:
    using TSingleTextureResource::TSingleTextureResource;
    virtual GLuint textureName() const = 0;
    bool bind(int32_t unit) override;
    bool enable(int32_t unit, TShader& shader, const TTextureCombine& mode) override;
};

// A 2D texture whose GL name the resource holds itself.
class TOwnTexture2DResource : public TTexture2DResource {
public:
    using TTexture2DResource::TTexture2DResource;
    GLuint textureName() const override { return texture; }

    GLuint texture = 0;
};

// ImageTexture, PixelTexture: an image loaded by the node.
class TImageTextureResource : public TOwnTexture2DResource {
public:
    using TOwnTexture2DResource::TOwnTexture2DResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
    void unprepare() override;
};

// MovieTexture: one texture per frame, the frame chosen by the node's elapsed time.
class TMovieTextureResource : public TTexture2DResource {
public:
    using TTexture2DResource::TTexture2DResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
    void unprepare() override;
    GLuint textureName() const override;

    TGLVideo3D* video = nullptr;
};

// ComposedCubeMapTexture (six side textures) and ImageCubeMapTexture (one DDS or KTX file).
class TCubeMapTextureResource : public TSingleTextureResource {
public:
    using TSingleTextureResource::TSingleTextureResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
    void unprepare() override;
    bool bind(int32_t unit) override;
    bool enable(int32_t unit, TShader& shader, const TTextureCombine& mode) override;

    GLuint texture = 0;
};

// The GL has no 3D textures: the node gets a resource that never binds.
class TTexture3DResource : public TSingleTextureResource {
public:
    using TSingleTextureResource::TSingleTextureResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
};

// ShaderTexture: its effects make the colour; nothing is bound.
class TShaderTextureResource : public TSingleTextureResource {
public:
    using TSingleTextureResource::TSingleTextureResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState&) override {}
    bool bind(int32_t) override { return true; }
    bool enable(int32_t unit, TShader& shader, const TTextureCombine& mode) override;
};

class TMultiTextureResource : public TTextureResource {
public:
    using TTextureResource::TTextureResource;
    static bool acceptsNode(TX3DNode* node);
    void prepareTexture(const TTraverseState& state) override;
    void unprepare() override;
    void enableAll(int32_t unitLimit, int32_t& unit, TShader& shader) override;

    std::vector<TX3DNode*> children;
};

// The filter, anisotropy, GUI flag and wrapping of a 2D texture node (its TextureProperties, or
// the renderer's defaults).
struct TTextureSettings {
    TTextureFilter filter;
    float anisotropy = 1;
    bool guiTexture = false;
    TTextureWrap2D wrap;
};
TTextureSettings textureSettingsOf(TAbstractTexture2DNode& node, const TGLRenderer& renderer);

class TTextureResourceList {
public:
    explicit TTextureResourceList(TGLRenderer& renderer) : renderer_(renderer) {}
    ~TTextureResourceList();

    // The new resource of node, or null: for no node, a node no resource kind takes, or one that
    // has a resource already. A texture that cannot load stays without a GL texture, with a warning.
    TTextureResource* prepare(const TTraverseState& state, TX3DNode* node);
    void unprepare(TX3DNode* node);
    void unprepareAll();
    TTextureResource* find(TX3DNode* node) const;
    bool bind(TX3DNode* node, int32_t unit);
    bool enable(TX3DNode* node, int32_t unit, const TTextureCombine& mode, TShader& shader);
    int32_t count() const { return int32_t(items_.size()); }

private:
    TGLRenderer& renderer_;
    std::vector<std::unique_ptr<TTextureResource>> items_;
    int32_t clearing_ = 0;
};

}  // namespace vorx
