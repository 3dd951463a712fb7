// The system's SVG writer in a test: while it lives, code that exports SVG writes into svg, at
// the scale given; then the system installed before it is back.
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

// Both of the system's export writers, the SVG one at its own scale or at the one given.
struct TexportWritersSys : TvxSysBase {
    TvxSvgWriter svg;
    TvxHtmlWriter html;
    TvxSysBase* before;
    TexportWritersSys() : before(&vxSys()) { setVxSys(this); }
    explicit TexportWritersSys(double scale) : TexportWritersSys() { svg.setScale(scale); }
    ~TexportWritersSys() override { setVxSys(before); }
    TsvgWriterServices* svgWriter() override { return &svg; }
    ThtmlWriterServices* htmlWriter() override { return &html; }
};

}  // namespace trevix::testing
