// The line rasteriser of the DIB canvas: one-pixel lines, wide strokes with caps and joins,
// the pixel claim buffer and outline records.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <map>
#include <optional>
#include <random>

#include "dibLinesHost.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/foundation/vxFpuMode.h"

namespace trevix {
namespace {

using testing::solidPen;
using testing::TlinesHost;

struct Tplot {
    int32_t x, y;
    uint8_t coverage;
};

void recordPlot(void* data, int32_t x, int32_t y, uint8_t coverage, Tcolor32) {
    static_cast<std::vector<Tplot>*>(data)->push_back({x, y, coverage});
}

// A mark pen records each pixel's coverage in the claim buffer and paints nothing.
TstrokePen markPen(double width, uint8_t cap = 0, uint8_t join = 0) {
    TstrokePen p = solidPen(0xFFFF0000, width, cap, join);
    p.blendMode = 3;
    p.edgeMode = 1;
    return p;
}

// Every blend family the processor runs, the plain one first.
std::vector<const TblendRoutines*> blendFamilies() {
    std::vector<const TblendRoutines*> families = {&plainBlendRoutines()};
    for (const TblendRoutines* f : {sse2BlendRoutines(), avx2BlendRoutines()})
        if (f) families.push_back(f);
    return families;
}

// Binds the processor's own family again when a test that binds others ends, by a failure too.
struct TreselectBlends {
    ~TreselectBlends() { selectBlendRoutines(); }
};

// Stripes the host: runs of run pixels, the first of every "every" runs dark, the others light.
void stripe(TlinesHost& host, size_t run, size_t every = 3) {
    for (size_t i = 0; i < host.picture.pixels.size(); ++i)
        host.picture.pixels[i] = (i / run) % every == 0 ? 0xFF102030 : 0xFFF0F0F0;
}

TEST(DibThinLines, WuLineSplitsEachColumnBetweenTwoPixels) {
    TlinesHost host(16, 8, 0xFFFFFFFF);
    TdibLines lines(host);
    std::vector<Tplot> plots;
    lines.plotPixel = {recordPlot, &plots};
    lines.drawThinPolyline({{0.5, 0.5}, {10.5, 3.5}}, 0xFF000000, false);
    std::map<int32_t, std::vector<Tplot>> columns;
    for (const Tplot& p : plots) columns[p.x].push_back(p);
    ASSERT_EQ(columns.size(), 11u);  // columns 1 .. 11, both ends drawn
    for (const auto& [x, col] : columns) {
        ASSERT_EQ(col.size(), 2u) << x;
        EXPECT_EQ(col[1].y, col[0].y + 1);
        // the two coverages are gamma[255 - f] and gamma[f] for one fraction f
        bool found = false;
        for (int f = 0; f < 256 && !found; ++f)
            found = col[0].coverage == gammaTable[size_t(255 - f)] && col[1].coverage == gammaTable[size_t(f)];
        EXPECT_TRUE(found) << x;
    }
}

TEST(DibThinLines, SharedVertexIsPlottedOnce) {
    TlinesHost host(40, 40, 0xFFFFFFFF);
    TdibLines lines(host);
    std::vector<Tplot> plots;
    lines.plotPixel = {recordPlot, &plots};
    // diagonal, steep, axis-aligned, a repeated point and back to the start
    const TcoPointArray ring = {{2, 2}, {20, 9}, {23, 30}, {23, 36}, {23, 36}, {5, 36}};
    lines.drawThinPolyline(ring, 0xFF000000, true);
    std::map<std::pair<int32_t, int32_t>, int> count;
    for (const Tplot& p : plots)
        if (p.coverage > 0) ++count[{p.x, p.y}];
    for (const TcoP& v : ring) EXPECT_EQ((count[{int32_t(v.x), int32_t(v.y)}]), 1) << v.x << "," << v.y;

    // Two points, closed or not, are one segment: no pixel is plotted twice.
    plots.clear();
    lines.drawThinPolyline({{2, 5}, {12, 5}}, 0x80000000, true);
    count.clear();
    for (const Tplot& p : plots) EXPECT_EQ((++count[{p.x, p.y}]), 1) << p.x << "," << p.y;
}

TEST(DibThinLines, StayInsideTheClip) {
    TlinesHost host(20, 20, 0);
    host.dib.clipRect = {5, 5, 14, 14};
    TdibLines lines(host);
    lines.drawThinPolyline({{-1e12, 3}, {30, 17.3}, {10, -5e9}, {10, 40}, {-3, 10}, {40, 10}}, 0xFFFFFFFF, false);
    int inside = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const bool in = x >= 5 && x <= 14 && y >= 5 && y <= 14;
            if (!in) {
                EXPECT_EQ(host.at(x, y), 0u) << x << "," << y;
            }
            inside += in && host.at(x, y) != 0;
        }
    EXPECT_GT(inside, 10);
    EXPECT_TRUE(host.clipLines);
}

TEST(DibSpans, AreOrderedAndClipped) {
    TlinesHost host(10, 3, 0xFF000000);
    host.dib.clipRect = {2, 0, 6, 2};
    TdibLines lines(host);
    lines.fillSpanSolid(8, -3, 1, 0xFFFFFFFF);
    lines.fillSpanBlend(0, 9, 2, 0x80FFFFFF);
    for (int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(host.at(x, 1), x >= 2 && x <= 6 ? 0xFFFFFFFFu : 0xFF000000u) << x;
        EXPECT_EQ(host.at(x, 2) != 0xFF000000u, x >= 2 && x <= 6) << x;
    }
}

// Coverage of a flat-capped stroke 4 pixels wide: the end pixels fade over the pixel centred on
// the end point, the pixels beyond get nothing.
TEST(DibStrokes, FlatCapFadesOverOnePixel) {
    TlinesHost host(40, 80, 0xFFFFFFFF);
    TdibLines lines(host);
    lines.pen = markPen(4);
    lines.strokeThinSegment(10, 50, 20, 50);
    EXPECT_EQ(lines.markCoverage(10, 50), 119);
    EXPECT_EQ(lines.markCoverage(20, 50), 119);
    EXPECT_EQ(lines.markCoverage(15, 50), 255);
    EXPECT_EQ(lines.markCoverage(9, 50), 0);
    EXPECT_EQ(lines.markCoverage(21, 50), 0);
    EXPECT_EQ(lines.markCoverage(15, 52), edgeRamp[119]);  // |d| = 2 lies 0.7 inside the soft side
    EXPECT_EQ(host.at(15, 50), 0xFFFFFFFFu);  // the mark pen paints nothing
}

TEST(DibStrokes, ThinAxisStrokesAreCrispAndTiltedOnesSmooth) {
    auto partialPixels = [](TlinesHost& h) {
        int n = 0;
        for (Tcolor32 c : h.picture.pixels) n += c != 0xFFFFFFFFu && c != 0xFF000000u;
        return n;
    };
    TlinesHost crisp(60, 40, 0xFFFFFFFF);
    TdibLines a(crisp);
    a.pen = solidPen(0xFF000000, 1.0);
    a.strokeThinSegment(5, 20.3, 55, 20.3);
    EXPECT_EQ(partialPixels(crisp), 0);
    int black = 0;
    for (int32_t x = 0; x < 60; ++x) black += crisp.at(x, 20) == 0xFF000000u;
    EXPECT_EQ(black, 51);

    TlinesHost tilted(60, 40, 0xFFFFFFFF);
    TdibLines b(tilted);
    b.pen = solidPen(0xFF000000, 1.0);
    const double a1 = M_PI / 180;
    b.strokeThinSegment(5, 20.3, 5 + 50 * std::cos(a1), 20.3 + 50 * std::sin(a1));
    EXPECT_GT(partialPixels(tilted), 20);

    TlinesHost exact(60, 40, 0xFFFFFFFF);
    exact.exact = true;  // exact rendering anti-aliases every wide stroke
    TdibLines c(exact);
    c.pen = solidPen(0xFF000000, 1.0);
    c.strokeThinSegment(5, 20.3, 55, 20.3);
    EXPECT_GT(partialPixels(exact), 20);
}

// A translucent stroke paints each pixel once, also where its segments overlap at a joint.
TEST(DibStrokes, OverlapsAtJointsArePaintedOnce) {
    for (uint8_t join : {0, 1}) {
        TlinesHost host(80, 80, 0xFFFFFFFF);
        TdibLines lines(host);
        lines.pen = solidPen(0x80000000, 9, 1, join);
        lines.pen.miterLimit = 10;
        lines.strokePolyline({{10, 70}, {40, 10}, {45, 70}, {70, 40}}, {}, false);
        Tcolor32 single = 0xFFFFFFFF;
        blendPixel(0x80000000, single);
        for (Tcolor32 c : host.picture.pixels) ASSERT_GE(c & 0xFF, single & 0xFF) << int(join);
    }
}

// Segments far apart in the point list that cross each other still paint the crossing once:
// a five-pointed star drawn in one line, translucent, solid and dashed, open and closed.
TEST(DibStrokes, CrossingsOfDistantSegmentsArePaintedOnce) {
    TcoPointArray star;
    for (int k = 0; k < 5; ++k) {
        const double a = M_PI / 2 + 4 * M_PI * k / 5;
        star.push_back({60 + 50 * std::cos(a), 60 + 50 * std::sin(a)});
    }
    for (uint8_t kind : {uint8_t(pkSolid), uint8_t(pkBarsLong)}) {
        for (bool closed : {false, true}) {
            TlinesHost host(120, 120, 0xFFFFFFFF);
            TdibLines lines(host);
            lines.pen = solidPen(0x80000000, 11, 0, 1);
            lines.pen.kind = kind;
            lines.pen.patternFactor = 3;
            lines.strokePolyline(star, {}, closed);
            Tcolor32 single = 0xFFFFFFFF;
            blendPixel(0x80000000, single);
            int32_t painted = 0;
            for (Tcolor32 c : host.picture.pixels) {
                ASSERT_GE(c & 0xFF, single & 0xFF) << int(kind) << closed;
                painted += c != 0xFFFFFFFF;
            }
            EXPECT_GT(painted, 2000);
        }
    }
}

// A translucent plain stroke paints the middle and the sides of its rows in runs; outline records
// of the pen's own width (no skew) take every pixel through the full rule instead. The two agree
// to the bit: over a striped background, with the line crossing itself, at its flat ends, at
// round and miter joints, leaving the canvas and against a clip.
TEST(DibStrokes, TranslucentRunsMatchTheFullRule) {
    struct Tcase {
        double width;
        Tcolor32 colour;
        uint8_t join;
        bool closed, clipped;
    };
    const Tcase cases[] = {{3.3, 0x80204060, 0, false, false},
                           {9.7, 0x40FF0000, 1, true, false},
                           {20, 0x80204060, 0, false, true},
                           {20, 0xF0123456, 1, false, false},
                           {33, 0x03ABCDEF, 0, true, true}};
    const TcoPointArray line = {{20, 18}, {100, 80}, {30, 95}, {60, -25}, {118, 40}, {8, 60}, {70, 62}, {71, 30}};
    for (const Tcase& c : cases) {
        TlinesHost runs(130, 100, 0), full(130, 100, 0);
        for (TlinesHost* host : {&runs, &full}) {
            stripe(*host, 7);
            if (c.clipped) host->dib.clipRect = TRect{11, 7, 117, 88};
            TdibLines lines(*host);
            lines.pen = solidPen(c.colour, c.width, 0, c.join);
            TsegmentOutlines records;
            if (host == &full) records.assign(line.size(), TsegmentOutline{c.width, 0, c.width, {}});
            lines.strokePolyline(line, records, c.closed);
        }
        ASSERT_EQ(runs.picture.pixels, full.picture.pixels) << c.width << " " << std::hex << c.colour;
    }
}

// An opaque plain stroke paints the pixels along its segments' sides without the rest of the full
// rule; outline records of the pen's own width take every pixel through the full rule instead, and
// the two agree to the bit: random polylines, thin and wide, of round and flat ends, round and miter
// joints, open and closed, with repeated points, short zigzags and axis steps, leaving the canvas
// and against a clip, over opaque and translucent pixels, under every blend family.
TEST(DibStrokes, OpaqueStrokesMatchTheFullRule) {
    const std::vector<const TblendRoutines*> families = blendFamilies();
    TreselectBlends selected;
    std::mt19937 random(146);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    for (int32_t round = 0; round < 240; ++round) {
        const double widths[] = {0.5, 1, 1, 1.3, 1.6, 2, 3.3, uniform(0.3, 14)};
        const double width = widths[pick(8)];
        const Tcolor32 colour = 0xFF000000u | uint32_t(random() & 0xFFFFFF);
        const uint8_t cap = uint8_t(pick(2)), join = uint8_t(pick(2));
        const float miterLimit = float(uniform(1, 6));
        const bool closed = pick(3) == 0, clipped = pick(2) == 0, exact = pick(5) == 0;
        const double crispLimits[] = {0, 3, 8};
        const double crispLimit = crispLimits[pick(3)];
        TcoPointArray line;
        const int32_t shape = pick(4);
        const int32_t n = 2 + pick(10);
        TcoP at{uniform(-20, 150), uniform(-20, 120)};
        for (int32_t i = 0; i < n; ++i) {
            line.push_back(at);
            switch (shape) {
                case 0: at = {uniform(-20, 150), uniform(-20, 120)}; break;  // anywhere
                case 1: at = {at.x + uniform(0, 0.01), at.y + uniform(-9, 9)}; break;  // a dense chart
                case 2:  // a rounded corner: short steps that turn a little
                    at = {at.x + std::cos(i * 0.26) * uniform(0.5, 2), at.y + std::sin(i * 0.26) * uniform(0.5, 2)};
                    break;
                default: {  // steps along rows and columns, half pixels and repeats among them
                    const double step = std::round(uniform(-40, 40) * 2) / 2;
                    at = pick(4) == 0 ? at : pick(2) == 0 ? TcoP{at.x + step, at.y} : TcoP{at.x, at.y + step};
                }
            }
        }
        for (const TblendRoutines* family : families) {
            bindBlendRoutines(*family);
            TlinesHost plain(130, 100, 0), full(130, 100, 0);
            for (TlinesHost* host : {&plain, &full}) {
                for (size_t i = 0; i < host->picture.pixels.size(); ++i)
                    host->picture.pixels[i] = (i / 7) % 3 == 0 ? 0xFF102030 : (i / 5) % 4 == 0 ? 0x80F0E0D0 : 0xFFF0F0F0;
                if (clipped) host->dib.clipRect = TRect{11, 7, 117, 88};
                host->crispLimit = crispLimit;
                host->exact = exact;
                TdibLines lines(*host);
                lines.pen = solidPen(colour, width, cap, join);
                lines.pen.miterLimit = miterLimit;
                const TsegmentOutline record{width, 0, std::max(width, 0.89), {}};
                TsegmentOutlines records;
                if (host == &full) records.assign(line.size(), record);
                if (round % 8 == 0)
                    lines.strokeSegment(host == &full ? &record : nullptr, line[0].x, line[0].y, line[1].x, line[1].y);
                else
                    lines.strokePolyline(line, records, closed);
            }
            ASSERT_EQ(plain.picture.pixels, full.picture.pixels) << "round " << round << ", width " << width;
        }
    }
}

// The rounded frames of a view: closed outlines of a rectangle whose corners are arcs of a few
// short segments, each row of such a segment reaching past its joints' bisectors into its
// neighbours' pixels. Stroked as the view strokes them (round joins, the last point a hair above
// the first) and as the full rule paints each pixel, at sub-pixel places and on whole pixels (where
// the joints of the sides lie on pixels), pens about a pixel wide and corners of a few pixels,
// against a clip and over striped ground, they agree to the bit.
TEST(DibStrokes, RoundedOutlinesMatchTheFullRule) {
    const std::vector<const TblendRoutines*> families = blendFamilies();
    TreselectBlends selected;
    std::mt19937 random(168);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int32_t round = 0; round < 160; ++round) {
        const double width = uniform(0.5, 3.2), radius = uniform(1, 9);
        const int32_t pieces = 2 + int32_t(random() % 7);
        double left = uniform(-6, 60), top = uniform(-6, 50);
        double right = left + uniform(2 * radius + 1, 70), bottom = top + uniform(2 * radius + 1, 45);
        if (round % 4 == 1) {
            left = std::round(left);
            top = std::round(top);
            right = std::round(right);
            bottom = std::round(bottom);
        }
        TcoPointArray outline;
        const TcoP centres[] = {{right - radius, top + radius},
                                {right - radius, bottom - radius},
                                {left + radius, bottom - radius},
                                {left + radius, top + radius}};
        for (int32_t corner = 0; corner < 4; ++corner)
            for (int32_t i = 0; i <= pieces; ++i) {
                const double a = (corner - 1 + double(i) / pieces) * M_PI / 2;
                outline.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
            }
        if (round % 2 == 0) outline.back().y = outline.front().y + 1e-5;
        const Tcolor32 colour = 0xFF000000u | uint32_t(random() & 0xFFFFFF);
        const bool clipped = round % 3 == 0;
        for (const TblendRoutines* family : families) {
            bindBlendRoutines(*family);
            TlinesHost plain(130, 100, 0), full(130, 100, 0);
            for (TlinesHost* host : {&plain, &full}) {
                stripe(*host, 9, 4);
                if (clipped) host->dib.clipRect = TRect{11, 7, 117, 88};
                TdibLines lines(*host);
                lines.pen = solidPen(colour, width);
                const TsegmentOutline record{width, 0, std::max(width, 0.89), {}};
                TsegmentOutlines records;
                if (host == &full) records.assign(outline.size(), record);
                lines.strokePolyline(outline, records, true);
            }
            ASSERT_EQ(plain.picture.pixels, full.picture.pixels) << "round " << round << ", width " << width;
        }
    }
}

