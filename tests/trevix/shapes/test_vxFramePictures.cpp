// Pictures of the frame outlines: every kind drawn on the canvas at two sizes and in extreme
// proportions, lit, and written as SVG (text-exact for a few kinds, well-formed for all), and
// that SVG rendered by an independent renderer against the canvas's own picture.
#include "shapesTestSupport.h"
#include "svgRenderCheck.h"

#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/drawTestSupport.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/geometry/vxGeomBase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace trevix::testing {

namespace {

constexpr int32_t columns = 6;
constexpr double margin = 300;  // around each frame in its cell

// A frame of each kind with the default style and a fill of its own, laid out around a content
// size, in a grid of cells that fit the largest of them.
struct TframeSheet {
    std::vector<std::unique_ptr<TframeBasic>> frames;
    std::vector<TcoRect> outers;
    double cellWidth = 0, cellHeight = 0;
    double unitsPerPixel = 1;
    int32_t widthPx = 0, heightPx = 0;
    double w = 0, h = 0;

    TframeSheet(double contentWidth, double contentHeight, double unitsPerPx, bool lit = false)
        : unitsPerPixel(unitsPerPx), w(contentWidth), h(contentHeight) {
        std::vector<TframePaddings> paddings;
        for (uint8_t kind = 1; kind <= lastFrameKind; ++kind) {
            std::unique_ptr<TframeBasic> frame = createFrameOfKind(kind, nullptr);
            frame->applyDefaultStyle();
            frame->autoColor = false;
            frame->face->fill->setColor(0xFFFFD060);
            if (lit) {
                // A wide pen shows the lit bevel.
                frame->face->pen->width = 150;
                frame->face->setLighting(TfaceLighting::createForType(1, false));
                frame->face->lighting->bandWidth = 150;
            }
            const TframePaddings p = frame->computePaddings(alignCentre, w, h);
            cellWidth = std::max(cellWidth, w + p.left + p.right + 2 * margin);
            cellHeight = std::max(cellHeight, h + p.top + p.bottom + 2 * margin);
            paddings.push_back(p);
            frames.push_back(std::move(frame));
        }
        const int32_t rows = (lastFrameKind + columns - 1) / columns;
        widthPx = int32_t(std::ceil(columns * cellWidth / unitsPerPixel));
        heightPx = int32_t(std::ceil(rows * cellHeight / unitsPerPixel));
        for (size_t i = 0; i < frames.size(); ++i) {
            const TframePaddings& p = paddings[i];
            // The content is centred in its cell, y upward from the bottom row.
            const double cx = (double(i % columns) + 0.5) * cellWidth;
            const double cy = heightPx * unitsPerPixel - (double(i / columns) + 0.5) * cellHeight;
            outers.push_back(
                TcoRect{cx - w / 2 - p.left, cy + h / 2 + p.top, cx + w / 2 + p.right, cy - h / 2 - p.bottom, true});
        }
    }

    TcoRect content(size_t i) { return frames[i]->innerRect(outers[i], alignCentre); }

    Tpicture draw() {
        TdibCanvas c(widthPx, heightPx, 0xFFFFFFFF, unitsPerPixel);
        for (size_t i = 0; i < frames.size(); ++i) {
            frames[i]->draw(c.dib, outers[i]);
            c.dib.setFillColor(0xFFB0B0B0);
            c.dib.fillRect(content(i));
        }
        return c.picture();
    }

