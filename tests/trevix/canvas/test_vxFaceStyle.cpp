#include <gtest/gtest.h>

#include <vector>

#include "styleTestUtil.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"

using namespace trevix;
using namespace styletest;

TEST(FaceStyle, StreamWithLightingRoundTrips) {
    auto face = TfaceStyle::createPenColorWidth(0xFF000000, 52.5);
    face->fill->setColor(0xFFFFFF00);
    auto lighting = TfaceLighting::createForType(2, true);
    lighting->color2 = 0xFF123456;
    lighting->level = 60;
    lighting->addSource(TfaceLightSrc::createKind(5));
    face->setLighting(std::move(lighting));
    auto bytes = bytesOf(*face);
    EXPECT_EQ(bytes[0], 1);
    TfaceStyle back;
    back.read(*fileOf(bytes));
    EXPECT_TRUE(back.equals(face.get(), true));
    ASSERT_TRUE(back.lighting);
    EXPECT_EQ(back.lighting->sources.count(), 2);
    EXPECT_EQ(back.lighting->lightingType(), -1);
    EXPECT_EQ(back.lighting->bandWidth, TvxSysBase::stdPenWidth);
    EXPECT_EQ(bytesOf(back), bytes);
}

TEST(FaceStyle, OldStreamsHoldPenAndFillOnly) {
    auto face = TfaceStyle::createFillColor(0xFF00FF00);
    face->setLighting(TfaceLighting::createForType(1, false));
    auto bytes = bytesOf(*face);
    bytes.erase(bytes.begin());  // an old record has no flags byte ...
    bytes.resize(1 + 5);  // ... and no lighting: the pen (off) and the fill
    TfaceStyle back;
    back.setLighting(TfaceLighting::createForType(1, false));
    back.read(*fileOf(bytes, 44));
    EXPECT_FALSE(back.lighting);
    EXPECT_TRUE(back.fill->isSolidColor(0xFF00FF00));
    EXPECT_TRUE(back.pen->isInvisible());
}

TEST(FaceStyle, PresetLightingStoresItsHeaderOnly) {
    TfaceLighting preset;
    preset.flags = 2;
    preset.bandWidth = 3;
    preset.addSource(TfaceLightSrc::createKind(1));
    auto bytes = bytesOf(preset);
    EXPECT_EQ(bytes.size(), 14u);
    TfaceLighting back;
    back.read(*fileOf(bytes));
    ASSERT_EQ(back.sources.count(), 1);
    EXPECT_EQ(back.lightSource(0)->placement, 0);
    EXPECT_EQ(back.lightSource(0)->color3, 0xFF0F0F0Fu);
    EXPECT_EQ(back.lightSource(1), nullptr);
}

TEST(FaceStyle, Questions) {
    auto none = TfaceStyle::createFillColor(0);
    EXPECT_TRUE(none->isInvisible());
    EXPECT_EQ(none->fill->kind, fkNone);

    TfaceStyle face;
    face.pen->setNone();
    auto lighting = std::make_unique<TfaceLighting>();
    lighting->bandWidth = 3;
    face.setLighting(std::move(lighting));
    EXPECT_EQ(face.borderWidth(), 3);
    EXPECT_TRUE(face.hasVisiblePenOrLighting());
    EXPECT_FALSE(face.hasLightingSources());
    face.pen->setColorWidth(0xFF000000, 10);
    EXPECT_EQ(face.borderWidth(), 10);

    EXPECT_EQ(TfaceLighting::lightingTypeCaption(1), "3D (RB)");
    EXPECT_EQ(TfaceLighting::lightingTypeCaption(2), "3D (B)");
    EXPECT_EQ(TfaceLighting::lightingTypeCaption(7), "3D (7)");

    EXPECT_EQ(TfaceLighting::faceMainColor(nullptr, nullptr), 0xFFC0C0C0u);
    TfillStyle fill;
    fill.setColor(0xFF0000FF);
    TpenStyle pen;
    EXPECT_EQ(TfaceLighting::faceMainColor(&fill, &pen), 0xFF0000FFu);
    EXPECT_EQ(TfaceLighting::faceMainColorLuma(&fill, &pen), (21 * 255) >> 8);
}

