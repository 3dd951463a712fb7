#include "vorx/base/qorImages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorx/base/qorColor.h"
#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorLog.h"

namespace vorx {

namespace {

template <class T>
std::unique_ptr<TBaseImage> createImageOf() {
    return std::make_unique<T>();
}

uint8_t imgRoundByte(float c) {
    const double v = std::nearbyint(double(c) * 255.0);
    return uint8_t(std::clamp(v, 0.0, 255.0));
}

uint8_t imgGrey(uint8_t r, uint8_t g, uint8_t b) { return uint8_t((54 * r + 183 * g + 19 * b) >> 8); }

}  // namespace

// ---- class records ------------------------------------------------------------------------------

bool TImageClass::inheritsFrom(const TImageClass& ancestor) const {
    for (const TImageClass* c = this; c; c = c->parent)
        if (c == &ancestor) return true;
    return false;
}

bool inImageClasses(const TImageClass& cls, const TImageClasses& classes) {
    if (classes.empty()) return true;
    for (const TImageClass* c : classes)
        if (c && cls.inheritsFrom(*c)) return true;
    return false;
}

std::string imageClassesText(const TImageClasses& classes) {
    std::string text = "required class [";
    if (classes.empty()) text += "all";
    for (size_t i = 0; i < classes.size(); ++i) {
        if (i) text += ", ";
        text += classes[i] ? classes[i]->name : "nil";
    }
    return text + "]";
}

const TImageClass& TBaseImage::classInfo() {
    static const TImageClass c{"TBaseImage", nullptr, nullptr};
    return c;
}
const TImageClass& TqorImage::classInfo() {
    static const TImageClass c{"TqorImage", &TBaseImage::classInfo(), nullptr};
    return c;
}
namespace {

// The class of a concrete image kind T, below TqorImage; made on first use.
template <class T>
const TImageClass& concreteImageClass(const char* name) {
    static const TImageClass c{name, &TqorImage::classInfo(), &createImageOf<T>};
    return c;
}

}  // namespace

const TImageClass& TRGBImage::classInfo() { return concreteImageClass<TRGBImage>("TRGBImage"); }
const TImageClass& TRGBAlphaImage::classInfo() { return concreteImageClass<TRGBAlphaImage>("TRGBAlphaImage"); }
const TImageClass& TGrayscaleImage::classInfo() { return concreteImageClass<TGrayscaleImage>("TGrayscaleImage"); }
const TImageClass& TGrayscaleAlphaImage::classInfo() {
    return concreteImageClass<TGrayscaleAlphaImage>("TGrayscaleAlphaImage");
}
const TImageClass& TRGBFloatImage::classInfo() { return concreteImageClass<TRGBFloatImage>("TRGBFloatImage"); }
const TImageClass& TCompressedImage::classInfo() {
    static const TImageClass c{"TCompressedImage", &TBaseImage::classInfo(), nullptr};
    return c;
}

// ---- alpha and compression kinds ------------------------------------------------------------------

void alphaMaxVar(TAutoAlphaChannel& a, TAutoAlphaChannel b) {
    if (b > a) a = b;
}

namespace {

struct TCompressionInfo {
    const char* name;
    TAutoAlphaChannel alpha;
    bool powerOf2;
};

const TCompressionInfo compressionInfos[textureCompressionCount] = {
    {"DXT1_RGB", TAutoAlphaChannel::acNone, false},
    {"DXT1_RGBA", TAutoAlphaChannel::acTest, false},
    {"DXT3", TAutoAlphaChannel::acBlending, false},
    {"DXT5", TAutoAlphaChannel::acBlending, false},
    {"PVRTC1_4bpp_RGB", TAutoAlphaChannel::acNone, true},
    {"PVRTC1_2bpp_RGB", TAutoAlphaChannel::acNone, true},
    {"PVRTC1_4bpp_RGBA", TAutoAlphaChannel::acBlending, true},
    {"PVRTC1_2bpp_RGBA", TAutoAlphaChannel::acBlending, true},
    {"PVRTC2_4bpp", TAutoAlphaChannel::acBlending, false},
    {"PVRTC2_2bpp", TAutoAlphaChannel::acBlending, false},
    {"ATITC_RGB", TAutoAlphaChannel::acNone, false},
    {"ATITC_RGBA", TAutoAlphaChannel::acBlending, false},
    {"ATITC_RGBAi", TAutoAlphaChannel::acBlending, false},
    {"ETC1", TAutoAlphaChannel::acNone, true},
};

bool knownCompression(TTextureCompression c) { return int(c) < textureCompressionCount; }

}  // namespace

std::string compressionToString(TTextureCompression c) {
    return knownCompression(c) ? compressionInfos[int(c)].name : std::to_string(int(c));
}

TAutoAlphaChannel compressionAlpha(TTextureCompression c) {
    return knownCompression(c) ? compressionInfos[int(c)].alpha : TAutoAlphaChannel::acNone;
}

bool compressionRequiresPowerOf2(TTextureCompression c) {
    return knownCompression(c) && compressionInfos[int(c)].powerOf2;
}

namespace {

// a * b, saturating at INT64_MAX (sizes come from file headers).
int64_t satMul(int64_t a, int64_t b) {
    int64_t r;
    return __builtin_mul_overflow(a, b, &r) ? INT64_MAX : r;
}

}  // namespace

int64_t compressedDataSize(TTextureCompression c, int32_t width, int32_t height, int32_t depth) {
    const int64_t w = width, h = height, d = depth;
    const int64_t blocks4 = satMul(satMul((w + 3) / 4, d), (h + 3) / 4);
    switch (c) {
        case TTextureCompression::tcDxt1_RGB:
        case TTextureCompression::tcDxt1_RGBA:
        case TTextureCompression::tcPvrtc2_4bpp:
        case TTextureCompression::tcATITC_RGB:
        case TTextureCompression::tcETC1: return satMul(blocks4, 8);
        case TTextureCompression::tcDxt3:
        case TTextureCompression::tcDxt5:
        case TTextureCompression::tcATITC_RGBA_ExplicitAlpha:
        case TTextureCompression::tcATITC_RGBA_InterpolatedAlpha: return satMul(blocks4, 16);
        case TTextureCompression::tcPvrtc1_4bpp_RGB:
        case TTextureCompression::tcPvrtc1_4bpp_RGBA: {
            const int64_t bits = satMul(satMul(satMul(d, std::max<int64_t>(w, 8)), std::max<int64_t>(h, 8)), 4);
            return std::max<int64_t>(32, bits == INT64_MAX ? bits : (bits + 7) / 8);
        }
        case TTextureCompression::tcPvrtc1_2bpp_RGB:
        case TTextureCompression::tcPvrtc1_2bpp_RGBA: {
            const int64_t bits = satMul(satMul(satMul(d, std::max<int64_t>(w, 16)), std::max<int64_t>(h, 8)), 2);
            return std::max<int64_t>(32, bits == INT64_MAX ? bits : (bits + 7) / 8);
        }
        case TTextureCompression::tcPvrtc2_2bpp: return satMul(satMul(satMul((w + 7) / 8, d), (h + 3) / 4), 8);
    }
    return 0;
}

// ---- pictures -------------------------------------------------------------------------------------

void TqorFpImage::setSize(int32_t w, int32_t h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.assign(size_t(width) * size_t(height) * 4, 0);
}

// ---- TBaseImage ---------------------------------------------------------------------------------

void TBaseImage::unimplemented(const char* what) const {
    throw EInternalError(std::string(className()) + ": " + what + " unimplemented");
}

void TBaseImage::loadFromFpImage(const TqorFpImage&) { unimplemented(); }

std::unique_ptr<TqorFpImage> TBaseImage::toFpImage() const {
    throw EImageSaveError(std::string(className()) + ": EConvert");
}

TAutoAlphaChannel TBaseImage::alphaChannel(uint8_t) const { return TAutoAlphaChannel::acNone; }

// ---- TqorImage ----------------------------------------------------------------------------------

void TqorImage::setSize(int32_t width, int32_t height, int32_t depth) {
    if (width == width_ && height == height_ && depth == depth_) return;
    rawPixels_.reset();
    width_ = width;
    height_ = height;
    depth_ = depth;
    if (width && height && depth) rawPixels_ = std::make_unique_for_overwrite<uint8_t[]>(size_t(size()));
}

std::unique_ptr<TqorImage> TqorImage::createSized(int32_t width, int32_t height, int32_t depth) const {
    std::unique_ptr<TqorImage> image = createEmpty();
    image->setSize(width, height, depth);
    return image;
}

std::unique_ptr<TBaseImage> TqorImage::makeCopy() const { return createCopy(); }

std::unique_ptr<TqorImage> TqorImage::createCopy() const {
    std::unique_ptr<TqorImage> copy = createEmpty();
    copy->setSize(width_, height_, depth_);
    if (rawPixels_) std::memcpy(copy->rawPixels(), rawPixels_.get(), size_t(size()));
    copy->url = url;
    return copy;
}

void TqorImage::checkCompatible(const TqorImage& other) const {
    if (width_ != other.width() || height_ != other.height())
        throw EImageSizeMismatch(format("(%d x %d) <> (%d x %d)", {width_, height_, other.width(), other.height()}));
    if (!other.imageClass().inheritsFrom(imageClass()))
        throw EImageClassMismatch(format("%s <> %s", {className(), other.className()}));
}

void TqorImage::assign(const TqorImage& source) {
    if (&source.imageClass() != &imageClass())
        throw EImageAssignmentError(format("%s <> %s", {source.className(), className()}));
    if (&source == this) return;
    setSize(source);
    if (source.rawPixels()) std::memcpy(rawPixels(), source.rawPixels(), size_t(size()));
    url = source.url;
}

TAutoAlphaChannel TqorImage::scanAlpha(int32_t offset, int32_t step, uint8_t tolerance) const {
    const uint8_t* p = rawPixels();
    const size_t n = size_t(width_) * size_t(height_) * size_t(depth_);
    if (p)
        for (size_t i = 0; i < n; ++i) {
            const uint8_t a = p[i * size_t(step) + size_t(offset)];
            if (tolerance < a && int(a) < 255 - int(tolerance)) return TAutoAlphaChannel::acBlending;
        }
    return TAutoAlphaChannel::acTest;
}

void TqorImage::transformRGB(const TMatrix3Single&) { unimplemented(); }
void TqorImage::modulateRGB(const std::function<TVector3Byte(const TVector3Byte&)>&) { unimplemented("ModulateRGB"); }
void TqorImage::mixColors(void*, const TVector4Single&, const void* const[4]) const {
    throw EImageClassMismatch("override needed");
}

void TqorImage::lerpWith(float value, const TqorImage& second) {
    checkCompatible(second);
    const size_t n = size_t(width_) * size_t(height_) * size_t(depth_);
    const bool floats = pixelSize() != colorComponentsCount();
    const size_t components = n * size_t(colorComponentsCount());
    if (floats) {
        auto* a = reinterpret_cast<float*>(rawPixels());
        const auto* b = reinterpret_cast<const float*>(second.rawPixels());
        for (size_t i = 0; i < components; ++i) a[i] = a[i] + (b[i] - a[i]) * value;
    } else {
        uint8_t* a = rawPixels();
        const uint8_t* b = second.rawPixels();
        for (size_t i = 0; i < components; ++i)
            a[i] = uint8_t(std::clamp(std::nearbyint(a[i] + (double(b[i]) - a[i]) * value), 0.0, 255.0));
    }
}

void TqorImage::alphaBleed(const std::string&) {}

std::unique_ptr<TqorImage> TqorImage::makeAlphaBleed(const std::string&) const { return createCopy(); }

// ---- colour access, clearing, mixing per class ------------------------------------------------------

namespace {

template <class P>
bool allPixelsEqual(const P* pixels, size_t n, const P& value) {
    for (size_t i = 0; i < n; ++i)
        if (!(pixels[i] == value)) return false;
    return true;
}

// Summed in single precision and rounded to nearest, as the bilinear resize does it.
uint8_t mixByte(const TVector4Single& w, const void* const p[4], int c) {
    float sum = 0;
    for (int i = 0; i < 4; ++i) sum += w[i] * static_cast<const uint8_t*>(p[i])[c];
    return uint8_t(std::clamp(int32_t(std::lrintf(sum)), 0, 255));
}

size_t pixelCount(const TBaseImage& image) {
    return size_t(image.width()) * size_t(image.height()) * size_t(image.depth());
}

}  // namespace

TVector4Single TRGBImage::getColor(int32_t x, int32_t y, int32_t z) const {
    const uint8_t* p = pixelPtr(x, y, z);
    return {{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f}};
}
void TRGBImage::setColor(int32_t x, int32_t y, int32_t z, const TVector4Single& c) {
    uint8_t* p = pixelPtr(x, y, z);
    for (int i = 0; i < 3; ++i) p[i] = imgRoundByte(c[i]);
}
void TRGBImage::invertColors() {
    uint8_t* p = rawPixels();
    for (size_t i = 0, n = pixelCount(*this) * 3; i < n; ++i) p[i] = uint8_t(255 - p[i]);
}
void TRGBImage::clear(const TVector4Byte& pixel) {
    const TVector3Byte v{{pixel[0], pixel[1], pixel[2]}};
    std::fill_n(pixels(), pixelCount(*this), v);
}
bool TRGBImage::isClear(const TVector4Byte& pixel) const {
    return allPixelsEqual(pixels(), pixelCount(*this), TVector3Byte{{pixel[0], pixel[1], pixel[2]}});
}
void TRGBImage::mixColors(void* out, const TVector4Single& w, const void* const p[4]) const {
    auto* o = static_cast<uint8_t*>(out);
    for (int c = 0; c < 3; ++c) o[c] = mixByte(w, p, c);
}

TVector4Single TRGBAlphaImage::getColor(int32_t x, int32_t y, int32_t z) const {
    const uint8_t* p = pixelPtr(x, y, z);
    return {{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}};
}
void TRGBAlphaImage::setColor(int32_t x, int32_t y, int32_t z, const TVector4Single& c) {
    uint8_t* p = pixelPtr(x, y, z);
    for (int i = 0; i < 4; ++i) p[i] = imgRoundByte(c[i]);
}
void TRGBAlphaImage::invertColors() {
    TVector4Byte* p = pixels();
    for (size_t i = 0, n = pixelCount(*this); i < n; ++i)
        for (int c = 0; c < 3; ++c) p[i][c] = uint8_t(255 - p[i][c]);
}
void TRGBAlphaImage::clear(const TVector4Byte& pixel) { std::fill_n(pixels(), pixelCount(*this), pixel); }
bool TRGBAlphaImage::isClear(const TVector4Byte& pixel) const {
    return allPixelsEqual(pixels(), pixelCount(*this), pixel);
}
void TRGBAlphaImage::mixColors(void* out, const TVector4Single& w, const void* const p[4]) const {
    auto* o = static_cast<uint8_t*>(out);
    for (int c = 0; c < 4; ++c) o[c] = mixByte(w, p, c);
}

TAutoAlphaChannel TGrayscaleImage::alphaChannel(uint8_t tolerance) const {
    return useAsAlpha ? scanAlpha(0, 1, tolerance) : TAutoAlphaChannel::acNone;
}
TVector4Single TGrayscaleImage::getColor(int32_t x, int32_t y, int32_t z) const {
    const float g = *pixelPtr(x, y, z) / 255.0f;
    return {{g, g, g, 1.0f}};
}
void TGrayscaleImage::setColor(int32_t x, int32_t y, int32_t z, const TVector4Single& c) {
    *pixelPtr(x, y, z) = imgRoundByte(grayscaleValue(TVector3Single{{c[0], c[1], c[2]}}));
}
void TGrayscaleImage::invertColors() {
    uint8_t* p = rawPixels();
    for (size_t i = 0, n = pixelCount(*this); i < n; ++i) p[i] = uint8_t(255 - p[i]);
}
void TGrayscaleImage::clear(const TVector4Byte& pixel) {
    if (rawPixels()) std::memset(rawPixels(), imgGrey(pixel[0], pixel[1], pixel[2]), pixelCount(*this));
}
bool TGrayscaleImage::isClear(const TVector4Byte& pixel) const {
    return allPixelsEqual(pixels(), pixelCount(*this), imgGrey(pixel[0], pixel[1], pixel[2]));
}
void TGrayscaleImage::mixColors(void* out, const TVector4Single& w, const void* const p[4]) const {
    static_cast<uint8_t*>(out)[0] = mixByte(w, p, 0);
}

TVector4Single TGrayscaleAlphaImage::getColor(int32_t x, int32_t y, int32_t z) const {
    const uint8_t* p = pixelPtr(x, y, z);
    const float g = p[0] / 255.0f;
    return {{g, g, g, p[1] / 255.0f}};
}
void TGrayscaleAlphaImage::setColor(int32_t x, int32_t y, int32_t z, const TVector4Single& c) {
    uint8_t* p = pixelPtr(x, y, z);
    p[0] = imgRoundByte(grayscaleValue(TVector3Single{{c[0], c[1], c[2]}}));
    p[1] = imgRoundByte(c[3]);
}
void TGrayscaleAlphaImage::invertColors() {
    TVector2Byte* p = pixels();
    for (size_t i = 0, n = pixelCount(*this); i < n; ++i) p[i][0] = uint8_t(255 - p[i][0]);
}
void TGrayscaleAlphaImage::clear(const TVector4Byte& pixel) {
    std::fill_n(pixels(), pixelCount(*this), TVector2Byte{{imgGrey(pixel[0], pixel[1], pixel[2]), pixel[3]}});
}
bool TGrayscaleAlphaImage::isClear(const TVector4Byte& pixel) const {
    return allPixelsEqual(pixels(), pixelCount(*this), TVector2Byte{{imgGrey(pixel[0], pixel[1], pixel[2]), pixel[3]}});
}
void TGrayscaleAlphaImage::mixColors(void* out, const TVector4Single& w, const void* const p[4]) const {
    auto* o = static_cast<uint8_t*>(out);
    for (int c = 0; c < 2; ++c) o[c] = mixByte(w, p, c);
}

TVector4Single TRGBFloatImage::getColor(int32_t x, int32_t y, int32_t z) const {
    const auto* p = reinterpret_cast<const float*>(pixelPtr(x, y, z));
    return {{p[0], p[1], p[2], 1.0f}};
}
void TRGBFloatImage::setColor(int32_t x, int32_t y, int32_t z, const TVector4Single& c) {
    auto* p = reinterpret_cast<float*>(pixelPtr(x, y, z));
    for (int i = 0; i < 3; ++i) p[i] = c[i];
}
void TRGBFloatImage::invertColors() {
    TVector3Single* p = pixels();
    for (size_t i = 0, n = pixelCount(*this); i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            const float v = 1 - p[i][c];
            p[i][c] = v > 0 ? v : 0;
        }
}
void TRGBFloatImage::clear(const TVector4Byte& pixel) {
    std::fill_n(pixels(), pixelCount(*this), TVector3Single{{pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f}});
}
bool TRGBFloatImage::isClear(const TVector4Byte& pixel) const {
    return allPixelsEqual(pixels(), pixelCount(*this),
                          TVector3Single{{pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f}});
}
void TRGBFloatImage::mixColors(void* out, const TVector4Single& w, const void* const p[4]) const {
    auto* o = static_cast<float*>(out);
    for (int c = 0; c < 3; ++c) {
        float sum = 0;
        for (int i = 0; i < 4; ++i) sum += w[i] * static_cast<const float*>(p[i])[c];
        o[c] = sum;
    }
}

// ---- assignment ------------------------------------------------------------------------------------

void TRGBImage::assign(const TqorImage& source) {
    const TImageClass& cls = source.imageClass();
    if (cls.inheritsFrom(TRGBAlphaImage::classInfo())) {
        setSize(source);
        const auto* s = source.rawPixels();
        uint8_t* d = rawPixels();
        for (size_t i = 0, n = pixelCount(*this); i < n; ++i, s += 4, d += 3) std::memcpy(d, s, 3);
        url = source.url;
    } else if (cls.inheritsFrom(TRGBFloatImage::classInfo())) {
        setSize(source);
        const auto* s = reinterpret_cast<const TVector3Single*>(source.rawPixels());
        TVector3Byte* d = pixels();
        for (size_t i = 0, n = pixelCount(*this); i < n; ++i) d[i] = vector3ToByte(s[i]);
        url = source.url;
    } else {
        TqorImage::assign(source);
    }
}

void TGrayscaleImage::assign(const TqorImage& source) {
    if (source.imageClass().inheritsFrom(TRGBAlphaImage::classInfo())) {
        setSize(source);
        const auto* s = source.rawPixels();
        uint8_t* d = rawPixels();
        for (size_t i = 0, n = pixelCount(*this); i < n; ++i, s += 4) d[i] = imgGrey(s[0], s[1], s[2]);
        url = source.url;
    } else {
        TqorImage::assign(source);
    }
}

void TGrayscaleAlphaImage::assign(const TqorImage& source) {
    if (source.imageClass().inheritsFrom(TRGBAlphaImage::classInfo())) {
        setSize(source);
        const auto* s = source.rawPixels();
        TVector2Byte* d = pixels();
        for (size_t i = 0, n = pixelCount(*this); i < n; ++i, s += 4) d[i] = {{imgGrey(s[0], s[1], s[2]), s[3]}};
        url = source.url;
    } else {
        TqorImage::assign(source);
    }
}

// ---- pictures of the byte classes --------------------------------------------------------------------

void TqorImage::loadBytesFromFpImage(const TqorFpImage& picture) {
    setSize(picture.width, picture.height, 1);
    const int32_t ps = pixelSize();
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* s = picture.pixel(0, picture.height - 1 - y);
        uint8_t* d = rowPtr(y);
        for (int32_t x = 0; x < width_; ++x, s += 4, d += ps) switch (ps) {
                case 1: d[0] = imgGrey(s[0], s[1], s[2]); break;
                case 2: d[0] = imgGrey(s[0], s[1], s[2]), d[1] = s[3]; break;
                case 3: std::memcpy(d, s, 3); break;
                default: std::memcpy(d, s, 4); break;
            }
    }
}

