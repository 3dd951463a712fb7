#include "trevix/canvas/vxCanvasVpr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "trevix/gdi/vxBlend.h"

namespace trevix {
namespace {

// The coverage a rasterisation hands out, per pixel of a grid.
struct Tcoverage {
    int32_t width, height;
    std::vector<float> values;
    std::vector<int32_t> rowsSeen;
    int32_t calls = 0;
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;

    Tcoverage(int32_t w, int32_t h) : width(w), height(h), values(size_t(w * h), 0.0f) {}
    float at(int32_t x, int32_t y) const { return values[size_t(y * width + x)]; }
    double sum() const {
        double s = 0;
        for (float v : values) s += v;
        return s;
    }

    static void collect(void* self, const TSpan& span, int32_t y) {
        auto& c = *static_cast<Tcoverage*>(self);
        ++c.calls;
        c.rowsSeen.push_back(y);
        c.minY = std::min(c.minY, y);
        c.maxY = std::max(c.maxY, y);
        c.minX = std::min(c.minX, span.X1);
        c.maxX = std::max(c.maxX, span.X2);
        EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
        for (int32_t x = span.X1; x <= span.X2; ++x)
            if (x >= 0 && x < c.width && y >= 0 && y < c.height)
                c.values[size_t(y * c.width + x)] += span.values[x - span.X1];
    }
};

Tcoverage coverageOf(const TfloatPolyPolygon& polygons, int32_t w = 40, int32_t h = 40) {
    Tcoverage c(w, h);
    renderPolyPolygon(polygons, TfloatRect{0, 0, float(w), float(h)}, Tcoverage::collect, &c);
    return c;
}

TfloatPolygon rect(float l, float t, float r, float b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

TfloatPolygon reversed(TfloatPolygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

TEST(CoverageRasteriser, SquaresGiveExactAreas) {
    // Corners on pixel corners: whole pixels only.
    const Tcoverage whole = coverageOf({rect(5, 5, 15, 15)});
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
            EXPECT_EQ(std::fabs(whole.at(x, y)), x >= 5 && x < 15 && y >= 5 && y < 15 ? 1.0f : 0.0f) << x << "," << y;

    // Shifted by half a pixel: halves along the edges, quarters in the corners.
    const Tcoverage half = coverageOf({rect(5.5f, 5.5f, 15.5f, 15.5f)});
    EXPECT_EQ(std::fabs(half.at(5, 5)), 0.25f);
    EXPECT_EQ(std::fabs(half.at(15, 15)), 0.25f);
    EXPECT_EQ(std::fabs(half.at(5, 9)), 0.5f);
    EXPECT_EQ(std::fabs(half.at(9, 15)), 0.5f);
    EXPECT_EQ(std::fabs(half.at(9, 9)), 1.0f);
    EXPECT_NEAR(std::fabs(half.sum()), 100.0, 1e-4);

    // The sign follows the orientation (device y grows downward).
    const Tcoverage cw = coverageOf({{{2, 2}, {6, 2}, {6, 5}, {2, 5}}});
    const Tcoverage ccw = coverageOf({reversed({{2, 2}, {6, 2}, {6, 5}, {2, 5}})});
    EXPECT_EQ(cw.at(3, 3), -1.0f);
    EXPECT_EQ(ccw.at(3, 3), 1.0f);
    EXPECT_EQ(cw.sum(), -12.0);
}

TEST(CoverageRasteriser, TriangleRowsAndTotal) {
    const Tcoverage c = coverageOf({{{2, 2}, {10, 2}, {2, 10}}});
    EXPECT_NEAR(c.sum(), -32.0, 1e-5);
    const float row5[] = {-1, -1, -1, -1, -0.5f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.at(2 + i, 5), row5[i]) << i;
    EXPECT_EQ(c.at(7, 5), 0.0f);
}

TEST(CoverageRasteriser, OverlapsAddUp) {
    const TfloatPolygon sq = rect(3, 3, 8, 8);
    EXPECT_EQ(coverageOf({sq, sq}).at(5, 5), -2.0f);
    EXPECT_EQ(coverageOf({sq, reversed(sq)}).at(5, 5), 0.0f);
}

// Edges that cross many rows each are drawn in bands of rows: a rectangle whose left side runs up
// and down two thousand times (some two million row segments) covers what the plain rectangle does,
// every row handed out once.
TEST(CoverageRasteriser, ManyTallEdgesAreDrawnInBandsWithTheSameCoverage) {
    TfloatPolygon tall{{10, 10}};
    for (int i = 0; i < 2000; ++i) {
        tall.push_back({10, 510});
        tall.push_back({10, 10});
    }
    for (const TcoPB4 p : TfloatPolygon{{10, 510}, {110, 510}, {110, 10}}) tall.push_back(p);
    const Tcoverage banded = coverageOf({tall}, 120, 520);
    const Tcoverage plain = coverageOf({{{10, 10}, {10, 510}, {110, 510}, {110, 10}}}, 120, 520);
    EXPECT_EQ(banded.values, plain.values);
    EXPECT_EQ(std::fabs(banded.at(10, 10)), 1.0f);
    EXPECT_EQ(std::fabs(banded.at(109, 509)), 1.0f);
    std::vector<int32_t> rows = banded.rowsSeen;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows.size(), 500u);
}

TEST(CoverageRasteriser, ClipBoundsTheSpans) {
    // A polygon far larger than the clip (0, 0, 100, 50).
    Tcoverage c(200, 200);
    renderPolyPolygon({rect(-50, -70, 300, 400)}, TfloatRect{0, 0, 100, 50}, Tcoverage::collect, &c);
    EXPECT_EQ(c.minX, 0);
    EXPECT_EQ(c.maxX, 99);
    EXPECT_EQ(c.minY, 0);
    EXPECT_EQ(c.maxY, 49);
    EXPECT_EQ(c.calls, 50);  // once per row
    EXPECT_NEAR(std::fabs(c.sum()), 5000.0, 1e-3);

    // A polygon crossing a corner of a fractional clip: the area of the part inside.
    Tcoverage d(40, 40);
    renderPolyPolygon({{{0, 0}, {20, 0}, {0, 20}}}, TfloatRect{2.5f, 3.25f, 30, 30}, Tcoverage::collect, &d);
    // Inside: the triangle x + y < 20 cut to x >= 2.5, y >= 3.25: a right triangle with legs 14.25.
    EXPECT_NEAR(std::fabs(d.sum()), 14.25 * 14.25 / 2, 1e-3);
}

TEST(CoverageRasteriser, NothingForDegenerateOrOutsideInput) {
    EXPECT_EQ(coverageOf({}).calls, 0);
    EXPECT_NEAR(coverageOf({{{2, 2}, {9, 7}}}).sum(), 0.0, 1e-4);  // two points enclose nothing
    EXPECT_EQ(coverageOf({{{-20, 2}, {-10, 2}, {-15, 9}}}).calls, 0);  // wholly left of the clip
    EXPECT_EQ(coverageOf({rect(5, 5, 5, 5)}).calls, 0);
    // Points that are not finite leave their polygon out and nothing else.
    const float nan = std::nanf(""), inf = INFINITY;
    const Tcoverage c = coverageOf({{{1, 1}, {nan, 4}, {5, 9}}, {{1, 1}, {inf, 4}, {5, 9}}, rect(20, 20, 22, 22)});
    EXPECT_EQ(std::fabs(c.sum()), 4.0);
    // Far-away coordinates are clipped, not stepped through.
    const Tcoverage far = coverageOf({{{-1e30f, -1e30f}, {1e30f, 5}, {-1e30f, 1e30f}}});
    EXPECT_GT(std::fabs(far.sum()), 0.0);
    renderPolyPolygon({rect(1, 1, 5, 5)}, TfloatRect{0, 0, 10, 10}, nullptr, nullptr);
}

TEST(CoverageRasteriser, RoundingModeIsRestoredAlsoOnExceptions) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    Tcoverage c(20, 20);
    renderPolyPolygon({rect(1, 1, 5, 5)}, TfloatRect{0, 0, 20, 20}, Tcoverage::collect, &c);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    auto failing = [](void*, const TSpan&, int32_t) { throw std::runtime_error("span failed"); };
    EXPECT_THROW(renderPolyPolygon({rect(1, 1, 5, 5)}, TfloatRect{0, 0, 20, 20}, failing, nullptr), std::runtime_error);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    std::fesetround(FE_UPWARD);
    renderPolyPolygon({rect(1, 1, 5, 5)}, TfloatRect{0, 0, 20, 20}, Tcoverage::collect, &c);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    std::fesetround(FE_TONEAREST);
}

// The rasteriser keeps its working tables between calls: what one call leaves behind, or a call
// made from inside a span procedure, must not change what another draws.
TEST(CoverageRasteriser, CallsDoNotShareWhatTheyDraw) {
    const TfloatPolyPolygon small{{{2, 2}, {10, 2}, {2, 10}}, {{-20, 2}, {-10, 2}, {-15, 9}}, rect(20.5f, 3, 24, 30)};
    const Tcoverage alone = coverageOf(small);

    TfloatPolyPolygon many;
    for (int i = 0; i < 300; ++i) many.push_back(rect(float(i % 37), float(i % 29), float(i % 37) + 3.5f, 39.5f));
    coverageOf(many);
    EXPECT_EQ(coverageOf(small).values, alone.values);
    // A call that a span procedure ends midway leaves its row's values behind.
    auto failing = [](void*, const TSpan&, int32_t) { throw std::runtime_error("span failed"); };
    EXPECT_THROW(renderPolyPolygon(many, TfloatRect{0, 0, 40, 40}, failing, nullptr), std::runtime_error);
    EXPECT_EQ(coverageOf(small).values, alone.values);

    struct Tnested {
        Tcoverage outer{40, 40}, inner{40, 40};
        const TfloatPolyPolygon* polygons;
        bool drawn = false;
    } nested{.polygons = &small};
    auto span = [](void* self, const TSpan& s, int32_t y) {
        auto& n = *static_cast<Tnested*>(self);
        Tcoverage::collect(&n.outer, s, y);
        if (n.drawn) return;
        n.drawn = true;
        renderPolyPolygon(*n.polygons, TfloatRect{0, 0, 40, 40}, Tcoverage::collect, &n.inner);
    };
    renderPolyPolygon(many, TfloatRect{0, 0, 40, 40}, span, &nested);
    EXPECT_EQ(nested.inner.values, alone.values);
    EXPECT_EQ(nested.outer.values, coverageOf(many).values);
}

// Random polygons, simple and self-intersecting: the coverage adds up to the signed area.
TEST(CoverageRasteriser, TotalCoverageEqualsArea) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-20.0f, 220.0f);
    for (int trial = 0; trial < 200; ++trial) {
        TfloatPolygon p;
        const int n = 3 + int(rng() % 12);
        for (int i = 0; i < n; ++i) p.push_back({coord(rng), coord(rng)});
        // The signed area of the polygon cut to the clip, by the shoelace formula on the clipped
        // outline; all coverage is inside the clip.
        const TfloatPolygon inside = clipPolygon(p, TfloatRect{0, 0, 200, 200});
        double area = 0;
        for (size_t i = 0; i < inside.size(); ++i) {
            const TcoPB4 a = inside[i], b = inside[(i + 1) % inside.size()];
            area += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
        }
        const Tcoverage c = coverageOf({p}, 200, 200);
        // The coverage is negative for a clockwise (on screen) polygon, as the area formula is
        // positive for it with y down.
        EXPECT_NEAR(-c.sum(), area, std::max(0.005 * std::fabs(area), 0.05)) << "trial " << trial;
    }
}

