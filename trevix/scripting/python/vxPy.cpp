#include "trevix/scripting/python/vxPy.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxNumUtil.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/scripting/python/vxPyErrors.h"
#include "trevix/scripting/python/vxPyStdOut.h"
#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix {

namespace {

struct TpyState {
    bool available = true;
    std::string failure;
    std::unique_ptr<TpiEngine> engine;
    // What the cancel window's thread reads: the singleton while it exists.
    std::atomic<TpiEngine*> engineForInterrupt{nullptr};
    // The interpreter keeps pointers to these for its lifetime.
    std::wstring programName;
    std::wstring home;
    std::wstring path;
    std::vector<std::unique_ptr<TpiModule>> parkedModules;
    std::vector<std::unique_ptr<TpiType>> parkedTypes;
    // The thread that started the interpreter, which runs every script.
    pthread_t interpreterThread{};
    bool hasInterpreterThread = false;
    // SIGINT was ignored when the interpreter started; ignored again once it has finished.
    bool interruptWasIgnored = false;
};

// Never destroyed: an interpreter may still point into it while the process ends.
TpyState& state() {
    static TpyState* s = new TpyState;
    return *s;
}

std::wstring toWide(const std::string& utf8) {
    std::wstring out;
    const std::u16string units = unicodeCharsToWide(utf8ToUnicodeChars(utf8));
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        out.push_back(wchar_t(c));
    }
    return out;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string programPath() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string("trevix");
}

int32_t pyLoadDll(TpiEngine& engine) {
    if (engine.library) return 0;
    const std::string path = engine.libraryFolder + engine.libraryName;
    if (!fileExists(path)) {
        pySetFailure(path + " missing");
        return -2;
    }
    // Global symbols: the extension modules of the standard library resolve the interpreter's
    // functions from the process. The library stays mapped after an unload: a thread that a script
    // started can still be leaving the interpreter's code after its join returned, and would run
    // into unmapped memory; a later start finds the same library and initialises it again.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle) {
        const char* reason = dlerror();
        pySetFailure(reason ? reason : path);
        return -2;
    }
    engine.library = handle;
    return 0;
}

