#include "vorx/base/qorRectangles.h"

#include <algorithm>
#include <cmath>

#include "vorx/base/qorFormat.h"

namespace vorx {

TRectangle rectangle(int32_t left, int32_t bottom, uint32_t width, uint32_t height) {
    return {left, bottom, width, height};
}

TRectangle rectangleAt(const TVector2Integer& corner, uint32_t width, uint32_t height) {
    return {corner[0], corner[1], width, height};
}

bool TRectangle::contains(const TVector2Single& p) const {
    return left <= p[0] && p[0] < double(left) + width && bottom <= p[1] && p[1] < double(bottom) + height;
}

namespace {

int32_t clampInto(int32_t v, int32_t low, uint32_t size) {
    if (v < low) return low;
    const int64_t end = int64_t(low) + size;
    if (v >= end) return static_cast<int32_t>(end - 1);
    return v;
}

// One axis of scaleAround0: the new start and size.
void scaleAxis(int32_t& start, uint32_t& size, float factor) {
    if (size == 0) return;
    const double newStart = std::floor(double(start) * factor);
    const double newEnd = std::ceil((double(start) + size) * factor);
    start = static_cast<int32_t>(newStart);
    size = static_cast<uint32_t>(newEnd - newStart);
}

int32_t align(int32_t otherStart, uint32_t otherSize, uint32_t thisSize, TAlignSide thisSide, TAlignSide otherSide,
              int32_t offset) {
    int64_t x = int64_t(otherStart) + offset;
    if (thisSide == TAlignSide::middle) x -= thisSize / 2;
    if (thisSide == TAlignSide::high) x -= thisSize;
    if (otherSide == TAlignSide::middle) x += otherSize / 2;
    if (otherSide == TAlignSide::high) x += otherSize;
    return static_cast<int32_t>(x);
}

}  // namespace

int32_t TRectangle::clampX(int32_t x) const { return clampInto(x, left, width); }
int32_t TRectangle::clampY(int32_t y) const { return clampInto(y, bottom, height); }

TRectangle TRectangle::scaleAround0(float factor) const {
    TRectangle r = *this;
    scaleAxis(r.left, r.width, factor);
    scaleAxis(r.bottom, r.height, factor);
    return r;
}

uint32_t TRectangle::scaleWidthAround0(float factor) const { return scaleAround0(factor).width; }
uint32_t TRectangle::scaleHeightAround0(float factor) const { return scaleAround0(factor).height; }

int32_t TRectangle::alignCore(TAlignSide thisSide, const TRectangle& other, TAlignSide otherSide,
                              int32_t offset) const {
    return align(other.left, other.width, width, thisSide, otherSide, offset);
}

int32_t TRectangle::alignCoreVertical(TAlignSide thisSide, const TRectangle& other, TAlignSide otherSide,
                                      int32_t offset) const {
    return align(other.bottom, other.height, height, thisSide, otherSide, offset);
}

TRectangle TRectangle::intersection(const TRectangle& other) const {
    if (isEmpty() || other.isEmpty()) return emptyRectangle;
    const int64_t l = std::max<int64_t>(left, other.left), b = std::max<int64_t>(bottom, other.bottom);
    const int64_t r = std::min(int64_t(left) + width, int64_t(other.left) + other.width);
    const int64_t t = std::min(int64_t(bottom) + height, int64_t(other.bottom) + other.height);
    if (l < r && b < t)
        return {static_cast<int32_t>(l), static_cast<int32_t>(b), static_cast<uint32_t>(r - l),
                static_cast<uint32_t>(t - b)};
    return emptyRectangle;
}

TFloatRectangle TRectangle::toFloat() const {
    return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width),
            static_cast<float>(height)};
}

TFloatRectangle floatRectangle(float left, float bottom, float width, float height) {
    return {left, bottom, width, height};
}

TFloatRectangle floatRectangleAt(const TVector2Single& corner, float width, float height) {
    return {corner[0], corner[1], width, height};
}

namespace {

void includeOnAxis(float& start, float& size, float p) {
    if (p >= start) {
        if (start + size < p) size = p - start;
    } else {
        size = start - p + size;
        start = p;
    }
}

}  // namespace

void TFloatRectangle::includePoint(const TVector2Single& p) {
    if (isEmpty()) {
        *this = {p[0], p[1], 0, 0};
        return;
    }
    includeOnAxis(left, width, p[0]);
    includeOnAxis(bottom, height, p[1]);
}

std::string TFloatRectangle::toString() const { return format("LBWH: %f %f %f %f", {left, bottom, width, height}); }

}  // namespace vorx
