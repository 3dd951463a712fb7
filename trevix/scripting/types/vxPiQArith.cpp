// The number protocol of "TQ": comparisons, binary, unary and in-place operators with their unit
// rules. All arithmetic is masked: overflow gives infinities and invalid operations NaN.
#include <algorithm>
#include <cmath>
#include <memory>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMathKernels.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/types/vxPiQ.h"

namespace trevix {

using py::PyObject;

namespace {

enum class Tkind { quantity, number, other };

struct Toperand {
    Tkind kind = Tkind::other;
    TpiQ* q = nullptr;
    long double value = 0;
};

Toperand classifyOperand(PyObject* obj) {
    TpiEngine& e = pyEngine();
    Toperand r;
    if (isHostObject(obj)) {
        TpiQ* q = qOf(obj);
        if (q && q->hasNumber()) {
            r.kind = Tkind::quantity;
            r.q = q;
            r.value = q->value();
        }
        return r;
    }
    if (e.numberAsExtended(obj, r.value)) {
        r.kind = Tkind::number;
    } else {
        e.api.PyErr_Clear();
    }
    return r;
}

PyObject* zeroDivision() {
    TpiEngine& e = pyEngine();
    return e.setError(*e.api.PyExc_ZeroDivisionError, "float division");
}

// The scaled floor and remainder: counted in display units, returned in stored units.
long double floorDivScaled(long double a, long double b, long double A, long double B, bool mod) {
    long double k = 0;
    if (!(mod ? maskedMod(k, a, b) : maskedFloorDiv(k, a, b))) k = 0;
    if (k == 0) return 0;
    return maskedMul(k, maskedDiv(maskedDiv(A, B), maskedDiv(a, b)));
}

bool sameDimension(Tfnu* a, Tfnu* b) {
    const bool an = !a || a->isDimensionless(), bn = !b || b->isDimensionless();
    if (an || bn) return an == bn;
    return a->exponents() == b->exponents();
}

// A unit operation's refusal: the currency text for different currencies, else NotImplemented.
PyObject* refusal(int32_t code) {
    TpiEngine& e = pyEngine();
    if (code == -2) return e.setVersionLimit("same currency required");
    return e.notImplemented();
}

// The fraction digits that show an operand of a sum in the sum's format: as many as the operand's
// value needs in the sum's visible unit, but no more than its own last shown digit carries there
// (50 cm, shown to the centimetre, is 0.5 in metres; a third of a metre shown as 0.33 carries 2).
// -1 when the formats are not both plain fixed-point numbers.
int operandFractionDigits(Tfnu& sum, Tfnu* operand, long double value) {
    if (!operand || operand->fractionDigits() < 0 || operand->eMode() > 1 || sum.eMode() > 1 ||
        operand->qtype() == qt::DateTime || sum.qtype() == qt::DateTime)
        return -1;
    const long double step = maskedSub(operand->fromVisible(pow10Prefix(-operand->fractionDigits())), operand->fromVisible(0));
    const long double stepShown = std::fabs(maskedSub(sum.toVisible(step), sum.toVisible(0)));
    if (!(stepShown > 0) || !std::isfinite(stepShown)) return -1;
    const int carried = std::clamp(int(std::ceil(-std::log10(stepShown) - 1e-9L)), 0, Tfnu::maxFractionDigits);
    const long double shown = sum.toVisible(value);
    if (!std::isfinite(shown)) return -1;
    for (int d = 0; d < carried; ++d) {
        const long double scaled = shown * pow10Prefix(d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6L) return d;
    }
    return carried;
}

// A sum or difference shows the precision its operands carry: its format (a copy of one
// operand's) gets the fraction digits that show each operand, when it has fewer.
std::unique_ptr<Tfnu> sumFormat(std::unique_ptr<Tfnu> format, const TpiQ& a, const TpiQ& b) {
    if (!format || format->fractionDigits() < 0) return format;
    int digits = format->fractionDigits();
    for (const TpiQ* q : {&a, &b}) digits = std::max(digits, operandFractionDigits(*format, q->unitFormat(), q->value()));
    if (digits != format->fractionDigits()) format->setFractionDigits(digits);
    return format;
}

}  // namespace

// ---- comparisons -----------------------------------------------------------------------------------------

PyObject* TpiQ::richCompare(PyObject* self, PyObject* left, PyObject* right, int op) {
    TpiEngine& e = pyEngine();
    if (!hasNumber()) return e.setRequiredNumber();
    const bool selfLeft = self == left;
    const Toperand o = classifyOperand(selfLeft ? right : left);
    bool allowed = false;
    if (o.kind == Tkind::number)
        allowed = isDimensionless() || o.value == 0;
    else if (o.kind == Tkind::quantity)
        allowed = isCompatible(*o.q);
    else
        return e.setRequiredNumber();
    if (!allowed) {
        if (op == py::Py_EQ) return e.boolObject(false);
        if (op == py::Py_NE) return e.boolObject(true);
        return e.setRequiredCompatibleQ();
    }
    const long double a = selfLeft ? value() : o.value, b = selfLeft ? o.value : value();
    bool r = false;
    if (std::isnan(a) || std::isnan(b)) {
        r = op == py::Py_NE;
    } else {
        switch (op) {
            case py::Py_LT: r = a < b; break;
            case py::Py_LE: r = a <= b; break;
            case py::Py_EQ: r = a == b; break;
            case py::Py_NE: r = a != b; break;
            case py::Py_GT: r = a > b; break;
            default: r = a >= b; break;
        }
    }
    return e.boolObject(r);
}

// ---- binary operators -------------------------------------------------------------------------------------

PyObject* TpiQ::nbAdd(PyObject* self, PyObject* left, PyObject* right) {
    TpiEngine& e = pyEngine();
    if (!hasNumber()) return e.setRequiredNumber();
    const Toperand o = classifyOperand(self == left ? right : left);
    const long double v = value();
    if (o.kind == Tkind::other) return e.setRequiredNumber();
    if (o.kind == Tkind::number) {
        if (isDimensionless()) return newQuantity(nullptr, maskedAdd(o.value, v));
        if (o.value == 0) return newQuantityObject(unitFormatCopy(), v);
        return e.setRequiredCompatibleQ();
    }
    if (!isCompatible(*o.q)) return e.setRequiredCompatibleQ();
    const long double w = o.value;
    const bool selfLarger = !std::isnan(v) && (std::isnan(w) || v > w);
    return newQuantityObject(sumFormat(selfLarger ? unitFormatCopy() : o.q->unitFormatCopy(), *this, *o.q),
                             maskedAdd(v, w));
}

PyObject* TpiQ::nbSubtract(PyObject* self, PyObject* left, PyObject* right) {
    TpiEngine& e = pyEngine();
    if (!hasNumber()) return e.setRequiredNumber();
    const bool selfLeft = self == left;
    const Toperand o = classifyOperand(selfLeft ? right : left);
    const long double v = value();
    if (o.kind == Tkind::other) return e.setRequiredNumber();
    if (o.kind == Tkind::number) {
        if (isDimensionless())
            return newQuantity(nullptr, selfLeft ? maskedSub(v, o.value) : maskedSub(o.value, v));
        if (o.value == 0) return newQuantityObject(unitFormatCopy(), selfLeft ? v : maskedNeg(v));
        return e.setRequiredCompatibleQ();
    }
    if (!isCompatible(*o.q)) return e.setRequiredCompatibleQ();
    const TpiQ* first = selfLeft ? this : o.q;
    const TpiQ* second = selfLeft ? o.q : this;
    const long double f = first->value(), s = second->value();
    const bool firstFormat = !std::isnan(f) && (std::isnan(s) || f > s);
    return newQuantityObject(sumFormat(firstFormat ? first->unitFormatCopy() : second->unitFormatCopy(), *first, *second),
                             maskedSub(f, s));
}

PyObject* TpiQ::nbMultiply(PyObject* self, PyObject* left, PyObject* right) {
    TpiEngine& e = pyEngine();
    if (!hasNumber()) return e.setRequiredNumber();
    const Toperand o = classifyOperand(self == left ? right : left);
    if (o.kind == Tkind::other) return e.setRequiredNumber();
    if (o.kind == Tkind::number) return newQuantity(unitFormatCopy(), maskedMul(o.value, value()));
    std::unique_ptr<Tfnu> product;
    const int32_t code = self == left ? Tfnu::product(unitFormat(), o.q->unitFormat(), product)
                                      : Tfnu::product(o.q->unitFormat(), unitFormat(), product);
    if (code != 0) return refusal(code);
    return newQuantity(std::move(product), maskedMul(value(), o.value));
}

// True and floor division share their checks and formats.
static PyObject* divide(TpiQ& q, PyObject* self, PyObject* left, PyObject* right, bool floor) {
    TpiEngine& e = pyEngine();
    if (!q.hasNumber()) return e.setRequiredNumber();
    const bool selfLeft = self == left;
    const Toperand o = classifyOperand(selfLeft ? right : left);
    if (o.kind == Tkind::other) return e.setRequiredNumber();
    const long double divisor = selfLeft ? o.value : q.value();
    if (divisor == 0) return zeroDivision();
    std::unique_ptr<Tfnu> format;
    if (selfLeft && o.kind == Tkind::number) {
        format = q.unitFormatCopy();
    } else if (o.kind == Tkind::quantity) {
        const int32_t code = selfLeft ? Tfnu::quotient(q.unitFormat(), o.q->unitFormat(), format)
                                      : Tfnu::quotient(o.q->unitFormat(), q.unitFormat(), format);
        if (code != 0) return refusal(code);
    } else {
        format = Tfnu::reciprocal(q.unitFormat());
    }
    const long double dividend = selfLeft ? q.value() : o.value;
    long double result = 0;
    if (!floor) {
        result = maskedDiv(dividend, divisor);
    } else {
        Tfnu* f = format.get();
        const uint16_t t = f ? f->qtype() : 0;
        const bool scaled = f && (!f->isDimensionless() || t == 17 || t == 18 || t == 25 || t == 28);
        if (scaled) {
            const long double qa = q.displayValue();
            const long double oa = o.kind == Tkind::quantity ? o.q->displayValue() : o.value;
            const long double a = selfLeft ? qa : oa, b = selfLeft ? oa : qa;
            result = floorDivScaled(a, b, dividend, divisor, false);
        } else if (!maskedFloorDiv(result, dividend, divisor)) {
            result = 0;
        }
    }
    return newQuantity(std::move(format), result);
}

PyObject* TpiQ::nbTrueDivide(PyObject* self, PyObject* left, PyObject* right) {
    return divide(*this, self, left, right, false);
}

PyObject* TpiQ::nbFloorDivide(PyObject* self, PyObject* left, PyObject* right) {
    return divide(*this, self, left, right, true);
}

PyObject* TpiQ::nbRemainder(PyObject* self, PyObject* left, PyObject* right) {
    TpiEngine& e = pyEngine();
    if (!hasNumber()) return e.setRequiredNumber();
    const bool selfLeft = self == left;
    const Toperand o = classifyOperand(selfLeft ? right : left);
    if (o.kind == Tkind::other) return e.setRequiredNumber();
    const long double divisor = selfLeft ? o.value : value();
    if (divisor == 0) return zeroDivision();
    Tfnu* dividendFormat = selfLeft ? unitFormat() : (o.q ? o.q->unitFormat() : nullptr);
    Tfnu* divisorFormat = selfLeft ? (o.q ? o.q->unitFormat() : nullptr) : unitFormat();
    std::unique_ptr<Tfnu> format;
    if (o.kind == Tkind::number && selfLeft) {
        format = unitFormatCopy();
    } else {
        const int32_t code = Tfnu::sameOrQuotient(dividendFormat, divisorFormat, format);
        if (code != 0) return refusal(code);
    }
    const long double dividend = selfLeft ? value() : o.value;
    long double result = 0;
    if (sameDimension(dividendFormat, divisorFormat)) {
        if (!maskedMod(result, dividend, divisor)) result = 0;
    } else {
        const long double qa = displayValue();
        const long double oa = o.kind == Tkind::quantity ? o.q->displayValue() : o.value;
        result = floorDivScaled(selfLeft ? qa : oa, selfLeft ? oa : qa, dividend, divisor, true);
    }
    return newQuantity(std::move(format), result);
}

PyObject* TpiQ::nbDivmod(PyObject* self, PyObject* left, PyObject* right) {
    TpiEngine& e = pyEngine();
    PyObject* quotient = nbFloorDivide(self, left, right);
    if (!quotient || quotient == e.notImplemented()) return quotient;
    PyObject* remainder = nbRemainder(self, left, right);
    if (!remainder || remainder == e.notImplemented()) {
        e.decRef(quotient);
        return remainder;
    }
    PyObject* items[] = {quotient, remainder};
    PyObject* pair = e.makeTuple(items, 2);
    e.decRef(quotient);
    e.decRef(remainder);
    return pair;
}

PyObject* TpiQ::nbPower(PyObject* self, PyObject* left, PyObject* right, PyObject* third) {
    TpiEngine& e = pyEngine();
    if (third && third != e.api.none()) return e.setTypeError("disallowed with float");
    const bool selfBase = self == left;
    const Toperand o = classifyOperand(selfBase ? right : left);
    long double result = 0;
    if (selfBase) {
        if (o.kind == Tkind::other) return e.setRequiredNumber();
        if (o.kind == Tkind::quantity && !o.q->isDimensionless()) return e.setRequired("Dimensionless Exponent");
        if (!hasNumber()) return e.setRequiredNumber();
        if (!powerStatusOk(powerKernel({constKind == 3, value(), o.value}, result))) return nullptr;
        return newQuantity(Tfnu::power(unitFormat(), double(o.value)), result);
    }
    if (!isDimensionless()) return e.setRequired("Dimensionless Exponent");
    if (o.kind == Tkind::other) return e.setRequiredNumber();
    const bool natE = o.kind == Tkind::quantity && o.q->constKind == 3;
    if (!powerStatusOk(powerKernel({natE, o.value, value()}, result))) return nullptr;
    if (o.kind == Tkind::number) return newQuantity(nullptr, result);
    return newQuantity(Tfnu::power(o.q->unitFormat(), double(value())), result);
}

// ---- unary operators and conversions ---------------------------------------------------------------------

PyObject* TpiQ::nbNegative() {
    if (!hasNumber()) return pyEngine().setRequiredNumber();
    return newQuantityObject(unitFormatCopy(), maskedNeg(value()));
}

PyObject* TpiQ::nbAbsolute() {
    if (!hasNumber()) return pyEngine().setRequiredNumber();
    return newQuantityObject(unitFormatCopy(), maskedAbs(value()));
}

PyObject* TpiQ::nbPositive() {
    if (!hasNumber()) return pyEngine().setRequiredNumber();
    return pyObjectRef(this, true);
}

int TpiQ::nbBool() { return hasNumber() && value() != 0 ? 1 : 0; }

PyObject* TpiQ::nbInt() {
    if (!isDimensionless()) return pyEngine().setRequired("dimensionless number");
    return pyEngine().intFromExtended(value(), true);
}

PyObject* TpiQ::nbFloat() {
    if (!isDimensionless()) return pyEngine().setRequired("dimensionless number");
    return pyEngine().floatFromExtended(value(), true);
}

// ---- in-place operators ----------------------------------------------------------------------------------

namespace {

// The quantity that an in-place operator changes, or nullptr when a number stands on the left.
TpiQ* inplaceTarget(TpiQ& q, PyObject* self, PyObject* left) {
    if (self == left) return &q;
    return qOf(left);
}

// The quantity that an in-place operator changes and its right operand; false with the refusal
// (NotImplemented, or nullptr with an error set) when the operator cannot run.
bool inplaceOperands(TpiQ& q, PyObject* self, PyObject* left, PyObject* right, TpiQ*& t, Toperand& o,
                     PyObject*& refusal) {
    TpiEngine& e = pyEngine();
    t = inplaceTarget(q, self, left);
    if (!t) {
        refusal = e.notImplemented();
        return false;
    }
    o = t->hasNumber() ? classifyOperand(right) : Toperand{};
    if (!t->hasNumber() || o.kind == Tkind::other) {
        refusal = e.setRequiredNumber();
        return false;
    }
    return true;
}

PyObject* changed(TpiQ& target) {
    target.notifyChange(true, true);
    return pyObjectRef(&target, true);
}

// Runs an in-place operator over its operands: refuses them as inplaceOperands does, refuses a
// zero divisor where the operator divides, then stores the value that step makes from the stored
// value. step answers 0, or a code that refusal() turns into the operator's answer.
template <class Fstep>
PyObject* inplaceStep(TpiQ& q, PyObject* self, PyObject* left, PyObject* right, bool divides, Fstep step) {
    TpiQ* t = nullptr;
    Toperand o;
    PyObject* refused = nullptr;
    if (!inplaceOperands(q, self, left, right, t, o, refused)) return refused;
    if (divides && o.value == 0) return zeroDivision();
    long double result = 0;
    if (const int32_t code = step(*t, o, t->value(), result); code != 0) return refusal(code);
    t->storeValue(result);
    return changed(*t);
}

}  // namespace

// += and -=: the checks of the plain operator, then the left's stored value changes and its
// unit format stays.
static PyObject* inplaceSum(TpiQ& q, PyObject* self, PyObject* left, PyObject* right, bool subtract) {
    TpiEngine& e = pyEngine();
    TpiQ* t = inplaceTarget(q, self, left);
    if (!t) return e.notImplemented();
    PyObject* check = subtract ? q.nbSubtract(self, left, right) : q.nbAdd(self, left, right);
    if (!check || check == e.notImplemented()) return check;
    e.decRef(check);
    const Toperand o = classifyOperand(right);
    const long double w = o.kind == Tkind::other ? 0 : o.value;
    t->storeValue(subtract ? maskedSub(t->value(), w) : maskedAdd(t->value(), w));
    return changed(*t);
}

PyObject* TpiQ::nbInplaceAdd(PyObject* self, PyObject* left, PyObject* right) {
    return inplaceSum(*this, self, left, right, false);
}

PyObject* TpiQ::nbInplaceSubtract(PyObject* self, PyObject* left, PyObject* right) {
    return inplaceSum(*this, self, left, right, true);
}

PyObject* TpiQ::nbInplaceMultiply(PyObject* self, PyObject* left, PyObject* right) {
    return inplaceStep(*this, self, left, right, false,
                       [](TpiQ& t, const Toperand& o, long double v, long double& result) -> int32_t {
                           if (o.kind == Tkind::quantity) {
                               Tfnu* f = t.unitFormat();
                               if (f) {
                                   const int32_t code = f->multiplyBy(o.q->unitFormat());
                                   if (code != 0) return code;
                               } else if (!o.q->isDimensionless()) {
                                   t.setFormatAndValue(o.q->unitFormatCopy(), v);
                               }
                           }
                           result = maskedMul(v, o.value);
                           return 0;
                       });
}

static PyObject* inplaceDivide(TpiQ& q, PyObject* self, PyObject* left, PyObject* right, bool floor) {
    return inplaceStep(q, self, left, right, true,
                       [floor](TpiQ& t, const Toperand& o, long double v, long double& result) -> int32_t {
                           const long double shown = t.displayValue();
                           if (o.kind == Tkind::quantity) {
                               if (Tfnu* f = t.unitFormat()) {
                                   const int32_t code = f->divideBy(o.q->unitFormat());
                                   if (code != 0) return code;
                               }
                               if (o.q == &t) {
                                   result = 1;
                               } else if (!floor) {
                                   result = maskedDiv(v, o.value);
                               } else if (t.hasUnitScale()) {
                                   result = floorDivScaled(shown, o.q->displayValue(), v, o.value, false);
                               } else if (!maskedFloorDiv(result, v, o.value)) {
                                   result = 0;
                               }
                           } else if (!floor) {
                               result = maskedDiv(v, o.value);
                           } else if (t.hasUnitScale()) {
                               result = floorDivScaled(shown, o.value, v, o.value, false);
                           } else if (!maskedFloorDiv(result, v, o.value)) {
                               result = 0;
                           }
                           return 0;
                       });
}

PyObject* TpiQ::nbInplaceTrueDivide(PyObject* self, PyObject* left, PyObject* right) {
    return inplaceDivide(*this, self, left, right, false);
}

PyObject* TpiQ::nbInplaceFloorDivide(PyObject* self, PyObject* left, PyObject* right) {
    return inplaceDivide(*this, self, left, right, true);
}

PyObject* TpiQ::nbInplaceRemainder(PyObject* self, PyObject* left, PyObject* right) {
    return inplaceStep(*this, self, left, right, true,
                       [](TpiQ& t, const Toperand& o, long double v, long double& result) -> int32_t {
                           if (o.kind == Tkind::number) {
                               if (t.isDimensionless()) {
                                   if (!maskedMod(result, v, o.value)) result = 0;
                               } else {
                                   result = floorDivScaled(t.displayValue(), o.value, v, o.value, true);
                               }
                           } else {
                               if (Tfnu::currencyConflict(t.unitFormat(), o.q->unitFormat())) return -2;
                               if (sameDimension(t.unitFormat(), o.q->unitFormat())) {
                                   if (!maskedMod(result, v, o.value)) result = 0;
                               } else {
                                   result = floorDivScaled(t.displayValue(), o.q->displayValue(), v, o.value, true);
                                   if (Tfnu* f = t.unitFormat()) f->divideBy(o.q->unitFormat());
                               }
                           }
                           return 0;
                       });
}

PyObject* TpiQ::nbInplacePower(PyObject* self, PyObject* left, PyObject* right, PyObject* third) {
    TpiEngine& e = pyEngine();
    if (third && third != e.api.none()) return e.setTypeError("disallowed with float");
    TpiQ* t = inplaceTarget(*this, self, left);
    if (!t) return e.notImplemented();
    const Toperand o = classifyOperand(right);
    if (o.kind == Tkind::other) return e.setRequiredNumber();
    if (o.kind == Tkind::quantity && !o.q->isDimensionless()) return e.setRequired("Dimensionless Exponent");
    if (!t->hasNumber()) return e.setRequiredNumber();
    long double result = 0;
    if (!powerStatusOk(powerKernel({t->constKind == 3, t->value(), o.value}, result))) return nullptr;
    if (Tfnu* f = t->unitFormat(); f && o.value != 1) f->raiseTo(double(o.value));
    t->storeValue(result);
    return changed(*t);
}

}  // namespace trevix
