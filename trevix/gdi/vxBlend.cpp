#include "trevix/gdi/vxBlend.h"
#include "trevix/foundation/vxColors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <cwchar>

#include "trevix/foundation/vxFastMath.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define TREVIX_BLEND_X86 1
#endif

namespace trevix {

namespace {
// Pixels from which a fill is stored plainly rather than with the library's string stores.
constexpr size_t largeFill = size_t(1) << 16;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Plain forms: two channels per 32-bit word (blue/red in one, green/alpha in the other), each
// weighted product rounded on its own. Laid over an opaque pixel, the colour is mixed in and the
// pixel stays opaque; over any other pixel it is composited as straight source-over.

namespace {

inline Tcolor32 scalePairs(Tcolor32 c, uint32_t w) {
    const uint32_t rb = (((c & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((c >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// Both halves stay below 256 per channel, so the sum never carries into a neighbour.
inline Tcolor32 plainMix(Tcolor32 x, Tcolor32 y, uint32_t w) { return scalePairs(x, w) + scalePairs(y, 255 - w); }

// f laid over b with weight w: over an opaque pixel the mixed colour channels.
inline Tcolor32 plainOver(Tcolor32 f, Tcolor32 b, uint32_t w) {
    if ((b >> 24) != 255) return overTranslucent(f, b, w);
    return plainMix(f, b, w) | 0xFF000000u;
}

void plainBlendPixel(Tcolor32 f, Tcolor32& b) {
    const uint32_t fa = f >> 24;
    if (fa == 0) return;
    if (fa == 255) {
        b = f;
        return;
    }
    b = plainOver(f, b, fa);
}

void plainBlendPixelRow(const Tcolor32* s, Tcolor32* d, int32_t n) {
    for (int32_t i = 0; i < n; ++i) plainBlendPixel(s[i], d[i]);
}

void plainBlendPixelScaled(Tcolor32 f, Tcolor32& b, int32_t m) {
    const uint32_t fa = f >> 24;
    if (fa == 0) return;
    const uint32_t w = ((uint32_t(m) + 1) * fa) >> 8;
    if (w == 0) return;
    b = plainOver(f, b, w);
}

void plainBlendPixelRowScaled(const Tcolor32* s, Tcolor32* d, int32_t n, int32_t m) {
    for (int32_t i = 0; i < n; ++i) plainBlendPixelScaled(s[i], d[i], m);
}

Tcolor32 plainMixColors(Tcolor32 x, Tcolor32 y, int32_t w) {
    if (w == 0) return y;
    if (w == 255) return x;
    return plainMix(x, y, uint32_t(w));
}

Tcolor32 plainMixColors4(Tcolor32 c1, Tcolor32 c2, Tcolor32 c3, Tcolor32 c4, int32_t wx, int32_t wy) {
    const Tcolor32 second = mixColors(c3, c4, wx);
    const Tcolor32 first = mixColors(c1, c2, wx);
    return mixColors(first, second, wy);
}

const TblendRoutines plainRoutines = {plainBlendPixel,          plainBlendPixelRow, plainBlendPixelScaled,
                                      plainBlendPixelRowScaled, plainMixColors,     plainMixColors4};

}  // namespace

TblendPixelProc blendPixel = plainBlendPixel;
TblendPixelRowProc blendPixelRow = plainBlendPixelRow;
TblendPixelScaledProc blendPixelScaled = plainBlendPixelScaled;
TblendPixelRowScaledProc blendPixelRowScaled = plainBlendPixelRowScaled;
TmixColorsProc mixColors = plainMixColors;
TmixColors4Proc mixColors4 = plainMixColors4;

TbyteArray gammaTable;
const TalphaEntry* alphaTable = nullptr;
const TalphaEntry* roundingBias = nullptr;

namespace {
std::unique_ptr<uint8_t[]> alphaBlock;
bool vectorAllowed = false;
bool avx2Allowed = false;
}  // namespace

#ifdef TREVIX_BLEND_X86
// ---------------------------------------------------------------------------------------------
// Vector forms. Per channel c the result is (f.c * w + b.c * (256 - w) + 128) >> 8, computed on
// 16-bit words as ((f.c - b.c) * w mod 2^16) + (b.c << 8) + 128: the true sum never exceeds
// 65408, so the wrap-around of the word arithmetic gives it exactly. The mixes take alpha so as
// well. The routines that lay a colour over an opaque pixel lerp an alpha of 255 instead of the
// colour's, which keeps it opaque; over any other pixel they composite straight source-over, one
// pixel at a time (the rows test each block of pixels for all-opaque first).

namespace {

inline __m128i weightOf(uint32_t w) { return _mm_load_si128(reinterpret_cast<const __m128i*>(alphaTable + w)); }

// One or two pixels held in the low 64 bits of a register as words.
inline __m128i lerpWords(__m128i f, __m128i b, __m128i w) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(f, b), w), _mm_slli_epi16(b, 8));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_load_si128(reinterpret_cast<const __m128i*>(roundingBias))), 8);
}

inline Tcolor32 lerpPixel(Tcolor32 f, Tcolor32 b, uint32_t w) {
    const __m128i z = _mm_setzero_si128();
    const __m128i fw = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(f)), z);
    const __m128i bw = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(b)), z);
    return Tcolor32(_mm_cvtsi128_si32(_mm_packus_epi16(lerpWords(fw, bw, weightOf(w)), z)));
}

