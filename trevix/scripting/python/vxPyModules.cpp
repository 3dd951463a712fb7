#include "trevix/scripting/python/vxPyModules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/thunks.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"
#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix {

using py::PyObject;

// ---- C entries of bound methods -----------------------------------------------------------------

void* pyThunk(void* object, void* code, int argumentCount) {
    // One thunk for each object, code and arity: tables are filled again at every start.
    static std::map<std::tuple<void*, void*, int>, void*> made;
    auto& entry = made[{object, code, argumentCount}];
    if (!entry) entry = platform::makeMethodThunk(object, code, argumentCount, true);
    if (!entry) throw TvxException("Out of call stubs");
    return entry;
}

py::PyCFunction pyBoundEntry(const TpiBoundMethod& method) {
    return reinterpret_cast<py::PyCFunction>(pyThunk(method.object, reinterpret_cast<void*>(method.code), 2));
}

// ---- TpiHolder ----------------------------------------------------------------------------------

TpiEngine& TpiHolder::holderEngine() const {
    TpiEngine* e = engine();
    if (!e) throw TvxException("Engine undefined in holder");
    return *e;
}

void TpiHolder::incRef(PyObject* obj) const {
    if (obj) holderEngine().api.Py_IncRef(obj);
}

void TpiHolder::decRef(PyObject* obj) const {
    if (obj) holderEngine().api.Py_DecRef(obj);
}

void TpiHolder::releaseRef(PyObject*& obj) const {
    if (!obj) return;
    const bool last = obj->ob_refcnt == 1;
    holderEngine().api.Py_DecRef(obj);
    if (last) obj = nullptr;
}

// ---- TpiEvdlers ---------------------------------------------------------------------------------

void TpiEvdlers::add(const std::string& name, const std::string& doc, void* user, Thandler handler) {
    auto item = std::make_unique<Titem>();
    item->owner = this;
    item->name = name;
    item->doc = doc;
    item->user = user;
    item->handler = handler;
    items_.push_back(std::move(item));
}

namespace {

PyObject* evdlerEntry(void* object, PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        auto* item = static_cast<TpiEvdlers::Titem*>(object);
        item->owner->owner().holderEngine();
        PyObject* result = nullptr;
        item->handler(item->user, *item, self, args, result);
        return result;
    });
}

}  // namespace

// ---- TpiMethods ---------------------------------------------------------------------------------

namespace {

// A record table of capacity + 1 records (the last one all zero ends it), grown by a step. Records
// Python holds are kept in the retired list instead of being freed.
template <class R>
void letRecordsGo(R*& table, bool heldByPython, std::vector<R*>& retired) {
    if (table) {
        if (heldByPython)
            retired.push_back(table);
        else
            std::free(table);
    }
    table = nullptr;
}

template <class R>
void growRecords(R*& table, int32_t count, int32_t& capacity, int32_t step, bool heldByPython,
                 std::vector<R*>& retired) {
    const int32_t grown = capacity + std::max<int32_t>(step, 1);
    auto* records = static_cast<R*>(std::calloc(size_t(grown) + 1, sizeof(R)));
    if (!records) throw std::bad_alloc();
    if (table && count > 0) std::memcpy(records, table, size_t(count) * sizeof(R));
    letRecordsGo(table, heldByPython, retired);
    table = records;
    capacity = grown;
}

// The record of the table named name, or else a new one after the count records, named by keep;
// grow makes room first when the table is full.
template <class R, class Grow, class Keep>
R* namedRecord(R*& table, int32_t& count, const int32_t& capacity, const char* R::*nameField, const std::string& name,
               Grow&& grow, Keep&& keep) {
    for (int32_t i = 0; i < count; ++i)
        if (table[i].*nameField && std::strcmp(table[i].*nameField, name.c_str()) == 0) return &table[i];
    if (count >= capacity) grow();
    R* entry = &table[count++];
    entry->*nameField = keep(name);
    return entry;
}

}  // namespace

TpiMethods::TpiMethods() : evdlers_(std::make_unique<TpiEvdlers>(*this)) {}

