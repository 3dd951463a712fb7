#include "trevix/canvas/vxPixFaceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "trevix/gdi/vxBlend.h"

namespace trevix {
namespace {

// A canvas whose world is its device (pixel centres on integers), over a small buffer.
class TtestCanvas : public TfaceListCanvas {
public:
    TtestCanvas(int32_t w, int32_t h, Tcolor32 background) : memory(size_t(w * h), background) {
        pixels = TdibPixels{memory.data(), w, h, w, TRect{0, 0, w - 1, h - 1}};
    }
    Tcolor32 at(int32_t x, int32_t y) const { return memory[size_t(y * pixels.stride + x)]; }
    int32_t countOf(Tcolor32 c) const { return int32_t(std::count(memory.begin(), memory.end(), c)); }

    TdibPixels& facePixels() override { return pixels; }
    void worldPolyToDevice(const TcoPointArray& world, TcoPointArray& device) override {
        ++mapped;
        device = world;
    }
    double worldLenToDeviceF(double length) override { return length * scale; }
    bool transformIsSimilarity() override { return similarity; }
    bool directStroke() override { return direct; }
    bool dirtyTracking() override { return tracking; }
    void markDirty(const TRect& r) override { dirty.push_back(r); }
    TspanSink fillerForFill(const TfillStyle&) override {
        ++fillersMade;
        return TspanSink{paint, this};
    }
    void releaseFiller(const TfillStyle&) override { ++fillersReleased; }
    TsegmentOutlines penOutlineRecords(const TcoPointArray&, const TcoPointArray&, bool) override {
        return TsegmentOutlines(2);
    }
    void strokeDevicePolygon(const TcoPointArray&, const TsegmentOutlines& outlines, bool closed) override {
        strokes.push_back({outlines.size(), closed});
    }

    static void paint(void* self, Tcolor32* dst, int32_t, int32_t, int32_t n, const uint32_t* alpha) {
        auto& c = *static_cast<TtestCanvas*>(self);
        if (c.failing) throw std::runtime_error("texture lost");
        for (int32_t i = 0; i < n; ++i) dst[i] = alpha ? 0xFF000000u | alpha[i] : 0xFF00FF00u;
    }

