#include "trevix/canvas/vxResample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "trevix/foundation/vxSysBase.h"
#include "trevix/gdi/vxBlend.h"

namespace trevix {

namespace {

constexpr float pi = 3.14159265358979323846f;

int32_t validFilter(int32_t filter) { return filter >= 0 && filter <= 4 ? filter : resampleBox; }

// Nearest integer, halves to the even neighbour, whatever the rounding mode in force.
int32_t roundHalfEven(float x) {
    const float lower = std::floor(x);
    const float diff = x - lower;
    int32_t r = static_cast<int32_t>(lower);
    if (diff > 0.5f || (diff == 0.5f && (r & 1) != 0)) ++r;
    return r;
}

int32_t floorDiv2(int32_t a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }

int32_t floorToInt(float x) { return static_cast<int32_t>(std::floor(x)); }
int32_t ceilToInt(float x) { return static_cast<int32_t>(std::ceil(x)); }

float boxKernel(float x) { return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f; }

float triangleKernel(float x) {
    if (x >= -1.0f && x < 0.0f) return x + 1.0f;
    if (x >= 0.0f && x < 1.0f) return 1.0f - x;
    return 0.0f;
}

float bSplineKernel(float x) {
    const float a = std::fabs(x);
    if (a < 1.0f) {
        const float a2 = a * a;
        return a2 * a / 2.0f - a2 + 2.0f / 3.0f;
    }
    if (a < 2.0f) {
        const float t = 2.0f - a;
        return t * t * t / 6.0f;
    }
    return 0.0f;
}

float lanczosKernel(float x) {
    if (x == 0.0f) return 1.0f;
    const float a = std::fabs(x);
    if (a >= 3.0f) return 0.0f;
    const float pa = pi * a;
    const float pa3 = pa / 3.0f;
    return std::sin(pa) / pa * (std::sin(pa3) / pa3);
}

float mitchellKernel(float x) {
    const float a = std::fabs(x);
    const float a2 = a * a;
    const float a3 = a2 * a;
    if (a < 1.0f) return (7.0f * a3 - 12.0f * a2 + 16.0f / 3.0f) / 6.0f;
    if (a < 2.0f) return (-(7.0f / 3.0f) * a3 + 12.0f * a2 - 20.0f * a + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

// The contributors of one destination pixel centred at source position u. f is the number of
// destination pixels per source pixel; indices are clamped to [lo, hi].
std::vector<TmapContributor> entryAt(float u, float f, float step, int32_t lo, int32_t hi, int32_t filter) {
    std::vector<TmapContributor> entry;
    const bool minifying = f < 1.0f;
    const float radius = minifying ? resampleRadius(filter) * step : resampleRadius(filter);
    int32_t sum = -256;
    for (int32_t i = floorToInt(u - radius), last = ceilToInt(u + radius); i <= last; ++i) {
        const float d = u - static_cast<float>(i);
        const int32_t w = minifying ? roundHalfEven(resampleKernel(filter, d * f) * 256.0f * f)
                                    : roundHalfEven(resampleKernel(filter, d) * 256.0f);
        if (w == 0) continue;
        entry.push_back({std::clamp(i, lo, hi), w});
        sum += w;
    }
    if (entry.empty()) return {{std::clamp(floorToInt(u), lo, hi), 256}};
    // The rounding difference goes to the middle contributor, so the weights total 256.
    if (sum != 0) entry[(entry.size() - 1) / 2].weight -= sum;
    return entry;
}

// Every source index a table refers to lies in [lo, hi]; false for an empty table.
bool contributorSpan(const TMappingTable& table, int32_t& lo, int32_t& hi) {
    bool any = false;
    for (const auto& entry : table)
        for (const TmapContributor& c : entry) {
            if (!any || c.pixel < lo) lo = c.pixel;
            if (!any || c.pixel > hi) hi = c.pixel;
            any = true;
        }
    return any;
}

uint32_t packChannel(int32_t sum, bool clampSum) {
    if (clampSum) {
        if (sum >= 0xFF0001)
            sum = 0xFF0000;
        else if (sum < 0)
            sum = 0;
    }
    return (static_cast<uint32_t>(sum) & 0xFF0000u) >> 16;
}

// A mapping table laid out flat for the fast passes: every entry padded with weight 0 (on the
// entry's last pixel) to the same even number of contributors, pixels relative to a base. The
// weights of contributors 2j and 2j + 1 also stand as four word pairs, one pair per channel.
struct TflatTable {
    int32_t count = 0;  // contributors per entry, even
    std::vector<int32_t> pixel;  // entry * count + k
    std::vector<int32_t> weight;  // entry * count + k
    std::vector<int16_t> pairs;  // ((entry * count + 2j) / 2) * 8 .. + 7: w[2j], w[2j + 1], four times
    // Two contributors an entry, the second the pixel after the first (one of weight 0 is moved
    // there): each entry's two columns are one load.
    bool neighbours = false;
};

// False when a weight is negative (those filters need the wide sums).
bool flattenTable(const TMappingTable& table, int32_t base, TflatTable& flat) {
    size_t count = 1;
    for (const auto& entry : table) {
        count = std::max(count, entry.size());
        for (const TmapContributor& c : entry)
            if (c.weight < 0) return false;
    }
    count += count & 1;
    flat.count = int32_t(count);
    flat.pixel.assign(table.size() * count, 0);
    flat.weight.assign(table.size() * count, 0);
    flat.pairs.assign(table.size() * count * 4, 0);
    for (size_t e = 0; e < table.size(); ++e)
        for (size_t k = 0; k < count; ++k) {
            const size_t i = e * count + k;
            const bool real = k < table[e].size();
            const TmapContributor& c = table[e][real ? k : table[e].size() - 1];
            flat.pixel[i] = c.pixel - base;
            flat.weight[i] = real ? c.weight : 0;
            for (size_t ch = 0; ch < 4; ++ch) flat.pairs[(i / 2) * 8 + ch * 2 + (k & 1)] = int16_t(flat.weight[i]);
        }
    flat.neighbours = count == 2;
    for (size_t e = 0; flat.neighbours && e < table.size(); ++e) {
        int32_t* px = flat.pixel.data() + e * 2;
        if (flat.weight[e * 2 + 1] == 0) px[1] = px[0] + 1;
        flat.neighbours = px[1] == px[0] + 1;
    }
    return true;
}

#if defined(__SSE2__)
// The vertical pass of runPassesNarrow for one source row, eight columns a step; returns the
// columns done. Columns go to the words in their order: each 256-bit step takes its pixels as
// pairs 0 1 4 5 2 3 6 7, so that the in-lane widening gives 0 .. 3 and 4 .. 7.
template <bool firstRow>
__attribute__((target("avx2"))) int32_t addRowAvx2(const Tcolor32* srcRow, int32_t w, uint16_t* a, int32_t needed,
                                                   bool skipTransparent, uint16_t bias) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i wv = _mm256_set1_epi16(int16_t(w));
    const __m256i biasWords = _mm256_set1_epi16(int16_t(bias));
    int32_t x = 0;
    for (; x + 8 <= needed; x += 8, a += 32) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(srcRow + x));
        if (skipTransparent) p = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(p, alphaBits), zero), p);
        p = _mm256_permute4x64_epi64(p, 0xD8);
        const __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), wv);
        const __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), wv);
        auto* words = reinterpret_cast<__m256i*>(a);
        if constexpr (firstRow) {
            _mm256_storeu_si256(words, _mm256_add_epi16(biasWords, lo));
            _mm256_storeu_si256(words + 1, _mm256_add_epi16(biasWords, hi));
        } else {
            _mm256_storeu_si256(words, _mm256_add_epi16(_mm256_loadu_si256(words), lo));
            _mm256_storeu_si256(words + 1, _mm256_add_epi16(_mm256_loadu_si256(words + 1), hi));
        }
    }
    return x;
}

