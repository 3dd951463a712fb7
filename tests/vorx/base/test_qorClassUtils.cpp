#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorStreams.h"
#include "expectRaises.h"

using namespace vorx;

namespace {

// A source that hands out at most a few bytes a call, so readers cross their refills often.
class TrickleStream : public TMemoryStream {
public:
    explicit TrickleStream(std::string_view bytes, int64_t step) : step_(step) {
        writeStr(*this, bytes);
        setPosition(0);
    }
    int64_t read(void* buffer, int64_t count) override { return TMemoryStream::read(buffer, std::min(count, step_)); }

private:
    int64_t step_;
};

std::vector<std::string> lines(std::string_view text) {
    TTextReader reader(memoryStreamLoadFromString(text).release(), true);
    std::vector<std::string> result;
    while (!reader.eof()) result.push_back(reader.readln());
    return result;
}

}  // namespace

TEST(ClassUtils, TextReaderLinesAndTokens) {
    EXPECT_EQ(lines("a\r\nb\n\rc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(lines("a\r\rb\n"), (std::vector<std::string>{"a", "", "b"}));
    // A line end split by a refill is still one end.
    std::string longLine(99, 'x');
    EXPECT_EQ(lines(longLine + "\r\ny"), (std::vector<std::string>{longLine, "y"}));

    TTextReader reader(memoryStreamLoadFromString("  12 3.5\n-1e1 2 3").release(), true);
    EXPECT_EQ(reader.read(), "12");
    EXPECT_EQ(reader.readSingle(), 3.5f);
    const TVector3Single v = reader.readVector3Single();
    EXPECT_EQ(v, (TVector3Single{{-10, 2, 3}}));
    EXPECT_EQ(reader.read(), "");
    EXPECT_TRUE(reader.eof());

    TTextReader bad(memoryStreamLoadFromString("1,5").release(), true);
    EXPECT_THROW(bad.readSingle(), EConvertError);
}

TEST(ClassUtils, CharStreamCountsLinesAndColumns) {
    for (int64_t step : {1, 3, 100}) {
        TrickleStream source("a\r\nb\rcd\ne", step);
        TBufferedCharStream s(&source, false, 4);
        EXPECT_EQ(s.readChar(), 'a');
        EXPECT_EQ(s.readChar(), '\r');
        EXPECT_EQ(s.line(), 1);
        EXPECT_EQ(s.column(), 1);
        EXPECT_EQ(s.readChar(), '\n');
        EXPECT_EQ(s.readChar(), 'b');
        EXPECT_EQ(s.line(), 2);
        EXPECT_EQ(s.column(), 2);
        EXPECT_EQ(s.readChar(), '\r');  // a lone CR: column 1, same line
        EXPECT_EQ(s.line(), 2);
        EXPECT_EQ(s.column(), 1);
        EXPECT_EQ(s.readUpto(TSetOfChars("\n")), "cd");
        EXPECT_EQ(s.column(), 3);
        EXPECT_EQ(s.peekChar(), '\n');
        EXPECT_EQ(s.position(), 7);
        char rest[8];
        EXPECT_EQ(s.read(rest, 8), 2);
        EXPECT_EQ(s.line(), 3);
        EXPECT_EQ(s.column(), 2);
        EXPECT_EQ(s.position(), 9);
        EXPECT_EQ(s.peekChar(), -1);
        EXPECT_EQ(s.readChar(), -1);
        EXPECT_EQ(s.readUpto(TSetOfChars(" ")), "");
    }
}

TEST(ClassUtils, CharStreamReadsAndRefusals) {
    auto source = memoryStreamLoadFromString("abc d" + std::string(20, 'z'));
    TBufferedCharStream s(source.get(), false, 8);
    EXPECT_EQ(s.size(), 25);
    EXPECT_EQ(s.readUpto(TSetOfChars(" ")), "abc");
    EXPECT_EQ(s.peekChar(), ' ');
    char buffer[32];
    EXPECT_EQ(s.read(buffer, 0), 0);
    EXPECT_EQ(s.read(buffer, -5), 0);
    EXPECT_EQ(s.position(), 3);
    // More than the buffer holds: the rest comes straight from the source.
    EXPECT_EQ(s.read(buffer, 20), 20);
    EXPECT_EQ(std::string(buffer, 3), " dz");
    EXPECT_EQ(s.position(), 23);
    EXPECT_EQ(s.read(buffer, 20), 2);

    EXPECT_THROW(s.write("x", 1), EStreamNotImplementedWrite);
    EXPECT_THROW(s.seek(0, TSeekOrigin::soBeginning), EStreamNotImplementedSeek);
    expectRaises<EStreamNotImplementedSetSize>([&] { s.setSize(0); }, "pcsMethodMissing");
}

TEST(ClassUtils, ByteStreamHelpers) {
    auto s = memoryStreamLoadFromString(std::string("ab\0c", 4));
    EXPECT_EQ(streamReadZeroEndString(*s), "ab");
    EXPECT_EQ(streamReadChar(*s), 'c');
    EXPECT_THROW(streamReadChar(*s), EReadError);

    auto t = memoryStreamLoadFromString("key=value");
    char ending = 0;
    EXPECT_EQ(streamReadUpto_NotEOS(*t, TSetOfChars("="), true, ending), "key");
    EXPECT_EQ(ending, '=');
    EXPECT_EQ(streamReadChar(*t), '=');
    EXPECT_THROW(streamReadUpto_NotEOS(*t, TSetOfChars(";")), EReadError);

    TMemoryStream out;
    writelnStr(out, "x");
    EXPECT_EQ(out.size(), 3);
    auto big = memoryStreamLoadFromString(std::string(25000, 'q'));
    TMemoryStream copy;
    readGrowingStream(*big, copy, true);
    EXPECT_EQ(copy.size(), 25000);
    EXPECT_EQ(copy.position(), 0);
    EXPECT_EQ(readGrowingStreamToString(copy).size(), 25000u);
    auto atEnd = memoryStreamLoadFromString("xy", false);
    EXPECT_EQ(atEnd->position(), 2);
}

// A memory stream grows from heap room into mapped pages (past 1 MB) and keeps every byte; a
// write past its end and a larger size fill the gap with zeros; clear empties it.
TEST(ClassUtils, MemoryStreamGrowsKeepingItsBytes) {
    TMemoryStream s;
    std::vector<uint8_t> expected;
    for (int block = 0; block < 300; ++block) {
        std::vector<uint8_t> bytes(size_t(7001 + block), uint8_t(block * 7 + 1));
        s.writeBuffer(bytes.data(), int64_t(bytes.size()));
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    ASSERT_GT(expected.size(), size_t(2) << 20);
    ASSERT_EQ(s.size(), int64_t(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), s.memory()));

    s.setPosition(s.size() + 5);
    s.writeBuffer("ab", 2);
    EXPECT_EQ(s.size(), int64_t(expected.size()) + 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.memory()) + expected.size(), 7), std::string("\0\0\0\0\0ab", 7));
    s.setPosition(3);
    s.writeBuffer("Z", 1);
    EXPECT_EQ(s.memory()[3], 'Z');
    EXPECT_EQ(s.position(), 4);
    s.setSize(10);
    s.setSize(12);
    EXPECT_EQ(s.size(), 12);
    EXPECT_EQ(s.memory()[9], expected[9]);
    EXPECT_EQ(s.memory()[10], 0);
    EXPECT_EQ(s.memory()[11], 0);
    s.clear();
    EXPECT_EQ(s.size(), 0);
    s.writeBuffer("q", 1);
    EXPECT_EQ(s.memory()[0], 'q');
}

