// The metafile player, record family by record family, on small hand-made metafiles drawn over
// a few dozen pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dibSurface.h"
#include "emfBuilder.h"
#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/gdi/clipRegion.h"
#include "trevix/gdi/emfPath.h"
#include "trevix/gdi/rasterOps.h"

namespace trevix {
namespace {

using testing::TemfBuilder;
using testing::Tfields;
using testing::Tsurface;

constexpr Tcolor32 white = 0xFFFFFFFF;
constexpr Tcolor32 red = 0xFFFF0000;
constexpr Tcolor32 blue = 0xFF0000FF;
constexpr int32_t nullPen = int32_t(0x80000008);
constexpr int32_t nullBrush = int32_t(0x80000005);

// The COLORREF of an opaque colour.
int32_t ref(Tcolor32 c) { return int32_t(colorRefOfArgb(c)); }

Tsurface play(const TemfBuilder& b, int32_t w = 40, int32_t h = 40, Tcolor32 background = white) {
    Tsurface s(w, h);
    std::fill(s.pixels.begin(), s.pixels.end(), background);
    TdibDeviceContext dc(s.dib);
    auto emf = b.build();
    EXPECT_TRUE(emf);
    if (emf) playEnhMetafile(dc, *emf, TRect{0, 0, w - 1, h - 1});
    return s;
}

TemfBuilder& solidBrush(TemfBuilder& b, Tcolor32 colour, int32_t slot = 1) {
    return b.add(emr::createBrushIndirect, {slot, 0, ref(colour), 0}).add(emr::selectObject, {slot});
}

// A geometric pen of a style and width into a slot, selected.
TemfBuilder& pen(TemfBuilder& b, uint32_t style, int32_t width, const std::vector<int32_t>& dashes = {},
                 int32_t slot = 2) {
    Tfields f{slot, 0, 0, 0, 0, int32_t(style | penGeometric), width, 0, 0, 0, int32_t(dashes.size())};
    for (int32_t d : dashes) f.i32(d);
    return b.add(emr::extCreatePen, f).add(emr::selectObject, {slot});
}

TemfBuilder& squarePath(TemfBuilder& b, int32_t l, int32_t t, int32_t r, int32_t bottom) {
    return b.add(emr::beginPath)
        .add(emr::moveToEx, {l, t})
        .add(emr::lineTo, {r, t})
        .add(emr::lineTo, {r, bottom})
        .add(emr::lineTo, {l, bottom})
        .add(emr::closeFigure)
        .add(emr::endPath);
}

// A rectangle over the whole picture with the selected brush and no pen.
TemfBuilder& fillAll(TemfBuilder& b) {
    return b.add(emr::selectObject, {nullPen}).add(emr::rectangle, {-1, -1, 41, 41});
}

TEST(EmfPlayer, PathsDrawOnlyWhenTheyAreFilledOrStroked) {
    struct Case {
        uint32_t use;
        uint32_t before;  // a record between the path and its use
        Tcolor32 inside, onOutline;
    } cases[] = {
        {emr::fillPath, 0, red, white},
        {emr::strokePath, 0, white, 0xFF000000},
        {emr::strokeAndFillPath, 0, red, 0xFF000000},
        {emr::fillPath, emr::abortPath, white, white},
        // A widened path is the area the pen covers: filled, it takes the brush.
        {emr::fillPath, emr::widenPath, white, red},
    };
    for (const Case& c : cases) {
        TemfBuilder b(40, 40);
        solidBrush(b, red);
        pen(b, penSolid | penEndcapFlat | penJoinMiter, 3);
        squarePath(b, 10, 10, 30, 30);
        if (c.before) b.add(c.before);
        b.add(c.use, Tfields{}.noBounds());
        const Tsurface s = play(b);
        EXPECT_EQ(s.at(20, 20), c.inside) << c.use;
        // Outside the square, on the line the pen would draw: the lines of the path drew nothing.
        EXPECT_EQ(s.at(9, 20), c.onOutline) << c.use;
        EXPECT_EQ(s.at(2, 2), white);
    }
}

TEST(EmfPlayer, PathsFillByTheFillMode) {
    // Two overlapping squares of one turning: the overlap is inside by the winding rule only.
    for (int32_t mode : {fillAlternate, fillWinding}) {
        TemfBuilder b(40, 40);
        solidBrush(b, red);
        b.add(emr::setPolyFillMode, {mode});
        b.add(emr::beginPath);
        for (int32_t o : {4, 16})
            b.add(emr::moveToEx, {o, o})
                .add(emr::lineTo, {o + 20, o})
                .add(emr::lineTo, {o + 20, o + 20})
                .add(emr::lineTo, {o, o + 20})
                .add(emr::closeFigure);
        b.add(emr::endPath).add(emr::fillPath, Tfields{}.noBounds());
        const Tsurface s = play(b);
        EXPECT_EQ(s.at(8, 8), red);
        EXPECT_EQ(s.at(20, 20), mode == fillWinding ? red : white);
    }
}

TEST(EmfPlayer, ClipRegionsCombineInEveryMode) {
    // A = columns 0 .. 19, B = columns 10 .. 29; probes in A only, both, B only, neither.
    auto region = [](int32_t mode, int32_t l, int32_t r) {
        Tfields f{48, mode, 32, 1, 1, 16, l, 0, r, 40};
        return f.i32(l).i32(0).i32(r).i32(40);
    };
    struct Case {
        int32_t mode;
        bool expect[4];
    } cases[] = {
        {rgnAnd, {false, true, false, false}}, {rgnOr, {true, true, true, false}},
        {rgnXor, {true, false, true, false}},  {rgnDiff, {true, false, false, false}},
        {rgnCopy, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        TemfBuilder b(40, 40);
        b.add(emr::extSelectClipRgn, region(rgnCopy, 0, 20)).add(emr::extSelectClipRgn, region(c.mode, 10, 30));
        solidBrush(b, red);
        fillAll(b);
        const Tsurface s = play(b);
        const int32_t probes[4] = {5, 15, 25, 35};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s.at(probes[k], 20), c.expect[k] ? red : white) << c.mode << " " << k;
    }
    // No region at all lets everything through again.
    TemfBuilder b(40, 40);
    b.add(emr::extSelectClipRgn, region(rgnCopy, 0, 20)).add(emr::extSelectClipRgn, {0, rgnCopy});
    solidBrush(b, red);
    fillAll(b);
    EXPECT_EQ(play(b).at(35, 20), red);
}

TEST(EmfPlayer, ClipRectanglesMoveAndComeBackWithTheSavedState) {
    TemfBuilder b(40, 40);
    b.add(emr::saveDC)
        .add(emr::intersectClipRect, {0, 0, 20, 40})
        .add(emr::excludeClipRect, {0, 0, 20, 10})
        .add(emr::offsetClipRgn, {10, 0});
    solidBrush(b, red);
    fillAll(b);
    b.add(emr::restoreDC, {-1});
    solidBrush(b, blue, 3);
    b.add(emr::rectangle, {30, -1, 41, 41});
    const Tsurface s = play(b);
    EXPECT_EQ(s.at(5, 20), white);  // the region moved right by ten
    EXPECT_EQ(s.at(15, 5), white);  // the cut-out moved with it
    EXPECT_EQ(s.at(15, 20), red);
    EXPECT_EQ(s.at(25, 20), red);
    EXPECT_EQ(s.at(35, 20), blue);  // after the restore the clip is gone
}

TEST(EmfPlayer, ClipPathsHaveSmoothEdges) {
    TemfBuilder b(40, 40);
    b.add(emr::beginPath).add(emr::ellipse, {0, 0, 40, 40}).add(emr::endPath).add(emr::selectClipPath, {rgnCopy});
    solidBrush(b, red);
    fillAll(b);
    const Tsurface s = play(b);
    EXPECT_EQ(s.at(20, 20), red);
    EXPECT_EQ(s.at(2, 2), white);
    EXPECT_EQ(s.at(37, 37), white);
    int partly = 0;
    for (Tcolor32 c : s.pixels) partly += c != red && c != white;
    EXPECT_GT(partly, 40);  // the rim is a band of mixed pixels
}

TEST(EmfPlayer, GradientFillsRectanglesBothWaysAndTriangles) {
    auto gradient = [](uint32_t mode, const std::vector<std::vector<int32_t>>& vertices,
                       const std::vector<int32_t>& indices) {
        Tfields f;
        f.noBounds()
            .i32(int32_t(vertices.size()))
            .i32(int32_t(indices.size() / (mode == 2 ? 3 : 2)))
            .i32(int32_t(mode));
        for (const auto& v : vertices)
            f.i32(v[0]).i32(v[1]).u16(uint16_t(v[2])).u16(uint16_t(v[3])).u16(uint16_t(v[4])).u16(0);
        for (int32_t i : indices) f.i32(i);
        return f;
    };
    auto channel = [](Tcolor32 c, int shift) { return int((c >> shift) & 255); };
    for (uint32_t mode : {0u, 1u}) {
        TemfBuilder b(40, 40);
        b.add(emr::gradientFill, gradient(mode, {{0, 0, 0xFF00, 0, 0}, {40, 40, 0, 0, 0xFF00}}, {0, 1}));
        const Tsurface s = play(b);
        const Tcolor32 first = s.at(0, 0), last = mode == 0 ? s.at(39, 0) : s.at(0, 39);
        const Tcolor32 middle = mode == 0 ? s.at(20, 5) : s.at(5, 20);
        EXPECT_GE(channel(first, 16), 245);
        EXPECT_GE(channel(last, 0), 245);
        EXPECT_NEAR(channel(middle, 16), 127, 8);
        EXPECT_NEAR(channel(middle, 0), 127, 8);
        EXPECT_EQ(middle >> 24, 255u);
    }
    TemfBuilder b(40, 40);
    b.add(emr::gradientFill,
          gradient(2, {{0, 0, 0xFF00, 0, 0}, {39, 0, 0, 0xFF00, 0}, {0, 39, 0, 0, 0xFF00}}, {0, 1, 2}));
    const Tsurface s = play(b);
    EXPECT_GE(channel(s.at(1, 1), 16), 230);
    EXPECT_GE(channel(s.at(36, 1), 8), 220);
    EXPECT_GE(channel(s.at(1, 36), 0), 220);
    EXPECT_EQ(s.at(36, 36), white);  // beyond the triangle
}

TEST(EmfPlayer, PensAndBrushesPaintThroughTheRasterMode) {
    const Tcolor32 dst = 0xFF3C5AF0, brush = 0xFFA5C30F;
    const uint32_t d = dst & 0xFFFFFF, p = brush & 0xFFFFFF;
    struct Case {
        int32_t mode;
        uint32_t expect;
    } cases[] = {
        {1, 0}, {4, ~p}, {6, ~d}, {7, d ^ p}, {9, d & p}, {10, ~(d ^ p)}, {11, d}, {13, p}, {15, d | p}, {16, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        TemfBuilder b(20, 20);
        b.add(emr::setRop2, {c.mode});
        solidBrush(b, brush);
        b.add(emr::selectObject, {nullPen}).add(emr::rectangle, {0, 0, 21, 21});
        EXPECT_EQ(play(b, 20, 20, dst).at(10, 10), 0xFF000000 | (c.expect & 0xFFFFFF)) << c.mode;
    }
}

TEST(EmfPlayer, GradientBandsDrawnWithExclusiveOrShowOnlyThroughTheShape) {
    // Bands exclusive-or'ed in, the shape filled black, the bands exclusive-or'ed again: the
    // bands remain inside the shape and the background outside, with no seams between bands.
    // Ten logical units a pixel; bands 5.3 pixels high, so that their edges fall inside pixels.
    TemfBuilder b(40, 40);
    b.add(emr::modifyWorldTransform, Tfields{}.f32(0.1f).f32(0).f32(0).f32(0.1f).f32(0).f32(0).i32(mwtLeftMultiply));
    auto bands = [&] {
        b.add(emr::setRop2, {7});
        for (int32_t k = 0; k < 8; ++k) {
            solidBrush(b, 0xFF000000 | uint32_t(k * 30) << 16 | 0x40, 1);
            const int32_t t = k * 53, bottom = (k + 1) * 53;
            const TPoint q[4] = {{0, t}, {400, t}, {400, bottom}, {0, bottom}};
            Tfields f;
            f.noBounds().i32(4);
            for (const TPoint& pt : q) f.i32(pt.X).i32(pt.Y);
            b.add(emr::polygon, f);
        }
        b.add(emr::setRop2, {13});
    };
    b.add(emr::selectObject, {nullPen});
    bands();
    b.add(emr::selectObject, {int32_t(0x80000004)}).add(emr::ellipse, {40, 40, 360, 360});
    bands();
    const Tsurface s = play(b);
    EXPECT_EQ(s.at(1, 1), white);
    EXPECT_EQ(s.at(38, 38), white);
    // Each pixel of a column inside the shape takes the band its centre lies in.
    for (int32_t y = 8; y < 32; ++y) {
        const Tcolor32 c = s.at(20, y);
        const int k = y * 10 / 53;
        EXPECT_EQ(c, 0xFF000000 | uint32_t(k * 30) << 16 | 0x40) << y;
    }
}

// Source, destination and brush colours for the blit operations.
constexpr uint32_t srcColour = 0x33CC66, dstColour = 0x5A5AF0, patColour = 0xA0A000;

TEST(EmfPlayer, BlitsCombineSourcePatternAndDestination) {
    const uint32_t s = srcColour, d = dstColour, p = patColour;
    struct Case {
        uint32_t rop;
        uint32_t expect;
    } cases[] = {
        {ropSrcCopy, s},         {ropSrcPaint, s | d}, {ropSrcAnd, s & d},         {ropSrcInvert, s ^ d},
        {ropSrcErase, s & ~d},   {ropNotSrcCopy, ~s},  {ropNotSrcErase, ~(s | d)}, {ropMergeCopy, s & p},
        {ropMergePaint, ~s | d}, {ropPatCopy, p},      {ropPatPaint, p | ~s | d},  {ropPatInvert, p ^ d},
        {ropDstInvert, ~d},      {ropBlackness, 0},    {ropWhiteness, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        TemfBuilder b(20, 20);
        solidBrush(b, 0xFF000000 | patColour);
        b.add(emr::stretchDIBits,
              testing::stretchDibits(0, 0, 20, 20, c.rop, 2, {{srcColour, srcColour}, {srcColour, srcColour}}));
        EXPECT_EQ(play(b, 20, 20, 0xFF000000 | dstColour).at(10, 10) & 0xFFFFFF, c.expect & 0xFFFFFF)
            << std::hex << c.rop;
    }
}

// Source rows of a bottom-up picture counted from fields near the ends of their range: the row
// arithmetic must not overflow, and a source that lies outside the picture draws nothing.
TEST(EmfPlayer, PictureSourcesFarOutsideDrawNothing) {
    for (const int32_t ySrc : {-2000000000, 2000000000}) {
        const testing::Tfields dib = testing::dibOf(2, {{srcColour, srcColour}, {srcColour, srcColour}});
        testing::Tfields f;
        f.noBounds().i32(0).i32(0).i32(0).i32(ySrc).i32(2).i32(ySrc);
        f.i32(80).i32(40).i32(120).i32(int32_t(dib.bytes.size()) - 40).i32(0).i32(int32_t(ropSrcCopy)).i32(20).i32(20);
        TemfBuilder b(20, 20);
        b.add(emr::stretchDIBits, f.add(dib.bytes));
        const Tsurface s = play(b, 20, 20, 0xFF000000 | dstColour);
        EXPECT_EQ(s.pixels, std::vector<Tcolor32>(400, 0xFF000000 | dstColour)) << ySrc;
    }
}

TEST(EmfPlayer, MaskedPicturesLeaveTheBackgroundWhereTheMaskSaysSo) {
    // The mask idiom of drawing programs: OR a mask (white where the picture is), AND the
    // picture (white around it).
    const uint32_t W = 0xFFFFFF, K = 0;
    TemfBuilder b(20, 20);
    b.add(emr::stretchDIBits, testing::stretchDibits(0, 0, 20, 20, ropSrcPaint, 2, {{W, K}, {K, K}}));
    b.add(emr::stretchDIBits, testing::stretchDibits(0, 0, 20, 20, ropSrcAnd, 2, {{srcColour, W}, {W, W}}));
    const Tsurface s = play(b, 20, 20, 0xFF000000 | dstColour);
    EXPECT_EQ(s.at(5, 5) & 0xFFFFFF, srcColour);
    EXPECT_EQ(s.at(15, 5) & 0xFFFFFF, dstColour);
    EXPECT_EQ(s.at(15, 15) & 0xFFFFFF, dstColour);

    // ALPHABLEND with a constant alpha of a half, TRANSPARENTBLT with white as the see-through
    // colour, PLGBLT onto a parallelogram, MASKBLT keeping the destination where its mask is black.
    auto blitFields = [](uint32_t rop, const Tfields& dib, int32_t cxSrc, int32_t cySrc) {
        Tfields f;
        f.noBounds().i32(0).i32(0).i32(20).i32(20).i32(int32_t(rop)).i32(0).i32(0);
        f.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).i32(0).i32(0);
        f.i32(108).i32(40).i32(148).i32(int32_t(dib.bytes.size()) - 40).i32(cxSrc).i32(cySrc);
        return f.add(dib.bytes);
    };
    TemfBuilder alpha(20, 20);
    alpha.add(emr::alphaBlend, blitFields(0x00800000, testing::dibOf(1, {{0x000000}}), 1, 1));
    EXPECT_NEAR(int(play(alpha, 20, 20).at(10, 10) & 255), 127, 2);

    TemfBuilder transparent(20, 20);
    transparent.add(emr::transparentBlt, blitFields(0xFFFFFF, testing::dibOf(2, {{srcColour, W}}), 2, 1));
    const Tsurface t = play(transparent, 20, 20, 0xFF000000 | dstColour);
    EXPECT_EQ(t.at(5, 10) & 0xFFFFFF, srcColour);
    EXPECT_EQ(t.at(15, 10) & 0xFFFFFF, dstColour);

    TemfBuilder plg(20, 20);
    const Tfields dib = testing::dibOf(2, {{srcColour, srcColour}});
    Tfields f;
    // The source's top-left to (10, 0), top-right to (20, 10), bottom-left to (0, 10): a diamond.
    f.noBounds().i32(10).i32(0).i32(20).i32(10).i32(0).i32(10).i32(0).i32(0).i32(2).i32(1);
    f.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).i32(0).i32(0).i32(140).i32(40).i32(180);
    f.i32(int32_t(dib.bytes.size()) - 40).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    f.add(dib.bytes);
    plg.add(emr::plgBlt, f);
    const Tsurface q = play(plg, 20, 20);
    EXPECT_EQ(q.at(10, 10) & 0xFFFFFF, srcColour);
    EXPECT_EQ(q.at(1, 1), white);
    EXPECT_EQ(q.at(18, 18), white);

    // MASKBLT copies pixel for pixel: a picture of 2 x 2.
    TemfBuilder masked(20, 20);
    const Tfields picture = testing::dibOf(2, {{srcColour, srcColour}, {srcColour, srcColour}});
    const Tfields mask = testing::dibOf(2, {{W, K}, {W, K}});
    Tfields m;
    const int32_t offMask = 128 + int32_t(picture.bytes.size());
    // SRCCOPY where the mask is white, the destination (0xAA) where it is black.
    m.noBounds().i32(0).i32(0).i32(2).i32(2).i32(int32_t(0xAACC0020)).i32(0).i32(0);
    m.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).i32(0).i32(0);
    m.i32(128).i32(40).i32(168).i32(int32_t(picture.bytes.size()) - 40).i32(0).i32(0).i32(0);
    m.i32(offMask).i32(40).i32(offMask + 40).i32(int32_t(mask.bytes.size()) - 40);
    m.add(picture.bytes).add(mask.bytes);
    masked.add(emr::maskBlt, m);
    const Tsurface k = play(masked, 20, 20, 0xFF000000 | dstColour);
    EXPECT_EQ(k.at(0, 1) & 0xFFFFFF, srcColour);
    EXPECT_EQ(k.at(1, 1) & 0xFFFFFF, dstColour);
}

TEST(EmfPlayer, PensKeepTheirCapsJoinsAndDashes) {
    // A horizontal line 20 .. 140 on row 20, 6 units wide.
    auto line = [](uint32_t style, const std::vector<int32_t>& dashes, bool classic) {
        TemfBuilder b(160, 40);
        if (classic)
            b.add(emr::createPen, {2, int32_t(style), 6, 0, 0}).add(emr::selectObject, {2});
        else
            pen(b, style, 6, dashes);
        b.add(emr::moveToEx, {20, 20}).add(emr::lineTo, {140, 20});
        return play(b, 160, 40);
    };
    const Tcolor32 black = 0xFF000000;
    EXPECT_EQ(line(penSolid | penEndcapFlat, {}, false).at(18, 20), white);
    EXPECT_EQ(line(penSolid | penEndcapSquare, {}, false).at(18, 20), black);
    EXPECT_NE(line(penSolid | penEndcapRound, {}, false).at(18, 20), white);
    // A classic pen whose style asks for flat ends (as WMF pens do) gets them.
    EXPECT_EQ(line(penSolid | penEndcapFlat, {}, true).at(18, 20), white);
    EXPECT_EQ(line(penSolid, {}, true).at(18, 20) & 0xFF, 0u);
    // User dashes of 5 on and 5 off, in logical units.
    const Tsurface dashed = line(penUserStyle | penEndcapFlat, {5, 5}, false);
    EXPECT_EQ(dashed.at(22, 20), black);
    EXPECT_EQ(dashed.at(27, 20), white);
    EXPECT_EQ(dashed.at(32, 20), black);
    // A wide dashed pen's dashes grow with it: at 6 units wide, twice those of a thin pen (dashes
    // of 36 and gaps of 12 where a thin pen has 18 and 6).
    const Tsurface wide = line(penDash | penEndcapFlat, {}, false);
    EXPECT_EQ(wide.at(41, 20), black);
    EXPECT_EQ(wide.at(62, 20), white);
    EXPECT_EQ(wide.at(70, 20), black);

    // A sharp corner: the miter reaches out beyond it, the bevel cuts it off.
    for (uint32_t join : {penJoinMiter, penJoinBevel}) {
        TemfBuilder b(40, 40);
        pen(b, penSolid | penEndcapFlat | join, 6);
        const TPoint v[3] = {{10, 30}, {20, 10}, {30, 30}};
        Tfields f;
        f.noBounds().i32(3);
        for (const TPoint& p : v) f.i32(p.X).i32(p.Y);
        b.add(emr::polyline, f);
        EXPECT_EQ(play(b).at(20, 6), join == penJoinMiter ? black : white) << join;
    }
}

TEST(EmfPlayer, HatchedBrushesPaintTheirHatch) {
    TemfBuilder b(24, 24);
    b.add(emr::createBrushIndirect, {1, 2, ref(red), 0}).add(emr::selectObject, {1});  // horizontal lines
    b.add(emr::setBkMode, {bkTransparent}).add(emr::selectObject, {nullPen}).add(emr::rectangle, {-1, -1, 26, 26});
    const Tsurface s = play(b, 24, 24);
    // One row in eight, the background showing between.
    for (int32_t y = 0; y < 24; ++y) EXPECT_EQ(s.at(12, y), y % 8 == 0 ? red : white) << y;
}

TEST(EmfPlayer, SymbolFontTextDrawsTheLettersItStandsFor) {
    // "a" in the symbol set is alpha: drawn as what the same face draws for U+03B1.
    auto text = [](char16_t c, uint8_t charSet) {
        TemfBuilder b(40, 40);
        Tfields font{1, -24, 0, 0, 0, 400};
        font.bytes.insert(font.bytes.end(), {0, 0, 0, charSet, 0, 0, 0, 0});
        const std::u16string face = u"Symbol";
        for (size_t k = 0; k < 32; ++k) font.u16(k < face.size() ? uint16_t(face[k]) : 0);
        b.add(emr::extCreateFontIndirectW, font).add(emr::selectObject, {1}).add(emr::setBkMode, {bkTransparent});
        Tfields t;
        t.noBounds().i32(1).f32(1).f32(1).i32(8).i32(4).i32(1).i32(76).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
        t.u16(uint16_t(c)).u16(0);
        b.add(emr::extTextOutW, t);
        return play(b).pixels;
    };
    EXPECT_EQ(text(u'a', symbolCharset), text(u'\u03B1', ansiCharset));
    EXPECT_NE(text(u'a', symbolCharset), text(u'a', ansiCharset));
}

std::string logged;
int logCount = 0;
void keepLog(const std::string& line) {
    logged = line;
    ++logCount;
}

TEST(EmfPlayer, SkippedRecordsAreCountedAndLoggedOncePerPicture) {
    TemfBuilder b(10, 10);
    b.add(emr::glsRecord, {0}).add(emr::glsRecord, {0}).add(emr::extFloodFill, {0, 0, 0, 0}).add(250, {1});
    solidBrush(b, red);
    setMetafileLogSink(&keepLog);
    logCount = 0;
    const Tsurface s = play(b, 10, 10);
    setMetafileLogSink(nullptr);
    EXPECT_EQ(logCount, 1);
    EXPECT_NE(logged.find("4 record"), std::string::npos) << logged;
    EXPECT_NE(logged.find("102"), std::string::npos) << logged;
    EXPECT_NE(logged.find("250"), std::string::npos) << logged;

    // The picture drawn again: counted again, reported no more.
    auto emf = b.build();
    Tsurface t(10, 10);
    TdibDeviceContext dc(t.dib);
    setMetafileLogSink(&keepLog);
    for (int time = 0; time < 2; ++time) {
        EmfPlayer player(dc, *emf);
        player.begin(TRect{0, 0, 9, 9});
        for (const EmfRecord& r : emf->records()) player.playRecord(r);
        EXPECT_EQ(player.skippedRecords(), 4);
        player.end();
    }
    setMetafileLogSink(nullptr);
    EXPECT_EQ(logCount, 2);
}

// A path that grows past the point limit is cut, and the cut is said: inside a path bracket and in
// a figure drawn at once. Each wild Bezier flattens to hundreds of points.
TEST(EmfPlayer, APathCutAtThePointLimitIsLogged) {
    const int32_t curves = int32_t(DevicePath::maxPoints / 512 + 100), far = 10000000;
    Tfields beziers;
    beziers.noBounds().i32(3 * curves);
    for (int32_t i = 0; i < curves; ++i) beziers.i32(0).i32(far).i32(far).i32(0).i32(i & 1).i32(0);
    Tfields drawn;
    drawn.noBounds().i32(3 * curves);
    for (int32_t i = 0; i < curves; ++i) drawn.i32(0).i32(far).i32(far).i32(0).i32(i & 1).i32(0);
    for (int32_t i = 0; i < 3 * curves; ++i) drawn.bytes.push_back(ptBezierTo);
    const struct {
        const char* what;
        std::function<void(TemfBuilder&)> add;
        bool cut;
    } cases[] = {
        {"a path", [&](TemfBuilder& b) {
             b.add(emr::beginPath).add(emr::polyBezierTo, beziers).add(emr::endPath).add(emr::abortPath);
         }, true},
        {"a figure", [&](TemfBuilder& b) { b.add(emr::polyDraw, drawn); }, true},
        {"a short path", [](TemfBuilder& b) { squarePath(b, 1, 1, 5, 5).add(emr::abortPath); }, false},
    };
    for (const auto& c : cases) {
        TemfBuilder b(10, 10);
        c.add(b);
        setMetafileLogSink(&keepLog);
        logged.clear();
        play(b, 10, 10);
        setMetafileLogSink(nullptr);
        EXPECT_EQ(logged.find("a path cut at 4194304 points") != std::string::npos, c.cut) << c.what << ": " << logged;
    }
}

// A picture that draws past every edge of a target of opaque and see-through pixels, where each
// drawing leaves its pixels half transparent: afterwards every pixel opaque before is opaque again
// and nothing else changes, as when the whole target's alpha is kept and restored. Played record
// by record and through a handler that draws the poly records itself.
TEST(EmfPlayer, PixelsOpaqueBeforePlayingStayOpaqueWhereverTheRecordsReach) {
    constexpr int32_t w = 80, h = 60;
    TemfBuilder b(w, h);
    pen(b, penSolid | penJoinMiter, 9);
    solidBrush(b, red);
    Tfields line;
    line.noBounds().i32(3).i32(-20).i32(5).i32(100).i32(5).i32(40).i32(70);
    b.add(emr::polyline, line);
    b.add(emr::ellipse, {60, -20, 110, 20});
    b.add(emr::stretchDIBits, testing::stretchDibits(-10, 40, 20, 30, ropSrcCopy, 1, {{0x00FF00}}));
    Tfields font{3, -24, 0, 0, 0, 400};
    font.bytes.insert(font.bytes.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    for (int k = 0; k < 32; ++k) font.u16(0);
    b.add(emr::extCreateFontIndirectW, font).add(emr::selectObject, {3});
    Tfields text;  // "Wg" at (66, 44), no advances
    text.noBounds().i32(1).f32(1).f32(1).i32(66).i32(44).i32(2).i32(76).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    text.u16(u'W').u16(u'g');
    b.add(emr::extTextOutW, text);
    const auto emf = b.build();
    ASSERT_TRUE(emf);

    for (const bool ownPolys : {false, true}) {
        Tsurface s(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                s.pixels[size_t(y) * w + size_t(x)] = (x + y) % 3 == 0 ? 0x80336699u : 0xFF996633u;
        const std::vector<Tcolor32> before = s.pixels;
        std::vector<Tcolor32> drawn;  // the pixels after the last record, before the player ends
        TdibDeviceContext dc(s.dib);
        auto handler = [&](EmfPlayer& player, const EmfRecord& r) {
            const std::vector<Tcolor32> copy = s.pixels;
            if (ownPolys && r.type == emr::polyline) {
                // The stroke's box, drawn by hand.
                for (int32_t y = 0; y <= 10; ++y)
                    for (int32_t x = 0; x < w; ++x) s.pixels[size_t(y) * w + size_t(x)] = 0x20FFFFFF;
            } else {
                player.playRecord(r);
            }
            for (size_t i = 0; i < copy.size(); ++i)
                if (s.pixels[i] != copy[i]) s.pixels[i] = (s.pixels[i] & 0xFFFFFF) | 0x40000000;
            drawn = s.pixels;
            return true;
        };
        enumEnhMetafile(dc, *emf, TRect{0, 0, w - 1, h - 1}, handler);

        std::vector<Tcolor32> expected = drawn;
        for (size_t i = 0; i < expected.size(); ++i)
            if (before[i] >> 24 == 255) expected[i] |= 0xFF000000;
        EXPECT_EQ(s.pixels, expected) << ownPolys;
        // Every part of the picture drew, at each edge.
        for (const TPoint p : {TPoint{0, 5}, TPoint{79, 5}, TPoint{79, 0}, TPoint{0, 59}, TPoint{51, ownPolys ? 9 : 58}})
            EXPECT_NE(drawn[size_t(p.Y) * w + size_t(p.X)], before[size_t(p.Y) * w + size_t(p.X)]) << p.X << "," << p.Y;
        EXPECT_NE(std::vector<Tcolor32>(drawn.begin() + 45 * w, drawn.end()),
                  std::vector<Tcolor32>(before.begin() + 45 * w, before.end()));
    }
}

// Records that spread out a little each, corner to corner: what is noted of the target's alpha
// grows a few times over, so the work stays a small multiple of the target, not of the records
// times the target.
TEST(EmfPlayer, OpaquePixelsAreNotedInProportionToTheTarget) {
    constexpr int32_t w = 512, h = 512;
    TemfBuilder b(w, h);
    solidBrush(b, red);
    for (int32_t i = 0; i * 9 + 3 < w; ++i) b.add(emr::ellipse, {i * 9, i * 9, i * 9 + 3, i * 9 + 3});
    const auto emf = b.build();
    ASSERT_TRUE(emf);
    Tsurface s(w, h);
    TdibDeviceContext dc(s.dib);
    int64_t notings = 0;
    enumEnhMetafile(dc, *emf, TRect{0, 0, w - 1, h - 1}, [&](EmfPlayer& player, const EmfRecord& r) {
        player.playRecord(r);
        notings = player.opaqueNotings();
        return true;
    });
    EXPECT_GE(notings, int64_t(w - 16) * (h - 16));
    EXPECT_LE(notings, 4 * int64_t(w) * h);
    const int32_t last = (w - 4) / 9 * 9;  // the last ellipse's corner: it drew, as the first did
    EXPECT_NE(s.at(last + 1, last + 1), 0xFFFFFFFFu);
    EXPECT_NE(s.at(1, 1), 0xFFFFFFFFu);
}

// A small picture on a large target, as an equation on a page: a few records, each reaching past
// the ones before, note about the picture's own box, not a box doubled at every record.
TEST(EmfPlayer, OpaquePixelsOfASmallPictureAreNotedInProportionToThePicture) {
    constexpr int32_t w = 1920, h = 1080, pw = 100, ph = 40;
    TemfBuilder b(pw, ph);
    solidBrush(b, red);
    for (const int32_t x : {46, 40, 54, 30, 64, 20, 76, 8, 90, 0})
        b.add(emr::ellipse, {x, (x * 7) % (ph - 6), x + 6, (x * 7) % (ph - 6) + 6});
    const auto emf = b.build();
    ASSERT_TRUE(emf);
    Tsurface s(w, h);
    TdibDeviceContext dc(s.dib);
    int64_t notings = 0;
    enumEnhMetafile(dc, *emf, TRect{900, 500, 900 + pw - 1, 500 + ph - 1}, [&](EmfPlayer& player, const EmfRecord& r) {
        player.playRecord(r);
        notings = player.opaqueNotings();
        return true;
    });
    EXPECT_GT(notings, 0);
    EXPECT_LE(notings, 4 * int64_t(pw + 16) * (ph + 16));
    EXPECT_NE(s.at(903, 503), 0xFFFFFFFFu);  // the last ellipse drew
}

}  // namespace
}  // namespace trevix
