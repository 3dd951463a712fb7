#include "goldenPng.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace trevix::testing {

namespace {

struct TfileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using Tfile = std::unique_ptr<FILE, TfileCloser>;

}  // namespace

bool writePng(const std::string& path, const Tpicture& picture) {
    Tfile file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> row(size_t(picture.width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, uint32_t(picture.width), uint32_t(picture.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const Tcolor32 c = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
            uint8_t* p = &row[size_t(x) * 4];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
            p[3] = uint8_t(c >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool readPng(const std::string& path, Tpicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;  // little-endian ARGB words
    picture.width = int32_t(image.width);
    picture.height = int32_t(image.height);
    picture.pixels.assign(size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

std::string compareWithGolden(const std::string& name, const Tpicture& picture, int tolerance) {
    const std::string golden = std::string(TREVIX_TEST_DATA) + "/golden/" + name + ".png";
    const char* update = std::getenv("TREVIX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
        return writePng(golden, picture) ? std::string() : "cannot write " + golden;

    Tpicture expect;
    if (!readPng(golden, expect)) return "cannot read " + golden + " (run with TREVIX_UPDATE_GOLDEN=1 to make it)";
    std::ostringstream out;
    if (expect.width != picture.width || expect.height != picture.height) {
        out << "size " << picture.width << "x" << picture.height << ", golden " << expect.width << "x" << expect.height;
    } else {
        int64_t bad = 0;
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
            for (int s = 0; s < 32; s += 8) {
                const int d = int((picture.pixels[i] >> s) & 0xFF) - int((expect.pixels[i] >> s) & 0xFF);
                if (d > tolerance || d < -tolerance) {
                    if (bad++ == 0)
                        out << "first at (" << i % size_t(picture.width) << ", " << i / size_t(picture.width)
                            << "): " << std::hex << picture.pixels[i] << ", golden " << expect.pixels[i] << std::dec;
                    break;
                }
            }
        }
        if (bad) out << "; " << bad << " pixels differ";
    }
    if (!out.str().empty()) writePng(name + ".actual.png", picture);
    return out.str();
}

}  // namespace trevix::testing