// A dense chart line: thousands of short steep segments, a fraction of a pixel apart, each column
// crossed by hundreds of them, with a pen near one pixel wide. Its columns of a few rows start past
// the rows a joint's bisector gives to the neighbour and are blended four pixels at a time where the
// pixels are opaque; the full rule (outline records of the pen's own width) paints every pixel on
// its own. The two agree to the bit over opaque, translucent and
// transparent ground and ground that mixes them, over ground that holds the pen's colour here and
// there, with the clip's edges across the line and the line leaving the canvas, under every blend
// family.
TEST(DibStrokes, DenseChartLinesMatchTheFullRule) {
    const std::vector<const TblendRoutines*> families = blendFamilies();
    TreselectBlends selected;
    std::mt19937 random(1146);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    for (int32_t round = 0; round < 48; ++round) {
        const double widths[] = {1, 1, 0.89, 0.95, 1.05, 1.2, 1.45, uniform(0.5, 1.7)};
        const double width = widths[pick(8)];
        const Tcolor32 colour = 0xFF000000u | uint32_t(random() & 0xFFFFFF);
        const int32_t ground = round % 4;  // opaque, translucent, transparent, mixed
        const bool clipped = pick(2) == 0;
        const TRect clip{3 + pick(5), 10 + pick(20), 25 + pick(10), 50 + pick(25)};
        const uint8_t cap = uint8_t(pick(2));
        // A wiggle on a slow swing, as a sampled signal gives it; now and then a flat step or a
        // repeated point.
        TcoPointArray line;
        const double amplitude = uniform(4, 16), swing = uniform(10, 30), phase = uniform(0, 7);
        const double step = pick(3) == 0 ? uniform(0.004, 0.03) : uniform(0.0005, 0.004);
        double x = uniform(-3, 10);
        for (int32_t i = 0; i < 900; ++i) {
            const double y = 40 + swing * std::sin(i * 0.004 + phase) + amplitude * std::sin(i * 0.37 + phase);
            line.push_back({x, pick(40) == 0 && !line.empty() ? line.back().y : y});
            x += pick(30) == 0 ? 0 : step;
        }
        for (const TblendRoutines* family : families) {
            bindBlendRoutines(*family);
            TlinesHost plain(40, 80, 0), full(40, 80, 0);
            for (TlinesHost* host : {&plain, &full}) {
                std::mt19937 noise{uint32_t(round)};
                for (Tcolor32& pixel : host->picture.pixels) {
                    // Half the rounds put the pen's own colour in a third of the pixels, at the
                    // ground's alpha.
                    const Tcolor32 rgb =
                        round % 8 >= 4 && noise() % 3 == 0 ? colour & 0xFFFFFF : uint32_t(noise()) & 0xFFFFFF;
                    const Tcolor32 alphas[] = {0xFF, uint32_t(noise() % 255), 0, uint32_t(noise() % 3) * 0x7F};
                    pixel = alphas[ground] << 24 | rgb;
                }
                if (clipped) host->dib.clipRect = clip;
                TdibLines lines(*host);
                lines.pen = solidPen(colour, width, cap, pjRound);
                TsegmentOutlines records;
                if (host == &full) records.assign(line.size(), TsegmentOutline{width, 0, std::max(width, 0.89), {}});
                lines.strokePolyline(line, records, false);
            }
            ASSERT_EQ(plain.picture.pixels, full.picture.pixels) << "round " << round << ", width " << width;
        }
    }
}