TpiMethods::~TpiMethods() {
    std::free(table_);
    for (py::PyMethodDef* old : retired_) std::free(old);
}

void TpiMethods::registerEvdlers() {
    for (auto& item : evdlers_->items_)
        addBoundMethod(item->name, TpiBoundMethod{item.get(), &evdlerEntry}, item->doc);
}

void TpiMethods::clearMethods() {
    if (!initialized_) return;
    if (itemCount() <= 0) {
        if (table_ && count_ > 0) {
            // Function objects made from the records may outlive the owner's Python object: the
            // records stay until the interpreter is gone.
            letRecordsGo(table_, true, retired_);
            capacity_ = 0;
        }
        count_ = 0;
    }
    initialized_ = false;
}

void TpiMethods::ensureTable() {
    if (!table_) grow();
}

void TpiMethods::grow() { growTable(); }

void TpiMethods::growTable() {
    growRecords(table_, count_, capacity_, growthStep(), pythonHoldsTable(), retired_);
}

void TpiMethods::freeMethods() {
    letRecordsGo(table_, pythonHoldsTable(), retired_);
    capacity_ = 0;
    count_ = 0;
}

void TpiMethods::emptyTables() {
    if (table_) std::memset(table_, 0, (size_t(capacity_) + 1) * sizeof(py::PyMethodDef));
    count_ = 0;
}

void TpiMethods::releaseRetired() {
    for (py::PyMethodDef* old : retired_) std::free(old);
    retired_.clear();
}

const char* TpiMethods::keep(const std::string& text) {
    texts_.push_back(text);
    return texts_.back().c_str();
}

py::PyMethodDef& TpiMethods::methodAt(int32_t i) {
    if (i < 0 || i > count_)
        throw TvxException(std::string(holderClassName()) + ": Index " + std::to_string(i) + " out of range");
    ensureTable();
    return table_[i];
}

py::PyMethodDef* TpiMethods::addEntry(const std::string& name, void* cfunc, int flags, const std::string& doc) {
    ensureTable();
    py::PyMethodDef* entry = namedRecord(
        table_, count_, capacity_, &py::PyMethodDef::ml_name, name, [this] { grow(); },
        [this](const std::string& text) { return keep(text); });
    entry->ml_meth = cfunc;
    entry->ml_flags = flags;
    entry->ml_doc = doc.empty() ? nullptr : keep(doc);
    return entry;
}

void TpiMethods::addMethod(const std::string& name, py::PyCFunction cfunc, const std::string& doc) {
    addEntry(name, reinterpret_cast<void*>(cfunc), py::METH_VARARGS, doc);
}

void TpiMethods::addMethodWithKeywords(const std::string& name, void* cfunc, const std::string& doc) {
    addEntry(name, cfunc, py::METH_VARARGS | py::METH_KEYWORDS, doc);
}

void TpiMethods::addBoundMethod(const std::string& name, const TpiBoundMethod& method, const std::string& doc) {
    addMethod(name, pyBoundEntry(method), doc);
}

// ---- TpiGsProps ---------------------------------------------------------------------------------

TpiGsProps::TpiGsProps() = default;

TpiGsProps::~TpiGsProps() {
    std::free(getSets_);
    for (py::PyGetSetDef* old : retiredGetSets_) std::free(old);
}

void TpiGsProps::clearMethods() {
    if (initialized_ && itemCount() <= 0) {
        if (getSets_ && getSetCount_ > 0) {
            letRecordsGo(getSets_, true, retiredGetSets_);
            getSetCapacity_ = 0;
        }
        getSetCount_ = 0;
    }
    TpiMethods::clearMethods();
}

void TpiGsProps::ensureGetSets() {
    if (!getSets_) growGetSets();
}

void TpiGsProps::growGetSets() {
    growRecords(getSets_, getSetCount_, getSetCapacity_, getSetGrowthStep(), pythonHoldsTable(), retiredGetSets_);
}

