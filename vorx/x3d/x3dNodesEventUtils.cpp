#include "vorx/x3d/x3dNodesEventUtils.h"

#include <span>

#include "vorx/base/qorLog.h"

namespace vorx {

namespace {

bool boolOf(const TX3DField* value) { return static_cast<const TSFBool*>(value)->value(); }

}  // namespace

// ---- sequencers ----------------------------------------------------------------------------------

TAbstractSequencerNode::TAbstractSequencerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventNext(addEventWith(new TSFBoolEvent(this, "next", true))),
      eventPrevious(addEventWith(new TSFBoolEvent(this, "previous", true))),
      eventSet_fraction(addEventWith(new TSFFloatEvent(this, "set_fraction", true))),
      fdKey(addFieldWith(new TMFFloat(this, true, "key", {}))),
      fdForceContinousValue_changed(addFieldWith(new TSFBool(this, true, "forceContinousValue_changed", false))) {
    defaultContainerField = "children";
    eventSet_fraction->addNotification(eventReceive<&TAbstractSequencerNode::fractionReceive>(this));
    eventNext->addNotification(eventReceive<&TAbstractSequencerNode::nextReceive>(this));
    eventPrevious->addNotification(eventReceive<&TAbstractSequencerNode::previousReceive>(this));
}

void TAbstractSequencerNode::setIndex(int32_t index, const TX3DTime& time) {
    // A fresh sequencer has sent nothing yet: its first choice is sent even when it is index 0.
    if (valueSent_ && index == index_ && !fdForceContinousValue_changed->value()) return;
    valueSent_ = true;
    index_ = index;
    sendValue(time);
}

bool TAbstractSequencerNode::checkValueIndex(int32_t valuesCount) const {
    if (valuesCount != fdKey->count()) writelnWarning("X3d", "Sequencer: keys.count <> vals.count");
    return index_ < valuesCount;
}

void TAbstractSequencerNode::fractionReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    const int32_t n = fdKey->count();
    if (n == 0) return;
    float t;
    const int32_t k = keyRange(std::span<const float>(fdKey->items().list(), size_t(n)),
                               static_cast<TSFFloat*>(value)->value(), t);
    setIndex(k > 0 ? k - 1 : 0, time);
}

void TAbstractSequencerNode::nextReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    const int32_t n = fdKey->count();
    if (!boolOf(value) || n == 0) return;
    setIndex(index_ + 1 == n ? 0 : index_ + 1, time);
}

void TAbstractSequencerNode::previousReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    const int32_t n = fdKey->count();
    if (!boolOf(value) || n == 0) return;
    setIndex(index_ - 1 < 0 ? n - 1 : index_ - 1, time);
}

TBooleanSequencerNode::TBooleanSequencerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSequencerNode(name, baseUrl),
      fdKeyValue(addFieldWith(new TMFBool(this, true, "keyValue", {}))),
      eventValue_changed(addEventWith(new TSFBoolEvent(this, "value_changed", false))) {}

void TBooleanSequencerNode::sendValue(const TX3DTime& time) {
    if (checkValueIndex(fdKeyValue->count())) eventValue_changed->send(bool(fdKeyValue->items().items(index())), time);
}

TIntegerSequencerNode::TIntegerSequencerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractSequencerNode(name, baseUrl),
      fdKeyValue(addFieldWith(new TMFInt32(this, true, "keyValue", {}))),
      eventValue_changed(addEventWith(new TSFInt32Event(this, "value_changed", false))) {}

void TIntegerSequencerNode::sendValue(const TX3DTime& time) {
    if (checkValueIndex(fdKeyValue->count())) eventValue_changed->send(fdKeyValue->items().items(index()), time);
}

// ---- filter, toggle and triggers -----------------------------------------------------------------

TBooleanFilterNode::TBooleanFilterNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventSet_boolean(addEventWith(new TSFBoolEvent(this, "set_boolean", true))),
      eventInputFalse(addEventWith(new TSFBoolEvent(this, "inputFalse", false))),
      eventInputNegate(addEventWith(new TSFBoolEvent(this, "inputNegate", false))),
      eventInputTrue(addEventWith(new TSFBoolEvent(this, "inputTrue", false))) {
    defaultContainerField = "children";
    eventSet_boolean->addNotification(eventReceive<&TBooleanFilterNode::booleanReceive>(this));
}

void TBooleanFilterNode::booleanReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    const bool v = boolOf(value);
    if (v)
        eventInputTrue->send(true, time);
    else
        eventInputFalse->send(false, time);
    eventInputNegate->send(!v, time);
}

TBooleanToggleNode::TBooleanToggleNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventSet_boolean(addEventWith(new TSFBoolEvent(this, "set_boolean", true))),
      fdToggle(addFieldWith(new TSFBool(this, true, "toggle", false))) {
    defaultContainerField = "children";
    eventSet_boolean->addNotification(eventReceive<&TBooleanToggleNode::booleanReceive>(this));
}

void TBooleanToggleNode::booleanReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    if (boolOf(value)) static_cast<TSFBoolEvent*>(fdToggle->eventIn())->send(!fdToggle->value(), time);
}

TBooleanTriggerNode::TBooleanTriggerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTriggerNode(name, baseUrl),
      eventSet_triggerTime(addEventWith(new TSFTimeEvent(this, "set_triggerTime", true))),
      eventTriggerTrue(addEventWith(new TSFBoolEvent(this, "triggerTrue", false))) {
    defaultContainerField = "children";
    eventSet_triggerTime->addNotification(eventReceive<&TBooleanTriggerNode::triggerTimeReceive>(this));
}

void TBooleanTriggerNode::triggerTimeReceive(TX3DEvent*, TX3DField*, const TX3DTime& time) {
    eventTriggerTrue->send(true, time);
}

TIntegerTriggerNode::TIntegerTriggerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTriggerNode(name, baseUrl),
      eventSet_boolean(addEventWith(new TSFBoolEvent(this, "set_boolean", true))),
      fdIntegerKey(addFieldWith(new TSFInt32(this, true, "integerKey", 0))),
      eventTriggerValue(addEventWith(new TSFInt32Event(this, "triggerValue", false))) {
    defaultContainerField = "children";
    eventSet_boolean->addNotification(eventReceive<&TIntegerTriggerNode::booleanReceive>(this));
}

void TIntegerTriggerNode::booleanReceive(TX3DEvent*, TX3DField*, const TX3DTime& time) {
    eventTriggerValue->send(fdIntegerKey->value(), time);
}

TTimeTriggerNode::TTimeTriggerNode(const std::string& name, const std::string& baseUrl)
    : TAbstractTriggerNode(name, baseUrl),
      eventSet_boolean(addEventWith(new TSFBoolEvent(this, "set_boolean", true))),
      eventTriggerTime(addEventWith(new TSFTimeEvent(this, "triggerTime", false))) {
    defaultContainerField = "children";
    eventSet_boolean->addNotification(eventReceive<&TTimeTriggerNode::booleanReceive>(this));
}

void TTimeTriggerNode::booleanReceive(TX3DEvent*, TX3DField*, const TX3DTime& time) {
    eventTriggerTime->send(time.seconds, time);
}

void registerEventUtilitiesNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TBooleanFilterNode>(), nodeClassOf<TBooleanSequencerNode>(),
                             nodeClassOf<TBooleanToggleNode>(), nodeClassOf<TBooleanTriggerNode>(),
                             nodeClassOf<TIntegerSequencerNode>(), nodeClassOf<TIntegerTriggerNode>(),
                             nodeClassOf<TTimeTriggerNode>()});
}

}  // namespace vorx
