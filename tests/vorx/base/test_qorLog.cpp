#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorMessaging.h"
#include "vorx/base/qorModule.h"

using namespace vorx;

namespace {

// Each test starts with the module as freshly loaded and leaves it so.
class Log : public ::testing::Test {
protected:
    void SetUp() override { moduleFinalize(); }
    void TearDown() override { moduleFinalize(); }

    static std::string text(TMemoryStream& s) { return std::string(reinterpret_cast<char*>(s.memory()), s.size()); }
};

struct Listener {
    std::vector<std::string> heard;
    void onWarning(TObject* sender, const std::string& category, const std::string& message) {
        EXPECT_EQ(sender, applicationProperties(false));
        heard.push_back(category + "|" + message);
    }
    void fail(TObject*, const std::string&, const std::string&) { throw Exception("listener failed"); }
};

// A stream that refuses every write once it is broken.
class BreakableStream : public TMemoryStream {
public:
    bool broken = false;
    int64_t write(const void* buffer, int64_t count) override {
        return broken ? 0 : TMemoryStream::write(buffer, count);
    }
};

}  // namespace

TEST_F(Log, WarningsReachListenersWhetherOrNotTheLogIsOn) {
    EXPECT_EQ(applicationProperties(false), nullptr);
    Listener a, b;
    applicationProperties()->onWarning.add(warningEvent<&Listener::fail>(&a));
    applicationProperties()->onWarning.add(warningEvent<&Listener::onWarning>(&a));
    applicationProperties()->onWarning.add(warningEvent<&Listener::onWarning>(&b));
    EXPECT_FALSE(isLogEnabled());
    writelnLog("Loading", "nothing written");
    writelnWarning("X3d", "m1");
    EXPECT_EQ(a.heard, std::vector<std::string>{"X3d|m1"});

    // A log stream that fails does not keep the warning from its listeners.
    BreakableStream stream;
    startLog(&stream);
    EXPECT_TRUE(isLogEnabled());
    stream.broken = true;
    EXPECT_THROW(writelnLog("a", "b"), EWriteError);
    writelnWarningDefault("m2");
    EXPECT_EQ(b.heard, (std::vector<std::string>{"X3d|m1", "qor|m2"}));
}

TEST_F(Log, WarningCreatesTheApplicationProperties) {
    EXPECT_EQ(applicationProperties(false), nullptr);
    writelnWarningFormat("Texture", "%s missing", {"a.png"});
    EXPECT_NE(applicationProperties(false), nullptr);
}

TEST_F(Log, EntriesOnAStream) {
    TMemoryStream stream;
    startLog(&stream, ltNone);
    EXPECT_TRUE(isLogEnabled());
    writelnLog("Loading", "m");
    writelnLogFormat("Scene", "%d shapes", {3});
    writelnWarning("c", "w");
    writelnLogMultiline("c", "  x\n");
    const std::regex expected(
        " Time: \\d{4}-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n"
        "Loading: m\r\nScene: 3 shapes\r\nWarning: c: w\r\n"
        "-------------------- c begin\r\nx\r\n-------------------- c end\r\n");
    EXPECT_TRUE(std::regex_match(text(stream), expected)) << text(stream);

    // A second start keeps the stream and changes the prefix only.
    TMemoryStream other;
    startLog(&other, ltTime);
    writelnLog("qor-ish");
    EXPECT_EQ(other.size(), 0);
    EXPECT_TRUE(std::regex_search(text(stream), std::regex("\r\n\\d\\d:\\d\\d:\\d\\d> qor: qor-ish\r\n$")));
    startLog(nullptr, ltDateTime);
    writelnLogMultiline("c", "y");
    EXPECT_TRUE(std::regex_search(text(stream),
                                  std::regex("\r\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d> \r\n"
                                             "-------------------- c begin\r\ny\r\n")));
}

TEST_F(Log, WithoutAStreamTheLogStaysOffWithAWarning) {
    Listener l;
    applicationProperties()->onWarning.add(warningEvent<&Listener::onWarning>(&l));
    startLog();
    EXPECT_FALSE(isLogEnabled());
    EXPECT_EQ(l.heard, std::vector<std::string>{"Log|FileCreateError: "});
}

namespace {

std::string order;
void openA() { order += "a"; }
void openB() { order += "b"; }
struct ObjectHandlers : TObject {
    void x(TObject*) { order += "X"; }
    void y(TObject*) { order += "Y"; }
};
void removeAll() { applicationProperties()->onGLContextClose.clear(); }

}  // namespace

TEST_F(Log, ContextEventsRunInTheirOrder) {
    TqorApplicationProperties* p = applicationProperties();
    ObjectHandlers h;
    p->onGLContextOpen.add(&openA);
    p->onGLContextOpen.add(&openB);
    p->onGLContextOpenObject.add(notifyEvent<&ObjectHandlers::x>(&h));
    p->onGLContextOpenObject.add(notifyEvent<&ObjectHandlers::y>(&h));
    p->onGLContextClose.add(&openA);
    p->onGLContextClose.add(&openB);
    p->onGLContextCloseObject.add(notifyEvent<&ObjectHandlers::x>(&h));
    p->onGLContextCloseObject.add(notifyEvent<&ObjectHandlers::y>(&h));
    order.clear();
    p->_glContextOpen();
    EXPECT_TRUE(p->isGLContextOpen);
    p->_glContextClose();
    EXPECT_FALSE(p->isGLContextOpen);
    EXPECT_EQ(order, "abXYYXba");
    p->_glContextEarlyOpen();
    EXPECT_TRUE(p->isGLContextOpen);

    // A handler that empties its list makes the next fetch fail.
    p->onGLContextClose.clear();
    p->onGLContextClose.add(&openA);
    p->onGLContextClose.add(&removeAll);
    EXPECT_THROW(p->_glContextClose(), EListError);
}

TEST_F(Log, UnhandledMessagesBecomeWarnings) {
    Listener l;
    applicationProperties()->onWarning.add(warningEvent<&Listener::onWarning>(&l));
    TMessaging& m = messaging();
    applicationProperties()->onUpdate.add(notifyEvent<&TMessaging::update>(&m));
    std::vector<std::string> handled;
    m.onReceive.push_back([&](const TqorStringList& parts) {
        if (parts.strings(0) != "ping") return false;
        handled.push_back(parts.strings(1));
        return true;
    });
    m._received(
        "ping\x01"
        "1");
    m._received(
        "other\x01"
        "2");
    applicationProperties()->_update();
    EXPECT_EQ(handled, std::vector<std::string>{"1"});
    EXPECT_EQ(l.heard, std::vector<std::string>{"JNI|Unhandled msg:\r\nother\r\n2\r\n"});
    // Going, the channel leaves the update list.
    moduleFinalize();
}
