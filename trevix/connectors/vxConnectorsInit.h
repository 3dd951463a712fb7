// The connectors' part of the program's start-up: the connector becomes a kind that docs store.
#pragma once

namespace trevix {

// Idempotent; runs before the system object is created.
void installConnectors();

}  // namespace trevix
