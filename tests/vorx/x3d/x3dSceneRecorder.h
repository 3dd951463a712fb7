// A scene for the node class tests that records what the nodes tell it: each changed field with
// its change set, binds, and the calls before nodes go and after everything changed.
#pragma once

#include <string>
#include <vector>

#include "vorx/x3d/X3DFields.h"
#include "x3dTestSupport.h"

namespace x3dtest {

class RecordingScene : public TAbstractX3DScene {
public:
    int64_t ticks = 0;
    // "<field name> <change set>", in the order of the reports.
    std::vector<std::string> changes;
    std::vector<std::string> binds;
    int nodesFreeCalls = 0;
    int changedAllCalls = 0;

    TX3DTime nextEventTime() override { return {1.0, ++ticks}; }
    void changedField(TX3DField* field) override {
        TX3DChanges c;
        field->executeChanges(c);
        changes.push_back(field->name() + " " + x3dChangesToStr(c));
    }
    void setBind(TX3DNode* node, bool value) override {
        binds.push_back(node->name + (value ? " bound" : " unbound"));
    }
    void beforeNodesFree() override { ++nodesFreeCalls; }
    void changedAll() override { ++changedAllCalls; }

    // The scene of the node and of every node below it.
    void attach(TX3DNode* root) {
        root->enumerateNodes([this](TX3DNode* node) { node->scene = this; }, false);
    }
};

// Keeps the last value sent on an event (a copy) and counts the sends.
template <class F>
struct Receiver {
    explicit Receiver(TX3DEvent* event) { event->addNotification(eventReceive<&Receiver::heard>(this)); }
    F last{nullptr, false, "value"};
    int sends = 0;
    void heard(TX3DEvent*, TX3DField* value, const TX3DTime&) {
        last.assignValue(value);
        ++sends;
    }
};

// Reads a value for the field from classic text and sends it the event way.
inline void sendText(TX3DField& field, const std::string& text) {
    std::unique_ptr<TX3DField> value(field.fieldClass()->createUndefined(nullptr, false, field.name()));
    readClassic(*value, text);
    field.send(value.get());
}

}  // namespace x3dtest
