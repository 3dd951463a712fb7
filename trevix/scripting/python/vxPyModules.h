// The Python modules that the program touches, and the C method tables that Python reads.
//
// A module owns its method table (one PyMethodDef array, read by the interpreter when the module
// object is made), the host types made from program classes (vxPyTypes.h), the event handlers
// registered as methods and its custom exception classes. "__main__" is the namespace of every
// run, "trevix" the program's own module; "builtins" and "sys" are only wrapped. Modules outlive
// an engine: a stopped engine parks them and a later one takes them up again by name.
//
// Method records never move while Python holds them: a live module refuses to grow a full table
// ("Module-memory limit"), and a table that grows after Python read it keeps its old records
// alive until it is emptied.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "trevix/scripting/python/vxPyRecords.h"

namespace trevix {

class TpiEngine;
class TpiMethods;
class TpiModule;
class TpiType;
class TpiHostClass;
class TpiObject;

// The code of a bound method: its object first, then what Python passes to a C function.
using TpiMethodCode = py::PyObject* (*)(void* object, py::PyObject* self, py::PyObject* args);
struct TpiBoundMethod {
    void* object = nullptr;
    TpiMethodCode code = nullptr;
};
// The C entry of a bound method: a function Python can call that reaches the object. Entries are
// made once for each object and code and live until the program ends.
py::PyCFunction pyBoundEntry(const TpiBoundMethod& method);
// The same for any code taking the object and argumentCount further arguments.
void* pyThunk(void* object, void* code, int argumentCount);

class TpiHolder {
public:
    TpiHolder() = default;
    virtual ~TpiHolder() = default;
    TpiHolder(const TpiHolder&) = delete;
    TpiHolder& operator=(const TpiHolder&) = delete;

    virtual void clearInitialized() { initialized_ = false; }
    virtual int32_t itemCount() const { return 0; }
    virtual TpiEngine* engine() const { return nullptr; }

    bool initialized() const { return initialized_; }
    // The engine; raises Exception "Engine undefined in holder" without one.
    TpiEngine& holderEngine() const;
    void incRef(py::PyObject* obj) const;
    void decRef(py::PyObject* obj) const;
    // Py_DecRef, and the reference becomes nullptr only when the count was exactly 1 before.
    void releaseRef(py::PyObject*& obj) const;

protected:
    bool initialized_ = false;
};

// Event handlers that a table registers as methods.
class TpiEvdlers {
public:
    struct Titem;
    using Thandler = void (*)(void* user, Titem& item, py::PyObject* self, py::PyObject* args, py::PyObject*& result);
    struct Titem {
        TpiEvdlers* owner = nullptr;
        std::string name;
        std::string doc;
        void* user = nullptr;
        Thandler handler = nullptr;
    };

    explicit TpiEvdlers(TpiMethods& owner) : owner_(owner) {}
    void add(const std::string& name, const std::string& doc, void* user, Thandler handler);
    int32_t count() const { return int32_t(items_.size()); }
    TpiMethods& owner() const { return owner_; }

private:
    friend class TpiMethods;
    TpiMethods& owner_;
    std::vector<std::unique_ptr<Titem>> items_;
};

class TpiMethods : public TpiHolder {
public:
    TpiMethods();
    ~TpiMethods() override;

    virtual void registerEvdlers();
    virtual void clearMethods();
    virtual int32_t growthStep() const { return 10; }
    virtual void grow();
    virtual void freeMethods();
    virtual void addBoundMethod(const std::string& name, const TpiBoundMethod& method, const std::string& doc);

    // 0 <= i <= count (the all-zero record that ends the table included); raises Exception
    // "<class>: Index <i> out of range" otherwise.
    py::PyMethodDef& methodAt(int32_t i);
    // Replaces the entry of the same name, or appends one (METH_VARARGS).
    void addMethod(const std::string& name, py::PyCFunction cfunc, const std::string& doc);
    // The same with METH_VARARGS | METH_KEYWORDS.
    void addMethodWithKeywords(const std::string& name, void* cfunc, const std::string& doc);

    // Zeroes every record (count 0); the get/set records too.
    virtual void emptyTables();
    // Frees the records Python held before the table grew or was emptied (their interpreter is
    // gone).
    virtual void releaseRetired();

    int32_t methodCount() const { return count_; }
    int32_t capacity() const { return capacity_; }
    py::PyMethodDef* methodTable() const { return table_; }
    TpiEvdlers& evdlers() { return *evdlers_; }

protected:
    // Python holds the table's records (its owner's Python object exists).
    virtual bool pythonHoldsTable() const { return initialized(); }
    // A copy of a name or doc text that lives as long as the table.
    const char* keep(const std::string& text);
    virtual const char* holderClassName() const { return "TpiMethods"; }
    // Replaces the table by a larger copy; the old records stay alive while Python holds them.
    void growTable();
    void ensureTable();
    py::PyMethodDef* addEntry(const std::string& name, void* cfunc, int flags, const std::string& doc);

    std::unique_ptr<TpiEvdlers> evdlers_;
    int32_t count_ = 0;
    py::PyMethodDef* table_ = nullptr;
    int32_t capacity_ = 0;
    std::vector<py::PyMethodDef*> retired_;
    std::deque<std::string> texts_;
};

// PyGetSetDef records, kept the same way.
class TpiGsProps : public TpiMethods {
public:
    TpiGsProps();
    ~TpiGsProps() override;

    void clearMethods() override;
    virtual int32_t getSetGrowthStep() const { return 10; }
    virtual void growGetSets();
    virtual void freeGetSets();

    void emptyTables() override;
    void releaseRetired() override;