// runPasses for weights that are all non-negative. Each weighted column sum A of a channel is at
// most 255 * 256, so the vertical pass adds in 16-bit words, starting from 32768: the word then
// holds A - 32768 as a signed number. The horizontal pass multiplies those by pairs of weights
// and adds the pairs (pmaddwd); as every entry's weights total 256, adding 32768 * 256 gives the
// sum of weight times A. These are the same integers as the wide passes sum, so the pixels are
// the same; two destination pixels a step.
void runPassesNarrow(const TpixelSource& src, const TflatTable& columns, const TflatTable& rows, int32_t colLo,
                     int32_t needed, int32_t x0, int32_t y0, const TRect& bounds, bool skipTransparent, TdibPixels& dst,
                     const TresampleMode& mode) {
    const int32_t nCols = int32_t(columns.pixel.size()) / columns.count;
    const int32_t nRows = int32_t(rows.pixel.size()) / rows.count;
    const int32_t first = std::max(0, bounds.Left - x0), last = std::min(nCols - 1, bounds.Right - x0);
    if (first > last) return;
    constexpr uint16_t bias = 0x8000;
    const bool avx2 = hasAvx2();
    // A whole number of vectors, and room for the pixel after the last (read with weight 0).
    std::vector<uint16_t> acc(size_t(needed) * 4 + 8);
    std::vector<Tcolor32> line(size_t(last - first + 2));
    // Eight words a column, on 16-byte boundaries.
    std::vector<uint16_t> besideWords(columns.neighbours ? size_t(needed) * 8 + 16 : 0);
    auto* const beside = reinterpret_cast<__m128i*>(
        besideWords.data() + ((16 - (reinterpret_cast<uintptr_t>(besideWords.data()) & 15)) & 15) / 2);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i biasTimes256 = _mm_set1_epi32(int32_t(bias) * 256);
    const int32_t pairsPerEntry = columns.count / 2;
    for (int32_t r = 0; r < nRows; ++r) {
        const int32_t y = y0 + r;
        if (y < bounds.Top || y > bounds.Bottom) continue;
        // Vertical pass: four needed source columns a step. The first row of weight stores the
        // bias with its products, the others add theirs.
        const __m128i biasWords = _mm_set1_epi16(int16_t(bias));
        auto addRow = [&](auto firstRow, const Tcolor32* srcRow, int32_t w) {
            const __m128i wv = _mm_set1_epi16(int16_t(w));
            int32_t x = 0;
            if (avx2) x = addRowAvx2<decltype(firstRow)::value>(srcRow, w, acc.data(), needed, skipTransparent, bias);
            uint16_t* a = acc.data() + size_t(x) * 4;
            for (; x + 4 <= needed; x += 4, a += 16) {
                __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow + x));
                if (skipTransparent) p = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(p, alphaBits), zero), p);
                __m128i* words = reinterpret_cast<__m128i*>(a);
                const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), wv);
                const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), wv);
                if constexpr (decltype(firstRow)::value) {
                    _mm_storeu_si128(words, _mm_add_epi16(biasWords, lo));
                    _mm_storeu_si128(words + 1, _mm_add_epi16(biasWords, hi));
                } else {
                    _mm_storeu_si128(words, _mm_add_epi16(_mm_loadu_si128(words), lo));
                    _mm_storeu_si128(words + 1, _mm_add_epi16(_mm_loadu_si128(words + 1), hi));
                }
            }
            for (; x < needed; ++x, a += 4) {
                const Tcolor32 p = srcRow[x];
                const bool skip = skipTransparent && (p >> 24) == 0;
                for (int ch = 0; ch < 4; ++ch) {
                    const uint32_t product = skip ? 0 : ((p >> (8 * ch)) & 0xFF) * uint32_t(w);
                    a[ch] = uint16_t((decltype(firstRow)::value ? bias : a[ch]) + product);
                }
            }
        };
        bool first = true;
        for (int32_t k = 0; k < rows.count; ++k) {
            const size_t e = size_t(r) * rows.count + k;
            const int32_t w = rows.weight[e];
            if (w == 0) continue;
            const Tcolor32* srcRow = src.pixels + ptrdiff_t(rows.pixel[e]) * src.stride + colLo;
            if (first)
                addRow(std::true_type(), srcRow, w);
            else
                addRow(std::false_type(), srcRow, w);
            first = false;
        }
        // Horizontal pass: the columns of each destination pixel by pairs, the top byte of each sum.
        const uint16_t* a = acc.data();
        auto words = [a](int32_t pixel) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + size_t(pixel) * 4));
        };
        auto sumOf = [&](int32_t c) {
            const int32_t* px = columns.pixel.data() + size_t(c) * columns.count;
            const int16_t* w = columns.pairs.data() + size_t(c) * pairsPerEntry * 8;
            __m128i sum = biasTimes256;
            for (int32_t j = 0; j < pairsPerEntry; ++j, px += 2, w += 8) {
                const __m128i v = _mm_unpacklo_epi16(words(px[0]), words(px[1]));
                sum = _mm_add_epi32(sum, _mm_madd_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
            }
            return _mm_srli_epi32(sum, 16);
        };
        // With neighbouring columns, each source column's words are first laid beside those of
        // the next (one shuffle a source column), so a destination pixel is one aligned load.
        if (columns.neighbours)
            for (int32_t p = 0; p < needed; p += 2) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + size_t(p) * 4));
                const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + size_t(p) * 4 + 4));
                _mm_store_si128(beside + p, _mm_unpacklo_epi16(x, y1));
                _mm_store_si128(beside + p + 1, _mm_unpackhi_epi16(x, y1));
            }
        auto sumOfNeighbours = [&](int32_t c) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.pairs.data() + size_t(c) * 8));
            const __m128i products = _mm_madd_epi16(beside[columns.pixel[size_t(c) * 2]], w);
            return _mm_srli_epi32(_mm_add_epi32(biasTimes256, products), 16);
        };
        // Stored straight into the row, or into the line to be blended from there.
        Tcolor32* const out = mode.imageAlpha ? line.data() : dst.row(y) + x0 + first;
        auto emit = [&](auto sum) {
            int32_t c = first;
            for (; c + 3 <= last; c += 4) {
                const __m128i low = _mm_packs_epi32(sum(c), sum(c + 1));
                const __m128i high = _mm_packs_epi32(sum(c + 2), sum(c + 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (c - first)), _mm_packus_epi16(low, high));
            }
            for (; c <= last; ++c) {
                const __m128i packed = _mm_packs_epi32(sum(c), zero);
                out[c - first] = Tcolor32(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
            }
        };
        if (columns.neighbours)
            emit(sumOfNeighbours);
        else
            emit(sumOf);
        if (mode.imageAlpha) {
            Tcolor32* dstRow = dst.row(y) + x0 + first;
            for (int32_t i = 0, n = last - first + 1; i < n; ++i)
                blendPixelScaled(line[size_t(i)], dstRow[i], mode.masterOpacity);
        }
    }
}
#endif

