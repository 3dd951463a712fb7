#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "vorx/scene/gl/qorGLES.h"

using namespace vorx;
namespace fs = std::filesystem;

namespace {

// The folder of the system's Mesa libraries, found through the dynamic loader.
std::string systemGlesFolder() {
    void* h = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!h) return {};
    link_map* map = nullptr;
    std::string folder;
    if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        folder = fs::path(map->l_name).parent_path().string() + "/";
    dlclose(h);
    return folder;
}

// Library folders made for the test: "good" links both system libraries, "noEgl" only the GL ES
// one, and noSlash names the good folder without its final delimiter.
class GlesSearchList : public ::testing::Test {
protected:
    void SetUp() override {
        setGlesSearchFolder(-1, "", 0);
        system = systemGlesFolder();
        ASSERT_FALSE(system.empty()) << "Mesa's libGLESv2.so.2 is not installed";
        char pattern[] = "/tmp/vorx_gles_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directory(root / "good");
        fs::create_directory(root / "noEgl");
        fs::create_symlink(system + gles2LibraryName, root / "good" / gles2LibraryName);
        fs::create_symlink(system + eglLibraryName, root / "good" / eglLibraryName);
        fs::create_symlink(system + gles2LibraryName, root / "noEgl" / gles2LibraryName);
        good = (root / "good").string() + "/";
        noEgl = (root / "noEgl").string() + "/";
        noSlash = (root / "good").string();
    }
    void TearDown() override {
        setGlesSearchFolder(-1, "", 0);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string system, good, noEgl, noSlash;
    fs::path root;
};

TEST_F(GlesSearchList, GrowsOnDemandToAtMost101Entries) {
    const auto& list = glesLibraries().glesSearchFolders;
    EXPECT_FALSE(loadGlesLibraries());  // an empty list loads nothing
    setGlesSearchFolder(0, good, 0);
    EXPECT_EQ(list.size(), 20u);
    setGlesSearchFolder(19, good, 0);
    EXPECT_EQ(list.size(), 20u);
    setGlesSearchFolder(20, good, 0);
    EXPECT_EQ(list.size(), 40u);
    setGlesSearchFolder(95, good, 5);
    EXPECT_EQ(list.size(), 101u);
    EXPECT_TRUE(list[95].needsCompiler);
    EXPECT_FALSE(list[20].needsCompiler);
    setGlesSearchFolder(101, "ignored/", 1);
    EXPECT_EQ(list.size(), 101u);
    EXPECT_FALSE(ensureSearchFolderIndex(101));
    EXPECT_FALSE(ensureSearchFolderIndex(-1));
    setGlesSearchFolder(-7, "", 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(GlesSearchList, LoadsFromTheFirstFolderWhereBothLibrariesLoad) {
    TGlesLibraries& libs = glesLibraries();
    setGlesSearchFolder(0, noSlash, 1);  // "…/goodlibGLESv2.so.2" does not exist
    setGlesSearchFolder(1, noEgl, 2);    // GL ES loads, EGL does not: the entry is skipped
    setGlesSearchFolder(2, good, 6);     // wants the shader compiler too, which fails quietly
    ASSERT_TRUE(loadGlesLibraries());
    EXPECT_EQ(libs.glesCurrentIndex, 2);
    EXPECT_EQ(libs.glesCurrentFolder.folder, good);
    EXPECT_EQ(libs.glesCurrentFolder.useMode, 6);
    EXPECT_EQ(libs.compilerLibrary, nullptr);
    EXPECT_TRUE(glesLibrariesLoaded());
    EXPECT_NE(gles().glGetString, nullptr);
    EXPECT_NE(gles().glViewport, nullptr);
    EXPECT_NE(egl().eglGetProcAddress, nullptr);
    EXPECT_NE(egl().eglGetPlatformDisplay, nullptr);
    EXPECT_NE(egl().eglCreatePbufferSurface, nullptr);
    // Extensions are not exported by the GL ES library; EGL gives them although it loads second.
    ASSERT_EQ(dlsym(libs.gles2Library, "glMapBufferOES"), nullptr);
    EXPECT_NE(gles().glMapBufferOES, nullptr);
    EXPECT_NE(gles().glEGLImageTargetTexture2DOES, nullptr);

    // Loaded already: nothing changes, even when the list does.
    void* gles2 = libs.gles2Library;
    setGlesSearchFolder(0, good, 3);
    EXPECT_TRUE(loadGlesLibraries());
    EXPECT_EQ(libs.gles2Library, gles2);
    EXPECT_EQ(libs.glesCurrentIndex, 2);

    // Setting the current entry forgets which folder is current; the libraries stay.
    setGlesSearchFolder(2, good, 4);
    EXPECT_EQ(libs.glesCurrentIndex, -1);
    EXPECT_TRUE(glesLibrariesLoaded());
}

TEST_F(GlesSearchList, AFolderWithoutEglLeavesNothingLoaded) {
    setGlesSearchFolder(0, noEgl, 0);
    EXPECT_FALSE(loadGlesLibraries());
    EXPECT_EQ(glesLibraries().gles2Library, nullptr);
    EXPECT_EQ(glesLibraries().eglLibrary, nullptr);
    EXPECT_EQ(gles().glGetString, nullptr);
    EXPECT_EQ(glesLibraries().glesCurrentIndex, -1);
}

TEST_F(GlesSearchList, ARetryPastTheLastWorkingFolderGivesFalse) {
    TGlesLibraries& libs = glesLibraries();
    setGlesSearchFolder(0, good, 0);
    ASSERT_TRUE(loadGlesLibraries());
    // What a window does when the display cannot be had from the loaded libraries.
    libs.glesSearchStart = libs.glesCurrentIndex + 1;
    unloadGlesLibraries();
    EXPECT_EQ(egl().eglGetProcAddress, nullptr);
    EXPECT_EQ(gles().glViewport, nullptr);
    EXPECT_FALSE(loadGlesLibraries());
    EXPECT_EQ(libs.glesCurrentIndex, -1);
    EXPECT_TRUE(libs.glesCurrentFolder.folder.empty());

    // Refilling the list starts from entry 0 again.
    setGlesSearchFolder(1, good, 7);
    EXPECT_TRUE(loadGlesLibraries());
    EXPECT_EQ(libs.glesCurrentIndex, 0);
}

TEST_F(GlesSearchList, UnloadingKeepsWhatOtherCodeLoaded) {
    // The test's own reference to the system library stays valid across the module's load and unload.
    void* own = dlopen((system + gles2LibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(own, nullptr);
    setGlesSearchFolder(0, good, 0);
    ASSERT_TRUE(loadGlesLibraries());
    setGlesSearchFolder(-1, "", 0);
    EXPECT_FALSE(glesLibrariesLoaded());
    EXPECT_NE(dlsym(own, "glGetString"), nullptr);
    dlclose(own);
}

TEST(GlesLoaderHelpers, FindEntryPointFallsBackToEglGetProcAddress) {
    setGlesSearchFolder(-1, "", 0);
    EXPECT_EQ(loadDynLibrary(""), nullptr);
    EXPECT_EQ(findEntryPoint(nullptr, "glViewport"), nullptr);  // no fallback resolved
    static int asked = 0;
    egl().eglGetProcAddress = [](const char* name) -> __eglMustCastToProperFunctionPointerType {
        ++asked;
        return std::string(name) == "glSpecial" ? reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&abort)
                                                : nullptr;
    };
    EXPECT_EQ(findEntryPoint(nullptr, "glSpecial"), reinterpret_cast<void*>(&abort));
    EXPECT_EQ(findEntryPoint(nullptr, "glOther"), nullptr);
    EXPECT_EQ(asked, 2);
    egl() = {};
}

}  // namespace
