// The interpreter's C records that the bridge fills or reads, in the layout of the 3.11 series on
// x86-64 (8-byte pointers and sizes). The bridge links nothing of the interpreter: these
// declarations are its own, made from the documented layouts, and the binding checks them against
// the loaded library at run time (vxPyApi.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trevix::py {

using Py_ssize_t = std::ptrdiff_t;
using Py_hash_t = std::ptrdiff_t;

struct PyTypeObject;

// The header of every Python object: the reference count and the type.
struct PyObject {
    Py_ssize_t ob_refcnt;
    PyTypeObject* ob_type;
};
static_assert(sizeof(PyObject) == 16);

// Start symbols of a run.
inline constexpr int Py_single_input = 256;
inline constexpr int Py_file_input = 257;
inline constexpr int Py_eval_input = 258;

// Method flags.
inline constexpr int METH_VARARGS = 0x0001;
inline constexpr int METH_KEYWORDS = 0x0002;
inline constexpr int METH_FASTCALL = 0x0080;

// Rich comparison operators.
inline constexpr int Py_LT = 0;
inline constexpr int Py_LE = 1;
inline constexpr int Py_EQ = 2;
inline constexpr int Py_NE = 3;
inline constexpr int Py_GT = 4;
inline constexpr int Py_GE = 5;

using PyCFunction = PyObject* (*)(PyObject* self, PyObject* args);
using PyCFunctionFast = PyObject* (*)(PyObject* self, PyObject* const* args, Py_ssize_t nargs);
using unaryfunc = PyObject* (*)(PyObject*);
using binaryfunc = PyObject* (*)(PyObject*, PyObject*);
using ternaryfunc = PyObject* (*)(PyObject*, PyObject*, PyObject*);
using inquiry = int (*)(PyObject*);
using lenfunc = Py_ssize_t (*)(PyObject*);
using ssizeargfunc = PyObject* (*)(PyObject*, Py_ssize_t);
using ssizeobjargproc = int (*)(PyObject*, Py_ssize_t, PyObject*);
using objobjproc = int (*)(PyObject*, PyObject*);
using objobjargproc = int (*)(PyObject*, PyObject*, PyObject*);
using visitproc = int (*)(PyObject*, void*);
using traverseproc = int (*)(PyObject*, visitproc, void*);
using destructor = void (*)(PyObject*);
using getattrofunc = PyObject* (*)(PyObject*, PyObject*);
using setattrofunc = int (*)(PyObject*, PyObject*, PyObject*);
using reprfunc = PyObject* (*)(PyObject*);
using hashfunc = Py_hash_t (*)(PyObject*);
using richcmpfunc = PyObject* (*)(PyObject*, PyObject*, int);
using getiterfunc = PyObject* (*)(PyObject*);
using iternextfunc = PyObject* (*)(PyObject*);
using initproc = int (*)(PyObject*, PyObject*, PyObject*);
using allocfunc = PyObject* (*)(PyTypeObject*, Py_ssize_t);
using newfunc = PyObject* (*)(PyTypeObject*, PyObject*, PyObject*);
using freefunc = void (*)(void*);
using getter = PyObject* (*)(PyObject*, void*);
using setter = int (*)(PyObject*, PyObject*, void*);

struct PyMethodDef {
    const char* ml_name;
    void* ml_meth;
    int ml_flags;
    const char* ml_doc;
};
static_assert(sizeof(PyMethodDef) == 32);

struct PyGetSetDef {
    const char* name;
    getter get;
    setter set;
    const char* doc;
    void* closure;
};
static_assert(sizeof(PyGetSetDef) == 40);

struct PyModuleDef {
    // The base record: an object header, the init function, the module's index and the copy of
    // its dictionary that the import machinery keeps for single-phase modules.
    PyObject ob_base;
    void* m_init;
    Py_ssize_t m_index;
    PyObject* m_copy;
    const char* m_name;
    const char* m_doc;
    Py_ssize_t m_size;
    PyMethodDef* m_methods;
    void* m_slots;
    void* m_traverse;
    void* m_clear;
    void* m_free;
};
static_assert(sizeof(PyModuleDef) == 104);

