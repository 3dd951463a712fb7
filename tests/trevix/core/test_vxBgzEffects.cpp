#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/recordingCanvas.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxSoftStroke.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include "expectRaises.h"

namespace trevix {

namespace {

std::string bytesOf(TvxFile& f) {
    TMemoryStream* ms = f.memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

void expectGolden(const std::string& name, const testing::TdibCanvas& c) {
    const std::string diff = testing::compareWithGolden(name, c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace

TEST(TvxDropShadow, NewShadowQuantitiesAndDirections) {
    TvxDropShadow s;
    EXPECT_NEAR(s.penWidth(), 2 * (std::hypot(150.0, 150.0) - 150) + 300, 1e-9);
    EXPECT_NEAR(s.penWidth(), 424.26, 0.01);
    EXPECT_EQ(s.cornerSize(), 135);
    EXPECT_EQ(s.flags, 0x0E);
    EXPECT_TRUE(s.onlyWithFill() && s.hideInTree() && s.hideInCell());
    for (int32_t code = 0; code < 8; ++code) EXPECT_EQ(TvxDropShadow::createDirection(code)->directionCode(), code);
    s.dx = s.dy = 0;
    EXPECT_EQ(s.directionCode(), 7);
    s.dx = 0.00005f;  // within 0.0001 counts as none
    s.dy = -3;
    EXPECT_EQ(s.directionCode(), 2);
    EXPECT_EQ(s.dominantOffset(), -3);
    TvxGlow g;
    EXPECT_FALSE(g.onlyWithFill());
    EXPECT_TRUE(g.hideInTree() && g.hideInCell());
}

TEST(TvxDropShadow, BoundsOfShadowAndGlow) {
    TvxGlow g;
    TcoRect b;
    g.addBounds(TcoRect{0, 1000, 1000, 0, true}, b);
    EXPECT_EQ(b.left, -300);
    EXPECT_EQ(b.top, 1300);
    EXPECT_EQ(b.right, 1300);
    EXPECT_EQ(b.bottom, -300);
    TvxDropShadow s;  // offset (150, 150), blur 150
    TcoRect u{0, 1000, 1000, 0, true};
    s.addBounds(TcoRect{0, 1000, 1000, 0, true}, u);
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.top, 1000);
    EXPECT_EQ(u.right, 1300);
    EXPECT_EQ(u.bottom, -300);
}

TEST(TbgzEffect, StreamsByteExactAndRefusesUnknownClasses) {
    auto shadow = TvxDropShadow::createDirection(4);
    shadow->blur = 75;
    shadow->color = 0x80102030;
    shadow->byte2 = 9;
    TvxGlow glow;
    glow.size = 120;
    glow.baseByte = 3;
    for (const TbgzEffect* e : {static_cast<const TbgzEffect*>(shadow.get()), static_cast<const TbgzEffect*>(&glow)}) {
        auto f = TvxFile::createMemory();
        TbgzEffect::writeEffect(*f, *e);
        const std::string stored = bytesOf(*f);
        EXPECT_EQ(stored.size(), e->classId() == 0 ? 23u : 19u);
        EXPECT_EQ(stored.substr(0, 3), (std::string{'\1', char(e->classId()), '\0'}));
        f->rewind();
        auto back = TbgzEffect::readEffect(*f);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->classId(), e->classId());
        auto again = TvxFile::createMemory();
        TbgzEffect::writeEffect(*again, *back->clone());
        EXPECT_EQ(bytesOf(*again), stored);
    }
    auto f = TvxFile::createMemory();
    f->writeByte(1);
    f->writeByte(2);
    f->rewind();
    expectRaises<TvxException>([&] { TbgzEffect::readEffect(*f); }, "Unknown Class-ID", "no exception");
}

// On a canvas without pixels of its own the shadow strokes its hard core; what it strokes shows
// which outline it chose.
TEST(TvxDropShadow, ChoosesTheOutlineItStrokes) {
    test::TrecordingCanvas canvas;
    TcurrentCanvasScope scope(&canvas);
    const TcoRect r{0, 1000, 1000, 0, true};
    TvxDropShadow s;
    s.drawRect(r);  // facing the shadow: half the outline, open
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls.back().op, "polyline");
    const TcoPointArray half = canvas.calls.back().points;
    EXPECT_NEAR(half.front().x, 150, 1e-9);  // the left middle, shifted
    EXPECT_NEAR(half.front().y, 350, 1e-9);
    EXPECT_NEAR(half.back().x, 650, 1e-9);
    EXPECT_NEAR(half.back().y, 850, 1e-9);

    canvas.calls.clear();
    s.dx = -150;  // the shadow reaches left of the rectangle: the whole outline
    s.drawRoundRect(r, makeCornerRadii(0));
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls.back().op, "strokePolygon");

