// Any bytes as a doc file with the real table kind: the reader accepts them or refuses them with
// the program's exception, never otherwise, and a damaged grid allocates no more than its bytes
// justify. A doc read whole writes a file that reads back to the same bytes. The seed is a doc
// holding a 3 x 3 table with a merged block, border kinds, a margin, an item and a nested table.
#include "fuzz/fuzzSupport.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

#include <cstdint>

using namespace trevix;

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
        (testing::registerTestParts(), installShapes(), installText(), installFigures(), installTables(), true);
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
