// Feeds any bytes to the CSV reader, as a file's bytes with any separator and options: reading
// ends at the data's end or with the program's exception, which closes the reader, and every row
// delivered has the first row's number of fields.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/plotdata/vxCsvReader.h"
#include "trevix/plotdata/vxTextReaders.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

class TmemoryCsvReader : public TvxCsvReader {
public:
    TmemoryCsvReader(const uint8_t* data, size_t size) {
        if (size) bytes_.writeBuffer(data, int64_t(size));
    }

protected:
    std::unique_ptr<TvxTextReader> createTextReader() override {
        return std::make_unique<TvxStreamReader>(&bytes_, 128, true, TvxEncoding::UTF8());
    }

private:
    TMemoryStream bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t options = data[1];
    const char16_t separators[] = {44, 9, 32, 59};
    TmemoryCsvReader r(data + 2, size - 2);
    r.setSeparator(options & 4 ? char16_t(data[0]) : separators[data[0] & 3]);
    r.setQuoting(!(options & 8));
    r.setSkipEmptyLines(options & 16);
    r.setSkipInvalidChars(options & 32);
    r.setAsciiOnly(options & 64);
    r.setHasHeader(options & 128);
    r.setImportLimit(options & 1 ? 5 : 0x7FFFFFFE);
    try {
        r.open();
        const int32_t columns = r.columnCount();
        TUnicodeCharArray text;
        for (int32_t rows = 0; !r.eof(); ++rows) {
            require(r.columnCount() == columns);
            for (int32_t c = 0; c < columns; ++c) r.cellText(c, text);
            r.next();
        }
        require(!r.isActive() || r.eof());
    } catch (const TvxException&) {
        require(!r.isActive());
    }
    return 0;
}
