// Host objects and their Python types.
//
// A program object that scripts see lives inside the memory of its Python object: one block
// holds the object header (reference count and type) and, right after it, the host instance. For
// each host class the bridge builds one PyTypeObject at run time whose C slots are installed only
// for the services the class declares; every slot forwards to the matching virtual operation of
// the host.
//
// A host class derives from TpiObject and provides:
// - a constructor (TpiType*), or (TpiType*, PyObject* args, int32_t tag) when Python may create it
//   with arguments; it refuses by setting a Python error;
// - static void setupType(TpiType&): name, doc, services, flags, get/set entries, constructor
//   functions;
// - static void registerMethods(TpiType&): the class's methods.
// hostClassOf<T>() is the class's descriptor, which types are keyed by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "trevix/scripting/python/vxPyModules.h"
#include "trevix/scripting/python/vxPyRecords.h"

namespace trevix {

class TpiEngine;
class TpiModule;
class TpiObject;
class TpiType;

// The services a host class declares: only their C slots are installed.
class TpiTypeServices {
public:
    // basic
    static constexpr uint16_t repr = 0x2, hash = 0x4, str = 0x8, getattro = 0x10, setattro = 0x20, call = 0x40,
                              traverse = 0x80, clear = 0x100, richcompare = 0x200, iter = 0x400, iternext = 0x800;
    // number
    static constexpr uint32_t nbAdd = 0x1, nbSubtract = 0x2, nbMultiply = 0x4, nbRemainder = 0x8, nbDivmod = 0x10,
                              nbPower = 0x20, nbNegative = 0x40, nbPositive = 0x80, nbAbsolute = 0x100,
                              nbBool = 0x200, nbInvert = 0x400, nbLshift = 0x800, nbRshift = 0x1000,
                              nbAnd = 0x2000, nbXor = 0x4000, nbOr = 0x8000, nbInt = 0x10000, nbFloat = 0x20000,
                              nbFloorDivide = 0x40000, nbTrueDivide = 0x80000;
    // in-place number
    static constexpr uint16_t ipAdd = 0x1, ipSubtract = 0x2, ipMultiply = 0x4, ipRemainder = 0x8, ipPower = 0x10,
                              ipLshift = 0x20, ipRshift = 0x40, ipAnd = 0x80, ipXor = 0x100, ipOr = 0x200,
                              ipFloorDivide = 0x400, ipTrueDivide = 0x800;
    // sequence
    static constexpr uint8_t sqLength = 0x1, sqConcat = 0x2, sqRepeat = 0x4, sqItem = 0x8, sqAssItem = 0x10,
                             sqContains = 0x20, sqInplaceConcat = 0x40, sqInplaceRepeat = 0x80;
    // mapping
    static constexpr uint8_t mpLength = 0x1, mpSubscript = 0x2, mpAssSubscript = 0x4;

    uint16_t basic = 58;  // repr, str, getattro, setattro
    uint32_t number = 0;
    uint16_t inplaceNumber = 0;
    uint8_t sequence = 0;
    uint8_t mapping = 0;
};

// The class of a type's host objects.
class TpiHostClass {
public:
    virtual ~TpiHostClass() = default;
    virtual const char* className() const = 0;
    virtual size_t instanceSize() const = 0;
    // A new host object: in place (at the host's address in a block Python allocated, after the
    // object header) or, without a place, in a block of its own. TpiObject is the host class's
    // first base, so the host and the object header stay next to each other.
    virtual TpiObject* createForPython(void* place, TpiType* type, py::PyObject* args, int32_t tag) const = 0;
    virtual void setupType(TpiType& type) const = 0;
    virtual bool isClassOf(const TpiObject* host) const = 0;
};

template <class T>
const TpiHostClass& hostClassOf();

// A constructor function of a type: a function of the module that makes an instance with its tag.
struct TpyConstructor {
    std::string name;
    std::string doc;
    py::PyMethodDef def{};
    py::PyObject* function = nullptr;
    TpiType* type = nullptr;
    int32_t tag = 0;
};

class TpiType : public TpiGsProps {
public:
    static constexpr int maxConstructors = 12;

    TpiType();
    ~TpiType() override;

    // ---- TpiHolder / TpiMethods
    int32_t itemCount() const override;
    TpiEngine* engine() const override;
    int32_t growthStep() const override { return 10; }

    virtual void initType();
    virtual void finalizeType();

    int32_t liveInstances = 0;
    int32_t created = 0;
    int32_t destroyed = 0;

