// What the geometry node classes share in declaring their fields: every geometry field tells the
// scene that the geometry changed, and an input event "set_" + field assigns the value it
// receives to that field.
#pragma once

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

// The event "set_" + field's name, whose one handler assigns the value received to the field and
// reports the change.
template <class E>
E* newSetFieldEvent(TX3DNode* node, TX3DField* field) {
    auto* event = new E(node, "set_" + field->name(), true);
    event->addNotification(TX3DEventReceive{[](void* self, TX3DEvent*, TX3DField* value, const TX3DTime&) {
                                                auto* target = static_cast<TX3DField*>(self);
                                                target->assignValue(value);
                                                target->changed();
                                            },
                                            field});
    return event;
}

}  // namespace vorx
