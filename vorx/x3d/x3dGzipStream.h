// Opening a model file that may be gzip-compressed.
#pragma once

#include <memory>
#include <string>

#include "vorx/base/qorStreams.h"

namespace vorx {

// The stream of the URL; with gzipped, its contents decompressed in memory. A damaged or cut
// compressed stream raises EX3DError "Gzip: ..." before anything is read from it.
std::unique_ptr<TStream> openX3DStream(const std::string& url, bool gzipped);

}  // namespace vorx
