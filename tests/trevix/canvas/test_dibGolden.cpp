// The DIB canvas checked by what it draws: one golden picture per family of primitives, and one
// scene drawn at two scales.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dibCanvas.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {
namespace {

using testing::compareWithGolden;
using testing::TdibCanvas;

constexpr int tolerance = 2;

void expectGolden(const std::string& name, const TdibCanvas& c) {
    const std::string diff = compareWithGolden(name, c.picture(), tolerance);
    EXPECT_TRUE(diff.empty()) << diff;
}

TcoPointArray star(double cx, double cy, double r, int n) {
    TcoPointArray p;
    for (int k = 0; k < 2 * n; ++k) {
        const double a = M_PI * k / n + M_PI / 2;
        const double rr = k % 2 ? r * 0.45 : r;
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

// Rectangles, rounded rectangles, ellipses, discs, rings, polygons and frames.
TEST(DibGoldenCanvas, Shapes) {
    TdibCanvas c(320, 240);
    TvxCanvas& v = c.dib;
    // rectangles: solid with a thin pen, translucent over it, rounded
    v.setFillColor(0xFF4A7FC0);
    v.setPenColorWidth(0xFF000000, 1);
    v.drawRect({10, 230, 70, 180, true});
    v.setFillColor(0x80E04020);
    v.setPenColorWidth(0, 0);
    v.fillRect({40, 210, 100, 160, true});
    v.setFillColor(0xFF60B060);
    v.setPenColorWidth(0xFF204020, 3);
    v.drawRoundRectXY({110, 230, 190, 170, true}, 15, 15);
    // ellipses: filled and stroked, and a stroke only
    v.setFillColor(0xFFF0D040);
    v.setPenColorWidth(0xFF806000, 2.5);
    v.drawEllipse({200, 230, 310, 180, true});
    v.setPenColorWidth(0xFF000080, 6);
    v.strokeEllipse({210, 220, 250, 190, true});
    // discs: small aliased ones, a large smooth one, translucent ones overlapping
    v.setFillColor(0xFF000000);
    for (int r = 1; r <= 4; ++r) v.fillCircle(15 + 14 * r, 150, r);
    v.setFillColor(0xFFC03060);
    v.fillCircle(110, 130, 25);
    v.setFillColor(0x8030A0FF);
    v.fillCircle(135, 120, 20);
    // rings as selection marks draw them
    v.drawPointMarks({{170, 150}, {190, 140}}, 4);
    // a star and a poly-polygon with a hole, under rotation
    v.transform->rotateAt(250, 110, 0.3);
    v.setFillColor(0xFF9050C0);
    v.setPenColorWidth(0xFF301040, 1.5);
    v.drawPolygon(star(250, 110, 45, 5));
    v.transform->reset();
    v.setFillColor(0xFF40A0A0);
    v.setPenColorWidth(0xFF000000, 1);
    v.setFillRule(false);  // alternate: the inner square is a hole
    v.drawPolyPolygon({{{20, 100}, {120, 100}, {120, 20}, {20, 20}}, {{50, 80}, {90, 80}, {90, 40}, {50, 40}}});
    v.setFillRule(true);
    // the dotted selection frame and a triple frame
    TpenStyle dotted;
    dotted.kind = pkUnitPattern;
    dotted.width = 1;
    dotted.color = 0xFF000000;
    v.setPen(dotted);
    v.strokeRect({140, 90, 200, 30, true});
    c.dib.drawTripleFrame({215, 55, 300, 20, true}, 0xFFFF8000, 2, 3, 2, 0xFF303030);
    // knobs and a "more" mark
    v.drawExpandKnob(true, 150, 15, 6, 2);
    v.drawExpandKnob(false, 170, 15, 6, 2);
    v.drawEllipsisMark(185, 205, 12, 1);
    expectGolden("dib_shapes", c);
}

// Lines through the canvas: caps and joins at width 20, dashes across vertices, edge pens, thin
// lines, and a wide line under a skew.
TEST(DibGoldenCanvas, Lines) {
    TdibCanvas c(320, 240);
    TvxCanvas& v = c.dib;
    auto pen = std::make_unique<TpenStyle>();
    pen->setColorWidth(0xFF3060A0, 20);
    pen->cap = 1;
    v.setPen(*pen);
    v.polyline({{25, 215}, {95, 215}, {60, 160}});
    pen->cap = 0;
    pen->join = 1;
    v.setPen(*pen);
    v.polyline({{130, 215}, {200, 215}, {165, 160}});
    pen->setColor(0xA0C04040);
    pen->join = 0;
    v.setPen(*pen);
    v.polyline({{230, 160}, {300, 215}, {230, 215}});
    // dashes of each kind across two vertices
    const TpenKind kinds[] = {pkBarsShort, pkBarsLong, pkBarsLongShort, pkBarsLongShortShort};
    for (int i = 0; i < 4; ++i) {
        pen->setNone();
        pen->setBarsKind(kinds[i], 2.5);
        pen->setColor(0xFF000000);
        v.setPen(*pen);
        const double y = 140 - 12 * i;
        v.polyline({{10, y}, {110, y}, {140, y - 20}, {200, y}});
    }
    // edge pens, solid and dashed
    pen->setColorWidth(0xFF2080F0, 10);
    pen->setEdgePen(0xFFF0F000, 2);
    v.setPen(*pen);
    v.polyline({{220, 130}, {300, 130}, {300, 90}});
    pen->setBarsKind(pkBarsLong, 10);
    pen->patternFactor = 4;
    v.setPen(*pen);
    v.polyline({{220, 70}, {300, 60}});
    // thin lines of one, one and a half and two pixels, and hairlines
    for (int i = 0; i < 4; ++i) {
        const double w[] = {0.1, 1, 1.5, 2};
        v.setPenColorWidth(0xFF000000, w[i]);
        v.line(10 + 20 * i, 40, 25 + 20 * i, 80);
        v.hLine(10, 90, 30 - 6 * i);
    }
    // a wide line under a skew: its ends follow the skewed perpendicular
    v.transform->skewXAt(150, 40, 0.5);
    v.setPenColorWidth(0xFF008040, 12);
    v.line(110, 40, 180, 40);
    v.transform->reset();
    expectGolden("dib_lines", c);
}

// Text: sizes, a rotated line, greeked tiny text, white text with a halo, top alignment.
TEST(DibGoldenCanvas, Text) {
    TdibCanvas c(320, 200, 0xFFF4F4F0);
    TvxCanvas& v = c.dib;
    TvxFont f;
    const std::u16string hello = u"Trevix draws text";
    double y = 185;
    for (double size : {8.0, 12.0, 18.0, 28.0}) {
        f.size = size;
        v.setFont(f, 0);
        v.textOutAll(hello, 10, y - size);
        y -= size + 6;
    }
    f.size = 14;
    f.style = TvxFont::styleBold | TvxFont::styleItalic;
    f.color = 0xFFB02020;
    v.setFont(f, 0);
    v.textOutAll(u"bold italic", 10, 60);
    // tiny text is greeked as three lines
    f.style = 0;
    f.color = 0xFF000000;
    f.size = 4;
    v.setFont(f, 0);
    v.textOutAll(hello, 10, 40);
    // white text with a dark halo on a mid-grey band
    v.setFillColor(0xFF909090);
    v.fillRect({10, 30, 150, 5, true});
    c.dib.halo = true;
    c.dib.haloColor = 0xFF000000;
    f.size = 16;
    f.color = 0xFFFFFFFF;
    v.setFont(f, 0);
    v.textOutAll(u"halo", 20, 12);
    c.dib.halo = false;
    // top-aligned text and text turned by 30 degrees
    f.color = 0xFF2040A0;
    v.setFont(f, 0);
    c.dib.topAligned() = true;
    v.textOutAll(u"top", 170, 190);
    v.transform->rotateAt(230, 80, M_PI / 6);
    v.setFont(f, 0);
    v.textOutAll(u"turned text", 190, 80);
    expectGolden("dib_text", c);
}

// A small checker bitmap as a texture: 8 × 8 pixels, two colours in 4 × 4 squares.
class Tchecker : public Tdib32Data {
public:
    Tchecker() : Tdib32Data(nullptr) {
        name = "checker.bmp";
        load();
    }
    Tcolor32* pixelPtr() override { return pixels.data(); }
    void load() override {
        pixels.resize(64);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) pixels[size_t(y * 8 + x)] = ((x / 4 + y / 4) % 2) ? 0xFFE0A030 : 0xFF3050A0;
        bitmapInfo.header.biSize = 40;
        bitmapInfo.header.biWidth = 8;
        bitmapInfo.header.biHeight = -8;
    }
    int32_t pixelCount() override { return int32_t(pixels.size()); }
    Tcolor32 pixelAt(int32_t i) override { return pixels[size_t(i)]; }
};

// The checker belongs to the texture library, so it tiles.
class TlibrarySys : public TvxSysBase {
public:
    explicit TlibrarySys(const Tdib32Data* texture) : texture_(texture) {}
    bool isLibraryTexture(const Tdib32Data* bitmap) const override { return bitmap == texture_; }

private:
    const Tdib32Data* texture_;
};

// Textures pinned to pixels and scaled with the world, linear and radial gradients, a turned
// gradient, a two-colour pattern and a stroke that paints a gradient.
TEST(DibGoldenCanvas, Fills) {
    Tchecker checker;
    checker.addRef();
    TlibrarySys sys(&checker);
    setVxSys(&sys);
    TdibCanvas c(320, 200);
    TvxCanvas& v = c.dib;
    v.setFillTexture(&checker, 10, 190, 1);
    c.dib.fill->texture->setScaled(false);  // pinned: device pixels, from the origin's pixel
    v.fillRect({10, 190, 90, 130, true});
    v.setFillTexture(&checker, 100, 190, 0.04);  // a texel of 2 world units: scaled with the world
    c.dib.fill->texture->setScaled(true);
    v.fillRect({100, 190, 180, 130, true});
    TfillStyle f;
    f.setTwoColorLinear(0, 0xFFFF0000, 0xFF0000FF);
    f.setBounds({190, 190, 310, 130, true});
    v.setFill(f);
    v.fillRect({190, 190, 310, 130, true});  // horizontal: the fast path
    f.setTwoColorLinear(2, 0xFF20C020, 0x40FFFFFF);
    f.setBounds({10, 120, 90, 40, true});
    v.setFill(f);
    v.fillRect({10, 120, 90, 40, true});  // diagonal and translucent: the polygon route
    f.setTwoColorRadial(0xFFFFFF00, 0xFF800080);
    f.setBounds({100, 120, 180, 40, true});
    v.setFill(f);
    v.fillEllipse({100, 120, 180, 40, true});
    f.setTwoColorLinear(1, 0xFF000000, 0xFF00C0C0);
    f.setBounds({190, 120, 250, 40, true});
    v.setFill(f);
    v.transform->rotateAt(220, 80, 0.4);
    v.fillRect({195, 115, 245, 45, true});
    v.transform->reset();
    v.setFillColorMode(0xFF000000, 0);  // every other pixel
    v.fillRect({260, 120, 310, 40, true});
    // a wide stroke painting a gradient
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 8);
    pen.setTwoColorGradient(0, 0xFFFF8000, 0xFF0080FF);
    pen.setFillBounds({20, 30, 300, 10, true});
    pen.cap = 1;
    v.setPen(pen);
    v.polyline({{20, 20}, {150, 30}, {300, 12}});
    v.setPenColorWidth(0, 0);
    expectGolden("dib_fills", c);
    c.dib.setFillColor(0xFFFFFFFF);  // the checker's last use goes before the canvas
    setVxSys(nullptr);
}

// The box of everything not background.
TRect inkBounds(const TdibCanvas& c) {
    TRect r{INT32_MAX, INT32_MAX, -1, -1};
    for (int32_t y = 0; y < c.dib.height; ++y)
        for (int32_t x = 0; x < c.dib.width; ++x)
            if (c.at(x, y) != 0xFFFFFFFFu) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x);
                r.Bottom = std::max(r.Bottom, y);
            }
    return r;
}