namespace {

struct Counted : TObject {
    explicit Counted(int& frees) : frees_(frees) {}
    ~Counted() override { ++frees_; }
    int& frees_;
};

}  // namespace

TEST(ClassUtils, ObjectListRemovals) {
    int frees = 0;
    TqorObjectList<> list(true);
    auto* shared = new Counted(frees);
    auto* other = new Counted(frees);
    list.add(shared);
    list.add(other);
    list.add(shared);
    list.add(shared);
    // The object is in the list three times but freed once.
    EXPECT_EQ(list.removeAll(shared), 3);
    EXPECT_EQ(frees, 1);
    EXPECT_EQ(list.removeAll(shared), 0);
    list.freeAndNil(0);
    EXPECT_EQ(frees, 2);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.items(0), nullptr);
}

// A list keeps one entry in place and more on the heap: the entries stay in order and whole
// across every move between the two.
TEST(ClassUtils, ObjectListEntriesSurviveMovesBetweenPlaceAndHeap) {
    int frees = 0;
    TqorObjectList<> list(false);
    std::vector<TObject*> objects;
    for (int i = 0; i < 12; ++i) objects.push_back(new Counted(frees));
    const auto entries = [&] {
        std::vector<int> at;
        for (int32_t i = 0; i < list.count(); ++i)
            at.push_back(int(std::find(objects.begin(), objects.end(), list.items(i)) - objects.begin()));
        return at;
    };
    list.add(objects[0]);
    list.insert(0, objects[1]);  // the one in place moves to the heap behind it
    EXPECT_EQ(entries(), (std::vector<int>{1, 0}));
    list.deleteItem(0);
    list.shrinkToFit();  // back in place
    EXPECT_EQ(entries(), (std::vector<int>{0}));
    for (int i = 2; i < 12; ++i) list.insert(list.count() / 2, objects[size_t(i)]);
    EXPECT_EQ(entries(), (std::vector<int>{2, 4, 6, 8, 10, 11, 9, 7, 5, 3, 0}));
    TqorObjectList<> copy(false);
    copy.assign(list);
    EXPECT_EQ(copy.count(), 11);
    EXPECT_EQ(copy.items(10), objects[0]);
    EXPECT_EQ(list.extract(objects[2]), objects[2]);
    list.remove(objects[0]);
    EXPECT_EQ(list.indexOf(objects[11]), 4);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    list.add(objects[3]);
    EXPECT_EQ(entries(), (std::vector<int>{3}));
    EXPECT_EQ(copy.indexOf(objects[3]), 9);
    EXPECT_EQ(frees, 0);
    for (TObject* o : objects) delete o;
}

