#include "trevix/scripting/types/vxPiGrid.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyStdOut.h"
#include "trevix/scripting/types/vxPiQ.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxTableScripting.h"
#include "trevix/text/vxQuantity.h"

namespace trevix {

using py::PyObject;

namespace {

// "As far as possible" when counting positions.
constexpr int32_t farAsPossible = 2147483640;

uint64_t runStampValue = 0;

// The references the bridge holds for doc objects' script objects during a run.
std::vector<PyObject*>& kept() {
    static std::vector<PyObject*> list;
    return list;
}

TObject* handleOf(TpiObject* host) { return reinterpret_cast<TObject*>(host); }
TpiObject* hostOfHandle(TObject* handle) {
    return handle && isLiveHost(handle) ? reinterpret_cast<TpiObject*>(handle) : nullptr;
}

// A new reference to a host that the bridge keeps.
PyObject* newRef(TpiObject* host) {
    if (!host) return nullptr;
    return pyObjectRef(host, true);
}

TpiObject* keepNew(TpiObject* host) {
    if (!host) return nullptr;
    setLiveHost(host, true);
    kept().push_back(pyObjectOf(host));
    return host;
}

TObject* moduleToken(TpiEngine& e) { return reinterpret_cast<TObject*>(e.trevixModule()); }

TpiObject* makeHost(TObject* host, int32_t kind) {
    TpiEngine* e = nullptr;
    if (!pyGetEngine(e) || !e) return nullptr;
    TpiModule* trevix = e->trevixModule();
    switch (kind) {
        case TtableScripting::hostTable: {
            auto* t = dynamic_cast<TpiTable*>(trevix->createObjectOf(hostClassOf<TpiTable>(), -3));
            if (t) t->table = dynamic_cast<TosGrid*>(host);
            return keepNew(t);
        }
        case TtableScripting::hostCell: {
            auto* c = dynamic_cast<TpiCell*>(trevix->createObjectOf(hostClassOf<TpiCell>(), -3));
            if (c) c->cell = dynamic_cast<TosGridCell*>(host);
            return keepNew(c);
        }
        default: {
            auto* q = dynamic_cast<TpiQ*>(quantityTypeOf(*e)->createObject(TpiQ::tagDoc));
            if (!q) return nullptr;
            if (auto* vq = dynamic_cast<TvxQ*>(host))
                q->bindToQuantity(*vq);
            else if (auto* cell = dynamic_cast<TosGridCell*>(host))
                q->bindToCell(*cell);
            return keepNew(q);
        }
    }
}

void installTableHooks() {
    TtableScripting& s = tableScripting();
    s.makeHost = [](TObject* host, int32_t kind) { return handleOf(makeHost(host, kind)); };
    s.alive = [](TObject* ref) { return isLiveHost(ref); };
    s.release = [](TObject* ref) {
        // The table goes: its script object stays with Python but no longer reaches it.
        if (auto* t = dynamic_cast<TpiTable*>(hostOfHandle(ref))) t->table = nullptr;
    };
    s.runStamp = [](int32_t& a, int32_t& b) {
        a = int32_t(uint32_t(runStampValue));
        b = int32_t(uint32_t(runStampValue >> 32));
    };
}

// ---- walking cells ------------------------------------------------------------------------------------

// n steps from a cell along an axis (1 rows, 2 columns), merged cells counting once. Steps that
// could not be taken are left in missing.
TosGridCell* stepCells(TosGridCell* cell, uint8_t axis, int32_t n, int32_t& missing) {
    missing = 0;
    TosGrid* t = cell ? cell->table() : nullptr;
    if (!t) {
        missing = n;
        return nullptr;
    }
    const int32_t dir = n < 0 ? -1 : 1;
    for (int32_t i = 0; i != n; i += dir) {
        int32_t r = cell->rowIndex, c = cell->colIndex;
        if (axis == 1)
            r = dir > 0 ? cell->lastRow() + 1 : cell->rowIndex - 1;
        else
            c = dir > 0 ? cell->lastCol() + 1 : cell->colIndex - 1;
        TosGridCell* next = (r >= 0 && c >= 0 && r < t->rowCount() && c < t->colCount()) ? t->cell(r, c) : nullptr;
        if (!next) {
            missing = n - i;
            return nullptr;
        }
        cell = next;
    }
    return cell;
}

TosGridCell* stepCell(TosGridCell* cell, uint8_t axis, int32_t n) {
    int32_t missing = 0;
    return stepCells(cell, axis, n, missing);
}

// How many steps can be taken from a cell along an axis.
int32_t stepsPossible(TosGridCell* cell, uint8_t axis) {
    int32_t missing = 0;
    stepCells(cell, axis, farAsPossible, missing);
    return farAsPossible - missing;
}

TvxQ* contentQuantity(const TosGridCell* cell) {
    T2obj* o = cell ? cell->contentObj() : nullptr;
    return o ? dynamic_cast<TvxQ*>(o->quantity.get()) : nullptr;
}

// What a label search looks for: a cell, a quantity, an object's watermark or a shown text.
struct Tlabel {
    enum : uint8_t { none, cell, quantity, watermark, text };
    uint8_t kind = none;
    const TosGridCell* cellRef = nullptr;
    const TpiQ* quantityRef = nullptr;
    std::u16string chars;  // the watermark or the text
    // For texts: 1 any label, 2 row labels, 3 column labels.
    uint8_t textMode = 1;
};

// An object's shown text as a label: a row label is no column label and the other way round.
// Objects without a label mode of their own count as general labels.
bool textLabelMatches(T2obj& o, const Tlabel& l) {
    auto* q = dynamic_cast<TvxQ*>(o.quantity.get());
    if (!q || !o.qVisible()) return false;
    const uint8_t role = o.labelMode();
    if ((role == 2 && l.textMode == 3) || (role == 3 && l.textMode == 2)) return false;
    return q->plainText() == l.chars;
}

bool objectMatches(T2obj& o, const Tlabel& l) {
    switch (l.kind) {
        case Tlabel::quantity: return l.quantityRef->q() && o.quantity.get() == l.quantityRef->q();
        case Tlabel::watermark: return !l.chars.empty() && o.nameOrEmpty() == l.chars;
        case Tlabel::text: return textLabelMatches(o, l);
        default: return false;
    }
}

// A cell matches a cell label when it is that cell (or covers it), other labels by its content.
bool cellMatches(const TosGridCell* cell, const Tlabel& l) {
    if (!cell) return false;
    if (l.kind == Tlabel::cell)
        return cell == l.cellRef || (l.cellRef && l.cellRef->table() == cell->table() && l.cellRef->rowIndex >= cell->rowIndex &&
                                     l.cellRef->rowIndex <= cell->lastRow() && l.cellRef->colIndex >= cell->colIndex &&
                                     l.cellRef->colIndex <= cell->lastCol());
    if (l.kind == Tlabel::quantity && l.quantityRef->boundCell() == cell) return true;
    T2obj* o = cell->contentObj();
    return o && objectMatches(*o, l);
}

// The label cell of a table: in the start's row first, then upwards, then downwards; the first
// cell of a row from the left.
TosGridCell* findLabel(TosGrid& t, int32_t startRow, const Tlabel& label) {
    auto inRow = [&](int32_t r) -> TosGridCell* {
        for (int32_t c = 0; c < t.colCount(); ++c)
            if (TosGridCell* cell = t.cell(r, c); cell && cell->rowIndex == r && cellMatches(cell, label)) return cell;
        return nullptr;
    };
    if (t.rowCount() == 0) return nullptr;
    startRow = std::clamp(startRow, 0, t.rowCount() - 1);
    if (TosGridCell* c = inRow(startRow)) return c;
    for (int32_t r = startRow - 1; r >= 0; --r)
        if (TosGridCell* c = inRow(r)) return c;
    for (int32_t r = startRow + 1; r < t.rowCount(); ++r)
        if (TosGridCell* c = inRow(r)) return c;
    return nullptr;
}

// The nearest cell that itself matches, along an axis through the start (1 its column, 2 its
// row): the start first, then backwards, then forwards.
TosGridCell* findAlong(TosGridCell* start, uint8_t axis, const Tlabel& label) {
    if (!start) return nullptr;
    if (cellMatches(start, label)) return start;
    for (int32_t dir : {-1, 1})
        for (TosGridCell* c = stepCell(start, axis, dir); c; c = stepCell(c, axis, dir))
            if (cellMatches(c, label)) return c;
    return nullptr;
}

PyObject* quantityOrNone(TpiEngine& e, TosGridCell* cell) {
    if (!cell) return e.none();
    PyObject* q = cellScriptQuantity(*cell);
    return q ? q : e.none();
}

// ---- argument forms -----------------------------------------------------------------------------------

bool readCount(TpiEngine& e, PyObject* obj, int32_t& n) {
    if (!obj || !e.isLong(obj) || e.isInstance(obj, e.api.PyBool_Type)) return false;
    return e.asInt32(obj, n);
}

bool readText(TpiEngine& e, PyObject* obj, std::u16string& text) { return obj && e.unicodeToWide(obj, text); }

py::Py_ssize_t gridArgCount(TpiEngine& e, PyObject* args) { return args ? e.tupleSize(args) : 0; }
PyObject* argAt(TpiEngine& e, PyObject* args, py::Py_ssize_t i) { return e.api.PyTuple_GetItem(args, i); }

// A label argument: a text (in the text mode), a "TQ", a "TCell" or a watermark; numbers are
// no labels.
bool readLabel(TpiEngine& e, PyObject* obj, uint8_t textMode, Tlabel& label) {
    label = Tlabel{};
    label.textMode = textMode;
    TpiWm* wm = nullptr;
    if (!obj) return false;
    if (e.isUnicode(obj)) {
        label.kind = Tlabel::text;
        return readText(e, obj, label.chars);
    }
    if (wmOf(obj, wm)) {
        label.kind = Tlabel::watermark;
        label.chars = wm->text;
        return true;
    }
    if (const TpiQ* q = qOf(obj)) {
        label.kind = Tlabel::quantity;
        label.quantityRef = q;
        return true;
    }
    if (auto* c = hostAs<TpiCell>(obj); c && c->cell) {
        label.kind = Tlabel::cell;
        label.cellRef = c->cell;
        return true;
    }
    return false;
}

// A label and an index from 0 after it (1 when absent): the row and column forms.
bool readLabelIndex(TpiEngine& e, PyObject* args, uint8_t textMode, Tlabel& label, int32_t& index) {
    const py::Py_ssize_t n = gridArgCount(e, args);
    index = 1;
    if (n < 1 || n > 2 || !readLabel(e, argAt(e, args, 0), textMode, label)) return false;
    if (n == 2) {
        if (!readCount(e, argAt(e, args, 1), index)) return false;
        if (index >= 0) ++index;
    }
    return true;
}

// A label and (from, to) counted from 0 after it: the row and column series.
bool readLabelRange(TpiEngine& e, PyObject* args, uint8_t textMode, Tlabel& label, int32_t& from, int32_t& to) {
    if (gridArgCount(e, args) != 3 || !readLabel(e, argAt(e, args, 0), textMode, label) ||
        !readCount(e, argAt(e, args, 1), from) || !readCount(e, argAt(e, args, 2), to))
        return false;
    if (from >= 0) ++from;
    if (to >= 0) ++to;
    return true;
}

// (from, to) of a series; without arguments the defaults.
bool readRange(TpiEngine& e, PyObject* args, int32_t& from, int32_t& to) {
    const py::Py_ssize_t n = gridArgCount(e, args);
    if (n == 0) return true;
    return n == 2 && readCount(e, argAt(e, args, 0), from) && readCount(e, argAt(e, args, 1), to);
}

PyObject* newSeries(TpiEngine& e, TosGridCell* anchor, int32_t from, int32_t to, uint8_t axis, bool skipAnchor) {
    auto* s = dynamic_cast<TpiNSeries*>(e.trevixModule()->createObjectOf(hostClassOf<TpiNSeries>(), -2));
    if (!s) return nullptr;
    s->anchor = anchor;
    s->from = from;
    s->to = to;
    s->axis = axis;
    s->skipAnchor = skipAnchor;
    return pyObjectOf(s);
}

// ---- navigation shared by tables and quantities -------------------------------------------------------

// mainQ / topQ from a first cell: a count, negative counts from the end.
PyObject* axisQ(TpiEngine& e, TosGridCell* first, uint8_t axis, PyObject* args) {
    int32_t n = 0;
    const py::Py_ssize_t count = gridArgCount(e, args);
    if (count > 1 || (count == 1 && !readCount(e, argAt(e, args, 0), n))) return e.setWrongArgs("");
    if (!first) return e.none();
    if (n < 0) n += 1 + stepsPossible(first, axis);
    if (n < 0) return e.none();
    return quantityOrNone(e, stepCell(first, axis, n));
}

PyObject* axisQs(TpiEngine& e, TosGridCell* first, uint8_t axis, PyObject* args) {
    const int32_t total = first ? 1 + stepsPossible(first, axis) : 0;
    int32_t from = 0, to = total - 1;
    if (!readRange(e, args, from, to)) return e.setWrongArgs("");
    if (!first || total == 0) return newSeries(e, nullptr, 0, -1, axis, false);
    if (from < 0) from += total;
    if (to < 0) to += total;
    return newSeries(e, first, from, to, axis, false);
}

// cellQ: (rows), (rows, columns), or one label text or watermark.
PyObject* cellQ(TpiEngine& e, TosGridCell* first, PyObject* args) {
    const py::Py_ssize_t n = gridArgCount(e, args);
    int32_t dy = 0, dx = 0;
    Tlabel label;
    PyObject* a0 = n >= 1 ? argAt(e, args, 0) : nullptr;
    TpiWm* wm = nullptr;
    if (n == 1 && (e.isUnicode(a0) || wmOf(a0, wm))) {
        readLabel(e, a0, 1, label);
        TosGrid* t = first ? first->table() : nullptr;
        return t ? quantityOrNone(e, findLabel(*t, first->rowIndex, label)) : e.none();
    }
    if (!(n == 1 && readCount(e, a0, dy)) && !(n == 2 && readCount(e, a0, dy) && readCount(e, argAt(e, args, 1), dx)))
        return e.setWrongArgs("");
    if (!first) return e.none();
    TosGridCell* c = stepCell(first, 1, dy);
    return quantityOrNone(e, c ? stepCell(c, 2, dx) : nullptr);
}

// The label cell of the row (axis 2) and column (axis 1) forms, searched in the start's table.
TosGridCell* labelCell(TosGridCell* start, const Tlabel& label) {
    TosGrid* t = start ? start->table() : nullptr;
    return t ? findLabel(*t, start->rowIndex, label) : nullptr;
}

// rowQ / colQ: a label and an index from 0 after it.
PyObject* labelQ(TpiEngine& e, TosGridCell* start, uint8_t axis, PyObject* args) {
    Tlabel label;
    int32_t index = 1;
    if (!readLabelIndex(e, args, axis == 2 ? 2 : 3, label, index)) return e.setWrongArgs("");
    TosGridCell* anchor = labelCell(start, label);
    return quantityOrNone(e, anchor ? stepCell(anchor, axis, index) : nullptr);
}

PyObject* labelQs(TpiEngine& e, TosGridCell* start, uint8_t axis, PyObject* args) {
    Tlabel label;
    int32_t from = 0, to = 0;
    if (!readLabelRange(e, args, axis == 2 ? 2 : 3, label, from, to)) return e.setWrongArgs("");
    TosGridCell* anchor = labelCell(start, label);
    if (!anchor) return newSeries(e, nullptr, 0, -1, axis, true);
    return newSeries(e, anchor, from, to, axis, true);
}

// ---- TTable ------------------------------------------------------------------------------------------

TosGrid* tableOf(PyObject* self) {
    auto* t = hostAs<TpiTable>(self);
    if (!t) throw TvxException("PyObject has not the TTable type");
    return t->table;
}

TosGridCell* firstCell(TosGrid* t) { return t && t->rowCount() > 0 && t->colCount() > 0 ? t->cell(0, 0) : nullptr; }

template <PyObject* (*F)(TpiEngine&, TosGrid*, PyObject*)>
PyObject* tableMethod(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&] { return F(pyEngine(), tableOf(self), args); });
}

