// Pictures in memory: the image classes, the layout of their pixels and the operations on them.
//
// Pixels lie tightly packed: the pixel (x, y, z) starts at byte pixelSize * (x + (y + z * height) *
// width) of rawPixels. Row 0 is the bottom row of the picture, slice 0 the first slice. An image
// has pixels exactly when none of its three sizes is 0.
//
// Callers name the image classes they accept as a list of class records (TImageClasses); an empty
// list accepts every class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorRectangles.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

class TBaseImage;
class TqorImage;

// ---- exceptions --------------------------------------------------------------------------------

class EImageOperationError : public Exception {
public:
    using Exception::Exception;
};
class EImageSizeMismatch : public EImageOperationError {
public:
    using EImageOperationError::EImageOperationError;
};
class EImageClassMismatch : public EImageOperationError {
public:
    using EImageOperationError::EImageOperationError;
};
class EImageAssignmentError : public Exception {
public:
    using Exception::Exception;
};
class EImageBlendUnsupported : public Exception {
public:
    using Exception::Exception;
};
class EImageLoadError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidImageFile : public EImageLoadError {
public:
    using EImageLoadError::EImageLoadError;
};
class EUnableToLoadImage : public EImageLoadError {
public:
    using EImageLoadError::EImageLoadError;
};
class EImageFormatNotSupported : public Exception {
public:
    using Exception::Exception;
};
class EImageSaveError : public Exception {
public:
    using Exception::Exception;
};

// ---- class records ----------------------------------------------------------------------------

// What the engine knows of an image class: its name, its parent and how to make an empty one.
struct TImageClass {
    const char* name;
    const TImageClass* parent;
    // A new empty image of the class; null for abstract classes.
    std::unique_ptr<TBaseImage> (*create)();

    // The class itself or a descendant of ancestor.
    bool inheritsFrom(const TImageClass& ancestor) const;
};
using TImageClasses = std::vector<const TImageClass*>;

// True when classes is empty or cls is one of them or descends from one.
bool inImageClasses(const TImageClass& cls, const TImageClasses& classes);
// "required class [TRGBImage, TGrayscaleImage]", "required class [all]" for an empty list.
std::string imageClassesText(const TImageClasses& classes);

// ---- alpha kinds and compression kinds -----------------------------------------------------------

enum class TAutoAlphaChannel : uint8_t { acAuto = 0, acNone = 1, acTest = 2, acBlending = 3 };
// a := b when b is the greater kind (none < test < blending).
void alphaMaxVar(TAutoAlphaChannel& a, TAutoAlphaChannel b);

enum class TTextureCompression : uint8_t {
    tcDxt1_RGB,
    tcDxt1_RGBA,
    tcDxt3,
    tcDxt5,
    tcPvrtc1_4bpp_RGB,
    tcPvrtc1_2bpp_RGB,
    tcPvrtc1_4bpp_RGBA,
    tcPvrtc1_2bpp_RGBA,
    tcPvrtc2_4bpp,
    tcPvrtc2_2bpp,
    tcATITC_RGB,
    tcATITC_RGBA_ExplicitAlpha,
    tcATITC_RGBA_InterpolatedAlpha,
    tcETC1,
};
inline constexpr int textureCompressionCount = 14;
// "DXT1_RGB" ...; a value outside the kinds gives its number.
std::string compressionToString(TTextureCompression c);
TAutoAlphaChannel compressionAlpha(TTextureCompression c);
bool compressionRequiresPowerOf2(TTextureCompression c);
// Bytes of data of an image of that kind and size (64-bit: a hostile size cannot wrap).
int64_t compressedDataSize(TTextureCompression c, int32_t width, int32_t height, int32_t depth);

// ---- the picture exchanged with the format libraries and the resampler ---------------------------

