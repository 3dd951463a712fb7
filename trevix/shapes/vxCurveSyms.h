// TFSym: the small square that shows one point of a free curve while the curve is edited.
// Points come in threes: an anchor, the handle after it, the handle before the next anchor.
// Anchors are filled squares, handles green squares joined to their anchor by a thin green line.
// The curve owns the symbols and drives their layout, visibility, drawing and hit tests.
#pragma once

#include <cstdint>

#include "trevix/core/vxRectDimers.h"

namespace trevix {

class TFSym;
class TSL;

// What a point symbol reads of its free curve.
class TpointSymCurve {
public:
    virtual ~TpointSymCurve() = default;
    virtual int32_t pointCount() const = 0;
    virtual TcoP pointAt(int32_t i) const = 0;
    virtual bool isClosed() const = 0;
    // The kind of the segment that starts at an anchor (7: a straight line without handles).
    virtual uint8_t segmentKind(int32_t anchorNumber) const = 0;
    virtual bool anchorSmooth(int32_t anchorIndex) const = 0;
    virtual bool anchorSymmetric(int32_t anchorIndex) const = 0;
    virtual TfrontSymWindow* curveView() const = 0;
    // The mean of the x and y scale of the curve's transform; 1 without one.
    virtual double transformScale() const = 0;
    virtual int32_t symbolCount() const = 0;
    virtual TFSym* symbol(int32_t i) const = 0;
    // The curve's edit marks are shown on a screen canvas: the symbols are in place there.
    virtual bool editMarksOnScreen() const = 0;
};

class TFSym : public TfrontSym {
public:
    static constexpr int32_t hitCode = 217;

    TFSym(TpointSymCurve& curve, int32_t pointIndex) : curve(&curve), pointIndex(pointIndex) {}

    TfrontSymWindow* view() const override { return curve->curveView(); }

    // 0 an anchor, 1 the handle before an anchor, 2 the handle after one.
    uint8_t pointRole() const;
    bool isHandle() const { return pointRole() != 0; }
    // The point index of the anchor a point belongs to; a closed curve's last anchor is its first.
    int32_t anchorIndex() const;
    int32_t anchorNumber() const { return anchorIndex() / 3; }

    // Centres the square on the point at the curve's scale and the canvas's zoom.
    void layoutSymbol();
    // The curve's point is no longer where the symbol shows it.
    bool hasMoved() const;
    // The same, or (for an anchor) a neighbouring handle, (for a handle) its anchor has moved.
    bool hasMovedWithAnchor() const;
    // The curve's symbol of another point; the last index of a closed curve gives the first.
    TFSym* symbolAt(int32_t index) const;
    // The pointer lies on the square (edges included): the signal's hit code is set.
    bool hitSymbol(TSL& signal) const;
    bool anchorSelected() const;
    bool prevAnchorSelected() const;
    // 0 an anchor; for a handle 2 a symmetric anchor, 1 a smooth one, else 0.
    uint8_t handleKind() const;
    void updateShown();
    void drawSymbol();
    // The line from a handle to its anchor, in the canvas line mode (drawn plainly while the
    // curve's marks are in place and nothing moved).
    void drawHandleLine(uint8_t mode);
    void drawHandleLineXor() { drawHandleLine(2); }
    void eraseSymbol();

    TcoP point;
    TcoP devicePoint;
    uint8_t selected = 0;
    uint8_t shown = 1;
    TpointSymCurve* curve;  // not owned
    int32_t pointIndex;

private:
    // The marks are in place, the anchor is not selected and nothing moved: no need to redraw.
    bool undisturbed() const;
};

}  // namespace trevix
