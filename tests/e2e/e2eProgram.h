// What the end-to-end tests share: the program run with a test step as the first thing its
// message loop does, the state one run leaves for the next, and files read whole.
#pragma once

#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/programParts.h"
#include "trevix/views/ui/vxView.h"

namespace trevix::e2e {

// Where a run leaves what the next run of the same test program checks.
inline std::string statePath() {
    const char* p = std::getenv("E2E_STATE");
    return p ? p : std::string("e2e-objects.bin");
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the program, with the installs the program makes before it starts, and with the step as
// the first thing its message loop does, once the window is exposed with its doc and settleMs more
// have passed (a window manager places and maps it); the window closes afterwards, which ends the
// program.
inline void runProgram(const std::function<void(TvxView&)>& step, int settleMs = 0) {
    installProgramParts();
    static int argc = 1;
    static char name[] = "trevix";
    static char* argv[] = {name, nullptr};
    TvxQtAppFrame frame(argc, argv);
    bool ran = false;
    // The step waits until the program runs its message loop with the window up; the timer that
    // watches for it starts with the window, when the toolkit is there.
    std::unique_ptr<QTimer> poll;
    const TmainWindowFactory makeWindow = mainWindowFactory();
    mainWindowFactory() = [&]() -> std::unique_ptr<QWidget> {
        poll = std::make_unique<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [&] {
            auto* view = dynamic_cast<TvxView*>(frame.mainWindow());
            if (ran || !view || !vx || !vx->running) return;
            poll->stop();
            ran = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->doc() != nullptr; }, 5000));
            if (settleMs > 0) QTest::qWait(settleMs);
            if (view->doc()) step(*view);
            view->close();
        });
        poll->start(50);
        return makeWindow();
    };
    EXPECT_EQ(programMain(frame), 0);
    mainWindowFactory() = makeWindow;
    poll.reset();
    EXPECT_TRUE(ran);
}

}  // namespace trevix::e2e
