// Any bytes as an object's action list: DKests with their docs, also docs holding items whose
// DKests hold docs in turn, are read and written back to the same bytes, or refused with the
// program's exception; never a crash, and never a stack used up by deep nesting.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

using namespace trevix;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (initBlendUnit(), initCanvasTables(), installShapes(), installText(),
                                   installFigures(), installTables(), installObjectActions(), true);
    (void)installed;
    fuzz::requireStableRoundTrip<Tactions>(
        data, size, [](Tactions& a, TvxFile& f) { a.read(f); }, [](Tactions& a, TvxFile& f) { a.write(f); });
    return 0;
}
