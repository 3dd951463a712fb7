// 1,000 step connectors with rounded corners drawn into a 4000 x 4000 picture: 950 of them free on
// a grid, 50 leaving one port of a hub object and merged there (their shared trunk is drawn once).
// Beside it Cairo strokes the same drawn polylines (the rounded corners as the connectors flatten
// them, every connector's whole route) with round joins into an image surface of the same size.
// The connectors draw through the DIB canvas as a doc's repaint draws them, each building its
// display path and, for the merged ones, their merge state on every draw.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/benchPairs.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/connectors/vxConnectorsInit.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/text/vxTextInit.h"

using namespace trevix;

namespace {

constexpr int32_t pictureSide = 4000;
constexpr double unitsPerPixel = 10;
constexpr int32_t freeCount = 950;
constexpr int32_t mergedCount = 50;
constexpr int32_t columns = 32;
constexpr double cell = 1150;

struct TwireScene {
    TCSystem cs;
    std::vector<Twr*> wires;
    // Each connector's drawn polyline in device pixels, for Cairo.
    std::vector<std::vector<TcoP>> polylines;
};

void styled(Twr& w, Tcolor32 colour) {
    w.pen->setColorWidth(colour, 60);
    w.lineStyle = 1;
    w.cornerRadius = 200;
}

std::unique_ptr<TwireScene> makeWireScene() {
    static const bool installed = (testing::registerTestParts(), installText(), installConnectors(), true);
    (void)installed;
    auto s = std::make_unique<TwireScene>();
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> channel(0, 200);
    const auto colour = [&] { return 0xFF000000u | (channel(random) << 16) | (channel(random) << 8) | channel(random); };
    const double top = pictureSide * unitsPerPixel;
    for (int32_t i = 0; i < freeCount; ++i) {
        const double x = (i % columns) * cell, y = top - (i / columns) * 1250.0;
        auto* w = new Twr();
        w->routing = 1;
        s->cs.addObject(w);
        for (const TcoP& p : {TcoP{x + 100, y - 150}, TcoP{x + 550, y - 150}, TcoP{x + 550, y - 1000},
                              TcoP{x + 1050, y - 1000}})
            w->points->add(p.x, p.y);
        styled(*w, colour());
        s->wires.push_back(w);
    }
    // The hub right of the grid; its targets in a column at the picture's right edge.
    T2obj* hub = testing::placed<testing::TtestShape>(s->cs, columns * cell + 100, top / 2 + 300, 600, 600);
    const TcoP port{hub->left + hub->width, hub->top - hub->height / 2};
    const Tcolor32 hubColour = colour();
    for (int32_t i = 0; i < mergedCount; ++i) {
        T2obj* target = testing::placed<testing::TtestShape>(s->cs, top - 800, top - 400 - i * 780.0, 600, 300);
        auto* w = new Twr();
        w->routing = 1;
        s->cs.addObject(w);
        w->points->add(port.x, port.y);
        TwConnInfo start;
        start.setAt(hub, port, 0, 2);
        w->attachStart(hub, start);
        TwConnInfo end;
        end.setAt(target, TcoP{target->left, target->top - target->height / 2}, 0, 1);
        w->autoRoute(target, end);
        styled(*w, hubColour);
        w->mergeMode = 1;
        s->wires.push_back(w);
    }
    for (Twr* w : s->wires) {
        w->dirty = true;
        w->recalc();
        w->pullEnds();
        const TPs& path = w->displayPath();
        std::vector<TcoP> device;
        for (int32_t k = 0; k < path.count(); ++k)
            device.push_back({path.getX(k) / unitsPerPixel, pictureSide - path.getY(k) / unitsPerPixel});
        w->restoreEnds();
        s->polylines.push_back(std::move(device));
    }
    return s;
}

void BM_StepConnectors1000Merged50_vsCairo(benchmark::State& state) {
    static const bool modules = (initBlendUnit(), initCanvasTables(), true);
    (void)modules;
    std::unique_ptr<TwireScene> scene = makeWireScene();
    TsmallWinDib dib;
    dib.mapWorldRect(TcoRect{0, pictureSide * unitsPerPixel, pictureSide * unitsPerPixel, 0, true}, pictureSide,
                     pictureSide);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pictureSide, pictureSide);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 60 / unitsPerPixel);
    bench::runPaired(
        state,
        [&] {
            dib.clear(0xFFFFFFFF);
            TcurrentCanvasScope scope(&dib);
            for (Twr* w : scene->wires) w->drawBody(dib);
            benchmark::DoNotOptimize(dib.pixelAddr(0, 0));
        },
        [&] {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            for (size_t i = 0; i < scene->wires.size(); ++i) {
                const Tcolor32 c = scene->wires[i]->pen->color;
                cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                      ((c >> 24) & 0xFF) / 255.0);
                const std::vector<TcoP>& p = scene->polylines[i];
                cairo_new_path(cr);
                for (size_t k = 0; k < p.size(); ++k) (k == 0 ? cairo_move_to : cairo_line_to)(cr, p[k].x, p[k].y);
                cairo_stroke(cr);
            }
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        },
        freeCount + mergedCount);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_StepConnectors1000Merged50_vsCairo)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
