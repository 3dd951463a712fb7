// Any bytes as a doc file: the reader accepts them or refuses them with the program's exception,
// never otherwise. A doc read whole writes a file that reads back to the same bytes. Items, frame
// shapes, their text, list markers, symbols, ticks and reference tags are the real ones; the parts
// that later subsystems build are stood in for by the model tests' stand-ins.
#include "fuzz/docRoundTrip.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxTextInit.h"

#include <cstdint>

using namespace trevix;

// Symbols and ticks measure their text; fontconfig keeps caches of its own for the life of the
// process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered =
        (testing::registerTestParts(), installShapes(), installText(), installFigures(), installTags(),
         true);
    (void)registered;
    fuzz::requireDocRoundTrip(data, size);
    return 0;
}
