// Feeds arbitrary bytes to the chart's record readers that take outside data: the source list of
// a chart (list sources over their grid data model), a plot's filter source, and the property
// lists of sub-plots and plots. A damaged record is refused with the program's exception; one
// read whole writes a form that reads back to the same bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxSpProps.h"

using namespace trevix;
using trevix::fuzz::requireStableRoundTrip;

namespace {

struct TsourceList {
    TdataSrcs list{nullptr};
};

struct TfilterSource {
    TfilterDataSrc src{nullptr};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t which = data[0] % 4;
    ++data;
    --size;
    switch (which) {
        case 0:
            requireStableRoundTrip<TsourceList>(
                data, size, [](TsourceList& v, TvxFile& f) { v.list.read(f); },
                [](const TsourceList& v, TvxFile& f) { v.list.write(f); });
            break;
        case 1:
            requireStableRoundTrip<TfilterSource>(
                data, size,
                [](TfilterSource& v, TvxFile& f) {
                    int32_t id = 0;
                    f.readInt32(id);
                    v.src.read(f);
                },
                [](const TfilterSource& v, TvxFile& f) { v.src.write(f); });
            break;
        case 2: requireStableRoundTrip<TspOverrides>(data, size); break;
        default: requireStableRoundTrip<TspGrpProps>(data, size); break;
    }
    return 0;
}
