// The hooks that give the program's controls their behaviour parts, and the doc windows, installed
// in one pass when the program starts.
#pragma once

namespace trevix {

void installCtrlUserHooks();

}  // namespace trevix
