// The rich-edit binding's load states and version, and the reference counting of the host and
// services adapters, against the text-services stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "standIn.h"
#include "trevix/mathlib/vxMsftedit.h"
#include "trevix/mathlib/vxTextServ.h"

using namespace trevix;
using trevix::testing::standIn;
using trevix::testing::standInFolder;

namespace {

class Binding : public ::testing::Test {
protected:
    void TearDown() override { unloadTextServices(); }
};

std::string tempFolder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / (name + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A host that counts how often it is freed.
struct TcountingHost : TTextHostImpl {
    explicit TcountingHost(int& freed) : freed(freed) {}
    ~TcountingHost() override { ++freed; }
    int& freed;
};

}  // namespace

TEST_F(Binding, LoadStatesFollowTheFolder) {
    const std::string junk = tempFolder("trevixJunkRichEdit") + "/";
    std::ofstream(junk + "libriched20.so") << "not a library";
    const std::string bare = standInFolder().substr(0, standInFolder().size() - 1);
    struct Tcase {
        std::string folder;
        uint8_t state;
        bool loaded;
    };
    // No system library here: every state below 4 ends without a library.
    const Tcase cases[] = {
        {"", tsNoFolder, false},
        {"/no/such/folder/", tsFolderNotFound, false},
        {bare, tsLibraryNotFound, false},  // the file name is glued to the folder's last name
        {junk, tsLibraryFailed, false},
        {standInFolder(), tsFromFolder, true},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(loadTextServices(c.folder), c.loaded);
        EXPECT_EQ(textServicesLoaded(), c.loaded);
        EXPECT_EQ(textServicesLoadState(), c.state);
        EXPECT_EQ(canConvertEquationFromStorage(), c.loaded);
        EXPECT_EQ(textServicesVersionText(), c.loaded ? "6.2.9200" : "");
        TunknownLike* instance = reinterpret_cast<TunknownLike*>(1);
        if (!c.loaded) {
            EXPECT_EQ(createTextServices(nullptr, nullptr, instance), platform::eFail);
            EXPECT_EQ(instance, nullptr);
            EXPECT_EQ(mathBuildUp(nullptr, nullptr, 0x104), platform::eFail);
            EXPECT_EQ(convertEquationFromStorage(nullptr, nullptr, nullptr), platform::eFail);
        }
    }
    unloadTextServices();
    EXPECT_FALSE(textServicesLoaded());
    EXPECT_EQ(textServicesVersionText(), "");
    EXPECT_EQ(textServicesLoadState(), tsNoFolder);
}

TEST_F(Binding, HostAdapterAnswersOnlyForTheHost) {
    ASSERT_TRUE(loadTextServices(standInFolder()));
    int freed = 0;
    platform::ITextHost2* adapter = nullptr;
    wrapTextHost(new TcountingHost(freed), adapter);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(adapter->queryInterface(platform::textServicesIid(platform::TtextIid::textServices), &object),
              platform::eNoInterface);
    EXPECT_EQ(object, nullptr);
    // The library's own identifier of the host (the stand-in exports a different one).
    EXPECT_EQ(adapter->queryInterface(platform::textServicesIid(platform::TtextIid::textHost), &object),
              platform::sOk);
    EXPECT_EQ(object, adapter);
    auto* second = static_cast<platform::ITextHost2*>(object);
    EXPECT_EQ(adapter->queryInterface(platform::defaultTextServicesIid(platform::TtextIid::textHost), &object),
              platform::eNoInterface);
    EXPECT_EQ(TiTextHostRec::addRefOf(nullptr), static_cast<uint32_t>(-1));
    EXPECT_EQ(TiTextHostRec::releaseOf(nullptr), 0u);
    EXPECT_EQ(TiTextHostRec::queryInterfaceOf(nullptr, platform::Tguid{}, &object), platform::eNoInterface);

    // The services still hold a reference when the painter detaches: the host goes now, and the
    // last release frees only the adapter.
    detachTextHost(adapter);
    EXPECT_EQ(adapter, nullptr);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(second->release(), 0u);
    EXPECT_EQ(freed, 1);
}

TEST_F(Binding, HostBaseAnswers) {
    TTextHostImpl host;
    platform::TwinRect r{1, 2, 3, 4};
    EXPECT_EQ(host.TxGetViewInset(&r), platform::sOk);
    EXPECT_EQ(r.right, 0);
    int32_t v = 7;
    EXPECT_EQ(host.TxGetAcceleratorPos(&v), platform::sOk);
    EXPECT_EQ(v, -1);
    uint32_t bits = 5;
    EXPECT_EQ(host.TxGetPropertyBits(0xFFFF, &bits), platform::sOk);
    EXPECT_EQ(bits, 5u);
    EXPECT_EQ(host.TxNotify(0x400, nullptr), platform::sFalse);
    EXPECT_EQ(host.TxActivate(&v), platform::eFail);
    EXPECT_EQ(host.TxGetCharFormat(nullptr), platform::eNotImpl);
    EXPECT_EQ(host.TxGetDC(), nullptr);
    EXPECT_EQ(host.TxGetSysColor(5), 0xFFFFFFu);
}

// Services of the stand-in made for a counting host, their services interface wrapped.
struct TwrappedServices {
    int freed = 0;
    platform::ITextHost2* host = nullptr;
    TunknownLike* unknown = nullptr;
    platform::ITextServices2* wrapped = nullptr;  // the stand-in's own interface
    platform::ITextServices2* services = nullptr;  // the adapter