PyObject* tMainQ(TpiEngine& e, TosGrid* t, PyObject* args) { return axisQ(e, firstCell(t), 1, args); }
PyObject* tTopQ(TpiEngine& e, TosGrid* t, PyObject* args) { return axisQ(e, firstCell(t), 2, args); }
PyObject* tMainQs(TpiEngine& e, TosGrid* t, PyObject* args) { return axisQs(e, firstCell(t), 1, args); }
PyObject* tTopQs(TpiEngine& e, TosGrid* t, PyObject* args) { return axisQs(e, firstCell(t), 2, args); }
PyObject* tCellQ(TpiEngine& e, TosGrid* t, PyObject* args) { return cellQ(e, firstCell(t), args); }
PyObject* tRowQ(TpiEngine& e, TosGrid* t, PyObject* args) { return labelQ(e, firstCell(t), 2, args); }
PyObject* tColQ(TpiEngine& e, TosGrid* t, PyObject* args) { return labelQ(e, firstCell(t), 1, args); }
PyObject* tRowQs(TpiEngine& e, TosGrid* t, PyObject* args) { return labelQs(e, firstCell(t), 2, args); }
PyObject* tColQs(TpiEngine& e, TosGrid* t, PyObject* args) { return labelQs(e, firstCell(t), 1, args); }

