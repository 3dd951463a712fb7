#include "trevix/canvas/vxResample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace trevix;

namespace {

// The weight of each source index in one entry (contributors of one index added up).
std::map<int32_t, int32_t> weightsOf(const std::vector<TmapContributor>& entry) {
    std::map<int32_t, int32_t> w;
    for (const TmapContributor& c : entry) w[c.pixel] += c.weight;
    return w;
}

// A small image with its own memory.
struct Image {
    int32_t width, height;
    std::vector<Tcolor32> pixels;

    Image(int32_t w, int32_t h, Tcolor32 fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    Image(int32_t w, int32_t h, std::initializer_list<Tcolor32> p) : width(w), height(h), pixels(p) {}

    Tcolor32& at(int32_t x, int32_t y) { return pixels[size_t(y) * width + x]; }
    TpixelSource source() const { return {pixels.data(), width, height, width}; }
    TdibPixels dib() {
        TdibPixels d;
        d.pixels = pixels.data();
        d.width = width;
        d.height = height;
        d.stride = width;
        d.clipRect = {0, 0, width - 1, height - 1};
        return d;
    }
};

// The whole source drawn into the whole destination (half-open variant).
Image scaled(const Image& src, int32_t w, int32_t h, int32_t filter) {
    Image dst(w, h, 0xDEADBEEF);
    TdibPixels d = dst.dib();
    resample(src.source(), {0, 0, src.width, src.height}, {0, 0, w, h}, {0, 0, w, h}, d, {filter});
    return dst;
}

Image scaledInclusive(const Image& src, int32_t w, int32_t h, int32_t filter) {
    Image dst(w, h, 0xDEADBEEF);
    TdibPixels d = dst.dib();
    resampleInclusive(src.source(), {0, 0, src.width - 1, src.height - 1}, {0, 0, w - 1, h - 1}, d, {filter});
    return dst;
}

}  // namespace

TEST(Resample, TriangleUpscaleTwoToFiveGivesQuarterSteps) {
    const TMappingTable t = buildMappingTable(0, 5, 0, 5, 0, 2, resampleTriangle);
    ASSERT_EQ(t.size(), 5u);
    const std::map<int32_t, int32_t> expected[] = {
        {{0, 256}}, {{0, 192}, {1, 64}}, {{0, 128}, {1, 128}}, {{0, 64}, {1, 192}}, {{1, 256}}};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(weightsOf(t[k]), expected[k]) << k;
    // The inclusive variant maps the same spans alike.
    const TMappingTable ti = buildMappingTableInclusive(0, 4, 0, 1, resampleTriangle);
    ASSERT_EQ(ti.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(weightsOf(ti[k]), expected[k]) << k;
    // A clipped span gives the entries of its own pixels.
    const TMappingTable tc = buildMappingTable(0, 5, 2, 4, 0, 2, resampleTriangle);
    ASSERT_EQ(tc.size(), 2u);
    EXPECT_EQ(weightsOf(tc[0]), expected[2]);
    EXPECT_EQ(weightsOf(tc[1]), expected[3]);
}

TEST(Resample, EveryEntrySumsTo256WithinTheSource) {
    struct Spans {
        int32_t dLo, dHi, cLo, cHi, sLo, sHi;
    } spans[] = {
        {0, 7, 0, 7, 0, 3},   {0, 3, 0, 3, 0, 8},     {0, 100, 0, 100, 0, 7}, {0, 7, 0, 7, 0, 100},
        {0, 13, 4, 9, 0, 5},  {10, 31, 12, 30, 3, 9}, {0, 5, 0, 5, 2, 9},     {0, 2, 0, 2, 0, 2},
        {0, 64, 0, 64, 5, 6}, {-5, 20, 0, 20, 0, 11},
    };
    // Each entry's contributors lie in the source and their weights add up to 256.
    const auto expectWholeEntries = [](const TMappingTable& t, const Spans& s, int32_t filter) {
        for (const auto& entry : t) {
            int32_t sum = 0;
            for (const TmapContributor& c : entry) {
                sum += c.weight;
                EXPECT_GE(c.pixel, s.sLo);
                EXPECT_LT(c.pixel, s.sHi);
            }
            EXPECT_EQ(sum, 256) << "filter " << filter << " source " << s.sLo << ".." << s.sHi;
        }
    };
    for (int32_t filter = 0; filter <= 4; ++filter)
        for (const Spans& s : spans) {
            const TMappingTable t = buildMappingTable(s.dLo, s.dHi, s.cLo, s.cHi, s.sLo, s.sHi, filter);
            ASSERT_EQ(t.size(), size_t(s.cHi - s.cLo)) << filter;
            expectWholeEntries(t, s, filter);
            const TMappingTable ti = buildMappingTableInclusive(s.dLo, s.dHi - 1, s.sLo, s.sHi - 1, filter);
            ASSERT_EQ(ti.size(), size_t(s.dHi - s.dLo)) << filter;
            expectWholeEntries(ti, s, filter);
        }
}

TEST(Resample, DegenerateSpans) {
    EXPECT_TRUE(buildMappingTable(0, 4, 0, 4, 3, 3, resampleTriangle).empty());  // no source
    EXPECT_TRUE(buildMappingTable(0, 4, 2, 2, 0, 3, resampleTriangle).empty());  // nothing clipped in
    EXPECT_TRUE(buildMappingTableInclusive(0, 4, 3, 2, resampleTriangle).empty());
    // One source pixel: every destination pixel takes it.
    const TMappingTable one = buildMappingTable(0, 3, 0, 3, 5, 6, resampleLanczos);
    ASSERT_EQ(one.size(), 3u);
    for (const auto& e : one) EXPECT_EQ(weightsOf(e), (std::map<int32_t, int32_t>{{5, 256}}));
    const TMappingTable onei = buildMappingTableInclusive(0, 2, 5, 5, resampleLanczos);
    ASSERT_EQ(onei.size(), 3u);
    EXPECT_EQ(weightsOf(onei[2]), (std::map<int32_t, int32_t>{{5, 256}}));
    // One destination pixel: the middle of the source.
    EXPECT_EQ(weightsOf(buildMappingTable(0, 1, 0, 1, 0, 4, resampleBSpline).at(0)),
              (std::map<int32_t, int32_t>{{2, 256}}));
    EXPECT_EQ(weightsOf(buildMappingTableInclusive(0, 0, 0, 4, resampleBSpline).at(0)),
              (std::map<int32_t, int32_t>{{2, 256}}));
}

TEST(Resample, BoxAtEqualSizeCopiesAndDropsTransparentColour) {
    const Image src(3, 2, {0xFF102030, 0x80405060, 0x00FFFFFF, 0xFF000000, 0xFFFFFFFF, 0x01020304});
    const Image same = scaled(src, 3, 2, resampleBox);
    const std::vector<Tcolor32> expected = {0xFF102030, 0x80405060, 0x00000000, 0xFF000000, 0xFFFFFFFF, 0x01020304};
    EXPECT_EQ(same.pixels, expected);
    // The inclusive variant counts the transparent pixel as it is.
    EXPECT_EQ(scaledInclusive(src, 3, 2, resampleBox).pixels, src.pixels);
}

TEST(Resample, BoxDoublingRepeatsEachPixel) {
    const Image src(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF808080});
    const Image big = scaled(src, 4, 4, resampleBox);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(big.pixels[size_t(y) * 4 + x], src.pixels[size_t(y / 2) * 2 + x / 2]) << x << "," << y;
}

TEST(Resample, BilinearUpscaleOfTwoByTwo) {
    // Corners stay, edge midpoints average two pixels, the centre all four; sums truncate.
    const Image src(2, 2, {0xFF000000, 0xFF640000, 0xFFC80000, 0xFF290000});  // red 0, 100, 200, 41
    const Image out = scaled(src, 3, 3, resampleTriangle);
    auto red = [&](int32_t x, int32_t y) { return (out.pixels[size_t(y) * 3 + x] >> 16) & 0xFF; };
    const uint32_t expected[3][3] = {{0, 50, 100}, {100, 85, 70}, {200, 120, 41}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(red(x, y), expected[y][x]) << x << "," << y;
            EXPECT_EQ(out.pixels[size_t(y) * 3 + x] >> 24, 0xFFu);
        }
}

TEST(Resample, OneColumnDestinationTakesTheMiddleColumn) {
    const Image src(4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    for (int32_t filter = 0; filter <= 4; ++filter) {
        EXPECT_EQ(scaled(src, 1, 1, filter).pixels[0], 0xFF000003u) << filter;
        EXPECT_EQ(scaledInclusive(src, 1, 1, filter).pixels[0], 0xFF000003u) << filter;
    }
}

TEST(Resample, ConstantImageStaysConstantUnderEveryKernel) {
    const Tcolor32 c = 0xC8643219;
    const Image src(5, 4, c);
    const std::pair<int32_t, int32_t> sizes[] = {{13, 9}, {2, 3}, {5, 4}, {1, 7}, {40, 1}};
    for (int32_t filter = 0; filter <= 4; ++filter)
        for (auto [w, h] : sizes) {
            for (Tcolor32 p : scaled(src, w, h, filter).pixels) ASSERT_EQ(p, c) << filter << " " << w << "x" << h;
            for (Tcolor32 p : scaledInclusive(src, w, h, filter).pixels)
                ASSERT_EQ(p, c) << filter << " " << w << "x" << h;
        }
    // White too: the largest sums must not wrap.
    const Image white(3, 3, 0xFFFFFFFF);
    for (int32_t filter = 0; filter <= 4; ++filter)
        for (Tcolor32 p : scaled(white, 8, 8, filter).pixels) ASSERT_EQ(p, 0xFFFFFFFFu) << filter;
}

TEST(Resample, LanczosOvershootSaturates) {
    // A hard edge magnified: the lobes overshoot on both sides; the dark side must stay dark and
    // the bright side bright (a wrapped sum would flip them).
    Image src(8, 1, 0xFF000000);
    for (int32_t x = 4; x < 8; ++x) src.at(x, 0) = 0xFFFFFFFF;
    for (int32_t filter : {resampleLanczos, resampleMitchell}) {
        const Image out = scaled(src, 50, 1, filter);
        bool saturated = false;
        for (int32_t x = 0; x < 50; ++x) {
            const uint32_t g = (out.pixels[size_t(x)] >> 8) & 0xFF;
            if (x < 20) {
                EXPECT_LT(g, 128u) << filter << " at " << x;
            }
            if (x > 30) {
                EXPECT_GE(g, 128u) << filter << " at " << x;
            }
            saturated |= g == 255;
        }
        EXPECT_TRUE(saturated) << filter;
    }
}

TEST(Resample, TransparentNeighbourIsLeftOutOfTheHalfOpenSums) {
    // Opaque red beside transparent green, widened to three pixels.
    const Image src(2, 1, {0xFFFF0000, 0x0000FF00});
    const Image half = scaled(src, 3, 1, resampleTriangle);
    EXPECT_EQ(half.pixels, (std::vector<Tcolor32>{0xFFFF0000, 0x7F7F0000, 0x00000000}));
    const Image incl = scaledInclusive(src, 3, 1, resampleTriangle);
    EXPECT_EQ(incl.pixels, (std::vector<Tcolor32>{0xFFFF0000, 0x7F7F7F00, 0x0000FF00}));
}

TEST(Resample, ClipWritesOnlyItsPixelsAndTheyMatchTheWholeDrawing) {
    Image src(4, 3);
    for (int32_t i = 0; i < 12; ++i) src.pixels[size_t(i)] = 0xFF000000u | uint32_t(i * 20) << 16 | uint32_t(i * 7);
    const Image whole = scaled(src, 11, 7, resampleBSpline);
    Image part(11, 7, 0x12345678);
    TdibPixels d = part.dib();
    resample(src.source(), {0, 0, 4, 3}, {3, 2, 8, 6}, {0, 0, 11, 7}, d, {resampleBSpline});
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 11; ++x) {
            const bool inside = x >= 3 && x < 8 && y >= 2 && y < 6;
            EXPECT_EQ(part.at(x, y), inside ? whole.pixels[size_t(y) * 11 + x] : 0x12345678u) << x << "," << y;
        }
}

TEST(Resample, NeverReadsOrWritesOutsideItsMemory) {
    const Image src(3, 3, 0xFF808080);
    // A destination of 4 x 4 inside a guarded buffer of 6 x 6.
    std::vector<Tcolor32> memory(36, 0xAAAAAAAA);
    TdibPixels d;
    d.pixels = memory.data() + 7;
    d.width = 4;
    d.height = 4;
    d.stride = 6;
    d.clipRect = {0, 0, 3, 3};
    resample(src.source(), {0, 0, 3, 3}, {-5, -5, 20, 20}, {-5, -5, 20, 20}, d, {resampleLanczos});
    resampleInclusive(src.source(), {0, 0, 2, 2}, {-3, -3, 9, 9}, d, {resampleMitchell});
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            EXPECT_EQ(memory[size_t(y) * 6 + x], inside ? 0xFF808080u : 0xAAAAAAAAu) << x << "," << y;
        }
    // A source rectangle beyond the source draws nothing.
    std::fill(memory.begin(), memory.end(), 0xAAAAAAAA);
    resample(src.source(), {0, 0, 4, 3}, {0, 0, 4, 4}, {0, 0, 4, 4}, d, {resampleBox});
    resampleInclusive(src.source(), {-1, 0, 2, 2}, {0, 0, 3, 3}, d, {resampleBox});
    for (Tcolor32 p : memory) EXPECT_EQ(p, 0xAAAAAAAAu);
}

