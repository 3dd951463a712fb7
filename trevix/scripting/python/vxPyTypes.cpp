#include "trevix/scripting/python/vxPyTypes.h"

#include <cstdlib>
#include <cstring>

#include "platform/thunks.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"

namespace trevix {

using py::PyObject;
using py::Py_ssize_t;

namespace {

constexpr size_t headerSize = sizeof(PyObject);

// The host that tp_new is constructing inside the block Python allocated.
void* placingHost = nullptr;

TpiObject* hostInside(PyObject* obj) {
    return reinterpret_cast<TpiObject*>(reinterpret_cast<char*>(obj) + headerSize);
}

void deallocEntry(PyObject* obj) noexcept {
    try {
        pyDestroyHost(hostInside(obj));
    } catch (...) {
        pyKeepHostException(std::current_exception());
    }
}

TpiEngine& pythonOnlyEngine() {
    TpiEngine* engine = pyEngineOfAnyThread();
    if (!engine) throw TvxException("Missing engine");
    return *engine;
}

TpiEngine* aliveEngine() {
    TpiEngine* engine = nullptr;
    return pyEngineAlive() && pyGetEngine(engine) ? engine : nullptr;
}

// ---- slots ------------------------------------------------------------------------------------

template <class F>
PyObject* objectEntry(F&& body) {
    return pyEntry<PyObject*>(nullptr, std::forward<F>(body));
}

PyObject* slotRepr(PyObject* o) {
    return objectEntry([&] { return hostOf(o)->repr(); });
}
py::Py_hash_t slotHash(PyObject* o) {
    return pyEntry<py::Py_hash_t>(-1, [&] {
        const py::Py_hash_t h = hostOf(o)->hash();
        return h == -1 ? -2 : h;  // -1 tells Python of an error
    });
}
PyObject* slotStr(PyObject* o) {
    return objectEntry([&] { return hostOf(o)->str(); });
}
PyObject* slotGetAttrO(PyObject* o, PyObject* name) {
    return objectEntry([&] { return hostOf(o)->getAttrO(name); });
}
int slotSetAttrO(PyObject* o, PyObject* name, PyObject* value) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->setAttrO(name, value); });
}
PyObject* slotCall(PyObject* o, PyObject* args, PyObject* kwds) {
    return objectEntry([&] { return hostOf(o)->call(args, kwds); });
}
int slotTraverse(PyObject* o, py::visitproc visit, void* arg) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->traverse(visit, arg); });
}
int slotClear(PyObject* o) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->clear(); });
}
PyObject* slotIter(PyObject* o) {
    return objectEntry([&] { return hostOf(o)->iter(); });
}
PyObject* slotIterNext(PyObject* o) {
    return objectEntry([&] { return hostOf(o)->iterNext(); });
}
int slotInit(PyObject* o, PyObject* args, PyObject* kwds) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->init(args, kwds); });
}

// Binary entries run on the left operand's host, else on the right one's; with neither they
// give NotImplemented.
using TbinaryOp = PyObject* (TpiObject::*)(PyObject*, PyObject*, PyObject*);
using TternaryOp = PyObject* (TpiObject::*)(PyObject*, PyObject*, PyObject*, PyObject*);
using TunaryOp = PyObject* (TpiObject::*)();

template <TbinaryOp M>
PyObject* slotBinary(PyObject* left, PyObject* right) {
    return objectEntry([&]() -> PyObject* {
        TpiObject* host = nullptr;
        if (tryHostOf(left, host)) return (host->*M)(left, left, right);
        if (tryHostOf(right, host)) return (host->*M)(right, left, right);
        return pyEngine().notImplemented();
    });
}

template <TternaryOp M>
PyObject* slotTernary(PyObject* left, PyObject* right, PyObject* third) {
    return objectEntry([&]() -> PyObject* {
        TpiObject* host = nullptr;
        if (tryHostOf(left, host)) return (host->*M)(left, left, right, third);
        if (tryHostOf(right, host)) return (host->*M)(right, left, right, third);
        return pyEngine().notImplemented();
    });
}

