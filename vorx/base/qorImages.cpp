#include "vorx/base/qorImages.h"

#include <cstring>

namespace vorx {

void TqorImage::setSize(int32_t width, int32_t height, int32_t depth) {
    if (width == width_ && height == height_ && depth == depth_) return;
    rawPixels_.reset();
    width_ = width;
    height_ = height;
    depth_ = depth;
    if (width && height && depth) rawPixels_ = std::make_unique_for_overwrite<uint8_t[]>(size_t(size()));
}

std::unique_ptr<TBaseImage> TqorImage::makeCopy() const { return createCopy(); }

std::unique_ptr<TqorImage> TqorImage::createCopy() const {
    std::unique_ptr<TqorImage> copy = createEmpty();
    copy->setSize(width_, height_, depth_);
    if (rawPixels_) std::memcpy(copy->rawPixels(), rawPixels_.get(), size_t(size()));
    copy->url = url;
    return copy;
}

}  // namespace vorx
