// The grid data model of a chart's list source: one column object per grid column, each with a
// kind (row header, x, y, colour, label, error value), a value format and one typed value list,
// plus the error-value types and the arithmetic that turns an error value into deviations.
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
class TvxBaseList;
class TvxValueFormat;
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
// The descriptor addressed to column yIndex, unless it addresses every column.
TsrcValFuzType readdressFuzType(TsrcValFuzType t, uint32_t yIndex);
bool hasFuzGroup(TsrcValFuzType t, uint32_t group);
// The side, with sides 2 and 3 exchanged for a negative value in the value-signed modes.
uint32_t effectiveFuzSide(TsrcValFuzType t, int8_t valueSign);
// The deviations of value v that the error value f gives.
TfuzDeviation fuzDeviations(TsrcValFuzType t, double v, double f);
// Both halves of src (sides 0 and 1), only the lower (2) or only the upper (3) replace dst.
void mergeFuzDeviation(TfuzDeviation& dst, const TfuzDeviation& src, TsrcValFuzType t, int8_t valueSign);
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
    TgdCol();
    ~TgdCol();
    TgdCol(const TgdCol&) = delete;
    TgdCol& operator=(const TgdCol&) = delete;

    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TgdCol> clone() const;

    uint8_t dataType() const;
    uint16_t formatId() const;
    // A new empty value list when the id changes or there is none.
    void setFormatId(uint16_t id);
    void setKind(uint8_t kind, TsrcValFuzType fuzType, uint8_t dataType = 0);
    int32_t valueCount() const;
    // The column holds something worth storing; clearEmpty drops the values of one that does not.
    bool isExportable(bool clearEmpty);

    TvxBaseList* values() const { return values_.get(); }

    Tgdm* owner = nullptr;
    TsrcValFuzType fuzType = 0;
    uint8_t kind = 0;
    std::unique_ptr<TvxValueFormat> valueFormat;
    int32_t numberOption = 1;
    TUnicodeCharArray name;
    uint8_t flags = 0;
    uint8_t dataState = 0;  // 0 unknown, 1 empty, 2 has data

private:
    std::unique_ptr<TvxBaseList> values_;
};

class Tgdm : public TbaseGdm {
public:
    Tgdm();
    ~Tgdm() override;
    Tgdm(const Tgdm&) = delete;
    Tgdm& operator=(const Tgdm&) = delete;

    static constexpr TsrcValFuzType defaultErrorParam = 0x10000000;

    // Grid layout: a caption row and a name row above the data.
    int32_t fixedRows() const override { return 2; }
    int32_t dataCols() const override { return std::max<int32_t>(colCount_() - 1, 0); }
    int32_t dataRows() const override { return dataRowCount(); }
    bool autoSizeOnLoad() const override { return true; }
    int32_t cellKind(int32_t row, int32_t col) const override;
    std::u16string getText(int32_t row, int32_t col) const override;
    double getFloat(int32_t row, int32_t col) const override;
    void setFloat(int32_t row, int32_t col, double value) override;
    uint32_t getColor(int32_t row, int32_t col) const override;
    void setColor(int32_t row, int32_t col, uint32_t color) override;

    void clear();
    // int16 count, then the stored columns; read appends.
    void read(TvxFile& f);
    void write(TvxFile& f);
    void assign(const Tgdm& other);

    int32_t columnCount() const { return colCount_(); }
    TgdCol* colAt(int32_t col) const;
    std::vector<TgdCol*> colsOfKind(uint8_t kind) const;
    TgdCol* findCol(const TgdColSpec& spec) const;
    TgdCol* firstColOfKind(uint8_t kind) const;
    TgdCol* ensureCol(const TgdColSpec& spec, uint8_t dataType = 0);
    TgdCol* ensureColOfKind(uint8_t kind);
    int32_t indexOfCol(const TgdCol* c) const;

    int32_t yColCount() const { return static_cast<int32_t>(colsOfKind(gdkY).size()); }
    void setYColCount(int32_t n);
    int32_t dataRowCount() const;
    int32_t editRowCount() const;
    void setDataRowCount(int32_t n);

    // Values by kind and data index. A missing column reads as 0 or empty; a text x or y column
    // reads as index + 1.
    double getNumberAt(int32_t index, const TgdColSpec& spec) const;
    void setNumberAt(int32_t index, const TgdColSpec& spec, double v);
    TUnicodeCharArray getTextAt(int32_t index, const TgdColSpec& spec) const;
    void setTextAt(int32_t index, const TgdColSpec& spec, const TUnicodeCharArray& text);
    Tcolor32 getColorAt(int32_t index, const TgdColSpec& spec) const;
    void setColorAt(int32_t index, const TgdColSpec& spec, Tcolor32 c);
    // The error values of a row for value column yIndex: xy columns first, then those of kind.
    TsrcFuzValues getFuzValues(uint8_t kind, int32_t index, uint32_t yIndex) const;
    // The caption of grid column col ("y", "y0", "x (num)" ...).
    std::u16string caption(const TgdCol* col) const;
    // 1 texts; 2, 4, 5, 6 the numeric format families (bool, int, number, colour).
    int32_t xFormatKind() const;
    // Whether any column fails its storage check (computed columns or cells that are not plain
    // values). The columns of this model hold plain values only.
    bool columnFaulty(int32_t col) const;

private:
    int32_t colCount_() const { return static_cast<int32_t>(cols_.size()); }
    TgdCol* insertColAt(int32_t at);

    std::vector<std::unique_ptr<TgdCol>> cols_;
};

}  // namespace trevix
