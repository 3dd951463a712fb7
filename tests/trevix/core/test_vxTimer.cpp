#include "coreTestSupport.h"

#include "trevix/core/vxActions.h"
#include "trevix/core/vxTimer.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

#include <atomic>
#include <cstring>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace trevix::testing {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
double msSince(Clock::time_point t) { return msBetween(t, Clock::now()); }

// An action that notes when it fired (timer thread) and may move its own start time on.
class TprobeAction : public Taction {
public:
    explicit TprobeAction(TObject* owner = nullptr) : Taction(owner) {}
    void fire() override {
        std::lock_guard<std::mutex> guard(lock);
        firedAt.push_back(Clock::now());
        if (onceOnly) startTime = nowSeconds() + 3600;
        if (post) postToGui([this] { ranOnGuiThread = std::this_thread::get_id(); });
    }
    void onUnregistered() override { ++unregisteredCalls; }
    std::vector<Clock::time_point> fires() {
        std::lock_guard<std::mutex> guard(lock);
        return firedAt;
    }
    std::unique_ptr<Taction> clone() const override {
        auto copy = std::make_unique<TprobeAction>();
        copyTo(*copy);
        return copy;
    }

    std::mutex lock;
    std::vector<Clock::time_point> firedAt;
    bool onceOnly = false;
    bool post = false;
    std::thread::id ranOnGuiThread;
    int unregisteredCalls = 0;
};

// The editors' action class as a list reads it, with a part of its own.
class TeditorAction : public Taction {
public:
    int32_t classId() const override { return editorActionClassId; }
    void readOwn(TvxFile& file) override { file.readInt32(own); }
    void writeOwn(TvxFile& file) const override { file.writeInt32(own); }
    int32_t own = 0;
};

bool waitUntil(const std::function<bool()>& test, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (test()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return test();
}

}  // namespace

class TvxTimerTest : public TcoreHome {
protected:
    void SetUp() override {
        TcoreHome::SetUp();
        vx = new Tvx(frame);
    }
    void TearDown() override {
        vx->timersStop();
        TcoreHome::TearDown();
    }
    TvxTimer& startTimer(uint32_t maxPeriod = 1000000) {
        TtimerCaps caps;
        caps.maxPeriod = maxPeriod;
        vx->timersStart(&caps);
        return *vx->timer;
    }
};

TEST_F(TvxTimerTest, PeriodicActionsFireOnePeriodApartInDueOrder) {
    startTimer();
    TprobeAction slow;
    TprobeAction fast;
    slow.setPeriodMs(240);
    fast.setPeriodMs(80);
    const Clock::time_point registeredAt = Clock::now();
    slow.registerWithTimer();
    fast.registerWithTimer();
    ASSERT_TRUE(waitUntil([&] { return slow.fires().size() >= 2; }, 3000ms));
    slow.unregisterFromTimer();
    fast.unregisterFromTimer();

    // Not before its period, and on time within the tolerance a loaded machine allows.
    const std::vector<Clock::time_point> f = fast.fires();
    const std::vector<Clock::time_point> s = slow.fires();
    ASSERT_GE(f.size(), 4u);
    EXPECT_GE(msBetween(registeredAt, f[0]), 77);
    for (size_t i = 1; i < f.size(); ++i) {
        const double gap = msBetween(f[i - 1], f[i]);
        EXPECT_GE(gap, 77) << i;
        EXPECT_LT(gap, 400) << i;
    }
    EXPECT_GE(msBetween(registeredAt, s[0]), 237);
    EXPECT_LT(f[0], s[0]);
    EXPECT_EQ(slow.unregisteredCalls, 1);
}

TEST_F(TvxTimerTest, AnOverdueActionFiresInTheNextPassAndKeepsTheWaitShort) {
    TvxTimer& timer = startTimer();
    TprobeAction due;
    due.startTime = nowSeconds() - 10;  // stays in the past: due at every pass
    const Clock::time_point t0 = Clock::now();
    due.registerWithTimer();
    ASSERT_TRUE(waitUntil([&] { return due.fires().size() >= 5; }, 2000ms));
    EXPECT_LT(msBetween(t0, due.fires()[0]), 1000);
    timer.lock();
    EXPECT_EQ(timer.currentDelay(), timer.resolution());
    EXPECT_LE(due.remaining, 0);
    timer.unlock();
    due.unregisterFromTimer();
}

TEST_F(TvxTimerTest, AnIdleServiceWakesAfterItsLongestWaitWithoutArmingTheOneShot) {
    TvxTimer& timer = startTimer(50);
    EXPECT_EQ(timer.longestWait(), 50u);
    const uint64_t before = timer.passCount();
    std::this_thread::sleep_for(520ms);
    const uint64_t passes = timer.passCount() - before;
    // One pass per 52 ms; a busy machine may delay some wake-ups.
    EXPECT_GE(passes, 3u);
    EXPECT_LE(passes, 11u);
}

