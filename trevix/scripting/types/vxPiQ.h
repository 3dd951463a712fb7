// TpiQ: the script quantity ("TQ"), a number with a unit format as scripts see it. It owns a
// private TvxQ (a free quantity) or reads and writes a quantity that lies in a doc (bound): a
// write then re-formats the doc's text and re-measures it, so the doc shows the new value.
//
// The number protocol checks units: sums and comparisons need compatible quantity types,
// products and quotients form new units, and money of different currencies is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix {

class Tfnu;
class TosGridCell;
class TvxQ;

class TpiQ : public TpiObject {
public:
    // Constructor indexes of the module functions.
    enum : int32_t { ctorUnit = 0, ctorKelvinC, ctorCelsiusC, ctorCelsiusK, ctorNewQ };
    // Tags of the engine's own creations.
    static constexpr int32_t tagDoc = -3, tagResult = -2;

    TpiQ(TpiType* type, py::PyObject* args, int32_t tag);
    ~TpiQ() override;

    static void setupType(TpiType& type);
    static void registerMethods(TpiType& type);

    // ---- binding
    // Reads and writes the doc's quantity from now on.
    void bindToQuantity(TvxQ& docQ);
    bool isBound() const { return bound_ != nullptr; }
    // Bound to an empty cell: the cell gets its content when the quantity is first written.
    void bindToCell(TosGridCell& cell);
    TosGridCell* boundCell() const { return cell_; }
    // The quantity behind the object, nullptr while there is none.
    TvxQ* q() const;
    // The quantity, made private on first need.
    TvxQ& ensureQ();

    // ---- values
    bool hasNumber() const;
    long double value() const;  // stored value (base units), 0 without quantity
    long double displayValue() const;
    Tfnu* unitFormat() const;  // nullptr without quantity or for a plain number
    std::unique_ptr<Tfnu> unitFormatCopy() const;
    bool isDimensionless() const;
    bool hasDimension() const;
    bool hasUnitScale() const;
    // Comparable and addable: same dimension, or one side a dimensionless zero.
    bool isCompatible(const TpiQ& other) const;
    void setValue(long double x);
    // The stored value, without notification and keeping the format.
    void storeValue(long double x);
    void setDisplayValue(long double x);
    // The format (nullptr: a plain number) passes to the quantity.
    void setFormatAndValue(std::unique_ptr<Tfnu> format, long double x);
    void setAngle(long double x);
    void setTypedValue(uint16_t code, long double x);
    // Makes the doc show the change (only for a bound quantity).
    void notifyChange(bool valueChanged, bool layoutChanged);
    // The quantity's text as repr shows it.
    std::u16string reprText() const;

    uint8_t constKind = 0;  // set for the module's constants; 3 is natE

    // ---- slots
    py::PyObject* repr() override;
    py::PyObject* richCompare(py::PyObject* self, py::PyObject* left, py::PyObject* right, int op) override;
    py::PyObject* nbAdd(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbSubtract(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbMultiply(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbRemainder(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbDivmod(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbPower(py::PyObject* self, py::PyObject* left, py::PyObject* right, py::PyObject* third) override;
    py::PyObject* nbNegative() override;
    py::PyObject* nbPositive() override;
    py::PyObject* nbAbsolute() override;
    int nbBool() override;
    py::PyObject* nbInt() override;
    py::PyObject* nbFloat() override;
    py::PyObject* nbInplaceAdd(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbInplaceSubtract(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbInplaceMultiply(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbInplaceRemainder(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbInplacePower(py::PyObject* self, py::PyObject* left, py::PyObject* right,
                                 py::PyObject* third) override;
    py::PyObject* nbFloorDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbTrueDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbInplaceFloorDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;
    py::PyObject* nbInplaceTrueDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right) override;

private:
    bool ownsQ() const { return own_ != nullptr; }

    TvxQ* bound_ = nullptr;
    TosGridCell* cell_ = nullptr;
    std::unique_ptr<TvxQ> own_;
};

// "print(Q) more digits": while on, a script shows a quantity with 18 fraction digits and its
// unit. Docs are not touched.
extern bool prtQDigits;

// The unit powers of a doc quantity's one-line value text raised as superscripts ("6 m2" shows
// m²); the characters stay, so the text reads back as typed.
void raiseUnitPowers(TvxQ& q);

// The script objects of doc objects that are alive (a doc object's back reference may outlive
// its script object).
bool isLiveHost(const void* host);
void setLiveHost(const void* host, bool alive);

// The host of a Python object when it is a "TQ".
TpiQ* qOf(py::PyObject* obj);
// A "TQ" that has a number.
bool isQuantityWithNumber(py::PyObject* obj);

// The trevix module's quantity type, looked up once per engine.
TpiType* quantityTypeOf(TpiEngine& engine);
// A new quantity of the format (ownership passes) and stored value; a plain float without
// format while the engine's holder flag is set.
py::PyObject* newQuantity(std::unique_ptr<Tfnu> format, long double value);
py::PyObject* newQuantityObject(std::unique_ptr<Tfnu> format, long double value, int32_t tag = TpiQ::tagResult);

// A power kernel's status: true for a result, else false with its Python error set.
bool powerStatusOk(uint8_t status);

// The maths functions and the constants of the trevix module.
void registerMathFuncs(TpiModule& module);
void registerConstants(TpiModule& module);
// The quantity type and the maths of the trevix module, as the runs that compute with
// quantities need them.
void registerQuantityModule(TpiEngine& engine);

}  // namespace trevix
