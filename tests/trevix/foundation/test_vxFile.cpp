#include "trevix/foundation/vxFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes that a write sequence puts into a fresh memory stream.
Bytes written(const std::function<void(TvxFile&)>& write, uint8_t lineEndMode = 0) {
    auto f = TvxFile::createMemory();
    f->lineEndMode = lineEndMode;
    write(*f);
    const TMemoryStream* ms = f->memoryStream();
    return Bytes(ms->memory(), ms->memory() + ms->byteCount());
}

// A TvxFile positioned at the start of the given bytes.
std::unique_ptr<TvxFile> reader(const Bytes& bytes) {
    auto f = TvxFile::createMemory();
    if (!bytes.empty()) f->writeBlock(bytes.data(), static_cast<int64_t>(bytes.size()));
    f->rewind();
    return f;
}

Bytes le32(int32_t v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes r;
    for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

}  // namespace

TEST(TvxFile, CompactWordLayout) {
    const struct {
        uint16_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0}}, {254, {254}}, {255, {255, 255, 0}}, {256, {255, 0, 1}}, {65535, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(written([&](TvxFile& f) { f.writeCompactWord(c.value); }), c.bytes);
        auto f = reader(c.bytes);
        uint16_t w = 1234;
        f->readCompactWord(w);
        EXPECT_EQ(w, c.value);
        EXPECT_EQ(f->position(), static_cast<int64_t>(c.bytes.size()));
    }
}

