// The engine: loading, binding and checking the interpreter from "pythonRoot/", starting it again,
// stopping it at each depth, and the records the bridge shares with the library.
#include <thread>

#include "scriptingTestSupport.h"
#include "trevix/scripting/python/vxPyScript.h"
#include "expectRaises.h"

namespace trevix::testing {
namespace {

// What a pythonRoot holds for one row of the table.
struct TrootCase {
    const char* name;
    void (*build)(const fs::path& pythonRoot);
    int32_t result;
    // The failure text the row records, made from the root (empty: none).
    std::string (*failure)(const fs::path& pythonRoot);
};

void linkStd(const fs::path& pythonRoot) {
    fs::create_directory_symlink(TREVIX_PYTHON_STDLIB, pythonRoot / "std" / "Lib");
    fs::create_directory_symlink(TREVIX_PYTHON_DYNLOAD, pythonRoot / "std" / "DLLs");
}

void linkLibrary(const fs::path& pythonRoot) { fs::create_symlink(TREVIX_PYTHON_LIBRARY, pythonRoot / pyLibraryName); }

// A standard library of links to the system's, without abc.py.
void stdWithoutAbc(const fs::path& pythonRoot) {
    const fs::path lib = pythonRoot / "std" / "Lib";
    fs::create_directories(lib);
    for (const auto& entry : fs::directory_iterator(TREVIX_PYTHON_STDLIB))
        if (entry.path().filename() != "abc.py") fs::create_symlink(entry.path(), lib / entry.path().filename());
    fs::create_directory_symlink(TREVIX_PYTHON_DYNLOAD, pythonRoot / "std" / "DLLs");
}

const TrootCase rootCases[] = {
    {"LibraryMissing", [](const fs::path& r) { linkStd(r); }, -2,
     [](const fs::path& r) { return (r / pyLibraryName).string() + " missing"; }},
    {"LibraryThatDoesNotLoad",
     [](const fs::path& r) {
         linkStd(r);
         std::ofstream(r / pyLibraryName) << "not a library";
     },
     -2, [](const fs::path& r) { return (r / pyLibraryName).string() + ": file too short"; }},
    {"LibraryWithoutTheEntries",
     [](const fs::path& r) {
         linkStd(r);
         fs::copy_file(TREVIX_PYTHON_STUB, r / pyLibraryName);
     },
     -1, [](const fs::path&) { return std::string("2: dll without Py_DebugFlag"); }},
    {"StandardLibraryWithoutAbc",
     [](const fs::path& r) {
         linkLibrary(r);
         stdWithoutAbc(r);
     },
     -3, [](const fs::path& r) { return (r / "std" / "Lib").string() + "/abc.py missing"; }},
    {"CompiledAbcWithoutItsSource",
     [](const fs::path& r) {
         linkLibrary(r);
         stdWithoutAbc(r);
         fs::copy_file(fs::path(TREVIX_PYTHON_STDLIB) / "__pycache__" / "abc.cpython-311.pyc",
                       r / "std" / "Lib" / "abc.pyc");
     },
     0, [](const fs::path&) { return std::string(); }},
    {"StandardLibraryMissing", [](const fs::path& r) { linkLibrary(r); }, -3,
     [](const fs::path& r) { return (r / "std" / "Lib").string() + "/ missing"; }},
};

class EngineRoots : public TpyHome, public ::testing::WithParamInterface<TrootCase> {};

TEST_P(EngineRoots, StartGivesTheResultAndFailureTextOfTheRoot) {
    const TrootCase& c = GetParam();
    c.build(pythonRoot());
    TpiEngine& e = makeEngine();
    EXPECT_EQ(pyEngineInit(e), c.result);
    EXPECT_EQ(pythonFailure(), c.failure(pythonRoot()));
    EXPECT_EQ(pythonAvailable(), c.result == 0);
    EXPECT_EQ(pyDllLoaded(e), c.result == 0);
    if (c.result != 0) {
        // Unavailable until the program ends: a repaired root changes nothing.
        fs::remove_all(pythonRoot());
        fs::create_directories(pythonRoot() / "std");
        testing::linkLibrary(pythonRoot());
        linkStd(pythonRoot());
        EXPECT_EQ(pyEngineInit(e), -2);
        EXPECT_EQ(pythonFailure(), c.failure(pythonRoot()));
        TpiEngine* again = nullptr;
        EXPECT_FALSE(pyGetEngine(again));
        EXPECT_EQ(again, nullptr);
    } else {
        run("import os, abc\nok = abc.ABC is not None");
        EXPECT_EQ(mainVar("ok"), "True");
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, EngineRoots, ::testing::ValuesIn(rootCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TpyHome, StartingAgainCountsOnceMoreAndMakesNoModuleTwice) {
    TpiEngine& e = startEngine();
    EXPECT_EQ(e.startCounter, 1);
    EXPECT_TRUE(e.running);
    TpiModule* main = e.mainModule();
    py::PyObject* mainObject = main->moduleObject();
    const size_t moduleCount = e.modules.size();
    ASSERT_EQ(pyEngineInit(e), 0);
    EXPECT_EQ(e.startCounter, 2);
    EXPECT_EQ(e.modules.size(), moduleCount);
    EXPECT_EQ(e.mainModule(), main);
    EXPECT_EQ(main->moduleObject(), mainObject);
    // The interpreter runs with the flags of the start: no site, environment ignored.
    run("import sys\nflags = (sys.flags.no_site, sys.flags.ignore_environment)");
    EXPECT_EQ(mainVar("flags"), "(1, 1)");
    EXPECT_EQ(e.flagBits() & 0x44, 0x44);
}

TEST_F(TpyHome, AfterUnloadingAStartReusesTheParkedModulesAndTypes) {
    TpiEngine& e = startEngine();
    TpiModule* trevix = e.trevixModule();
    TpiType* wm = trevix->findOrAddType(hostClassOf<TpiWm>());
    ASSERT_TRUE(wm->built());
    TpiModule::importModuleInto(*e.mainModule(), *trevix, 5, "");
    run("w = wm('first')");
    pyStop(e, 2);
    EXPECT_FALSE(pyDllLoaded(e));
    EXPECT_FALSE(pyIsInitialized(e));
    EXPECT_TRUE(e.modules.empty());
    EXPECT_FALSE(wm->built());
    EXPECT_EQ(currentFpuMode() & ~fpuReservedBits, 0x0332);  // the program's standard word

    ASSERT_EQ(pyEngineInit(e), 0) << pythonFailure();
    EXPECT_EQ(e.startCounter, 2);
    EXPECT_EQ(e.trevixModule(), trevix);
    EXPECT_EQ(trevix->findOrAddType(hostClassOf<TpiWm>()), wm);
    EXPECT_TRUE(wm->built());
    run("import trevix\nw = trevix.ewm('second')\nname = type(w).__name__");
    EXPECT_EQ(mainVar("name"), "Twm");
    TpiWm* host = nullptr;
    py::PyObject* w = e.mainModule()->getVar("w");
    ASSERT_TRUE(wmOf(w, host));
    EXPECT_EQ(host->kind, 2);
    EXPECT_EQ(host->text, u"second");
    e.decRef(w);
}

TEST_F(TpyHome, AFinalisingStopKeepsTheLibraryAndTheNextStartBuildsTheTypesAgain) {
    TpiEngine& e = startEngine();
    TpiType* wm = e.trevixModule()->findOrAddType(hostClassOf<TpiWm>());
    pyStop(e, 1);
    EXPECT_TRUE(pyDllLoaded(e));
    EXPECT_FALSE(pyIsInitialized(e));
    EXPECT_EQ(e.stdOut, nullptr);
    ASSERT_EQ(pyEngineInit(e), 0);
    EXPECT_EQ(e.trevixModule()->findOrAddType(hostClassOf<TpiWm>()), wm);
    run("from trevix import iwm\nx = iwm('again')\nname = type(x).__name__");
    EXPECT_EQ(mainVar("name"), "Twm");
}

// The records the bridge fills have the layout the library reads.
TEST_F(TpyHome, TheRecordsMatchTheLibrary) {
    TpiEngine& e = startEngine();
    EXPECT_STREQ(e.api.PyLong_Type->tp_name, "int");
    EXPECT_EQ(e.api.PyFloat_Type->tp_basicsize, 24);
    EXPECT_EQ(e.api.PyTuple_Type->tp_itemsize, 8);
    EXPECT_NE(e.api.PyType_Type->tp_flags & (1UL << 31), 0u);  // a type subclass
    TpiType* out = e.mainModule()->findType(hostClassOf<TpiStdOut>());
    ASSERT_NE(out, nullptr);
    run("import sys\nt = type(sys.stdout)\nfacts = (t.__name__, t.__doc__, t.__basicsize__, sys.stdout.encoding, "
        "sys.stdout.closed, sys.stdout.writable(), repr(sys.stdout))");
    EXPECT_EQ(mainVar("facts"), "('TStdOut', 'StdOut type', " +
                                    std::to_string(sizeof(py::PyObject) + sizeof(TpiStdOut)) +
                                    ", 'utf_16_le', False, True, 'StdOut')");
}

TEST_F(TpyHome, OtherThreadsAreRefused) {
    startEngine();
    EXPECT_EXIT(
        {
            std::thread other([] { pyEngine(); });
            other.join();
        },
        ::testing::ExitedWithCode(0), "Multithread access to Trevix denied");
}

TEST_F(TpyHome, WithoutASingletonOrInterpreterTheGuardedAccessorRaises) {
    expectRaises<TvxException>([&] { pyEngine(); }, "Missing engine");
    makeEngine();
    expectRaises<TvxException>([&] { pyEngine(); }, "Uninitialized engine");
}

}  // namespace
}  // namespace trevix::testing
