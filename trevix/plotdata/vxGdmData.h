// The grid data model of a chart's list source: one column object per grid column, each with a
// kind (row header, x, y, colour, label, error value), a value format and one typed value list,
// plus the error-value ("fuzzy") types and the arithmetic that turns an error value into
// deviations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/dialogs/vxGdm.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TcoList;
class TvxBaseList;
class TvxValueFormat;
class TgdReader;
class TgdCols;
class Tgdm;

// Column kinds.
enum TgdColKind : uint8_t {
    gdkNone = 0,
    gdkRowHeader = 1,
    gdkX = 2,
    gdkY = 3,
    gdkColor = 4,
    gdkLabel = 5,
    gdkFuzX = 6,
    gdkFuzY = 7,
    gdkFuzXY = 8,
};

// Data types of a column's values.
enum TgdDataType : uint8_t {
    gdtText = 1,
    gdtBool = 2,
    gdtPick = 3,
    gdtInt = 4,
    gdtNumber = 5,
    gdtColor = 6,
};

// Packed error-value type: bits 0-15 y index (0xFFFF every y column), 16-23 group, 24-27 side,
// 28-31 mode.
using TsrcValFuzType = uint32_t;

struct TsrcFuzValue {
    TsrcValFuzType type = 0;
    double value = 0;
};
using TsrcFuzValues = std::vector<TsrcFuzValue>;

// The deviation below and above a value, both non-negative.
struct TfuzDeviation {
    double minus = 0;
    double plus = 0;
};

inline uint32_t fuzYIndex(TsrcValFuzType t) { return t & 0xFFFF; }
inline uint32_t fuzGroup(TsrcValFuzType t) { return (t >> 16) & 0xFF; }
inline uint32_t fuzSide(TsrcValFuzType t) { return (t >> 24) & 0xF; }
inline uint32_t fuzMode(TsrcValFuzType t) { return (t >> 28) & 0xF; }
inline TsrcValFuzType makeFuzType(uint32_t yIndex, uint32_t group, uint32_t side, uint32_t mode) {
    return (mode << 28) + (side << 24) + (group << 16) + (yIndex & 0xFFFF);
}
inline void setFuzYIndex(TsrcValFuzType& t, uint32_t yIndex) { t = (t & 0xFFFF0000u) | (yIndex & 0xFFFF); }
// Only an error type bound to one y column is moved to another.
inline void setFuzYIndexIfBound(TsrcValFuzType& t, uint32_t yIndex) {
    if (fuzYIndex(t) != 0xFFFF) setFuzYIndex(t, yIndex);
}
inline void setFuzSide(TsrcValFuzType& t, uint32_t side) { t = (t & 0xF0FFFFFFu) | ((side & 0xF) << 24); }
inline void setFuzMode(TsrcValFuzType& t, uint32_t mode) { t = (t & 0x0FFFFFFFu) | ((mode & 0xF) << 28); }
// The descriptor addressed to column yIndex, unless it addresses every column.
TsrcValFuzType readdressFuzType(TsrcValFuzType t, uint32_t yIndex);
bool hasFuzGroup(TsrcValFuzType t, uint32_t group);
// The side, with sides 2 and 3 exchanged for a negative value in the value-signed modes.
uint32_t effectiveFuzSide(TsrcValFuzType t, int8_t valueSign);
// The deviations of value v that the error value f gives.
TfuzDeviation fuzDeviations(TsrcValFuzType t, double v, double f);
// Both halves of src (sides 0 and 1), only the lower (2) or only the upper (3) replace dst.
void mergeFuzDeviation(TfuzDeviation& dst, const TfuzDeviation& src, TsrcValFuzType t, int8_t valueSign);
// "|dy|", "-|rdy|", "xyHigh" ...: kind 6, 7 or 8 gives the axis text x, y or xy.
std::u16string fuzTypeCaption(TsrcValFuzType t, uint8_t kind);

// What a column is asked for by: its kind, its error type (error kinds) and its index among the
// columns of its kind.
struct TgdColSpec {
    uint8_t kind = 0;
    TsrcValFuzType fuzType = 0x10000000;
    int32_t index = 0;
};

class TgdCol {
public:
    // Data type 0 leaves the column without a format and list until it is read or typed.
    explicit TgdCol(TgdCols* owner = nullptr, uint8_t dataType = 0);
    ~TgdCol();
    TgdCol(const TgdCol&) = delete;
    TgdCol& operator=(const TgdCol&) = delete;

    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TgdCol> clone(TgdCols* newOwner) const;
    void assign(const TgdCol& other);
    // The column holds something worth storing; clearEmpty drops the values of one that does not.
    bool isExportable(bool clearEmpty);
    Tgdm* ownerModel() const;

