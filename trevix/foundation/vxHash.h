// CRC-32 of byte ranges (the IEEE 802.3 checksum, reflected, polynomial $EDB88320).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trevix {

// The 256-entry table, built on first use. Code that indexes the table itself tests
// crc32TableBuilt() and calls crc32Table() first.
const uint32_t* crc32Table();
bool crc32TableBuilt();

void crc32Start(uint32_t& crc);  // $FFFFFFFF
uint32_t crc32Update(uint32_t crc, const void* data, size_t count);
// The finished checksum of one range: start, update, complement. crc32("abc") = $352441C2.
uint32_t crc32(const void* data, size_t count);

}  // namespace trevix
