#include "vorx/x3d/x3dNodesTexturing.h"

#include <cmath>

#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorVideos.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "vorx/x3d/x3dNodesExtensions.h"

namespace vorx {

namespace {

// The category of the loading warnings of one kind of data.
void warnTextureLoading(std::string_view category, const std::exception& e, std::string_view what,
                        const std::string& fullUrl) {
    writelnWarningFormat(category, "%s on loading %s from %s: %s",
                         {exceptionClassName(e), std::string(what), uriDisplay(fullUrl), std::string(e.what())});
}

}  // namespace

// ---- TAbstractTextureNode ------------------------------------------------------------------------

TAbstractTextureNode::TAbstractTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceChildNode(name, baseUrl),
      fdEffects(addFieldWith(new TMFNode(this, false, "effects", {nodeClassOf<TEffectNode>()}), {xcEverything})),
      fdCrossOrigin(addFieldWith(new TSFString(this, false, "crossOrigin", ""))),
      fdAlphaChannel(addFieldWith(
          new TSFStringEnum(this, false, "alphaChannel", {"AUTO", "NONE", "TEST", "BLENDING"}, 0),
          {xcVrml1StateLook})) {
    defaultContainerField = "texture";
}

TAutoAlphaChannel TAbstractTextureNode::alphaChannelFinal() {
    const auto kind = TAutoAlphaChannel(fdAlphaChannel->enumValue());
    return kind == TAutoAlphaChannel::acAuto ? alphaChannelData() : kind;
}

// ---- TAbstractTexture2DNode ----------------------------------------------------------------------

TAbstractTexture2DNode::TAbstractTexture2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureNode(name, baseUrl),
      fdTextureProperties(addFieldWith(
          new TSFNode(this, false, "textureProperties", {nodeClassOf<TTexturePropertiesNode>()}), {xcTextureUse})) {}

TAbstractTexture2DNode::~TAbstractTexture2DNode() { releaseTextureData(); }

void TAbstractTexture2DNode::loadTextureData(bool& cacheUsed) {
    cacheUsed = false;
    writelnWarningFormat("X3d", "Loading textures from \"%s\" node not implemented", {nodeTypeName()});
}

void TAbstractTexture2DNode::releaseTextureData() {
    if (image_) {
        if (cache_) {
            cache_->releaseTextureImage(image_, composite_);
        } else {
            delete composite_;
            // A composite that owned its first image freed it already.
            if (!composite_ || !composite_->ownsFirstImage) delete image_;
            image_ = nullptr;
            composite_ = nullptr;
        }
    }
    if (video_) {
        if (cache_)
            cache_->releaseVideo(video_);
        else
            delete video_;
        video_ = nullptr;
    }
    cache_ = nullptr;
}

void TAbstractTexture2DNode::setIsTextureLoaded(bool value) {
    if (value == loaded_) return;
    releaseTextureData();
    if (value) {
        bool cacheUsed = false;
        loadTextureData(cacheUsed);
        if (cacheUsed) cache_ = &x3dCache();
    }
    loaded_ = value;
}

TBaseImage* TAbstractTexture2DNode::textureImage() {
    setIsTextureLoaded(true);
    return image_;
}

TCompositeImage* TAbstractTexture2DNode::textureComposite() {
    setIsTextureLoaded(true);
    return composite_;
}

TVideo* TAbstractTexture2DNode::textureVideo() {
    setIsTextureLoaded(true);
    return video_;
}

bool TAbstractTexture2DNode::isTextureImage() {
    const TBaseImage* image = textureImage();
    return image && !image->isEmpty();
}

bool TAbstractTexture2DNode::isTextureVideo() {
    const TVideo* video = textureVideo();
    return video && video->loaded() && video->frameCount() > 0;
}

TTexturePropertiesNode* TAbstractTexture2DNode::textureProperties() const {
    return dynamic_cast<TTexturePropertiesNode*>(fdTextureProperties->value());
}

TAbstractX3DTexture2DNode::TAbstractX3DTexture2DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTexture2DNode(name, baseUrl),
      fdRepeatS(addFieldWith(new TSFBool(this, false, "repeatS", true), {xcTextureUse})),
      fdRepeatT(addFieldWith(new TSFBool(this, false, "repeatT", true), {xcTextureUse})) {}

// ---- ImageTexture --------------------------------------------------------------------------------

TImageTextureNode::TImageTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractX3DTexture2DNode(name, baseUrl),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}), {xcTextureImage})) {}

