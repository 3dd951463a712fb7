#include "trevix/figures/vxStdSym.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "dibCanvas.h"
#include "recordingCanvas.h"
#include "trevix/convert/svgWriterSys.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/shapes/svgRenderCheck.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/figures/vxStdSymData.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCurvePath.h"

namespace trevix::testing {

namespace {

constexpr double mm = 150.0;
constexpr double pxPerMm = 8.0;
constexpr double cellMm = 12.0;

TcoRect rectOf(double l, double t, double r, double b) { return TcoRect{l, t, r, b, true}; }

// The default style with the given line width and colours.
void styleSym(TstdSym& sym, float lineWidth, Tcolor32 fill, Tcolor32 pen) {
    sym.applyStyle(TstdSymStyle{});
    sym.lineWidth = lineWidth;
    sym.fillColor = fill;
    sym.penColor = pen;
}

// One row of symbols, each in a cell of 12 mm at 8 pixels a millimetre, drawn at their own size
// with the default style (or the style given).
Tpicture symbolSheet(const std::vector<int32_t>& ids, float lineWidth = 0.25f, Tcolor32 fill = 0xFFFFFFFF,
                     Tcolor32 pen = 0xFF000000) {
    const int32_t cellPx = int32_t(cellMm * pxPerMm);
    TdibCanvas c(cellPx * int32_t(ids.size()), cellPx, 0xFFFFFFFF, mm / pxPerMm);
    for (size_t k = 0; k < ids.size(); ++k) {
        TstdSym sym(ids[k]);
        styleSym(sym, lineWidth, fill, pen);
        TcoRect box = sym.box();
        double left = (k * cellMm + 1) * mm, top = (cellMm - 1) * mm;
        TcoRect target = rectOf(left, top, left + (box.right - box.left), top - (box.top - box.bottom));
        sym.drawInto(c.dib, box, target);
    }
    return c.picture();
}

// The same row as SVG: each symbol's elements in a group moved to its cell, at 0.1 pixel a unit.
std::string symbolSheetSvg(const std::vector<int32_t>& ids, float lineWidth = 0.25f, Tcolor32 fill = 0xFFFFFFFF,
                           Tcolor32 pen = 0xFF000000) {
    TsvgWriterSys sys(0.1);
    const double cell = cellMm * mm;
    auto f = TvxFile::createMemory();
    f->writeChars("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + sys.svg.numberText(0.1 * cell * ids.size()) +
                  "\" height=\"" + sys.svg.numberText(0.1 * cell) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>");
    for (size_t k = 0; k < ids.size(); ++k) {
        TstdSym sym(ids[k]);
        styleSym(sym, lineWidth, fill, pen);
        double left = (k * cellMm + 1) * mm, top = (cellMm - 1) * mm;
        f->writeChars("<g transform=\"translate(" + sys.svg.numberText(0.1 * left) + "," +
                      sys.svg.numberText(0.1 * (cell - top)) + ") scale(1,-1)\">");
        sym.toSvg(*f);
        f->writeChars("</g>");
    }
    f->writeChars("</svg>");
    TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));
}

// A canvas that fails when a symbol sets its fill.
class TfailingDib : public TsmallWinDib {
public:
    void setFillColor(Tcolor32) override { throw std::runtime_error("no fill today"); }
};

std::vector<uint8_t> bytesOf(TvxFile& f) {
    TMemoryStream* ms = f.memoryStream();
    auto* p = static_cast<const uint8_t*>(ms->memory());
    return std::vector<uint8_t>(p, p + ms->byteCount());
}

}  // namespace

