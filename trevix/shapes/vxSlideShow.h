// Slide shows: a timed action that steps an image's slides while the doc is shown in a window.
//
// The action runs on the timer thread. A step changes the list's current slide under the list's
// lock and asks the view that shows the host doc to repaint; the view draws the current slide
// under the same lock, which sets the list's shown flag. A step waits until the previous slide
// was drawn once, so a show never outruns the window.
//
// The view learns of a show through user message 2 of its window: lParam 0 carries a list of
// show messages to repaint (the view frees the list, not its items), lParam 1 carries the show's
// own message when the show stopped (the view frees it). Both arrive on the GUI thread as queued
// tasks, posted under the timer's lock, so the stop message always comes after the last repaint
// that names it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "trevix/core/vxActions.h"

namespace trevix {

class Tslides;
class TdocView;

// The message of one running show; slides is cleared when the show stops.
class TobjMsg {
public:
    Tslides* slides = nullptr;
};
using TobjMsgList = std::vector<TobjMsg*>;

// Window message number of the show's repaint and stop messages.
constexpr uint32_t slideShowMessage = 0x0400 + 2;

// How show messages reach a view's window. The defaults queue handleSlideShowMessage on the GUI
// thread; the views' toolkit code (and tests) may put their own in place. repaint takes over the
// list; stop answers false when the message could not be posted (it is posted again).
struct TslideShowPost {
    std::function<void(TdocView* view, TobjMsgList* list)> repaint;
    std::function<bool(TdocView* view, TobjMsg* message)> stop;
};
TslideShowPost& slideShowPost();

// The GUI side of message 2: lParam 1 frees the message given; lParam 0 repaints the view for
// the listed messages that still name slides (only while the view is shown and no container
// edit is open) and frees the list.
void handleSlideShowMessage(TdocView* view, void* wParam, int32_t lParam);

class TshowNextSlideAction : public Taction {
public:
    // The show period that marks the action as timed; its due times come from its schedule.
    static constexpr int64_t periodMs = 30;
    // An endless show ends this many seconds after its start.
    static constexpr long double neverEnds = 31557599232.0L;
    static constexpr int64_t cycleLimit = 0x7FFFFFFFFFFFFFF8;

    explicit TshowNextSlideAction(Tslides* slides);
    ~TshowNextSlideAction() override;

    // The show may start: a timed action, at least 2 slides with a total duration above 0, and
    // the image's host doc shown in a window of one of the window slots.
    bool canRun();
    // Sets up the schedule (phase, current slide, cycles) without touching the view.
    void prepareSchedule();
    // prepareSchedule, then takes the view and makes the message; the first timed action also
    // raises the process priority.
    void onStart();
    // Detaches and posts the message, lowers the priority when no timed action is left, and puts
    // the list back on its first slide.
    void finishShow();

    // ---- Taction
    void onRegistered() override { onStart(); }
    void onUnregistered() override { finishShow(); }
    long double dueTime() override;
    void fire() override;

    // The seconds clock of the schedule; tests put a clock of their own here.
    std::function<long double()> clock;

    // ---- fields, in their order
    Tslides* slides = nullptr;
    uint8_t phase = 0;
    uint8_t firstZero = 0;
    long double startTime = -1;
    int64_t cycles = -1;
    long double cycleLength = 0;
    long double slideEnd = 0;
    long double showEnd = 0;
    uint8_t endReached = 0;
    TdocView* view = nullptr;
    TobjMsg* message = nullptr;

private:
    long double now() const;
    // One step forward; false when the show stays where it is.
    bool step();
    void requestRepaint();
    void setPriority(bool high);
};

}  // namespace trevix
