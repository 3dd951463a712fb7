#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/appMutex.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's life; an empty value unsets it.
class TenvScope {
public:
    TenvScope(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
    }
    ~TenvScope() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

struct TuserFolders {
    fs::path top = fs::temp_directory_path() / ("appMutex-" + std::to_string(::getpid()));
    TuserFolders() { fs::create_directories(top); }
    ~TuserFolders() { fs::remove_all(top); }
};

// The lock lives with the user: the runtime folder, else the user's cache folder; two users
// (two user folders) never share one.
TEST(AppMutex, LockFolderIsTheUsers) {
    TuserFolders f;
    fs::create_directories(f.top / "run");
    {
        TenvScope run("XDG_RUNTIME_DIR", (f.top / "run").string());
        EXPECT_EQ(TappMutex::lockFolder(), (f.top / "run").string() + "/");
    }
    TenvScope run("XDG_RUNTIME_DIR", "");
    TenvScope cache("XDG_CACHE_HOME", "");
    TenvScope home("HOME", (f.top / "home").string());
    fs::create_directories(f.top / "home");
    EXPECT_EQ(TappMutex::lockFolder(), (f.top / "home" / ".cache").string() + "/");
    EXPECT_TRUE(fs::is_directory(f.top / "home" / ".cache"));
}

// A second start finds the lock taken and knocks; the holder takes the knock. Another user
// folder has a lock of its own.
TEST(AppMutex, SecondStartKnocksOnTheHolder) {
    TuserFolders f;
    fs::create_directories(f.top / "a");
    fs::create_directories(f.top / "b");
    TenvScope run("XDG_RUNTIME_DIR", (f.top / "a").string());
    TappMutex holder;
    ASSERT_TRUE(holder.acquire("appMutex_test"));
    ASSERT_GE(holder.listenForKnocks(), 0);
    EXPECT_FALSE(holder.takeKnock());

    TappMutex second;
    EXPECT_FALSE(second.acquire("appMutex_test"));
    EXPECT_TRUE(TappMutex::knock("appMutex_test"));
    EXPECT_TRUE(holder.takeKnock());
    EXPECT_FALSE(holder.takeKnock());
    {
        TenvScope other("XDG_RUNTIME_DIR", (f.top / "b").string());
        TappMutex otherUser;
        EXPECT_TRUE(otherUser.acquire("appMutex_test"));
    }
    holder.close();
    EXPECT_FALSE(TappMutex::knock("appMutex_test"));
    EXPECT_TRUE(second.acquire("appMutex_test"));
}

}  // namespace
}  // namespace platform
