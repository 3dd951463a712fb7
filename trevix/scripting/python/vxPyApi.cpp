#include "trevix/scripting/python/vxPyApi.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace trevix::py {

namespace {

#define TREVIX_PY_COUNT(name, type) +1
static_assert(0 TREVIX_PY_API(TREVIX_PY_COUNT, TREVIX_PY_COUNT) == pyApiNameCount);
#undef TREVIX_PY_COUNT

// The table the successor entries read; one library is bound at a time.
const TpiApi* shimApi = nullptr;

PyObject* unicodeFromUtf16(const char16_t* units, Py_ssize_t count) {
    static const char16_t empty = 0;
    int order = -1;  // little-endian, no byte-order mark expected
    // A lone surrogate in the program's text must not refuse the whole text.
    return shimApi->PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units ? units : &empty),
                                          count > 0 ? count * 2 : 0, "replace", &order);
}

// The UTF-16 units of a str without the byte-order mark, or -1 with the error pending. With no
// buffer: the number of units plus one for the terminator.
Py_ssize_t unicodeAsUtf16(PyObject* unicode, char16_t* units, Py_ssize_t size) {
    PyObject* bytes = shimApi->PyUnicode_AsUTF16String(unicode);
    if (!bytes) return -1;
    const char* data = shimApi->PyBytes_AsString(bytes);
    const Py_ssize_t byteCount = shimApi->PyBytes_Size(bytes);
    const Py_ssize_t n = byteCount >= 2 ? (byteCount - 2) / 2 : 0;
    Py_ssize_t result = n + 1;
    if (units) {
        const Py_ssize_t copied = std::min(size, n);
        if (copied > 0) std::memcpy(units, data + 2, size_t(copied) * 2);
        if (size > n) units[n] = 0;
        result = std::max<Py_ssize_t>(copied, 0);
    }
    shimApi->Py_DecRef(bytes);
    return result;
}

PyObject* longFromUtf16(const char16_t* units, Py_ssize_t count, int base) {
    PyObject* text = unicodeFromUtf16(units, count);
    if (!text) return nullptr;
    PyObject* result = shimApi->PyLong_FromUnicodeObject(text, base);
    shimApi->Py_DecRef(text);
    return result;
}

int clearFreeLists() { return int(shimApi->PyGC_Collect()); }

PyObject* compileForSyntax(const char* source, int start) { return shimApi->Py_CompileString(source, "<string>", start); }

void releaseCompiled(PyObject* code) { shimApi->Py_DecRef(code); }

}  // namespace

std::string bindPyApi(void* library, TpiApi& api) {
#define TREVIX_PY_BIND(name, type) \
    if (void* p = dlsym(library, #name)) \
        api.name = reinterpret_cast<std::type_identity_t<type>>(p); \
    else \
        return #name;
#define TREVIX_PY_LATER(name, type)
    TREVIX_PY_API(TREVIX_PY_BIND, TREVIX_PY_LATER)
    TREVIX_PY_SUCCESSORS(TREVIX_PY_BIND)
#undef TREVIX_PY_LATER
#undef TREVIX_PY_BIND
    api.PyExc_WindowsError = api.PyExc_OSError;
    api.PyExc_RecursionErrorInst = api.PyExc_RecursionError;
    api.PyLong_FromUnicode = longFromUtf16;
    api.PyFloat_ClearFreeList = clearFreeLists;
    api.PyTuple_ClearFreeList = clearFreeLists;
    api.PyUnicodeUCS2_FromWideChar = unicodeFromUtf16;
    api.PyUnicodeUCS2_AsWideChar = unicodeAsUtf16;
    api.PyUnicodeUCS2_AsUTF8String = api.PyUnicode_AsUTF8String;
    api.PyUnicodeUCS2_FromString = api.PyUnicode_FromString;
    api.PyParser_SimpleParseString = compileForSyntax;
    api.PyNode_Free = releaseCompiled;
    shimApi = &api;
    return {};
}

}  // namespace trevix::py
