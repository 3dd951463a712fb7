// TgdReader: an abstract reader of a table of text cells, row by row. The base reads an empty
// table: no columns, at its end at once.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TgdReader : public TObject {
public:
    virtual void open();
    virtual int32_t columnCount();
    virtual bool eof();
    virtual void next();
    // The cell text of the current row read as a number (NaN when it holds none).
    virtual double cellValue(int32_t column);
    virtual void cellText(int32_t column, TUnicodeCharArray& text);
    virtual void close();
};

}  // namespace trevix
