// Rendering docs of 10^3 and 10^4 items into a 4000 x 4000 picture (items per second, which
// should stay level as the doc grows: the cost grows linearly with the items), and into PNG
// bytes beside the PNG encoding of the same pixels alone, measured in the same run (the ratio is
// render and encoding over encoding).
//
// Each item shows a colour image on its face with a border.
#include <benchmark/benchmark.h>

#include "bench/benchPairs.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"

#include <memory>

using namespace trevix;

namespace {

constexpr int32_t pictureSide = 4000;
constexpr int32_t pngFormat = 4;

// n image items in rows of 100 over a square page that the picture shows whole.
std::unique_ptr<Tfocus> docOf(int64_t n) {
    auto doc = std::make_unique<Tfocus>();
    for (int64_t i = 0; i < n; ++i) {
        auto* item = new Tbitem();
        item->layout = 5;
        item->image = TbitImg::createWithSlide(item);
        item->bitImg()->setSize(false, 100, 100);
        item->bitImg()->currentSlide()->color = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
        item->face->pen->setColorWidth(0xFF303030, 10);
        item->left = static_cast<double>(i % 100) * 400;
        item->top = -static_cast<double>(i / 100) * 400;
        item->boxChanged = 1;
        doc->addObject(item);
    }
    doc->layers->update();
    doc->updateExtent();
    return doc;
}

// The picture alone: objects per second.
void BM_renderDocPixels(benchmark::State& state) {
    static const bool modules = (initModules(), true);
    (void)modules;
    const int64_t n = state.range(0);
    std::unique_ptr<Tfocus> doc = docOf(n);
    const TcoRect rect{0, 0, 40000, -40000, true};
    for (auto _ : state) benchmark::DoNotOptimize(doc->renderBitmap(rect, pictureSide));
    state.SetItemsProcessed(state.iterations() * n);
}

// The PNG file's bytes, beside the encoding of the same pixels.
void BM_renderDocToPng(benchmark::State& state) {
    static const bool modules = (initModules(), setDocPictureWriter(&TvxPixWriter::writePixels), true);
    (void)modules;
    std::unique_ptr<Tfocus> doc = docOf(state.range(0));
    const TcoRect rect{0, 0, 40000, -40000, true};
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