struct PyNumberMethods {
    binaryfunc nb_add;
    binaryfunc nb_subtract;
    binaryfunc nb_multiply;
    binaryfunc nb_remainder;
    binaryfunc nb_divmod;
    ternaryfunc nb_power;
    unaryfunc nb_negative;
    unaryfunc nb_positive;
    unaryfunc nb_absolute;
    inquiry nb_bool;
    unaryfunc nb_invert;
    binaryfunc nb_lshift;
    binaryfunc nb_rshift;
    binaryfunc nb_and;
    binaryfunc nb_xor;
    binaryfunc nb_or;
    unaryfunc nb_int;
    void* nb_reserved;
    unaryfunc nb_float;
    binaryfunc nb_inplace_add;
    binaryfunc nb_inplace_subtract;
    binaryfunc nb_inplace_multiply;
    binaryfunc nb_inplace_remainder;
    ternaryfunc nb_inplace_power;
    binaryfunc nb_inplace_lshift;
    binaryfunc nb_inplace_rshift;
    binaryfunc nb_inplace_and;
    binaryfunc nb_inplace_xor;
    binaryfunc nb_inplace_or;
    binaryfunc nb_floor_divide;
    binaryfunc nb_true_divide;
    binaryfunc nb_inplace_floor_divide;
    binaryfunc nb_inplace_true_divide;
    unaryfunc nb_index;
    binaryfunc nb_matrix_multiply;
    binaryfunc nb_inplace_matrix_multiply;
};
static_assert(sizeof(PyNumberMethods) == 36 * 8);

struct PySequenceMethods {
    lenfunc sq_length;
    binaryfunc sq_concat;
    ssizeargfunc sq_repeat;
    ssizeargfunc sq_item;
    void* was_sq_slice;
    ssizeobjargproc sq_ass_item;
    void* was_sq_ass_slice;
    objobjproc sq_contains;
    binaryfunc sq_inplace_concat;
    ssizeargfunc sq_inplace_repeat;
};
static_assert(sizeof(PySequenceMethods) == 80);

struct PyMappingMethods {
    lenfunc mp_length;
    binaryfunc mp_subscript;
    objobjargproc mp_ass_subscript;
};
static_assert(sizeof(PyMappingMethods) == 24);

struct PyTypeObject {
    PyObject ob_base;
    Py_ssize_t ob_size;
    const char* tp_name;
    Py_ssize_t tp_basicsize;
    Py_ssize_t tp_itemsize;
    destructor tp_dealloc;
    Py_ssize_t tp_vectorcall_offset;
    void* tp_getattr;
    void* tp_setattr;
    void* tp_as_async;
    reprfunc tp_repr;
    PyNumberMethods* tp_as_number;
    PySequenceMethods* tp_as_sequence;
    PyMappingMethods* tp_as_mapping;
    hashfunc tp_hash;
    ternaryfunc tp_call;
    reprfunc tp_str;
    getattrofunc tp_getattro;
    setattrofunc tp_setattro;
    void* tp_as_buffer;
    unsigned long tp_flags;
    const char* tp_doc;
    traverseproc tp_traverse;
    inquiry tp_clear;
    richcmpfunc tp_richcompare;
    Py_ssize_t tp_weaklistoffset;
    getiterfunc tp_iter;
    iternextfunc tp_iternext;
    PyMethodDef* tp_methods;
    void* tp_members;
    PyGetSetDef* tp_getset;
    PyTypeObject* tp_base;
    PyObject* tp_dict;
    void* tp_descr_get;
    void* tp_descr_set;
    Py_ssize_t tp_dictoffset;
    initproc tp_init;
    allocfunc tp_alloc;
    newfunc tp_new;
    freefunc tp_free;
    inquiry tp_is_gc;
    PyObject* tp_bases;
    PyObject* tp_mro;
    PyObject* tp_cache;
    PyObject* tp_subclasses;
    PyObject* tp_weaklist;
    destructor tp_del;
    unsigned int tp_version_tag;
    destructor tp_finalize;
    void* tp_vectorcall;
};
static_assert(sizeof(PyTypeObject) == 408);
static_assert(offsetof(PyTypeObject, tp_flags) == 168);
static_assert(offsetof(PyTypeObject, tp_methods) == 232);
static_assert(offsetof(PyTypeObject, tp_new) == 312);

struct Py_complex {
    double real;
    double imag;
};

// Type flags of the 3.11 series that the bridge sets or tests.
inline constexpr unsigned long Py_TPFLAGS_HEAPTYPE = 1UL << 9;
inline constexpr unsigned long Py_TPFLAGS_BASETYPE = 1UL << 10;
inline constexpr unsigned long Py_TPFLAGS_READY = 1UL << 12;
inline constexpr unsigned long Py_TPFLAGS_HAVE_GC = 1UL << 14;
inline constexpr unsigned long Py_TPFLAGS_LONG_SUBCLASS = 1UL << 24;
inline constexpr unsigned long Py_TPFLAGS_TUPLE_SUBCLASS = 1UL << 26;
inline constexpr unsigned long Py_TPFLAGS_UNICODE_SUBCLASS = 1UL << 28;
inline constexpr unsigned long Py_TPFLAGS_DICT_SUBCLASS = 1UL << 29;

}  // namespace trevix::py
