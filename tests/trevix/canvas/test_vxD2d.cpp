// The direct text path: library loading, the probe, the canvas pool, drawing into a device
// context, and the device text output taking the path or falling back to its own.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "trevix/canvas/vxD2d.h"
#include "trevix/canvas/vxicu.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/gdi/vxDeviceText.h"
#include "trevix/foundation/vxSimple.h"
#include "expectRaises.h"

using namespace trevix;

namespace {

// A device context over its own pixels, white.
struct PixelDc {
    std::vector<uint32_t> pixels;
    DeviceContext dc;
    PixelDc(int32_t w, int32_t h) : pixels(static_cast<size_t>(w) * h, 0xFFFFFFFF) {
        dc.setTarget({pixels.data(), w, h, w, {}});
    }
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * dc.target().stride + x]; }
    // The rows and columns where a pixel differs from white; false when none does.
    bool inkBox(TRect& r) const {
        bool any = false;
        for (int32_t y = 0; y < dc.target().height; ++y)
            for (int32_t x = 0; x < dc.target().width; ++x) {
                if (at(x, y) == 0xFFFFFFFF) continue;
                if (!any) r = {x, y, x, y};
                any = true;
                r.Left = std::min(r.Left, x);
                r.Right = std::max(r.Right, x);
                r.Top = std::min(r.Top, y);
                r.Bottom = std::max(r.Bottom, y);
            }
        return any;
    }
    // A pixel whose channels differ clearly: coloured, not grey.
    bool hasColouredPixel() const {
        for (uint32_t p : pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (std::max({std::abs(r - g), std::abs(g - b), std::abs(r - b)}) > 60) return true;
        }
        return false;
    }
};

LogFont logFont(const std::u16string& face, int32_t height) {
    LogFont f;
    f.faceName = face;
    f.height = height;
    return f;
}

bool emojiFontInstalled() {
    std::shared_ptr<TypeFace> f;
    return dwriteFontFromName("Noto Color Emoji", f);
}

class D2dTest : public ::testing::Test {
protected:
    // The context's canvas bound to the whole target; nullptr when either step fails.
    static Td2dCanvas* boundCanvas(PixelDc& p) {
        Td2dCanvas* c = nullptr;
        if (!d2dCanvasForDc(&p.dc, c)) return nullptr;
        return c->bindDc(&p.dc, {0, 0, p.dc.target().width, p.dc.target().height}) ? c : nullptr;
    }
    // The bound canvas of a DC that writes DejaVu Sans of the height with no brush behind it.
    static Td2dCanvas* textCanvas(PixelDc& p, int32_t fontHeight) {
        p.dc.selectFont(logFont(u"DejaVu Sans", fontHeight));
        p.dc.selectBrush(stockNullBrush());
        return boundCanvas(p);
    }
    void SetUp() override { initD2d(); }
    void TearDown() override {
        doneD2d();
        doneD2dApi();
        d2dLibraryNames() = Td2dLibraryNames{};
    }
    // Starts the path again after the names changed.
    void restart() {
        doneD2d();
        doneD2dApi();
        initD2d();
    }
};

}  // namespace

// ---- records and matrices ---------------------------------------------------------------------------

TEST(D2dApi, MatricesComposeInOrder) {
    const D2D1_MATRIX_3X2_F quarter = d2dRotationMatrix(std::numbers::pi / 2);  // clockwise on the page
    const D2D1_MATRIX_3X2_F move = d2dTranslationMatrix({10, 0});
    const auto map = [](const D2D1_MATRIX_3X2_F& m, float x, float y) { return transformPoint(m, {x, y}); };

    TcoPB4 p = map(d2dMultiply(quarter, move), 1, 0);  // turn about the origin, then move
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    p = map(d2dMultiply(move, quarter), 1, 0);  // move first
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 11, 1e-5);

    p = map(d2dRotationMatrixAt(0.7, 5, -3), 5, -3);  // the centre stays
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, -3, 1e-5);

    const D2D1_RECT_F r = d2dOffsetRect({1, 2, 3, 4}, {10, 20});
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.bottom, 24);
}

