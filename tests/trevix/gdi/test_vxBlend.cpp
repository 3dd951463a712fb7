#include "trevix/gdi/vxBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace trevix {
namespace {

// Models of the two arithmetics, channel by channel.
Tcolor32 vectorLerp(Tcolor32 f, Tcolor32 b, uint32_t w) {
    Tcolor32 r = 0;
    for (int s = 0; s < 32; s += 8) {
        const uint32_t fc = (f >> s) & 0xFF, bc = (b >> s) & 0xFF;
        r |= ((fc * w + bc * (256 - w) + 128) >> 8) << s;
    }
    return r;
}

Tcolor32 plainLerp(Tcolor32 f, Tcolor32 b, uint32_t w) {
    Tcolor32 r = 0;
    for (int s = 0; s < 32; s += 8) {
        const uint32_t fc = (f >> s) & 0xFF, bc = (b >> s) & 0xFF;
        r |= (((fc * w + 128) >> 8) + ((bc * (255 - w) + 128) >> 8)) << s;
    }
    return r;
}

// f laid over b with weight w: over an opaque pixel the lerped colour channels, opaque; over any
// other straight source-over.
Tcolor32 over(Tcolor32 lerped, Tcolor32 f, Tcolor32 b, uint32_t w) {
    if ((b >> 24) != 255) return overTranslucent(f, b, w);
    return lerped | 0xFF000000u;
}

struct TformCase {
    const char* name;
    const TblendRoutines* routines;
    bool vector;
};

std::vector<TformCase> availableForms() {
    std::vector<TformCase> forms{{"plain", &plainBlendRoutines(), false}};
    if (sse2BlendRoutines()) forms.push_back({"sse2", sse2BlendRoutines(), true});
    if (avx2BlendRoutines()) forms.push_back({"avx2", avx2BlendRoutines(), true});
    return forms;
}

// The bound mixColors serves mixColors4, so each form is bound while it is tried.
class TboundForm {
public:
    explicit TboundForm(const TblendRoutines& r) { bindBlendRoutines(r); }
    ~TboundForm() { selectBlendRoutines(); }
};

TEST(Blend, WorkedExamplesOfBothForms) {
    for (const TformCase& form : availableForms()) {
        SCOPED_TRACE(form.name);
        TboundForm bound(*form.routines);
        // One pixel under one colour, plain (m < 0) or scaled by m.
        auto blended = [&form](Tcolor32 colour, Tcolor32 px, int m = -1) {
            if (m < 0)
                form.routines->blendPixel(colour, px);
            else
                form.routines->blendPixelScaled(colour, px, uint8_t(m));
            return px;
        };
        // The pixel stays opaque. Vector: green and blue (255*128 + 128) >> 8 = 128. Plain: red
        // 128 + 127, green and blue 127.
        EXPECT_EQ(blended(0x80FF0000, 0xFFFFFFFF), form.vector ? 0xFFFF8080u : 0xFFFF7F7Fu);
        // Over a transparent pixel the colour's alpha is the pixel's and its colour is kept (no
        // dark rim); over a translucent one straight source-over: alpha (64 * 255 + 128 * 191) / 255
        // = 159.9, red 255 * 64 * 255 / 40768 = 102.4.
        EXPECT_EQ(blended(0x80FF0000, 0), 0x80FF0000u);
        EXPECT_EQ(blended(0x40FF0000, 0x80000000), 0xA0660000u);
        // The scaled blend gives its weight for the alpha as well: (127 + 1) * 255 >> 8 = 127; at
        // full opacity an opaque colour over a transparent pixel is opaque.
        EXPECT_EQ(blended(0xFFFFFFFF, 0, 127), 0x7FFFFFFFu);
        EXPECT_EQ(blended(0xFF336699, 0, 255), 0xFF336699u);
        // Alpha 255 copies exactly, alpha byte included; alpha 0 leaves the pixel.
        EXPECT_EQ(blended(0xFF00FF00, 0x12345678), 0xFF00FF00u);
        EXPECT_EQ(blended(0x00FFFFFF, 0xFF00FF00), 0xFF00FF00u);
        // The scaled blend has no copy shortcut: white at full opacity over black is not white.
        EXPECT_EQ(blended(0xFFFFFFFF, 0xFF000000, 255), 0xFFFEFEFEu);
        // Source alpha 0 leaves the pixel in the scaled routines too.
        EXPECT_EQ(blended(0x00FFFFFF, 0x80402010, 255), 0x80402010u);
        Tcolor32 row[3] = {1, 2, 3};
        const Tcolor32 src[3] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
        form.routines->blendPixelRowScaled(src, row, 3, 255);
        form.routines->blendPixelRow(src, row, 3);
        EXPECT_EQ(row[0], 1u);
        EXPECT_EQ(row[2], 3u);
        // Rows of length 0 or less change nothing.
        const Tcolor32 opaque[1] = {0xFFABCDEF};
        form.routines->blendPixelRow(opaque, row, 0);
        form.routines->blendPixelRowScaled(opaque, row, -1, 200);
        EXPECT_EQ(row[0], 1u);

        // mixColors at the ends of the weight range.
        const Tcolor32 x = 0x11223344, y = 0xAABBCCDD;
        EXPECT_EQ(form.routines->mixColors(x, y, 0), y);
        EXPECT_EQ(form.routines->mixColors(x, y, 255), form.vector ? vectorLerp(x, y, 255) : x);
        // mixColors4: the pairs by wx, then the two results by wy.
        const Tcolor32 c3 = 0x80808080, c4 = 0x00FF00FF;
        EXPECT_EQ(
            form.routines->mixColors4(x, y, c3, c4, 100, 30),
            form.routines->mixColors(form.routines->mixColors(x, y, 100), form.routines->mixColors(c3, c4, 100), 30));
    }
}

// Every form against its model over random colours, weights and row lengths; the SSE2 and AVX2
// rows must agree with the single-pixel vector routine to the bit.
TEST(Blend, FormsMatchTheirArithmeticToTheBit) {
    std::mt19937 rng(7);
    auto colour = [&] {
        Tcolor32 c = rng();
        switch (rng() % 5) {  // alpha 0 and 255 often, they take the shortcuts
            case 0: return c & 0x00FFFFFFu;
            case 1: return c | 0xFF000000u;
            default: return c;
        }
    };
    for (const TformCase& form : availableForms()) {
        SCOPED_TRACE(form.name);
        TboundForm bound(*form.routines);
        auto lerp = form.vector ? vectorLerp : plainLerp;
        for (int i = 0; i < 200000; ++i) {
            const Tcolor32 f = colour(), b = rng() % 2 ? rng() | 0xFF000000u : rng();
            const uint32_t m = rng() & 0xFF, fa = f >> 24;
            Tcolor32 px = b;
            form.routines->blendPixel(f, px);
            const Tcolor32 expect = fa == 0 ? b : fa == 255 ? f : over(lerp(f, b, fa), f, b, fa);
            ASSERT_EQ(px, expect) << std::hex << f << " over " << b;

            px = b;
            form.routines->blendPixelScaled(f, px, int32_t(m));
            const uint32_t w = ((m + 1) * fa) >> 8;
            ASSERT_EQ(px, fa == 0 || w == 0 ? b : over(lerp(f, b, w), f, b, w));

            const Tcolor32 mixed = form.routines->mixColors(f, b, int32_t(m));
            ASSERT_EQ(mixed, form.vector ? vectorLerp(f, b, m) : m == 0 ? b : m == 255 ? f : plainLerp(f, b, m));
        }
        for (int trial = 0; trial < 3000; ++trial) {
            const int32_t n = int32_t(rng() % 40);
            const int32_t m = int32_t(rng() & 0xFF);
            std::vector<Tcolor32> src(size_t(n) + 1), dst(size_t(n) + 1), expect;
            for (auto& c : src) c = colour();
            if (trial % 4 == 0)  // whole runs of one opaque colour
                std::fill(src.begin(), src.end(), 0xFF336699u);
            for (auto& c : dst)  // opaque ground, any ground, or opaque ground with a few others in it
                c = trial % 3 == 0 || (trial % 3 == 2 && rng() % 6 != 0) ? rng() | 0xFF000000u : rng();
            expect = dst;
            for (int32_t i = 0; i < n; ++i) form.routines->blendPixel(src[size_t(i)], expect[size_t(i)]);
            std::vector<Tcolor32> got = dst;
            form.routines->blendPixelRow(src.data(), got.data(), n);
            ASSERT_EQ(got, expect) << "row of " << n;

            expect = dst;
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t sa = src[size_t(i)] >> 24;
                // The vector row takes the +1 on the source alpha, the plain row on m.
                const uint32_t w = form.vector ? ((sa + 1) * uint32_t(m)) >> 8 : ((uint32_t(m) + 1) * sa) >> 8;
                if (sa != 0 && w != 0)
                    expect[size_t(i)] = over(lerp(src[size_t(i)], dst[size_t(i)], w), src[size_t(i)], dst[size_t(i)], w);
            }
            got = dst;
            form.routines->blendPixelRowScaled(src.data(), got.data(), n, m);
            ASSERT_EQ(got, expect) << "scaled row of " << n << " at " << m;

            // The row forms of per-pixel masks and four-colour mixes give the bound routine's bits.
            std::vector<int32_t> mask(size_t(n) + 1), wx(size_t(n) + 1), wy(size_t(n) + 1);
            for (auto* v : {&mask, &wx, &wy})
                for (int32_t& x : *v) x = int32_t(rng() % 3 == 0 ? (rng() & 1) * 255 : rng() & 0xFF);
            expect = dst;
            for (int32_t i = 0; i < n; ++i) blendPixelScaled(src[size_t(i)], expect[size_t(i)], mask[size_t(i)]);
            got = dst;
            blendPixelRowMasked(src.data(), got.data(), mask.data(), n);
            ASSERT_EQ(got, expect) << "masked row of " << n;

            // One colour over the row, the one past its end untouched.
            const Tcolor32 one = src[0];
            expect = dst;
            for (int32_t i = 0; i < n; ++i) blendPixel(one, expect[size_t(i)]);
            got = dst;
            blendColourRow(one, got.data(), n);
            ASSERT_EQ(got, expect) << "one colour " << std::hex << one << " over a row of " << std::dec << n;

            std::vector<Tcolor32> c2(src.rbegin(), src.rend()), c3(dst), c4(size_t(n) + 1);
            for (auto& c : c4) c = colour();
            for (int32_t i = 0; i < n; ++i)
                expect[size_t(i)] = mixColors4(src[size_t(i)], c2[size_t(i)], c3[size_t(i)], c4[size_t(i)],
                                               wx[size_t(i)], wy[size_t(i)]);
            got = dst;
            mixColors4Row(src.data(), c2.data(), c3.data(), c4.data(), wx.data(), wy.data(), got.data(), n);
            ASSERT_EQ(got, expect) << "four-colour mixes of " << n;
            for (int32_t i = 0; i < n; ++i)  // the second row the same as the first
                expect[size_t(i)] = mixColors4(src[size_t(i)], c2[size_t(i)], src[size_t(i)], c2[size_t(i)],
                                               wx[size_t(i)], wy[size_t(i)]);
            mixColors4Row(src.data(), c2.data(), src.data(), c2.data(), wx.data(), wy.data(), got.data(), n);
            ASSERT_EQ(got, expect) << "one-row mixes of " << n;
        }
    }
}