void TpiGsProps::freeGetSets() {
    letRecordsGo(getSets_, pythonHoldsTable(), retiredGetSets_);
    getSetCapacity_ = 0;
    getSetCount_ = 0;
}

void TpiGsProps::emptyTables() {
    TpiMethods::emptyTables();
    if (getSets_) std::memset(getSets_, 0, (size_t(getSetCapacity_) + 1) * sizeof(py::PyGetSetDef));
    getSetCount_ = 0;
}

void TpiGsProps::releaseRetired() {
    TpiMethods::releaseRetired();
    for (py::PyGetSetDef* old : retiredGetSets_) std::free(old);
    retiredGetSets_.clear();
}

py::PyGetSetDef& TpiGsProps::getSetAt(int32_t i) {
    if (i < 0 || i > getSetCount_)
        throw TvxException(std::string(holderClassName()) + ": Index " + std::to_string(i) + " out of range");
    ensureGetSets();
    return getSets_[i];
}

void TpiGsProps::addGetSet(const std::string& name, py::getter get, py::setter set, const std::string& doc,
                           void* closure) {
    ensureGetSets();
    py::PyGetSetDef* entry = namedRecord(
        getSets_, getSetCount_, getSetCapacity_, &py::PyGetSetDef::name, name, [this] { growGetSets(); },
        [this](const std::string& text) { return keep(text); });
    entry->get = get;
    entry->set = set;
    entry->doc = doc.empty() ? nullptr : keep(doc);
    entry->closure = closure;
}

// ---- TpiErrors ----------------------------------------------------------------------------------

TpiErrors::Tdefinition& TpiErrors::add(const std::string& name, const std::string& moduleName,
                                       Tdefinition* parent) {
    auto d = std::make_unique<Tdefinition>();
    d->name = name;
    d->moduleName = moduleName;
    d->parent = parent;
    definitions_.push_back(std::move(d));
    return *definitions_.back();
}

void TpiErrors::makeAll() {
    for (auto& d : definitions_) make(*d);
}

void TpiErrors::make(Tdefinition& d) {
    if (d.pyClass || d.name.empty()) return;
    TpiEngine& e = owner_.holderEngine();
    PyObject* base = nullptr;
    if (d.parent) {
        if (!d.parent->pyClass) make(*d.parent);
        base = d.parent->pyClass;
    }
    const std::string qualified = d.moduleName + "." + d.name;
    d.pyClass = e.api.PyErr_NewException(qualified.c_str(), base, nullptr);
    if (d.pyClass) owner_.setVar(d.name, d.pyClass);
}

void TpiErrors::clear(bool all) {
    for (auto& d : definitions_) d->pyClass = nullptr;
    if (all) definitions_.clear();
}

// ---- TpiModule ----------------------------------------------------------------------------------

TpiModule::TpiModule(TpiEngine* engine, const std::string& name)
    : engine_(engine), name_(name), errors_(std::make_unique<TpiErrors>(*this)) {}

TpiModule::~TpiModule() = default;

TpiEngine* TpiModule::engine() const {
    pyMainThreadOnly();
    return engine_;
}

void TpiModule::initModule() {
    if (initialized_ || !engine_ || !pyIsInitialized(*engine_)) return;
    createPyModule();
    if (!moduleObject_) return;
    registerEvdlers();
    initialized_ = true;
    for (size_t i = 0; i < types_.size(); ++i) types_[i]->initType();
    setDoc();
    makeErrors();
}

void TpiModule::finalizeModule() {
    for (auto& type : types_) type->finalizeType();
    if (engine_ && pyEngineAlive()) {
        const py::TpiApi& api = engine_->api;
        if (snapshot_) {
            api.Py_DecRef(snapshot_);
            snapshot_ = nullptr;
        }
        if (moduleObject_) {
            if (name_ != "sys" && name_ != "builtins") {
                PyObject* modules = api.PyImport_GetModuleDict();
                if (modules && api.PyDict_GetItemString(modules, name_.c_str()) == moduleObject_)
                    api.PyDict_DelItemString(modules, name_.c_str());
            }
            api.Py_DecRef(moduleObject_);
            moduleObject_ = nullptr;
        }
    }
    errors_->clear(false);
    if (def_.ob_base.ob_refcnt == 0) def_ = {};
    clearMethods();
    initialized_ = false;
}

