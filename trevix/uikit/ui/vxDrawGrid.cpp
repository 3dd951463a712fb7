#include "trevix/uikit/ui/vxDrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "trevix/foundation/vxExceptions.h"

namespace trevix {

namespace {

void checkCount(const char* what, int value) {
    if (value <= 0) throw TvxException(std::string("Incorrect ") + what + " value " + std::to_string(value));
}

}  // namespace

TvxDrawGrid::TvxDrawGrid(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid));  // the scroll-bar colour
    setPalette(pal);
}

void TvxDrawGrid::setColCount(int value) {
    checkCount("ColCount", value);
    colCount_ = value;
    layoutGrid();
}

void TvxDrawGrid::setRowCount(int value) {
    checkCount("RowCount", value);
    rowCount_ = value;
    layoutGrid();
}

void TvxDrawGrid::setRowsVisible(int value) {
    checkCount("RowsVisible", value);
    rowsVisible_ = value;
    layoutGrid();
}

void TvxDrawGrid::setCellWidth(int value) {
    cellWidth_ = value;
    layoutGrid();
}

void TvxDrawGrid::setCellHeight(int value) {
    cellHeight_ = value;
    layoutGrid();
}

void TvxDrawGrid::setGap(int value) {
    gap_ = value;
    layoutGrid();
}

void TvxDrawGrid::setBorderStyle(int value) {
    borderStyle_ = value;
    update();
}

void TvxDrawGrid::setHasSelection(bool value) {
    hasSelection_ = value;
    update();
}

void TvxDrawGrid::layoutGrid() {
    topRow_ = std::clamp(topRow_, 0, std::max(rowCount_ - rowsVisible_, 0));
    update();
}

bool TvxDrawGrid::selectCell(int col, int row, bool) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return false;
    col_ = col;
    row_ = row;
    hasSelection_ = true;
    if (row < topRow_) topRow_ = row;
    if (row >= topRow_ + rowsVisible_) topRow_ = row - rowsVisible_ + 1;
    update();
    return true;
}

QRect TvxDrawGrid::cellRect(int col, int row) const {
    const int b = borderStyle_ == 1 ? 2 : 0;
    return QRect(b + col * (cellWidth_ + gap_), b + (row - topRow_) * (cellHeight_ + gap_), cellWidth_, cellHeight_);
}

bool TvxDrawGrid::cellAt(const QPoint& p, int& col, int& row) const {
    for (int r = topRow_; r < std::min(rowCount_, topRow_ + rowsVisible_); ++r)
        for (int c = 0; c < colCount_; ++c)
            if (cellRect(c, r).contains(p)) {
                col = c;
                row = r;
                return true;
            }
    return false;
}

void TvxDrawGrid::drawCell(QPainter& p, int, int, const QRect& rect, bool) { p.fillRect(rect, palette().color(QPalette::Base)); }

void TvxDrawGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    for (int r = topRow_; r < std::min(rowCount_, topRow_ + rowsVisible_); ++r)
        for (int c = 0; c < colCount_; ++c) drawCell(p, c, r, cellRect(c, r), hasSelection_ && c == col_ && r == row_);
    if (borderStyle_ == 1) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TvxDrawGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    int c = 0, r = 0;
    if (event->button() == Qt::LeftButton && cellAt(event->position().toPoint(), c, r)) selectCell(c, r, true);
    QWidget::mousePressEvent(event);
}

void TvxDrawGrid::keyPressEvent(QKeyEvent* event) {
    int c = col_, r = row_;
    switch (event->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    default: return QWidget::keyPressEvent(event);
    }
    selectCell(c, r, true);
    event->accept();
}

}  // namespace trevix
