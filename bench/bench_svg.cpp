// SVG documents drawn into 2000 x 2000 pixels by the program's reader beside librsvg on a Cairo
// image surface, each round on a cleared picture: 10,000 paths (lines, cubic curves and elliptic
// arcs; filled, stroked, dashed, some translucent), 3,000 runs of text, and 4,000 shapes painted
// with linear and radial gradients, and 12 shapes through a filter chain of a blur and a diffuse
// and a specular light composited back over the shape. "Draw" times the drawing of a document already read;
// "LoadAndDraw" reads the text as well.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <string>

#include "benchPairs.h"
#include "trevix/canvas/vxD2d.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/image32/img32.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgReader.h"

using namespace trevix;

namespace {

constexpr int side = 2000;

std::string document() {
    uint32_t seed = 12345;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000' viewBox='0 0 2000 2000'>";
    char buffer[512];
    for (int i = 0; i < 10000; ++i) {
        const int x = next(1900), y = next(1900), w = 10 + next(90), h = 10 + next(90);
        const unsigned colour = unsigned(next(0xFFFFFF));
        switch (i % 4) {
            case 0:
                std::snprintf(buffer, sizeof buffer,
                              "<path d='M%d %d l%d %d l%d %d z' fill='#%06x' stroke='#000' stroke-width='1.5'/>", x, y,
                              w, h / 2, -w / 2, h, colour);
                break;
            case 1:
                std::snprintf(buffer, sizeof buffer,
                              "<path d='M%d %d c%d %d %d %d %d %d s%d %d %d %d' fill='none' stroke='#%06x' "
                              "stroke-width='3' stroke-linecap='round'/>",
                              x, y, w / 3, -h, 2 * w / 3, h, w, 0, w / 3, h, w / 2, 0, colour);
                break;
            case 2:
                std::snprintf(buffer, sizeof buffer,
                              "<path d='M%d %d a%d %d 0 1 0 %d %d z' fill='#%06x' fill-opacity='0.6' stroke='#222' "
                              "stroke-dasharray='6 3'/>",
                              x, y, w / 2, h / 2, w, 1, colour);
                break;
            default:
                std::snprintf(buffer, sizeof buffer,
                              "<path d='M%d %d h%d v%d h%d z M%d %d h%d v%d h%d z' fill='#%06x' fill-rule='evenodd' "
                              "opacity='0.7' stroke='#fff' stroke-width='2' stroke-linejoin='round'/>",
                              x, y, w, h, -w, x + w / 4, y + h / 4, w / 2, h / 2, -w / 2, colour);
                break;
        }
        svg += buffer;
    }
    svg += "</svg>";
    return svg;
}

const std::string& theDocument() {
    static const std::string svg = document();
    return svg;
}

std::string textDocument() {
    uint32_t seed = 777;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000' font-family='DejaVu Sans'>";
    const char* anchors[] = {"start", "middle", "end"};
    const char* words[] = {"Lorem ipsum", "dolor sit amet", "consectetur", "adipiscing elit", "sed do eiusmod"};
    char buffer[512];
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(buffer, sizeof buffer,
                      "<text x='%d' y='%d' font-size='%d' text-anchor='%s' fill='#%06x'>%s <tspan font-weight='bold'>%s"
                      "</tspan></text>",
                      next(1900) + 50, next(1950) + 30, 9 + next(20), anchors[i % 3], unsigned(next(0xFFFFFF)),
                      words[i % 5], words[(i + 2) % 5]);
        svg += buffer;
    }
    return svg + "</svg>";
}

std::string gradientDocument() {
    uint32_t seed = 4242;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000'><defs>";
    const char* spreads[] = {"pad", "reflect", "repeat"};
    char buffer[512];
    for (int g = 0; g < 30; ++g) {
        std::snprintf(buffer, sizeof buffer,
                      g % 2 ? "<linearGradient id='g%d' x1='0.%d' x2='0.%d' y2='0.%d' spreadMethod='%s'>"
                            : "<radialGradient id='g%d' r='0.%d' fx='0.%d' fy='0.%d' spreadMethod='%s'>",
                      g, 1 + next(5), 5 + next(4), next(9), spreads[g % 3]);
        svg += buffer;
        for (int s = 0; s < 4; ++s) {
            std::snprintf(buffer, sizeof buffer, "<stop offset='%d%%' stop-color='#%06x' stop-opacity='0.%d'/>", s * 30,
                          unsigned(next(0xFFFFFF)), 5 + next(5));
            svg += buffer;
        }
        svg += g % 2 ? "</linearGradient>" : "</radialGradient>";
    }
    svg += "</defs>";
    for (int i = 0; i < 4000; ++i) {
        const int x = next(1900), y = next(1900), w = 20 + next(120), h = 20 + next(120);
        std::snprintf(buffer, sizeof buffer,
                      i % 2 ? "<rect x='%d' y='%d' width='%d' height='%d' fill='url(#g%d)'/>"
                            : "<ellipse cx='%d' cy='%d' rx='%d' ry='%d' fill='url(#g%d)'/>",
                      x, y, w / (1 + i % 2), h / (1 + i % 2), next(30));
        svg += buffer;
    }
    return svg + "</svg>";
}

