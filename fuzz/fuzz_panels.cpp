// Any bytes as a doc file of panels and groups, and as a panel's own record: the readers accept
// them or refuse them with the program's exception, never otherwise. What reads whole writes bytes
// that read back to the same bytes. The seeds are a doc with a lit panel holding two items and a
// vertical axis beside a group of two items, and a panel record.
#include "fuzz/docRoundTrip.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

#include <cstdint>

using namespace trevix;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {
constexpr int32_t panelVersions[] = {8, 9, 20, 28, 29, 45, docFormatVersion};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered =
        (testing::registerTestParts(), installShapes(), installText(), installFigures(), installTables(), true);
    (void)registered;
    fuzz::requireRecordRoundTrip<TosPanel>(data, size, panelVersions);
    fuzz::requireDocRoundTrip(data, size);
    return 0;
}
