#include "trevix/foundation/vxRoundedTrig.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace trevix {

namespace {

// A value to about 117 bits: an extended part and a double remainder.
struct Tsplit {
    long double hi;
    double lo;
};

// atan(i / 32), i = 0..32.
constexpr Tsplit atanTable[33] = {
    {0.0L, 0.0},
    {0x1.ffd55bba97624a84p-6L, 0x1.de75ddb76a319p-71},
    {0x1.ff55bb72cfde9c6ep-5L, -0x1.a6c3691f8e8f9p-71},
    {0x1.7ee182602f10e8c2p-4L, -0x1.b2a6061ecc1f2p-69},
    {0x1.fd5ba9aac2f6dc66p-4L, -0x1.bb433b060bbb9p-70},
    {0x1.3d6eee8c6626c586p-3L, 0x1.1d8674940d840p-68},
    {0x1.7b97b4bce5b02268p-3L, 0x1.ec2d3e207271dp-68},
    {0x1.b90d7529260a2046p-3L, -0x1.3bcb47c6955a2p-71},
    {0x1.f5b75f92c80dd62ap-3L, 0x1.b71e7bd7de886p-68},
    {0x1.18bf5a30bf178262p-2L, -0x1.adc5ba7203bebp-68},
    {0x1.362773707ebcbcd4p-2L, -0x1.d2a25b396c286p-68},
    {0x1.530ad9951cd49db6p-2L, -0x1.9920221020986p-67},
    {0x1.6f61941e4def08e8p-2L, -0x1.d5737b748c06fp-67},
    {0x1.8b24d394a1b256dcp-2L, -0x1.7a2e45b82bd76p-67},
    {0x1.a64eec3cc23fcb6cp-2L, 0x1.09f257a40079cp-67},
    {0x1.c0db4c94ec9ef8d0p-2L, -0x1.ce70934c339a4p-68},
    {0x1.dac670561bb4f68ap-2L, 0x1.bf9117b2f0ea3p-67},
    {0x1.f40dd0b541417cb8p-2L, 0x1.9b48f1f57723bp-67},
    {0x1.0657e94db30cfc54p-1L, 0x1.2da8272d86945p-66},
    {0x1.1255d9bfbd2a8f6ap-1L, 0x1.288f1f88e5696p-69},
    {0x1.1e00babdefeb3f36p-1L, 0x1.720d78599710ep-66},
    {0x1.2958e59308e30decp-1L, 0x1.8c4f393f78a33p-68},
    {0x1.345f01cce37bb440p-1L, 0x1.089be388813fdp-66},
    {0x1.3f13fb89e96f43dap-1L, -0x1.d2db66ec3e3f9p-70},
    {0x1.4978fa3269ee1248p-1L, 0x1.9a87f2a457dadp-68},
    {0x1.538f57b89061eb92p-1L, -0x1.ba55ed29061b3p-66},
    {0x1.5d58987169b18100p-1L, 0x1.4725e2f3e5207p-68},
    {0x1.66d663923e086d22p-1L, 0x1.640505d1118bep-66},
    {0x1.700a7c5784633ce8p-1L, -0x1.a692d56f7addep-67},
    {0x1.78f6bbd5d315e502p-1L, -0x1.5f767fc8bf827p-67},
    {0x1.819d0b7158a4cc82p-1L, -0x1.d88a74ee45b41p-66},
    {0x1.89ff5ff57f1f7aaap-1L, -0x1.cd2f0bbd0d87fp-66},
    {0x1.921fb54442d1846ap-1L, -0x1.d9cceba3f91f2p-67},
};

struct TsinCos {
    long double sinHi;
    double sinLo;
    long double cosHi;
    double cosLo;
};

// sin and cos of j / 64, j = 0..51 (beyond pi/4).
constexpr TsinCos sinCosTable[52] = {
    {0.0L, 0.0, 0x1.0000000000000000p0L, 0x0.0p+0},
    {0x1.fffaaaaeeeed4ed6p-7L, -0x1.6c7353e0eec23p-72, 0x1.fff000155549f4a2p-1L, 0x1.14501d2f79ab4p-66},
    {0x1.ffeaaaeeee86e8cap-6L, 0x1.fc826eda8f233p-71, 0x1.ffc00155527d2b12p-1L, 0x1.5db693b25251cp-66},
    {0x1.7fdc01032fba8a9ap-5L, -0x1.bdf46e99799dcp-71, 0x1.ff7006bfdf99eceap-1L, -0x1.dab03246af5f4p-67},
    {0x1.ffaaaeeed4edab4cp-5L, -0x1.6d32684b695aap-71, 0x1.ff0015549f4d34cap-1L, 0x1.c3dcca1378857p-70},
    {0x1.3facb12d1755a9b8p-4L, -0x1.915299468b61dp-70, 0x1.fe7034129ef6ee34p-1L, 0x1.79906d20d2f82p-70},
    {0x1.7f701032550e41b0p-4L, -0x1.e973ffd7f2f80p-71, 0x1.fdc06bf7e6b9b4c6p-1L, 0x1.02b535f8db594p-67},
    {0x1.bf1b78568391d7a4p-4L, 0x1.841dea4cc7ca5p-70, 0x1.fcf0c800e99b11eap-1L, 0x1.ebc368c35611bp-68},
    {0x1.feaaeee86ee35ca0p-4L, 0x1.a6a19c87e27e1p-70, 0x1.fc015527d5bd36dap-1L, 0x1.e6a129df6f18dp-68},
    {0x1.1f0d3d7afceaea44p-3L, 0x1.abd9a2596d28cp-71, 0x1.faf22263c4bd2f56p-1L, 0x1.531ecc5d8974bp-66},
    {0x1.3eb312c5d66cb520p-3L, -0x1.4cca4c9a3782ap-68, 0x1.f9c340a7cc428716p-1L, 0x1.b5831dba31170p-66},
    {0x1.5e44fcfa126f2a42p-3L, 0x1.de7ce03b25149p-68, 0x1.f874c2e1eecf58e6p-1L, 0x1.758f666a750e8p-66},
    {0x1.7dc102fbaf2b515ap-3L, 0x1.6a1c4792f8562p-68, 0x1.f706bdf9ece1ba5ap-1L, -0x1.90186db968116p-68},
    {0x1.9d252d0cec312338p-3L, 0x1.0f602c44df4fap-68, 0x1.f57948cff67971e4p-1L, -0x1.7cb07f138ae63p-67},
    {0x1.bc6f84edc6199670p-3L, 0x1.a56a7b0cab05dp-69, 0x1.f3cc7c3b3d16dedep-1L, 0x1.714b5d72daf6dp-67},
    {0x1.db9e15fb5a5cfb34p-3L, 0x1.df2933903e1b3p-69, 0x1.f20073086649f372p-1L, 0x1.0105b06612db3p-66},
    {0x1.faaeed4f31576ba8p-3L, 0x1.3bd7b8e6a3d16p-68, 0x1.f01549f7deea1750p-1L, -0x1.f0b30d1a81ac2p-66},
    {0x1.0cd00cef36435982p-2L, -0x1.850649f15a3dep-67, 0x1.ee0b1fbc0f11bf90p-1L, 0x1.6e3fa21e2793dp-70},
    {0x1.1c37d64c6b876518p-2L, 0x1.dbf8373fd1ff9p-70, 0x1.ebe214f76efa7bf4p-1L, 0x1.83b516af084f0p-69},
    {0x1.2b8ddc43eb49f22ap-2L, 0x1.4e267cb601a8dp-67, 0x1.e99a4c3a7cd82b76p-1L, 0x1.b4e43ac318695p-67},
    {0x1.3ad129769d3d8008p-2L, 0x1.eaa8243c1cd39p-70, 0x1.e733ea0193d3fa70p-1L, -0x1.459aa3670951ep-66},
    {0x1.4a00c9b0f3d20608p-2L, 0x1.dd35d84756416p-67, 0x1.e4af14b2a449ba5cp-1L, 0x1.afe8bacbe6732p-66},
    {0x1.591bc9fa2f5972f8p-2L, 0x1.d2eb0ff832b91p-67, 0x1.e20bf49acd6c0f4cp-1L, 0x1.f5138109c9481p-66},
    {0x1.682138a38d7f689ep-2L, -0x1.2404889559c51p-69, 0x1.df4ab3ebd875d874p-1L, 0x1.3ac0cc649e28bp-66},
    {0x1.7710255764213d22p-2L, 0x1.4a33ad124c6f3p-67, 0x1.dc6b7eb9959120a6p-1L, -0x1.937112465962ep-67},
    {0x1.85e7a1282694962ap-2L, -0x1.f8b250298fe0dp-67, 0x1.d96e82f71a9dc7fep-1L, -0x1.e42a2dfc62adcp-67},
    {0x1.94a6be9f546c4a58p-2L, 0x1.8f60cbe054205p-67, 0x1.d653f073e403fa28p-1L, -0x1.1b21a5f61ba56p-66},
    {0x1.a34c91cc50cc9e5cp-2L, 0x1.de3895e62666fp-67, 0x1.d31bf8d8d7c063ccp-1L, 0x1.ba611397ba315p-69},
    {0x1.b1d8305321616948p-2L, -0x1.2165ccfa8c9d7p-67, 0x1.cfc6cfa52ad9f62ep-1L, -0x1.2557b86af98ccp-66},
    {0x1.c048b17b140a3234p-2L, -0x1.98a8160597e66p-73, 0x1.cc54aa2b2972e14ep-1L, 0x1.c2c5750753039p-66},
    {0x1.ce9d2e3d4a51eda0p-2L, 0x1.baf6928eb3fb0p-68, 0x1.c8c5bf8ce1a84356p-1L, 0x1.e8d0ac8091479p-67},
    {0x1.dcd4c15329c9a436p-2L, -0x1.9c8f4701330cap-67, 0x1.c51a48b8b175dee4p-1L, 0x1.12f11955e001ep-67},
    {0x1.eaee8744b05efe88p-2L, -0x1.368793604f909p-67, 0x1.c1528065b7d4f9dcp-1L, -0x1.088989741414ap-66},
    {0x1.f8e99e76abc9719ep-2L, -0x1.abd434bfd72f7p-68, 0x1.bd6ea310294f5264p-1L, -0x1.10cddcfbd8cb0p-66},
    {0x1.0362939c69954b4ap-1L, -0x1.9af072f602b29p-68, 0x1.b96eeef58840e0a2p-1L, 0x1.a3cc78fade034p-66},
    {0x1.0a4021e9e1000a42p-1L, 0x1.bc5ec6eb0a3aap-67, 0x1.b553a410c104e0c8p-1L, -0x1.0d71fb0bd50b3p-71},
    {0x1.110d0c4b69c3b764p-1L, 0x1.8998809981129p-67, 0x1.b11d04162a4c623cp-1L, -0x1.54f0821f9f2b3p-67},
    {0x1.17c8e5f2eedb0136p-1L, -0x1.a8efd1db78538p-69, 0x1.accb526f69de563ep-1L, 0x1.b546eb5b66229p-66},
    {0x1.1e7343236574c246p-1L, -0x1.7016c2f8a9700p-66, 0x1.a85ed4373e02d19cp-1L, -0x1.f9c7a1386e4dap-69},
    {0x1.250bb93788bbb3d4p-1L, 0x1.e8122bde672cep-67, 0x1.a3d7d0352bdcea5cp-1L, 0x1.2289af34cb5bap-66},
    {0x1.2b91dea88421d818p-1L, -0x1.b8ed90b557d86p-66, 0x1.9f368ed912f84b8cp-1L, -0x1.0062bc8b033dcp-66},
    {0x1.32054b148bc4f7dap-1L, 0x1.a104ad09ad9d8p-66, 0x1.9a7b5a36a65145c8p-1L, 0x1.67e64fd3d4422p-66},
    {0x1.386597456282addep-1L, 0x1.495b13e15e647p-70, 0x1.95a67e00cb1fcbd0p-1L, 0x1.025de079d3350p-67},
    {0x1.3eb25d36cd539f20p-1L, 0x1.a8f1ea8f04066p-66, 0x1.90b84784ddaf6de0p-1L, 0x1.4ef546c479297p-68},
    {0x1.44eb381cf386ab04p-1L, 0x1.49f0cad57d501p-66, 0x1.8bb105a5dc900618p-1L, 0x1.f01f4a3a6078dp-66},
    {0x1.4b0fc46aab761010p-1L, 0x1.b40ae7198b375p-66, 0x1.869108d77a6c6268p-1L, -0x1.c007500588bb2p-66},
    {0x1.511f9fd7b351ba90p-1L, -0x1.d0c3891061dbcp-68, 0x1.8158a31916d5ce22p-1L, -0x1.172170451bcd4p-66},
    {0x1.571a6966d59b30e4p-1L, 0x1.0ed343ec65d7ep-68, 0x1.7c0827f09e54ee38p-1L, 0x1.85251aa232fd3p-66},
    {0x1.5cffc16bf8f0d65cp-1L, -0x1.a6478a543afd7p-66, 0x1.769fec655211ee7ep-1L, -0x1.f573e31a31336p-67},
    {0x1.62cf49921ac78848p-1L, 0x1.33d524edf308fp-66, 0x1.712046fa7767850ap-1L, -0x1.27ad7eb1bfa50p-66},
    {0x1.6888a4e134b2ea52p-1L, 0x1.644dd950d2967p-70, 0x1.6b898fa9efb5d22cp-1L, -0x1.4e1e4cc2d396ep-66},
    {0x1.6e2b77c40bde0de4p-1L, -0x1.ca615feb54c5cp-66, 0x1.65dc1fdeb8cb9f34p-1L, 0x1.f25c6641c45a0p-69},
};

constexpr Tsplit halfPi = {0x1.921fb54442d1846ap0L, -0x1.d9cceba3f91f2p-66};
constexpr Tsplit pi = {0x1.921fb54442d1846ap1L, -0x1.d9cceba3f91f2p-65};
constexpr Tsplit threeHalfPi = {0x1.2d97c7f3321d2350p2L, -0x1.b1acd85d7d6bbp-63};
constexpr Tsplit twoPi = {0x1.921fb54442d1846ap2L, -0x1.d9cceba3f91f2p-64};

// Rounds v, known to within e of the wanted value, to double; false when a rounding boundary lies
// within that reach. (Rounding is monotonic: when both ends of the interval round alike, so does
// every value inside.)
bool roundedWithin(long double v, long double e, double& out) {
    const double lo = static_cast<double>(v - e), hi = static_cast<double>(v + e);
    out = lo;
    return lo == hi;
}

// Ours within 2 units of extended's last place, the library's within 2 (its arctangent is the
// processor's, within 1): a reach of 2^-60 relative holds both with room.
long double reachOf(long double v) { return std::fabs(v) * 0x1p-60L; }

}  // namespace

