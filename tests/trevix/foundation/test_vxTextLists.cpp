#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/memoryFile.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/foundation/vxWaList.h"

using namespace trevix;
using trevix::testing::bytesOf;
using trevix::testing::fileOf;

namespace {

TUnicodeCharArray U(const std::u16string& s) { return TUnicodeCharArray(s.begin(), s.end()); }

std::vector<std::u16string> textsOf(const TwaList& l) {
    std::vector<std::u16string> v;
    for (int32_t i = 0; i < l.count(); ++i) v.emplace_back(l.getText(i).begin(), l.getText(i).end());
    return v;
}

std::u16string charsOf(const TwChars& w) {
    std::u16string s;
    w.toWideString(s);
    return s;
}

}  // namespace

TEST(vxWaList, StreamFormRoundTripsAndRejectsDamage) {
    TwaList l;
    l.add(U(u"ab"));
    l.add(U(u"\u20AC"));
    auto f = TvxFile::createMemory();
    l.writeTo(*f);
    const std::vector<uint8_t> want = {2, 0, 0, 0, 0xFE, 0xFF, 0x61, 0x62, 1, 0, 0xAC, 0x20};
    EXPECT_EQ(bytesOf(*f), want);

    TwaList back;
    back.add(U(u"old"));
    f->rewind();
    back.readFrom(*f);
    EXPECT_EQ(textsOf(back), textsOf(l));
    auto again = TvxFile::createMemory();
    back.writeTo(*again);
    EXPECT_EQ(bytesOf(*again), want);

    const std::vector<std::vector<uint8_t>> damaged = {
        {0x40, 0x42, 0x0F, 0x00, 0xFE, 0xFF, 0x61, 0x62},  // a million texts in 4 bytes
        {2, 0, 0, 0, 0xFE, 0xFF, 0x61, 0x62, 0x00},  // the second text cut inside its length
        {1, 0, 0, 0, 0x10, 0x00, 0x61, 0x00},  // 16 units announced, 1 there
        {1, 0, 0, 0, 0x00, 0x80},  // -32768 bytes announced
    };
    for (const auto& bytes : damaged) {
        auto bad = fileOf(bytes);
        EXPECT_THROW(back.readFrom(*bad), TvxException);
        EXPECT_EQ(textsOf(back), textsOf(l));  // unchanged
    }
}

TEST(vxWaList, OwnsEachTextOnceThroughEdits) {
    TwaList l;
    for (const char16_t* t : {u"a", u"b", u"c", u"d", u"e"}) l.add(U(t));
    l.insertText(1, l.getText(4));  // a text of the list itself
    l.insertEmpty(0, 2);
    EXPECT_EQ(textsOf(l), (std::vector<std::u16string>{u"", u"", u"a", u"e", u"b", u"c", u"d", u"e"}));
    l.extractRange(-3, 2);  // clamped
    l.extractRange(3, 99);
    EXPECT_EQ(textsOf(l), (std::vector<std::u16string>{u"e", u"b", u"c"}));
    l.moveRange(0, 2, 1);
    l.setCount(1);
    l.setCount(3);  // regrown slots are empty texts, not the released ones
    EXPECT_EQ(textsOf(l), (std::vector<std::u16string>{u"b", u"", u""}));
    l.setText(4, U(u"x"));
    l.putText(0, U(u"y"));
    l.setDelta(0);
    l.deleteAt(1);
    EXPECT_EQ(textsOf(l), (std::vector<std::u16string>{u"y", u"", u"", u"x"}));
    EXPECT_EQ(l.capacity(), 4);

    auto copy = l.clone();
    copy->putText(0, U(u"z"));
    EXPECT_EQ(l.getText(0), U(u"y"));
    TUnicodeCharArray all;
    copy->joinAll(all);
    EXPECT_EQ(all, U(u"zx"));
    std::string s;
    l.getUtf8Or(9, "none", s);
    EXPECT_EQ(s, "none");
    l.getUtf8(0, s);
    EXPECT_EQ(s, "y");
    l.clear();
    EXPECT_EQ(l.capacity(), 0);
}

