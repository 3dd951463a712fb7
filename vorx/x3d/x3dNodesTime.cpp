#include "vorx/x3d/x3dNodesTime.h"

#include <algorithm>
#include <cmath>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorNumeric.h"

namespace vorx {

X3D_DEFINE_FIELD_CLASS(TSFTimeIgnoredWhenActive, "SFTime", TSFTimeEvent, TSFTime)
X3D_DEFINE_FIELD_CLASS(TSFStopTime, "SFTime", TSFTimeEvent, TSFTime)

// ---- TTimeDependentHandler -----------------------------------------------------------------------

void TTimeDependentHandler::setIsActive(bool value) {
    if (value == isActive) return;
    isActive = value;
    if (eventIsActive) eventIsActive->send(value);
}

void TTimeDependentHandler::setIsPaused(bool value) {
    if (value == isPaused) return;
    isPaused = value;
    if (eventIsPaused) eventIsPaused->send(value);
}

void TTimeDependentHandler::setElapsedTime(double value) {
    if (value == elapsedTime) return;  // NaN always differs
    elapsedTime = value;
    if (eventElapsedTime) eventElapsedTime->send(value);
}

void TTimeDependentHandler::increaseElapsed(Step& step, double delta, bool allowStop) {
    if (delta < 0) delta = 0;
    step.elapsed += delta;
    cycleElapsed += delta;
    const double interval = cycleInterval();
    if (cycleElapsed > interval) {
        if (interval == 0) {
            cycleElapsed = 0;
        } else if (fdLoop->value()) {
            cycleElapsed = floatModulo(cycleElapsed, interval);
            step.sendCycle = true;
            step.cycleValue = step.newTime - cycleElapsed;
        }
        if (!fdLoop->value() && allowStop) {
            step.active = false;
            consumedStartTime = activeStartTime;
        }
    }
}

bool TTimeDependentHandler::setTime(bool resetTime, double newTime, double timeIncrease) {
    if (fdEnabled && !fdEnabled->value()) {
        setIsActive(false);
        return false;
    }
    Step step{newTime, isActive, elapsedTime};
    bool paused = isPaused;
    if (resetTime) {
        step.active = false;
        paused = false;
        step.elapsed = 0;
        cycleElapsed = 0;
    }
    const double startTime = fdStartTime->value();
    const double stopTime = fdStopTime->value();
    const double pauseTime = fdPauseTime->value();
    const double resumeTime = fdResumeTime->value();
    bool result = false;

    if (!step.active) {
        if (startTime <= newTime && (newTime < stopTime || stopTime <= startTime) &&
            ((newTime - startTime <= cycleInterval() && (consumedStartTime == 0 || consumedStartTime != startTime)) ||
             fdLoop->value())) {
            activeStartTime = startTime;
            step.active = true;
            paused = false;
            step.elapsed = 0;
            cycleElapsed = 0;
            increaseElapsed(step, newTime - startTime, true);
            if (!step.sendCycle) {
                step.sendCycle = true;
                step.cycleValue = startTime;
            }
            result = true;
        }
    } else if (!paused) {
        result = true;
        if (newTime >= stopTime && stopTime > startTime) {
            step.active = false;
            if (timeIncrease != 0) increaseElapsed(step, timeIncrease - (newTime - stopTime), false);
        } else if (newTime >= pauseTime && pauseTime > resumeTime) {
            paused = true;
            if (timeIncrease != 0) increaseElapsed(step, timeIncrease - (newTime - pauseTime), false);
        } else if (resetTime) {
            step.elapsed = 0;
            cycleElapsed = 0;
        } else {
            increaseElapsed(step, timeIncrease, true);
        }
    } else if (resumeTime <= newTime && pauseTime < resumeTime) {
        paused = false;
        increaseElapsed(step, newTime - resumeTime, true);
        result = true;
    }

    if (step.active) setIsActive(true);
    if (paused) {
        setElapsedTime(step.elapsed);
        setIsPaused(true);
    } else {
        setIsPaused(false);
        setElapsedTime(step.elapsed);
    }
    if (step.active) {
        if (step.sendCycle && eventCycleTime) eventCycleTime->send(step.cycleValue);
    } else {
        setIsActive(false);
    }
    return result;
}

// ---- time fields ---------------------------------------------------------------------------------

namespace {

// The handler of the field's node when that node is time-dependent and active.
TTimeDependentHandler* activeHandlerOf(const TX3DField* field) {
    auto* node = dynamic_cast<IX3DTimeDependentNode*>(field->parentNode());
    if (!node) return nullptr;
    TTimeDependentHandler* handler = node->timeDependentHandler();
    return handler && handler->isActive ? handler : nullptr;
}

void logIgnoredChange(std::string_view category, const TX3DField* field) {
    writelnLog(category, " in " + field->parentNode()->niceName() + "." + field->name());
}

}  // namespace

void TSFTimeIgnoredWhenActive::exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
    if (activeHandlerOf(this)) {
        logIgnoredChange("Change ignored: ", this);
        return;
    }
    TSFTime::exposedEventReceive(event, value, time);
}

