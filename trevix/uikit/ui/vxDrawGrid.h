// The program's grid of fixed cells: column and row counts, visible rows, square or oblong cells
// with a gap, one selected cell. Subclasses draw the cells.
#pragma once

#include <QWidget>

namespace trevix {

class TvxDrawGrid : public QWidget {
    Q_OBJECT

public:
    explicit TvxDrawGrid(QWidget* parent = nullptr);

    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }
    int rowsVisible() const { return rowsVisible_; }
    // A count of 0 or less raises "Incorrect ColCount value %d" (RowCount, RowsVisible).
    void setColCount(int value);
    void setRowCount(int value);
    void setRowsVisible(int value);
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int gap() const { return gap_; }
    void setCellWidth(int value);
    void setCellHeight(int value);
    void setGap(int value);
    // 0 none, 1 a sunken edge.
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int value);

    int col() const { return col_; }
    int row() const { return row_; }
    bool hasSelection() const { return hasSelection_; }
    void setHasSelection(bool value);
    int topRow() const { return topRow_; }
    // Refuses a cell outside the counts; otherwise selects it and scrolls its row into view.
    // notify: the selection is the user's.
    virtual bool selectCell(int col, int row, bool notify);
    // The cell at a point of the client area; false for none.
    bool cellAt(const QPoint& p, int& col, int& row) const;
    QRect cellRect(int col, int row) const;

protected:
    virtual void drawCell(QPainter& p, int col, int row, const QRect& rect, bool selected);
    virtual void layoutGrid();
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int colCount_ = 10;
    int rowCount_ = 10;
    int rowsVisible_ = 10;
    int cellWidth_ = 16;
    int cellHeight_ = 16;
    int gap_ = 1;
    int borderStyle_ = 0;
    int col_ = 0;
    int row_ = 0;
    bool hasSelection_ = true;
    int topRow_ = 0;
};

}  // namespace trevix
