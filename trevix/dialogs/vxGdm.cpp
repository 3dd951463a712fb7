#include "trevix/dialogs/vxGdm.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>

#include "trevix/foundation/vxUnicode.h"

namespace trevix {

int32_t TbaseGdm::ensureDataRow() {
    const int32_t n = dataRowCount();
    if (n > 0) return n;
    return insertRow(rowCount()) ? 1 : 0;
}

bool TbaseGdm::insertCols(int32_t, int32_t) { return false; }
bool TbaseGdm::insertRows(int32_t, int32_t) { return false; }
bool TbaseGdm::deleteCols(int32_t, int32_t) { return false; }
bool TbaseGdm::deleteRows(int32_t&, int32_t&) { return false; }

void TbaseGdm::exchangeCols(int32_t a, int32_t b) {
    if (!isDataCol(a) || !isDataCol(b)) return;
    for (int32_t r = 0, n = rowCount(); r < n; ++r) exchangeCells(r, a, r, b);
}

void TbaseGdm::exchangeRows(int32_t a, int32_t b) {
    if (!isDataRow(a) || !isDataRow(b)) return;
    for (int32_t c = 0, n = colCount(); c < n; ++c)
        if (movesWithRows(c)) exchangeCells(a, c, b, c);
}

namespace {

// Swaps one kind of value between two cells through the model's getter and setter of that kind.
template <class V>
void swapValues(TbaseGdm& gdm, V (TbaseGdm::*get)(int32_t, int32_t) const, void (TbaseGdm::*set)(int32_t, int32_t, V),
                int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
    const V a = (gdm.*get)(row1, col1), b = (gdm.*get)(row2, col2);
    (gdm.*set)(row1, col1, b);
    (gdm.*set)(row2, col2, a);
}

}  // namespace

void TbaseGdm::exchangeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
    const int32_t kind = cellKind(row1, col1);
    if (kind != cellKind(row2, col2)) return;
    const auto swap = [&](auto get, auto set) { swapValues(*this, get, set, row1, col1, row2, col2); };
    switch (kind) {
        case gdmText: {
            TUnicodeCharArray a, b;
            getText(row1, col1, a);
            getText(row2, col2, b);
            setText(row1, col1, b);
            setText(row2, col2, a);
            break;
        }
        case gdmCheck: swap(&TbaseGdm::getBool, &TbaseGdm::setBool); break;
        case gdmList: swap(&TbaseGdm::getPickIndex, &TbaseGdm::setPickIndex); break;
        case gdmInt: swap(&TbaseGdm::getInt, &TbaseGdm::setInt); break;
        case gdmFloat: swap(&TbaseGdm::getNumber, &TbaseGdm::setNumber); break;
        case gdmColor: swap(&TbaseGdm::getColor, &TbaseGdm::setColor); break;
        default: break;  // buttons hold no value
    }
}

int32_t TbaseGdm::cellKind(int32_t, int32_t) const { return gdmText; }
int32_t TbaseGdm::colSpan(int32_t, int32_t) const { return 1; }
bool TbaseGdm::cellWidthFactor(int32_t, int32_t, float&) const { return false; }
bool TbaseGdm::drawCell(int32_t, int32_t, int32_t, int32_t, bool, std::vector<uint32_t>&) const { return false; }
void TbaseGdm::getText(int32_t, int32_t, TUnicodeCharArray& text) const { text.clear(); }
void TbaseGdm::setText(int32_t, int32_t, const TUnicodeCharArray&) {}
bool TbaseGdm::getBool(int32_t, int32_t) const { return false; }
void TbaseGdm::setBool(int32_t, int32_t, bool) {}
void TbaseGdm::fillPickList(int32_t, int32_t, std::vector<std::u16string>&) const {}
bool TbaseGdm::drawPickItem(int32_t, int32_t, int32_t, int32_t, int32_t, bool, std::vector<uint32_t>&) const {
    return false;
}
int32_t TbaseGdm::getPickIndex(int32_t, int32_t) const { return 0; }
void TbaseGdm::setPickIndex(int32_t, int32_t, int32_t) {}
int32_t TbaseGdm::getInt(int32_t, int32_t) const { return 0; }
void TbaseGdm::setInt(int32_t, int32_t, int32_t) {}
void TbaseGdm::prepareNumberEditor(int32_t, int32_t, TgdmFloatSetup& setup) const { setup.allowEmpty = false; }
double TbaseGdm::getNumber(int32_t, int32_t) const { return 0; }
void TbaseGdm::setNumber(int32_t, int32_t, double) {}
void TbaseGdm::prepareColorEditor(int32_t, int32_t, TgdmColorSetup&) const {}
uint32_t TbaseGdm::getColor(int32_t, int32_t) const { return 0xFFFFFFFFu; }
void TbaseGdm::setColor(int32_t, int32_t, uint32_t) {}
void TbaseGdm::getButtonAction(int32_t, int32_t, TgdmButtonAction& action) const { action.target = nullptr; }
void TbaseGdm::setButtonResult(int32_t, int32_t, int32_t) {}

int32_t TbaseGdm::rowNumberDigits() const {
    return int32_t(std::floor(std::log10(double(std::max(dataRowCount() - 1, 1))))) + 1;
}

std::u16string TbaseGdm::getDisplayText(int32_t row, int32_t col) const {
    TUnicodeCharArray t;
    getText(row, col, t);
    return std::u16string(t.begin(), t.end());
}

std::string TbaseGdm::cellText(int32_t row, int32_t col) const { return wideToUtf8(getDisplayText(row, col)); }

int32_t TbaseGdm::compareCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    if (cellKind(row1, col1) != gdmText || cellKind(row2, col2) != gdmText) return 0;
    const std::string a = cellText(row1, col1), b = cellText(row2, col2);
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : a.empty() ? -1 : 1;
    // The collation of the process locale is the user's: the toolkit takes it from the environment
    // when the program starts.
    const int r = std::strcoll(a.c_str(), b.c_str());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace trevix
