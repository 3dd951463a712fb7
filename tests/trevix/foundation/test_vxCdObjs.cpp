#include "trevix/foundation/vxPfOverrides.h"

#include <gtest/gtest.h>

#include <vector>

#include "trevix/foundation/memoryFile.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;
using trevix::testing::fileOf;
using trevix::testing::streamed;

namespace {

// An item family that counts its live items.
struct Counted : TcdObj {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    int32_t classId() const override { return 7; }
    std::unique_ptr<TcdObj> clone() const override { return std::make_unique<Counted>(); }
};
struct CountedList : TcdObjs {
    std::unique_ptr<TcdObj> createItem(int32_t id) override { return id == 7 ? std::make_unique<Counted>() : nullptr; }
};

}  // namespace

TEST(vxCdObjs, StreamFormsRoundTripByteExact) {
    TpfOverrides empty;
    EXPECT_EQ(streamed(empty), (std::vector<uint8_t>{0}));

    TpfOverrides one;
    one.findOrAdd(TpfoColors::id);
    const std::vector<uint8_t> colours = {1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF};
    EXPECT_EQ(streamed(one), colours);

    TpfOverrides all;
    static_cast<TpfoColors*>(all.findOrAdd(0))->color0 = 0x80102030;
    static_cast<TpfoPntXScale*>(all.findOrAdd(2))->pointXScale = -2.5;
    static_cast<TpfoVPenScales*>(all.findOrAdd(1))->penScale = 0.75f;
    const std::vector<uint8_t> bytes = streamed(all);
    EXPECT_EQ(bytes.size(), 1u + (4 + 14) + (4 + 10) + (4 + 10));

    const std::vector<uint8_t> none = {0};
    for (const std::vector<uint8_t>* form : {&none, &colours, &bytes}) {
        auto f = fileOf(*form);
        TpfOverrides back;
        back.readFrom(*f);
        EXPECT_EQ(f->position(), f->size());
        EXPECT_EQ(streamed(back), *form);
    }
    // the two counts inside the items are not read back
    std::vector<uint8_t> odd = colours;
    odd[7] = 9;
    auto f = fileOf(odd);
    TpfOverrides back;
    back.readFrom(*f);
    EXPECT_EQ(streamed(back), colours);
}

TEST(vxCdObjs, DamagedStreamsFailCleanly) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
        int32_t itemsKept;
    };
    const Case cases[] = {
        {{1, 3, 0, 0, 0, 0, 0}, "Unknown Class-ID", 0},
        {{2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xFF, 0xFF, 0xFF, 0x7F}, "Unknown Class-ID", 1},
        {{3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, streamDamagedText, 1},  // count beyond the data
        {{255}, streamDamagedText, 0},
        {{1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 2}, streamDamagedText, 0},  // colours cut short
        {{1, 1, 0}, streamDamagedText, 0},  // class id cut short
    };
    for (const Case& c : cases) {
        auto f = fileOf(c.bytes);
        TpfOverrides l;
        try {
            l.readFrom(*f);
            ADD_FAILURE() << "no failure";
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(l.count(), c.itemsKept);
    }
    // an unknown id leaves the stream after the id
    auto f = fileOf({1, 3, 0, 0, 0, 0xAA});
    TpfOverrides l;
    EXPECT_THROW(l.readFrom(*f), TvxException);
    EXPECT_EQ(f->position(), 5);

    // a list without a factory knows no id, and frees what it read before failing
    Counted::alive = 0;
    {
        CountedList counted;
        auto g = fileOf({3, 7, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0});
        EXPECT_THROW(counted.readFrom(*g), TvxException);
        EXPECT_EQ(counted.count(), 2);
        TcdObjs plain;
        auto h = fileOf({1, 0, 0, 0, 0});
        EXPECT_THROW(plain.readFrom(*h), TvxException);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(vxCdObjs, FindAddRemoveAndAssign) {
    TpfOverrides l;
    TcdObj* pen = l.findOrAdd(1);
    EXPECT_EQ(l.findOrAdd(1), pen);
    EXPECT_EQ(l.count(), 1);
    EXPECT_EQ(static_cast<TpfoVPenScales*>(pen)->penScale, 1.0f);
    l.findOrAdd(0);
    l.findOrAdd(2);
    EXPECT_THROW(l.findOrAdd(5), TvxException);
    TcdObj* found = nullptr;
    EXPECT_TRUE(l.tryFind(2, found));
    l.removeById(2);
    EXPECT_FALSE(l.tryFind(2, found));
    EXPECT_EQ(found, nullptr);
    l.findOrAdd(2);
    static_cast<TpfoColors*>(l.find(0))->color1 = 0xFF00FF00;

    auto copy = l.clone();
    ASSERT_EQ(copy->count(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_NE(copy->item(i), l.item(i));
    EXPECT_EQ(streamed(*copy), streamed(l));

    // assignFrom copies only between items of the same class
    TpfoColors colours;
    TpfoPntXScale scale;
    scale.pointXScale = 3;
    colours.assignFrom(scale);
    EXPECT_EQ(colours.color0, 0xFFFFFFFFu);

    // a list too long for its count byte is refused before anything is written
    TpfOverrides many;
    for (int i = 0; i < 256; ++i) many.add(new TpfoPntXScale);
    auto f = TvxFile::createMemory();
    EXPECT_THROW(many.writeTo(*f), TvxException);
    EXPECT_EQ(f->size(), 0);
    many.deleteAt(0);
    EXPECT_EQ(streamed(many).size(), 1u + 255 * 14);
}
