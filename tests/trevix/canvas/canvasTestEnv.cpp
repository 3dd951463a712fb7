// The canvas module's start-up, once for the whole test program.
#include <gtest/gtest.h>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxCanvasTables.h"

namespace {

class TcanvasEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        trevix::initBlendUnit();
        trevix::initCanvasTables();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TcanvasEnvironment);

}  // namespace
