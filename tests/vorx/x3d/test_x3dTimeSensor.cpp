// What a TimeSensor sends as the world time advances: activity, elapsed time, fraction, cycle
// time, pausing, and the time fields that refuse changes while the sensor runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodesTime.h"
#include "x3dSceneRecorder.h"

using namespace vorx;
using namespace x3dtest;

namespace {

// A scene whose event stamps carry the world time; it lists the sensor's events as
// "<event> <value>" in the order it hears them (the sensor hears elapsedTime first and sends the
// fraction and time inside that send), and steps the sensor's handler the way the scene does.
class TimeScene : public RecordingScene {
public:
    double now = 0;
    std::vector<std::string> events;
    TTimeSensorNode* sensor = nullptr;

    TX3DTime nextEventTime() override { return {now, ++ticks}; }

    void watch(TTimeSensorNode* s) {
        sensor = s;
        attach(s);
        for (const char* name : {"isActive", "isPaused", "elapsedTime", "cycleTime", "fraction_changed", "time"})
            s->anyEvent(name)->addNotification(eventReceive<&TimeScene::heard>(this));
    }
    // Advances the world time to t.
    void step(double t) {
        const double increase = t - now;
        now = t;
        sensor->timeDependentHandler()->setTime(false, t, increase);
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }

private:
    void heard(TX3DEvent* event, TX3DField* value, const TX3DTime&) {
        char text[64];
        if (auto* b = dynamic_cast<TSFBool*>(value))
            std::snprintf(text, sizeof text, "%s", b->value() ? "TRUE" : "FALSE");
        else if (auto* f = dynamic_cast<TSFFloat*>(value))
            std::snprintf(text, sizeof text, "%g", double(f->value()));
        else
            std::snprintf(text, sizeof text, "%g", static_cast<TSFDouble*>(value)->value());
        events.push_back(event->name() + " " + text);
    }
};

class X3DTimeSensor : public X3DNodesTest {
protected:
    void SetUp() override {
        X3DNodesTest::SetUp();
        sensor = new TTimeSensorNode("T", "");
        sensor->fdStartTime->setValue(10);
        sensor->fdCycleInterval->setValue(2);
        scene.watch(sensor);
    }
    void TearDown() override {
        delete sensor;
        X3DNodesTest::TearDown();
    }
    using Events = std::vector<std::string>;
    TimeScene scene;
    TTimeSensorNode* sensor = nullptr;
};

}  // namespace

TEST_F(X3DTimeSensor, ASingleCycleRunsOnceForItsStartTime) {
    scene.step(9);
    EXPECT_EQ(scene.take(), Events{});
    scene.step(10);
    EXPECT_EQ(scene.take(), (Events{"isActive TRUE", "cycleTime 10"}));
    EXPECT_EQ(sensor->timeDependentHandler()->elapsedTime, 0);
    scene.step(11.5);
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 0.75", "time 11.5", "elapsedTime 1.5"}));
    scene.step(12.5);
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 1", "time 12.5", "elapsedTime 2.5", "isActive FALSE"}));
    scene.step(20);
    EXPECT_EQ(scene.take(), Events{});
    EXPECT_FALSE(sensor->isActive());

    // A new start time runs again; a reset starts over from the inactive state.
    sensor->setStartTime(21);
    scene.step(21.5);
    EXPECT_EQ(scene.take(), (Events{"isActive TRUE", "fraction_changed 0.25", "time 21.5", "elapsedTime 0.5",
                                    "cycleTime 21"}));
}

TEST_F(X3DTimeSensor, ALoopWrapsItsCycleAndSendsTheWrapsStart) {
    sensor->fdLoop->setValue(true);
    scene.step(10);
    scene.step(11.5);
    scene.take();
    scene.step(12.5);
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 0.25", "time 12.5", "elapsedTime 2.5", "cycleTime 12"}));
    EXPECT_TRUE(sensor->isActive());

    // Decreasing fractions run from 1 down.
    sensor->setFractionIncreasing(false);
    scene.step(13.5);
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 0.25", "time 13.5", "elapsedTime 3.5"}));
    scene.step(13.9);
    EXPECT_EQ(scene.take()[0], "fraction_changed 0.05");
}

