#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorx/base/qorColor.h"
#include "vorx/base/qorTimeUtils.h"
#include "expectRaises.h"

using namespace vorx;

namespace {

// The engine's fine timer, driven by the test.
TTimerResult fakeNow = 0;
TTimerResult fakeTimer() { return fakeNow; }
void advance(double seconds) { fakeNow += static_cast<TTimerResult>(seconds * timerFrequency()); }

class FakeTime : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = 1000 * timerFrequency();
        previous_ = setTimerSource(&fakeTimer);
    }
    void TearDown() override { setTimerSource(previous_); }

private:
    TTimerSource previous_ = nullptr;
};

}  // namespace

TEST_F(FakeTime, FramesPerSecond) {
    TFramesPerSecond fps;
    const int64_t frame = frameId();
    fps._updateBegin();
    EXPECT_EQ(fps.secondsPassed(), 0);
    advance(2);
    fps._updateBegin();
    EXPECT_DOUBLE_EQ(fps.secondsPassed(), 0.5);
    fps.maxSensibleSecondsPassed = 0;
    advance(2);
    fps._updateBegin();
    EXPECT_DOUBLE_EQ(fps.secondsPassed(), 2);
    EXPECT_EQ(frameId(), frame + 3);
    fps.zeroNextSecondsPassed();
    advance(1);
    fps._updateBegin();
    EXPECT_EQ(fps.secondsPassed(), 0);

    // The first frame measures; then ten frames of 0.01 s render time in one second.
    fps._renderBegin();
    advance(0.01);
    fps._renderEnd();
    for (int i = 0; i < 10; ++i) {
        advance(0.09);
        fps._renderBegin();
        advance(0.01);
        fps._renderEnd();
    }
    EXPECT_NEAR(fps.realFps(), 10, 1e-9);
    EXPECT_NEAR(fps.onlyRenderFps(), 100, 1e-6);
}

namespace {

struct RecordingInterface : TProgressUserInterface {
    std::string calls;
    void init(TProgress& p) override { calls += "i" + std::to_string(p.position()); }
    void update(TProgress& p) override { calls += "u" + std::to_string(p.position()); }
    void fini(TProgress& p) override { calls += "f" + std::to_string(p.position()); }
};

}  // namespace

TEST_F(FakeTime, ProgressShowsItsSteps) {
    RecordingInterface ui;
    TProgress p;
    p.userInterface = &ui;
    p.init(10, "Loading");
    advance(0.3);
    p.step(3);
    p.step(1);  // too soon after the last update
    advance(0.3);
    p.step(20);  // limited to max
    p.fini();
    EXPECT_EQ(ui.calls, "i0u3u10f10");

    ui.calls.clear();
    p.init(0, "Empty");
    EXPECT_EQ(p.max(), 1u);
    EXPECT_EQ(p.position(), 1u);
    expectRaises<ECheckFailed>([&] { p.init(5, "Again"); }, "PiActive2");
    p.fini();
    EXPECT_THROW(p.fini(), ECheckFailed);

    // A delayed interface that never reaches its delay shows nothing.
    ui.calls.clear();
    p.init(10, "Quick", true);
    p.step(5);
    p.fini();
    EXPECT_EQ(ui.calls, "");
    // One that does appears once the delay has passed.
    p.init(10, "Slow", true);
    advance(0.3);
    p.step(5);
    p.fini();
    EXPECT_EQ(ui.calls, "i5u5f5");

    // Without an interface the start is refused, and the progress stays ready for the next one.
    p.userInterface = nullptr;
    EXPECT_THROW(p.init(3, "x"), ECheckFailed);
    p.userInterface = &ui;
    EXPECT_NO_THROW(p.init(3, "y"));
    p.fini();

    // The module's progress has the null interface.
    progress().init(2, "m");
    progress().fini();
}

TEST(Colors, Conversions) {
    EXPECT_EQ(rgbToHsv({{1, 0, 0}}), (TVector3Single{{0, 1, 1}}));
    EXPECT_EQ(rgbToHsv({{0, 0, 1}})[0], 4);
    EXPECT_EQ(rgbToHsv({{0.5f, 0.5f, 0.5f}}), (TVector3Single{{0, 0, 0.5f}}));
    EXPECT_EQ(rgbToHsv({{1, 0, 0.5f}})[0], 5.5f);
    EXPECT_EQ(hsvToRgb({{6, 1, 1}}), hsvToRgb({{0, 1, 1}}));
    EXPECT_EQ(hsvToRgb({{4, 1, 1}}), (TVector3Single{{0, 0, 1}}));
    // Halfway from hue 5.5 to hue 0.5 is hue 6 (red), the way through 6, not hue 3.
    const TVector3Single c1 = hsvToRgb({{5.5f, 1, 1}});
    const TVector3Single c2 = hsvToRgb({{0.5f, 1, 1}});
    const TVector3Single mid = lerpRgbInHsv(0.5f, c1, c2);
    EXPECT_NEAR(mid[0], 1, 1e-6);
    EXPECT_NEAR(mid[1], 0, 1e-6);
    EXPECT_NEAR(mid[2], 0, 1e-6);
    // A grey takes the other colour's hue.
    EXPECT_EQ(lerpRgbInHsv(0.5f, {{0, 0, 0}}, {{0, 0, 1}}), (TVector3Single{{0.25f, 0.25f, 0.5f}}));

    EXPECT_EQ(grayscaleValue(TVector3Byte{{255, 255, 255}}), 255);
    EXPECT_EQ(grayscaleValue(TVector4Byte{{255, 255, 255, 0}}), 255);
    EXPECT_NEAR(grayscaleValue(TVector3Single{{1, 1, 1}}), 1, 1e-6);

    EXPECT_EQ(hexToColor("FF000080"), (TVector4Single{{1, 0, 0, static_cast<float>(128 / 255.0L)}}));
    EXPECT_EQ(hexToColor("00ff00"), (TVector4Single{{0, 1, 0, 1}}));
    expectRaises<EConvertError>([&] { hexToColor("FF000"); }, "Invalid hexColor: FF000");
    EXPECT_THROW(hexToColor("#FF000"), EConvertError);
    EXPECT_THROW(hexToColor("GG0000"), EConvertError);
}

TEST(Time, Texts) {
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 4;
    tm.tm_mday = 1;
    tm.tm_hour = 7;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    tm.tm_isdst = -1;
    const auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    EXPECT_EQ(dateTimeToAtStr(t), "2024-05-01 at 07:05:09");
    EXPECT_EQ(processTimerSeconds(1500, 500), 1.0);
    EXPECT_EQ(processTimerSeconds(0, 0xFFFFFFFFull), 0.001);  // a 32-bit difference
}
