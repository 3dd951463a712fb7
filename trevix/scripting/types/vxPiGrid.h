// Tables and cells as scripts see them ("TTable", "TCell"), the series of quantities along a
// column or row ("TQs") and the addressing with which scripts reach quantities from a starting
// point: by counting cells, or by the shown text of a label cell.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix {

class T2obj;
class TosGrid;
class TosGridCell;
class TpiQ;
class TvxQ;

class TpiTable : public TpiObject {
public:
    using TpiObject::TpiObject;
    ~TpiTable() override;
    static void setupType(TpiType& type);
    static void registerMethods(TpiType& type);
    py::PyObject* repr() override;

    TosGrid* table = nullptr;
};

class TpiCell : public TpiObject {
public:
    using TpiObject::TpiObject;
    ~TpiCell() override;
    static void setupType(TpiType& type);

    TosGridCell* cell = nullptr;
};

// A run of positions from an anchor cell along one axis (1 down a column, 2 along a row).
// Every access walks the table again, so a series always shows the doc as it is.
class TpiNSeries : public TpiObject {
public:
    using TpiObject::TpiObject;
    ~TpiNSeries() override;
    static void setupType(TpiType& type);

    py::PyObject* repr() override;
    py::PyObject* iter() override;
    py::Py_ssize_t sqLength() override;
    py::PyObject* sqItem(py::Py_ssize_t index) override;

    // The anchor cell (nullptr: an empty series), the first and last position counted from it.
    TosGridCell* anchor = nullptr;
    int32_t from = 0;
    int32_t to = -1;
    uint8_t axis = 1;
    bool skipAnchor = false;

    int32_t count() const;
    // The cell at a position of the walk (0 .. count-1); nullptr for a hole.
    TosGridCell* cellAt(int32_t position) const;
    // 0 sum, 1 average, 2 min, 3 max.
    py::PyObject* aggregate(int32_t kind);
};

class TpiNSeriesIterator : public TpiObject {
public:
    TpiNSeriesIterator(TpiType* type, py::PyObject* args, int32_t tag);
    ~TpiNSeriesIterator() override;
    static void setupType(TpiType& type);
    py::PyObject* iter() override;
    py::PyObject* iterNext() override;

    TpiNSeries* series = nullptr;
    int32_t position = 0;
};

// The script quantity of a cell: of its content's quantity, or one bound to the empty cell that
// makes the content when it is written. A new reference, or nullptr.
py::PyObject* cellScriptQuantity(TosGridCell& cell);
// The script quantity of a doc quantity; a new reference.
py::PyObject* docScriptQuantity(TvxQ& q);
// The "TTable" of a table (a new reference); setting its bounding mark for the run first.
py::PyObject* tableScriptObject(TosGrid& table, bool bound);
// The cell that holds a script quantity, or nullptr.
TosGridCell* cellOfQuantity(const TpiQ& q);

// The navigation methods and attributes of "TQ".
void registerQuantityNavigation(TpiType& type);
// Registers the table, cell and series types in the trevix module.
void registerGridTypes(TpiEngine& engine);
// Drops the references the bridge keeps for the doc's objects during a run.
void releaseGridReferences();

// The stamp of the current run: each Kest run takes a new one.
void newRunStamp();
uint64_t currentRunStamp();

}  // namespace trevix
