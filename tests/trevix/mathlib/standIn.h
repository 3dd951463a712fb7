// The text-services stand-in of the platform tests, placed in a folder of conversion utilities,
// and its steering variables.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "trevix/mathlib/vxMsftedit.h"
#include "trevix/mathlib/vxRtfPaint.h"

namespace trevix::testing {

// A folder (ending with its delimiter) whose rich-edit library is the stand-in.
inline std::string standInFolder() {
    static const std::string folder = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("trevixStandIn" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::error_code ec;
        std::filesystem::remove(dir / "libriched20.so", ec);
        std::filesystem::create_symlink(TEXT_SERVICES_STAND_IN, dir / "libriched20.so");
        return dir.string() + "/";
    }();
    return folder;
}

// A variable of the loaded stand-in.
template <class T>
T& standIn(const char* name) {
    void* handle = dlopen(TEXT_SERVICES_STAND_IN, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) throw std::runtime_error("stand-in not loaded");
    T* p = static_cast<T*>(dlsym(handle, name));
    dlclose(handle);
    if (!p) throw std::runtime_error(name);
    return *p;
}

// The math library loaded from the stand-in's folder for each test, the stand-in holding a
// document and no instance of its own; the painter and the library are freed after it.
class TstandInMathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadMathLibrary(standInFolder()));
        standIn<platform::TunknownLike*>("standInInstance") = nullptr;
        standIn<int>("standInNoDocument") = 0;
    }
    void TearDown() override {
        freeSharedPainter();
        unloadTextServices();
    }
};

}  // namespace trevix::testing