    // The SVG document of the sheet, one SVG unit a pixel, y turned down.
    std::string svg(TsvgSystem& system) {
        system.writer.setScale(1 / unitsPerPixel);
        TsvgShapes shapes(system.writer);
        const auto grey = TfaceStyle::createFillColor(0xFFB0B0B0);
        auto f = newFile(docFormatVersion);
        const std::string wText = std::to_string(widthPx), hText = std::to_string(heightPx);
        f->writeChars("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      wText + "\" height=\"" + hText + "\" viewBox=\"0 0 " + wText + " " + hText + "\">");
        f->writeNewLineText("<rect x=\"0\" y=\"0\" width=\"" + wText + "\" height=\"" + hText +
                            "\" fill=\"#FFFFFF\"/>");
        f->writeNewLineText("<g transform=\"translate(0," + hText + ") scale(1,-1)\">");
        for (size_t i = 0; i < frames.size(); ++i) {
            frames[i]->writeSvg(*f, outers[i]);
            f->writeNewLineText(shapes.rectElement(content(i), *grey, 0));
        }
        f->writeNewLineText("</g>\n</svg>\n");
        return bytesOf(static_cast<const TvxFile&>(*f));
    }
};

void expectGolden(const std::string& name, const Tpicture& picture) {
    const std::string diff = compareWithGolden(name, picture, 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace

using TframePictures = TshapesParts;

// All seventeen kinds around a small and a large content, a very thin and a very wide one, and
// lit; the grey box is the content rectangle.
TEST_F(TframePictures, EveryKindDrawsItsOutlineAroundItsContent) {
    struct Case {
        const char* name;
        double w, h, unitsPerPixel;
        bool lit;
    };
    for (const Case& c : {Case{"frames_small", 600, 300, 8, false}, Case{"frames_large", 2400, 1200, 16, false},
                          Case{"frames_thin", 60, 2000, 12, false}, Case{"frames_wide", 3000, 40, 16, false},
                          Case{"frames_lit", 900, 450, 8, true}}) {
        SCOPED_TRACE(c.name);
        TframeSheet sheet(c.w, c.h, c.unitsPerPixel, c.lit);
        expectGolden(c.name, sheet.draw());
    }
}

}  // namespace trevix::testing

namespace trevix::testing {

namespace {

// The SVG text a frame of a kind writes for the outer rectangle (0, 1500) .. (3000, 0), in
// millimetres.
std::string svgOf(uint8_t kind, const std::function<void(TframeBasic&)>& set = nullptr) {
    TsvgSystem system;
    std::unique_ptr<TframeBasic> frame = createFrameOfKind(kind, nullptr);
    frame->applyDefaultStyle();
    frame->autoColor = false;
    frame->face->fill->setColor(0xFFFFD060);
    if (set) set(*frame);
    auto f = newFile(docFormatVersion);
    frame->writeSvg(*f, TcoRect{0, 1500, 3000, 0, true});
    return bytesOf(static_cast<const TvxFile&>(*f));
}

}  // namespace

TEST_F(TframePictures, FramesWriteTheirOutlinesAsSvgElements) {
    const std::string style =
        R"( style=" stroke: #0000FF; stroke-width: 0.35; stroke-linejoin: round; fill: #FFD060;")";
    EXPECT_EQ(svgOf(1), R"(
<rect style=" stroke: #0000FF; stroke-width: 0.35; fill: #FFD060;" x="0.175" y="0.175" width="19.65" height="9.65"/>)");
    EXPECT_EQ(svgOf(3), "\n<ellipse" + style + R"( cx="10" cy="5" rx="9.825" ry="4.825"/>)");
    EXPECT_EQ(svgOf(4, [](TframeBasic& f) { static_cast<TframeRoundRect&>(f).setCorner(450, 300); }),
              "\n<rect" + style + R"( x="0.175" y="0.175" width="19.65" height="9.65" rx="3" ry="2"/>)");
    EXPECT_EQ(svgOf(5), "\n<path" + style + R"( d="M 10,9.825 L 19.825,5 10,0.175 0.175,5 Z"/>)");
    // The sheet, then its fold with the pen alone.
    EXPECT_EQ(svgOf(6),
              "\n<path" + style + R"( d="M 0.175,9.825 L 0.175,0.175 19.825,0.175 19.825,6.825 16.825,9.825 Z"/>
<path style=" stroke: #0000FF; stroke-width: 0.35; stroke-linejoin: round; fill: none;" d="M 16.825,9.825 L 16.825,6.825 19.825,6.825 "/>)");
    EXPECT_EQ(svgOf(8),
              "\n<path" + style + R"( d="M 3.175,9.825 L 0.175,5 3.175,0.175 16.825,0.175 19.825,5 16.825,9.825 Z"/>)");
    // The bracket's body with the fill alone, then its line with the pen alone.
    EXPECT_EQ(svgOf(14), R"(
<rect style=" stroke: none; fill: #FFD060;" x="0.175" y="0.175" width="19.65" height="9.65"/>
<path style=" stroke: #0000FF; stroke-width: 0.35; stroke-linejoin: round; fill: none;" d="M 3.175,9.825 L 0.175,9.825 0.175,0.175 3.175,0.175 "/>)");
    // A lit frame writes its shape inside a lighting group.
    const std::string lit =
        svgOf(1, [](TframeBasic& f) { f.face->lighting = TfaceLighting::createForType(1, false); });
    EXPECT_EQ(lit.find("\n<filter id=\"fx"), 0u) << lit;
    const size_t group = lit.find("\n<g filter=\"url(#fx");
    const size_t rect = lit.find("\n<rect");
    ASSERT_NE(group, std::string::npos) << lit;
    EXPECT_LT(group, rect);
    EXPECT_EQ(lit.substr(lit.size() - 5), "\n</g>");
    // Without an SVG writer nothing is written.
    auto frame = createFrameOfKind(17, nullptr);
    auto f = newFile(docFormatVersion);
    frame->writeSvg(*f, TcoRect{0, 1500, 3000, 0, true});
    EXPECT_EQ(f->size(), 0);
}

// The SVG of every kind is well-formed, and rsvg-convert draws it as the canvas does: the edges
// of the outlines may differ by their anti-aliasing, the areas not.
TEST_F(TframePictures, AnIndependentRendererDrawsTheSvgAsTheCanvasDoes) {
    struct Case {
        const char* name;
        double w, h, unitsPerPixel;
    };
    for (const Case& c : {Case{"small", 600, 300, 8}, Case{"thin", 60, 2000, 12}, Case{"wide", 3000, 40, 16}}) {
        SCOPED_TRACE(c.name);
        TsvgSystem system;
        TframeSheet sheet(c.w, c.h, c.unitsPerPixel);
        const std::string svg = sheet.svg(system);
        EXPECT_TRUE(isWellFormedXml(svg));
        Tpicture rendered;
        ASSERT_TRUE(renderSvg(svg, c.name, rendered));
        const Tpicture drawn = sheet.draw();
        ASSERT_EQ(rendered.width, drawn.width);
        ASSERT_EQ(rendered.height, drawn.height);
        // Frame by frame, over its outer rectangle: a frame drawn elsewhere, in another colour or
        // not at all differs over much of it.
        for (size_t i = 0; i < sheet.frames.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const TcoRect& r = sheet.outers[i];
            const double top = sheet.heightPx * c.unitsPerPixel;
            const TRect area{int32_t(r.left / c.unitsPerPixel), int32_t((top - r.top) / c.unitsPerPixel),
                             int32_t(std::ceil(r.right / c.unitsPerPixel)),
                             int32_t(std::ceil((top - r.bottom) / c.unitsPerPixel))};
            EXPECT_LT(shareOfBlocksDiffering(rendered, drawn, area, 48), 0.1);
        }
        if (HasFailure()) writePng(std::string("frames_") + c.name + ".rsvg.png", rendered);
    }
}

}  // namespace trevix::testing

namespace trevix::testing {

// Values a damaged doc can hold (not numbers, huge, no bumps or points) draw, hit and write
// nothing worse than odd outlines.
TEST_F(TframePictures, FramesWithDamagedValuesStillDrawHitAndWrite) {
    TsvgSystem system;
    TbgzEffect* effects[2] = {nullptr, nullptr};
    TvxDropShadow shadow;
    TvxGlow glow;
    effects[0] = &shadow;
    effects[1] = &glow;
    for (double bad : {std::nan(""), 1e300, -1e300, 0.0}) {
        for (uint8_t kind = 1; kind <= lastFrameKind; ++kind) {
            SCOPED_TRACE(::testing::Message() << int(kind) << " with " << bad);
            std::unique_ptr<TframeBasic> frame = createFrameOfKind(kind, nullptr);
            frame->applyDefaultStyle();
            frame->face->setLighting(TfaceLighting::createForType(1, false));
            if (auto* round = dynamic_cast<TframeRoundRect*>(frame.get())) {
                round->cornerMode = 2;
                round->cornerWidth = round->cornerHeight = float(bad);
            }
            if (auto* paper = dynamic_cast<TframePaperRect*>(frame.get())) paper->foldSize = float(bad);
            if (auto* bracket = dynamic_cast<TframeBracket*>(frame.get())) bracket->legLength = float(bad);
            if (auto* sides = dynamic_cast<TframeSideForms*>(frame.get()))
                for (TframeSide& s : sides->sides) s.slant = bad;
            if (auto* cloud = dynamic_cast<TframeCloud*>(frame.get()))
                for (TcloudBumps& b : cloud->bumps) {
                    b.bumpCount = bad == 0 ? 0 : 255;
                    b.maxThickness = bad;
                }
            if (auto* star = dynamic_cast<TframeStar*>(frame.get())) {
                star->pointCount = bad == 0 ? 0 : 1000;
                star->density = bad;
            }
            frame->computePaddings(alignCentre, 1000, 500);
            const TcoRect outer{0, 800, 1600, 0, true};
            TdibCanvas c(80, 40, 0xFFFFFFFF, 20);
            frame->draw(c.dib, outer);
            TframeHit hit;
            frame->hitOutline(outer, hit, 800, 400, 5);
            frame->containsPoint(outer, 800, 400);
            TcoP out;
            frame->clipLineToOutline(outer, {3000, 3000}, out);
            TframeAnchor anchor;
            frame->anchorToOutline({1, {100, 100}}, anchor);
            for (TbgzEffect* effect : effects) {
                frame->shadowShape(*effect, outer);
                frame->glowShape(*effect, outer);
            }
            auto f = newFile(docFormatVersion);
            frame->writeSvg(*f, outer);
        }
    }
}

}  // namespace trevix::testing
