// Integer rectangles in pixels (viewports, scissor areas, image regions, controls) and float
// rectangles (projected extents, texture and font areas). Both are left, bottom, width and height
// with y growing upwards, as in the renderer's window coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "vorx/base/qorVectors.h"

namespace vorx {

// 0: the low side (left or bottom), 1: the middle, 2: the high side (right or top).
enum class TAlignSide : uint8_t { low = 0, middle = 1, high = 2 };

struct TFloatRectangle;

// Empty when width or height is 0. Right and top are exclusive.
struct TRectangle {
    int32_t left = 0;
    int32_t bottom = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    bool isEmpty() const { return width == 0 || height == 0; }
    int32_t right() const { return static_cast<int32_t>(left + int64_t(width)); }
    int32_t top() const { return static_cast<int32_t>(bottom + int64_t(height)); }
    // left <= x < right and bottom <= y < top.
    bool contains(const TVector2Single& p) const;
    // x held within left .. right - 1; the rectangle is not empty.
    int32_t clampX(int32_t x) const;
    int32_t clampY(int32_t y) const;
    // Scaled about the origin so that it covers every pixel of the exactly scaled rectangle; an
    // axis of size 0 stays as it is.
    TRectangle scaleAround0(float factor) const;
    uint32_t scaleWidthAround0(float factor) const;
    uint32_t scaleHeightAround0(float factor) const;
    // The new left (bottom) that puts this rectangle's side thisSide on other's side otherSide,
    // moved by offset.
    int32_t alignCore(TAlignSide thisSide, const TRectangle& other, TAlignSide otherSide, int32_t offset) const;
    int32_t alignCoreVertical(TAlignSide thisSide, const TRectangle& other, TAlignSide otherSide, int32_t offset) const;
    // The common part; empty when they do not overlap (touching edges do not).
    TRectangle intersection(const TRectangle& other) const;
    TFloatRectangle toFloat() const;

    friend bool operator==(const TRectangle&, const TRectangle&) = default;
};

inline constexpr TRectangle emptyRectangle{};

TRectangle rectangle(int32_t left, int32_t bottom, uint32_t width, uint32_t height);
TRectangle rectangleAt(const TVector2Integer& corner, uint32_t width, uint32_t height);

// Empty when width or height is negative; a width or height of 0 is a line or a point.
struct TFloatRectangle {
    float left = 0;
    float bottom = 0;
    float width = 0;
    float height = 0;

    bool isEmpty() const { return width < 0 || height < 0; }
    float right() const { return left + width; }
    float top() const { return bottom + height; }
    // Grown to contain p; an empty rectangle becomes the point.
    void includePoint(const TVector2Single& p);
    // (left, bottom, right, top).
    TVector4Single toVector4() const { return {{left, bottom, right(), top()}}; }
    // "LBWH: " and the four numbers by "%f".
    std::string toString() const;

    friend bool operator==(const TFloatRectangle&, const TFloatRectangle&) = default;
};

TFloatRectangle floatRectangle(float left, float bottom, float width, float height);
TFloatRectangle floatRectangleAt(const TVector2Single& corner, float width, float height);

}  // namespace vorx
