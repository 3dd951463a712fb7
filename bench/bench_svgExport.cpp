// A doc of 10,000 shapes written as an SVG file through the SVG writer (style classes, shared
// gradients, the <defs> block put ahead of the body), beside cairo's SVG surface drawing the same
// rectangles, rounded rectangles and ellipses into a file, in the same run.
#include <benchmark/benchmark.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/benchPairs.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapePresets.h"

using namespace trevix;

namespace {

constexpr int32_t shapeCount = 10000;
constexpr double pageSide = 60000;  // doc units: 400 mm
constexpr double mm = TvxSysBase::unitsPerMm;

struct TbenchSys : TvxSysBase {
    TvxSvgWriter svg;
    TbenchSys() { setVxSys(this); }
    ~TbenchSys() override { setVxSys(nullptr); }
    TsvgWriterServices* svgWriter() override { return &svg; }
};

struct Tshape {
    uint8_t kind;  // 0 rectangle, 1 rounded rectangle, 2 ellipse
    TcoRect box;
    Tcolor32 fill;
};

struct Tscene {
    Tfocus doc;
    std::vector<Tshape> shapes;
};

std::unique_ptr<Tscene> makeScene() {
    auto s = std::make_unique<Tscene>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, pageSide - 800), size(150, 700);
    // A few colours and two gradients: the doc shares its classes as real docs do.
    std::vector<Tcolor32> colors;
    for (int i = 0; i < 24; ++i) colors.push_back(0xFF000000u | (rng() & 0xFFFFFFu));
    for (int32_t i = 0; i < shapeCount; ++i) {
        const double x = pos(rng), y = -pos(rng), w = size(rng), h = size(rng);
        const TcoRect box{x, y, x + w, y - h, true};
        const Tcolor32 color = colors[rng() % colors.size()];
        const uint8_t kind = uint8_t(i % 3);
        TgeCurve* c;
        if (kind == 2) {
            TgeEllipse* e = newEllipse(s->doc);
            e->setEllipseBox(box);
            c = e;
        } else {
            TgeRect* r = newRect(s->doc);
            r->setCorners({x, y}, {x + w, y}, {x + w, y - h}, {x, y - h}, nullptr);
            if (kind == 1) r->setRoundCorners(0.2 * w, 0.2 * w);
            c = r;
        }
        if (i % 50 == 0) c->face->fill->setTwoColorLinear(0, color, 0xFFFFFFFF);
        else c->face->fill->setColor(color);
        c->pointsChanged();
        c->update();
        s->shapes.push_back({kind, box, color});
    }
    s->doc.layers->update();
    s->doc.updateExtent();
    return s;
}

void setCairoColour(cairo_t* cr, Tcolor32 c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1);
}

// The same shapes through cairo's SVG surface, in millimetres as our file has them.
void cairoSvg(const Tscene& s, const std::string& path) {
    const double side = pageSide / mm;
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), side * 72 / 25.4, side * 72 / 25.4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 72 / 25.4, 72 / 25.4);
    cairo_set_line_width(cr, 0.35);
    for (const Tshape& sh : s.shapes) {
        const double x = sh.box.left / mm, y = -sh.box.top / mm;
        const double w = (sh.box.right - sh.box.left) / mm, h = (sh.box.top - sh.box.bottom) / mm;
        if (sh.kind == 0) {
            cairo_rectangle(cr, x, y, w, h);
        } else if (sh.kind == 1) {
            const double r = 0.2 * w;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
            cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
            cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
            cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
            cairo_close_path(cr);
        } else {
            cairo_save(cr);
            cairo_translate(cr, x + w / 2, y + h / 2);
            cairo_scale(cr, w / 2, h / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            cairo_restore(cr);
        }
        setCairoColour(cr, sh.fill);
        cairo_fill_preserve(cr);
        setCairoColour(cr, 0xFF696969);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

void BM_svgExportDoc(benchmark::State& state) {
    TbenchSys sys;
    const std::unique_ptr<Tscene> scene = makeScene();
    Tobjs list;
    for (int32_t i = 0; i < scene->doc.layers->count(); ++i) list.add(scene->doc.layers->obj(i));
    const std::string folder = "/tmp/trevixBenchSvg" + std::to_string(::getpid());
    const std::string ours = folder + "ours.svg", peer = folder + "cairo.svg";
    trevix::bench::runPaired(
        state, [&] { sys.svg.exportDocFile(ours, &list, &scene->doc); }, [&] { cairoSvg(*scene, peer); }, shapeCount);
    std::remove(ours.c_str());
    std::remove(peer.c_str());
}
BENCHMARK(BM_svgExportDoc)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