// The same scene at one and at two pixels per world unit: the drawing's extent doubles.
TEST(DibGoldenCanvas, SceneScalesWithTheZoom) {
    auto draw = [](TvxCanvas& v) {
        v.setFillColor(0xFF80A0E0);
        v.setPenColorWidth(0xFF000000, 2);
        v.drawRect({20, 90, 60, 50, true});
        v.drawEllipse({70, 95, 110, 75, true});
        v.setPenColorWidth(0xFFC00000, 4);
        v.polyline({{15, 30}, {60, 10}, {115, 40}});
        v.setFillColor(0xFF30A030);
        v.fillCircle(95, 45, 8);
    };
    TdibCanvas one(130, 100), two(260, 200);
    two.dib.mapWorldRect(TcoRect{0, 100, 130, 0, true}, 260, 200);
    two.dib.clear(0xFFFFFFFF);
    draw(one.dib);
    draw(two.dib);
    const TRect a = inkBounds(one), b = inkBounds(two);
    ASSERT_LE(a.Left, a.Right);
    // pixel edges at 2x lie at twice the 1x positions, within the soft edge of a stroke
    EXPECT_NEAR(b.Left, 2 * a.Left, 2);
    EXPECT_NEAR(b.Top, 2 * a.Top, 2);
    EXPECT_NEAR(b.Right + 1, 2 * (a.Right + 1), 2);
    EXPECT_NEAR(b.Bottom + 1, 2 * (a.Bottom + 1), 2);
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// A 6 × 4 picture with a transparent corner.
class Tpicture6x4 : public Tdib32Data {
public:
    Tpicture6x4() : Tdib32Data(nullptr) {
        name = "picture.bmp";
        load();
        hasAlpha = true;
    }
    Tcolor32* pixelPtr() override { return pixels.data(); }
    void load() override {
        pixels.resize(24);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x)
                pixels[size_t(y * 6 + x)] = 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 70) << 8 | 0x60;
        pixels[0] = 0;
        bitmapInfo.header.biSize = 40;
        bitmapInfo.header.biWidth = 6;
        bitmapInfo.header.biHeight = -4;
    }
    int32_t pixelCount() override { return int32_t(pixels.size()); }
    Tcolor32 pixelAt(int32_t i) override { return pixels[size_t(i)]; }
};

