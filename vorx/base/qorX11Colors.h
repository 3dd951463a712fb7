// The colour names of the X Window System ("red", "LightSteelBlue", "gray50", ...), as XPM pictures
// and other X11 data name their colours.
#pragma once

#include <cstdint>
#include <string>

namespace vorx {

// The colour of an X11 colour name, letter case and spaces ignored; false for no such name.
bool x11ColorByName(const std::string& name, uint8_t& r, uint8_t& g, uint8_t& b);

}  // namespace vorx
