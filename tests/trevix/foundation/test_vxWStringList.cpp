#include "trevix/foundation/vxWStringList.h"

#include <gtest/gtest.h>

#include "trevix/foundation/vxStream.h"

using namespace trevix;

namespace {

std::vector<std::u16string> linesOf(const TWideStringList& list) {
    std::vector<std::u16string> r;
    for (int32_t i = 0; i < list.count(); ++i) r.push_back(list.get(i));
    return r;
}

using Lines = std::vector<std::u16string>;

}  // namespace

TEST(WStringList, GrowthEditsAndBadIndexes) {
    TWideStringList list;
    EXPECT_EQ(list.capacity(), 4);
    // Capacity after n entries: +4 below 9, +16 from 9 to 64, +a quarter above 64.
    const std::pair<int32_t, int32_t> steps[] = {{4, 4}, {5, 8}, {9, 12}, {13, 28}, {61, 76}, {77, 95}};
    for (const auto& [n, cap] : steps) {
        while (list.count() < n) list.add(u"x");
        EXPECT_EQ(list.capacity(), cap) << n;
    }
    list.clear();
    EXPECT_EQ(list.capacity(), 0);
    EXPECT_EQ(list.count(), 0);

    list.addTagged(u"b", 7);
    list.insert(0, u"a", 1);
    list.insert(2, u"c", 3);
    list.insert(9, u"z", 0);  // ignored
    list.insert(-1, u"z", 0);  // ignored
    EXPECT_EQ(linesOf(list), (Lines{u"a", u"b", u"c"}));
    EXPECT_EQ(list.tag(1), 7);
    list.deleteAt(1);
    list.deleteAt(5);
    list.put(7, u"q");
    EXPECT_EQ(linesOf(list), (Lines{u"a", u"c"}));
    EXPECT_EQ(list.get(-1), u"");
    EXPECT_EQ(list.indexOf(u"c"), 1);
    EXPECT_EQ(list.indexOf(u"C"), -1);

    list.duplicatesAllowed = false;
    EXPECT_EQ(list.add(u"a"), -1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.add(u"A"), 2);
}

TEST(WStringList, SetTextLineBreaks) {
    struct Case {
        std::u16string text;
        Lines lines;
    } cases[] = {
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"a\rb\u2028c", {u"a", u"b", u"c"}},
        {u"a\r\n\u2028b", {u"a", u"b"}},
        {std::u16string(u"a\0b", 3), {u"a"}},
        {u"\r\n", {u""}},
        {u"", {}},
    };
    TWideStringList list;
    for (const Case& c : cases) {
        list.setText(c.text);
        EXPECT_EQ(linesOf(list), c.lines);
    }
    list.setText(u"x\ny");
    EXPECT_EQ(list.getText(), u"x\r\ny");
}

TEST(WStringList, SplitAndJoin) {
    TWideStringList list;
    list.split(u"a;;b", u";");
    EXPECT_EQ(linesOf(list), (Lines{u"a", u"", u"b"}));
    list.split(u"a;", u";");
    EXPECT_EQ(linesOf(list), (Lines{u"a"}));
    list.split(u"a<>b", u"<>");
    EXPECT_EQ(list.join(u"+"), u"a+b");
    list.split(u"ab", u"");
    EXPECT_EQ(linesOf(list), (Lines{u"ab"}));
    list.delimiter = u' ';
    list.splitByDelimiter(u"1 2  3");
    EXPECT_EQ(linesOf(list), (Lines{u"1", u"2", u"", u"3"}));
    TWideStringList empty;
    EXPECT_EQ(empty.join(u","), u"");
}

TEST(WStringList, NameValueItems) {
    TWideStringList list;
    list.nameValueSeparator = u';';
    list.add(u"fill;red;x");
    list.add(u"plain");
    EXPECT_EQ(list.getName(0), u"fill");
    EXPECT_EQ(list.getValue(0), u"red;x");
    EXPECT_EQ(list.getName(1), u"plain");
    EXPECT_EQ(list.getValue(1), u"");
    list.setValue(0, u"blue");
    list.setValue(4, u"blue");
    EXPECT_EQ(list.get(0), u"fill;blue");
}

TEST(WStringList, BlankCommaLists) {
    const auto list = splitBlankCommaList(u"x, y,,z ");
    EXPECT_EQ(linesOf(*list), (Lines{u"x", u"y", u"z"}));
    EXPECT_EQ(splitBlankCommaList(u" ,, ")->count(), 0);
    EXPECT_EQ(trimBlankComma(u", a b,\t"), u"a b");
    EXPECT_EQ(quotedValueOf(u"k=\"v\"", u"k"), u"v");
    EXPECT_EQ(quotedValueOf(u"k=\"v\"", u"q"), u"");
}

namespace {

Lines loadLines(const std::string& bytes, int64_t start = 0) {
    TMemoryStream stream;
    stream.writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.setPosition(start);
    TWideStringList list;
    list.add(u"old");
    list.loadFromStream(stream);
    return linesOf(list);
}

}  // namespace

TEST(WStringList, LoadFromStreamByMark) {
    EXPECT_EQ(loadLines("\xEF\xBB\xBF"
                        "caf\xC3\xA9\r\nx"),
              (Lines{u"caf\u00E9", u"x"}));
    EXPECT_EQ(loadLines("caf\xC3\xA9"), (Lines{u"caf\u00C3\u00A9"}));  // no mark: ANSI
    EXPECT_EQ(loadLines(std::string("\xFF\xFE"
                                    "a\0\n\0b\0c",
                                    9)),
              (Lines{u"a", u"b"}));  // odd byte dropped
    EXPECT_EQ(loadLines(std::string("\xFE\xFF\0a\x20\x28\0b", 8)), (Lines{u"a", u"b"}));
    EXPECT_EQ(loadLines(std::string("\xFF\xFE"
                                    "a",
                                    3)),
              Lines{});
    EXPECT_EQ(loadLines("\xEF"), (Lines{u"\u00EF"}));
    EXPECT_EQ(loadLines("ab\xEF\xBB\xBFx", 2), (Lines{u"x"}));  // the mark is looked for at the position
    EXPECT_EQ(loadLines(""), Lines{});
}
