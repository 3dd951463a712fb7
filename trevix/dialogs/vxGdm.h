// The data model behind a grid control: per cell what kind of value it holds and the value itself.
// Each table-editing dialog derives its own; the base answers for an empty model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevix {

class TObject;

// Cell kinds; 0 and values above 7 draw as text and have no editor.
enum TgdmKind : int32_t {
    gdmText = 1,
    gdmCheck = 2,
    gdmList = 3,
    gdmInt = 4,
    gdmFloat = 5,
    gdmColor = 6,
    gdmButton = 7,
};

// What an "Edit" button of a cell edits.
struct TgdmButtonTarget {
    int32_t kind = 0;
    TObject* object = nullptr;
};

// The float editor's set-up for a cell: its range and step (the spin edit applies them).
struct TgdmFloatSetup {
    double minValue = -1e300;
    double maxValue = 1e300;
    double step = 1;
    int32_t decimals = 6;
};

class TbaseGdm {
public:
    virtual ~TbaseGdm() = default;

    // Every cell operation takes the row first, then the column.
    virtual int32_t fixedCols() const { return 1; }
    virtual int32_t dataCols() const { return 0; }
    virtual int32_t fixedRows() const { return 1; }
    virtual int32_t dataRows() const { return 0; }
    int32_t colCount() const { return fixedCols() + dataCols(); }
    int32_t rowCount() const { return fixedRows() + dataRows(); }
    bool isDataCell(int32_t row, int32_t col) const {
        return row >= fixedRows() && row < rowCount() && col >= fixedCols() && col < colCount();
    }

    virtual bool autoSizeOnLoad() const { return false; }
    virtual bool cellEditable(int32_t row, int32_t col) const { return isDataCell(row, col); }
    virtual int32_t cellKind(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return gdmText;
    }
    virtual int32_t colSpan(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return 1;
    }
    virtual bool fixedAspect(int32_t row, int32_t col, double& factor) const {
        (void)row;
        (void)col;
        (void)factor;
        return false;
    }

    virtual std::u16string getText(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return {};
    }
    virtual void setText(int32_t row, int32_t col, const std::u16string& text) {
        (void)row;
        (void)col;
        (void)text;
    }
    // The cell's text as UTF-8.
    std::string cellText(int32_t row, int32_t col) const;

    virtual bool getChecked(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return false;
    }
    virtual void setChecked(int32_t row, int32_t col, bool state) {
        (void)row;
        (void)col;
        (void)state;
    }
    // The entries of the cell's drop-down list.
    virtual void fillList(int32_t row, int32_t col, std::vector<std::u16string>& items) const {
        (void)row;
        (void)col;
        (void)items;
    }
    virtual int32_t getIndex(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return 0;
    }
    virtual void setIndex(int32_t row, int32_t col, int32_t index) {
        (void)row;
        (void)col;
        (void)index;
    }
    virtual int32_t getInt(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return 0;
    }
    virtual void setInt(int32_t row, int32_t col, int32_t value) {
        (void)row;
        (void)col;
        (void)value;
    }
    virtual void configFloatEdit(int32_t row, int32_t col, TgdmFloatSetup& setup) const {
        (void)row;
        (void)col;
        (void)setup;
    }
    virtual double getFloat(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return 0;
    }
    virtual void setFloat(int32_t row, int32_t col, double value) {
        (void)row;
        (void)col;
        (void)value;
    }
    // 0xAARRGGBB; 0x1FFFFFFF is no colour.
    virtual uint32_t getColor(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return 0xFFFFFFFF;
    }
    virtual void setColor(int32_t row, int32_t col, uint32_t color) {
        (void)row;
        (void)col;
        (void)color;
    }
    virtual TgdmButtonTarget buttonTarget(int32_t row, int32_t col) const {
        (void)row;
        (void)col;
        return {};
    }

    virtual bool mayInsertRows(int32_t at, int32_t count) {
        (void)at;
        (void)count;
        return false;
    }
    virtual bool mayInsertCols(int32_t at, int32_t count) {
        (void)at;
        (void)count;
        return false;
    }
    // The model may change the range first.
    virtual bool mayDeleteRows(int32_t& first, int32_t& count) {
        (void)first;
        (void)count;
        return false;
    }
    virtual bool mayDeleteCols(int32_t at, int32_t count) {
        (void)at;
        (void)count;
        return false;
    }
    // Moving and sorting: the model exchanges its own rows and columns; compareCells orders two
    // cells of a column (negative, 0, positive).
    virtual void exchangeCols(int32_t a, int32_t b) {
        (void)a;
        (void)b;
    }
    virtual void exchangeRows(int32_t a, int32_t b) {
        (void)a;
        (void)b;
    }
    virtual int32_t compareCells(int32_t col, int32_t rowA, int32_t rowB) const {
        (void)col;
        (void)rowA;
        (void)rowB;
        return 0;
    }
    // A model that draws a cell itself fills the pixels (0xAARRGGBB, width x height, row by row)
    // and answers true; the grid then draws nothing of its own there.
    virtual bool drawCell(int32_t row, int32_t col, int32_t width, int32_t height, bool selected,
                          std::vector<uint32_t>& pixels) const {
        (void)row;
        (void)col;
        (void)width;
        (void)height;
        (void)selected;
        (void)pixels;
        return false;
    }
};

inline constexpr uint32_t gdmNoColor = 0x1FFFFFFF;

}  // namespace trevix
