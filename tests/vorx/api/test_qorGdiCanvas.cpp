// The canvas that writes lines and labels onto a caller's picture record.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

#include "vorx/api/qorGdiCanvas.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/scene/goldenImage.h"

using namespace vorx;

namespace {

struct Picture {
    Picture(int32_t w, int32_t h, int32_t padding = 0) : bytes(size_t((w * 4 + padding) * h), 0xEE) {
        record = {bytes.data(), w, h, w * 4 + padding};
    }
    const uint8_t* at(int32_t x, int32_t y) const { return bytes.data() + y * record.stride + x * 4; }
    bool painted(int32_t x, int32_t y) const { return at(x, y)[0] != 0xEE || at(x, y)[1] != 0xEE; }
    std::vector<uint8_t> bytes;
    TvorxPicture record;
};

TEST(GdiCanvas, ThinLinesStopBeforeTheirEndAndWidePensHaveRoundEnds) {
    Picture pic(12, 8, 8);
    TgdiCanvas canvas;
    canvas.Attach(&pic.record);
    canvas.SetPen(1, 0x0000FF);  // red as 0x00BBGGRR
    canvas.Line(1, 1, 6, 1);
    for (int32_t x = 1; x < 6; ++x) {
        const uint8_t* p = pic.at(x, 1);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 0, 255, 255})) << x;
    }
    EXPECT_FALSE(pic.painted(6, 1));
    EXPECT_FALSE(pic.painted(0, 1));
    // The row padding beyond the width stays untouched.
    EXPECT_EQ(pic.bytes[size_t(1 * pic.record.stride + 12 * 4)], 0xEE);

    canvas.SetPen(3, 0x008000);
    canvas.Line(3, 5, 8, 5);
    for (int32_t y : {4, 5, 6}) EXPECT_EQ(pic.at(5, y)[1], 0x80) << y;
    EXPECT_FALSE(pic.painted(5, 3));
    EXPECT_TRUE(pic.painted(8, 5));  // the round end reaches past the end point
    EXPECT_TRUE(pic.painted(9, 5));
    EXPECT_FALSE(pic.painted(10, 5));

    canvas.ReleasePen();  // the context's own pen is black and thin
    canvas.Line(0, 7, 3, 7);
    EXPECT_EQ((std::vector<int>{pic.at(1, 7)[0], pic.at(1, 7)[1], pic.at(1, 7)[2]}), (std::vector<int>{0, 0, 0}));
}

TEST(GdiCanvas, FarEndPointsAreClippedAndUnusableContextsTakeNothing) {
    Picture pic(16, 16);
    TgdiCanvas canvas;
    canvas.Attach(&pic.record);
    canvas.SetPen(3, 0xFF0000);
    canvas.Line(INT_MIN / 2, 8, INT_MAX / 2, 8);  // work is bounded by the picture, not the line
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(pic.at(x, 8)[0], 255) << x;
    canvas.Line(-100, -100, -50, -50);  // wholly outside
    EXPECT_FALSE(pic.painted(0, 0));
    canvas.TextOut(-1000, -1000, "far away");
    canvas.TextOut(14, 14, "clipped");

    const Picture before = pic;
    TvorxPicture shortStride = pic.record;
    shortStride.stride = 4 * 16 - 1;
    TvorxPicture noPixels = pic.record;
    noPixels.pixels = nullptr;
    TvorxPicture empty = pic.record;
    empty.width = 0;
    for (TvorxPicture* dc : {static_cast<TvorxPicture*>(nullptr), &shortStride, &noPixels, &empty}) {
        canvas.Attach(dc);
        EXPECT_EQ(canvas.dc(), nullptr);
        canvas.SetPen(3, 0);
        canvas.Line(0, 0, 15, 15);
        canvas.TextOut(0, 0, "x0[1234.6]");
    }
    EXPECT_EQ(pic.bytes, before.bytes);
}

TEST(GdiCanvas, TextIsBlackInsideItsMeasuredBox) {
    Picture pic(120, 40);
    TgdiCanvas canvas;
    canvas.Attach(&pic.record);
    const std::string label = "x0[1234.6]";
    const int32_t w = canvas.TextWidth(label), h = canvas.TextHeight(label);
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 8);
    EXPECT_LT(canvas.TextWidth("x"), w);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    canvas.TextOut(10, 10, label);
    int32_t darkInside = 0, paintedOutside = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            const bool inside = x >= 9 && x < 10 + w + 1 && y >= 10 && y < 10 + h;
            if (!pic.painted(x, y)) continue;
            if (!inside) ++paintedOutside;
            else if (pic.at(x, y)[2] < 0x40) ++darkInside;
        }
    EXPECT_GT(darkInside, 20);
    EXPECT_EQ(paintedOutside, 0);
}

}  // namespace

namespace {

// The labels of a model box seen in perspective, drawn by the module's canvas: at the stored
// pixel positions (400 x 300) and scaled from the stored shares onto 800 x 600.
TEST(GdiCanvas, AxisLabelsOfAModelBoxMatchTheirGoldenPictures) {
    std::unique_ptr<tbboxNode> node(tbboxNode::create("refBox0"));
    TBox3DDouble box;
    box[0] = {-1234.56, -1000, 0};
    box[1] = {1234.56, 1000, 1500};
    node->setBox(box, defaultBoxColors);
    TViewParams view;
    view.modelview = lookAtMatrix({3, 2.5f, 4}, {0, 0, 0}, {0, 1, 0});
    view.projection = perspectiveProjection(std::numbers::pi_v<float> / 4, 400.f / 300.f, 0.1f, 100);
    view.perspective = true;
    view.width = 400;
    view.height = 300;
    node->UpdateView(view);

    for (auto [w, h, name] : {std::tuple{-1, -1, "axis_labels_stored"}, std::tuple{800, 600, "axis_labels_800x600"}}) {
        SCOPED_TRACE(name);
        const int32_t pw = w < 0 ? 400 : w, ph = h < 0 ? 300 : h;
        std::vector<uint8_t> bytes(size_t(pw) * ph * 4, 0xFF);
        TvorxPicture record{bytes.data(), pw, ph, pw * 4};
        TgdiCanvas canvas;
        canvas.Attach(&record);
        drawAxisLabels(node->bbox.exportBox, canvas, w, h);
        TRGBImage image(pw, ph);
        for (int32_t y = 0; y < ph; ++y)
            for (int32_t x = 0; x < pw; ++x) {
                const uint8_t* p = bytes.data() + (size_t(y) * pw + x) * 4;
                *image.pixelAt(x, ph - 1 - y) = {{p[2], p[1], p[0]}};
            }
        int32_t inked = 0;
        for (uint8_t b : bytes) inked += b != 0xFF;
        EXPECT_GT(inked, 1000);
        EXPECT_EQ(compareWithGolden(name, image, 8), "");
    }
}

}  // namespace
