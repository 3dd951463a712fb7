// The styles writing themselves out through the SVG and HTML writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxLcsOps.h"

using namespace trevix;
namespace fs = std::filesystem;
using trevix::testing::TempFolder;

namespace {

// A library texture kept as a BMP file.
struct FileBitmap : Tdib32Data {
    std::string path;
    FileBitmap(const TempFolder& folder, const std::string& fileName, const std::vector<Tcolor32>& px, int32_t w)
        : Tdib32Data(nullptr), path(folder / fileName) {
        pixels = px;
        name = fileName;
        bitmapInfo.header.biSize = 40;
        bitmapInfo.header.biWidth = w;
        bitmapInfo.header.biHeight = static_cast<int32_t>(px.size()) / w;
        for (Tcolor32 c : px)
            if ((c >> 24) != 255) hasAlpha = true;
        TFileStream s(path, fmCreate);
        TvxPixWriter::writePixels(pixels.data(), w, bitmapInfo.header.biHeight, 2, s);
    }
    std::string filePath() const override { return path; }
    Tcolor32* pixelPtr() override { return pixels.data(); }
};

// The system object of an export: its two writers and a texture library of one bitmap.
struct ExportSys : TvxSysBase {
    TvxSvgWriter svg;
    TvxHtmlWriter html;
    FileBitmap* texture = nullptr;
    TsvgWriterServices* svgWriter() override { return &svg; }
    ThtmlWriterServices* htmlWriter() override { return &html; }
    Tdib32Data* acquireTexture(const std::string& name) override {
        if (!texture || texture->name != name + ".bmp") return nullptr;
        texture->addRef();
        return texture;
    }
};

class StyleExport : public ::testing::Test {
protected:
    void SetUp() override {
        sys.html.outputFileName = folder / "page.html";
        sys.html.createFilesFolder();
        setVxSys(&sys);
    }
    void TearDown() override { setVxSys(nullptr); }
    TempFolder folder;
    ExportSys sys;
};

}  // namespace

TEST_F(StyleExport, GradientStopsAndSpread) {
    TLinearGradient g;
    g.stops = {{0, 0xFFFF0000}, {1.0 / 3, 0x8000FF00}, {1, 0xFF0000FF}};
    EXPECT_EQ(g.stopsSvg(),
              "\n<stop offset=\"0%\" stop-color=\"#FF0000\"/>"
              "\n<stop offset=\"33.3333%\" stop-color=\"#00FF00\" stop-opacity=\"0.502\"/>"
              "\n<stop offset=\"100%\" stop-color=\"#0000FF\"/>");
    g.spread = spreadReflect;
    EXPECT_EQ(g.spreadSvg(false), " spreadMethod=\"reflect\"");
}

TEST_F(StyleExport, GradientTransforms) {
    TLinearGradient g;
    g.setDirection(0, {{0, 1}, {1, 2}});
    EXPECT_EQ(g.transformSvg(), "");

    // Box units: the operations about the gradient's centre, at scale 1.
    sys.svg.setScale(0.5);
    g.addOpLast(std::make_unique<T2atScale>(1, 2, 1));
    g.addOpLast(std::make_unique<T2atRotate>(1, std::numbers::pi / 2));
    EXPECT_EQ(g.transformSvg(), " gradientTransform=\" translate(0.5,0) scale(2,1) rotate(90) translate(-0.5,0)\"");
    EXPECT_EQ(sys.svg.scale(), 0.5);
    EXPECT_EQ(sys.svg.cs(), nullptr);

    TradialGradient single;
    single.addOpLast(std::make_unique<T2atRotate>(1, std::numbers::pi));
    EXPECT_EQ(single.transformSvg(), " gradientTransform=\" rotate(180,0.5,0.5 )\"");

    // User space: the box's aspect folded in around its corner, at the writer's scale.
    TLinearGradient user;
    user.units = 1;
    user.refRect = TcoRect{10, 40, 50, 20, true};
    sys.svg.setScale(1);
    EXPECT_EQ(user.transformSvg(), " gradientTransform=\" translate(10,40) scale(2,1) translate(-10,-40)\"");
}

