#include "modelTestSupport.h"

#include "trevix/core/vxAdConns.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vxObjId.h"

#include <cstring>

namespace trevix::testing {

using TobjStream = TmodelParts;

namespace {

std::unique_ptr<T2obj> readBack(const std::string& bytes, int32_t version = docFormatVersion) {
    auto f = fileOver(bytes, version);
    return TCSystem::readObject(*f);
}

// The record of a shape without any optional part: class id, header, Lid, note byte, box,
// layer index, the own-data byte and the colour.
std::string plainShapeRecord(const std::string& header, const std::string& afterLid, int32_t lid = 4) {
    return int32Bytes(classId::rect) + header + int32Bytes(lid) + afterLid + std::string(1, '\0') + doubleBytes(1) +
        doubleBytes(2) + doubleBytes(3) + doubleBytes(4) + int32Bytes(7);
}

}  // namespace

TEST_F(TobjStream, AnObjectWithoutPartsCostsSixtyTwoBytes) {
    TtestShape shape;
    shape.u_set_CSystem(nullptr, -1);
    shape.objid->lid = 4;
    withBox(shape, 1, 2, 3, 4);
    shape.layerIndex = 7;
    shape.color = 0x01020304;
    const std::string bytes = bytesOf([&](TvxFile& f) { shape.u_write(f); });
    EXPECT_EQ(bytes.size(), 62u + 4u);
    // A new object stands outside its holder's list: header bit 18, the place-independent flag.
    std::string header(16, '\0');
    header[2] = '\x04';
    EXPECT_EQ(bytes, plainShapeRecord(header, "") + std::string(1, '\2') + int32Bytes(0x01020304));
    auto back = readBack(bytes);
    auto* s = dynamic_cast<TtestShape*>(back.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->u_Lid(), 4);
    EXPECT_EQ(s->layerIndex, 7);
    EXPECT_EQ(s->boundsRect().bottom, -2);
    EXPECT_EQ(s->color, 0x01020304);
    EXPECT_EQ(s->boxChanged, 0);
}

TEST_F(TobjStream, NamesTakeTheNarrowFormWhenTheyCan) {
    for (const auto& [name, compact] :
         {std::pair<std::u16string, std::string>{u"K\u00e9", std::string("\xfe\xff", 2) + "K\xe9"},
          {u"K\u0100", std::string("\x02\x00", 2) + "K" + std::string("\x00\x00\x01", 3)}}) {
        TtestShape shape;
        shape.u_set_name(name);
        const std::string bytes = bytesOf([&](TvxFile& f) { shape.u_write(f); });
        EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 1);  // header bit 0
        EXPECT_EQ(bytes.substr(24, compact.size()), compact);
        EXPECT_EQ(readBack(bytes)->u_name(), name);
    }
    // Streams before version 7 hold the name as an 8-bit string.
    std::string header(16, '\0');
    header[0] = 1;
    const std::string old = plainShapeRecord(header, int32Bytes(3) + "abc") + std::string(1, '\2') + int32Bytes(0);
    EXPECT_EQ(readBack(old, 6)->u_name(), u"abc");
}

TEST_F(TobjStream, OldStreamsHoldOneRotationAngle) {
    std::string header(16, '\0');
    header[1] = static_cast<char>(0x80);  // bit 15
    std::string record = plainShapeRecord(header, "");
    record += doubleBytes(0.5) + std::string(1, '\2') + int32Bytes(0);
    auto obj = readBack(record, 23);
    ASSERT_NE(obj->transform, nullptr);
    ASSERT_EQ(obj->transform->count(), 1);
    auto* turn = dynamic_cast<T2atRotate*>(obj->transform->op(0));
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->angle, 0.5);
    EXPECT_EQ(turn->centreMode, 1);
    // From version 24 the whole operation list is stored and read back as it was.
    const std::string now = bytesOf([&](TvxFile& f) { obj->u_write(f); });
    auto again = readBack(now, 24);
    EXPECT_EQ(bytesOf([&](TvxFile& f) { again->u_write(f); }), now);
}

TEST_F(TobjStream, Version4ItemsPackTheirSpacingsInOneByte) {
    std::string header(16, '\0');
    header[2] = 0x02;  // bit 17
    auto itemRecord = [&](int32_t id, bool withByte) {
        std::string r = int32Bytes(id) + header + int32Bytes(0) + (withByte ? std::string(1, '\x31') : "") +
            std::string(1, '\0') + std::string(32, '\0') + int32Bytes(0) + std::string(1, '\2') + int32Bytes(5);
        return r;
    };
    auto item = readBack(itemRecord(classId::item, true), 4);
    EXPECT_EQ(item->spaceBeforeSteps, 6);
    EXPECT_EQ(item->spaceAfterSteps, 0);
    EXPECT_EQ(static_cast<TtestShape&>(*item).color, 5);
    auto shape = readBack(itemRecord(classId::rect, false), 4);
    EXPECT_EQ(static_cast<TtestShape&>(*shape).color, 5);
}

