// What the program installs itself before it starts, beside what its libraries install when they
// are loaded: the program and the tests of its start-up call the same routine.
#pragma once

namespace trevix {

// Docs save their raster pictures through the converters' picture writer, and the converters
// keep an invisible rich-text editor for their conversions.
void installProgramParts();

}  // namespace trevix
