// Extended-precision elementary functions.
//
// The x87 unit supplies the core instructions (square root, sine and cosine on a reduced argument,
// tangent, arctangent, log2, 2^x - 1, scaling); the code around them does the argument reduction
// and picks a formula per interval so that each function keeps close to full extended precision.
// Where a smooth piece needs a polynomial or rational approximation on a short interval, the C
// library's long double function serves as that approximation.
#include "trevix/foundation/vxMathKernel.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace trevix {

namespace {

// ---- bit access -------------------------------------------------------------------------------

struct ExtBits {
    uint64_t mant;  // significand with its explicit integer bit
    uint16_t signExp;
};

inline ExtBits bitsOf(long double x) {
    ExtBits b;
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &x, sizeof raw);
    std::memcpy(&b.mant, raw, 8);
    std::memcpy(&b.signExp, raw + 8, 2);
    return b;
}

constexpr uint64_t kIntegerBit = 0x8000000000000000ull;

// ---- x87 instructions -------------------------------------------------------------------------

#if defined(__x86_64__) || defined(__i386__)
inline long double x87Sqrt(long double x) {
    long double r;
    asm("fsqrt" : "=t"(r) : "0"(x));
    return r;
}
inline void x87SinCos(long double x, long double& s, long double& c) { asm("fsincos" : "=t"(c), "=u"(s) : "0"(x)); }
inline long double x87Tan(long double x) {
    long double one, t;
    asm("fptan" : "=t"(one), "=u"(t) : "0"(x));
    (void)one;
    return t;
}
// atan(y / x) with the quadrant of (x, y).
inline long double x87Atan2(long double y, long double x) {
    long double r;
    asm("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}
// y * log2(x)
inline long double x87YLog2X(long double y, long double x) {
    long double r;
    asm("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}
// 2^x - 1 for |x| <= 1
inline long double x87Exp2m1(long double x) {
    long double r;
    asm("f2xm1" : "=t"(r) : "0"(x));
    return r;
}
// x * 2^trunc(n)
inline long double x87Scale(long double x, long double n) {
    long double r;
    asm("fscale" : "=t"(r) : "0"(x), "u"(n));
    return r;
}
inline long double x87RoundInt(long double x) {
    long double r;
    asm("frndint" : "=t"(r) : "0"(x));
    return r;
}
inline long double x87Fmod(long double x, long double y) {
    long double r;
    asm("1:\n\t"
        "fprem\n\t"
        "fnstsw %%ax\n\t"
        "testl $0x400, %%eax\n\t"
        "jnz 1b"
        : "=t"(r)
        : "0"(x), "u"(y)
        : "eax", "cc");
    return r;
}
#else
inline long double x87Sqrt(long double x) { return sqrtl(x); }
inline void x87SinCos(long double x, long double& s, long double& c) {
    s = sinl(x);
    c = cosl(x);
}
inline long double x87Tan(long double x) { return tanl(x); }
inline long double x87Atan2(long double y, long double x) { return atan2l(y, x); }
inline long double x87YLog2X(long double y, long double x) { return y * log2l(x); }
inline long double x87Exp2m1(long double x) { return expm1l(x * 0.693147180559945309417232121458176568L); }
inline long double x87Scale(long double x, long double n) {
    return std::isfinite(n) ? scalbnl(x, static_cast<int>(fmaxl(fminl(n, 1e6L), -1e6L)))
                            : (n > 0 ? x * INFINITY : x * 0.0L);
}
inline long double x87RoundInt(long double x) { return rintl(x); }
inline long double x87Fmod(long double x, long double y) { return fmodl(x, y); }
#endif

constexpr long double kLog10of2 = 0.301029995663981195213738894724493027L;
constexpr long double kLnMaxExt = 11356.523406294143949L;  // ln of the largest extended value

// ---- argument reduction -----------------------------------------------------------------------

// Bits of 2/pi: chunk k holds bits 24k+1 .. 24k+24 of the binary expansion.
constexpr int kTwoOverPiChunks = 690;
const uint32_t kTwoOverPi[kTwoOverPiChunks] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163, 0xABDEBB, 0xC561B7,
    0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129, 0xA73EE8, 0x8235F5, 0x2EBB44, 0x84E99C,
    0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C, 0x845F8B, 0xBDF928, 0x3B1FF8, 0x97FFDE, 0x05980F, 0xEF2F11,
    0x8B5A0A, 0x6D1F6D, 0x367ECF, 0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D, 0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7,
    0x8A5292, 0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B, 0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3, 0x91615E,
    0xE61B08, 0x659985, 0x5F14A0, 0x68408D, 0xFFD880, 0x4D7327, 0x310606, 0x1556CA, 0x73A8C9, 0x60E27B, 0xC08C6B,
    0x47C419, 0xC367CD, 0xDCE809, 0x2A8359, 0xC4768B, 0x961CA6, 0xDDAF44, 0xD15719, 0x053EA5, 0xFF0705, 0x3F7E33,
    0xE832C2, 0xDE4F98, 0x327DBB, 0xC33D26, 0xEF6B1E, 0x5EF89F, 0x3A1F35, 0xCAF27F, 0x1D87F1, 0x21907C, 0x7C246A,
    0xFA6ED5, 0x772D30, 0x433B15, 0xC614B5, 0x9D19C3, 0xC2C4AD, 0x414D2C, 0x5D000C, 0x467D86, 0x2D71E3, 0x9AC69B,
    0x006233, 0x7CD2B4, 0x97A7B4, 0xD55537, 0xF63ED7, 0x1810A3, 0xFC764D, 0x2A9D64, 0xABD770, 0xF87C63, 0x57B07A,
    0xE71517, 0x5649C0, 0xD9D63B, 0x3884A7, 0xCB2324, 0x778AD6, 0x23545A, 0xB91F00, 0x1B0AF1, 0xDFCE19, 0xFF319F,
    0x6A1E66, 0x615799, 0x47FBAC, 0xD87F7E, 0xB76522, 0x89E832, 0x60BFE6, 0xCDC4EF, 0x09366C, 0xD43F5D, 0xD7DE16,
    0xDE3B58, 0x929BDE, 0x2822D2, 0xE88628, 0x4D58E2, 0x32CAC6, 0x16E308, 0xCB7DE0, 0x50C017, 0xA71DF3, 0x5BE018,
    0x34132E, 0x621283, 0x014883, 0x5B8EF5, 0x7FB0AD, 0xF2E91E, 0x434A48, 0xD36710, 0xD8DDAA, 0x425FAE, 0xCE616A,
    0xA4280A, 0xB499D3, 0xF2A606, 0x7F775C, 0x83C2A3, 0x883C61, 0x78738A, 0x5A8CAF, 0xBDD76F, 0x63A62D, 0xCBBFF4,
    0xEF818D, 0x67C126, 0x45CA55, 0x36D9CA, 0xD2A828, 0x8D61C2, 0x77C912, 0x142604, 0x9B4612, 0xC459C4, 0x44C5C8,
    0x91B24D, 0xF31700, 0xAD43D4, 0xE54929, 0x10D5FD, 0xFCBE00, 0xCC941E, 0xEECE70, 0xF53E13, 0x80F1EC, 0xC3E7B3,
    0x28F8C7, 0x940593, 0x3E71C1, 0xB3092E, 0xF3450B, 0x9C1288, 0x7B20AB, 0x9FB52E, 0xC29247, 0x2F327B, 0x6D550C,
    0x90A772, 0x1FE76B, 0x96CB31, 0x4A1679, 0xE27941, 0x89DFF4, 0x9794E8, 0x84E6E2, 0x973199, 0x6BED88, 0x365F5F,
    0x0EFDBB, 0xB49A48, 0x6CA467, 0x427271, 0x325D8D, 0xB8159F, 0x09E5BC, 0x25318D, 0x3974F7, 0x1C0530, 0x010C0D,
    0x68084B, 0x58EE2C, 0x90AA47, 0x02E774, 0x24D6BD, 0xA67DF7, 0x72486E, 0xEF169F, 0xA6948E, 0xF691B4, 0x5153D1,
    0xF20ACF, 0x339820, 0x7E4BF5, 0x6863B2, 0x5F3EDD, 0x035D40, 0x7F8985, 0x295255, 0xC06437, 0x10D86D, 0x324832,
    0x754C5B, 0xD4714E, 0x6E5445, 0xC1090B, 0x69F52A, 0xD56614, 0x9D0727, 0x50045D, 0xDB3BB4, 0xC576EA, 0x17F987,
    0x7D6B49, 0xBA271D, 0x296996, 0xACCCC6, 0x5414AD, 0x6AE290, 0x89D988, 0x50722C, 0xBEA404, 0x940777, 0x7030F3,
    0x27FC00, 0xA871EA, 0x49C266, 0x3DE064, 0x83DD97, 0x973FA3, 0xFD9443, 0x8C860D, 0xDE4131, 0x9D3992, 0x8C70DD,
    0xE7B717, 0x3BDF08, 0x2B3715, 0xA0805C, 0x93805A, 0x921110, 0xD8E80F, 0xAF806C, 0x4BFFDB, 0x0F9038, 0x761859,
    0x15A562, 0xBBCB61, 0xB989C7, 0xBD4010, 0x04F2D2, 0x277549, 0xF6B6EB, 0xBB22DB, 0xAA140A, 0x2F2689, 0x768364,
    0x333B09, 0x1A940E, 0xAA3A51, 0xC2A31D, 0xAEEDAF, 0x12265C, 0x4DC26D, 0x9C7A2D, 0x9756C0, 0x833F03, 0xF6F009,
    0x8C402B, 0x99316D, 0x07B439, 0x15200C, 0x5BC3D8, 0xC492F5, 0x4BADC6, 0xA5CA4E, 0xCD37A7, 0x36A9E6, 0x9492AB,
    0x6842DD, 0xDE6319, 0xEF8C76, 0x528B68, 0x37DBFC, 0xABA1AE, 0x3115DF, 0xA1AE00, 0xDAFB0C, 0x664D64, 0xB705ED,
    0x306529, 0xBF5657, 0x3AFF47, 0xB9F96A, 0xF3BE75, 0xDF9328, 0x3080AB, 0xF68C66, 0x15CB04, 0x0622FA, 0x1DE4D9,
    0xA4B33D, 0x8F1B57, 0x09CD36, 0xE9424E, 0xA4BE13, 0xB52333, 0x1AAAF0, 0xA8654F, 0xA5C1D2, 0x0F3F0B, 0xCD785B,
    0x76F923, 0x048B7B, 0x721789, 0x53A6C6, 0xE26E6F, 0x00EBEF, 0x584A9B, 0xB7DAC4, 0xBA66AA, 0xCFCF76, 0x1D02D1,
    0x2DF1B1, 0xC1998C, 0x77ADC3, 0xDA4886, 0xA05DF7, 0xF480C6, 0x2FF0AC, 0x9AECDD, 0xBC5C3F, 0x6DDED0, 0x1FC790,
    0xB6DB2A, 0x3A25A3, 0x9AAF00, 0x9353AD, 0x0457B6, 0xB42D29, 0x7E804B, 0xA707DA, 0x0EAA76, 0xA1597B, 0x2A1216,
    0x2DB7DC, 0xFDE5FA, 0xFEDB89, 0xFDBE89, 0x6C76E4, 0xFCA906, 0x70803E, 0x156E85, 0xFF87FD, 0x073E28, 0x336761,
    0x86182A, 0xEABD4D, 0xAFE7B3, 0x6E6D8F, 0x396795, 0x5BBF31, 0x48D784, 0x16DF30, 0x432DC7, 0x356125, 0xCE70C9,
    0xB8CB30, 0xFD6CBF, 0xA200A4, 0xE46C05, 0xA0DD5A, 0x476F21, 0xD21262, 0x845CB9, 0x496170, 0xE0566B, 0x015299,
    0x375550, 0xB7D51E, 0xC4F133, 0x5F6E13, 0xE4305D, 0xA92E85, 0xC3B21D, 0x3632A1, 0xA4B708, 0xD4B1EA, 0x21F716,
    0xE4698F, 0x77FF27, 0x80030C, 0x2D408D, 0xA0CD4F, 0x99A520, 0xD3A2B3, 0x0A5D2F, 0x42F9B4, 0xCBDA11, 0xD0BE7D,
    0xC1DB9B, 0xBD17AB, 0x81A2CA, 0x5C6A08, 0x17552E, 0x550027, 0xF0147F, 0x8607E1, 0x640B14, 0x8D4196, 0xDEBE87,
    0x2AFDDA, 0xB6256B, 0x34897B, 0xFEF305, 0x9EBFB9, 0x4F6A68, 0xA82A4A, 0x5AC44F, 0xBCF82D, 0x985AD7, 0x95C7F4,
    0x8D4D0D, 0xA63A20, 0x5F57A4, 0xB13F14, 0x953880, 0x0120CC, 0x86DD71, 0xB6DEC9, 0xF560BF, 0x11654D, 0x6B0701,
    0xACB08C, 0xD0C0B2, 0x485551, 0x0EFB1E, 0xC37295, 0x3B06A3, 0x3540C0, 0x7BDC06, 0xCC45E0, 0xFA294E, 0xC8CAD6,
    0x41F3E8, 0xDE647C, 0xD8649B, 0x31BED9, 0xC397A4, 0xD45877, 0xC5E369, 0x13DAF0, 0x3C3ABA, 0x461846, 0x5F7555,
    0xF5BDD2, 0xC6926E, 0x5D2EAC, 0xED440E, 0x423E1C, 0x87C461, 0xE9FD29, 0xF3D6E7, 0xCA7C22, 0x35916F, 0xC5E008,
    0x8DD7FF, 0xE26A6E, 0xC6FDB0, 0xC10893, 0x745D7C, 0xB2AD6B, 0x9D6ECD, 0x7B723E, 0x6A11C6, 0xA9CFF7, 0xDF7329,
    0xBAC9B5, 0x5100B7, 0x0DB2E2, 0x24BA74, 0x607DE5, 0x8AD874, 0x2C150D, 0x0C1881, 0x94667E, 0x162901, 0x767A9F,
    0xBEFDFD, 0xEF4556, 0x367ED9, 0x13D9EC, 0xB9BA8B, 0xFC97C4, 0x27A831, 0xC36EF1, 0x36C594, 0x56A8D8, 0xB5A8B4,
    0x0ECCCF, 0x2D8912, 0x34576F, 0x89562C, 0xE3CE99, 0xB920D6, 0xAA5E6B, 0x9C2A3E, 0xCC5F11, 0x4A0BFD, 0xFBF4E1,
    0x6D3B8E, 0x2C86E2, 0x84D4E9, 0xA9B4FC, 0xD1EEEF, 0xC9352E, 0x61392F, 0x442138, 0xC8D91B, 0x0AFC81, 0x6A4AFB,
    0xD81C2F, 0x84B453, 0x8C994E, 0xCC2254, 0xDC552A, 0xD6C6C0, 0x96190B, 0xB8701A, 0x649569, 0x605A26, 0xEE523F,
    0x0F117F, 0x11B5F4, 0xF5CBFC, 0x2DBC34, 0xEEBC34, 0xCC5DE8, 0x605EDD, 0x9B8E67, 0xEF3392, 0xB817C9, 0x9B5861,
    0xBC57E1, 0xC68351, 0x103ED8, 0x4871DD, 0xDD1C2D, 0xA118AF, 0x462C21, 0xD7F359, 0x987AD9, 0xC0549E, 0xFA864F,
    0xFC0656, 0xAE79E5, 0x362289, 0x22AD38, 0xDC9367, 0xAAE855, 0x382682, 0x9BE7CA, 0xA40D51, 0xB13399, 0x0ED7A9,
    0x480569, 0xF0B265, 0xA7887F, 0x974C88, 0x36D1F9, 0xB39221, 0x4A827B, 0x21CF98, 0xDC9F40, 0x5547DC, 0x3A74E1,
    0x42EB67, 0xDF9DFE, 0x5FD45E, 0xA4677B, 0x7AACBA, 0xA2F655, 0x23882B, 0x55BA41, 0x086E59, 0x862A21, 0x834739,
    0xE6E389, 0xD49EE5, 0x40FB49, 0xE956FF, 0xCA0F1C, 0x8A59C5, 0x2BFA94, 0xC5C1D3, 0xCFC50F, 0xAE5ADB, 0x86C547,
    0x624385, 0x3B8621, 0x94792C, 0x876110, 0x7B4C2A, 0x1A2C80, 0x12BF43, 0x902688, 0x893C78, 0xE4C4A8, 0x7BDBE5,
    0xC23AC4, 0xEAF426, 0x8A67F7, 0xBF920D, 0x2BA365, 0xB1933D, 0x0B7CBD, 0xDC51A4, 0x63DD27, 0xDDE169, 0x19949A,
    0x9529A8, 0x28CE68, 0xB4ED09, 0x209F44, 0xCA984E, 0x638270, 0x237C7E, 0x32B90F, 0x8EF5A7, 0xE75614, 0x08F121,
    0x2A9DB5, 0x4D7E6F, 0x5119A5, 0xABF9B5, 0xD6DF82, 0x61DD96, 0x023616, 0x9F3AC4, 0xA1A283, 0x6DED72, 0x7A8D39,
    0xA9B882, 0x5C326B, 0x5B2746, 0xED3400, 0x7700D2, 0x55F4FC, 0x4D5901, 0x8071E0,
};

// pi/4 in three parts: the first two have few enough bits that y * part is exact.
constexpr long double kPio4P1 = 0.7853981554508209228515625L;
constexpr long double kPio4P2 = 7.94662735614792836713604629e-9L;
constexpr long double kPio4P3 = 3.061616997868382943e-17L;
// pi/2 as an extended value and the rest.
constexpr long double kPio2Hi = 0xC90FDAA22168C235p-63L;
constexpr long double kPio2Lo = -0xECE675D1FC8F8CBBp-129L;

// 64 bits of 2/pi starting at bit pos (bit i has the weight 2^-i), most significant first.
uint64_t twoOverPiBits(int64_t pos) {
    uint64_t r = 0;
    for (int j = 0; j < 64; ++j) {
        const int64_t i = pos + j - 1;
        uint64_t bit = 0;
        if (i >= 0 && i < int64_t(kTwoOverPiChunks) * 24) bit = (kTwoOverPi[i / 24] >> (23 - i % 24)) & 1u;
        r = (r << 1) | bit;
    }
    return r;
}

// 64 bits of a little-endian multi-limb number starting at bit pos (bits pos .. pos + 63);
// bits outside the number are 0.
uint64_t limbBits(const uint64_t* n, int limbs, int64_t pos) {
    uint64_t r = 0;
    for (int j = 0; j < 64; ++j) {
        const int64_t i = pos + j;
        if (i >= 0 && i < int64_t(limbs) * 64 && ((n[i / 64] >> (i % 64)) & 1u)) r |= uint64_t(1) << j;
    }
    return r;
}

// Reduction with the bits of 2/pi for any finite |x| >= pi/4: x * 2/pi is split into its nearest
// integer (modulo 8) and a fraction in [-1/2, 1/2], computed in exact integer arithmetic from the
// 64-bit significand and a 256-bit window of 2/pi.
void reduceLarge(long double x, long double& r, long double& rTail, int32_t& q) {
    const ExtBits b = bitsOf(x);
    const bool negative = (b.signExp & 0x8000) != 0;
    const int64_t e = int64_t(b.signExp & 0x7FFF) - 16383 - 63;  // |x| = mant * 2^e
    const uint64_t mant = b.mant;

    // Terms of 2/pi with weight 2^-i for i <= e - 3 give multiples of 8: start past them.
    const int64_t i0 = e - 2 > 1 ? e - 2 : 1;
    uint64_t w[4];
    for (int j = 0; j < 4; ++j) w[3 - j] = twoOverPiBits(i0 + 64 * j);

    // p = mant * w, 320 bits; x * 2/pi (window part) = p / 2^s.
    uint64_t p[5] = {};
    unsigned __int128 carry = 0;
    for (int j = 0; j < 4; ++j) {
        const unsigned __int128 t = (unsigned __int128)mant * w[j] + carry;
        p[j] = uint64_t(t);
        carry = t >> 64;
    }
    p[4] = uint64_t(carry);
    const int64_t s = i0 + 255 - e;

    uint32_t quadrant = uint32_t(limbBits(p, 5, s) & 7u);
    uint64_t f[4];
    for (int j = 0; j < 4; ++j) f[j] = limbBits(p, 5, s - 256 + 64 * j);

    bool fracNegative = false;
    if (f[3] >> 63) {  // fraction >= 1/2: round up and take 1 - fraction
        quadrant = (quadrant + 1) & 7u;
        fracNegative = true;
        unsigned __int128 c = 1;
        for (int j = 0; j < 4; ++j) {
            const unsigned __int128 t = (unsigned __int128)(~f[j]) + c;
            f[j] = uint64_t(t);
            c = t >> 64;
        }
    }

    int lead = -1;
    for (int j = 3; j >= 0 && lead < 0; --j)
        if (f[j]) lead = j * 64 + 63 - __builtin_clzll(f[j]);
    long double hi = 0, lo = 0;
    if (lead >= 0) {
        const uint64_t fh = limbBits(f, 4, lead - 63);
        const uint64_t fl = limbBits(f, 4, lead - 127);
        const long double fracHi = ldexpl((long double)fh, lead - 63 - 256);
        const long double fracLo = ldexpl((long double)fl, lead - 127 - 256);
        // (fracHi + fracLo) * pi/2 with the rounding error of the main product kept in the tail
        const long double prod = fracHi * kPio2Hi;
        const long double err = fmal(fracHi, kPio2Hi, -prod);
        const long double c = err + (fracHi * kPio2Lo + fracLo * kPio2Hi);
        hi = prod + c;
        lo = c - (hi - prod);
    }
    if (fracNegative) {
        hi = -hi;
        lo = -lo;
    }
    if (negative) {
        hi = -hi;
        lo = -lo;
        quadrant = (8u - quadrant) & 7u;
    }
    r = hi;
    rTail = lo;
    q = int32_t(quadrant);
}

}  // namespace

void kReduceQuadrant(long double x, long double& r, long double& rTail, int32_t& q) {
    rTail = 0;
    q = 0;
    if (kIsNaNorInf(x)) {
        r = x - x;  // NaN
        return;
    }
    const long double ax = fabsl(x);
    if (ax < kPiOver4) {
        r = x;
        return;
    }
    if (ax <= 0x1p39L) {
        long double y = kFloor(x / kPiOver4);
        long double j = y - 16 * kFloor(y / 16);
        int64_t jj = int64_t(j);
        if (jj & 1) {
            ++jj;
            y += 1;
        }
        r = ((x - y * kPio4P1) - y * kPio4P2) - y * kPio4P3;
        q = int32_t((jj / 2) & 7);
        if (fabsl(r) > 0x1p-24L) return;
    }
    reduceLarge(x, r, rTail, q);
}

// ---- integer and fractional parts -------------------------------------------------------------

long double kTrunc(long double x) { return truncl(x); }

long double kFrac(long double x) { return x - kTrunc(x); }

long double kFloor(long double x) {
    const long double t = kTrunc(x);
    return (x < 0 && t != x) ? t - 1 : t;
}

// ---- roots, exponentials, logarithms ----------------------------------------------------------

long double kSqrt(long double x) { return x87Sqrt(x); }

long double kExp(long double x) {
    if (kIsNaNorInf(x)) return kIsNaN(x) ? x : (x > 0 ? x : 0.0L);
    constexpr long double ln2High = 0.6931471803691238;  // double constants: k * high is exact
    constexpr long double ln2Low = 1.9082149292705877e-10;
    const long double k = x87RoundInt(x * kLog2e);
    const long double r = ((x - k * ln2High) - k * ln2Low) * kLog2e;
    long double f;
    if (fabsl(r) <= 1) {
        f = x87Exp2m1(r);
    } else if (fabsl(k) >= 24576) {
        f = 0;  // the scaling alone gives infinity or 0
    } else {
        const long double t = x87Exp2m1(r / 2);
        f = t * (t + 2);
    }
    return x87Scale(f + 1, k);
}

long double kExp2(long double x) {
    if (kIsNaNorInf(x)) return kIsNaN(x) ? x : (x > 0 ? x : 0.0L);
    const long double n = x87RoundInt(x);
    return x87Scale(x87Exp2m1(x - n) + 1, n);
}

long double kLn(long double x) { return x87YLog2X(kLn2, x); }
long double kLog10(long double x) { return x87YLog2X(kLog10of2, x); }
long double kLog2(long double x) { return x87YLog2X(1.0L, x); }
long double kLogN(long double base, long double x) { return kLog2(x) / kLog2(base); }

long double kLnXp1(long double x) {
    if (x >= 4) return kLn(1 + x);
    if (x >= -0.25L && x <= 0.375L) return log1pl(x);
    const long double a = 1 + x;
    if (a == 1) return x;
    return kLn(a) + (x - (a - 1)) / a;
}

long double kCbrt(long double x) {
    if (kIsNaNorInf(x) || x == 0 || x == 1 || x == -1) return x;
    long double c = kCopySign(x, kExp2(kLog2(fabsl(x)) / 3));
    c = c - (c - x / (c * c)) / 3;
    return c;
}

long double kIntPower(int32_t n, long double x) {
    uint64_t m = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
    long double result = 1, base = x;
    while (m) {
        if (m & 1) result *= base;
        m >>= 1;
        if (m) base *= base;
    }
    return n < 0 ? 1 / result : result;
}

long double kNthRoot(int32_t n, long double x) {
    if (n < 0) {
        // |n| of the smallest int32 does not fit: its root is that of the halved degree, squared back.
        if (n == INT32_MIN) return 1 / kNthRoot(1073741824, kNthRoot(2, x));
        return 1 / kNthRoot(-n, x);
    }
    switch (n) {
        case 0: {
            volatile long double zero = 0;
            return 1 / zero;
        }
        case 1: return x;
        case 2: return kSqrt(x);
        case 3: return kCbrt(x);
        default: break;
    }
    if (x == 0) return 0;
    const long double radicand = (n & 1) ? fabsl(x) : x;
    long double c = kCopySign(x, kExp2(kLog2(radicand) / n));
    if (kIsNaNorInf(c)) return c;  // the Newton step would turn an infinite root into NaN
    c = c - (c - x / kIntPower(n - 1, c)) / n;
    return c;
}

long double kPower(long double x, long double y) {
    if (y == 0 || x == 1) return 1;
    const bool integral = kTrunc(y) == y;
    if (integral && fabsl(y) <= 2048) {
        const int32_t w = kIlogb(x);
        if ((std::abs(int64_t(w)) + 1) * fabsl(y) < 16382) return kIntPower(int32_t(y), x);
    }
    if (x < 0) {  // only with an integral y: the sign follows its parity
        const long double r = powl(-x, y);
        return fmodl(y, 2) != 0 ? -r : r;
    }
    return powl(x, y);
}

long double kLdexp(int32_t n, long double x) { return x87Scale(x, (long double)n); }

long double kFmod(long double x, long double y) { return x87Fmod(x, y); }

// ---- trigonometric ----------------------------------------------------------------------------

long double kSin(long double x) {
    long double r, t;
    int32_t q;
    kReduceQuadrant(x, r, t, q);
    long double s, c;
    x87SinCos(r, s, c);
    switch (q & 3) {
        case 0: return s + c * t;
        case 1: return c - s * t;
        case 2: return -(s + c * t);
        default: return -(c - s * t);
    }
}

long double kCos(long double x) {
    long double r, t;
    int32_t q;
    kReduceQuadrant(x, r, t, q);
    long double s, c;
    x87SinCos(r, s, c);
    switch (q & 3) {
        case 0: return c - s * t;
        case 1: return -(s + c * t);
        case 2: return -(c - s * t);
        default: return s + c * t;
    }
}

namespace {
// tan of the reduced argument r + t
long double reducedTan(long double r, long double t) {
    const long double tr = x87Tan(r);
    return tr + (1 + tr * tr) * t;
}
}  // namespace

long double kTan(long double x) {
    long double r, t;
    int32_t q;
    kReduceQuadrant(x, r, t, q);
    const long double tr = reducedTan(r, t);
    return (q & 1) ? -1 / tr : tr;
}

long double kCot(long double x) {
    long double r, t;
    int32_t q;
    kReduceQuadrant(x, r, t, q);
    const long double tr = reducedTan(r, t);
    return (q & 1) ? -tr : 1 / tr;
}

long double kSec(long double x) { return 1 / kCos(x); }
long double kCsc(long double x) { return 1 / kSin(x); }

long double kAtan(long double x) { return x87Atan2(x, 1.0L); }
long double kAtan2(long double y, long double x) { return x87Atan2(y, x); }

long double kAsin(long double x) { return kAtan2(x, kSqrt((1 - x) * (1 + x))); }

long double kAcos(long double x) {
    if (x == 1) return 0;
    if (x == -1) return kPi;
    return kAtan2(kSqrt((1 - x) * (1 + x)), x);
}

long double kAcot(long double x) {
    if (fabsl(x) <= 1e-20L) return x >= 0 ? kPiOver2 : -kPiOver2;
    return kAtan(1 / x);
}

long double kAsec(long double x) {
    if (fabsl(x) < 5e9L) {
        const long double b = kAtan(kSqrt((x - 1) * (x + 1)));
        return x > 0 ? b : kPi - b;
    }
    return kPiOver2 - 1 / x;
}

long double kAcsc(long double x) {
    const long double a = fabsl(x);
    long double r;
    if (a < 1e10L) {
        const long double d = a <= 2 ? (a - 1) + a * (a - 1) : x * x - 1;
        r = kAtan2(1, kSqrt(d));
    } else {
        r = 1 / a;
    }
    return kCopySign(x, r);
}

// ---- hyperbolic -------------------------------------------------------------------------------

long double kSinh(long double x) {
    const long double a = fabsl(x);
    long double r;
    if (a < 1) {
        if (a <= 2.3e-10L) return x;
        r = sinhl(a);
    } else if (a <= 23) {
        const long double e = kExp(a);
        r = (e - 1 / e) / 2;
    } else if (a >= kLnMaxExt) {
        r = kExp(a - kLn2);
    } else {
        r = kExp(a) / 2;
    }
    return kCopySign(x, r);
}

long double kCoshm1(long double x) {
    if (fabsl(x) > 1) return kCosh(x) - 1;
    const long double t = x * x;
    if (t < 0x1p-63L) return t / 2;
    const long double s = sinhl(x / 2);
    return 2 * s * s;
}

long double kCosh(long double x) {
    const long double a = fabsl(x);
    if (a <= 1) return kCoshm1(x) + 1;
    if (a <= 23) {
        const long double e = kExp(a);
        return (e + 1 / e) / 2;
    }
    if (a >= kLnMaxExt) return kExp(a - kLn2);
    return kExp(a) / 2;
}

long double kTanh(long double x) {
    const long double a = fabsl(x);
    if (a > 23) return kCopySign(x, 1.0L);
    if (a < 0.625L) {
        if (a <= 1.5e-5L) return x - x * x * x / 3;
        return tanhl(x);
    }
    const long double c = kExp(2 * a) + 1;
    return x > 0 ? 1 - 2 / c : 2 / c - 1;
}

long double kCoth(long double x) { return 1 / kTanh(x); }

long double kSech(long double x) { return fabsl(x) > kLnMaxExt ? 0.0L : 1 / kCosh(x); }

long double kCsch(long double x) { return fabsl(x) > kLnMaxExt ? 0.0L : 1 / kSinh(x); }

long double kAsinh(long double x) {
    const long double a = fabsl(x);
    long double r;
    if (a > 1) {
        if (a < 4.3e9L)
            r = kLn(a + kSqrt(x * x + 1));
        else if (a <= 5.9e4931L)
            r = kLn(2 * a);
        else
            r = kLn(a) + kLn2;
    } else if (a < 0x1p-32L) {
        return x;
    } else {
        r = asinhl(a);
    }
    return kCopySign(x, r);
}

long double kAcosh1p(long double x) {
    const long double a = kSqrt(2 * x + x * x);
    const long double b = x + a + 1;
    if (b == 1) return x + a;
    return kLn(b) + (x + a - (b - 1)) / b;
}

long double kAcosh(long double x) {
    if (x == 1) return 0;
    if (x <= 2) return kAcosh1p(x - 1);
    if (x <= 1e10L) return kLn(2 * x - 1 / (x + kSqrt(x * x - 1)));
    return kLn(x) + kLn2;
}

long double kAtanh(long double x) {
    const long double a = fabsl(x);
    if (a < 2.3e-10L) return x;
    long double r;
    if (a < 0.75L)
        r = (kLnXp1(a) - kLnXp1(-a)) / 2;
    else
        r = kLn((1 + a) / (1 - a)) / 2;
    return kCopySign(x, r);
}

long double kAcoth(long double x) {
    const long double a = fabsl(x);
    long double r;
    if (a < 32)
        r = kLnXp1(2 / (a - 1)) / 2;
    else
        r = -kLnXp1(-2 / (a + 1)) / 2;
    return kCopySign(x, r);
}

long double kAsech(long double x) {
    if (1 - x == 0) return 0;
    if (x > 1e-10L) return kAcosh1p((1 - x) / x);
    return -kLn(x / 2);
}

long double kAcsch(long double x) {
    const long double a = fabsl(x);
    if (a > 1) return kAsinh(1 / x);
    if (a <= 5e-10L) return kCopySign(x, -kLn(a / 2));
    return kCopySign(x, kLnXp1(kSqrt(x * x + 1)) - kLn(a));
}

// ---- bit-level helpers ------------------------------------------------------------------------

long double kCopySign(long double x, long double y) { return copysignl(y, x); }

long double kFrexp(long double x, int32_t& e) {
    e = 0;
    ExtBits b = bitsOf(x);
    const int exp = b.signExp & 0x7FFF;
    if (x == 0 || exp == 0x7FFF) return x;
    if (exp == 0) {  // subnormal: bring it into the normal range first
        x *= 0x1p64L;
        e = -64;
        b = bitsOf(x);
    }
    e += int32_t(b.signExp & 0x7FFF) - 16382;
    return kFromBits(b.mant, uint16_t((b.signExp & 0x8000) | 16382));
}

long double kFromBits(uint64_t significand, uint16_t signExp) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signExp, 2);
    long double x;
    std::memcpy(&x, raw, sizeof x);
    return x;
}

