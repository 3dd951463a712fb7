#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "dibCanvas.h"
#include "svgRenderCheck.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/charts/vxChSvgDrawer.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxResample.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxPointList.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

// One canvas with the three shapes of a chart that the drawer builds itself: a bar cut by the
// plot range at its top, lit; a run of a line filled down to its base; a Bezier area filled to its
// base with its curve stroked.
void drawChartShapes(TchDrawer& d) {

    auto pen = TpenStyle::createColorWidth(0xFF000080, 2);
    TfillStyle fill;
    fill.setColor(0xFF60A0E0);
    d.setFill(&fill);
    d.setPen(pen.get());
    TchBarRec bar;
    bar.clipped = true;
    bar.whole = {20, 140, 60, 10, true};
    bar.visible = {20, 100, 60, 10, true};
    bar.color = 0xFF60A0E0;
    auto lit = TfaceStyle::create();
    lit->lighting = TfaceLighting::createForType(1, false);
    if (lit->lighting) lit->lighting->bandWidth = 4;
    bar.lighting = lit.get();
    TcoRect saved;
    d.pushClip({0, 100, 240, 0, true}, saved);
    d.drawBar(bar);
    d.popClip(saved);

    TcoPointArray pts{{80, 30}, {100, 70}, {120, 50}, {140, 90}};
    TchRunRec run = initRun(pts);
    run.fillKind = 1;
    run.base = 10;
    fill.setColor(0xFFE0A040);
    d.setFill(&fill);
    d.setPenColor(0xFF804000);
    d.drawLineRun(run);

    TchAreaRec area;
    area.controls = {{160, 20}, {170, 110}, {210, 0}, {230, 80}};
    area.fillKind = 1;
    area.base = 10;
    fill.setColor(0xFF60C060);
    d.setFill(&fill);
    d.setPenColor(0xFF006000);
    d.drawArea(area);
}

Tpicture canvasShapes() {
    TdibCanvas c(240, 120);
    TchCanvasDrawer d(c.dib);
    drawChartShapes(d);
    return c.picture();
}

struct TchartSvgSys : TvxSysBase {
    TvxSvgWriter svg;
    TchartSvgSys() { setVxSys(this); }
    ~TchartSvgSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
};

// The SVG document of what draw writes, one SVG unit a pixel, y turned down.
template <class F>
std::string svgDocument(TchartSvgSys& sys, TvxCanvas& measure, F&& draw) {
    auto f = TvxFile::createMemory();
    f->writeChars("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"240\" height=\"120\" viewBox=\"0 0 240 120\">");
    f->writeNewLineText("<rect x=\"0\" y=\"0\" width=\"240\" height=\"120\" fill=\"#FFFFFF\"/>");
    f->writeNewLineText("<g transform=\"translate(0,120) scale(1,-1)\">");
    {
        TchSvgDrawer d(*f, sys.svg, measure);
        draw(d);
    }
    f->writeNewLineText("</g>\n</svg>\n");
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));
}

TEST(ChartDrawers, GoldenPictureOfABarARunAndAnArea) {
    const Tpicture drawn = canvasShapes();
    const std::string diff = compareWithGolden("chartShapes", drawn, 2);
    EXPECT_TRUE(diff.empty()) << diff;

    // The same through the SVG drawer, drawn by rsvg-convert.
    TchartSvgSys sys;
    TdibCanvas measure(240, 120);
    const std::string svg = svgDocument(sys, measure.dib, [](TchDrawer& d) { drawChartShapes(d); });
    EXPECT_NE(svg.find("<clipPath id=\"clipPath0\">"), std::string::npos);
    EXPECT_NE(svg.find("<g clip-path=\"url(#clipPath0)\">"), std::string::npos);
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "chartShapes", rendered));
    ASSERT_EQ(rendered.width, drawn.width);
    ASSERT_EQ(rendered.height, drawn.height);
    EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, TRect{0, 0, drawn.width, drawn.height}, 48), 0.1);
    if (HasFailure()) writePng("chartShapes.rsvg.png", rendered);
}

