// Anti-aliased fills and strokes into a 1024 x 1024 ARGB buffer: our coverage rasteriser beside
// Cairo's image surface, drawing the same paths with the same colours, run apart and interleaved
// in one run. At the end each scene's time is printed as a ratio to Cairo's (below 1: we are
// faster).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/benchCairo.h"
#include "bench/benchPairs.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxCanvasVpr.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxLineJoins.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"

namespace {

using namespace trevix;

constexpr int32_t side = 1024;

struct Tshape {
    TfloatPolyPolygon polygons;  // what our renderer fills (strokes: their outlines)
    TfloatPolyPolygon paths;  // what Cairo fills or strokes
    Tcolor32 colour = 0;
    bool evenOdd = false;
    double strokeWidth = 0;  // 0: a fill
    bool closed = false;
    uint8_t join = 0;  // TLineJoins kinds: 0 clipped miter, 1 round, 2 miter
    TcoPointArray line;  // a stroke's points; its outline is built inside the timing
};

struct Tscene {
    std::vector<Tshape> shapes;
};

Tcolor32 randomColour(std::mt19937& rng, bool translucent) {
    const Tcolor32 alpha = translucent ? 0x60u + (rng() % 0x80u) : 0xFFu;
    return (alpha << 24) | (rng() & 0x00FFFFFFu);
}

Tscene randomPolygons() {
    Tscene s;
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> pos(-40.0f, side + 40.0f), size(10.0f, 160.0f), unit(0.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        const float cx = pos(rng), cy = pos(rng), r = size(rng);
        const int n = 3 + int(rng() % 8);
        TfloatPolygon p;
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * unit(rng), d = r * (0.3f + 0.7f * unit(rng));
            p.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
        }
        Tshape sh;
        sh.polygons = {p};
        sh.paths = {p};
        sh.colour = randomColour(rng, i % 2 == 0);
        sh.evenOdd = i % 3 == 0;
        s.shapes.push_back(sh);
    }
    return s;
}

Tscene star(bool evenOdd) {
    // A 31-point star drawn in one line (each point joined to the one 11 ahead): it crosses
    // itself everywhere, the two fill rules differ.
    TfloatPolygon p;
    const int n = 31;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * (k * 11 % n) / n;
        p.push_back({float(512 + 500 * std::cos(a)), float(512 + 500 * std::sin(a))});
    }
    Tshape sh;
    sh.polygons = {p};
    sh.paths = {p};
    sh.colour = 0xC0206080;
    sh.evenOdd = evenOdd;
    Tscene s;
    s.shapes = {sh};
    return s;
}

// The outline of a stroke as our face list fills it: the right side forward and the left side
// back for an open line; both sides as two rings for a closed one.
TfloatPolyPolygon strokeOutline(const TcoPointArray& points, double width, bool closed, uint8_t join) {
    TLineJoins joins;
    joins.width = width;
    joins.endMode = closed ? 2 : 0;
    joins.joinKind = join;
    joins.setPoints(points.data(), int32_t(points.size()));
    TcoPointArray left, right;
    joins.rightOutline(right);
    joins.leftOutline(true, left);
    auto toFloat = [](const TcoPointArray& a) {
        TfloatPolygon f;
        for (const TcoP& p : a) f.push_back({float(p.x + 0.5), float(p.y + 0.5)});
        return f;
    };
    if (closed) return {toFloat(right), toFloat(left)};
    TfloatPolygon ring = toFloat(right);
    const TfloatPolygon back = toFloat(left);
    ring.insert(ring.end(), back.begin(), back.end());
    return {ring};
}

Tscene polylines(double width) {
    Tscene s;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> pos(20.0, side - 20.0);
    for (int i = 0; i < 12; ++i) {
        TcoPointArray pts;
        for (int k = 0; k < 40; ++k) pts.push_back({pos(rng), pos(rng)});
        Tshape sh;
        sh.strokeWidth = width;
        sh.join = uint8_t(i % 3);
        sh.colour = randomColour(rng, i % 2 == 1);
        sh.line = pts;
        TfloatPolygon path;
        for (const TcoP& p : pts) path.push_back({float(p.x + 0.5), float(p.y + 0.5)});
        sh.paths = {path};
        s.shapes.push_back(sh);
    }
    return s;
}

