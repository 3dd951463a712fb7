// The entry points of the interpreter library that the bridge uses, looked up by name when the
// library is loaded. Every name is required; one that is missing makes the binding fail.
//
// The table names the entries of the bridge's interface. Eleven of them are gone from the 3.11
// series; the binding serves those from their successors (marked G below):
// - the four text functions of the narrow build: texts cross as UTF-16 through
//   PyUnicode_DecodeUTF16 and PyUnicode_AsUTF16String, UTF-8 through PyUnicode_AsUTF8String and
//   PyUnicode_FromString;
// - PyLong_FromUnicode: the UTF-16 digits become a str for PyLong_FromUnicodeObject;
// - PyExc_WindowsError is OSError, PyExc_RecursionErrorInst is RecursionError;
// - the float and tuple free-list clearers: a full collection (PyGC_Collect) clears the free lists;
// - PyParser_SimpleParseString compiles with Py_CompileString and PyNode_Free releases the result.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "trevix/scripting/python/vxPyRecords.h"

namespace trevix::py {

// X(name, type): an entry of the library under its own name. G(name, type): an entry that the
// binding serves from successors. Data objects are their addresses: an exception class is the
// address of the variable that holds it, a type or a singleton the address of the object.
#define TREVIX_PY_API(X, G) \
    /* start and configuration */ \
    X(Py_SetProgramName, void (*)(const wchar_t*)) \
    X(Py_DebugFlag, int*) \
    X(Py_VerboseFlag, int*) \
    X(Py_InteractiveFlag, int*) \
    X(Py_OptimizeFlag, int*) \
    X(Py_NoSiteFlag, int*) \
    X(Py_FrozenFlag, int*) \
    X(Py_IgnoreEnvironmentFlag, int*) \
    X(Py_GetPath, wchar_t* (*)()) \
    X(Py_SetPath, void (*)(const wchar_t*)) \
    X(Py_GetPythonHome, wchar_t* (*)()) \
    X(Py_SetPythonHome, void (*)(const wchar_t*)) \
    X(Py_Initialize, void (*)()) \
    X(Py_IsInitialized, int (*)()) \
    X(Py_Finalize, void (*)()) \
    X(Py_GetVersion, const char* (*)()) \
    X(Py_GetCopyright, const char* (*)()) \
    X(PySys_GetObject, PyObject* (*)(const char*)) \
    X(PySys_SetObject, int (*)(const char*, PyObject*)) \
    /* exception classes */ \
    X(PyExc_BaseException, PyObject**) \
    X(PyExc_SystemExit, PyObject**) \
    X(PyExc_KeyboardInterrupt, PyObject**) \
    X(PyExc_GeneratorExit, PyObject**) \
    X(PyExc_Exception, PyObject**) \
    X(PyExc_StopIteration, PyObject**) \
    X(PyExc_ArithmeticError, PyObject**) \
    X(PyExc_FloatingPointError, PyObject**) \
    X(PyExc_OverflowError, PyObject**) \
    X(PyExc_ZeroDivisionError, PyObject**) \
    X(PyExc_AssertionError, PyObject**) \
    X(PyExc_AttributeError, PyObject**) \
    X(PyExc_BufferError, PyObject**) \
    X(PyExc_EnvironmentError, PyObject**) \
    X(PyExc_IOError, PyObject**) \
    X(PyExc_BlockingIOError, PyObject**) \
    X(PyExc_OSError, PyObject**) \
    G(PyExc_WindowsError, PyObject**) \
    X(PyExc_EOFError, PyObject**) \
    X(PyExc_ImportError, PyObject**) \
    X(PyExc_LookupError, PyObject**) \
    X(PyExc_IndexError, PyObject**) \
    X(PyExc_KeyError, PyObject**) \
    X(PyExc_MemoryError, PyObject**) \
    X(PyExc_NameError, PyObject**) \
    X(PyExc_UnboundLocalError, PyObject**) \
    X(PyExc_ReferenceError, PyObject**) \
    X(PyExc_RuntimeError, PyObject**) \
    X(PyExc_NotImplementedError, PyObject**) \
    G(PyExc_RecursionErrorInst, PyObject**) \
    X(PyExc_SyntaxError, PyObject**) \
    X(PyExc_IndentationError, PyObject**) \
    X(PyExc_TabError, PyObject**) \
    X(PyExc_SystemError, PyObject**) \
    X(PyExc_TypeError, PyObject**) \
    X(PyExc_ValueError, PyObject**) \
    X(PyExc_UnicodeError, PyObject**) \
    X(PyExc_UnicodeEncodeError, PyObject**) \
    X(PyExc_UnicodeDecodeError, PyObject**) \
    X(PyExc_UnicodeTranslateError, PyObject**) \
    X(PyExc_Warning, PyObject**) \
    X(PyExc_DeprecationWarning, PyObject**) \
    X(PyExc_PendingDeprecationWarning, PyObject**) \
    X(PyExc_RuntimeWarning, PyObject**) \
    X(PyExc_SyntaxWarning, PyObject**) \
    X(PyExc_UserWarning, PyObject**) \
    X(PyExc_FutureWarning, PyObject**) \
    X(PyExc_ImportWarning, PyObject**) \
    X(PyExc_UnicodeWarning, PyObject**) \
    X(PyExc_BytesWarning, PyObject**) \
    /* singletons */ \
    X(_Py_NoneStruct, PyObject*) \
    X(_Py_EllipsisObject, PyObject*) \
    X(_Py_NotImplementedStruct, PyObject*) \
    /* numbers */ \
    X(PyNumber_Check, int (*)(PyObject*)) \
    X(PyNumber_Index, PyObject* (*)(PyObject*)) \
    X(PyLong_Type, PyTypeObject*) \
    X(PyLong_AsLong, long (*)(PyObject*)) \
    X(PyLong_FromLong, PyObject* (*)(long)) \
    X(PyLong_AsLongLong, long long (*)(PyObject*)) \
    X(PyLong_FromLongLong, PyObject* (*)(long long)) \
    X(PyLong_AsUnsignedLong, unsigned long (*)(PyObject*)) \
    X(PyLong_FromUnsignedLong, PyObject* (*)(unsigned long)) \
    X(PyLong_AsDouble, double (*)(PyObject*)) \
    X(PyLong_FromDouble, PyObject* (*)(double)) \
    X(PyLong_FromString, PyObject* (*)(const char*, char**, int)) \
    G(PyLong_FromUnicode, PyObject* (*)(const char16_t*, Py_ssize_t, int)) \
    X(PyBool_Type, PyTypeObject*) \
    X(_Py_FalseStruct, PyObject*) \
    X(_Py_TrueStruct, PyObject*) \
    X(PyBool_FromLong, PyObject* (*)(long)) \
    X(PyObject_IsTrue, int (*)(PyObject*)) \
    X(PyFloat_Type, PyTypeObject*) \
    X(PyFloat_AsDouble, double (*)(PyObject*)) \
    X(PyFloat_FromDouble, PyObject* (*)(double)) \
    G(PyFloat_ClearFreeList, int (*)()) \
    X(PyComplex_Type, PyTypeObject*) \
    X(PyComplex_AsCComplex, Py_complex (*)(PyObject*)) \
    X(PyComplex_FromCComplex, PyObject* (*)(Py_complex)) \
    X(PyComplex_RealAsDouble, double (*)(PyObject*)) \
    X(PyComplex_ImagAsDouble, double (*)(PyObject*)) \
    X(PyComplex_FromDoubles, PyObject* (*)(double, double)) \
    /* texts: UTF-16 units where the narrow build had its own */ \
    X(PyBytes_Type, PyTypeObject*) \
    X(PyBytes_AsString, char* (*)(PyObject*)) \
    X(PyBytes_Size, Py_ssize_t (*)(PyObject*)) \
    X(PyUnicode_Type, PyTypeObject*) \
    G(PyUnicodeUCS2_FromWideChar, PyObject* (*)(const char16_t*, Py_ssize_t)) \
    G(PyUnicodeUCS2_AsWideChar, Py_ssize_t (*)(PyObject*, char16_t*, Py_ssize_t)) \
    G(PyUnicodeUCS2_AsUTF8String, PyObject* (*)(PyObject*)) \
    G(PyUnicodeUCS2_FromString, PyObject* (*)(const char*)) \
    /* objects */ \
    X(PyBaseObject_Type, PyTypeObject*) \
    X(PyObject_CallObject, PyObject* (*)(PyObject*, PyObject*)) \
    X(PyObject_GetAttr, PyObject* (*)(PyObject*, PyObject*)) \
    X(PyObject_GetAttrString, PyObject* (*)(PyObject*, const char*)) \
    X(PyObject_GetItem, PyObject* (*)(PyObject*, PyObject*)) \
    X(PyObject_DelItem, int (*)(PyObject*, PyObject*)) \
    X(PyObject_HasAttrString, int (*)(PyObject*, const char*)) \
    X(PyObject_Length, Py_ssize_t (*)(PyObject*)) \
    X(PyObject_Repr, PyObject* (*)(PyObject*)) \
    X(PyObject_SetAttr, int (*)(PyObject*, PyObject*, PyObject*)) \
    X(PyObject_SetAttrString, int (*)(PyObject*, const char*, PyObject*)) \
    X(PyObject_SetItem, int (*)(PyObject*, PyObject*, PyObject*)) \
    X(Py_IncRef, void (*)(PyObject*)) \
    X(Py_DecRef, void (*)(PyObject*)) \
    X(PyObject_Free, void (*)(void*)) \
    X(PyObject_Call, PyObject* (*)(PyObject*, PyObject*, PyObject*)) \
    X(PyObject_GenericGetAttr, PyObject* (*)(PyObject*, PyObject*)) \
    X(PyObject_GenericSetAttr, int (*)(PyObject*, PyObject*, PyObject*)) \
    X(PyObject_Str, PyObject* (*)(PyObject*)) \
    X(PyEnum_Type, PyTypeObject*) \
    /* containers */ \
    X(PyTuple_Type, PyTypeObject*) \
    X(PyTuple_New, PyObject* (*)(Py_ssize_t)) \
    X(PyTuple_Size, Py_ssize_t (*)(PyObject*)) \
    X(PyTuple_GetItem, PyObject* (*)(PyObject*, Py_ssize_t)) \
    X(PyTuple_SetItem, int (*)(PyObject*, Py_ssize_t, PyObject*)) \
    G(PyTuple_ClearFreeList, int (*)()) \
    X(PyRange_Type, PyTypeObject*) \
    X(PySlice_Type, PyTypeObject*) \
    X(PyDict_Type, PyTypeObject*) \
    X(PyDict_Copy, PyObject* (*)(PyObject*)) \
    X(PyDict_Update, int (*)(PyObject*, PyObject*)) \
    X(PyDict_GetItem, PyObject* (*)(PyObject*, PyObject*)) \
    X(PyDict_SetItem, int (*)(PyObject*, PyObject*, PyObject*)) \
    X(PyDict_DelItem, int (*)(PyObject*, PyObject*)) \
    X(PyDict_Clear, void (*)(PyObject*)) \
    X(PyDict_Next, int (*)(PyObject*, Py_ssize_t*, PyObject**, PyObject**)) \
    X(PyDict_Keys, PyObject* (*)(PyObject*)) \
    X(PyDict_Values, PyObject* (*)(PyObject*)) \
    X(PyDict_Items, PyObject* (*)(PyObject*)) \
    X(PyDict_Size, Py_ssize_t (*)(PyObject*)) \
    X(PyDict_DelItemString, int (*)(PyObject*, const char*)) \
    X(PyDict_New, PyObject* (*)()) \
    X(PyDict_GetItemString, PyObject* (*)(PyObject*, const char*)) \
    X(PyDict_SetItemString, int (*)(PyObject*, const char*, PyObject*)) \
    X(PyList_Type, PyTypeObject*) \
    X(PyList_New, PyObject* (*)(Py_ssize_t)) \
    X(PyList_Append, int (*)(PyObject*, PyObject*)) \
    X(PyList_GetItem, PyObject* (*)(PyObject*, Py_ssize_t)) \
    X(PyList_SetItem, int (*)(PyObject*, Py_ssize_t, PyObject*)) \
    X(PyList_Size, Py_ssize_t (*)(PyObject*)) \
    X(PySequence_Check, int (*)(PyObject*)) \
    X(PySequence_Count, Py_ssize_t (*)(PyObject*, PyObject*)) \
    X(PySequence_GetItem, PyObject* (*)(PyObject*, Py_ssize_t)) \
    X(PySequence_Index, Py_ssize_t (*)(PyObject*, PyObject*)) \
    X(PySequence_Length, Py_ssize_t (*)(PyObject*)) \
    X(PySequence_SetItem, int (*)(PyObject*, Py_ssize_t, PyObject*)) \
    X(PySequence_Contains, int (*)(PyObject*, PyObject*)) \
    /* modules and types */ \
    X(PyImport_GetModuleDict, PyObject* (*)()) \
    X(PyImport_AddModule, PyObject* (*)(const char*)) \
    X(PyImport_ImportModule, PyObject* (*)(const char*)) \
    X(PyImport_ImportModuleLevel, PyObject* (*)(const char*, PyObject*, PyObject*, PyObject*, int)) \
    X(PyImport_Import, PyObject* (*)(PyObject*)) \
    X(PyImport_ReloadModule, PyObject* (*)(PyObject*)) \
    X(_PyImport_FixupBuiltin, int (*)(PyObject*, const char*, PyObject*)) \
    X(PyModule_Type, PyTypeObject*) \
    X(PyModule_Create2, PyObject* (*)(PyModuleDef*, int)) \
    X(PyModule_GetDict, PyObject* (*)(PyObject*)) \
    X(PyModule_GetName, const char* (*)(PyObject*)) \
    X(PyModule_New, PyObject* (*)(const char*)) \
    X(PyType_Type, PyTypeObject*) \
    X(PyType_GetFlags, unsigned long (*)(PyTypeObject*)) \
    X(PyType_FromSpec, PyObject* (*)(void*)) \
    X(PyType_IsSubtype, int (*)(PyTypeObject*, PyTypeObject*)) \
    X(PyType_GenericAlloc, PyObject* (*)(PyTypeObject*, Py_ssize_t)) \
    X(PyType_GenericNew, PyObject* (*)(PyTypeObject*, PyObject*, PyObject*)) \
    X(PyType_Ready, int (*)(PyTypeObject*)) \
    X(PyFunction_Type, PyTypeObject*) \
    X(PyCFunction_Type, PyTypeObject*) \
    X(PyCFunction_NewEx, PyObject* (*)(PyMethodDef*, PyObject*, PyObject*)) \
    X(PyCallable_Check, int (*)(PyObject*)) \
    X(PyMethod_Type, PyTypeObject*) \
    /* errors */ \
    X(PyErr_BadArgument, int (*)()) \
    X(PyErr_BadInternalCall, void (*)()) \
    X(PyErr_CheckSignals, int (*)()) \
    X(PyErr_Clear, void (*)()) \
    X(PyErr_Fetch, void (*)(PyObject**, PyObject**, PyObject**)) \
    X(PyErr_NoMemory, PyObject* (*)()) \
    X(PyErr_Occurred, PyObject* (*)()) \
    X(PyErr_Print, void (*)()) \
    X(PyErr_Restore, void (*)(PyObject*, PyObject*, PyObject*)) \
    X(PyErr_SetFromErrno, PyObject* (*)(PyObject*)) \
    X(PyErr_SetNone, void (*)(PyObject*)) \
    X(PyErr_SetObject, void (*)(PyObject*, PyObject*)) \
    X(PyErr_SetString, void (*)(PyObject*, const char*)) \
    X(PyErr_ExceptionMatches, int (*)(PyObject*)) \
    X(PyErr_GivenExceptionMatches, int (*)(PyObject*, PyObject*)) \
    X(PyErr_NewException, PyObject* (*)(const char*, PyObject*, PyObject*)) \
    X(PyErr_SetInterrupt, void (*)()) \
    X(PyFrame_Type, PyTypeObject*) \
    X(PyTraceBack_Type, PyTypeObject*) \
    /* running */ \
    X(PyEval_CallObjectWithKeywords, PyObject* (*)(PyObject*, PyObject*, PyObject*)) \
    X(PyRun_String, PyObject* (*)(const char*, int, PyObject*, PyObject*)) \
    X(PyRun_SimpleString, int (*)(const char*)) \
    X(Py_AddPendingCall, int (*)(int (*)(void*), void*)) \
    X(PyArg_ParseTuple, int (*)(PyObject*, const char*, ...)) \
    X(PyArg_ParseTupleAndKeywords, int (*)(PyObject*, PyObject*, const char*, char**, ...)) \
    G(PyParser_SimpleParseString, PyObject* (*)(const char*, int)) \
    G(PyNode_Free, void (*)(PyObject*))

// The successors of the entries marked G, looked up after the table and required as well.
#define TREVIX_PY_SUCCESSORS(X) \
    X(PyUnicode_DecodeUTF16, PyObject* (*)(const char*, Py_ssize_t, const char*, int*)) \
    X(PyUnicode_AsUTF16String, PyObject* (*)(PyObject*)) \
    X(PyUnicode_AsUTF8String, PyObject* (*)(PyObject*)) \
    X(PyUnicode_FromString, PyObject* (*)(const char*)) \
    X(PyLong_FromUnicodeObject, PyObject* (*)(PyObject*, int)) \
    X(PyExc_RecursionError, PyObject**) \
    X(PyGC_Collect, Py_ssize_t (*)()) \
    X(Py_CompileString, PyObject* (*)(const char*, const char*, int))

// The number of names in the table.
inline constexpr int pyApiNameCount = 216;

struct TpiApi {
#define TREVIX_PY_SLOT(name, type) std::type_identity_t<type> name = nullptr;
    TREVIX_PY_API(TREVIX_PY_SLOT, TREVIX_PY_SLOT)
    TREVIX_PY_SUCCESSORS(TREVIX_PY_SLOT)
#undef TREVIX_PY_SLOT

    // The objects behind the pointers (valid while the library is bound).
    PyObject* none() const { return _Py_NoneStruct; }
    PyObject* notImplemented() const { return _Py_NotImplementedStruct; }
    PyObject* trueObject() const { return _Py_TrueStruct; }
    PyObject* falseObject() const { return _Py_FalseStruct; }
};

// Resolves every name of the table, in order, from a loaded library, then the successors. Gives
// the first name that is missing (the table is left partly filled then), or an empty text.
std::string bindPyApi(void* library, TpiApi& api);

}  // namespace trevix::py
