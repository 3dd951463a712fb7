#include "trevix/convert/converters.h"

#include <memory>

#include "trevix/convert/vxCDocReaders.h"
#include "trevix/convert/vxDocHtml.h"
#include "trevix/convert/vxEmfTools.h"
#include "trevix/convert/vxForeignPaste.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxPixReader.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxSvgReader.h"
#include "trevix/convert/vxSvgShapesImport.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxConverterSet.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"

namespace trevix {

void registerConverters() {
    TwriterMakers makers;
    makers.svg = []() -> std::unique_ptr<TsvgWriterServices> { return std::make_unique<TvxSvgWriter>(); };
    makers.html = []() -> std::unique_ptr<ThtmlWriterServices> { return std::make_unique<TvxHtmlWriter>(); };
    registerWriterMakers(makers);
    registerCDocReaders();
    TconverterMakers& set = converterMakers();
    set.textWriter = &makeTextWriter;
    set.rtfWriter = &makeRtfWriter;
    set.emfReader = [](Tvx&) { return std::make_unique<TvxEmfReader>(); };
    set.emfWriter = [](Tvx&) { return std::make_unique<TvxEmfWriter>(); };
    set.svgReader = [](Tvx&) { return std::make_unique<TvxSvgReader>(); };
    set.pixReader = [](Tvx&) { return std::make_unique<TvxPixReader>(); };
    set.pixWriter = [](Tvx&) { return std::make_unique<TvxPixWriter>(); };
    registerTextConverters();
    docHtmlExporter() = &exportDocHtml;
    registerSvgShapesImport();
    registerConverterPaste();
}

namespace {

// The module's initialisation: the program links the converters whole, so this runs before main.
const bool registered = (registerConverters(), true);

}  // namespace

}  // namespace trevix
