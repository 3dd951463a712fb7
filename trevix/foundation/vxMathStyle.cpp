#include "trevix/foundation/vxMathStyle.h"

#include "trevix/foundation/vxCharClass.h"

namespace trevix {

namespace {

// plain + i <-> styled + i for i below count.
struct StylePairs {
    uint32_t plain, styled, count;
};

constexpr StylePairs italicBasic[] = {
    {0x0041, 0x1D434, 26}, {0x0061, 0x1D44E, 26}, {0x1D5A0, 0x1D608, 52}, {0x0131, 0x1D6A4, 1}, {0x0237, 0x1D6A5, 1},
    {0x03B1, 0x1D6FC, 25}, {0x2202, 0x1D715, 1},  {0x03F5, 0x1D716, 1},   {0x03D1, 0x1D717, 1}, {0x03F0, 0x1D718, 1},
    {0x03D5, 0x1D719, 1},  {0x03F1, 0x1D71A, 1},  {0x03D6, 0x1D71B, 1},
};

constexpr StylePairs italicFurther[] = {
    {0x1D400, 0x1D468, 52}, {0x1D5D4, 0x1D63C, 52}, {0x0391, 0x1D6E2, 17},  {0x03A3, 0x1D6F4, 7},
    {0x03F4, 0x1D6F3, 1},   {0x2207, 0x1D6FB, 1},   {0x1D6A8, 0x1D71C, 58}, {0x1D756, 0x1D790, 58},
};

constexpr StylePairs bold[] = {
    {0x0041, 0x1D400, 26},  {0x0061, 0x1D41A, 26},  {0x0030, 0x1D7CE, 10},  {0x1D434, 0x1D468, 52},
    {0x1D49C, 0x1D4D0, 52}, {0x1D504, 0x1D56C, 52}, {0x1D5A0, 0x1D5D4, 52}, {0x1D608, 0x1D63C, 52},
    {0x1D7E2, 0x1D7EC, 10}, {0x0391, 0x1D6A8, 17},  {0x03A3, 0x1D6BA, 7},   {0x03F4, 0x1D6B9, 1},
    {0x2207, 0x1D6C1, 1},   {0x03B1, 0x1D6C2, 25},  {0x2202, 0x1D6DB, 1},   {0x03F5, 0x1D6DC, 1},
    {0x03D1, 0x1D6DD, 1},   {0x03F0, 0x1D6DE, 1},   {0x03D5, 0x1D6DF, 1},   {0x03F1, 0x1D6E0, 1},
    {0x03D6, 0x1D6E1, 1},   {0x03DC, 0x1D7CA, 1},   {0x03DD, 0x1D7CB, 1},   {0x1D6E2, 0x1D71C, 58},
};

// Unassigned places of the italic, script and fraktur alphabets and the letterlike symbols that
// stand in for them.
constexpr struct {
    uint32_t hole, letterlike;
} holes[] = {
    {0x1D455, 0x210E}, {0x1D49D, 0x212C}, {0x1D4A0, 0x2130}, {0x1D4A1, 0x2131}, {0x1D4A3, 0x210B}, {0x1D4A4, 0x2110},
    {0x1D4A7, 0x2112}, {0x1D4A8, 0x2133}, {0x1D4AD, 0x211B}, {0x1D4BA, 0x212F}, {0x1D4BC, 0x210A}, {0x1D4C4, 0x2134},
    {0x1D506, 0x212D}, {0x1D50B, 0x210C}, {0x1D50C, 0x2111}, {0x1D515, 0x211C}, {0x1D51D, 0x2128},
};

template <std::size_t N>
bool lookUp(const StylePairs (&table)[N], uint32_t c, bool toStyled, uint32_t& result) {
    for (const StylePairs& p : table) {
        const uint32_t from = toStyled ? p.plain : p.styled;
        if (c >= from && c - from < p.count) {
            result = (toStyled ? p.styled : p.plain) + (c - from);
            return true;
        }
    }
    return false;
}

bool convert(uint32_t c, uint8_t kind, bool basicOnly, uint32_t& result) {
    for (const auto& h : holes) {
        if (c == h.hole) return false;
        if (c == h.letterlike) c = h.hole;
    }
    const bool toStyled = kind == msItalicOn || kind == msBoldOn;
    bool found = false;
    if (kind == msItalicOff || kind == msItalicOn)
        found = lookUp(italicBasic, c, toStyled, result) || (!basicOnly && lookUp(italicFurther, c, toStyled, result));
    else if (kind == msBoldOff || kind == msBoldOn)
        found = !basicOnly && lookUp(bold, c, toStyled, result);
    if (!found) return false;
    for (const auto& h : holes)
        if (result == h.hole) result = h.letterlike;
    return true;
}

uint8_t oppositeKind(uint8_t kind) { return static_cast<uint8_t>(kind ^ 1); }

// The code point at i and the units it takes; a lone surrogate stands for itself.
uint32_t codePointIn(const std::u16string& s, std::size_t i, std::size_t& used) {
    used = 1;
    if (isHighSurrogate(s[i]) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) {
        used = 2;
        return 0x10000 + ((s[i] - 0xD800u) << 10) + (s[i + 1] - 0xDC00u);
    }
    return s[i];
}

}  // namespace

bool mathStyleConvert(uint32_t c, char16_t& first, char16_t& second, uint8_t kind, bool basicOnly) {
    uint32_t r;
    first = second = 0;
    if (!convert(c, kind, basicOnly, r)) return false;
    if (r > 0xFFFF) {
        first = static_cast<char16_t>(0xD800 + ((r - 0x10000) >> 10));
        second = static_cast<char16_t>(0xDC00 + (r & 0x3FF));
    } else {
        first = static_cast<char16_t>(r);
    }
    return true;
}

void mathStyleText(const std::u16string& text, std::u16string& result, uint8_t kind, bool basicOnly) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t used;
    for (std::size_t i = 0; i < text.size(); i += used) {
        char16_t first, second;
        if (mathStyleConvert(codePointIn(text, i, used), first, second, kind, basicOnly)) {
            out.push_back(first);
            if (second != 0) out.push_back(second);
        } else {
            out.append(text, i, used);
        }
    }
    result.swap(out);
}

bool detectMathStyle(const std::u16string& text, uint8_t& kind) {
    std::size_t used;
    uint32_t r;
    for (std::size_t i = 0; i < text.size(); i += used) {
        const uint32_t c = codePointIn(text, i, used);
        if (convert(c, kind, false, r)) return true;
        if (convert(c, oppositeKind(kind), false, r)) {
            kind = oppositeKind(kind);
            return true;
        }
    }
    return false;
}

}  // namespace trevix
