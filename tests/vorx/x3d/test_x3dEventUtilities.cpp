// What the event utilities send: sequencer choices by fraction and by stepping, the filter's
// three outputs, the toggle, and the triggers, all with the time of the event that caused them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesEventUtils.h"
#include "x3dSceneRecorder.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DEventUtilities : public X3DNodesTest {};

// Lists the events heard as "<event> <value> @<seconds>".
struct Listener {
    std::vector<std::string> heard;
    void listen(TX3DEvent* event) { event->addNotification(eventReceive<&Listener::receive>(this)); }
    void receive(TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
        std::string text;
        if (auto* b = dynamic_cast<TSFBool*>(value))
            text = b->value() ? "TRUE" : "FALSE";
        else if (auto* i = dynamic_cast<TSFLong*>(value))
            text = std::to_string(i->value());
        else
            text = std::to_string(static_cast<TSFDouble*>(value)->value());
        heard.push_back(event->name() + " " + text + " @" + std::to_string(int(time.seconds)));
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(X3DEventUtilities, IntegerSequencerChoosesTheLastKeyBelowTheFraction) {
    TIntegerSequencerNode node("", "");
    Listener out;
    out.listen(node.eventValue_changed);
    node.fdKey->setItems({0, 0.5f, 1});
    node.fdKeyValue->setItems({10, 20, 30});
    // Each fraction with the index it chooses; a send only when the index changes.
    const struct {
        float fraction;
        int32_t index;
        Heard sent;
    } cases[] = {{0.75f, 1, {"value_changed 20 @5"}}, {0, 0, {"value_changed 10 @5"}}, {0.25f, 0, {}},
                 {0.5f, 0, {}},  // the inner key itself chooses the previous index
                 {1, 2, {"value_changed 30 @5"}},   {0.3f, 0, {"value_changed 10 @5"}}};
    for (const auto& c : cases) {
        node.eventSet_fraction->send(c.fraction, {5, 1});
        EXPECT_EQ(node.index(), c.index) << c.fraction;
        EXPECT_EQ(out.take(), c.sent) << c.fraction;
    }
    node.fdForceContinousValue_changed->setValue(true);
    node.eventSet_fraction->send(0.3f, {6, 1});
    EXPECT_EQ(out.take(), Heard{"value_changed 10 @6"});

    // Stepping wraps round both ways; FALSE does nothing.
    node.eventPrevious->send(true, {7, 1});
    EXPECT_EQ(node.index(), 2);
    node.eventNext->send(true, {7, 2});
    EXPECT_EQ(node.index(), 0);
    node.eventNext->send(false, {7, 3});
    EXPECT_EQ(node.index(), 0);

    // A fresh sequencer sends its first choice, index 0 too; then only changes.
    out.take();
    for (const float first : {0.0f, -1.0f, 0.25f}) {
        TIntegerSequencerNode fresh("", "");
        out.listen(fresh.eventValue_changed);
        fresh.fdKey->setItems({0, 0.5f, 1});
        fresh.fdKeyValue->setItems({10, 20, 30});
        fresh.eventSet_fraction->send(first, {8, 1});
        fresh.eventSet_fraction->send(0.1f, {8, 2});
        EXPECT_EQ(out.take(), Heard{"value_changed 10 @8"}) << first;
    }
}

TEST_F(X3DEventUtilities, SequencerWarnsWhenValuesAndKeysDifferInCount) {
    Warnings warnings;
    TBooleanSequencerNode node("", "");
    Listener out;
    out.listen(node.eventValue_changed);
    node.fdKey->setItems({0, 0.5f, 1});
    node.fdKeyValue->setItems({true, false});
    node.eventSet_fraction->send(0.75f, {1, 1});
    node.eventSet_fraction->send(1.0f, {1, 2});
    EXPECT_EQ(out.take(), Heard{"value_changed FALSE @1"});
    EXPECT_EQ(warnings.list, Heard(2, "X3d|Sequencer: keys.count <> vals.count"));
}

TEST_F(X3DEventUtilities, FilterToggleAndTriggers) {
    TBooleanFilterNode filter("", "");
    Listener out;
    for (auto* e : {filter.eventInputFalse, filter.eventInputNegate, filter.eventInputTrue}) out.listen(e);
    filter.eventSet_boolean->send(false, {2, 1});
    EXPECT_EQ(out.take(), (Heard{"inputFalse FALSE @2", "inputNegate TRUE @2"}));
    filter.eventSet_boolean->send(true, {3, 1});
    EXPECT_EQ(out.take(), (Heard{"inputTrue TRUE @3", "inputNegate FALSE @3"}));

    TBooleanToggleNode toggle("", "");
    out.listen(toggle.fdToggle->eventOut());
    toggle.eventSet_boolean->send(false, {4, 1});
    EXPECT_FALSE(toggle.fdToggle->value());
    toggle.eventSet_boolean->send(true, {4, 2});
    EXPECT_TRUE(toggle.fdToggle->value());
    EXPECT_EQ(out.take(), Heard{"toggle_changed TRUE @4"});

    TBooleanTriggerNode boolTrigger("", "");
    TIntegerTriggerNode intTrigger("", "");
    TTimeTriggerNode timeTrigger("", "");
    out.listen(boolTrigger.eventTriggerTrue);
    out.listen(intTrigger.eventTriggerValue);
    out.listen(timeTrigger.eventTriggerTime);
    boolTrigger.eventSet_triggerTime->send(99.0, {8, 1});
    intTrigger.setIntegerKey(7);
    intTrigger.eventSet_boolean->send(false, {8, 2});
    timeTrigger.eventSet_boolean->send(false, {9, 1});
    EXPECT_EQ(out.take(), (Heard{"triggerTrue TRUE @8", "triggerValue 7 @8", "triggerTime 9.000000 @9"}));
    EXPECT_EQ(nodesManager().urnToClass("urn:web3d:x3d:node:TimeTrigger"), nodeClassOf<TTimeTriggerNode>());
    EXPECT_EQ(nodesManager().urnToClass("urn:web3d:vrml97:node:TimeTrigger"), nullptr);
}
