#include "vorx/x3d/x3dNodesTextures3D.h"

#include <cstring>

#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorVideos.h"
#include "vorx/x3d/x3dNodesCache.h"

namespace vorx {

// ---- TAbstractTexture3DNode ----------------------------------------------------------------------

TAbstractTexture3DNode::TAbstractTexture3DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureNode(name, baseUrl),
      fdRepeatS(addFieldWith(new TSFBool(this, false, "repeatS", false), {xcTextureUse})),
      fdRepeatT(addFieldWith(new TSFBool(this, false, "repeatT", false), {xcTextureUse})),
      fdRepeatR(addFieldWith(new TSFBool(this, false, "repeatR", false), {xcTextureUse})),
      fdTextureProperties(addFieldWith(
          new TSFNode(this, false, "textureProperties", {nodeClassOf<TTexturePropertiesNode>()}), {xcTextureUse})) {}

TAbstractTexture3DNode::~TAbstractTexture3DNode() { unload(); }

void TAbstractTexture3DNode::unload() {
    if (cache_) {
        if (image_) cache_->releaseTextureImage(image_, composite_);
    } else {
        delete composite_;
        delete image_;
    }
    image_ = nullptr;
    composite_ = nullptr;
    cache_ = nullptr;
}

void TAbstractTexture3DNode::setLoaded(bool value) {
    if (value == loaded_) return;
    unload();
    if (value) loadTextureData();
    loaded_ = value;
}

TTexturePropertiesNode* TAbstractTexture3DNode::textureProperties() const {
    return dynamic_cast<TTexturePropertiesNode*>(fdTextureProperties->value());
}

// ---- ComposedTexture3D ---------------------------------------------------------------------------

TComposedTexture3DNode::TComposedTexture3DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTexture3DNode(name, baseUrl),
      fdTexture(addFieldWith(new TMFNode(this, true, "texture", {nodeClassOf<TAbstractX3DTexture2DNode>()}),
                             {xcTextureImage})) {}

TqorImage* TComposedTexture3DNode::slice(int32_t index) {
    auto* texture = dynamic_cast<TAbstractTexture2DNode*>(fdTexture->item(index));
    if (!texture) {
        writelnWarningFormat("X3d", "ComposedTexture3D: slice %d invalid", {index});
        return nullptr;
    }
    if (!texture->isTextureImage()) return nullptr;
    auto* image = dynamic_cast<TqorImage*>(texture->textureImage());
    if (!image) {
        writelnWarningFormat("X3d", "ComposedTexture3D: slice %d disallowed", {index});
        return nullptr;
    }
    const TAutoAlphaChannel kind = texture->alphaChannelFinal();
    if (kind > alphaData_) alphaData_ = kind;
    return image;
}

void TComposedTexture3DNode::loadTextureData() {
    const int32_t count = fdTexture->count();
    if (count == 0) {
        writelnWarning("X3d", "ComposedTexture3D: textures missing");
        return;
    }
    alphaData_ = TAutoAlphaChannel::acNone;
    const TqorImage* first = slice(0);
    if (!first) return;
    std::unique_ptr<TqorImage> volume = first->createSized(first->width(), first->height(), count);
    const size_t sliceBytes = size_t(first->width()) * size_t(first->height()) * size_t(first->pixelSize());
    std::memcpy(volume->pixelPtr(0, 0, 0), first->rawPixels(), sliceBytes);
    for (int32_t i = 1; i < count; ++i) {
        const TqorImage* s = slice(i);
        if (!s) return;
        if (s->width() != volume->width() || s->height() != volume->height() ||
            &s->imageClass() != &volume->imageClass()) {
            writelnWarningFormat("X3d", "ComposedTexture3D: slice %d: (%d x %d of %s) <> (%d x %d of %s)",
                                 {i, s->width(), s->height(), s->className(), volume->width(), volume->height(),
                                  volume->className()});
            return;
        }
        std::memcpy(volume->pixelPtr(0, 0, i), s->rawPixels(), sliceBytes);
    }
    image_ = volume.release();
}

// ---- ImageTexture3D ------------------------------------------------------------------------------

TImageTexture3DNode::TImageTexture3DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTexture3DNode(name, baseUrl),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}), {xcTextureImage})) {}

void TImageTexture3DNode::loadTextureData() {
    TTexturesVideosCache& cache = x3dCache();
    for (int32_t i = 0; i < fdUrl->count(); ++i) {
        const std::string fullUrl = pathFromBaseUrl(fdUrl->items()[i]);
        TBaseImage* image = nullptr;
        TCompositeImage* composite = nullptr;
        try {
            image = cache.acquireTextureImage(fullUrl, composite, alphaData_);
        } catch (const std::exception& e) {
            writelnWarningFormat("X3d", "ImageTexture3D: EFileRead %s: %s", {fullUrl, std::string(e.what())});
            continue;
        }
        if (!composite || composite->compositeType != TCompositeType::ctVolume) {
            writelnWarningFormat("X3d", composite ? "ImageTexture3D: %s wrong type" : "ImageTexture3D: %s wrong format",
                                 {fullUrl});
            cache.releaseTextureImage(image, composite);
            continue;
        }
        cache_ = &cache;
        image_ = image;
        composite_ = composite;
        return;
    }
}

