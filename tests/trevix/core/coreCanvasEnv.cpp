// The canvas module's start-up for the core tests that draw.
#include <gtest/gtest.h>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"

namespace {

class TcoreCanvasEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        trevix::initBlendUnit();
        trevix::initCanvasTables();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TcoreCanvasEnvironment);

}  // namespace
