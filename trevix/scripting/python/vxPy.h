// The embedded Python interpreter.
//
// One engine exists per process, made on first use. It loads the interpreter library at run time
// from the program's "pythonRoot/" folder, binds the entry points the bridge uses by name, checks
// the standard library, starts the interpreter with a search path of three folders, sends the
// interpreter's output to the script output log, creates the modules the program registered, and
// stops or unloads the interpreter again. Only the GUI thread may use it, and every run of Python
// code uses the floating-point mode 0x123F (53-bit precision, round to nearest, all exceptions
// masked).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "trevix/scripting/python/vxPyApi.h"
#include "trevix/scripting/python/vxPyModules.h"
#include "trevix/scripting/types/vxCaDlg.h"

namespace trevix {

class TpiHostClass;
class TpiObject;
class TpiStdOut;
class TpiTraceback;
class TpiType;
struct TtextViewParams;

// The file name of the interpreter library inside the library folder.
inline constexpr const char* pyLibraryName = "libpython3.11.so.1.0";
// The module API version handed to PyModule_Create2.
inline constexpr int32_t pyModuleApiVersion = 1013;
// The floating-point mode of every run.
inline constexpr uint16_t pyFpuMode = 0x123F;

class TpiEngine {
public:
    TpiEngine();
    virtual ~TpiEngine();
    TpiEngine(const TpiEngine&) = delete;
    TpiEngine& operator=(const TpiEngine&) = delete;

    // Bit 0 debug, 1 interactive, 2 no site, 3 optimize, 4 verbose, 5 frozen, 6 ignore environment;
    // written into the interpreter's flags at the start, which adds 0x44.
    uint8_t flagBits() const { return flagBits_; }
    // Accepted only while the interpreter is not initialised.
    void setFlagBits(uint8_t bits);

    py::TpiApi api;
    const py::TpiApi& py() const { return api; }

    // Folders, each ending in "/": the standard library (also the Python home), the special folder
    // and the user's script folder; the script output folder (empty: no output log).
    std::string stdDir;
    std::string specialDir;
    std::string pyScriptDir;
    std::string outputDir;
    // The folder that holds the library, and its handle (nullptr while not loaded).
    std::string libraryFolder;
    std::string libraryName = pyLibraryName;
    void* library = nullptr;

    // ---- modules (in creation order, owned)
    std::vector<std::unique_ptr<TpiModule>> modules;
    TpiModule* findModule(const std::string& name) const;
    TpiModule* addModule(const std::string& name);
    TpiModule* findOrAddModule(const std::string& name);
    TpiModule* mainModule() { return findOrAddModule("__main__"); }
    TpiModule* trevixModule() { return findOrAddModule("trevix"); }
    void removeModuleAt(int32_t i);
    void removeModule(TpiModule* module);
    // The trevix module's type for a host class, or nullptr; a new host object of it.
    TpiType* trevixType(const TpiHostClass& hostClass);
    TpiObject* createTrevixObject(const TpiHostClass& hostClass, int32_t tag, py::PyObject* args = nullptr);
    py::PyObject* importModuleFromPython(const std::string& name);
    py::PyObject* importModuleLevel(const std::string& name, py::PyObject* globals, int32_t level);
    // A module object of sys.modules (borrowed), or nullptr.
    py::PyObject* sysModuleObject(const std::string& name) const;
    py::PyObject* createModuleObject(py::PyModuleDef& def);

    // The trevix module's quantity type (cleared with the trevix module).
    TpiType* quantityType = nullptr;
    // Host objects the module's constants keep from one start to the next.
    std::array<TpiObject*, 19> cachedObjects{};

    // ---- state
    TpiStdOut* stdOut = nullptr;  // counted reference
    std::unique_ptr<TpiTraceback> traceback;
    bool running = false;
    int32_t startCounter = 0;
    bool finalising = false;
    // Set while a client (the formula plots) holds the engine for a series of calls.
    bool holder = false;
    bool inCall() const { return inCall_.load(); }
    // Setting the flag also resets the interrupt state.
    void setInCall(bool on);
    // 0 none, 2 requested, 1 delivered.
    uint8_t interruptState() const { return interruptState_.load(); }
    std::atomic<uint8_t>& interruptStateRef() { return interruptState_; }
    // The cancel window of every run; a client that needs none leaves onCancel unset.
    TcaDlgCfg cancelCfg;

