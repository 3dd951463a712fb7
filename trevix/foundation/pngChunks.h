// The bytes of a PNG file that libpng is given to read.
//
// libpng trusts a chunk's stated length and allocates that much before it finds out whether the
// data is there, so a 40-byte file whose text chunk claims two gigabytes costs two gigabytes. Every
// chunk is checked against the bytes that follow it first. The text chunks (tEXt, zTXt, iTXt) and
// suggested palettes (sPLT) are left out as well: no reader of the program uses them, and a
// compressed text chunk can unpack to far more than the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trevix {

// False when a chunk runs past the end of the file. Otherwise bytes is what libpng reads: the file
// itself, or a copy kept in copy without the chunks left out. A file that is no PNG is passed on
// as it is, for libpng to refuse.
bool pngBytesToRead(std::span<const uint8_t> file, std::vector<uint8_t>& copy, std::span<const uint8_t>& bytes);

}  // namespace trevix
