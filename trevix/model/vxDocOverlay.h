// TdocOverlay: an object that a doc owns to show something over itself by highlight marks
// alone: the grid of printer pages and the dimension lines of a doc edited in place. It has no
// Lid and no place in the main layer; setting a mark puts it into the doc's mark layer, which
// paints it over the doc and hit-tests it.
#pragma once

#include <bitset>
#include <cstdint>

#include "trevix/model/vxDim.h"

namespace trevix {

class TvxCanvas;

class TdocOverlay : public T2dim {
public:
    explicit TdocOverlay(Tfocus* doc);

    TCSystem* foc() const override;
    Tfocus* u_nextCFoc() override { return doc; }
    std::bitset<256> markSet() const override { return marksInUse; }
    void includeMark(uint8_t mark) override { marksInUse.set(mark); }
    void excludeMark(uint8_t mark) override { marksInUse.reset(mark); }
    void includeMarkOn(uint8_t mark) override { marksOn.set(mark); }
    void excludeMarkOn(uint8_t mark) override { marksOn.reset(mark); }

    // The mark is switched on; unless onlyOn, only while the marks are drawn on a window canvas
    // (the canvas that draws straight onto a view's window).
    bool isMarkOn(int32_t mark, bool onlyOn) const;
    // No mark in use or switched on any more; the doc's mark list is repainted.
    void clearMarks();

    Tfocus* doc;  // not owned
    std::bitset<256> marksInUse;
    std::bitset<256> marksOn;
    std::bitset<256> marksSnapshot;  // the marks in use when they were last drawn

protected:
    // The canvas that the marks are drawn on: the current one.
    static TvxCanvas* markCanvas();
    // A window canvas keeps the view's screen DIB as its buffer and is no DIB itself.
    static bool isWindowCanvas(const TvxCanvas& canvas);
};

}  // namespace trevix
