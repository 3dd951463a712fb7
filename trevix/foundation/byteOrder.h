// Little-endian fields of the stored formats (metafiles, bitmaps, pictures): read from bytes,
// written into bytes or appended to a byte vector, whatever the processor's own byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace trevix {

inline uint16_t readLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int16_t readLeI16(const uint8_t* p) { return int16_t(readLe16(p)); }
inline int32_t readLeI32(const uint8_t* p) { return int32_t(readLe32(p)); }
inline float readLeF32(const uint8_t* p) { return std::bit_cast<float>(readLe32(p)); }

inline void writeLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void writeLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

inline void appendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace trevix
