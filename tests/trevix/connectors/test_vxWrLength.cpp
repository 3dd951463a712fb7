// The length label's value from the doc's coordinate system, the turned label, symbol and tick
// lined up behind the text, their hits, and the connectors' grid level.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "connectorsHistoryHome.h"
#include "dibCanvas.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix::testing {

namespace {

using TwrLength = TwrParts;

// The doc measures lengths: its x and y axes in centimetres make the pair in use.
void measureLengths(Tfocus& doc) {
    doc.ensureAxis(1);
    doc.ensureAxis(2);
    dynamic_cast<TcartCs&>(*doc.coordSystem).select(TcartCs::typeLength, TcartCs::typeLength);
}

// A step connector in the doc from (0, 0) to (4500, 6000) round a corner: its route is 10500
// units long, the straight distance 7500 units (5 cm).
Twr* stepInDoc(Tfocus& doc) {
    auto* w = new Twr();
    w->routing = 1;
    for (const TcoP& p : {TcoP{0, 0}, TcoP{4500, 0}, TcoP{4500, 6000}}) w->points->add(p.x, p.y);
    doc.addObject(w);
    w->lengthLabel = std::make_unique<TQLabelAtL>(w);
    w->setLengthLabelTurned();
    w->initLengthLabelFormat();
    return w;
}

// That connector in a doc that measures lengths, its label showing the length.
Twr* measuredStepInDoc(Tfocus& doc) {
    Twr* w = stepInDoc(doc);
    measureLengths(doc);
    w->updateLengthLabel();
    return w;
}

// A doc shown in a view whose font controls record the text they were shown.
class TwrControlsView : public TblankView, public TwindowControls {
public:
    const TtextPart* fontOf = nullptr;
    void setPanelFont(const TvxFont&) override {}
    void showTextFont(const TtextPart& text) override { fontOf = &text; }
    void showTickButton(bool) override {}
    bool stepFontSize(TSL&, bool) override { return false; }
    void showInfoLabel(Tcolor32, const std::u16string&) override {}
};

class TwrViewedDoc : public Tfocus {
public:
    mutable TwrControlsView view;
    TdocView* docView(bool) const override { return &view; }
};

// A box part of a given size standing on its baseline, as a symbol or a tick does.
class TboxOnBase : public TboxPart {
public:
    TboxOnBase(double w, double h) {
        width = w;
        height = h;
    }
    void setPosAtBase(double x, double baseY) override {
        left = x;
        top = baseY + height;
    }
    std::unique_ptr<TobjPart> clonePart(TObject*) const override { return std::make_unique<TboxOnBase>(width, height); }
    void readPart(TvxFile&) override {}
    void writePart(TvxFile&) const override {}
};

}  // namespace

TEST_F(TwrLength, TheLabelShowsTheStraightDistanceOrAQuestionMark) {
    Tfocus doc;
    Twr* w = stepInDoc(doc);
    w->updateLengthLabel();
    EXPECT_EQ(w->lengthLabel->quantity->plainText(), u"?") << "no coordinate system measures lengths";

    measureLengths(doc);
    w->updateLengthLabel();
    EXPECT_EQ(w->lengthLabel->quantity->plainText(), u"5.00 cm") << "straight, not along the route";
    // Moving an end follows on the next update; the text keeps the label's format.
    w->points->setXY(2, 4500, -6000);
    w->updateLengthLabel();
    EXPECT_EQ(w->lengthLabel->quantity->plainText(), u"5.00 cm");
    w->points->setXY(2, 0, 0);
    w->updateLengthLabel();
    EXPECT_EQ(w->lengthLabel->quantity->plainText(), u"0.00 cm");
    // Without the coordinate system the value stays as it was measured last.
    doc.coordSystem.reset();
    w->points->setXY(2, 4500, 6000);
    w->updateLengthLabel();
    EXPECT_EQ(w->lengthLabel->quantity->plainText(), u"0.00 cm");
}

