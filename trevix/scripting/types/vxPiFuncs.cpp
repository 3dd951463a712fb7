// The maths functions and constants of the trevix module. Every function accepts plain Python
// numbers and quantities; results are quantities (plain floats while a formula plot holds the
// engine).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxMathKernels.h"
#include "trevix/foundation/vxRoundedTrig.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyModules.h"
#include "trevix/scripting/python/vxPyRecords.h"
#include "trevix/scripting/types/vxPiQ.h"

namespace trevix {

using py::PyObject;

namespace {

constexpr long double piExt = 3.14159265358979323846264338327950288L;

// One function of the table: what the entry reaches through its bound object.
struct Tfunc;
using Tbody = PyObject* (*)(const Tfunc& f, TpiEngine& e, PyObject* args);
struct Tfunc {
    const char* name;
    const char* doc;
    Tbody body;
    int32_t mode = 0;  // rounding mode, comparison mode, log kind, angle range ...
    long double (*op)(long double) = nullptr;
};

py::Py_ssize_t argCount(TpiEngine& e, PyObject* args) { return args ? e.tupleSize(args) : 0; }
PyObject* argOf(TpiEngine& e, PyObject* args, py::Py_ssize_t i) { return e.api.PyTuple_GetItem(args, i); }

// A number or a quantity that holds one; q is set for a quantity.
bool readNumber(TpiEngine& e, PyObject* obj, long double& x, TpiQ*& q) {
    q = qOf(obj);
    if (q) {
        if (!q->hasNumber()) return false;
        x = q->value();
        return true;
    }
    if (isHostObject(obj) || e.isUnicodeOrBytes(obj)) return false;
    if (e.numberAsExtended(obj, x)) return true;
    e.api.PyErr_Clear();
    return false;
}

bool readDimensionless(TpiEngine& e, PyObject* obj, long double& x) {
    TpiQ* q = nullptr;
    return readNumber(e, obj, x, q) && (!q || q->isDimensionless());
}

bool hasUnit(TpiQ* q) { return q && !q->isDimensionless(); }

// ---- ranges ------------------------------------------------------------------------------------------

PyObject* callRange(TpiEngine& e, PyObject* args) {
    return e.api.PyObject_CallObject(reinterpret_cast<PyObject*>(e.api.PyRange_Type), args);
}

PyObject* ieRange(const Tfunc&, TpiEngine& e, PyObject* args) { return callRange(e, args); }

// An index, or the last index of an object with a length.
bool readIndex(TpiEngine& e, PyObject* obj, long& n) {
    PyObject* index = e.api.PyNumber_Index(obj);
    if (index) {
        n = e.api.PyLong_AsLong(index);
        e.decRef(index);
        return !(n == -1 && e.api.PyErr_Occurred());
    }
    e.api.PyErr_Clear();
    const py::Py_ssize_t length = e.api.PyObject_Length(obj);
    if (length < 0) {
        e.api.PyErr_Clear();
        return false;
    }
    n = long(length) - 1;
    return true;
}

PyObject* iRange(const Tfunc&, TpiEngine& e, PyObject* args) {
    const py::Py_ssize_t n = argCount(e, args);
    if (n < 1 || n > 3) return e.setTypeError("wrong argument count");
    long stop = 0, step = 1;
    if (!readIndex(e, argOf(e, args, n == 1 ? 0 : 1), stop)) return e.setTypeError("invalid number");
    if (n == 3 && !readIndex(e, argOf(e, args, 2), step)) return e.setTypeError("invalid number");
    stop += step < 0 ? -1 : 1;
    PyObject* items[3] = {};
    PyObject* stopObject = e.api.PyLong_FromLong(stop);
    PyObject* stepObject = e.api.PyLong_FromLong(step);
    int32_t count = 0;
    if (n == 1) {
        items[count++] = stopObject;
    } else {
        items[count++] = argOf(e, args, 0);
        items[count++] = stopObject;
        if (n == 3) items[count++] = stepObject;
    }
    PyObject* tuple = e.makeTuple(items, count);
    e.decRef(stopObject);
    e.decRef(stepObject);
    if (!tuple) return nullptr;
    PyObject* r = callRange(e, tuple);
    e.decRef(tuple);
    return r;
}

// ---- tests ----------------------------------------------------------------------------------------------

bool oneNumber(TpiEngine& e, PyObject* args, long double& x) {
    if (argCount(e, args) != 1) {
        e.setRequiredArgs(1);
        return false;
    }
    TpiQ* q = nullptr;
    if (!readNumber(e, argOf(e, args, 0), x, q)) {
        e.setRequiredNumber();
        return false;
    }
    return true;
}

PyObject* numberTest(const Tfunc& f, TpiEngine& e, PyObject* args) {
    long double x = 0;
    if (!oneNumber(e, args, x)) return nullptr;
    switch (f.mode) {
        case 0: return e.boolObject(isFiniteExt(x));
        case 1: return e.boolObject(isPosInf(x));
        case 2: return e.boolObject(isNegInf(x));
        case 3: return e.boolObject(isInfExt(x));
        case 4: return e.boolObject(isNaNExt(x));
        case 5: return e.api.PyLong_FromLong(signOf(x));
        case 6: return e.api.PyLong_FromLong(signBit(x));
        case 7: return e.boolObject(isEven(x));
        default: return e.boolObject(isOdd(x));
    }
}

PyObject* hiQ(const Tfunc&, TpiEngine& e, PyObject* args) {
    PyObject* item = nullptr;
    return e.boolObject(argCount(e, args) == 1 && e.singleItem(args, item) && qOf(item) != nullptr);
}

PyObject* hasMainQs(const Tfunc&, TpiEngine& e, PyObject* args) {
    if (argCount(e, args) != 1) return e.setRequiredArgs(1);
    PyObject* countObject = e.api.PyObject_GetAttrString(argOf(e, args, 0), "mainQCount");
    if (!countObject) {
        e.api.PyErr_Clear();
        return e.boolObject(false);
    }
    int32_t count = 0;
    const bool ok = e.asInt32(countObject, count);
    e.decRef(countObject);
    return e.boolObject(ok && count > 0);
}

// ---- rounding -------------------------------------------------------------------------------------------

PyObject* rounding(const Tfunc& f, TpiEngine& e, PyObject* args) {
    const py::Py_ssize_t n = argCount(e, args);
    if (n < 1 || n > 2) return e.setRequiredArgs(1);
    int32_t digits = 0;
    if (n == 2) {
        PyObject* d = argOf(e, args, 1);
        if (!e.isLong(d) || !e.asInt32(d, digits)) return e.setRequired("integer");
    }
    const uint8_t mode = uint8_t(f.mode);
    PyObject* x = argOf(e, args, 0);
    if (TpiQ* q = qOf(x)) {
        if (!q->hasNumber()) return e.setRequiredNumber();
        PyObject* r = newQuantityObject(q->unitFormatCopy(), q->value());
        if (TpiQ* rq = qOf(r)) rq->setDisplayValue(roundToFraction(digits, mode, q->displayValue()));
        return r;
    }
    if (e.isFloatExact(x) || (e.isInstance(x, e.api.PyFloat_Type))) {
        const long double v = roundToFraction(digits, mode, e.api.PyFloat_AsDouble(x));
        if (digits >= 1) return e.floatFromExtended(v, false);
        if (isFiniteExt(v) && std::fabs(v) <= 1.7976931348623157e308L) return e.intFromExtended(v, false);
        if (isFiniteExt(v)) return newQuantity(nullptr, v);
        return e.floatFromExtended(v, false);
    }
    if (e.isLong(x)) {
        if (digits >= 0) {
            e.incRef(x);
            return x;
        }
        const long double v = roundToFraction(digits, mode, e.api.PyLong_AsDouble(x));
        return e.intFromExtended(v, false);
    }
    static const char* const methods[] = {"__round__", "__trunc__", "__ceil__", "__floor__"};
    PyObject* method = e.api.PyObject_GetAttrString(x, methods[mode]);
    if (!method || !e.api.PyCallable_Check(method)) {
        e.api.PyErr_Clear();
        if (method) e.decRef(method);
        return e.setRequired(methods[mode]);
    }
    PyObject* callArgs = nullptr;
    if (n == 2) {
        PyObject* d = argOf(e, args, 1);
        callArgs = e.makeTuple(&d, 1);
    }
    PyObject* r = e.api.PyObject_CallObject(method, callArgs);
    if (callArgs) e.decRef(callArgs);
    e.decRef(method);
    return r;
}

PyObject* frac(const Tfunc&, TpiEngine& e, PyObject* args) {
    if (argCount(e, args) != 1) return e.setRequiredArgs(1);
    PyObject* x = argOf(e, args, 0);
    if (TpiQ* q = qOf(x)) {
        if (!q->hasNumber()) return e.setRequiredNumber();
        PyObject* r = newQuantityObject(q->unitFormatCopy(), q->value());
        if (TpiQ* rq = qOf(r)) rq->setDisplayValue(maskedFrac(q->displayValue()));
        return r;
    }
    if (e.isInstance(x, e.api.PyFloat_Type)) return e.floatFromExtended(maskedFrac(e.api.PyFloat_AsDouble(x)), false);
    return e.setRequiredNumber();
}

// ---- comparisons ------------------------------------------------------------------------------------------

bool compatibleUnits(TpiQ* a, TpiQ* b) { return a && b && a->isCompatible(*b); }

PyObject* isZero(const Tfunc&, TpiEngine& e, PyObject* args) {
    const py::Py_ssize_t n = argCount(e, args);
    if (n < 1 || n > 2) return e.setRequiredArgs(1);
    long double x = 0, tol = 0;
    TpiQ *qx = nullptr, *qt = nullptr;
    if (!readNumber(e, argOf(e, args, 0), x, qx)) return e.setRequiredNumber();
    if (n == 2 && !readNumber(e, argOf(e, args, 1), tol, qt)) return e.setRequiredNumber();
    if (hasUnit(qt) && !(x == 0 && !hasUnit(qx)) && !compatibleUnits(qx, qt)) return e.setRequiredCompatibleQ();
    if (!hasUnit(qt) && hasUnit(qx)) return e.setRequiredCompatibleQ();
    return e.boolObject(isNear(x, 0, std::fabs(tol)));
}

bool threeNumbers(TpiEngine& e, PyObject* args, long double (&v)[3], TpiQ* (&q)[3]) {
    if (argCount(e, args) != 3) {
        e.setRequiredArgs(3);
        return false;
    }
    for (int i = 0; i < 3; ++i)
        if (!readNumber(e, argOf(e, args, i), v[i], q[i])) {
            e.setRequiredNumber();
            return false;
        }
    return true;
}

PyObject* inDist(const Tfunc&, TpiEngine& e, PyObject* args) {
    long double v[3];
    TpiQ* q[3];
    if (!threeNumbers(e, args, v, q)) return nullptr;
    if (q[0] && q[1]) {
        if (!q[0]->isCompatible(*q[1])) return e.setRequiredCompatibleQ();
        if (hasUnit(q[2]) && !q[0]->isCompatible(*q[2])) return e.setRequiredCompatibleQ();
    } else if (hasUnit(q[0]) || hasUnit(q[1]) || hasUnit(q[2])) {
        return e.setRequiredCompatibleQ();
    }
    return e.boolObject(isNear(v[0], v[1], v[2]));
}

PyObject* inRange(const Tfunc&, TpiEngine& e, PyObject* args) {
    long double v[3];
    TpiQ* q[3];
    if (!threeNumbers(e, args, v, q)) return nullptr;
    if (!hasUnit(q[0])) {
        if (hasUnit(q[1]) || hasUnit(q[2])) return e.setRequiredCompatibleQ();
    } else {
        for (int i = 1; i < 3; ++i)
            if (hasUnit(q[i]) && !q[0]->isCompatible(*q[i])) return e.setRequiredCompatibleQ();
    }
    return e.boolObject(inRangeTest(v[2], v[1], v[0]));
}

PyObject* fEqual(const Tfunc& f, TpiEngine& e, PyObject* args) {
    long double v[3];
    TpiQ* q[3];
    if (!threeNumbers(e, args, v, q)) return nullptr;
    if (q[0] && q[1]) {
        if (!q[0]->isCompatible(*q[1])) return e.setRequiredCompatibleQ();
    } else if (hasUnit(q[0]) || hasUnit(q[1])) {
        return e.setRequiredCompatibleQ();
    }
    return e.boolObject(tolerantEqual(f.mode, v[2], v[1], v[0]));
}

// ---- powers, roots, logarithms ------------------------------------------------------------------------

PyObject* power(const Tfunc&, TpiEngine& e, PyObject* args) {
    if (argCount(e, args) != 2) return e.setRequiredArgs(2);
    long double base = 0, exponent = 0;
    TpiQ* qb = nullptr;
    if (!readDimensionless(e, argOf(e, args, 1), exponent)) return e.setRequired("Dimensionless Exponent");
    if (!readNumber(e, argOf(e, args, 0), base, qb)) return e.setRequiredNumber();
    long double r = 0;
    if (!powerStatusOk(powerKernel({qb && qb->constKind == 3, base, exponent}, r))) return nullptr;
    return newQuantity(qb ? Tfnu::power(qb->unitFormat(), double(exponent)) : nullptr, r);
}

PyObject* rootOf(TpiEngine& e, PyObject* xObject, long double n) {
    long double x = 0;
    TpiQ* q = nullptr;
    if (!readNumber(e, xObject, x, q)) return e.setRequiredNumber();
    long double r = 0;
    switch (rootKernel({x, n}, r)) {
        case 0: break;
        case 1: return e.setError(*e.api.PyExc_ArithmeticError, "N out of range");
        case 2: return e.setError(*e.api.PyExc_ArithmeticError, "N must be integer");
        default: return e.setError(*e.api.PyExc_ArithmeticError, "Unsolvable: nthRoot( negative x, even n)");
    }
    std::unique_ptr<Tfnu> format = q && n != 0 ? Tfnu::power(q->unitFormat(), double(1 / n)) : nullptr;
    return newQuantity(std::move(format), r);
}

PyObject* nthRoot(const Tfunc&, TpiEngine& e, PyObject* args) {
    if (argCount(e, args) != 2) return e.setRequiredArgs(2);
    long double n = 0;
    if (!readDimensionless(e, argOf(e, args, 1), n)) return e.setRequired("Dimensionless Exponent");
    return rootOf(e, argOf(e, args, 0), n);
}

PyObject* sqrtFunc(const Tfunc&, TpiEngine& e, PyObject* args) {
    if (argCount(e, args) != 1) return e.setRequiredArgs(1);
    return rootOf(e, argOf(e, args, 0), 2);
}

PyObject* logarithm(const Tfunc& f, TpiEngine& e, PyObject* args) {
    TlogArgs a;
    a.kind = f.mode;
    if (f.mode == 0) {
        if (argCount(e, args) != 2) return e.setRequiredArgs(2);
        if (!readDimensionless(e, argOf(e, args, 0), a.base) || !readDimensionless(e, argOf(e, args, 1), a.p))
            return e.setRequiredNumber();
    } else {
        if (argCount(e, args) != 1) return e.setRequiredArgs(1);
        if (!readDimensionless(e, argOf(e, args, 0), a.p)) return e.setRequiredNumber();
    }
    long double r = 0;
    switch (logKernel(a, r)) {
        case 0: return newQuantity(nullptr, r);
        case 1: return e.setError(*e.api.PyExc_ArithmeticError, "Required: log( positive base, x)");
        case 2: return e.setError(*e.api.PyExc_ArithmeticError, "Required: log( base, positive x)");
        default: return e.setError(*e.api.PyExc_ZeroDivisionError, "Required: log( base, 0 < x)");
    }
}

// ---- trigonometry ---------------------------------------------------------------------------------------

PyObject* plainFunction(const Tfunc& f, TpiEngine& e, PyObject* args) {
    if (argCount(e, args) != 1) return e.setRequiredArgs(1);
    long double x = 0;
    if (!readDimensionless(e, argOf(e, args, 0), x)) return e.setRequiredNumber();
    return newQuantity(nullptr, masked([&] { return f.op(x); }));
}

// An angle in radians, shown in degrees when asked.
PyObject* angleResult(long double radians, bool degrees) {
    auto format = Tfnu::createForType(int16_t(qt::Angle));
    if (degrees) {
        std::string ignored;
        auto shown = Tfnu::create();
        if (unitParseOk(shown->parseUnitText(int16_t(qt::Number), u"\u00B0", 0))) format = std::move(shown);
    }
    return newQuantityObject(std::move(format), radians);
}

PyObject* inverseFunction(const Tfunc& f, TpiEngine& e, PyObject* args) {
    if (argCount(e, args) != 1) return e.setRequiredArgs(1);
    long double x = 0;
    if (!readDimensionless(e, argOf(e, args, 0), x)) return e.setRequiredNumber();
    return angleResult(masked([&] { return f.op(x); }), f.mode == 1);
}

PyObject* arcFunction(const Tfunc& f, TpiEngine& e, PyObject* args) {
    const py::Py_ssize_t n = argCount(e, args);
    const bool full = f.mode & 2, degrees = f.mode & 1;
    long double a = 0;
    if (n == 1) {
        if (!readDimensionless(e, argOf(e, args, 0), a)) return e.setRequiredNumber();
        a = full ? reduceAngleFull(a) : reduceAngle(a);
    } else if (n == 2) {
        long double x = 0, y = 0;
        TpiQ *qx = nullptr, *qy = nullptr;
        if (!readNumber(e, argOf(e, args, 0), x, qx) || !readNumber(e, argOf(e, args, 1), y, qy))
            return e.setRequiredNumber();
        if ((qx || qy) && hasUnit(qx) != hasUnit(qy)) return e.setRequiredCompatibleQ();
        a = full ? angleOfPointFull(y, x) : angleOfPoint(y, x);
    } else {
        return e.setRequiredArgs(2);
    }
    return angleResult(a, degrees);
}

long double cotOf(long double x) { return 1 / std::tan(x); }
long double secOf(long double x) { return 1 / std::cos(x); }
long double cscOf(long double x) { return 1 / std::sin(x); }
long double arcsinOf(long double x) { return std::asin(x); }
long double arccosOf(long double x) { return std::acos(x); }
long double arctanOf(long double x) { return std::atan(x); }
long double arccotOf(long double x) { return x == 0 ? piExt / 2 : std::atan(1 / x) + (x < 0 ? piExt : 0); }
long double arcsecOf(long double x) { return std::acos(1 / x); }
long double arccscOf(long double x) { return std::asin(1 / x); }
long double sinOf(long double x) { return std::sin(x); }
long double cosOf(long double x) { return std::cos(x); }
long double tanOf(long double x) { return std::tan(x); }
long double sinhOf(long double x) { return std::sinh(x); }
long double coshOf(long double x) { return std::cosh(x); }
long double tanhOf(long double x) { return std::tanh(x); }
long double cothOf(long double x) { return 1 / std::tanh(x); }
long double sechOf(long double x) { return 1 / std::cosh(x); }
long double cschOf(long double x) { return 1 / std::sinh(x); }
long double argsinhOf(long double x) { return std::asinh(x); }
long double argcoshOf(long double x) { return std::acosh(x); }
long double argtanhOf(long double x) { return std::atanh(x); }
long double argcothOf(long double x) { return std::atanh(1 / x); }
long double argsechOf(long double x) { return std::acosh(1 / x); }
long double argcschOf(long double x) { return std::asinh(1 / x); }

// The cosine and sine of the angle asked for last: a formula mostly wants both of one angle.
struct TcosSinMemo {
    uint64_t angleBits = 0;
    bool set = false;
    double c = 0, s = 0;
};

TcosSinMemo cosSinMemo;

// sin or cos of a plain float while a formula plot holds the engine: the double that the extended
// function rounds to, where the rounded shortcut answers; nullptr otherwise, and for every other
// function.
PyObject* formulaSinOrCos(const Tfunc& f, TpiEngine& e, PyObject* x) {
    if ((f.op != sinOf && f.op != cosOf) || !e.holder || !e.isFloatExact(x)) return nullptr;
    const double v = e.api.PyFloat_AsDouble(x);
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    TcosSinMemo& m = cosSinMemo;
    if (!m.set || m.angleBits != bits) {
        double c, s;
        if (!roundedCosSinOfDouble(v, c, s)) return nullptr;
        m = {bits, true, c, s};
    }
    return e.api.PyFloat_FromDouble(f.op == cosOf ? m.c : m.s);
}

const Tfunc functions[] = {
    {"ieRange", "ieRange(start, stop, step)", ieRange},
    {"iRange", "iRange(start, stop, step)", iRange},
    {"isFinite", "isFinite(num)", numberTest, 0},
    {"isPosInf", "isPosInf(num)", numberTest, 1},
    {"isNegInf", "isNegInf(num)", numberTest, 2},
    {"isInf", "isInf(num)", numberTest, 3},
    {"isNan", "isNan(num)", numberTest, 4},
    {"sign", "sign(num)", numberTest, 5},
    {"signmp", "signmp(num)", numberTest, 6},
    {"isEven", "isEven(num)", numberTest, 7},
    {"isOdd", "isOdd(num)", numberTest, 8},
    {"hiQ", "hiQ(obj)", hiQ},
    {"hasMainQs", "hasMainQs(obj)", hasMainQs},
    {"round", "round(num)", rounding, 0},
    {"ceil", "ceil(num)", rounding, 2},
    {"floor", "floor(num)", rounding, 3},
    {"trunc", "trunc(num)", rounding, 1},
    {"frac", "frac(num)", frac},
    {"isZero", "isZero(num, tol)", isZero},
    {"inDist", "inDist(Q1, Q2, maxDistance)", inDist},
    {"inRange", "inRange(Q, Qmin, Qmax)", inRange},
    {"fEqual", "fEqual(Q1, Q2, relTol)", fEqual, 1},
    {"fEqualTo", "fEqualTo(varQ, refQ, relTol)", fEqual, 0},
    {"fEqualAMa", "fEqualAMa(Q1, Q2, relTol)", fEqual, 2},
    {"pow", "pow(base, exponent)", power},
    {"nthRoot", "nthRoot(x, n)", nthRoot},
    {"sqrt", "sqrt(x)", sqrtFunc},
    {"log", "log(base, p)", logarithm, 0},
    {"log2", "log2(p)", logarithm, 1},
    {"log10", "log10(p)", logarithm, 2},
    {"ln", "ln(p)", logarithm, 3},
    {"sin", "sin(num)", plainFunction, 0, sinOf},
    {"cos", "cos(num)", plainFunction, 0, cosOf},
    {"tan", "tan(num)", plainFunction, 0, tanOf},
    {"cot", "cot(num)", plainFunction, 0, cotOf},
    {"sec", "sec(num)", plainFunction, 0, secOf},
    {"csc", "csc(num)", plainFunction, 0, cscOf},
    {"arcsin", "arcsin(num)", inverseFunction, 0, arcsinOf},
    {"arccos", "arccos(num)", inverseFunction, 0, arccosOf},
    {"arctan", "arctan(num)", inverseFunction, 0, arctanOf},
    {"arccot", "arccot(num)", inverseFunction, 0, arccotOf},
    {"arcsec", "arcsec(num)", inverseFunction, 0, arcsecOf},
    {"arccsc", "arccsc(num)", inverseFunction, 0, arccscOf},
    {"arcsinD", "arcsinD(num)", inverseFunction, 1, arcsinOf},
    {"arccosD", "arccosD(num)", inverseFunction, 1, arccosOf},
    {"arctanD", "arctanD(num)", inverseFunction, 1, arctanOf},
    {"arccotD", "arccotD(num)", inverseFunction, 1, arccotOf},
    {"arcsecD", "arcsecD(num)", inverseFunction, 1, arcsecOf},
    {"arccscD", "arccscD(num)", inverseFunction, 1, arccscOf},
    {"arcu", "arcu(x, y), arcu( angle)", arcFunction, 0},
    {"arcuD", "arcuD(x, y), arcuD( angle)", arcFunction, 1},
    {"arcf", "arcf(x, y), arcf( angle)", arcFunction, 2},
    {"arcfD", "arcfD(x, y), arcfD( angle)", arcFunction, 3},
    {"sinh", "sinh(num)", plainFunction, 0, sinhOf},
    {"cosh", "cosh(num)", plainFunction, 0, coshOf},
    {"tanh", "tanh(num)", plainFunction, 0, tanhOf},
    {"coth", "coth(num)", plainFunction, 0, cothOf},
    {"sech", "sech(num)", plainFunction, 0, sechOf},
    {"csch", "csch(num)", plainFunction, 0, cschOf},
    {"argsinh", "argsinh(num)", plainFunction, 0, argsinhOf},
    {"argcosh", "argcosh(num)", plainFunction, 0, argcoshOf},
    {"argtanh", "argtanh(num)", plainFunction, 0, argtanhOf},
    {"argcoth", "argcoth(num)", plainFunction, 0, argcothOf},
    {"argsech", "argsech(num)", plainFunction, 0, argsechOf},
    {"argcsch", "argcsch(num)", plainFunction, 0, argcschOf},
};

// A call of a function with Python's argument array: the functions' bodies take the tuple.
PyObject* callTableFunction(const Tfunc& f, PyObject* const* args, py::Py_ssize_t count) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        if (count == 1)
            if (PyObject* r = formulaSinOrCos(f, e, args[0])) return r;
        struct Ttuple {
            TpiEngine& e;
            PyObject* items;
            ~Ttuple() { e.decRef(items); }
        } tuple{e, e.makeTuple(args, int32_t(count))};
        return f.body(f, e, tuple.items);
    });
}

