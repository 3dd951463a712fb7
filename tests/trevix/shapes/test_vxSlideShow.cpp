// Slide shows on a test clock: the action's schedule is driven as the timer service drives it
// (due time, then firing when it is due), and the view's drawing is played by the test.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxSlideShow.h"

namespace trevix::testing {

namespace {

class TslideShowClock : public ::testing::Test {
protected:
    void SetUp() override {
        saved = slideShowPost();
        slideShowPost().repaint = [this](TdocView*, TobjMsgList* list) {
            ++repaints;
            if (viewDraws) slides.shownFlag = 1;
            shown.emplace_back(t, slides.current);
            delete list;
        };
        slideShowPost().stop = [this](TdocView* view, TobjMsg* m) {
            stopped.push_back(m);
            EXPECT_EQ(m->slides, nullptr);
            handleSlideShowMessage(view, m, 1);
            return true;
        };
    }
    void TearDown() override {
        action.reset();
        slideShowPost() = saved;
    }

    void makeSlides(std::vector<long double> durations, long double wait, double repeat, uint8_t phaseFlags) {
        action.reset();
        for (long double d : durations) {
            auto s = std::make_unique<Tslide>();
            s->duration = d;
            slides.add(std::move(s));
        }
        slides.waitTime = wait;
        slides.repeatCount = repeat;
        slides.phaseFlags = phaseFlags;
        action = std::make_unique<TshowNextSlideAction>(&slides);
        action->clock = [this] { return t; };
        action->onStart();
    }

    // Runs the timer until the clock passes the end; the current slide at each whole second from
    // the start (index 0 is the start).
    std::vector<int32_t> runUntil(long double end) {
        std::vector<int32_t> perSecond{slides.current};
        const long double t0 = t;
        for (int32_t guard = 0; guard < 100000; ++guard) {
            const long double due = action->dueTime();
            if (due > end) break;
            while (t0 + perSecond.size() < due) perSecond.push_back(slides.current);
            t = std::max(t, due);
            action->fire();
        }
        while (t0 + perSecond.size() <= end) perSecond.push_back(slides.current);
        t = end;
        return perSecond;
    }

    TslideShowPost saved;
    Tslides slides;
    std::unique_ptr<TshowNextSlideAction> action;
    long double t = 1000;
    bool viewDraws = true;
    int32_t repaints = 0;
    std::vector<std::pair<long double, int32_t>> shown;
    std::vector<TobjMsg*> stopped;
};

}  // namespace

TEST_F(TslideShowClock, TwoSlidesOnceThenTheEndPhase) {
    struct Case {
        uint8_t phaseFlags;
        int32_t atEnd;  // the slide shown in the end phase
    };
    for (const Case c : {Case{0, -1}, Case{2, 1}}) {
        SCOPED_TRACE(int(c.phaseFlags));
        slides.slides.clear();
        shown.clear();
        t = 1000;
        makeSlides({1, 1}, 0, 1, c.phaseFlags);
        EXPECT_EQ(runUntil(1010), (std::vector<int32_t>{0, 1, c.atEnd, c.atEnd, c.atEnd, c.atEnd, c.atEnd, c.atEnd,
                                                         c.atEnd, c.atEnd, c.atEnd}));
        EXPECT_EQ(action->phase, 2);
        // The end phase idles a day ahead.
        EXPECT_EQ(action->dueTime(), t + 86400);
    }
}

TEST_F(TslideShowClock, TheWaitingPhaseShowsTheFirstSlideOnlyWhenAsked) {
    makeSlides({1, 1}, 2, -1, 1);
    // Slide 0 is shown during the wait and goes on for its own second after it.
    EXPECT_EQ(runUntil(1005), (std::vector<int32_t>{0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(shown.front(), std::make_pair(1003.0L, 1));

    slides.slides.clear();
    t = 1000;
    makeSlides({1, 1}, 2, -1, 0);
    // Nothing during the wait; slide 0 comes when it ends.
    EXPECT_EQ(runUntil(1005), (std::vector<int32_t>{-1, -1, 0, 1, 0, 1}));
}

TEST_F(TslideShowClock, AnEndlessShowNeverEndsAndSkipsSlidesWithoutDuration) {
    makeSlides({1, 0, 0.5L}, 0, -1, 0);
    runUntil(1000 + 3000);
    EXPECT_EQ(action->phase, 1);
    EXPECT_EQ(action->cycles, 2000);
    for (const auto& [when, current] : shown) ASSERT_NE(current, 1) << double(when);
    EXPECT_EQ(repaints, 4000);
}

TEST_F(TslideShowClock, AShowWaitsUntilTheViewDrewTheSlide) {
    viewDraws = false;
    makeSlides({1, 1, 1}, 0, -1, 0);
    runUntil(1001);
    EXPECT_EQ(slides.current, 1);
    // The view has not drawn slide 1: firings change nothing and request no repaint.
    for (int32_t i = 0; i < 5; ++i) {
        t += 1;
        action->fire();
    }
    EXPECT_EQ(slides.current, 1);
    EXPECT_EQ(repaints, 1);
    // Once drawn, the next firing goes on (the schedule stayed behind, so it fires at once).
    slides.shownFlag = 1;
    EXPECT_LE(action->dueTime(), t);
    action->fire();
    EXPECT_EQ(slides.current, 2);
}

TEST_F(TslideShowClock, AShowWithoutAnotherSlideStaysWithoutRepaint) {
    makeSlides({1, 0}, 0, -1, 0);
    runUntil(1004);
    EXPECT_EQ(slides.current, 0);
    EXPECT_EQ(repaints, 0);
}

TEST_F(TslideShowClock, StoppingPostsTheMessageOnceAndRewinds) {
    makeSlides({1, 1}, 0, -1, 0);
    runUntil(1001);
    EXPECT_EQ(slides.current, 1);
    action->finishShow();
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(slides.current, 0);
    EXPECT_EQ(action->message, nullptr);
    // A second stop (and the action's end) has nothing left to post.
    action->finishShow();
    action.reset();
    EXPECT_EQ(stopped.size(), 1u);
}

TEST(TslideShow, AShowNeedsTwoSlidesWithTimeAndAWindow) {
    struct Case {
        std::vector<long double> durations;
    };
    for (const Case& c : {Case{{}}, Case{{5}}, Case{{0, 0}}, Case{{1, 1}}}) {
        Tslides slides;
        for (long double d : c.durations) {
            slides.add(std::make_unique<Tslide>());
            slides.slides.back()->duration = d;
        }
        // Without an image in a shown doc no show can run, whatever its slides.
        EXPECT_FALSE(TshowNextSlideAction(&slides).canRun());
    }
}

}  // namespace trevix::testing