TEST(StdSym, RecordIsWordZeroAndId) {
    auto out = TvxFile::createMemory();
    TstdSym(3107).writeTo(*out);
    EXPECT_EQ(bytesOf(*out), (std::vector<uint8_t>{0x00, 0x00, 0x23, 0x0C, 0x00, 0x00}));

    auto in = TvxFile::createMemory();
    const uint8_t record[] = {0x7F, 0x01, 0xA0, 0x0F, 0x00, 0x00};  // the word is ignored
    in->memoryStream()->write(record, 6);
    in->memoryStream()->setPosition(0);
    TstdSym sym;
    sym.readFrom(*in);
    EXPECT_EQ(sym.id, 4000);
    std::unique_ptr<TstdSym> copy = sym.clone();
    EXPECT_EQ(copy->id, 4000);
    EXPECT_FLOAT_EQ(copy->lineWidth, 0.25f);
    EXPECT_EQ(copy->fillColor, 0u);
}

TEST(StdSym, QueriesBoxesAndFallback) {
    TstdSym unknown(12345);
    EXPECT_FALSE(unknown.hasProc());
    EXPECT_EQ(unknown.name(), "");
    EXPECT_FALSE(unknown.hasPenChoice());
    EXPECT_FLOAT_EQ(unknown.penFactor(), 1.0f);
    const void* data = nullptr;
    EXPECT_EQ(unknown.outline(data), sokBox);
    EXPECT_DOUBLE_EQ(unknown.width(), 0);
    EXPECT_DOUBLE_EQ(unknown.aspect(), 1);
    TcoRect box = unknown.box();
    EXPECT_DOUBLE_EQ(box.right, 600);
    EXPECT_DOUBLE_EQ(box.bottom, -600);
    std::vector<TcoP> ports;
    EXPECT_FALSE(unknown.portPoints(TstdSymPlacement{rectOf(0, 0, 10, -10)}, ports));

    TstdSym rectangle(1), circle(0);
    rectangle.stretch = circle.stretch = 2;
    EXPECT_TRUE(rectangle.isStretchable());
    EXPECT_DOUBLE_EQ(rectangle.box().right, 2400);
    EXPECT_DOUBLE_EQ(circle.box().right, 1200);

    TstdSym rectifier(4401);
    EXPECT_EQ(rectifier.name(), "Rectifier");
    EXPECT_TRUE(rectifier.hasPenChoice());
    EXPECT_FLOAT_EQ(rectifier.penFactor(), 1.4f);
    double ratio = 0;
    EXPECT_TRUE(rectifier.coreRatio(ratio));
    EXPECT_DOUBLE_EQ(ratio, 4.0);
    EXPECT_FALSE(circle.coreRatio(ratio));
    EXPECT_DOUBLE_EQ(ratio, 1.0);
}

