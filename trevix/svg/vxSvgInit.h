// The SVG subsystem's start-up: its image formats join the registry and SVG file slides draw
// their documents through it.
#pragma once

namespace trevix {

void installSvg();

}  // namespace trevix