template <uint8_t axis>
PyObject* getTableCount(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] {
        TosGridCell* first = firstCell(tableOf(self));
        return pyEngine().api.PyLong_FromLong(first ? 1 + stepsPossible(first, axis) : 0);
    });
}

int setProtectedGridAttr(PyObject*, PyObject*, void* closure) {
    return pyEntry<int>(-1, [&] {
        pyEngine().setTypeError(std::string(static_cast<const char*>(closure)) + " protected");
        return -1;
    });
}

PyObject* getBounding(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] {
        TosGrid* t = tableOf(self);
        return pyEngine().boolObject(t && t->changedInRun());
    });
}

int setBounding(PyObject* self, PyObject* value, void*) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        const int truth = value ? e.api.PyObject_IsTrue(value) : 0;
        if (truth < 0) return -1;
        if (TosGrid* t = tableOf(self)) t->setChangedInRun(truth != 0);
        return 0;
    });
}

// ---- TQ navigation --------------------------------------------------------------------------------------

TpiQ& gridQSelf(PyObject* self) {
    TpiQ* q = qOf(self);
    if (!q) throw TvxException("PyObject has not the TQ type");
    return *q;
}

// Scoped to its table when the table's bounding mark is set for this run.
bool boundedTable(TosGridCell* cell) {
    TosGrid* t = cell ? cell->table() : nullptr;
    return t && t->changedInRun();
}

