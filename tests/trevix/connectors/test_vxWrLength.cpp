// The length label's value from the doc's coordinate system, the turned label, symbol and tick
// lined up behind the text, their hits, and the connectors' grid level.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"
#include "docHistoryHost.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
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
    Twr* w = stepInDoc(doc);
    measureLengths(doc);
    w->updateLengthLabel();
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
    Twr* w = stepInDoc(doc);
    measureLengths(doc);
    w->updateLengthLabel();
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

// A shown text of width 0 with a turned label asks for the label's width alone, no 200 units.
TEST_F(TwrLength, AnEmptyShownTextAddsNoSpacingToTheLabel) {
    Tfocus doc;
    Twr* w = stepInDoc(doc);
    measureLengths(doc);
    w->updateLengthLabel();
    w->quantity->setShown(true);
    w->quantity->width = 0;
    w->quantity->height = 0;
    w->labelAnchor.kind = 1;
    w->labelAnchor.side = 2;
    w->labelAnchor.flag = 0;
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

class TwrSnap : public ThistoryShapesHome {
protected:
    void SetUp() override {
        ThistoryShapesHome::SetUp();
        installText();
        installConnectors();
    }
};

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
