// Time-dependent nodes: the handler that decides from the world time whether a node is active or
// paused and how long it has run, the time fields that refuse some changes while their node is
// active, the abstract time-dependent node and TimeSensor.
#pragma once

#include <functional>

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

class TTimeDependentHandler;

// Nodes that own a time-dependent handler; the time fields and the scene find it through this.
class IX3DTimeDependentNode {
public:
    static constexpr std::string_view interfaceName = "IX3DTimeDependentNode";
    virtual ~IX3DTimeDependentNode() = default;
    virtual TTimeDependentHandler* timeDependentHandler() = 0;
};

// Runs a time-dependent node: the scene calls setTime each time the world time advances.
class TTimeDependentHandler {
public:
    bool isActive = false;
    bool isPaused = false;
    double elapsedTime = 0;
    double cycleElapsed = 0;
    double activeStartTime = 0;
    // The startTime whose single (not looping) cycle has run already.
    double consumedStartTime = 0;

    TX3DNode* node = nullptr;
    // The node's cycle length.
    std::function<double()> cycleInterval;
    TSFBool* fdLoop = nullptr;
    TSFTime* fdPauseTime = nullptr;
    TSFTime* fdResumeTime = nullptr;
    TSFTime* fdStartTime = nullptr;
    TSFTime* fdStopTime = nullptr;
    // None for nodes that are always enabled.
    TSFBool* fdEnabled = nullptr;
    TSFTimeEvent* eventElapsedTime = nullptr;
    TSFBoolEvent* eventIsActive = nullptr;
    TSFBoolEvent* eventIsPaused = nullptr;
    // None for nodes without a cycleTime event.
    TSFTimeEvent* eventCycleTime = nullptr;

    // Runs node through its fields and events of those names.
    template <class Node>
    void attach(Node* owner) {
        node = owner;
        fdLoop = owner->fdLoop;
        fdPauseTime = owner->fdPauseTime;
        fdResumeTime = owner->fdResumeTime;
        fdStartTime = owner->fdStartTime;
        fdStopTime = owner->fdStopTime;
        eventElapsedTime = owner->eventElapsedTime;
        eventIsActive = owner->eventIsActive;
        eventIsPaused = owner->eventIsPaused;
    }

    // Advances to the world time newTime; resetTime starts over from the inactive state first.
    // True when the node ran (was active and not paused, became active, or resumed).
    bool setTime(bool resetTime, double newTime, double timeIncrease);

    // Store the value and send it, only when it differs from the stored one.
    void setIsActive(bool value);
    void setIsPaused(bool value);
    void setElapsedTime(double value);

private:
    // The working state of one setTime.
    struct Step {
        double newTime;
        bool active;
        double elapsed;
        bool sendCycle = false;
        double cycleValue = 0;
    };
    void increaseElapsed(Step& step, double delta, bool allowStop);
};

// startTime and cycleInterval: an event is ignored while the node is active.
X3D_DECLARE_FIELD_CLASS(TSFTimeIgnoredWhenActive)
class TSFTimeIgnoredWhenActive : public TSFTime {
    X3D_FIELD_CLASS_BODY(TSFTimeIgnoredWhenActive)
public:
    using TSFTime::TSFTime;
    void exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) override;
};

// stopTime: while the node is active, a value not after startTime is ignored.
X3D_DECLARE_FIELD_CLASS(TSFStopTime)
class TSFStopTime : public TSFTime {
    X3D_FIELD_CLASS_BODY(TSFStopTime)
public:
    using TSFTime::TSFTime;
    void exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) override;
};

class TAbstractTimeDependentNode : public TAbstractChildNode, public IX3DTimeDependentNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractTimeDependentNode)

    TSFBool* const fdLoop;
    TSFTime* const fdPauseTime;
    TSFTime* const fdResumeTime;
    TSFTimeIgnoredWhenActive* const fdStartTime;
    TSFStopTime* const fdStopTime;
    TSFTimeEvent* const eventElapsedTime;
    TSFBoolEvent* const eventIsActive;
    TSFBoolEvent* const eventIsPaused;

    TTimeDependentHandler* timeDependentHandler() override { return &handler_; }

protected:
    TTimeDependentHandler handler_;
};

class TTimeSensorNode : public TAbstractTimeDependentNode, public TX3DSensorNodeOf<TTimeSensorNode> {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTimeSensorNode)
    X3D_NODE_TYPE("TimeSensor", true)

    TSFTimeIgnoredWhenActive* const fdCycleInterval;
    TSFTimeEvent* const eventCycleTime;
    TSFFloatEvent* const eventFraction_changed;
    TSFTimeEvent* const eventTime;
    TSFBool* const fdEnabled;
    TSFBool* const fdFractionIncreasing;


    // cycleInterval when above 0 (or NaN), else 1.
    double effectiveCycleInterval() const;
    bool isActive() const { return handler_.isActive; }
    bool isPaused() const { return handler_.isPaused; }
    void setLoop(bool value) { fdLoop->send(value); }
    void setStartTime(double value) { fdStartTime->send(value); }
    void setStopTime(double value) { fdStopTime->send(value); }
    void setCycleInterval(double value) { fdCycleInterval->send(value); }
    void setEnabled(bool value) { fdEnabled->send(value); }
    void setFractionIncreasing(bool value) { fdFractionIncreasing->send(value); }

private:
    void elapsedTimeSent(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

// The time component's node classes, in their registration order.
void registerTimeNodes(TNodesManager& manager);

}  // namespace vorx