TEST_F(StyleExport, ExportPreparation) {
    sys.svg.setScale(2);
    TpenStyle pen;
    pen.setColorWidth(0xFF000000, 10);
    pen.widthScaled = 1;
    pen.setWidthScale(1.5);
    pen.setTwoColorGradient(0, 1, 2);
    pen.fill->setPlacement(TcoRect{1, 2, 3, 0, true}, 0, true);
    pen.prepareForExport();
    EXPECT_DOUBLE_EQ(pen.width, 30);
    EXPECT_EQ(pen.fill->gradient->units, 1);  // pens' fills become absolute
    EXPECT_EQ(pen.fill->gradient->refRect.right, 6);

    TfillStyle fill;
    fill.setTwoColorLinear(0, 1, 2);
    fill.setPlacement(TcoRect{5, 5, 9, 1, true}, 0, false);
    fill.prepareForExport(false);
    EXPECT_EQ(fill.gradient->refRect.right, 1);  // box units: the unit box
    EXPECT_EQ(fill.gradient->refRect.top, 0);

    TfillStyle tex;
    tex.setTexture("unknown");
    tex.prepareForExport(false);
    EXPECT_EQ(tex.texture->anchoring, 1);
    EXPECT_EQ(tex.texture->refRect.right, 2);  // the unit rectangle mapped

    sys.svg.worldUnits = true;
    TpenStyle kept;
    kept.setColorWidth(0xFF000000, 10);
    kept.prepareForExport();
    EXPECT_EQ(kept.width, 10);
}

TEST_F(StyleExport, CssBackgroundPictures) {
    FileBitmap bricks(folder, "bricks.bmp", {0xFF102030, 0x80405060}, 2);
    sys.texture = &bricks;
    TfillStyle tex;
    tex.setTexture("bricks");
    std::string text;
    tex.cssBackground(text);
    const std::string expected = " background-image: url(page_files/0.png); background-repeat: repeat;";
    EXPECT_EQ(text, expected);
    tex.cssBackground(text);  // the same single pair again, the picture written once
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(fs::exists(folder / "page_files/0.png"));
    EXPECT_FALSE(fs::exists(folder / "page_files/1.png"));

    // A picture that cannot be written leaves no reference to a file.
    FileBitmap lost(folder, "lost.bmp", {0xFF102030, 0xFF405060}, 2);
    ASSERT_TRUE(lost.hasPixels());
    fs::remove(folder / "lost.bmp");
    sys.texture = &lost;
    TfillStyle unwritten;
    unwritten.setTexture("lost");
    unwritten.cssBackground(text);
    EXPECT_EQ(text, "");
    sys.texture = &bricks;

    TfillStyle missing;
    missing.setTexture("gone");
    missing.cssBackground(text);
    EXPECT_EQ(text, " background-image: url(page_files/gone); background-repeat: repeat;");

    TfillStyle vertical;
    vertical.setTwoColorLinear(1, 0xFF000000, 0xFFFFFFFF);
    vertical.setPlacement(TcoRect{0, 3810, 100, 0, true}, 0, false);  // one inch high
    vertical.cssBackground(text);
    EXPECT_EQ(text,
              " background-image: url(page_files/1.png); background-size: 1px 100%; background-repeat: repeat-x;");
    {
        // A strip one pixel wide and one inch of screen pixels high.
        std::ifstream in(folder / "page_files/1.png", std::ios::binary);
        std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png[19], 1);  // width
        EXPECT_EQ(png[23], 96);  // height
    }

    TfillStyle horizontal;
    horizontal.setTwoColorLinear(0, 0xFF000000, 0xFFFFFFFF);
    horizontal.setPlacement(TcoRect{0, 100, 1905, 0, true}, 0, false);
    horizontal.cssBackground(text);
    EXPECT_EQ(text,
              " background-image: url(page_files/2.png); background-size: 100% 1px; background-repeat: repeat-y;");

    TfillStyle diagonal;
    diagonal.setTwoColorLinear(2, 1, 2);
    diagonal.cssBackground(text);
    EXPECT_EQ(text, "");
    sys.texture = nullptr;
}
