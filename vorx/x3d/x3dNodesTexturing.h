// Texture nodes: the abstract texture bases that own the loaded image or video, ImageTexture
// (loaded by URL through the shared texture cache), MovieTexture (a time-dependent video),
// PixelTexture (an image stored in the file), MultiTexture, TextureProperties with its filter
// names, the texture transforms with their matrix, and TextureCoordGen. Loading is lazy: nothing
// is read until the renderer asks for the image.
#pragma once

#include <string>

#include "vorx/base/qorImages.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"
#include "vorx/x3d/x3dNodesTime.h"

namespace vorx {

class TCompositeImage;
class TTexturesVideosCache;
class TVideo;
class TTexturePropertiesNode;

// While true (always, unless a caller turns it off), a texture loaded from an absolute plain path
// warns that the file will not travel with the model.
inline bool x3dWarnAbsoluteFilenames = true;

class TAbstractTextureNode : public TAbstractAppearanceChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractTextureNode)

    TMFNode* const fdEffects;
    TSFString* const fdCrossOrigin;
    // "AUTO", "NONE", "TEST", "BLENDING": the index is the alpha-channel kind.
    TSFStringEnum* const fdAlphaChannel;

    // The alpha treatment the loaded data ask for; none in the base.
    virtual TAutoAlphaChannel alphaChannelData() { return TAutoAlphaChannel::acNone; }
    // The alphaChannel field's kind unless it is auto, else alphaChannelData.
    TAutoAlphaChannel alphaChannelFinal();
    void setAlphaChannel(TAutoAlphaChannel value) { fdAlphaChannel->sendEnumValue(int32_t(value)); }
    virtual std::string textureDescription() { return nodeTypeName(); }
};

// Cube maps, composed, generated or from a file.
class TAbstractEnvironmentTextureNode : public TAbstractTextureNode {
    X3D_NODE_CLASS(TAbstractEnvironmentTextureNode)
    using TAbstractTextureNode::TAbstractTextureNode;
};

class TAbstractTexture2DNode : public TAbstractTextureNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractTexture2DNode)
    // Hands the loaded data back.
    ~TAbstractTexture2DNode() override;

    TSFNode* const fdTextureProperties;

    // These load the data on the first call.
    TBaseImage* textureImage();
    TCompositeImage* textureComposite();
    TVideo* textureVideo();
    // A loaded, not empty image.
    bool isTextureImage();
    // A loaded video with its frames.
    bool isTextureVideo();
    bool isTextureLoaded() const { return loaded_; }
    // True (re)loads the data, false hands them back; nothing when the value is the current one.
    void setIsTextureLoaded(bool value);

    TAutoAlphaChannel alphaChannelData() override { return alphaData_; }
    TTexturePropertiesNode* textureProperties() const;
    // The URL the data came from, for messages; empty when nothing was loaded from a URL.
    const std::string& usedFullUrl() const { return usedFullUrl_; }

    virtual bool repeatS() const = 0;
    virtual bool repeatT() const = 0;
    virtual void setRepeatS(bool value) = 0;
    virtual void setRepeatT(bool value) = 0;

protected:
    // Loads into the members below; cacheUsed tells whether the global texture cache supplied
    // them. The base warns that the node cannot load.
    virtual void loadTextureData(bool& cacheUsed);
    void releaseTextureData();

    TBaseImage* image_ = nullptr;
    TCompositeImage* composite_ = nullptr;
    TVideo* video_ = nullptr;
    TAutoAlphaChannel alphaData_ = TAutoAlphaChannel::acNone;
    std::string usedFullUrl_;

private:
    TTexturesVideosCache* cache_ = nullptr;
    bool loaded_ = false;
};

class TAbstractX3DTexture2DNode : public TAbstractTexture2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractX3DTexture2DNode)

    TSFBool* const fdRepeatS;
    TSFBool* const fdRepeatT;

    bool repeatS() const override { return fdRepeatS->value(); }
    bool repeatT() const override { return fdRepeatT->value(); }
    void setRepeatS(bool value) override { fdRepeatS->send(value); }
    void setRepeatT(bool value) override { fdRepeatT->send(value); }
};

class TImageTextureNode : public TAbstractX3DTexture2DNode, public IX3DUrlObject {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TImageTextureNode)
    X3D_NODE_TYPE("ImageTexture", true)

    TMFString* const fdUrl;

    std::string textureDescription() override;

protected:
    void loadTextureData(bool& cacheUsed) override;
};