// A polyline drawn in bands of rows side by side paints every pixel as the whole stroke drawn at
// once does, and reports the same dirty box: dense chart lines and wide random walks with sharp
// turns, miter, round and bevel joins, flat and round caps, open and closed, crisp axis steps,
// against a clip, over noisy ground of every alpha kind; bands split anywhere, one row thin too,
// and the lower rows of a stroke drawn beside on the second thread (bands left to the stroke).
TEST(DibStrokes, BandsPaintAsOneStroke) {
    std::mt19937 random(2160);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    for (int32_t round = 0; round < 40; ++round) {
        const bool dense = round % 2 == 0;
        const double width = dense ? uniform(0.5, 1.7) : uniform(0.5, 9);
        const uint8_t join = uint8_t(pick(3));
        const uint8_t cap = uint8_t(pick(3));
        const bool closed = !dense && pick(3) == 0;
        TcoPointArray line;
        if (dense) {
            double x = uniform(-3, 5);
            const double phase = uniform(0, 7);
            for (int32_t i = 0; i < 1500; ++i, x += uniform(0.0005, 0.05))
                line.push_back({x, 45 + 30 * std::sin(i * 0.004 + phase) + 9 * std::sin(i * 0.37 + phase)});
        } else {
            TcoP at{uniform(0, 60), uniform(0, 90)};
            for (int32_t i = 0; i < 160; ++i) {
                line.push_back(at);
                // Now and then a step along an axis, to a whole pixel, or back over the last one.
                if (pick(6) == 0)
                    at = pick(2) ? TcoP{std::round(at.x) + pick(20) - 10, std::round(at.y)}
                                 : TcoP{std::round(at.x), std::round(at.y) + pick(20) - 10};
                else
                    at = {at.x + uniform(-25, 25), at.y + uniform(-25, 25)};
            }
        }
        const Tcolor32 colour = 0xFF000000u | uint32_t(random() & 0xFFFFFF);
        const int32_t ground = round % 4;  // opaque, translucent, transparent, mixed
        const bool clipped = pick(2) == 0;
        const TRect clip{pick(10), pick(20), 40 + pick(30), 50 + pick(40)};
        const bool exact = pick(2) == 0;
        std::vector<Tcolor32> whole;
        TRect wholeDirty;
        for (const int32_t bands : {1, 0, 2, 3, 7, 90}) {
            TlinesHost host(70, 90, 0);
            std::mt19937 noise{uint32_t(round)};
            for (Tcolor32& pixel : host.picture.pixels) {
                const Tcolor32 rgb = uint32_t(noise()) & 0xFFFFFF;
                const Tcolor32 alphas[] = {0xFF, uint32_t(noise() % 255), 0, uint32_t(noise() % 3) * 0x7F};
                pixel = alphas[ground] << 24 | rgb;
            }
            if (clipped) host.dib.clipRect = clip;
            host.trackDirty = true;
            host.exact = exact;
            TdibLines lines(host);
            lines.strokeBands = bands;
            lines.pen = solidPen(colour, width, cap, join);
            lines.strokePolyline(line, {}, closed);
            if (bands == 1) {
                whole = host.picture.pixels;
                wholeDirty = host.dirty;
                continue;
            }
            ASSERT_EQ(host.picture.pixels, whole) << "round " << round << ", " << bands << " bands";
            EXPECT_EQ(host.dirty, wholeDirty) << "round " << round << ", " << bands << " bands";
        }
    }
}

