// The "--render DOC OUT" command on any bytes as the doc file: a picture, or one of the command's
// exit codes with its reason, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "trevix/model/vxDocRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("fuzzDocRender" + std::to_string(::getpid())) /
                          "user" / "library";
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    const std::string doc = folder + "1.fc", out = folder + "out.emf";
    std::ofstream(doc, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  std::streamsize(size));
    std::string message;
    const int code = trevix::renderDocFile(doc, out, message);
    if (code != trevix::renderDone && code != trevix::renderDocFailed && code != trevix::renderPictureFailed)
        std::abort();
    return 0;
}
