// What the model reader fuzz targets share: the geometry classes and readers installed once, and
// the input written as files of a folder of the process's own, since the readers open URLs and
// look for files beside the model.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "vorx/base/qorExceptions.h"
#include "vorx/geometry/x3dGeometryNodes.h"

namespace vorx::fuzz {

inline const std::filesystem::path& modelFolder() {
    static const std::filesystem::path folder = [] {
        installGeometryNodes();
        auto p = std::filesystem::temp_directory_path() / ("vorx_fuzz_models_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

// Writes the bytes as name in the folder and answers the file name.
inline std::string writeModelFile(const std::string& name, const char* data, size_t size) {
    const std::filesystem::path p = modelFolder() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(data, std::streamsize(size));
    return p.string();
}

// Reads the file with load; the reader's own exceptions are fine, anything else is a finding.
template <class Load>
void loadModelFile(Load load, const std::string& fileName) {
    try {
        delete load(fileName);
    } catch (const Exception&) {}
}

}  // namespace vorx::fuzz
