// The font families installed for the user, as fontconfig knows them.
#pragma once

#include <cstdint>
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

// Whether the installed family (its regular face, else its first) maps the code point to a glyph:
// through its Unicode character map, or for a symbol-encoded font through its symbol map, where
// the code points U+0020 to U+00FF also stand for U+F020 to U+F0FF. False for a family that is not
// installed. Faces are opened once and kept for the process.
bool fontHasGlyph(const std::string& family, uint32_t codePoint);
// The family fontconfig would take for a character that other fonts lack; empty when none has it.
std::string fallbackFamilyFor(uint32_t codePoint);

}  // namespace platform