TEST(Resample, ImageAlphaCompositesOverTheDestination) {
    const Image src(1, 1, {0x00000000});
    Image dst(2, 2, 0xFF336699);
    TdibPixels d = dst.dib();
    resample(src.source(), {0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 2, 2}, d, {resampleBox, true, 255});
    for (Tcolor32 p : dst.pixels) EXPECT_EQ(p, 0xFF336699u);
    const Image opaque(1, 1, {0xFFFFFFFF});
    resample(opaque.source(), {0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 2, 2}, d, {resampleBox, true, 0});
    for (Tcolor32 p : dst.pixels) EXPECT_EQ(p, 0xFF336699u);  // master opacity 0
    resample(opaque.source(), {0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 2, 2}, d, {resampleBox, false, 0});
    for (Tcolor32 p : dst.pixels) EXPECT_EQ(p, 0xFFFFFFFFu);  // stored
}

TEST(Resample, EveryPixelIsTheWeightedSumOfItsTables) {
    // Random pixels, some transparent, up and down, clipped to odd widths: each destination pixel
    // must be the double sum over its row and column contributors, whatever way it is computed.
    std::mt19937 rng(3);
    Image src(37, 23);
    for (Tcolor32& p : src.pixels)
        p = rng() % 6 == 0 ? rng() & 0x00FFFFFFu : rng() % 3 == 0 ? rng() | 0xFF000000u : rng();
    const TRect srcRect{2, 1, 35, 22};
    struct Tcase {
        int32_t w, h, filter;
        TRect clip;
    };
    const Tcase cases[] = {{70, 41, resampleTriangle, {3, 2, 66, 40}}, {70, 41, resampleBox, {0, 0, 70, 41}},
                           {17, 11, resampleTriangle, {1, 0, 16, 11}}, {17, 11, resampleBSpline, {0, 1, 17, 10}},
                           {50, 9, resampleLanczos, {5, 0, 44, 9}},    {51, 30, resampleMitchell, {0, 0, 51, 30}}};
    for (const Tcase& c : cases) {
        for (const bool inclusive : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << c.w << "x" << c.h << " filter " << c.filter << " inclusive " << inclusive);
            Image dst(c.w, c.h, 0xDEADBEEF);
            TdibPixels d = dst.dib();
            const TRect dstRect{0, 0, c.w, c.h};
            TMappingTable columns, rows;
            TRect clip = c.clip;
            if (inclusive) {
                resampleInclusive(src.source(), {srcRect.Left, srcRect.Top, srcRect.Right - 1, srcRect.Bottom - 1},
                                  {0, 0, c.w - 1, c.h - 1}, d, {c.filter});
                columns = buildMappingTableInclusive(0, c.w - 1, srcRect.Left, srcRect.Right - 1, c.filter);
                rows = buildMappingTableInclusive(0, c.h - 1, srcRect.Top, srcRect.Bottom - 1, c.filter);
                clip = dstRect;
            } else {
                resample(src.source(), srcRect, clip, dstRect, d, {c.filter});
                columns = buildMappingTable(0, c.w, clip.Left, clip.Right, srcRect.Left, srcRect.Right, c.filter);
                rows = buildMappingTable(0, c.h, clip.Top, clip.Bottom, srcRect.Top, srcRect.Bottom, c.filter);
            }
            const bool clamps = c.filter == resampleLanczos || c.filter == resampleMitchell;
            for (int32_t y = 0; y < c.h; ++y)
                for (int32_t x = 0; x < c.w; ++x) {
                    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) {
                        ASSERT_EQ(dst.at(x, y), 0xDEADBEEFu);
                        continue;
                    }
                    Tcolor32 expect = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        int32_t sum = 0;
                        for (const TmapContributor& r : rows[size_t(y - clip.Top)])
                            for (const TmapContributor& k : columns[size_t(x - clip.Left)]) {
                                const Tcolor32 p = src.at(k.pixel, r.pixel);
                                if (!inclusive && (p >> 24) == 0) continue;
                                sum += int32_t((p >> shift) & 0xFF) * r.weight * k.weight;
                            }
                        if (clamps) sum = std::clamp(sum, 0, 0xFF0000);
                        expect |= ((uint32_t(sum) & 0xFF0000u) >> 16) << shift;
                    }
                    ASSERT_EQ(dst.at(x, y), expect) << x << "," << y;
                }
        }
    }
}