    TpiModule* module() const { return module_; }
    TpiTypeServices services;
    std::vector<std::string> docLines;
    std::string typeName;
    // Bit 0 heap type, 1 base type (Python may create instances), 2 ready, 3 readying, 4 has GC,
    // 5 has version tag.
    uint8_t typeFlags = 0x20;
    // The constructor functions; at most maxConstructors are served.
    void addConstructor(const std::string& name, int32_t tag, const std::string& doc = {});
    const std::vector<std::unique_ptr<TpyConstructor>>& constructors() const { return constructors_; }
    const TpiHostClass* hostClass() const { return hostClass_; }

    // The type record; nullptr while it is not built.
    py::PyTypeObject* pyTypeObject();
    bool built() const { return record_.ob_base.ob_refcnt != 0; }
    // The tp_flags value of the type flags.
    unsigned long pyFlags() const;
    // Forgets the record (the interpreter that knew it is gone); it is built again next time.
    void markNotBuilt();
    // Python holds references to the built record beyond the bridge's own.
    bool heldByPython() const { return built() && record_.ob_base.ob_refcnt > 1; }

    // Host class and module.
    friend void setHostClass(TpiType& type, const TpiHostClass& hostClass);
    friend void setModule(TpiType& type, TpiModule* module);

    // A new instance made by the program: nullptr when the type is not built or the constructor
    // refused (a Python error is then pending).
    TpiObject* createInstance(int32_t tag, py::PyObject* args);
    // The Python object of a new instance (a new reference), or nullptr.
    py::PyObject* newPyObject(int32_t tag, py::PyObject* args);
    TpiObject* createObject(int32_t tag) { return createInstance(tag, nullptr); }

protected:
    const char* holderClassName() const override { return "TpiType"; }
    bool pythonHoldsTable() const override { return built(); }

private:
    friend class TpiModule;
    bool buildRecord();
    void clearRecord();

    TpiModule* module_ = nullptr;
    const TpiHostClass* hostClass_ = nullptr;
    py::PyTypeObject record_{};
    py::PyNumberMethods numberRecord_{};
    py::PySequenceMethods sequenceRecord_{};
    py::PyMappingMethods mappingRecord_{};
    std::string docText_;
    std::vector<std::unique_ptr<TpyConstructor>> constructors_;
};

void setHostClass(TpiType& type, const TpiHostClass& hostClass);
// Moves the type to a module (nullptr parks it); a type of an initialised module is initialised
// at once.
void setModule(TpiType& type, TpiModule* module);

class TpiObject {
public:
    explicit TpiObject(TpiType* type);
    TpiObject(TpiType* type, py::PyObject* args, int32_t tag) : TpiObject(type) {
        (void)args;
        (void)tag;
    }
    virtual ~TpiObject();
    TpiObject(const TpiObject&) = delete;
    TpiObject& operator=(const TpiObject&) = delete;

    static void setupType(TpiType&) {}
    static void registerMethods(TpiType&) {}

    // The block of a program-made host: the object header, then the instance.
    static void* operator new(size_t size);
    static void operator delete(void* p);
    static void* operator new(size_t, void* place) { return place; }
    static void operator delete(void*, void*) {}

