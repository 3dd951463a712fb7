// The event utilities: filters, toggles, sequencers and triggers of boolean, integer and time
// events. Each sends its outputs at once, inside the cascade and with the time of the event that
// caused them.
#pragma once

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

// A sequencer picks the key value of the last key below a fraction, or steps to the next or
// previous one.
class TAbstractSequencerNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractSequencerNode)

    TSFBoolEvent* const eventNext;
    TSFBoolEvent* const eventPrevious;
    TSFFloatEvent* const eventSet_fraction;
    TMFFloat* const fdKey;
    // Sends value_changed also when the chosen index stays the same.
    TSFBool* const fdForceContinousValue_changed;

    int32_t index() const { return index_; }
    // Chooses the index and sends its value when it changed (or always when forced).
    void setIndex(int32_t index, const TX3DTime& time);

protected:
    // Sends the key value at the current index.
    virtual void sendValue(const TX3DTime& time) = 0;
    // Whether a value can be sent for the current index; warns when keys and values differ in count.
    bool checkValueIndex(int32_t valuesCount) const;

private:
    void fractionReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void nextReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void previousReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);

    int32_t index_ = 0;
    bool valueSent_ = false;
};

class TAbstractTriggerNode : public TAbstractChildNode {
    X3D_NODE_CLASS(TAbstractTriggerNode)
    using TAbstractChildNode::TAbstractChildNode;
};

class TBooleanFilterNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBooleanFilterNode)
    X3D_NODE_TYPE("BooleanFilter", false)
    TSFBoolEvent* const eventSet_boolean;
    TSFBoolEvent* const eventInputFalse;
    TSFBoolEvent* const eventInputNegate;
    TSFBoolEvent* const eventInputTrue;

private:
    void booleanReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

class TBooleanSequencerNode : public TAbstractSequencerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBooleanSequencerNode)
    X3D_NODE_TYPE("BooleanSequencer", false)
    TMFBool* const fdKeyValue;
    TSFBoolEvent* const eventValue_changed;

protected:
    void sendValue(const TX3DTime& time) override;
};

class TBooleanToggleNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBooleanToggleNode)
    X3D_NODE_TYPE("BooleanToggle", false)
    TSFBoolEvent* const eventSet_boolean;
    TSFBool* const fdToggle;

private:
    void booleanReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

class TBooleanTriggerNode : public TAbstractTriggerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TBooleanTriggerNode)
    X3D_NODE_TYPE("BooleanTrigger", false)
    TSFTimeEvent* const eventSet_triggerTime;
    TSFBoolEvent* const eventTriggerTrue;

private:
    void triggerTimeReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

class TIntegerSequencerNode : public TAbstractSequencerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TIntegerSequencerNode)
    X3D_NODE_TYPE("IntegerSequencer", false)
    TMFInt32* const fdKeyValue;
    TSFInt32Event* const eventValue_changed;

protected:
    void sendValue(const TX3DTime& time) override;
};

class TIntegerTriggerNode : public TAbstractTriggerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TIntegerTriggerNode)
    X3D_NODE_TYPE("IntegerTrigger", false)
    TSFBoolEvent* const eventSet_boolean;
    TSFInt32* const fdIntegerKey;
    TSFInt32Event* const eventTriggerValue;

    void setIntegerKey(int32_t value) { fdIntegerKey->send(value); }

private:
    void booleanReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

class TTimeTriggerNode : public TAbstractTriggerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TTimeTriggerNode)
    X3D_NODE_TYPE("TimeTrigger", false)
    TSFBoolEvent* const eventSet_boolean;
    TSFTimeEvent* const eventTriggerTime;

private:
    void booleanReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

void registerEventUtilitiesNodes(TNodesManager& manager);

}  // namespace vorx
