// The text-services entry points against a stand-in library, and without one.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

#include "platform/textServices.h"

using namespace platform;

namespace {

// An object that counts its references.
class Tcounted : public TunknownLike {
public:
    uint32_t refs = 1;
    THresult queryInterface(const Tguid&, void** object) override {
        *object = nullptr;
        return eFail;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
};

template <class T>
T& standIn(const char* name) {
    void* handle = dlopen(TEXT_SERVICES_STAND_IN, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr);
    T* p = static_cast<T*>(dlsym(handle, name));
    dlclose(handle);
    return *p;
}

class TextServices : public ::testing::Test {
protected:
    Tcounted a, b, c;
    void TearDown() override { unloadTextServicesApi(); }
    bool load() {
        if (!loadTextServicesLibrary(TEXT_SERVICES_STAND_IN)) return false;
        standIn<int>("standInCalls") = 0;
        standIn<THresult>("standInVersionResult") = sOk;
        return true;
    }
    // Every forwarding entry point takes its missing path: no call, the fixed results, and the
    // references as they were (the shutdown releases the instance itself).
    void expectMissingPaths() {
        TdllVersionInfo v{20, 1, 2, 3, 4};
        EXPECT_EQ(tsDllGetVersion(v), eFail);
        EXPECT_EQ(v.size, 0u);
        EXPECT_EQ(v.major + v.minor + v.build + v.platformId, 0u);
        TunknownLike* instance = &a;
        EXPECT_EQ(tsCreateTextServices(nullptr, &b, instance), eFail);
        EXPECT_EQ(instance, nullptr);
        EXPECT_EQ(tsMathBuildUp(&a, &b, 1), eFail);
        EXPECT_EQ(tsMathTranslate(&a, 2), eFail);
        EXPECT_EQ(tsConvertEquationFromStorage(&a, &b, &c), eFail);
        EXPECT_EQ(a.refs, 1u);
        EXPECT_EQ(b.refs, 1u);
        EXPECT_EQ(c.refs, 1u);
        TunknownLike* held = &c;
        EXPECT_EQ(tsShutdownTextServices(held), sOk);
        EXPECT_EQ(held, nullptr);
        EXPECT_EQ(c.refs, 0u);
        c.refs = 1;
        EXPECT_EQ(textServicesIid(TtextIid::textHost), defaultTextServicesIid(TtextIid::textHost));
    }
};

}  // namespace

TEST_F(TextServices, WithoutTheLibraryNothingIsCalled) {
    EXPECT_FALSE(textServicesLoaded());
    expectMissingPaths();
    ASSERT_TRUE(load());
    unloadTextServicesApi();
    EXPECT_FALSE(textServicesLoaded());
    expectMissingPaths();
    // A folder without the library and no library on the system path: still the missing path.
    EXPECT_FALSE(loadTextServicesApi(::testing::TempDir()));
    expectMissingPaths();
}

// The loader asked the version; S_OK keeps what the library wrote, S_FALSE leaves all zero.
TEST_F(TextServices, VersionRecords) {
    ASSERT_TRUE(load());
    EXPECT_EQ(textServicesVersion().size, 20u);
    EXPECT_EQ(textServicesVersion().build, 9200u);
    TdllVersionInfo v;
    standIn<THresult>("standInVersionResult") = sFalse;
    EXPECT_EQ(tsDllGetVersion(v), sFalse);
    EXPECT_EQ(std::memcmp(&v, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
    standIn<THresult>("standInVersionResult") = sOk;
    EXPECT_EQ(tsDllGetVersion(v), sOk);
    EXPECT_EQ(v.size, 20u);
    EXPECT_EQ(v.major, 6u);
    EXPECT_EQ(v.platformId, 2u);
}

// Calls pass their arguments unchanged and in order, return the library's result, and leave the
// reference counts as they were, also when the export raises.
TEST_F(TextServices, CallsForwardAndKeepReferenceCounts) {
    ASSERT_TRUE(load());
    TunknownLike** last = &standIn<TunknownLike*>("standInLastArgs");
    standIn<TunknownLike*>("standInInstance") = &c;
    TunknownLike* instance = &a;
    EXPECT_EQ(tsCreateTextServices(nullptr, &b, instance), sOk);
    EXPECT_EQ(instance, &c);
    EXPECT_EQ(last[0], nullptr);
    EXPECT_EQ(last[1], &b);

    EXPECT_EQ(tsMathBuildUp(&a, &b, 0x30), 7);
    EXPECT_EQ(last[0], &a);
    EXPECT_EQ(last[1], &b);
    EXPECT_EQ(standIn<uint32_t>("standInLastFlags"), 0x30u);
    EXPECT_EQ(tsMathTranslate(&b, 0x41), 8);
    EXPECT_EQ(last[0], &b);
    EXPECT_EQ(tsConvertEquationFromStorage(&c, &b, &a), 9);
    EXPECT_EQ(last[0], &c);
    EXPECT_EQ(last[2], &a);
    EXPECT_THROW(tsMathBuildUp(&a, &b, 0xDEAD), std::runtime_error);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 1u);
    EXPECT_EQ(c.refs, 1u);

    // With the export bound the shutdown gives the reference up without releasing it.
    EXPECT_EQ(tsShutdownTextServices(instance), sOk);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(last[0], &c);
    EXPECT_EQ(c.refs, 1u);
    EXPECT_EQ(standIn<int>("standInCalls"), 6);
}

// An exported identifier is copied as it stands; the others keep their defaults.
TEST_F(TextServices, IdentifiersComeFromTheLibraryOrTheirDefault) {
    ASSERT_TRUE(load());
    const Tguid& host = textServicesIid(TtextIid::textHost);
    const unsigned char expected[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(std::memcmp(&host, expected, 16), 0);
    const Tguid& strings = textServicesIid(TtextIid::textStrings);
    const Tguid& strings2 = textServicesIid(TtextIid::textStrings2);
    EXPECT_EQ(strings, defaultTextServicesIid(TtextIid::textStrings));
    EXPECT_EQ(strings.data1, 0xC241F5E7u);
    EXPECT_EQ(strings.data2, 0x7206);
    EXPECT_EQ(strings.data4[7], 0xB3);
    EXPECT_EQ(strings2.data4[7], 0xB4);
    EXPECT_EQ(std::memcmp(&strings, &strings2, 15), 0);
}
