// The program with the toolkit's clipboard, as the clipboard tests start it: the application
// frame, the program object with its clipboard running and no modal message boxes. A test's end
// empties the clipboard and ends the program object.
#pragma once

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxTvx.h"

namespace trevix::testing {

class TqtClipboardProgram : public ::testing::Test {
protected:
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    TvxQtAppFrame frame{argc, argv};
    std::unique_ptr<Tvx> tvx;

    void SetUp() override {
        ::setenv("TREVIX_TEST_MSGLOG", "/dev/null", 1);  // no modal message boxes
        tvx = std::make_unique<Tvx>(frame);
        vx = tvx.get();
        tvx->clipboardStart();
    }
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        tvx.reset();
        vx = nullptr;
    }
};

}  // namespace trevix::testing