// The steps left over at a table's edge, taken in its tree: each sibling counts one; a table
// sibling is entered at its first cell going forwards (its last row going backwards), and what is
// left is walked down its first column and on past it.
PyObject* beyondTable(TpiEngine& e, TosGrid& t, int32_t missing) {
    T2obj* o = &t;
    const int32_t dir = missing > 0 ? 1 : -1;
    int32_t left = std::abs(missing);
    while (left > 0) {
        o = dir > 0 ? o->nextSibling() : o->prevSibling();
        if (!o) return e.none();
        --left;
        auto* grid = dynamic_cast<TosGrid*>(o);
        if (!grid || grid->rowCount() == 0 || grid->colCount() == 0) continue;
        TosGridCell* entry = grid->cell(dir > 0 ? 0 : grid->rowCount() - 1, 0);
        int32_t still = 0;
        if (TosGridCell* reached = stepCells(entry, 1, dir * left, still)) return quantityOrNone(e, reached);
        left = std::abs(still);
    }
    TvxQ* q = dynamic_cast<TvxQ*>(o->quantity.get());
    PyObject* r = q ? docScriptQuantity(*q) : nullptr;
    return r ? r : e.none();
}

PyObject* nAxisQ(PyObject* self, PyObject* args, uint8_t axis) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        int32_t n = 0;
        if (gridArgCount(e, args) != 1 || !readCount(e, argAt(e, args, 0), n)) return e.setWrongArgs("");
        TosGridCell* cell = cellOfQuantity(gridQSelf(self));
        if (!cell) return e.none();
        int32_t missing = 0;
        TosGridCell* target = stepCells(cell, axis, n, missing);
        if (target) return quantityOrNone(e, target);
        if (axis == 1 && !boundedTable(cell) && cell->table()) return beyondTable(e, *cell->table(), missing);
        return e.none();
    });
}

