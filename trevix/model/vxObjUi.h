// What the common object commands ask of the layers above the model: the dialogs that the
// commands open, the table whose cell holds an object, and the DKest action of an object.
//
// The dialogs belong to the application's UI, tables to their own subsystem and DKests to the
// scripting subsystem; each installs its part here. Without it the command does nothing beyond
// its history step and its return to the idle display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/core/vxActions.h"

namespace trevix {

class T2obj;
class TcellBase;
class Tactions;
class TdocView;

// A table as the commands of its cells' contents see it.
class TtableCommands {
public:
    virtual ~TtableCommands() = default;
    // The rows and columns that a (merged) cell spans.
    virtual void cellSpan(const TcellBase& cell, int32_t& firstRow, int32_t& firstCol, int32_t& lastRow,
                          int32_t& lastCol) const = 0;
    virtual void selectRows(int32_t first, int32_t last) = 0;
    virtual void selectColumns(int32_t first, int32_t last) = 0;
    // count rows (columns) at index, with modelRow (modelCol) as the row (column) they copy.
    virtual void insertRows(int32_t at, int32_t count, int32_t modelRow) = 0;
    virtual void insertColumns(int32_t at, int32_t count, int32_t modelCol) = 0;
    virtual void splitCell(TcellBase& cell, int32_t count, bool intoRows) = 0;
    // The table selects the cell, takes the signal and enters its cell mode.
    virtual void focusCell(TcellBase& cell) = 0;
    // The current cell (under the pointer while something is dragged over the table) and its
    // place; nil when there is none.
    virtual TcellBase* currentCell(int32_t& row, int32_t& col) = 0;
};

// The DKest of an object: the first action of its action list when it is of this kind.
class TdkestAction : public Taction {
public:
    // Runs the DKest's Kest.
    virtual void runKest() = 0;
    // Opens the DKest for editing.
    virtual void open() = 0;
};

// The dialogs and services of the object commands; unset members are not available.
struct TobjectUi {
    // "IDs": the name and text id of the object.
    std::function<void(T2obj& obj)> idsDialog;
    // The quantity dialog of the object.
    std::function<void(T2obj& obj)> quantityDialog;
    // "Restrictions": the delete protection and the position and size locks.
    std::function<void(T2obj& obj)> restrictionsDialog;
    // "Sticky left side": the sticky distance.
    std::function<void(T2obj& obj)> stickyDialog;
    // The actions dialog on the object's action list.
    std::function<void(T2obj& obj, Tactions& actions)> actionsDialog;
    std::function<void(T2obj& table, TcellBase& cell)> cellPropertiesDialog;
    // The integer choice: caption, minimum, maximum, preselected; -1 when none is chosen.
    std::function<int32_t(const std::string& caption, int32_t min, int32_t max, int32_t start)> chooseInteger;
    // Opens the library picker over the view with a search text.
    std::function<void(TdocView* view, const std::u16string& search)> openLibraryPicker;
    // A new DKest made from an example (678: "Simple Sum").
    // The tree-decoration dialog (Ctrl+E) and the list-marker dialog (Ctrl+M) of an object.
    std::function<void(T2obj& obj)> treeDecorationDialog;
    std::function<void(T2obj& obj)> listMarkerDialog;
    std::function<std::unique_ptr<TdkestAction>(int32_t example)> newDKest;
};

TobjectUi& objectUi();

}  // namespace trevix
