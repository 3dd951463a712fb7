#include "docStandIns.h"

#include "goldenPng.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxTvx.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxFocDimer.h"
#include "trevix/model/vxPrintGrid.h"
#include "trevix/model/vxVac.h"

namespace trevix::testing {

namespace {

Tpicture pictureOf(const TwinDib& dib) {
    Tpicture p;
    p.width = dib.width;
    p.height = dib.height;
    p.pixels.assign(dib.pixels, dib.pixels + dib.pixelCount());
    return p;
}

// A view's screen over a doc: the doc painted into the screen and into the buffer that marks
// are erased from.
struct TdocScreen {
    TsmallWinDib buffer;
    TsmallWinDib screen;

    TdocScreen(Tfocus& doc, const TcoRect& world, int32_t w, int32_t h) {
        for (TsmallWinDib* dib : {&buffer, &screen}) {
            dib->mapWorldRect(world, w, h);
            TcurrentCanvasScope current(dib);
            dib->clear(0xFFFFFFFF);
            doc.paintInto(world);
        }
        screen.bufferCanvas = &buffer;
    }
    // As a view paints the marks: drawn, then remembered for the next erase.
    void paintMarks(Tfocus& doc) {
        TcurrentCanvasScope current(&screen);
        doc.marks->redrawMarks();
        for (int32_t i = 0; i < doc.marks->count(); ++i) doc.marks->obj(i)->snapshotMarks();
    }
    void eraseMarks(Tfocus& doc) {
        TcurrentCanvasScope current(&screen);
        doc.marks->eraseAllMarks();
    }
    bool clean() const { return pictureOf(screen).pixels == pictureOf(buffer).pixels; }
};

void paintedDoc(Tfocus& doc) {
    doc.placeholder->bgColor = 0xFFFFF0C0;
    addPainted(doc, 600, -450, 2400, 1800, 0xFF2060C0);
    addPainted(doc, 2700, -1800, 2700, 1500, 0xFFC03020);
    doc.updateExtent();
}

class TprintGridTest : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        startTvx();
    }
    // Pages of 1 cm in 3 rows and 5 columns, all selected.
    void pages(Tfocus& doc) {
        doc.printArea = TcoRect{0, 0, 7500, -4500, true};
        vx->pageWidth = vx->pageHeight = 1500;
        vx->pageCells.clear();
        for (int16_t r = 0; r < 3; ++r)
            for (int16_t c = 0; c < 5; ++c) vx->pageCells.push_back(TpageCell{nullptr, r, c, 1});
    }
    TpageCell& cell(int32_t row, int32_t col) { return vx->pageCells[size_t(vx->findCell(row, col))]; }
};

}  // namespace

// The view shows the pages of the first four columns and two rows whole; the others only in
// part, and those are neither framed nor restored.
TEST_F(TprintGridTest, PagesAreFramedByTheirSelectionAndTheCurrentOne) {
    Tfocus doc;
    paintedDoc(doc);
    TdocScreen view(doc, TcoRect{-300, 300, 6300, -4200, true}, 220, 150);
    TprintGrid& grid = *doc.printGrid;
    grid.show();
    view.paintMarks(doc);
    EXPECT_TRUE(view.clean());  // no pages, no grid

    pages(doc);
    cell(0, 3).selected = 0;
    cell(1, 0).selected = 0;
    vx->currentCell = vx->findCell(1, 1);
    grid.show();
    view.paintMarks(doc);
    EXPECT_EQ(compareWithGolden("printGrid", pictureOf(view.screen), 0), "");

    // A page unselected since loses its frame; an unselected current page is framed in black.
    cell(0, 0).selected = 0;
    vx->currentCell = vx->findCell(0, 3);
    view.paintMarks(doc);
    EXPECT_EQ(compareWithGolden("printGridChanged", pictureOf(view.screen), 0), "");

    TSL s(nullptr);
    s.world = {750, -750};
    EXPECT_FALSE(grid.hitMarks(s));
    grid.hide();
    view.eraseMarks(doc);
    EXPECT_TRUE(view.clean());
}

