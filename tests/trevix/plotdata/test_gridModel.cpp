// The data list's grid model: its layout and structural edits as a grid sees them, the values the
// plots read by kind, the error-value types, and the column record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/plotdata/vxGdmData.h"

namespace trevix {
namespace {

TUnicodeCharArray chars(const std::u16string& s) { return TUnicodeCharArray(s.begin(), s.end()); }

std::u16string text(const TbaseGdm& m, int32_t row, int32_t col) { return m.getDisplayText(row, col); }

// Row header, x, y with `rows` rows: x = 1, 2, 3 ..., y = 10, 20, 30 ...
void fill(Tgdm& m, int32_t rows) {
    for (int32_t i = 0; i < rows; ++i) {
        m.setTextAt(i, {gdkRowHeader, 0, 0}, {});
        m.setNumberAt(i, {gdkX, 0, 0}, i + 1);
        m.setNumberAt(i, {gdkY, 0, 0}, 10 * (i + 1));
    }
}

std::string bytesOf(Tgdm& m) {
    auto f = TvxFile::createMemory();
    m.write(*f);
    const TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), size_t(ms->byteCount()));
}

void readInto(Tgdm& m, const std::string& bytes) {
    auto f = TvxFile::createMemory();
    f->writeBuf(bytes.data(), static_cast<int32_t>(bytes.size()));
    f->rewind();
    m.read(*f);
}

TEST(GridModel, LayoutAndStructuralEditsAsTheGridAsks) {
    Tgdm m;
    fill(m, 4);
    ASSERT_EQ(m.colCount(), 3);  // row header, x, y
    ASSERT_EQ(m.rowCount(), 6);  // caption, name, four data rows

    // An empty row-header cell shows its data index; the caption row is never editable, the name
    // row is beside the data.
    EXPECT_EQ(text(m, 5, 0), u"#3");
    EXPECT_FALSE(m.canEditCell(0, 1));
    EXPECT_TRUE(m.canEditCell(1, 1));
    EXPECT_FALSE(m.canEditCell(1, 0));
    EXPECT_EQ(text(m, 2, 2), u"10");

    // Column 0 is refused beside a row header; a column appended is plain.
    EXPECT_FALSE(m.insertCol(0));
    EXPECT_EQ(m.colCount(), 3);

    // Rows: at a fixed row refused, at rowCount appended.
    EXPECT_FALSE(m.insertRow(1));
    EXPECT_TRUE(m.insertRow(m.rowCount()));
    EXPECT_EQ(m.dataRowCount(), 5);
    EXPECT_EQ(m.getNumber(6, 2), 0);

    // Deleting every data row keeps the first and reports the narrowed range.
    int32_t at = 2, count = 5;
    EXPECT_TRUE(m.deleteRows(at, count));
    EXPECT_EQ(at, 3);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(m.dataRowCount(), 1);
    EXPECT_EQ(m.getNumber(2, 2), 10);
    at = 2, count = 1;
    EXPECT_FALSE(m.deleteRows(at, count));
    EXPECT_EQ(count, 0);
}

TEST(GridModel, RowsMoveAndSortTogetherWhileRowHeadersStay) {
    Tgdm m;
    fill(m, 3);
    m.setText(2, 0, chars(u"first"));  // row-header texts are not written
    m.setTextAt(0, {gdkLabel, 0, 0}, chars(u"a"));
    m.setTextAt(2, {gdkLabel, 0, 0}, chars(u"c"));
    const int32_t label = m.indexOfCol(m.firstColOfKind(gdkLabel));
    m.setNumber(2, 2, 30);
    m.setNumber(4, 2, 5);
    // y = 30, 20, 5 with labels a, "", c: sorting by y puts c's row first.
    m.sortByCol(2);
    EXPECT_EQ(m.getNumberAt(0, {gdkY, 0, 0}), 5);
    EXPECT_EQ(m.getNumberAt(0, {gdkX, 0, 0}), 3);
    EXPECT_EQ(text(m, 2, label), u"c");
    EXPECT_EQ(text(m, 4, label), u"a");
    EXPECT_EQ(text(m, 2, 0), u"#0");

    m.exchangeRows(2, 4);
    EXPECT_EQ(m.getNumberAt(0, {gdkY, 0, 0}), 30);
    EXPECT_EQ(text(m, 2, label), u"a");

    m.exchangeCols(1, 2);
    EXPECT_EQ(m.colAt(1)->kind, gdkY);
    EXPECT_EQ(m.getNumberAt(0, {gdkY, 0, 0}), 30);  // the kind index follows the move
}