TEST(FaceStyle, EqualsIgnoresTheFrameWidth) {
    auto a = TfaceStyle::createFillColor(0xFF000000);
    a->setLighting(TfaceLighting::createForType(1, false));
    auto b = a->clone();
    b->lighting->frameWidth = 77;
    EXPECT_EQ(a->lighting->frameWidth, 0);
    EXPECT_TRUE(a->equals(b.get(), true));
    b->lighting->level = 1;
    EXPECT_FALSE(a->equals(b.get(), true));
    EXPECT_TRUE(a->equals(b.get(), false));
}

TEST(FaceStyle, Constructors) {
    TpenStyle linePen;
    linePen.setColorWidth(0xFF112233, 40);
    linePen.setEdgePen(0xFF445566, 5);
    auto face = TfaceStyle::createFromLinePen(linePen);
    EXPECT_TRUE(face->fill->isSolidColor(0xFF112233));
    EXPECT_TRUE(face->pen->isColorPenOf(0xFF445566));

    auto pair = TfaceStyle::createFillPen(nullptr, &linePen);
    EXPECT_EQ(pair->fill->kind, fkNone);
    EXPECT_TRUE(pair->pen->hasEdgePen());
    auto fillOnly = TfaceStyle::createFill(face->fill.get());
    EXPECT_TRUE(fillOnly->pen->isInvisible());
    EXPECT_TRUE(fillOnly->fill->isSolidColor(0xFF112233));
}

TEST(FaceStyle, FillBoundsReachThePenGrown) {
    TfaceStyle face;
    face.fill->setTwoColorLinear(0, 1, 2);
    face.pen->setColorWidth(0xFF000000, 20);
    face.pen->setTwoColorGradient(1, 3, 4);
    face.setFillBounds(TcoRect{0, 100, 200, 0, true});
    EXPECT_EQ(face.fill->gradient->refRect.right, 200);
    const TcoRect& p = face.pen->fill->gradient->refRect;
    EXPECT_EQ(p.left, -10);
    EXPECT_EQ(p.top, 110);
    EXPECT_EQ(p.right, 210);
    EXPECT_EQ(p.bottom, -10);
    EXPECT_TRUE(face.needsFillBounds());
}

TEST(FaceStyle, LightingFrameGeometry) {
    TfaceLighting l;
    l.bandWidth = 20;
    l.frameWidth = 40;  // inset 10
    const TcoRect r = l.frameRect(TcoRect{0, 100, 100, 0, true});
    EXPECT_EQ(r.left, -10);
    EXPECT_EQ(r.top, 110);
    const TcoRect in = l.insetRect(TcoRect{0, 100, 100, 0, true});
    EXPECT_EQ(in.left, 10);
    EXPECT_EQ(l.insetRect(TcoRect{0, 10, 10, 0, true}).left, 0);  // would vanish: unchanged
    EXPECT_EQ(l.frameLength(-30), 0);
    TcoPointArray out;
    l.frameOutline(TcoPointArray{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, out);
    double minX = 1e9;
    for (const TcoP& p : out) minX = std::min(minX, p.x);
    EXPECT_NEAR(minX, -10, 0.01);

    TstyleOptions options;
    initStyleOptions(options, &l);
    EXPECT_FALSE(anyStyleOptions(options));
    options.optionFlags[6] = 1;
    EXPECT_TRUE(anyStyleOptions(options));
}

TEST(FaceStyle, PathPlacementAndFrameCorners) {
    TcurvePath path;
    path.setRect(TcoRect{0, 100, 200, 0, true});
    TfaceStyle face;
    face.fill->setTexture("t");
    face.setFillBoundsFromPath(path, true);
    EXPECT_EQ(face.fill->texture->refRect.right, 200);
    EXPECT_TRUE(face.fill->textureIsScaled());

    TfillStyle fill;
    fill.setTwoColorRadial(1, 2);
    fill.setBoundsFromPath(path);
    EXPECT_EQ(fill.gradient->refRect.top, 100);

    TfaceLighting l;
    l.bandWidth = 20;
    l.frameWidth = 40;  // the frame lies 10 outside
    TcurvePath corners;
    corners.moveTo(TcoP{-10, 50});
    l.frameCorner(corners, TcoRect{0, 100, 200, 0, true}, 4, 20, 30, false);
    l.frameCornerR(corners, TcoRect{0, 100, 200, 0, true}, 5, -15, false);  // a radius of 0: a plain corner
    TcoRect b = corners.getBounds();
    EXPECT_NEAR(b.top, 110, 1e-9);
    EXPECT_NEAR(b.right, 210, 1e-9);
}