namespace {

// A shape that counts its moves.
class TcountedShape : public TpaintedShape {
public:
    int32_t moves = 0;
    void moveBy(double dx, double dy) override {
        ++moves;
        TpaintedShape::moveBy(dx, dy);
    }
};

// The slide whose doc is edited in place, shown by an item of an outer doc.
class TtestSlide : public TObject, public TdocOwner {
public:
    T2obj* item = nullptr;
    Role docRole() const override { return Role::slide; }
    bool storesDocInside() const override { return true; }
    void saveDocInside(Tfocus&) override {}
    Tfocus* hostDoc() const override { return nullptr; }
    T2obj* pictureItem() const override { return item; }
    // The doc is shown shifted by this much on the outer doc.
    TcoP shift{10000, 0};
    bool hostPointToDoc(const TcoP& hostPoint, TcoP& docPoint) override {
        docPoint = {hostPoint.x - shift.x, hostPoint.y - shift.y};
        return true;
    }
};

class TrecordingDimer : public TfocDimer {
public:
    using TfocDimer::TfocDimer;
    int32_t forwards = 0;
    bool forwardToHost() override {
        ++forwards;
        return true;
    }
};

// A doc of one shape at the origin (1 cm × 6 mm with 2 mm of empty space right and below
// unless said otherwise), edited in place as the picture of an item on an outer doc.
struct TinPlaceDoc {
    Tfocus doc;
    Tfocus outer;
    TtestSlide slide;
    TcountedShape* shape = new TcountedShape();
    TpaintedShape* picture = nullptr;

    explicit TinPlaceDoc(double width = 1500, double height = 900, double space = 300) {
        shape->width = width;
        shape->height = height;
        shape->color = static_cast<int32_t>(0xFF2060C0);
        doc.addObject(shape);
        doc.emptySpaceRight = doc.emptySpaceBottom = space;
        doc.updateExtent();
        picture = addPainted(outer, 1000, -1000, 1800, 1200, 0);
        slide.item = picture;
        doc.slideInEdit = &slide;
        doc.docDimer = std::make_unique<TrecordingDimer>(&doc);
        doc.showDimer(true);
    }
};

class TdimerTest : public TmodelParts {
protected:
    TtestWindows windows;
    TtestWindow* window = nullptr;
    std::unique_ptr<TinPlaceDoc> scene;
    Tfocus* doc = nullptr;

    void SetUp() override {
        TmodelParts::SetUp();
        window = &windows.add(1);
        fresh();
    }
    void fresh(double width = 1500, double height = 900, double space = 300) {
        scene = std::make_unique<TinPlaceDoc>(width, height, space);
        doc = &scene->doc;
        window->doc = doc;
    }
    TrecordingDimer& dimer() { return static_cast<TrecordingDimer&>(*doc->docDimer); }
    // A signal of the pointer on the object: on a handle (its code) or on the frame.
    TSL& pointer(uint8_t action, int32_t handleCode, double x = 0, double y = 0) {
        TSL& s = window->master.signal;
        s.reset();
        s.pointerAction = action;
        s.hitObject = &dimer();
        if (handleCode >= 0) {
            s.kind = signalKindDimmer;
            s.hitCode = handleCode;
        } else {
            s.hitCode = 596;
        }
        s.world = s.local = {x, y};
        dimer().u_actOnSignal(s);
        return s;
    }
    void drag(uint8_t handleCode, const std::vector<TcoP>& points) {
        pointer(TSL::paLeftDown, handleCode);
        for (const TcoP& p : points) pointer(TSL::paMove, handleCode, p.x, p.y);
        pointer(TSL::paLeftUp, handleCode);
    }
};

}  // namespace