int32_t pyBindApi(TpiEngine& engine) {
    if (engine.api.Py_IsInitialized) return 0;
    try {
        const std::string missing = py::bindPyApi(engine.library, engine.api);
        if (!missing.empty()) {
            engine.api = {};  // nothing stays half bound
            const int32_t code = ENOENT;  // the entry is not there
            const std::string text = std::to_string(code) + ": dll without " + missing;
            pySetFailure(text);
            throw EDLLImportError(text, code, missing);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

void pyUnloadDll(TpiEngine& engine) {
    if (engine.library) {
        try {
            dlclose(engine.library);
        } catch (...) {
        }
    }
    engine.library = nullptr;
    engine.api = {};
}

void pySetPath(TpiEngine& engine) {
    const std::string text = engine.stdDir + "DLLs:" + engine.stdDir + "Lib:" + engine.specialDir + "DLLs:" +
        engine.specialDir + "Lib:" + engine.pyScriptDir + "DLLs:" + engine.pyScriptDir + "Lib";
    state().path = toWide(text);
    engine.api.Py_SetPath(state().path.c_str());
}

void pyDetachStdin(TpiEngine& engine) {
    const py::TpiApi& api = engine.api;
    py::PyObject* in = api.PySys_GetObject("stdin");
    if (in && in != api.none()) api.PySys_SetObject("stdin", api.none());
}

// Interpreters of a finalised engine are gone: every parked type and module forgets what it knew
// of them, so a later interpreter builds them afresh.
void forgetFinalisedInterpreter() {
    for (auto& type : state().parkedTypes) type->markNotBuilt();
    for (auto& module : state().parkedModules) module->forgetPython();
}

int32_t pyStart(TpiEngine& engine) {
    TpyState& s = state();
    if (s.engine && s.engine.get() != &engine) return -4;
    if (!pyCheckStdLib(engine)) return -3;
    const uint16_t saved = pyFpuEnter();
    int32_t result = 0;
    const py::TpiApi& api = engine.api;
    try {
        // A running interpreter is started once only: a second start creates what is missing.
        if (!api.Py_IsInitialized()) {
            s.programName = toWide(programPath());
            api.Py_SetProgramName(s.programName.c_str());
            s.home = toWide(withoutTrailingSlash(engine.stdDir));
            api.Py_SetPythonHome(s.home.c_str());
            engine.setFlagBits(uint8_t(engine.flagBits() | 0x44));
            int* const flags[7] = {api.Py_DebugFlag,   api.Py_InteractiveFlag, api.Py_NoSiteFlag,
                                   api.Py_OptimizeFlag, api.Py_VerboseFlag,     api.Py_FrozenFlag,
                                   api.Py_IgnoreEnvironmentFlag};
            for (int i = 0; i < 7; ++i) *flags[i] = (engine.flagBits() >> i) & 1;
            pySetPath(engine);
            // The cancel window's interrupt arrives as SIGINT, which the interpreter's handler turns
            // into KeyboardInterrupt; the interpreter installs it only over the default disposition,
            // which a program started in the background (SIGINT ignored) does not have.
            struct sigaction interrupt {};
            s.interruptWasIgnored = false;
            if (sigaction(SIGINT, nullptr, &interrupt) == 0 && interrupt.sa_handler == SIG_IGN) {
                interrupt.sa_handler = SIG_DFL;
                sigaction(SIGINT, &interrupt, nullptr);
                s.interruptWasIgnored = true;
            }
            api.Py_Initialize();
        }
        if (!api.Py_IsInitialized()) throw TvxException("Py_Initialize failed");
        s.interpreterThread = pthread_self();
        s.hasInterpreterThread = true;
        pyRedirectStdOut(engine);
        pyDetachStdin(engine);
        for (size_t i = 0; i < engine.modules.size(); ++i)
            if (!engine.modules[i]->moduleObject()) engine.modules[i]->initModule();
    } catch (...) {
        result = -1;
    }
    pyFpuLeave(saved);
    return result;
}

}  // namespace

// ---- the engine ---------------------------------------------------------------------------------

TpiEngine::TpiEngine() = default;

TpiEngine::~TpiEngine() {
    pyStop(*this, 2);
    modules.clear();
    for (TpiObject*& cached : cachedObjects) releaseHostObject(cached);
}

void TpiEngine::setFlagBits(uint8_t bits) {
    if (!pyIsInitialized(*this)) flagBits_ = bits;
}

void TpiEngine::setInCall(bool on) {
    if (on) interruptState_.store(0);
    inCall_.store(on);
}

void TpiEngine::keepHostException(std::exception_ptr e) noexcept {
    if (!hostException_ && isMainThread()) hostException_ = e;
    if (!pyIsInitialized(*this)) return;
    std::string text = "program exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        text = x.what();
    } catch (...) {
    }
    if (!hostErrorClass_) {
        // Made from BaseException, so that a script's "except Exception" lets it pass.
        hostErrorClass_ = api.PyErr_NewException("trevix.ProgramError", *api.PyExc_BaseException, nullptr);
    }
    api.PyErr_SetString(hostErrorClass_ ? hostErrorClass_ : *api.PyExc_SystemError, text.c_str());
}

std::exception_ptr TpiEngine::takeHostException() noexcept {
    std::exception_ptr e = hostException_;
    hostException_ = nullptr;
    return e;
}

void pyKeepHostException(std::exception_ptr e) noexcept {
    if (TpiEngine* engine = state().engineForInterrupt.load()) engine->keepHostException(e);
}

// ---- the singleton ------------------------------------------------------------------------------

bool pyGetEngine(TpiEngine*& engine) {
    TpyState& s = state();
    if (!s.available) {
        engine = nullptr;
        return false;
    }
    if (!s.engine) {
        s.engine = std::make_unique<TpiEngine>();
        if (vx) {
            s.engine->libraryFolder = vx->pythonRootDir();
            s.engine->stdDir = vx->pythonStdDir();
            s.engine->specialDir = vx->pythonSpecialDir();
            s.engine->pyScriptDir = vx->pyScriptDir();
            s.engine->outputDir = vx->outputDir();
        }
        s.engineForInterrupt.store(s.engine.get());
    }
    engine = s.engine.get();
    return true;
}

TpiEngine& pyEngine() {
    pyMainThreadOnly();
    TpiEngine* engine = state().engine.get();
    if (!engine) throw TvxException("Missing engine");
    if (!pyIsInitialized(*engine) && !engine->finalising) throw TvxException("Uninitialized engine");
    return *engine;
}

TpiEngine* pyEngineOfAnyThread() { return state().engineForInterrupt.load(); }

bool pyEngineAlive() {
    TpiEngine* engine = state().engine.get();
    return engine && (pyIsInitialized(*engine) || engine->finalising);
}

void pyFreeEngine() {
    TpyState& s = state();
    if (!s.engine) return;
    // Stopped while it is still the singleton: entries that run while the interpreter finalises
    // find it.
    pyStop(*s.engine, 2);
    s.engineForInterrupt.store(nullptr);
    s.engine.reset();
}

int32_t pyEngineInit(TpiEngine& engine) {
    engine.running = false;
    TpyState& s = state();
    if (!s.available) return -2;
    if (s.engine && s.engine.get() != &engine) return -4;
    int32_t result = pyLoadDll(engine);
    if (result < 0) return result;
    result = pyBindApi(engine);
    if (result < 0) {
        pyUnloadDll(engine);
        return result;
    }
    engine.traceback = std::make_unique<TpiTraceback>(engine, 1000);
    result = pyStart(engine);
    if (result < 0) {
        // An interpreter that came up before the failure ends before its library goes.
        if (engine.api.Py_IsInitialized && engine.api.Py_IsInitialized()) pyStop(engine, 1);
        engine.traceback.reset();
        pyUnloadDll(engine);
        return result;
    }
    engine.running = true;
    incCounterWrap(engine.startCounter);
    return 0;
}

void pyStop(TpiEngine& engine, int32_t depth) {
    engine.running = false;
    if (depth <= 0) {
        if (pyIsInitialized(engine)) {
            TpyFpuScope fpu;
            for (size_t i = engine.modules.size(); i-- > 0;)
                if (i < engine.modules.size()) engine.modules[i]->clearModule();
            engine.traceback.reset();
        }
    } else {
        if (pyIsInitialized(engine)) {
            TpyFpuScope fpu;
            if (engine.stdOut) engine.stdOut->startOtherFileNext();
            for (size_t i = 0; i < engine.modules.size(); ++i) engine.modules[i]->finalizeModule();
            engine.finalising = true;
            try {
                engine.api.Py_Finalize();
            } catch (...) {
            }
            engine.finalising = false;
            // The interpreter leaves SIGINT at its default, which would end the program.
            if (state().interruptWasIgnored) {
                struct sigaction ignored {};
                ignored.sa_handler = SIG_IGN;
                sigaction(SIGINT, &ignored, nullptr);
                state().interruptWasIgnored = false;
            }
        }
        while (!engine.modules.empty()) engine.removeModuleAt(0);
        TpiObject* out = engine.stdOut;
        engine.stdOut = nullptr;
        releaseHostObject(out);
        engine.traceback.reset();
        engine.hostErrorClass_ = nullptr;
        engine.quantityType = nullptr;
        forgetFinalisedInterpreter();
        if (depth >= 2) pyUnloadDll(engine);
    }
    defaultFpuControlWord();
}

bool pyIsInitialized(const TpiEngine& engine) {
    return engine.api.Py_IsInitialized && engine.api.Py_IsInitialized() != 0;
}

bool pyDllLoaded(const TpiEngine& engine) { return engine.library != nullptr; }

int32_t pyApiVersion() { return pyModuleApiVersion; }

bool pyCheckStdLib(const TpiEngine& engine) {
    auto present = [](const std::string& base) { return fileExists(base + ".py") || fileExists(base + ".pyc"); };
    const std::string lib = engine.stdDir + "Lib/";
    if (!directoryExists(lib)) {
        pySetFailure(lib + " missing");
        return false;
    }
    for (const char* name : {"os", "stat", "genericpath", "ntpath", "abc", "io"}) {
        if (!present(lib + name)) {
            pySetFailure(lib + name + ".py missing");
            return false;
        }
    }
    const std::string encodings = lib + "encodings/";
    if (!directoryExists(encodings)) {
        pySetFailure(encodings + " missing");
        return false;
    }
    for (const char* name : {"utf_8", "latin_1"}) {
        if (!present(encodings + name)) {
            pySetFailure(encodings + name + ".py missing");
            return false;
        }
    }
    return true;
}

void pyRedirectStdOut(TpiEngine& engine) {
    if (engine.outputDir.empty()) return;
    if (engine.stdOut) {
        engine.stdOut->suppress = false;
        return;
    }
    TpiType* type = engine.mainModule()->findOrAddType(hostClassOf<TpiStdOut>());
    TpiObject* host = type ? type->createObject(TpiStdOut::creationTag) : nullptr;
    auto* out = dynamic_cast<TpiStdOut*>(host);
    if (!out) {
        releaseHostObject(host);
        return;
    }
    out->outputFolder = engine.outputDir;
    engine.stdOut = out;
    engine.api.PySys_SetObject("stdout", pyObjectOf(out));
    engine.api.PySys_SetObject("stderr", pyObjectOf(out));
}

// ---- threads, floating point, interrupts ----------------------------------------------------------

void pyMainThreadOnly() {
    if (isMainThread()) return;
    // Another thread may touch neither the interpreter nor the toolkit: the text goes to the
    // standard error stream and the program ends.
    std::fputs("Multithread access to Trevix denied\n", stderr);
    std::fflush(stderr);
    std::_Exit(0);
}

uint16_t pyFpuEnter() { return swapFpuMode(pyFpuMode); }

void pyFpuLeave(uint16_t word) { restoreFpuMode(word); }

void pyRequestInterrupt() {
    TpiEngine* engine = state().engineForInterrupt.load();
    if (!engine || !engine->inCall()) return;
    uint8_t none = 0;
    if (!engine->interruptStateRef().compare_exchange_strong(none, 2)) return;
    // The interpreter notices a request from another thread only through a signal to its own
    // thread (neither a pending call nor its interrupt function wakes its loop then): SIGINT
    // makes the running script raise KeyboardInterrupt.
    if (state().hasInterpreterThread) pthread_kill(state().interpreterThread, SIGINT);
}

// ---- module state ---------------------------------------------------------------------------------

bool pythonAvailable() { return state().available; }

const std::string& pythonFailure() { return state().failure; }

void pySetFailure(const std::string& text) {
    state().failure = text;
    state().available = false;
}

std::vector<std::unique_ptr<TpiModule>>& pyParkedModules() { return state().parkedModules; }

std::vector<std::unique_ptr<TpiType>>& pyParkedTypes() { return state().parkedTypes; }

void pyModuleFinalize() {
    TpyState& s = state();
    pyFreeEngine();
    s.parkedTypes.clear();
    s.parkedModules.clear();
    s.failure.clear();
    s.programName.clear();
    s.home.clear();
}

void pyModuleInitialize() {
    TpyState& s = state();
    s.available = true;
    s.failure.clear();
}

void showRunnerInactive() {
    if (pythonAvailable()) return;
    std::string text = "Scriptrunner inactive.";
    if (!pythonFailure().empty()) text += "\r\n" + pythonFailure();
    if (vx) vx->frame().showInformation(text);
}

namespace {

// The system object frees the engine when it stops.
const bool engineReleaseInstalled = [] {
    TvxAppFrame::pythonRelease = [] { pyFreeEngine(); };
    return true;
}();

}  // namespace

}  // namespace trevix
