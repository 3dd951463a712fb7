// TfocDimer: the dimension object of a doc that is edited in place as the picture of a slide.
// It shows the doc's used rectangle with resize handles. Dragging the right or bottom edge sets
// the empty space that the doc keeps beyond its objects; dragging the left or top edge grows or
// shrinks the doc on that side by moving all its objects, while the picture item on the outer
// doc moves the other way, so that the content keeps its place there. A press on the frame
// starts the end of the in-place edit; its menu ends it.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/model/vxDocOverlay.h"

namespace trevix {

class TrectDimers;

class TfocDimer : public TdocOverlay {
public:
    // Modes besides idle (62) and the open menu (89).
    static constexpr int16_t modeDragging = 175;
    static constexpr int16_t modeFramePressed = 597;
    // Marks: the dimension lines with their handles, and the lines that follow a drag.
    static constexpr uint8_t markLines = 6;
    static constexpr uint8_t markFeedback = 48;
    // The menu's command that ends the in-place edit.
    static constexpr int32_t cmdEndEdit = 600;
    // A drag never leaves the doc less than 1 mm wide or high.
    static constexpr double minUsedSize = 150;
    static constexpr Tcolor32 feedbackColor = 0xFF0000FF;
    static constexpr Tcolor32 pressedColor = 0xFF00FFFF;

    // The lines (handle kind 1) over the doc's used rectangle.
    explicit TfocDimer(Tfocus* doc);
    ~TfocDimer() override;

    void u_actOnSignal(TSL& signal) override;
    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    // Without marks in use, the lines go: the object is then not shown again.
    void snapshotMarks() override;
    bool hitMarks(TSL& signal) override;

    // The lines take the doc's used rectangle again.
    void syncToDoc();
    // The pointer is on a handle of a dimension object.
    static bool isHandleSignal(const TSL& signal);

    std::unique_ptr<TobjPopup> popup;
    uint8_t handle = 0;  // the handle being dragged: edges 0 to 3, corners 4 to 7
    TcoRect docRect;  // the used rectangle as last taken
    TcoRect objectsRect;  // the objects' bounds when the drag began
    std::unique_ptr<TrectDimers> lines;
    TcoRect dragRect;
    TcoRect drawnRect;  // the drag feedback last drawn

private:
    void actIdle(TSL& s);
    void startDrag(TSL& s);
    void applyDrag();
    void applyRight();
    void applyBottom();
    // Grows the doc on the left and on the top (shrinks for negative amounts).
    void grow(double gx, double gy);
    void startEndOfEdit();
    void openMenu(TSL& s);
};

}  // namespace trevix
