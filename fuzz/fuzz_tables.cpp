// Any bytes as a doc file with the real table kind, and as a table's own record: the readers
// accept them or refuse them with the program's exception, never otherwise, and a damaged grid
// allocates no more than its bytes justify. What reads whole writes bytes that read back to the
// same bytes. The seed is a doc holding a 3 x 3 table with a merged block, border kinds, a margin,
// an item and a nested table.
#include "fuzz/docRoundTrip.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

#include <cstdint>

using namespace trevix;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

std::vector<uint8_t> written(TosGrid& table) {
    auto f = TvxFile::createMemory();
    f->version = docFormatVersion;
    table.u_write(*f);
    return fuzz::bytesOf(*f);
}

// The bytes after the first as a table's record (after its class id) in the format version the
// first byte picks; what reads writes the newest form, which reads back to itself.
void tableRecord(const uint8_t* data, size_t size) {
    if (size < 1) return;
    static constexpr int32_t versions[] = {4, 15, 28, 31, 44, docFormatVersion};
    auto f = fuzz::memoryFileOf(data + 1, size - 1);
    f->version = versions[data[0] % (sizeof(versions) / sizeof(versions[0]))];
    TosGrid table;
    try {
        table.u_read(*f);
    } catch (const TvxException&) {
        return;
    }
    const std::vector<uint8_t> once = written(table);
    auto back = fuzz::memoryFileOf(once.data() + 4, once.size() - 4);
    back->version = docFormatVersion;
    TosGrid again;
    again.u_read(*back);
    fuzz::require(written(again) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered =
        (testing::registerTestParts(), installShapes(), installText(), installFigures(), installTables(), true);
    (void)registered;
    tableRecord(data, size);
    fuzz::requireDocRoundTrip(data, size);
    return 0;
}