std::string filterDocument() {
    uint32_t seed = 9001;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000'><defs>"
                      "<filter id='bevel' x='-0.1' y='-0.1' width='1.2' height='1.2'>"
                      "<feGaussianBlur in='SourceAlpha' stdDeviation='4' result='blur'/>"
                      "<feDiffuseLighting in='blur' surfaceScale='3' lighting-color='#eee' result='diffuse'>"
                      "<feDistantLight azimuth='225' elevation='40'/></feDiffuseLighting>"
                      "<feSpecularLighting in='blur' surfaceScale='3' specularExponent='16' result='spec'>"
                      "<fePointLight x='1000' y='-200' z='400'/></feSpecularLighting>"
                      "<feComposite in='SourceGraphic' in2='diffuse' operator='arithmetic' k1='1' result='lit'/>"
                      "<feComposite in='spec' in2='lit' operator='over' result='shine'/>"
                      "<feComposite in='shine' in2='SourceAlpha' operator='in'/></filter></defs>";
    char buffer[256];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(buffer, sizeof buffer, "<rect x='%d' y='%d' width='%d' height='%d' rx='12' fill='#%06x' "
                      "filter='url(#bevel)'/>",
                      next(1850), next(1850), 40 + next(110), 40 + next(110), unsigned(next(0xFFFFFF)));
        svg += buffer;
    }
    return svg + "</svg>";
}

const std::string& theFilterDocument() {
    static const std::string svg = filterDocument();
    return svg;
}

const std::string& theTextDocument() {
    static const std::string svg = textDocument();
    return svg;
}

const std::string& theGradientDocument() {
    static const std::string svg = gradientDocument();
    return svg;
}

struct Tpeer {
    explicit Tpeer(const std::string& text = theDocument()) : svg(text) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cr = cairo_create(surface);
    }
    ~Tpeer() {
        if (handle) g_object_unref(handle);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void load() {
        if (handle) g_object_unref(handle);
        handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    }
    void draw() {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_paint(cr);
        cairo_restore(cr);
        const RsvgRectangle viewport{0, 0, side, side};
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        cairo_surface_flush(surface);
    }
    const std::string& svg;
    cairo_surface_t* surface;
    cairo_t* cr;
    RsvgHandle* handle = nullptr;
};

struct Tours {
    explicit Tours(const std::string& text = theDocument()) : svg(text), image(side, side) {}
    void load() { reader.LoadFromBuffer(svg.data(), svg.size()); }
    void draw() {
        image.clear(0xFFFFFFFF);
        reader.DrawImage(image);
    }
    const std::string& svg;
    TSvgReader reader;
    TImage32 image;
};

// Both load the document once; each round draws it again.
void drawPaired(benchmark::State& state, const std::string& svg, double shapes) {
    Tours ours(svg);
    Tpeer peer(svg);
    ours.load();
    peer.load();
    bench::runPaired(state, [&] { ours.draw(); }, [&] { peer.draw(); }, shapes);
}

void BM_Draw10000Paths_vsLibrsvg(benchmark::State& state) {
    ensureBlendTables();
    drawPaired(state, theDocument(), 10000);
}
BENCHMARK(BM_Draw10000Paths_vsLibrsvg)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_LoadAndDraw10000Paths_vsLibrsvg(benchmark::State& state) {
    ensureBlendTables();
    Tours ours;
    Tpeer peer;
    bench::runPaired(
        state,
        [&] {
            ours.load();
            ours.draw();
        },
        [&] {
            peer.load();
            peer.draw();
        },
        10000);
}
BENCHMARK(BM_LoadAndDraw10000Paths_vsLibrsvg)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_Draw3000Texts_vsLibrsvg(benchmark::State& state) {
    ensureBlendTables();
    initD2d();
    ensureFontList();
    drawPaired(state, theTextDocument(), 3000);
}
BENCHMARK(BM_Draw3000Texts_vsLibrsvg)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_Draw4000GradientShapes_vsLibrsvg(benchmark::State& state) {
    ensureBlendTables();
    drawPaired(state, theGradientDocument(), 4000);
}
BENCHMARK(BM_Draw4000GradientShapes_vsLibrsvg)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_Draw12BlurAndLightingFilters_vsLibrsvg(benchmark::State& state) {
    ensureBlendTables();
    drawPaired(state, theFilterDocument(), 12);
}
BENCHMARK(BM_Draw12BlurAndLightingFilters_vsLibrsvg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