    py::PyGetSetDef& getSetAt(int32_t i);
    // Replaces the entry of the same name, or appends one.
    void addGetSet(const std::string& name, py::getter get, py::setter set, const std::string& doc,
                   void* closure = nullptr);
    int32_t getSetCount() const { return getSetCount_; }
    py::PyGetSetDef* getSetTable() const { return getSets_; }

protected:
    const char* holderClassName() const override { return "TpiGsProps"; }
    void ensureGetSets();
    int32_t getSetCount_ = 0;
    py::PyGetSetDef* getSets_ = nullptr;
    int32_t getSetCapacity_ = 0;
    std::vector<py::PyGetSetDef*> retiredGetSets_;
};

// Custom exception classes of a module.
class TpiErrors {
public:
    struct Tdefinition {
        std::string name;
        std::string moduleName;
        Tdefinition* parent = nullptr;
        py::PyObject* pyClass = nullptr;
    };
    explicit TpiErrors(TpiModule& owner) : owner_(owner) {}
    Tdefinition& add(const std::string& name, const std::string& moduleName, Tdefinition* parent = nullptr);
    // Makes every class not made yet and stores it in the owner module under its plain name.
    void makeAll();
    void make(Tdefinition& definition);
    // Forgets the classes (their interpreter is gone) and, with all set, the definitions.
    void clear(bool all);
    int32_t count() const { return int32_t(definitions_.size()); }

private:
    TpiModule& owner_;
    std::vector<std::unique_ptr<Tdefinition>> definitions_;
};

class TpiModule : public TpiMethods {
public:
    // Appends itself to the engine's module list (the engine owns it).
    TpiModule(TpiEngine* engine, const std::string& name);
    ~TpiModule() override;

    virtual void initModule();
    virtual void finalizeModule();
    TpiEngine* engine() const override;
    int32_t growthStep() const override { return 100; }
    // Refuses to grow a full table of a live module: Exception "Module-memory limit".
    void addBoundMethod(const std::string& name, const TpiBoundMethod& method, const std::string& doc) override;
    // The same for a plain entry, which Python calls directly (METH_VARARGS), and for one that
    // takes its arguments as an array (METH_FASTCALL).
    void addFunction(const std::string& name, py::PyCFunction cfunc, const std::string& doc);
    void addFunction(const std::string& name, py::PyCFunctionFast cfunc, const std::string& doc);

    const std::string& name() const { return name_; }
    std::string alias;
    std::vector<std::string> docLines;

    // The engine's soft stop: "__main__" and "trevix" get their dictionary back from the snapshot;
    // any other module is removed from the engine.
    void clearModule();
    void createPyModule();
    // Takes a counted reference of obj, unless the caller hands over its own (steal).
    void setModuleObject(py::PyObject* obj, bool steal = false);
    py::PyObject* moduleObject() const { return moduleObject_; }
    // The module dictionary (borrowed), or nullptr.
    py::PyObject* moduleDict() const;
    std::vector<std::string> moduleKeys() const;
    py::PyModuleDef& moduleDef() { return def_; }

    // Types.
    TpiType* findOrAddType(const TpiHostClass& hostClass);
    TpiObject* createObjectOf(const TpiHostClass& hostClass, int32_t tag, py::PyObject* args = nullptr);
    TpiType* findType(const TpiHostClass& hostClass) const;
    int32_t typeCount() const { return int32_t(types_.size()); }
    TpiType* typeAt(int32_t i) const { return types_.at(size_t(i)).get(); }
    bool hasType(const TpiType* type) const;
    void addTypeOnce(std::unique_ptr<TpiType> type);
    void addType(std::unique_ptr<TpiType> type);
    // The type leaves the module and is parked.
    void removeTypeAt(int32_t i);
    std::unique_ptr<TpiType> extractType(TpiType* type);

    void setDoc();
    void makeErrors();
    TpiErrors& errors() { return *errors_; }

    // Variables.
    void setString(const std::string& name, const std::string& text);
    void setHostObject(const std::string& name, TpiObject* host);
    void setVar(const std::string& name, py::PyObject* obj);
    // setVar, then obj's reference is released whatever happened.
    void setVarSteal(const std::string& name, py::PyObject* obj);
    // A new reference or nullptr (no error stays pending); EPiError `Get "<name>" in uninitialized
    // "<module>"` without engine or module object.
    py::PyObject* getVar(const std::string& name);
    py::PyObject* dictItem(const std::string& name) const;
    void deleteVar(const std::string& name);
    void takeSnapshot();
    void restoreSnapshot();
    py::PyObject* snapshot() const { return snapshot_; }

    // Binds the source module's contents into the target: flag 1 or 2 the module itself (under its
    // alias or name), flag 4 its public names (or the names listed: "a as b, c").
    static void importModuleInto(TpiModule& target, TpiModule& source, int32_t flags, const std::string& names);

    // The engine's side of parking.
    void attach(TpiEngine* engine) { engine_ = engine; }
    void detach() { engine_ = nullptr; }
    // Forgets every Python pointer of the module (its interpreter is gone).
    void forgetPython();

protected:
    const char* holderClassName() const override { return "TpiModule"; }
    bool pythonHoldsTable() const override { return initialized() || moduleObject_ != nullptr; }

private:
    // An entry added to the table and, in a live module, to its dictionary at once.
    void addLiveEntry(const std::string& name, void* cfunc, int flags, const std::string& doc);

    TpiEngine* engine_ = nullptr;
    std::string name_;
    py::PyModuleDef def_{};
    py::PyObject* moduleObject_ = nullptr;
    std::vector<std::unique_ptr<TpiType>> types_;
    std::unique_ptr<TpiErrors> errors_;
    py::PyObject* snapshot_ = nullptr;
};

}  // namespace trevix