std::unique_ptr<TqorFpImage> TqorImage::bytesToFpImage() const {
    auto picture = std::make_unique<TqorFpImage>(width_, height_);
    const int32_t ps = pixelSize();
    for (int32_t y = 0; y < height_ && rawPixels(); ++y) {
        const uint8_t* s = rowPtr(y);
        uint8_t* d = picture->pixel(0, height_ - 1 - y);
        for (int32_t x = 0; x < width_; ++x, s += ps, d += 4) switch (ps) {
                case 1: d[0] = d[1] = d[2] = s[0], d[3] = 255; break;
                case 2: d[0] = d[1] = d[2] = s[0], d[3] = s[1]; break;
                case 3: std::memcpy(d, s, 3), d[3] = 255; break;
                default: std::memcpy(d, s, 4); break;
            }
    }
    return picture;
}

// ---- TCompressedImage --------------------------------------------------------------------------------

TCompressedImage::TCompressedImage(int32_t width, int32_t height, int32_t depth, TTextureCompression compression)
    : compression_(compression) {
    if (!knownCompression(compression))
        throw EInvalidDDS(format("Compression %s unknown", {compressionToString(compression)}));
    width_ = width;
    height_ = height;
    depth_ = depth;
    const int64_t bytes = compressedDataSize(compression, width, height, depth);
    // Sizes come from files: a block beyond what an int32 data size can say is no image.
    if (width < 0 || height < 0 || depth < 0 || bytes > INT32_MAX)
        throw EInvalidDDS(format("Compression %s: size %d x %d x %d invalid",
                                 {compressionToString(compression), width, height, depth}));
    dataSize_ = int32_t(bytes);
    if (dataSize_ > 0) rawPixels_ = std::make_unique_for_overwrite<uint8_t[]>(size_t(dataSize_));
}