    // ---- reference counts and singletons (vxPyConvert.cpp)
    void incRef(py::PyObject* obj) const;
    void decRef(py::PyObject* obj) const;
    void decRefHost(TpiObject* host) const;
    py::PyObject* none() const;
    py::PyObject* notImplemented() const;
    py::PyObject* boolObject(bool flag) const;

    // ---- type tests
    bool isInstance(py::PyObject* obj, py::PyTypeObject* type) const;
    bool isLong(py::PyObject* obj) const;
    bool isLongExact(py::PyObject* obj) const;
    bool isFloatExact(py::PyObject* obj) const;
    bool isUnicode(py::PyObject* obj) const;
    bool isUnicodeOrBytes(py::PyObject* obj) const;
    bool isTuple(py::PyObject* obj) const;
    bool isDict(py::PyObject* obj) const;
    bool isModule(py::PyObject* obj) const;

    // ---- numbers
    bool floatAsDouble(py::PyObject* obj, double& x) const;
    bool numberAsExtended(py::PyObject* obj, long double& x) const;
    long double cleanFloat(double x) const;
    bool parseDouble(py::PyObject* args, const char* format, long double& x) const;
    bool asInt32(py::PyObject* obj, int32_t& n, bool keepError = false) const;
    bool asByte(py::PyObject* obj, uint8_t& b, bool keepError = false) const;
    py::PyObject* floatFromExtended(long double x, bool strict) const;
    py::PyObject* intFromExtended(long double x, bool strict) const;

    // ---- texts
    bool unicodeToWide(py::PyObject* obj, std::u16string& text) const;
    bool unicodeToUtf16Array(py::PyObject* obj, std::u16string& chars) const;
    bool unicodeToUtf8(py::PyObject* obj, std::string& text) const;
    void objectText(py::PyObject* obj, std::u16string& text) const;
    void objectTextUtf8(py::PyObject* obj, std::string& text) const;
    py::PyObject* textToPython(const std::string& text) const;
    py::PyObject* wideToPython(const std::u16string& text) const;
    bool stringAttrSetter(py::PyObject* value, const std::string& name, std::u16string& text) const;
    bool boolAttrSetter(py::PyObject* value, bool& flag) const;

    // ---- tuples, lists, dictionaries, colours
    py::Py_ssize_t tupleSize(py::PyObject* obj) const;
    bool isNonEmptyTuple(py::PyObject* obj) const;
    bool singleItem(py::PyObject* args, py::PyObject*& item) const;
    py::PyObject* makeTuple(py::PyObject* const* items, int32_t count) const;
    py::PyObject* makeStringList(const std::string* texts, int32_t count) const;
    bool isNonEmptyDict(py::PyObject* obj) const;
    bool colorFromPython(py::PyObject* obj, uint32_t& color) const;

    // ---- errors (vxPyErrors.cpp)
    void checkPyError();
    // PyErr_Print, except for SystemExit, which it would answer by ending the process.
    void printPendingError();
    [[noreturn]] void raiseError();
    void printErrorIfAny();
    void clearErrorIfAny();
    bool isArithmeticErrorPending() const;
    py::PyObject* setTypeError(const std::string& text) const;
    py::PyObject* setRequired(const std::string& what) const;
    py::PyObject* setRequiredArgs(int32_t n) const;
    py::PyObject* setRequiredNumber() const;
    py::PyObject* setRequiredCompatibleQ() const;
    py::PyObject* setRequiredLabel() const;
    py::PyObject* setVersionLimit(const std::string& text) const;
    py::PyObject* setWrongArgs(const std::string& text) const;
    py::PyObject* setNoResult(const std::string& text) const;
    py::PyObject* setAttributeError(const std::string& text) const;
    // Sets a Python error of the class with the text; gives nullptr for the caller to return.
    py::PyObject* setError(py::PyObject* exception, const std::string& text) const;

    // A program exception caught in a C entry point: kept (the first one of a call), and the
    // interpreter's call ends with a Python error that scripts' "except Exception" does not take.
    // On another thread (a script's own) it stays that thread's Python error only.
    void keepHostException(std::exception_ptr e) noexcept;
    // The kept exception, taken out (nullptr when none).
    std::exception_ptr takeHostException() noexcept;