PyObject* qNyQ(PyObject* self, PyObject* args) { return nAxisQ(self, args, 1); }
PyObject* qNxQ(PyObject* self, PyObject* args) { return nAxisQ(self, args, 2); }

PyObject* qNyxQ(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        int dy = 0, dx = 0;
        if (!e.api.PyArg_ParseTuple(args, "ii:nyx", &dy, &dx)) {
            e.api.PyErr_Clear();
            return e.setWrongArgs("");
        }
        TosGridCell* cell = stepCell(cellOfQuantity(gridQSelf(self)), 1, dy);
        return quantityOrNone(e, cell ? stepCell(cell, 2, dx) : nullptr);
    });
}

PyObject* nAxisQs(PyObject* self, PyObject* args, uint8_t axis) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        int32_t from = 0, to = 0;
        if (gridArgCount(e, args) != 2 || !readRange(e, args, from, to)) return e.setWrongArgs("");
        return newSeries(e, cellOfQuantity(gridQSelf(self)), from, to, axis, false);
    });
}

PyObject* qNyQs(PyObject* self, PyObject* args) { return nAxisQs(self, args, 1); }
PyObject* qNxQs(PyObject* self, PyObject* args) { return nAxisQs(self, args, 2); }

// The row and column forms from a quantity: the label cell is searched through the quantity's
// column (searchAxis 1) or row (2), the cell itself matching; the walk then goes along the label's
// row (walkAxis 2) or down its column (1).
template <uint8_t searchAxis, uint8_t walkAxis>
PyObject* qLabelQ(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        Tlabel label;
        int32_t index = 1;
        if (!readLabelIndex(e, args, walkAxis == 2 ? 2 : 3, label, index)) return e.setWrongArgs("");
        TosGridCell* anchor = findAlong(cellOfQuantity(gridQSelf(self)), searchAxis, label);
        return quantityOrNone(e, anchor ? stepCell(anchor, walkAxis, index) : nullptr);
    });
}

template <uint8_t searchAxis, uint8_t walkAxis>
PyObject* qLabelQs(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        Tlabel label;
        int32_t from = 0, to = 0;
        if (!readLabelRange(e, args, walkAxis == 2 ? 2 : 3, label, from, to)) return e.setWrongArgs("");
        TosGridCell* anchor = findAlong(cellOfQuantity(gridQSelf(self)), searchAxis, label);
        if (!anchor) return newSeries(e, nullptr, 0, -1, walkAxis, true);
        return newSeries(e, anchor, from, to, walkAxis, true);
    });
}

// The main anchor of a quantity in a cell: the first cell of its column.
TosGridCell* mainAnchor(PyObject* self) {
    TosGridCell* cell = cellOfQuantity(gridQSelf(self));
    TosGrid* t = cell ? cell->table() : nullptr;
    return t && t->rowCount() > 0 ? t->cell(0, cell->colIndex) : nullptr;
}

template <PyObject* (*F)(TpiEngine&, TosGridCell*, uint8_t, PyObject*), uint8_t axis>
PyObject* anchorMethod(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&] { return F(pyEngine(), mainAnchor(self), axis, args); });
}

PyObject* qCellQ(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&] { return cellQ(pyEngine(), mainAnchor(self), args); });
}

template <uint8_t axis>
PyObject* getQMainCount(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] {
        TosGridCell* anchor = mainAnchor(self);
        return pyEngine().api.PyLong_FromLong(anchor ? 1 + stepsPossible(anchor, axis) : 0);
    });
}

