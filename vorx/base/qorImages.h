// Pictures in memory: the image classes and the layout of their pixels.
//
// Pixels lie tightly packed: the pixel (x, y, z) starts at byte pixelSize * (x + (y + z * height) *
// width) of rawPixels. Row 0 is the bottom row of the picture, slice 0 the first slice. An image
// has pixels exactly when none of its three sizes is 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vorx/base/qorVectors.h"

namespace vorx {

class TBaseImage : public TObject {
public:
    TBaseImage() = default;
    TBaseImage(const TBaseImage&) = delete;
    TBaseImage& operator=(const TBaseImage&) = delete;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t depth() const { return depth_; }
    // Where the image came from; informative only.
    std::string url;

    uint8_t* rawPixels() { return rawPixels_.get(); }
    const uint8_t* rawPixels() const { return rawPixels_.get(); }
    bool isEmpty() const { return !rawPixels_; }

    // Bytes of the pixel block.
    virtual int32_t size() const = 0;
    // A new image of the same class and contents.
    virtual std::unique_ptr<TBaseImage> makeCopy() const = 0;

protected:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t depth_ = 0;
    std::unique_ptr<uint8_t[]> rawPixels_;
};

// Uncompressed pixels in memory.
class TqorImage : public TBaseImage {
public:
    virtual int32_t pixelSize() const = 0;
    virtual int32_t colorComponentsCount() const = 0;
    // An empty image of the same class.
    virtual std::unique_ptr<TqorImage> createEmpty() const = 0;

    // Nothing when the sizes are the current ones; else the old pixels go and, when no size is 0,
    // a block of undefined content is allocated.
    void setSize(int32_t width, int32_t height, int32_t depth = 1);
    // Frees the pixels; every size becomes 0.
    void empty() { setSize(0, 0, 0); }
    uint8_t* pixelPtr(int32_t x, int32_t y, int32_t z = 0) {
        return rawPixels_.get() + size_t(pixelSize()) * (size_t(x) + (size_t(y) + size_t(z) * height_) * width_);
    }
    uint8_t* rowPtr(int32_t y, int32_t z = 0) { return pixelPtr(0, y, z); }
    int32_t size() const override { return width_ * height_ * depth_ * pixelSize(); }
    // The same class and sizes, every byte and the url copied.
    std::unique_ptr<TBaseImage> makeCopy() const override;
    std::unique_ptr<TqorImage> createCopy() const;
};

template <int PixelBytes, int Components, class Self>
class TqorImageOf : public TqorImage {
public:
    TqorImageOf() = default;
    TqorImageOf(int32_t width, int32_t height, int32_t depth = 1) { setSize(width, height, depth); }
    int32_t pixelSize() const override { return PixelBytes; }
    int32_t colorComponentsCount() const override { return Components; }
    std::unique_ptr<TqorImage> createEmpty() const override { return std::make_unique<Self>(); }
};

// Red, green, blue bytes.
class TRGBImage : public TqorImageOf<3, 3, TRGBImage> {
public:
    using TqorImageOf::TqorImageOf;
};

// Red, green, blue and alpha bytes.
class TRGBAlphaImage : public TqorImageOf<4, 4, TRGBAlphaImage> {
public:
    using TqorImageOf::TqorImageOf;
    // The colour bytes are already multiplied by alpha.
    bool premultipliedAlpha = false;
};

// One grey byte.
class TGrayscaleImage : public TqorImageOf<1, 1, TGrayscaleImage> {
public:
    using TqorImageOf::TqorImageOf;
    // The grey is the alpha of a mask painted in alphaColor.
    bool useAsAlpha = false;
    TVector3Byte alphaColor{};
};

// Grey and alpha bytes.
class TGrayscaleAlphaImage : public TqorImageOf<2, 2, TGrayscaleAlphaImage> {
public:
    using TqorImageOf::TqorImageOf;
};

}  // namespace vorx