// Behind a hidden text the turned label stands at the text box's left with its bottom on the box's
// bottom; the symbol follows 100 units after the label and the tick 50 units after the symbol. The
// placement box holds the label and the tallest part, and the symbol takes the click before the
// line.
TEST_F(TwrLength, LabelSymbolAndTickStandInARowBehindTheText) {
    Tfocus doc;
    Twr* w = measuredStepInDoc(doc);
    w->quantity->setShown(false);
    w->quantity->left = 1000;
    w->quantity->top = 3000;
    w->quantity->width = 0;
    w->quantity->height = 0;
    w->symbol = std::make_unique<TboxOnBase>(300, 1000);
    w->tick = std::make_unique<TboxOnBase>(200, 100);
    ASSERT_TRUE(w->hasSymbolOrTick());
    const double labelW = w->lengthLabel->width(), labelH = w->lengthLabel->height();
    ASSERT_GT(labelW, 0);
    EXPECT_DOUBLE_EQ(w->symbolTickWidth(), 500 + 100 + labelW);

    w->placeSymbolAndTick(false);
    const TcoRect label = w->lengthLabel->boundsRect();
    EXPECT_DOUBLE_EQ(label.left, 1000);
    EXPECT_NEAR(label.bottom, 3000, 1e-9);
    EXPECT_DOUBLE_EQ(w->symbolBox()->left, 1000 + labelW + 100);
    EXPECT_DOUBLE_EQ(w->tickBox()->left, 1000 + labelW + 100 + 300 + 50);

    // Hidden text: the request's width is the label's alone, its height the tallest part.
    w->labelAnchor.side = 0;
    w->labelAnchor.flag = 0;
    w->placeText();
    EXPECT_LT(labelH, 1000) << "the symbol is the tallest part";
    // Beside the vertical longest segment the requested box is 1000 units tall; the text box
    // stands at its bottom, 500 units below the segment's middle (3000).
    EXPECT_NEAR(w->quantity->bottom(), 3000 - 500, 1e-9);

    // The symbol, turned with the text (angle 0 here), takes a click before the line.
    w->dirty = true;
    w->recalc();
    TSL signal(nullptr);
    const TcoRect s = w->symbolBox()->boundsRect();
    signal.world = signal.local = TcoP{(s.left + s.right) / 2, (s.top + s.bottom) / 2};
    ASSERT_TRUE(w->hitParts(signal));
    EXPECT_EQ(signal.hitCode, Twr::hitSymbolCode);
    // The box holds the parts.
    EXPECT_LE(w->left, s.left);
    EXPECT_GE(w->left + w->width, w->tickBox()->right());
}

// The highlight frames the label; beside a shown text it takes the height of the text's last line.
// Erasing restores the frame grown by 75 units (turned label) or 100 units (a label in its own place).
TEST_F(TwrLength, TheLabelHighlightFramesTheLabelOrTheTextsLastLine) {
    Tfocus doc;
    Twr* w = measuredStepInDoc(doc);
    w->quantity->setShown(false);
    const TcoRect label = w->lengthLabel->boundsRect();
    const TcoRect box = w->lengthLabelBox();
    EXPECT_EQ(std::vector<double>({box.left, box.top, box.right, box.bottom}),
              std::vector<double>({label.left, label.top, label.right, label.bottom}));
    TcoRect area = w->lengthLabelHighlightArea();
    EXPECT_EQ(std::vector<double>({area.left, area.top, area.right, area.bottom}),
              std::vector<double>({label.left - 75, label.top + 75, label.right + 75, label.bottom - 75}));
    w->lengthLabel->anchor.kind = 1;
    area = w->lengthLabelHighlightArea();
    EXPECT_EQ(std::vector<double>({area.left, area.top, area.right, area.bottom}),
              std::vector<double>({label.left - 100, label.top + 100, label.right + 100, label.bottom - 100}));

    auto& q = dynamic_cast<TvxQ&>(*w->quantity);
    q.setWideText(u"Flow", nullptr);
    ASSERT_GT(q.richText->lineCount(), 0);
    q.setShown(true);
    // The text box's bottom at 2200; its last line 400 units tall, 600 above that bottom.
    q.top = 3000;
    q.height = 800;
    TQLine* last = q.richText->line(q.richText->lineCount() - 1);
    last->top = 600;
    last->height = 400;
    const TcoRect beside = w->lengthLabelBox();
    EXPECT_EQ(std::vector<double>({beside.left, beside.top, beside.right, beside.bottom}),
              std::vector<double>({label.left, 2800, label.right, 2400}));
    q.setShown(false);
    EXPECT_DOUBLE_EQ(w->lengthLabelBox().top, label.top) << "a hidden text does not count";
    w->lengthLabel.reset();
    EXPECT_FALSE(w->lengthLabelBox().valid);
}

// Releasing a press on the label selects it: its highlight is switched on and drawn in blue around
// the label; erasing gives back what lay beneath.
TEST_F(TwrLength, ASelectedLabelShowsItsHighlightUntilTheMarksAreReset) {
    TwrViewedDoc doc;
    Twr* w = measuredStepInDoc(doc);
    w->dirty = true;
    w->recalc();
    w->setMode(Twr::modeLabelPressed);
    TSL up(nullptr);
    up.pointerAction = TSL::paLeftUp;
    w->u_actOnSignal(up);
    EXPECT_EQ(w->mode, Twr::modeLabelSelected);
    ASSERT_TRUE(w->markOn(Twr::markLengthLabel));
    EXPECT_EQ(doc.view.fontOf, w->lengthLabel->quantity.get()) << "the font controls show the label's font";

    // The label stands turned along the vertical segment: the canvas shows the area around it.
    TcoRect area;
    {
        T2AT at;
        w->u_localize_AT(at, TlocalizePurpose{457});
        at.transformBounds(w->lengthLabelHighlightArea(), area);
    }
    const TcoRect view = coRectInflated(area, 500);
    const auto showing = [&](TdibCanvas& c) {
        c.dib.mapWorldRect(view, 200, 200);
        c.dib.clear(0xFFFFFFFF);
    };
    TdibCanvas buffer(200, 200), screen(200, 200);
    showing(buffer);
    showing(screen);
    screen.dib.bufferCanvas = &buffer.dib;
    const TcurrentCanvasScope scope(&screen.dib);
    const auto bluePixels = [&] {
        int32_t n = 0;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 200; ++x) n += screen.at(x, y) == 0xFF0000FFu ? 1 : 0;
        return n;
    };
    w->drawMarks(true);
    EXPECT_GT(bluePixels(), 40) << "the frame around the label";
    w->resetMarks();
    w->eraseMarks(true);
    EXPECT_EQ(bluePixels(), 0);
    w->drawMarks(true);
    EXPECT_EQ(bluePixels(), 0) << "switched off with the other marks";
}

