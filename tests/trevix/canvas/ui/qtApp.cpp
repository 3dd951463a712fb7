// The canvas module's start-up and one QApplication for the toolkit tests of the canvas
// (offscreen platform, set by CTest). The application lives from before the first test to after
// the last: Qt cannot be torn down by static destructors.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        trevix::initBlendUnit();
        trevix::initCanvasTables();
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        // A caret that does not blink keeps grabbed pictures stable.
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
