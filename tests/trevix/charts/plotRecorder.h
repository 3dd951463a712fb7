// A chart drawer that records what plots hand to it: wedges, polylines, areas and texts, with the
// fill colour of each wedge. Text is 100 units high and 100 units wide per character.
#pragma once

#include <vector>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/charts/vxChDrawer.h"

namespace trevix::testing {

struct TplotRecorder : TchDrawer {
    struct Pie {
        double start, sweep;
        TcoRect rect;
        Tcolor32 fill;
    };
    struct Text {
        TUnicodeCharArray text;
        TcoP at;
    };
    std::vector<Pie> pies;
    std::vector<TcoPointArray> polylines;
    std::vector<TcoPointArray> areas;
    std::vector<Text> texts;
    Tcolor32 fillColor = 0;
    bool uniform = true;
    double ppu = 1;

    TplotRecorder() : TchDrawer(TcoRect{-1e9, 1e9, 1e9, -1e9, true}) {}
    void setFill(const TfillStyle* f) override { fillColor = f ? f->color : 0; }
    void setFillColor(Tcolor32 c) override { fillColor = c; }
    void setPen(const TpenStyle*) override {}
    void setPenWidth(double) override {}
    void setPenColor(Tcolor32) override {}
    void setPenColorThin(Tcolor32) override {}
    void setFont(const TvxFont*, double) override {}
    void setFontColor(Tcolor32) override {}
    void textExtent(const TUnicodeCharArray& t, bool, double& w, double& h) override {
        w = 100.0 * double(t.size());
        h = 100;
    }
    void textOut(const TUnicodeCharArray& t, double x, double y) override { texts.push_back({t, {x, y}}); }
    bool isUniformScale() override { return uniform; }
    void pushClip(const TcoRect&, TcoRect&) override {}
    void popClip(const TcoRect&) override {}
    void lineTo(const TcoP&) override {}
    void line(const TcoP&, const TcoP&) override {}
    void drawRect(const TcoRect&) override {}
    void fillRect(const TcoRect&) override {}
    void drawBar(TchBarRec&) override {}
    void drawPolygon(const TcoPointArray&, int32_t, int32_t) override {}
    void fillPolygon(const TcoPointArray&, int32_t, int32_t) override {}
    void strokePath(const TcurvePath&) override {}
    void strokePolyline(const TcoPointArray& p, int32_t s, int32_t n) override { polylines.push_back(slicePoints(p, s, n)); }
    void drawEllipse(const TcoRect&) override {}
    void drawPie(double start, double sweep, const TcoRect& r) override { pies.push_back({start, sweep, r, fillColor}); }
    void drawArea(TchAreaRec& a) override { areas.push_back(a.controls); }
    double pixelsPerUnit() override { return ppu; }
    void drawPicture(const TcoRect&, TwinDib&) override {}
};

}  // namespace trevix::testing