// f laid over b with weight w: over an opaque pixel the lerped colour channels.
inline Tcolor32 overPixel(Tcolor32 f, Tcolor32 b, uint32_t w) {
    if ((b >> 24) != 255) return overTranslucent(f, b, w);
    return lerpPixel(f | 0xFF000000u, b, w);
}

void sse2BlendPixel(Tcolor32 f, Tcolor32& b) {
    const uint32_t fa = f >> 24;
    if (fa == 0) return;
    if (fa == 255) {
        b = f;
        return;
    }
    b = overPixel(f, b, fa);
}

void sse2BlendPixelScaled(Tcolor32 f, Tcolor32& b, int32_t m) {
    const uint32_t fa = f >> 24;
    if (fa == 0) return;
    const uint32_t w = ((uint32_t(m) + 1) * fa) >> 8;
    if (w == 0) return;
    b = overPixel(f, b, w);
}

Tcolor32 sse2MixColors(Tcolor32 x, Tcolor32 y, int32_t w) { return lerpPixel(x, y, uint32_t(w) & 0xFF); }

Tcolor32 vectorMixColors4(Tcolor32 c1, Tcolor32 c2, Tcolor32 c3, Tcolor32 c4, int32_t wx, int32_t wy) {
    const Tcolor32 second = mixColors(c3, c4, wx);
    const Tcolor32 first = mixColors(c1, c2, wx);
    return mixColors(first, second, wy);
}

// Four pixels at a time: words of the per-pixel weights spread over each pixel's four channels.
// w holds one weight per 32-bit lane (0 .. 256).
inline __m128i lerp4(__m128i f, __m128i b, __m128i w) {
    const __m128i z = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    // Weight words: lane i's weight into words 4i .. 4i + 3 of the widened halves.
    const __m128i w16 = _mm_packs_epi32(w, w);  // w0 w1 w2 w3 w0 w1 w2 w3
    const __m128i wlo = _mm_unpacklo_epi16(w16, w16);  // w0 w0 w1 w1 w2 w2 w3 w3
    const __m128i wLo = _mm_unpacklo_epi32(wlo, wlo);  // w0 x4, w1 x4
    const __m128i wHi = _mm_unpackhi_epi32(wlo, wlo);  // w2 x4, w3 x4
    const __m128i fLo = _mm_unpacklo_epi8(f, z), fHi = _mm_unpackhi_epi8(f, z);
    const __m128i bLo = _mm_unpacklo_epi8(b, z), bHi = _mm_unpackhi_epi8(b, z);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(fLo, bLo), wLo), _mm_slli_epi16(bLo, 8));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(fHi, bHi), wHi), _mm_slli_epi16(bHi, 8));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, bias), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, bias), 8);
    return _mm_packus_epi16(lo, hi);
}

// Four pixels f laid over opaque pixels b with weights w (0 .. 255 per lane): weight 0 gives b
// back exactly.
inline __m128i over4(__m128i f, __m128i b, __m128i w) {
    return lerp4(_mm_or_si128(f, _mm_set1_epi32(int(0xFF000000u))), b, w);
}

// Whether all four pixels are opaque (over4 serves them).
inline bool allOpaque4(__m128i b) {
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(b, opaque), opaque)) == 0xFFFF;
}

// One pixel of the scaled rows, whose weight takes the +1 on the source alpha.
inline void rowScaledPixel(Tcolor32 s, Tcolor32& d, int32_t m) {
    const uint32_t sa = s >> 24;
    if (sa == 0) return;
    const uint32_t w = ((sa + 1) * uint32_t(m)) >> 8;
    if (w != 0) d = overPixel(s, d, w);
}

