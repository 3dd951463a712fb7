// Arrow heads: size rules, own pen, placement, the stream forms, hit test and bounds, drawing and
// the SVG output (markers and separate shapes).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawTestSupport.h"
#include "trevix/canvas/dibCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"

namespace trevix {
namespace {

using testing::bytesOf;
using testing::fileOf;
using testing::newFile;

// A head at the end of a horizontal line of a 0.35 mm pen ending at (x, y).
std::unique_ptr<TLineArrow> headAt(uint8_t kind, double x, double y, uint16_t ratio = 1500) {
    auto a = std::make_unique<TLineArrow>();
    a->kind = kind;
    a->ratio = ratio;
    const auto pen = TpenStyle::createColorWidth(0xFF000000, TvxSysBase::stdPenWidth);
    EXPECT_TRUE(a->placeOnSegment({x - 3000, y}, {x, y}, *pen));
    return a;
}

TEST(LineArrow, SizeRules) {
    struct Tcase {
        uint8_t kind;
        uint8_t sizeClass;
        double lineWidth, sizeOffset;
        uint16_t ratio;
        double width, length, inset;
    };
    const Tcase cases[] = {
        {TLineArrow::kindTriangle, 1, 52.5, 150, 1500, 307.5, 461.25, 0.1},
        {TLineArrow::kindHalfCircle, 0, 100, 150, 0, 710, 355, 0.1},
        {TLineArrow::kindBar, 2, 40, 150, 0, 350, 35, 0},
        {TLineArrow::kindDiamond, 1, 52.5, 150, 1800, 323.25, 581.85, 0.5},
        {TLineArrow::kindOpenV, 4, 10, 0, 700, 75, 52.5, 0.8},
        {TLineArrow::kindNotched, 0, 10, 150, 1500, 170, 255, 0.333},
    };
    for (const Tcase& c : cases) {
        TLineArrow a;
        a.kind = c.kind;
        a.sizeClass = c.sizeClass;
        a.lineWidth = c.lineWidth;
        a.sizeOffset = c.sizeOffset;
        a.ratio = c.ratio;
        EXPECT_NEAR(a.headWidth(), c.width, 1e-9) << int(c.kind);
        EXPECT_NEAR(a.headLength(), c.length, 1e-9) << int(c.kind);
        EXPECT_DOUBLE_EQ(a.lineInset(), c.inset) << int(c.kind);
    }
    TLineArrow suppressed;
    suppressed.kind = TLineArrow::kindTriangle;
    suppressed.headSuppressed = 1;
    suppressed.base = {0, 0};
    suppressed.tip = {10, 0};
    EXPECT_EQ(suppressed.lineEnd().x, 10);
    EXPECT_FALSE(suppressed.drawsHead());
    EXPECT_FALSE(TLineArrow::hasHead(nullptr));
}

TEST(LineArrow, LengthPresetsFollowTheLineWidth) {
    TLineArrow a;
    a.presetLength(TLineArrow::kindTriangle, 100, 150);
    EXPECT_EQ(a.ratio, 1500);
    a.presetLength(TLineArrow::kindTriangle, 500, 150);
    EXPECT_EQ(a.ratio, 1000);
    a.presetLength(TLineArrow::kindOpenV, 800, 150);
    EXPECT_EQ(a.ratio, 500);
    a.presetLength(TLineArrow::kindDiamond, 800, 150);
    EXPECT_EQ(a.ratio, 1800);
    a.presetLength(TLineArrow::kindDot, 800, 150);
    EXPECT_EQ(a.ratio, 0);
    EXPECT_EQ(TLineArrow::lengthChoices(TLineArrow::kindOpenV).back(), 1.35);
    EXPECT_EQ(TLineArrow::lengthChoices(TLineArrow::kindBar), std::vector<double>{0});
}

TEST(LineArrow, OwnPen) {
    auto a = headAt(TLineArrow::kindTriangle, 0, 0);
    const double w = a->headWidth();
    a->addOwnPen();
    ASSERT_TRUE(a->ownPenInUse());
    EXPECT_EQ(a->penMode, TLineArrow::penClosedOutline);
    EXPECT_NEAR(a->ownPen->width, w / 7, 1e-12);
    EXPECT_NEAR(a->effectiveLength(), a->headLength() - w / 14, 1e-12);
    EXPECT_NEAR(a->halfWidth(), (w - w / 7) / 2, 1e-12);

    a->setAutoPenWidth(false);
    a->ownPen->width = 200;
    a->checkOwnPen(true);
    EXPECT_NEAR(a->ownPen->width, w / 3, 1e-12);  // 102.5

    // An open outline follows the line's edge pen when the width is automatic.
    a->edgeWidth = 20;
    a->setPenOutline(true);
    a->setAutoPenWidth(true);
    EXPECT_EQ(a->penMode, TLineArrow::penOpenOutline);
    EXPECT_EQ(a->ownPen->width, 20);

    a->ownPen->kind = pkNone;  // disabled
    a->checkOwnPen(false);
    EXPECT_EQ(a->ownPen, nullptr);
    EXPECT_EQ(a->penMode, 0);
}

TEST(LineArrow, Placement) {
    TLineArrow a;
    a.kind = TLineArrow::kindTriangle;
    a.ratio = 1000;
    const auto pen = TpenStyle::createColorWidth(0xFF000000, 100);
    EXPECT_FALSE(a.placeOnSegment({5, 5}, {5, 5}, *pen));
    ASSERT_TRUE(a.placeOnSegment({0, 0}, {0, 2000}, *pen, 100));
    EXPECT_NEAR(a.tip.y, 1900, 1e-9);
    EXPECT_NEAR(a.base.y, 1900 - a.headLength(), 1e-9);
    EXPECT_EQ(a.lineWidth, 100);
    EXPECT_EQ(a.sizeOffset, 150);
    // A retraction longer than the segment first pushes the start back.
    ASSERT_TRUE(a.placeOnSegment({0, 0}, {0, 50}, *pen, 80));
    EXPECT_NEAR(a.tip.y, -30, 1e-9);
    EXPECT_LT(a.base.y, a.tip.y);
    // A pen without width counts as the standard pen.
    const auto none = TpenStyle::createColorWidth(0xFF000000, 0);
    a.fitToPen(*none);
    EXPECT_EQ(a.lineWidth, TvxSysBase::stdPenWidth);
    EXPECT_EQ(a.sizeOffset, TvxSysBase::unitsPerMm);
}

TEST(LineArrow, StreamForms) {
    // A new arrow is one byte.
    TLineArrow empty;
    auto f = newFile(84);
    empty.write(*f);
    EXPECT_EQ(bytesOf(*f), std::string(1, '\0'));

    // Kind, flags, size class, ratio, option, colour, then pen mode, pen flags and the pen.
    auto a = headAt(TLineArrow::kindNotched, 0, 0);
    a->color = 0xFF102030;
    a->addOwnPen();
    auto pf = newFile(84);
    a->ownPen->write(*pf);
    f = newFile(84);
    a->write(*f);
    const std::string expected = std::string("\x04\x01\x01\xDC\x05\x01\x30\x20\x10\xFF\x02\x01", 12) + bytesOf(*pf);
    EXPECT_EQ(bytesOf(*f), expected);
    TLineArrow back;
    back.read(*fileOf(bytesOf(*f), 84));
    back.lineWidth = a->lineWidth;
    back.sizeOffset = a->sizeOffset;
    EXPECT_TRUE(back.sameLook(*a));

    // The own-pen bit follows whether the pen is in use.
    a->penMode = 0;
    f = newFile(84);
    a->write(*f);
    EXPECT_EQ(bytesOf(*f), std::string("\x04\x00\x01\xDC\x05\x01\x30\x20\x10\xFF", 10));
}

TEST(LineArrow, LegacyStreamForms) {
    struct Tcase {
        int32_t version;
        std::string bytes;
        uint16_t ratio;
        uint8_t sizeClass;
    };
    const Tcase cases[] = {
        // versions 20 to 30: kind, flags, size class, option, colour
        {25, std::string("\x03\x00\x02\x01\x00\x00\xFF\xFF", 8), 700, 2},
        {25, std::string("\x02\x00\x00\x01\x00\x00\x00\xFF", 8), 1000, 0},
        // below 20: kind, size class, a skipped boolean, colour
        {19, std::string("\x07\x03\x01\x00\x00\x00\xFF", 7), 1500, 3},
    };
    for (const Tcase& c : cases) {
        TLineArrow a;
        auto f = fileOf(c.bytes, c.version);
        a.read(*f);
        EXPECT_EQ(a.kind, TLineArrow::kindTriangle);
        EXPECT_EQ(a.ratio, c.ratio);
        EXPECT_EQ(a.sizeClass, c.sizeClass);
        EXPECT_EQ(f->position(), f->size()) << "version " << c.version;
    }
    // A version-25 record with its own pen: pen mode and pen, no pen flags.
    const auto pen = TpenStyle::createColorWidth(0xFF00FF00, 30);
    auto pf = newFile(25);
    pen->write(*pf);
    TLineArrow a;
    auto f = fileOf(std::string("\x01\x01\x01\x01\x00\x00\x00\xFF\x02", 9) + bytesOf(*pf), 25);
    a.read(*f);
    ASSERT_TRUE(a.ownPenInUse());
    EXPECT_EQ(a.ownPen->width, 30);
    EXPECT_EQ(f->position(), f->size());
}

TEST(LineArrow, HitTestAndBounds) {
    // Both heads end at (1000, 0) on a horizontal line.
    auto triangle = headAt(TLineArrow::kindTriangle, 1000, 0);
    auto diamond = headAt(TLineArrow::kindDiamond, 1000, 0);
    const double w = triangle->headWidth(), len = triangle->headLength();
    // Near the tip but off the triangle's side, still within W/2 of the shaft.
    const double x = 1000 - 0.1 * len, y = 0.4 * w;
    EXPECT_FALSE(triangle->hitTest(x, y));
    EXPECT_TRUE(diamond->hitTest(x, y));
    EXPECT_TRUE(triangle->hitTest(1000 - 0.9 * len, 0.3 * w));
    EXPECT_FALSE(triangle->hitTest(1000 + 10, 0));

    const TcoRect r = triangle->bounds();
    EXPECT_NEAR(r.left, 1000 - len, 1e-9);
    EXPECT_NEAR(r.right, 1000, 1e-9);
    EXPECT_NEAR(r.top, w / 2, 1e-9);
    EXPECT_NEAR(r.bottom, -w / 2, 1e-9);
}

TEST(LineArrowSvg, MarkerDefinitions) {
    testing::TsvgSystem sys;
    TsvgShapes shapes(sys.writer);
    auto triangle = headAt(TLineArrow::kindTriangle, 0, 0);
    ASSERT_EQ(triangle->headWidth(), 307.5);
    EXPECT_EQ(triangle->writeSvg(shapes, 1, true), " marker-end=\"url(#mae0)\"");
    EXPECT_EQ(triangle->writeSvg(shapes, 0, true), " marker-start=\"url(#mas0)\"");
    // An equal look shares the marker; another colour gets its own.
    auto same = headAt(TLineArrow::kindTriangle, 500, 500);
    EXPECT_EQ(same->writeSvg(shapes, 1, true), " marker-end=\"url(#mae0)\"");
    same->color = 0xFFFF0000;
    EXPECT_EQ(same->writeSvg(shapes, 1, true), " marker-end=\"url(#mae1)\"");

    auto f = newFile(84);
    triangle->writeSvgMarker(*f, 1, 0);
    EXPECT_EQ(bytesOf(*f),
              "\n<marker id=\"mae0\" viewBox=\"0 0 461 308\" refX=\"46\" refY=\"154\" markerUnits=\"userSpaceOnUse\" "
              "markerWidth=\"3.075\" markerHeight=\"2.05\" orient=\"auto\"><path d=\"M 0 0 L 461 154 L 0 308 z\" "
              "stroke=\"none\" fill=\"#000000\"/></marker>");

    auto halfCircle = headAt(TLineArrow::kindHalfCircle, 0, 0);
    f = newFile(84);
    halfCircle->writeSvgMarker(*f, 0, 3);
    const std::string text = bytesOf(*f);
    EXPECT_NE(text.find("<marker id=\"mas3\""), std::string::npos) << text;
    EXPECT_NE(text.find("<path d=\"M 0 "), std::string::npos) << text;
    EXPECT_NE(text.find(" 0 0 1 0,"), std::string::npos) << text;
}

TEST(LineArrowSvg, LineWithTwoMarkersIsExactAndValidXml) {
    testing::TsvgSystem sys;
    TsvgShapes shapes(sys.writer);
    const auto pen = TpenStyle::createColorWidth(0xFF000000, TvxSysBase::stdPenWidth);
    TLineArrow start, end;
    start.kind = TLineArrow::kindDiamond;
    start.ratio = 1800;
    ASSERT_TRUE(start.placeOnSegment({3000, 0}, {0, 0}, *pen));
    start.addOwnPen();
    end.kind = TLineArrow::kindTriangle;
    end.ratio = 1500;
    ASSERT_TRUE(end.placeOnSegment({0, 0}, {3000, 0}, *pen));

    const auto face = TfaceStyle::createPen(pen.get());
    const std::string body = shapes.polylineElement({{0, 0}, {3000, 0}}, *face, false, true) +
        start.writeSvg(shapes, 0, true) + end.writeSvg(shapes, 1, true) + "/>";
    auto f = newFile(84);
    f->writeChars("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\">");
    f->writeNewLineText("<defs>");
    shapes.writeMarkers(*f);
    f->writeNewLineText("</defs>");
    f->writeNewLineText(body);
    f->writeNewLineText("</svg>");
    const std::string svg = bytesOf(*f);
    EXPECT_EQ(svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\">\n"
              "<defs>\n"
              "<marker id=\"mas0\" viewBox=\"0 0 582 323\" refX=\"279\" refY=\"162\" markerUnits=\"userSpaceOnUse\" "
              "markerWidth=\"3.879\" markerHeight=\"2.155\" orient=\"auto\"><path d=\"M 23 162 L 291 23 L 559 162 "
              "L 291 300 z\" stroke=\"#000000\" stroke-width=\"46\" stroke-linejoin=\"round\" fill=\"#000000\"/>"
              "</marker>\n"
              "<marker id=\"mae0\" viewBox=\"0 0 461 308\" refX=\"46\" refY=\"154\" markerUnits=\"userSpaceOnUse\" "
              "markerWidth=\"3.075\" markerHeight=\"2.05\" orient=\"auto\"><path d=\"M 0 0 L 461 154 L 0 308 z\" "
              "stroke=\"none\" fill=\"#000000\"/></marker>\n"
              "</defs>\n"
              "<path style=\" stroke: #000000; stroke-width: 0.35; stroke-linejoin: round; fill: none;\" "
              "d=\"M 0,0 L 20,0 \" marker-start=\"url(#mas0)\" marker-end=\"url(#mae0)\"/>\n"
              "</svg>");
    // The writer's scale is back once the markers are written.
    EXPECT_DOUBLE_EQ(sys.writer.scale(), 1 / TvxSysBase::unitsPerMm);

    EXPECT_TRUE(testing::isWellFormedXml(svg)) << "not well-formed XML";
}

TEST(LineArrowSvg, SeparateShapes) {
    testing::TsvgSystem sys;
    TsvgShapes shapes(sys.writer);
    // Every head kind writes well-formed elements; kind 0 and unknown kinds write nothing.
    std::string all;
    for (uint8_t kind = 1; kind <= 10; ++kind) {
        auto a = headAt(kind, 1500, 0);
        if (kind % 2 == 0) a->addOwnPen();
        const std::string text = a->writeSvg(shapes, 1, false);
        EXPECT_FALSE(text.empty()) << int(kind);
        all += text;
    }
    all = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + all + "</svg>";
    EXPECT_TRUE(testing::isWellFormedXml(all)) << all;
    // Every kind's markers, at both ends, with and without an own pen.
    std::string defs;
    for (uint8_t kind = 1; kind <= 10; ++kind) {
        for (bool withPen : {false, true}) {
            auto a = headAt(kind, 1500, 0);
            if (withPen) a->addOwnPen();
            auto f = newFile(84);
            a->writeSvgMarker(*f, 0, 0);
            a->writeSvgMarker(*f, 1, 0);
            defs += bytesOf(*f);
        }
    }
    defs = "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>" + defs + "</defs></svg>";
    EXPECT_TRUE(testing::isWellFormedXml(defs)) << defs;
    auto none = headAt(11, 0, 0);
    EXPECT_EQ(none->writeSvg(shapes, 1, false), "");

    // The triangle: a closed path through the tip and the two base corners, in millimetres.
    auto triangle = headAt(TLineArrow::kindTriangle, 1500, 0);
    EXPECT_EQ(triangle->writeSvg(shapes, 1, false),
              "<path style=\" stroke: none; fill: #000000;\" d=\"M 10,0 L 6.925,1.025 6.925,-1.025 Z\"/>");
}

TEST(LineArrowDrawing, TenHeadsGolden) {
    // 360 x 300 pixels of 10 world units; two columns of five heads.
    testing::TdibCanvas c(360, 300, 0xFFFFFFFF, 10);
    const auto pen = TpenStyle::createColorWidth(0xFF303030, 40);
    for (uint8_t kind = 1; kind <= 10; ++kind) {
        const double x = kind <= 5 ? 1500 : 3300, y = 2700 - ((kind - 1) % 5) * 550;
        TLineArrow a;
        a.kind = kind;
        a.sizeClass = 2;
        a.presetLength(kind, 40, 150);
        a.color = 0xFF2050A0;
        ASSERT_TRUE(a.placeOnSegment({x - 1200, y}, {x, y}, *pen));
        if (kind % 3 == 0) a.addOwnPen(), a.ownPen->color = 0xFFD04020;
        c.dib.setPen(*pen);
        const TcoP e = a.lineEnd();
        c.dib.line(x - 1200, y, e.x, e.y);
        a.draw(c.dib);
    }
    const std::string diff = testing::compareWithGolden("arrow_heads", c.picture(), 2);
    EXPECT_TRUE(diff.empty()) << diff;
}

}  // namespace
}  // namespace trevix
