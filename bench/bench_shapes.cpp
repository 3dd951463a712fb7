// 10,000 mixed shapes (rounded rectangles, stars, ellipses, arcs and Bezier curves) drawn into a
// 4000 x 4000 picture: the shape objects drawing themselves through the DIB canvas, beside Cairo
// drawing the same geometry (the same boxes, angles, corners, star vertices and Bezier points,
// fills, pen colours and widths) into an image surface of the same size. The shapes keep their
// flattened outlines between draws, as they do between repaints of a doc.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench/benchPairs.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomStar.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapePresets.h"

using namespace trevix;

namespace {

constexpr int32_t pictureSide = 4000;
constexpr double unitsPerPixel = 10;
constexpr int32_t shapeCount = 10000;
constexpr double pi = std::numbers::pi;

struct TshapeScene {
    Tfocus doc;
    std::vector<TgeCurve*> shapes;
};

double devX(double x) { return x / unitsPerPixel; }
double devY(double y) { return pictureSide - y / unitsPerPixel; }

void setCairoColour(cairo_t* cr, Tcolor32 c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

std::unique_ptr<TshapeScene> makeScene() {
    auto s = std::make_unique<TshapeScene>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, pictureSide * unitsPerPixel - 800), size(150, 700), unit(0, 1);
    for (int32_t i = 0; i < shapeCount; ++i) {
        const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
        const TcoRect box{x, y + h, x + w, y, true};
        const Tcolor32 fill = 0xFF000000u | (rng() & 0xFFFFFFu);
        TgeCurve* c = nullptr;
        switch (i % 5) {
            case 0: {
                TgeRect* r = newRect(s->doc);
                r->setCorners({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, nullptr);
                r->setRoundCorners(0.2 * w, 0.2 * w);
                c = r;
                break;
            }
            case 1: {
                TgeStar* st = newStar(s->doc);
                st->setBox(box);
                st->setPointCountIndex(int32_t(rng() % 10));
                c = st;
                break;
            }
            case 2: {
                TgeEllipse* e = newEllipse(s->doc);
                e->setEllipseBox(box);
                c = e;
                break;
            }
            case 3: {
                static const uint8_t forms[] = {5, 8, 9};
                TgeArc* a = newArc(s->doc, forms[(i / 5) % 3]);
                a->setEllipseBox(box);
                a->setForm(forms[(i / 5) % 3]);
                a->setStartAngle(2 * pi * unit(rng));
                a->setEndAngle(2 * pi * unit(rng));
                c = a;
                break;
            }
            default: {
                auto* f = new TgeFreeCurve();
                s->doc.addObject(f);
                TcoPointArray pts{{x, y},         {x + w / 3, y + h}, {x + 2 * w / 3, y - h / 2}, {x + w, y + h / 2},
                                  {x + w, y + h}, {x + w / 2, y + h}, {x + w / 3, y + 3 * h / 4}};
                f->setFromPoints(1, pts, nullptr, false);
                c = f;
                break;
            }
        }
        if (c->closed)
            c->face->fill->setColor(fill);
        else
            c->face->pen->setColor(fill);
        c->pointsChanged();
        s->shapes.push_back(c);
    }
    return s;
}

// The same geometry as Cairo paths.
void cairoShape(cairo_t* cr, TgeCurve& c) {
    const double pw = c.penWidth() / unitsPerPixel;
    cairo_new_path(cr);
    if (auto* r = dynamic_cast<TgeRect*>(&c)) {
        const TcoRect b = r->box();
        double rx = 0, ry = 0;
        r->drawnRadii(rx, ry);
        const double l = devX(b.left), t = devY(b.top), rr = devX(b.right), bt = devY(b.bottom), k = rx / unitsPerPixel;
        cairo_arc(cr, rr - k, t + k, k, -pi / 2, 0);
        cairo_arc(cr, rr - k, bt - k, k, 0, pi / 2);
        cairo_arc(cr, l + k, bt - k, k, pi / 2, pi);
        cairo_arc(cr, l + k, t + k, k, pi, 3 * pi / 2);
        cairo_close_path(cr);
    } else if (auto* st = dynamic_cast<TgeStar*>(&c)) {
        TcoP centre;
        double rx = 0, ry = 0;
        coRectToEllipse(st->box(), centre, rx, ry);
        const TcoPointArray v = starPoints(centre, st->pointCount, 1, st->startAngle(),
                                           starInnerRatio(st->pointCount, st->density), rx, ry);
        for (size_t i = 0; i < v.size(); ++i)
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, devX(v[i].x), devY(v[i].y));
        cairo_close_path(cr);
    } else if (auto* a = dynamic_cast<TgeArc*>(&c)) {
        const TcoP ce = a->centre();
        cairo_save(cr);
        cairo_translate(cr, devX(ce.x), devY(ce.y));
        cairo_scale(cr, a->radiusX() / unitsPerPixel, a->radiusY() / unitsPerPixel);
        // Counter-clockwise with y up runs the other way with y down.
        cairo_arc_negative(cr, 0, 0, 1, -a->startAngle, -(a->startAngle + a->sweep()));
        if (a->isSector()) cairo_line_to(cr, 0, 0);
        cairo_restore(cr);
        if (a->closed) cairo_close_path(cr);
    } else if (auto* e = dynamic_cast<TgeEllipse*>(&c)) {
        const TcoP ce = e->centre();
        cairo_save(cr);
        cairo_translate(cr, devX(ce.x), devY(ce.y));
        cairo_scale(cr, e->radiusX() / unitsPerPixel, e->radiusY() / unitsPerPixel);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        cairo_restore(cr);
        cairo_close_path(cr);
    } else {
        const TcoPointArray& p = c.points->points;
        cairo_move_to(cr, devX(p[0].x), devY(p[0].y));
        for (int32_t k = 0; 3 * k + 3 < c.points->count(); ++k)
            cairo_curve_to(cr, devX(p[3 * k + 1].x), devY(p[3 * k + 1].y), devX(p[3 * k + 2].x), devY(p[3 * k + 2].y),
                           devX(p[3 * k + 3].x), devY(p[3 * k + 3].y));
    }
    if (c.closed) {
        setCairoColour(cr, c.face->fill->color);
        cairo_fill_preserve(cr);
    }
    setCairoColour(cr, c.face->pen->color);
    cairo_set_line_width(cr, pw);
    cairo_stroke(cr);
}

void BM_MixedShapes10000_vsCairo(benchmark::State& state) {
    static const bool modules = (initBlendUnit(), initCanvasTables(), true);
    (void)modules;
    std::unique_ptr<TshapeScene> scene = makeScene();
    TsmallWinDib dib;
    dib.mapWorldRect(TcoRect{0, pictureSide * unitsPerPixel, pictureSide * unitsPerPixel, 0, true}, pictureSide,
                     pictureSide);
    {
        // The outlines as the picture's resolution cuts them, built before the timing.
        TcurrentCanvasScope scope(&dib);
        for (TgeCurve* c : scene->shapes) {
            c->outline.reset();
            c->builtOutline();
        }
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pictureSide, pictureSide);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    bench::runPaired(
        state,
        [&] {
            dib.clear(0xFFFFFFFF);
            TcurrentCanvasScope scope(&dib);
            for (TgeCurve* c : scene->shapes) c->drawBody(dib);
            benchmark::DoNotOptimize(dib.pixelAddr(0, 0));
        },
        [&] {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            for (TgeCurve* c : scene->shapes) cairoShape(cr, *c);
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        },
        shapeCount);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_MixedShapes10000_vsCairo)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