PyObject* getOwnerCell(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        TosGridCell* cell = cellOfQuantity(gridQSelf(self));
        if (!cell) return e.none();
        TpiObject* host = hostOfHandle(cell->pyCell(moduleToken(e)));
        return host ? newRef(host) : e.none();
    });
}

// ---- series ------------------------------------------------------------------------------------------

TpiNSeries& seriesOf(PyObject* self) {
    auto* s = hostAs<TpiNSeries>(self);
    if (!s) throw TvxException("PyObject has not the TQs type");
    return *s;
}

PyObject* getSeriesCount(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] { return pyEngine().api.PyLong_FromLong(seriesOf(self).count()); });
}

PyObject* getAggregate(PyObject* self, void* closure) {
    return pyEntry<PyObject*>(nullptr, [&] {
        return seriesOf(self).aggregate(int32_t(reinterpret_cast<intptr_t>(closure)));
    });
}

int setSeriesProtected(PyObject*, PyObject*, void* closure) {
    static const char* const names[] = {"Qs.sum", "Qs.average", "Qs.min", "Qs.max", "Qs.count"};
    return pyEntry<int>(-1, [&] {
        pyEngine().setTypeError(std::string(names[reinterpret_cast<intptr_t>(closure)]) + " protected");
        return -1;
    });
}

}  // namespace

// ---- hosts ------------------------------------------------------------------------------------------------

TpiTable::~TpiTable() {
    setLiveHost(this, false);
    if (table && table->pyHost == handleOf(this)) table->pyHost = nullptr;
}

void TpiTable::setupType(TpiType& type) {
    type.typeName = "TTable";
    type.docLines = {"Table type"};
    type.addGetSet("isNBounding", getBounding, setBounding, "table.isNBounding");
    static const char* const protectedNames[] = {"table.mainQCount", "table.topQCount"};
    type.addGetSet("mainQCount", getTableCount<1>, setProtectedGridAttr, "table.mainQCount",
                   const_cast<char*>(protectedNames[0]));
    type.addGetSet("topQCount", getTableCount<2>, setProtectedGridAttr, "table.topQCount", const_cast<char*>(protectedNames[1]));
}

void TpiTable::registerMethods(TpiType& type) {
    type.addMethod("mainQs", tableMethod<tMainQs>, "table.mainQs()");
    type.addMethod("mainQ", tableMethod<tMainQ>, "table.mainQ()");
    type.addMethod("topQs", tableMethod<tTopQs>, "table.topQs()");
    type.addMethod("topQ", tableMethod<tTopQ>, "table.topQ()");
    type.addMethod("cellQ", tableMethod<tCellQ>, "table.cellQ()");
    type.addMethod("rowQs", tableMethod<tRowQs>, "table.rowQs()");
    type.addMethod("rowQ", tableMethod<tRowQ>, "table.rowQ()");
    type.addMethod("colQs", tableMethod<tColQs>, "table.colQs()");
    type.addMethod("colQ", tableMethod<tColQ>, "table.colQ()");
}

PyObject* TpiTable::repr() {
    std::u16string caption, marks;
    if (table) marks = table->nameOrEmpty();
    if (table && table->qVisible())
        if (auto* q = dynamic_cast<TvxQ*>(table->quantity.get())) caption = q->plainText();
    std::u16string text = u"Table: \r\nCaption: " + (caption.empty() ? u"<empty>" : caption) + u"\r\nWatermark: " +
        (marks.empty() ? u"<empty>" : marks) + u"\r\n";
    return pyEngine().wideToPython(text);
}

TpiCell::~TpiCell() {
    setLiveHost(this, false);
    if (cell && cell->pyCellRef == handleOf(this)) cell->pyCellRef = nullptr;
}

void TpiCell::setupType(TpiType& type) {
    type.typeName = "TCell";
    type.docLines = {"Cell type"};
}

TpiNSeries::~TpiNSeries() = default;

void TpiNSeries::setupType(TpiType& type) {
    type.typeName = "TQs";
    type.docLines = {"Qs"};
    type.services.basic |= TpiTypeServices::iter;
    type.services.sequence = TpiTypeServices::sqLength | TpiTypeServices::sqItem;
    type.addGetSet("count", getSeriesCount, setSeriesProtected, "Qs.count", reinterpret_cast<void*>(4));
    static const char* const names[] = {"sum", "average", "min", "max"};
    for (intptr_t k = 0; k < 4; ++k)
        type.addGetSet(names[k], getAggregate, setSeriesProtected, std::string("Qs.") + names[k], reinterpret_cast<void*>(k));
}

int32_t TpiNSeries::count() const {
    if (!anchor) return 0;
    int32_t n = std::abs(to - from) + 1;
    const int sf = from < 0 ? -1 : from > 0, st = to < 0 ? -1 : to > 0;
    if (skipAnchor && sf != st && sf != 0 && st != 0) --n;
    return n;
}