// ---- PixelTexture3D ------------------------------------------------------------------------------

TPixelTexture3DNode::TPixelTexture3DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTexture3DNode(name, baseUrl),
      fdImage(addFieldWith(new TMFInt32(this, true, "image", {0, 0, 0, 0}), {xcTextureImage})) {}

void TPixelTexture3DNode::loadTextureData() {
    const int32_t* v = fdImage->items().list();
    const int64_t count = fdImage->items().count();
    if (count < 4) {
        writelnWarning("X3d", "PixelTexture3D: need > 3 items");
        return;
    }
    const int32_t components = v[0], width = v[1], height = v[2], depth = v[3];
    // In 64 bits and with no negative size, so that no product that wraps can pass a short list.
    const int64_t needed = 4 + int64_t(width) * height * depth;
    if (width < 0 || height < 0 || depth < 0 || count < needed) {
        writelnWarningFormat("X3d", "PixelTexture3D: need %d (4 + %d * %d * %d)", {needed, width, height, depth});
        return;
    }
    std::unique_ptr<TqorImage> image;
    switch (components) {
        case 0: return;
        case 1: image = std::make_unique<TGrayscaleImage>(width, height, depth); break;
        case 2: image = std::make_unique<TGrayscaleAlphaImage>(width, height, depth); break;
        case 3: image = std::make_unique<TRGBImage>(width, height, depth); break;
        case 4: image = std::make_unique<TRGBAlphaImage>(width, height, depth); break;
        default: writelnWarning("X3d", "PixelTexture3D: CompCount wrong"); return;
    }
    uint8_t* p = image->rawPixels();
    for (int64_t i = 4; i < needed; ++i) {
        const uint32_t pixel = uint32_t(v[i]);
        // The most significant used byte first, as SFImage pixels.
        for (int32_t c = components - 1; c >= 0; --c) *p++ = uint8_t(pixel >> (8 * c));
    }
    alphaData_ = image->alphaChannel(5);
    image_ = image.release();
}

// ---- 3D texture coordinates and transforms -------------------------------------------------------

TTextureCoordinate3DNode::TTextureCoordinate3DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureCoordinateNode(name, baseUrl),
      fdPoint(addFieldWith(new TMFVec3f(this, true, "point", {}), {xcTexCoordNode})) {}

TTextureCoordinate4DNode::TTextureCoordinate4DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureCoordinateNode(name, baseUrl),
      fdPoint(addFieldWith(new TMFVec4f(this, true, "point", {}), {xcTexCoordNode})) {}

TTextureTransformMatrix3DNode::TTextureTransformMatrix3DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureTransformNode(name, baseUrl),
      fdMatrix(addFieldWith(new TSFMatrix4f(this, true, "matrix", identityMatrix4Single), {xcTextureTransform})) {}

TTextureTransform3DNode::TTextureTransform3DNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTextureTransformNode(name, baseUrl),
      fdCenter(addFieldWith(new TSFVec3f(this, true, "center", vector3(0, 0, 0)), {xcTextureTransform})),
      fdRotation(
          addFieldWith(new TSFRotation(this, true, "rotation", vector3(0, 0, 1), 0), {xcTextureTransform})),
      fdScale(addFieldWith(new TSFVec3f(this, true, "scale", vector3(1, 1, 1)), {xcTextureTransform})),
      fdTranslation(addFieldWith(new TSFVec3f(this, true, "translation", vector3(0, 0, 0)), {xcTextureTransform})) {}

TMatrix4Single TTextureTransform3DNode::textureTransformMatrix() {
    const TVector3Single c = fdCenter->value();
    return translationMatrix(fdTranslation->value() + c) *
        rotationMatrixRad(fdRotation->rotationRad(), fdRotation->axis()) * scalingMatrix(fdScale->value()) *
        translationMatrix(-c);
}

// ---- cube maps -----------------------------------------------------------------------------------

namespace {

TSFNode* newCubeMapSideField(TX3DNode* node, const char* name) {
    return new TSFNode(node, true, name, {nodeClassOf<TAbstractX3DTexture2DNode>()});
}

TSFNode* newCubeMapPropertiesField(TX3DNode* node) {
    return new TSFNode(node, false, "textureProperties", {nodeClassOf<TTexturePropertiesNode>()});
}

}  // namespace

