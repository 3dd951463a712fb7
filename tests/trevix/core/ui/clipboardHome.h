// The clipboard tests' home: the program object on a frame of the test's own, with its clipboard
// started; message boxes go nowhere.
#pragma once

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxTvx.h"

namespace trevix {

class TclipboardHome : public ::testing::Test {
protected:
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    TvxQtAppFrame frame{argc, argv};
    std::unique_ptr<Tvx> tvx;

    void SetUp() override {
        ::setenv("TREVIX_TEST_MSGLOG", "/dev/null", 1);
        tvx = std::make_unique<Tvx>(frame);
        vx = tvx.get();
        tvx->clipboardStart();
    }
    // The system clipboard is left empty.
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        tvx.reset();
        vx = nullptr;
    }
};

}  // namespace trevix
