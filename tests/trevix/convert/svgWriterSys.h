// The system's writers in a test. TsvgWriterSys: while it lives, code that exports SVG writes
// into svg, at the scale given; then the system installed before it is back. TwritersSys: a system
// object with both the SVG and the HTML writer.
#pragma once

#include "trevix/convert/vxHtmlWriter.h"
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

struct TwritersSys : TvxSysBase {
    TvxSvgWriter svg;
    TvxHtmlWriter html;
    TvxSysBase* before;
    TwritersSys() : before(&vxSys()) { setVxSys(this); }
    explicit TwritersSys(double scale) : TwritersSys() { svg.setScale(scale); }
    ~TwritersSys() override { setVxSys(before); }
    TsvgWriterServices* svgWriter() override { return &svg; }
    ThtmlWriterServices* htmlWriter() override { return &html; }
};

}  // namespace trevix::testing
