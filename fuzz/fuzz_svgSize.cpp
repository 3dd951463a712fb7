// SVG leaves and imported SVG files are measured from their root element. Whatever the bytes, the
// size is a pair of finite numbers, both 0 when the bytes hold no SVG document.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "trevix/foundation/vxStream.h"
#include "trevix/svg/graphic/vxSvgGraphic.h"

using namespace trevix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream stream;
    stream.write(data, static_cast<int64_t>(size));
    stream.seek(0, TSeekOrigin::soBeginning);
    double w = -1;
    double h = -1;
    const bool found = TvxSvgGraphic::streamSizeMm(stream, w, h);
    if (std::isnan(w) || std::isnan(h) || (!found && (w != 0 || h != 0))) std::abort();
    return 0;
}