// One entry of its own per function, so that a call reaches the table without a thunk.
template <size_t I>
PyObject* tableEntry(PyObject*, PyObject* const* args, py::Py_ssize_t count) {
    return callTableFunction(functions[I], args, count);
}

template <size_t... I>
constexpr std::array<py::PyCFunctionFast, sizeof...(I)> entriesOf(std::index_sequence<I...>) {
    return {&tableEntry<I>...};
}

constexpr auto tableEntries = entriesOf(std::make_index_sequence<std::size(functions)>());

// ---- constants -------------------------------------------------------------------------------------------

struct Tconstant {
    const char* names[2];  // the second: an alias of the same object, or a four-letter money name
    uint8_t kind;
    long double value;
    int16_t currency;  // money: the currency code
};

const Tconstant constants[] = {
    {{"inf", nullptr}, 1, 0, 0},
    {{"nan", nullptr}, 2, 0, 0},
    {{"natE", "\u212F"}, 3, 2.7182818284590452352L, 0},
    {{"pi", "\u03C0"}, 4, 3.1415926535897932383L, 0},
    {{"rad", nullptr}, 5, 1, 0},
    {{"deg", nullptr}, 6, 0.017453292519943295769L, 0},
    {{"turn", nullptr}, 7, 6.283185307179586477L, 0},
};

