// Rendering docs of 10^3 and 10^4 objects into a 4000 x 4000 picture (objects per second, which
// should stay level as the doc grows: the cost grows linearly with the objects), and into PNG
// bytes beside the PNG encoding of the same pixels alone, measured in the same run (the ratio is
// render and encoding over encoding).
//
// The objects are shapes that fill their box; once items draw themselves they take their place.
#include <benchmark/benchmark.h>

#include "bench/benchPairs.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxFocus.h"

#include <memory>

using namespace trevix;

namespace {

constexpr int32_t pictureSide = 4000;
constexpr int32_t pngFormat = 4;

class TfilledBox : public T2obj {
public:
    Tcolor32 color = 0;
    int32_t u_classid() override { return 0x7FFFFFEE; }
    void u_draw(TvxCanvas& canvas) override {
        canvas.setFillColor(color);
        canvas.fillRect(boundsRect());
    }
};

// n boxes in rows of 100 over a square page that the picture shows whole.
std::unique_ptr<Tfocus> docOf(int64_t n) {
    auto doc = std::make_unique<Tfocus>();
    for (int64_t i = 0; i < n; ++i) {
        auto* box = new TfilledBox();
        box->left = static_cast<double>(i % 100) * 150;
        box->top = -static_cast<double>(i / 100) * 150;
        box->width = box->height = 100;
        box->color = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
        doc->addObject(box);
    }
    doc->updateExtent();
    return doc;
}

// The picture alone: objects per second.
void BM_renderDocPixels(benchmark::State& state) {
    static const bool modules = (initModules(), true);
    (void)modules;
    const int64_t n = state.range(0);
    std::unique_ptr<Tfocus> doc = docOf(n);
    const TcoRect rect{0, 0, 15000, -15000, true};
    for (auto _ : state) benchmark::DoNotOptimize(doc->renderBitmap(rect, pictureSide));
    state.SetItemsProcessed(state.iterations() * n);
}

// The PNG file's bytes, beside the encoding of the same pixels.
void BM_renderDocToPng(benchmark::State& state) {
    static const bool modules = (initModules(), setDocPictureWriter(&TvxPixWriter::writePixels), true);
    (void)modules;
    std::unique_ptr<Tfocus> doc = docOf(state.range(0));
    const TcoRect rect{0, 0, 15000, -15000, true};
    std::unique_ptr<TwinDib> reference = doc->renderBitmap(rect, pictureSide);
    bench::runPaired(
        state,
        [&] {
            TMemoryStream out;
            benchmark::DoNotOptimize(doc->savePictureTo(rect, out, pictureSide, pngFormat));
        },
        [&] {
            TMemoryStream out;
            benchmark::DoNotOptimize(
                TvxPixWriter::writePixels(reference->pixels, reference->width, reference->height, pngFormat, out));
        });
}

}  // namespace

BENCHMARK(BM_renderDocPixels)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_renderDocToPng)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
