// Gzip copies of files, streamed in fixed chunks. Each answers 0 on success, 1 when the source
// cannot be opened or read, 2 when the target cannot be opened or written.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

// The gzip copy of the file under its name + ".gz"; the file stays.
int32_t gzipFile(const std::string& fileName);
// A gzip file (compression level 7) under the target name holding the bytes of the source.
int32_t compressFile(const std::string& source, const std::string& target);
// The bytes held in the gzip source, replacing the content of the target.
int32_t decompressFile(const std::string& source, const std::string& target);

}  // namespace trevix
