// Whole-stream compression with zlib, in chunks of 32 KB.
#pragma once

#include <cstdint>

namespace trevix {

class TStream;

// Deflates everything from the source's position to its end into dst at its position.
// level is zlib's level; -1 (the program passes 255 as a byte) is the library's default.
// Raises TvxException "ECompress<result>" when zlib reports a failure.
void compressStream(TStream& src, TStream& dst, int8_t level);
// The same with zlib's window bits (31 writes the gzip format).
void compressStreamBits(TStream& src, TStream& dst, int8_t level, int32_t windowBits);

// The most bytes an inflation writes unless its caller allows more: deflate packs up to about a
// thousand bytes into one, so a small hostile input could otherwise ask for gigabytes.
inline constexpr int64_t defaultInflateLimit = int64_t(256) << 20;

// Inflates a zlib stream from the source's position into dst and leaves the source just after
// the compressed data. Damaged data raises TvxException "EDecompress<result>" (what was inflated
// stays in dst); a source that ends early ends quietly with the partial result. Data that inflates
// to more than limit bytes raises "EDecompress-4" (zlib's memory error) once limit bytes are in dst.
void decompressStream(TStream& src, TStream& dst, int64_t limit = defaultInflateLimit);
// The same with zlib's window bits (31 reads the gzip format).
void decompressStreamBits(TStream& src, TStream& dst, int32_t windowBits, int64_t limit = defaultInflateLimit);

}  // namespace trevix
