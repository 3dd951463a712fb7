// Loading a library from an exact path while a library of the same name from another folder is
// loaded, and resolving entries with and without a fallback resolver.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "vorx/geometry/qorDynamicLibraries.h"

using namespace vorx;

namespace {

const std::string probeA = PROBE_A;
const std::string probeB = PROBE_B;

bool loaded(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

int folderOf(TModuleHandle module) {
    auto probe = reinterpret_cast<int (*)()>(getProcAddressWithFallback(module, "probeFolder"));
    return probe ? probe() : 0;
}

}  // namespace

TEST(DynamicLibraries, LoadingFromAnotherFolderLetsGoOfTheHelpersOwnCopyOnly) {
    ASSERT_FALSE(loaded(probeA));
    ASSERT_FALSE(loaded(probeB));
    TModuleHandle b = loadLibraryFresh(probeB);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(folderOf(b), 'B');
    EXPECT_EQ(moduleFileName(b), probeB);
    EXPECT_EQ(loadLibraryFresh(probeB), b);  // the same path keeps the module and holds it twice

    TModuleHandle a = loadLibraryFresh(probeA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(folderOf(a), 'A');
    EXPECT_FALSE(loaded(probeB)) << "both of the helpers' references to B were dropped";

    // A reference that other code holds stays: its module keeps working.
    void* own = dlopen(probeB.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(own, nullptr);
    TModuleHandle elsewhere = nullptr;
    EXPECT_TRUE(moduleLoadedElsewhere(probeA, elsewhere) || moduleLoadedElsewhere(probeB, elsewhere));
    b = loadLibraryFresh(probeB);
    EXPECT_FALSE(loaded(probeA));
    EXPECT_EQ(b, own);
    EXPECT_EQ(folderOf(own), 'B');
    freeLibrary(b);
    EXPECT_TRUE(loaded(probeB));
    EXPECT_EQ(folderOf(own), 'B');
    dlclose(own);
    EXPECT_FALSE(loaded(probeB));

    // Nothing is loaded for an empty path, and nothing compares with it.
    TModuleHandle unchanged = &own;
    EXPECT_FALSE(moduleLoadedElsewhere("", unchanged));
    EXPECT_EQ(unchanged, static_cast<TModuleHandle>(&own));
    EXPECT_EQ(loadLibraryFresh(""), nullptr);
    EXPECT_EQ(moduleFileName(nullptr), "");
}

TEST(DynamicLibraries, ABareFileNameNeverEqualsALoadedPath) {
    TModuleHandle a = loadLibraryFresh(probeA);
    ASSERT_NE(a, nullptr);
    TModuleHandle found = nullptr;
    EXPECT_TRUE(moduleLoadedElsewhere("libtrevixprobe.so", found));
    EXPECT_EQ(found, a);
    EXPECT_FALSE(moduleLoadedElsewhere(probeA, found));
    // Paths compare exactly: another spelling of the same file counts as elsewhere.
    const std::string other = probeA.substr(0, probeA.rfind('/')) + "/./libtrevixprobe.so";
    EXPECT_TRUE(moduleLoadedElsewhere(other, found));
    freeLibraryCompletely(a);
    EXPECT_FALSE(loaded(probeA));
}

TEST(DynamicLibraries, MissingEntriesGoToTheFallbackResolver) {
    TModuleHandle a = loadLibraryFresh(probeA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(getProcAddressWithFallback(a, "noSuchEntry"), nullptr);
    EXPECT_EQ(getProcAddressWithFallback(nullptr, "probeFolder"), nullptr);
    static int asked = 0;
    fallbackEntryResolver() = [](const char* name) -> void* {
        ++asked;
        return std::string(name) == "noSuchEntry" ? reinterpret_cast<void*>(&abort) : nullptr;
    };
    EXPECT_EQ(getProcAddressWithFallback(a, "noSuchEntry"), reinterpret_cast<void*>(&abort));
    EXPECT_NE(getProcAddressWithFallback(a, "probeFolder"), nullptr);
    EXPECT_EQ(asked, 1);
    fallbackEntryResolver() = nullptr;
    freeLibraryCompletely(a);
}

TEST(DynamicLibraries, ClearingTheChosenFolder) {
    TSearchFolder folder{"/opt/gl/", 5, true};
    int32_t index = 3;
    clearChosenLibraryFolder(folder, index);
    EXPECT_EQ(folder.folder, "");
    EXPECT_EQ(folder.useMode, 0);
    EXPECT_FALSE(folder.needsCompiler);
    EXPECT_EQ(index, -1);
}