TEST(TvxFile, TaggedNumberLayout) {
    const struct {
        int64_t value;
        Bytes bytes;
    } cases[] = {
        {0, {1, 0}},
        {255, {1, 255}},
        {256, {2, 0, 1}},
        {65535, {2, 255, 255}},
        {65536, {4, 0, 0, 1, 0}},
        {int64_t(1) << 32, {8, 0, 0, 0, 0, 1, 0, 0, 0}},
        {-1, {8, 255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(written([&](TvxFile& f) { f.writePackedInt64(c.value); }), c.bytes);
        auto f = reader(c.bytes);
        int64_t v = 77;
        f->readPackedInt64(v);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(f->position(), static_cast<int64_t>(c.bytes.size()));
    }
}

TEST(TvxFile, TaggedNumberReadsUnknownTagsAsZeroAndZeroExtends) {
    const struct {
        Bytes bytes;
        int64_t value;
        int64_t consumed;
    } cases[] = {
        {{0, 9, 9}, 0, 1},  // tag 0: no value bytes
        {{3, 9, 9}, 0, 1},  // unknown tag
        {{2, 0xFF, 0xFF}, 65535, 3},  // not sign-extended
        {{4, 0xFF, 0xFF, 0xFF, 0xFF}, 4294967295LL, 5},
        {{8, 5}, 0, 2},  // stream ends inside the value
    };
    for (const auto& c : cases) {
        auto f = reader(c.bytes);
        int64_t v = 77;
        f->readPackedInt64(v);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(f->position(), c.consumed);
    }
}

TEST(TvxFile, IntOfSize) {
    EXPECT_EQ(written([](TvxFile& f) { f.writeIntOfSize(-1, 1); }), Bytes({255}));
    EXPECT_EQ(written([](TvxFile& f) { f.writeIntOfSize(-2, 2); }), Bytes({0xFE, 0xFF}));
    EXPECT_EQ(written([](TvxFile& f) { f.writeIntOfSize(0x01020304, 4); }), Bytes({4, 3, 2, 1}));
    EXPECT_TRUE(written([](TvxFile& f) { f.writeIntOfSize(5, 3); }).empty());

    int32_t v = 0;
    reader({255})->readIntOfSize(v, 1);
    EXPECT_EQ(v, 255);  // zero-extended
    reader({0xFE, 0xFF})->readIntOfSize(v, 2);
    EXPECT_EQ(v, -2);  // sign-extended
    v = 42;
    auto f = reader({1, 2, 3, 4});
    f->readIntOfSize(v, 3);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(f->position(), 0);
}

TEST(TvxFile, ScalarsAreLittleEndianImages) {
    const Bytes b = written([](TvxFile& f) {
        f.writeByte(0xAB);
        f.writeShortInt(-1);
        f.writeBool(true);
        f.writeBool(false);
        f.writeWord(0x1234);
        f.writeSmallInt(-2);
        f.writeInt32(-3);
        f.writeUInt32(0xDEADBEEF);
        f.writeColor(0xFF102030);
        f.writeInt64(0x0102030405060708LL);
        f.writeSingle(1.0f);
        f.writeDouble(-2.0);
        f.writeExtended(1.0L);
    });
    const Bytes expected = {0xAB, 0xFF, 1,    0,    0x34, 0x12, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xEF,
                            0xBE, 0xAD, 0xDE, 0x30, 0x20, 0x10, 0xFF, 8,    7,    6,    5,    4,    3,
                            2,    1,    0,    0,    0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0,
                            0xC0, 0,    0,    0,    0,    0,    0,    0,    0x80, 0xFF, 0x3F};  // x87: mantissa 1 << 63, exponent 16383
    EXPECT_EQ(b, expected);

    auto f = reader(b);
    uint8_t by;
    int8_t si;
    bool t = false, fa = true;
    uint16_t w;
    int16_t sm;
    int32_t i;
    uint32_t u;
    Tcolor32 c;
    int64_t l;
    float s;
    double d;
    long double e;
    f->readByte(by);
    f->readShortInt(si);
    f->readBool(t);
    f->readBool(fa);
    f->readWord(w);
    f->readSmallInt(sm);
    f->readInt32(i);
    f->readUInt32(u);
    f->readColor(c);
    f->readInt64(l);
    f->readSingle(s);
    f->readDouble(d);
    f->readExtended(e);
    EXPECT_EQ(by, 0xAB);
    EXPECT_EQ(si, -1);
    EXPECT_TRUE(t);
    EXPECT_FALSE(fa);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(sm, -2);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(c, 0xFF102030u);
    EXPECT_EQ(l, 0x0102030405060708LL);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_EQ(e, 1.0L);
    EXPECT_EQ(f->position(), f->size());
}

// A record of fields takes the bytes that the reads and writes of its fields one by one take, also
// for a stream that ends inside the record.
TEST(TvxFile, FieldRecordsAreTheSingleFieldsInOrder) {
    const uint8_t by = 0xAB;
    const int16_t sm = -2;
    const uint32_t u = 0xDEADBEEF;
    const double d = -2.0;
    const float s = 1.5f;
    const Bytes single = written([&](TvxFile& f) {
        f.writeByte(by);
        f.writeSmallInt(sm);
        f.writeUInt32(u);
        f.writeDouble(d);
        f.writeSingle(s);
    });
    EXPECT_EQ(written([&](TvxFile& f) { f.writeFields(by, sm, u, d, s); }), single);
    using Tfields = std::tuple<uint8_t, int16_t, uint32_t, double, float>;
    for (size_t cut : {single.size(), single.size() - 3}) {
        SCOPED_TRACE(cut);
        const Bytes bytes(single.begin(), single.begin() + static_cast<ptrdiff_t>(cut));
        Tfields one{}, record{};
        auto f = reader(bytes);
        f->readByte(std::get<0>(one));
        f->readSmallInt(std::get<1>(one));
        f->readUInt32(std::get<2>(one));
        f->readDouble(std::get<3>(one));
        f->readSingle(std::get<4>(one));
        auto g = reader(bytes);
        std::apply([&](auto&... fields) { g->readFields(fields...); }, record);
        EXPECT_EQ(record, one);
        EXPECT_EQ(g->position(), f->position());
    }
}

TEST(TvxFile, ExtendedKeepsFullPrecision) {
    for (long double x : {0.1L, -1e-4000L, 1e4000L, 3.14159265358979323846264338327950288L, -0.0L}) {
        auto f = reader(written([&](TvxFile& w) { w.writeExtended(x); }));
        EXPECT_EQ(f->size(), 10);
        long double y = 0;
        f->readExtended(y);
        EXPECT_EQ(std::memcmp(&x, &y, 10), 0);
    }
    auto f = reader(written([](TvxFile& w) { w.writeDouble(0.1); }));
    EXPECT_EQ(f->readDoubleAsExtended(), static_cast<long double>(0.1));
}

TEST(TvxFile, TimeSpan) {
    long double seconds = 90.5L;
    Bytes ext(10);
    std::memcpy(ext.data(), &seconds, 10);
    const Bytes b = written([&](TvxFile& f) { f.writeTimeSpan(seconds); });
    EXPECT_EQ(b, cat({le32(2), ext}));
    EXPECT_EQ(reader(b)->readTimeSpan(false), 90.5L);
    EXPECT_EQ(reader(b)->readTimeSpanRaw(), 90.5L);
    // The kind is not checked when reading.
    EXPECT_EQ(reader(cat({le32(7), ext}))->readTimeSpan(false), 90.5L);

    const Bytes legacy = written([](TvxFile& f) { f.writeDouble(1.5); });  // days
    auto f = reader(legacy);
    EXPECT_EQ(f->readTimeSpan(true), 129600.0L);
    EXPECT_EQ(f->position(), 8);
}

TEST(TvxFile, Strings) {
    EXPECT_EQ(written([](TvxFile& f) { f.writeString(""); }), le32(0));
    EXPECT_EQ(written([](TvxFile& f) { f.writeString("ab\xC3\xA9"); }), cat({le32(4), {'a', 'b', 0xC3, 0xA9}}));
    EXPECT_EQ(written([](TvxFile& f) { f.writeShortString(""); }), Bytes({0}));
    EXPECT_EQ(written([](TvxFile& f) { f.writeShortString("xyz"); }), Bytes({3, 'x', 'y', 'z'}));
    EXPECT_EQ(written([](TvxFile& f) { f.writeChars("xy"); }), Bytes({'x', 'y'}));

    std::string s = "old";
    reader(le32(0))->readString(s);
    EXPECT_EQ(s, "");
    reader(cat({le32(3), {'a', 0, 'c'}}))->readString(s);
    EXPECT_EQ(s, std::string("a\0c", 3));
    reader({2, 'h', 'i', 'x'})->readShortString(s);
    EXPECT_EQ(s, "hi");
    reader({'q', 'r', 's'})->readChars(s, 2);
    EXPECT_EQ(s, "qr");

    // Strings beyond 255 bytes are cut so that the length byte stays true.
    const Bytes cut = written([](TvxFile& f) { f.writeShortString(std::string(300, 'a')); });
    EXPECT_EQ(cut.size(), 256u);
    EXPECT_EQ(cut[0], 255);
}

TEST(TvxFile, LineEnds) {
    EXPECT_EQ(written([](TvxFile& f) { f.writeLineEnd(); }, 0), Bytes({10}));
    EXPECT_EQ(written([](TvxFile& f) { f.writeLineEnd(); }, 1), Bytes({13, 10}));
    EXPECT_TRUE(written([](TvxFile& f) { f.writeLineEnd(); }, 2).empty());
    EXPECT_EQ(written([](TvxFile& f) { f.writeNewLineText("ok"); }, 1), Bytes({13, 10, 'o', 'k'}));
}

TEST(TvxFile, CompactUnicodeText) {
    const TUnicodeCharArray narrow = {u'a', 0xE9, 0xFF};
    const TUnicodeCharArray wide = {u'a', 0x100};
    EXPECT_EQ(written([&](TvxFile& f) { f.writeCompactUnicodeChars(narrow); }), Bytes({0xFD, 0xFF, 'a', 0xE9, 0xFF}));
    EXPECT_EQ(written([&](TvxFile& f) { f.writeCompactUnicodeChars(wide); }), Bytes({2, 0, 'a', 0, 0, 1}));
    EXPECT_EQ(written([](TvxFile& f) { f.writeCompactUnicodeChars({}); }), Bytes({0, 0}));
    EXPECT_EQ(written([&](TvxFile& f) { f.writeCompactUnicodeN(wide, 1); }), Bytes({0xFF, 0xFF, 'a'}));
    EXPECT_EQ(written([&](TvxFile& f) { f.writeUnicodeCharsAs(narrow, 1, 2); }), Bytes({1, 0, 'a', 0}));
    EXPECT_EQ(written([&](TvxFile& f) { f.writeUnicodeCharsAs(narrow, 0, 1); }), Bytes({0, 0}));
    EXPECT_EQ(written([&](TvxFile& f) { f.writeUnicodeCharsAs(wide, 2, 1); }), Bytes({0xFE, 0xFF, 'a', 0}));

    for (const TUnicodeCharArray& text : {narrow, wide, TUnicodeCharArray{}}) {
        auto f = reader(written([&](TvxFile& w) { w.writeCompactUnicodeChars(text); }));
        TUnicodeCharArray back = {u'x'};
        f->readCompactUnicodeChars(back);
        EXPECT_EQ(back, text);  // bytes above 127 widen without sign
        EXPECT_EQ(f->position(), f->size());
    }

    // Texts beyond the int16 count are cut at 32767 units.
    const TUnicodeCharArray huge(40000, u'z');
    auto f = reader(written([&](TvxFile& w) { w.writeCompactUnicodeChars(huge); }));
    TUnicodeCharArray back;
    f->readCompactUnicodeChars(back);
    EXPECT_EQ(back.size(), 32767u);
    EXPECT_EQ(f->position(), f->size());
}

TEST(TvxFile, UnicodeCharsWithAndWithoutCount) {
    const TUnicodeCharArray t = {u'h', 0x20AC};
    EXPECT_EQ(written([&](TvxFile& f) { f.writeUnicodeChars(t); }), cat({le32(2), {'h', 0, 0xAC, 0x20}}));
    EXPECT_EQ(written([&](TvxFile& f) { f.writeUnicodeCharsRaw(t); }), Bytes({'h', 0, 0xAC, 0x20}));
    TUnicodeCharArray back;
    reader(cat({le32(2), {'h', 0, 0xAC, 0x20}}))->readUnicodeChars(back);
    EXPECT_EQ(back, t);
    reader({'h', 0, 0xAC, 0x20})->readUnicodeCharsN(back, 1);
    EXPECT_EQ(back, TUnicodeCharArray{u'h'});
}

TEST(TvxFile, RectRecords) {
    TformPlacement p;
    p.left = 0.5f;
    p.top = 1;
    p.right = 2;
    p.bottom = 3;
    p.reserved = 7;
    p.maximised = true;
    auto f = reader(written([&](TvxFile& w) {
        w.writeSingleRectRec(p);
        w.writeByte(99);
    }));
    TformPlacement q;
    f->readSingleRectRec(q);
    EXPECT_EQ(f->position(), 18);
    EXPECT_EQ(q.left, 0.5f);
    EXPECT_EQ(q.bottom, 3.0f);
    EXPECT_EQ(q.reserved, 7);
    EXPECT_TRUE(q.maximised);

    TcoRect r{1, 2, 3, 4, false};
    auto g = reader(written([&](TvxFile& w) { w.writeDoubleRect(r); }));
    EXPECT_EQ(g->size(), 32);
    TcoRect s;
    g->readDoubleRect(s);
    EXPECT_EQ(g->position(), 32);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.left, 1);
    EXPECT_EQ(s.bottom, 4);
}

TEST(TvxFile, LabelPlacementSizes) {
    const struct {
        uint8_t kind;
        bool hasOffset;
        size_t size;
    } cases[] = {
        {16, true, 1}, {15, true, 23}, {4, false, 3}, {3, false, 11}, {12, false, 7}, {0, true, 11}, {13, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TlabelPlacement p;
        p.kind = c.kind;
        p.segment = 5;
        p.fraction = 0.25;
        p.side = 2;
        p.hasOffset = c.hasOffset;
        p.offset = 1.5;
        const Bytes b = written([&](TvxFile& f) { f.writeLabelPlacement(p); });
        EXPECT_EQ(b.size(), c.size);
        TlabelPlacement q;
        q.offset = 9;
        auto f = reader(b);
        f->readLabelPlacement(q);
        EXPECT_EQ(f->position(), static_cast<int64_t>(c.size));
        EXPECT_EQ(q.kind, c.kind);
        if (c.kind == 16) continue;
        EXPECT_EQ(q.side, 2);
        EXPECT_EQ(double(q.offset), c.hasOffset ? 1.5 : 0.0);  // packed fields: compare copies
        if (c.kind >= 12) {
            EXPECT_EQ(int32_t(q.segment), 5);
        }
        if (c.kind % 4 == 3) {
            EXPECT_EQ(double(q.fraction), 0.25);
        }
    }
    TlabelPlacement full;
    full.kind = 15;
    full.segment = 0x01020304;
    full.fraction = 1.0;
    full.side = 9;
    full.hasOffset = true;
    full.offset = -2.0;
    EXPECT_EQ(written([&](TvxFile& f) { f.writeLabelPlacement(full); }),
              Bytes({15, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
}

TEST(TvxFile, ArraysRoundTrip) {
    const TintArray ints = {1, -2, 3};
    const TcoArray cos = {0.5, -1};
    const TcoPointArray pts = {{1, 2}, {3, 4}};
    tpinVectorArray pins(2);
    pins[0] = {1, 2, 3};
    pins[1] = {4, 5, 1};
    const TiRanges ranges = {{0, 2}, {5, 9}};
    TMemoryStream blob;
    blob.write("xyz", 3);

    const Bytes b = written([&](TvxFile& f) {
        f.writeIntArray(ints);
        f.writeCoArray(cos);
        f.writeCoPointArray(pts);
        f.writePinVectorArray(pins);
        f.writeIRanges(ranges);
        f.writeMemStream(&blob);
        f.writeMemStream(nullptr);
        f.writeIntArray(ints, 2);
        f.writeIRangesN(ranges, 1);
        f.writeIntArray(ints, 10);  // beyond the array: what the array holds
    });
    EXPECT_EQ(b.size(),
              (4 + 12) + (4 + 16) + (4 + 32) + (4 + 34) + (4 + 16) + (4 + 3) + 4 + (4 + 8) + (4 + 8) + (4 + 12));
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), cat({le32(3), le32(1)}));

    auto f = reader(b);
    TintArray i2 = {9, 9, 9, 9, 9};
    TcoArray c2;
    TcoPointArray p2;
    tpinVectorArray v2;
    TiRanges r2;
    TMemoryStream m2, m3;
    m3.write("old", 3);
    f->readIntArray(i2);
    f->readCoArray(c2);
    f->readCoPointArray(p2);
    f->readPinVectorArray(v2);
    f->readIRanges(r2);
    f->readMemStream(m2);
    f->readMemStream(m3);
    EXPECT_EQ(i2, ints);
    EXPECT_EQ(c2, cos);
    ASSERT_EQ(p2.size(), 2u);
    EXPECT_EQ(p2[1].y, 4);
    ASSERT_EQ(v2.size(), 2u);
    EXPECT_EQ(double(v2[1].x), 4);
    EXPECT_EQ(v2[1].kind, 1);
    ASSERT_EQ(r2.size(), 2u);
    EXPECT_EQ(r2[1].last, 9);
    ASSERT_EQ(m2.byteCount(), 3);
    EXPECT_EQ(std::memcmp(m2.memory(), "xyz", 3), 0);
    EXPECT_EQ(m3.byteCount(), 0);
    EXPECT_EQ(m3.position(), 0);  // cut shorter than its position: at its end
    f->readIntArray(i2);
    EXPECT_EQ(i2, TintArray({1, -2}));
    f->readIRanges(r2);
    EXPECT_EQ(r2.size(), 1u);
    f->readIntArray(i2);
    EXPECT_EQ(i2, ints);
    EXPECT_EQ(f->position(), f->size());
}

TEST(TvxFile, DamagedCountsFailOrReadEmpty) {
    // Every counted reader, given a count far beyond the bytes present.
    const std::vector<std::function<void(TvxFile&)>> readers = {
        [](TvxFile& f) {
            std::string s;
            f.readString(s);
        },
        [](TvxFile& f) {
            TintArray a;
            f.readIntArray(a);
        },
        [](TvxFile& f) {
            TcoArray a;
            f.readCoArray(a);
        },
        [](TvxFile& f) {
            TcoPointArray a;
            f.readCoPointArray(a);
        },
        [](TvxFile& f) {
            tpinVectorArray a;
            f.readPinVectorArray(a);
        },
        [](TvxFile& f) {
            TiRanges a;
            f.readIRanges(a);
        },
        [](TvxFile& f) {
            TUnicodeCharArray a;
            f.readUnicodeChars(a);
        },
        [](TvxFile& f) {
            TMemoryStream m;
            f.readMemStream(m);
        },
    };
    for (size_t i = 0; i < readers.size(); ++i) {
        SCOPED_TRACE(i);
        auto f = reader(cat({le32(0x7FFFFFFF), {1, 2, 3, 4, 5, 6, 7, 8}}));
        try {
            readers[i](*f);
            ADD_FAILURE() << "no failure";
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), streamDamagedText);
        }
        // A negative count reads as empty and reads nothing further.
        auto g = reader(cat({le32(-5), {1, 2, 3, 4}}));
        readers[i](*g);
        EXPECT_EQ(g->position(), 4);
    }
    // A count that is exactly what is left is fine; one more unit is not.
    TintArray a;
    reader(cat({le32(2), le32(7), le32(8)}))->readIntArray(a);
    EXPECT_EQ(a, TintArray({7, 8}));
    EXPECT_THROW(reader(cat({le32(3), le32(7), le32(8)}))->readIntArray(a), TvxException);

    TUnicodeCharArray t;
    EXPECT_THROW(reader({0xFB, 0xFF, 'a', 'b'})->readCompactUnicodeChars(t), TvxException);
    EXPECT_THROW(reader({5, 0, 'a', 0})->readCompactUnicodeChars(t), TvxException);
    std::string s;
    EXPECT_THROW(reader({'a'})->readChars(s, 2), TvxException);
}

// The readers take their values straight from the memory when the whole value is there and
// through the general path near the end: both give the same values and positions, with the value
// ending the stream or followed by more bytes.
TEST(TvxFile, ValuesReadTheSameAtTheEndAndBeforeMoreBytes) {
    struct Tread {
        std::string text;
        TintArray ints;
        TcoPointArray points;
        TUnicodeCharArray narrow, wide;
        uint16_t word = 0;
        int64_t packed = 0;
        bool flag = false;
        TiRanges ranges;
        TlabelPlacement placement = {7, 99, 9.5, 8, true, 3.5};  // what a reader must overwrite or keep
        bool operator==(const Tread& o) const {
            return text == o.text && ints == o.ints && points.size() == o.points.size() &&
                std::equal(points.begin(), points.end(), o.points.begin(),
                           [](const TcoP& a, const TcoP& b) { return a.x == b.x && a.y == b.y; }) &&
                narrow == o.narrow && wide == o.wide && word == o.word && packed == o.packed && flag == o.flag &&
                ranges.size() == o.ranges.size() && std::memcmp(&placement, &o.placement, sizeof placement) == 0;
        }
    };
    std::vector<std::pair<Bytes, std::function<void(TvxFile&, Tread&)>>> cases = {
        {cat({le32(3), {'a', 'b', 'c'}}), [](TvxFile& f, Tread& r) { f.readString(r.text); }},
        {le32(0), [](TvxFile& f, Tread& r) { f.readString(r.text); }},
        {cat({le32(2), le32(-7), le32(9)}), [](TvxFile& f, Tread& r) { f.readIntArray(r.ints); }},
        {written([](TvxFile& f) { f.writeCoPointArray({{1.5, -2}, {3, 4}}); }),
         [](TvxFile& f, Tread& r) { f.readCoPointArray(r.points); }},
        {written([](TvxFile& f) { f.writeIRanges({{1, 2}}); }), [](TvxFile& f, Tread& r) { f.readIRanges(r.ranges); }},
        {{0xFD, 0xFF, 'x', 'y', 'z'}, [](TvxFile& f, Tread& r) { f.readCompactUnicodeChars(r.narrow); }},
        {written([](TvxFile& f) {  // long enough to widen in blocks, with bytes above 127
             TUnicodeCharArray t;
             for (int i = 0; i < 37; ++i) t.push_back(static_cast<char16_t>(i * 7 % 256));
             f.writeCompactUnicodeChars(t);
         }),
         [](TvxFile& f, Tread& r) { f.readCompactUnicodeChars(r.narrow); }},
        {{2, 0, 0x94, 0x03, 'x', 0}, [](TvxFile& f, Tread& r) { f.readCompactUnicodeChars(r.wide); }},
        {{0, 0}, [](TvxFile& f, Tread& r) { f.readCompactUnicodeChars(r.wide); }},
        {{254}, [](TvxFile& f, Tread& r) { f.readCompactWord(r.word); }},
        {{255, 0x34, 0x12}, [](TvxFile& f, Tread& r) { f.readCompactWord(r.word); }},
        {{1, 0xFE}, [](TvxFile& f, Tread& r) { f.readPackedInt64(r.packed); }},
        {{4, 1, 2, 3, 4}, [](TvxFile& f, Tread& r) { f.readPackedInt64(r.packed); }},
        {{8, 1, 2, 3, 4, 5, 6, 7, 0x80}, [](TvxFile& f, Tread& r) { f.readPackedInt64(r.packed); }},
        {{3, 9, 9}, [](TvxFile& f, Tread& r) { f.readPackedInt64(r.packed); }},  // an unknown tag
        {{7}, [](TvxFile& f, Tread& r) { f.readBool(r.flag); }},
    };
    // Label placements of every length, their fields set where the record has them.
    for (const uint8_t kind : {16, 15, 3, 12, 0, 200}) {
        for (const bool hasOffset : {false, true}) {
            TlabelPlacement p;
            p.kind = kind;
            p.segment = -5;
            p.fraction = 0.25;
            p.side = 2;
            p.hasOffset = hasOffset;
            p.offset = 1.5;
            cases.push_back({written([&](TvxFile& f) { f.writeLabelPlacement(p); }),
                             [](TvxFile& f, Tread& r) { f.readLabelPlacement(r.placement); }});
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [bytes, read] = cases[i];
        Tread atEnd, before;
        // A byte read first opens the stream's memory to the readers, as a record's earlier fields do.
        uint8_t lead = 0;
        auto f = reader(cat({{0x5A}, bytes}));
        f->readByte(lead);
        read(*f, atEnd);
        auto g = reader(cat({{0x5A}, bytes, Bytes(24, 0xEE)}));  // room for the longest value
        g->readByte(lead);
        read(*g, before);
        EXPECT_TRUE(atEnd == before);
        EXPECT_EQ(f->position(), g->position());
    }
}

// Short values are copied and widened in pieces whose last one overlaps the one before; every
// length around the piece sizes must come back whole, into targets both longer and shorter.
TEST(TvxFile, StringsArraysAndTextsOfEveryLengthReadBackWhole) {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 40; ++n) lengths.push_back(n);
    for (size_t n : {63, 64, 65, 127, 128, 129, 300}) lengths.push_back(n);
    for (const size_t n : lengths) {
        SCOPED_TRACE(n);
        std::string text;
        TintArray ints;
        TUnicodeCharArray narrow, wide;
        for (size_t i = 0; i < n; ++i) {
            text.push_back(static_cast<char>('!' + i % 90));
            ints.push_back(static_cast<int32_t>(i * 2654435761u));
            narrow.push_back(static_cast<char16_t>(1 + i * 37 % 255));
            wide.push_back(static_cast<char16_t>(0x100 + i * 977));
        }
        for (const bool atEnd : {false, true}) {
            Bytes bytes = written([&](TvxFile& f) {
                f.writeByte(0x5A);
                f.writeString(text);
                f.writeIntArray(ints);
                f.writeCompactUnicodeChars(narrow);
                f.writeCompactUnicodeChars(wide);
            });
            if (!atEnd) bytes.resize(bytes.size() + 24, 0xEE);
            for (const size_t before : {size_t{0}, size_t{200}}) {  // what the targets held
                std::string readText(before, 'x');
                TintArray readInts(before, -1);
                TUnicodeCharArray readNarrow(before, u'x'), readWide(before, u'x');
                auto f = reader(bytes);
                uint8_t lead = 0;
                f->readByte(lead);
                f->readString(readText);
                f->readIntArray(readInts);
                f->readCompactUnicodeChars(readNarrow);
                f->readCompactUnicodeChars(readWide);
                EXPECT_EQ(readText, text);
                EXPECT_EQ(readInts, ints);
                EXPECT_EQ(readNarrow, narrow);
                EXPECT_EQ(readWide, wide);
                EXPECT_EQ(f->position(), static_cast<int64_t>(bytes.size()) - (atEnd ? 0 : 24));
            }
        }
    }
}

TEST(TvxFile, ShortReadsKeepTheRestOfTheTarget) {
    int32_t i = 0x11111111;
    reader({0xAA, 0xBB})->readInt32(i);
    EXPECT_EQ(static_cast<uint32_t>(i), 0x1111BBAAu);
    double d = 3.0;
    reader({})->readDouble(d);
    EXPECT_EQ(d, 3.0);
    bool b = true;
    reader({})->readBool(b);
    EXPECT_TRUE(b);
    uint16_t w = 7;
    reader({255, 1})->readCompactWord(w);  // ends inside the word
    EXPECT_EQ(w, 0);
}

TEST(TvxFile, FixedValuesOverwriteExtendAndLeaveGapsAsTheStreamDoes) {
    auto f = TvxFile::createMemory();
    f->writeInt32(0x01010101);
    f->writeInt32(0x02020202);
    f->seekTo(2);
    f->writeWord(0xAAAA);  // inside the data: the size stays
    EXPECT_EQ(f->size(), 8);
    f->seekTo(6);
    f->writeInt32(0x03030303);  // across the end
    EXPECT_EQ(f->size(), 10);
    f->seekTo(12);
    f->writeByte(0xFF);  // beyond the end: the gap reads as zeros
    f->skip(-20);
    f->writeDouble(1.0);  // before the start: nothing moves
    const TMemoryStream* ms = f->memoryStream();
    EXPECT_EQ(Bytes(ms->memory(), ms->memory() + ms->byteCount()),
              Bytes({1, 1, 0xAA, 0xAA, 2, 2, 3, 3, 3, 3, 0, 0, 0xFF}));
    int16_t before = 5;
    f->seekTo(-1);
    f->readSmallInt(before);
    EXPECT_EQ(before, 5);
    EXPECT_EQ(f->position(), -1);
}

TEST(TvxFile, WithoutStreamDoesNothing) {
    TvxFile f(nullptr);
    f.writeInt32(5);
    f.writeString("abc");
    int32_t i = 3;
    f.readInt32(i);
    TintArray a = {1};
    f.readIntArray(a);
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.memoryStream(), nullptr);
}