class TMovieTextureNode : public TAbstractX3DTexture2DNode, public IX3DUrlObject, public IX3DTimeDependentNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMovieTextureNode)
    X3D_NODE_TYPE("MovieTexture", true)

    TSFString* const fdDescription;
    TSFBool* const fdLoop;
    TSFTime* const fdPauseTime;
    TSFTime* const fdResumeTime;
    TSFFloat* const fdSpeed;
    TSFTimeIgnoredWhenActive* const fdStartTime;
    TSFStopTime* const fdStopTime;
    TMFString* const fdUrl;
    TSFTimeEvent* const eventDuration_changed;
    TSFTimeEvent* const eventElapsedTime;
    TSFBoolEvent* const eventIsActive;
    TSFBoolEvent* const eventIsPaused;

    TTimeDependentHandler* timeDependentHandler() override { return &handler_; }
    // The loaded video's length in seconds; -1 until a video is loaded.
    double duration() const { return duration_; }
    // duration / |speed|; 0 for speed 0.
    double cycleInterval() const;
    bool isActive() const { return handler_.isActive; }
    bool isPaused() const { return handler_.isPaused; }
    float speed() const { return fdSpeed->value(); }
    std::string textureDescription() override;

protected:
    void loadTextureData(bool& cacheUsed) override;

private:
    TTimeDependentHandler handler_;
    double duration_ = -1;
};

class TPixelTextureNode : public TAbstractX3DTexture2DNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TPixelTextureNode)
    X3D_NODE_TYPE("PixelTexture", true)

    TSFImage* const fdImage;

    std::string textureDescription() override;

protected:
    void loadTextureData(bool& cacheUsed) override;
};

class TMultiTextureNode : public TAbstractTextureNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMultiTextureNode)
    X3D_NODE_TYPE("MultiTexture", false)

    TSFFloat* const fdAlpha;
    TSFColor* const fdColor;
    TMFString* const fdFunction;
    TMFString* const fdMode;
    TMFString* const fdSource;
    TMFNode* const fdTexture;

    // The largest final alpha kind of the child textures, none without any.
    TAutoAlphaChannel alphaChannelData() override;
};

// TextureCoordinateGenerator under a second type name.
class TTextureCoordGenNode : public TTextureCoordinateGeneratorNode {
    X3D_NODE_CLASS(TTextureCoordGenNode)
    X3D_NODE_TYPE("TextureCoordGen", false)
    using TTextureCoordinateGeneratorNode::TTextureCoordinateGeneratorNode;
};

// Minification kinds: nearest and average pixel, the four mipmap kinds, default, fastest, nicest.
enum class TMinificationFilter : uint8_t {
    minNearest,
    minLinear,
    minNearestMipmapNearest,
    minNearestMipmapLinear,
    minLinearMipmapNearest,
    minLinearMipmapLinear,
    minDefault,
    minFastest,
    minNicest
};
enum class TMagnificationFilter : uint8_t { magNearest, magLinear, magDefault, magFastest, magNicest };

class TTexturePropertiesNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTexturePropertiesNode)
    X3D_NODE_TYPE("TextureProperties", false)

    TSFFloat* const fdAnisotropicDegree;
    TSFColorRGBA* const fdBorderColor;
    TSFInt32* const fdBorderWidth;
    TSFString* const fdBoundaryModeS;
    TSFString* const fdBoundaryModeT;
    TSFString* const fdBoundaryModeR;
    TSFString* const fdMagnificationFilter;
    TSFString* const fdMinificationFilter;
    TSFString* const fdTextureCompression;
    TSFFloat* const fdTexturePriority;
    TSFBool* const fdGenerateMipMaps;
    TSFBool* const fdGuiTexture;

    // The kinds the filter names ask for; names not recognised or not allowed warn and give the
    // fallback.
    TMinificationFilter minificationFilterKind() const;
    TMagnificationFilter magnificationFilterKind() const;
    float anisotropicDegree() const { return fdAnisotropicDegree->value(); }
    bool guiTexture() const { return fdGuiTexture->value(); }
};

class TAbstractTextureTransformNode : public TAbstractAppearanceChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractTextureTransformNode)
    virtual TMatrix4Single textureTransformMatrix() = 0;
};

class TTextureTransformNode : public TAbstractTextureTransformNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTextureTransformNode)
    X3D_NODE_TYPE("TextureTransform", true)

    TSFVec2f* const fdCenter;
    TSFFloat* const fdRotation;
    TSFVec2f* const fdScale;
    TSFVec2f* const fdTranslation;

    // T(-center) S(scale) R(rotation) T(center + translation).
    TMatrix4Single textureTransformMatrix() override;
};

class TMultiTextureTransformNode : public TAbstractTextureTransformNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TMultiTextureTransformNode)
    X3D_NODE_TYPE("MultiTextureTransform", false)

    TMFNode* const fdTextureTransform;

    // One matrix per unit is the renderer's business: EInternalError.
    TMatrix4Single textureTransformMatrix() override;
};

// The texturing component, in its registration order.
void registerTexturingNodes(TNodesManager& manager);

}  // namespace vorx