TosGridCell* TpiNSeries::cellAt(int32_t position) const {
    const int32_t step = to < from ? -1 : 1;
    int32_t index = from;
    for (int32_t p = 0; p < position; ++p) {
        index += step;
        if (skipAnchor && index == 0) index += step;
    }
    if (skipAnchor && index == 0) index += step;
    return stepCell(anchor, axis, index);
}

PyObject* TpiNSeries::aggregate(int32_t kind) {
    TpiEngine& e = pyEngine();
    const int32_t n = count();
    if (n < 1) return newQuantity(nullptr, 0);
    int32_t counted = 0;
    long double value = 0;
    std::unique_ptr<Tfnu> format;
    int32_t fraction = -1;
    for (int32_t p = 0; p < n; ++p) {
        TvxQ* q = contentQuantity(cellAt(p));
        if (!q) continue;
        if (!q->hasNumber()) q->ensureParsed();
        if (!q->hasNumber()) return e.notImplemented();
        const long double v = q->value->value();
        Tfnu* f = q->format->fnu();
        if (!counted) {
            counted = 1;
            value = v;
            format = f ? f->clone() : nullptr;
            fraction = f ? f->fractionDigits() : -1;
            continue;
        }
        const bool dimensionless = !f || f->isDimensionless();
        if (!Tfnu::compatible(format.get(), f) && !(dimensionless && v == 0)) return e.setRequiredCompatibleQ();
        ++counted;
        const int32_t itemFraction = f ? f->fractionDigits() : -1;
        switch (kind) {
            case 0:
            case 1:
                value = maskedAdd(value, v);
                fraction = std::max(fraction, itemFraction);
                break;
            case 2:
                if (!std::isnan(v) && v < value) value = v, fraction = itemFraction;
                break;
            default:
                if (!std::isnan(v) && v > value) value = v, fraction = itemFraction;
                break;
        }
    }
    if (!counted) return newQuantity(nullptr, 0);
    if (kind == 1) {
        value = maskedDiv(value, counted);
        if (fraction == 0) fraction = -1;
    }
    if (format) format->setFractionDigits(std::clamp(fraction, -1, 18));
    return newQuantity(std::move(format), value);
}

PyObject* TpiNSeries::repr() {
    TpiEngine& e = pyEngine();
    const int32_t n = count();
    if (n < 1) return e.textToPython("empty series");
    std::u16string text;
    for (int32_t p = 0; p < n; ++p) {
        TosGridCell* c = cellAt(p);
        if (!c) {
            text += u"None";
        } else {
            PyObject* q = cellScriptQuantity(*c);
            TpiQ* host = qOf(q);
            text += host ? host->reprText() : u"empty Q";
            if (q) e.decRef(q);
        }
        if (n > 1 || skipAnchor) text += u"\r\n";
    }
    return e.wideToPython(text);
}

PyObject* TpiNSeries::iter() {
    TpiEngine& e = pyEngine();
    PyObject* self = pyObjectOf(this);
    PyObject* args = e.makeTuple(&self, 1);
    auto* it = e.trevixModule()->createObjectOf(hostClassOf<TpiNSeriesIterator>(), 0, args);
    e.decRef(args);
    return it ? pyObjectOf(it) : nullptr;
}

py::Py_ssize_t TpiNSeries::sqLength() { return count(); }
PyObject* TpiNSeries::sqItem(py::Py_ssize_t) { return pyEngine().notImplemented(); }

TpiNSeriesIterator::TpiNSeriesIterator(TpiType* type, PyObject* args, int32_t tag) : TpiObject(type, args, tag) {
    TpiEngine& e = pyEngine();
    PyObject* item = nullptr;
    if (!args || !e.api.PyArg_ParseTuple(args, "O:QsIterator", &item) || !(series = hostAs<TpiNSeries>(item))) {
        e.api.PyErr_Clear();
        e.setWrongArgs("");
        return;
    }
    e.incRef(item);
}

TpiNSeriesIterator::~TpiNSeriesIterator() {
    TpiObject* held = series;
    series = nullptr;
    releaseHostObject(held);
}

void TpiNSeriesIterator::setupType(TpiType& type) {
    type.typeName = "TQsIterator";
    type.docLines = {"Qs-iterator type"};
    type.services.basic |= TpiTypeServices::iter | TpiTypeServices::iternext;
}

PyObject* TpiNSeriesIterator::iter() { return pyObjectRef(this, true); }

PyObject* TpiNSeriesIterator::iterNext() {
    TpiEngine& e = pyEngine();
    if (!series || position >= series->count()) return nullptr;
    TosGridCell* c = series->cellAt(position++);
    return quantityOrNone(e, c);
}

// ---- helpers ------------------------------------------------------------------------------------------

