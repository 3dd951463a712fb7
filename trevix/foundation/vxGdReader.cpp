#include "trevix/foundation/vxGdReader.h"

#include "trevix/foundation/vxNumText.h"

namespace trevix {

void TgdReader::open() {}

int32_t TgdReader::columnCount() {
    return 0;
}

bool TgdReader::eof() {
    return true;
}

void TgdReader::next() {}

double TgdReader::cellValue(int32_t column) {
    TUnicodeCharArray text;
    cellText(column, text);
    return unicodeCharsToDouble(text);
}

void TgdReader::cellText(int32_t, TUnicodeCharArray& text) {
    text.clear();
}

void TgdReader::close() {}

}  // namespace trevix
