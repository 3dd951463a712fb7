#include "coreTestSupport.h"

#include "trevix/core/vxCfgFile.h"

namespace trevix::testing {

namespace {

const std::string endKey = int32Bytes(0x7FFFFFF8);

std::string store(const std::string& records) { return int32Bytes(2) + records + endKey; }

TformPlacement placement(float left, float top, float right, float bottom, bool maximised) {
    TformPlacement p;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    p.maximised = maximised;
    return p;
}

std::string placementBytes(const TformPlacement& p) { return std::string(reinterpret_cast<const char*>(&p), sizeof p); }

uint8_t receivedQuality = 0xFF;

}  // namespace

class TvxWindowSettings : public TcoreHome {
protected:
    std::string cfgPath() const { return userDir() + "cfg/cfg.vx"; }
};

// The pixel image quality is the list index in the store and 0, 1 or 3 in memory; an index
// outside the list leaves the default. The canvas sees "High" as its quality 2.
TEST_F(TvxWindowSettings, PixelImageQualityIsStoredAsItsListIndex) {
    const struct {
        int stored;
        uint8_t inMemory;
        int written;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 2}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        writeBytes(cfgPath(), store(c.stored >= 0 ? cfgRecord(0x7FFFFFEB, std::string(1, char(c.stored))) : ""));
        Tvx& tvx = startTvx();
        EXPECT_EQ(tvx.pixImageQuality, c.inMemory);
        EXPECT_EQ(vxSys().renderQuality(), std::min<uint8_t>(c.inMemory, 2));
        stopAndDestroy();
        EXPECT_EQ(storedPayload(cfgPath(), 0x7FFFFFEB), std::string(1, char(c.written)));
    }
}

TEST_F(TvxWindowSettings, DisplayAndSnapSettingsRoundTrip) {
    writeBytes(cfgPath(),
               store(cfgRecord(0x7FFFFFEF, "\x01") + cfgRecord(0x7FFFFF99, "\x01") +
                     cfgRecord(0x7FFFFF96, int32Bytes(2)) + cfgRecord(0x7FFFFF91, "\x02") +
                     cfgRecord(0x7FFFFFB3, std::string(1, '\0')) + cfgRecord(0x7FFFFFB2, doubleBytes(750))));
    receivedQuality = 0xFF;
    setPlotSamplingHook([](uint8_t q) { receivedQuality = q; });
    Tvx& tvx = startTvx();
    EXPECT_TRUE(tvx.preciseHVLines);
    EXPECT_EQ(tvx.mathPlotQuality, 1);
    EXPECT_EQ(receivedQuality, 1);  // the plot module hears of the stored quality
    EXPECT_EQ(tvx.vorxApiChoice, 2);
    EXPECT_EQ(tvx.vorxApiInUse, INT32_MIN);
    EXPECT_EQ(tvx.snapXSide, 2);
    EXPECT_EQ(tvx.snapCentrePx, 3);  // missing: the default
    EXPECT_TRUE(tvx.snapSideIs(false));
    EXPECT_EQ(tvx.snapLength, 750);
    tvx.setMathPlotQuality(0);
    EXPECT_EQ(receivedQuality, 0);
    tvx.snapCurvePx = 9;
    stopAndDestroy();
    setPlotSamplingHook(nullptr);
    EXPECT_EQ(storedPayload(cfgPath(), 0x7FFFFF96), int32Bytes(2));
    EXPECT_EQ(storedPayload(cfgPath(), 0x7FFFFFB5), "\x09");
    EXPECT_EQ(storedPayload(cfgPath(), 0x7FFFFFB2), doubleBytes(750));

    // The 3D back end is written only once one was chosen.
    Tvx& again = startTvx();
    again.vorxApiChoice = -1;
    stopAndDestroy();
    EXPECT_EQ(storedPayload(cfgPath(), 0x7FFFFF96), "");
}

// The stored placement of the main window is put on it at the start, unless the program was
// started maximised; a start minimised minimises it. Stop writes what the close question kept.
TEST_F(TvxWindowSettings, TheMainWindowTakesItsStoredPlacement) {
    const TformPlacement stored = placement(1, 1, 9, 7, false);
    const struct {
        bool maximised;
        bool minimised;
        bool hasKey;
        TformPlacement applied;
    } cases[] = {
        {false, false, true, stored}, {true, false, true, {}}, {false, false, false, {}}, {false, true, true, stored}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximised) + std::to_string(c.minimised) + std::to_string(c.hasKey));
        writeBytes(cfgPath(), store(c.hasKey ? cfgRecord(0x7FFFFF9E, placementBytes(stored)) : ""));
        frame.maximised = c.maximised;
        frame.minimised = c.minimised;
        frame.placements.clear();
        frame.events.clear();
        Tvx& tvx = startTvx();
        ASSERT_EQ(frame.placements.size(), 1u);
        EXPECT_EQ(placementBytes(frame.placements[0]), placementBytes(c.applied));
        EXPECT_EQ(placementBytes(tvx.mainWindowPlace), placementBytes(c.applied));
        const bool minimisedMain =
            std::find(frame.events.begin(), frame.events.end(), "minimise main") != frame.events.end();
        EXPECT_EQ(minimisedMain, c.minimised);
        EXPECT_NE(std::find(frame.events.begin(), frame.events.end(), "hints 800 5000"), frame.events.end());
        tvx.mainWindowPlace = placement(2, 2, 4, 4, true);
        stopAndDestroy();
        EXPECT_EQ(storedPayload(cfgPath(), 0x7FFFFF9E), placementBytes(placement(2, 2, 4, 4, true)));
    }
}

TEST_F(TvxWindowSettings, TheTextWindowFillsItsDefaultsAndShowsTheFilesLines) {
    Tvx& tvx = startTvx();
    TtextViewParams params;
    std::string text = "old";
    tvx.showTextWindow("", params, text);
    EXPECT_EQ(params.fontSize, 10);  // the preferred font's
    EXPECT_EQ(params.folder, userDir() + "temp/output/");
    EXPECT_EQ(text, "");
    EXPECT_TRUE(frame.textViews.empty());

    writeBytes(root / "out.txt", "first\r\nsecond\n");
    params.fontSize = 14;
    params.folder = "/elsewhere/";
    tvx.showTextWindow((root / "out.txt").string(), params, text);
    EXPECT_EQ(params.fontSize, 14);
    EXPECT_EQ(params.folder, "/elsewhere/");
    EXPECT_EQ(text, "first\r\nsecond");
    ASSERT_EQ(frame.textViews.size(), 1u);
    EXPECT_EQ(frame.textViews[0], (std::vector<std::string>{"first", "second"}));
}

}  // namespace trevix::testing