void sse2BlendPixelRow(const Tcolor32* s, Tcolor32* d, int32_t n) {
    int32_t i = 0;
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a = _mm_srli_epi32(f, 24);
        const __m128i isOpaque = _mm_cmpeq_epi32(_mm_and_si128(f, opaque), opaque);
        const int opaqueMask = _mm_movemask_epi8(isOpaque);
        if (opaqueMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), f);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) continue;
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (!allOpaque4(b)) {
            for (int32_t k = i; k < i + 4; ++k) sse2BlendPixel(s[k], d[k]);
            continue;
        }
        const __m128i r = over4(f, b, a);  // alpha 0 gives b back exactly
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(isOpaque, f), _mm_andnot_si128(isOpaque, r)));
    }
    for (; i < n; ++i) sse2BlendPixel(s[i], d[i]);
}

void sse2BlendPixelRowScaled(const Tcolor32* s, Tcolor32* d, int32_t n, int32_t m) {
    int32_t i = 0;
    const __m128i mm = _mm_set1_epi32(m);
    const __m128i one = _mm_set1_epi32(1);
    for (; i + 4 <= n; i += 4) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // w = ((sa + 1) * m) >> 8; a weight of 0 gives b back exactly, like a skipped pixel.
        const __m128i sa1 = _mm_add_epi32(_mm_srli_epi32(f, 24), one);
        const __m128i w = _mm_srli_epi32(_mm_madd_epi16(sa1, mm), 8);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, _mm_setzero_si128())) == 0xFFFF) continue;
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        if (!allOpaque4(b)) {
            for (int32_t k = i; k < i + 4; ++k) rowScaledPixel(s[k], d[k], m);
            continue;
        }
        // Pixels of source alpha 0 are skipped (their weight may be 1 when m = 255).
        const __m128i zeroAlpha = _mm_cmpeq_epi32(_mm_srli_epi32(f, 24), _mm_setzero_si128());
        const __m128i r = over4(f, b, w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(zeroAlpha, b), _mm_andnot_si128(zeroAlpha, r)));
    }
    for (; i < n; ++i) rowScaledPixel(s[i], d[i], m);
}

const TblendRoutines sse2Routines = {sse2BlendPixel,          sse2BlendPixelRow, sse2BlendPixelScaled,
                                     sse2BlendPixelRowScaled, sse2MixColors,     vectorMixColors4};

// ---- AVX2: the same arithmetic on eight pixels per step.

// Lanes 0 .. k - 1 of eight set (k from 1 to 7), for the masked loads and stores of a row's end.
alignas(32) constexpr int32_t tailLaneTable[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
__attribute__((target("avx2"))) inline __m256i tailLanes(int32_t k) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tailLaneTable + 8 - k));
}

__attribute__((target("avx2"))) inline __m256i lerp8(__m256i f, __m256i b, __m256i w) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i bias = _mm256_set1_epi16(128);
    // Per 128-bit half: lane weights spread to the four words of each pixel.
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                                              0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i spreadHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,  //
                                              8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i wLo = _mm256_shuffle_epi8(w, spreadLo);
    const __m256i wHi = _mm256_shuffle_epi8(w, spreadHi);
    const __m256i fLo = _mm256_unpacklo_epi8(f, z), fHi = _mm256_unpackhi_epi8(f, z);
    const __m256i bLo = _mm256_unpacklo_epi8(b, z), bHi = _mm256_unpackhi_epi8(b, z);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(fLo, bLo), wLo), _mm256_slli_epi16(bLo, 8));
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(fHi, bHi), wHi), _mm256_slli_epi16(bHi, 8));
    lo = _mm256_srli_epi16(_mm256_add_epi16(lo, bias), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(hi, bias), 8);
    return _mm256_packus_epi16(lo, hi);
}

// over4 on eight pixels.
__attribute__((target("avx2"))) inline __m256i over8(__m256i f, __m256i b, __m256i w) {
    return lerp8(_mm256_or_si256(f, _mm256_set1_epi32(int(0xFF000000u))), b, w);
}

// Whether every pixel of b is opaque, the lanes set in outside left aside.
__attribute__((target("avx2"))) inline bool allOpaque8(__m256i b, __m256i outside = _mm256_setzero_si256()) {
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i isOpaque = _mm256_cmpeq_epi32(_mm256_and_si256(b, opaque), opaque);
    return _mm256_movemask_epi8(_mm256_or_si256(isOpaque, outside)) == -1;
}