bool roundedAngleOfVector(double y, double x, double& angle) {
    if (!(y != 0 && x != 0 && std::isfinite(y) && std::isfinite(x))) return false;
    const long double ax = std::fabs(static_cast<long double>(x)), ay = std::fabs(static_cast<long double>(y));
    const bool steep = ay > ax;
    const long double t = steep ? ax / ay : ay / ax;  // (0, 1]
    // atan(t) = atan(c) + atan(u), c = i / 32 the nearest, u = (t - c) / (1 + t c), |u| <= 1/64.
    const int i = static_cast<int>(static_cast<double>(t) * 32 + 0.5);  // in double: no mode switch
    const long double c = i / 32.0L;
    const long double u = i == 0 ? t : (t - c) / (1 + t * c);
    // atan(u) - u to u^13, in double: it is below u^3 / 3, 2^-12 of u.
    const double du = static_cast<double>(u), z = du * du;
    const double tail =
        du * z * (-1.0 / 3 + z * (1.0 / 5 + z * (-1.0 / 7 + z * (1.0 / 9 + z * (-1.0 / 11 + z * (1.0 / 13))))));
    const Tsplit& a = atanTable[i];
    // The angle is base + sign * atan(t), by the octant.
    const Tsplit* base = nullptr;
    bool minus = false;
    if (x > 0 && y > 0) {
        base = steep ? &halfPi : nullptr;
        minus = steep;
    } else if (x < 0 && y > 0) {
        base = steep ? &halfPi : &pi;
        minus = !steep;
    } else if (x < 0) {
        base = steep ? &threeHalfPi : &pi;
        minus = steep;
    } else {
        base = steep ? &threeHalfPi : &twoPi;
        minus = !steep;
    }
    const long double s = minus ? -1.0L : 1.0L;
    const long double small = a.lo + (u + tail);  // atan(t) - a.hi
    const long double v = base ? (base->hi + s * a.hi) + (base->lo + s * small) : a.hi + small;
    double r;
    if (!roundedWithin(v, reachOf(v), r)) return false;
    // A tiny negative angle rounds up to a whole turn, which is 0.
    angle = r >= static_cast<double>(twoPi.hi) ? 0.0 : r;
    return true;
}