void TpiModule::forgetPython() {
    moduleObject_ = nullptr;
    snapshot_ = nullptr;
    def_ = {};
    errors_->clear(false);
    initialized_ = false;
    releaseRetired();
}

void TpiModule::addBoundMethod(const std::string& name, const TpiBoundMethod& method, const std::string& doc) {
    if (initialized_ && count_ == capacity_ && count_ > 0) throw TvxException("Module-memory limit");
    addFunction(name, pyBoundEntry(method), doc);
}

void TpiModule::addFunction(const std::string& name, py::PyCFunction cfunc, const std::string& doc) {
    addLiveEntry(name, reinterpret_cast<void*>(cfunc), py::METH_VARARGS, doc);
}

void TpiModule::addFunction(const std::string& name, py::PyCFunctionFast cfunc, const std::string& doc) {
    addLiveEntry(name, reinterpret_cast<void*>(cfunc), py::METH_FASTCALL, doc);
}

void TpiModule::addLiveEntry(const std::string& name, void* cfunc, int flags, const std::string& doc) {
    if (initialized_ && count_ == capacity_ && count_ > 0) throw TvxException("Module-memory limit");
    addEntry(name, cfunc, flags, doc);
    if (initialized_ && moduleObject_) {
        TpiEngine& e = holderEngine();
        for (int32_t i = 0; i < count_; ++i)
            if (std::strcmp(table_[i].ml_name, name.c_str()) == 0) {
                setVarSteal(name, e.api.PyCFunction_NewEx(&table_[i], nullptr, nullptr));
                break;
            }
    }
}

void TpiModule::clearModule() {
    if (name_ == "__main__" || name_ == "trevix")
        restoreSnapshot();
    else if (engine_)
        engine_->removeModule(this);
}

void TpiModule::createPyModule() {
    TpiEngine& e = holderEngine();
    const py::TpiApi& api = e.api;
    if (PyObject* existing = e.sysModuleObject(name_)) {
        setModuleObject(existing);
        return;
    }
    if (name_ == "__main__") {
        setModuleObject(api.PyImport_AddModule("__main__"));
        if (moduleObject_)
            if (PyObject* builtins = api.PyImport_ImportModule("builtins")) setVarSteal("__builtins__", builtins);
        return;
    }
    if (name_ == "trevix") {
        ensureTable();
        if (!def_.m_name) {
            def_ = {};
            def_.ob_base.ob_refcnt = 1;
            def_.m_name = name_.c_str();
            def_.m_size = -1;
        }
        def_.m_methods = table_;
        if (PyObject* m = e.createModuleObject(def_)) setModuleObject(m, true);
    }
}

void TpiModule::setModuleObject(PyObject* obj, bool steal) {
    if (obj == moduleObject_) {
        if (steal && obj) decRef(obj);
        return;
    }
    if (moduleObject_) decRef(moduleObject_);
    moduleObject_ = obj;
    if (obj && !steal) incRef(obj);
}

PyObject* TpiModule::moduleDict() const {
    if (!moduleObject_ || !engine_) return nullptr;
    return engine_->api.PyModule_GetDict(moduleObject_);
}

std::vector<std::string> TpiModule::moduleKeys() const {
    std::vector<std::string> keys;
    PyObject* dict = moduleDict();
    if (!dict) return keys;
    const py::TpiApi& api = engine_->api;
    py::Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (api.PyDict_Next(dict, &pos, &key, &value)) {
        std::string text;
        if (engine_->unicodeToUtf8(key, text)) keys.push_back(text);
    }
    return keys;
}

TpiType* TpiModule::findType(const TpiHostClass& hostClass) const {
    for (auto& t : types_)
        if (t->hostClass() == &hostClass) return t.get();
    return nullptr;
}