// The bands drawn on other threads compute in the caller's floating-point mode: a random walk with
// miter joins (whose angles are worked out in extended precision) under single precision and
// rounding towards zero, which gives another picture than the usual mode, is drawn alike in bands.
TEST(DibStrokes, BandsComputeInTheCallersFloatingPointMode) {
    std::mt19937 random(3160);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    TcoPointArray line;
    for (int32_t i = 0; i < 400; ++i) line.push_back({uniform(0, 120), uniform(0, 120)});
    auto draw = [&](int32_t bands, bool otherMode) {
        TlinesHost host(120, 120, 0xFFFFFFFF);
        TdibLines lines(host);
        lines.strokeBands = bands;
        lines.pen = solidPen(0xFF203040, 2.7, pcFlat, pjMiter);
        std::optional<TfpuModeScope> scope;
        if (otherMode) {
            scope.emplace(uint16_t(0x0C3F));  // everything masked, single precision, towards zero
            std::fesetround(FE_TOWARDZERO);
        }
        lines.strokePolyline(line, {}, false);
        if (otherMode) std::fesetround(FE_TONEAREST);
        return host.picture.pixels;
    };
    const std::vector<Tcolor32> other = draw(1, true);
    ASSERT_NE(other, draw(1, false));
    EXPECT_EQ(draw(4, true), other);
    EXPECT_EQ(draw(0, true), other);  // the lower rows on the second thread
}