const Tscene& sceneOf(int index) {
    static const std::vector<Tscene> scenes = [] {
        initBlendUnit();
        return std::vector<Tscene>{randomPolygons(), star(false), star(true), polylines(12), polylines(1.5)};
    }();
    return scenes[size_t(index)];
}

const char* const sceneNames[] = {"polygons", "star_nonzero", "star_evenodd", "polylines_thick", "polylines_thin"};

void drawTrevix(const Tscene& scene, TdibPixels& dib) {
    for (const Tshape& sh : scene.shapes) {
        TPolygonRenderer32 r(dib);
        r.setFillMode(sh.evenOdd && sh.strokeWidth == 0 ? TPolygonRenderer32::fmEvenOdd : TPolygonRenderer32::fmNonZero);
        r.setColor(sh.colour);
        if (sh.strokeWidth > 0)
            r.render(strokeOutline(sh.line, sh.strokeWidth, sh.closed, sh.join));
        else
            r.render(sh.polygons);
    }
    benchmark::DoNotOptimize(dib.pixels);
}

void drawCairo(const Tscene& scene, cairo_t* cr, cairo_surface_t* surface) {
    for (const Tshape& sh : scene.shapes) {
        const Tcolor32 c = sh.colour;
        cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                              (c >> 24) / 255.0);
        for (const TfloatPolygon& p : sh.paths) {
            cairo_move_to(cr, p[0].x, p[0].y);
            for (size_t k = 1; k < p.size(); ++k) cairo_line_to(cr, p[k].x, p[k].y);
            if (sh.strokeWidth == 0 || sh.closed) cairo_close_path(cr);
        }
        if (sh.strokeWidth == 0) {
            cairo_set_fill_rule(cr, sh.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, sh.strokeWidth);
            cairo_set_line_join(cr, sh.join == 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, sh.join == 0 ? 1.414 : 10.0);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_stroke(cr);
        }
    }
    cairo_surface_flush(surface);
}

// A Cairo image surface of the benchmarks' size.
struct TcairoSurface : trevix::bench::TcairoImage {
    TcairoSurface() : TcairoImage(side, side) {}
};

void BM_Trevix(benchmark::State& state) {
    const Tscene& scene = sceneOf(int(state.range(0)));
    std::vector<Tcolor32> memory(size_t(side) * side, 0xFFFFFFFF);
    TdibPixels dib{memory.data(), side, side, side, TRect{0, 0, side - 1, side - 1}};
    for (auto _ : state) drawTrevix(scene, dib);
    state.SetLabel(sceneNames[state.range(0)]);
}

void BM_Cairo(benchmark::State& state) {
    const Tscene& scene = sceneOf(int(state.range(0)));
    TcairoSurface cairo;
    for (auto _ : state) {
        drawCairo(scene, cairo.cr, cairo.surface);
        benchmark::DoNotOptimize(cairo.memory.data());
    }
    state.SetLabel(sceneNames[state.range(0)]);
}

// The same scenes with the two renderers interleaved in one run, so that the machine's load
// falls on both alike.
void BM_Scene_vsCairo(benchmark::State& state) {
    const Tscene& scene = sceneOf(int(state.range(0)));
    std::vector<Tcolor32> memory(size_t(side) * side, 0xFFFFFFFF);
    TdibPixels dib{memory.data(), side, side, side, TRect{0, 0, side - 1, side - 1}};
    TcairoSurface cairo;
    trevix::bench::runPaired(
        state, [&] { drawTrevix(scene, dib); },
        [&] {
            drawCairo(scene, cairo.cr, cairo.surface);
            benchmark::DoNotOptimize(cairo.memory.data());
        },
        double(scene.shapes.size()));
    state.SetLabel(sceneNames[state.range(0)]);
}

BENCHMARK(BM_Trevix)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene_vsCairo)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// ---- the DIB canvas: dashed strokes through its own line rasteriser, and text --------------

// A canvas showing the world (0, 0) .. (side, side) one unit a pixel, y upward.
struct TbenchCanvas {
    TsmallWinDib dib;
    TbenchCanvas() {
        initCanvasTables();
        dib.mapWorldRect(TcoRect{0, double(side), double(side), 0, true}, side, side);
        dib.clear(0xFFFFFFFF);
    }
};

