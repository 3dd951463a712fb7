#include "trevix/uikit/ui/vxColorGrid.h"

#include <QPainter>
#include <qdrawutil.h>
#include <cmath>

namespace trevix {

namespace {

QColor fromLcl(TColor c) { return QColor(lclRed(c), lclGreen(c), lclBlue(c)); }

}  // namespace

TvxColorGrid::TvxColorGrid(QWidget* parent) : TvxDrawGrid(parent) {
    setObjectName("TvxColorGrid");
    setBorderStyle(0);
    initDefaults();
}

void TvxColorGrid::initDefaults() {
    TvxDrawGrid::initDefaults();
    cells_.clear();
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    const int s = int(std::lround(1.6 * QFontInfo(f).pixelSize()));
    setSquareCells(s, 2, 8);
}

void TvxColorGrid::setFlat(bool value) {
    flat_ = value;
    update();
}

int32_t TvxColorGrid::addCell(int32_t value, TColor color) {
    cells_.emplace_back(value, color);
    update();
    return int32_t(cells_.size()) - 1;
}

int32_t TvxColorGrid::getSelectedValue() const {
    const size_t i = size_t(selCol() + selRow() * colCount());
    return i < cells_.size() ? cells_[i].first : 0;
}

TColor TvxColorGrid::getSelectedColor() const {
    const size_t i = size_t(selCol() + selRow() * colCount());
    return i < cells_.size() ? cells_[i].second : 0;
}

bool TvxColorGrid::selectFirst(const std::function<bool(const std::pair<int32_t, TColor>&)>& match) {
    showSelection = false;
    update();
    for (size_t i = 0; i < cells_.size(); ++i)
        if (match(cells_[i])) return TvxDrawGrid::select(int(i) % colCount(), int(i) / colCount(), false);
    return false;
}

void TvxColorGrid::selectColor(TColor color) {
    selectFirst([color](const auto& cell) { return cell.second == color; });
}

void TvxColorGrid::selectCell(int32_t value, TColor color) {
    selectFirst([value, color](const auto& cell) { return cell.first == value && cell.second == color; });
}

bool TvxColorGrid::select(int column, int row, bool notify) {
    const int oldCol = selCol(), oldRow = selRow();
    const bool oldShown = showSelection;
    if (!TvxDrawGrid::select(column, row, notify)) return false;
    if (notify && OnCStyleChange && (column != oldCol || row != oldRow || !oldShown)) OnCStyleChange(this);
    return true;
}

void TvxColorGrid::drawCell(QPainter& p, int column, int row, bool selected, const QRect& rect) {
    const size_t i = size_t(column + row * colCount());
    const TColor c = i < cells_.size() ? cells_[i].second : 0;
    p.fillRect(rect, palette().color(QPalette::Mid));
    p.fillRect(rect.adjusted(2, 2, -2, -2), fromLcl(c));
    if (selected) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));  // inside the cell
        p.setPen(QPen(palette().color(QPalette::Base), 1));
        p.drawRect(rect.adjusted(2, 2, -3, -3));
    } else if (flat_) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Base), 2));
        p.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    } else {
        qDrawShadePanel(&p, rect, palette(), true, 2);
    }
    if (onDrawCell) onDrawCell(this, p, column, row, rect, selected);
}

void TvxColorGrid::resizeEvent(QResizeEvent* event) {
    TvxDrawGrid::resizeEvent(event);
    // The grid keeps the size of its cells whoever resizes it.
    updateSize();
}

}  // namespace trevix
