// The program's light grid of equal cells that it paints itself: a fixed number of columns, a
// number of rows of which a fixed number shows at a time (a vertical scroll bar reaches the
// rest), one selected cell, keyboard and mouse selection, and an owner-draw handler per cell.
// The colour swatch grid and the command grid stand on it.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QPainter;
class QScrollBar;

namespace trevix {

class TvxDrawGrid : public QWidget {
    Q_OBJECT

public:
    explicit TvxDrawGrid(QWidget* parent = nullptr);
    ~TvxDrawGrid() override;

    // ---- counts and sizes; each setter sizes the control again (unless its size is fixed)
    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }
    int visibleRows() const { return visibleRows_; }
    // A count of 0 or less raises "Incorrect ColCount value %d" (RowCount, RowsVisible) and
    // changes nothing. A new row count or visible row count scrolls back to the first row.
    void setColCount(int n);
    void setRowCount(int n);
    void setVisibleRows(int n);
    // colCount := columns, rowCount := rows, visibleRows := rows.
    void setDimensions(int rows, int columns);
    // Square cells of that size without grid lines, then the dimensions.
    void setSquareCells(int size, int rows, int columns);
    int gridLineWidth() const { return gridLineWidth_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    void setGridLineWidth(int w);
    void setCellWidth(int w);
    void setCellHeight(int h);
    // 1: a sunken client edge; 0: none.
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    // Set: the host sizes the control; clear: the control sizes its client area to its cells.
    bool fixedSize() const { return fixedSize_; }
    void setFixedSize(bool on);
    QColor gridLineColor;

    // ---- selection and scrolling
    int selCol() const { return selCol_; }
    int selRow() const { return selRow_; }
    int topRow() const { return topRow_; }
    // The selected cell is painted highlighted.
    bool showSelection = true;
    // Refuses (false, nothing changes) a cell outside the counts; otherwise selects it, shows
    // the selection, scrolls its row into view and, with notify, runs selectionChanged.
    virtual bool select(int column, int row, bool notify);

    // ---- geometry, in client coordinates (inside the border)
    int colPitch() const { return cellWidth_ + gridLineWidth_; }
    int rowPitch() const { return cellHeight_ + gridLineWidth_; }
    // y of a row's top: (row - topRow) x row pitch.
    virtual int rowTop(int row) const;
    QRect cellRect(int column, int row) const;
    // The column c with c x pitch < x <= (c + 1) x pitch: -1 for x at most 0, colCount beyond
    // the last; rowAt likewise among the visible rows; cellIndexAt = colAt + rowAt x colCount.
    int colAt(int x) const;
    int rowAt(int y) const;
    int cellIndexAt(int x, int y) const;
    // The client area's origin in the control and its size.
    QPoint clientOrigin() const;
    QSize clientSize() const;
    QScrollBar* scrollBar() const { return scrollBar_; }

    // ---- handlers
    std::function<void(TvxDrawGrid*, QPainter&, int column, int row, const QRect& rect, bool selected)> onDrawCell;
    std::function<void(TvxDrawGrid*)> onSelect;
    std::function<void(TvxDrawGrid*)> onScroll;

protected:
    // ---- the virtual operations the kinds of grid replace, in order
    virtual void initDefaults();
    virtual void drawGridLines(QPainter& p);
    // Base: the cell in the highlight colours when selected, else the control's, then onDrawCell.
    virtual void drawCell(QPainter& p, int column, int row, bool selected, const QRect& rect);
    virtual void selectionChanged();
    virtual void scrolled();

    // Sizes the client area to the cells unless the size is fixed.
    void updateSize();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int frameWidth() const { return borderStyle_ == 1 ? 2 : 0; }
    bool needsScrollBar() const { return visibleRows_ < rowCount_; }
    int maxTopRow() const;
    void setUpScrollBar();
    // Sets the row count or the visible rows (named for the error): back at the top row, with
    // the scroll bar shown or hidden as the two now ask.
    void setRows(const char* name, int& field, int n);
    void scrollTo(int top);
    void selectAt(const QPoint& pos);

    int selRow_ = 0;
    int selCol_ = 0;
    int topRow_ = 0;
    int rowCount_ = 10;
    int colCount_ = 10;
    int visibleRows_ = 10;
    int gridLineWidth_ = 1;
    int cellWidth_ = 16;
    int cellHeight_ = 16;
    int borderStyle_ = 1;
    bool fixedSize_ = false;
    bool settingUpBar_ = false;
    QScrollBar* scrollBar_ = nullptr;
};

}  // namespace trevix
