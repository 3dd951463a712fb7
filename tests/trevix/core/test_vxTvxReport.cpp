#include "coreTestSupport.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix::testing {

using TvxReport = TcoreHome;

TEST_F(TvxReport, RecentMessagesKeepTheLast31AndGoToTheLogInOrder) {
    Tvx& tvx = startTvx();
    for (int i = 0; i < 40; ++i) tvx.addMessage("m" + std::to_string(i), "v");
    delete vx;
    vx = nullptr;
    std::string expected = powerOffLogLine + "EndLog:";
    for (int i = 9; i < 40; ++i) expected += "\r\nm" + std::to_string(i) + ": v";
    expected += "\r\n";
    EXPECT_EQ(readBytes(userDir() + "log.dat"), expected);
}

TEST_F(TvxReport, FileErrorRecordsShowsAndRaisesNewRaise) {
    Tvx& tvx = startTvx();
    try {
        tvx.reportError(0x32, " fileError ", "x");
        FAIL() << "no exception";
    } catch (const TvxException& e) {
        const auto& list = *tvx.recentMessages();
        ASSERT_EQ(e.recentIndex, static_cast<int32_t>(list.size()) - 1);
        EXPECT_EQ(list[static_cast<size_t>(e.recentIndex)]->name, "newRaise");
        EXPECT_EQ(list[static_cast<size_t>(e.recentIndex)]->value, "");
        EXPECT_EQ(list[static_cast<size_t>(e.recentIndex) - 1]->name, " fileError ");
        EXPECT_EQ(list[static_cast<size_t>(e.recentIndex) - 1]->value, "x");
        EXPECT_STREQ(e.what(), "");
    }
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "x");
}

TEST_F(TvxReport, StopBitHaltsWhileStartingAndTerminatesWhileRunning) {
    Tvx& tvx = startTvx();
    tvx.reportError(0x50, "", "bye");
    EXPECT_EQ(frame.events.back(), "terminate");
    tvx.running = false;
    EXPECT_THROW(tvx.reportError(0x50, "", "bye"), THalt);
    EXPECT_EQ(frame.boxes.size(), 2u);
}

TEST_F(TvxReport, RaisingHelpersRecordTheirEntries) {
    Tvx& tvx = startTvx();
    try {
        tvx.raiseMissingFileNamed("/x/y.fc");
    } catch (const TvxEMissingFile& e) {
        const auto& t = *(*tvx.recentMessages())[static_cast<size_t>(e.recentIndex)];
        EXPECT_EQ(t.name, "missing file");
        EXPECT_EQ(t.value, "/x/y.fc");
        EXPECT_EQ(t.kind, "str");
    }
    EXPECT_THROW(tvx.raiseMissingDocFile(), TvxEMissingFocFile);
    // The file module's hooks end here too.
    EXPECT_THROW(TvxFile::openRead(userDir() + "nothing.dat"), TvxEMissingFile);
    EXPECT_EQ(tvx.recentMessages()->back()->value, userDir() + "nothing.dat");
}

TEST_F(TvxReport, ExceptionRecordIsWrittenWithLengthsAndEndMark) {
    Tvx& tvx = startTvx();
    try {
        throw std::runtime_error("boom");
    } catch (...) {
        tvx.reportError(0x08, "ctx", "");
    }
    delete vx;
    vx = nullptr;
    const std::string log = readBytes(userDir() + "log.dat");
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(log.substr(powerOffLogLine.size(), 9), int32Bytes(3) + "ctx\r\n");
    EXPECT_NE(log.find("std::runtime_error:\nboom."), std::string::npos);
    const std::string end = int32Bytes(14) + "EndOfException\r\n";
    const size_t at = log.find(end);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.substr(at + end.size()), "EndLog:\r\n");
}

TEST(TvxVersion, TextsAndNumbers) {
    EXPECT_EQ(Tvx::programVersionText(), "3.12.4.0");
    EXPECT_EQ(Tvx::majorVersion(), 3);
    EXPECT_FLOAT_EQ(Tvx::programVersion(), 3.0124f);
    // The fourth digit rounds up to ten: it becomes 0 and the third grows.
    EXPECT_EQ(Tvx::versionTextOf(3.01296f), "3.13.0.0");
}

}  // namespace trevix::testing