struct Tmoney {
    const char* name;
    int16_t currency;
};
const Tmoney currencies[] = {{"EUR", 16}, {"USD", 10}, {"CAD", 11}, {"AUD", 12}, {"GBP", 17}, {"JPY", 51}};

std::unique_ptr<Tfnu> constantFormat(const Tconstant& c) {
    if (c.kind >= 5) {
        auto f = Tfnu::createForType(int16_t(qt::Angle));
        f->setFractionDigits(15);
        return f;
    }
    auto f = Tfnu::createNumber();
    if (c.kind >= 3) f->setFractionDigits(15);
    return f;
}

// The cached object of a slot, made again when it is missing or lost its type.
TpiQ* cachedConstant(TpiEngine& e, size_t slot) {
    TpiObject*& cached = e.cachedObjects[slot];
    if (cached && cached->type() != quantityTypeOf(e)) releaseHostObject(cached);
    if (!cached) cached = quantityTypeOf(e)->createObject(TpiQ::tagResult);
    return dynamic_cast<TpiQ*>(cached);
}

}  // namespace

void registerMathFuncs(TpiModule& module) {
    for (size_t i = 0; i < std::size(functions); ++i)
        module.addFunction(functions[i].name, tableEntries[i], functions[i].doc);
}

void registerConstants(TpiModule& module) {
    TpiEngine& e = module.holderEngine();
    size_t slot = 0;
    for (const Tconstant& c : constants) {
        TpiQ* q = cachedConstant(e, slot++);
        if (!q) continue;
        const long double value = c.kind == 1 ? positiveInfinity() : c.kind == 2 ? defaultNaN() : c.value;
        q->setFormatAndValue(constantFormat(c), value);
        q->constKind = c.kind;
        for (const char* name : c.names)
            if (name) module.setHostObject(name, q);
    }
    for (const Tmoney& m : currencies) {
        for (int symbol = 0; symbol < 2; ++symbol) {
            TpiQ* q = cachedConstant(e, slot++);
            if (!q) continue;
            auto f = Tfnu::createMoney(m.currency);
            f->setCurrencyFirst(true);
            f->setCurrencyAsSymbol(symbol == 1);
            q->setFormatAndValue(std::move(f), 1);
            q->constKind = 8;
            module.setHostObject(symbol ? std::string(m.name) + "s" : m.name, q);
        }
    }
}

}  // namespace trevix
