// The equation services installed into the subsystems that wait for them.
#pragma once

namespace trevix {

void installEquations();

}  // namespace trevix