bool roundedCosSin(long double m, double& c, double& s) {
    if (!(m >= 0 && m < 16)) return false;
    // pi/2 = part1 + part2 + part3 to 135 bits; part1 and part2 have 33 bits, so their products
    // by the quadrant count (below 11) are exact, and so is m - k * part1.
    constexpr long double part1 = 0x1.921fb544p0L, part2 = 0x1.0b4611a6p-34L, part3 = 0x1.3198a2e03707344ap-69L;
    const int k = static_cast<int>(static_cast<double>(m) * 0.6366197723675814 + 0.5);
    const long double r = ((m - k * part1) - k * part2) - k * part3;  // |r| <= pi/4
    // Near a multiple of pi/2 the small value's relative error grows: left to the library.
    if (!(std::fabs(r) >= 0x1p-30L)) return false;
    // sin and cos of r = j / 64 + d, |d| <= 1/128, from the table and short polynomials of d.
    const bool negative = r < 0;
    const long double ar = negative ? -r : r;
    const int j = static_cast<int>(static_cast<double>(ar) * 64 + 0.5);
    const long double d = ar - j / 64.0L;  // exact
    const double dd = static_cast<double>(d), z = dd * dd;
    const double sinTail = dd * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040)));  // sin d - d
    const double cosLess1 = z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720)));  // cos d - 1
    const TsinCos& e = sinCosTable[j];
    long double sr = e.sinHi + ((e.cosHi * d + (e.cosHi * sinTail + e.sinHi * cosLess1)) + e.sinLo);
    const long double cr = e.cosHi + ((e.cosHi * cosLess1 - e.sinHi * (d + sinTail)) + e.cosLo);
    if (negative) sr = -sr;
    long double cv = cr, sv = sr;
    switch (k & 3) {
        case 1: cv = -sr, sv = cr; break;
        case 2: cv = -cr, sv = -sr; break;
        case 3: cv = sr, sv = -cr; break;
        default: break;
    }
    return roundedWithin(cv, reachOf(cv), c) && roundedWithin(sv, reachOf(sv), s);
}

