// Windows metafiles (WMF, 16-bit records) converted to and from enhanced metafiles. A WMF is read
// by replaying its records on the metafile recorder; an EMF is written as a WMF by playing it on a
// context that turns what arrives in device space into 16-bit records. Records that neither side
// knows are left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/gdi/enhMetafile.h"

namespace trevix {

inline constexpr uint32_t placeableKey = 0x9AC6CDD7;
inline constexpr uint32_t placeableHeaderSize = 22;

// The 22-byte header in front of a placeable WMF.
struct PlaceableHeader {
    uint32_t key = placeableKey;
    uint16_t handle = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t inch = 0;
    uint32_t reserved = 0;
    uint16_t checksum = 0;
};

// XOR of the ten 16-bit words before the checksum.
uint16_t placeableChecksum(const PlaceableHeader& h);
// False when fewer than 22 bytes are given or the key or the checksum is wrong.
bool readPlaceableHeader(const uint8_t* bits, size_t size, PlaceableHeader& h);
void writePlaceableHeader(const PlaceableHeader& h, std::vector<uint8_t>& out);

// SetWinMetaFileBits in the anisotropic mode: an EMF whose frame is frameWidth × frameHeight
// (0.01 mm). Extents of 0 take the frame from the bounding box of the placeable header at its
// units per inch when both are given, else from the WMF's window at the screen's resolution. The
// WMF's window maps onto the frame; a WMF that sets no window has the given one (the bounding box
// of its placeable header), else 1000 × 1000 units. Null when the bytes are not a WMF.
std::shared_ptr<const EnhMetafile> wmfToEmf(const uint8_t* bits, size_t size, int32_t frameWidth, int32_t frameHeight,
                                            const TRect& defaultWindow = {}, int32_t unitsPerInch = 0);

// GetWinMetaFileBits in the anisotropic mode: the WMF bytes (from the 18-byte header on) of the
// metafile's picture; the window is its frame in the reference device's pixels.
std::vector<uint8_t> emfToWmf(const EnhMetafile& metafile);

}  // namespace trevix
