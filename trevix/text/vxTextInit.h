// The text subsystem's part of the program's start-up: the quantity becomes the text part of
// objects and the title of docs.
#pragma once

namespace trevix {

// Idempotent; runs before the system object is created.
void installText();

}  // namespace trevix
