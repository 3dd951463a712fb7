// Callback thunks: a plain function pointer that reaches an object's method.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/thunks.h"

namespace {

struct TcallbackOwner {
    int64_t base = 0;
    int64_t calls = 0;
};

int64_t sumOfTwo(TcallbackOwner* o, int64_t a, int64_t b) {
    ++o->calls;
    return o->base + a * 10 + b;
}

int64_t sumOfThree(TcallbackOwner* o, int64_t a, int64_t b, int64_t c) {
    ++o->calls;
    return o->base + a * 100 + b * 10 + c;
}

// The permissions of the mapping that holds the address, as /proc/self/maps gives them.
std::string permissionsAt(const void* address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto at = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char perms[8] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &from, &to, perms) == 3 && at >= from && at < to) return perms;
    }
    return {};
}

}  // namespace

// Thunks of two and three arguments reach their own object, whichever convention is asked for.
TEST(Thunks, ThunksReachTheirObject) {
    TcallbackOwner first{1000}, second{5000};
    auto* two = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(
        platform::makeMethodThunk(&first, reinterpret_cast<void*>(&sumOfTwo), 2, false));
    auto* three = reinterpret_cast<int64_t (*)(int64_t, int64_t, int64_t)>(platform::makeMethodThunkFrom(
        {reinterpret_cast<void*>(&sumOfThree), &second}, 3, true));
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(two(4, 2), 1042);
    EXPECT_EQ(three(1, 2, 3), 5123);
    EXPECT_EQ(two(0, 7), 1007);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 1);
}

// Their code is never in a page that can be written and run at once.
TEST(Thunks, ThunkCodeIsNeverWritableAndExecutable) {
    TcallbackOwner o;
    void* code = platform::makeMethodThunk(&o, reinterpret_cast<void*>(&sumOfTwo), 2, true);
    ASSERT_NE(code, nullptr);
    const std::string perms = permissionsAt(code);
    ASSERT_FALSE(perms.empty());
    EXPECT_FALSE(perms.find('w') != std::string::npos && perms.find('x') != std::string::npos) << perms;
}

TEST(Thunks, ArgumentCountsOutsideTheRangeGiveNone) {
    TcallbackOwner o;
    const int before = platform::thunkCount();
    EXPECT_EQ(platform::makeMethodThunk(&o, reinterpret_cast<void*>(&sumOfTwo), -1, false), nullptr);
    EXPECT_EQ(platform::makeMethodThunk(&o, reinterpret_cast<void*>(&sumOfTwo), platform::maxThunkArguments + 1, false),
              nullptr);
    EXPECT_EQ(platform::makeMethodThunk(&o, nullptr, 2, false), nullptr);
    EXPECT_EQ(platform::thunkCount(), before);
}