TEST(vxWaList, AddingSearchingAndSorting) {
    TwaList l;
    l.addLines(U(u"one\r\ntwo\nthree"));
    l.addPart(U(u"abcdef"), 2, 3);
    l.addPart(U(u"abc"), 1, 0);
    l.addString("\xC3\xA9");
    EXPECT_EQ(textsOf(l), (std::vector<std::u16string>{u"one", u"two", u"three", u"cde", u"", u"\u00E9"}));
    EXPECT_TRUE(l.anyContains(u"HRE"));
    EXPECT_FALSE(l.anyContains(u"hre"));

    TwaList empties;
    empties.add({});
    empties.add({});
    EXPECT_FALSE(empties.hasTextOtherThan());
    const TUnicodeCharArray x = U(u"x");
    EXPECT_TRUE(empties.hasTextOtherThan(&x));
    const TUnicodeCharArray none;
    EXPECT_FALSE(empties.hasTextOtherThan(&none));

    TwaList sorted;
    for (const char16_t* t : {u"pear", u"", u"apple", u"fig"}) sorted.add(U(t));
    sorted.sort();
    EXPECT_EQ(textsOf(sorted), (std::vector<std::u16string>{u"", u"apple", u"fig", u"pear"}));
    sorted.sortDescending();
    EXPECT_EQ(textsOf(sorted), (std::vector<std::u16string>{u"pear", u"fig", u"apple", u""}));
}

TEST(vxWChars, BuildingAndPadding) {
    TwChars w;
    w.addUtf8("b\xE2\x82\xAC");
    w.insertCharFirst(u'a');
    w.addCrLf();
    w.insertStringFirst(">");
    w.insertChars(1, U(u"[]"));
    EXPECT_EQ(charsOf(w), u">[]ab\u20AC\r\n");
    EXPECT_EQ(w.capacity(), w.count());
    std::string utf8;
    w.toUtf8(utf8);
    EXPECT_EQ(utf8, ">[]ab\xE2\x82\xAC\r\n");

    w.assignString("abcde");
    w.padTo(3);
    EXPECT_EQ(charsOf(w), u"abc");
    w.padTo(5);
    EXPECT_EQ(charsOf(w), u"abc  ");
    w.assign(U(u"\u4E2D"));
    w.padToColumns(10);  // a wide character counts two columns
    EXPECT_EQ(w.count(), 5);
    w.assign(U(u"\u00FF"));
    w.padToColumns(10);
    EXPECT_EQ(w.count(), 10);

    w.assignRange(U(u"0123456"), 2, 4);
    EXPECT_EQ(charsOf(w), u"234");
    w.addChars(w.chars);  // its own units
    EXPECT_EQ(charsOf(w), u"234234");
    auto c = w.clone();
    w.clear();
    EXPECT_EQ(charsOf(*c), u"234234");
    EXPECT_EQ(w.dataPtr(), nullptr);
}

TEST(vxWChars, CopyIntoAtChecksItsArguments) {
    constexpr int32_t none = INT32_MIN;
    struct Case {
        int32_t i, n, start;
        int32_t raised;  // the index named in the message
    };
    const Case cases[] = {
        {0, 2, 1, none}, {4, 1, 0, none}, {0, 0, 0, none}, {9, 0, 3, none},  // n = 0: no index test
        {0, -1, 0, 2},   {0, 1, -1, 1},   {0, 4, 0, 0},    {0, 2, 2, 0},    {-1, 1, 0, -1}, {4, 2, 0, 5}, {5, 1, 0, 5},
    };
    const TUnicodeCharArray source = U(u"xyz");
    for (const Case& c : cases) {
        TwChars w;
        w.assign(U(u"abcde"));
        if (c.raised == none) {
            EXPECT_NO_THROW(w.copyIntoAt(c.i, source, c.n, c.start)) << c.i << " " << c.n << " " << c.start;
            continue;
        }
        try {
            w.copyIntoAt(c.i, source, c.n, c.start);
            ADD_FAILURE() << c.i << " " << c.n << " " << c.start;
        } catch (const ERangeError& e) {
            EXPECT_EQ(std::string(e.what()), "List index (" + std::to_string(c.raised) + ") out of bounds");
            EXPECT_EQ(charsOf(w), u"abcde");
        }
    }
    TwChars w;
    w.assign(U(u"abcde"));
    w.copyIntoAt(1, source, 2, 1);
    EXPECT_EQ(charsOf(w), u"ayzde");
}

