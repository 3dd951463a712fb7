// Ids of the curves and surfaces handed to the drawing module: unique among the live ones, so a
// scene never takes one plot's geometry for another's.
#pragma once

#include <cstdint>

namespace trevix {

int32_t acquireSceneItemId();
void releaseSceneItemId(int32_t id);

}  // namespace trevix
