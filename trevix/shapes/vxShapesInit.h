// The shape objects' part of the program's start-up: the item class and the frame kinds enter the
// object factory and the frame factory.
#pragma once

namespace trevix {

// Idempotent; runs before the system object is created.
void installShapes();

}  // namespace trevix
