// Redraw levels, the back history and the split ratios of the doc window.
#include <gtest/gtest.h>

#include "trevix/views/vxBackHistory.h"
#include "trevix/views/vxRedraw.h"
#include "trevix/views/vxSplitRules.h"

namespace trevix {
namespace {

TEST(ViewRedraw, ModesAndLevels) {
    EXPECT_EQ(docDrawMode(true, true, false), 3);
    EXPECT_EQ(docDrawMode(true, true, true), 2);
    EXPECT_EQ(docDrawMode(true, false, false), 2);
    EXPECT_EQ(docDrawMode(false, true, false), 1);
    EXPECT_EQ(docDrawMode(false, true, true), 0);
    // The strongest reason wins.
    EXPECT_EQ(redrawLevel({true, true, true, true, true}), 5);
    EXPECT_EQ(redrawLevel({false, true, true, true, true}), 4);
    EXPECT_EQ(redrawLevel({false, false, true, true, true}), 3);
    EXPECT_EQ(redrawLevel({false, false, false, true, true}), 2);
    EXPECT_EQ(redrawLevel({false, false, false, false, true}), 1);
    EXPECT_EQ(redrawLevel({}), 0);
}

TEST(ViewRedraw, StepsOfARepaint) {
    struct Tcase {
        uint8_t mode, level, scroll;
        bool redraw, marksIn, copy, marks;
    };
    const Tcase cases[] = {
        {2, 2, scrollIdle, false, false, true, false},  // a plain paint copies the buffer
        {2, 2, scrollMarksInBuffer, true, false, true, false},  // old marks in the buffer: redraw first
        {2, 3, scrollIdle, true, false, true, false},
        {2, 1, scrollIdle, false, false, false, false},
        {2, 4, scrollIdle, false, false, false, false},
        {3, 1, scrollIdle, false, false, false, true},  // only the marks changed
        {3, 1, scrollMarksInBuffer, true, false, false, true},
        {3, 5, scrollMoved, true, true, true, false},  // after a scroll the marks go into the buffer
        {3, 3, scrollIdle, true, false, true, true},
        {3, 0, scrollIdle, false, false, false, false},
        {1, 5, scrollIdle, false, false, false, false},
    };
    for (const Tcase& c : cases) {
        const TrepaintSteps s = repaintSteps(c.mode, c.level, c.scroll, true);
        EXPECT_EQ(s.redrawDoc, c.redraw) << int(c.mode) << "/" << int(c.level) << "/" << int(c.scroll);
        EXPECT_EQ(s.marksIntoBuffer, c.marksIn) << int(c.mode) << "/" << int(c.level);
        EXPECT_EQ(s.copyBuffer, c.copy) << int(c.mode) << "/" << int(c.level);
        EXPECT_EQ(s.refreshMarks, c.marks) << int(c.mode) << "/" << int(c.level);
    }
    EXPECT_EQ(nextGeneration(2147483647), 0);
}

TEST(BackHistory, KeepsTheLast200AndCountsEveryAddition) {
    TbackHistory h;
    h.push("");
    h.push("a");
    h.push("a");
    EXPECT_EQ(h.size(), 1u);
    EXPECT_EQ(h.changes(), 1);
    h.clear();
    for (int i = 0; i < 201; ++i) h.push("doc" + std::to_string(i));
    EXPECT_EQ(h.size(), 200u);
    EXPECT_EQ(h.at(0), "doc1");
    EXPECT_EQ(h.top(), "doc200");
    EXPECT_EQ(h.changes(), 202);
    EXPECT_EQ(h.pop(), "doc200");
    EXPECT_EQ(h.top(), "doc199");
    TbackHistory empty;
    EXPECT_EQ(empty.pop(), "");
    EXPECT_EQ(empty.top(), "");
}

TEST(SplitRules, RatiosAndNoteLayouts) {
    EXPECT_DOUBLE_EQ(keptMainRatio(0.97, 0.6), 1.0);  // a collapsed note panel stays collapsed
    EXPECT_DOUBLE_EQ(keptMainRatio(0.97, 0.995), 0.995);
    EXPECT_DOUBLE_EQ(keptMainRatio(0.5, 0.1), 0.2);  // a splitter dragged too far comes back
    EXPECT_DOUBLE_EQ(keptMainRatio(0.5, 0.97), 0.9);
    EXPECT_DOUBLE_EQ(keptMainRatio(0.5, 0.93), 0.93);
    EXPECT_DOUBLE_EQ(clampMainRatio(0.95), 0.9);
    EXPECT_DOUBLE_EQ(fixNoteRatio(0.01), 0.8);
    EXPECT_DOUBLE_EQ(fixNoteRatio(0.5), 0.5);
    EXPECT_DOUBLE_EQ(noteRatioForLayout(noteTextOnly, 0.5), 0);
    EXPECT_DOUBLE_EQ(noteRatioForLayout(noteCanvasOnly, 0.5), 1);
    EXPECT_DOUBLE_EQ(noteRatioForLayout(noteCanvasAndText, 0.1), 0.2);
    EXPECT_EQ(noteButtonCaption(noteLayoutOfRatio(1)), "CN");
    EXPECT_EQ(noteButtonCaption(noteLayoutOfRatio(0)), "TN");
    EXPECT_EQ(noteButtonCaption(noteLayoutOfRatio(0.8)), "TCN");
    EXPECT_EQ(noteButtonCaption(noteLayoutUnset), "");
    EXPECT_TRUE(noteRatioUnchanged(noteCanvasAndText, 0.8, 0.8 + 1.0 / 700));
    EXPECT_FALSE(noteRatioUnchanged(noteLayoutUnset, 0.8, 0.8));
}

// Switching the arrangement: text only and canvas only give both arrangements 0 and 1; with
// canvas and text the arrangement left keeps the splitter's ratio, which the other takes unless
// it has one of its own.
TEST(SplitRules, TheArrangementsKeepTheirNoteRatios) {
    const struct {
        int32_t layout;
        double entering, leavingAfter, enteringAfter;
    } cases[] = {{noteTextOnly, 0.6, 0, 0},
                 {noteCanvasOnly, 0.6, 1, 1},
                 {noteCanvasAndText, 0.6, 0.4, 0.6},
                 {noteCanvasAndText, 0, 0.4, 0.4},
                 {noteCanvasAndText, 1, 0.4, 0.4}};
    for (const auto& c : cases) {
        double leaving = 0.9, entering = c.entering;
        switchNoteRatios(c.layout, 0.4, leaving, entering);
        EXPECT_DOUBLE_EQ(leaving, c.leavingAfter) << c.layout << " " << c.entering;
        EXPECT_DOUBLE_EQ(entering, c.enteringAfter) << c.layout << " " << c.entering;
    }
}

TEST(SplitRules, AStackedWindowGrownByMoreThanAFifthTakesItsSplitAgain) {
    EXPECT_TRUE(resizeReappliesSplit(false, 500, 601));
    EXPECT_FALSE(resizeReappliesSplit(false, 500, 600));
    EXPECT_FALSE(resizeReappliesSplit(true, 500, 900));
    EXPECT_TRUE(resizeReappliesSplit(false, 0, 1));
}

}  // namespace
}  // namespace trevix
