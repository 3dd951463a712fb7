// The figures' part of the program's start-up: the list marker, tick and symbol part classes enter
// the part makers of the object model.
#pragma once

namespace trevix {

// Idempotent; runs before the system object is created.
void installFigures();

}  // namespace trevix
