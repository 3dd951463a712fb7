// The canvas's units as the drawing benchmarks start them once for the program: the blend unit,
// the canvas tables and a system object of the benchmark's own kind.
#pragma once

#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/gdi/vxBlend.h"

namespace trevix::bench {

template <class Sys>
void prepareCanvasUnits() {
    static Sys sys;
    static const bool ready = [] {
        initBlendUnit();
        initCanvasTables();
        setVxSys(&sys);
        return true;
    }();
    (void)ready;
}

}  // namespace trevix::bench
