// The point symbols of a free curve being edited: roles, visibility, hits and colours.
#include "shapesTestSupport.h"

#include "trevix/canvas/recordingCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/vxCurveSyms.h"

namespace trevix::testing {

namespace {

// A canvas that keeps the colours it was given and the handle lines with their modes.
class TcolourCanvas : public test::TrecordingCanvas {
public:
    std::vector<std::pair<Tcolor32, Tcolor32>> rings;  // fill, pen
    std::vector<int> lines;  // -1 plain, else the mode
    Tcolor32 fill = 0, penColor = 0;
    void setFillColor(Tcolor32 c) override { fill = c; }
    void setPenColorWidth(Tcolor32 c, double w) override {
        penColor = c;
        pen = w;
    }
    void drawRing(const TcoRect&) override { rings.push_back({fill, penColor}); }
    void line(double, double, double, double) override { lines.push_back(-1); }
    void lineMode(uint8_t mode, double, double, double, double) override { lines.push_back(mode); }
};

class TsymWindow : public TfrontSymWindow {
public:
    TvxCanvas* canvas;
    explicit TsymWindow(TvxCanvas* c) : canvas(c) {}
    TvxCanvas* currentCanvas() override { return canvas; }
    void setCurrentCanvas(TvxCanvas* c) override { canvas = c; }
    TvxCanvas* mainScreenCanvas() override { return canvas; }
    TvxCanvas* spareScreenCanvas() override { return nullptr; }
    TvxCanvas* overlayCanvas() override { return nullptr; }
};

// A free curve of anchors every 1000 units with their handles a third of the way, and a
// symbol for every point.
class TtestCurve : public TpointSymCurve {
public:
    std::vector<TcoP> points;
    std::vector<std::unique_ptr<TFSym>> symbols;
    bool closed = false;
    std::vector<uint8_t> kinds;
    int32_t smooth = -1, symmetric = -1;
    TfrontSymWindow* window = nullptr;
    double scale = 1;
    bool marksOnScreen = false;

    TtestCurve(int32_t count, bool isClosed) : closed(isClosed) {
        for (int32_t i = 0; i < count; ++i) points.push_back(TcoP{i * 1000.0 / 3, (i % 3) * 100.0});
        if (closed) points.back() = points.front();
        for (int32_t i = 0; i < count; ++i) symbols.push_back(std::make_unique<TFSym>(*this, i));
        kinds.assign(size_t(count / 3 + 1), 0);
    }
    TFSym& sym(int32_t i) { return *symbols[size_t(i)]; }