TEST_F(TvxTimerTest, LockingWakesTheWaitingThreadAtOnce) {
    TvxTimer& timer = startTimer();
    std::this_thread::sleep_for(50ms);  // the thread sleeps in its 30-second wait
    const Clock::time_point t0 = Clock::now();
    timer.lock();
    EXPECT_LT(msSince(t0), 1000);
    timer.lock();  // nested on one thread
    timer.unlock();
    timer.unlock();
}

TEST_F(TvxTimerTest, PausesNestAndOnlyTheLastResumeLetsActionsRun) {
    startTimer();
    TprobeAction due;
    due.onceOnly = true;
    vx->pauseTimers();
    vx->pauseTimers();
    due.startTime = nowSeconds() - 1;
    due.registerWithTimer();  // the pausing thread may still register
    vx->resumeTimers();
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(due.fires().empty());
    vx->resumeTimers();
    EXPECT_TRUE(waitUntil([&] { return !due.fires().empty(); }, 2000ms));
    vx->resumeTimers();  // a resume without a pause does nothing
    EXPECT_EQ(vx->timerPauseCount, 0);
    due.unregisterFromTimer();
}

TEST_F(TvxTimerTest, StoppingTheServiceFiresWhatIsDueAndJoinsItsThread) {
    startTimer();
    TprobeAction due;
    due.onceOnly = true;
    vx->pauseTimers();
    due.startTime = nowSeconds() - 1;
    due.registerWithTimer();
    // Stopped while still paused: the lock is given up and the last pass fires the due action.
    vx->timersStop();
    EXPECT_EQ(due.fires().size(), 1u);
    EXPECT_EQ(vx->timer, nullptr);
    vx->pauseTimers();  // without a service both do nothing
    vx->resumeTimers();
    EXPECT_EQ(vx->timerPauseCount, 0);
    due.registered = 0;  // the service that held it is gone
}

TEST_F(TvxTimerTest, StopTimedPurgesWithoutTellingTheActions) {
    TvxTimer& timer = startTimer();
    Tactions list;
    auto* a = new TprobeAction;
    auto* b = new TprobeAction;
    a->setPeriodMs(60000);
    b->startTime = nowSeconds() + 3600;
    list.add(a);
    list.add(b);
    list.add(new TprobeAction);  // untimed: never registered
    list.startTimed();
    timer.lock();
    EXPECT_EQ(timer.actions.count(), 2);
    timer.unlock();
    list.stopTimed();
    timer.lock();
    EXPECT_EQ(timer.actions.count(), 0);
    timer.unlock();
    EXPECT_EQ(a->registered, 0);
    EXPECT_EQ(b->registered, 0);
    EXPECT_EQ(a->unregisteredCalls + b->unregisteredCalls, 0);
}

TEST_F(TvxTimerTest, ATimedActionReachesTheGuiThroughTheEventQueue) {
    startTimer();
    TprobeAction due;
    due.onceOnly = true;
    due.post = true;
    due.startTime = nowSeconds() - 1;
    due.registerWithTimer();
    ASSERT_TRUE(waitUntil([&] { return !due.fires().empty(); }, 2000ms));
    due.unregisterFromTimer();
    EXPECT_EQ(due.ranOnGuiThread, std::thread::id());
    frame.processPostedTasks();
    EXPECT_EQ(due.ranOnGuiThread, std::this_thread::get_id());
}

TEST_F(TvxTimerTest, AFailedServiceIsToldOnceAndTheProgramRunsOn) {
    TtimerCaps broken;
    broken.valid = false;
    vx->timersStart(&broken);
    EXPECT_EQ(vx->timer, nullptr);
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "Your system is not sufficient for timer functionality.");
    TprobeAction a;
    a.setPeriodMs(10);
    a.registerWithTimer();  // finds no service
    EXPECT_EQ(a.registered, 0);
}

