#include "trevix/convert/converters.h"

#include <memory>

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxTvx.h"

namespace trevix {

void registerConverters() {
    TwriterMakers makers;
    makers.svg = []() -> std::unique_ptr<TsvgWriterServices> { return std::make_unique<TvxSvgWriter>(); };
    makers.html = []() -> std::unique_ptr<ThtmlWriterServices> { return std::make_unique<TvxHtmlWriter>(); };
    registerWriterMakers(makers);
    registerTextConverters();
}

namespace {

// The module's initialisation: the program links the converters whole, so this runs before main.
const bool registered = (registerConverters(), true);

}  // namespace

}  // namespace trevix
