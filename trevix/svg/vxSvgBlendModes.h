// mix-blend-mode: how an element's layer mixes with what lies under it, by the sixteen modes of
// the compositing standard (separable ones per channel, hue, saturation, colour and luminosity on
// the whole colour), in sRGB on straight channels.
#pragma once

#include <cstdint>
#include <string_view>

#include "trevix/image32/img32.h"

namespace trevix {

// The mode of a keyword: 0 normal (also for anything unknown), 1 to 15 in the standard's order
// from multiply to luminosity.
uint8_t BlendModeOf(std::string_view keyword);
// The blend of a mode for copyBlend (destination the backdrop, source the layer); BlendToAlpha
// for normal.
TBlendFunction BlendModeFunction(uint8_t mode);

}  // namespace trevix