void TImageTextureNode::loadTextureData(bool& cacheUsed) {
    cacheUsed = false;
    usedFullUrl_.clear();
    for (int32_t i = 0; i < fdUrl->count(); ++i) {
        const std::string& url = fdUrl->items()[i];
        if (url.empty()) {
            writelnWarningFormat("X3d", "%s: Empty URL", {nodeTypeName()});
            continue;
        }
        const std::string fullUrl = pathFromBaseUrl(url);
        try {
            image_ = x3dCache().acquireTextureImage(fullUrl, composite_, alphaData_);
        } catch (const std::exception& e) {
            warnTextureLoading("Texture", e, "texture", fullUrl);
            continue;
        }
        cacheUsed = true;
        if (x3dWarnAbsoluteFilenames && isAbsolutePlainPath(url) && url.rfind("//", 0) != 0)
            writelnWarningFormat("X3d", "Absolute filename: %s", {url});
        usedFullUrl_ = uriDisplay(fullUrl);
        return;
    }
}

std::string TImageTextureNode::textureDescription() {
    if (usedFullUrl_.empty()) return "none";
    return "image from file \"" + usedFullUrl_ + "\"";
}

// ---- MovieTexture --------------------------------------------------------------------------------

TMovieTextureNode::TMovieTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractX3DTexture2DNode(name, baseUrl),
      fdDescription(addFieldWith(new TSFString(this, true, "description", ""))),
      fdLoop(addFieldWith(new TSFBool(this, true, "loop", false))),
      fdPauseTime(addFieldWith(new TSFTime(this, true, "pauseTime", 0), {xcTimeDependent})),
      fdResumeTime(addFieldWith(new TSFTime(this, true, "resumeTime", 0), {xcTimeDependent})),
      fdSpeed(addFieldWith(new TSFFloat(this, true, "speed", 1))),
      fdStartTime(addFieldWith(new TSFTimeIgnoredWhenActive(this, true, "startTime", 0), {xcTimeDependent})),
      fdStopTime(addFieldWith(new TSFStopTime(this, true, "stopTime", 0), {xcTimeDependent})),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}), {xcTextureImage})),
      eventDuration_changed(addEventWith(new TSFTimeEvent(this, "duration_changed", false))),
      eventElapsedTime(addEventWith(new TSFTimeEvent(this, "elapsedTime", false))),
      eventIsActive(addEventWith(new TSFBoolEvent(this, "isActive", false))),
      eventIsPaused(addEventWith(new TSFBoolEvent(this, "isPaused", false))) {
    handler_.attach(this);
    handler_.cycleInterval = [this] { return cycleInterval(); };
}

double TMovieTextureNode::cycleInterval() const {
    const float s = fdSpeed->value();
    return s != 0 ? duration_ / std::fabs(s) : 0;
}

void TMovieTextureNode::loadTextureData(bool& cacheUsed) {
    cacheUsed = false;
    usedFullUrl_.clear();
    for (int32_t i = 0; i < fdUrl->count(); ++i) {
        const std::string fullUrl = pathFromBaseUrl(fdUrl->items()[i]);
        try {
            video_ = x3dCache().acquireVideo(fullUrl, alphaData_);
        } catch (const std::exception& e) {
            warnTextureLoading("Video", e, "video", fullUrl);
            continue;
        }
        cacheUsed = true;
        usedFullUrl_ = fullUrl;
        duration_ = video_->duration();
        if (scene) eventDuration_changed->send(duration_);
        return;
    }
}

std::string TMovieTextureNode::textureDescription() {
    if (usedFullUrl_.empty()) return "none";
    return "video from file \"" + usedFullUrl_ + "\"";
}

// ---- PixelTexture --------------------------------------------------------------------------------

TPixelTextureNode::TPixelTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractX3DTexture2DNode(name, baseUrl),
      fdImage(addFieldWith(new TSFImage(this, true, "image"), {xcTextureImage})) {}

void TPixelTextureNode::loadTextureData(bool& cacheUsed) {
    cacheUsed = false;
    const TqorImage* image = fdImage->value();
    if (!image || image->isEmpty()) return;
    image_ = image->makeCopy().release();
    alphaData_ = image_->alphaChannel(5);
}

