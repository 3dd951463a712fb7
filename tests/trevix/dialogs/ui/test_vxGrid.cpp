// The grid control over a data model: which click starts what, the keys that stay with the grid
// while a cell is edited, and the tint of odd rows in wide tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "trevix/dialogs/ui/vxGrid.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {
namespace {

// One fixed row and column; data column 1 text, 2 check boxes, 3 and 4 text.
class TtestGdm : public TbaseGdm {
public:
    int32_t cols = 4;
    int32_t rows = 3;
    int32_t dataColCount() const override { return cols; }
    int32_t dataRowCount() const override { return rows; }
    // Deleting keeps at least one data row: the range is shrunk to leave the last.
    bool deleteRows(int32_t& first, int32_t& count) override {
        asked = {first, count};
        if (first < fixedRowCount()) {
            count -= fixedRowCount() - first;
            first = fixedRowCount();
        }
        count = std::min(count, rows - 1 - (first - fixedRowCount()));
        if (count <= 0) return false;
        rows -= count;
        return true;
    }
    std::pair<int32_t, int32_t> asked{-1, -1};
    int32_t cellKind(int32_t, int32_t col) const override { return col == 2 ? gdmCheck : gdmText; }
    void getText(int32_t row, int32_t col, TUnicodeCharArray& text) const override {
        auto it = texts.find({row, col});
        text.clear();
        if (it != texts.end()) text.assign(it->second.begin(), it->second.end());
    }
    void setText(int32_t row, int32_t col, const TUnicodeCharArray& text) override {
        texts[{row, col}] = std::u16string(text.begin(), text.end());
    }
    bool getBool(int32_t row, int32_t col) const override { return checks.count({row, col}) > 0; }
    void setBool(int32_t row, int32_t col, bool state) override {
        if (state)
            checks.insert({row, col});
        else
            checks.erase({row, col});
    }
    std::map<std::pair<int32_t, int32_t>, std::u16string> texts;
    std::set<std::pair<int32_t, int32_t>> checks;
};

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        model.texts[{1, 1}] = u"abc";
        grid.setModel(&model);
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void click(int32_t row, int32_t col) {
        const QRect r = grid.visualRect(grid.model()->index(row, col));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    // The open text editor; closed ones wait to be freed.
    QLineEdit* textEditor() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLineEdit* e : grid.findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    bool editing() { return textEditor() != nullptr; }

    TtestGdm model;
    TvxGrid grid;
};

TEST_F(Grid, ACheckBoxTogglesOnOneClickOnceCurrent) {
    click(1, 2);  // makes it the current cell
    EXPECT_FALSE(model.getBool(1, 2));
    click(1, 2);
    EXPECT_TRUE(model.getBool(1, 2));
    click(1, 2);
    EXPECT_FALSE(model.getBool(1, 2));
    EXPECT_FALSE(editing());
}

// A text cell opens its editor only on a second click on the same cell; going to another cell
// and back asks for two clicks again.
TEST_F(Grid, ATextCellNeedsASecondClick) {
    click(1, 1);
    EXPECT_FALSE(editing());
    click(1, 1);
    ASSERT_TRUE(editing());
    ASSERT_NE(textEditor(), nullptr);
    EXPECT_EQ(textEditor()->text(), "abc");
    QTest::keyClick(textEditor(), Qt::Key_Escape);
    click(2, 1);
    click(1, 1);
    EXPECT_FALSE(editing());
    click(1, 1);
    EXPECT_TRUE(editing());
}

// Escape ends editing without storing; Tab stores and moves on to the next cell, with the grid.
TEST_F(Grid, TabAndEscapeStayGridKeys) {
    click(1, 1);
    click(1, 1);
    ASSERT_TRUE(editing());
    QTest::keyClicks(textEditor(), "xyz");
    QTest::keyClick(textEditor(), Qt::Key_Escape);
    EXPECT_FALSE(editing());
    EXPECT_EQ(model.getDisplayText(1, 1), u"abc");

    click(1, 1);
    ASSERT_TRUE(editing());
    QLineEdit* editor = textEditor();
    editor->selectAll();
    QTest::keyClicks(editor, "xyz");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(model.getDisplayText(1, 1), u"xyz");
    EXPECT_EQ(grid.currentIndex().column(), 2);
    EXPECT_FALSE(editing());
}

TEST_F(Grid, TheModelMayShrinkTheRowsToDelete) {
    grid.setCurrentIndex(grid.model()->index(1, 1));
    grid.selectionModel()->select(QItemSelection(grid.model()->index(1, 1), grid.model()->index(3, 1)),
                                  QItemSelectionModel::ClearAndSelect);
    grid.deleteSelectedRows();
    EXPECT_EQ(model.asked, std::make_pair(1, 3));
    EXPECT_EQ(model.rows, 1);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST_F(Grid, OddRowsAreTintedOnlyInWideTables) {
    const QColor white(Qt::white), tint(0xF0, 0xF0, 0xFF);
    EXPECT_EQ(grid.cellBackground(1, 1), tint);
    EXPECT_EQ(grid.cellBackground(2, 1), white);
    EXPECT_EQ(grid.cellBackground(0, 1), QColor(0xDC, 0xDC, 0xDC));  // fixed
    model.cols = 2;  // three columns with the fixed one
    grid.setModel(&model);
    EXPECT_EQ(grid.cellBackground(1, 1), white);
}

// Numbers and colours: data column 1 integers, 2 floats (0.5 to 10 in steps of 0.5), 3 colours;
// the first column's cells draw themselves. Rows move and sort by exchanges in the model.
class TnumberGdm : public TbaseGdm {
public:
    int32_t dataColCount() const override { return 3; }
    int32_t dataRowCount() const override { return int32_t(ints.size()) - 1; }
    int32_t cellKind(int32_t, int32_t col) const override {
        return col == 1 ? gdmInt : col == 2 ? gdmFloat : col == 3 ? gdmColor : gdmText;
    }
    int32_t getInt(int32_t row, int32_t) const override { return ints[size_t(row)]; }
    void setInt(int32_t row, int32_t, int32_t v) override { ints[size_t(row)] = v; }
    void prepareNumberEditor(int32_t, int32_t, TgdmFloatSetup& setup) const override {
        setup.minValue = 0.5;
        setup.maxValue = 10;
        setup.step = 0.5;
    }
    double getNumber(int32_t, int32_t) const override { return floatValue; }
    void setNumber(int32_t, int32_t, double v) override { floatValue = v; }
    uint32_t getColor(int32_t, int32_t) const override { return colorValue; }
    void exchangeRows(int32_t a, int32_t b) override { std::swap(ints[size_t(a)], ints[size_t(b)]); }
    bool drawCell(int32_t, int32_t col, int32_t w, int32_t h, bool, std::vector<uint32_t>& pixels) const override {
        if (col != 0) return false;
        pixels.assign(size_t(w) * size_t(h), 0xFF00FF00u);
        return true;
    }
    std::vector<int32_t> ints{0, 30, 10, 20};  // row 0 is the fixed row
    double floatValue = 2;
    uint32_t colorValue = 0xFF102030;
};

class NumberGrid : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setModel(&model);
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    template <class T>
    T* openEditor(int32_t row, int32_t col) {
        const QModelIndex i = grid.model()->index(row, col);
        grid.setCurrentIndex(i);
        grid.edit(i);
        QCoreApplication::processEvents();
        return dynamic_cast<T*>(grid.indexWidget(i));
    }
    TnumberGdm model;
    TvxGrid grid;
};

// The cells edit with the program's own fields: the integer field writes back on leaving, the
// float field keeps the model's limits and writes a stepped value at once, the colour button
// shows the model's colour.
TEST_F(NumberGrid, NumberAndColourCellsUseTheProgramsFields) {
    auto* ints = openEditor<TvxSpinEditInteger>(1, 1);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->Value(), 30);
    ints->selectAll();
    QTest::keyClicks(ints, "-17");
    QTest::keyClick(ints, Qt::Key_Tab);
    EXPECT_EQ(model.ints[1], -17);