// Red, green, blue, alpha bytes; row 0 is the top row (the order of the picture files).
struct TqorFpImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    TqorFpImage() = default;
    TqorFpImage(int32_t w, int32_t h) { setSize(w, h); }
    void setSize(int32_t w, int32_t h);
    uint8_t* pixel(int32_t x, int32_t y) { return pixels.data() + 4 * (size_t(y) * size_t(width) + size_t(x)); }
    const uint8_t* pixel(int32_t x, int32_t y) const {
        return pixels.data() + 4 * (size_t(y) * size_t(width) + size_t(x));
    }
};

// ---- images ------------------------------------------------------------------------------------

enum class TDrawMode : uint8_t { dmBlend = 0, dmBlendOver = 1, dmMultiply = 2, dmAdd = 3 };

enum class TResizeInterpolation : uint8_t {
    riNearest = 0,
    riBilinear = 1,
    riMitchel = 2,
    riBlackman = 3,
    riBlackmanSinc = 4,
    riBlackmanBessel = 5,
    riGaussian = 6,
    riHermite = 7,
    riLanczos = 8,
    riQuadratic = 9,
    riCubic = 10,
    riCatrom = 11,
    riHanning = 12,
    riHamming = 13,
};

class TBaseImage : public TObject, private TNonCopyable {
public:
    TBaseImage() = default;

    static const TImageClass& classInfo();
    virtual const TImageClass& imageClass() const { return classInfo(); }
    const char* className() const { return imageClass().name; }

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t depth() const { return depth_; }
    // Where the image came from; informative only.
    std::string url;

    uint8_t* rawPixels() { return rawPixels_.get(); }
    const uint8_t* rawPixels() const { return rawPixels_.get(); }
    bool isEmpty() const { return !rawPixels_; }
    // Left 0, bottom 0, width, height.
    TRectangle rect() const { return {0, 0, uint32_t(width_), uint32_t(height_)}; }

    // Replaces the content by the picture (bottom picture row first).
    virtual void loadFromFpImage(const TqorFpImage& picture);
    // Slice 0 as a picture.
    virtual std::unique_ptr<TqorFpImage> toFpImage() const;
    // Bytes of the pixel block.
    virtual int32_t size() const = 0;
    virtual bool hasAlpha() const { return false; }
    virtual TAutoAlphaChannel alphaChannel(uint8_t tolerance) const;
    // A new image of the same class and contents.
    virtual std::unique_ptr<TBaseImage> makeCopy() const = 0;

protected:
    // EInternalError "<class>: <what> unimplemented".
    [[noreturn]] void unimplemented(const char* what = "method") const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t depth_ = 0;
    std::unique_ptr<uint8_t[]> rawPixels_;
};

// Uncompressed pixels in memory.
class TqorImage : public TBaseImage {
public:
    static const TImageClass& classInfo();
    const TImageClass& imageClass() const override { return classInfo(); }

    // Draws the source rectangle with its lower left corner at (x, y) of this image. The caller
    // keeps both rectangles inside their images; only slice 0 is used.
    virtual void drawFromCore(const TqorImage& source, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                              int32_t sourceWidth, int32_t sourceHeight, TDrawMode mode);
    virtual TVector4Single getColor(int32_t x, int32_t y, int32_t z = 0) const = 0;
    virtual void setColor(int32_t x, int32_t y, int32_t z, const TVector4Single& color) = 0;
    // An empty image of the same class.
    virtual std::unique_ptr<TqorImage> createEmpty() const = 0;
    std::unique_ptr<TqorImage> createSized(int32_t width, int32_t height, int32_t depth = 1) const;
    virtual int32_t pixelSize() const = 0;
    virtual int32_t colorComponentsCount() const = 0;
    virtual void invertColors() = 0;
    virtual void clear(const TVector4Byte& pixel) = 0;
    virtual bool isClear(const TVector4Byte& pixel) const = 0;
    virtual void transformRGB(const TMatrix3Single& matrix);
    // Every colour of slice 0 through modulator; nothing when it is empty.
    virtual void modulateRGB(const std::function<TVector3Byte(const TVector3Byte&)>& modulator);
    // Every pixel moves value of the way to the pixel of second.
    virtual void lerpWith(float value, const TqorImage& second);
    // out = the sum of weights[i] * pixels[i], per component.
    virtual void mixColors(void* out, const TVector4Single& weights, const void* const pixels[4]) const;
    virtual void assign(const TqorImage& source);
    // Transparent pixels take the colour of the nearest opaque one.
    virtual void alphaBleed(const std::string& progressTitle = {});
    virtual std::unique_ptr<TqorImage> makeAlphaBleed(const std::string& progressTitle = {}) const;

