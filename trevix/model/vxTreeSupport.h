// Small helpers that the tree files share: kinds of objects, the walk guard of damaged docs, and
// the doc history steps of tree commands.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCaptions.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxOsTree.h"

namespace trevix::tree {

inline bool isPanel(T2obj* o) { return o && o->u_classid() == classId::panel; }
inline bool isTable(T2obj* o) { return o && o->u_classid() == classId::table; }
inline bool isItem(T2obj* o) { return o && o->u_classid() == classId::item; }
inline TosTree* asTree(T2obj* o) { return dynamic_cast<TosTree*>(o); }

// The interaction modes that more than one of the tree files sets or tests.
inline constexpr int16_t modeInsertPosition = 340;
inline constexpr int16_t modeKnobClicked = 474;
inline constexpr int16_t modeSelection = 530;
inline constexpr int16_t modeSelectionPress = 536;

// A walk down or up a tree goes no further than the doc has objects, so that a damaged doc
// whose trees form a loop ends it.
int32_t walkLimit(const T2obj& o);

// A step of the doc history with the caption; nothing without a history.
void openTreeStep(const std::string& caption);
// The shown doc is marked changed; no step opens.
void markTreeDocChanged();

}  // namespace trevix::tree
