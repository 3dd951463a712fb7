// The start-up of the modules the device-layer tests draw through, once for the whole test program.
#include <gtest/gtest.h>

#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/gdi/vxBlend.h"

namespace {

class TgdiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        trevix::initBlendUnit();
        trevix::initCanvasTables();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TgdiEnvironment);

}  // namespace