template <TunaryOp M>
PyObject* slotUnary(PyObject* o) {
    return objectEntry([&] { return (hostOf(o)->*M)(); });
}

PyObject* slotRichCompare(PyObject* left, PyObject* right, int op) {
    return objectEntry([&]() -> PyObject* {
        TpiObject* host = nullptr;
        if (tryHostOf(left, host)) return host->richCompare(left, left, right, op);
        if (tryHostOf(right, host)) return host->richCompare(right, left, right, op);
        return pyEngine().notImplemented();
    });
}

int slotBool(PyObject* o) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->nbBool(); });
}

Py_ssize_t slotSqLength(PyObject* o) {
    return pyEntry<Py_ssize_t>(-1, [&] { return hostOf(o)->sqLength(); });
}
PyObject* slotSqConcat(PyObject* o, PyObject* other) {
    return objectEntry([&] { return hostOf(o)->sqConcat(other); });
}
PyObject* slotSqRepeat(PyObject* o, Py_ssize_t n) {
    return objectEntry([&] { return hostOf(o)->sqRepeat(n); });
}
PyObject* slotSqItem(PyObject* o, Py_ssize_t i) {
    return objectEntry([&] { return hostOf(o)->sqItem(i); });
}
int slotSqAssItem(PyObject* o, Py_ssize_t i, PyObject* value) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->sqAssItem(i, value); });
}
int slotSqContains(PyObject* o, PyObject* item) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->sqContains(item); });
}
PyObject* slotSqInplaceConcat(PyObject* o, PyObject* other) {
    return objectEntry([&] { return hostOf(o)->sqInplaceConcat(other); });
}
PyObject* slotSqInplaceRepeat(PyObject* o, Py_ssize_t n) {
    return objectEntry([&] { return hostOf(o)->sqInplaceRepeat(n); });
}
Py_ssize_t slotMpLength(PyObject* o) {
    return pyEntry<Py_ssize_t>(-1, [&] { return hostOf(o)->mpLength(); });
}
PyObject* slotMpSubscript(PyObject* o, PyObject* key) {
    return objectEntry([&] { return hostOf(o)->mpSubscript(key); });
}
int slotMpAssSubscript(PyObject* o, PyObject* key, PyObject* value) {
    return pyEntry<int>(-1, [&] { return hostOf(o)->mpAssSubscript(key, value); });
}

// tp_new of a type that Python may instantiate: the host is built inside the block of the given
// (sub)type.
PyObject* typeNewEntry(TpiType* type, py::PyTypeObject* subtype, PyObject* args, PyObject* kwds) {
    (void)kwds;
    PyObject* obj = subtype->tp_alloc(subtype, 0);
    if (!obj) return nullptr;
    TpiEngine* engine = type->engine();
    try {
        placingHost = hostInside(obj);
        type->hostClass()->createForPython(hostInside(obj), type, args, -1);
        placingHost = nullptr;
    } catch (...) {
        placingHost = nullptr;
        // No host was made: the block goes back as it came.
        subtype->tp_free(obj);
        if ((subtype->tp_flags & py::Py_TPFLAGS_HEAPTYPE) && engine)
            engine->api.Py_DecRef(reinterpret_cast<PyObject*>(subtype));
        pyKeepHostException(std::current_exception());
        return nullptr;
    }
    if (engine && engine->api.PyErr_Occurred()) {
        engine->api.Py_DecRef(obj);
        return nullptr;
    }
    return obj;
}

