// The engine's conversions between program values and Python values.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "trevix/foundation/vxDecimalRound.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"
#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix {

using py::PyObject;
using py::Py_ssize_t;

std::u16string utf8ToU16(const std::string& text) { return unicodeCharsToWide(utf8ToUnicodeChars(text)); }

// ---- reference counts and singletons -------------------------------------------------------------

void TpiEngine::incRef(PyObject* obj) const {
    if (obj) api.Py_IncRef(obj);
}

void TpiEngine::decRef(PyObject* obj) const {
    if (obj) api.Py_DecRef(obj);
}

void TpiEngine::decRefHost(TpiObject* host) const { decRef(pyObjectOf(host)); }

PyObject* TpiEngine::none() const {
    incRef(api.none());
    return api.none();
}

PyObject* TpiEngine::notImplemented() const {
    incRef(api.notImplemented());
    return api.notImplemented();
}

PyObject* TpiEngine::boolObject(bool flag) const {
    PyObject* b = flag ? api.trueObject() : api.falseObject();
    incRef(b);
    return b;
}

// ---- type tests -----------------------------------------------------------------------------------

bool TpiEngine::isInstance(PyObject* obj, py::PyTypeObject* type) const {
    return obj && type && (obj->ob_type == type || api.PyType_IsSubtype(obj->ob_type, type) == 1);
}
bool TpiEngine::isLong(PyObject* obj) const { return isInstance(obj, api.PyLong_Type); }
bool TpiEngine::isLongExact(PyObject* obj) const { return obj && obj->ob_type == api.PyLong_Type; }
bool TpiEngine::isFloatExact(PyObject* obj) const { return obj && obj->ob_type == api.PyFloat_Type; }
bool TpiEngine::isUnicode(PyObject* obj) const { return isInstance(obj, api.PyUnicode_Type); }
bool TpiEngine::isUnicodeOrBytes(PyObject* obj) const { return isUnicode(obj) || isInstance(obj, api.PyBytes_Type); }
bool TpiEngine::isTuple(PyObject* obj) const { return isInstance(obj, api.PyTuple_Type); }
bool TpiEngine::isDict(PyObject* obj) const { return isInstance(obj, api.PyDict_Type); }
bool TpiEngine::isModule(PyObject* obj) const { return isInstance(obj, api.PyModule_Type); }

// ---- numbers ----------------------------------------------------------------------------------------

bool TpiEngine::floatAsDouble(PyObject* obj, double& x) const {
    x = api.PyFloat_AsDouble(obj);
    return !(x == -1.0 && api.PyErr_Occurred());
}

bool TpiEngine::numberAsExtended(PyObject* obj, long double& x) const {
    double d = 0;
    if (!floatAsDouble(obj, d)) return false;
    x = cleanFloat(d);
    return true;
}

long double TpiEngine::cleanFloat(double x) const { return holder ? (long double)x : cleanDouble(x); }

bool TpiEngine::parseDouble(PyObject* args, const char* format, long double& x) const {
    double d = 0;
    if (!api.PyArg_ParseTuple(args, format, &d)) {
        x = 0;
        return false;
    }
    x = cleanFloat(d);
    return true;
}

bool TpiEngine::asInt32(PyObject* obj, int32_t& n, bool keepError) const {
    if (!obj) return false;
    const long v = api.PyLong_AsLong(obj);
    if (v == -1 && api.PyErr_Occurred()) {
        if (!keepError) api.PyErr_Clear();
        return false;
    }
    // A C long is wider here than the program's integers.
    if (v < INT32_MIN || v > INT32_MAX) {
        if (keepError) api.PyErr_SetString(*api.PyExc_OverflowError, "Python int too large to convert to C long");
        return false;
    }
    n = int32_t(v);
    return true;
}

bool TpiEngine::asByte(PyObject* obj, uint8_t& b, bool keepError) const {
    int32_t n = 0;
    if (!asInt32(obj, n, keepError) || n < 0 || n > 255) return false;
    b = uint8_t(n);
    return true;
}

PyObject* TpiEngine::floatFromExtended(long double x, bool strict) const {
    if (!std::isfinite(x) || std::fabs(x) <= (long double)DBL_MAX) return api.PyFloat_FromDouble(double(x));
    if (strict) return setError(*api.PyExc_ArithmeticError, "number out of range");
    return api.PyFloat_FromDouble(x > 0 ? HUGE_VAL : -HUGE_VAL);
}

PyObject* TpiEngine::intFromExtended(long double x, bool strict) const {
    if (std::isfinite(x) && std::fabs(x) <= (long double)DBL_MAX) return api.PyLong_FromDouble(double(x));
    if (strict) setError(*api.PyExc_ArithmeticError, "number out of range");
    return nullptr;
}

PyObject* TpiEngine::setError(PyObject* exception, const std::string& text) const {
    if (pyIsInitialized(*this)) api.PyErr_SetString(exception, text.c_str());
    return nullptr;
}

// ---- texts ------------------------------------------------------------------------------------------

