#include "trevix/foundation/vxHash.h"

namespace trevix {

namespace {

uint32_t table[256];
bool tableBuilt = false;

void buildTable() {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    tableBuilt = true;
}

}  // namespace

const uint32_t* crc32Table() {
    if (!tableBuilt) buildTable();
    return table;
}

bool crc32TableBuilt() { return tableBuilt; }

void crc32Start(uint32_t& crc) { crc = 0xFFFFFFFFu; }

uint32_t crc32Update(uint32_t crc, const void* data, size_t count) {
    const uint32_t* t = crc32Table();
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i) crc = (crc >> 8) ^ t[(crc ^ p[i]) & 0xFF];
    return crc;
}

uint32_t crc32(const void* data, size_t count) {
    uint32_t crc;
    crc32Start(crc);
    return ~crc32Update(crc, data, count);
}

}  // namespace trevix