TEST(GridModel, ValuesThePlotsReadByKind) {
    Tgdm m;
    // A text x column places its rows at 1, 2, 3.
    for (int32_t i = 0; i < 3; ++i) m.setTextAt(i, {gdkX, 0, 0}, chars(u"abc"));
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(m.getNumberAt(i, {gdkX, 0, 0}), i + 1);
    EXPECT_EQ(m.caption(m.firstColOfKind(gdkX)), u"x (text)");

    // Missing columns and rows read as nothing.
    EXPECT_EQ(m.getNumberAt(0, {gdkY, 0, 5}), 0);
    EXPECT_TRUE(m.getTextAt(7, {gdkX, 0, 0}).empty());

    // A block reads as each row alone: the text x column's counts, a number column of 4 values
    // read from before its start to past its end, a missing column.
    Tgdm blocks;
    for (int32_t i = 0; i < 3; ++i) blocks.setTextAt(i, {gdkX, 0, 0}, chars(u"abc"));
    for (int32_t i = 0; i < 4; ++i) blocks.setNumberAt(i, {gdkY, 0, 0}, -0.5 - i);
    const TgdColSpec specs[] = {{gdkX, 0, 0}, {gdkY, 0, 0}, {gdkY, 0, 5}};
    for (const TgdColSpec& spec : specs)
        for (const auto& [first, n] : {std::pair{-3, 10}, {0, 4}, {2, 1}, {-5, 3}, {4, 3}, {1, 0}}) {
            std::vector<double> block(size_t(n) + 1, 99);
            blocks.getNumbersAt(first, n, spec, block.data());
            for (int32_t i = 0; i < n; ++i)
                EXPECT_EQ(block[size_t(i)], blocks.getNumberAt(first + i, spec)) << int(spec.kind) << ": row " << first + i;
            EXPECT_EQ(block[size_t(n)], 99) << "nothing written past the block";
        }

    // Error values: the xy columns first, then those of the kind, each for y 0 or every y.
    const TsrcValFuzType dy = makeFuzType(0, 0, 0, 1), dyAll = makeFuzType(0xFFFF, 0, 3, 1),
                         dy1 = makeFuzType(1, 0, 0, 1), dxy = makeFuzType(0, 0, 0, 2);
    m.setNumberAt(0, {gdkFuzY, dy, 0}, 0.5);
    m.setNumberAt(0, {gdkFuzY, dyAll, 0}, 2);
    m.setNumberAt(0, {gdkFuzY, dy1, 0}, 9);
    m.setNumberAt(0, {gdkFuzXY, dxy, 0}, 0.1);
    const TsrcFuzValues v = m.getFuzValues(gdkFuzY, 0, 0);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].type, dxy);
    EXPECT_EQ(v[1].value, 0.5);
    EXPECT_EQ(v[2].value, 2);

    // Replacing the columns by another model's finds the new ones.
    Tgdm other;
    fill(other, 2);
    m.assign(other);
    EXPECT_EQ(m.getNumberAt(1, {gdkY, 0, 0}), 20);
    EXPECT_EQ(m.firstColOfKind(gdkFuzY), nullptr);
}

TEST(GridModel, CaptionsOfColumns) {
    Tgdm m;
    fill(m, 1);
    TgdCol* y = m.firstColOfKind(gdkY);
    EXPECT_EQ(m.caption(y), u"y");
    m.setYColCount(2);
    EXPECT_EQ(m.caption(m.colsOfKind(gdkY)[0]), u"y0");
    EXPECT_EQ(m.caption(m.colsOfKind(gdkY)[1]), u"y1");
    EXPECT_EQ(m.caption(m.firstColOfKind(gdkX)), u"x (num)");

    struct Tcase {
        uint8_t kind;
        TsrcValFuzType type;
        std::u16string caption;
    };
    const Tcase cases[] = {
        {gdkFuzY, makeFuzType(0xFFFF, 0, 2, 2), u"-|rdy|"},
        {gdkFuzXY, makeFuzType(0xFFFF, 0, 3, 0), u"xyHigh"},
        {gdkFuzX, makeFuzType(0xFFFF, 0, 0, 4), u"|rvdx|"},
        {gdkFuzX, makeFuzType(0xFFFF, 0, 0, 0), u""},
        // Bound to one of two y columns, the column is named.
        {gdkFuzY, makeFuzType(1, 0, 1, 3), u"@y1: vdy"},
        {gdkFuzY, makeFuzType(0, 0, 3, 1), u"@y0: +|dy|"},
    };
    for (const Tcase& c : cases) {
        TgdCol* col = m.ensureCol({c.kind, c.type, 0});
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(m.caption(col), c.caption) << std::hex << c.type;
    }
}

