// TgdReader: reads a table of text cells row by row. The base reads nothing; the table readers
// of the imports override every operation but cellValue.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TgdReader : public TObject {
public:
    virtual void open() {}
    virtual int32_t columnCount() { return 0; }
    virtual bool eof() { return true; }
    virtual void next() {}
    // The cell's text of the current row read as a number (NaN when it is none).
    virtual double cellValue(int32_t column);
    virtual void cellText(int32_t column, TUnicodeCharArray& text);
    virtual void close() {}
};

}  // namespace trevix
