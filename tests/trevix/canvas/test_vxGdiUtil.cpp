#include <gtest/gtest.h>

#include "trevix/canvas/vxGdiUtil.h"
#include "trevix/canvas/vxWinFont.h"

namespace trevix {
namespace {

TEST(GdiUtil, DeviceClipBoxMapsTheLogicalBoxToPixels) {
    std::vector<uint32_t> pixels(100 * 80);
    DeviceContext dc(TdibPixels{pixels.data(), 100, 80, 100, {}});
    TRect r;
    ASSERT_TRUE(deviceClipBox(dc, r));
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Right, 100);
    EXPECT_EQ(r.Bottom, 80);

    // Under a scale of 2 and a shift, the logical box maps back to the same device pixels.
    dc.setClipRect(TRect{10, 20, 50, 60});
    dc.setGraphicsMode(gmAdvanced);
    ASSERT_TRUE(dc.setWorldTransform(TxForm{2, 0, 0, 2, 4, 6}));
    TRect logical;
    EXPECT_EQ(dc.getClipBox(logical), regionSimple);
    EXPECT_EQ(logical.Left, 3);
    EXPECT_EQ(logical.Top, 7);
    ASSERT_TRUE(deviceClipBox(dc, r));
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Right, 50);
    EXPECT_EQ(r.Bottom, 60);

    ASSERT_TRUE(resetWorldTransform(dc));
    EXPECT_EQ(dc.worldTransform(), TxForm{});

    // An empty clip region.
    dc.selectClipRects({});
    EXPECT_FALSE(deviceClipBox(dc, r));
}

TEST(GdiUtil, InvertXformRefusesNearSingularTransforms) {
    TxForm inv;
    EXPECT_FALSE(invertXform(TxForm{1e-7f, 0, 0, 1e-7f, 0, 0}, inv));
    ASSERT_TRUE(invertXform(TxForm{1e-5f, 0, 0, 1e-5f, 0, 0}, inv));
    EXPECT_NEAR(inv.m11, 1e5, 1);

    // A rotation with a shift: the inverse takes mapped points back.
    const TxForm x{0, 2, -2, 0, 10, -4};
    ASSERT_TRUE(invertXform(x, inv));
    const double px = 3, py = 5;
    const double qx = px * x.m11 + py * x.m21 + x.dx, qy = px * x.m12 + py * x.m22 + x.dy;
    EXPECT_NEAR(qx * inv.m11 + qy * inv.m21 + inv.dx, px, 1e-5);
    EXPECT_NEAR(qx * inv.m12 + qy * inv.m22 + inv.dy, py, 1e-5);

    DeviceContext dc;
    dc.setGraphicsMode(gmAdvanced);
    dc.setWorldTransform(x);
    TxForm fromDc;
    ASSERT_TRUE(inverseWorldTransform(dc, fromDc));
    EXPECT_EQ(fromDc, inv);
}

TEST(GdiUtil, BoundsAndFaceNames) {
    const TPoint pts[4] = {{5, 5}, {-3, 9}, {12, 0}, {4, 20}};
    TRect r;
    boundsOf4Points(pts, r);
    EXPECT_EQ(r.Left, -3);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Right, 12);
    EXPECT_EQ(r.Bottom, 20);

    LogFont f;
    setLogFontFace(f, std::string(40, 'x'));
    EXPECT_EQ(f.faceName, std::u16string(31, u'x'));
    setLogFontFace(f, "Grüße");
    EXPECT_EQ(f.faceName, u"Grüße");
    EXPECT_TRUE(nullBrush.isNull());
}

TEST(WinFont, RemakesTheFontOnlyOnRealChanges) {
    TwinFont font;
    EXPECT_EQ(font.logFont().faceName, u"Arial");
    EXPECT_EQ(font.logFont().weight, 400);
    EXPECT_EQ(font.logFont().outPrecision, TwinFont::outTtOnlyPrecis);
    EXPECT_EQ(font.handle(), nullptr);

    DeviceContext dc;
    font.setSize(12.5);
    EXPECT_EQ(font.logFont().height, -13);
    font.textColor = 0x0000FF;  // red as a GDI colour
    font.selectInto(dc);
    const LogFont* first = font.handle();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(font.dirty());
    EXPECT_EQ(dc.font().height, -13);
    EXPECT_EQ(dc.textColor(), 0xFFFF0000u);
    EXPECT_EQ(dc.bkMode(), bkTransparent);

    // The same height again, the same face, the same weight: nothing to remake.
    font.setSize(12.6);
    font.setFaceName("Arial");
    font.setFaceName("");
    font.setWeight(400);
    EXPECT_FALSE(font.dirty());
    font.setSize(12.4);
    EXPECT_EQ(font.logFont().height, -12);
    EXPECT_TRUE(font.dirty());
    font.selectInto(dc);
    EXPECT_EQ(dc.font().height, -12);

    font.setFaceName(std::string(40, 'a'));
    EXPECT_EQ(font.logFont().faceName.size(), 31u);
}

TEST(WinFont, EscapementSetsTheQuality) {
    TwinFont font;
    font.setEscapement(false, 90);
    EXPECT_EQ(font.logFont().escapement, 900);
    EXPECT_EQ(font.logFont().orientation, 900);
    EXPECT_EQ(font.logFont().quality, TwinFont::antialiasedQuality);
    font.setEscapement(false, 0);
    EXPECT_EQ(font.logFont().quality, TwinFont::defaultQuality);
    font.setEscapement(true, 0);
    EXPECT_EQ(font.logFont().quality, TwinFont::antialiasedQuality);
    font.setEscapement(false, 12.34);
    EXPECT_EQ(font.logFont().escapement, 123);

    font.setSize(17);
    EXPECT_TRUE(font.isSmallLight(400));
    EXPECT_FALSE(font.isSmallLight(700));
    font.setSize(18);
    EXPECT_FALSE(font.isSmallLight(400));
}

}  // namespace
}  // namespace trevix
