// Work split with the second thread: both pieces run, and a caller that finds the second thread
// taken runs both itself.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "trevix/foundation/vxBesideThread.h"

namespace trevix {
namespace {

TEST(BesideThread, BothPiecesRunEveryTimeAndANestedCallRunsOnItsCallersThread) {
    for (int round = 0; round < 200; ++round) {
        std::vector<int> out(4, 0);
        std::thread::id nestedBeside, nestedHere;
        runBeside([&] { out[0] = round; },
                  [&] {
                      out[1] = round + 1;
                      // The second thread is taken: this call runs both of its pieces here.
                      runBeside([&] { out[2] = round + 2, nestedBeside = std::this_thread::get_id(); },
                                [&] { out[3] = round + 3, nestedHere = std::this_thread::get_id(); });
                  });
        ASSERT_EQ(out, (std::vector<int>{round, round + 1, round + 2, round + 3})) << "round " << round;
        ASSERT_EQ(nestedBeside, std::this_thread::get_id());
        ASSERT_EQ(nestedHere, std::this_thread::get_id());
    }
}

// Pieces that come a few instructions apart, where the caller often takes its piece back before
// the second thread starts it, and pieces whose caller waits a little, which the second thread
// mostly starts: each runs exactly once, and all it wrote is seen after the call.
TEST(BesideThread, EachPieceRunsOnceWhoeverRunsIt) {
    std::vector<uint32_t> besideRuns(6000, 0), hereRuns(besideRuns.size(), 0);
    for (size_t i = 0; i < besideRuns.size(); ++i) {
        std::atomic<bool> ran{false};
        runBeside(
            [&] {
                ++besideRuns[i];
                ran = true;
            },
            [&] {
                ++hereRuns[i];
                if (i % 2)
                    for (int spin = 0; spin < 2000 && !ran; ++spin) std::this_thread::yield();
            });
        ASSERT_EQ(besideRuns[i], 1u) << "piece " << i;
        ASSERT_EQ(hereRuns[i], 1u) << "piece " << i;
    }
}

TEST(BesideThread, CallersOnSeveralThreadsEachGetBothPiecesDone) {
    std::atomic<int> done{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                int a = 0, b = 0;
                runBeside([&] { a = 1; }, [&] { b = 1; });
                if (a == 1 && b == 1) ++done;
            }
        });
    for (std::thread& c : callers) c.join();
    EXPECT_EQ(done.load(), 2000);
    EXPECT_GE(usableProcessors(), 1);
}

}  // namespace
}  // namespace trevix