    static bool hasRangeSource(uint8_t kind) { return kind >= gdkFuzX && kind <= gdkFuzXY; }
    void setKind(uint8_t kind, TsrcValFuzType fuzType, uint8_t dataType = 0);
    // The position among the columns of the same kind group, -1 when absent, and the group's size.
    void kindIndex(int32_t& index, int32_t& count) const;
    // Same kind, and for the error kinds the same error type.
    bool sameKindGroup(const TgdCol& other) const;
    std::u16string caption() const;
    uint8_t dataType() const;
    void setDataType(uint8_t type);
    uint16_t formatId() const;
    // A new empty value list when the id changes or there is none.
    void setFormatId(uint16_t id);
    // The values of one column of a reader (texts converted to this column's list).
    void importValues(TgdReader* reader, int32_t sourceColumn);
    // Default values (0, 0.0 or empty texts) inserted at, or appended up to, a count.
    void insertValues(int32_t at, int32_t count);
    void padTo(int32_t count);
    void resizeTo(int32_t count);
    int32_t valueCount() const;

    TvxBaseList* values() const { return values_.get(); }
    // The values when they are numbers, else null.
    TcoList* numbers() const { return numbers_; }

    TgdCols* owner = nullptr;
    TsrcValFuzType fuzType = 0;
    uint8_t kind = 0;
    std::unique_ptr<TvxValueFormat> valueFormat;
    int32_t numberOption = 1;
    TUnicodeCharArray name;
    uint8_t flags = 0;
    uint8_t dataState = 0;  // 0 unknown, 1 empty, 2 has data

private:
    void setValues(std::unique_ptr<TvxBaseList> values);
    std::unique_ptr<TvxBaseList> values_;
    TcoList* numbers_ = nullptr;  // values_ as numbers, kept with it
};

// The columns of a model, in grid order; adding a column makes the list its owner.
class TgdCols {
public:
    explicit TgdCols(Tgdm* model) : model(model) {}

    // int16 count, then the columns that hold data. A damaged record raises before anything is
    // added.
    void readFrom(TvxFile& f);
    void writeTo(TvxFile& f);
    void assign(const TgdCols& other);
    void adopt(TgdCol& column) { column.owner = this; }

    int32_t count() const { return static_cast<int32_t>(items.size()); }
    TgdCol* at(int32_t i) const { return i >= 0 && i < count() ? items[size_t(i)].get() : nullptr; }
    TgdCol* insert(int32_t at, std::unique_ptr<TgdCol> column);
    TgdCol* add(std::unique_ptr<TgdCol> column) { return insert(count(), std::move(column)); }

    Tgdm* model;
    std::vector<std::unique_ptr<TgdCol>> items;
};

class Tgdm : public TbaseGdm {
public:
    Tgdm();
    ~Tgdm() override;
    Tgdm(const Tgdm&) = delete;
    Tgdm& operator=(const Tgdm&) = delete;

    static constexpr TsrcValFuzType defaultErrorParam = 0x10000000;

    // ---- the grid: a caption row and a name row above the data, the row header as fixed column
    int32_t dataColCount() const override { return std::max<int32_t>(cols.count() - 1, 0); }
    int32_t fixedRowCount() const override { return 2; }
    int32_t dataRowCount() const override;
    void setDataRowCount(int32_t n) override;
    bool canEditCell(int32_t row, int32_t col) const override;
    bool insertCols(int32_t at, int32_t count) override;
    bool insertRows(int32_t at, int32_t count) override;
    bool deleteCols(int32_t at, int32_t count) override;
    bool deleteRows(int32_t& at, int32_t& count) override;
    void exchangeCols(int32_t a, int32_t b) override;
    bool movesWithRows(int32_t col) const override;
    void sortByCol(int32_t col) override;
    int32_t cellKind(int32_t row, int32_t col) const override;
    bool autoSizeCols() const override { return true; }
    bool cellWidthFactor(int32_t row, int32_t col, float& factor) const override;
    void getText(int32_t row, int32_t col, TUnicodeCharArray& text) const override;
    void setText(int32_t row, int32_t col, const TUnicodeCharArray& text) override;
    bool getBool(int32_t row, int32_t col) const override;
    void setBool(int32_t row, int32_t col, bool value) override;
    int32_t getPickIndex(int32_t row, int32_t col) const override;
    void setPickIndex(int32_t row, int32_t col, int32_t index) override;
    int32_t getInt(int32_t row, int32_t col) const override;
    void setInt(int32_t row, int32_t col, int32_t value) override;
    void prepareNumberEditor(int32_t row, int32_t col, TgdmFloatSetup& setup) const override;
    double getNumber(int32_t row, int32_t col) const override;
    void setNumber(int32_t row, int32_t col, double value) override;
    void prepareColorEditor(int32_t row, int32_t col, TgdmColorSetup& setup) const override;
    uint32_t getColor(int32_t row, int32_t col) const override;
    void setColor(int32_t row, int32_t col, uint32_t color) override;

