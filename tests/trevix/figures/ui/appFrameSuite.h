// The toolkit once per test suite, as the program starts it; messages go nowhere.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "trevix/core/ui/vxQtFrame.h"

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
};

}  // namespace trevix
