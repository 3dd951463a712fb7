// SVG leaves and imported SVG data are sized from the svg element's start tag. Whatever the bytes,
// the size is a pair of finite numbers that are not negative, both 0 for 9 bytes or fewer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "trevix/foundation/vxStream.h"
#include "trevix/svggraphic/vxSvgSize.h"

using namespace trevix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.write(data, static_cast<int64_t>(size));
    double w = -1;
    double h = -1;
    readSvgSize(stream, w, h);
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || (size <= 9 && (w != 0 || h != 0))) std::abort();
    readSvgSizeMm(stream, w, h);
    if (!std::isfinite(w) || !std::isfinite(h) || (w > 0) != (h > 0)) std::abort();
    return 0;
}