bool TpiEngine::unicodeToWide(PyObject* obj, std::u16string& text) const {
    text.clear();
    if (!isUnicode(obj)) return false;
    PyObject* bytes = api.PyUnicode_AsUTF16String(obj);
    if (!bytes) {
        // Lone surrogates have no UTF-16 form.
        api.PyErr_Clear();
        return false;
    }
    const char* data = api.PyBytes_AsString(bytes);
    const Py_ssize_t size = api.PyBytes_Size(bytes);
    if (data && size > 2) {
        text.resize(size_t(size - 2) / 2);
        std::memcpy(text.data(), data + 2, text.size() * 2);  // after the byte-order mark
    }
    api.Py_DecRef(bytes);
    return true;
}

bool TpiEngine::unicodeToUtf16Array(PyObject* obj, std::u16string& chars) const { return unicodeToWide(obj, chars); }

bool TpiEngine::unicodeToUtf8(PyObject* obj, std::string& text) const {
    std::u16string wide;
    const bool ok = unicodeToUtf16Array(obj, wide);
    text = wideToUtf8(wide);
    return ok;
}

void TpiEngine::objectText(PyObject* obj, std::u16string& text) const {
    text.clear();
    if (!obj) return;
    if (isUnicode(obj)) {
        unicodeToWide(obj, text);
        return;
    }
    PyObject* s = api.PyObject_Str(obj);
    if (!s) {
        api.PyErr_Clear();
        return;
    }
    if (isUnicode(s))
        unicodeToWide(s, text);
    else if (isInstance(s, api.PyBytes_Type))
        if (const char* c = api.PyBytes_AsString(s)) text = utf8ToU16(c);
    api.Py_DecRef(s);
}

void TpiEngine::objectTextUtf8(PyObject* obj, std::string& text) const {
    std::u16string wide;
    objectText(obj, wide);
    text = wideToUtf8(wide);
}

PyObject* TpiEngine::textToPython(const std::string& text) const {
    if (PyObject* s = api.PyUnicodeUCS2_FromString(text.c_str())) return s;
    // Bytes that are no UTF-8 come through as replacement characters.
    api.PyErr_Clear();
    return wideToPython(utf8ToU16(text));
}

PyObject* TpiEngine::wideToPython(const std::u16string& text) const {
    return api.PyUnicodeUCS2_FromWideChar(text.data(), Py_ssize_t(text.size()));
}

bool TpiEngine::stringAttrSetter(PyObject* value, const std::string& name, std::u16string& text) const {
    if (isUnicode(value)) {
        unicodeToWide(value, text);
        return true;
    }
    setAttributeError(name + " receives only string values");
    return false;
}

bool TpiEngine::boolAttrSetter(PyObject* value, bool& flag) const {
    flag = api.PyObject_IsTrue(value) != 0;
    return true;
}

// ---- tuples, lists, dictionaries, colours -----------------------------------------------------------

Py_ssize_t TpiEngine::tupleSize(PyObject* obj) const { return isTuple(obj) ? api.PyTuple_Size(obj) : -1; }

bool TpiEngine::isNonEmptyTuple(PyObject* obj) const { return tupleSize(obj) > 0; }

bool TpiEngine::singleItem(PyObject* args, PyObject*& item) const {
    if (tupleSize(args) != 1) return false;
    item = api.PyTuple_GetItem(args, 0);
    return true;
}

PyObject* TpiEngine::makeTuple(PyObject* const* items, int32_t count) const {
    PyObject* tuple = api.PyTuple_New(count);
    if (!tuple) throw EPiError("Could not create a new tuple object");
    for (int32_t i = 0; i < count; ++i) {
        incRef(items[i]);
        api.PyTuple_SetItem(tuple, i, items[i]);
    }
    return tuple;
}

PyObject* TpiEngine::makeStringList(const std::string* texts, int32_t count) const {
    PyObject* list = api.PyList_New(count);
    if (!list) throw EPiError("Create pyList failed");
    for (int32_t i = 0; i < count; ++i) api.PyList_SetItem(list, i, textToPython(texts[i]));
    return list;
}

bool TpiEngine::isNonEmptyDict(PyObject* obj) const { return isDict(obj) && api.PyDict_Size(obj) > 0; }

bool TpiEngine::colorFromPython(PyObject* obj, uint32_t& color) const {
    auto named = [&](PyObject* name) {
        std::string text;
        Tcolor32 c = 0;
        if (!unicodeToUtf8(name, text) || !vxSys().colorOfName(text, c)) return false;
        color = c;
        return true;
    };
    if (isUnicode(obj)) return named(obj);
    const Py_ssize_t n = tupleSize(obj);
    if (n == 1) {
        PyObject* item = api.PyTuple_GetItem(obj, 0);
        return isUnicode(item) && named(item);
    }
    if (n != 3) return false;
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) {
        PyObject* item = api.PyTuple_GetItem(obj, i);
        if (!isLong(item) || !asByte(item, rgb[i])) return false;
    }
    color = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
    return true;
}

}  // namespace trevix
