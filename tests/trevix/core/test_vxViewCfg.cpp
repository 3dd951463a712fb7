#include "trevix/core/vxDocSections.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace trevix {

namespace {

std::string bytesOf(TvxFile& f) {
    TMemoryStream* ms = f.memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

std::unique_ptr<TvxFile> fileWith(const std::string& bytes, int32_t version) {
    auto f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    f->version = version;
    return f;
}

template <typename T>
std::string raw(T v) {
    std::string s(sizeof(T), '\0');
    std::memcpy(s.data(), &v, sizeof(T));
    return s;
}

// The stream of a configuration from its fields, the split ratio as given.
std::string cfgStream(uint8_t sizeByte, const std::string& switchBytes, const std::string& ratio, uint8_t focusKind,
                      const std::string& focusValues) {
    return std::string(1, '\x07') + std::string(1, static_cast<char>(sizeByte)) + switchBytes + raw(2.5) + raw(-10.0) +
        raw(20.0) + std::string(1, '\x09') + ratio + raw<int32_t>(42) + std::string(1, static_cast<char>(focusKind)) +
        focusValues;
}

}  // namespace

TEST(TvxViewCfg, StreamsByteExactAndRoundTrips) {
    const std::string focus = raw<int32_t>(5) + raw<int32_t>(-6);
    const std::string stored = cfgStream(2, raw<uint16_t>(0x0509), raw(0.3f), 1, focus);
    auto in = fileWith(stored, 84);
    TvxViewCfg cfg;
    cfg.read(*in);
    EXPECT_EQ(cfg.firstByte, 7);
    EXPECT_EQ(cfg.switches, 0x0509);
    EXPECT_EQ(cfg.zoom, 2.5);
    EXPECT_EQ(cfg.scrollX, -10.0);
    EXPECT_EQ(cfg.sideBySide, 9);
    EXPECT_EQ(cfg.splitRatio, 0.3f);
    EXPECT_EQ(cfg.focusObject, 42);
    EXPECT_EQ(cfg.focusValue2, -6);

    auto out = TvxFile::createMemory();
    out->version = 84;
    cfg.write(*out);
    EXPECT_EQ(bytesOf(*out), stored);

    TvxViewCfg copy;
    copy.ownZoomOverride = 0;
    cfg.ownZoomOverride = 1;
    cfg.copyTo(copy);
    auto again = TvxFile::createMemory();
    copy.write(*again);
    EXPECT_EQ(bytesOf(*again), stored);
    EXPECT_EQ(copy.ownZoomOverride, 1);
}

TEST(TvxViewCfg, ReadsOlderAndShorterForms) {
    struct Case {
        const char* what;
        int32_t version;
        uint8_t sizeByte;
        std::string switchBytes;
        std::string ratio;
        uint8_t focusKind;
        std::string focusValues;
        uint16_t switches;
        float splitRatio;
    } cases[] = {
        {"percent byte below version 22", 21, 2, raw<uint16_t>(0x0108), std::string(1, '\x50'), 0, "", 0x0108, 0.8f},
        {"one switch byte fills the low byte", 84, 1, std::string(1, '\x0B'), raw(0.5f), 0, "", 0xA10B, 0.5f},
        {"bit 5 is cleared after reading", 84, 2, raw<uint16_t>(0x0121), raw(0.5f), 0, "", 0x0101, 0.5f},
        {"an undefined focus kind carries no value", 84, 2, raw<uint16_t>(0), raw(0.5f), 4, "", 0, 0.5f},
        {"focus kind 3 carries one value", 84, 2, raw<uint16_t>(0), raw(0.5f), 3, raw<int32_t>(77), 0, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string stored = cfgStream(k.sizeByte, k.switchBytes, k.ratio, k.focusKind, k.focusValues);
        auto in = fileWith(stored + "\xEE", k.version);
        TvxViewCfg cfg;
        cfg.switches = 0xA100;
        cfg.read(*in);
        EXPECT_EQ(cfg.switches, k.switches);
        EXPECT_FLOAT_EQ(cfg.splitRatio, k.splitRatio);
        EXPECT_EQ(cfg.focusKind, k.focusKind);
        EXPECT_EQ(in->position(), static_cast<int64_t>(stored.size()));  // the next byte is left
        if (k.focusKind == 3) {
            EXPECT_EQ(cfg.focusValue1, 77);
        }
    }
}

TEST(TvxViewCfg, EffectiveZoomFollowsTheCommonZoom) {
    TvxViewCfg defaults;
    defaults.zoom = 0.92;
    TvxViewCfg cfg;
    EXPECT_EQ(cfg.effectiveZoom(), 1.0);
    cfg.toggleSwitch(8);
    EXPECT_EQ(cfg.effectiveZoom(), 1.0);  // no system defaults
    setDefaultViewCfg(&defaults);
    EXPECT_EQ(cfg.effectiveZoom(), 0.92);
    static bool busy = true;
    setHistoryBusyQuery([] { return busy; });
    EXPECT_EQ(cfg.effectiveZoom(), 1.0);  // the history steps: the own zoom
    setHistoryBusyQuery(nullptr);
    cfg.ownZoomOverride = 1;
    EXPECT_EQ(cfg.effectiveZoom(), 1.0);
    cfg.ownZoomOverride = 0;
    cfg.toggleSwitch(8);
    EXPECT_EQ(cfg.effectiveZoom(), 1.0);
    setDefaultViewCfg(nullptr);
}

TEST(TdocChars, StreamsElevenBytesAndKeepsItsFields) {
    TdocChars s;
    s.start = 10;
    s.length = 6;
    s.style = -3;
    auto f = TvxFile::createMemory();
    s.write(*f);
    EXPECT_EQ(bytesOf(*f), std::string(1, '\0') + raw<int32_t>(10) + raw<int32_t>(6) + raw<int16_t>(-3));
    f->rewind();
    uint8_t id = 1;
    f->readByte(id);
    auto back = TdocSection::createOfClass(id);
    ASSERT_TRUE(back);
    back->read(*f);
    auto* chars = dynamic_cast<TdocChars*>(back.get());
    ASSERT_TRUE(chars);
    EXPECT_EQ(chars->start, 10);
    EXPECT_EQ(chars->length, 6);
    EXPECT_EQ(chars->style, -3);
    EXPECT_FALSE(TdocSection::createOfClass(1));
}

TEST(TdocChars, CharacterRangesAndClones) {
    struct Case {
        int32_t start, length, lastByte, firstChar, lastChar;
    } cases[] = {{10, 6, 15, 5, 7}, {0, 0, -1, 0, 0}, {0, 2, 1, 0, 0}, {4, 1, 4, 2, 2}};
    for (const Case& k : cases) {
        TdocChars s;
        s.start = k.start;
        s.length = k.length;
        EXPECT_EQ(s.lastByte(), k.lastByte);
        EXPECT_EQ(s.firstChar(), k.firstChar);
        EXPECT_EQ(s.lastChar(), k.lastChar);
    }
    TdocChars s;
    s.start = 8;
    s.style = 2;
    auto c = s.clone();
    auto* copy = dynamic_cast<TdocChars*>(c.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->start, 8);
    EXPECT_EQ(copy->style, 2);
    copy->start = 100;
    EXPECT_EQ(s.start, 8);
}

}  // namespace trevix
