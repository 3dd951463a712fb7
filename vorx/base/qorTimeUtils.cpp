#include "vorx/base/qorTimeUtils.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

#include "vorx/base/qorModule.h"

namespace vorx {

// ---- timers ------------------------------------------------------------------------------------

uint64_t tickCount64() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

TProcessTimerResult processTimerNow() { return tickCount64(); }

double processTimerSeconds(TProcessTimerResult a, TProcessTimerResult b) {
    return static_cast<uint32_t>(a - b) / 1000.0;
}

namespace {

TTimerResult systemTimerNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<TTimerResult>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

TTimerSource timerSource = &systemTimerNow;

}  // namespace

TTimerResult timerNow() { return timerSource(); }
int64_t timerFrequency() { return 1000000000; }
double timerSeconds(TTimerResult a, TTimerResult b) { return static_cast<double>(a - b) / timerFrequency(); }

TTimerSource setTimerSource(TTimerSource source) {
    const TTimerSource previous = timerSource;
    timerSource = source ? source : &systemTimerNow;
    return previous;
}

// ---- date and time texts -------------------------------------------------------------------------

namespace {

std::tm localTime(TDateTime t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

std::string dateStr(TDateTime t) {
    const std::tm tm = localTime(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

std::string longTimeStr(TDateTime t) {
    const std::tm tm = localTime(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string dateTimeToAtStr(TDateTime t) { return dateStr(t) + " at " + longTimeStr(t); }

// ---- frames per second ---------------------------------------------------------------------------

namespace {
int64_t frameCounter = 0;
}

int64_t frameId() { return frameCounter; }

TFramesPerSecond::TFramesPerSecond() { zeroNextSecondsPassed(); }

void TFramesPerSecond::_renderBegin() { renderStart_ = timerNow(); }

void TFramesPerSecond::_renderEnd() {
    const TTimerResult now = timerNow();
    ++framesSinceMeasure_;
    renderTicksSinceMeasure_ += now - renderStart_;
    const double sinceMeasure = timerSeconds(now, lastMeasure_);
    if (sinceMeasure >= 1) {
        realFps_ = framesSinceMeasure_ / sinceMeasure;
        onlyRenderFps_ = renderTicksSinceMeasure_ > 0
            ? static_cast<double>(timerFrequency()) * framesSinceMeasure_ / renderTicksSinceMeasure_
            : 0;
        lastMeasure_ = now;
        framesSinceMeasure_ = 0;
        renderTicksSinceMeasure_ = 0;
    }
}

void TFramesPerSecond::_updateBegin() {
    const TTimerResult now = timerNow();
    if (zeroNextSecondsPassed_) {
        secondsPassed_ = 0;
        zeroNextSecondsPassed_ = false;
    } else {
        secondsPassed_ = timerSeconds(now, lastUpdate_);
        if (maxSensibleSecondsPassed > 0) secondsPassed_ = std::min(secondsPassed_, maxSensibleSecondsPassed);
    }
    lastUpdate_ = now;
    ++frameCounter;
}

// ---- progress ----------------------------------------------------------------------------------

void TProgress::init(uint32_t max, const std::string& title, bool delayUserInterface) {
    check(!active_, "PiActive2");
    // The interface is tested before the run counts as active, so a refused start leaves the
    // progress ready for the next one.
    check(userInterface != nullptr, "PuInit0");
    active_ = true;
    position_ = 0;
    max_ = std::max<uint32_t>(1, max);
    title_ = title;
    lastUpdatePosition_ = 0;
    lastUpdateTime_ = timerNow();
    userInterfaceDelayed_ = delayUserInterface;
    try {
        if (!userInterfaceDelayed_) userInterface->init(*this);
        // An empty task shows as complete.
        if (max == 0) step(1);
    } catch (...) {
        fini();
        throw;
    }
}

void TProgress::step(uint32_t n) {
    position_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{position_} + n, max_));
    const TTimerResult now = timerNow();
    if (userInterfaceDelayed_) {
        if (timerSeconds(now, lastUpdateTime_) <= updateDelay) return;
        userInterface->init(*this);
        userInterfaceDelayed_ = false;
    }
    const double moved = static_cast<double>(position_ - lastUpdatePosition_) / max_;
    if (moved > 1.0 / updatePart && timerSeconds(now, lastUpdateTime_) > updateDelay) {
        lastUpdatePosition_ = position_;
        lastUpdateTime_ = now;
        userInterface->update(*this);
    }
}

void TProgress::fini() {
    check(active_, "PfActive0");
    active_ = false;
    if (userInterfaceDelayed_) return;
    if (position_ != lastUpdatePosition_) userInterface->update(*this);
    userInterface->fini(*this);
}

TProgress& progress() { return moduleState().progress(); }

}  // namespace vorx