namespace {

// A value as the unevaluated sum of two doubles, |lo| at most half a unit of hi's last place once
// normalised.
struct Tdd {
    double hi, lo;
};

inline Tdd twoSum(double a, double b) {
    const double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// |a| >= |b|, or a zero.
inline Tdd quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// The exact product, by halving both factors into 26-bit parts.
inline Tdd twoProduct(double a, double b) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    double t = splitter * a;
    const double ah = t - (t - a), al = a - ah;
    t = splitter * b;
    const double bh = t - (t - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

struct TsinCosDd {
    Tdd sin, cos;
};

constexpr Tdd toDd(long double hi, double lo) {
    const double h = static_cast<double>(hi);
    return {h, static_cast<double>((hi - h) + lo)};
}

constexpr std::array<TsinCosDd, 52> makeSinCosDd() {
    std::array<TsinCosDd, 52> t{};
    for (size_t j = 0; j < t.size(); ++j)
        t[j] = {toDd(sinCosTable[j].sinHi, sinCosTable[j].sinLo), toDd(sinCosTable[j].cosHi, sinCosTable[j].cosLo)};
    return t;
}

// sin and cos of j / 64 to about 106 bits.
constexpr std::array<TsinCosDd, 52> sinCosDd = makeSinCosDd();

bool roundedWithin(const Tdd& v, double& out) {
    // Ours within 2^-66 relative, the library's within 2 units of extended's last place.
    const double e = std::fabs(v.hi) * 0x1p-60;
    const double lo = v.hi + (v.lo - e), hi = v.hi + (v.lo + e);
    out = lo;
    return lo == hi;
}

// The results were rounded to nearest, on the x87 unit and in SSE.
bool roundsToNearest() {
#if defined(__x86_64__) || defined(__i386__)
    uint16_t word;
    uint32_t sse;
    asm volatile("fnstcw %0" : "=m"(word));
    asm volatile("stmxcsr %0" : "=m"(sse));
    return (word & 0x0C00) == 0 && (sse & 0x6000) == 0;
#else
    return true;
#endif
}

}  // namespace

bool roundedCosSinOfDouble(double x, double& c, double& s) {
    const double a = std::fabs(x);
    if (!(a < 1024) || !roundsToNearest()) return false;
    // pi/2 = p1 + p2 + p3 + p4 to 175 bits. p1 and p2 have 33 bits, so their products by the
    // quadrant count (below 652) are exact, and so is a - k * p1, two close numbers.
    constexpr double p1 = 0x1.921fb544p0, p2 = 0x1.0b4611a6p-34, p3 = 0x1.3198a2e037073p-69,
                     p4 = 0x1.129024e088a68p-123;
    const int k = static_cast<int>(a * 0.6366197723675814 + 0.5);
    const double kd = k;
    const Tdd r1 = twoSum(a - kd * p1, -(kd * p2));
    const Tdd q = twoProduct(kd, p3);
    const Tdd r2 = twoSum(r1.hi, -q.hi);
    Tdd r = quickTwoSum(r2.hi, r2.lo + (r1.lo - q.lo - kd * p4));  // |r| <= pi/4
    // Near a multiple of pi/2 the small value's relative error grows: left to the library.
    if (!(std::fabs(r.hi) >= 0x1p-30)) return false;
    const bool negative = r.hi < 0;
    if (negative) r = {-r.hi, -r.lo};
    // sin and cos of r = j / 64 + d, |d| <= 1/128, from the table and short polynomials of d.
    const int j = static_cast<int>(r.hi * 64 + 0.5);
    const double dh = r.hi - j / 64.0, dl = r.lo;  // dh exact
    const double d = dh + dl, z = d * d;
    const double sinTail = d * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040)));  // sin d - d
    const double cosLess1 = z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720)));  // cos d - 1
    const TsinCosDd& t = sinCosDd[size_t(j)];
    const Tdd cd = twoProduct(t.cos.hi, dh), sd = twoProduct(t.sin.hi, dh);
    // sin(c + d) = sin c + cos c * d + (cos c * (sin d - d) + sin c * (cos d - 1))
    const Tdd s1 = twoSum(t.sin.hi, cd.hi);
    Tdd sr = quickTwoSum(s1.hi, s1.lo + (cd.lo + t.cos.hi * dl + t.cos.lo * dh + t.cos.hi * sinTail +
                                         t.sin.hi * cosLess1 + t.sin.lo));
    // cos(c + d) = cos c - sin c * d + (cos c * (cos d - 1) - sin c * (sin d - d))
    const Tdd c1 = twoSum(t.cos.hi, -sd.hi);
    const Tdd cr = quickTwoSum(c1.hi, c1.lo + (t.cos.lo - sd.lo - t.sin.hi * dl - t.sin.lo * dh +
                                               t.cos.hi * cosLess1 - t.sin.hi * sinTail));
    if (negative) sr = {-sr.hi, -sr.lo};
    Tdd cv = cr, sv = sr;
    switch (k & 3) {
        case 1: cv = {-sr.hi, -sr.lo}, sv = cr; break;
        case 2: cv = {-cr.hi, -cr.lo}, sv = {-sr.hi, -sr.lo}; break;
        case 3: cv = sr, sv = {-cr.hi, -cr.lo}; break;
        default: break;
    }
    if (!roundedWithin(cv, c) || !roundedWithin(sv, s)) return false;
    // cos is even and sin odd, and the library's values of -x lie as close to theirs as its
    // values of x: the rounding that holds for one holds for the other.
    if (x < 0) s = -s;
    return true;
}

}  // namespace trevix