std::unique_ptr<TBaseImage> TCompressedImage::makeCopy() const { return createCopy(); }

std::unique_ptr<TCompressedImage> TCompressedImage::createCopy() const {
    auto copy = std::make_unique<TCompressedImage>(width_, height_, depth_, compression_);
    if (dataSize_ > 0) std::memcpy(copy->rawPixels(), rawPixels(), size_t(dataSize_));
    copy->url = url;
    return copy;
}

namespace {

// Reverses the first n pixel rows of the four-bytes-a-row colour part of a DXT block.
void flipDxtColorRows(uint8_t* block, int n) {
    uint8_t* rows = block + 4;
    std::reverse(rows, rows + n);
}

// DXT3: four 16-bit words of explicit alpha, one a row.
void flipDxt3AlphaRows(uint8_t* block, int n) {
    auto* rows = reinterpret_cast<uint16_t*>(block);
    uint16_t tmp[4];
    std::memcpy(tmp, rows, 8);
    std::reverse(tmp, tmp + n);
    std::memcpy(rows, tmp, 8);
}

// DXT5: two alpha bytes, then 48 bits of four 12-bit index rows.
void flipDxt5AlphaRows(uint8_t* block, int n) {
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    uint64_t rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = (bits >> (12 * r)) & 0xFFF;
    std::reverse(rows, rows + n);
    bits = 0;
    for (int r = 0; r < 4; ++r) bits |= rows[r] << (12 * r);
    for (int i = 0; i < 6; ++i) block[2 + i] = uint8_t(bits >> (8 * i));
}

void flipDxtBlock(TTextureCompression c, uint8_t* block, int n) {
    switch (c) {
        case TTextureCompression::tcDxt1_RGB:
        case TTextureCompression::tcDxt1_RGBA: flipDxtColorRows(block, n); break;
        case TTextureCompression::tcDxt3:
            flipDxt3AlphaRows(block, n);
            flipDxtColorRows(block + 8, n);
            break;
        case TTextureCompression::tcDxt5:
            flipDxt5AlphaRows(block, n);
            flipDxtColorRows(block + 8, n);
            break;
        default: break;
    }
}

}  // namespace

