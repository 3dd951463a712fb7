// Composite images (DDS and KTX: mipmaps, cube maps, volumes) as a texture node opens them, by
// TCompositeImage::loadFromFile: any bytes give the image or the reader's exception, never a
// crash, and nothing allocated beyond what the file can hold. The first byte picks the extension.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "vorx/base/qorCompositeImage.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorUriUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("fuzzComposite" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    const std::string file = folder + (data[0] % 2 ? "image.ktx" : "image.dds");
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                   std::streamsize(size - 1));
    try {
        vorx::TCompositeImage image;
        image.loadFromFile(vorx::fileNameToUri(file));
    } catch (const vorx::Exception&) {
    }
    return 0;
}