TpiType* TpiModule::findOrAddType(const TpiHostClass& hostClass) {
    if (TpiType* t = findType(hostClass)) return t;
    std::unique_ptr<TpiType> type;
    auto& parked = pyParkedTypes();
    for (auto it = parked.begin(); it != parked.end(); ++it)
        if ((*it)->hostClass() == &hostClass) {
            type = std::move(*it);
            parked.erase(it);
            break;
        }
    if (!type) type = std::make_unique<TpiType>();
    setHostClass(*type, hostClass);
    TpiType* raw = type.get();
    addType(std::move(type));
    return raw;
}

TpiObject* TpiModule::createObjectOf(const TpiHostClass& hostClass, int32_t tag, PyObject* args) {
    TpiType* type = findOrAddType(hostClass);
    return type ? type->createInstance(tag, args) : nullptr;
}

bool TpiModule::hasType(const TpiType* type) const {
    for (auto& t : types_)
        if (t.get() == type) return true;
    return false;
}

void TpiModule::addTypeOnce(std::unique_ptr<TpiType> type) {
    if (type && !hasType(type.get())) addType(std::move(type));
}

void TpiModule::addType(std::unique_ptr<TpiType> type) {
    if (!type) return;
    TpiType* raw = type.get();
    raw->module_ = this;
    types_.push_back(std::move(type));
    if (initialized_) raw->initType();
}

std::unique_ptr<TpiType> TpiModule::extractType(TpiType* type) {
    for (auto it = types_.begin(); it != types_.end(); ++it)
        if (it->get() == type) {
            std::unique_ptr<TpiType> owned = std::move(*it);
            types_.erase(it);
            owned->finalizeType();
            owned->module_ = nullptr;
            return owned;
        }
    return nullptr;
}

void TpiModule::removeTypeAt(int32_t i) {
    if (i < 0 || size_t(i) >= types_.size()) return;
    if (auto owned = extractType(types_[size_t(i)].get())) pyParkedTypes().push_back(std::move(owned));
}

void TpiModule::setDoc() {
    if (docLines.empty()) return;
    std::string text;
    for (size_t i = 0; i < docLines.size(); ++i) {
        if (i) text += '\n';
        text += docLines[i];
    }
    setString("__doc__", text);
}

void TpiModule::makeErrors() { errors_->makeAll(); }

void TpiModule::setString(const std::string& name, const std::string& text) {
    if (!engine_ || !moduleObject_) return;
    setVarSteal(name, engine_->textToPython(text));
}

void TpiModule::setHostObject(const std::string& name, TpiObject* host) { setVar(name, pyObjectOf(host)); }

void TpiModule::setVar(const std::string& name, PyObject* obj) {
    if (!engine_ || !moduleObject_ || !obj) return;
    const py::TpiApi& api = engine_->api;
    if (api.PyErr_Occurred()) api.PyErr_Clear();
    api.PyObject_SetAttrString(moduleObject_, name.c_str(), obj);
}

void TpiModule::setVarSteal(const std::string& name, PyObject* obj) {
    setVar(name, obj);
    if (obj && engine_) engine_->api.Py_DecRef(obj);
}

PyObject* TpiModule::getVar(const std::string& name) {
    if (!engine_ || !moduleObject_) throw EPiError("Get \"" + name + "\" in uninitialized \"" + name_ + "\"");
    const py::TpiApi& api = engine_->api;
    PyObject* result = api.PyObject_GetAttrString(moduleObject_, name.c_str());
    api.PyErr_Clear();
    return result;
}

PyObject* TpiModule::dictItem(const std::string& name) const {
    PyObject* dict = moduleDict();
    return dict ? engine_->api.PyDict_GetItemString(dict, name.c_str()) : nullptr;
}

void TpiModule::deleteVar(const std::string& name) {
    if (!engine_ || !moduleObject_) throw EPiError("Delete \"" + name + "\" in uninitialized \"" + name_ + "\"");
    PyObject* dict = moduleDict();
    if (!dict) throw EPiError("Error: get dict of module \"" + name_ + "\"");
    // A name that is not there leaves nothing pending for the next run.
    if (engine_->api.PyDict_DelItemString(dict, name.c_str()) < 0) engine_->api.PyErr_Clear();
}

