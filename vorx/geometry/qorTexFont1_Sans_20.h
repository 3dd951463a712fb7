// The module's embedded sans-serif texture font, drawn at 20 pixels: X3D Text geometry has glyphs
// without reading a font file. The atlas and metrics are generated data (scripts/texfont/make).
#pragma once

#include "vorx/base/qorVideos.h"

namespace vorx {

// The one font object, built on first use.
TTextureFontData& embeddedFont();
// Frees the font (the library's unload); the next embeddedFont() builds it again.
void texFont1Sans20Finalize();

}  // namespace vorx
