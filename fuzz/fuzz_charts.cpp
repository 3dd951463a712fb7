// Feeds arbitrary bytes to the chart's record readers that take outside data: the source list of
// a chart (list sources over their grid data model), a plot's filter source, the property lists
// of sub-plots and plots, the chart record, and a doc that may hold charts. A damaged record is
// refused with the program's exception; one read whole writes a form that reads back to the same
// bytes. Records stand inside a doc of some format version: the first read takes the version the
// input picks, the written form (always the newest) reads back at the program's version, as a doc
// written by the program does. The seeds are chart records (one with line, bar and fit plots, one
// with a pie, formula curves and a parameter-list curve) and
// a doc holding a chart with a crossing logarithmic axis, a minor axis, a title, an arrow and a
// shown legend, and docs holding the ready-made charts that users insert, the 3D ones with their
// formula plots and cameras.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz/docRoundTrip.h"
#include "fuzz/fuzzSupport.h"
#include "tests/trevix/model/modelStandIns.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxSpProps.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxFocus.h"
#include "trevix/plots/vxChart3.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

using namespace trevix;
using trevix::fuzz::requireStableRoundTrip;
using trevix::fuzz::takeSelector;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

struct TsourceList {
    TdataSrcs list{nullptr};
};

struct TfilterSource {
    TfilterDataSrc src{nullptr};
};

struct TchartRecord {
    TvxChart chart;
};

// Format versions at which old forms of the records differ: before the face flags, before the
// grid-delta mode byte, the present one.
constexpr int32_t recordVersions[] = {44, 79, docFormatVersion};

// The first byte picks the version of the first read; the form written from it reads back at the
// program's version and writes the same bytes again.
template <class T, class Read, class Write>
void requireVersionedRoundTrip(const uint8_t* data, size_t size, Read read, Write write) {
    if (size == 0) return;
    requireStableRoundTrip<T>(data + 1, size - 1, read, write, recordVersions[data[0] % std::size(recordVersions)],
                              docFormatVersion);
}

template <class T>
void requireVersionedListRoundTrip(const uint8_t* data, size_t size) {
    requireVersionedRoundTrip<T>(
        data, size, [](T& value, TvxFile& f) { value.readFrom(f); }, [](const T& value, TvxFile& f) { value.writeTo(f); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (trevix::testing::registerTestParts(), installShapes(), installText(), installFigures(),
                                    installTables(), installCharts(), installPlots3D(), true);
    (void)registered;
    if (size == 0) return 0;
    const uint8_t which = takeSelector(data, size) % 6;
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
        case 2: requireVersionedListRoundTrip<TspOverrides>(data, size); break;
        case 3: requireVersionedListRoundTrip<TspGrpProps>(data, size); break;
        case 4:
            requireVersionedRoundTrip<TchartRecord>(
                data, size, [](TchartRecord& v, TvxFile& f) { v.chart.readChart(f); },
                [](const TchartRecord& v, TvxFile& f) { const_cast<TvxChart&>(v.chart).writeChart(f); });
            break;
        default: fuzz::requireDocRoundTrip(data, size); break;
    }
    return 0;
}