// Both passes over tables already built. Destination entry (c, r) is written to pixel
// (x0 + c, y0 + r) when that lies within [bounds].
void runPasses(const TpixelSource& src, const TMappingTable& columns, const TMappingTable& rows, int32_t x0, int32_t y0,
               const TRect& bounds, bool skipTransparent, TdibPixels& dst, const TresampleMode& mode) {
    int32_t colLo = 0;
    int32_t colHi = 0;
    int32_t rowLo = 0;
    int32_t rowHi = 0;
    if (!contributorSpan(columns, colLo, colHi) || !contributorSpan(rows, rowLo, rowHi)) return;
    if (colLo < 0 || colHi >= src.width || rowLo < 0 || rowHi >= src.height) return;
    const int32_t needed = colHi - colLo + 1;
#if defined(__SSE2__)
    TflatTable flatColumns, flatRows;
    if (flattenTable(columns, colLo, flatColumns) && flattenTable(rows, 0, flatRows)) {
        runPassesNarrow(src, flatColumns, flatRows, colLo, needed, x0, y0, bounds, skipTransparent, dst, mode);
        return;
    }
#endif
    std::vector<int32_t> acc(static_cast<size_t>(needed) * 4);
    const bool clampSums = mode.filter == resampleLanczos || mode.filter == resampleMitchell;

    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t y = y0 + static_cast<int32_t>(r);
        if (y < bounds.Top || y > bounds.Bottom) continue;
        // Vertical pass: the source rows of this destination row, per needed column.
        std::fill(acc.begin(), acc.end(), 0);
        for (const TmapContributor& c : rows[r]) {
            const Tcolor32* srcRow = src.pixels + ptrdiff_t(c.pixel) * src.stride + colLo;
            int32_t* a = acc.data();
            for (int32_t x = 0; x < needed; ++x, a += 4) {
                const Tcolor32 p = srcRow[x];
                if (skipTransparent && (p >> 24) == 0) continue;
                a[0] += int32_t(p >> 24) * c.weight;
                a[1] += int32_t((p >> 16) & 0xFF) * c.weight;
                a[2] += int32_t((p >> 8) & 0xFF) * c.weight;
                a[3] += int32_t(p & 0xFF) * c.weight;
            }
        }
        // Horizontal pass into the destination row.
        Tcolor32* dstRow = dst.row(y);
        for (size_t col = 0; col < columns.size(); ++col) {
            const int32_t x = x0 + static_cast<int32_t>(col);
            if (x < bounds.Left || x > bounds.Right) continue;
            int32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (const TmapContributor& c : columns[col]) {
                const int32_t* a = acc.data() + size_t(c.pixel - colLo) * 4;
                sa += a[0] * c.weight;
                sr += a[1] * c.weight;
                sg += a[2] * c.weight;
                sb += a[3] * c.weight;
            }
            const Tcolor32 colour = packChannel(sa, clampSums) << 24 | packChannel(sr, clampSums) << 16 |
                packChannel(sg, clampSums) << 8 | packChannel(sb, clampSums);
            if (mode.imageAlpha)
                blendPixelScaled(colour, dstRow[x], mode.masterOpacity);
            else
                dstRow[x] = colour;
        }
    }
}

