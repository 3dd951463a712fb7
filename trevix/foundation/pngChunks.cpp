#include "trevix/foundation/pngChunks.h"

#include <cstring>

namespace trevix {

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool isLeftOut(const uint8_t* type) {
    return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 ||
           std::memcmp(type, "iTXt", 4) == 0 || std::memcmp(type, "sPLT", 4) == 0;
}

}  // namespace

bool pngBytesToRead(std::span<const uint8_t> file, std::vector<uint8_t>& copy, std::span<const uint8_t>& bytes) {
    bytes = file;
    copy.clear();
    if (file.size() < sizeof pngSignature || std::memcmp(file.data(), pngSignature, sizeof pngSignature) != 0)
        return true;
    // Chunk: length (4), type (4), data (length), CRC (4).
    bool leavesOut = false;
    size_t at = sizeof pngSignature;
    while (at < file.size()) {
        if (file.size() - at < 12) return false;
        const uint32_t length = bigEndian32(file.data() + at);
        if (length > 0x7FFFFFFFu || length > file.size() - at - 12) return false;
        const uint8_t* type = file.data() + at + 4;
        leavesOut = leavesOut || isLeftOut(type);
        at += 12 + size_t(length);
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (!leavesOut) return true;
    copy.reserve(at);
    copy.insert(copy.end(), file.begin(), file.begin() + sizeof pngSignature);
    for (size_t c = sizeof pngSignature; c < at;) {
        const size_t end = c + 12 + bigEndian32(file.data() + c);
        if (!isLeftOut(file.data() + c + 4)) copy.insert(copy.end(), file.begin() + ptrdiff_t(c), file.begin() + ptrdiff_t(end));
        c = end;
    }
    bytes = copy;
    return true;
}

}  // namespace trevix
