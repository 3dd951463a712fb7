// Writes any bytes that read as an enhanced metafile as nested SVG: the text is well-formed XML
// (inside an element that declares the namespaces), or the conversion stops with the program's
// exception; it never crashes.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/gdi/enhMetafile.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

void silent(const std::string&) {}

bool wellFormed(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "emf.svg", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setMetafileLogSink(&silent);
    const auto picture = EnhMetafile::fromBits(data, size);
    if (!picture) return 0;
    // The first byte past the header chooses how text is written.
    TvxSvgWriter writer;
    writer.equationFormat = size > 88 ? uint8_t(3 + data[88] % 3) : 3;
    const auto f = TvxFile::createMemory();
    try {
        writer.writeMetafile(*f, *picture, TcoRect{0, 0, 100, 100, true});
    } catch (const TvxException&) {
        return 0;
    }
    const TMemoryStream* m = f->memoryStream();
    const std::string body(reinterpret_cast<const char*>(m->memory()), size_t(m->byteCount()));
    require(wellFormed("<g xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + body +
                       "</g>"));
    require(writer.cs() == nullptr);
    return 0;
}
