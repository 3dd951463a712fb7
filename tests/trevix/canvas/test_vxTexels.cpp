#include "trevix/canvas/vxTexels.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "recordingCanvas.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSysBase.h"

using namespace trevix;
using test::TrecordingCanvas;

namespace {

constexpr Tcolor32 red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00, white = 0xFFFFFFFF, black = 0xFF000000;

std::unique_ptr<Tdib32File> dibOf(int32_t w, int32_t h, std::vector<Tcolor32> px) {
    auto d = std::make_unique<Tdib32File>(nullptr);
    d->bitmapInfo.header.biSize = 40;
    d->bitmapInfo.header.biWidth = w;
    d->bitmapInfo.header.biHeight = -h;
    d->pixels = std::move(px);
    return d;
}

// A system object whose texture library holds one given bitmap and which keeps a quality.
class TtexelSys : public TvxSysBase {
public:
    const Tdib32Data* library = nullptr;
    uint8_t quality = 0;
    bool isLibraryTexture(const Tdib32Data* b) const override { return b && b == library; }
    Tdib32Data* libraryBitmap = nullptr;
    Tdib32Data* acquireTexture(const std::string& name) override {
        if (!libraryBitmap || !libraryBitmap->isFile(name)) return nullptr;
        libraryBitmap->addRef();
        return libraryBitmap;
    }
    void releaseTexture(Tdib32Data*& b) override {
        b->release();
        b = nullptr;
    }
    bool textureLibraryAlive() const override { return true; }
    uint8_t renderQuality() const override { return quality; }
};

// A canvas of 200 x 100 pixels on the world (0, 100) - (200, 0): device (x, 100 - y) at zoom 1.
class Texels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 100, 200, 0, true}, 200, 100));
        setVxSys(&sys);
        // Hand-computed values below use the plain blend family.
        bindBlendRoutines(plainBlendRoutines());
    }
    void TearDown() override {
        selectBlendRoutines();
        setVxSys(nullptr);
    }
    TrecordingCanvas canvas;
    TtexelSys sys;
    Ttexels tex{&canvas};
};

}  // namespace

TEST(TexelWraps, RepeatClampAndMirror) {
    struct Case {
        Ttexels::TwrapProc wrap;
        int32_t p, size, expected;
    };
    const Case cases[] = {
        {Ttexels::wrapRepeat, 7, 3, 1},
        {Ttexels::wrapRepeat, -1, 3, 2},
        {Ttexels::wrapRepeat, -3, 3, 0},
        {Ttexels::wrapClamp, -5, 3, 0},
        {Ttexels::wrapClamp, 3, 3, 2},
        {Ttexels::wrapClamp, 1, 3, 1},
        // Mirror: index w is ramp pixel w - 1, index 2w - 1 is pixel 0.
        {Ttexels::wrapMirror, 3, 3, 2},
        {Ttexels::wrapMirror, 5, 3, 0},
        {Ttexels::wrapMirror, 6, 3, 0},
        {Ttexels::wrapMirror, -1, 3, 0},
        {Ttexels::wrapMirror, -4, 3, 2},
        {Ttexels::wrapMirror, INT32_MIN, 1000, 352},
    };
    for (const Case& c : cases) EXPECT_EQ(c.wrap(c.p, c.size), c.expected) << c.p << " of " << c.size;
}

TEST_F(Texels, PinnedLibraryTextureRepeatsFromItsDeviceOriginAtAnyZoom) {
    auto dib = dibOf(3, 1, {red, green, blue});
    sys.library = dib.get();
    for (double zoom : {1.0, 2.0}) {
        ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 100, 200, 0, true}, int32_t(200 * zoom), int32_t(100 * zoom)));
        ASSERT_TRUE(tex.prepareTexture(dib.get(), 10, 90, 1.0, true));
        EXPECT_EQ(tex.transformed, 0);
        const int32_t ox = tex.originX;
        EXPECT_EQ(ox, int32_t(10 * zoom));
        std::vector<Tcolor32> row(9);
        tex.copySpan(ox - 4, ox + 4, tex.originY + 5, row.data());
        EXPECT_EQ(row, (std::vector<Tcolor32>{blue, red, green, blue, red, green, blue, red, green}));
    }
    // Any other bitmap clamps at its edges.
    sys.library = nullptr;
    ASSERT_TRUE(tex.prepareTexture(dib.get(), 10, 90, 1.0, true));
    std::vector<Tcolor32> row(5);
    tex.copySpan(tex.originX - 1, tex.originX + 3, tex.originY, row.data());
    EXPECT_EQ(row, (std::vector<Tcolor32>{red, red, green, blue, blue}));
    EXPECT_FALSE(tex.prepareTexture(nullptr, 0, 0, 1, true));
    EXPECT_FALSE(tex.prepareTexture(dibOf(1, 1, {}).get(), 0, 0, 1, true));
}

