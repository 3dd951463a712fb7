// The font families installed for the user, as fontconfig knows them.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FontFace {
    std::string family;  // the family's primary name, UTF-8
    bool outline = false;  // TrueType or OpenType outlines (not bitmap or Type 1 fonts)
    bool symbolCharset = false;  // encoded with the symbol character set rather than Unicode
    // Facts about the family's regular face (its first face when it has no regular one):
    bool symbolFont = false;  // it calls itself a symbol font
    bool colorFont = false;  // it has colour glyphs
};

// One record per installed face, in the order fontconfig reports them; a family with several
// faces appears several times.
std::vector<FontFace> installedFontFaces();

}  // namespace platform