// Dashed polylines: long bars (on 8, off 4 core widths) of 1.5 and of 6 pixels.
const char* const dashNames[] = {"dashes_thin", "dashes_thick"};
const double dashWidths[] = {1.5, 6};

const std::vector<TcoPointArray>& dashLines() {
    static const std::vector<TcoPointArray> lines = [] {
        std::vector<TcoPointArray> all;
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> pos(20.0, side - 20.0);
        for (int i = 0; i < 12; ++i) {
            TcoPointArray pts;
            for (int k = 0; k < 40; ++k) pts.push_back({pos(rng), pos(rng)});
            all.push_back(pts);
        }
        return all;
    }();
    return lines;
}

void BM_TrevixDib_Dashes(benchmark::State& state) {
    initBlendUnit();
    TbenchCanvas c;
    const double w = dashWidths[state.range(0)];
    TpenStyle pen;
    pen.setBarsLong(0xFF203040, w);
    pen.join = 0;
    c.dib.setPen(pen);
    for (auto _ : state) {
        for (const TcoPointArray& line : dashLines()) {
            // device y runs downward; the points are device points
            TcoPointArray world = line;
            for (TcoP& p : world) p.y = side - p.y;
            c.dib.polyline(world);
        }
        benchmark::DoNotOptimize(c.dib.pixels);
    }
    state.SetLabel(dashNames[state.range(0)]);
}

void BM_Cairo_Dashes(benchmark::State& state) {
    TcairoSurface cairo;
    cairo_t* cr = cairo.cr;
    const double w = dashWidths[state.range(0)];
    const double dashes[] = {8 * w, 4 * w};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_source_rgba(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0, 1);
    for (auto _ : state) {
        for (const TcoPointArray& line : dashLines()) {
            cairo_move_to(cr, line[0].x + 0.5, line[0].y + 0.5);
            for (size_t k = 1; k < line.size(); ++k) cairo_line_to(cr, line[k].x + 0.5, line[k].y + 0.5);
            cairo_stroke(cr);
        }
        cairo.done();
    }
    state.SetLabel(dashNames[state.range(0)]);
}

// Sixty lines of text of 14 pixels.
const char* const textLine = "The quick brown fox jumps over the lazy dog 0123456789";

void BM_TrevixDib_Text(benchmark::State& state) {
    initBlendUnit();
    TbenchCanvas c;
    TvxFont f;
    f.size = 14;
    c.dib.setFont(f, 0);
    std::u16string text;
    for (const char* p = textLine; *p; ++p) text.push_back(char16_t(*p));
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) c.dib.textOutAll(text, 10, side - 20 - 16 * i);
        benchmark::DoNotOptimize(c.dib.pixels);
    }
    state.SetLabel("text");
}

void BM_Cairo_Text(benchmark::State& state) {
    TcairoSurface cairo;
    cairo_t* cr = cairo.cr;
    cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            cairo_move_to(cr, 10, 20 + 16 * i);
            cairo_show_text(cr, textLine);
        }
        cairo.done();
    }
    state.SetLabel("text");
}

BENCHMARK(BM_TrevixDib_Dashes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_Dashes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrevixDib_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo_Text)->Unit(benchmark::kMillisecond);

// Prints, after the usual table, each scene's time over Cairo's.
class TsceneRatioReporter : public trevix::bench::TratioReporter {
public:
    void Finalize() override {
        TratioReporter::Finalize();
        std::printf("\nTime relative to Cairo, run apart (below 1: faster):\n");
        for (const auto& [label, t] : trevix_) {
            const auto c = cairo_.find(label);
            if (c != cairo_.end() && c->second > 0) std::printf("  %-18s %6.2f\n", label.c_str(), t / c->second);
        }
    }

protected:
    void takeRun(const Run& run) override {
        TratioReporter::takeRun(run);
        const std::string name = run.benchmark_name();
        if (name.rfind("BM_Scene", 0) == 0) return;  // the pairs print their own ratio
        const bool ours = name.rfind("BM_Trevix", 0) == 0;
        (ours ? trevix_ : cairo_)[run.report_label] = run.GetAdjustedRealTime();
    }

private:
    std::map<std::string, double> trevix_, cairo_;
};

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithReporter<TsceneRatioReporter>(argc, argv); }