    canvas.calls.clear();
    TvxDropShadow far;
    far.dx = 1000;
    far.dy = 0;
    far.drawRect(TcoRect{0, 1000, 500, 0, true});  // the offset exceeds the width
    far.drawEllipse(TcoRect{0, 1000, 500, 0, true});
    EXPECT_TRUE(canvas.calls.empty());
    far.drawPolyline({{0, 0}, {100, 0}});  // polylines are not prepared
    EXPECT_FALSE(canvas.calls.empty());

    canvas.calls.clear();
    TvxGlow glow;
    glow.drawPolyline({{0, 0}, {100, 0}});
    EXPECT_TRUE(canvas.calls.empty());
    glow.drawDiamond(r);
    ASSERT_EQ(canvas.calls.back().op, "strokePolygon");
    EXPECT_EQ(canvas.calls.back().points.size(), 4u);
}

TEST(SoftStroke, BoxBlurApproximatesAGaussian) {
    int32_t w[3];
    gaussBoxes(10, w);
    double variance = 0;
    for (int32_t b : w) {
        EXPECT_EQ(b % 2, 1);
        variance += (double(b) * b - 1) / 12;
    }
    EXPECT_NEAR(variance, 100, 100 * 0.1);

    // A vertical bar 11 wide; its middle row, far from the top and bottom, shows the profile.
    TalphaPlane p;
    p.width = 121;
    p.height = 61;
    p.values.assign(size_t(121 * 61), 0);
    for (int y = 0; y < 61; ++y)
        for (int x = 55; x <= 65; ++x) p.values[size_t(y * 121 + x)] = 255;
    boxBlur(p, 4);
    const int y = 30;
    EXPECT_EQ(p.at(0, y), 0);
    EXPECT_GT(p.at(60, y), 200);
    for (int d = 1; d < 30; ++d) EXPECT_NEAR(p.at(60 - d, y), p.at(60 + d, y), 1) << d;  // symmetric
    for (int x = 61; x < 120; ++x) EXPECT_LE(p.at(x + 1, y), p.at(x, y));  // falls off
    int sum = 0;
    for (int x = 0; x < 121; ++x) sum += p.at(x, y);
    EXPECT_NEAR(sum, 11 * 255, 11 * 255 * 0.05);  // no coverage lost
    EXPECT_LT(p.at(60, 0), p.at(60, y));  // nothing beyond the plane flows in
}

// Each effect on a DIB canvas, under the object it belongs to.
TEST(TbgzEffect, GoldenEffects) {
    struct Case {
        const char* name;
        std::unique_ptr<TbgzEffect> effect;
        int shape;  // 0 rectangle, 1 ellipse, 2 diamond, 3 curve path
    };
    Case cases[4] = {{"shadowRB", TvxDropShadow::createDirection(TvxDropShadow::dropShadowRB), 0},
                     {"shadowB", TvxDropShadow::createDirection(TvxDropShadow::dropShadowB), 1},
                     {"glow", std::make_unique<TvxGlow>(), 2},
                     {"glowPath", std::make_unique<TvxGlow>(), 3}};
    dynamic_cast<TvxGlow&>(*cases[3].effect).color = 0xC00080FF;
    for (Case& k : cases) {
        // 160 × 120 pixels over 4800 × 3600 units: 30 units a pixel.
        testing::TdibCanvas c(160, 120, 0xFFFFFFFF, 30);
        TcurrentCanvasScope scope(&c.dib);
        const TcoRect r{1200, 2800, 3600, 800, true};
        c.dib.setFillColor(0xFFFFE080);
        c.dib.setPenColorWidth(0xFF604000, 40);
        switch (k.shape) {
            case 0:
                k.effect->drawRect(r);
                c.dib.drawRect(r);
                break;
            case 1:
                k.effect->drawEllipse(r);
                c.dib.drawEllipse(r);
                break;
            case 2: {
                k.effect->drawDiamond(r);
                c.dib.drawPolygon({{2400, 2800}, {3600, 1800}, {2400, 800}, {1200, 1800}});
                break;
            }
            default: {
                auto path = TcurvePath::createOpen();
                path->moveToXY(1200, 800);
                path->cubicBezierTo({1600, 3400}, {3200, -400}, {3600, 2800});
                k.effect->drawCurvePath(*path);
                c.dib.strokeCurvePath(*path, false);
            }
        }
        expectGolden(std::string("bgz_") + k.name, c);
    }
}

}  // namespace trevix
