// Controls in a container: dispatch order, keep-in-front, focus and cursor, list bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorx/api/view/testContainer.h"
#include "tests/vorx/scene/logCapture.h"

using namespace vorx;
using vorx::test::TTestContainer;

namespace {

// A rectangle that records the events it sees and answers as told.
class TRecorder : public TUIRectangularControl {
public:
    TRecorder(std::string tag, std::vector<std::string>& log, int32_t l, int32_t b, int32_t w, int32_t h)
        : tag_(std::move(tag)), log_(log) {
        left = l;
        bottom = b;
        width = w;
        height = h;
    }
    bool Press(const TInputEvent&) override {
        log_.push_back(tag_);
        return answer;
    }
    void Update(float, bool& handleInput) override {
        log_.push_back(tag_ + (handleInput ? "+" : "-"));
        if (stopsInput) handleInput = false;
    }

    bool answer = false;
    bool stopsInput = false;

private:
    std::string tag_;
    std::vector<std::string>& log_;
};

const TInputEvent pressAt(float x, float y) { return MouseButtonEvent({{x, y}}, mbLeft, 0); }

TEST(UIContainer, LaterControlGetsThePressFirstAndTheEarlierOneWhenRefused) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder below("below", log, 0, 0, 100, 100), above("above", log, 50, 0, 100, 100);
    container.Controls().InsertBack(&below);
    container.Controls().InsertBack(&above);

    above.answer = true;
    EXPECT_TRUE(container.EventPress(pressAt(60, 10)));
    EXPECT_EQ(log, (std::vector<std::string>{"above"}));

    log.clear();
    above.answer = false;
    below.answer = true;
    EXPECT_TRUE(container.EventPress(pressAt(60, 10)));
    EXPECT_EQ(log, (std::vector<std::string>{"above", "below"}));

    // Nobody takes it: the container's own press event gets it, and without one nobody does.
    log.clear();
    below.answer = false;
    EXPECT_FALSE(container.EventPress(pressAt(60, 10)));
    int containerPresses = 0;
    container.onPress = [&](TUIContainer*, const TInputEvent&) { ++containerPresses; };
    EXPECT_TRUE(container.EventPress(pressAt(60, 10)));
    EXPECT_EQ(containerPresses, 1);
    // A position outside both reaches neither.
    log.clear();
    container.EventPress(pressAt(170, 10));
    EXPECT_TRUE(log.empty());
}

TEST(UIContainer, ChildrenBeforeTheirControlAndForceCaptureFirst) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder parent("parent", log, 0, 0, 100, 100), child("child", log, 10, 10, 20, 20);
    TRecorder capture("capture", log, 150, 0, 10, 10);
    container.Controls().InsertBack(&parent);
    container.Controls().InsertBack(&capture);
    parent.InsertBack(&child);
    container.setForceCaptureControl(&capture);

    container.EventPress(pressAt(15, 15));
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "child", "parent"}));
    // The child sits in its parent's frame: (10, 10) inside the parent at (0, 0).
    EXPECT_EQ(child.ScreenRect(), rectangle(10, 10, 20, 20));

    // Update: the shared handle-input flag goes to controls under the pointer; one that clears it
    // stops those below from handling input.
    log.clear();
    container.mouse = {{15, 15}};
    child.stopsInput = true;
    container.EventUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"capture+", "child+", "parent-"}));
}

TEST(UIContainer, FullSizeControlTakesPointsAFractionOutside) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder full("full", log, 0, 0, 0, 0), small("small", log, 0, 0, 50, 50);
    full.setFullSize(true);
    container.Controls().InsertBack(&full);
    container.Controls().InsertBack(&small);
    for (TVector2Single p : {TVector2Single{{-0.5f, 50}}, TVector2Single{{200.3f, 99.9f}}, TVector2Single{{199, 100.4f}}})
        EXPECT_TRUE(full.TakesPointAt(p)) << p[0] << " " << p[1];
    EXPECT_FALSE(small.TakesPointAt({{-0.5f, 10}}));
    full.takesEvents = false;
    EXPECT_FALSE(full.TakesPointAt({{10, 10}}));
    // Without a GL context the container size is unknown and the full-size rule does not apply.
    full.takesEvents = true;
    container.glReady = false;
    EXPECT_FALSE(full.TakesPointAt({{-0.5f, 50}}));
}