namespace {
struct ClipboardSys : TvxSysBase {
    std::unique_ptr<TwChars> text;
    std::vector<uint8_t> data;
    uint32_t format = 0;
    void clipboardTakeUnicodeText(std::unique_ptr<TwChars> copy) override { text = std::move(copy); }
    void clipboardPutStream(std::unique_ptr<TMemoryStream> s, uint32_t f) override {
        data.assign(s->memory(), s->memory() + s->byteCount());
        format = f;
    }
};
}  // namespace

TEST(vxWChars, StreamFormAndClipboard) {
    TwChars w;
    w.assign(U(u"A\u20AC"));
    auto f = TvxFile::createMemory();
    w.writeChars(*f);
    EXPECT_EQ(bytesOf(*f), (std::vector<uint8_t>{2, 0, 0x41, 0, 0xAC, 0x20}));
    f->rewind();
    TwChars back;
    back.readChars(*f);
    EXPECT_EQ(charsOf(back), charsOf(w));
    auto bad = fileOf({9, 0, 0x41, 0});
    EXPECT_THROW(back.readChars(*bad), TvxException);
    EXPECT_EQ(charsOf(back), charsOf(w));

    ClipboardSys sys;
    setVxSys(&sys);
    w.copyToClipboard();
    w.putOnClipboard();
    setVxSys(nullptr);
    ASSERT_TRUE(sys.text);
    EXPECT_EQ(charsOf(*sys.text), charsOf(w));
    EXPECT_NE(sys.text.get(), &w);
    EXPECT_EQ(sys.format, cfUnicodeText);
    EXPECT_EQ(sys.data, (std::vector<uint8_t>{0x41, 0, 0xAC, 0x20, 0, 0}));
    w.copyToClipboard();  // without an object clipboard: nothing happens
}

TEST(vxCoList, ValuesTextsAndStream) {
    TcoList l;
    l.add(1.0);
    EXPECT_EQ(l.addUnique(1.00000001), -1);
    EXPECT_EQ(l.addUnique(1.001), 1);
    EXPECT_EQ(l.indexOfNear(1.0009999999), 1);

    const char previous = setDecimalSeparator(',');
    l.setTextAt(3, U(u"2.5"));
    EXPECT_EQ(decimalSeparator(), ',');
    setDecimalSeparator(previous);
    EXPECT_EQ(l.count(), 4);
    EXPECT_EQ(l.getItem(3), 2.5);
    l.putText(2, U(u"junk"));
    EXPECT_TRUE(std::isnan(l.getItem(2)));

    auto f = TvxFile::createMemory();
    l.writeTo(*f);
    EXPECT_EQ(f->size(), 4 + 4 * 8);
    f->rewind();
    TcoList back;
    back.readFrom(*f);
    auto again = TvxFile::createMemory();
    back.writeTo(*again);
    EXPECT_EQ(bytesOf(*again), bytesOf(*f));
    auto bad = fileOf({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    EXPECT_THROW(back.readFrom(*bad), TvxException);
    EXPECT_EQ(back.count(), 4);

    // NaN: two NaNs are equal, a NaN and a number are not
    auto nans = TcoList::createFilled(2, NAN);
    EXPECT_FALSE(nans->anyOtherThan(NAN));
    EXPECT_TRUE(nans->anyOtherThan(0));
    nans->setItem(1, 0);
    EXPECT_TRUE(nans->anyOtherThan(NAN));

    TcoList s;
    for (double x : {3.0, -1.0, 2.0, -1.0}) s.add(x);
    s.sort();
    EXPECT_EQ(TcoArray(s.items.begin(), s.items.begin() + s.count()), (TcoArray{-1, -1, 2, 3}));
    s.sortDescending();
    EXPECT_EQ(TcoArray(s.items.begin(), s.items.begin() + s.count()), (TcoArray{3, 2, -1, -1}));
    s.addToAll(1).insertFilled(1, 2, 0.5);
    EXPECT_EQ(TcoArray(s.items.begin(), s.items.begin() + s.count()), (TcoArray{4, 0.5, 0.5, 3, 0, 0}));
}