PyObject* constructorEntry(TpyConstructor* constructor, PyObject* self, PyObject* args) {
    (void)self;
    return objectEntry([&] { return constructor->type->newPyObject(constructor->tag, args); });
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

// ---- TpiType ----------------------------------------------------------------------------------

TpiType::TpiType() = default;

TpiType::~TpiType() = default;

int32_t TpiType::itemCount() const { return built() ? int32_t(record_.ob_base.ob_refcnt) : 0; }

TpiEngine* TpiType::engine() const { return module_ ? module_->engine() : nullptr; }

py::PyTypeObject* TpiType::pyTypeObject() { return built() ? &record_ : nullptr; }

unsigned long TpiType::pyFlags() const {
    unsigned long flags = ((unsigned long)(typeFlags >> 2) << 12) & 0x7FFF;
    flags |= ((unsigned long)(typeFlags & 3) * 512) & 0xFFF;
    if (typeFlags & 0x20) flags |= 0x40000;
    return flags;
}

void TpiType::markNotBuilt() {
    clearRecord();
    for (auto& c : constructors_) c->function = nullptr;
    releaseRetired();
    initialized_ = false;
}

void TpiType::clearRecord() {
    record_ = {};
    numberRecord_ = {};
    sequenceRecord_ = {};
    mappingRecord_ = {};
}

void TpiType::addConstructor(const std::string& name, int32_t tag, const std::string& doc) {
    for (auto& c : constructors_)
        if (c->name == name) {
            c->tag = tag;
            c->doc = doc;
            return;
        }
    auto c = std::make_unique<TpyConstructor>();
    c->name = name;
    c->doc = doc;
    c->tag = tag;
    c->type = this;
    constructors_.push_back(std::move(c));
}

bool TpiType::buildRecord() {
    if (typeName.empty() || !hostClass_) return false;
    TpiEngine* e = engine();
    if (!e) return false;
    const py::TpiApi& api = e->api;
    clearRecord();
    record_.ob_base.ob_refcnt = 1;
    record_.ob_base.ob_type = api.PyType_Type;
    record_.tp_name = typeName.c_str();
    record_.tp_basicsize = Py_ssize_t(headerSize + hostClass_->instanceSize());
    record_.tp_dealloc = deallocEntry;

    const uint16_t b = services.basic;
    using S = TpiTypeServices;
    if (b & S::repr) record_.tp_repr = slotRepr;
    if (b & S::hash) record_.tp_hash = slotHash;
    if (b & S::str) record_.tp_str = slotStr;
    if (b & S::getattro) record_.tp_getattro = slotGetAttrO;
    if (b & S::setattro) record_.tp_setattro = slotSetAttrO;
    if (b & S::call) record_.tp_call = slotCall;
    if (b & S::traverse) record_.tp_traverse = slotTraverse;
    if (b & S::clear) record_.tp_clear = slotClear;
    if (b & S::richcompare) record_.tp_richcompare = slotRichCompare;
    if (b & S::iter) record_.tp_iter = slotIter;
    if (b & S::iternext) record_.tp_iternext = slotIterNext;

    const uint32_t n = services.number;
    const uint16_t ip = services.inplaceNumber;
    if (n || ip) {
        py::PyNumberMethods& r = numberRecord_;
        if (n & S::nbAdd) r.nb_add = slotBinary<&TpiObject::nbAdd>;
        if (n & S::nbSubtract) r.nb_subtract = slotBinary<&TpiObject::nbSubtract>;
        if (n & S::nbMultiply) r.nb_multiply = slotBinary<&TpiObject::nbMultiply>;
        if (n & S::nbRemainder) r.nb_remainder = slotBinary<&TpiObject::nbRemainder>;
        if (n & S::nbDivmod) r.nb_divmod = slotBinary<&TpiObject::nbDivmod>;
        if (n & S::nbPower) r.nb_power = slotTernary<&TpiObject::nbPower>;
        if (n & S::nbNegative) r.nb_negative = slotUnary<&TpiObject::nbNegative>;
        if (n & S::nbPositive) r.nb_positive = slotUnary<&TpiObject::nbPositive>;
        if (n & S::nbAbsolute) r.nb_absolute = slotUnary<&TpiObject::nbAbsolute>;
        if (n & S::nbBool) r.nb_bool = slotBool;
        if (n & S::nbInvert) r.nb_invert = slotUnary<&TpiObject::nbInvert>;
        if (n & S::nbLshift) r.nb_lshift = slotBinary<&TpiObject::nbLshift>;
        if (n & S::nbRshift) r.nb_rshift = slotBinary<&TpiObject::nbRshift>;
        if (n & S::nbAnd) r.nb_and = slotBinary<&TpiObject::nbAnd>;
        if (n & S::nbXor) r.nb_xor = slotBinary<&TpiObject::nbXor>;
        if (n & S::nbOr) r.nb_or = slotBinary<&TpiObject::nbOr>;
        if (n & S::nbInt) r.nb_int = slotUnary<&TpiObject::nbInt>;
        if (n & S::nbFloat) r.nb_float = slotUnary<&TpiObject::nbFloat>;
        if (n & S::nbFloorDivide) r.nb_floor_divide = slotBinary<&TpiObject::nbFloorDivide>;
        if (n & S::nbTrueDivide) r.nb_true_divide = slotBinary<&TpiObject::nbTrueDivide>;
        if (ip & S::ipAdd) r.nb_inplace_add = slotBinary<&TpiObject::nbInplaceAdd>;
        if (ip & S::ipSubtract) r.nb_inplace_subtract = slotBinary<&TpiObject::nbInplaceSubtract>;
        if (ip & S::ipMultiply) r.nb_inplace_multiply = slotBinary<&TpiObject::nbInplaceMultiply>;
        if (ip & S::ipRemainder) r.nb_inplace_remainder = slotBinary<&TpiObject::nbInplaceRemainder>;
        if (ip & S::ipPower) r.nb_inplace_power = slotTernary<&TpiObject::nbInplacePower>;
        if (ip & S::ipLshift) r.nb_inplace_lshift = slotBinary<&TpiObject::nbInplaceLshift>;
        if (ip & S::ipRshift) r.nb_inplace_rshift = slotBinary<&TpiObject::nbInplaceRshift>;
        if (ip & S::ipAnd) r.nb_inplace_and = slotBinary<&TpiObject::nbInplaceAnd>;
        if (ip & S::ipXor) r.nb_inplace_xor = slotBinary<&TpiObject::nbInplaceXor>;
        if (ip & S::ipOr) r.nb_inplace_or = slotBinary<&TpiObject::nbInplaceOr>;
        if (ip & S::ipFloorDivide) r.nb_inplace_floor_divide = slotBinary<&TpiObject::nbInplaceFloorDivide>;
        if (ip & S::ipTrueDivide) r.nb_inplace_true_divide = slotBinary<&TpiObject::nbInplaceTrueDivide>;
        record_.tp_as_number = &numberRecord_;
    }
    if (const uint8_t sq = services.sequence) {
        py::PySequenceMethods& r = sequenceRecord_;
        if (sq & S::sqLength) r.sq_length = slotSqLength;
        if (sq & S::sqConcat) r.sq_concat = slotSqConcat;
        if (sq & S::sqRepeat) r.sq_repeat = slotSqRepeat;
        if (sq & S::sqItem) r.sq_item = slotSqItem;
        if (sq & S::sqAssItem) r.sq_ass_item = slotSqAssItem;
        if (sq & S::sqContains) r.sq_contains = slotSqContains;
        if (sq & S::sqInplaceConcat) r.sq_inplace_concat = slotSqInplaceConcat;
        if (sq & S::sqInplaceRepeat) r.sq_inplace_repeat = slotSqInplaceRepeat;
        record_.tp_as_sequence = &sequenceRecord_;
    }
    if (const uint8_t mp = services.mapping) {
        py::PyMappingMethods& r = mappingRecord_;
        if (mp & S::mpLength) r.mp_length = slotMpLength;
        if (mp & S::mpSubscript) r.mp_subscript = slotMpSubscript;
        if (mp & S::mpAssSubscript) r.mp_ass_subscript = slotMpAssSubscript;
        record_.tp_as_mapping = &mappingRecord_;
    }

    record_.tp_flags = pyFlags();
    docText_ = joinLines(docLines);
    if (!docLines.empty()) record_.tp_doc = docText_.c_str();
    ensureTable();
    ensureGetSets();
    record_.tp_methods = table_;
    record_.tp_getset = getSets_;
    if (typeFlags & 2) {
        record_.tp_init = slotInit;
        record_.tp_alloc = api.PyType_GenericAlloc;
        record_.tp_new = reinterpret_cast<py::newfunc>(pyThunk(this, reinterpret_cast<void*>(&typeNewEntry), 3));
        record_.tp_free = api.PyObject_Free;
    }
    if (!record_.tp_new && (typeFlags & 2)) {
        clearRecord();
        return false;
    }
    if (api.PyType_Ready(&record_) < 0) {
        e->clearErrorIfAny();
        clearRecord();
        return false;
    }
    return true;
}

void TpiType::initType() {
    if (initialized_ || !module_ || !module_->initialized()) return;
    TpiEngine& e = holderEngine();
    registerEvdlers();
    if (!built() && !buildRecord()) return;
    int32_t served = 0;
    for (auto& c : constructors_) {
        if (served++ >= maxConstructors) break;
        if (c->name.empty()) continue;
        if (!c->function) {
            c->doc = "Creates a new instance of type " + typeName;
            c->def.ml_name = c->name.c_str();
            c->def.ml_meth = reinterpret_cast<void*>(
                pyBoundEntry(TpiBoundMethod{c.get(), reinterpret_cast<TpiMethodCode>(&constructorEntry)}));
            c->def.ml_flags = py::METH_VARARGS;
            c->def.ml_doc = c->doc.c_str();
            c->function = e.api.PyCFunction_NewEx(&c->def, nullptr, nullptr);
        }
        if (c->function)
            if (PyObject* dict = module_->moduleDict()) e.api.PyDict_SetItemString(dict, c->name.c_str(), c->function);
    }
    initialized_ = true;
}

void TpiType::finalizeType() {
    if (initialized_ && engine() && pyEngineAlive()) {
        TpiEngine& e = holderEngine();
        for (auto& c : constructors_)
            if (c->function) {
                e.api.Py_DecRef(c->function);
                c->function = nullptr;
            }
    }
    initialized_ = false;
}

void setHostClass(TpiType& type, const TpiHostClass& hostClass) {
    if (type.heldByPython() || type.hostClass_) return;
    type.hostClass_ = &hostClass;
    type.emptyTables();
    hostClass.setupType(type);
}

void setModule(TpiType& type, TpiModule* module) {
    if (type.module_ == module) return;
    std::unique_ptr<TpiType> owned;
    if (type.module_) {
        owned = type.module_->extractType(&type);
    } else {
        auto& parked = pyParkedTypes();
        for (auto it = parked.begin(); it != parked.end(); ++it)
            if (it->get() == &type) {
                owned = std::move(*it);
                parked.erase(it);
                break;
            }
    }
    if (!owned) return;
    if (module)
        module->addType(std::move(owned));
    else
        pyParkedTypes().push_back(std::move(owned));
}

TpiObject* TpiType::createInstance(int32_t tag, PyObject* args) {
    TpiEngine* e = engine();
    if (!e || !built() || !hostClass_) return nullptr;
    const py::TpiApi& api = e->api;
    if (api.PyErr_Occurred()) api.PyErr_Clear();
    TpiObject* host = hostClass_->createForPython(nullptr, this, args, tag);
    if (api.PyErr_Occurred()) {
        pyDestroyHost(host);
        return nullptr;
    }
    return host;
}

PyObject* TpiType::newPyObject(int32_t tag, PyObject* args) { return pyObjectOf(createInstance(tag, args)); }

// ---- TpiObject --------------------------------------------------------------------------------

void* TpiObject::operator new(size_t size) {
    const size_t total = (headerSize + size + 15) & ~size_t(15);
    void* block = std::aligned_alloc(16, total);
    if (!block) throw std::bad_alloc();
    auto* header = static_cast<PyObject*>(block);
    header->ob_refcnt = 1;
    header->ob_type = nullptr;
    return static_cast<char*>(block) + headerSize;
}

void TpiObject::operator delete(void* p) {
    if (p) std::free(static_cast<char*>(p) - headerSize);
}

TpiObject::TpiObject(TpiType* type) : type_(type) {
    PyObject* header = pyObjectOf(this);
    if (placingHost == this) {
        placingHost = nullptr;
        allocatedByPython_ = true;
        subclassInstance_ = type && header->ob_type != type->pyTypeObject();
    } else {
        header->ob_refcnt = 1;
        header->ob_type = type ? type->pyTypeObject() : nullptr;
    }
    if (type) {
        ++type->liveInstances;
        ++type->created;
    }
}

TpiObject::~TpiObject() {
    if (type_) {
        --type_->liveInstances;
        ++type_->destroyed;
    }
}

TpiEngine* TpiObject::engine() const { return type_ ? type_->engine() : nullptr; }

PyObject* TpiObject::none() const { return pyEngine().none(); }
PyObject* TpiObject::notImplemented() const { return pyEngine().notImplemented(); }

PyObject* TpiObject::repr() { return pyEngine().textToPython(type_ ? type_->typeName : std::string()); }
py::Py_hash_t TpiObject::hash() { return py::Py_hash_t(reinterpret_cast<intptr_t>(this)); }
PyObject* TpiObject::str() { return repr(); }
// Python's own attribute lookup touches nothing of the program: a script's threads may use it (they
// print through the output log's methods).
PyObject* TpiObject::getAttrO(PyObject* name) {
    return pythonOnlyEngine().api.PyObject_GenericGetAttr(pyObjectOf(this), name);
}
int TpiObject::setAttrO(PyObject* name, PyObject* value) {
    return pythonOnlyEngine().api.PyObject_GenericSetAttr(pyObjectOf(this), name, value);
}
PyObject* TpiObject::call(PyObject*, PyObject*) { return nullptr; }
int TpiObject::traverse(py::visitproc, void*) { return 0; }
int TpiObject::clear() { return 0; }
PyObject* TpiObject::richCompare(PyObject*, PyObject*, PyObject*, int) { return nullptr; }
PyObject* TpiObject::iter() { return nullptr; }
PyObject* TpiObject::iterNext() { return nullptr; }
int TpiObject::init(PyObject*, PyObject*) { return 0; }
PyObject* TpiObject::nbAdd(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbSubtract(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbMultiply(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbRemainder(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbDivmod(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbPower(PyObject*, PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbNegative() { return nullptr; }
PyObject* TpiObject::nbPositive() { return nullptr; }
PyObject* TpiObject::nbAbsolute() { return nullptr; }
int TpiObject::nbBool() { return 0; }
PyObject* TpiObject::nbInvert() { return nullptr; }
PyObject* TpiObject::nbLshift(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbRshift(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbAnd(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbXor(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbOr(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInt() { return nullptr; }
PyObject* TpiObject::nbFloat() { return nullptr; }
PyObject* TpiObject::nbInplaceAdd(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceSubtract(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceMultiply(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceRemainder(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplacePower(PyObject*, PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceLshift(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceRshift(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceAnd(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceXor(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceOr(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbFloorDivide(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbTrueDivide(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceFloorDivide(PyObject*, PyObject*, PyObject*) { return nullptr; }
PyObject* TpiObject::nbInplaceTrueDivide(PyObject*, PyObject*, PyObject*) { return nullptr; }
Py_ssize_t TpiObject::sqLength() { return 0; }
PyObject* TpiObject::sqConcat(PyObject*) { return none(); }
PyObject* TpiObject::sqRepeat(Py_ssize_t) { return none(); }
PyObject* TpiObject::sqItem(Py_ssize_t) { return none(); }
int TpiObject::sqAssItem(Py_ssize_t, PyObject*) { return -1; }
int TpiObject::sqContains(PyObject*) { return -1; }
PyObject* TpiObject::sqInplaceConcat(PyObject*) { return nullptr; }
PyObject* TpiObject::sqInplaceRepeat(Py_ssize_t) { return nullptr; }
Py_ssize_t TpiObject::mpLength() { return 0; }
PyObject* TpiObject::mpSubscript(PyObject*) { return none(); }
int TpiObject::mpAssSubscript(PyObject*, PyObject*) { return -1; }

PyObject* TpiObject::setTypeError(const std::string& text) const { return pyEngine().setTypeError(text); }
PyObject* TpiObject::setRequired(const std::string& what) const { return pyEngine().setRequired(what); }
PyObject* TpiObject::setRequiredArgs(int32_t n) const { return pyEngine().setRequiredArgs(n); }
PyObject* TpiObject::setRequiredNumber() const { return pyEngine().setRequiredNumber(); }
PyObject* TpiObject::setRequiredCompatibleQ() const { return pyEngine().setRequiredCompatibleQ(); }
PyObject* TpiObject::setRequiredLabel() const { return pyEngine().setRequiredLabel(); }
PyObject* TpiObject::setVersionLimit(const std::string& text) const { return pyEngine().setVersionLimit(text); }
PyObject* TpiObject::setWrongArgs(const std::string& text) const { return pyEngine().setWrongArgs(text); }
PyObject* TpiObject::setNoResult(const std::string& text) const { return pyEngine().setNoResult(text); }
PyObject* TpiObject::setProtected(const std::string& name) const { return setTypeError(name + " protected"); }
PyObject* TpiObject::setSameCurrencyRequired() const { return setVersionLimit("same currency required"); }

// ---- host helpers ---------------------------------------------------------------------------------

PyObject* pyObjectRef(TpiObject* host, bool addRef) {
    PyObject* obj = pyObjectOf(host);
    if (obj && addRef)
        if (TpiEngine* e = aliveEngine()) e->incRef(obj);
    return obj;
}

bool isHostObject(PyObject* obj) {
    if (!obj) return false;
    for (py::PyTypeObject* t = obj->ob_type; t; t = t->tp_base)
        if (t->tp_dealloc == deallocEntry) return true;
    return false;
}

bool tryHostOf(PyObject* obj, TpiObject*& host) {
    if (!isHostObject(obj)) return false;
    host = hostInside(obj);
    return true;
}

TpiObject* hostOf(PyObject* obj) {
    TpiObject* host = nullptr;
    if (tryHostOf(obj, host)) return host;
    std::string text;
    if (TpiEngine* e = aliveEngine()) e->objectTextUtf8(obj, text);
    throw EPiError("PyObject \"" + text + "\" has not host type");
}

void releaseHostObject(TpiObject*& host) {
    TpiObject* h = host;
    host = nullptr;
    if (!h) return;
    if (TpiEngine* e = aliveEngine()) {
        e->api.Py_DecRef(pyObjectOf(h));
        return;
    }
    // No interpreter: nothing else can hold the object any more.
    pyDestroyHost(h);
}

void pyDestroyHost(TpiObject* host) {
    if (!host) return;
    if (host->allocatedByPython_) {
        PyObject* obj = pyObjectOf(host);
        py::freefunc release = obj->ob_type ? obj->ob_type->tp_free : nullptr;
        host->~TpiObject();
        // Without an interpreter the block stays where it is.
        if (release && pyEngineAlive()) release(obj);
        return;
    }
    delete host;
}

}  // namespace trevix
