// Feeds any bytes to the data list's column record: a damaged record raises the program's
// exception and adds no column; one read whole writes a form that reads back to the same bytes,
// and the model answers every cell of its grid.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/plotdata/vxGdmData.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto f = fuzz::memoryFileOf(data, size);
    Tgdm m;
    try {
        m.read(*f);
    } catch (const TvxException&) {
        require(m.columnCount() == 0);
        return 0;
    }
    fuzz::requireStableRoundTrip<Tgdm>(
        data, size, [](Tgdm& g, TvxFile& file) { g.read(file); }, [](Tgdm& g, TvxFile& file) { g.write(file); });
    // Every cell answers, within a bounded corner of large grids.
    TUnicodeCharArray text;
    for (int32_t r = 0; r < std::min(m.rowCount(), 64); ++r)
        for (int32_t c = 0; c < std::min(m.colCount(), 16); ++c) {
            m.getText(r, c, text);
            m.getNumber(r, c);
            m.getColor(r, c);
            float factor;
            m.cellWidthFactor(r, c, factor);
        }
    for (uint8_t kind = gdkX; kind <= gdkFuzXY; ++kind) m.getFuzValues(kind, 0, 0);
    if (m.dataRowCount() <= 4096 && m.colCount() > 1) m.sortByCol(1);
    int32_t at = m.fixedRowCount(), count = m.dataRowCount();
    m.deleteRows(at, count);
    require(m.dataRowCount() <= 1 || m.colCount() == 0);
    return 0;
}
