// What the scripting tests share: a temporary program folder whose "pythonRoot/" links to the
// system's interpreter as the build does for the program, a user folder for the script output,
// and an engine started on them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "trevix/foundation/vxFpuMode.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/python/vxPyErrors.h"
#include "trevix/scripting/python/vxPyModules.h"
#include "trevix/scripting/python/vxPyStdOut.h"
#include "trevix/scripting/python/vxPyTypes.h"

namespace trevix::testing {

namespace fs = std::filesystem;

inline std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// UTF-16LE bytes of an ASCII text.
inline std::string utf16le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

inline const std::string bom("\xFF\xFE", 2);

class TpyHome : public ::testing::Test {
protected:
    fs::path root;
    TpiEngine* engine = nullptr;

    fs::path programDir() const { return root / "prog"; }
    fs::path pythonRoot() const { return programDir() / "pythonRoot"; }
    fs::path userDir() const { return root / "user"; }
    fs::path outputDir() const { return userDir() / "temp" / "output"; }
    fs::path log(int index) const { return outputDir() / ("pylog" + std::to_string(index) + ".txt"); }

    void SetUp() override {
        char pattern[] = "/tmp/trevix-py-XXXXXX";
        root = ::mkdtemp(pattern);
        fs::create_directories(pythonRoot() / "std");
        fs::create_directories(userDir() / "script" / "pyScript");
        // Python is available again for each test, whatever the one before left.
        pyModuleFinalize();
        pyModuleInitialize();
    }

    void TearDown() override {
        pyModuleFinalize();
        pyModuleInitialize();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The links the build makes beside the program.
    void linkLibrary() {
        fs::create_symlink(TREVIX_PYTHON_LIBRARY, pythonRoot() / pyLibraryName);
    }
    void linkStdLib() {
        fs::create_directory_symlink(TREVIX_PYTHON_STDLIB, pythonRoot() / "std" / "Lib");
        fs::create_directory_symlink(TREVIX_PYTHON_DYNLOAD, pythonRoot() / "std" / "DLLs");
    }

    // The engine singleton on this home's folders, not started.
    TpiEngine& makeEngine() {
        EXPECT_TRUE(pyGetEngine(engine));
        engine->libraryFolder = pythonRoot().string() + "/";
        engine->stdDir = (pythonRoot() / "std").string() + "/";
        engine->specialDir = (pythonRoot() / "special").string() + "/";
        engine->pyScriptDir = (userDir() / "script" / "pyScript").string() + "/";
        engine->outputDir = outputDir().string() + "/";
        return *engine;
    }

    // A started engine on the system's interpreter.
    TpiEngine& startEngine() {
        linkLibrary();
        linkStdLib();
        TpiEngine& e = makeEngine();
        const int32_t result = pyEngineInit(e);
        EXPECT_EQ(result, 0) << pythonFailure();
        return e;
    }

    // Runs source text in "__main__".
    void run(const std::string& source) { engine->runScript({source}); }

    // The value of a variable of "__main__" as text (str of it).
    std::string mainVar(const std::string& name) {
        py::PyObject* value = engine->mainModule()->getVar(name);
        std::string text;
        engine->objectTextUtf8(value, text);
        engine->decRef(value);
        return text;
    }
};

}  // namespace trevix::testing
