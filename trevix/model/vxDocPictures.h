// The picture writer through which docs save their pictures in a raster format. The converters
// own it; the program installs it at start-up, and a doc without one saves no raster picture.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

// Writes a block of ARGB pixels (top row first) in a raster format code into a stream.
using TdocPictureWriter = bool (*)(const Tcolor32* pixels, int32_t width, int32_t height, int32_t format,
                                   TStream& stream);

void setDocPictureWriter(TdocPictureWriter writer);
TdocPictureWriter docPictureWriter();

}  // namespace trevix
