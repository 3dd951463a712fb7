// Reading large BMP, PPM and RGBE pictures and the bilinear resize of the drawing module's images,
// each beside stb_image or stb_image_resize doing the same work on the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorImages.h"

using namespace vorx;

namespace {

constexpr int32_t side = 2048;

std::unique_ptr<TRGBImage> sampleImage() {
    auto image = std::make_unique<TRGBImage>(side, side);
    uint8_t* p = image->rawPixels();
    for (int32_t i = 0; i < image->size(); ++i) p[i] = uint8_t((i * 2654435761u) >> 24);
    return image;
}

// The file bytes once, shared by both readers.
const TMemoryStream& fileOf(void (*save)(const TBaseImage&, TStream&)) {
    static std::unique_ptr<TRGBImage> image = sampleImage();
    auto* stream = new TMemoryStream;  // kept for the whole run
    save(*image, *stream);
    return *stream;
}

void savePpmBinary(const TBaseImage& image, TStream& s) { savePpm(image, s, true); }

const TMemoryStream& bmpFile() {
    static const TMemoryStream& f = fileOf(saveBmp);
    return f;
}
const TMemoryStream& ppmFile() {
    static const TMemoryStream& f = fileOf(savePpmBinary);
    return f;
}
const TMemoryStream& rgbeFile() {
    static const TMemoryStream& f = fileOf(saveRgbe);
    return f;
}

void readOwn(benchmark::State& state, const TMemoryStream& file, const char* mimeType, const TImageClasses& classes) {
    TMemoryStream stream;
    stream.writeBuffer(file.memory(), const_cast<TMemoryStream&>(file).size());
    for (auto _ : state) {
        stream.setPosition(0);
        std::unique_ptr<TBaseImage> image = loadImage(stream, mimeType, classes);
        benchmark::DoNotOptimize(image->rawPixels());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 3);
}

void readStb(benchmark::State& state, const TMemoryStream& file, bool hdr) {
    const int size = int(const_cast<TMemoryStream&>(file).size());
    for (auto _ : state) {
        int w, h, c;
        void* pixels = hdr ? static_cast<void*>(stbi_loadf_from_memory(file.memory(), size, &w, &h, &c, 3))
                           : static_cast<void*>(stbi_load_from_memory(file.memory(), size, &w, &h, &c, 3));
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 3);
}

void BM_ReadBmp_Own(benchmark::State& s) { readOwn(s, bmpFile(), "image/bmp", {&TRGBImage::classInfo()}); }
void BM_ReadBmp_Stb(benchmark::State& s) { readStb(s, bmpFile(), false); }
void BM_ReadPpm_Own(benchmark::State& s) { readOwn(s, ppmFile(), "image/x-portable-pixmap", {&TRGBImage::classInfo()}); }
void BM_ReadPpm_Stb(benchmark::State& s) { readStb(s, ppmFile(), false); }
void BM_ReadRgbe_Own(benchmark::State& s) { readOwn(s, rgbeFile(), "image/vnd.radiance", {&TRGBFloatImage::classInfo()}); }
void BM_ReadRgbe_Stb(benchmark::State& s) { readStb(s, rgbeFile(), true); }

constexpr int32_t resizeFrom = 4096, resizeTo = 1000;

const TRGBAlphaImage& resizeSource() {
    static std::unique_ptr<TRGBAlphaImage> image = [] {
        auto i = std::make_unique<TRGBAlphaImage>(resizeFrom, resizeFrom);
        uint8_t* p = i->rawPixels();
        for (int32_t k = 0; k < i->size(); ++k) p[k] = uint8_t((k * 2246822519u) >> 24);
        return i;
    }();
    return *image;
}

void BM_ResizeBilinear_Own(benchmark::State& state) {
    const TRGBAlphaImage& source = resizeSource();
    for (auto _ : state) {
        std::unique_ptr<TqorImage> resized = source.makeResized(resizeTo, resizeTo, TResizeInterpolation::riBilinear);
        benchmark::DoNotOptimize(resized->rawPixels());
    }
}

void BM_ResizeBilinear_StbTriangle(benchmark::State& state) {
    const TRGBAlphaImage& source = resizeSource();
    std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(resizeTo) * resizeTo * 4]);
    for (auto _ : state) {
        stbir_resize_uint8_generic(source.rawPixels(), resizeFrom, resizeFrom, 0, out.get(), resizeTo, resizeTo, 0, 4,
                                   3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(out.get());
    }
}

}  // namespace

BENCHMARK(BM_ReadBmp_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBmp_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPpm_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPpm_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRgbe_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRgbe_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeBilinear_Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeBilinear_StbTriangle)->Unit(benchmark::kMillisecond);