bool sourceHolds(const TpixelSource& src, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return src.pixels && left >= 0 && top >= 0 && left <= right && top <= bottom && right <= src.width &&
        bottom <= src.height && src.stride >= src.width;
}

// The destination memory as an inclusive rectangle.
TRect memoryBounds(const TdibPixels& dst) { return {0, 0, dst.width - 1, dst.height - 1}; }

}  // namespace

float resampleKernel(int32_t filter, float x) {
    switch (validFilter(filter)) {
        case resampleTriangle: return triangleKernel(x);
        case resampleBSpline: return bSplineKernel(x);
        case resampleLanczos: return lanczosKernel(x);
        case resampleMitchell: return mitchellKernel(x);
        default: return boxKernel(x);
    }
}

float resampleRadius(int32_t filter) {
    switch (validFilter(filter)) {
        case resampleBSpline:
        case resampleMitchell: return 2.0f;
        case resampleLanczos: return 3.0f;
        default: return 1.0f;
    }
}

TMappingTable buildMappingTable(int32_t dLo, int32_t dHi, int32_t cLo, int32_t cHi, int32_t sLo, int32_t sHi,
                                int32_t filter) {
    filter = validFilter(filter);
    const int32_t S = sHi - sLo;
    const int32_t D = dHi - dLo;
    const int32_t n = cHi - cLo;
    if (S <= 0 || n <= 0) return {};
    if (S == 1) return TMappingTable(size_t(n), {{sLo, 256}});
    if (D <= 0) return {};
    const float f = static_cast<float>(D - 1) / static_cast<float>(S - 1);
    if (f == 0.0f) return {{{floorDiv2(sLo + sHi), 256}}};
    const float step = 1.0f / f;
    const float offset = static_cast<float>(cLo - dLo) * step;
    TMappingTable table(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        const float u = static_cast<float>(k) * step + offset + static_cast<float>(sLo);
        table[size_t(k)] = entryAt(u, f, step, sLo, sHi - 1, filter);
    }
    return table;
}

