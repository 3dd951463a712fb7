// Any bytes as a doc file with the real table kinds, and as the own records of a table, a Kest and
// a Kest reference: the readers
// accept them or refuse them with the program's exception, never otherwise, and a damaged grid
// allocates no more than its bytes justify. What reads whole writes bytes that read back to the
// same bytes. The seed is a doc holding a 3 x 3 table with a merged block, border kinds, a margin,
// an item and a nested table.
#include "fuzz/docRoundTrip.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/scripting/kest/vxKest.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

#include <cstdint>

using namespace trevix;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {
constexpr int32_t tableVersions[] = {4, 15, 28, 31, 44, docFormatVersion};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered =
        (testing::registerTestParts(), installShapes(), installText(), installFigures(), installTables(),
         installKest(), true);
    (void)registered;
    fuzz::requireRecordRoundTrip<TosGrid>(data, size, tableVersions);
    fuzz::requireRecordRoundTrip<Tkest>(data, size, tableVersions);
    fuzz::requireRecordRoundTrip<TkestRef>(data, size, tableVersions);
    fuzz::requireDocRoundTrip(data, size);
    return 0;
}
