// A 4000 × 3000 canvas written as PNG, JPEG and BMP by the raster writer, beside stb_image_write
// writing the same pixels from the bytes it takes (RGB rows) into memory. The pairs run interleaved
// in one run with the ratio printed.
#include <benchmark/benchmark.h>

#include <stb/stb_image_write.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/benchPairs.h"

#include "trevix/canvas/vxWinDib.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

constexpr int32_t width = 4000, height = 3000;

// A picture as drawings look: smooth gradients, flat areas and some fine detail.
struct Tpicture {
    std::unique_ptr<TsmallWinDib> dib;
    std::vector<uint8_t> rgb;
    Tpicture() {
        std::vector<Tcolor32> px(size_t(width) * height);
        std::mt19937 random(7);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                Tcolor32 c;
                if ((x / 400 + y / 300) % 3 == 0)
                    c = 0xFFF0F0F0;
                else
                    c = 0xFF000000 | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 |
                        uint32_t((x ^ y) & 0x3F);
                if (random() % 50 == 0) c ^= 0x00101010;
                px[size_t(y) * width + x] = c;
            }
        TvxPixReader::dibFromPixels(px.data(), width, height, dib);
        rgb.resize(px.size() * 3);
        for (size_t i = 0; i < px.size(); ++i) {
            rgb[3 * i] = uint8_t(px[i] >> 16);
            rgb[3 * i + 1] = uint8_t(px[i] >> 8);
            rgb[3 * i + 2] = uint8_t(px[i]);
        }
    }
};

const Tpicture& picture() {
    static const Tpicture p;
    return p;
}

void toVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

template <class Peer>
void writePair(benchmark::State& state, int32_t code, Peer&& peer) {
    const Tpicture& p = picture();
    TMemoryStream ours;
    std::vector<uint8_t> theirs;
    size_t oursSize = 0;
    trevix::bench::runPaired(
        state,
        [&] {
            ours.clear();
            TvxPixWriter::saveCanvas(p.dib.get(), ours, code);
            oursSize = size_t(ours.size());
        },
        [&] {
            theirs.clear();
            peer(p, theirs);
        },
        double(width) * height);
    state.counters["ours_bytes"] = double(oursSize);
    state.counters["peer_bytes"] = double(theirs.size());
}

}  // namespace

static void BM_PngWrite_vsStbImageWrite(benchmark::State& state) {
    writePair(state, 4, [](const Tpicture& p, std::vector<uint8_t>& out) {
        stbi_write_png_to_func(toVector, &out, width, height, 3, p.rgb.data(), width * 3);
    });
}
BENCHMARK(BM_PngWrite_vsStbImageWrite)->Unit(benchmark::kMillisecond)->Iterations(4);

static void BM_JpegWrite_vsStbImageWrite(benchmark::State& state) {
    writePair(state, 7, [](const Tpicture& p, std::vector<uint8_t>& out) {
        stbi_write_jpg_to_func(toVector, &out, width, height, 3, p.rgb.data(), 75);
    });
}
BENCHMARK(BM_JpegWrite_vsStbImageWrite)->Unit(benchmark::kMillisecond)->Iterations(6);

static void BM_BmpWrite_vsStbImageWrite(benchmark::State& state) {
    writePair(state, 3, [](const Tpicture& p, std::vector<uint8_t>& out) {
        stbi_write_bmp_to_func(toVector, &out, width, height, 3, p.rgb.data());
    });
}
BENCHMARK(BM_BmpWrite_vsStbImageWrite)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
