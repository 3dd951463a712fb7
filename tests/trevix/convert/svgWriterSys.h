// The system's SVG writer in a test: while it lives, code that exports SVG writes into svg, at
// the scale given; then the system installed before it is back.
#pragma once

#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix::testing {

struct TsvgWriterSys : TvxSysBase {
    TvxSvgWriter svg;
    TvxSysBase* before;
    explicit TsvgWriterSys(double scale = 1) : before(&vxSys()) {
        svg.setScale(scale);
        setVxSys(this);
    }
    ~TsvgWriterSys() override { setVxSys(before); }
    TsvgWriterServices* svgWriter() override { return &svg; }
};

}  // namespace trevix::testing