TEST(UIContainer, KeepInFrontStaysOnTopOfLaterInserts) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder front("front", log, 0, 0, 100, 100), a("a", log, 0, 0, 100, 100), b("b", log, 0, 0, 100, 100);
    front.keepInFront = true;
    container.Controls().InsertBack(&front);
    container.Controls().InsertBack(&a);
    container.Controls().InsertControl(99, &b);  // held to the end, then below the front control
    ASSERT_EQ(container.Controls().count(), 3);
    EXPECT_EQ(container.Controls()[2], &front);
    container.EventPress(pressAt(5, 5));
    EXPECT_EQ(log.front(), "front");
}

TEST(UIContainer, FocusAndCursorFollowThePointer) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder below("below", log, 0, 0, 100, 100), above("above", log, 0, 0, 100, 100);
    below.setCursor(mcHand);
    above.setCursor(mcWait);
    container.Controls().InsertBack(&below);
    container.Controls().InsertBack(&above);
    container.mouse = {{10, 10}};
    container.RefreshFocus();
    EXPECT_TRUE(above.focused);
    EXPECT_FALSE(below.focused);  // only the first control of a level joins
    EXPECT_EQ(container.cursor, mcWait);

    // Removing the focused control unfocuses it; the cursor falls back to the next one's.
    container.Controls().remove(&above);
    EXPECT_FALSE(above.focused);
    EXPECT_TRUE(below.focused);
    EXPECT_EQ(container.cursor, mcHand);
    EXPECT_EQ(above.container(), nullptr);

    // A control under the pointer with cursor 2 hides the pointer, only while hiding is allowed.
    TRecorder hider("hider", log, 0, 0, 20, 20);
    below.InsertBack(&hider);
    hider.setCursor(mcForceNone);
    EXPECT_EQ(container.cursor, mcForceNone);
    container.mayHide = false;
    container.RefreshFocus();
    EXPECT_EQ(container.cursor, mcDefault);
    container.mouse = {{50, 50}};
    container.mayHide = true;
    container.RefreshFocus();
    EXPECT_EQ(container.cursor, mcHand);

    // Nothing under the pointer: the default cursor.
    container.mouse = {{150, 50}};
    container.RefreshFocus();
    EXPECT_TRUE(container.Focus().empty());
    EXPECT_EQ(container.cursor, mcDefault);
}

TEST(UIContainer, FreedControlsLeaveTheirListsAndFocus) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder parent("parent", log, 0, 0, 100, 100);
    container.Controls().InsertBack(&parent);
    container.mouse = {{10, 10}};
    {
        TRecorder child("child", log, 0, 0, 50, 50);
        parent.InsertBack(&child);
        EXPECT_EQ(child.container(), &container);
        EXPECT_TRUE(child.glReady);  // registered with a ready container
        container.RefreshFocus();
        EXPECT_TRUE(child.focused);
        container.setForceCaptureControl(&child);
    }
    EXPECT_EQ(parent.ControlsCount(), 0);
    EXPECT_EQ(container.ForceCaptureControl(), nullptr);
    ASSERT_EQ(container.Focus().size(), 1u);
    EXPECT_EQ(container.Focus()[0], &parent);
    EXPECT_EQ(container.EventPress(pressAt(10, 10)), false);
}

