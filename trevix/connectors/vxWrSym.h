// The edit handles of a selected connector (TwrSym) and the cursor over one segment of its point
// list (TwrSeg).
#pragma once

#include <cstdint>

#include "trevix/core/vxRectDimers.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2obj;
class TSL;
class Twr;

// One segment of a connector, counted from its fixed end (logical order).
class TwrSeg : public TObject {
public:
    explicit TwrSeg(Twr* owner) : owner(owner) {}

    TcoP p1() const;
    TcoP p2() const;
    double x1() const { return p1().x; }
    double y1() const { return p1().y; }
    double x2() const { return p2().x; }
    double y2() const { return p2().y; }
    void setX1(double x);
    void setY1(double y);
    void setX2(double x);
    void setY2(double y);
    void setX(double x) { setX1(x), setX2(x); }
    void setY(double y) { setY1(y), setY2(y); }
    void moveX(double d) { setX(x1() + d); }
    void moveY(double d) { setY(y1() + d); }
    double midX() const { return (x1() + x2()) / 2; }
    double midY() const { return (y1() + y2()) / 2; }
    double length() const;
    bool isDegenerate() const { return length() < 1e-7; }
    // At most 1 mm.
    bool isShort() const;
    // A zero-length segment takes its orientation from the nearest segment that has one (step
    // routes alternate), else from its end's connection side.
    bool isHorizontal() const;
    bool isVertical() const;
    bool isOblique() const;
    // 0 horizontal, 1 vertical, 2 neither.
    uint8_t axisKind() const;
    // 0 running left, 1 right, 2 down, 3 up.
    uint8_t direction() const;
    bool isFirst() const { return index == 0; }
    bool isLast() const;
    // The stored index of the segment.
    int32_t physIndex() const;
    // The end object at the first (fixed) or last (moving) segment; nil elsewhere.
    T2obj* endObject() const;
    // The shortest length the first and last segments keep at an attached end.
    double minLength() const;
    bool tooShort() const { return length() < minLength(); }
    // Whether moving P1 by d keeps the segment running the same way and longer than minLength.
    bool canMoveX(double d) const;
    bool canMoveY(double d) const;

    Twr* owner = nullptr;  // not owned
    int32_t index = 0;
};

// One edit handle: kind 0 moves a segment, 1 splits it, 2 drags a corner, 3 and 4 the start and
// the end. index is the stored segment index.
class TwrSym : public TfrontSym {
public:
    static constexpr uint8_t kindMove = 0;
    static constexpr uint8_t kindSplit = 1;
    static constexpr uint8_t kindCorner = 2;
    static constexpr uint8_t kindStart = 3;
    static constexpr uint8_t kindEnd = 4;
    // What a hit on a handle is: a segment, a corner, an end.
    static constexpr int32_t hitSegment = 165;
    static constexpr int32_t hitCorner = 603;
    static constexpr int32_t hitEnd = 164;

    explicit TwrSym(Twr* owner) : owner(owner) {}

    // The segment in the owner's logical order, and the owner's cursor pointed at it.
    int32_t segIndex() const;
    TwrSeg& segment() const;
    bool isFirstCorner() const;
    bool isLastCorner() const;
    // The segment is shorter than three handle sizes.
    bool isShort() const;
    // Sizes the handle to the owner's scale and the canvas's zoom and centres it on its place.
    void place();
    bool isVisible() const;
    bool hitTest(TSL& signal) const;
    void draw() const;
    void erase() const;

    Twr* owner = nullptr;  // not owned
    uint8_t kind = 0;
    int32_t index = 0;
};

}  // namespace trevix