TMappingTable buildMappingTableInclusive(int32_t dLo, int32_t dHi, int32_t sLo, int32_t sHi, int32_t filter) {
    filter = validFilter(filter);
    const int32_t S = sHi - sLo + 1;
    const int32_t D = dHi - dLo + 1;
    if (S <= 0 || D <= 0) return {};
    if (sHi == sLo) return TMappingTable(size_t(D), {{sLo, 256}});
    const float f = static_cast<float>(D - 1) / static_cast<float>(sHi - sLo);
    if (f == 0.0f) return {{{floorDiv2(sLo + sHi + 1), 256}}};
    const float step = 1.0f / f;
    TMappingTable table(static_cast<size_t>(D));
    for (int32_t k = 0; k < D; ++k) {
        const float u = static_cast<float>(k) * step + static_cast<float>(sLo);
        table[size_t(k)] = entryAt(u, f, step, sLo, sHi, filter);
    }
    return table;
}

void resample(const TpixelSource& src, const TRect& srcRect, const TRect& clipRect, const TRect& dstRect,
              TdibPixels& dst, const TresampleMode& mode) {
    if (!dst.pixels || !sourceHolds(src, srcRect.Left, srcRect.Top, srcRect.Right, srcRect.Bottom)) return;
    // Never beyond the destination rectangle or memory.
    TRect clip = clipRect;
    clip.Left = std::max({clip.Left, dstRect.Left, 0});
    clip.Top = std::max({clip.Top, dstRect.Top, 0});
    clip.Right = std::min({clip.Right, dstRect.Right, dst.width});
    clip.Bottom = std::min({clip.Bottom, dstRect.Bottom, dst.height});
    const TMappingTable columns =
        buildMappingTable(dstRect.Left, dstRect.Right, clip.Left, clip.Right, srcRect.Left, srcRect.Right, mode.filter);
    const TMappingTable rows =
        buildMappingTable(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom, srcRect.Top, srcRect.Bottom, mode.filter);
    if (columns.empty() || rows.empty()) return;
    TresampleMode m = mode;
    m.filter = validFilter(mode.filter);
    runPasses(src, columns, rows, clip.Left, clip.Top, memoryBounds(dst), true, dst, m);
}