TEST(FuzzyTypes, DeviationsOfAValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Tcase {
        uint32_t mode, side;
        double v, f, minus, plus;
    };
    const Tcase cases[] = {
        {3, 3, -2, 0.5, 0.5, 0},  // the upper deviation moves below for a negative value
        {0, 1, 10, 7, 3, 0},      // a bound below the value
        {0, 1, 10, 12, 0, 2},     // and above
        {0, 2, 10, 12, 0, 0},     // a lower bound above the value is no deviation
        {1, 0, 4, -1, 1, 1},
        {2, 0, -4, 0.5, 2, 2},    // relative to |v|
        {1, 1, 4, -1, 1, 0},
        {1, 0, nan, 1, 0, 0},
        {1, 0, 1, nan, 0, 0},
        {5, 0, 1, 1, 0, 0},       // no such mode
    };
    for (const Tcase& c : cases) {
        const TfuzDeviation d = fuzDeviations(makeFuzType(0, 0, c.side, c.mode), c.v, c.f);
        EXPECT_EQ(d.minus, c.minus) << c.mode << "/" << c.side << " " << c.v << " " << c.f;
        EXPECT_EQ(d.plus, c.plus) << c.mode << "/" << c.side << " " << c.v << " " << c.f;
    }
    // A lower-only half replaces only the lower deviation; sides flip for negative values in the
    // value-signed modes.
    TfuzDeviation dst{7, 7};
    mergeFuzDeviation(dst, {1, 2}, makeFuzType(0, 0, 2, 1), 1);
    EXPECT_EQ(dst.minus, 1);
    EXPECT_EQ(dst.plus, 7);
    mergeFuzDeviation(dst, {3, 4}, makeFuzType(0, 0, 2, 3), -1);
    EXPECT_EQ(dst.minus, 1);
    EXPECT_EQ(dst.plus, 4);
}

TEST(GridModel, StoredColumnsAndTheirRecord) {
    // Which columns a save keeps: empty ones go unless named or one of several.
    struct Tcase {
        const char* what;
        int yCols;
        bool name;
        uint32_t fuzMode;  // 9: no error column
        int stored;        // of the y / error columns
    };
    const Tcase cases[] = {
        {"a sole zero y column", 1, false, 9, 0},
        {"a second zero y column", 2, false, 9, 2},
        {"a named zero y column", 1, true, 9, 1},
        {"a zero error column in a bound mode", 0, false, 0, 1},
        {"a zero error column in a deviation mode", 0, false, 1, 0},
    };
    for (const Tcase& c : cases) {
        Tgdm m;
        m.setNumberAt(0, {gdkX, 0, 0}, 1);
        m.setYColCount(c.yCols);
        for (TgdCol* y : m.colsOfKind(gdkY)) y->padTo(3);
        if (c.name && c.yCols) m.firstColOfKind(gdkY)->name = chars(u"n");
        if (c.fuzMode != 9) m.ensureCol({gdkFuzY, makeFuzType(0, 0, 1, c.fuzMode), 0})->padTo(3);
        Tgdm back;
        readInto(back, bytesOf(m));
        EXPECT_EQ(back.yColCount() + int(back.colsOfKind(gdkFuzY).size()), c.stored) << c.what;
        EXPECT_EQ(back.getNumberAt(0, {gdkX, 0, 0}), 1) << c.what;
    }

    // Written, read and written again: the same bytes. Row-header texts are not stored.
    Tgdm m;
    fill(m, 3);
    m.setText(2, 0, chars(u"head"));
    m.setTextAt(1, {gdkLabel, 0, 0}, chars(u"label"));
    m.setColorAt(2, {gdkColor, 0, 0}, 0xFF112233u);
    m.setNumberAt(1, {gdkFuzX, makeFuzType(0xFFFF, 0, 2, 0), 0}, 0.25);
    m.firstColOfKind(gdkY)->name = chars(u"Höhe");
    const std::string once = bytesOf(m);
    Tgdm back;
    readInto(back, once);
    EXPECT_EQ(bytesOf(back), once);
    EXPECT_EQ(back.firstColOfKind(gdkRowHeader), nullptr);
    EXPECT_EQ(back.getColorAt(2, {gdkColor, 0, 0}), 0xFF112233u);
    EXPECT_EQ(back.getTextAt(1, {gdkLabel, 0, 0}), chars(u"label"));
}

TEST(GridModel, ADamagedRecordRaisesAndAddsNothing) {
    Tgdm m;
    fill(m, 3);
    const std::string good = bytesOf(m);
    std::string huge = good;
    huge[0] = '\xFF';
    huge[1] = '\x7F';  // 32767 columns announced
    const std::string cut = good.substr(0, good.size() - 5);
    for (const std::string& bytes : {huge, cut}) {
        Tgdm target;
        fill(target, 1);
        EXPECT_THROW(readInto(target, bytes), TvxException);
        EXPECT_EQ(target.columnCount(), 3);
        EXPECT_EQ(target.dataRowCount(), 1);
    }
}

}  // namespace
}  // namespace trevix
