// A Cairo image surface over memory of its own, white at the start: the peer that the canvas and
// raster benchmarks draw beside.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trevix::bench {

class TcairoImage {
public:
    TcairoImage(int width, int height)
        : memory(size_t(width) * size_t(height), 0xFFFFFFFF),
          surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(memory.data()),
                                                      CAIRO_FORMAT_ARGB32, width, height, width * 4)),
          cr(cairo_create(surface)) {}
    ~TcairoImage() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    TcairoImage(const TcairoImage&) = delete;
    TcairoImage& operator=(const TcairoImage&) = delete;

    // Ends a drawing: what Cairo holds back reaches the memory.
    void done() {
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(memory.data());
    }

    std::vector<uint32_t> memory;  // ARGB
    cairo_surface_t* surface;
    cairo_t* cr;
};

}  // namespace trevix::bench