// Anti-aliased strokes composite as source-over: over an opaque picture every pixel stays opaque;
// over a transparent one a pixel takes the alpha of the weight its colour was laid down with and
// keeps the colour itself (white stays white, at any alpha: no dark rim).
// Thin and wide, opaque and translucent pens; polylines (a dense chart line and a curve) over the
// opaque picture, single segments (which paint each pixel once) over the transparent one; every
// blend family.
TEST(DibStrokes, AntiAliasedEdgesCompositeAsSourceOver) {
    const std::vector<const TblendRoutines*> families = blendFamilies();
    TreselectBlends selected;
    TcoPointArray chart, curve;
    for (int32_t i = 0; i < 400; ++i) chart.push_back({10 + i * 0.2, 40 + 25 * std::sin(i * 0.37)});
    for (int32_t i = 0; i < 30; ++i) curve.push_back({50 + 30 * std::cos(i * 0.2), 40 + 30 * std::sin(i * 0.2)});
    for (const TblendRoutines* family : families) {
        bindBlendRoutines(*family);
        for (double width : {1.0, 3.3})
            for (Tcolor32 alpha : {0xFF000000u, 0x90000000u}) {
                for (const TcoPointArray* line : {&chart, &curve}) {
                    TlinesHost host(100, 80, 0xFFF0E0D0);
                    TdibLines lines(host);
                    lines.pen = solidPen(0x204060u | alpha, width);
                    lines.strokePolyline(*line, {}, false);
                    for (Tcolor32 p : host.picture.pixels) ASSERT_EQ(p >> 24, 255u) << std::hex << p;
                }
                TlinesHost host(100, 80, 0);
                TdibLines lines(host);
                lines.pen = solidPen(0xFFFFFFu | alpha, width);
                for (int32_t k = 0; k < 12; ++k)
                    lines.strokeSegment(nullptr, 8 + k * 7.3, 5.5, 12 + k * 7.1 + std::sin(k) * 3, 75.2);
                int32_t partial = 0;
                for (Tcolor32 p : host.picture.pixels) {
                    const uint32_t a = p >> 24;
                    ASSERT_EQ(p, a == 0 ? 0 : a << 24 | 0xFFFFFFu) << std::hex << p;
                    partial += a != 0 && a != 255;
                }
                EXPECT_GT(partial, 100);
            }
    }
}

