// A Kest whose script loops, as a person meets it on an X server: after the (shortened) delay
// the cancel window shows; pressing its button ends the run, which resets the interpreter and
// leaves the table as it was.
#include "kestTestSupport.h"

#include <atomic>
#include <thread>

#include "trevix/tables/vxGridCells.h"
#include "trevix/text/vxQuantity.h"
#include "xTestSupport.h"

namespace trevix::testing {
namespace {

void pressButton(Display* d, Window button) {
    for (int type : {ButtonPress, ButtonRelease}) sendButton(d, button, type, 10, 10, 0, 0);
}

using KestCancelX = TxEngineHome<TkestHome>;

TEST_F(KestCancelX, ALoopingScriptShowsTheCancelWindowAndAClickEndsTheRun) {
    auto* k = dynamic_cast<Tkest*>(createKestLayout(*doc, u"Kest", 5));
    ASSERT_NE(k, nullptr);
    addItemInCell(*doc, *k, 3, 1, u"while True: pass");
    const int32_t savedDelay = kestCancelDelayRef();
    kestCancelDelayRef() = 200;

    std::atomic<bool> found{false};
    std::atomic<bool> ended{false};
    bool pressEnded = false;
    std::thread person([&] {
        Window w = 0;
        XWindowAttributes a{};
        if (!waitFor([&] { return (w = findByClass(d, DefaultRootWindow(d), "TcaDlgThread_wnd_")) != 0; }) ||
            !waitFor([&] { return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable; })) {
            stopUntilEnded(ended, pyRequestInterrupt);
            return;
        }
        found = true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window button = 0;
        if (XQueryTree(d, w, &root, &parent, &children, &count) && count > 0) button = children[0];
        if (children) XFree(children);
        pressEnded = pressUntilEnded(ended, [&] { pressButton(d, button); }, pyRequestInterrupt);
    });
    k->runFor(nullptr);
    ended = true;
    person.join();
    kestCancelDelayRef() = savedDelay;

    EXPECT_TRUE(found) << "no cancel window appeared";
    EXPECT_TRUE(pressEnded) << "pressing the button did not end the run";
    EXPECT_TRUE(k->interrupted);
    EXPECT_FALSE(k->isRunning());
    // The interrupted run resets the interpreter completely.
    EXPECT_FALSE(pyIsInitialized(*engine));
}

}  // namespace
}  // namespace trevix::testing