int32_t kIlogb(long double x) {
    const ExtBits b = bitsOf(x);
    const int exp = b.signExp & 0x7FFF;
    if (exp == 0x7FFF) return 2147483647;
    if (exp == 0) {
        if (b.mant == 0) return -2147483647;
        return -16382 - __builtin_clzll(b.mant);
    }
    return exp - 16383;
}

bool kIsNaNorInf(long double x) { return (bitsOf(x).signExp & 0x7FFF) == 0x7FFF; }

bool kIsNaNorInf(double x) {
    uint64_t u;
    std::memcpy(&u, &x, 8);
    return ((u >> 52) & 0x7FF) == 0x7FF;
}

bool kIsNaN(long double x) {
    const ExtBits b = bitsOf(x);
    return (b.signExp & 0x7FFF) == 0x7FFF && b.mant != kIntegerBit;
}

bool kIsNaN(double x) {
    uint64_t u;
    std::memcpy(&u, &x, 8);
    return ((u >> 52) & 0x7FF) == 0x7FF && (u & 0xFFFFFFFFFFFFFull) != 0;
}

bool kIsInf(long double x) {
    const ExtBits b = bitsOf(x);
    return (b.signExp & 0x7FFF) == 0x7FFF && b.mant == kIntegerBit;
}

bool kIsInf(double x) {
    uint64_t u;
    std::memcpy(&u, &x, 8);
    return ((u >> 52) & 0x7FF) == 0x7FF && (u & 0xFFFFFFFFFFFFFull) == 0;
}

int32_t kSign(long double x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

double kToDouble(long double x) {
    if (x > DBL_MAX) return HUGE_VAL;
    if (x < -DBL_MAX) return -HUGE_VAL;
    return double(x);
}

// ---- series -----------------------------------------------------------------------------------

long double kPoly(const long double* coefficients, int32_t degree, int32_t n, long double x) {
    const int32_t terms = degree + 1 < n ? degree + 1 : n;
    if (terms < 1) return 0;
    long double r = coefficients[terms - 1];
    for (int32_t i = terms - 2; i >= 0; --i) r = r * x + coefficients[i];
    return r;
}

long double kCheb(const long double* coefficients, int32_t degree, int32_t n, long double x) {
    const int32_t terms = degree + 1 < n ? degree + 1 : n;
    long double b0 = 0, b1 = 0, b2 = 0;
    const long double twoX = 2 * x;
    for (int32_t i = terms - 1; i >= 0; --i) {
        b2 = b1;
        b1 = b0;
        b0 = twoX * b1 - b2 + coefficients[i];
    }
    return (b0 - b2) / 2;
}

}  // namespace trevix