    // ---- runs (vxPyScript.cpp)
    void runScript(const std::vector<std::string>& lines);
    py::PyObject* runCode(const std::string& text, int start);
    py::PyObject* callObject(py::PyObject* callable, py::PyObject* args);

    // ---- the output log (vxPyStdOut.cpp)
    void setLogSuppressed(bool flag);
    void resetLog();
    void showLog(TtextViewParams& settings);
    // The collected output as one closed file; "" when nothing was collected.
    std::string takeLogFile();

private:
    friend int32_t pyEngineInit(TpiEngine& engine);
    friend void pyStop(TpiEngine& engine, int32_t depth);
    friend void pyRedirectStdOut(TpiEngine& engine);
    uint8_t flagBits_ = 0;
    std::atomic<bool> inCall_{false};
    std::atomic<uint8_t> interruptState_{0};
    std::exception_ptr hostException_;
    py::PyObject* hostErrorClass_ = nullptr;
};

// ---- the engine singleton

// False (and nullptr) while Python is unavailable; otherwise the engine, made on first use with
// its folders from the system object.
bool pyGetEngine(TpiEngine*& engine);
// The engine for an entry from Python: main thread only; raises Exception "Missing engine"
// without one and "Uninitialized engine" while its interpreter is neither initialised nor
// finalising.
TpiEngine& pyEngine();
bool pyEngineAlive();
void pyFreeEngine();
// The singleton without the thread check, for what any thread may do: write to the output log
// (a script's own threads print too) and ask for a stop.
TpiEngine* pyEngineOfAnyThread();

// Load, bind and start: 0, or -2 unavailable or library not loaded, -1 binding or starting
// raised, -3 standard library incomplete, -4 another engine is the singleton.
int32_t pyEngineInit(TpiEngine& engine);
// Depth 0 soft (the namespaces are restored), 1 finalise, 2 finalise and unload.
void pyStop(TpiEngine& engine, int32_t depth);
bool pyIsInitialized(const TpiEngine& engine);
bool pyDllLoaded(const TpiEngine& engine);
int32_t pyApiVersion();
// The standard library folder "<std>Lib/" holds what the interpreter needs to start; the first
// missing part becomes the failure text.
bool pyCheckStdLib(const TpiEngine& engine);
// Sends sys.stdout and sys.stderr to the output log (a later start only clears its suppress
// switch).
void pyRedirectStdOut(TpiEngine& engine);

// Returns on the main thread; elsewhere shows "Multithread access to Trevix denied" and ends the
// program with exit code 0.
void pyMainThreadOnly();
uint16_t pyFpuEnter();
void pyFpuLeave(uint16_t word);
// The cancel window's action (any thread): asks the running call to stop with KeyboardInterrupt;
// only the first request of a call acts.
void pyRequestInterrupt();

// Module state.
bool pythonAvailable();
const std::string& pythonFailure();
// Records a failure text; Python stays unavailable until the program ends.
void pySetFailure(const std::string& text);
// Modules and types that outlive an engine, reused by a later one.
std::vector<std::unique_ptr<TpiModule>>& pyParkedModules();
std::vector<std::unique_ptr<TpiType>>& pyParkedTypes();
// The module's end (frees the engine and everything parked) and a fresh start of its state.
void pyModuleFinalize();
void pyModuleInitialize();

// UTF-8 to UTF-16.
std::u16string utf8ToU16(const std::string& text);

// Shows "Scriptrunner inactive." with the failure text while Python is unavailable.
void showRunnerInactive();

// Runs the body of a C entry point. A program exception does not cross the interpreter: the
// engine keeps it, a Python error ends the interpreter's call, and the run raises it again after.
void pyKeepHostException(std::exception_ptr e) noexcept;
template <class R, class F>
R pyEntry(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        pyKeepHostException(std::current_exception());
        return failure;
    }
}

// The control word is 0x123F while the object lives.
class TpyFpuScope {
public:
    TpyFpuScope() : previous_(pyFpuEnter()) {}
    ~TpyFpuScope() { pyFpuLeave(previous_); }
    TpyFpuScope(const TpyFpuScope&) = delete;
    TpyFpuScope& operator=(const TpyFpuScope&) = delete;

private:
    uint16_t previous_;
};

}  // namespace trevix
