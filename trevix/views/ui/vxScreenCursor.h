// The screen cursor of the running program: the number an object sets becomes the application's
// cursor, taken from the cursors the frame loaded; the default cursor gives the controls their own.
#pragma once

namespace trevix {

void installScreenCursor();

}  // namespace trevix
