// The files an X3D file opens: Inline and EXTERNPROTO targets. The input is up to three classic
// files, "a.x3dv", "b.x3dv" and "sub/c.x3dv", split at each line "#--"; they may name each other
// (and themselves) under any spelling. Loading "a.x3dv" gives a node graph or the reader's own
// errors, never a crash: a file reached again is shared or refused as a cycle, and the whole load
// stays within its expansion budget.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("fuzzX3DFiles" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "sub");
        return path.string() + "/";
    }();
    static const char* const names[] = {"a.x3dv", "b.x3dv", "sub/c.x3dv"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : names) {
        const size_t cut = rest.find("\n#--");
        const std::string_view text = rest.substr(0, cut);
        std::ofstream(folder + name, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
    }
    try {
        std::unique_ptr<vorx::TX3DNode> root(vorx::loadModel(vorx::fileNameToUri(folder + "a.x3dv"), false));
    } catch (const vorx::Exception&) {
    }
    return 0;
}
