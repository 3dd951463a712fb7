// The converters' part of the program's start-up: they offer the system object its export writers.
#pragma once

namespace trevix {

// Registers the makers of the system object's SVG and HTML writers: the module's initialisation
// does so before the program's entry runs; tests call it themselves.
void registerConverters();

}  // namespace trevix