__attribute__((target("avx2"))) void avx2BlendPixelRow(const Tcolor32* s, Tcolor32* d, int32_t n) {
    int32_t i = 0;
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    for (; i + 8 <= n; i += 8) {
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i isOpaque = _mm256_cmpeq_epi32(_mm256_and_si256(f, opaque), opaque);
        const int opaqueMask = _mm256_movemask_epi8(isOpaque);
        if (opaqueMask == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), f);
            continue;
        }
        const __m256i a = _mm256_srli_epi32(f, 24);
        if (_mm256_testz_si256(a, a)) continue;
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        if (!allOpaque8(b)) {
            for (int32_t k = i; k < i + 8; ++k) sse2BlendPixel(s[k], d[k]);
            continue;
        }
        const __m256i r = _mm256_blendv_epi8(over8(f, b, a), f, isOpaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r);
    }
    // The last pixels, and whole short rows (the spans of small shapes), in one masked step: the
    // lanes past the row neither load nor store.
    if (i < n) {
        const __m256i lanes = tailLanes(n - i);
        const __m256i f = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), lanes);
        const __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), lanes);
        if (!allOpaque8(b, _mm256_xor_si256(lanes, _mm256_set1_epi32(-1)))) {
            for (; i < n; ++i) sse2BlendPixel(s[i], d[i]);
            return;
        }
        const __m256i isOpaque = _mm256_cmpeq_epi32(_mm256_and_si256(f, opaque), opaque);
        const __m256i r = _mm256_blendv_epi8(over8(f, b, _mm256_srli_epi32(f, 24)), f, isOpaque);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), lanes, r);
    }
}

__attribute__((target("avx2"))) void avx2BlendPixelRowScaled(const Tcolor32* s, Tcolor32* d, int32_t n, int32_t m) {
    int32_t i = 0;
    const __m256i mm = _mm256_set1_epi32(m);
    const __m256i one = _mm256_set1_epi32(1);
    for (; i + 8 <= n; i += 8) {
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i sa = _mm256_srli_epi32(f, 24);
        const __m256i w = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_add_epi32(sa, one), mm), 8);
        if (_mm256_testz_si256(w, w)) continue;
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        if (!allOpaque8(b)) {
            for (int32_t k = i; k < i + 8; ++k) rowScaledPixel(s[k], d[k], m);
            continue;
        }
        const __m256i zeroAlpha = _mm256_cmpeq_epi32(sa, _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(over8(f, b, w), b, zeroAlpha));
    }
    if (i < n) sse2BlendPixelRowScaled(s + i, d + i, n - i, m);
}

const TblendRoutines avx2Routines = {sse2BlendPixel,          avx2BlendPixelRow, sse2BlendPixelScaled,
                                     avx2BlendPixelRowScaled, sse2MixColors,     vectorMixColors4};

}  // namespace
#endif

const TblendRoutines& plainBlendRoutines() { return plainRoutines; }

const TblendRoutines* sse2BlendRoutines() {
#ifdef TREVIX_BLEND_X86
    return hasSse2() ? &sse2Routines : nullptr;
#else
    return nullptr;
#endif
}

const TblendRoutines* avx2BlendRoutines() {
#ifdef TREVIX_BLEND_X86
    return hasSse2() && hasAvx2() ? &avx2Routines : nullptr;
#else
    return nullptr;
#endif
}