    // ---- slots (the default behaviour of each when its service is declared)
    virtual py::PyObject* repr();  // a str of the type's name
    virtual py::Py_hash_t hash();  // the host's address
    virtual py::PyObject* str();  // repr
    virtual py::PyObject* getAttrO(py::PyObject* name);
    virtual int setAttrO(py::PyObject* name, py::PyObject* value);
    virtual py::PyObject* call(py::PyObject* args, py::PyObject* kwds);
    virtual int traverse(py::visitproc visit, void* arg);
    virtual int clear();
    virtual py::PyObject* richCompare(py::PyObject* self, py::PyObject* left, py::PyObject* right, int op);
    virtual py::PyObject* iter();
    virtual py::PyObject* iterNext();
    virtual int init(py::PyObject* args, py::PyObject* kwds);
    // The number protocol: binary operations get the object they run on, then both operands.
    virtual py::PyObject* nbAdd(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbSubtract(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbMultiply(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbRemainder(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbDivmod(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbPower(py::PyObject* self, py::PyObject* left, py::PyObject* right, py::PyObject* third);
    virtual py::PyObject* nbNegative();
    virtual py::PyObject* nbPositive();
    virtual py::PyObject* nbAbsolute();
    virtual int nbBool();
    virtual py::PyObject* nbInvert();
    virtual py::PyObject* nbLshift(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbRshift(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbAnd(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbXor(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbOr(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInt();
    virtual py::PyObject* nbFloat();
    virtual py::PyObject* nbInplaceAdd(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceSubtract(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceMultiply(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceRemainder(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplacePower(py::PyObject* self, py::PyObject* left, py::PyObject* right,
                                         py::PyObject* third);
    virtual py::PyObject* nbInplaceLshift(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceRshift(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceAnd(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceXor(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceOr(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbFloorDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbTrueDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceFloorDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    virtual py::PyObject* nbInplaceTrueDivide(py::PyObject* self, py::PyObject* left, py::PyObject* right);
    // The sequence protocol.
    virtual py::Py_ssize_t sqLength();
    virtual py::PyObject* sqConcat(py::PyObject* other);
    virtual py::PyObject* sqRepeat(py::Py_ssize_t count);
    virtual py::PyObject* sqItem(py::Py_ssize_t index);
    virtual int sqAssItem(py::Py_ssize_t index, py::PyObject* value);
    virtual int sqContains(py::PyObject* item);
    virtual py::PyObject* sqInplaceConcat(py::PyObject* other);
    virtual py::PyObject* sqInplaceRepeat(py::Py_ssize_t count);
    // The mapping protocol.
    virtual py::Py_ssize_t mpLength();
    virtual py::PyObject* mpSubscript(py::PyObject* key);
    virtual int mpAssSubscript(py::PyObject* key, py::PyObject* value);

    // ---- what every host object offers
    TpiType* type() const { return type_; }
    bool subclassInstance() const { return subclassInstance_; }
    bool allocatedByPython() const { return allocatedByPython_; }
    // The engine of the type's module; nullptr without type or module.
    TpiEngine* engine() const;
    py::PyObject* none() const;
    py::PyObject* notImplemented() const;
    py::PyObject* setTypeError(const std::string& text) const;
    py::PyObject* setRequired(const std::string& what) const;
    py::PyObject* setRequiredArgs(int32_t n) const;
    py::PyObject* setRequiredNumber() const;
    py::PyObject* setRequiredCompatibleQ() const;
    py::PyObject* setRequiredLabel() const;
    py::PyObject* setVersionLimit(const std::string& text) const;
    py::PyObject* setWrongArgs(const std::string& text = {}) const;
    py::PyObject* setNoResult(const std::string& text = {}) const;
    // A protected attribute: the type error "<name> protected".
    py::PyObject* setProtected(const std::string& name) const;
    // Arithmetic on quantities of different currencies.
    py::PyObject* setSameCurrencyRequired() const;

private:
    friend class TpiType;
    friend void pyDestroyHost(TpiObject* host);
    TpiType* type_ = nullptr;
    bool subclassInstance_ = false;
    bool allocatedByPython_ = false;
};

// The Python object of a host (the header before the instance).
inline py::PyObject* pyObjectOf(const TpiObject* host) {
    return host ? reinterpret_cast<py::PyObject*>(reinterpret_cast<char*>(const_cast<TpiObject*>(host)) -
                                                  sizeof(py::PyObject))
                : nullptr;
}
// The Python object with one count more when addRef is set.
py::PyObject* pyObjectRef(TpiObject* host, bool addRef);
// The host of a Python object of a host type; raises EPiError `PyObject "<text>" has not host
// type` for any other object.
TpiObject* hostOf(py::PyObject* obj);
bool tryHostOf(py::PyObject* obj, TpiObject*& host);
// The object's type or one of its bases is a host type.
bool isHostObject(py::PyObject* obj);
// Drops the program's reference to a host: through the interpreter while it runs, else the host
// is freed directly. The reference becomes nullptr.
void releaseHostObject(TpiObject*& host);
// Destroys a host whose last reference went (the deallocation entry's work).
void pyDestroyHost(TpiObject* host);

template <class T>
class TpiHostClassOf final : public TpiHostClass {
public:
    const char* className() const override { return typeid(T).name(); }
    size_t instanceSize() const override { return sizeof(T); }
    TpiObject* createForPython(void* place, TpiType* type, py::PyObject* args, int32_t tag) const override {
        if constexpr (std::is_constructible_v<T, TpiType*, py::PyObject*, int32_t>) {
            if (place) return new (place) T(type, args, tag);
            return new T(type, args, tag);
        } else {
            (void)args;
            (void)tag;
            if (place) return new (place) T(type);
            return new T(type);
        }
    }
    void setupType(TpiType& type) const override {
        T::setupType(type);
        T::registerMethods(type);
    }
    bool isClassOf(const TpiObject* host) const override { return dynamic_cast<const T*>(host) != nullptr; }
};

template <class T>
const TpiHostClass& hostClassOf() {
    static_assert(std::is_base_of_v<TpiObject, T>);
    static const TpiHostClassOf<T> descriptor;
    return descriptor;
}

// The host of a Python object when it is of class T.
template <class T>
T* hostAs(py::PyObject* obj) {
    TpiObject* host = nullptr;
    return tryHostOf(obj, host) ? dynamic_cast<T*>(host) : nullptr;
}

}  // namespace trevix
