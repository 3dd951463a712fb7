// Feeds arbitrary tables to the column loader of the lists: numbers, colours, texts and integers
// filled from one column of a table reader that may fail on a row. A bad column or a failing read
// raises the program's exception and closes the reader; a read through the text list leaves the
// list as it was; a good read gives one item per row, the texts as they stood.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz/fuzzSupport.h"
#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxGdReader.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWaList.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

// Rows split at "\n", cells at "\t", each cell read as UTF-8; it fails on row failAt.
struct TfuzzTable : TgdReader {
    std::vector<std::vector<TUnicodeCharArray>> rows;
    size_t row = 0;
    int32_t failAt = -1;
    int opens = 0, closes = 0;

    void open() override {
        ++opens;
        row = 0;
    }
    int32_t columnCount() override { return rows.empty() ? 0 : int32_t(rows[0].size()); }
    bool eof() override { return row >= rows.size(); }
    void next() override { ++row; }
    void cellText(int32_t column, TUnicodeCharArray& text) override {
        if (int32_t(row) == failAt) throw TvxException("read failed");
        const std::vector<TUnicodeCharArray>& r = rows[row];
        text = size_t(column) < r.size() ? r[size_t(column)] : TUnicodeCharArray{};
    }
    void close() override { ++closes; }
};

TfuzzTable tableOf(const std::string& text) {
    TfuzzTable t;
    std::vector<TUnicodeCharArray> row;
    std::string cell;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (c == '\t' || c == '\n') {
            row.push_back(utf8ToUnicodeChars(cell));
            cell.clear();
            if (c == '\n') {
                t.rows.push_back(std::move(row));
                row.clear();
            }
        } else {
            cell += c;
        }
    }
    return t;
}

// Loads the column into a list holding one item and checks what callers rely on.
template <class L, class Fill>
void load(TfuzzTable table, int32_t column, bool direct, Fill fill) {
    L list;
    fill(list);
    const bool badColumn = column < 0 || column >= table.columnCount();
    const bool fails = !badColumn && table.failAt >= 0 && size_t(table.failAt) < table.rows.size();
    try {
        list.loadColumn(&table, column, direct);
    } catch (const TvxException&) {
        require(badColumn || fails);
        require(table.opens == table.closes);
        if (!direct) require(list.count() == 1);
        return;
    }
    require(!badColumn && !fails);
    require(table.opens == 1 && table.closes == 1);
    require(size_t(list.count()) == table.rows.size());
    if constexpr (std::is_same_v<L, TwaList>) {
        for (int32_t i = 0; i < list.count(); ++i) {
            const std::vector<TUnicodeCharArray>& r = table.rows[size_t(i)];
            require(list.getText(i) == (size_t(column) < r.size() ? r[size_t(column)] : TUnicodeCharArray{}));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t column = int8_t(data[0]) % 5;
    const int32_t failAt = data[1] == 0xFF ? -1 : data[1] % 16;
    const uint8_t op = data[2];
    TfuzzTable table = tableOf(std::string(reinterpret_cast<const char*>(data) + 3, size - 3));
    table.failAt = failAt;
    const bool direct = op & 4;
    switch (op & 3) {
        case 0: load<TcoList>(table, column, direct, [](TcoList& l) { l.add(1.5); }); break;
        case 1: load<Tc32List>(table, column, direct, [](Tc32List& l) { l.add(7); }); break;
        case 2: load<TwaList>(table, column, direct, [](TwaList& l) { l.addString("kept"); }); break;
        default: load<TintList>(table, column, direct, [](TintList& l) { l.add(7); }); break;
    }
    return 0;
}
