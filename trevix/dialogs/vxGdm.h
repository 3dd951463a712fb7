// The data model behind a grid control: how many fixed and data rows and columns there are, what
// kind of value each cell holds, the value itself, and the structural edits (insert, delete,
// exchange, sort) the model may refuse. The grid keeps no data of its own. Each table-editing
// dialog derives its own model; the base answers for an empty one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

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

// What an "Edit" button of a cell does: a code and its target. The grid calls its owner's button
// handler only when a target is set.
struct TgdmButtonAction {
    int32_t code = 0;
    TObject* target = nullptr;
};

// The float editor's set-up for a cell: its range and step, and whether an empty text is allowed
// (it then stands for NaN; off unless the model switches it on).
struct TgdmFloatSetup {
    double minValue = -1e300;
    double maxValue = 1e300;
    double step = 1;
    int32_t decimals = 6;
    bool allowEmpty = false;
};

// The colour button's set-up for a cell.
struct TgdmColorSetup {
    bool allowNoColor = false;
};

inline constexpr uint32_t gdmNoColor = 0x1FFFFFFF;

class TbaseGdm {
public:
    virtual ~TbaseGdm() = default;

    // ---- virtual operations, in slot order. Every cell operation takes the row first.
    virtual int32_t colCount() const { return fixedColCount() + dataColCount(); }
    virtual int32_t fixedColCount() const { return 1; }
    virtual int32_t dataColCount() const { return 0; }
    virtual int32_t rowCount() const { return fixedRowCount() + dataRowCount(); }
    virtual int32_t fixedRowCount() const { return 1; }
    virtual int32_t dataRowCount() const { return 0; }
    virtual void setDataRowCount(int32_t count) { (void)count; }
    // The data row count, after inserting a first row when there is none (0 when refused).
    virtual int32_t ensureDataRow();
    virtual bool canEditCell(int32_t row, int32_t col) const { return isDataCell(row, col); }
    virtual bool canDeleteCol(int32_t col) const { return isDataCol(col) && dataColCount() >= 2; }
    virtual bool canDeleteRow(int32_t row) const { return isDataRow(row) && dataRowCount() >= 2; }
    virtual bool insertCols(int32_t at, int32_t count);
    virtual bool insertRows(int32_t at, int32_t count);
    virtual bool deleteCols(int32_t at, int32_t count);
    // The model narrows the range to the rows it really removed.
    virtual bool deleteRows(int32_t& at, int32_t& count);
    virtual void exchangeCols(int32_t a, int32_t b);
    virtual void exchangeRows(int32_t a, int32_t b);
    virtual bool movesWithRows(int32_t col) const {
        (void)col;
        return true;
    }
    // Exchanges the values of two cells of the same kind through that kind's getter and setter.
    virtual void exchangeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    virtual void sortByCol(int32_t col) { (void)col; }
    virtual int32_t cellKind(int32_t row, int32_t col) const;
    virtual int32_t colSpan(int32_t row, int32_t col) const;
    virtual bool autoSizeCols() const { return false; }
    // A cell measured as round(row height x factor) wide instead of its text's width.
    virtual bool cellWidthFactor(int32_t row, int32_t col, float& factor) const;
    // A model that draws a cell itself fills the pixels (0xAARRGGBB, width x height, row by row)
    // and answers true; the grid then draws nothing of its own there.
    virtual bool drawCell(int32_t row, int32_t col, int32_t width, int32_t height, bool selected,
                          std::vector<uint32_t>& pixels) const;
    virtual void getText(int32_t row, int32_t col, TUnicodeCharArray& text) const;
    virtual void setText(int32_t row, int32_t col, const TUnicodeCharArray& text);
    virtual bool getBool(int32_t row, int32_t col) const;
    virtual void setBool(int32_t row, int32_t col, bool value);
    virtual void fillPickList(int32_t row, int32_t col, std::vector<std::u16string>& items) const;
    // A model that draws the entries of a cell's drop-down list itself (pictures of the choices)
    // fills the pixels of entry item as drawCell does and answers true; the list then shows the
    // picture in place of the entry's text, in the open list and on the closed editor alike.
    virtual bool drawPickItem(int32_t row, int32_t col, int32_t item, int32_t width, int32_t height, bool selected,
                              std::vector<uint32_t>& pixels) const;
    virtual int32_t getPickIndex(int32_t row, int32_t col) const;
    virtual void setPickIndex(int32_t row, int32_t col, int32_t index);
    virtual int32_t getInt(int32_t row, int32_t col) const;
    virtual void setInt(int32_t row, int32_t col, int32_t value);
    virtual void prepareNumberEditor(int32_t row, int32_t col, TgdmFloatSetup& setup) const;
    virtual double getNumber(int32_t row, int32_t col) const;
    virtual void setNumber(int32_t row, int32_t col, double value);
    virtual void prepareColorEditor(int32_t row, int32_t col, TgdmColorSetup& setup) const;
    // 0xAARRGGBB; gdmNoColor is no colour.
    virtual uint32_t getColor(int32_t row, int32_t col) const;
    virtual void setColor(int32_t row, int32_t col, uint32_t color);
    virtual void getButtonAction(int32_t row, int32_t col, TgdmButtonAction& action) const;
    virtual void setButtonResult(int32_t row, int32_t col, int32_t value);

    // ---- plain operations
    bool isCol(int32_t col) const { return col >= 0 && col < colCount(); }
    bool isRow(int32_t row) const { return row >= 0 && row < rowCount(); }
    bool isCell(int32_t row, int32_t col) const { return isRow(row) && isCol(col); }
    bool isFixedCol(int32_t col) const { return col >= 0 && col < fixedColCount(); }
    bool isFixedRow(int32_t row) const { return row >= 0 && row < fixedRowCount(); }
    bool isDataCol(int32_t col) const { return isCol(col) && col >= fixedColCount(); }
    bool isDataRow(int32_t row) const { return isRow(row) && row >= fixedRowCount(); }
    bool isDataCell(int32_t row, int32_t col) const { return isDataRow(row) && isDataCol(col); }
    int32_t dataColIndex(int32_t col) const { return col - fixedColCount(); }
    int32_t dataRowIndex(int32_t row) const { return row - fixedRowCount(); }
    bool insertCol(int32_t at) { return insertCols(at, 1); }
    bool insertRow(int32_t at) { return insertRows(at, 1); }
    bool deleteCol(int32_t at) { return deleteCols(at, 1); }
    // Digits of the largest row number.
    int32_t rowNumberDigits() const;
    std::u16string getDisplayText(int32_t row, int32_t col) const;
    // The cell's text as UTF-8.
    std::string cellText(int32_t row, int32_t col) const;
    // Two text cells in the user's locale order (an empty text first): -1, 0 or 1; 0 when either
    // is not a text cell.
    int32_t compareCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const;
};

}  // namespace trevix
