// Chart texts and records, and golden pictures of whole charts: drawn through the DIB canvas and compared with the golden PNG,
// then exported to SVG, rendered by rsvg-convert and compared with the canvas picture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chartsTestSupport.h"
#include "dibCanvas.h"
#include "goldenPng.h"
#include "svgRenderCheck.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/charts/vxChSvgDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"

namespace trevix::testing {

inline TUnicodeCharArray u16(const char* s) {
    TUnicodeCharArray r;
    for (; *s; ++s) r.push_back(char16_t(*s));
    return r;
}

inline std::string chartBytes(TvxChart& chart) {
    auto f = TvxFile::createMemory();
    chart.writeChart(*f);
    return bytesOf(*f);
}

// A system object with a default font of 10 points, which the chart fonts start from.
struct TchartSvgSys : TvxSysBase {
    TvxSvgWriter svg;
    TvxFont font;
    TchartSvgSys() {
        font.setSizePt(10);
        setVxSys(this);
    }
    ~TchartSvgSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
    const TvxFont* defaultFont() const override { return &font; }
};

constexpr int32_t pictureW = 320, pictureH = 240;
constexpr double unitsPerPixel = 30;

// The chart that furnish makes, drawn both ways; inspect sees the chart drawn on the canvas, and
// the canvas picture matches the golden within tolerance in every channel.
inline void checkChartPictures(const std::string& name, const std::function<void(TvxChart&)>& furnish,
                               const std::function<void(TvxChart&)>& inspect = {}, int tolerance = 2) {
    const TcoRect rect{0, pictureH * unitsPerPixel, pictureW * unitsPerPixel, 0, true};
    TchartSvgSys sys;
    Tpicture drawn;
    {
        TvxChart chart;
        furnish(chart);
        TdibCanvas canvas(pictureW, pictureH, 0xFFFFFFFF, unitsPerPixel);
        TchCanvasDrawer drawer(canvas.dib);
        chart.drawChart(drawer, rect);
        drawn = canvas.picture();
        if (inspect) inspect(chart);
    }
    const std::string diff = compareWithGolden(name, drawn, tolerance);
    EXPECT_TRUE(diff.empty()) << diff;

    TvxChart chart;
    furnish(chart);
    TdibCanvas measure(pictureW, pictureH, 0xFFFFFFFF, unitsPerPixel);
    auto f = TvxFile::createMemory();
    f->writeChars("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"320\" height=\"240\" "
                  "viewBox=\"0 0 9600 7200\">");
    f->writeNewLineText("<rect x=\"0\" y=\"0\" width=\"9600\" height=\"7200\" fill=\"#FFFFFF\"/>");
    f->writeNewLineText("<g transform=\"translate(0,7200) scale(1,-1)\">");
    {
        TchSvgDrawer d(*f, sys.svg, measure.dib);
        chart.drawChart(d, rect);
    }
    f->writeNewLineText("</g>\n</svg>\n");
    const std::string svg = bytesOf(*f);
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, name, rendered));
    ASSERT_EQ(rendered.width, drawn.width);
    // Edges differ in single pixels; texts turned over (about 5 % of the blocks) would not pass.
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, TRect{0, 0, drawn.width, drawn.height}, 48), 0.02);
    if (::testing::Test::HasFailure()) writePng(name + ".rsvg.png", rendered);
}

}  // namespace trevix::testing