std::string TPixelTextureNode::textureDescription() {
    const TqorImage* image = fdImage->value();
    if (!image || image->isEmpty()) return "none";
    return format("inlined image (width = %d; height = %d; with alpha = %s)",
                  {image->width(), image->height(), std::string(image->hasAlpha() ? "True" : "False")});
}

// ---- MultiTexture --------------------------------------------------------------------------------

TMultiTextureNode::TMultiTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureNode(name, baseUrl),
      fdAlpha(addFieldWith(new TSFFloat(this, true, "alpha", 1), {xcTextureUse})),
      fdColor(addFieldWith(new TSFColor(this, true, "color", vector3(1, 1, 1)), {xcTextureUse})),
      fdFunction(addFieldWith(new TMFString(this, true, "function", {}), {xcTextureUse})),
      fdMode(addFieldWith(new TMFString(this, true, "mode", {}), {xcTextureUse})),
      fdSource(addFieldWith(new TMFString(this, true, "source", {}), {xcTextureUse})),
      fdTexture(addFieldWith(new TMFNode(this, true, "texture", {nodeClassOf<TAbstractTextureNode>()}),
                             {xcTextureUse})) {}

TAutoAlphaChannel TMultiTextureNode::alphaChannelData() {
    TAutoAlphaChannel result = TAutoAlphaChannel::acNone;
    for (int32_t i = 0; i < fdTexture->count(); ++i)
        if (auto* texture = dynamic_cast<TAbstractTextureNode*>(fdTexture->item(i))) {
            const TAutoAlphaChannel kind = texture->alphaChannelFinal();
            if (kind > result) result = kind;
        }
    return result;
}

// ---- TextureProperties ---------------------------------------------------------------------------

TTexturePropertiesNode::TTexturePropertiesNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      fdAnisotropicDegree(addFieldWith(new TSFFloat(this, true, "anisotropicDegree", 1), {xcTextureParams})),
      fdBorderColor(addFieldWith(new TSFColorRGBA(this, true, "borderColor", vector4(0, 0, 0, 0)), {xcTextureParams})),
      fdBorderWidth(addFieldWith(new TSFInt32(this, true, "borderWidth", 0), {xcTextureParams})),
      fdBoundaryModeS(addFieldWith(new TSFString(this, true, "boundaryModeS", "REPEAT"), {xcTextureParams})),
      fdBoundaryModeT(addFieldWith(new TSFString(this, true, "boundaryModeT", "REPEAT"), {xcTextureParams})),
      fdBoundaryModeR(addFieldWith(new TSFString(this, true, "boundaryModeR", "REPEAT"), {xcTextureParams})),
      fdMagnificationFilter(
          addFieldWith(new TSFString(this, true, "magnificationFilter", "FASTEST"), {xcTextureParams})),
      fdMinificationFilter(
          addFieldWith(new TSFString(this, true, "minificationFilter", "FASTEST"), {xcTextureParams})),
      fdTextureCompression(
          addFieldWith(new TSFString(this, true, "textureCompression", "FASTEST"), {xcTextureParams})),
      fdTexturePriority(addFieldWith(new TSFFloat(this, true, "texturePriority", 0), {xcTextureParams})),
      fdGenerateMipMaps(addFieldWith(new TSFBool(this, false, "generateMipMaps", false), {xcTextureParams})),
      fdGuiTexture(addFieldWith(new TSFBool(this, false, "guiTexture", false), {xcTextureParams})) {
    defaultContainerField = "textureProperties";
}

TMinificationFilter TTexturePropertiesNode::minificationFilterKind() const {
    using enum TMinificationFilter;
    const std::string& s = fdMinificationFilter->value();
    if (s == "AVG_PIXEL") return minLinear;
    if (s == "AVG_PIXEL_AVG_MIPMAP") return minLinearMipmapLinear;
    if (s == "AVG_PIXEL_NEAREST_MIPMAP") return minLinearMipmapNearest;
    if (s == "NEAREST_PIXEL_AVG_MIPMAP") return minNearestMipmapLinear;
    if (s == "NEAREST_PIXEL_NEAREST_MIPMAP") return minNearestMipmapNearest;
    if (s == "NEAREST_PIXEL") return minNearest;
    if (s == "DEFAULT") return minDefault;
    if (s == "FASTEST") return minFastest;
    if (s == "NICEST") return minNicest;
    if (s == "NEAREST") {
        writelnWarningFormat("X3d", "TexMinFilter: %s disallowed, use NEAREST_PIXEL", {s});
        return minNearest;
    }
    if (s == "LINEAR") {
        writelnWarningFormat("X3d", "TexMinFilter: %s disallowed, use AVG_PIXEL", {s});
        return minLinear;
    }
    writelnWarningFormat("X3d", "TexMinFilter: %s unknown", {s});
    return minDefault;
}

