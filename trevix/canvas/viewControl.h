// What a canvas asks of the window it serves: the client area, the scroll bars and the screen.
// The scroll box of the views provides it; the screen canvases read it without knowing the
// toolkit, so they build and test without a display.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// The world rectangle a doc's page starts with and that new view canvases map at zoom 1.
inline TcoRect defaultDocWorldRect() { return TcoRect{0, 0, 150000, -150000, true}; }

class TviewControl {
public:
    virtual ~TviewControl() = default;

    // The client area in window pixels (without the scroll bars shown).
    virtual int32_t clientWidth() const = 0;
    virtual int32_t clientHeight() const = 0;
    // The scroll positions and ranges; a range is the scrolled extent (maximum - minimum).
    virtual int32_t horzPosition() const = 0;
    virtual int32_t vertPosition() const = 0;
    virtual int32_t horzRange() const = 0;
    virtual int32_t vertRange() const = 0;
    // Sets both ranges and lets the scroll bars show only where they are needed.
    virtual void setScrollExtent(int32_t w, int32_t h) = 0;
    // The size of the screen the window is on, in pixels.
    virtual int32_t screenWidth() const = 0;
    virtual int32_t screenHeight() const = 0;
};

}  // namespace trevix
