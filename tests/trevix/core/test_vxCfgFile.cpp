#include "coreTestSupport.h"

#include "trevix/core/vxCfgFile.h"
#include "trevix/foundation/vxStream.h"

#include <cstring>

namespace trevix::testing {

namespace {
const std::string endKey = int32Bytes(0x7FFFFFF8);
std::string record(int32_t key, const std::string& payload) {
    return int32Bytes(key) + int32Bytes(static_cast<int32_t>(payload.size())) + payload;
}
}  // namespace

class TcfgFileTest : public TcoreHome {
protected:
    std::string path() const { return (root / "cfg.vx").string(); }
};

TEST_F(TcfgFileTest, MissingFileIsCreatedOnFirstLookup) {
    TcfgFile cfg(path());
    EXPECT_FALSE(std::filesystem::exists(path()));
    int32_t v = 7;
    EXPECT_FALSE(cfg.getInt32(0x7FFFFFF2, v));
    EXPECT_EQ(v, 7);
    cfg.close();
    EXPECT_EQ(readBytes(path()), int32Bytes(2) + endKey);
}

TEST_F(TcfgFileTest, EveryKindWritesItsExactBytesAndReadsBack) {
    TcfgFile cfg(path());
    cfg.beginWrite();
    cfg.putByte(0x7FFFFFF7, 1);
    cfg.putBool(0x7FFFFFF0, true);
    cfg.putInt32(0x7FFFFFF2, -5);
    cfg.putColorArgb(0x7FFFFFF1, 0xFF102030);
    cfg.putDouble(0x7FFFFFF5, 0.92);
    cfg.putString(0x7FFFFFF3, "Arial");
    cfg.putWideString(0x7FFFFFAB, TUnicodeCharArray{u'a', u'\u20AC'});
    cfg.putMemStream(0x7FFFFFF4, nullptr);
    TformPlacement rect{1.5f, 2, 3, 4, 0, true};
    cfg.putRect(0x7FFFFF9E, rect);
    TmoneyRecordBytes money{16, 0, 1, 10, 0, 17, 0, 51, 0};
    cfg.putMoneyRecord(0x7FFFFFA2, money);
    cfg.endWrite();

    std::string expected = int32Bytes(2);
    expected += record(0x7FFFFFF7, "\x01");
    expected += record(0x7FFFFFF0, "\x01");
    expected += record(0x7FFFFFF2, int32Bytes(-5));
    expected += record(0x7FFFFFF1, int32Bytes(static_cast<int32_t>(0xFF102030)));
    double d = 0.92;
    expected += record(0x7FFFFFF5, std::string(reinterpret_cast<const char*>(&d), 8));
    expected += record(0x7FFFFFF3, int32Bytes(5) + "Arial");
    expected += record(0x7FFFFFAB,
                       std::string("\x02\x00"
                                   "a\x00"
                                   "\xAC\x20",
                                   6));
    expected += record(0x7FFFFFF4, int32Bytes(0));
    expected += record(0x7FFFFF9E, std::string(reinterpret_cast<const char*>(&rect), 18));
    expected += record(0x7FFFFFA2,
                       std::string("\x10\x00\x01\x03\x00"
                                   "\x24\x00\x0A\x00"
                                   "\xA3\x00\x11\x00"
                                   "\xA5\x00\x33\x00",
                                   17));
    expected += endKey;
    EXPECT_EQ(readBytes(path()), expected);

    uint8_t b = 0;
    bool flag = false;
    int32_t i = 0;
    Tcolor32 c = 0;
    double x = 0;
    std::string s;
    TUnicodeCharArray w;
    TformPlacement r;
    TmoneyRecordBytes m{};
    EXPECT_TRUE(cfg.getByte(0x7FFFFFF7, b));
    EXPECT_TRUE(cfg.getBool(0x7FFFFFF0, flag));
    EXPECT_TRUE(cfg.getInt32(0x7FFFFFF2, i));
    EXPECT_TRUE(cfg.getColorArgb(0x7FFFFFF1, c));
    EXPECT_TRUE(cfg.getDouble(0x7FFFFFF5, x));
    EXPECT_TRUE(cfg.getString(0x7FFFFFF3, s));
    EXPECT_TRUE(cfg.getWideString(0x7FFFFFAB, w));
    EXPECT_TRUE(cfg.getRect(0x7FFFFF9E, r));
    EXPECT_TRUE(cfg.getMoneyRecord(0x7FFFFFA2, m));
    auto ms = cfg.getMemStream(0x7FFFFFF4);
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(ms->size(), 0);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(c, 0xFF102030u);
    EXPECT_EQ(x, 0.92);
    EXPECT_EQ(s, "Arial");
    EXPECT_EQ(w, (TUnicodeCharArray{u'a', u'\u20AC'}));
    EXPECT_EQ(std::memcmp(&r, &rect, sizeof r), 0);
    EXPECT_EQ(m, money);
    EXPECT_EQ(cfg.getMemStream(0x7FFFFF90), nullptr);
}

// A byte stored outside a full rewrite: in place when its record is there, before the end key when
// not; a record of another length or a store without its end key is left alone.
TEST_F(TcfgFileTest, StoreByteReplacesOrAddsTheRecordAtOnce) {
    writeBytes(path(), int32Bytes(2) + record(0x7FFFFFF7, std::string(1, '\0')) + record(0x7FFFFFF2, "abcd") + endKey);
    {
        TcfgFile cfg(path());
        EXPECT_TRUE(cfg.storeByte(0x7FFFFFF7, 1));
        EXPECT_TRUE(cfg.storeByte(0x7FFFFFA1, 1));
        EXPECT_FALSE(cfg.storeByte(0x7FFFFFF2, 1));
    }
    EXPECT_EQ(readBytes(path()), int32Bytes(2) + record(0x7FFFFFF7, "\x01") + record(0x7FFFFFF2, "abcd") +
                                     record(0x7FFFFFA1, "\x01") + endKey);
    writeBytes(path(), int32Bytes(2) + record(0x7FFFFFF2, "abcd"));
    TcfgFile cut(path());
    EXPECT_FALSE(cut.storeByte(0x7FFFFFF7, 1));
    cut.close();
    EXPECT_EQ(readBytes(path()), int32Bytes(2) + record(0x7FFFFFF2, "abcd"));
}

TEST_F(TcfgFileTest, ToolkitColoursAreStoredAsOpaqueArgb) {
    TcfgFile cfg(path());
    cfg.beginWrite();
    cfg.putColor(1, 0x00332211);  // red 0x11, green 0x22, blue 0x33
    cfg.putColorArgb(2, 0);
    cfg.endWrite();
    EXPECT_EQ(readBytes(path()).substr(12, 4), int32Bytes(static_cast<int32_t>(0xFF112233)));
    uint32_t c = 0;
    EXPECT_TRUE(cfg.getColor(1, c));
    EXPECT_EQ(c, 0x00332211u);
    EXPECT_TRUE(cfg.getColor(2, c));
    EXPECT_EQ(c, 0x1FFFFFFFu);  // none
}

TEST_F(TcfgFileTest, LookupFindsTheFirstRecordAndGivesUpAfter1001) {
    std::string bytes = int32Bytes(2) + record(5, "\x01") + record(5, "\x02");
    for (int i = 0; i < 999; ++i) bytes += record(6, "\x00");
    bytes += record(7, "\x03") + endKey;  // the 1002nd record
    writeBytes(path(), bytes);
    TcfgFile cfg(path());
    uint8_t b = 0;
    EXPECT_TRUE(cfg.getByte(5, b));
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(cfg.getByte(7, b));
}

TEST_F(TcfgFileTest, Version1StringsAreConvertedFromTheAnsiCodePage) {
    writeBytes(path(), int32Bytes(1) + record(0x7FFFFFF3, int32Bytes(4) + "Caf\xE9") + endKey);
    TcfgFile cfg(path());
    std::string s;
    EXPECT_TRUE(cfg.getString(0x7FFFFFF3, s));
    EXPECT_EQ(s, "Caf\xC3\xA9");
    EXPECT_EQ(cfg.readVersion(), 1);
}

TEST_F(TcfgFileTest, MoneyRecordKeepsOnlyTheThreeSigns) {
    const std::string payload = std::string("\x05\x00\x00\x02\x00", 5) + std::string("\x40\x00\x07\x00", 4) +
        std::string("\xA3\x00\x09\x00", 4);
    writeBytes(path(), int32Bytes(2) + record(0x7FFFFFA2, payload) + endKey);
    TcfgFile cfg(path());
    TmoneyRecordBytes m{16, 0, 1, 10, 0, 17, 0, 51, 0};
    EXPECT_TRUE(cfg.getMoneyRecord(0x7FFFFFA2, m));
    EXPECT_EQ(m, (TmoneyRecordBytes{5, 0, 0, 10, 0, 9, 0, 51, 0}));
}

TEST_F(TcfgFileTest, DamagedStoresGiveDefaultsAndNeverReadPastTheEnd) {
    const std::string good = int32Bytes(2) + record(1, int32Bytes(42)) + record(2, int32Bytes(3) + "abc") + endKey;
    struct Case {
        const char* what;
        std::string bytes;
        bool finds1;
    };
    const Case cases[] = {
        {"empty file", "", false},
        {"version only", int32Bytes(2), false},
        {"cut inside a record", good.substr(0, 10), false},
        {"cut before the end key", good.substr(0, good.size() - 4), true},
        {"length beyond the file", int32Bytes(2) + int32Bytes(1) + int32Bytes(1000000) + int32Bytes(42), false},
        {"negative length", int32Bytes(2) + int32Bytes(9) + int32Bytes(-8) + record(1, int32Bytes(42)) + endKey, false},
        {"wrong length for its kind", int32Bytes(2) + record(1, "\x2A") + endKey, false},
    };
    for (const Case& c : cases) {
        writeBytes(path(), c.bytes);
        TcfgFile cfg(path());
        int32_t v = -1;
        EXPECT_EQ(cfg.getInt32(1, v), c.finds1) << c.what;
        EXPECT_EQ(v, c.finds1 ? 42 : -1) << c.what;
        std::string s = "keep";
        cfg.getString(2, s);
        TUnicodeCharArray w{u'x'};
        EXPECT_FALSE(cfg.getWideString(3, w)) << c.what;
        EXPECT_TRUE(w.empty());
    }
    // A string whose inner count disagrees with the record length is not taken.
    writeBytes(path(), int32Bytes(2) + record(2, int32Bytes(90) + "abc") + endKey);
    TcfgFile cfg(path());
    std::string s = "keep";
    EXPECT_FALSE(cfg.getString(2, s));
    EXPECT_EQ(s, "");
}

}  // namespace trevix::testing
