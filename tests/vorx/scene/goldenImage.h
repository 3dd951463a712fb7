// Golden pictures of the renderer tests: small PNGs under golden/, compared channel by channel
// within a tolerance. With TREVIX_UPDATE_GOLDEN=1 in the environment the comparison rewrites the
// golden instead; a mismatch keeps the picture drawn beside the test binary as <name>.actual.png.
#pragma once

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorStreams.h"

inline void saveGoldenPng(const vorx::TRGBImage& image, const std::string& path) {
    vorx::TFileStream f(path, vorx::fmCreate);
    vorx::saveImage(image, "image/png", f);
}

// Empty when the picture matches golden/<name>.png, else what differs.
inline std::string compareWithGolden(const std::string& name, const vorx::TRGBImage& picture, int tolerance) {
    const std::string golden = std::string(TREVIX_TEST_DATA) + "/golden/" + name + ".png";
    const char* update = std::getenv("TREVIX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        saveGoldenPng(picture, golden);
        return {};
    }
    std::unique_ptr<vorx::TBaseImage> loaded;
    try {
        vorx::TFileStream f(golden, vorx::fmOpenRead);
        loaded = vorx::loadImage(f, "image/png", {&vorx::TRGBImage::classInfo()});
    } catch (const std::exception& e) {
        return "cannot read " + golden + " (run with TREVIX_UPDATE_GOLDEN=1 to make it): " + e.what();
    }
    auto* expect = dynamic_cast<vorx::TRGBImage*>(loaded.get());
    std::ostringstream out;
    if (!expect || expect->width() != picture.width() || expect->height() != picture.height()) {
        out << "size or class differs from " << golden;
    } else {
        int bad = 0;
        for (int32_t y = 0; y < picture.height(); ++y)
            for (int32_t x = 0; x < picture.width(); ++x) {
                const auto* a = const_cast<vorx::TRGBImage&>(picture).pixelAt(x, y);
                const auto* b = expect->pixelAt(x, y);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int((*a)[c]) - int((*b)[c])) > tolerance) {
                        if (bad++ == 0)
                            out << "first at (" << x << ", " << y << ") channel " << c << ": " << int((*a)[c])
                                << ", golden " << int((*b)[c]);
                        break;
                    }
            }
        if (bad) out << "; " << bad << " pixels differ";
    }
    if (!out.str().empty()) saveGoldenPng(picture, name + ".actual.png");
    return out.str();
}