// The renderer over a pixel buffer.
struct Tdib {
    std::vector<Tcolor32> memory;
    TdibPixels pixels;
    Tdib(int32_t w, int32_t h, Tcolor32 background = 0) : memory(size_t(w * h), background) {
        pixels.pixels = memory.data();
        pixels.width = w;
        pixels.height = h;
        pixels.stride = w;
        pixels.clipRect = TRect{0, 0, w - 1, h - 1};
    }
    Tcolor32 at(int32_t x, int32_t y) const { return memory[size_t(y * pixels.stride + x)]; }
};

TEST(PolygonRenderer32, AlphaFromCoverage) {
    struct Tcase {
        Tcolor32 colour;
        TfloatPolygon polygon;  // the pixel (2, 1) is covered fully or half
        Tcolor32 cell;  // the converted colour of that pixel
    };
    const Tcase cases[] = {
        {0x80FF0000, rect(2, 1, 3, 2), 0x80FF0000},
        {0x80FF0000, rect(2, 1, 2.5f, 2), 0x40FF0000},
        {0xFF00FF00, rect(2, 1, 3, 2), 0xFF00FF00},
        {0xFF00FF00, rect(2, 1, 2.5f, 2), 0x7F00FF00},  // half covered: 127
    };
    for (const Tcase& c : cases) {
        for (uint8_t mode : {TPolygonRenderer32::fmEvenOdd, TPolygonRenderer32::fmNonZero}) {
            Tdib dib(8, 4);
            TPolygonRenderer32 r(dib.pixels);
            r.setFillMode(mode);
            r.setColor(c.colour);
            r.render({c.polygon});
            // The converted colours stay in the shared span buffer; column 2 starts the span.
            EXPECT_EQ(spanBuffer(0)[0], c.cell) << std::hex << c.colour << " mode " << int(mode);
        }
    }
}

