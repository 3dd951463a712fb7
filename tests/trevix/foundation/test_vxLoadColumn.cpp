#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxGdReader.h"
#include "trevix/foundation/vxWaList.h"

using namespace trevix;

namespace {

// A table in memory; it can be told to fail on a row.
struct TableReader : TgdReader {
    std::vector<std::vector<std::u16string>> rows;
    int32_t row = 0;
    int32_t failAtRow = -1;
    int opens = 0, closes = 0;

    void open() override {
        ++opens;
        row = 0;
    }
    int32_t columnCount() override { return rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()); }
    bool eof() override { return row >= static_cast<int32_t>(rows.size()); }
    void next() override { ++row; }
    void cellText(int32_t column, TUnicodeCharArray& text) override {
        if (row == failAtRow) throw TvxException("read failed");
        const std::u16string& s = rows[row][column];
        text.assign(s.begin(), s.end());
    }
    void close() override { ++closes; }
};

TableReader sample() {
    TableReader r;
    r.rows = {{u"a", u"1.5"}, {u"b", u"-2"}, {u"c", u"x"}};
    return r;
}

}  // namespace

TEST(vxLoadColumn, FillsListsFromAColumn) {
    TableReader r = sample();
    TcoList numbers;
    numbers.loadColumn(&r, 1, true);
    ASSERT_EQ(numbers.count(), 3);
    EXPECT_EQ(numbers.getItem(0), 1.5);
    EXPECT_EQ(numbers.getItem(1), -2);
    EXPECT_TRUE(std::isnan(numbers.getItem(2)));
    EXPECT_EQ(r.opens, 1);
    EXPECT_EQ(r.closes, 1);

    TwaList texts;
    texts.add(TUnicodeCharArray{u'z'});
    texts.loadColumn(&r, 0, false);
    ASSERT_EQ(texts.count(), 3);
    EXPECT_EQ(texts.getText(2), (TUnicodeCharArray{u'c'}));
    EXPECT_EQ(r.opens, r.closes);
    r.open();
    EXPECT_EQ(r.cellValue(1), 1.5);  // the base reads the cell text as a number
}

TEST(vxLoadColumn, FailuresLeaveTheListAloneUnlessDirect) {
    TgdReader empty;
    TcoList l;
    l.add(7);
    struct Case {
        TgdReader* reader;
        int32_t column;
    };
    TableReader r = sample();
    for (const Case& c : {Case{nullptr, 0}, Case{&empty, 0}, Case{&r, -1}, Case{&r, 2}}) {
        for (bool direct : {false, true}) {
            try {
                l.loadColumn(c.reader, c.column, direct);
                ADD_FAILURE() << c.column;
            } catch (const TvxException& e) {
                EXPECT_STREQ(e.what(), "Invalid column #");
            }
            EXPECT_EQ(l.count(), 1);
        }
    }
    EXPECT_EQ(r.opens, r.closes);

    r.failAtRow = 1;
    EXPECT_THROW(l.loadColumn(&r, 1, false), TvxException);
    EXPECT_EQ(l.count(), 1);
    EXPECT_EQ(l.getItem(0), 7);
    EXPECT_THROW(l.loadColumn(&r, 1, true), TvxException);
    EXPECT_EQ(l.count(), 1);  // the first row was read
    EXPECT_EQ(l.getItem(0), 1.5);
    EXPECT_EQ(r.opens, r.closes);
}
