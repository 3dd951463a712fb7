// The drawn grid: its size from its cells, refused counts, scrolling a selected row into view, the
// scroll bar's steps, the keys and the hit tests at the lines between cells.
#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/uikit/ui/vxDrawGrid.h"
#include "trevix/uikit/ui/vxMCmdGrid.h"

namespace trevix {
namespace {

TEST(DrawGrid, SizeCountsAndHitTests) {
    TvxDrawGrid grid;  // 10 x 10 cells of 16 pixels, lines of 1
    EXPECT_EQ(grid.clientSize(), QSize(169, 169));
    EXPECT_TRUE(grid.scrollBar()->isHidden());

    grid.setDimensions(3, 4);
    try {
        grid.setRowCount(0);
        ADD_FAILURE() << "a row count of 0 was taken";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "Incorrect RowCount value 0");
    }
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.clientSize(), QSize(4 * 17 - 1, 3 * 17 - 1));

    // A point on the line right of a cell belongs to that cell: x = c x pitch is column c - 1.
    const int pitch = grid.colPitch();
    const struct {
        int x, y, col, row;
    } hits[] = {{0, 5, -1, 0}, {5, 0, 0, -1}, {1, 1, 0, 0}, {pitch, 5, 0, 0}, {pitch + 1, 5, 1, 0},
                {3 * pitch, 2 * pitch, 2, 1}, {4 * pitch + 1, 5, 4, 0}};
    for (const auto& h : hits) {
        EXPECT_EQ(grid.colAt(h.x), h.col) << h.x;
        EXPECT_EQ(grid.rowAt(h.y), h.row) << h.y;
    }
    EXPECT_EQ(grid.cellIndexAt(pitch + 1, pitch + 1), 1 + 1 * 4);

    // A click at x = 0 selects nothing; inside a cell selects it and tells the host.
    int told = 0;
    grid.onSelect = [&](TvxDrawGrid*) { ++told; };
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QPoint o = grid.clientOrigin();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, o + QPoint(0, 5));
    EXPECT_EQ(told, 0);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, o + QPoint(2 * pitch + 3, pitch + 3));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(grid.selCol(), 2);
    EXPECT_EQ(grid.selRow(), 1);
}

TEST(DrawGrid, ScrollingKeysAndWheel) {
    TvxDrawGrid grid;
    grid.setRowCount(30);
    EXPECT_FALSE(grid.scrollBar()->isHidden());
    EXPECT_EQ(grid.clientSize(), QSize(169, 169)) << "the scroll bar comes beside the cells";
    EXPECT_FALSE(grid.select(10, 0, false)) << "outside the columns";
    EXPECT_TRUE(grid.select(3, 25, false));
    EXPECT_EQ(grid.topRow(), 16) << "rows 16 to 25 show";
    EXPECT_EQ(grid.scrollBar()->value(), 16);
    EXPECT_TRUE(grid.select(3, 2, false));
    EXPECT_EQ(grid.topRow(), 2);

    // The scroll bar's page steps, as a click in its trough makes them.
    grid.setRowCount(25);
    int scrolls = 0;
    grid.onScroll = [&](TvxDrawGrid*) { ++scrolls; };
    grid.scrollBar()->setValue(12);
    EXPECT_EQ(grid.topRow(), 12);
    EXPECT_EQ(scrolls, 1);
    grid.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(grid.topRow(), 15);
    grid.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(grid.topRow(), 5);
    grid.scrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(grid.topRow(), 0);
    EXPECT_EQ(scrolls, 4);

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The wheel: one row a notch, not past the ends.
    QWheelEvent down(QPointF(20, 20), grid.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -240), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid, &down);
    EXPECT_EQ(grid.topRow(), 2);
    QWheelEvent up(QPointF(20, 20), grid.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, 600), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid, &up);
    EXPECT_EQ(grid.topRow(), 0);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int col, row;
    } keys[] = {
        {Qt::Key_Right, {}, 5, 12},        {Qt::Key_Down, {}, 5, 13},     {Qt::Key_Home, {}, 0, 13},
        {Qt::Key_End, {}, 9, 13},          {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_Left, {}, 0, 0},  // outside the grid: nothing changes
        {Qt::Key_PageDown, {}, 0, 24},     {Qt::Key_PageUp, {}, 0, 0},  {Qt::Key_End, Qt::ControlModifier, 9, 24},
    };
    ASSERT_TRUE(grid.select(4, 12, false));
    for (const auto& k : keys) {
        QTest::keyClick(&grid, k.key, k.mods);
        EXPECT_EQ(grid.selCol(), k.col) << QKeySequence(k.key).toString().toStdString();
        EXPECT_EQ(grid.selRow(), k.row) << QKeySequence(k.key).toString().toStdString();
    }
    EXPECT_EQ(grid.topRow(), 15) << "the last row in view";
}

// The cells come from the owner-draw handler, with the lines between them in the grid colour.
TEST(DrawGrid, OwnerDrawnCellsAndLines) {
    TvxDrawGrid grid;
    grid.setDimensions(2, 3);
    grid.setBorderStyle(0);
    grid.gridLineColor = Qt::red;
    grid.onDrawCell = [](TvxDrawGrid*, QPainter& p, int c, int r, const QRect& rect, bool) {
        p.fillRect(rect, c == 1 && r == 1 ? Qt::blue : Qt::green);
    };
    grid.showSelection = false;
    const QImage look = grid.grab().toImage();
    EXPECT_EQ(look.pixelColor(grid.cellRect(1, 1).center()), QColor(Qt::blue));
    EXPECT_EQ(look.pixelColor(grid.cellRect(0, 0).center()), QColor(Qt::green));
    EXPECT_EQ(look.pixelColor(16, 5), QColor(Qt::red)) << "the line between columns 0 and 1";
    EXPECT_EQ(look.pixelColor(5, 16), QColor(Qt::red)) << "the line between rows 0 and 1";

    TvxMCmdGrid commands;
    EXPECT_TRUE(commands.fixedSize());
    EXPECT_EQ(commands.colCount(), 8);
    EXPECT_EQ(commands.visibleRows(), 2);
    EXPECT_EQ(commands.cellWidth(), 14);
    EXPECT_EQ(commands.cellWidth(), commands.cellHeight());
}

}  // namespace
}  // namespace trevix