TEST_F(TobjStream, TheNoteByteFollowsTheNotesContent) {
    TtestShape shape;
    auto note = std::make_unique<TtestPart>();
    note->kept = false;
    shape.note = std::move(note);
    const std::string empty = bytesOf([&](TvxFile& f) { shape.u_write(f); });
    EXPECT_EQ(static_cast<uint8_t>(empty[4]) & 0x10, 0);
    EXPECT_EQ(empty[24], '\0');
    EXPECT_EQ(readBack(empty)->note, nullptr);
    static_cast<TtestPart&>(*shape.note).kept = true;
    static_cast<TtestPart&>(*shape.note).value = 99;
    const std::string full = bytesOf([&](TvxFile& f) { shape.u_write(f); });
    EXPECT_EQ(full[24], '\1');
    EXPECT_EQ(full.substr(25, 4), int32Bytes(99));
    EXPECT_TRUE(readBack(full)->noteStored);
}

TEST_F(TobjStream, UnservedRecordsRaiseUnknownClassId) {
    TtestShape shape;
    shape.effect = std::make_unique<TvxGlow>();
    std::string bytes = bytesOf([&](TvxFile& f) { shape.u_write(f); });
    EXPECT_NE(readBack(bytes)->effect, nullptr);
    const size_t kindAt = 4 + 16 + 4 + 1 + 32 + 4 + 1;  // after the effect's leading byte
    bytes[kindAt] = 2;
    for (const std::string& damaged :
         {bytes, int32Bytes(0x7FFFFFF0) + bytes.substr(4), int32Bytes(5) + bytes.substr(4)}) {
        try {
            readBack(damaged);
            ADD_FAILURE() << "read an unknown kind";
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), "Unknown Class-ID");
        }
    }
    registerPartMaker(TpartKind::link, {});
    TtestShape linked;
    auto link = std::make_unique<TtestLink>();
    link->target = "doc";
    linked.linkPart = std::move(link);
    const std::string withLink = bytesOf([&](TvxFile& f) { linked.u_write(f); });
    EXPECT_THROW(readBack(withLink), TvxException);
}

TEST_F(TobjStream, ACopyKeepsEverythingButThePositionLock) {
    TtestShape shape;
    shape.left = 5;
    shape.width = 8;
    shape.layerIndex = 3;
    shape.positionLocked = shape.sizeLocked = shape.freeAspect = true;
    shape.transform = std::make_unique<TLcsOps>();
    shape.transform->add(new T2atRotate(1, 0.25));
    auto link = std::make_unique<TtestLink>();
    link->target = "other";
    shape.linkPart = std::move(link);
    shape.note = std::make_unique<TtestPart>();
    shape.stickies = std::make_unique<TadConns>();
    shape.stickies->distance = 10;
    shape.color = 3;
    auto copy = shape.u_createCopy();
    auto& c = static_cast<TtestShape&>(*copy);
    EXPECT_EQ(c.left, 5);
    EXPECT_EQ(c.width, 8);
    EXPECT_EQ(c.layerIndex, 3);
    EXPECT_TRUE(c.sizeLocked);
    EXPECT_TRUE(c.freeAspect);
    EXPECT_FALSE(c.positionLocked);
    ASSERT_NE(c.transform, nullptr);
    EXPECT_NE(c.transform.get(), shape.transform.get());
    EXPECT_TRUE(c.hasLink());
    EXPECT_NE(c.note, nullptr);
    EXPECT_EQ(c.stickies->distance, 10);
    EXPECT_EQ(c.color, 3);
    EXPECT_EQ(c.panelLid, -1);  // holders set their members' Lids again
}

TEST_F(TobjStream, StickyAttachmentsHaveTheirRecord) {
    TadConns none;
    EXPECT_EQ(bytesOf([&](TvxFile& f) { none.write(f); }), std::string(3, '\0'));
    EXPECT_FALSE(none.isUsed());
    TadConns some;
    some.distance = 10;
    TadConn* c = some.addConn();
    c->target = 9;
    c->offset = 1.5f;
    const std::string bytes = bytesOf([&](TvxFile& f) { some.write(f); });
    EXPECT_EQ(bytes.size(), 7u + 10u);
    EXPECT_EQ(bytes.substr(0, 7), std::string("\1\0\0\x0a\0\1\0", 7));
    EXPECT_DOUBLE_EQ(some.distanceUnits(), 1500);
    TadConns back;
    auto f = fileOver(bytes);
    back.read(*f);
    EXPECT_EQ(back.distance, 10);
    EXPECT_EQ(back.item(0)->target, 9);
    EXPECT_EQ(back.item(0)->offset, 1.5f);
    auto damaged = fileOver(std::string("\0\x10\x00", 3));  // 16 attachments, no data
    EXPECT_THROW(back.read(*damaged), TvxException);
}

}  // namespace trevix::testing