TEST(PolygonRenderer32, FillRulesOnOverlaps) {
    const TfloatPolygon sq = rect(2, 2, 6, 6);
    struct Tcase {
        TfloatPolyPolygon polygons;
        uint8_t mode;
        Tcolor32 inside;
    };
    const Tcase cases[] = {
        {{sq, sq}, TPolygonRenderer32::fmNonZero, 0xFF0000FF},
        {{sq, sq}, TPolygonRenderer32::fmEvenOdd, 0xFFFFFFFF},
        {{sq, reversed(sq)}, TPolygonRenderer32::fmNonZero, 0xFFFFFFFF},
        {{sq, reversed(sq)}, TPolygonRenderer32::fmEvenOdd, 0xFFFFFFFF},
        {{sq}, TPolygonRenderer32::fmEvenOdd, 0xFF0000FF},
        {{{{2, 2}, {9, 7}}}, TPolygonRenderer32::fmNonZero, 0xFFFFFFFF},  // a line encloses nothing
    };
    for (const Tcase& c : cases) {
        Tdib dib(8, 8, 0xFFFFFFFF);
        TPolygonRenderer32 r(dib.pixels);
        r.setFillMode(c.mode);
        r.setColor(0xFF0000FF);
        r.render(c.polygons);
        EXPECT_EQ(dib.at(3, 3), c.inside) << c.polygons.size() << " mode " << int(c.mode);
        EXPECT_EQ(dib.at(1, 1), 0xFFFFFFFFu);
    }
}

