// Reads any bytes as RTF into a converter doc, with and without equations, and walks the doc into
// reader items: never a crash; the stream is balanced and written again as RTF that reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/convert/vxRtfReader.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (registerTextConverters(), true);
    (void)installed;
    if (size == 0) return 0;
    TcDoc doc;
    doc.ignoreRtfMath = data[0] & 1;
    doc.ignoreRtfObjects = data[0] & 2;
    TMemoryStream in;
    in.writeBuffer(data + 1, int64_t(size - 1));
    in.setPosition(0);
    if (!doc.loadRtf(in)) return 0;
    int32_t depth = 0, starts = 0, ends = 0;
    doc.itemCallback = [&](TreaderSL& item) {
        if (item.kind == TreaderSL::kReadStart) ++starts;
        if (item.kind == TreaderSL::kReadEnd) ++ends;
        if (item.kind == TreaderSL::kParaStart || item.kind == TreaderSL::kLineStart || item.kind == TreaderSL::kTableStart ||
            item.kind == TreaderSL::kCellStart)
            ++depth;
        if (item.kind == TreaderSL::kParaEnd || item.kind == TreaderSL::kLineEnd || item.kind == TreaderSL::kTableEnd ||
            item.kind == TreaderSL::kCellEnd)
            --depth;
        require(depth >= 0);
    };
    doc.emitItems();
    require(starts == 1 && ends == 1 && depth == 0);
    doc.walkRawItems(doc.paragraphs);
    TMemoryStream out;
    doc.saveRtf(out);
    out.setPosition(0);
    TcDoc again;
    require(again.loadRtf(out));
    return 0;
}