TMagnificationFilter TTexturePropertiesNode::magnificationFilterKind() const {
    using enum TMagnificationFilter;
    const std::string& s = fdMagnificationFilter->value();
    if (s == "AVG_PIXEL") return magLinear;
    if (s == "NEAREST_PIXEL") return magNearest;
    if (s == "DEFAULT") return magDefault;
    if (s == "FASTEST") return magFastest;
    if (s == "NICEST") return magNicest;
    if (s == "NEAREST") {
        writelnWarningFormat("X3d", "TexMagFilter: %s disallowed, use NEAREST_PIXEL", {s});
        return magNearest;
    }
    if (s == "LINEAR") {
        writelnWarningFormat("X3d", "TexMagFilter: %s disallowed, use AVG_PIXEL", {s});
        return magLinear;
    }
    writelnWarningFormat("X3d", "TexMagFilter: %s unknown", {s});
    return magDefault;
}

// ---- texture transforms --------------------------------------------------------------------------

TAbstractTextureTransformNode::TAbstractTextureTransformNode(const std::string& name, const std::string& baseUrl)
    : TAbstractAppearanceChildNode(name, baseUrl) {
    defaultContainerField = "textureTransform";
}

TTextureTransformNode::TTextureTransformNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureTransformNode(name, baseUrl),
      fdCenter(addFieldWith(new TSFVec2f(this, true, "center", vector2(0, 0)), {xcTextureTransform})),
      fdRotation(addFieldWith(new TSFFloat(this, true, "rotation", 0), {xcTextureTransform})),
      fdScale(addFieldWith(new TSFVec2f(this, true, "scale", vector2(1, 1)), {xcTextureTransform})),
      fdTranslation(addFieldWith(new TSFVec2f(this, true, "translation", vector2(0, 0)), {xcTextureTransform})) {
    fdRotation->angle = true;
}

TMatrix4Single TTextureTransformNode::textureTransformMatrix() {
    const TVector2Single c = fdCenter->value();
    const TVector2Single s = fdScale->value();
    const TVector2Single t = fdTranslation->value();
    TMatrix4Single m = translationMatrix(vector3(-c[0], -c[1], 0));
    m = matrix4Multiply(m, scalingMatrix(vector3(s[0], s[1], 1)));
    m = matrix4Multiply(m, rotationMatrixRad(fdRotation->value(), vector3(0, 0, 1)));
    return matrix4Multiply(m, translationMatrix(vector3(c[0] + t[0], c[1] + t[1], 0)));
}

TMultiTextureTransformNode::TMultiTextureTransformNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureTransformNode(name, baseUrl),
      fdTextureTransform(addFieldWith(
          new TMFNode(this, true, "textureTransform", {nodeClassOf<TAbstractTextureTransformNode>()}),
          {xcEverything})) {}

TMatrix4Single TMultiTextureTransformNode::textureTransformMatrix() {
    throw EInternalError("MultiTextureTransform: Matrix unsupported");
}

void registerTexturingNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TImageTextureNode>(), nodeClassOf<TMovieTextureNode>(),
                             nodeClassOf<TMultiTextureNode>(), nodeClassOf<TMultiTextureCoordinateNode>(),
                             nodeClassOf<TMultiTextureTransformNode>(), nodeClassOf<TPixelTextureNode>(),
                             nodeClassOf<TTextureCoordinateNode>(), nodeClassOf<TTextureCoordinateGeneratorNode>(),
                             nodeClassOf<TTextureCoordGenNode>(), nodeClassOf<TTexturePropertiesNode>(),
                             nodeClassOf<TTextureTransformNode>()});
}

}  // namespace vorx