    void make() {
        ASSERT_TRUE(loadTextServices(standInFolder()));
        standIn<TunknownLike*>("standInInstance") = nullptr;
        wrapTextHost(new TcountingHost(freed), host);
        ASSERT_EQ(createTextServices(nullptr, host, unknown), platform::sOk);
        ASSERT_NE(unknown, nullptr);
        void* object = nullptr;
        ASSERT_EQ(unknown->queryInterface(platform::textServicesIid(platform::TtextIid::textServices2), &object),
                  platform::sOk);
        wrapped = services = static_cast<platform::ITextServices2*>(object);
        wrapTextServices(services);
    }
};

// The services adapter's count follows the wrapped object's; when the wrapped object's count
// reaches 0 first, the adapter goes with it.
TEST_F(Binding, ServicesAdapterGoesWithTheWrappedObject) {
    TwrappedServices w;
    ASSERT_NO_FATAL_FAILURE(w.make());
    EXPECT_EQ(standIn<int>("standInServicesAlive"), 1);
    EXPECT_NE(w.services, w.wrapped);

    // Asking the adapter gives the wrapped object's own interface.
    void* doc = nullptr;
    ASSERT_EQ(w.services->queryInterface(platform::textServicesIid(platform::TtextIid::textDocument2), &doc),
              platform::sOk);
    static_cast<platform::ITextDocument2*>(doc)->release();

    EXPECT_EQ(w.services->addRef(), 2u);
    EXPECT_EQ(w.services->release(), 1u);
    // The instance's own reference goes through the shutdown; the wrapped count is then the
    // adapter's one, and its release takes the object and the adapter.
    ASSERT_EQ(shutdownTextServices(w.unknown), platform::sOk);
    EXPECT_EQ(standIn<int>("standInServicesAlive"), 1);
    EXPECT_EQ(TiTextServicesRec::addRefOf(nullptr), static_cast<uint32_t>(-1));
    EXPECT_EQ(TiTextServicesRec::releaseOf(nullptr), 0u);
    w.services->release();
    EXPECT_EQ(standIn<int>("standInServicesAlive"), 0);
    detachTextHost(w.host);
    EXPECT_EQ(w.freed, 1);
}

// A wrapped object that drops to 0 while the adapter still counts 2: the adapter goes too.
TEST_F(Binding, ServicesAdapterReleaseAtWrappedZero) {
    TwrappedServices w;
    ASSERT_NO_FATAL_FAILURE(w.make());
    EXPECT_EQ(w.services->addRef(), 2u);  // the wrapped object now counts 3
    // The library lets go of two references of its own.
    w.wrapped->release();
    w.wrapped->release();
    EXPECT_EQ(w.services->release(), 1u);
    EXPECT_EQ(standIn<int>("standInServicesAlive"), 0);
    detachTextHost(w.host);
    EXPECT_EQ(w.freed, 1);
}