// Plain strokes along rows and columns paint whole runs with one coverage; outline records of the
// pen's own width take every pixel through the full rule instead, and the two agree to the bit:
// thin and wide, opaque and translucent, crisp and smooth, flat and round ends at fractional
// positions, a path that crosses itself, single segments, against a clip.
TEST(DibStrokes, AxisRunsMatchTheFullRule) {
    struct Tcase {
        double width;
        Tcolor32 colour;
        uint8_t cap, join;
        double crispLimit;
        bool clipped;
    };
    const Tcase cases[] = {{1, 0xFF000000, 0, 0, 3.0, false},  {1, 0xFF000000, 0, 0, 0.0, false},
                           {1.5, 0x80204060, 0, 1, 3.0, true}, {3.3, 0xFF123456, 1, 0, 3.0, false},
                           {2, 0xFF000000, 0, 0, 8.0, false},  {9.7, 0x40FF0000, 0, 1, 3.0, true},
                           {20, 0xC0123456, 1, 0, 0.0, false}, {0.5, 0xFFABCDEF, 0, 0, 0.0, true}};
    // Along rows and columns, crossing itself, with one step that is not along either.
    const TcoPointArray path = {{10.3, 10},  {110.3, 10}, {110.3, 80.6}, {30, 80.6},
                                {30, 4.5},   {60.5, 4.5}, {60.5, 90.2},  {52.1, 96.7}};
    for (const Tcase& c : cases) {
        TlinesHost runs(130, 100, 0), full(130, 100, 0);
        for (TlinesHost* host : {&runs, &full}) {
            stripe(*host, 5);
            if (c.clipped) host->dib.clipRect = TRect{11, 7, 117, 88};
            host->crispLimit = c.crispLimit;
            TdibLines lines(*host);
            lines.pen = solidPen(c.colour, c.width, c.cap, c.join);
            // Its period is the stroke's own width (at least 0.89 pixels): round ends unstretched.
            const TsegmentOutline record{c.width, 0, std::max(c.width, 0.89), {}};
            TsegmentOutlines records;
            if (host == &full) records.assign(path.size(), record);
            lines.strokePolyline(path, records, false);
            const TsegmentOutline* one = host == &full ? &record : nullptr;
            lines.strokeSegment(one, 4.5, 50.25, 125.7, 50.25);
            lines.strokeSegment(one, 95.6, 98.4, 95.6, 20.5);
            lines.strokeSegment(one, 80, 30, 80, 30.4);  // shorter than a pixel
        }
        ASSERT_EQ(runs.picture.pixels, full.picture.pixels) << c.width << " " << std::hex << c.colour;
    }
}

// A 64 x 64 host striped in two colours, clipped to {5, 4, 58, 57}, with a crisp line limit.
void stripeAndClip(TlinesHost& host, double crispLimit) {
    stripe(host, 3, 4);
    host.dib.clipRect = TRect{5, 4, 58, 57};
    host.crispLimit = crispLimit;
}

// Single segments along rows and columns, one pixel or a few wide, at whole and fractional
// positions, a pixel or less long up to running through the clip, in both directions: the runs
// and the full rule agree to the bit, also on the rows and columns beside a thin line, which take
// no paint.
TEST(DibStrokes, ShortAndThinAxisSegmentsMatchTheFullRule) {
    struct Tcase {
        double width;
        Tcolor32 colour;
        uint8_t cap;
        double crispLimit;
    };
    const Tcase cases[] = {{1, 0xFF000000, 0, 3.0},  {1, 0xFF204060, 1, 3.0},  {1.6, 0xFF000000, 0, 3.0},
                           {0.5, 0xFF000000, 0, 3.0}, {2, 0xFF102030, 0, 8.0},  {3.3, 0xFF000000, 0, 8.0},
                           {1, 0xFF000000, 0, 0.0},  {1, 0x80204060, 0, 3.0},  {4.2, 0xC0123456, 1, 0.0},
                           {2, 0xFF000000, 1, 8.0},  {3.3, 0xFF204060, 1, 8.0}};
    const double starts[] = {3, 8, 8.5, 20.49, 30.51};
    const double lengths[] = {0.4, 1, 2, 3, 17.6, 70};
    for (const Tcase& c : cases) {
        TlinesHost runs(64, 64, 0), full(64, 64, 0);
        for (TlinesHost* host : {&runs, &full}) {
            stripeAndClip(*host, c.crispLimit);
            TdibLines lines(*host);
            lines.pen = solidPen(c.colour, c.width, c.cap, 0);
            const TsegmentOutline record{c.width, 0, std::max(c.width, 0.89), {}};
            const TsegmentOutline* one = host == &full ? &record : nullptr;
            int32_t n = 0;
            for (const double start : starts)
                for (const double length : lengths)
                    for (const double dir : {1.0, -1.0}) {
                        const double across = 2 + (n * 7) % 60 + (n % 3) * 0.3;
                        const double a = start + (dir < 0 ? length : 0), b = a + dir * length;
                        if (n++ % 2 == 0)
                            lines.strokeSegment(one, a, across, b, across);
                        else
                            lines.strokeSegment(one, across, a, across, b);
                    }
        }
        ASSERT_EQ(runs.picture.pixels, full.picture.pixels) << c.width << " " << std::hex << c.colour;
    }
}

