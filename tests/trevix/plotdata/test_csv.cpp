// CSV reading: rows and fields as the state machine splits them, its error texts, the import
// limit, and the text encodings of files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/plots/plotsTestFolder.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/plotdata/vxCsvReader.h"
#include "trevix/plotdata/vxGdmData.h"
#include "trevix/plotdata/vxTextReaders.h"

namespace trevix {
namespace {

using namespace std::string_literals;

// A text reader that hands out one unit per read and lends none, so that every field, quote and
// line end of a text meets the end of the units in hand.
class TunitReader : public TvxTextReader {
public:
    explicit TunitReader(std::u16string text) : text_(std::move(text)) {}
    void close() override { text_.close(); }
    int32_t peek() override { return text_.peek(); }
    int32_t read() override { return text_.read(); }
    int32_t readChars(std::vector<char16_t>& buffer, int32_t index, int32_t count) override {
        return text_.readChars(buffer, index, std::min(count, 1));
    }
    std::u16string readLine() override { return text_.readLine(); }
    std::u16string readToEnd() override { return text_.readToEnd(); }

private:
    TvxStringReader text_;
};

// A reader over a string: the CSV reader with its text source replaced.
class TstringCsvReader : public TvxCsvReader {
public:
    explicit TstringCsvReader(std::u16string text, bool unitByUnit = false)
        : text_(std::move(text)), unitByUnit_(unitByUnit) {}

protected:
    std::unique_ptr<TvxTextReader> createTextReader() override {
        if (unitByUnit_) return std::make_unique<TunitReader>(text_);
        return std::make_unique<TvxStringReader>(text_);
    }

private:
    std::u16string text_;
    bool unitByUnit_;
};

using Trows = std::vector<std::vector<std::u16string>>;

// Every row of the text, or the failure's text; with values, also each cell's number.
std::string readAll(TvxCsvReader& r, Trows& rows, std::vector<double>* values = nullptr) {
    rows.clear();
    if (values) values->clear();
    try {
        r.open();
        while (!r.eof()) {
            std::vector<std::u16string> row;
            for (int32_t c = 0; c < r.columnCount(); ++c) {
                TUnicodeCharArray t;
                r.cellText(c, t);
                row.emplace_back(t.begin(), t.end());
                if (values) values->push_back(r.cellValue(c));
            }
            rows.push_back(row);
            r.next();
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

std::string error(const std::string& text) { return "CSV file error: \r" + text; }

TEST(CsvReader, RowsAndErrorsOfTheStateMachine) {
    struct Tcase {
        const char* what;
        std::u16string text;
        Trows rows;
        std::string failure;
    };
    const std::u16string crlf = u"\r\n";
    const Tcase cases[] = {
        {"quoted separator and doubled quote", u"A,\"b,c\"\n1,\"2\"\"x\"\n", {{u"A", u"b,c"}, {u"1", u"2\"x"}}, {}},
        {"CR LF inside quotes", u"\"a\r\nb\",c\r\nd,e\r\n", {{u"a\r\nb", u"c"}, {u"d", u"e"}}, {}},
        {"a last row without line end", u"a,b\nc,d", {{u"a", u"b"}, {u"c", u"d"}}, {}},
        {"lone CR ends rows", u"a\rb\r", {{u"a"}, {u"b"}}, {}},
        {"an empty file", u"", {}, {}},
        {"a quote inside an unquoted field", u"a\"b,c\n", {{u"a\"b", u"c"}}, {}},
        {"an empty line between rows", u"a,b\n\nc,d\n", {},
         error("Row has different column-count\rRow #1; Field #1")},
        {"an empty line in one column", u"a\n\nc\n", {{u"a"}, {u""}, {u"c"}}, {}},
        {"one field too many", u"a,b\nc,d,e\n", {}, error("Row has different column-count\rRow #1; Field #2")},
        {"a quote followed by text", u"\"a\"b,c\n", {}, error("Wrong field format\rRow #0; Field #0")},
        {"an unclosed quote", u"a,b\nc,\"d", {}, error("Wrong field format\rRow #1; Field #1")},
        {"a bell", u"a,b\x07\n", {}, error("Invalid file-character: 0x00000007\rRow #0; Field #1")},
        {"NUL ends the data", u"a,b\nc,d\0e,f\n"s, {{u"a", u"b"}, {u"c", u"d"}}, {}},
    };
    for (const Tcase& c : cases)
        for (const bool unitByUnit : {false, true}) {
            TstringCsvReader r(c.text, unitByUnit);
            Trows rows;
            const std::string failure = readAll(r, rows);
            EXPECT_EQ(failure, c.failure) << c.what << (unitByUnit ? ", unit by unit" : "");
            if (c.failure.empty()) {
                EXPECT_EQ(rows, c.rows) << c.what << (unitByUnit ? ", unit by unit" : "");
            } else {
                EXPECT_FALSE(r.isActive()) << c.what;  // a failure closes the reader
            }
        }

    // Options: a tab separator, skipped empty lines and skipped invalid characters.
    TstringCsvReader tabs(u"a\tb\n\nc\x07\td\n");
    tabs.setSeparator(9);
    tabs.setSkipEmptyLines(true);
    tabs.setSkipInvalidChars(true);
    Trows rows;
    EXPECT_EQ(readAll(tabs, rows), "");
    EXPECT_EQ(rows, (Trows{{u"a", u"b"}, {u"c", u"d"}}));
    // Settings are fixed while the reader is open.
    TstringCsvReader open(u"a,b\n");
    open.open();
    EXPECT_NO_THROW(open.setSeparator(44));
    try {
        open.setSeparator(59);
        ADD_FAILURE();
    } catch (const TvxException& e) {
        EXPECT_EQ(std::string(e.what()), error("Change disallowed in active reader"));
    }
    open.close();
    try {
        open.next();
        ADD_FAILURE();
    } catch (const TvxException& e) {
        EXPECT_EQ(std::string(e.what()), error("Operation disallowed in inactive reader"));
    }
}

struct TreadSettings {
    char16_t separator = 44;
    bool quoting = true, asciiOnly = false, skipInvalid = false, skipEmpty = false;
};

// The text read with the units lent in blocks must read as the state machine reads it a unit at
// a time: fields, errors and the numbers of the cells.
void expectBlocksReadAsUnits(const std::u16string& text, const TreadSettings& s, const std::string& what) {
    TstringCsvReader blocks(text), units(text, true);
    for (TvxCsvReader* r : {static_cast<TvxCsvReader*>(&blocks), static_cast<TvxCsvReader*>(&units)}) {
        r->setSeparator(s.separator);
        r->setQuoting(s.quoting);
        r->setAsciiOnly(s.asciiOnly);
        r->setSkipInvalidChars(s.skipInvalid);
        r->setSkipEmptyLines(s.skipEmpty);
    }
    std::vector<double> blockValues, unitValues;
    Trows blockRows, unitRows;
    const std::string blockFailure = readAll(blocks, blockRows, &blockValues);
    const std::string unitFailure = readAll(units, unitRows, &unitValues);
    ASSERT_EQ(blockFailure, unitFailure) << what;
    ASSERT_EQ(blockRows, unitRows) << what;
    ASSERT_EQ(blockValues.size(), unitValues.size()) << what;
    // Bit for bit (not-a-number included); an empty list has no data to compare.
    ASSERT_TRUE(blockValues.empty() ||
                std::memcmp(blockValues.data(), unitValues.data(), blockValues.size() * sizeof(double)) == 0)
        << what;
}

// Long rows of short fields are split a block of units at a time; they must read as the state
// machine reads them a unit at a time, in texts of numbers, quotes, line ends, refused and foreign
// characters under several settings.
TEST(CsvReader, BlocksOfUnitsReadAsUnitsOneByOne) {
    std::mt19937_64 rng(146);
    const char16_t pieces[] = u"1234567890.e-a\"\"\t ;\x01\u00e9\u007f";
    const TreadSettings settings[] = {{44, true, false, false, false}, {44, false, true, true, false},
                                      {9, true, false, true, true},    {59, true, true, false, true},
                                      {32, true, false, true, false}};
    for (int i = 0; i < 400; ++i) {
        std::u16string text;
        const int32_t columns = int32_t(rng() % 12) + 1;
        for (int32_t row = 0, rows = int32_t(rng() % 40) + 1; row < rows; ++row) {
            for (int32_t c = 0; c < columns; ++c) {
                if (c > 0) text += rng() % 60 ? u',' : u'\t';
                for (size_t k = rng() % 14; k > 0; --k)
                    text += rng() % 6 ? pieces[rng() % 14] : pieces[rng() % (std::size(pieces) - 1)];
            }
            text += rng() % 3 ? u"\r\n" : rng() % 2 ? u"\n" : u"\r";
        }
        for (const TreadSettings& s : settings)
            expectBlocksReadAsUnits(text, s, "text " + std::to_string(i) + ", separator " + std::to_string(s.separator));
    }
}

// Rows of plain fields are split where they lie in the lent units, and the rows that meet the
// end of a lent block, a quote, an empty line or a wrong field count are left to the state
// machine: many such rows, the first row longer by each shift, so that every unit of a row (its
// CR and LF among them) meets the end of a block.
TEST(CsvReader, PlainRowsAcrossLentBlocksReadAsUnitsOneByOne) {
    struct Tcase {
        const char* what;
        std::u16string row;  // repeated
        std::u16string plant;  // in place of a row past the first block's end, when not empty
        TreadSettings settings;
    };
    const Tcase cases[] = {
        {"CR LF", u"12,-3.5,,7e-3,0.125,x\r\n", {}, {}},
        {"LF", u"12,-3.5,,7e-3,0.125,x\n", {}, {}},
        {"lone CR", u"12,-3.5,,7e-3,0.125,x\r", {}, {}},
        {"a field too many", u"1,2.5,3\r\n", u"1,2,3,4\r\n", {}},
        {"a field too few", u"1,2.5,3\r\n", u"1,2\r\n", {}},
        {"a quoted field", u"1,2.5,3\r\n", u"1,\"2,\"\"5\",3\r\n", {}},
        {"an empty line", u"17\r\n", u"\r\n", {}},
        {"an empty line skipped", u"17\r\n", u"\r\n", {44, true, false, false, true}},
        {"a character refused", u"1;2.5;3\n", u"1;2\x01;3\n", {59, true, false, false, false}},
        {"a character skipped", u"1;2.5;3\n", u"1;2\x01;3\n", {59, true, false, true, false}},
    };
    for (const Tcase& c : cases)
        for (size_t shift = 0; shift < c.row.size(); ++shift) {
            std::u16string text = std::u16string(shift, u'0') + c.row;
            // Past one block of 16384 units.
            const size_t rows = 18000 / c.row.size();
            for (size_t i = 1; i < rows; ++i) text += i == rows - 9 && !c.plant.empty() ? c.plant : c.row;
            expectBlocksReadAsUnits(text, c.settings, c.what + (", shift " + std::to_string(shift)));
        }
}

TEST(CsvReader, TheImportLimitStopsAtTheRowPastIt) {
    std::u16string text;
    for (int i = 0; i < 1000001; ++i) text += u"1\n";
    TstringCsvReader r(text);
    r.setImportLimit(999999);
    Trows rows;
    EXPECT_EQ(readAll(r, rows), "Import-limit (1000000) exceeded");
    EXPECT_EQ(rows.size(), 1000000u);
    EXPECT_FALSE(r.isActive());
}

// A row past the most fields or characters a row may hold is refused with its own message while
// it is read; one at the limit reads. (The characters are tried on a file, so that only the
// reader's row takes memory.)
TEST(CsvReader, RowsPastTheLimitsAreRefused) {
    std::u16string wide;
    for (int32_t i = 0; i < csvColumnLimit - 1; ++i) wide += u"1,";
    wide += u"1\n";
    TstringCsvReader atLimit(wide);
    Trows rows;
    EXPECT_EQ(readAll(atLimit, rows), "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), size_t(csvColumnLimit));
    wide.insert(0, u"1,");
    TstringCsvReader pastLimit(wide);
    EXPECT_EQ(readAll(pastLimit, rows),
              error("Row of more than " + std::to_string(csvColumnLimit) + " fields\rRow #0; Field #" +
                    std::to_string(csvColumnLimit)));
    EXPECT_FALSE(pastLimit.isActive());

    const testing::TtestFolder dir("trevix_csvLimits");
    std::string text(size_t(csvRowCharLimit) - 1, 'a');
    text += ",b\n" + std::string(size_t(csvRowCharLimit) + 1, 'c') + "\n";
    auto r = newCsvFileReader(dir.write("long.csv", text));
    text.clear();
    text.shrink_to_fit();
    EXPECT_EQ(readAll(*r, rows), error("Row longer than " + std::to_string(csvRowCharLimit) +
                                       " characters\rRow #1; Field #0"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], u"b");
    EXPECT_FALSE(r->isActive());
}

// What the probe of the import says of a file that gives no columns: that it holds no table, and
// why, when reading it failed.
TEST(CsvFiles, AFileOfNoTableIsSaidToHoldNone) {
    const testing::TtestFolder dir("trevix_csvProbe");
    std::string binary;
    for (uint32_t x = 12345; binary.size() < 4096;) {
        x = x * 1103515245u + 12345u;
        binary += char(x >> 16);
    }
    const std::string noTable = "The file holds no table.";
    const struct {
        const char* what;
        std::string bytes;
        int32_t columns;
        std::string problem;  // its start
    } cases[] = {
        {"random bytes", binary, 0, noTable + "\r" + error("Invalid file-character: ")},
        {"an empty file", "", 0, noTable},
        {"the character 0 first", std::string("\0a,b\n", 5), 0, noTable},
        {"a row too long", std::string(size_t(csvRowCharLimit) + 1, 'x'), 0,
         noTable + "\r" + error("Row longer than ")},
        {"a table", "a,b\n1,2\n", 2, ""},
    };
    for (const auto& c : cases) {
        std::string problem = "left over";
        EXPECT_EQ(probeCsvColCount({dir.write("f.csv", c.bytes), 44, -1}, problem), c.columns) << c.what;
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.what;
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "") << c.what;
        }
    }
}

TEST(CsvFiles, EncodingsOfFiles) {
    const testing::TtestFolder dir("trevix_csv");
    struct Tcase {
        const char* what;
        std::string bytes;
        Trows rows;
    };
    const Tcase cases[] = {
        {"UTF-16LE with its mark", std::string("\xFF\xFE" "a\0,\0\xE4\0\n\0", 10), {{u"a", u"ä"}}},
        {"UTF-8 without a mark", "a,\xC3\xA4\xE2\x82\xAC\n", {{u"a", u"ä€"}}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "a,b\n", {{u"a", u"b"}}},
        {"Windows-1252", "a,\xE4\x80\n", {{u"a", u"ä€"}}},
        {"UTF-16LE with an odd last byte", std::string("\xFF\xFE" "a\0\n\0" "c", 7), {{u"a"}, {u"\uFFFD"}}},
    };
    for (const Tcase& c : cases) {
        auto r = newCsvFileReader(dir.write("f.csv", c.bytes));
        Trows rows;
        EXPECT_EQ(readAll(*r, rows), "") << c.what;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
    // Files longer than one block read in: what decides the encoding may come late, and a character
    // may be cut by a block's end (at byte 65536).
    auto plainRows = [](size_t atLeast) {
        std::string rows;
        for (int i = 0; rows.size() < atLeast; ++i) rows += std::to_string(10000 + i) + ",abcdefgh\r\n";
        return rows;
    };
    const std::string across = plainRows(65500);
    struct TlongCase {
        const char* what;
        std::string bytes;
        bool detect;
        std::u16string firstCell;
        std::vector<std::u16string> lastRow;
    };
    const TlongCase longCases[] = {
        {"UTF-8 first met past the first block", plainRows(70000) + "c,\xC3\xA4\n", true, u"10000", {u"c", u"ä"}},
        {"Windows-1252 first met past the first block", plainRows(70000) + "c,\xE4\x80\n", true, u"10000",
         {u"c", u"ä€"}},
        {"a UTF-8 character across the block's end",
         across + "x," + std::string(65535 - across.size() - 2, 'y') + "\xE2\x82\xAC\n", true, u"10000",
         {u"x", std::u16string(65535 - across.size() - 2, u'y') + u"€"}},
        {"a stray byte in a file marked as UTF-8", "\xEF\xBB\xBF" + plainRows(70000) + "c,\x80" "d\n", true, u"10000",
         {u"c", u"\uFFFDd"}},
        {"a UTF-8 mark the code page keeps", "\xEF\xBB\xBF" + plainRows(70000) + "c,\xE4\n", false, u"ï»¿10000",
         {u"c", u"ä"}},
    };
    for (const TlongCase& c : longCases) {
        auto r = newCsvFileReader(dir.write("long.csv", c.bytes));
        r->setSource(1024, c.detect, TvxEncoding::UTF8());
        Trows rows;
        EXPECT_EQ(readAll(*r, rows), "") << c.what;
        ASSERT_EQ(rows.size(), size_t(std::count(c.bytes.begin(), c.bytes.end(), '\n'))) << c.what;
        EXPECT_EQ(rows.front()[0], c.firstCell) << c.what;
        EXPECT_EQ(rows.back(), c.lastRow) << c.what;
    }

    // A missing file is an empty one.
    EXPECT_EQ(probeCsvColCount({dir.file("none.csv"), 44, -1}), 0);
    const std::string three = dir.write("three.csv", "a,b;c,d\n");
    EXPECT_EQ(probeCsvColCount({three, 44, -1}), 3);
    EXPECT_EQ(probeCsvColCount({three, 59, -1}), 2);
}

// Two columns of one file imported one after the other, as the data list's import does (each
// import then gives every column the destination's number of rows): the reader reads no header,
// so each column takes every line, the first included, and the rows stay together whichever
// column goes first. A field that is no number leaves its number cell empty.
TEST(CsvFiles, ColumnsOfOneFileKeepTheirRowsTogether) {
    const std::string file = std::string(TREVIX_TEST_DATA) + "/fixtures/monthSales.csv";
    const std::u16string labels[] = {u"month", u"Jan", u"Feb", u"Mar", u"Apr"};
    const std::u16string values[] = {u"", u"10", u"20", u"30", u"40"};
    for (const bool labelsFirst : {true, false}) {
        Tgdm m;
        for (int32_t i = 0; i < 3; ++i) {
            m.setNumberAt(i, {gdkX, 0, 0}, i + 1);
            m.setNumberAt(i, {gdkY, 0, 0}, (i + 1) * (i + 1));
        }
        m.setTextAt(0, {gdkLabel, 0, 0}, {});
        TgdCol* y = m.firstColOfKind(gdkY);
        TgdCol* label = m.firstColOfKind(gdkLabel);
        ASSERT_TRUE(y && label);
        auto import = [&](TgdCol& col, int32_t source) {
            auto reader = newCsvFileReader(file);
            col.importValues(reader.get(), source);
            m.setDataRowCount(col.values()->count());
        };
        if (labelsFirst) {
            import(*label, 0);
            import(*y, 1);
        } else {
            import(*y, 1);
            import(*label, 0);
        }
        ASSERT_EQ(m.dataRowCount(), 5) << "labels first: " << labelsFirst;
        for (int32_t r = 0; r < 5; ++r) {
            EXPECT_EQ(m.getDisplayText(2 + r, m.indexOfCol(label)), labels[r]) << "row " << r << ", labels first: " << labelsFirst;
            EXPECT_EQ(m.getDisplayText(2 + r, m.indexOfCol(y)), values[r]) << "row " << r << ", labels first: " << labelsFirst;
        }
        EXPECT_TRUE(std::isnan(m.getNumberAt(0, {gdkY, 0, 0})));
        EXPECT_EQ(m.getNumberAt(4, {gdkY, 0, 0}), 40);
    }
}

TEST(TextReaders, StringAndStreamReaders) {
    TvxStringReader s(u"ab\r\ncd\ref");
    std::vector<char16_t> buffer(3);
    EXPECT_THROW(s.readChars(buffer, 1, 3), TvxException);
    try {
        s.readChars(buffer, 1, 3);
    } catch (const TvxException& e) {
        EXPECT_EQ(std::string(e.what()), "Buffer to short to read requested data.");
    }
    EXPECT_EQ(s.readLine(), u"ab");
    EXPECT_EQ(s.readLine(), u"cd");
    EXPECT_EQ(s.peek(), u'e');
    EXPECT_EQ(s.readToEnd(), u"ef");
    EXPECT_EQ(s.read(), -1);
    EXPECT_THROW(TvxStreamReader(nullptr), EArgumentException);
}

}  // namespace
}  // namespace trevix