// Opaque white over opaque black: 255 inside, 127 or 128 on a half-covered edge, whatever the
// edge's direction.
TEST(PolygonRenderer32, CoverageIsExactInPixels) {
    Tdib dib(64, 64, 0xFF000000);
    TPolygonRenderer32 r(dib.pixels);
    r.setFillMode(TPolygonRenderer32::fmNonZero);
    r.setColor(0xFFFFFFFF);
    r.render({{{10.5f, 10}, {50.5f, 10}, {50.5f, 40}, {10.5f, 40}}, reversed(rect(20, 50.5f, 30, 60.5f))});
    auto level = [&](int32_t x, int32_t y) { return dib.at(x, y) & 0xFF; };
    for (int32_t y = 10; y < 40; ++y) {
        EXPECT_TRUE(level(10, y) == 127 || level(10, y) == 128) << y;
        EXPECT_TRUE(level(50, y) == 127 || level(50, y) == 128) << y;
        for (int32_t x = 11; x < 50; ++x) ASSERT_EQ(dib.at(x, y), 0xFFFFFFFFu) << x << "," << y;
    }
    for (int32_t x = 20; x < 30; ++x) {
        EXPECT_TRUE(level(x, 50) == 127 || level(x, 50) == 128) << x;
        EXPECT_EQ(dib.at(x, 55), 0xFFFFFFFFu) << x;
    }
    EXPECT_EQ(dib.at(9, 20), 0xFF000000u);
    EXPECT_EQ(dib.at(51, 20), 0xFF000000u);
}

