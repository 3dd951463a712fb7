#include "trevix/foundation/vxGdReader.h"

#include "trevix/foundation/vxNumText.h"

namespace trevix {

double TgdReader::cellValue(int32_t column) {
    TUnicodeCharArray text;
    cellText(column, text);
    return unicodeCharsToDouble(text);
}

void TgdReader::cellText(int32_t /*column*/, TUnicodeCharArray& text) { text.clear(); }

}  // namespace trevix