    // Nothing when the sizes are the current ones; else the old pixels go and, when no size is 0,
    // a block of undefined content is allocated.
    void setSize(int32_t width, int32_t height, int32_t depth = 1);
    void setSize(const TBaseImage& other) { setSize(other.width(), other.height(), other.depth()); }
    // Frees the pixels; every size becomes 0.
    void empty() { setSize(0, 0, 0); }
    uint8_t* pixelPtr(int32_t x, int32_t y, int32_t z = 0) {
        return rawPixels_.get() +
               size_t(pixelSize()) * (size_t(x) + (size_t(y) + size_t(z) * size_t(height_)) * size_t(width_));
    }
    const uint8_t* pixelPtr(int32_t x, int32_t y, int32_t z = 0) const {
        return const_cast<TqorImage*>(this)->pixelPtr(x, y, z);
    }
    uint8_t* rowPtr(int32_t y, int32_t z = 0) { return pixelPtr(0, y, z); }
    const uint8_t* rowPtr(int32_t y, int32_t z = 0) const { return pixelPtr(0, y, z); }
    int32_t size() const override {
        return int32_t(int64_t(width_) * height_ * depth_ * pixelSize());
    }
    // The same class and sizes, every byte and the url copied.
    std::unique_ptr<TBaseImage> makeCopy() const override;
    std::unique_ptr<TqorImage> createCopy() const;
    // EImageSizeMismatch for other sizes, EImageClassMismatch when other is not of this class.
    void checkCompatible(const TqorImage& other) const;

    // Slice 0 turned by angle quarter turns counter-clockwise (a multiple of 4 gives a copy).
    std::unique_ptr<TqorImage> makeRotated(int32_t angle) const;
    // A new size of 0 keeps that size. Nearest and bilinear resample slice 0 and keep depth;
    // the filtered interpolations give one slice.
    void resize(int32_t newWidth, int32_t newHeight,
                TResizeInterpolation interpolation = TResizeInterpolation::riBilinear,
                const std::string& progressTitle = {});
    std::unique_ptr<TqorImage> makeResized(int32_t newWidth, int32_t newHeight,
                                           TResizeInterpolation interpolation = TResizeInterpolation::riBilinear,
                                           const std::string& progressTitle = {}) const;

protected:
    void resizeCore(uint8_t* target, int32_t newWidth, int32_t newHeight, TResizeInterpolation interpolation,
                    const std::string& progressTitle) const;
    // The filtered interpolations, through a picture.
    std::unique_ptr<TqorFpImage> resampledPicture(int32_t newWidth, int32_t newHeight,
                                                  TResizeInterpolation interpolation) const;
    // The byte form of the filtered picture load (shared by the byte classes).
    void loadBytesFromFpImage(const TqorFpImage& picture);
    std::unique_ptr<TqorFpImage> bytesToFpImage() const;
    // The alpha kind of the bytes at offset, every step bytes.
    TAutoAlphaChannel scanAlpha(int32_t offset, int32_t step, uint8_t tolerance) const;
};