PyObject* cellScriptQuantity(TosGridCell& cell) {
    TpiEngine& e = pyEngine();
    // A covered slot answers with its merged cell, whose content is the quantity.
    TpiObject* host = hostOfHandle(cell.pyQ(moduleToken(e)));
    return host ? newRef(host) : nullptr;
}

PyObject* docScriptQuantity(TvxQ& q) {
    TpiObject* host = makeHost(dynamic_cast<TObject*>(&q), TtableScripting::hostQuantity);
    return host ? newRef(host) : nullptr;
}

PyObject* tableScriptObject(TosGrid& table, bool bound) {
    TpiEngine& e = pyEngine();
    TpiObject* host = hostOfHandle(table.pyObject(moduleToken(e)));
    // Every table handed out bounds the navigation of this run.
    if (bound) table.setChangedInRun(true);
    return host ? newRef(host) : e.none();
}

TosGridCell* cellOfQuantity(const TpiQ& q) {
    if (TosGridCell* c = q.boundCell()) return c;
    TvxQ* vq = q.q();
    T2obj* host = vq && q.isBound() ? vq->hostObject() : nullptr;
    return host && host->inCell() ? dynamic_cast<TosGridCell*>(host->cell()) : nullptr;
}

namespace {

// Tables and cells reach the bridge from the start; they make scripting objects only while a
// script runs.
const bool tableHooksInstalled = (installTableHooks(), true);

}  // namespace

void registerGridTypes(TpiEngine& engine) {
    TpiModule* trevix = engine.trevixModule();
    trevix->findOrAddType(hostClassOf<TpiTable>());
    trevix->findOrAddType(hostClassOf<TpiCell>());
    trevix->findOrAddType(hostClassOf<TpiNSeries>());
    trevix->findOrAddType(hostClassOf<TpiNSeriesIterator>());
    quantityTypeOf(engine);
}

void registerQuantityNavigation(TpiType& type) {
        type.addMethod("nyQ", qNyQ, "Q.nyQ()");
        type.addMethod("nxQ", qNxQ, "Q.nxQ()");
        type.addMethod("nyxQ", qNyxQ, "Q.nyxQ()");
        type.addMethod("nyQs", qNyQs, "Q.nyQs()");
        type.addMethod("nxQs", qNxQs, "Q.nxQs()");
        type.addMethod("nyRowQs", qLabelQs<1, 2>, "Q.nyRowQs()");
        type.addMethod("nyRowQ", qLabelQ<1, 2>, "Q.nyRowQ()");
        type.addMethod("nxRowQs", qLabelQs<2, 2>, "Q.nxRowQs()");
        type.addMethod("nxRowQ", qLabelQ<2, 2>, "Q.nxRowQ()");
        type.addMethod("nyColQs", qLabelQs<1, 1>, "Q.nyColQs()");
        type.addMethod("nyColQ", qLabelQ<1, 1>, "Q.nyColQ()");
        type.addMethod("nxColQs", qLabelQs<2, 1>, "Q.nxColQs()");
        type.addMethod("nxColQ", qLabelQ<2, 1>, "Q.nxColQ()");
        type.addMethod("mainQ", anchorMethod<axisQ, 1>, "Q.mainQ()");
        type.addMethod("topQ", anchorMethod<axisQ, 2>, "Q.topQ()");
        type.addMethod("mainQs", anchorMethod<axisQs, 1>, "Q.mainQs()");
        type.addMethod("topQs", anchorMethod<axisQs, 2>, "Q.topQs()");
        type.addMethod("rowQ", anchorMethod<labelQ, 2>, "Q.rowQ()");
        type.addMethod("colQ", anchorMethod<labelQ, 1>, "Q.colQ()");
        type.addMethod("rowQs", anchorMethod<labelQs, 2>, "Q.rowQs()");
        type.addMethod("colQs", anchorMethod<labelQs, 1>, "Q.colQs()");
        type.addMethod("cellQ", qCellQ, "Q.cellQ()");
        static const char* const names[] = {"Q.mainQCount", "Q.topQCount"};
        type.addGetSet("mainQCount", getQMainCount<1>, setProtectedGridAttr, "Q.mainQCount", const_cast<char*>(names[0]));
        type.addGetSet("topQCount", getQMainCount<2>, setProtectedGridAttr, "Q.topQCount", const_cast<char*>(names[1]));
        type.addGetSet("ownerCell", getOwnerCell, setProtectedGridAttr, "Q.ownerCell", const_cast<char*>("Q.ownerCell-handle"));
    }

void releaseGridReferences() {
    std::vector<PyObject*> list;
    list.swap(kept());
    TpiEngine* e = pyEngineOfAnyThread();
    if (!e || !pyIsInitialized(*e)) return;
    for (PyObject* obj : list) e->decRef(obj);
}

void newRunStamp() { runStampValue = runStampValue == UINT64_MAX ? 0 : runStampValue + 1; }
uint64_t currentRunStamp() { return runStampValue; }

}  // namespace trevix
