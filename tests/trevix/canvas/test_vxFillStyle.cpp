#include <gtest/gtest.h>

#include <vector>

#include "styleTestUtil.h"
#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUsedFiles.h"

using namespace trevix;
using namespace styletest;

namespace {

// A bitmap with pixels of its own.
struct TestBitmap : Tdib32Data {
    explicit TestBitmap(const std::string& n, int32_t w, int32_t h) : Tdib32Data(nullptr) {
        pixels.resize(size_t(w) * h);
        name = n;
        bitmapInfo.header.biSize = 40;
        bitmapInfo.header.biWidth = w;
        bitmapInfo.header.biHeight = h;
    }
    Tcolor32* pixelPtr() override { return pixels.empty() ? nullptr : pixels.data(); }
    void freePixels() override { pixels.clear(); }
};

// A texture library of one bitmap, counting what it hands out.
struct LibrarySys : TvxSysBase {
    TestBitmap brick{"brick.bmp", 4, 2};
    int32_t acquired = 0, released = 0;
    Tdib32Data* acquireTexture(const std::string& name) override {
        if (name != "brick") return nullptr;
        ++acquired;
        brick.addRef();
        return &brick;
    }
    void releaseTexture(Tdib32Data*& b) override {
        ++released;
        b->release();
        b = nullptr;
    }
    bool textureLibraryAlive() const override { return true; }
    bool isLibraryTexture(const Tdib32Data* b) const override { return b == &brick; }
};

}  // namespace

TEST(FillStyle, StreamForms) {
    TfillStyle fill;
    EXPECT_EQ(bytesOf(fill), (std::vector<uint8_t>{2, 0xFF, 0xFF, 0xFF, 0xFF}));
    fill.setColor(0);
    EXPECT_EQ(fill.kind, fkNone);
    EXPECT_EQ(bytesOf(fill), std::vector<uint8_t>{1});

    TfillStyle tex;
    tex.setTexture("wood");
    tex.texture->textureFlags = 1;
    tex.texture->scale = 2.5;
    tex.texture->opacity = 99;
    std::vector<uint8_t> expected = {3, 1, 4, 0, 0, 0, 'w', 'o', 'o', 'd'};
    appendDouble(expected, 2.5);
    expected.push_back(99);
    EXPECT_EQ(bytesOf(tex), expected);
    TfillStyle back;
    back.read(*fileOf(expected));
    EXPECT_TRUE(back.equals(&tex));
    EXPECT_EQ(back.texture->textureFlags, 1);

    TfillStyle grad;
    grad.setTwoColorRadial(0xFF000000, 0x80FFFFFF);
    auto bytes = bytesOf(grad);
    TfillStyle gradBack;
    gradBack.read(*fileOf(bytes));
    EXPECT_TRUE(gradBack.isRadial());
    EXPECT_TRUE(gradBack.equals(&grad));
    EXPECT_EQ(bytesOf(gradBack), bytes);

    TfillStyle unset;
    unset.kind = fkUnset;
    EXPECT_EQ(bytesOf(unset), std::vector<uint8_t>{0});
    EXPECT_EQ(unset.alpha(), 255);
    EXPECT_TRUE(unset.isVisible());
}

TEST(FillStyle, TexturesEqualByNameScaleAndOpacity) {
    TfillStyle a, b;
    a.setTexture("stone");
    b.setTexture("stone");
    a.setPlacement(TcoRect{0, 10, 10, 0, true}, 1, true);
    b.setPlacement(TcoRect{5, 50, 50, 5, true}, 0, false);
    EXPECT_TRUE(a.equals(&b));
    b.scaleTexture(2);
    EXPECT_FALSE(a.equals(&b));
}

TEST(FillStyle, TextureBitmapsComeFromTheLibraryAndGoBack) {
    LibrarySys sys;
    setVxSys(&sys);
    {
        TfillStyle fill;
        fill.setTexture("brick");
        fill.loadTexture();
        EXPECT_TRUE(fill.textureLoaded());
        EXPECT_EQ(sys.brick.useCount, 1);
        Tdib32Data* held = fill.textureBitmap();
        fill.setTexture("brick");  // the same name keeps texture and bitmap
        EXPECT_EQ(fill.textureBitmap(), held);
        fill.loadTexture();
        EXPECT_EQ(sys.acquired, 1);

        TcoRect r;
        fill.texture->setOrigin(100, 200);
        fill.texture->scale = 2;
        fill.texture->worldRect(r);
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.right, 100 + 4 * 50 * 2);
        EXPECT_EQ(r.bottom, 200 - 2 * 50 * 2);

        auto copy = fill.clone();  // loads its own use
        EXPECT_EQ(sys.brick.useCount, 2);
        TusedFiles files;
        files.collectBitmaps = true;
        copy->collectUsedFiles(files);
        EXPECT_EQ(files.textureBitmaps.count(), 1);
        EXPECT_EQ(files.textureBitmaps.get(0), "brick.bmp");
    }
    EXPECT_EQ(sys.brick.useCount, 0);
    EXPECT_EQ(sys.released, 2);
    setVxSys(nullptr);

    TfillStyle unknown;
    unknown.setTexture("nothing");
    TcoRect r;
    unknown.texture->worldRect(r);
    EXPECT_FALSE(r.valid);
}