TEST(StdSym, ApplyStyleTakesTheOverrides) {
    TpfOverrides overrides;
    auto* colors = static_cast<TpfoColors*>(overrides.findOrAdd(TpfoColors::id));
    colors->color0 = 0xFFFF0000;
    colors->color1 = 0;  // keeps the default pen colour
    static_cast<TpfoVPenScales*>(overrides.findOrAdd(TpfoVPenScales::id))->penScale = 2;
    static_cast<TpfoPntXScale*>(overrides.findOrAdd(TpfoPntXScale::id))->pointXScale = 1.5;

    TstdSym sym(1);
    TcoRect box = rectOf(0, 0, 1200, -1200), target = rectOf(0, 0, 2400, -2400);
    sym.applyStyle(TstdSymStyle{target, box, &overrides, 3.0});
    EXPECT_EQ(sym.fillColor, 0xFFFF0000u);
    EXPECT_EQ(sym.penColor, 0xFF000000u);
    EXPECT_FLOAT_EQ(sym.lineWidth, 0.25f * 2 * 0.5f * 3);
    EXPECT_DOUBLE_EQ(sym.stretch, 1.5);

    // An empty target applies no overrides, only the defaults.
    sym.applyStyle(TstdSymStyle{rectOf(0, 0, 0, -10), box, &overrides, 1.0});
    EXPECT_EQ(sym.fillColor, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(sym.lineWidth, 0.25f);
    EXPECT_DOUBLE_EQ(sym.stretch, 1.0);
}

TEST(StdSym, PortsTurnWithThePlacement) {
    TstdSym test(stdSymTestId);
    std::vector<TcoP> ports;
    // Unit ports (0.25, 0) (1, -0.75) (0.25, -1) (0, -0.75) on a 100 x 200 rectangle.
    struct Case {
        uint8_t code;
        TcoP first;  // where the first port lands
    } cases[] = {{0, {25, 0}}, {1, {0, -150}}, {2, {75, -200}}, {3, {100, -50}},
                 {4, {75, 0}}, {5, {0, -50}}, {6, {25, -200}}, {7, {100, -150}}, {9, {25, 0}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(test.portPoints(TstdSymPlacement{rectOf(0, 0, 100, -200), c.code}, ports)) << int(c.code);
        ASSERT_EQ(ports.size(), 4u);
        EXPECT_NEAR(ports[0].x, c.first.x, 1e-4) << int(c.code);
        EXPECT_NEAR(ports[0].y, c.first.y, 1e-4) << int(c.code);
    }

    // On 100 x 40 the ports are (25, 0) (100, -30) (25, -40) (0, -30).
    TstdSymPlacement placement{rectOf(0, 0, 100, -40), 0};
    TcoP hit;
    EXPECT_TRUE(test.snapToPort(placement, 25, -9, 10, hit));
    EXPECT_FALSE(test.snapToPort(placement, 25, -12, 10, hit));
    // Near the corner (0, -40) the tolerance grows by half: (0, -30) is 12.7 away.
    ASSERT_TRUE(test.snapToPort(placement, 9, -39, 10, hit));
    EXPECT_DOUBLE_EQ(hit.x, 0);
    EXPECT_DOUBLE_EQ(hit.y, -30);
    // Two equally near ports: the first wins.
    TstdSym sides(10001);
    TstdSymPlacement line{rectOf(0, 0, 100, -10), 0};
    EXPECT_TRUE(sides.snapToPort(line, 50, -5, 1e150, hit));
    EXPECT_DOUBLE_EQ(hit.x, 0);
}

// Marks sit on the ports; a symbol without ports takes the outline marks of its kind. Erasing
// restores the same places from the buffer.
TEST(StdSym, MarksSitOnThePortsOrTheOutline) {
    trevix::test::TrecordingCanvas canvas, buffer;
    ASSERT_TRUE(canvas.mapWorldRect(rectOf(0, 0, 1000, -500), 200, 100));
    canvas.bufferCanvas = &buffer;
    const TstdSymPlacement placement{rectOf(0, 0, 100, -200), 1};
    const auto count = [&](const char* op) {
        int n = 0;
        for (const auto& c : canvas.calls) n += c.op == op;
        return n;
    };

    TstdSym test(stdSymTestId);
    test.drawMarks(canvas, placement, 6);
    ASSERT_EQ(count("drawRing"), 4);
    const TcoRect& first = canvas.calls[2].rect;  // after the pen and the fill
    EXPECT_NEAR((first.left + first.right) / 2, 0, 1e-9);
    EXPECT_NEAR((first.top + first.bottom) / 2, -150, 1e-9);
    canvas.calls.clear();
    test.eraseMarks(canvas, placement, 6);
    EXPECT_EQ(count("blitCanvas"), 4);

    struct Case {
        int32_t id;
        int rings, blits;
    } cases[] = {{0, 8, 8}, {2, 8, 8}, {1, 16, 4}};  // ellipse, rhombus, rectangle marks
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TstdSym sym(c.id);
        std::vector<TcoP> ports;
        ASSERT_FALSE(sym.portPoints(placement, ports));
        canvas.calls.clear();
        sym.drawMarks(canvas, TstdSymPlacement{rectOf(0, 0, 100, -100)}, 10);
        EXPECT_EQ(count("drawRing"), c.rings);
        canvas.calls.clear();
        sym.eraseMarks(canvas, TstdSymPlacement{rectOf(0, 0, 100, -100)}, 10);
        EXPECT_EQ(count("blitCanvas"), c.blits);
    }
}

TEST(StdSym, OutlineKindsHitAndEndConnectors) {
    TcoRect r = rectOf(0, 0, 100, -100);
    TcoP p;
    TstdSym circle(0), rhombus(2), rect(1);
    // The circle's outline passes through (50, 0) but not the corner; the rhombus's through the
    // corner's diagonal midpoint; the rectangle's through the corner.
    EXPECT_TRUE(circle.hitOutline(TstdSymPlacement{r}, 2, 50, -1, p));
    EXPECT_FALSE(circle.hitOutline(TstdSymPlacement{r}, 2, 1, -1, p));
    EXPECT_TRUE(rhombus.hitOutline(TstdSymPlacement{r}, 2, 25, -25, p));
    EXPECT_FALSE(rhombus.hitOutline(TstdSymPlacement{r}, 2, 1, -1, p));
    EXPECT_TRUE(rect.hitOutline(TstdSymPlacement{r}, 2, 1, -1, p));
    EXPECT_FALSE(rect.hitOutline(TstdSymPlacement{r}, 2, 50, -50, p));

    TcoP e = circle.outlinePoint(r, TcoP{200, -50});
    EXPECT_NEAR(e.x, 100, 1e-6);
    EXPECT_NEAR(e.y, -50, 1e-6);
    e = rect.outlinePoint(r, TcoP{50, 100});
    EXPECT_NEAR(e.x, 50, 1e-6);
    EXPECT_NEAR(e.y, 0, 1e-6);
    e = rhombus.outlinePoint(r, TcoP{200, 10});
    EXPECT_NEAR(e.x, 100, 1e-6);
    EXPECT_NEAR(e.y, -50, 1e-6);
}

TEST(StdSym, OutlinesGoToTheShapeByKind) {
    struct Tcollect : TstdSymShapeReceiver {
        std::string calls;
        TcoRect last;
        int32_t pathSegments = 0;
        void rectangle(const TcoRect& r) override { calls += "R", last = r; }
        void rhombus(const TcoRect& r) override { calls += "D", last = r; }
        void ellipse(const TcoRect& r) override { calls += "E", last = r; }
        void path(const TcurvePath& p) override { calls += "P", pathSegments = p.count(); }
    };
    struct Case {
        int32_t id;
        TcoRect placement;
        const char* calls;
        TcoRect last;
    } cases[] = {
        {1, rectOf(0, 0, 100, -100), "R", rectOf(0, 0, 100, -100)},
        {2, rectOf(0, 0, 100, -100), "D", rectOf(0, 0, 100, -100)},
        {0, rectOf(0, 0, 100, -100), "E", rectOf(0, 0, 100, -100)},
        {10000, rectOf(0, 0, 100, -100), "", {}},
        // The resistor's body rect(0.5, 0, 6.5, -2) mm, the symbol drawn twice its size.
        {3300, rectOf(0, 0, 2100, -600), "R", rectOf(150, 0, 1950, -600)},
        // The DC source's circle in rect(0, -1, 4, -5) mm.
        {3101, rectOf(0, 0, 600, -900), "E", rectOf(0, -150, 600, -750)},
        {3, rectOf(0, 0, 100, -100), "P", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Tcollect r;
        TstdSym(c.id).outlineToShape(TstdSymPlacement{c.placement}, r, nullptr);
        EXPECT_EQ(r.calls, c.calls);
        if (c.last.valid) {
            EXPECT_NEAR(r.last.left, c.last.left, 1e-3);
            EXPECT_NEAR(r.last.top, c.last.top, 1e-3);
            EXPECT_NEAR(r.last.right, c.last.right, 1e-3);
            EXPECT_NEAR(r.last.bottom, c.last.bottom, 1e-3);
        }
    }
    // A transform after the mapping moves the outline on.
    Tcollect moved;
    T2AT shift;
    shift.translate(1000, 0);
    TstdSym(3300).outlineToShape(TstdSymPlacement{rectOf(0, 0, 2100, -600)}, moved, &shift);
    EXPECT_NEAR(moved.last.left, 1150, 1e-3);
}

TEST(StdSym, MapBoxToTargetScalesByHeightFromTheTopLeft) {
    T2AT at;
    TstdSym::mapBoxToTarget(at, rectOf(0, 0, 600, -300), rectOf(1000, 2000, 1300, 1400));
    TcoP p = at.transformPoint(TcoP{600, -300});
    EXPECT_NEAR(p.x, 2200, 1e-6);
    EXPECT_NEAR(p.y, 1400, 1e-6);
    p = at.transformPoint(TcoP{0, 0});
    EXPECT_NEAR(p.x, 1000, 1e-6);
    EXPECT_NEAR(p.y, 2000, 1e-6);
    T2AT unchanged;
    TstdSym::mapBoxToTarget(unchanged, rectOf(0, 0, 0, -300), rectOf(1000, 2000, 1300, 1400));
    p = unchanged.transformPoint(TcoP{5, 7});
    EXPECT_DOUBLE_EQ(p.x, 5);
}

TEST(StdSym, FailureWhileDrawingRestoresTheTransform) {
    TfailingDib dib;
    dib.mapWorldRect(rectOf(0, 1000, 1000, 0), 50, 50);
    dib.transform->translate(7, 9);
    TstdSym sym(0);
    TcoRect box = sym.box();
    sym.currentBox = rectOf(1, 2, 3, 4);
    EXPECT_THROW(sym.drawInto(dib, box, rectOf(0, 1000, 500, 500)), std::runtime_error);
    TcoP p = dib.transform->transformPoint(TcoP{0, 0});
    EXPECT_DOUBLE_EQ(p.x, 7);
    EXPECT_DOUBLE_EQ(p.y, 9);
    EXPECT_DOUBLE_EQ(sym.currentBox.left, 1);
}

TEST(StdSym, GoldenSheets) {
    struct Sheet {
        const char* name;
        std::vector<int32_t> ids;
    } sheets[] = {
        {"stdsym_basic", {0, 1, 2, 3, 4, 5}},
        {"stdsym_floorplan", {10000, 10001}},
        {"stdsym_bpmn_gateways", {1000, 1001, 1002, 1003, 1004, 1005}},
        {"stdsym_bpmn_start", {1050, 1051, 1052, 1053, 1054, 1055}},
        {"stdsym_bpmn_intermediate", {1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108}},
        {"stdsym_bpmn_end", {1200, 1201, 1202, 1203, 1204, 1205}},
        {"stdsym_bpmn_others", {1250, 1251, 1252, 1253, 1254, 1255}},
        {"stdsym_test_fallback", {998, 999, 12345}},
    };
    for (const Sheet& s : sheets) EXPECT_EQ(compareWithGolden(s.name, symbolSheet(s.ids), 8), "") << s.name;
    // The Electrical library, a sheet per group.
    for (int32_t g = 0; g < stdSymGroupCount(2); ++g) {
        std::vector<int32_t> ids;
        for (int32_t m = 0; m < stdSymGroupSize(2, g); ++m) ids.push_back(stdSymIdAt(2, g, m));
        std::string name = "stdsym_electrical_" + std::to_string(g);
        EXPECT_EQ(compareWithGolden(name, symbolSheet(ids), 8), "") << name;
    }
    EXPECT_EQ(compareWithGolden("stdsym_basic_styled", symbolSheet({0, 1, 2, 3, 4, 5, 998}, 0.5f, 0xFFFF0000, 0xFF0000FF), 8),
              "");

    // 3206 is 3205 under another name.
    Tpicture a = symbolSheet({3205}), b = symbolSheet({3206});
    EXPECT_EQ(a.pixels, b.pixels);
}

// rsvg-convert draws the SVG drawer's sheets as the canvas draws them, up to anti-aliasing and
// the text renderer.
TEST(StdSym, SvgSheetsLookLikeTheCanvas) {
    struct Sheet {
        std::vector<int32_t> ids;
        float lineWidth;
        Tcolor32 fill, pen;
    } sheets[] = {
        {{0, 1, 2, 3, 4, 5, 998, 999}, 0.25f, 0xFFFFFFFF, 0xFF000000},
        {{0, 1, 2, 3, 4, 5}, 0.5f, 0xFFFF0000, 0xFF0000FF},
        {{1001, 1004, 1052, 1102, 1201, 1108, 1251, 1255}, 0.25f, 0xFFFFFFFF, 0xFF000000},
        {{4400, 4401, 4402, 4403, 4404, 10000}, 0.25f, 0xFFFFFFFF, 0xFF000000},
        {{3103, 3107, 3108, 3205, 4830, 4831}, 0.25f, 0xFFFFFFFF, 0xFF000000},
        {{3002, 3004, 3201, 3301, 3303, 3500, 3600, 4001, 4201, 4603, 4832, 5001, 5303}, 0.25f, 0xFFFFFFFF, 0xFF000000},
    };
    int n = 0;
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(n);
        const int32_t cellPx = int32_t(cellMm * mm * 0.1);
        TdibCanvas c(cellPx * int32_t(s.ids.size()), cellPx, 0xFFFFFFFF, 10);
        for (size_t k = 0; k < s.ids.size(); ++k) {
            TstdSym sym(s.ids[k]);
            sym.applyStyle(TstdSymStyle{});
            sym.lineWidth = s.lineWidth;
            sym.fillColor = s.fill;
            sym.penColor = s.pen;
            TcoRect box = sym.box();
            double left = (k * cellMm + 1) * mm, top = (cellMm - 1) * mm;
            sym.drawInto(c.dib, box, rectOf(left, top, left + box.right - box.left, top - (box.top - box.bottom)));
        }
        Tpicture drawn = c.picture(), rendered;
        ASSERT_TRUE(renderSvg(symbolSheetSvg(s.ids, s.lineWidth, s.fill, s.pen), "stdsym" + std::to_string(n++), rendered));
        ASSERT_EQ(rendered.width, drawn.width);
        ASSERT_EQ(rendered.height, drawn.height);
        EXPECT_LT(shareOfBlocksDiffering(drawn, rendered, TRect{0, 0, drawn.width, drawn.height}, 40), 0.03);
    }
}

TEST(StdSym, DibRendersForPickers) {
    TstdSymDib dib(nullptr);
    dib.setSymbol(0, 32, 32);
    EXPECT_EQ(dib.name, "Circle");
    ASSERT_TRUE(dib.dib);
    EXPECT_NEAR(dib.worldRect.right - dib.worldRect.left, 8 * 1.1 * mm, 1e-6);
    EXPECT_NEAR(dib.symbol->lineWidth, 8 * 1.1 * 0.02, 1e-5);
    // The circle is centred: its outline crosses the middle row near both sides, the centre is white.
    EXPECT_EQ(*dib.dib->pixelAddr(16, 16), 0xFFFFFFFFu);
    bool inkLeft = false;
    for (int32_t x = 0; x < 6; ++x) inkLeft = inkLeft || *dib.dib->pixelAddr(x, 16) != 0xFFFFFFFFu;
    EXPECT_TRUE(inkLeft);

    // A wide symbol in a square: the world rectangle follows the width.
    TstdSymDib wide(nullptr);
    wide.setSymbol(4830, 32, 16);
    EXPECT_EQ(wide.name, "Op-Amp");
    EXPECT_NEAR(wide.worldRect.top - wide.worldRect.bottom, 9 * 1.1 * mm, 1e-6);
}

}  // namespace trevix::testing