TComposedCubeMapTextureNode::TComposedCubeMapTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractEnvironmentTextureNode(name, baseUrl),
      fdBack(addFieldWith(newCubeMapSideField(this, "back"), {xcTextureUse})),
      fdBottom(addFieldWith(newCubeMapSideField(this, "bottom"), {xcTextureUse})),
      fdFront(addFieldWith(newCubeMapSideField(this, "front"), {xcTextureUse})),
      fdLeft(addFieldWith(newCubeMapSideField(this, "left"), {xcTextureUse})),
      fdRight(addFieldWith(newCubeMapSideField(this, "right"), {xcTextureUse})),
      fdTop(addFieldWith(newCubeMapSideField(this, "top"), {xcTextureUse})),
      fdTextureProperties(addFieldWith(newCubeMapPropertiesField(this), {xcTextureUse})) {}

bool TComposedCubeMapTextureNode::loadSides() {
    alphaData_ = TAutoAlphaChannel::acNone;
    for (TSFNode* side : {fdBack, fdBottom, fdFront, fdLeft, fdRight, fdTop}) {
        auto* texture = dynamic_cast<TAbstractTexture2DNode*>(side->value());
        if (!texture) return false;
        const bool hasImage = texture->isTextureImage();
        const TAutoAlphaChannel kind = texture->alphaChannelFinal();
        if (kind > alphaData_) alphaData_ = kind;
        if (!hasImage) return false;
        if (!dynamic_cast<TqorImage*>(texture->textureImage())) {
            writelnWarning("X3d", "ComposedCubeMapTexture: SideTex unsupported");
            return false;
        }
    }
    return true;
}

TTexturePropertiesNode* TComposedCubeMapTextureNode::textureProperties() const {
    return dynamic_cast<TTexturePropertiesNode*>(fdTextureProperties->value());
}

TGeneratedCubeMapTextureNode::TGeneratedCubeMapTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractEnvironmentTextureNode(name, baseUrl),
      fdUpdate(addFieldWith(new TSFTextureUpdate(this, true, "update"))),
      fdSize(addFieldWith(new TSFInt32(this, false, "size", 128, true), {xcTextureUse})),
      fdTextureProperties(addFieldWith(newCubeMapPropertiesField(this), {xcTextureUse})),
      fdBias(addFieldWith(new TSFVec3f(this, true, "bias", vector3(0, 0, 0)))) {
    handler_.fdUpdate = fdUpdate;
}

TTexturePropertiesNode* TGeneratedCubeMapTextureNode::textureProperties() const {
    return dynamic_cast<TTexturePropertiesNode*>(fdTextureProperties->value());
}

TImageCubeMapTextureNode::TImageCubeMapTextureNode(const std::string& name, const std::string& baseUrl)
    : TAbstractEnvironmentTextureNode(name, baseUrl),
      fdUrl(addFieldWith(new TMFString(this, true, "url", {}), {xcTextureUse})),
      fdTextureProperties(addFieldWith(newCubeMapPropertiesField(this), {xcTextureUse})) {}

std::unique_ptr<TCompositeImage> TImageCubeMapTextureNode::loadImage() {
    auto composite = std::make_unique<TCompositeImage>();
    constexpr TCubeMapSides allSides = 0x3F;
    for (int32_t i = 0; i < fdUrl->count(); ++i) {
        const std::string fullUrl = pathFromBaseUrl(fdUrl->items()[i]);
        if (!TCompositeImage::matchesUrl(fullUrl)) {
            writelnWarningFormat("X3d", "ImageCMTexture: %s wrong format", {fullUrl});
            continue;
        }
        try {
            composite->loadFromFile(fullUrl);
        } catch (const std::exception& e) {
            composite->clear();
            writelnWarningFormat("X3d", "ELoad for %s: %s", {fullUrl, std::string(e.what())});
            continue;
        }
        if (composite->images.count() > 0) alphaData_ = composite->images.items(0)->alphaChannel(5);
        if (composite->compositeType == TCompositeType::ctCubeMap && composite->cubeMapSides == allSides)
            return composite;
        writelnWarningFormat("X3d",
                             composite->compositeType == TCompositeType::ctCubeMap ? "ImageCmTexture: %s lacks sides"
                                                                                   : "ImageCmTexture: %s wrong type",
                             {fullUrl});
        composite->clear();
    }
    return nullptr;
}

TTexturePropertiesNode* TImageCubeMapTextureNode::textureProperties() const {
    return dynamic_cast<TTexturePropertiesNode*>(fdTextureProperties->value());
}

void registerTexturing3DNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TComposedTexture3DNode>(), nodeClassOf<TImageTexture3DNode>(),
                             nodeClassOf<TPixelTexture3DNode>(), nodeClassOf<TTextureCoordinate3DNode>(),
                             nodeClassOf<TTextureCoordinate4DNode>(), nodeClassOf<TTextureTransformMatrix3DNode>(),
                             nodeClassOf<TTextureTransform3DNode>()});
}

void registerCubeMapTexturingNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TComposedCubeMapTextureNode>(), nodeClassOf<TGeneratedCubeMapTextureNode>(),
                             nodeClassOf<TImageCubeMapTextureNode>()});
}

}  // namespace vorx