TEST(FillStyle, BitmapsGivenWithTheirName) {
    TestBitmap own("/some/folder/marble.bmp", 2, 2);
    own.name = "marble.bmp";
    TfillStyle fill;
    fill.setTextureBitmap("marble", &own);
    EXPECT_EQ(fill.textureBitmap(), &own);
    EXPECT_EQ(own.useCount, 1);
    TestBitmap other("granite.bmp", 2, 2);
    fill.setTextureBitmap("marble", &other);  // another name: not taken
    EXPECT_EQ(fill.textureBitmap(), &own);
}

TEST(FillStyle, GradientStopsAndVisibility) {
    TfillStyle fill;
    fill.setTwoColorLinear(1, 0xFF000000, 0xFFFFFFFF);
    ASSERT_TRUE(fill.linearGradient());
    EXPECT_EQ(fill.linearGradient()->y2, 1);
    EXPECT_FALSE(fill.isDiagonalLinear());
    fill.setAlpha(0);
    EXPECT_TRUE(fill.isInvisible());
    fill.setAlpha(77);

    TgradientStops stops;
    fill.makeStops(3, stops);  // the colours of the present gradient carried over
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].color, 0xFF000000u);
    EXPECT_EQ(stops[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(stops[2].color, 0xFFFFFFFFu);
    fill.setLinearStops(2, 4, true);
    EXPECT_EQ(fill.gradient->stops.size(), 4u);
    EXPECT_EQ(fill.gradient->opacity, 77);
    EXPECT_TRUE(fill.isDiagonalLinear());

    TfillStyle plain;
    plain.makeStops(3, stops);
    EXPECT_EQ(stops[1].color, 0xFF0000FFu);
    EXPECT_EQ(stops[2].offset, 1);

    fill.setTwoColorLinear(0, 0xFF102030, 0xFF405060);
    EXPECT_EQ(fill.firstColor(), 0xFF102030u);
    EXPECT_EQ(fill.lastColor(), 0xFF405060u);
    EXPECT_EQ(fill.mainColor(), 0xFF102030u);
}

TEST(FillStyle, Placement) {
    TfillStyle fill;
    fill.setTwoColorLinear(0, 1, 2);
    const TcoRect box{0, 10, 20, 0, true};
    fill.setPlacement(box, 1, true);
    EXPECT_EQ(fill.anchoring(), 1);
    fill.setBoundsIfRelative(TcoRect{5, 5, 5, 5, true}, true);  // absolute: unchanged
    EXPECT_EQ(fill.gradient->refRect.right, 20);
    fill.growRefRect(30, -5);
    EXPECT_EQ(fill.gradient->refRect.right, 30);
    EXPECT_EQ(fill.gradient->refRect.bottom, -5);
    fill.setPlacementRecord(99, box);
    EXPECT_EQ(fill.gradient->placementLength, 99);

    fill.setTexture("t");
    fill.setPlacement(box, 0, true);
    EXPECT_TRUE(fill.textureIsScaled());
    fill.setBounds(box);  // bounds alone pin the texture to device pixels
    EXPECT_FALSE(fill.textureIsScaled());
    EXPECT_FALSE(TfillStyle().hasPlacement());
}

TEST(FillStyle, FromPenAndCss) {
    TpenStyle pen;
    pen.setColorWidth(0xFF00FF00, 10);
    TfillStyle fill;
    fill.assignFromPen(pen);
    EXPECT_TRUE(fill.isSolidColor(0xFF00FF00));
    pen.setTwoColorGradient(0, 1, 2);
    fill.assignFromPen(pen);
    EXPECT_TRUE(fill.isLinear());

    std::string text = "left over";
    TfillStyle c = TfillStyle();
    c.setColor(0xFF12AB34);
    c.cssBackground(text);
    EXPECT_EQ(text, " background-color: #12AB34;");
    c.setNone();
    c.cssBackground(text);
    EXPECT_EQ(text, "");
    c.setTwoColorRadial(1, 2);
    c.cssBackground(text);
    EXPECT_EQ(text, "");
}