// The shortcut for crisp lines along rows and columns against the stroke it stands for, over
// widths, caps, crisp limits, exact rendering, colours, whole and fractional ends, dots, far ends
// and a clip: where it takes a segment, the pixels and the dirty rectangle are the stroke's to the
// bit; where it does not, it draws nothing. The usual one-pixel table line must take it.
TEST(DibStrokes, CrispAxisShortcutPaintsWhatTheStrokeDoes) {
    struct Tcase {
        double width;
        Tcolor32 colour;
        uint8_t cap;
        double crispLimit;
        bool exact;
    };
    const Tcase cases[] = {{1, 0xFF000000, 0, 3.0, false},   {1, 0xFF204060, 1, 3.0, false},
                           {1.6, 0xFF000000, 0, 3.0, false}, {0.5, 0xFF000000, 1, 3.0, false},
                           {1.55, 0xFF000000, 1, 3.0, false}, {2, 0xFF102030, 0, 8.0, false},
                           {2, 0xFF102030, 1, 8.0, false},   {3.3, 0xFF000000, 1, 8.0, false},
                           {1, 0xFF000000, 0, 0.0, false},   {1, 0x80204060, 0, 3.0, false},
                           {1, 0xFF000000, 0, 3.0, true}};
    const double ends[][4] = {{3, 10, 40, 10},       {40.4, 12.5, 3.6, 12.5}, {8.5, 20.49, 8.5, 50.51},
                              {30, 55, 30, 6},        {20, 30, 20.4, 30},      {20, 30, 20, 30},
                              {-1e12, 33, 1e12, 33}, {44, -5e9, 44, 7e9},     {2.5, 0.5, 61.5, 0.5},
                              {10, 40, 17, 47},       {60.7, 2, 60.7, 63}};
    int taken = 0;
    for (const Tcase& c : cases) {
        TlinesHost quick(64, 64, 0), full(64, 64, 0);
        for (TlinesHost* host : {&quick, &full}) {
            stripeAndClip(*host, c.crispLimit);
            host->exact = c.exact;
            host->trackDirty = true;
        }
        for (const auto& e : ends) {
            TdibLines a(quick), b(full);
            a.pen = b.pen = solidPen(c.colour, c.width, c.cap, 0);
            const std::vector<Tcolor32> before = quick.picture.pixels;
            if (a.fillCrispAxisSegment(c.width, c.cap, c.colour, e[0], e[1], e[2], e[3])) {
                ++taken;
            } else {
                ASSERT_EQ(quick.picture.pixels, before) << c.width << " " << e[0] << "," << e[1];
                a.strokeSegment(nullptr, e[0], e[1], e[2], e[3]);
            }
            b.strokeSegment(nullptr, e[0], e[1], e[2], e[3]);
            ASSERT_EQ(quick.picture.pixels, full.picture.pixels)
                << c.width << " cap " << int(c.cap) << " limit " << c.crispLimit << " " << e[0] << "," << e[1]
                << " " << e[2] << "," << e[3];
            ASSERT_EQ(quick.dirty, full.dirty) << c.width << " " << e[0] << "," << e[1];
        }
    }
    EXPECT_GE(taken, 8 * 2);

    TlinesHost host(64, 64, 0xFFFFFFFF);
    TdibLines lines(host);
    EXPECT_TRUE(lines.fillCrispAxisSegment(1, 0, 0xFF000000, 10.2, 20.4, 30.6, 20.4));
}

// A miter that exceeds the limit becomes a round joint.
TEST(DibStrokes, MiterBeyondTheLimitIsRound) {
    const TcoPointArray sharp = {{10, 60}, {40, 10}, {50, 60}};
    TlinesHost round(70, 70, 0xFFFFFFFF), miter(70, 70, 0xFFFFFFFF), fitting(70, 70, 0xFFFFFFFF);
    TdibLines a(round), b(miter), c(fitting);
    a.pen = solidPen(0xFF000000, 8, 0, 0);
    b.pen = solidPen(0xFF000000, 8, 0, 1);
    b.pen.miterLimit = 2;
    c.pen = solidPen(0xFF000000, 8, 0, 1);
    c.pen.miterLimit = 20;
    a.strokePolyline(sharp, {}, false);
    b.strokePolyline(sharp, {}, false);
    c.strokePolyline(sharp, {}, false);
    EXPECT_EQ(round.picture.pixels, miter.picture.pixels);
    // the fitting miter reaches well above the joint
    EXPECT_EQ(round.at(40, 3), 0xFFFFFFFFu);
    EXPECT_NE(fitting.at(40, 3), 0xFFFFFFFFu);
}

// The area the coverage paints beyond a round end or round joint, per quarter of the turn,
// gives the radius of the round part: it must be the half width within a quarter pixel.
double quadrantRadius(TdibLines& lines, double cx, double cy, double a0, double a1, int32_t size) {
    double area = 0;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            double a = std::atan2(y - cy, x - cx);
            if (a < a0) a += 2 * M_PI;
            if (a >= a0 && a < a1) area += lines.markCoverage(x, y) / 255.0;
        }
    return std::sqrt(2 * area / (a1 - a0));
}

TEST(DibStrokes, RoundCapsAndJoinsAreRoundAtWidth20) {
    TlinesHost host(100, 100, 0xFFFFFFFF);
    TdibLines lines(host);
    lines.pen = markPen(20, 1, 0);
    lines.strokeThinSegment(30.5, 50.5, 70.5, 50.5);
    // beyond the right end: the two quarters above and below the axis
    for (double a0 : {-M_PI / 2, 0.0})
        EXPECT_NEAR(quadrantRadius(lines, 70.5, 50.5, a0, a0 + M_PI / 2, 100), 10, 0.25) << a0;

    TlinesHost host2(100, 100, 0xFFFFFFFF);
    TdibLines joined(host2);
    joined.pen = markPen(20, 0, 0);
    // a right-angle turn at (60.5, 30.5): the outer corner is a quarter disc
    joined.strokePolyline({{10.5, 30.5}, {60.5, 30.5}, {60.5, 90.5}}, {}, false);
    EXPECT_NEAR(quadrantRadius(joined, 60.5, 30.5, -M_PI / 2, 0, 100), 10, 0.25);
}

