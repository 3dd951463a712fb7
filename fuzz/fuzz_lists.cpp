// Feeds arbitrary bytes to the stream readers of the lists, to the colour-list file reader and to
// the colour text parser. A damaged list stream may raise the program's exception but must not
// read out of bounds, leak or allocate beyond the input; a list read whole must write a form that
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/foundation/vxWaList.h"

using namespace trevix;
using trevix::fuzz::require;
using trevix::fuzz::requireStableRoundTrip;
using trevix::fuzz::takeSelector;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (takeSelector(data, size) % 7) {
        case 0: requireStableRoundTrip<TintList>(data, size); break;
        case 1: requireStableRoundTrip<TcoList>(data, size); break;
        case 2: requireStableRoundTrip<TwaList>(data, size); break;
        case 3:
            requireStableRoundTrip<TwChars>(
                data, size, [](TwChars& l, TvxFile& f) { l.readChars(f); },
                [](const TwChars& l, TvxFile& f) { l.writeChars(f); });
            break;
        case 4: requireStableRoundTrip<TpfOverrides>(data, size); break;
        case 5: {
            TvxColorList l;
            loadColorText(l, data, static_cast<int64_t>(size));
            require(static_cast<size_t>(l.count()) <= size / 6 + 1);
            break;
        }
        case 6: {
            Tcolor32 c = 0;
            const bool ok = parseColor(std::string(reinterpret_cast<const char*>(data), size), c);
            require(ok ? (c >> 24) == 0xFF : c == 0);
            break;
        }
    }
    return 0;
}
