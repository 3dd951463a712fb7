// The OLE container: stored objects in both stream forms, their picture, and the errors of damaged
// streams, verbs and objects that need a server.
#include <gtest/gtest.h>

#include <cstring>

#include "goldenPng.h"
#include "oleFixture.h"
#include "trevix/canvas/dibDeviceContext.h"
#include "trevix/mathlib/vxOleContainer.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

std::vector<uint8_t> bytesOf(TMemoryStream& s) {
    const auto* p = static_cast<const uint8_t*>(s.memory());
    return std::vector<uint8_t>(p, p + s.byteCount());
}

// The stored form of the fixture object: "BDOC", the aspect, the size, the compound file.
std::vector<uint8_t> storedObject(int32_t aspect = 1) {
    TcompoundFile* file = equationObjectFile();
    const std::vector<uint8_t> compound = file->toBytes();
    file->release();
    std::vector<uint8_t> out{'B', 'D', 'O', 'C'};
    putLe32(out, static_cast<uint32_t>(aspect));
    putLe32(out, static_cast<uint32_t>(compound.size()));
    out.insert(out.end(), compound.begin(), compound.end());
    return out;
}

void load(TvxOleContainer& c, const std::vector<uint8_t>& bytes, int32_t format) {
    TMemoryStream s;
    s.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.setPosition(0);
    c.loadFromStream(s, format);
}

Tpicture painted(const TvxOleContainer& c) {
    Tpicture p;
    p.width = c.bounds.Right - c.bounds.Left;
    p.height = c.bounds.Bottom - c.bounds.Top;
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
    TdibPixels target;
    target.pixels = p.pixels.data();
    target.width = p.width;
    target.height = p.height;
    target.stride = p.width;
    target.clipRect = TRect{0, 0, p.width - 1, p.height - 1};
    TdibDeviceContext dc(target);
    c.paint(dc);
    return p;
}

}  // namespace

TEST(OleContainer, StoredObjectRoundTripsAndDraws) {
    const std::vector<uint8_t> stored = storedObject();
    TvxOleContainer first;
    first.setSizeMode(TSizeMode::smScale);
    load(first, stored, 0);
    ASSERT_TRUE(first.hasObject());
    EXPECT_EQ(first.progId(), "Equation.3");
    EXPECT_EQ(first.appName(), "Microsoft Equation 3.0");
    int32_t cx = 0, cy = 0;
    ASSERT_TRUE(first.getExtent(cx, cy));
    EXPECT_EQ(cx, 2000);
    EXPECT_EQ(cy, 1000);
    EXPECT_EQ(first.objectDataSize(), static_cast<int64_t>(stored.size() - 12));

    auto saved = first.saveToMemory(0);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(bytesOf(*saved), stored);
    const Tpicture picture = painted(first);
    EXPECT_EQ(compareWithGolden("oleEquation", picture, 2), "");

    // The older header carries the same object; read back it stores as before and draws the same.
    auto old = first.saveToMemory(1);
    ASSERT_NE(old, nullptr);
    const std::vector<uint8_t> oldBytes = bytesOf(*old);
    ASSERT_GT(oldBytes.size(), 35u);
    EXPECT_EQ(std::memcmp(oldBytes.data() + 12, "Equation.3", 11), 0);
    TvxOleContainer second;
    second.setSizeMode(TSizeMode::smScale);
    load(second, oldBytes, 1);
    EXPECT_EQ(second.drawAspect, 1);
    auto again = second.saveToMemory(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(bytesOf(*again), stored);
    EXPECT_EQ(painted(second).pixels, picture.pixels);

    // The copy of the storage is the object's own tree.
    TcompoundFile* copy = second.storageCopy();
    ASSERT_NE(copy, nullptr);
    TcompoundFile* fixture = equationObjectFile();
    EXPECT_EQ(copy->root, fixture->root);
    copy->release();
    fixture->release();
}

TEST(OleContainer, DamagedStreamsLeaveTheContainerEmpty) {
    const std::vector<uint8_t> good = storedObject();
    std::vector<uint8_t> noMarker = good;
    noMarker[0] = 'X';
    std::vector<uint8_t> tooLong = good;
    tooLong[8] = 0xFF;  // a size beyond the bytes that follow
    tooLong[9] = 0xFF;
    std::vector<uint8_t> notCompound(good.begin(), good.begin() + 12);
    notCompound.resize(12 + 600, 0x41);
    notCompound[8] = 0x58;
    notCompound[9] = 0x02;
    struct Tcase {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t format;
        const char* message;
    };
    const Tcase cases[] = {
        {"no BDOC", noMarker, 0, "InvalidStreamFormat"},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 6), 0, "InvalidStreamFormat"},
        {"size beyond the stream", tooLong, 0, "InvalidStreamFormat"},
        {"short old header", std::vector<uint8_t>(20, 0), 1, "InvalidStreamFormat"},
        {"not a compound file", notCompound, 0, "The compound file is not valid"},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        TvxOleContainer container;
        load(container, good, 0);
        ASSERT_TRUE(container.hasObject());
        try {
            load(container, c.bytes, c.format);
            ADD_FAILURE() << "loaded";
        } catch (const EOleError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_FALSE(container.hasObject());
        TMemoryStream out;
        EXPECT_FALSE(container.saveToStream(out, 0));
    }
}

TEST(OleContainer, VerbsAndServers) {
    TvxOleContainer container;
    try {
        container.doVerb(0);
        ADD_FAILURE();
    } catch (const EOleError& e) {
        EXPECT_STREQ(e.what(), "EmptyContainer");
    }
    try {
        container.createObject("Equation.3", false);
        ADD_FAILURE();
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.errorCode, REGDB_E_CLASSNOTREG);
        EXPECT_STREQ(e.what(), "Class not registered");
    }
    EXPECT_FALSE(container.canPaste());

    load(container, storedObject(), 0);
    try {
        container.doVerb(1);
        ADD_FAILURE();
    } catch (const EOleError& e) {
        EXPECT_STREQ(e.what(), "InvalidVerb");
    }
    EXPECT_FALSE(container.doVerb(primaryVerbIndex));
    EXPECT_FALSE(container.doVerbByName("Edit"));
    // Loading an object creates it; an object that cannot be made leaves the container empty.
    TCreateInfo info;
    info.kind = 1;
    info.fileName = u"/tmp/x.eqn";
    EXPECT_THROW(container.createFromInfo(info), EOleSysError);
    EXPECT_FALSE(container.hasObject());
}

TEST(OleContainer, SettingTheIconicStateToItsValueDoesNothing) {
    TvxOleContainer container;
    load(container, storedObject(), 0);
    container.modified = false;
    container.needsSave = false;
    container.setIconic(false);
    EXPECT_FALSE(container.modified);
    container.setIconic(true);
    EXPECT_EQ(container.drawAspect, 4);
    EXPECT_TRUE(container.modified);
}

TEST(OleContainer, AutoSizeFollowsTheExtent) {
    TvxOleContainer container;
    container.setSizeMode(TSizeMode::smAutoSize);
    load(container, storedObject(), 0);
    // 20 by 10 mm at 96 pixels per inch, and the single border on each side.
    EXPECT_EQ(container.bounds.Right - container.bounds.Left, 76 + 2);
    EXPECT_EQ(container.bounds.Bottom - container.bounds.Top, 38 + 2);
}