    auto* floats = openEditor<TvxSpinEditFloat>(1, 2);
    ASSERT_NE(floats, nullptr);
    EXPECT_DOUBLE_EQ(double(floats->Value()), 2);
    QTest::keyClick(floats, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(model.floatValue, 2.5);
    floats->selectAll();
    QTest::keyClicks(floats, "99");
    QTest::keyClick(floats, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(model.floatValue, 10);  // clamped to the model's maximum

    auto* colour = openEditor<TvxColorBtn>(1, 3);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(colour->user1(), nullptr);
    EXPECT_EQ(colorToArgb(colour->user1()->color), 0xFF102030u);
}

// A model that lets its float cells stay empty gets NaN for a cleared field and shows NaN as an
// empty field; without that, a cleared field is corrected to a number.
TEST_F(NumberGrid, AnEmptyFloatFieldStandsForNaNOnlyWhereTheModelAllowsIt) {
    struct TemptyGdm : TnumberGdm {
        void prepareNumberEditor(int32_t row, int32_t col, TgdmFloatSetup& setup) const override {
            TnumberGdm::prepareNumberEditor(row, col, setup);
            setup.allowEmpty = allow;
        }
        bool allow = true;
    };
    for (const bool allow : {true, false}) {
        TemptyGdm empty;
        empty.allow = allow;
        empty.floatValue = std::numeric_limits<double>::quiet_NaN();
        grid.setModel(&empty);
        auto* floats = openEditor<TvxSpinEditFloat>(1, 2);
        ASSERT_NE(floats, nullptr);
        if (allow) {
            EXPECT_EQ(floats->text(), "") << "NaN shows as an empty field";
        }
        floats->setText("3");
        QTest::keyClick(floats, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(empty.floatValue, 3);
        floats->selectAll();
        QTest::keyClick(floats, Qt::Key_Delete);
        QTest::keyClick(floats, Qt::Key_Return);
        EXPECT_EQ(std::isnan(empty.floatValue), allow) << allow;
        grid.setModel(&model);
    }
}

TEST_F(NumberGrid, ACellTheModelDrawsShowsItsPixels) {
    const QRect r = grid.visualRect(grid.model()->index(1, 0));
    const QImage shot = grid.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(r.center()), 0xFF00FF00u);
}

TEST_F(NumberGrid, RowsSortAndMoveThroughTheModel) {
    grid.sortRows(1, true);
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 10, 20, 30}));
    grid.sortRows(1, false);
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 30, 20, 10}));
    grid.moveRow(3, 1);
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 10, 30, 20}));
    grid.moveRow(1, 2);
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 30, 10, 20}));
}

// The mouse on the fixed cells: a click above a column sorts by it, ascending then descending; a
// fixed cell beside a row dragged onto another row moves it there; the corner does nothing.
TEST_F(NumberGrid, FixedCellsSortOnAClickAndMoveRowsOnADrag) {
    const auto centre = [&](int32_t row, int32_t col) { return grid.visualRect(grid.model()->index(row, col)).center(); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(0, 1));
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 10, 20, 30}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(0, 1));
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 30, 20, 10}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(0, 0));
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 30, 20, 10}));

    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(3, 0));
    QTest::mouseMove(grid.viewport(), centre(2, 0));
    QTest::mouseMove(grid.viewport(), centre(1, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(1, 0));
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 10, 30, 20}));
    // A press that does not move is no move, and a row header sorts nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(2, 0));
    EXPECT_EQ(model.ints, (std::vector<int32_t>{0, 10, 30, 20}));
}

}  // namespace
}  // namespace trevix
