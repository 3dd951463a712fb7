// The character names file read at start-up: any bytes as "ucCharNames.txt" give a table (whole
// or cut at a line that does not parse) or none, never a crash, and every name can be asked for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "trevix/core/charNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzzCharNames" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   std::streamsize(size));
    trevix::loadCharNamesFile(path);
    for (uint32_t c : {0x20u, 0x41u, 0xFFFFu, 0x10000u, 0x1FFFFu, 0x20000u}) (void)trevix::ucCharName(c);
    (void)trevix::ucCharNameUtf16(0xDC00D800u);
    trevix::freeCharNames();
    return 0;
}