TEST(ChartDrawers, SvgClipsAreNumberedTextsTurnAndPicturesBecomePngFiles) {
    TchartSvgSys sys;
    const auto folder = std::filesystem::temp_directory_path() / ("trevixChartSvg" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    sys.svg.outputFileName = (folder / "chart.svg").string();
    // Half a file unit a chart unit: the picture's box goes through the same mapping as shapes.
    sys.svg.setScale(0.5);
    TdibCanvas measure(240, 120);
    TwinDib picture;
    picture.createDib(4, 4);
    picture.clear(0xFFFF0000);
    const std::string svg = svgDocument(sys, measure.dib, [&](TchDrawer& d) {
        TcoRect saved, inner;
        d.pushClip({0, 100, 100, 0, true}, saved);
        d.pushClip({10, 90, 90, 10, true}, inner);
        d.popClip(inner);
        d.popClip(saved);
        TvxFont font;
        font.setSize(12);
        d.setFont(&font, 0.5);
        d.setTextAlign(2);
        d.textOut({u'a', u'b'}, 50, 50);
        d.drawPicture({200, 200, 280, 120, true}, picture);
    });
    EXPECT_NE(svg.find("clipPath0"), std::string::npos);
    EXPECT_NE(svg.find("clipPath1"), std::string::npos);
    // The rotated text is a group on its own line, closed on the next.
    const size_t turn = svg.find("<g transform=\" rotate(");
    ASSERT_NE(turn, std::string::npos) << svg;
    EXPECT_EQ(svg[turn - 1], '\n');
    const size_t textEnd = svg.find("</text>", turn);
    ASSERT_NE(textEnd, std::string::npos);
    EXPECT_EQ(svg.find("</g>", textEnd), svg.find_first_not_of("\r\n", textEnd + 7));
    EXPECT_NE(svg.find("text-anchor=\"middle\""), std::string::npos);
    const size_t image = svg.find("<image");
    ASSERT_NE(image, std::string::npos) << svg;
    EXPECT_NE(svg.find(".png", image), std::string::npos);
    EXPECT_NE(svg.find("preserveAspectRatio=\"none\"", image), std::string::npos);
    bool pngWritten = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        pngWritten = pngWritten || e.path().extension() == ".png";
    EXPECT_TRUE(pngWritten);
    // The picture lands upright in its box, 100..140 across and 20..60 down the page.
    std::ofstream(sys.svg.outputFileName, std::ios::binary) << svg;
    Tpicture rendered;
    ASSERT_TRUE(renderSvgFile(sys.svg.outputFileName, rendered));
    const auto at = [&](int32_t x, int32_t y) { return rendered.pixels[size_t(y) * size_t(rendered.width) + size_t(x)] & 0xFFFFFF; };
    EXPECT_EQ(at(120, 40), 0xFF0000u) << svg;
    for (const auto& [x, y] : {std::pair{95, 40}, {145, 40}, {120, 15}, {120, 65}, {120, 5}}) EXPECT_NE(at(x, y), 0xFF0000u) << x << "," << y;
    std::filesystem::remove_all(folder);
}

// The 3D picture is resampled with the Lanczos filter whatever the program's setting, which holds
// again after the call: a black and a white pixel stretched over 40 pixels blend across the middle
// instead of meeting as two flat blocks.
TEST(ChartDrawers, PicturesAreResampledWithLanczosWhateverTheSetting) {
    struct Tsys : TvxSysBase {
        uint8_t filter = 0;
        Tsys() { setVxSys(this); }
        ~Tsys() override { setVxSys(nullptr); }
        uint8_t resampleFilter() const override { return filter; }
    } sys;
    TwinDib picture;
    picture.createDib(2, 1);
    picture.pixels[0] = 0xFF000000;
    picture.pixels[1] = 0xFFFFFFFF;
    std::vector<std::vector<uint8_t>> rows;
    for (const uint8_t setting : {uint8_t(0), uint8_t(2)}) {
        sys.filter = setting;
        TdibCanvas c(40, 4, 0xFF808080);
        TchCanvasDrawer d(c.dib);
        d.drawPicture({0, 4, 40, 0, true}, picture);
        EXPECT_EQ(pictureFilter(), setting);
        std::vector<uint8_t> row;
        for (int32_t x = 0; x < 40; ++x) row.push_back(uint8_t(c.at(x, 2) & 0xFF));
        rows.push_back(row);
    }
    EXPECT_EQ(rows[0], rows[1]);
    const std::vector<uint8_t>& row = rows[0];
    EXPECT_LT(row.front(), 20);
    EXPECT_GT(row.back(), 235);
    int32_t between = 0;
    for (uint8_t v : row) between += v > 20 && v < 235;
    EXPECT_GE(between, 8);
}

TEST(ChartDrawers, OutlinesOfCutBarsStayOpenWhereCut) {
    TcurvePath open, closed;
    barOutline({0, 10, 4, 0, true}, {0, 6, 4, 0, true}, open);
    // One open figure of three sides: down the right edge, along the bottom, up the left edge.
    ASSERT_EQ(open.count(), 4);
    EXPECT_FALSE(open.seg(3)->closesFigure());
    barOutline({0, 10, 4, 0, true}, {0, 10, 4, 0, true}, closed);
    ASSERT_EQ(closed.count(), 1);  // an uncut bar is a closed rectangle
    EXPECT_TRUE(closed.seg(0)->closesFigure());
}

TEST(ChartDrawers, FillUnderABaseLineAddsTheBaseCorners) {
    struct Tcatch : TchCanvasDrawer {
        using TchCanvasDrawer::TchCanvasDrawer;
        TcoPointArray last;
        void fillPolygon(const TcoPointArray& pts, int32_t start, int32_t count) override {
            last.assign(pts.begin() + start, pts.begin() + start + count);
        }
    };
    TdibCanvas c(10, 10);
    Tcatch d(c.dib);
    TcoPointArray pts{{1, 5}, {2, 6}, {3, 4}};
    TchRunRec run = initRun(pts);
    run.fillKind = 1;
    run.base = 0;
    run.hasStart = true;
    run.startPoint = {1, 5};  // equal to the first point: not added twice
    run.hasEnd = true;
    run.endPoint = {4, 4};
    d.fillUnder(run);
    ASSERT_EQ(d.last.size(), 6u);
    EXPECT_EQ(d.last[3].x, 4);
    EXPECT_EQ(d.last[4].x, 4);
    EXPECT_EQ(d.last[4].y, 0);
    EXPECT_EQ(d.last[5].x, 1);
    run.fillKind = 2;
    run.base = -1;
    d.fillUnder(run);
    ASSERT_EQ(d.last.size(), 5u);  // start and end points play no part
    EXPECT_EQ(d.last[3].x, -1);
    EXPECT_EQ(d.last[3].y, 4);
}

TEST(ChartDrawers, ExportSizesStayBetween300And2048Pixels) {
    TdibCanvas c(10, 10);
    TchCanvasDrawer d(c.dib);
    int32_t w, h;
    d.exportSize({0, 100, 200, 0, true}, w, h);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(w, 600);
    d.exportSize({0, 1000, 10000, 0, true}, w, h);
    EXPECT_EQ(w, 2048);
    EXPECT_EQ(h, 205);
}

}  // namespace
