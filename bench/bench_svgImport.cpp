// A 5 MB drawing read as reader items beside librsvg loading the same bytes into its document
// tree: paths of lines, curves and arcs, rectangles, circles, polygons, text with spans, groups
// with transforms, CSS classes, gradients and uses.
#include <benchmark/benchmark.h>

#include <librsvg/rsvg.h>

#include <cstdio>
#include <string>

#include "benchPairs.h"
#include "trevix/convert/vxSvgReader.h"

using namespace trevix;

namespace {

std::string drawing() {
    uint32_t seed = 4711;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200mm' "
        "height='200mm' viewBox='0 0 2000 2000'><style><![CDATA[ .a { fill: #4080c0; stroke: #202020 } "
        ".b { fill: none; stroke: red; stroke-width: 2 } text { font-family: sans-serif } ]]></style>"
        "<defs><linearGradient id='g'><stop offset='0' stop-color='#f00'/><stop offset='1' stop-color='#00f'/>"
        "</linearGradient><g id='mark'><circle r='3'/><path d='M -3 0 L 3 0 M 0 -3 L 0 3' class='b'/></g></defs>";
    char buffer[512];
    for (int i = 0; svg.size() < 5u * 1024 * 1024; ++i) {
        const int x = next(1900), y = next(1900), w = 10 + next(90), h = 10 + next(90);
        if (i % 50 == 0) svg += "<g transform='translate(" + std::to_string(next(20)) + " 5) rotate(3)'>";
        switch (i % 6) {
            case 0:
                std::snprintf(buffer, sizeof buffer,
                              "<path class='a' d='M %d %d L %d %d C %d %d %d %d %d %d A 20 10 30 0 1 %d %d Z'/>", x, y,
                              x + w, y, x + w, y + h, x, y + h, x - 5, y + 5, x + 3, y + 7);
                break;
            case 1:
                std::snprintf(buffer, sizeof buffer, "<rect x='%d' y='%d' width='%d' height='%d' rx='4' fill='#%06x'/>",
                              x, y, w, h, unsigned(next(0xFFFFFF)));
                break;
            case 2:
                std::snprintf(buffer, sizeof buffer, "<circle cx='%d' cy='%d' r='%d' fill='url(#g)' opacity='0.7'/>", x,
                              y, w / 2);
                break;
            case 3:
                std::snprintf(buffer, sizeof buffer, "<polygon class='b' points='%d,%d %d,%d %d,%d %d,%d'/>", x, y,
                              x + w, y, x + w / 2, y + h, x - 4, y + h / 2);
                break;
            case 4:
                std::snprintf(buffer, sizeof buffer,
                              "<text x='%d' y='%d' font-size='12'>Label %d<tspan dy='14'>second line</tspan></text>",
                              x, y, i);
                break;
            default:
                std::snprintf(buffer, sizeof buffer, "<use xlink:href='#mark' x='%d' y='%d'/>", x, y);
                break;
        }
        svg += buffer;
        if (i % 50 == 49) svg += "</g>";
    }
    svg += "</g></svg>";
    return svg;
}

const std::string& theDrawing() {
    static const std::string text = drawing();
    return text;
}

void BM_Import5MB_vsLibrsvgLoad(benchmark::State& state) {
    const std::string& text = theDrawing();
    TvxSvgReader reader;
    int64_t items = 0;
    reader.itemReceiver = [&](TreaderSL&) { ++items; };
    bench::runPaired(
        state,
        [&] {
            TsvgReadResult result;
            reader.importBytes(text, result);
            if (!result.ok) state.SkipWithError(result.message.c_str());
        },
        [&] {
            GError* error = nullptr;
            RsvgHandle* handle =
                rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
            if (!handle) state.SkipWithError(error ? error->message : "librsvg failed");
            if (error) g_error_free(error);
            if (handle) g_object_unref(handle);
        },
        double(text.size()));
    state.counters["items"] = double(items);
    state.counters["MB"] = double(text.size()) / (1024 * 1024);
}
BENCHMARK(BM_Import5MB_vsLibrsvgLoad)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
