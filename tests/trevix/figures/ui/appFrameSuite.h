// The toolkit once per test suite, as the program starts it; messages go nowhere.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxTvx.h"

namespace trevix {

class TappFrameSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("TREVIX_TEST_MSGLOG", "/dev/null", 1);
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        frame = new TvxQtAppFrame(argc, argv);
        frame->configureApplication();
    }
    static void TearDownTestSuite() {
        delete frame;
        frame = nullptr;
    }
    static inline TvxQtAppFrame* frame = nullptr;

    // The program object on the suite's frame, made current, with its user and temporary folders
    // in dir.
    static std::unique_ptr<Tvx> startTvxIn(const QTemporaryDir& dir) {
        auto tvx = std::make_unique<Tvx>(*frame);
        vx = tvx.get();
        tvx->userDir = dir.path().toStdString() + "/user/";
        tvx->tempDir = dir.path().toStdString() + "/tmp/";
        QDir().mkpath(QString::fromStdString(tvx->tempDir));
        return tvx;
    }
};

}  // namespace trevix
