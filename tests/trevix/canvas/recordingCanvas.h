// A canvas that draws nothing and records the primitives it is asked for, with the clip in
// force at the time, so tests can see what the abstract canvas reduces its drawing to.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trevix/canvas/vxCanvas.h"

namespace trevix::test {

struct TcanvasCall {
    std::string op;
    TcoRect rect;
    TcoPointArray points;
    TcoPointMatrix contours;
    double x = 0, y = 0, r = 0;
    TRect clip;
};

class TrecordingCanvas : public TvxCanvas {
public:
    TrecordingCanvas() { visibleRect = clipRect = TRect{0, 0, 199, 99}; }
    ~TrecordingCanvas() override { freeTextState(); }

    std::vector<TcanvasCall> calls;
    double pen = 0;
    bool refuseSize = false;
    bool boundsNeeded = false;

    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.op);
        return out;
    }
    TcanvasCall& record(const std::string& op) {
        calls.push_back(TcanvasCall{op, {}, {}, {}, 0, 0, 0, clipRect});
        return calls.back();
    }
    void recordRect(const std::string& op, const TcoRect& r) { record(op).rect = r; }
    void recordPoints(const std::string& op, const TcoPointArray& p) { record(op).points = p; }
    void recordCircle(const std::string& op, double x, double y, double r) {
        auto& c = record(op);
        c.x = x;
        c.y = y;
        c.r = r;
    }
    void recordContours(const std::string& op, const TcoPointMatrix& m) { record(op).contours = m; }

    // Size
    bool acceptsDeviceSize(int32_t, int32_t) override { return !refuseSize; }
    // Pen and fill state
    double penWidth() override { return pen; }
    bool fillNeedsBounds() override { return boundsNeeded; }
    void setFill(const TfillStyle&) override { record("setFill"); }
    void setFillColor(Tcolor32) override { record("setFillColor"); }
    void setFillTexture(Tdib32Data*, double, double, double) override {}
    void setFillColorMode(Tcolor32, uint8_t) override {}
    void setFillBounds(const TcoRect& r, bool) override { recordRect("setFillBounds", r); }
    void setFillRule(bool) override {}
    void setPen(const TpenStyle&) override { record("setPen"); }
    void setPenColorWidth(Tcolor32, double width) override {
        pen = width;
        record("setPenColorWidth").r = width;
    }
    void setPenDotted(Tcolor32, double) override {}
    void setPenDashed(Tcolor32, double) override {}
    void setPenInsideFrame(bool) override {}
    void setPenFillBounds(const TcoRect& r, bool) override { recordRect("setPenFillBounds", r); }
    void setPenBlendMode(uint8_t) override {}
    void setPenEdgeMode(uint8_t) override {}
    void setPenCap(uint8_t) override {}
    void setPenJoin(uint8_t j) override { record("setPenJoin").r = j; }
    // Lighting
    void setLightingGeometry(const TcoP& from, const TcoP& to, double angle) override {
        auto& c = record("setLightingGeometry");
        c.points = {from, to};
        c.r = angle;
    }
    void setLightingColors(Tcolor32 c1, Tcolor32 c2, Tcolor32 c3) override { lightColors = {c1, c2, c3}; }
    void setLightingLevel(double level) override { record("setLightingLevel").r = level; }
    void setLightingDepth(uint8_t, double depth, float) override { record("setLightingDepth").r = depth; }
    std::vector<Tcolor32> lightColors;
    // Primitives
    void line(double x1, double y1, double x2, double y2) override { recordPoints("line", {{x1, y1}, {x2, y2}}); }
    void vLine(double x, double y1, double y2) override { recordPoints("vLine", {{x, y1}, {x, y2}}); }
    void hLine(double x1, double x2, double y) override { recordPoints("hLine", {{x1, y}, {x2, y}}); }
    void polyline(const TcoPointArray& p) override { recordPoints("polyline", p); }
    void drawEllipsisMark(double, double, double, double) override {}
    void strokeRectSides(bool, bool, bool, bool, const TcoRect& r, bool, bool) override {
        recordRect("strokeRectSides", r);
    }
    void lineMode(uint8_t, double, double, double, double) override {}
    void polylineMode(const TcoPointArray& p, uint8_t) override { recordPoints("polylineMode", p); }
    void drawRect(const TcoRect& r) override { recordRect("drawRect", r); }
    void fillRect(const TcoRect& r) override { recordRect("fillRect", r); }
    void invertRect(const TcoRect&) override {}
    void tintRectFromBuffer(const TcoRect&) override {}
    void clear(Tcolor32) override {}
    void strokeRect(const TcoRect& r) override { recordRect("strokeRect", r); }
    void drawTripleFrame(const TcoRect&, Tcolor32, double, double, double, Tcolor32) override {}
    void strokeRectMode(const TcoRect&, uint8_t) override {}
    void drawEllipse(const TcoRect& r) override { recordRect("drawEllipse", r); }
    void drawCircle(double x, double y, double r) override { recordCircle("drawCircle", x, y, r); }
    void drawRing(const TcoRect& r) override { recordRect("drawRing", r); }
    void fillEllipse(const TcoRect& r) override { recordRect("fillEllipse", r); }
    void fillEllipseXor(const TcoRect&) override {}
    void fillCircle(double x, double y, double r) override { recordCircle("fillCircle", x, y, r); }
    void strokeEllipse(const TcoRect& r) override { recordRect("strokeEllipse", r); }
    void strokeCircle(double x, double y, double r) override { recordCircle("strokeCircle", x, y, r); }
    void drawPolygon(const TcoPointArray& p) override { recordPoints("drawPolygon", p); }
    void fillPolygon(const TcoPointArray& p) override { recordPoints("fillPolygon", p); }
    void strokePolygon(const TcoPointArray& p) override { recordPoints("strokePolygon", p); }
    void strokePolygonMode(const TcoPointArray& p, uint8_t) override { recordPoints("strokePolygonMode", p); }
    void drawPolyPolygon(const TcoPointMatrix& m) override { recordContours("drawPolyPolygon", m); }
    void fillPolyPolygon(const TcoPointMatrix& m) override { recordContours("fillPolyPolygon", m); }
    void strokePolyPolygon(const TcoPointMatrix& m) override { recordContours("strokePolyPolygon", m); }
    void strokePolyPolygonXor(const TcoPointMatrix&) override {}
    void freeTextState() override {}
    void blitWholeCanvas(TvxCanvas&) override {}
    void blitCanvas(const TcoRect& r, TvxCanvas&, double, double) override { recordRect("blitCanvas", r); }
    void blitCanvasTransformed(const TcoRect&, TvxCanvas&) override {}
    void drawSvgImage(TObject&, const TcoRect&) override {}
    void drawMetafile(TObject&, const TcoRect&, bool) override {}
    void drawPixelArray(const Tcolor32*, int32_t, int32_t, const TcoRect&) override {}
    void drawBitmap(Tdib32Data&, const TcoRect&) override {}
    void drawBitmapAt(Tdib32Data&, double, double) override {}
    void drawDib32(Tdib32Data&, const TcoRect&) override {}
};

// A recording canvas of 200 x 100 pixels over 1000 x 500 doc units: one pixel is 5 units.
class TrecordingCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 500, 1000, 0, true}, 200, 100)); }
    TrecordingCanvas canvas;
};

}  // namespace trevix::test
