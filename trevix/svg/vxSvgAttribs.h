// The attribute handlers of the SVG reader: each attribute of a loading element goes to the
// handler of its name's hash, which parses the value and writes it into the element's own
// drawing state, its x, y, width and height, or a field of its class. Unknown attributes are
// ignored; a later attribute of the same handler overwrites an earlier one.
#pragma once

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
// The font-family rule: the family names and the generic kind they decide.
void ReadFontFamily(std::string_view value, TSVGFontInfo& font);

}  // namespace trevix
