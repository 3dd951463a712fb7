// GIF pictures of the exports: ARGB pixels reduced to a palette of at most 256 colours by an
// octree quantiser with Floyd-Steinberg dithering, written through giflib. One frame gives a
// plain picture, several an animation whose first frame carries the looping extension.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

struct TgifFrame {
    const Tcolor32* pixels = nullptr;  // row after row from the top
    int32_t width = 0;
    int32_t height = 0;
    int32_t delay = 0;  // hundredths of a second
};

class TvxGifWriter {
public:
    // The palette of a picture (at most maxColors entries, each opaque) and the index of every
    // pixel, dithered. With transparent set, pixels of an alpha below 128 take the palette's last
    // entry, which stands for no colour.
    static void quantize(const Tcolor32* pixels, int32_t width, int32_t height, int32_t maxColors, bool transparent,
                         std::vector<Tcolor32>& palette, std::vector<uint8_t>& indexes);

    // A picture of one frame (no delay, no loop) or an animation (loopCount >= 0: the looping
    // extension on the first frame, 0 looping for ever). False, with the stream's contents
    // undefined, when a frame is empty or writing fails.
    static bool write(const std::vector<TgifFrame>& frames, int32_t loopCount, bool transparent, TStream& stream);
};

}  // namespace trevix