// Several threads register and drop actions and take the lock while the timer fires them. Run it
// in a ThreadSanitizer build (TREVIX_TSAN) to have the locking checked.
TEST_F(TvxTimerTest, ConcurrentRegistrationsWhileTheTimerFires) {
    TvxTimer& timer = startTimer();
    std::atomic<int64_t> fired{0};
    class Tcounting : public Taction {
    public:
        explicit Tcounting(std::atomic<int64_t>& n) : n_(n) {}
        void fire() override { ++n_; }

    private:
        std::atomic<int64_t>& n_;
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            std::mt19937 random(static_cast<unsigned>(w));
            const auto end = Clock::now() + 400ms;
            std::vector<std::unique_ptr<Tcounting>> mine;
            while (Clock::now() < end) {
                if (mine.size() < 8 || random() % 2 == 0) {
                    auto a = std::make_unique<Tcounting>(fired);
                    if (random() % 2)
                        a->setPeriodMs(1 + random() % 5);
                    else
                        a->startTime = nowSeconds() - 1;
                    a->registerWithTimer();
                    mine.push_back(std::move(a));
                } else {
                    const auto victim = mine.begin() + static_cast<std::ptrdiff_t>(random() % mine.size());
                    (*victim)->stop();  // stopped before it is freed, as the lists do
                    mine.erase(victim);
                }
                if (random() % 16 == 0) {
                    timer.lock();
                    timer.unlock();
                }
            }
            for (auto& a : mine) a->stop();
        });
    for (std::thread& t : workers) t.join();
    EXPECT_GT(fired.load(), 0);
    timer.lock();
    EXPECT_EQ(timer.actions.count(), 0);
    timer.unlock();
}

// ---- actions ----------------------------------------------------------------------------------

TEST(Taction, EventsMatchByKindAndForKindOneBySource) {
    TprobeAction a;
    addEventKind(a.eventKinds, 1);
    addEventKind(a.eventKinds, 7);
    a.sourceNames = {"button"};
    Tevent e;
    addEventKind(e.kinds, 1);
    e.sourceName = "other";
    a.onSignal(e);
    EXPECT_TRUE(a.fires().empty());
    e.sourceName = "button";
    a.onSignal(e);
    EXPECT_EQ(a.fires().size(), 1u);
    Tevent seven;
    addEventKind(seven.kinds, 7);
    EXPECT_TRUE(a.matches(seven));
    a.enabled = false;
    a.onSignal(seven);
    EXPECT_EQ(a.fires().size(), 1u);

    std::string text;
    a.setPeriodMs(2000);
    a.description(text);
    EXPECT_EQ(text, "basic event,  time event");
}

class TactionsStream : public ::testing::Test {
protected:
    void SetUp() override {
        Tactions::setFactory([](int32_t id) -> std::unique_ptr<Taction> {
            if (id == Taction::editorActionClassId) return std::make_unique<TeditorAction>();
            return nullptr;
        });
    }
    void TearDown() override { Tactions::setFactory(nullptr); }
};

TEST_F(TactionsStream, ListsRoundTripByteExact) {
    Tactions list;
    auto* a = new TeditorAction;
    a->flags = 0x0102;
    addEventKind(a->eventKinds, 1);
    a->sourceNames = {"knob", "slider"};
    a->startTime = 3.5e9L;
    a->period = 2;
    a->own = 77;
    list.add(a);
    auto* b = new TeditorAction;
    b->enabled = false;
    list.add(b);

    auto file = TvxFile::createMemory();
    list.write(*file);
    const int64_t size = file->size();
    file->rewind();
    Tactions back;
    back.read(*file);
    ASSERT_EQ(back.count(), 2);
    auto* r = static_cast<TeditorAction*>(back.action(0));
    EXPECT_EQ(r->owner, &back);
    EXPECT_EQ(r->sourceNames, a->sourceNames);
    EXPECT_EQ(r->startTime, a->startTime);
    EXPECT_EQ(r->own, 77);
    EXPECT_FALSE(back.action(1)->enabled);
    EXPECT_EQ(back.action(1)->startTime, -1);

    auto again = TvxFile::createMemory();
    back.write(*again);
    ASSERT_EQ(again->size(), size);
    EXPECT_EQ(0, std::memcmp(again->memoryStream()->memory(), file->memoryStream()->memory(), size_t(size)));
}

TEST_F(TactionsStream, DamagedListsRaiseAndLeaveTheListAsItWas) {
    struct Tcase {
        const char* what;
        std::vector<int32_t> ints;
        const char* message;
    };
    const Tcase cases[] = {
        {"base class id", {1, Taction::baseClassId}, "Unknown Class-ID"},
        {"huge count", {0x7FFFFFFF, Taction::editorActionClassId}, streamDamagedText},
        {"second action unknown", {2, Taction::editorActionClassId, 0, 0, 0, 42}, "Unknown Class-ID"},
    };
    for (const Tcase& c : cases) {
        auto file = TvxFile::createMemory();
        for (int32_t v : c.ints) file->writeInt32(v);
        file->writeInt32(0);
        file->writeInt32(0);
        file->rewind();
        Tactions list;
        list.add(new TeditorAction);
        try {
            list.read(*file);
            ADD_FAILURE() << c.what;
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(list.count(), 1) << c.what;
    }
}

}  // namespace trevix::testing
