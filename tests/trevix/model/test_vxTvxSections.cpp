#include "modelTestSupport.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSimple.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace trevix::testing {

namespace {

const std::vector<std::string> startOrder = {
    "shared folder", "elements folder", "user folder", "temporary folder", "log", "deferred-free list", "power",
    "cursors", "fonts", "colours", "icon library", "texture library", "history", "timers", "clipboard", "printing",
    "converters", "integration",
    // display and window section
    "update lock", "display and snap settings", "view settings", "hints", "window slots",
    // document library
    "library settings", "number formats", "documents", "folder settings", "library folder", "start doc", "help",
    "window N-lines",
    // run-time lists
    "visible ids", "installation marker"};

const std::vector<std::string> stopOrder = {"clipboard", "integration", "windows",
                                            // document library
                                            "documents", "library settings", "folder settings", "window N-lines",
                                            "number formats",
                                            // display and window section
                                            "display and snap settings", "view settings", "window slots",
                                            // the rest
                                            "fonts", "colours", "converters", "timers", "open docs", "scripts",
                                            "object clipboard", "history", "deferred-free list"};

}  // namespace

// The system object of the whole program (the model's library and the converters' writers) with
// a hook that records every section step and can make one of them fail.
class TsystemSections : public TmodelHome {
protected:
    std::vector<std::string> steps;
    std::string failAt;

    void SetUp() override {
        TmodelHome::SetUp();
        setSectionStepHook([this](const std::string& step) {
            steps.push_back(step);
            if (step == failAt) throw std::runtime_error("section failed: " + step);
        });
    }
    void TearDown() override {
        failAt.clear();
        TmodelHome::TearDown();
        setSectionStepHook({});
    }
};

TEST_F(TsystemSections, StartAndStopRunEverySectionInItsOrder) {
    Tvx& tvx = startTvx();
    EXPECT_EQ(steps, startOrder);
    EXPECT_NE(tvx.htmlWriter(), nullptr);
    EXPECT_NE(tvx.visibleWids, nullptr);
    steps.clear();
    tvx.stop();
    EXPECT_EQ(steps, stopOrder);
}

TEST_F(TsystemSections, AFailingStartSectionEndsTheStartThere) {
    failAt = "converters";
    vx = new Tvx(frame);
    vx->starting = true;
    EXPECT_FALSE(vx->start());
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "converters");
    EXPECT_EQ(steps.size(), 17u);
    // Nothing after the failing section ran: no writer, no library started, no visible ids.
    EXPECT_EQ(vx->htmlWriter(), nullptr);
    EXPECT_EQ(vx->visibleWids, nullptr);
    EXPECT_TRUE(frame.boxes.empty());  // the program ends without a further message
}

TEST_F(TsystemSections, AFailingStopSectionStillFinishesTheStore) {
    startTvx();
    failAt = "fonts";
    steps.clear();
    EXPECT_THROW(vx->stop(), std::runtime_error);
    EXPECT_EQ(steps.back(), "fonts");
    EXPECT_EQ(std::vector<std::string>(stopOrder.begin(), stopOrder.begin() + static_cast<long>(steps.size())), steps);
    const std::string store = readBytes(userDir() + "cfg/cfg.vx");
    EXPECT_EQ(store.substr(store.size() - 4), int32Bytes(0x7FFFFFF8));
    EXPECT_EQ(readBytes(sharedDir() + "preset/cfg.vx"), store);
    failAt.clear();
    delete vx;
    vx = nullptr;
}

}  // namespace trevix::testing
