// Packed X3D files (.x3dv.gz, .x3dvz, .x3dz, .wrz): any bytes as the packed file give a node graph
// or the reader's own errors, and unpacking stays within its limits whatever the bytes claim.
// The first byte picks the name the file is opened under; the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const names[] = {"scene.x3dv.gz", "scene.x3dvz", "scene.x3dz", "scene.wrz", "scene.x3d.gz"};
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("fuzzX3DGzip" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    const std::string file = folder + names[data[0] % 5];
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                   std::streamsize(size - 1));
    try {
        std::unique_ptr<vorx::TX3DNode> root(vorx::loadModel(vorx::fileNameToUri(file), false));
    } catch (const vorx::Exception&) {
    }
    return 0;
}
