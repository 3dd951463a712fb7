// The undo timeline: its stacks, the pending step, failing steps and what the listener is told.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "trevix/text/vxTimeReverter.h"

namespace trevix::testing {

namespace {

// A step that counts its replays and the steps alive, and can be told to fail.
struct TcountedStep : TrevAction {
    static inline int alive = 0;
    int undos = 0;
    int redos = 0;
    bool failUndo = false;
    bool keep = true;
    TcountedStep() { ++alive; }
    ~TcountedStep() override { --alive; }
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TcountedStep>(); }
    void undo() override {
        if (failUndo) throw std::runtime_error("QAction.dataPos");
        ++undos;
    }
    void redo() override { ++redos; }
    bool significant() const override { return keep; }
};

struct TderivedStep : TcountedStep {};

class Ttimeline : public ::testing::Test {
protected:
    void SetUp() override {
        TcountedStep::alive = 0;
        t.onChange = [this](TtimeReverter&, TrevState s) { seen.push_back(s); };
    }
    TcountedStep* recordStep() {
        auto s = std::make_unique<TcountedStep>();
        TcountedStep* raw = s.get();
        t.record(std::move(s));
        return raw;
    }
    TtimeReverter t;
    std::vector<TrevState> seen;
};

}  // namespace

TEST_F(Ttimeline, ThePastHoldsFourHundredStepsAndFreesTheOldest) {
    TcountedStep* first = recordStep();
    for (int i = 1; i < 400; ++i) recordStep();
    EXPECT_EQ(t.past.count(), 400);
    EXPECT_EQ(t.past.at(0), first);
    recordStep();
    EXPECT_EQ(t.past.count(), 400);
    EXPECT_NE(t.past.at(0), first);
    EXPECT_EQ(TcountedStep::alive, 400);
}

TEST_F(Ttimeline, UndoRedoMoveTheSameStepAndANewStepFreesTheFuture) {
    TcountedStep* a = recordStep();
    TcountedStep* b = recordStep();
    t.undo();
    t.undo();
    EXPECT_EQ(a->undos, 1);
    EXPECT_EQ(t.future.count(), 2);
    t.redo();
    EXPECT_EQ(t.past.top(), a);
    EXPECT_EQ(t.future.top(), b);  // redo does not empty the future
    EXPECT_TRUE(t.canRedo());
    recordStep();
    EXPECT_EQ(t.future.count(), 0);
    EXPECT_FALSE(t.canRedo());
    EXPECT_EQ(TcountedStep::alive, 2);
}

TEST_F(Ttimeline, APendingStepBlocksUndoAndRedoAndAnInsignificantOneIsDropped) {
    recordStep();
    recordStep();
    t.undo();
    const size_t notes = seen.size();
    auto pending = std::make_unique<TcountedStep>();
    pending->keep = false;
    t.setPending(std::move(pending));
    EXPECT_FALSE(t.canUndo());
    EXPECT_FALSE(t.canRedo());
    t.commit();
    EXPECT_EQ(t.pending, nullptr);
    EXPECT_EQ(t.past.count(), 1);
    EXPECT_EQ(t.future.count(), 1);
    EXPECT_EQ(seen.size(), notes);  // nothing to tell
    EXPECT_TRUE(t.canUndo());
    t.commit();  // nothing pending: nothing happens

    t.setPending(std::make_unique<TcountedStep>());
    t.commit();
    EXPECT_EQ(t.past.count(), 2);
    EXPECT_EQ(t.future.count(), 0);
}

TEST_F(Ttimeline, AFailingUndoEmptiesThePastAndTellsTheListener) {
    recordStep();
    TcountedStep* kept = recordStep();
    t.undo();
    EXPECT_EQ(t.future.top(), kept);
    recordStep()->failUndo = true;  // frees the future
    TcountedStep* redoable = recordStep();
    t.undo();
    ASSERT_EQ(t.future.top(), redoable);
    t.undo();  // raises inside: the step and the whole past go
    EXPECT_EQ(t.past.count(), 0);
    EXPECT_EQ(t.future.count(), 1);
    EXPECT_EQ(TcountedStep::alive, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back().canUndo);
    EXPECT_TRUE(seen.back().canRedo);
    EXPECT_TRUE(seen.back().changed);
}

TEST_F(Ttimeline, UndoOnAnEmptyStackTellsNothing) {
    t.undo();
    t.redo();
    EXPECT_TRUE(seen.empty());
}

TEST_F(Ttimeline, TheResetAndChangedFlags) {
    recordStep();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].reset);
    EXPECT_TRUE(seen[0].changed);
    recordStep();
    EXPECT_FALSE(seen[1].reset);
    EXPECT_FALSE(seen[1].changed);  // undo was available before too
    t.reset();
    EXPECT_TRUE(t.state.reset);
    EXPECT_EQ(t.past.count(), 0);

    // Without a callback nothing is remembered, so the reset flag waits for the first listener.
    auto listener = std::move(t.onChange);
    t.onChange = nullptr;
    recordStep();
    EXPECT_TRUE(t.state.reset);
    EXPECT_FALSE(t.state.canUndo);
    t.onChange = std::move(listener);
    recordStep();
    EXPECT_TRUE(seen.back().reset);
    EXPECT_TRUE(seen.back().canUndo);
}

TEST_F(Ttimeline, TheSpareIsReusedOnlyForItsExactClass) {
    t.past.spare = std::make_unique<TderivedStep>();
    auto fresh = t.past.takeSpare<TcountedStep>();
    EXPECT_NE(t.past.spare, nullptr);  // a subclass stays the spare
    auto* derived = t.past.spare.get();
    auto same = t.past.takeSpare<TderivedStep>();
    EXPECT_EQ(same.get(), derived);
    EXPECT_EQ(t.past.spare, nullptr);
    t.past.spare = std::move(fresh);
    EXPECT_EQ(t.past.takeSpareLike(TcountedStep()).get() != nullptr, true);
}

}  // namespace trevix::testing