bool hasAvx2() {
#ifdef TREVIX_BLEND_X86
    static const bool answer = [] {
        __builtin_cpu_init();  // the answer may be wanted before the run-time has set it up
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return answer;
#else
    return false;
#endif
}

void buildGammaTable() {
    // The exponent is the single-precision 0.7, as the coverage ramps were tuned with it.
    const long double gamma = static_cast<float>(0.7);
    gammaTable.assign(256, 0);
    for (int i = 0; i < 256; ++i)
        gammaTable[size_t(i)] =
            uint8_t(std::nearbyintl(255.0L * std::pow(static_cast<long double>(i) / 255.0L, gamma)));
}

void buildAlphaTable() {
    alphaBlock.reset(new uint8_t[256 * 16 + 16]);
    uint8_t* start = alphaBlock.get();
    start += (16 - (reinterpret_cast<uintptr_t>(start) & 15)) & 15;
    auto* table = reinterpret_cast<TalphaEntry*>(start);
    for (int i = 0; i < 256; ++i)
        for (uint16_t& w : table[i].w) w = uint16_t(i);
    alphaTable = table;
    roundingBias = table + 128;
}

void bindBlendRoutines(const TblendRoutines& routines) {
    if (!alphaTable) buildAlphaTable();
    blendPixel = routines.blendPixel;
    blendPixelRow = routines.blendPixelRow;
    blendPixelScaled = routines.blendPixelScaled;
    blendPixelRowScaled = routines.blendPixelRowScaled;
    mixColors = routines.mixColors;
    mixColors4 = routines.mixColors4;
    // The colour routines of the foundation blend through the same routine as the canvas.
    setBlendPixelRoutine(blendPixel);
}

void selectBlendRoutines() {
    if (vectorAllowed && avx2Allowed)
        bindBlendRoutines(*avx2BlendRoutines());
    else if (vectorAllowed)
        bindBlendRoutines(*sse2BlendRoutines());
    else
        bindBlendRoutines(plainRoutines);
}

namespace {
// Set while both tables exist: by initBlendUnit, or by ensureBlendTables when something draws
// before the program's start-up has run.
std::atomic<bool> blendTablesReady{false};
std::mutex blendTablesLock;
}  // namespace

void initBlendUnit() {
    std::lock_guard<std::mutex> lock(blendTablesLock);
    vectorAllowed = sse2BlendRoutines() != nullptr;
    avx2Allowed = avx2BlendRoutines() != nullptr;
    buildGammaTable();
    buildAlphaTable();
    selectBlendRoutines();
    blendTablesReady.store(true, std::memory_order_release);
}

void ensureBlendTables() {
    if (blendTablesReady.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(blendTablesLock);
    if (blendTablesReady.load(std::memory_order_relaxed)) return;
    // The plain routines stay bound: choosing the vector ones is the start-up's business.
    buildGammaTable();
    buildAlphaTable();
    blendTablesReady.store(true, std::memory_order_release);
}

void doneBlendUnit() {
    std::lock_guard<std::mutex> lock(blendTablesLock);
    blendTablesReady.store(false, std::memory_order_release);
    bindBlendRoutines(plainRoutines);
    gammaTable.clear();
    alphaTable = nullptr;
    roundingBias = nullptr;
    alphaBlock.reset();
}

#ifdef TREVIX_BLEND_X86
namespace {

__attribute__((target("avx2"))) inline __m256i load8(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// The vector rows of mixColors4Row eight pixels a step, lane by lane the same arithmetic; gives
// the number of pixels done.
__attribute__((target("avx2"))) int32_t avx2MixColors4Row(const Tcolor32* c1, const Tcolor32* c2, const Tcolor32* c3,
                                                          const Tcolor32* c4, const int32_t* wx, const int32_t* wy,
                                                          Tcolor32* out, int32_t n) {
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    int32_t i = 0;
    if (c3 == c1 && c4 == c2) {
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                lerp8(load8(c1 + i), load8(c2 + i), _mm256_and_si256(load8(wx + i), lowByte)));
        return i;
    }
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_and_si256(load8(wx + i), lowByte), y = _mm256_and_si256(load8(wy + i), lowByte);
        const __m256i second = lerp8(load8(c3 + i), load8(c4 + i), x);
        const __m256i first = lerp8(load8(c1 + i), load8(c2 + i), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), lerp8(first, second, y));
    }
    return i;
}

}  // namespace
#endif

void mixColors4Row(const Tcolor32* c1, const Tcolor32* c2, const Tcolor32* c3, const Tcolor32* c4, const int32_t* wx,
                   const int32_t* wy, Tcolor32* out, int32_t n) {
    int32_t i = 0;
#ifdef TREVIX_BLEND_X86
    if (mixColors == sse2MixColors && mixColors4 == vectorMixColors4) {
        if (blendPixelRow == avx2BlendPixelRow) i = avx2MixColors4Row(c1, c2, c3, c4, wx, wy, out, n);
        const __m128i lowByte = _mm_set1_epi32(0xFF);
        auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
        // Equal rows: the vertical mix of a colour with itself gives it back exactly here.
        if (c3 == c1 && c4 == c2) {
            for (; i + 4 <= n; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                 lerp4(load(c1 + i), load(c2 + i), _mm_and_si128(load(wx + i), lowByte)));
        }
        for (; i + 4 <= n; i += 4) {
            const __m128i x = _mm_and_si128(load(wx + i), lowByte), y = _mm_and_si128(load(wy + i), lowByte);
            const __m128i second = lerp4(load(c3 + i), load(c4 + i), x);
            const __m128i first = lerp4(load(c1 + i), load(c2 + i), x);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lerp4(first, second, y));
        }
    }
#endif
    for (; i < n; ++i) out[i] = mixColors4(c1[i], c2[i], c3[i], c4[i], wx[i], wy[i]);
}