TEST(UIContainer, AControlInTwoListsIsLoggedAndAccepted) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder parent("parent", log, 0, 0, 100, 100), c("c", log, 0, 0, 10, 10);
    c.setName("Slider1");
    container.Controls().InsertBack(&parent);
    container.Controls().InsertBack(&c);
    LogCapture capture;
    parent.InsertBack(&c);
    EXPECT_NE(capture.text().find("Item in multiple lists: Slider1 (TUIRectangularControl)"), std::string::npos);
    EXPECT_EQ(c.parent(), &parent);
    parent.RemoveControl(&c);
    container.Controls().remove(&c);

    try {
        container.Controls().notify(&c, 7);
        FAIL() << "no exception";
    } catch (const EInternalError& e) {
        EXPECT_NE(std::string(e.what()).find("NotifyAction unknown"), std::string::npos);
    }
}

TEST(UIContainer, OpenAndCloseReachEveryControl) {
    TTestContainer container;
    container.glReady = false;
    std::vector<std::string> log;
    TRecorder a("a", log, 0, 0, 10, 10), b("b", log, 0, 0, 10, 10);
    container.Controls().InsertBack(&a);
    a.InsertBack(&b);
    EXPECT_FALSE(a.glReady);
    container.glReady = true;
    container.EventOpen(2);
    EXPECT_TRUE(a.glReady && b.glReady);
    container.EventClose(2);
    EXPECT_FALSE(a.glReady || b.glReady);
}

TEST(TouchList, FingersAreFoundSetAndRemoved) {
    TTouchList touches;
    touches.setFingerPosition(3, {{1, 2}});
    touches.setFingerPosition(5, {{3, 4}});
    touches.setFingerPosition(3, {{7, 8}});
    EXPECT_EQ(touches.count(), 2);
    EXPECT_EQ(touches.findFingerIndex(5), 1);
    EXPECT_EQ(touches.item(0).position, (TVector2Single{{7, 8}}));
    touches.removeFingerIndex(3);
    EXPECT_EQ(touches.findFingerIndex(3), -1);
    EXPECT_EQ(touches.item(0).fingerIndex, 5);
}

TEST(UIControl, AnchorsPlaceAControlOnItsParentsSides) {
    TTestContainer container;
    std::vector<std::string> log;
    TRecorder parent("parent", log, 20, 10, 100, 50), child("child", log, 0, 0, 10, 10);
    container.Controls().InsertBack(&parent);
    parent.InsertBack(&child);
    child.horizontalAnchor = {true, TAlignSide::high, TAlignSide::high, -5};
    child.verticalAnchor = {true, TAlignSide::middle, TAlignSide::middle, 0};
    // The right edge 5 pixels inside the parent's right edge, centred vertically.
    EXPECT_EQ(child.ScreenRect(), rectangle(20 + 100 - 5 - 10, 10 + 20, 10, 10));
    container.UIScale = 2;
    EXPECT_EQ(child.ScreenRect(), rectangle(40 + 200 - 10 - 20, 20 + 40, 20, 20));
    child.scaledByUIScale = false;
    EXPECT_EQ(child.Rect(), rectangle(0, 0, 10, 10));
}

TEST(UIContainer, TooltipShowsAfterThePointerRestsAndHidesWhenItMoves) {
    struct TTipControl : TUIRectangularControl {
        bool HasTooltip() override { return true; }
    } tip;
    tip.setFullSize(true);
    TTestContainer container;
    container.Controls().InsertBack(&tip);
    container.mouse = {{50, 50}};
    container.RefreshFocus();
    container.frameSeconds = 0.25f;
    for (int i = 0; i < 5; ++i) container.EventUpdate();  // the rest starts at the first: 1 s, not more
    EXPECT_FALSE(container.tooltipVisible);
    container.mouse = {{55, 52}};  // within 10 pixels of the rest position
    container.EventUpdate();
    EXPECT_TRUE(container.tooltipVisible);
    container.mouse = {{70, 50}};
    container.EventUpdate();
    EXPECT_FALSE(container.tooltipVisible);
}

}  // namespace