TEST(D2dApi, ColoursResolveSystemColoursAndNone) {
    D2D1_COLOR_F c;
    colorToD2d(clNone, c);
    EXPECT_EQ(c.a, 0);
    colorToD2d(0x0000FF, c);  // red, the low byte
    EXPECT_EQ(c, (D2D1_COLOR_F{1, 0, 0, 1}));
    setSysColorResolver([](uint8_t) -> TColor { return 0x336699; });
    colorToD2d(0x80000008, c);
    setSysColorResolver(nullptr);
    EXPECT_FLOAT_EQ(c.r, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0x33 / 255.0f);
    EXPECT_EQ(c.a, 1);
}

// ---- the probe ------------------------------------------------------------------------------------

TEST_F(D2dTest, AvailableWithBothLibrariesAndColourFonts) {
    EXPECT_TRUE(d2dAvailable);
    EXPECT_EQ(d2dTextOptions & 4, 4);
    // The probe made the first canvas and left it free.
    ASSERT_EQ(d2dCanvases().size(), 1u);
    EXPECT_EQ(d2dCanvases()[0]->ownerDc, nullptr);
}

TEST_F(D2dTest, MissingLibraryOrEntryPointTurnsThePathOff) {
    struct Case {
        const char* what;
        void (*hide)(Td2dLibraryNames&);
        bool factoriesMade;
    };
    const Case cases[] = {
        {"drawing library", [](Td2dLibraryNames& n) { n.d2d1 = "libtrevix-missing.so.1"; }, false},
        {"layout library", [](Td2dLibraryNames& n) { n.dwrite = "libtrevix-missing.so.1"; }, false},
        {"drawing entry point", [](Td2dLibraryNames& n) { n.createFactory = "no_such_entry"; }, false},
        {"colour fonts", [](Td2dLibraryNames& n) { n.colorFonts = "no_such_entry"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d2dLibraryNames() = Td2dLibraryNames{};
        c.hide(d2dLibraryNames());
        restart();
        EXPECT_FALSE(d2dAvailable);
        Td2dCanvas* canvas = reinterpret_cast<Td2dCanvas*>(1);
        PixelDc p(8, 8);
        EXPECT_FALSE(d2dCanvasForDc(&p.dc, canvas));
        EXPECT_EQ(canvas, nullptr);
        EXPECT_EQ(d2dCanvasForDc(p.dc), nullptr);  // the device text output sees no path
        EXPECT_EQ(dwriteFontFlags("DejaVu Sans"), 0);
        RenderFactory* render = nullptr;
        TextFactory* text = nullptr;
        d2dFactory(render);
        dwriteFactory(text);
        EXPECT_EQ(render != nullptr && text != nullptr, c.factoriesMade);
    }
}

TEST_F(D2dTest, FactoryWrappersFailSoftlyWithoutTheLibrary) {
    restart();
    d2dLibraryNames().d2d1 = "libtrevix-missing.so.1";
    doneD2d();
    doneD2dApi();
    std::unique_ptr<RenderFactory> factory = std::make_unique<RenderFactory>();
    EXPECT_EQ(d2d1CreateFactory(d2dFactorySingleThreaded, factory), E_NOTIMPL);
    EXPECT_EQ(factory, nullptr);
    D2D1_MATRIX_3X2_F m{2, 0, 0, 2, 7, 7};
    d2d1MakeRotateMatrix(90, {0, 0}, m);
    EXPECT_EQ(m, (D2D1_MATRIX_3X2_F{2, 0, 0, 2, 7, 7}));
}

TEST_F(D2dTest, FontFlags) {
    EXPECT_EQ(dwriteFontFlags("DejaVu Sans"), 0);
    EXPECT_EQ(dwriteFontFlags("No Such Family Anywhere"), 0);
    if (!emojiFontInstalled()) GTEST_SKIP() << "no colour emoji font installed";
    EXPECT_EQ(dwriteFontFlags("Noto Color Emoji"), 4);
}

// ---- the pool ---------------------------------------------------------------------------------------

TEST_F(D2dTest, PoolKeepsTheSevenMostRecentInFrontAndAllInTheList) {
    std::vector<std::unique_ptr<PixelDc>> dcs;
    std::vector<Td2dCanvas*> canvases;
    for (int i = 0; i < 8; ++i) {
        dcs.push_back(std::make_unique<PixelDc>(4, 4));
        Td2dCanvas* c = nullptr;
        ASSERT_TRUE(d2dCanvasForDc(&dcs.back()->dc, c));
        canvases.push_back(c);
    }
    EXPECT_EQ(canvases[0], d2dCanvases()[0].get());  // the probe's free canvas was taken over
    EXPECT_EQ(d2dCanvases().size(), 8u);
    const auto& recent = d2dRecentCanvasList();
    for (size_t k = 0; k < recent.size(); ++k) EXPECT_EQ(recent[k], canvases[7 - k]);

    Td2dCanvas* again = nullptr;
    ASSERT_TRUE(d2dCanvasForDc(&dcs[0]->dc, again));  // found in the list
    EXPECT_EQ(again, canvases[0]);
    EXPECT_EQ(recent[0], canvases[0]);
    ASSERT_TRUE(d2dCanvasForDc(&dcs[6]->dc, again));  // a hit further back swaps with the front
    EXPECT_EQ(recent[0], canvases[6]);
    EXPECT_EQ(recent[2], canvases[0]);
}

TEST_F(D2dTest, ReleasedDeviceContextFreesItsCanvasUnlessDrawing) {
    PixelDc a(20, 20), b(20, 20), c(20, 20);
    Td2dCanvas* ca = nullptr;
    ASSERT_TRUE(d2dCanvasForDc(&a.dc, ca));
    ASSERT_TRUE(ca->bindDc(&a.dc, {0, 0, 20, 20}));
    ASSERT_TRUE(ca->beginDraw());
    d2dDcReleased(&a.dc);  // inside drawing: left alone
    EXPECT_EQ(ca->ownerDc, &a.dc);
    ca->endDraw();

    notifyDcReleased(&a.dc);  // no hook installed: nothing happens
    EXPECT_EQ(ca->ownerDc, &a.dc);
    setDcReleaseHook(d2dDcReleased);
    notifyDcReleased(&a.dc);
    setDcReleaseHook(nullptr);
    EXPECT_EQ(ca->ownerDc, nullptr);
    EXPECT_EQ(ca->boundDc, nullptr);

    Td2dCanvas* cb = nullptr;
    ASSERT_TRUE(d2dCanvasForDc(&b.dc, cb));
    EXPECT_EQ(cb, ca);  // taken over
    Td2dCanvas* cc = nullptr;
    ASSERT_TRUE(d2dCanvasForDc(&c.dc, cc));
    EXPECT_NE(cc, ca);
}

// ---- drawing ----------------------------------------------------------------------------------------

TEST_F(D2dTest, NestedDrawingSavesAndRestoresTheWorldTransformOnce) {
    PixelDc p(40, 40);
    p.dc.setGraphicsMode(gmAdvanced);
    const TxForm shifted{1, 0, 0, 1, 5, 6};
    ASSERT_TRUE(p.dc.setWorldTransform(shifted));
    Td2dCanvas* c = boundCanvas(p);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->beginDraw());
    EXPECT_EQ(p.dc.worldTransform(), TxForm{});
    ASSERT_TRUE(p.dc.setWorldTransform(TxForm{2, 0, 0, 2, 0, 0}));
    ASSERT_TRUE(c->beginDraw());  // nested: nothing saved again
    EXPECT_EQ(c->savedXform, shifted);
    EXPECT_EQ(c->drawDepth, 2);
    EXPECT_TRUE(c->bindDc(&p.dc, {0, 0, 10, 10}));  // no rebinding while drawing
    EXPECT_EQ(c->boundRect.Right, 40);
    c->endDraw();
    EXPECT_EQ(p.dc.worldTransform(), (TxForm{2, 0, 0, 2, 0, 0}));
    c->endDraw();
    EXPECT_EQ(p.dc.worldTransform(), shifted);
}

TEST_F(D2dTest, DrawTextPlacesTheBaselineOrTheTopAndReturnsTheEnd) {
    PixelDc p(200, 100);
    Td2dCanvas* c = textCanvas(p, -40);
    ASSERT_NE(c, nullptr);

    ASSERT_TRUE(c->beginDraw());
    const double end = c->drawText(u"H", 1, 10, 60);  // y is the baseline
    c->endDraw();
    TRect ink;
    ASSERT_TRUE(p.inkBox(ink));
    EXPECT_NEAR(ink.Bottom, 59, 1);
    EXPECT_NEAR(ink.Top, 60 - 29, 2);  // the cap height of DejaVu Sans at 40 pixels
    TtextSize size;
    c->measureText(u"H", 1, size);
    EXPECT_NEAR(end, 10 + size.width, 1e-4);

    std::fill(p.pixels.begin(), p.pixels.end(), 0xFFFFFFFF);
    ASSERT_TRUE(c->beginDraw());
    c->setBaseline(false);
    c->drawText(u"H", 1, 10, 20);  // y is the top of the layout
    c->endDraw();
    ASSERT_TRUE(p.inkBox(ink));
    const double ascent = 40.0 * 1901 / 2048;  // DejaVu Sans: ascent 1901 of 2048 units
    EXPECT_NEAR(ink.Bottom, 20 + ascent - 1, 1.5);

    TtextSize withSpace;
    c->measureText(u"H ", 2, withSpace);
    EXPECT_GT(withSpace.width, size.width + 5);  // trailing white space counts
    ASSERT_TRUE(c->beginDraw());
    EXPECT_NEAR(c->drawText(u"H ", 2, 10, 60), 10 + withSpace.width, 1e-4);
    EXPECT_EQ(c->drawText(u"", 0, 10, 60), 10);  // no layout: x itself
    c->endDraw();
}

TEST_F(D2dTest, SolidBrushFillsTheBackgroundAndTheNullBrushDoesNot) {
    PixelDc p(120, 60);
    p.dc.selectFont(logFont(u"DejaVu Sans", -20));
    Td2dCanvas* c = boundCanvas(p);
    ASSERT_NE(c, nullptr);

    p.dc.selectBrush(Brush{brushSolid, 0xFF0000FF, 0});
    ASSERT_TRUE(c->beginDraw());
    c->setBaseline(false);
    c->drawText(u"ab", 2, 10, 10);
    c->endDraw();
    EXPECT_FALSE(c->brush()->isHollow());
    EXPECT_EQ(p.at(11, 11), 0xFF0000FFu);  // inside the layout box, outside the glyphs

    std::fill(p.pixels.begin(), p.pixels.end(), 0xFFFFFFFF);
    p.dc.selectBrush(stockNullBrush());
    ASSERT_TRUE(c->beginDraw());
    c->setBaseline(false);
    c->drawText(u"ab", 2, 10, 10);
    c->endDraw();
    EXPECT_TRUE(c->brush()->isHollow());
    EXPECT_EQ(p.at(11, 11), 0xFFFFFFFFu);
}

TEST_F(D2dTest, LostRenderTargetIsMadeAgain) {
    PixelDc p(60, 40);
    Td2dCanvas* c = textCanvas(p, -20);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->beginDraw());
    c->drawText(u"x", 1, 5, 30);
    c->renderTarget()->markLost();
    c->endDraw();
    EXPECT_EQ(c->renderTarget(), nullptr);
    EXPECT_EQ(c->boundDc, nullptr);
    EXPECT_FALSE(c->font()->brush().hasD2dBrush());

    std::fill(p.pixels.begin(), p.pixels.end(), 0xFFFFFFFF);
    ASSERT_TRUE(c->beginDraw());  // binds a new target
    c->drawText(u"x", 1, 5, 30);
    c->endDraw();
    TRect ink;
    EXPECT_TRUE(p.inkBox(ink));
}