TEST(TvxFile, PositioningAndLentStreams) {
    auto* ms = new TMemoryStream();
    {
        TvxFile f(ms);
        f.writeInt32(1);
        f.writeInt32(2);
        f.writeInt32(3);
        EXPECT_EQ(f.size(), 12);
        f.seekTo(4);
        int32_t v;
        f.readInt32(v);
        EXPECT_EQ(v, 2);
        f.skip(-8);
        EXPECT_EQ(f.position(), 0);
        f.seekEnd();
        EXPECT_EQ(f.position(), 12);
        f.seekTo(4);
        f.truncate();  // memory streams keep their size
        EXPECT_EQ(f.size(), 12);
        f.releaseStream();  // lent: detach before destroying
    }
    EXPECT_EQ(ms->size(), 12);
    TvxFile g(ms);
    g.clear();
    EXPECT_EQ(g.size(), 0);
    EXPECT_EQ(g.position(), 0);
}

namespace {

// What a memory stream holds, kept by hand: every transfer of the typed file below must leave the
// stream exactly so, whoever looks at it next.
struct TstreamModel {
    Bytes data;
    int64_t pos = 0;

    void write(const uint8_t* p, int64_t n) {
        if (pos < 0 || n <= 0) return;
        if (pos + n > int64_t(data.size())) data.resize(size_t(pos + n), 0);
        std::memcpy(data.data() + pos, p, size_t(n));
        pos += n;
    }
    // The bytes read, over a target that held fill.
    Bytes read(int64_t n, uint8_t fill) {
        Bytes out(size_t(n), fill);
        const int64_t k = pos < 0 ? 0 : std::clamp<int64_t>(int64_t(data.size()) - pos, 0, n);
        if (k > 0) std::memcpy(out.data(), data.data() + pos, size_t(k));
        pos += k;
        return out;
    }
};

template <class T>
Bytes imageOf(const T& v, size_t n = sizeof(T)) {
    Bytes b(n);
    std::memcpy(b.data(), &v, n);
    return b;
}

}  // namespace