// A linked connector in a doc that shows link handles draws its handle behind the text and the
// length label, turned with them, and a click there hits the band (520) before the label.
TEST_F(TwrLength, TheLinkHandleTurnsWithTheTextAndTakesClicks) {
    Tfocus doc;
    doc.viewCfg->switches = 0x1 | 0x4;
    Twr* w = measuredStepInDoc(doc);
    auto& q = dynamic_cast<TvxQ&>(*w->quantity);
    q.setWideText(u"Flow", nullptr);
    q.setShown(true);
    // The text on the vertical segment, turned a quarter turn.
    w->labelAnchor.kind = 9;
    auto link = std::make_unique<TtestLink>();
    link->target = "ANOTHERDOC";
    w->linkPart = std::move(link);
    w->dirty = true;
    w->recalc();
    ASSERT_NEAR(w->labelAnchor.offset, std::numbers::pi / 2, 1e-9);

    TdibCanvas canvas(200, 200);
    canvas.dib.mapWorldRect(TcoRect{-2000, 8000, 8000, -2000, true}, 200, 200);
    canvas.dib.clear(0xFFFFFFFF);
    w->drawBody(canvas.dib);
    ASSERT_TRUE(w->handleBox.valid);
    const TcoRect band = w->handleBox;
    EXPECT_GT(band.left, w->lengthLabel->boundsRect().right) << "behind the label";
    T2AT at;
    w->u_localize_AT(at, TlocalizePurpose{457});
    const TcoP centre = at.transformPoint(TcoP{(band.left + band.right) / 2, (band.top + band.bottom) / 2});
    int32_t px = 0, py = 0;
    canvas.dib.worldToDevice(centre.x, centre.y, px, py);
    EXPECT_EQ(canvas.at(px, py), 0xFF0000CDu);

    TSL signal(nullptr);
    signal.world = signal.local = centre;
    ASSERT_TRUE(w->hitParts(signal));
    EXPECT_EQ(signal.hitCode, 520);
    // Unturned, the same point lies beside the band.
    const TcoP flat{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
    if (std::hypot(flat.x - centre.x, flat.y - centre.y) > 500) {
        signal.world = signal.local = flat;
        signal.hitCode = TSL::noHit;
        w->hitParts(signal);
        EXPECT_NE(signal.hitCode, 520);
    }
    doc.viewCfg->switches = 0x1;
    canvas.dib.clear(0xFFFFFFFF);
    w->drawBody(canvas.dib);
    EXPECT_NE(canvas.at(px, py), 0xFF0000CDu) << "link handles hidden";
}

// A shown text of width 0 with a turned label asks for the label's width alone, no 200 units.
TEST_F(TwrLength, AnEmptyShownTextAddsNoSpacingToTheLabel) {
    Tfocus doc;
    Twr* w = measuredStepInDoc(doc);
    showTextOnTheLine(*w, 0, 0, 0);
    w->placeText();
    ASSERT_TRUE(w->hasTextGap());
    // The longest segment is the second, from (4500, 0) to (4500, 6000); the box stays
    // horizontal, so the gap is as long as the box is tall, plus the clearance.
    EXPECT_NEAR(w->gapEnd.y - w->gapStart.y, w->lengthLabel->height() + w->textClearance(), 1e-9);
    EXPECT_NEAR(w->quantity->left, 4500 - w->lengthLabel->width() / 2, 1e-9) << "no spacing for the empty text";
    w->quantity->width = 600;
    w->placeText();
    EXPECT_NEAR(w->quantity->left, 4500 - (600 + 200 + w->lengthLabel->width()) / 2, 1e-9);
}

using TwrSnap = TwrHistoryHome;

// Connectors snap on the level of knots and connectors, the same step on both axes.
TEST_F(TwrSnap, ConnectorsSnapOnTheKnotAndConnectorGrid) {
    Twr w;
    vx->snapXGridPx = 5;
    vx->snapKnotPx = 0;
    EXPECT_DOUBLE_EQ(w.snapPoint({1234, -77}).x, 1234) << "level 0 leaves the point";
    vx->snapKnotPx = 2;
    const TcoP s = w.snapPoint({1234, -77});
    EXPECT_DOUBLE_EQ(s.x, 1200);
    EXPECT_DOUBLE_EQ(s.y, 0);
}

}  // namespace trevix::testing
