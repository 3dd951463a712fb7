// The canvas module's start-up for the model tests that draw.
#include <gtest/gtest.h>

#include "trevix/canvas/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"

namespace {

class TmodelCanvasEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        trevix::initBlendUnit();
        trevix::initCanvasTables();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TmodelCanvasEnvironment);

}  // namespace
