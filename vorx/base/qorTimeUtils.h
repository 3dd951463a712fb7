// The engine's sense of time: tick counts, the fine timer, the frames-per-second measure that the
// window drives, date and time texts, and the progress of long operations.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "vorx/base/qorExceptions.h"

namespace vorx {

// ---- timers ------------------------------------------------------------------------------------

// Milliseconds since the system started.
uint64_t tickCount64();
using TProcessTimerResult = uint64_t;
TProcessTimerResult processTimerNow();
// (a - b) milliseconds, taken as an unsigned 32-bit difference, in seconds.
double processTimerSeconds(TProcessTimerResult a, TProcessTimerResult b);

// The fine timer: a count of timerFrequency() ticks a second.
using TTimerResult = int64_t;
TTimerResult timerNow();
int64_t timerFrequency();
// (a - b) in seconds.
double timerSeconds(TTimerResult a, TTimerResult b);

// Replaces the source of timerNow (nullptr restores the system's clock) and returns the previous
// one: tests and replays drive the engine's time through it.
using TTimerSource = TTimerResult (*)();
TTimerSource setTimerSource(TTimerSource source);

// ---- date and time texts -------------------------------------------------------------------------

using TDateTime = std::chrono::system_clock::time_point;
std::string dateStr(TDateTime t);  // "2024-05-01"
std::string longTimeStr(TDateTime t);  // "12:00:00"
std::string dateTimeToAtStr(TDateTime t);  // "2024-05-01 at 12:00:00"

// ---- frames per second ---------------------------------------------------------------------------

// Raised by one at every _updateBegin of any TFramesPerSecond: tells frames apart.
int64_t frameId();

class TFramesPerSecond {
public:
    TFramesPerSecond();

    // Frames per second of pure rendering time and of wall-clock time, measured about once a second.
    double onlyRenderFps() const { return onlyRenderFps_; }
    double realFps() const { return realFps_; }
    // The time between the last two updates.
    double secondsPassed() const { return secondsPassed_; }
    // Above 0: the limit of secondsPassed (a stalled frame does not make animations jump).
    double maxSensibleSecondsPassed = 0.5;

    void _renderBegin();
    void _renderEnd();
    void _updateBegin();
    // The next _updateBegin reports 0 (a fresh start of the time measure).
    void zeroNextSecondsPassed() { zeroNextSecondsPassed_ = true; }

private:
    double onlyRenderFps_ = 30;
    double realFps_ = 30;
    double secondsPassed_ = static_cast<float>(1.0 / 30);
    bool zeroNextSecondsPassed_ = true;
    TTimerResult lastUpdate_ = 0;
    TTimerResult lastMeasure_ = 0;
    TTimerResult renderStart_ = 0;
    int64_t framesSinceMeasure_ = 0;
    int64_t renderTicksSinceMeasure_ = 0;
};

// ---- progress ----------------------------------------------------------------------------------

class TProgress;

// How a progress shows itself.
class TProgressUserInterface {
public:
    virtual ~TProgressUserInterface() = default;
    virtual void init(TProgress& progress) = 0;
    virtual void update(TProgress& progress) = 0;
    virtual void fini(TProgress& progress) = 0;
};

class TProgressNullInterface : public TProgressUserInterface {
public:
    void init(TProgress&) override {}
    void update(TProgress&) override {}
    void fini(TProgress&) override {}
};

// The progress of one long operation: init, step as the work goes, fini.
class TProgress {
public:
    TProgressUserInterface* userInterface = nullptr;
    // The interface is updated when the position moved by more than 1/updatePart of max and
    // more than updateDelay seconds passed since the last update.
    uint32_t updatePart = 100;
    double updateDelay = 0.25;

    uint32_t max() const { return max_; }
    uint32_t position() const { return position_; }
    const std::string& title() const { return title_; }
    bool active() const { return active_; }

    // Starts a run ("PiActive2" when one is active, "PuInit0" without an interface). A max of 0
    // is taken as 1 and the run shows as complete at once. With delayUserInterface the interface
    // is shown only once updateDelay seconds have passed.
    void init(uint32_t max, const std::string& title, bool delayUserInterface = false);
    void step(uint32_t n = 1);
    // Ends the run ("PfActive0" when none is active).
    void fini();

private:
    uint32_t max_ = 0;
    uint32_t position_ = 0;
    uint32_t lastUpdatePosition_ = 0;
    std::string title_;
    TTimerResult lastUpdateTime_ = 0;
    bool userInterfaceDelayed_ = false;
    bool active_ = false;
};

// The module's progress, with the null interface attached.
TProgress& progress();

}  // namespace vorx
