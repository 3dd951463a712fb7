// The document model's part of the program's start-up: it hands the core the maker of the doc
// library. Subsystems above the model register their object classes (vxObjFactory.h) and the
// parts of objects and docs (vxObjParts.h) in their own start-up in the same way.
#pragma once

namespace trevix {

// Idempotent; runs before the system object is created.
void installModel();

}  // namespace trevix