// Pictures scaled into rectangles, at a pixel, turned; one canvas copied into another.
TEST(DibGoldenCanvas, Images) {
    Tpicture6x4 pic;
    pic.addRef();
    TdibCanvas c(200, 120, 0xFFE0E0E0);
    TvxCanvas& v = c.dib;
    v.drawDib32(pic, {10, 110, 70, 70, true});  // ten times, nearest pixel
    v.drawBitmapAt(pic, 80, 110);  // its own size
    v.transform->rotateAt(130, 90, 0.5);
    v.drawDib32(pic, {100, 110, 160, 70, true});  // turned: a texture of the rectangle
    v.transform->reset();
    TdibCanvas other(60, 40, 0xFF204080);
    other.dib.setFillColor(0xFFFFC000);
    other.dib.fillCircle(30, 20, 15);
    v.blitCanvas({0, 40, 60, 0, true}, other.dib, 10, 55);  // 1:1
    v.blitCanvasTransformed({80, 55, 200, 15, true}, other.dib);  // scaled
    expectGolden("dib_images", c);
    c.dib.setFillColor(0xFFFFFFFF);
}

// Restoring from the buffer canvas brings back exactly the background under a drawing.
TEST(DibGoldenCanvas, RestoreFromBuffer) {
    TdibCanvas background(80, 60), c(80, 60);
    for (TdibCanvas* x : {&background, &c}) {
        x->dib.setFillColor(0xFF80B0E0);
        x->dib.fillPolygon({{0, 0}, {80, 60}, {80, 0}});
    }
    c.dib.bufferCanvas = &background.dib;
    c.dib.setPenColorWidth(0xFFC00000, 5);
    c.dib.line(10, 10, 70, 50);
    c.dib.restoreFromBuffer({5, 55, 75, 5, true});
    EXPECT_EQ(c.picture().pixels, background.picture().pixels);
}

}  // namespace
}  // namespace trevix