// Typed transfers mixed with everything else that can touch a lent memory stream: its owner's
// own reads, writes, seeks, size changes and looks at its bytes, and a second typed file over it.
TEST(TvxFile, LentMemoryStreamMatchesEveryTransferWhoeverUsesItNext) {
    std::mt19937 rng(18);
    auto below = [&](int64_t n) { return int64_t(rng() % uint64_t(n)); };
    TMemoryStream ms;
    TstreamModel model;
    TvxFile f(&ms);
    TvxFile g(&ms);
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        TvxFile& file = below(8) == 0 ? g : f;
        const int64_t size = int64_t(model.data.size());
        switch (below(16)) {
            case 0:
            case 1: {
                const int32_t v = int32_t(rng());
                file.writeInt32(v);
                model.write(imageOf(v).data(), 4);
                break;
            }
            case 2: {
                const double v = double(rng()) / 7;
                file.writeDouble(v);
                model.write(imageOf(v).data(), 8);
                break;
            }
            case 3: {
                const uint8_t v = uint8_t(rng());
                file.writeByte(v);
                model.write(&v, 1);
                break;
            }
            case 4:
            case 5: {
                int32_t v = 0x5A5A5A5A;
                file.readInt32(v);
                EXPECT_EQ(imageOf(v), model.read(4, 0x5A));
                break;
            }
            case 6: {
                long double v = 0;
                std::memset(&v, 0xC3, sizeof v);
                file.readExtended(v);
                EXPECT_EQ(imageOf(v, 10), model.read(10, 0xC3));
                break;
            }
            case 7: {
                uint8_t v = 0x77;
                file.readByte(v);
                EXPECT_EQ(imageOf(v), model.read(1, 0x77));
                break;
            }
            case 8: {  // a block, often across the end of the memory block
                Bytes block(size_t(below(700)));
                for (uint8_t& b : block) b = uint8_t(rng());
                file.writeBlock(block.data(), int64_t(block.size()));
                model.write(block.data(), int64_t(block.size()));
                break;
            }
            case 9: {
                const int64_t n = below(40);
                Bytes got(size_t(n), 0xEE);
                file.readBlock(got.data(), n);
                EXPECT_EQ(got, model.read(n, 0xEE));
                break;
            }
            case 10:
                model.pos = below(size + 4) - 1;
                file.seekTo(int32_t(model.pos));
                break;
            case 11:  // the owner's look at the stream
                ASSERT_EQ(ms.position(), model.pos);
                ASSERT_EQ(ms.size(), size);
                ASSERT_EQ(Bytes(ms.memory(), ms.memory() + ms.byteCount()), model.data);
                break;
            case 12:
                EXPECT_EQ(file.position(), model.pos);
                EXPECT_EQ(file.size(), size);
                break;
            case 13: {  // the owner's own transfers
                const uint8_t b = uint8_t(rng());
                if (below(2)) {
                    ms.write(&b, 1);
                    model.write(&b, 1);
                } else {
                    uint8_t got = 0x11;
                    ms.read(&got, 1);
                    EXPECT_EQ(imageOf(got), model.read(1, 0x11));
                }
                break;
            }
            case 14:  // the owner cuts the stream shorter or empties it
                if (below(4) == 0) {
                    ms.clear();
                    model.data.clear();
                    model.pos = 0;
                } else {
                    const int64_t n = below(size + 1);
                    ms.setSize(n);
                    model.data.resize(size_t(n));
                    model.pos = std::min(model.pos, n);
                }
                break;
            case 15: {
                TMemoryStream* m = file.memoryStream();
                ASSERT_EQ(m, &ms);
                ASSERT_EQ(m->byteCount(), size);
                break;
            }
        }
    }
    f.releaseStream();
    g.releaseStream();
    EXPECT_EQ(ms.position(), model.pos);
    EXPECT_EQ(Bytes(ms.memory(), ms.memory() + ms.byteCount()), model.data);
}