void blendPixelRowMasked(const Tcolor32* s, Tcolor32* d, const int32_t* m, int32_t n) {
    int32_t i = 0;
#ifdef TREVIX_BLEND_X86
    if (blendPixelScaled == sse2BlendPixelScaled) {
        const __m128i one = _mm_set1_epi32(1);
        for (; i + 4 <= n; i += 4) {
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i mm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i));
            // w = ((m + 1) * sa) >> 8, 0 for a transparent source: a weight of 0 leaves b exactly.
            const __m128i w = _mm_srli_epi32(_mm_madd_epi16(_mm_add_epi32(mm, one), _mm_srli_epi32(f, 24)), 8);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, _mm_setzero_si128())) == 0xFFFF) continue;
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            if (!allOpaque4(b)) {
                for (int32_t k = i; k < i + 4; ++k) sse2BlendPixelScaled(s[k], d[k], m[k]);
                continue;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), over4(f, b, w));
        }
    }
#endif
    for (; i < n; ++i) blendPixelScaled(s[i], d[i], m[i]);
}

#ifdef TREVIX_BLEND_X86
namespace {

// d[0 .. n - 1] = c, sixteen pixels a step from the first on a 16-byte boundary; streamed, the
// stores go past the caches.
template <bool streamed>
void fillAligned(Tcolor32* d, size_t n, Tcolor32 c) {
    const __m128i v = _mm_set1_epi32(int(c));
    auto store = [&](size_t at) {
        if constexpr (streamed)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + at), v);
        else
            _mm_store_si128(reinterpret_cast<__m128i*>(d + at), v);
    };
    for (; n > 0 && (reinterpret_cast<uintptr_t>(d) & 15) != 0; --n) *d++ = c;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        store(i);
        store(i + 4);
        store(i + 8);
        store(i + 12);
    }
    for (; i + 4 <= n; i += 4) store(i);
    // Streamed stores are not ordered with later ones as plain stores are: the fence orders them.
    if constexpr (streamed) _mm_sfence();
    for (; i < n; ++i) d[i] = c;
}

}  // namespace
#endif

void fillPixels(Tcolor32* d, size_t n, Tcolor32 c) {
#ifdef TREVIX_BLEND_X86
    // A whole bitmap cleared before it is drawn: the library's string stores would take a long
    // run past the caches, and the shapes drawn next read their rows back from memory. Plain
    // stores leave them in the cache, and are faster as well.
    if (n >= largeFill) {
        fillAligned<false>(d, n, c);
        return;
    }
#endif
    // wchar_t is a 32-bit unit here, and wmemset stores it with the widest moves the processor has.
    static_assert(sizeof(wchar_t) == sizeof(Tcolor32));
    if (n > 0) std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(c), n);
}

void refreshPixels(Tcolor32* d, size_t n, Tcolor32 c) {
#ifdef TREVIX_BLEND_X86
    // A line of the cache that holds the colour already is only read: it stays clean, and needs
    // neither its ownership taken nor a write back later.
    const __m128i v = _mm_set1_epi32(int(c));
    for (; n > 0 && (reinterpret_cast<uintptr_t>(d) & 63) != 0; --n, ++d)
        if (*d != c) *d = c;
    for (; n >= 16; n -= 16, d += 16) {
        __m128i* const at = reinterpret_cast<__m128i*>(d);
        const __m128i a = _mm_load_si128(at), b = _mm_load_si128(at + 1), e = _mm_load_si128(at + 2),
                      f = _mm_load_si128(at + 3);
        const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(a, v), _mm_cmpeq_epi32(b, v)),
                                           _mm_and_si128(_mm_cmpeq_epi32(e, v), _mm_cmpeq_epi32(f, v)));
        if (_mm_movemask_epi8(same) == 0xFFFF) continue;
        _mm_store_si128(at, v);
        _mm_store_si128(at + 1, v);
        _mm_store_si128(at + 2, v);
        _mm_store_si128(at + 3, v);
    }
#endif
    for (; n > 0; --n, ++d)
        if (*d != c) *d = c;
}

void streamPixels(Tcolor32* d, size_t n, Tcolor32 c) {
#ifdef TREVIX_BLEND_X86
    fillAligned<true>(d, n, c);
#else
    fillPixels(d, n, c);
#endif
}

