// The grid control over a data model: which click starts what, the keys that stay with the grid
// while a cell is edited, and the tint of odd rows in wide tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>

#include "trevix/dialogs/ui/vxGrid.h"

namespace trevix {
namespace {

// One fixed row and column; data column 1 text, 2 check boxes, 3 and 4 text.
class TtestGdm : public TbaseGdm {
public:
    int32_t cols = 4;
    int32_t rows = 3;
    int32_t dataCols() const override { return cols; }
    int32_t dataRows() const override { return rows; }
    // Deleting keeps at least one data row: the range is shrunk to leave the last.
    bool mayDeleteRows(int32_t& first, int32_t& count) override {
        asked = {first, count};
        if (first < fixedRows()) {
            count -= fixedRows() - first;
            first = fixedRows();
        }
        count = std::min(count, rows - 1 - (first - fixedRows()));
        if (count <= 0) return false;
        rows -= count;
        return true;
    }
    std::pair<int32_t, int32_t> asked{-1, -1};
    int32_t cellKind(int32_t, int32_t col) const override { return col == 2 ? gdmCheck : gdmText; }
    std::u16string getText(int32_t row, int32_t col) const override {
        auto it = texts.find({row, col});
        return it == texts.end() ? u"" : it->second;
    }
    void setText(int32_t row, int32_t col, const std::u16string& text) override { texts[{row, col}] = text; }
    bool getChecked(int32_t row, int32_t col) const override { return checks.count({row, col}) > 0; }
    void setChecked(int32_t row, int32_t col, bool state) override {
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
    EXPECT_FALSE(model.getChecked(1, 2));
    click(1, 2);
    EXPECT_TRUE(model.getChecked(1, 2));
    click(1, 2);
    EXPECT_FALSE(model.getChecked(1, 2));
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
    EXPECT_EQ(model.getText(1, 1), u"abc");

    click(1, 1);
    ASSERT_TRUE(editing());
    QLineEdit* editor = textEditor();
    editor->selectAll();
    QTest::keyClicks(editor, "xyz");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(model.getText(1, 1), u"xyz");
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

}  // namespace
}  // namespace trevix
