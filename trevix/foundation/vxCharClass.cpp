#include "trevix/foundation/vxCharClass.h"

#include "trevix/foundation/vxExceptions.h"

namespace trevix {

namespace {
struct CpRange {
    uint32_t lo, hi;
};

template <std::size_t N>
bool inAny(const CpRange (&ranges)[N], uint32_t cp) {
    for (const CpRange& r : ranges)
        if (cp >= r.lo && cp <= r.hi) return true;
    return false;
}
}  // namespace

bool isCombiningMark(uint32_t cp) {
    static constexpr CpRange marks[] = {
        {0x0300, 0x036F},   {0x0483, 0x0489},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},
        {0x20D0, 0x20FF},   {0x2DE0, 0x2DFF},   {0xFE20, 0xFE2F},   {0x1D167, 0x1D169},
        {0x1D17B, 0x1D182}, {0x1D185, 0x1D18B}, {0x1D1AA, 0x1D1AD}, {0x1D242, 0x1D244},
    };
    return cp >= 0x0300 && inAny(marks, cp);
}

bool isInvisibleFormat(uint32_t cp) {
    static constexpr CpRange formats[] = {
        {0x0009, 0x000A}, {0x000D, 0x000D}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x200B, 0x200F},
        {0x2028, 0x202E}, {0x2060, 0x2064}, {0x206A, 0x206F}, {0xFEFF, 0xFEFF}, {0x1BCA0, 0x1BCA3},
    };
    return inAny(formats, cp);
}

bool isPrivateUse(uint32_t cp) {
    return (cp >= 0xDB80 && cp <= 0xDBFF) || (cp >= 0xE000 && cp <= 0xF8FF) || (cp >= 0xF0000 && cp <= 0x10FFFF);
}

bool isSymbolBlockChar(uint32_t u) {
    static constexpr CpRange blocks[] = {
        {0x2100, 0x214F}, {0x2190, 0x23FF}, {0x2460, 0x27FF}, {0x2900, 0x2BFF}, {0x2E00, 0x2E7F},
    };
    return inAny(blocks, u);
}

uint32_t surrogatesToCodePoint(uint32_t hi, uint32_t lo) {
    if (!isHighSurrogate(hi)) throw TvxException("Invalid highSg");
    if (!isLowSurrogate(lo)) throw TvxException("Invalid LowSg");
    return (hi - 0xD800) * 0x400 + (lo - 0xDC00) + 0x10000;
}

uint32_t codePointAt(uint32_t prev, uint32_t cur, uint32_t next) {
    if (isLowSurrogate(cur)) return isHighSurrogate(prev) ? surrogatesToCodePoint(prev, cur) : cur;
    if (isHighSurrogate(cur) && isLowSurrogate(next)) return surrogatesToCodePoint(cur, next);
    return cur;
}

}  // namespace trevix