TEST(PolygonRenderer32, ClipOfTheBufferHoldsAlsoWhenTheCanvasClipIsLarger) {
    Tdib dib(16, 16, 0);
    dib.pixels.clipRect = TRect{4, 2, 9, 60};  // reaches below the buffer
    TPolygonRenderer32 r(dib.pixels);
    r.setColor(0xFFFFFFFF);
    r.render({rect(-100, -100, 100, 100)});
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(dib.at(x, y), x >= 4 && x <= 9 && y >= 2 ? 0xFFFFFFFFu : 0u) << x << "," << y;
    const TfloatRect f = r.clipRectF();
    EXPECT_EQ(f.right, 10.0f);
    EXPECT_EQ(f.bottom, 16.0f);
}

// A texture or gradient fill goes through the canvas's filler with alpha values per pixel.
TEST(PolygonRenderer32, FilledSpansGoThroughTheGrantedFiller) {
    struct Tsource : TfillerSource {
        int asked = 0;
        std::vector<uint32_t> alphas;
        static void fill(void* self, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t* alpha) {
            auto& s = *static_cast<Tsource*>(self);
            for (int32_t i = 0; i < n; ++i) {
                s.alphas.push_back(alpha[i]);
                dst[i] = 0xFF000000u | alpha[i];
            }
        }
        TspanSink fillerForFill(const TfillStyle&) override {
            ++asked;
            return TspanSink{fill, this};
        }
    } source;
    Tdib dib(8, 4);
    TPolygonRenderer32 r(dib.pixels, &source);
    r.setFillMode(TPolygonRenderer32::fmNonZero);
    const auto* someFill = reinterpret_cast<const TfillStyle*>(&source);  // only passed through
    r.setFill(someFill);
    r.render({rect(1, 0, 4.5f, 2), rect(1, 0, 4.5f, 2)});
    EXPECT_EQ(source.asked, 1);
    EXPECT_EQ(dib.at(1, 0), 0xFF0000FFu);  // twice covered: limited to 255
    EXPECT_EQ(dib.at(4, 1), 0xFF0000FFu);
    r.setFillMode(TPolygonRenderer32::fmEvenOdd);
    source.alphas.clear();
    r.render({rect(1, 0, 4.5f, 1), rect(1, 0, 2.5f, 1)});
    EXPECT_EQ(source.alphas, (std::vector<uint32_t>{0, 127, 255, 128, 0}));  // 2, 1.5, 1, 0.5, 0
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// The converted cells of every span against the conversion rules, on overlapping random
// polygons with long spans (the vector converters work eight cells at a time).
TEST(PolygonRenderer32, ConversionFollowsTheRulesOnEveryCell) {
    struct Trecorder : TPolygonRenderer32 {
        using TPolygonRenderer32::TPolygonRenderer32;
        std::vector<float> values;
        std::vector<uint32_t> cells;
        void renderSpan(const TSpan& span, int32_t y) override {
            const int32_t n = span.X2 - span.X1 + 1;
            values.insert(values.end(), span.values, span.values + n);
            TPolygonRenderer32::renderSpan(span, y);
            const uint32_t* c = spanBuffer(0);
            cells.insert(cells.end(), c, c + n);
        }
    };
    struct Tsource : TfillerSource {
        std::vector<uint32_t> alphas;
        static void fill(void* self, Tcolor32*, int32_t, int32_t, int32_t n, const uint32_t* alpha) {
            auto& s = *static_cast<Tsource*>(self);
            s.alphas.insert(s.alphas.end(), alpha, alpha + n);
        }
        TspanSink fillerForFill(const TfillStyle&) override { return TspanSink{fill, this}; }
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-10.0f, 110.0f);
    for (int trial = 0; trial < 40; ++trial) {
        TfloatPolyPolygon polygons;
        for (int k = 0; k < 1 + trial % 4; ++k) {
            TfloatPolygon p;
            for (int i = 0; i < 3 + trial % 7; ++i) p.push_back({coord(rng), coord(rng)});
            polygons.push_back(p);
        }
        const Tcolor32 colour = rng();
        for (uint8_t mode : {TPolygonRenderer32::fmEvenOdd, TPolygonRenderer32::fmNonZero}) {
            Tdib dib(100, 100);
            Trecorder r(dib.pixels);
            r.setFillMode(mode);
            r.setColor(colour);
            r.render(polygons);
            ASSERT_EQ(r.values.size(), r.cells.size());
            const bool nonZero = mode == TPolygonRenderer32::fmNonZero;
            for (size_t i = 0; i < r.values.size(); ++i) {
                // v * 65536 and |v| * 256 are exact in single precision: their floors are those of
                // the doubles.
                const double v = r.values[i];
                uint32_t c = uint32_t(std::fabs(std::floor(v * 65536)));
                c = nonZero ? std::min(c, 65536u) : ((c & 0x1FFFF) > 0xFFFF ? (c & 0x1FFFF) ^ 0x1FFFF : c & 0x1FFFF);
                const Tcolor32 expect = (colour & 0xFFFFFF) | ((((colour >> 24) * 257u * c) >> 24) << 24);
                ASSERT_EQ(r.cells[i], expect) << "trial " << trial << " cell " << i << " value " << v;
            }

            Tsource source;
            Trecorder f(dib.pixels, &source);
            f.setFillMode(mode);
            f.setFill(reinterpret_cast<const TfillStyle*>(&source));
            std::vector<float> values;
            renderPolyPolygon(
                polygons, f.clipRectF(),
                [](void* out, const TSpan& s, int32_t) {
                    auto& v = *static_cast<std::vector<float>*>(out);
                    v.insert(v.end(), s.values, s.values + (s.X2 - s.X1 + 1));
                },
                &values);
            f.render(polygons);
            ASSERT_EQ(source.alphas.size(), values.size());
            for (size_t i = 0; i < values.size(); ++i) {
                uint32_t a = uint32_t(std::floor(std::fabs(double(values[i])) * 256));
                a = nonZero ? std::min(a, 255u) : ((a & 0x1FF) >= 256 ? (a & 0x1FF) ^ 0x1FF : a & 0x1FF);
                ASSERT_EQ(source.alphas[i], a) << "trial " << trial << " cell " << i;
            }
        }
    }
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// Wild coordinates (huge, tiny, not finite, far outside) never write a pixel outside the clip:
// the buffer sits inside a guard frame and a wider stride.
TEST(PolygonRenderer32, WildInputStaysInsideTheClip) {
    const int32_t w = 37, h = 23, stride = 50, margin = 3;
    std::vector<Tcolor32> memory(size_t(stride * (h + 2 * margin)), 0x5A5A5A5A);
    TdibPixels dib{memory.data() + margin * stride + margin, w, h, stride, TRect{2, 1, w - 3, h - 2}};
    std::mt19937 rng(9);
    const float specials[] = {0.0f,     -0.0f,    1e-30f,    -1e-30f,       1e30f, -1e30f,  3.4e38f,
                              -3.4e38f, INFINITY, -INFINITY, std::nanf(""), 0.5f,  36.999f, 22.5f};
    std::uniform_real_distribution<float> near(-60.0f, 100.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        TfloatPolyPolygon polygons(1 + rng() % 3);
        for (auto& p : polygons) {
            p.resize(rng() % 9);
            for (auto& pt : p) {
                pt.x = rng() % 4 == 0 ? specials[rng() % 14] : near(rng);
                pt.y = rng() % 4 == 0 ? specials[rng() % 14] : near(rng);
            }
        }
        TPolygonRenderer32 r(dib);
        r.setFillMode(uint8_t(trial % 2));
        r.setColor(0xFF000000u | rng());
        r.render(polygons);
    }
    for (int32_t y = 0; y < h + 2 * margin; ++y) {
        for (int32_t x = 0; x < stride; ++x) {
            const bool inside = y >= margin + 1 && y <= margin + h - 2 && x >= margin + 2 && x <= margin + w - 3;
            if (!inside) {
                ASSERT_EQ(memory[size_t(y * stride + x)], 0x5A5A5A5Au) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace trevix
