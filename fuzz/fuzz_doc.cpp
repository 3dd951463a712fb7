// Any bytes as a doc file: the reader accepts them or refuses them with the program's exception,
// never otherwise. A doc read whole writes a file that reads back to the same bytes. Items, frame
// shapes, their text, list markers, symbols and ticks are the real ones; the parts that later
// subsystems build are stood in for by the model tests' stand-ins.
#include "fuzz/fuzzSupport.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

#include <cstdint>

using namespace trevix;

// Symbols and ticks measure their text; fontconfig keeps caches of its own for the life of the
// process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

std::vector<uint8_t> written(Tfocus& doc) {
    auto f = TvxFile::createMemory();
    doc.writeTo(*f);
    return fuzz::bytesOf(*f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered =
        (testing::registerTestParts(), installShapes(), installText(), installFigures(), true);
    (void)registered;
    Tfocus doc;
    try {
        TvxFile f(new TdocReadStream(data, static_cast<int64_t>(size)));
        doc.readFrom(f);
    } catch (const TvxException&) {
        return 0;
    }
    if (doc.isNewerThanProgram()) return 0;
    const std::vector<uint8_t> once = written(doc);
    Tfocus again;
    TvxFile f(new TdocReadStream(once.data(), static_cast<int64_t>(once.size())));
    again.readFrom(f);
    fuzz::require(written(again) == once);
    return 0;
}
