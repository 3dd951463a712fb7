// Symbol slides drawn, sized and exported by the standard symbol library.
#pragma once

namespace trevix {

// Idempotent: lends the slides of the shapes their symbol size, drawing and SVG.
void installStdSymSlides();

}  // namespace trevix