    // ---- the list source's operations
    void clear();
    // One columns record; read appends.
    void read(TvxFile& f);
    void write(TvxFile& f);
    void assign(const Tgdm& other);
    bool hasAnyData(bool clearEmpty);

    int32_t columnCount() const { return cols.count(); }
    TgdCol* colAt(int32_t col) const { return cols.at(col); }
    TvxBaseList* colValuesAt(int32_t col) const;
    int32_t indexOfCol(const TgdCol* c) const;
    const std::vector<TgdCol*>& colsOfKind(uint8_t kind) const;
    TgdCol* findCol(const TgdColSpec& spec) const;
    bool hasCol(const TgdColSpec& spec) const { return findCol(spec) != nullptr; }
    TgdCol* firstColOfKind(uint8_t kind) const;
    uint8_t dataTypeOfKind(uint8_t kind) const;
    TUnicodeCharArray colName(const TgdColSpec& spec) const;
    TgdCol* ensureColOfKind(uint8_t kind);
    // The column, made when missing (nullptr when the insertion is refused); a requested data type
    // that differs re-types it, dropping its values.
    TgdCol* ensureCol(const TgdColSpec& spec, uint8_t dataType = 0);
    bool isFirstColOfKind(int32_t col, uint8_t kind) const;
    bool isSoleColOfKind(int32_t col, uint8_t kind) const;
    // Columns were inserted, deleted, exchanged or re-kinded.
    void kindIndexStale() { kindIndexBuilt_ = false; }

    int32_t yColCount() const { return static_cast<int32_t>(colsOfKind(gdkY).size()); }
    void setYColCount(int32_t n);
    int32_t lastYIndex() const { return yColCount() - 1; }
    void equalizeRows() { setDataRowCount(dataRowCount()); }
    void moveDataRow(int32_t from, int32_t to);
    // At least one row for editing.
    int32_t editRowCount() const { return std::max(dataRowCount(), 1); }

    // Values by kind and data index. A missing column reads as 0 or empty; a text x or y column
    // reads as index + 1, so text x values are placed at 1, 2, 3 ...
    TUnicodeCharArray getKindText(int32_t index, uint8_t kind) const { return getTextAt(index, {kind, 0, 0}); }
    TUnicodeCharArray getTextAt(int32_t index, const TgdColSpec& spec) const;
    void insertKindText(uint8_t kind, int32_t index, const TUnicodeCharArray& text);
    void setTextAt(int32_t index, const TgdColSpec& spec, const TUnicodeCharArray& text);
    double getNumberOfKind(int32_t index, uint8_t kind) const { return getNumberAt(index, {kind, 0, 0}); }
    double getNumberAt(int32_t index, const TgdColSpec& spec) const;
    // getNumberAt of n indexes from first on, the column found once.
    void getNumbersAt(int32_t first, int32_t n, const TgdColSpec& spec, double* out) const;
    void setNumberAt(int32_t index, const TgdColSpec& spec, double v);
    void insertNumberAt(int32_t index, const TgdColSpec& spec, double v);
    Tcolor32 getColorAt(int32_t index, const TgdColSpec& spec) const;
    void setColorAt(int32_t index, const TgdColSpec& spec, Tcolor32 c);
    void insertColorAt(uint8_t kind, int32_t index, Tcolor32 c);
    int32_t getIntAt(int32_t index, const TgdColSpec& spec) const;
    // The error values of a row for value column yIndex: xy columns first, then those of kind.
    TsrcFuzValues getFuzValues(uint8_t kind, int32_t index, uint32_t yIndex) const;
    std::vector<TsrcValFuzType> fuzTypesOf(uint8_t kind, uint32_t yIndex) const;

    // The caption of a column ("y", "y0", "x (num)" ...).
    std::u16string caption(const TgdCol* col) const { return col ? col->caption() : std::u16string(); }
    // 1 texts; 2, 4, 5, 6 the numeric format families (bool, int, number, colour).
    int32_t xFormatKind() const;
    // A column without a value list cannot be stored or drawn.
    bool columnFaulty(int32_t col) const;

    TgdCols cols;

private:
    void buildKindIndex() const;
    mutable std::vector<std::vector<TgdCol*>> kindIndex_;
    mutable bool kindIndexBuilt_ = false;
};

}  // namespace trevix
