// The equation worker: MathML derived on it only while clipboard data are rendered, runs that
// time out abandoned without touching a formula freed meanwhile, and a quick shut-down.
// Also run in the thread-sanitizer build.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "trevix/text/textTestSupport.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxMTThread.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

// A stand-in conversion of editor data into MathML that can be held back by the test.
class TheldConversion {
public:
    bool convert(const std::string& data, std::string& mathML) {
        std::unique_lock<std::mutex> guard(lock_);
        ++started_;
        startedEvent_.notify_all();
        releasedEvent_.wait(guard, [this] { return released_; });
        mathML = "<math><mi>" + data.substr(0, 4) + "</mi></math>";
        return true;
    }
    void waitStarted(int n) {
        std::unique_lock<std::mutex> guard(lock_);
        startedEvent_.wait(guard, [&] { return started_ >= n; });
    }
    void release() {
        std::lock_guard<std::mutex> guard(lock_);
        released_ = true;
        releasedEvent_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable startedEvent_;
    std::condition_variable releasedEvent_;
    int started_ = 0;
    bool released_ = false;
};

std::unique_ptr<TMTDoc> formulaWithData(const std::string& head) {
    auto f = std::make_unique<TMTDoc>(nullptr);
    f->oleData = head + std::string(40, '.');
    return f;
}

class TequationWorker : public TformulaParts {
protected:
    void TearDown() override {
        TMTThread::freeInstance();
        TvxCB::rendering = false;
        formulaSettings().rederiveMathML = false;
        TformulaParts::TearDown();
    }

    // Sets the rendering flag for the scope, as the object clipboard does around a render.
    struct Rendering {
        Rendering() { TvxCB::rendering = true; }
        ~Rendering() { TvxCB::rendering = false; }
    };
};

}  // namespace

TEST_F(TequationWorker, OutsideClipboardRenderingNoWorkerIsMade) {
    formulaHooks().oleDataToMathML = [](const std::string&, std::string& m) {
        m = "<math><mn>1</mn></math>";
        return true;
    };
    auto f = formulaWithData("EQ01");
    EXPECT_TRUE(f->ensureMathML());
    EXPECT_EQ(f->mathML, "<math><mn>1</mn></math>");
    EXPECT_EQ(TMTThread::instance(), nullptr);
}

TEST_F(TequationWorker, WhileRenderingTheWorkerDerivesFromItsOwnCopy) {
    std::thread::id workedOn;
    formulaHooks().oleDataToMathML = [&](const std::string& data, std::string& m) {
        workedOn = std::this_thread::get_id();
        m = "<math><mi>" + data.substr(0, 4) + "</mi></math>";
        return true;
    };
    auto f = formulaWithData("EQ02");
    {
        Rendering rendering;
        EXPECT_TRUE(f->ensureMathML());
    }
    ASSERT_NE(TMTThread::instance(), nullptr);
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(f->mathML, "<math><mi>EQ02</mi></math>");
    EXPECT_FALSE(TMTThread::instance()->busy());
}

TEST_F(TequationWorker, AnAbandonedRunNeverWritesToItsFreedFormula) {
    TheldConversion held;
    formulaHooks().oleDataToMathML = [&](const std::string& data, std::string& m) { return held.convert(data, m); };
    TMTThread& worker = TMTThread::ensureInstance();
    auto f = formulaWithData("EQ03");
    {
        Rendering rendering;
        TMTThread::timedOutInRender = false;
        ASSERT_TRUE(worker.runFor(*f, 50));
        held.waitStarted(1);
        EXPECT_TRUE(worker.busy());
        EXPECT_EQ(worker.abandonedJob(), f.get());
        EXPECT_TRUE(TMTThread::timedOutInRender);
    }
    EXPECT_FALSE(f->hasMathML());
    f.reset();  // the formula goes while the worker still derives
    EXPECT_EQ(worker.abandonedJob(), nullptr);
    held.release();
    // The run ends; its MathML has nowhere to go and the worker is free again.
    for (int i = 0; i < 100 && !worker.isIdle(); ++i) {
    }
    EXPECT_FALSE(worker.busy());
    auto next = formulaWithData("EQ04");
    ASSERT_TRUE(worker.runFor(*next, TMTThread::runWaitMs));
    EXPECT_EQ(next->mathML, "<math><mi>EQ04</mi></math>");
}

TEST_F(TequationWorker, AFormulaStillAliveGetsTheLateResult) {
    TheldConversion held;
    formulaHooks().oleDataToMathML = [&](const std::string& data, std::string& m) { return held.convert(data, m); };
    TMTThread& worker = TMTThread::ensureInstance();
    auto late = formulaWithData("EQ05");
    ASSERT_TRUE(worker.runFor(*late, 20));
    held.waitStarted(1);

    // A busy worker: the next formula answers from the MathML it already has.
    formulaSettings().rederiveMathML = true;
    auto other = formulaWithData("EQ06");
    other->mathML = "<math><mi>old</mi></math>";
    {
        Rendering rendering;
        EXPECT_TRUE(other->ensureMathML());
    }
    EXPECT_EQ(other->mathML, "<math><mi>old</mi></math>");

    held.release();
    while (!worker.isIdle()) {
    }
    EXPECT_EQ(late->mathML, "<math><mi>EQ05</mi></math>");
}

TEST_F(TequationWorker, ShuttingDownAnIdleWorkerReturnsAtOnce) {
    TMTThread::ensureInstance();
    const auto before = std::chrono::steady_clock::now();
    TMTThread::freeInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(TMTThread::instance(), nullptr);
}

TEST_F(TequationWorker, MathMLOfTwoMillionBytesIsNotKept) {
    for (const size_t size : {formulaMathMLLimit - 1, formulaMathMLLimit}) {
        formulaHooks().oleDataToMathML = [size](const std::string&, std::string& m) {
            m.assign(size, 'm');
            return true;
        };
        auto f = formulaWithData("EQ07");
        EXPECT_EQ(f->deriveMathML(), size < formulaMathMLLimit) << size;
        EXPECT_EQ(f->mathML.size(), size < formulaMathMLLimit ? size : 0u);
    }
}

}  // namespace trevix::testing