void blendColourRow(Tcolor32 f, Tcolor32* d, int32_t n) {
    const uint32_t fa = f >> 24;
    if (fa == 0 || n <= 0) return;
    if (fa == 255) {
        fillPixels(d, size_t(n), f);
        return;
    }
    int32_t i = 0;
#ifdef TREVIX_BLEND_X86
    if (blendPixel == sse2BlendPixel) {
        // overPixel's words with the colour (its alpha 255) and its weight widened once.
        const __m128i z = _mm_setzero_si128();
        const __m128i fw = _mm_unpacklo_epi8(_mm_set1_epi32(int(f | 0xFF000000u)), z);
        const __m128i w = _mm_set1_epi16(int16_t(fa));
        const __m128i bias = _mm_set1_epi16(128);
        auto lerp = [&](__m128i b) {
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(fw, b), w), _mm_slli_epi16(b, 8));
            return _mm_srli_epi16(_mm_add_epi16(t, bias), 8);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            if (!allOpaque4(b)) {
                for (int32_t k = i; k < i + 4; ++k) sse2BlendPixel(f, d[k]);
                continue;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_packus_epi16(lerp(_mm_unpacklo_epi8(b, z)), lerp(_mm_unpackhi_epi8(b, z))));
        }
        if (i + 2 <= n && (d[i] & d[i + 1]) >> 24 == 255) {
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lerp(_mm_unpacklo_epi8(b, z)), z));
            i += 2;
        }
        if (i + 1 == n && d[i] >> 24 == 255) {
            const __m128i b = _mm_cvtsi32_si128(int(d[i]));
            d[i] = Tcolor32(_mm_cvtsi128_si32(_mm_packus_epi16(lerp(_mm_unpacklo_epi8(b, z)), z)));
            ++i;
        }
    }
#endif
    for (; i < n; ++i) blendPixel(f, d[i]);
}

void addCoverageRow(uint8_t* line, const uint8_t* coverage, int32_t n, int64_t readable, uint32_t alpha) {
    // m + c - round(m c / 255), with round(x / 255) as (t + (t >> 8)) >> 8 for t = x + 128.
    int32_t k = 0;
#if defined(__SSE2__)
    static const uint8_t lanes[16] = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i weight = _mm_set1_epi16(int16_t(alpha));
    auto div255 = [&](__m128i x) {
        const __m128i t = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; k < n && k + 8 <= readable; k += 8) {
        __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + k));
        if (n - k < 8) c = _mm_and_si128(c, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes + 8 - (n - k))));
        c = _mm_unpacklo_epi8(c, zero);
        if (alpha != 255) c = div255(_mm_mullo_epi16(c, weight));
        const __m128i m = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + k)), zero);
        const __m128i r = _mm_sub_epi16(_mm_add_epi16(m, c), div255(_mm_mullo_epi16(m, c)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + k), _mm_packus_epi16(r, zero));
    }
#endif
    for (; k < n; ++k) {
        uint32_t c = coverage[k];
        if (alpha != 255) c = (alpha * c + 127) / 255;
        const uint32_t m = line[k];
        line[k] = uint8_t(m + c - (m * c + 127) / 255);
    }
}

#ifdef TREVIX_BLEND_X86
namespace {

// blendCoverageRow eight pixels a step, while eight are left: the same sums as its four-pixel
// step, in the same 16-bit lanes. A step whose pixels are not all opaque goes pixel by pixel.
// Gives the index of the first pixel not yet done.
// x / 255 rounded, for x below 65280 in each 16-bit lane: (t + (t >> 8)) >> 8 with t = x + 128.
__attribute__((target("avx2"))) inline __m256i div255x16(__m256i x) {
    const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The channels of d (16 bits each) with the source's at weights a (0 .. 255).
__attribute__((target("avx2"))) inline __m256i coverageBlend16(__m256i source, __m256i d, __m256i a) {
    const __m256i full = _mm256_set1_epi16(255);
    return div255x16(_mm256_add_epi16(_mm256_mullo_epi16(source, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(full, a))));
}

// blendCoverageRow eight pixels a step, while eight are left: the same sums as its four-pixel
// step, in the same 16-bit lanes. A step whose pixels are not all opaque goes pixel by pixel.
// Gives the index of the first pixel not yet done.
__attribute__((target("avx2"))) int32_t avx2CoverageRow(Tcolor32* dst, const uint8_t* coverage, int32_t n,
                                                        Tcolor32 argb) {
    const uint32_t alpha = argb >> 24, colour = argb & 0xFFFFFF;
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i sourceAlpha = _mm_set1_epi16(int16_t(alpha));
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i source = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(colour)), _mm256_setzero_si256());
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i c8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + i));
        if (_mm_cvtsi128_si64(c8) == 0) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, opaque), opaque)) != -1) {
            for (int32_t k = i; k < i + 8; ++k)
                if (const uint32_t c = coverage[k]; c != 0)
                    dst[k] = blendOver((((alpha * c + 127) / 255) << 24) | colour, dst[k]);
            continue;
        }
        __m128i a = _mm_unpacklo_epi8(c8, zero);  // eight coverages, 16 bits each
        if (alpha != 255) {
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, sourceAlpha), half);
            a = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        }
        // Each coverage four times, for the channels of its pixel: pixels 0, 1 | 4, 5 and 2, 3 |
        // 6, 7, as the unpacking of each half of the pixels lays them out.
        const __m128i pairs = _mm_unpacklo_epi16(a, a), pairsHigh = _mm_unpackhi_epi16(a, a);
        const __m256i aLo = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(pairs, pairs)),
                                                    _mm_unpacklo_epi32(pairsHigh, pairsHigh), 1);
        const __m256i aHi = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpackhi_epi32(pairs, pairs)),
                                                    _mm_unpackhi_epi32(pairsHigh, pairsHigh), 1);
        const __m256i lo = coverageBlend16(source, _mm256_unpacklo_epi8(d, _mm256_setzero_si256()), aLo);
        const __m256i hi = coverageBlend16(source, _mm256_unpackhi_epi8(d, _mm256_setzero_si256()), aHi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return i;
}

}  // namespace
#endif