    std::vector<Tcolor32> memory;
    TdibPixels pixels;
    double scale = 1;
    bool similarity = true, direct = false, tracking = true, failing = false;
    int mapped = 0, fillersMade = 0, fillersReleased = 0;
    std::vector<TRect> dirty;
    std::vector<std::pair<size_t, bool>> strokes;
};

TcoPointArray box(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

const TfaceFill red{2, 0xFFFF0000, nullptr};
const auto* const someStyle = reinterpret_cast<const TfillStyle*>(&red);  // handed back only

TEST(PixFaceList, CrispSpansFollowTheFortyRule) {
    struct Tcase {
        double left, right;
        int32_t first, last;  // painted columns, or first > last for none
    };
    // A crossing 40/256 or more past a pixel centre starts the span one pixel on; one less than
    // 40/256 short of a centre ends it one pixel before.
    const Tcase cases[] = {
        {2.0, 8.0, 2, 8},
        {2.0 + 40 / 256.0, 8.0, 3, 8},
        {2.0 + 39 / 256.0, 8.0, 2, 8},
        {2.0, 8.0 - 41 / 256.0, 2, 7},
        {2.0, 8.0 - 40 / 256.0, 2, 8},
        {4.6, 5.3, 5, 4},  // a sliver narrower than a pixel disappears
    };
    for (const Tcase& c : cases) {
        TtestCanvas canvas(12, 8, 0);
        TpixFaceList faces(canvas);
        faces.setPolygon(box(c.left, 1, c.right, 6), true);
        faces.fill(red, TpixFaceList::frAlternate, false);
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(canvas.at(x, 3), x >= c.first && x <= c.last ? red.colour : 0u)
                << c.left << ".." << c.right << " column " << x;
    }

    // A polygon within one pixel row draws nothing on this route.
    TtestCanvas flat(12, 8, 0);
    TpixFaceList faces(flat);
    faces.setPolygon({{1, 3.2}, {9, 3.4}, {5, 2.6}}, true);
    faces.fill(red, TpixFaceList::frWinding, false);
    EXPECT_EQ(flat.countOf(0), 96);
}

TEST(PixFaceList, FillRulesOnBothRoutes) {
    // Two overlapping squares of the same orientation: a hole under the alternate rule only.
    const TcoPointMatrix squares = {box(2, 2, 12, 12), box(6, 6, 16, 16)};
    for (bool smooth : {false, true}) {
        for (uint8_t rule : {TpixFaceList::frWinding, TpixFaceList::frAlternate}) {
            TtestCanvas canvas(20, 20, 0xFFFFFFFF);
            TpixFaceList faces(canvas);
            faces.setPolygons(squares, {1, 1});
            faces.fill(red, rule, smooth);
            EXPECT_EQ(canvas.at(9, 9), rule == TpixFaceList::frWinding ? red.colour : 0xFFFFFFFFu)
                << "smooth " << smooth << " rule " << int(rule);
            EXPECT_EQ(canvas.at(4, 4), red.colour);
            EXPECT_EQ(canvas.at(14, 14), red.colour);
            EXPECT_EQ(canvas.at(14, 4), 0xFFFFFFFFu);
        }
    }
}

// Under both rules, also where sub-polygons overlap and their spans meet.
TEST(PixFaceList, TranslucentCrispFillBlendsEachPixelOnce) {
    for (uint8_t rule : {TpixFaceList::frAlternate, TpixFaceList::frWinding}) {
        TtestCanvas canvas(24, 24, 0xFF000000);
        TpixFaceList faces(canvas);
        faces.setPolygons({{{3, 2}, {20, 5}, {12, 21}, {2, 14}}, box(8, 8, 14, 13), box(10, 3, 22, 9)}, {1, 1, 1});
        faces.fill(TfaceFill{2, 0x80FFFFFF, nullptr}, rule, false);
        for (Tcolor32 c : canvas.memory)  // black, or white blended over it once
            ASSERT_TRUE(c == 0xFF000000u || (c & 0xFF) == 0x80) << std::hex << c << " rule " << int(rule);
        EXPECT_EQ(canvas.at(11, 10), rule == TpixFaceList::frAlternate ? 0xFF000000u : 0xFF808080u);
    }
    // Two overlapping boxes of one orientation whose second span adds a single pixel: the row is
    // whole under the non-zero rule.
    TtestCanvas canvas(32, 10, 0xFF000000);
    TpixFaceList faces(canvas);
    faces.setPolygons({box(2, 2, 11.5, 8), box(10, 2, 30, 8)}, {1, 1});
    faces.fill(TfaceFill{2, 0xFFFF0000, nullptr}, TpixFaceList::frWinding, false);
    for (int32_t x = 3; x < 30; ++x) EXPECT_EQ(canvas.at(x, 4), 0xFFFF0000u) << x;
}

TEST(PixFaceList, FillKindsAndFillers) {
    const TcoPointArray shape = box(2, 2, 9, 7);
    {
        TtestCanvas canvas(12, 10, 0);
        TpixFaceList faces(canvas);
        faces.setPolygon(shape, true);
        faces.fill(TfaceFill{4, 0xFF0000FF, someStyle}, TpixFaceList::frWinding, true);
        faces.fill(TfaceFill{4, 0xFF0000FF, someStyle}, TpixFaceList::frWinding, false);
        faces.fill(TfaceFill{1, 0xFF0000FF, someStyle}, TpixFaceList::frWinding, false);
        EXPECT_EQ(canvas.countOf(0), 120);  // patterns and "none" paint nothing here
    }
    for (bool smooth : {false, true}) {
        TtestCanvas canvas(12, 10, 0);
        TpixFaceList faces(canvas);
        faces.setPolygon(shape, true);
        faces.fill(TfaceFill{3, 0, someStyle}, TpixFaceList::frWinding, smooth);
        // The crisp route fills whole pixels; the smooth one passes the coverage.
        EXPECT_EQ(canvas.at(5, 5), smooth ? 0xFF0000FFu : 0xFF00FF00u);
        EXPECT_EQ(canvas.fillersMade, 1);
        EXPECT_EQ(canvas.fillersReleased, 1);

        // A filler that fails: the fill is dropped, the filler released, the call returns.
        canvas.failing = true;
        EXPECT_NO_THROW(faces.fill(TfaceFill{6, 0, someStyle}, TpixFaceList::frWinding, smooth));
        EXPECT_EQ(canvas.fillersReleased, 2);
    }
}

TEST(PixFaceList, DeviceFormsAndFlags) {
    TtestCanvas canvas(40, 40, 0);
    TpixFaceList faces(canvas);
    faces.setPolygons({box(1, 1, 5, 5), box(7, 7, 9, 9), box(20, 20, 30, 25)}, {1});
    EXPECT_EQ(faces.closedFlags(), (TboolArray{1, 0, 0}));  // missing flags are open
    EXPECT_TRUE(faces.hasOpenPolygon());
    const TcoPointMatrixB4& cov = faces.coveragePolygons();
    EXPECT_EQ(cov[2][1].x, 30.5f);
    EXPECT_EQ(cov[2][1].y, 20.5f);
    faces.devicePolygons();
    EXPECT_EQ(canvas.mapped, 3);  // mapped once per polygon for both forms

    // The crisp fill marks the device bounds dirty.
    faces.fill(red, TpixFaceList::frWinding, false);
    ASSERT_EQ(canvas.dirty.size(), 1u);
    EXPECT_EQ(canvas.dirty[0].Left, 1);
    EXPECT_EQ(canvas.dirty[0].Bottom, 25);

    faces.setPolygon(box(1, 1, 5, 5), true);
    EXPECT_FALSE(faces.hasOpenPolygon());
    faces.release();
    EXPECT_TRUE(faces.worldPolygons().empty());

    // Coordinates far outside the canvas still fill what is inside it.
    faces.setPolygon({{-1e12, -1e12}, {1e12, -1e12}, {0, 1e12}}, true);
    faces.fill(red, TpixFaceList::frWinding, false);
    EXPECT_EQ(canvas.at(20, 20), red.colour);
}

TEST(PixFaceList, StrokeRoutes) {
    struct Tcase {
        double width;
        bool similarity, direct;
        size_t outlines;
    };
    const Tcase cases[] = {
        {3, false, false, 2},  // a wide pen under a distorting transform: outline polygons
        {3, true, false, 0},  // a similarity keeps the pen round: stroked directly
        {3, false, true, 0},
        {1.0, false, false, 0},  // thin pens are stroked directly
    };
    for (const Tcase& c : cases) {
        TtestCanvas canvas(10, 10, 0);
        canvas.similarity = c.similarity;
        canvas.direct = c.direct;
        TpixFaceList faces(canvas);
        faces.setPolygons({box(1, 1, 5, 5), box(2, 2, 3, 3)}, {1, 0});
        faces.stroke(TfacePen{1, c.width, nullptr});
        ASSERT_EQ(canvas.strokes.size(), 2u);
        EXPECT_EQ(canvas.strokes[0], std::make_pair(c.outlines, true));
        EXPECT_EQ(canvas.strokes[1], std::make_pair(c.outlines, false));
    }
    TtestCanvas canvas(10, 10, 0);
    TpixFaceList faces(canvas);
    faces.setPolygon(box(1, 1, 5, 5), true);
    faces.stroke(TfacePen{0, 3, nullptr});
    faces.stroke(TfacePen{1, 0, nullptr});
    faces.stroke(TfacePen{7, 3, nullptr});
    EXPECT_TRUE(canvas.strokes.empty());
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// A smooth fill of an opaque colour over pixels that all hold it changes none of them and is left
// out; any pixel it reaches that holds another colour makes it draw. Faces with rounded corners
// at sub-pixel places, slivers, steep and long edges and shapes the clip cuts are each filled
// over other ground; then each pixel that changed there is set alone in ground of the fill's own
// colour, where the fill must still paint it as it did.
TEST(PixFaceList, AFillOverItsOwnColourDrawsWhereAnyPixelItReachesDiffers) {
    const Tcolor32 white = 0xFFFFFFFF, ground = 0xFF204060;
    const TfaceFill face{2, white, nullptr};
    std::mt19937 rng(168);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::vector<TcoPointArray> shapes = {
        {{3.2, 2.7}, {30.9, 4.1}, {4.0, 5.3}},  // a sliver
        {{20.5, -8}, {21.7, 40}, {19.1, 35}},  // steep and long, past the canvas
        box(-5.5, -3.2, 12.3, 9.9),  // cut by the canvas and the clip
        box(7, 6, 19, 14),  // on whole pixels
    };
    for (int i = 0; i < 12; ++i) {
        // A face with rounded corners, as a view's items have them.
        const double l = uniform(-3, 20), t = uniform(-3, 15), w = uniform(3, 25), h = uniform(3, 16);
        const double r = uniform(0.5, std::min(w, h) / 2);
        TcoPointArray p;
        const TcoP centres[] = {{l + w - r, t + r}, {l + w - r, t + h - r}, {l + r, t + h - r}, {l + r, t + r}};
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k <= 4; ++k) {
                const double a = (corner - 1 + k / 4.0) * M_PI / 2;
                p.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
            }
        shapes.push_back(p);
    }
    for (const TcoPointArray& shape : shapes) {
        for (bool clipped : {false, true}) {
            auto fill = [&](TtestCanvas& canvas) {
                if (clipped) canvas.pixels.clipRect = TRect{5, 4, 33, 24};
                TpixFaceList faces(canvas);
                faces.setPolygon(shape, true);
                faces.fill(face, TpixFaceList::frWinding, true);
            };
            TtestCanvas over(40, 30, ground);
            fill(over);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 40; ++x) {
                    if (over.at(x, y) == ground) continue;
                    TtestCanvas alone(40, 30, white);
                    alone.memory[size_t(y * 40 + x)] = ground;
                    fill(alone);
                    ASSERT_EQ(alone.at(x, y), over.at(x, y)) << "pixel " << x << "," << y << " of shape "
                                                             << (&shape - shapes.data()) << ", clipped " << clipped;
                }
        }
    }
}

// Where the bound blend does not give a pixel of the fill's colour back at every coverage (the
// plain routines round their two products apart), the fill over its own colour is drawn.
TEST(PixFaceList, AFillOverItsOwnColourDrawsUnderABlendThatChangesIt) {
    struct Treselect {
        ~Treselect() { selectBlendRoutines(); }
    } reselect;
    bindBlendRoutines(plainBlendRoutines());
    TtestCanvas canvas(20, 20, 0xFFFFFFFF);
    TpixFaceList faces(canvas);
    faces.setPolygon({{3.3, 2.6}, {16.8, 4.1}, {9.2, 17.4}}, true);
    faces.fill(TfaceFill{2, 0xFFFFFFFF, nullptr}, TpixFaceList::frWinding, true);
    EXPECT_LT(canvas.countOf(0xFFFFFFFF), 400);
}

// Wild device coordinates on both routes: nothing outside the clip changes, nothing fails.
TEST(PixFaceList, WildInputStaysInsideTheClip) {
    TtestCanvas canvas(30, 20, 0x5A5A5A5A);
    canvas.pixels.clipRect = TRect{3, 2, 25, 16};
    std::mt19937 rng(4);
    const double specials[] = {0, 1e-300, -1e300, 1e300, 1e9, -1e9, INFINITY, -INFINITY, std::nan(""), 29.5, 19.99};
    std::uniform_real_distribution<double> near(-40, 70);
    TpixFaceList faces(canvas);
    for (int trial = 0; trial < 2000; ++trial) {
        TcoPointMatrix polygons(1 + rng() % 3);
        for (auto& p : polygons) {
            p.resize(rng() % 8);
            for (auto& pt : p) {
                pt.x = rng() % 4 == 0 ? specials[rng() % 11] : near(rng);
                pt.y = rng() % 4 == 0 ? specials[rng() % 11] : near(rng);
            }
        }
        faces.setPolygons(polygons, {1});
        faces.fill(TfaceFill{2, trial % 3 ? Tcolor32(0xFF000000u | rng()) : 0x80FFFFFFu, nullptr}, uint8_t(trial % 2),
                   trial % 4 == 0);
        faces.release();
    }
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            if (x < 3 || x > 25 || y < 2 || y > 16) {
                ASSERT_EQ(canvas.at(x, y), 0x5A5A5A5Au) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace trevix