TEST_F(Texels, NearestSpansCompositeByAlphaOpacityAndMask) {
    auto dib = dibOf(2, 1, {red, 0x00FFFFFF});
    ASSERT_TRUE(tex.prepareTexture(dib.get(), 0, 100, 1.0, true));
    const int32_t full[2] = {255, 255}, half[2] = {128, 128}, none[2] = {0, 0};
    // Red at weight 128 over blue: red 128, blue 127 in the plain form.
    const Tcolor32 halfRed = 0xFF80007F;
    struct Case {
        const char* what;
        uint8_t opacity;
        std::function<void(Tcolor32*)> span;
        Tcolor32 expected;
    };
    const Case cases[] = {
        {"copy", 255, [&](Tcolor32* d) { tex.copySpan(0, 1, 0, d); }, red},
        {"blend", 255, [&](Tcolor32* d) { tex.blendSpan(0, 1, 0, d); }, red},
        {"opacity", 128, [&](Tcolor32* d) { tex.blendSpanOpacity(0, 1, 0, d); }, halfRed},
        {"mask", 255, [&](Tcolor32* d) { tex.blendSpanMask(0, 1, 0, d, half); }, halfRed},
        {"mask 0", 255, [&](Tcolor32* d) { tex.blendSpanMask(0, 1, 0, d, none); }, blue},
        {"opacity and mask", 128, [&](Tcolor32* d) { tex.blendSpanOpacityMask(0, 1, 0, d, full); }, halfRed},
        {"opacity times mask", 255, [&](Tcolor32* d) { tex.blendSpanOpacityMask(0, 1, 0, d, half); }, halfRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tex.opacity = c.opacity;
        Tcolor32 dst[3] = {blue, blue, blue};
        c.span(dst);
        EXPECT_EQ(dst[0], c.expected);
        // The transparent texel is copied by the copy, and leaves the pixel otherwise.
        EXPECT_EQ(dst[1], c.what == std::string("copy") ? 0x00FFFFFFu : blue);
        EXPECT_EQ(dst[2], blue);  // past the span
    }
    Tcolor32 untouched = blue;
    tex.copySpan(5, 4, 0, &untouched);
    EXPECT_EQ(untouched, blue);
}

TEST_F(Texels, BilinearSamplingOfAScaledTexture) {
    // One texel covers 2 x 2 device pixels: scale 2 / stdLen, origin at device (0, 0).
    auto dib = dibOf(2, 2, {red, blue, green, white});
    ASSERT_TRUE(tex.prepareTexture(dib.get(), 0, 100, 2.0 / TvxSysBase::stdLen, false));
    ASSERT_EQ(tex.transformed, 1);
    EXPECT_EQ(tex.uX, 2048);
    EXPECT_EQ(tex.vY, 2048);
    std::vector<Tcolor32> row0(5), row1(5);
    tex.copySpanBilinear(0, 4, 0, row0.data());
    tex.copySpanBilinear(0, 4, 1, row1.data());
    // Half-way between red and blue, then between that and the green-white mix; clamped past
    // the last texel.
    EXPECT_EQ(row0, (std::vector<Tcolor32>{red, 0xFF7F0080, blue, blue, blue}));
    EXPECT_EQ(row1[0], 0xFF7F8000u);  // red over green
    EXPECT_EQ(row1[1], 0xFF7F8080u);
    Tcolor32 c = 0;
    tex.sampleBilinear(1, 1, c);
    EXPECT_EQ(c, 0xFF7F8080u);
    Ttexels::TsampleProc proc = nullptr;
    void* data = nullptr;
    tex.samplerOf(proc, data);
    proc(data, 1, 0, c);
    EXPECT_EQ(c, 0xFF7F0080u);

    // A transparent texel: copied as it is, but as transparent black when blending.
    dib->pixels[1] = 0x00FFFFFF;
    Tcolor32 copied = 0, blended = 0;
    tex.copySpanBilinear(1, 1, 0, &copied);
    tex.blendSpanBilinear(1, 1, 0, &blended);
    tex.sampleBilinear(1, 0, c);
    EXPECT_EQ(copied, 0x7FFF8080u);
    EXPECT_EQ(c, 0x7F7F0000u);
    Tcolor32 expected = 0;
    blendPixel(0x7F7F0000, expected);
    EXPECT_EQ(blended, expected);
}

TEST_F(Texels, SpansAgreeWithTheirSinglePixelSamplers) {
    // Spans run over wide stretches at once; pixel by pixel they must give what the single-pixel
    // samplers give, before, inside and past the grid, for every wrap, upright or skewed, in
    // both blend families.
    std::mt19937 rng(11);
    std::vector<Tcolor32> px(15);
    for (Tcolor32& p : px) p = rng() % 4 == 0 ? 0x00FFFFFFu : rng() % 2 ? rng() | 0xFF000000u : rng();
    auto dib = dibOf(5, 3, px);
    auto ramp = dibOf(7, 1, std::vector<Tcolor32>(px.begin(), px.begin() + 7));  // a gradient's one row
    std::vector<int32_t> mask(70);
    for (int32_t& m : mask) m = rng() % 3 == 0 ? 255 : int32_t(rng() & 0xFF);
    struct Tsetup {
        const char* name;
        Ttexels::TwrapProc wrap;
        bool scaled, skewed, oneRow = false;
    };
    const Tsetup setups[] = {{"repeat", Ttexels::wrapRepeat, false, false},
                             {"clamp", Ttexels::wrapClamp, false, false},
                             {"mirror", Ttexels::wrapMirror, false, false},
                             {"repeat scaled", Ttexels::wrapRepeat, true, false},
                             {"clamp skewed", Ttexels::wrapClamp, true, true},
                             {"mirror skewed", Ttexels::wrapMirror, true, true},
                             {"one row clamp", Ttexels::wrapClamp, true, true, true},
                             {"one row repeat", Ttexels::wrapRepeat, true, true, true},
                             {"one row mirror", Ttexels::wrapMirror, true, false, true}};
    const TblendRoutines* families[] = {&plainBlendRoutines(), sse2BlendRoutines()};
    for (const TblendRoutines* family : families) {
        if (!family) continue;
        bindBlendRoutines(*family);
        for (const Tsetup& s : setups) {
            SCOPED_TRACE(s.name);
            ASSERT_TRUE(tex.prepareTexture((s.oneRow ? ramp : dib).get(), 20, 80, 3.0 / TvxSysBase::stdLen, !s.scaled));
            tex.wrapX = tex.wrapY = s.wrap;
            if (s.skewed) {
                tex.vX = 700;
                tex.uY = -300;
            }
            for (int32_t y = -4; y < 40; y += 3) {
                const int32_t x0 = -10, n = int32_t(mask.size());
                std::vector<Tcolor32> dst(static_cast<size_t>(n));
                for (Tcolor32& d : dst) d = rng() | (rng() % 2 ? 0xFF000000u : 0);
                std::vector<Tcolor32> blended = dst, masked = dst, copied(dst.size());
                std::vector<Tcolor32> wantBlended = dst, wantMasked = dst, wantCopied(dst.size());
                for (int32_t i = 0; i < n; ++i) {
                    Tcolor32 c = 0;
                    if (s.scaled)
                        tex.sampleBilinear(x0 + i, y, c);
                    else
                        tex.sampleNearest(x0 + i, y, c);
                    wantCopied[size_t(i)] = c;
                    blendPixel(c, wantBlended[size_t(i)]);
                    blendPixelScaled(c, wantMasked[size_t(i)], mask[size_t(i)]);
                }
                if (s.scaled) {
                    tex.blendSpanBilinear(x0, x0 + n - 1, y, blended.data());
                    tex.blendSpanMaskBilinear(x0, x0 + n - 1, y, masked.data(), mask.data());
                } else {
                    tex.copySpan(x0, x0 + n - 1, y, copied.data());
                    tex.blendSpan(x0, x0 + n - 1, y, blended.data());
                    tex.blendSpanMask(x0, x0 + n - 1, y, masked.data(), mask.data());
                    ASSERT_EQ(copied, wantCopied) << "row " << y;
                }
                ASSERT_EQ(blended, wantBlended) << "row " << y;
                ASSERT_EQ(masked, wantMasked) << "row " << y;
                // Short spans, many of them wholly inside the grid, where no index is clamped.
                for (int32_t i = 0; s.scaled && i + 4 <= n; i += 4) {
                    std::vector<Tcolor32> piece(dst.begin() + i, dst.begin() + i + 4), pieceMasked = piece;
                    tex.blendSpanBilinear(x0 + i, x0 + i + 3, y, piece.data());
                    tex.blendSpanMaskBilinear(x0 + i, x0 + i + 3, y, pieceMasked.data(), mask.data() + i);
                    ASSERT_EQ(piece, std::vector<Tcolor32>(wantBlended.begin() + i, wantBlended.begin() + i + 4))
                        << "row " << y << " from " << x0 + i;
                    ASSERT_EQ(pieceMasked, std::vector<Tcolor32>(wantMasked.begin() + i, wantMasked.begin() + i + 4))
                        << "row " << y << " from " << x0 + i;
                }
            }
        }
    }
}

TEST_F(Texels, AxisGradientOnAnUprightRectangleSamplesUntransformed) {
    TLinearGradient g;
    g.setStops({{0, black, 0}, {1, white, 0}});
    g.x2 = 1;
    g.refRect = TcoRect{10, 90, 110, 40, true};
    ASSERT_TRUE(tex.prepareLinear(g));
    EXPECT_EQ(tex.transformed, 0);
    EXPECT_EQ(tex.texWidth, 100);
    EXPECT_EQ(tex.texHeight, 1);
    EXPECT_EQ(tex.originX, 10);
    EXPECT_EQ(tex.originY, 10);
    const Tcolor32Array ramp = g.axisRamp(100);
    std::vector<Tcolor32> top(100), low(100);
    tex.copySpan(10, 109, 10, top.data());
    tex.copySpan(10, 109, 59, low.data());
    EXPECT_EQ(top, ramp);
    EXPECT_EQ(low, ramp);
    // Clamped beyond the ends.
    Tcolor32 c;
    tex.sampleNearest(0, 20, c);
    EXPECT_EQ(c, ramp.front());

    // The same along y.
    g.x2 = 0;
    g.y2 = 1;
    ASSERT_TRUE(tex.prepareLinear(g));
    EXPECT_EQ(tex.texWidth, 1);
    EXPECT_EQ(tex.texHeight, 50);
    tex.sampleNearest(70, 10 + 49, c);
    EXPECT_EQ(c, g.axisRamp(50).back());

    // A gradient far longer than any screen keeps a bounded ramp, stretched over its length.
    g.x2 = 1;
    g.y2 = 0;
    g.refRect = TcoRect{0, 90, 1e12, 40, true};
    ASSERT_TRUE(tex.prepareLinear(g));
    EXPECT_EQ(tex.texWidth, 65536);
    EXPECT_EQ(tex.transformed, 1);
    tex.sampleNearest(5, 20, c);
    EXPECT_EQ(c, black);
    tex.releaseTexels();
    EXPECT_EQ(tex.texels, nullptr);
}

TEST_F(Texels, DiagonalGradientFollowsItsVector) {
    // From the left-top corner of the square to its right-bottom corner, black to white.
    TLinearGradient g;
    g.setStops({{0, black, 0}, {1, white, 0}});
    g.x2 = 1;
    g.y2 = 1;
    g.spread = spreadReflect;
    g.refRect = TcoRect{0, 100, 100, 0, true};
    ASSERT_TRUE(tex.prepareLinear(g));
    EXPECT_EQ(tex.transformed, 1);
    EXPECT_EQ(tex.texWidth, 141);  // sqrt 2 x 100 device pixels
    EXPECT_EQ(tex.wrapX, &Ttexels::wrapMirror);
    auto grey = [&](int32_t x, int32_t y) {
        Tcolor32 c;
        tex.sampleBilinear(x, y, c);
        return int32_t(c & 0xFF);
    };
    EXPECT_LE(grey(0, 0), 2);
    EXPECT_GE(grey(99, 99), 252);
    EXPECT_NEAR(grey(50, 50), 128, 3);
    // The other diagonal is one colour.
    EXPECT_NEAR(grey(99, 0), grey(0, 99), 1);
    EXPECT_NEAR(grey(99, 0), 128, 3);
    // Reflected past the end: as far back again.
    EXPECT_NEAR(grey(149, 149), grey(50, 50), 3);
}

TEST_F(Texels, AGradientOfNoLengthGetsOneTexel) {
    // A damaged gradient vector: its length is not a number.
    TLinearGradient g;
    g.setStops({{0, black, 0}, {1, white, 0}});
    g.x2 = std::numeric_limits<double>::quiet_NaN();
    g.y2 = 1;
    g.refRect = TcoRect{0, 100, 100, 0, true};
    tex.prepareLinear(g);
    EXPECT_EQ(tex.texWidth, 1);
}

TEST_F(Texels, RadialBuffersAreCapped) {
    TradialGradient g;
    g.setDefaultGeometry();
    g.setStops({{0, black, 0}, {1, white, 0}});
    g.refRect = TcoRect{0, 100, 100, 0, true};
    ASSERT_TRUE(tex.prepareRadial(g));
    EXPECT_EQ(tex.texWidth, 100);
    EXPECT_EQ(tex.transformed, 0);
    Tcolor32 centre;
    tex.sampleNearest(50, 50, centre);
    EXPECT_EQ(centre, g.radialPixels(100)[50 * 100 + 50]);

    // 2000 device pixels: two stops cap at 200, more stops by the quality, the printer at 600.
    ASSERT_TRUE(canvas.mapWorldRect(TcoRect{0, 100, 200, 0, true}, 4000, 2000));
    struct Case {
        uint8_t quality;
        size_t stops;
        bool printer;
        int32_t n;
    };
    const Case cases[] = {
        {0, 2, false, 200}, {1, 3, false, 400}, {2, 3, false, 600}, {2, 2, false, 200}, {0, 2, true, 600}};
    for (const Case& c : cases) {
        sys.quality = c.quality;
        tex.printerCanvas = c.printer;
        TgradientStops stops = {{0, black, 0}, {1, white, 0}};
        if (c.stops == 3) stops.insert(stops.begin() + 1, {0.5, red, 0});
        g.setStops(stops);
        ASSERT_TRUE(tex.prepareRadial(g));
        EXPECT_EQ(tex.texWidth, c.n);
        EXPECT_EQ(tex.texHeight, c.n);
        EXPECT_EQ(tex.transformed, 1);  // capped
    }
}

TEST_F(Texels, FillsAndPensChooseTheirTexels) {
    auto dib = dibOf(2, 1, {red, blue});
    dib->name = "brick.bmp";
    sys.libraryBitmap = dib.get();
    sys.library = dib.get();
    {
        TfillStyle fill;
        fill.setTexture("brick");
        fill.setPlacement(TcoRect{10, 90, 60, 40, true}, 0, true);
        ASSERT_TRUE(tex.prepare(fill));
        EXPECT_EQ(tex.texels, dib->pixels.data());
        EXPECT_EQ(tex.transformed, 1);
        EXPECT_EQ(tex.wrapX, &Ttexels::wrapRepeat);
        fill.texture->setScaled(false);
        ASSERT_TRUE(tex.prepare(fill));
        EXPECT_EQ(tex.transformed, 0);
        fill.setTexture("missing");
        EXPECT_FALSE(tex.prepare(fill));
        fill.setColor(red);
        EXPECT_FALSE(tex.prepare(fill));
        EXPECT_EQ(tex.texels, nullptr);
    }
    EXPECT_EQ(dib->useCount, 0);

    TpenStyle pen;
    pen.fill = std::make_unique<TfillStyle>();
    pen.fill->setTwoColorLinear(0, black, white);
    pen.fill->setBounds(TcoRect{0, 100, 50, 50, true});
    pen.paint = 0;
    EXPECT_FALSE(tex.preparePenFill(pen));
    pen.paint = 1;
    ASSERT_TRUE(tex.preparePenFill(pen));
    EXPECT_EQ(tex.texWidth, 50);
    tex.releasePenTexels(pen);
    EXPECT_EQ(tex.texels, nullptr);
}