void blendCoverageRow(Tcolor32* dst, const uint8_t* coverage, int32_t n, Tcolor32 argb) {
    const uint32_t alpha = argb >> 24, colour = argb & 0xFFFFFF;
    auto blendOne = [&](Tcolor32& d, uint32_t c) {
        if (c == 0) return;
        const uint32_t a = (alpha * c + 127) / 255;
        d = blendOver((a << 24) | colour, d);
    };
    int32_t i = 0;
#ifdef TREVIX_BLEND_X86
    // With the eight-pixel routines bound, eight pixels a step first; the rest as below.
    if (n >= 8 && blendPixelRow == avx2BlendPixelRow) i = avx2CoverageRow(dst, coverage, n, argb);
#endif
#if defined(__SSE2__)
    // Four pixels at a time where all four are opaque: the channels in 16-bit lanes, two pixels a
    // register, with the same rounding as blendOver. Pixels without coverage are not touched.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(colour)), zero);
    const __m128i sourceAlpha = _mm_set1_epi16(int16_t(alpha));
    auto div255 = [&](__m128i x) {
        const __m128i t = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    auto blendTwo = [&](__m128i d, __m128i a) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(source, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
        return div255(x);
    };
    auto isOpaque = [&](__m128i d) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, opaque), opaque)) == 0xFFFF;
    };
    auto blendFour = [&](__m128i d, int32_t c4) {
        __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(c4), zero);  // four coverages, 16 bits each
        if (alpha != 255) a = div255(_mm_mullo_epi16(a, sourceAlpha));
        a = _mm_unpacklo_epi16(a, a);  // each twice
        const __m128i a01 = _mm_unpacklo_epi32(a, a), a23 = _mm_unpackhi_epi32(a, a);  // each four times
        const __m128i lo = blendTwo(_mm_unpacklo_epi8(d, zero), a01);
        const __m128i hi = blendTwo(_mm_unpackhi_epi8(d, zero), a23);
        return _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
    };
    for (; i + 4 <= n; i += 4) {
        int32_t c4;
        __builtin_memcpy(&c4, coverage + i, 4);
        if (c4 == 0) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        if (!isOpaque(d)) {
            for (int32_t k = i; k < i + 4; ++k) blendOne(dst[k], coverage[k]);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blendFour(d, c4));
    }
    if (i < n) {
        // The last one to three pixels through a copy padded with opaque pixels of no coverage.
        // (Spelt out: a copy of a variable length would be a library call for each glyph row.)
        const int32_t k = n - i;
        const uint8_t* const c = coverage + i;
        Tcolor32* const p = dst + i;
        const int32_t c4 = int32_t(c[0] | (k > 1 ? uint32_t(c[1]) << 8 : 0u) | (k > 2 ? uint32_t(c[2]) << 16 : 0u));
        if (c4 == 0) return;
        const int32_t o = int32_t(0xFF000000u);
        const __m128i d = _mm_setr_epi32(int32_t(p[0]), k > 1 ? int32_t(p[1]) : o, k > 2 ? int32_t(p[2]) : o, o);
        if (isOpaque(d)) {
            alignas(16) Tcolor32 four[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(four), blendFour(d, c4));
            p[0] = four[0];
            if (k > 1) p[1] = four[1];
            if (k > 2) p[2] = four[2];
            return;
        }
    }
#endif
    for (; i < n; ++i) blendOne(dst[i], coverage[i]);
}

}  // namespace trevix
