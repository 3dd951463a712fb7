#include "trevix/core/vxUiTxtL.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "resourceLimits.h"

namespace trevix {

class UiTexts : public ::testing::Test {
protected:
    std::vector<std::string> messages;
    void load(const std::string& bytes) {
        messages.clear();
        loadUiTextsFrom(bytes, [this](const std::string& m) { messages.push_back(m); });
    }
    void TearDown() override { freeUiTexts(); }
};

TEST_F(UiTexts, EntriesSpanLinesAndLoseOneLineEnd) {
    load("ignored&&&12 Hello\r\n&&&13\n&&&14 two\nlines\r\n");
    EXPECT_EQ(uiText(12), "Hello");
    EXPECT_EQ(uiText(13), "");
    EXPECT_EQ(uiText(14), "two\nlines");
    EXPECT_TRUE(messages.empty());
}

TEST_F(UiTexts, BadIdsAreReportedAndLoadingGoesOn) {
    load("&&&1001 x&&&5 first&&&5 second&&&6 &&&6 later&&&1000 last");
    EXPECT_EQ(messages, (std::vector<std::string>{"disallowed text-id: 1001", "disallowed double-use of text-id: 5"}));
    EXPECT_EQ(uiText(5), "second");
    EXPECT_EQ(uiText(6), "later");  // an empty first text is no double use
    EXPECT_EQ(uiText(1000), "last");
    EXPECT_EQ(uiText(1001), "");
    EXPECT_EQ(uiText(-1), "");
}

TEST_F(UiTexts, MarkerEdgeCases) {
    load("&&&7\r\ntext&&&x ignored&&&8 end&&&");
    EXPECT_EQ(uiText(7), "\ntext");  // the CR is the separator
    EXPECT_EQ(uiText(8), "end");
    load(std::string("&&&1 a&&&2 b") + '\0' + "&&&3 c");
    EXPECT_EQ(uiText(1), "a");
    EXPECT_EQ(uiText(2), "");
    EXPECT_EQ(uiText(3), "");
}

TEST_F(UiTexts, MissingFileGivesAnEmptyTable) {
    loadUiTexts("/nonexistent/ui.txt");
    EXPECT_EQ(uiText(0), "");
    freeUiTexts();
    EXPECT_EQ(uiText(0), "");
}

TEST_F(UiTexts, AFifoIsNotWaitedFor) {
    char folder[] = "/tmp/trevix-ui-XXXXXX";  // the core tests move TMPDIR about
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/ui.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(testing::runsWithinLimits({5, size_t(1) << 30, 10}, [&] {
        loadUiTexts(fifo);
        return uiText(12).empty();
    }));
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

}  // namespace trevix
