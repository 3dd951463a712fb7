#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxPower.h"
#include "trevix/core/vxTvx.h"

#include "trevix/core/coreTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace trevix {
namespace {

using testing::THalt;

class TrecordingPower : public TpowerManager {
public:
    explicit TrecordingPower(std::vector<bool>& calls) : calls_(calls) {}
    void keepAwake(bool on) override { calls_.push_back(on); }

private:
    std::vector<bool>& calls_;
};

class TvxPowerTest : public testing::TcoreHome {
protected:
    std::vector<bool> awakeCalls;
    std::unique_ptr<TfocRowsFile> index;
    std::string indexPath;

    Tvx& startWithIndex() {
        Tvx& tvx = startTvx();
        tvx.powerManager = std::make_unique<TrecordingPower>(awakeCalls);
        std::filesystem::create_directories(tvx.libFocsDir());
        indexPath = tvx.libFocsDir() + "fcs.vx";
        index = std::make_unique<TfocRowsFile>(TvxFileOpen::createFile, indexPath);
        index->openIndex(true);
        tvx.docsIndex = index.get();
        testing::writeBytes(tvx.timeLineDir() + "doc.fc.1", "saved step");
        return tvx;
    }
    void TearDown() override {
        if (vx) vx->docsIndex = nullptr;
        index.reset();
        testing::TcoreHome::TearDown();
    }

public:
    // Another program writes the index while this one sleeps.
    void touchIndex() {
        std::ofstream out(indexPath, std::ios::binary | std::ios::app);
        out << "changed";
    }
    // Another program puts a new index in place of the old one.
    void replaceIndex() {
        testing::writeBytes(indexPath + ".new", testing::readBytes(indexPath));
        std::filesystem::rename(indexPath + ".new", indexPath);
    }
};

TEST_F(TvxPowerTest, BusyCounterAsksOnceAndReleasesAtTheLastEnd) {
    Tvx& tvx = startWithIndex();
    tvx.endBusy();  // no matching begin
    EXPECT_EQ(tvx.busyCount, 0);
    EXPECT_TRUE(awakeCalls.empty());
    tvx.beginBusy();
    tvx.beginBusy();
    EXPECT_FALSE(tvx.isIdle());
    EXPECT_EQ(awakeCalls, std::vector<bool>{true});
    tvx.endBusy();
    EXPECT_EQ(awakeCalls, std::vector<bool>{true});
    tvx.endBusy();
    EXPECT_EQ(awakeCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(tvx.isIdle());

    // Without a power manager the counter still counts.
    tvx.powerManager.reset();
    tvx.beginBusy();
    EXPECT_EQ(tvx.busyCount, 1);
    tvx.endBusy();
    EXPECT_EQ(tvx.busyCount, 0);
}

TEST_F(TvxPowerTest, SuspendPausesTimersOnceAndResumeGoesOn) {
    Tvx& tvx = startWithIndex();
    ASSERT_TRUE(tvx.timer);

    // Busy: a query is refused and nothing is prepared.
    tvx.beginBusy();
    EXPECT_EQ(tvx.powerHandler(TpowerEvent::querySuspend), Tvx::powerQueryDenied);
    EXPECT_FALSE(tvx.preparedForSuspend);
    tvx.endBusy();

    EXPECT_EQ(tvx.powerHandler(TpowerEvent::querySuspend), Tvx::powerQueryGranted);
    EXPECT_TRUE(tvx.preparedForSuspend);
    EXPECT_EQ(tvx.timerPauseCount, 1);
    EXPECT_EQ(tvx.powerHandler(TpowerEvent::suspend), 0);
    EXPECT_EQ(tvx.timerPauseCount, 1);
    EXPECT_EQ(tvx.powerHandler(TpowerEvent::resumeSuspend), 0);
    EXPECT_FALSE(tvx.preparedForSuspend);
    EXPECT_EQ(tvx.timerPauseCount, 0);

    // A sleep that did not happen: the timers go on without a look at the index.
    tvx.powerHandler(TpowerEvent::querySuspend);
    touchIndex();
    tvx.powerHandler(TpowerEvent::querySuspendFailed);
    EXPECT_EQ(tvx.timerPauseCount, 0);
    EXPECT_FALSE(tvx.preparedForSuspend);

    // Woken without being asked: the same file may have been written.
    touchIndex();
    tvx.powerHandler(TpowerEvent::resumeCritical);
    EXPECT_TRUE(std::filesystem::exists(tvx.timeLineDir()));
    EXPECT_EQ(tvx.timerPauseCount, 0);
}

TEST_F(TvxPowerTest, AnIndexChangedWhileAsleepEndsTheProgram) {
    struct Case {
        bool prepared;
        void (TvxPowerTest::*change)();
    };
    for (const Case& c : {Case{true, &TvxPowerTest::touchIndex}, Case{false, &TvxPowerTest::replaceIndex}}) {
        Tvx& tvx = startWithIndex();
        if (c.prepared) tvx.powerHandler(TpowerEvent::suspend);
        (this->*c.change)();
        try {
            tvx.powerHandler(c.prepared ? TpowerEvent::resumeSuspend : TpowerEvent::resumeCritical);
            ADD_FAILURE() << "the program went on";
        } catch (const THalt& halt) {
            EXPECT_EQ(halt.code, 0);
        }
        EXPECT_FALSE(std::filesystem::exists(tvx.timeLineDir()));
        EXPECT_TRUE(frame.boxes.empty());
        EXPECT_TRUE(std::filesystem::exists(indexPath));
        tvx.docsIndex = nullptr;
        index.reset();
        stopAndDestroy();
    }
}

}  // namespace
}  // namespace trevix