void TpiModule::takeSnapshot() {
    if (snapshot_) return;
    if (PyObject* dict = moduleDict()) snapshot_ = engine_->api.PyDict_Copy(dict);
}

void TpiModule::restoreSnapshot() {
    PyObject* dict = moduleDict();
    if (!dict || !snapshot_) return;
    engine_->api.PyDict_Clear(dict);
    engine_->api.PyDict_Update(dict, snapshot_);
}

namespace {

struct TnameEntry {
    std::string name;
    std::string alias;
};

// "a as b, c d": entries separated by blanks or commas; "as" followed by a blank names an alias.
std::vector<TnameEntry> parseNames(const std::string& names) {
    struct Ttoken {
        std::string text;
        char after;
    };
    std::vector<Ttoken> tokens;
    size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && (names[i] == ' ' || names[i] == ',')) ++i;
        size_t j = i;
        while (j < names.size() && names[j] != ' ' && names[j] != ',') ++j;
        if (j > i) tokens.push_back({names.substr(i, j - i), j < names.size() ? names[j] : '\0'});
        i = j;
    }
    std::vector<TnameEntry> entries;
    for (size_t k = 0; k < tokens.size(); ++k) {
        TnameEntry e{tokens[k].text, {}};
        if (k + 2 < tokens.size() && tokens[k].after == ' ' && tokens[k + 1].text == "as" && tokens[k + 1].after == ' ') {
            e.alias = tokens[k + 2].text;
            k += 2;
        }
        entries.push_back(e);
    }
    return entries;
}

}  // namespace

void TpiModule::importModuleInto(TpiModule& target, TpiModule& source, int32_t flags, const std::string& names) {
    if (!target.moduleDict()) return;
    TpiEngine& e = target.holderEngine();
    const py::TpiApi& api = e.api;
    PyObject* imported = (flags & 4) ? e.importModuleLevel(source.name(), target.moduleDict(), 0)
                                     : e.importModuleFromPython(source.name());
    if (!imported) {
        source.finalizeModule();
        e.printErrorIfAny();
        return;
    }
    if (!source.initialized()) source.initModule();
    if (source.moduleObject() != imported) {
        source.finalizeModule();
        source.initModule();
        if (source.moduleObject() != imported) source.finalizeModule();
    }
    const bool tooFewRefs = imported->ob_refcnt < 3;
    api.Py_DecRef(imported);
    if (tooFewRefs) {
        source.finalizeModule();
        return;
    }
    PyObject* module = source.moduleObject();
    if (!source.initialized() || !module) return;
    if (flags & 3) {
        const std::string& name = source.name();
        if (!source.alias.empty()) {
            target.setVar(source.alias, module);
        } else if (name.find('.') == std::string::npos) {
            target.setVar(name, module);
        } else if (flags & 1) {
            const std::string top = name.substr(0, name.find('.'));
            if (PyObject* package = e.sysModuleObject(top)) target.setVar(top, package);
        } else {
            std::string last = name.substr(name.rfind('.') + 1);
            for (char& c : last) c = char(std::tolower(static_cast<unsigned char>(c)));
            target.setVar(last, module);
        }
    }
    if (flags & 4) {
        PyObject* into = target.moduleObject();
        if (names.empty()) {
            for (const std::string& key : source.moduleKeys()) {
                if (key.empty() || key[0] == '_') continue;
                if (PyObject* value = api.PyObject_GetAttrString(module, key.c_str())) {
                    api.PyObject_SetAttrString(into, key.c_str(), value);
                    api.Py_DecRef(value);
                }
            }
        } else {
            for (const TnameEntry& entry : parseNames(names)) {
                PyObject* value = api.PyObject_GetAttrString(module, entry.name.c_str());
                if (!value) continue;
                const std::string& as = entry.alias.empty() ? entry.name : entry.alias;
                api.PyObject_SetAttrString(into, as.c_str(), value);
                api.Py_DecRef(value);
            }
        }
        e.clearErrorIfAny();
    }
}

