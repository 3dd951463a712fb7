#include <gtest/gtest.h>

#include "trevix/foundation/vxActiveX.h"

using namespace trevix;

TEST(ActiveX, ResultCodes) {
    EXPECT_TRUE(hrSucceeded(S_OK));
    EXPECT_TRUE(hrSucceeded(S_FALSE));
    EXPECT_FALSE(hrFailed(S_FALSE));
    EXPECT_TRUE(hrFailed(E_FAIL));

    EXPECT_FALSE(oleCheck(S_OK));
    EXPECT_FALSE(oleCheck(S_FALSE));
    try {
        oleCheck(E_NOINTERFACE);
        FAIL() << "no exception";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.errorCode, E_NOINTERFACE);
        EXPECT_EQ(e.helpContext, 0);
        EXPECT_STREQ(e.what(), "No such interface supported");
    }
    try {
        raiseOleError(static_cast<HRESULT>(0x8000FFFE));
    } catch (const EOleSysError& e) {
        EXPECT_STREQ(e.what(), "OLE error 8000FFFE");
    }
}

namespace {

struct Sink : TStrongInterfacedObj {
    explicit Sink(bool& destroyed) : destroyed_(destroyed) {}
    ~Sink() override { destroyed_ = true; }
    bool& destroyed_;
};

}  // namespace

TEST(ActiveX, StrongObjectLivesUntilItsMakerReleasesIt) {
    bool destroyed = false;
    Sink* sink = new Sink(destroyed);
    EXPECT_EQ(sink->refCount(), 1);
    // Handed out as an interface and given back: still alive.
    sink->addRef();
    sink->release();
    EXPECT_FALSE(destroyed);
    releaseStrong(sink);
    EXPECT_TRUE(destroyed);
    releaseStrong(nullptr);
}