    int32_t pointCount() const override { return int32_t(points.size()); }
    TcoP pointAt(int32_t i) const override { return points[size_t(i)]; }
    bool isClosed() const override { return closed; }
    uint8_t segmentKind(int32_t n) const override { return kinds[size_t(n)]; }
    bool anchorSmooth(int32_t a) const override { return a == smooth; }
    bool anchorSymmetric(int32_t a) const override { return a == symmetric; }
    TfrontSymWindow* curveView() const override { return window; }
    double transformScale() const override { return scale; }
    int32_t symbolCount() const override { return int32_t(symbols.size()); }
    TFSym* symbol(int32_t i) const override { return symbols[size_t(i)].get(); }
    bool editMarksOnScreen() const override { return marksOnScreen; }
};

struct TsymSys : TvxSysBase {
    uint8_t handleDisplay = 0;
    TsymSys() { setVxSys(this); }
    ~TsymSys() override { setVxSys(nullptr); }
    uint8_t curveHandleDisplay() const override { return handleDisplay; }
};

}  // namespace

TEST(TcurveSyms, RolesAndAnchorsByPointIndex) {
    TtestCurve open(7, false);
    struct Case {
        int32_t index;
        uint8_t role;
        int32_t anchor;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{1, 2, 0}, Case{2, 1, 3}, Case{3, 0, 3}, Case{4, 2, 3}, Case{5, 1, 6}, Case{6, 0, 6}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(open.sym(c.index).pointRole(), c.role);
        EXPECT_EQ(open.sym(c.index).anchorIndex(), c.anchor);
        EXPECT_EQ(open.sym(c.index).isHandle(), c.role != 0);
    }
    // On a closed curve the closing anchor is the first one.
    TtestCurve closed(10, true);
    EXPECT_EQ(closed.sym(8).anchorIndex(), 0);
    EXPECT_EQ(closed.sym(9).anchorIndex(), 0);
    EXPECT_EQ(closed.sym(8).anchorNumber(), 0);
    EXPECT_EQ(closed.sym(4).anchorNumber(), 1);
    EXPECT_EQ(closed.sym(9).symbolAt(9), &closed.sym(0));
    EXPECT_EQ(closed.sym(0).symbolAt(10), nullptr);
    // The anchor before: three points back, from the end of a closed curve.
    closed.sym(6).selected = 1;
    EXPECT_TRUE(closed.sym(0).prevAnchorSelected());
    EXPECT_FALSE(open.sym(0).prevAnchorSelected());
    closed.symmetric = 3;
    closed.smooth = 6;
    EXPECT_EQ(closed.sym(2).handleKind(), 2);
    EXPECT_EQ(closed.sym(5).handleKind(), 1);
    EXPECT_EQ(closed.sym(1).handleKind(), 0);
    EXPECT_EQ(closed.sym(3).handleKind(), 0);
}

TEST(TcurveSyms, WhichSymbolsShow) {
    TsymSys sys;
    TtestCurve closed(10, true);
    for (auto& s : closed.symbols) s->updateShown();
    EXPECT_EQ(closed.sym(9).shown, 0);
    EXPECT_EQ(closed.sym(0).shown, 1);
    EXPECT_EQ(closed.sym(8).shown, 1);

    // A handle lying exactly on its anchor is not shown, on either side.
    TtestCurve open(7, false);
    open.points[1] = open.points[0];
    open.points[5] = open.points[6];
    for (auto& s : open.symbols) s->updateShown();
    EXPECT_EQ(open.sym(1).shown, 0);
    EXPECT_EQ(open.sym(5).shown, 0);
    EXPECT_EQ(open.sym(2).shown, 1);

    // Handles only at selected anchors.
    sys.handleDisplay = 1;
    open.sym(3).selected = 1;
    for (auto& s : open.symbols) s->updateShown();
    EXPECT_EQ(open.sym(2).shown, 1);
    EXPECT_EQ(open.sym(4).shown, 1);
    EXPECT_EQ(open.sym(0).shown, 1);
    for (int32_t i : {1, 5}) EXPECT_EQ(open.sym(i).shown, 0) << i;
}

TEST(TcurveSyms, LayoutHitsAndMoves) {
    TtestCurve curve(7, false);
    curve.scale = 2;
    TFSym& s = curve.sym(3);
    s.layoutSymbol();
    EXPECT_DOUBLE_EQ(s.size, 100);
    EXPECT_DOUBLE_EQ(s.x, 900);
    EXPECT_DOUBLE_EQ(s.y, 100);
    TSL signal(nullptr);
    for (const auto& [x, y, hit] : {std::tuple{900.0, 0.0, true}, std::tuple{1100.0, -100.0, true},
                                    std::tuple{1000.0, 0.0, true}, std::tuple{1100.1, 0.0, false}}) {
        signal.world = TcoP{x, y};
        signal.hitCode = TSL::noHit;
        EXPECT_EQ(s.hitSymbol(signal), hit) << x << "," << y;
        EXPECT_EQ(signal.hitCode, hit ? 217 : TSL::noHit);
    }
    for (auto& sym : curve.symbols) sym->layoutSymbol();
    EXPECT_FALSE(curve.sym(4).hasMovedWithAnchor());
    curve.points[3].y += 1;
    EXPECT_TRUE(curve.sym(3).hasMoved());
    EXPECT_TRUE(curve.sym(4).hasMovedWithAnchor());
    EXPECT_TRUE(curve.sym(2).hasMovedWithAnchor());
    EXPECT_FALSE(curve.sym(1).hasMovedWithAnchor());
    curve.points.pop_back();
    EXPECT_TRUE(curve.sym(6).hasMoved());
    // A damaged scale keeps the standard size.
    curve.scale = 0;
    s.layoutSymbol();
    EXPECT_DOUBLE_EQ(s.size, 200);
}

TEST(TcurveSyms, ColoursAndHandleLines) {
    TsymSys sys;
    TcolourCanvas canvas;
    TsymWindow window(&canvas);
    TtestCurve curve(7, false);
    curve.window = &window;
    for (auto& s : curve.symbols) s->layoutSymbol();
    curve.sym(0).selected = 1;
    curve.sym(4).selected = 1;
    for (int32_t i : {0, 3, 6, 4, 5}) curve.sym(i).drawSymbol();
    const std::vector<std::pair<Tcolor32, Tcolor32>> expected{{0xFFFF0000, 0xFFFFFFFF},
                                                              {0xFF000000, 0xFFFFFFFF},
                                                              {0xFFFFFFFF, 0xFF000000},
                                                              {0xFF00BFFF, 0xFFFFFFFF},
                                                              {0xFF008000, 0xFFFFFFFF}};
    EXPECT_EQ(canvas.rings, expected);
    // A straight segment shows no handles; a hidden symbol draws nothing.
    canvas.rings.clear();
    curve.kinds[1] = 7;
    curve.sym(4).drawSymbol();
    curve.sym(3).shown = 0;
    curve.sym(3).drawSymbol();
    EXPECT_TRUE(canvas.rings.empty());

    // In place and unmoved, the line is drawn plainly; otherwise in the given mode.
    curve.marksOnScreen = true;
    curve.sym(2).drawHandleLineXor();
    EXPECT_DOUBLE_EQ(canvas.pen, curve.sym(2).size / 4);
    EXPECT_EQ(canvas.penColor, 0xFF008000);
    curve.points[3].x += 5;
    curve.sym(2).drawHandleLineXor();
    curve.sym(0).drawHandleLine(2);  // an anchor has no line
    EXPECT_EQ(canvas.lines, (std::vector<int>{-1, 2}));
}

}  // namespace trevix::testing