// ---- graphics objects -------------------------------------------------------------------------------

TEST_F(D2dTest, FontKeepsItsFormatUnlessSizeFaceBoldOrItalicChange) {
    PixelDc p(4, 4);
    Td2dCanvas* c = nullptr;
    ASSERT_TRUE(d2dCanvasForDc(&p.dc, c));
    Td2dFont& f = *c->font();
    f.setSize(12);
    std::shared_ptr<TextFormat> format;
    f.getTextFormat(format);
    ASSERT_TRUE(f.hasTextFormat());
    f.setSize(-12);
    EXPECT_EQ(f.size(), -12);
    f.setStyle(d2dFontUnderline);
    EXPECT_TRUE(f.hasTextFormat());
    f.setStyle(d2dFontUnderline | d2dFontBold);
    EXPECT_FALSE(f.hasTextFormat());
    f.getTextFormat(format);
    EXPECT_EQ(format->weight, fontWeightBold);
    f.setFaceName(u"DejaVu Serif");
    EXPECT_FALSE(f.hasTextFormat());
}

TEST_F(D2dTest, AssignAcrossCanvasesRaises) {
    PixelDc a(4, 4), b(4, 4);
    Td2dCanvas* ca = nullptr;
    Td2dCanvas* cb = nullptr;
    ASSERT_TRUE(d2dCanvasForDc(&a.dc, ca));
    ASSERT_TRUE(d2dCanvasForDc(&b.dc, cb));
    ASSERT_NE(ca, cb);
    expectRaises<Ed2dException>([&] { ca->font()->assign(*cb->font()); }, "soReq", "no exception");
    cb->pen()->setStyle(d2dPenDash);
    cb->pen()->setWidth(3);
    Td2dPen other(*cb);
    other.assign(*cb->pen());
    EXPECT_EQ(other.width(), 3);
    std::shared_ptr<StrokeStyle> s;
    other.getStrokeStyle(s);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->properties().dashStyle, dashStyleDash);
    other.setStyle(d2dPenSolid);
    other.getStrokeStyle(s);
    EXPECT_EQ(s, nullptr);
}