// A drag never cuts into the objects: an edge stays where it last was outside them.
TEST_F(TdimerTest, DraggingSetsTheEmptySpaceOrGrowsTheDocAgainstItsPicture) {
    const struct {
        const char* what;
        uint8_t handle;
        std::vector<TcoP> points;
        double width, height, space;  // of the doc's shape and its empty space
        double usedWidth, usedHeight;
        double shapeLeft, shapeTop;
        double pictureLeft, pictureTop;
    } cases[] = {
        {"right edge stops at the objects",
         dimRight,
         {{1600, 0}, {600, 0}},
         1500,
         900,
         300,
         1600,
         1200,
         0,
         0,
         1000,
         -1000},
        {"right edge outward", dimRight, {{2400, 0}}, 1500, 900, 300, 2400, 1200, 0, 0, 1000, -1000},
        {"bottom edge", dimBottom, {{0, -2000}}, 1500, 900, 300, 1800, 2000, 0, 0, 1000, -1000},
        {"a small doc grows to 1 mm", dimLeft, {{-20, 0}}, 100, 60, 0, 150, 150, 50, -90, 950, -910},
        {"top-left corner", dimTopLeft, {{-300, 450}}, 1500, 900, 300, 2100, 1650, 300, -450, 700, -550},
    };
    for (const auto& c : cases) {
        fresh(c.width, c.height, c.space);
        drag(c.handle, c.points);
        EXPECT_EQ(dimer().mode, modeIdle) << c.what;
        EXPECT_DOUBLE_EQ(doc->usedWidth(), c.usedWidth) << c.what;
        EXPECT_DOUBLE_EQ(doc->usedHeight(), c.usedHeight) << c.what;
        EXPECT_DOUBLE_EQ(scene->shape->left, c.shapeLeft) << c.what;
        EXPECT_DOUBLE_EQ(scene->shape->top, c.shapeTop) << c.what;
        const bool moved = c.shapeLeft != 0 || c.shapeTop != 0;
        EXPECT_EQ(scene->shape->moves, moved ? 1 : 0) << c.what;  // both amounts in one move
        EXPECT_DOUBLE_EQ(scene->picture->left, c.pictureLeft) << c.what;
        EXPECT_DOUBLE_EQ(scene->picture->top, c.pictureTop) << c.what;
        EXPECT_EQ(scene->outer.changed, moved ? 1 : 0) << c.what;
        EXPECT_TRUE(dimer().isMarkOn(TfocDimer::markLines, true)) << c.what;
    }
}

TEST_F(TdimerTest, AReadOnlyDocIsNotResized) {
    doc->lockAccess();
    drag(dimRight, {{2400, 0}});
    EXPECT_DOUBLE_EQ(doc->usedWidth(), 1800);
    EXPECT_EQ(dimer().mode, modeIdle);
}

TEST_F(TdimerTest, TheFrameAndItsMenuEndTheInPlaceEdit) {
    pointer(TSL::paLeftDown, -1);
    EXPECT_EQ(dimer().mode, TfocDimer::modeFramePressed);
    EXPECT_EQ(dimer().lines->frameColour, TfocDimer::pressedColor);
    ASSERT_FALSE(window->status.empty());
    EXPECT_EQ(window->status.back(), u"Image-Doc:  End Inplace-Edit:  Right-Click");
    pointer(TSL::paLeftUp, -1);
    EXPECT_EQ(dimer().mode, modeIdle);
    EXPECT_EQ(dimer().lines->frameColour, TrectDimers::defaultFrameColour);

    TSL& s = pointer(TSL::paRightDown, -1);
    EXPECT_EQ(window->master.calls.back(), "dimension menu");
    EXPECT_EQ(s.pointerAction, TSL::paNone);
    ASSERT_EQ(dimer().mode, modePopupCommand);
    s.reset();
    s.subKind = TfocDimer::cmdEndEdit;
    s.byteParam = 2;
    dimer().popup->menuShown = false;
    dimer().popup->commandRunning = true;
    dimer().u_actOnSignal(s);
    EXPECT_EQ(dimer().forwards, 1);

    s.reset();
    s.keyCode = 119;  // Shift+F8 released
    s.shiftState = TSL::ssShift;
    s.keyEvent = 2;
    dimer().mode = modeIdle;
    dimer().u_actOnSignal(s);
    EXPECT_EQ(dimer().forwards, 2);
}

