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

std::vector<uint8_t> written(TosPanel& panel) {
    auto f = TvxFile::createMemory();
    f->version = docFormatVersion;
    panel.u_write(*f);
    return fuzz::bytesOf(*f);
}

// The bytes after the first as a panel's record (after its class id) in the format version the
// first byte picks; what reads writes the newest form, which reads back to itself.
void panelRecord(const uint8_t* data, size_t size) {
    if (size < 1) return;
    static constexpr int32_t versions[] = {8, 9, 20, 28, 29, 45, docFormatVersion};
    auto f = fuzz::memoryFileOf(data + 1, size - 1);
    f->version = versions[data[0] % (sizeof(versions) / sizeof(versions[0]))];
    TosPanel panel;
    try {
        panel.u_read(*f);
    } catch (const TvxException&) {
        return;
    }
    const std::vector<uint8_t> once = written(panel);
    auto back = fuzz::memoryFileOf(once.data() + 4, once.size() - 4);
    back->version = docFormatVersion;
    TosPanel again;
    again.u_read(*back);
    fuzz::require(written(again) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered =
        (testing::registerTestParts(), installShapes(), installText(), installFigures(), installTables(), true);
    (void)registered;
    panelRecord(data, size);
    fuzz::requireDocRoundTrip(data, size);
    return 0;
}