// A translucent stroke after the claim stamps wrapped still resolves its own overlaps, and
// never takes a stamp left by an earlier stroke for its own.
TEST(DibStrokes, ClaimStampsWrapSafely) {
    const TcoPointArray zig = {{5, 35}, {30, 5}, {32, 35}, {55, 8}};
    TlinesHost fresh(60, 40, 0xFFFFFFFF);
    TdibLines a(fresh);
    a.pen = solidPen(0x80203040, 7, 1, 0);
    a.strokePolyline(zig, {}, false);

    TlinesHost wrapped(60, 40, 0xFFFFFFFF);
    TdibLines b(wrapped);
    b.pen = a.pen;
    b.strokePolyline({{0, 0}, {59, 39}, {0, 39}}, {}, false);  // leaves stamps everywhere
    wrapped.picture.pixels.assign(wrapped.picture.pixels.size(), 0xFFFFFFFF);
    linePixelGeneration = 65530;
    for (int i = 0; i < 3; ++i) {
        wrapped.picture.pixels.assign(wrapped.picture.pixels.size(), 0xFFFFFFFF);
        b.strokePolyline(zig, {}, false);
        EXPECT_EQ(wrapped.picture.pixels, fresh.picture.pixels) << i;
    }

    // The mark pen keeps its coverage in the stamped cells: marks left everywhere by an earlier
    // stroke never show through once the counter wraps.
    auto marks = [](const TdibLines& lines) {
        std::vector<uint8_t> m;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 60; ++x) m.push_back(lines.markCoverage(x, y));
        return m;
    };
    a.pen = markPen(7);
    a.strokePolyline(zig, {}, false);
    const std::vector<uint8_t> expect = marks(a);
    b.pen = a.pen;
    b.strokePolyline({{0, 0}, {59, 39}, {0, 39}}, {}, false);
    linePixelGeneration = 65530;
    for (int i = 0; i < 3; ++i) {  // the second of these wraps the counter
        b.strokePolyline(zig, {}, false);
        EXPECT_EQ(marks(b), expect) << i;
    }
    EXPECT_LT(linePixelGeneration, 100);
}

TEST(DibStrokes, DotsAndDegenerateInput) {
    TlinesHost host(30, 30, 0xFFFFFFFF);
    TdibLines lines(host);
    lines.pen = solidPen(0xFF000000, 6, 1);
    lines.strokeThinSegment(15, 15, 15, 15);  // a round dot
    EXPECT_EQ(host.at(15, 15), 0xFF000000u);
    EXPECT_EQ(host.at(15, 13), 0xFF000000u);
    EXPECT_EQ(host.at(15, 20), 0xFFFFFFFFu);
    lines.strokePolyline({{5, 5}}, {}, false);  // one point: one pixel
    EXPECT_EQ(host.at(5, 5), 0xFF000000u);
    const double nan = std::nan("");
    lines.strokeThinSegment(nan, 1, 4, 4);
    lines.strokePolyline({{1, 1}, {1e300, -1e300}, {nan, 3}, {2, 2}}, {}, false);
    lines.strokePolyline({}, {}, true);
}

// Pens wider than any device (as a damaged file gives them), spikes whose miters reach far and
// points far away: rows and columns are cut to the clip before they become integers, and such a
// pen draws as the widest pen does.
TEST(DibStrokes, HugePensAndFarReachingMitersStayInTheClip) {
    const TcoPointArray lines[] = {
        {{5, 5}, {15, 12}, {8, 18}},
        {{2, 10}, {18, 10}, {2, 10.000001}},  // a spike: its miter reaches far beyond the picture
        {{-1e300, 5}, {10, 10}, {1e300, 1e300}},
    };
    for (const TcoPointArray& line : lines) {
        for (uint8_t cap : {0, 1, 2}) {
            for (uint8_t join : {0, 1, 2}) {
                TlinesHost widest(20, 20, 0xFFFFFFFF);
                TdibLines reference(widest);
                reference.pen = solidPen(0xFF000000, 1e5, cap, join);
                reference.strokePolyline(line, {}, false);
                for (double width : {3e9, 1e300}) {
                    TlinesHost host(20, 20, 0xFFFFFFFF);
                    TdibLines lines(host);
                    lines.pen = solidPen(0xFF000000, width, cap, join);
                    lines.strokePolyline(line, {}, false);
                    EXPECT_EQ(host.picture.pixels, widest.picture.pixels)
                        << width << " cap " << int(cap) << " join " << int(join);
                }
            }
        }
    }
}

TEST(DibStrokes, DirtyTrackingCoversWhatIsPainted) {
    TlinesHost host(60, 60, 0xFFFFFFFF);
    host.trackDirty = true;
    TdibLines lines(host);
    lines.pen = solidPen(0xFF000000, 5, 1);
    lines.strokePolyline({{10, 12}, {40, 20}, {30, 50}}, {}, false);
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x)
            if (host.at(x, y) != 0xFFFFFFFFu) {
                EXPECT_GE(x, host.dirty.Left);
                EXPECT_LE(x, host.dirty.Right);
                EXPECT_GE(y, host.dirty.Top);
                EXPECT_LE(y, host.dirty.Bottom);
            }
    EXPECT_LE(host.dirty.Left, 8);
    EXPECT_GE(host.dirty.Bottom, 52);
}

// Outline records under a skew: the width across the segment and the skew of the transformed
// perpendicular.
class Tskew : public TworldToDevice {
public:
    TcoP toDevice(const TcoP& p) override { return {p.x + 0.5 * p.y, -p.y}; }  // x skewed, y flipped
    bool mirrors() override { return false; }
};

TEST(DibStrokes, OutlineRecordsFollowTheTransform) {
    Tskew skew;
    const TcoPointArray world = {{0, 0}, {10, 0}, {10, 10}};
    TcoPointArray device;
    for (const TcoP& p : world) device.push_back(skew.toDevice(p));
    const TsegmentOutlines r = buildSegmentOutlines(world, device, false, 2, 4, 1, skew);
    ASSERT_EQ(r.size(), 3u);
    // horizontal segment: the perpendicular (0, -2) maps to (-1, 2): width 4 across, skew -1
    EXPECT_NEAR(r[0].width, 4, 1e-12);
    EXPECT_NEAR(r[0].k, -1, 1e-12);
    EXPECT_NEAR(r[0].period, 4, 1e-12);
    EXPECT_NEAR(r[0].normal.y, -1, 1e-12);
    EXPECT_EQ(r[2].width, r[1].width);  // an open list repeats the last record
    EXPECT_TRUE(buildSegmentOutlines({}, {}, false, 1, 1, 1, skew).empty());
}

}  // namespace
}  // namespace trevix