// An image whose pixels are Pixel values of Components colour components.
template <class Pixel, int Components, class Self>
class TqorImageOf : public TqorImage {
public:
    TqorImageOf() = default;
    TqorImageOf(int32_t width, int32_t height, int32_t depth = 1) { setSize(width, height, depth); }
    int32_t pixelSize() const override { return int32_t(sizeof(Pixel)); }
    int32_t colorComponentsCount() const override { return Components; }
    std::unique_ptr<TqorImage> createEmpty() const override { return std::make_unique<Self>(); }
    const TImageClass& imageClass() const override { return Self::classInfo(); }
    Pixel* pixels() { return reinterpret_cast<Pixel*>(rawPixels()); }
    const Pixel* pixels() const { return reinterpret_cast<const Pixel*>(rawPixels()); }
    Pixel* pixelAt(int32_t x, int32_t y, int32_t z = 0) { return reinterpret_cast<Pixel*>(pixelPtr(x, y, z)); }
};

// The operations each pixel format answers itself.
#define QOR_IMAGE_PIXEL_OPERATIONS                                                             \
    TVector4Single getColor(int32_t x, int32_t y, int32_t z = 0) const override;               \
    void setColor(int32_t x, int32_t y, int32_t z, const TVector4Single& color) override;      \
    void invertColors() override;                                                              \
    void clear(const TVector4Byte& pixel) override;                                            \
    bool isClear(const TVector4Byte& pixel) const override;                                    \
    void mixColors(void* out, const TVector4Single& weights, const void* const pixels[4]) const override;

// Red, green, blue bytes.
class TRGBImage : public TqorImageOf<TVector3Byte, 3, TRGBImage> {
public:
    using TqorImageOf::TqorImageOf;
    static const TImageClass& classInfo();

    QOR_IMAGE_PIXEL_OPERATIONS
    void transformRGB(const TMatrix3Single& matrix) override;
    void modulateRGB(const std::function<TVector3Byte(const TVector3Byte&)>& modulator) override;
    void assign(const TqorImage& source) override;
    void loadFromFpImage(const TqorFpImage& picture) override { loadBytesFromFpImage(picture); }
    std::unique_ptr<TqorFpImage> toFpImage() const override { return bytesToFpImage(); }

    std::unique_ptr<class TRGBAlphaImage> toRGBAlpha() const;
    std::unique_ptr<class TRGBFloatImage> toRGBFloat() const;
    std::unique_ptr<class TGrayscaleImage> toGrayscale() const;
};

// Red, green, blue and alpha bytes.
class TRGBAlphaImage : public TqorImageOf<TVector4Byte, 4, TRGBAlphaImage> {
public:
    using TqorImageOf::TqorImageOf;
    static const TImageClass& classInfo();
    // The colour bytes are already multiplied by alpha.
    bool premultipliedAlpha = false;

    bool hasAlpha() const override { return true; }
    TAutoAlphaChannel alphaChannel(uint8_t tolerance) const override { return scanAlpha(3, 4, tolerance); }
    QOR_IMAGE_PIXEL_OPERATIONS
    void transformRGB(const TMatrix3Single& matrix) override;
    void modulateRGB(const std::function<TVector3Byte(const TVector3Byte&)>& modulator) override;
    void alphaBleed(const std::string& progressTitle = {}) override;
    std::unique_ptr<TqorImage> makeAlphaBleed(const std::string& progressTitle = {}) const override;
    void loadFromFpImage(const TqorFpImage& picture) override { loadBytesFromFpImage(picture); }
    std::unique_ptr<TqorFpImage> toFpImage() const override { return bytesToFpImage(); }

    std::unique_ptr<TRGBImage> toRGB() const;
    std::unique_ptr<class TGrayscaleImage> toGrayscale() const;
    std::unique_ptr<class TGrayscaleAlphaImage> toGrayscaleAlpha() const;
};

// One grey byte.
class TGrayscaleImage : public TqorImageOf<uint8_t, 1, TGrayscaleImage> {
public:
    using TqorImageOf::TqorImageOf;
    static const TImageClass& classInfo();
    // The grey is the alpha of a mask painted in alphaColor.
    bool useAsAlpha = false;
    TVector3Byte alphaColor{};

