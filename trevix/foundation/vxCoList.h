// TcoList: a sortable list of doubles (chart data, tick positions, grid sizes).
// Ascending order after creation and after resetSort.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxBaseList.h"

namespace trevix {

class TcoList : public TvxBaseList {
public:
    using TcoCompare = uint8_t (*)(double item, double pivot);

    TcoList();
    static std::unique_ptr<TcoList> createFilled(int32_t n, double value);

    // int32 count, then the doubles.
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    void* itemPtr(int32_t i) override { return items.data() + i; }
    void setCapacity(int32_t n) override { resizeStorage(items, n); }
    void exchange(int32_t i, int32_t j) override;
    // The number the text holds, read with "." as the decimal separator whatever the user's.
    void putText(int32_t i, const TUnicodeCharArray& text) override;
    void sort() override;
    void sortDescending() override;
    void setPivot(int32_t i) override { pivot = items[static_cast<size_t>(i)]; }
    uint8_t comparePivot(int32_t i) override { return activeCompare(items[static_cast<size_t>(i)], pivot); }
    void resetSort() override;

    // As loadColumn(reader, column, true), the cells read as numbers by the reader itself.
    void loadColumnValues(TgdReader* reader, int32_t column);

    int32_t add(double x);
    // Adds x unless a value lies within 1e-7 of it: the new index, or -1.
    int32_t addUnique(double x);
    int32_t indexOfNear(double x) const;
    void insert(int32_t i, double x);
    void insertFilled(int32_t i, int32_t n, double x);
    double getItem(int32_t i) const { return items[static_cast<size_t>(i)]; }
    double getOr(int32_t i, double def) const { return isIndex(i) ? getItem(i) : def; }
    void setItem(int32_t i, double x) { items[static_cast<size_t>(i)] = x; }
    void setAt(int32_t i, double x);
    void copyTo(TcoList& other) const;
    TcoList& addToAll(double x);
    // Exact comparison, two NaNs counting as equal.
    bool anyOtherThan(double x) const;

    TcoArray items;
    TcoCompare activeCompare;
    double pivot = 0;
};

}  // namespace trevix