TEST_F(D2dTest, PatternBrushTilesItsPicture) {
    PixelDc p(40, 20);
    Td2dCanvas* c = boundCanvas(p);
    ASSERT_NE(c, nullptr);
    Td2dBitmap checker{2, 1, false, {0x00FF0000, 0x000000FF}};
    c->brush()->assign(TtoolkitBrush{clWhite, 0, &checker});
    std::shared_ptr<RenderBrush> b;
    c->brush()->getD2dBrush(b);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(c->beginDraw());
    c->setTransform(d2dIdentityMatrix());
    c->renderTarget()->fillRectangle({0, 0, 40, 20}, *b);
    c->endDraw();
    EXPECT_EQ(p.at(0, 5), 0xFFFF0000u);
    EXPECT_EQ(p.at(1, 5), 0xFF0000FFu);
    EXPECT_EQ(p.at(36, 5), 0xFFFF0000u);
}

// ---- the device text output ----------------------------------------------------------------------

TEST_F(D2dTest, DeviceTextOutputDrawsEmojiInColourThroughThePathElseFallsBack) {
    if (!emojiFontInstalled()) GTEST_SKIP() << "no colour emoji font installed";
    ASSERT_TRUE(createTextIterators(&TbasicTextIterator::create));
    const std::u16string text = u"a\U0001F600b";  // the emoji is a run of the direct kind
    auto draw = [&](PixelDc& p) {
        p.dc.selectFont(logFont(u"Arial", -32));
        TtextOutRec rec;
        rec.text = text.data();
        rec.count = static_cast<int32_t>(text.size());
        rec.x = 4;
        rec.y = 4;
        textOutRuns(p.dc, rec, false);
    };
    PixelDc withPath(160, 50);
    std::fill(withPath.pixels.begin(), withPath.pixels.end(), 0xFF808080);
    withPath.dc.selectBrush(Brush{brushSolid, 0xFF00FF00, 0});
    draw(withPath);
    EXPECT_TRUE(withPath.hasColouredPixel());
    EXPECT_EQ(withPath.dc.brush().color, 0xFF00FF00u);  // the brush is selected back
    int green = 0;  // and no background was filled with it
    for (uint32_t px : withPath.pixels) green += px == 0xFF00FF00;
    EXPECT_EQ(green, 0);
    TtextSize direct;
    textExtentRuns(withPath.dc, text.data(), static_cast<int32_t>(text.size()), direct);

    doneD2d();  // the path goes away: the device context draws everything itself
    PixelDc without(160, 50);
    draw(without);
    TRect ink;
    EXPECT_TRUE(without.inkBox(ink));
    EXPECT_FALSE(without.hasColouredPixel());
    TtextSize plain;
    textExtentRuns(without.dc, text.data(), static_cast<int32_t>(text.size()), plain);
    EXPECT_NE(direct.width, plain.width);
    freeTextIterators();
}