    TAutoAlphaChannel alphaChannel(uint8_t tolerance) const override;
    QOR_IMAGE_PIXEL_OPERATIONS
    void assign(const TqorImage& source) override;
    void loadFromFpImage(const TqorFpImage& picture) override { loadBytesFromFpImage(picture); }
    std::unique_ptr<TqorFpImage> toFpImage() const override { return bytesToFpImage(); }

    std::unique_ptr<class TGrayscaleAlphaImage> toGrayscaleAlpha() const;
};

// Grey and alpha bytes.
class TGrayscaleAlphaImage : public TqorImageOf<TVector2Byte, 2, TGrayscaleAlphaImage> {
public:
    using TqorImageOf::TqorImageOf;
    static const TImageClass& classInfo();

    bool hasAlpha() const override { return true; }
    TAutoAlphaChannel alphaChannel(uint8_t tolerance) const override { return scanAlpha(1, 2, tolerance); }
    QOR_IMAGE_PIXEL_OPERATIONS
    void assign(const TqorImage& source) override;
    void loadFromFpImage(const TqorFpImage& picture) override { loadBytesFromFpImage(picture); }
    std::unique_ptr<TqorFpImage> toFpImage() const override { return bytesToFpImage(); }
};

// Red, green, blue singles.
class TRGBFloatImage : public TqorImageOf<TVector3Single, 3, TRGBFloatImage> {
public:
    using TqorImageOf::TqorImageOf;
    static const TImageClass& classInfo();

    QOR_IMAGE_PIXEL_OPERATIONS
};

// Data compressed for the GPU, exactly as it takes it.
class TCompressedImage : public TBaseImage {
public:
    // EInvalidDDS "Compression %s unknown" for a kind outside the table.
    TCompressedImage(int32_t width, int32_t height, int32_t depth, TTextureCompression compression);
    static const TImageClass& classInfo();
    const TImageClass& imageClass() const override { return classInfo(); }

    TTextureCompression compression() const { return compression_; }
    int32_t dataSize() const { return dataSize_; }
    int32_t size() const override { return dataSize_; }
    bool hasAlpha() const override { return compressionAlpha(compression_) != TAutoAlphaChannel::acNone; }
    TAutoAlphaChannel alphaChannel(uint8_t) const override { return compressionAlpha(compression_); }
    std::unique_ptr<TBaseImage> makeCopy() const override;
    std::unique_ptr<TCompressedImage> createCopy() const;
    // Turns the DXT data upside down; other kinds stay as they are.
    void flipVertical();

private:
    TTextureCompression compression_;
    int32_t dataSize_ = 0;
};

// A list of images that frees none of them by itself.
class TBaseImageList : public TqorObjectList<TBaseImage> {
public:
    TBaseImageList() : TqorObjectList<TBaseImage>(false) {}
};

// ---- conversions and byte helpers ----------------------------------------------------------------

// A TRGBImage becomes TRGBAlphaImage, a TGrayscaleImage TGrayscaleAlphaImage; EInternalError
// "<class> unsupported" when the result has no alpha.
void addAlphaToImage(std::unique_ptr<TBaseImage>& image);

uint8_t blendBytes(uint8_t d, uint8_t s, uint8_t a);
uint8_t addWeighted(uint8_t d, uint8_t s, uint8_t a);
uint8_t addBytes(uint8_t d, uint8_t s);
uint8_t multiplyBytes(uint8_t d, uint8_t s);
uint8_t multiplyWeighted(uint8_t d, uint8_t s, uint8_t a);

// The filtered interpolations: the picture resampled to the new size with that kernel
// (interpolations 2 to 13).
TqorFpImage resamplePicture(const TqorFpImage& source, int32_t newWidth, int32_t newHeight,
                            TResizeInterpolation interpolation);

}  // namespace vorx