// With the pointer outside the doc, the doc's dimension object answers: its handles are tested
// at the point mapped into the doc, elsewhere the pointer is on the frame. The view's points come
// back unchanged.
TEST_F(TdimerTest, APointerOutsideTheDocHitsTheFrameOrAHandle) {
    TSL& s = window->master.signal;
    s.reset();
    s.world = s.local = {50000, 50000};
    s.prevWorld = s.prevLocal = {49000, 50000};
    ASSERT_TRUE(doc->hitFromOuterDoc(s));
    EXPECT_EQ(s.hitObject, &dimer());
    EXPECT_EQ(s.hitCode, 596);
    EXPECT_EQ(s.container, doc);
    EXPECT_DOUBLE_EQ(s.world.x, 50000);
    EXPECT_DOUBLE_EQ(s.prevLocal.x, 49000);

    const TcoRect r = dimer().docRect;
    s.reset();
    s.world = s.local = s.prevWorld = s.prevLocal = {r.right + scene->slide.shift.x, r.bottom};
    ASSERT_TRUE(doc->hitFromOuterDoc(s));
    EXPECT_EQ(s.hitObject, &dimer());
    EXPECT_EQ(s.kind, signalKindDimmer);
    EXPECT_NE(s.hitCode, 596);

    // A doc that is not edited in place leaves the signal alone.
    Tfocus plain;
    s.reset();
    EXPECT_FALSE(plain.hitFromOuterDoc(s));
    EXPECT_EQ(s.hitObject, nullptr);
}

TEST_F(TdimerTest, AConnectorStartGoesToTheBackground) {
    TSL& s = window->master.signal;
    s.reset();
    s.kind = 411;
    dimer().u_actOnSignal(s);
    EXPECT_EQ(s.target, doc->placeholder.get());
    EXPECT_EQ(doc->placeholder->mode, Tvac::modeConnectorStart);
}

TEST_F(TdimerTest, TheDocShowsGreysAndHidesItsDimensionObject) {
    EXPECT_TRUE(doc->marks->contains(&dimer()));
    EXPECT_FALSE(doc->dimerShown());  // only while the doc is painted as the slide's picture
    doc->paintingSlide = &scene->slide;
    EXPECT_TRUE(doc->dimerShown());
    doc->highlightDimer(false);
    EXPECT_EQ(dimer().lines->frameColour, TrectDimers::greyedFrameColour);
    doc->highlightDimer(true);
    EXPECT_EQ(dimer().lines->frameColour, TrectDimers::defaultFrameColour);

    // Once its marks are gone its lines are too, and showing it again makes a new one.
    TfocDimer* old = doc->docDimer.get();
    old->clearMarks();
    old->snapshotMarks();
    EXPECT_EQ(old->lines, nullptr);
    doc->showDimer(true);
    EXPECT_NE(doc->docDimer->lines, nullptr);
    EXPECT_FALSE(doc->marks->contains(old));

    window->master.calls.clear();
    TfocDimer* shown = doc->docDimer.get();
    doc->showDimer(false);
    EXPECT_EQ(doc->docDimer, nullptr);
    EXPECT_FALSE(doc->marks->contains(shown));
    EXPECT_EQ(window->master.calls, std::vector<std::string>{"repaint"});
}

TEST_F(TdimerTest, TheLinesAndADragAreDrawnOverTheDoc) {
    doc->placeholder->bgColor = 0xFFFFF0C0;
    TdocScreen view(*doc, TcoRect{-600, 600, 4800, -3000, true}, 180, 120);
    view.paintMarks(*doc);
    const Tpicture lines = pictureOf(view.screen);
    pointer(TSL::paLeftDown, dimBottomRight);
    pointer(TSL::paMove, dimBottomRight, 3000, -2100);
    EXPECT_TRUE(TfocDimer::isHandleSignal(window->master.signal));
    view.paintMarks(*doc);
    EXPECT_EQ(compareWithGolden("docDimension", pictureOf(view.screen), 0), "");
    // Erasing takes the drag's lines away and keeps the dimension lines, which stay on.
    view.eraseMarks(*doc);
    EXPECT_EQ(pictureOf(view.screen).pixels, lines.pixels);
}

}  // namespace trevix::testing