void TCompressedImage::flipVertical() {
    int32_t blockBytes;
    switch (compression_) {
        case TTextureCompression::tcDxt1_RGB:
        case TTextureCompression::tcDxt1_RGBA: blockBytes = 8; break;
        case TTextureCompression::tcDxt3:
        case TTextureCompression::tcDxt5: blockBytes = 16; break;
        default: return;
    }
    if (!rawPixels_) return;
    const size_t rowBlocks = size_t((width_ + 3) / 4);
    const size_t rowBytes = rowBlocks * size_t(blockBytes);
    const auto flipRow = [&](uint8_t* row, int n) {
        for (size_t b = 0; b < rowBlocks; ++b) flipDxtBlock(compression_, row + b * size_t(blockBytes), n);
    };
    if (height_ % 4 == 0) {
        // Every slice on its own: block rows from the outside in change places.
        const size_t rowsPerSlice = size_t(height_ / 4);
        for (int32_t z = 0; z < std::max(depth_, 1); ++z) {
            uint8_t* slice = rawPixels_.get() + size_t(z) * rowsPerSlice * rowBytes;
            for (size_t lo = 0, hi = rowsPerSlice; lo + 1 < hi; ++lo, --hi) {
                uint8_t* a = slice + lo * rowBytes;
                uint8_t* b = slice + (hi - 1) * rowBytes;
                flipRow(a, 4);
                flipRow(b, 4);
                std::swap_ranges(a, a + rowBytes, b);
            }
            if (rowsPerSlice % 2) flipRow(slice + rowsPerSlice / 2 * rowBytes, 4);
        }
    } else if (height_ == 3 || height_ == 2) {
        for (int32_t z = 0; z < std::max(depth_, 1); ++z) flipRow(rawPixels_.get() + size_t(z) * rowBytes, height_);
    } else if (height_ != 1) {
        writelnWarningFormat("S3TC", "FlipH (%d) unsupported", {height_});
    }
}

}  // namespace vorx