// Over pixels that are not opaque every form composites the same straight source-over, so the
// plain, SSE2 and AVX2 routines give the same bits there (the scaled rows where their weights
// agree: opaque sources, or full opacity); over any ground SSE2 and AVX2 agree. Rows of every
// length up to a few vectors, translucent pixels alone or among opaque ones.
TEST(Blend, FormsAgreeOverTranslucentGround) {
    std::mt19937 rng(59);
    auto source = [&](bool opaque) {  // alpha 0 and 255 often, they take the shortcuts
        const Tcolor32 c = rng();
        const uint32_t pick = opaque ? 1 : rng() % 5;
        return pick == 0 ? c & 0x00FFFFFFu : pick == 1 ? c | 0xFF000000u : c;
    };
    const std::vector<TformCase> forms = availableForms();
    for (int trial = 0; trial < 4000; ++trial) {
        const int32_t n = int32_t(rng() % 37);
        const bool mixedGround = trial % 2 == 1, opaqueSources = trial % 3 == 0;
        const int32_t m = trial % 5 == 0 ? 255 : int32_t(rng() & 0xFF);
        std::vector<Tcolor32> src(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
        std::vector<int32_t> mask(static_cast<size_t>(n));
        for (Tcolor32& c : src) c = source(opaqueSources);
        for (Tcolor32& c : dst) c = mixedGround && rng() % 3 != 0 ? rng() | 0xFF000000u : (rng() % 255) << 24 | (rng() & 0xFFFFFF);
        for (int32_t& x : mask) x = int32_t(rng() % 3 == 0 ? (rng() & 1) * 255 : rng() & 0xFF);
        const Tcolor32 one = src.empty() ? 0x80FFFFFFu : src[0];
        // Each routine's rows per form.
        std::vector<std::vector<Tcolor32>> results;
        for (const TformCase& form : forms) {
            TboundForm bound(*form.routines);
            std::vector<Tcolor32> out;
            auto run = [&](auto&& draw) {
                std::vector<Tcolor32> d = dst;
                draw(d.data());
                out.insert(out.end(), d.begin(), d.end());
            };
            run([&](Tcolor32* d) { blendPixelRow(src.data(), d, n); });
            run([&](Tcolor32* d) {
                for (int32_t i = 0; i < n; ++i) blendPixel(src[size_t(i)], d[i]);
            });
            run([&](Tcolor32* d) {
                for (int32_t i = 0; i < n; ++i) blendPixelScaled(src[size_t(i)], d[i], mask[size_t(i)]);
            });
            run([&](Tcolor32* d) { blendPixelRowMasked(src.data(), d, mask.data(), n); });
            run([&](Tcolor32* d) { blendColourRow(one, d, n); });
            if (opaqueSources || m == 255) run([&](Tcolor32* d) { blendPixelRowScaled(src.data(), d, n, m); });
            results.push_back(out);
        }
        for (size_t k = 1; k < forms.size(); ++k) {
            // The plain form rounds its own way over opaque pixels only.
            for (size_t i = 0; i < results[0].size(); ++i) {
                if ((dst[i % size_t(n)] >> 24) == 255) continue;
                ASSERT_EQ(results[k][i], results[0][i]) << forms[k].name << ", trial " << trial << ", value " << i;
            }
            ASSERT_EQ(results[k], results[1]) << forms[k].name << " against " << forms[1].name << ", trial " << trial;
        }
    }
}

// The row routines of text against their per-pixel definitions, under every bound form (the
// coverage row goes eight pixels a step under the eight-pixel routines), for every length up to a
// few vectors (the tails included), opaque and translucent colours and targets, and coverage that
// is partly zero.
TEST(Blend, CoverageRowsMatchTheirPerPixelRule) {
    std::mt19937 rng(23);
    for (const TformCase& form : availableForms()) {
        TboundForm bound(*form.routines);
        for (const Tcolor32 colour : {0xFF102030u, 0x80000000u, 0x01FFFFFFu}) {
            for (int32_t n = 1; n <= 35; ++n) {
                for (const bool translucentTarget : {false, true}) {
                    std::vector<uint8_t> coverage(static_cast<size_t>(n));
                    std::vector<Tcolor32> dst(size_t(n) + 2), expect;
                    for (int32_t i = 0; i < n; ++i) coverage[size_t(i)] = i % 5 == 2 ? 0 : uint8_t(rng());
                    for (Tcolor32& p : dst) p = 0xFF000000u | (rng() & 0xFFFFFF);
                    if (translucentTarget) dst[size_t(n / 2)] &= 0x7FFFFFFFu;
                    expect = dst;
                    for (int32_t i = 0; i < n; ++i)
                        if (coverage[size_t(i)] != 0)
                            expect[size_t(i)] =
                                blendOver(colourAtCoverage(colour, coverage[size_t(i)]), expect[size_t(i)]);
                    blendCoverageRow(dst.data(), coverage.data(), n, colour);
                    ASSERT_EQ(dst, expect)
                        << form.name << ", " << std::hex << colour << std::dec << ", " << n << " pixels";
                }
                // Added to a line: weighted by the opacity, and over what the line holds.
                const uint32_t alpha = colour >> 24;
                std::vector<uint8_t> line(size_t(n) + 8), source(size_t(n) + 8);
                for (uint8_t& c : line) c = uint8_t(rng() % 3 == 0 ? 0 : rng());
                for (uint8_t& c : source) c = uint8_t(rng());
                for (const int64_t readable : {int64_t(n), int64_t(n) + 8}) {
                    std::vector<uint8_t> got = line, want = line;
                    for (int32_t i = 0; i < n; ++i) {
                        const uint32_t c = (alpha * source[size_t(i)] + 127) / 255, m = want[size_t(i)];
                        want[size_t(i)] = uint8_t(m + c - (m * c + 127) / 255);
                    }
                    addCoverageRow(got.data(), source.data(), n, readable, alpha);
                    ASSERT_EQ(got, want) << "alpha " << alpha << ", " << n << " bytes, " << readable << " readable";
                }
            }
        }
    }
}

TEST(Blend, TablesAndSelection) {
    ASSERT_EQ(gammaTable.size(), 256u);
    const uint8_t head[] = {0, 5, 9, 11, 14, 16, 18, 21, 23, 25};
    for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(gammaTable[i], head[i]) << i;
    EXPECT_EQ(gammaTable[128], 157);
    EXPECT_EQ(gammaTable[252], 253);
    EXPECT_EQ(gammaTable[253], 254);
    EXPECT_EQ(gammaTable[254], 254);
    EXPECT_EQ(gammaTable[255], 255);

    ASSERT_NE(alphaTable, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(alphaTable) % 16, 0u);
    EXPECT_EQ(roundingBias, alphaTable + 128);
    for (uint16_t w : alphaTable[200].w) EXPECT_EQ(w, 200);

    // The processor test binds the widest vector form there is.
    selectBlendRoutines();
    const TblendRoutines* best = avx2BlendRoutines() ? avx2BlendRoutines() : sse2BlendRoutines();
    if (best)
        EXPECT_EQ(blendPixelRow, best->blendPixelRow);
    else
        EXPECT_EQ(blendPixelRow, plainBlendRoutines().blendPixelRow);
}

// A streamed run sets exactly its pixels, whatever its length and wherever it starts against the
// vector stores' alignment.
TEST(Blend, StreamedRunsSetExactlyTheirPixels) {
    constexpr Tcolor32 guard = 0x12345678, colour = 0xFF2040C0;
    std::vector<Tcolor32> row(80);
    for (size_t start = 0; start < 4; ++start)
        for (size_t n = 0; n <= 40; ++n) {
            std::fill(row.begin(), row.end(), guard);
            streamPixels(row.data() + 8 + start, n, colour);
            for (size_t i = 0; i < row.size(); ++i) {
                const bool inRun = i >= 8 + start && i < 8 + start + n;
                ASSERT_EQ(row[i], inRun ? colour : guard) << "start " << start << ", length " << n << ", pixel " << i;
            }
        }
}

// A refreshed run sets exactly its pixels wherever it starts and ends against the lines of the
// cache, whether each line held the colour, held it but for one pixel, or held another one.
TEST(Blend, RefreshedRunsSetExactlyTheirPixels) {
    constexpr Tcolor32 guard = 0x12345678, colour = 0xFF2040C0;
    alignas(64) static Tcolor32 row[112];
    for (size_t start = 0; start < 18; ++start)
        for (size_t n = 0; n <= 70; ++n)
            for (int ground = 0; ground < 3; ++ground) {
                for (size_t i = 0; i < std::size(row); ++i) row[i] = ground == 2 ? 0xFF000000u | Tcolor32(i) : colour;
                std::fill(row, row + 8 + start, guard);
                std::fill(row + 8 + start + n, std::end(row), guard);
                if (ground == 1 && n > 0) row[8 + start + (n * 7) / 10] = guard;  // one pixel of another colour
                refreshPixels(row + 8 + start, n, colour);
                for (size_t i = 0; i < std::size(row); ++i) {
                    const bool inRun = i >= 8 + start && i < 8 + start + n;
                    ASSERT_EQ(row[i], inRun ? colour : guard)
                        << "start " << start << ", length " << n << ", ground " << ground << ", pixel " << i;
                }
            }
}

}  // namespace
}  // namespace trevix
