// Operations that compute pixels of the image classes: conversions, colour transforms, drawing
// one image onto another, rotation, resizing and alpha bleeding.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "vorx/base/qorImages.h"
#include "vorx/base/qorTimeUtils.h"

namespace vorx {

namespace {

uint8_t opsGrey(uint8_t r, uint8_t g, uint8_t b) { return uint8_t((54 * r + 183 * g + 19 * b) >> 8); }

uint8_t opsRoundClamp(double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

size_t opsPixelCount(const TBaseImage& image) {
    return size_t(image.width()) * size_t(image.height()) * size_t(image.depth());
}

// A new image of class T with image's pixels, converted by T::assign.
template <class T, class S>
std::unique_ptr<T> opsAssigned(const S& image) {
    auto result = std::make_unique<T>();
    result->assign(image);
    return result;
}

}  // namespace

// ---- byte helpers ----------------------------------------------------------------------------------

uint8_t blendBytes(uint8_t d, uint8_t s, uint8_t a) {
    return uint8_t(std::min(d * (255 - a) / 255 + s * a / 255, 255));
}
uint8_t addWeighted(uint8_t d, uint8_t s, uint8_t a) { return uint8_t(std::min(d + s * a / 255, 255)); }
uint8_t addBytes(uint8_t d, uint8_t s) { return uint8_t(std::min(d + s, 255)); }
uint8_t multiplyBytes(uint8_t d, uint8_t s) { return uint8_t(d * s / 255); }
uint8_t multiplyWeighted(uint8_t d, uint8_t s, uint8_t a) {
    return uint8_t(std::min((d * s / 255 * a) / 255 + d * (255 - a) / 255, 255));
}

// ---- conversions -----------------------------------------------------------------------------------

std::unique_ptr<TRGBAlphaImage> TRGBImage::toRGBAlpha() const {
    auto result = std::make_unique<TRGBAlphaImage>(width(), height(), depth());
    const uint8_t* s = rawPixels();
    uint8_t* d = result->rawPixels();
    for (size_t i = 0, n = opsPixelCount(*this); i < n; ++i, s += 3, d += 4) {
        std::memcpy(d, s, 3);
        d[3] = 255;
    }
    return result;
}

std::unique_ptr<TRGBFloatImage> TRGBImage::toRGBFloat() const {
    auto result = std::make_unique<TRGBFloatImage>(width(), height(), depth());
    const uint8_t* s = rawPixels();
    auto* d = reinterpret_cast<float*>(result->rawPixels());
    for (size_t i = 0, n = opsPixelCount(*this) * 3; i < n; ++i) d[i] = float(s[i] / 255.0);
    return result;
}

std::unique_ptr<TGrayscaleImage> TRGBImage::toGrayscale() const {
    auto result = std::make_unique<TGrayscaleImage>(width(), height(), depth());
    const uint8_t* s = rawPixels();
    uint8_t* d = result->rawPixels();
    for (size_t i = 0, n = opsPixelCount(*this); i < n; ++i, s += 3) d[i] = opsGrey(s[0], s[1], s[2]);
    return result;
}

std::unique_ptr<TRGBImage> TRGBAlphaImage::toRGB() const { return opsAssigned<TRGBImage>(*this); }

std::unique_ptr<TGrayscaleImage> TRGBAlphaImage::toGrayscale() const { return opsAssigned<TGrayscaleImage>(*this); }

std::unique_ptr<TGrayscaleAlphaImage> TRGBAlphaImage::toGrayscaleAlpha() const { return opsAssigned<TGrayscaleAlphaImage>(*this); }

std::unique_ptr<TGrayscaleAlphaImage> TGrayscaleImage::toGrayscaleAlpha() const {
    auto result = std::make_unique<TGrayscaleAlphaImage>(width(), height(), depth());
    const uint8_t* s = rawPixels();
    uint8_t* d = result->rawPixels();
    for (size_t i = 0, n = opsPixelCount(*this); i < n; ++i, d += 2) {
        d[0] = useAsAlpha ? 255 : s[i];
        d[1] = useAsAlpha ? s[i] : 255;
    }
    return result;
}

void addAlphaToImage(std::unique_ptr<TBaseImage>& image) {
    if (auto* rgb = dynamic_cast<TRGBImage*>(image.get()))
        image = rgb->toRGBAlpha();
    else if (auto* grey = dynamic_cast<TGrayscaleImage*>(image.get()))
        image = grey->toGrayscaleAlpha();
    if (!image->hasAlpha()) throw EInternalError(std::string(image->className()) + " unsupported");
}

// ---- colour transforms -------------------------------------------------------------------------------

namespace {

void transformRGBBytes(uint8_t* p, size_t count, int32_t step, const TMatrix3Single& m) {
    for (size_t i = 0; i < count; ++i, p += step) {
        const float r = p[0], g = p[1], b = p[2];
        for (int row = 0; row < 3; ++row) {
            const float v = r * m[0][row] + g * m[1][row] + b * m[2][row];
            p[row] = opsRoundClamp(v);
        }
    }
}

void modulateBytes(uint8_t* p, size_t count, int32_t step,
                   const std::function<TVector3Byte(const TVector3Byte&)>& f) {
    if (!f) return;
    for (size_t i = 0; i < count; ++i, p += step) {
        const TVector3Byte v = f(TVector3Byte{{p[0], p[1], p[2]}});
        std::memcpy(p, v.data, 3);
    }
}

}  // namespace

void TRGBImage::transformRGB(const TMatrix3Single& m) {
    transformRGBBytes(rawPixels(), size_t(width()) * size_t(height()), 3, m);
}
void TRGBAlphaImage::transformRGB(const TMatrix3Single& m) {
    transformRGBBytes(rawPixels(), size_t(width()) * size_t(height()), 4, m);
}
void TRGBImage::modulateRGB(const std::function<TVector3Byte(const TVector3Byte&)>& f) {
    modulateBytes(rawPixels(), size_t(width()) * size_t(height()), 3, f);
}
void TRGBAlphaImage::modulateRGB(const std::function<TVector3Byte(const TVector3Byte&)>& f) {
    modulateBytes(rawPixels(), size_t(width()) * size_t(height()), 4, f);
}

// ---- drawing -----------------------------------------------------------------------------------------

namespace {

enum class TDrawKind { rgb, rgba, grey, greyAlpha, other };

TDrawKind drawKindOf(const TqorImage& image) {
    const TImageClass& c = image.imageClass();
    if (c.inheritsFrom(TRGBImage::classInfo())) return TDrawKind::rgb;
    if (c.inheritsFrom(TRGBAlphaImage::classInfo())) return TDrawKind::rgba;
    if (c.inheritsFrom(TGrayscaleImage::classInfo())) return TDrawKind::grey;
    if (c.inheritsFrom(TGrayscaleAlphaImage::classInfo())) return TDrawKind::greyAlpha;
    return TDrawKind::other;
}

// What a source pixel offers: colour, grey and (for sources with alpha) alpha.
struct TSourcePixel {
    uint8_t color[3];
    uint8_t grey;
    uint8_t alpha;
};

TSourcePixel readSourcePixel(const TqorImage& source, TDrawKind kind, int32_t x, int32_t y) {
    const uint8_t* p = source.pixelPtr(x, y);
    TSourcePixel s{};
    switch (kind) {
        case TDrawKind::rgb:
        case TDrawKind::rgba:
            std::memcpy(s.color, p, 3);
            s.grey = opsGrey(p[0], p[1], p[2]);
            s.alpha = kind == TDrawKind::rgba ? p[3] : 255;
            break;
        case TDrawKind::grey:
            if (static_cast<const TGrayscaleImage&>(source).useAsAlpha) {
                const TVector3Byte& c = static_cast<const TGrayscaleImage&>(source).alphaColor;
                std::memcpy(s.color, c.data, 3);
                s.grey = opsGrey(c[0], c[1], c[2]);
                s.alpha = p[0];
            } else {
                s.color[0] = s.color[1] = s.color[2] = s.grey = p[0];
                s.alpha = 255;
            }
            break;
        case TDrawKind::greyAlpha:
            s.color[0] = s.color[1] = s.color[2] = s.grey = p[0];
            s.alpha = p[1];
            break;
        case TDrawKind::other: break;
    }
    return s;
}

// The over composition of a source with alpha onto a destination with alpha.
void overPixel(uint8_t* colors, int colorCount, uint8_t& destAlpha, const uint8_t* sourceColors, uint8_t sourceAlpha) {
    const float ad = destAlpha / 255.0f;
    const float as = sourceAlpha / 255.0f;
    const float wd = (1 - as) * ad;
    const float a = ad + (1 - ad) * as;
    if (!(a > 0)) return;
    for (int c = 0; c < colorCount; ++c) colors[c] = opsRoundClamp((colors[c] * wd + sourceColors[c] * as) / a);
    destAlpha = opsRoundClamp(a * 255);
}

}  // namespace

void TqorImage::drawFromCore(const TqorImage& source, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                             int32_t sourceWidth, int32_t sourceHeight, TDrawMode mode) {
    const auto unsupported = [&] {
        return EImageBlendUnsupported(
            format("Blendmode (%s to %s): unimplemented", {source.className(), className()}));
    };
    const TDrawKind dk = drawKindOf(*this);
    const TDrawKind sk = drawKindOf(source);
    const bool sourceGreyMask = sk == TDrawKind::grey && static_cast<const TGrayscaleImage&>(source).useAsAlpha;
    const bool sourceAlpha = sk == TDrawKind::rgba || sk == TDrawKind::greyAlpha || sourceGreyMask;
    const bool sourceOpaque = sk == TDrawKind::rgb || (sk == TDrawKind::grey && !sourceGreyMask);
    const bool sameClassCopy = &source.imageClass() == &imageClass() &&
                               (dk == TDrawKind::rgb || dk == TDrawKind::grey) &&
                               (mode == TDrawMode::dmBlend || mode == TDrawMode::dmBlendOver);
    if (int(mode) > 3) throw unsupported();

    if (dk == TDrawKind::other || sk == TDrawKind::other || sameClassCopy || (!sourceAlpha && !sourceOpaque)) {
        // The general routine: equal classes copy their bytes.
        if (&source.imageClass() != &imageClass() || mode != TDrawMode::dmBlend) throw unsupported();
        const size_t rowBytes = size_t(sourceWidth) * size_t(pixelSize());
        for (int32_t row = 0; row < sourceHeight; ++row)
            std::memmove(pixelPtr(x, y + row), source.pixelPtr(sourceX, sourceY + row), rowBytes);
        return;
    }
    if (sourceOpaque && mode == TDrawMode::dmBlendOver) throw unsupported();

    const bool destGrey = dk == TDrawKind::grey || dk == TDrawKind::greyAlpha;
    const bool destAlpha = dk == TDrawKind::rgba || dk == TDrawKind::greyAlpha;
    const int colorCount = destGrey ? 1 : 3;
    const bool premultiplied = sk == TDrawKind::rgba && static_cast<const TRGBAlphaImage&>(source).premultipliedAlpha;

    for (int32_t row = 0; row < sourceHeight; ++row)
        for (int32_t col = 0; col < sourceWidth; ++col) {
            const TSourcePixel s = readSourcePixel(source, sk, sourceX + col, sourceY + row);
            const uint8_t* sc = destGrey ? &s.grey : s.color;
            uint8_t* d = pixelPtr(x + col, y + row);
            const uint8_t a = s.alpha;
            if (sourceOpaque) {
                for (int c = 0; c < colorCount; ++c) switch (mode) {
                        case TDrawMode::dmBlend: d[c] = sc[c]; break;
                        case TDrawMode::dmMultiply: d[c] = multiplyBytes(d[c], sc[c]); break;
                        default: d[c] = addBytes(d[c], sc[c]); break;
                    }
                continue;
            }
            switch (mode) {
                case TDrawMode::dmBlendOver:
                    if (destAlpha) {
                        overPixel(d, colorCount, d[colorCount], sc, a);
                        break;
                    }
                    [[fallthrough]];
                case TDrawMode::dmBlend:
                    for (int c = 0; c < colorCount; ++c) d[c] = blendBytes(d[c], sc[c], a);
                    break;
                case TDrawMode::dmMultiply:
                    if (destAlpha) {
                        for (int c = 0; c < colorCount; ++c) d[c] = multiplyBytes(d[c], sc[c]);
                        d[colorCount] = multiplyBytes(d[colorCount], a);
                    } else {
                        for (int c = 0; c < colorCount; ++c) d[c] = multiplyWeighted(d[c], sc[c], a);
                    }
                    break;
                case TDrawMode::dmAdd:
                    for (int c = 0; c < colorCount; ++c) d[c] = premultiplied ? addBytes(d[c], sc[c]) : addWeighted(d[c], sc[c], a);
                    break;
            }
        }
}

// ---- rotation ----------------------------------------------------------------------------------------

std::unique_ptr<TqorImage> TqorImage::makeRotated(int32_t angle) const {
    const int32_t k = ((angle % 4) + 4) % 4;
    const int32_t w = width(), h = height();
    std::unique_ptr<TqorImage> result = createEmpty();
    if (k % 2)
        result->setSize(h, w, 1);
    else
        result->setSize(w, h, 1);
    result->url = url;
    const size_t ps = size_t(pixelSize());
    if (!rawPixels()) return result;
    for (int32_t py = 0; py < h; ++py)
        for (int32_t px = 0; px < w; ++px) {
            int32_t tx = px, ty = py;
            switch (k) {
                case 1: tx = py, ty = w - 1 - px; break;
                case 2: tx = w - 1 - px, ty = h - 1 - py; break;
                case 3: tx = h - 1 - py, ty = px; break;
                default: break;
            }
            std::memcpy(result->pixelPtr(tx, ty), pixelPtr(px, py), ps);
        }
    return result;
}

// ---- resizing ----------------------------------------------------------------------------------------

namespace {

bool ownResizePath(TResizeInterpolation interpolation) {
    return int(interpolation) < 2 || int(interpolation) > 13;
}

// The progress of a long operation, shown only when it has a title; it ends when the operation
// leaves, whichever way.
struct TTitledProgress {
    const bool shown;
    TTitledProgress(uint32_t steps, const std::string& title) : shown(!title.empty()) {
        if (shown) progress().init(steps, title);
    }
    ~TTitledProgress() {
        if (shown) progress().fini();
    }
    TTitledProgress(const TTitledProgress&) = delete;
    TTitledProgress& operator=(const TTitledProgress&) = delete;
};

}  // namespace

void TqorImage::resizeCore(uint8_t* target, int32_t newWidth, int32_t newHeight, TResizeInterpolation interpolation,
                           const std::string& progressTitle) const {
    const TTitledProgress titled(uint32_t(newHeight), progressTitle);
    const bool showProgress = titled.shown;

    const int32_t w = width(), h = height();
    const size_t ps = size_t(pixelSize());
    // Bilinear columns depend only on the column: worked out once for the whole picture.
    std::vector<int32_t> x0s, x1s;
    std::vector<float> fxs;
    if (interpolation == TResizeInterpolation::riBilinear) {
        x0s.resize(size_t(newWidth));
        x1s.resize(size_t(newWidth));
        fxs.resize(size_t(newWidth));
        for (int32_t col = 0; col < newWidth; ++col) {
            const float fx = float(double(col) * w / newWidth);
            const int32_t x0 = std::max(int32_t(fx), 0);
            x0s[size_t(col)] = x0;
            x1s[size_t(col)] = x0 + 1 < w ? x0 + 1 : w - 1;
            fxs[size_t(col)] = fx - std::trunc(fx);
        }
    }
    const bool bytes = int32_t(ps) == colorComponentsCount();
    for (int32_t row = 0; row < newHeight; ++row) {
        uint8_t* out = target + size_t(row) * size_t(newWidth) * ps;
        if (interpolation == TResizeInterpolation::riNearest) {
            const int32_t sy = std::clamp(int32_t(int64_t(row) * h / newHeight), 0, h - 1);
            const uint8_t* src = rowPtr(sy);
            for (int32_t col = 0; col < newWidth; ++col) {
                const int32_t sx = std::clamp(int32_t(int64_t(col) * w / newWidth), 0, w - 1);
                std::memcpy(out + size_t(col) * ps, src + size_t(sx) * ps, ps);
            }
        } else if (interpolation == TResizeInterpolation::riBilinear) {
            float fy = float(double(row) * h / newHeight);
            const int32_t y0 = std::max(int32_t(fy), 0);
            const int32_t y1 = std::min(y0 + 1, h - 1);
            fy = fy - std::trunc(fy);
            const uint8_t* r0 = rowPtr(y0);
            const uint8_t* r1 = rowPtr(y1);
            if (bytes) {
                // The byte classes mix in place; the same sums as mixColors, without the call.
                for (int32_t col = 0; col < newWidth; ++col) {
                    const float fx = fxs[size_t(col)];
                    const float w11 = fy * fx, w01 = (1 - fx) * fy, w00 = (1 - fx) * (1 - fy), w10 = (1 - fy) * fx;
                    const uint8_t* p11 = r1 + size_t(x1s[size_t(col)]) * ps;
                    const uint8_t* p01 = r1 + size_t(x0s[size_t(col)]) * ps;
                    const uint8_t* p00 = r0 + size_t(x0s[size_t(col)]) * ps;
                    const uint8_t* p10 = r0 + size_t(x1s[size_t(col)]) * ps;
                    uint8_t* o = out + size_t(col) * ps;
                    for (size_t c = 0; c < ps; ++c) {
                        const float v = w11 * p11[c] + w01 * p01[c] + w00 * p00[c] + w10 * p10[c];
                        o[c] = uint8_t(std::clamp(int32_t(std::lrintf(v)), 0, 255));
                    }
                }
            } else {
                for (int32_t col = 0; col < newWidth; ++col) {
                    const float fx = fxs[size_t(col)];
                    const void* const pixels[4] = {r1 + size_t(x1s[size_t(col)]) * ps, r1 + size_t(x0s[size_t(col)]) * ps,
                                                   r0 + size_t(x0s[size_t(col)]) * ps, r0 + size_t(x1s[size_t(col)]) * ps};
                    mixColors(out + size_t(col) * ps, {{fy * fx, (1 - fx) * fy, (1 - fx) * (1 - fy), (1 - fy) * fx}},
                              pixels);
                }
            }
        } else {
            throw EInternalError("Interpolation unknown");
        }
        if (showProgress) progress().step();
    }
}

std::unique_ptr<TqorFpImage> TqorImage::resampledPicture(int32_t newWidth, int32_t newHeight,
                                                         TResizeInterpolation interpolation) const {
    std::unique_ptr<TqorFpImage> picture = toFpImage();
    return std::make_unique<TqorFpImage>(resamplePicture(*picture, newWidth, newHeight, interpolation));
}

void TqorImage::resize(int32_t newWidth, int32_t newHeight, TResizeInterpolation interpolation,
                       const std::string& progressTitle) {
    if (newWidth == 0) newWidth = width();
    if (newHeight == 0) newHeight = height();
    if (!ownResizePath(interpolation)) {
        std::unique_ptr<TqorFpImage> picture = resampledPicture(newWidth, newHeight, interpolation);
        loadFromFpImage(*picture);
        return;
    }
    if (newWidth == width() && newHeight == height()) return;
    if (newWidth <= 0 || newHeight <= 0 || isEmpty()) {
        // Nothing to sample from or nothing to fill: only the sizes change.
        setSize(std::max(newWidth, 0), std::max(newHeight, 0), depth());
        return;
    }
    // Only slice 0 is resampled, so the result has one slice: a kept depth would promise slices
    // that hold nothing.
    auto block = std::make_unique_for_overwrite<uint8_t[]>(size_t(newWidth) * size_t(newHeight) * size_t(pixelSize()));
    resizeCore(block.get(), newWidth, newHeight, interpolation, progressTitle);
    rawPixels_ = std::move(block);
    width_ = newWidth;
    height_ = newHeight;
    depth_ = 1;
}

std::unique_ptr<TqorImage> TqorImage::makeResized(int32_t newWidth, int32_t newHeight,
                                                  TResizeInterpolation interpolation,
                                                  const std::string& progressTitle) const {
    if (newWidth == 0) newWidth = width();
    if (newHeight == 0) newHeight = height();
    if (!ownResizePath(interpolation)) {
        std::unique_ptr<TqorFpImage> picture = resampledPicture(newWidth, newHeight, interpolation);
        std::unique_ptr<TqorImage> result = createEmpty();
        result->loadFromFpImage(*picture);
        return result;
    }
    std::unique_ptr<TqorImage> result = createSized(newWidth, newHeight, 1);
    result->url = url;
    if (!isEmpty() && !result->isEmpty())
        resizeCore(result->rawPixels(), newWidth, newHeight, interpolation, progressTitle);
    return result;
}

// ---- alpha bleeding --------------------------------------------------------------------------------

std::unique_ptr<TqorImage> TRGBAlphaImage::makeAlphaBleed(const std::string& progressTitle) const {
    std::unique_ptr<TqorImage> result = createCopy();
    const TTitledProgress titled(uint32_t(opsPixelCount(*this)), progressTitle);
    const bool showProgress = titled.shown;
    const int32_t w = width(), h = height();
    static const int offsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t z = 0; z < depth(); ++z) {
                if (showProgress) progress().step();
                uint8_t* target = result->pixelPtr(x, y, z);
                if (target[3] == 255) continue;
                for (int32_t r = 1;; ++r) {
                    bool anyInside = false, found = false;
                    for (const auto& o : offsets) {
                        const int32_t px = x + o[0] * r, py = y + o[1] * r;
                        const int32_t cx = std::clamp(px, 0, w - 1), cy = std::clamp(py, 0, h - 1);
                        if (cx == px && cy == py) anyInside = true;
                        const uint8_t* probe = pixelPtr(cx, cy, z);
                        if (probe[3] == 255) {
                            std::memcpy(target, probe, 3);
                            found = true;
                            break;
                        }
                    }
                    if (found || !anyInside) break;
                }
            }
    return result;
}

void TRGBAlphaImage::alphaBleed(const std::string& progressTitle) {
    std::unique_ptr<TqorImage> bled = makeAlphaBleed(progressTitle);
    if (bled->rawPixels()) std::memcpy(rawPixels(), bled->rawPixels(), size_t(bled->size()));
}

}  // namespace vorx