// ---- the engine's modules -------------------------------------------------------------------------

TpiModule* TpiEngine::findModule(const std::string& name) const {
    for (auto& m : modules)
        if (m->name() == name) return m.get();
    return nullptr;
}

TpiModule* TpiEngine::addModule(const std::string& name) {
    std::unique_ptr<TpiModule> module;
    auto& parked = pyParkedModules();
    for (auto it = parked.begin(); it != parked.end(); ++it)
        if ((*it)->name() == name) {
            module = std::move(*it);
            parked.erase(it);
            break;
        }
    if (!module) module = std::make_unique<TpiModule>(this, name);
    module->attach(this);
    TpiModule* raw = module.get();
    modules.push_back(std::move(module));
    raw->initModule();
    return raw;
}

TpiModule* TpiEngine::findOrAddModule(const std::string& name) {
    if (TpiModule* m = findModule(name)) return m;
    return addModule(name);
}

void TpiEngine::removeModuleAt(int32_t i) {
    if (i < 0 || size_t(i) >= modules.size()) return;
    std::unique_ptr<TpiModule> module = std::move(modules[size_t(i)]);
    modules.erase(modules.begin() + i);
    if (module->name() == "trevix") quantityType = nullptr;
    module->finalizeModule();
    while (module->typeCount() > 0) module->removeTypeAt(0);
    module->errors().clear(true);
    module->docLines.clear();
    module->detach();
    pyParkedModules().push_back(std::move(module));
}

void TpiEngine::removeModule(TpiModule* module) {
    for (size_t i = 0; i < modules.size(); ++i)
        if (modules[i].get() == module) {
            removeModuleAt(int32_t(i));
            return;
        }
}

TpiType* TpiEngine::trevixType(const TpiHostClass& hostClass) {
    TpiModule* m = findModule("trevix");
    return m ? m->findType(hostClass) : nullptr;
}

TpiObject* TpiEngine::createTrevixObject(const TpiHostClass& hostClass, int32_t tag, PyObject* args) {
    TpiType* type = trevixType(hostClass);
    return type ? type->createInstance(tag, args) : nullptr;
}

PyObject* TpiEngine::importModuleFromPython(const std::string& name) {
    TpyFpuScope fpu;
    PyObject* result = api.PyImport_ImportModule(name.c_str());
    // A program exception inside the import stays what it became: a Python error.
    takeHostException();
    return result;
}

PyObject* TpiEngine::importModuleLevel(const std::string& name, PyObject* globals, int32_t level) {
    TpyFpuScope fpu;
    PyObject* fromList = api.PyList_New(0);
    if (!fromList) return nullptr;
    if (PyObject* star = api.PyUnicode_FromString("*")) {
        api.PyList_Append(fromList, star);
        api.Py_DecRef(star);
    }
    PyObject* result = api.PyImport_ImportModuleLevel(name.c_str(), globals, nullptr, fromList, level);
    api.Py_DecRef(fromList);
    takeHostException();
    return result;
}

PyObject* TpiEngine::sysModuleObject(const std::string& name) const {
    if (!pyIsInitialized(*this)) return nullptr;
    PyObject* dict = api.PyImport_GetModuleDict();
    PyObject* obj = dict ? api.PyDict_GetItemString(dict, name.c_str()) : nullptr;
    return isModule(obj) ? obj : nullptr;
}

PyObject* TpiEngine::createModuleObject(py::PyModuleDef& def) {
    if (!pyIsInitialized(*this)) return nullptr;
    clearErrorIfAny();
    PyObject* module = api.PyModule_Create2(&def, pyModuleApiVersion);
    if (!module) {
        printErrorIfAny();
        return nullptr;
    }
    // Registered as a built-in module, so that "import trevix" finds it.
    if (api._PyImport_FixupBuiltin(module, def.m_name, api.PyImport_GetModuleDict()) < 0) printErrorIfAny();
    return module;
}

}  // namespace trevix