void resampleInclusive(const TpixelSource& src, const TRect& srcRect, const TRect& dstRect, TdibPixels& dst,
                       const TresampleMode& mode) {
    if (!dst.pixels || !sourceHolds(src, srcRect.Left, srcRect.Top, srcRect.Right + 1, srcRect.Bottom + 1)) return;
    const TMappingTable columns =
        buildMappingTableInclusive(dstRect.Left, dstRect.Right, srcRect.Left, srcRect.Right, mode.filter);
    const TMappingTable rows =
        buildMappingTableInclusive(dstRect.Top, dstRect.Bottom, srcRect.Top, srcRect.Bottom, mode.filter);
    if (columns.empty() || rows.empty()) return;
    TresampleMode m = mode;
    m.filter = validFilter(mode.filter);
    runPasses(src, columns, rows, dstRect.Left, dstRect.Top, memoryBounds(dst), false, dst, m);
}

// ---- the filter of pictures --------------------------------------------------------------------

namespace {
thread_local int32_t pickedPictureFilter = -1;
}

int32_t pictureFilter() { return pickedPictureFilter >= 0 ? pickedPictureFilter : vxSys().resampleFilter(); }

TpictureFilterScope::TpictureFilterScope(int32_t filter) : saved_(pickedPictureFilter) {
    pickedPictureFilter = std::clamp(filter, resampleBox, resampleMitchell);
}

TpictureFilterScope::~TpictureFilterScope() { pickedPictureFilter = saved_; }

}  // namespace trevix
