// Memory streams for the chart tests.
#pragma once

#include <memory>
#include <string>

#include "trevix/charts/vxPlotList.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

namespace trevix::testing {

inline std::string bytesOf(TvxFile& f) {
    const TMemoryStream* ms = f.memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));
}

// A stream that reads the given bytes from their start.
inline std::unique_ptr<TvxFile> fileOf(const std::string& bytes, int32_t version = 100) {
    auto f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    f->version = version;
    return f;
}

// A chart's plot list as it is stored.
inline std::string plotsBytes(TdataPlots& plots) {
    auto f = TvxFile::createMemory();
    plots.write(*f);
    return bytesOf(*f);
}

}  // namespace trevix::testing
