// Feeds arbitrary bytes to the stream readers of the geometry: point lists, transform operation
// lists and funclet lists. A damaged stream may raise the program's exception but must not read
// out of bounds, leak or allocate beyond the input; a list read whole must write a form that
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/geometry/vxFunclets.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"

using namespace trevix;
using trevix::fuzz::requireStableRoundTrip;
using trevix::fuzz::takeSelector;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (takeSelector(data, size) % 3) {
        case 0: requireStableRoundTrip<TPs>(data, size); break;
        case 1: requireStableRoundTrip<TLcsOps>(data, size); break;
        case 2: requireStableRoundTrip<Tfunclets>(data, size); break;
    }
    return 0;
}