void TSFStopTime::exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
    if (TTimeDependentHandler* handler = activeHandlerOf(this)) {
        const double newValue = static_cast<const TSFTime*>(value)->value();
        if (handler->fdStartTime && newValue <= handler->fdStartTime->value()) {
            logIgnoredChange("Change Ignored", this);
            return;
        }
    }
    TSFTime::exposedEventReceive(event, value, time);
}

// ---- TAbstractTimeDependentNode ------------------------------------------------------------------

TAbstractTimeDependentNode::TAbstractTimeDependentNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      fdLoop(addFieldWith(new TSFBool(this, true, "loop", false))),
      fdPauseTime(addFieldWith(new TSFTime(this, true, "pauseTime", 0), {xcTimeDependent})),
      fdResumeTime(addFieldWith(new TSFTime(this, true, "resumeTime", 0), {xcTimeDependent})),
      fdStartTime(addFieldWith(new TSFTimeIgnoredWhenActive(this, true, "startTime", 0), {xcTimeDependent})),
      fdStopTime(addFieldWith(new TSFStopTime(this, true, "stopTime", 0), {xcTimeDependent})),
      eventElapsedTime(addEventWith(new TSFTimeEvent(this, "elapsedTime", false))),
      eventIsActive(addEventWith(new TSFBoolEvent(this, "isActive", false))),
      eventIsPaused(addEventWith(new TSFBoolEvent(this, "isPaused", false))) {
    defaultContainerField = "children";
    handler_.attach(this);
}

// ---- TTimeSensorNode -----------------------------------------------------------------------------

TTimeSensorNode::TTimeSensorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTimeDependentNode(name, baseUrl),
      fdCycleInterval(addFieldWith(new TSFTimeIgnoredWhenActive(this, true, "cycleInterval", 1))),
      eventCycleTime(addEventWith(new TSFTimeEvent(this, "cycleTime", false))),
      eventFraction_changed(addEventWith(new TSFFloatEvent(this, "fraction_changed", false))),
      eventTime(addEventWith(new TSFTimeEvent(this, "time", false))),
      fdEnabled(addFieldWith(new TSFBool(this, true, "enabled", true))),
      fdFractionIncreasing(addFieldWith(new TSFBool(this, true, "fractionIncreasing", true))) {
    eventCycleTime->addAlternativeName("cycleTime_changed", 0);
    handler_.cycleInterval = [this] { return fdCycleInterval->value(); };
    handler_.fdEnabled = fdEnabled;
    handler_.eventCycleTime = eventCycleTime;
    eventElapsedTime->addNotification(eventReceive<&TTimeSensorNode::elapsedTimeSent>(this));
}

double TTimeSensorNode::effectiveCycleInterval() const {
    const double interval = fdCycleInterval->value();
    return interval > 0 || std::isnan(interval) ? interval : 1;
}

void TTimeSensorNode::elapsedTimeSent(TX3DEvent*, TX3DField*, const TX3DTime& time) {
    if (!fdEnabled->value()) return;
    float fraction = float(handler_.cycleElapsed / effectiveCycleInterval());
    if (fraction == 0 && fdStartTime->value() < time.seconds) fraction = 1;
    // A cycle that ran past its end (the step that stops a single cycle) ends at 1.
    fraction = std::min(fraction, 1.0f);
    eventFraction_changed->send(fdFractionIncreasing->value() ? fraction : 1 - fraction, time);
    eventTime->send(time.seconds, time);
}

void registerTimeNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TTimeSensorNode>()});
}

}  // namespace vorx