TEST_F(X3DTimeSensor, AZeroCycleRunsOnlyAtItsExactStartTime) {
    sensor->fdCycleInterval->setValue(0);
    EXPECT_EQ(sensor->effectiveCycleInterval(), 1);
    scene.step(10.5);
    EXPECT_EQ(scene.take(), Events{});

    sensor->setStartTime(11);
    scene.step(11);
    EXPECT_EQ(scene.take(), (Events{"isActive TRUE", "cycleTime 11"}));
    scene.step(11.25);
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 1", "time 11.25", "elapsedTime 0.25", "isActive FALSE"}));
}

TEST_F(X3DTimeSensor, PauseAndResumeKeepTheElapsedTime) {
    sensor->fdLoop->setValue(true);
    sensor->fdPauseTime->setValue(11);
    scene.step(10);
    scene.step(10.5);
    scene.take();
    scene.step(11.25);
    // The pause counts only the time up to pauseTime.
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 0.5", "time 11.25", "elapsedTime 1", "isPaused TRUE"}));
    scene.step(12);
    EXPECT_EQ(scene.take(), Events{});

    sensor->fdResumeTime->send(13.0);
    scene.step(13);
    EXPECT_EQ(scene.take(), (Events{"isPaused FALSE"}));
    scene.step(13.5);
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 0.75", "time 13.5", "elapsedTime 1.5"}));
}

TEST_F(X3DTimeSensor, ADisabledSensorStopsAndSendsNoFractions) {
    sensor->fdLoop->setValue(true);
    scene.step(10);
    scene.take();
    sensor->setEnabled(false);
    scene.step(11);
    EXPECT_EQ(scene.take(), (Events{"isActive FALSE"}));
    EXPECT_FALSE(sensor->timeDependentHandler()->setTime(false, 12, 1));
    EXPECT_EQ(scene.take(), Events{});
}

TEST_F(X3DTimeSensor, TimeFieldsRefuseChangesWhileActive) {
    TMemoryStream log;
    startLog(&log);
    scene.step(10);
    sensor->setStartTime(15);
    sensor->setCycleInterval(5);
    EXPECT_EQ(sensor->fdStartTime->value(), 10);
    EXPECT_EQ(sensor->fdCycleInterval->value(), 2);
    sensor->setStopTime(10);
    EXPECT_EQ(sensor->fdStopTime->value(), 0);
    const std::string text = streamText(log);
    EXPECT_NE(text.find("Change ignored: :  in TimeSensor(T).startTime\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Change ignored: :  in TimeSensor(T).cycleInterval\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Change Ignored:  in TimeSensor(T).stopTime\r\n"), std::string::npos) << text;

    // A stop time after the start is taken and stops the sensor when reached.
    sensor->setStopTime(11);
    EXPECT_EQ(sensor->fdStopTime->value(), 11);
    scene.step(10.5);
    scene.take();
    scene.step(11.5);
    EXPECT_EQ(scene.take(), (Events{"fraction_changed 0.5", "time 11.5", "elapsedTime 1", "isActive FALSE"}));
    // Inactive again: changes are taken.
    sensor->setStartTime(15);
    EXPECT_EQ(sensor->fdStartTime->value(), 15);
}

TEST_F(X3DTimeSensor, CycleTimeIsAlsoReadAsCycleTimeChanged) {
    EXPECT_EQ(sensor->anyEvent("cycleTime_changed"), sensor->eventCycleTime);
    EXPECT_EQ(nodesManager().nodeTypeNameToClass("TimeSensor", vrml1), nodeClassOf<TTimeSensorNode>());
    EXPECT_EQ(nodesManager().urnToClass("urn:web3d:vrml97:node:TimeSensor"), nodeClassOf<TTimeSensorNode>());
    EXPECT_TRUE(interfaceIdOf<IX3DTimeDependentNode>()->implementedBy(sensor));
}