namespace {

struct Recorder : TObject {
    std::string calls;
    TNotifyEventList* list = nullptr;
    void a(TObject*) { calls += "A"; }
    void b(TObject*) { calls += "B"; }
    void c(TObject*) { calls += "C"; }
    void removeSelf(TObject*) {
        calls += "R";
        list->remove(notifyEvent<&Recorder::removeSelf>(this));
    }
};

}  // namespace

TEST(ClassUtils, NotifyEventLists) {
    Recorder r;
    TNotifyEventList list;
    r.list = &list;
    list.add(notifyEvent<&Recorder::a>(&r));
    list.add(TNotifyEvent{});  // an empty entry is passed over
    list.add(notifyEvent<&Recorder::b>(&r));
    list.add(notifyEvent<&Recorder::c>(&r));
    list.executeForward(&r);
    list.executeBackward(&r);
    EXPECT_EQ(r.calls, "ABCCBA");
    EXPECT_EQ(list.remove(notifyEvent<&Recorder::b>(&r)), 2);
    EXPECT_EQ(list.remove(notifyEvent<&Recorder::b>(&r)), -1);

    // Backward, a handler may remove its own entry.
    r.calls.clear();
    list.add(notifyEvent<&Recorder::removeSelf>(&r));
    list.executeBackward(&r);
    EXPECT_EQ(r.calls, "RCA");
    EXPECT_EQ(list.count(), 3);
    // Forward, a removal ends the run instead of reading beyond the list.
    r.calls.clear();
    list.insert(0, notifyEvent<&Recorder::removeSelf>(&r));
    list.executeAll(&r);
    EXPECT_EQ(r.calls, "RC");
}
