// The attribute handlers of the SVG reader: each attribute of a loading element goes to the
// handler of its name's hash, which parses the value and writes it into the element's own
// drawing state, its x, y, width and height, or a field of its class. Unknown attributes are
// ignored; a later attribute of the same handler overwrites an earlier one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trevix/image32/svgCore.h"

namespace trevix {

class TBaseElement;
struct TSVGFontInfo;

void LoadAttribute(TBaseElement& element, const TSvgAttrib& attrib);

// The id of a reference: inside "url(" ... ")" with one leading '#' dropped, or after a '#',
// or the text itself, each up to a ')'.
std::string GetReference(std::string_view value);

// The language that systemLanguage is tested against: the primary tag of the user's locale
// ("en" when the locale names none).
const std::string& SvgUserLanguage();
// The font-family rule: the family names and the generic kind they decide.
void ReadFontFamily(std::string_view value, TSVGFontInfo& font);
// The generic kind a family name's words decide (1 serif, 2 sans serif, 3 and 4 monospaced, 5
// math), 0 for none; the word "inherit" sets inherit where one is given.
uint8_t FontFamilyKind(const std::string& name, bool* inherit = nullptr);

}  // namespace trevix
