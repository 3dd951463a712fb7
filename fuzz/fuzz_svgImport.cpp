// Reads any bytes as an SVG file into reader items: never a crash; a read either succeeds with a
// balanced item stream or fails with a text and hands over no item at all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/convert/vxSvgReader.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TvxSvgReader reader;
    int32_t count = 0, starts = 0, ends = 0, groups = 0;
    reader.itemReceiver = [&](TreaderSL& item) {
        ++count;
        if (item.kind == TreaderSL::kReadStart) ++starts;
        if (item.kind == TreaderSL::kReadEnd) ++ends;
        if (item.kind == TreaderSL::kGroupStart) ++groups;
        if (item.kind == TreaderSL::kGroupEnd) --groups;
        require(groups >= 0);
    };
    TsvgReadResult result;
    reader.importBytes(std::string(reinterpret_cast<const char*>(data), size), result);
    if (result.ok) require(starts == 1 && ends == 1 && groups == 0);
    else require(count == 0);
    return 0;
}
