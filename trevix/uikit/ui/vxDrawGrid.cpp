#include "trevix/uikit/ui/vxDrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <qdrawutil.h>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/uikit/ui/vxCustomControl.h"

namespace trevix {

namespace {

void drawGridCheckCount(const char* what, int value) {
    if (value <= 0) throw TvxException(std::string("Incorrect ") + what + " value " + std::to_string(value));
}

}  // namespace

TvxDrawGrid::TvxDrawGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("TvxDrawGrid");
    setFocusPolicy(Qt::StrongFocus);
    // The paint covers everything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->hide();
    connect(scrollBar_, &QAbstractSlider::actionTriggered, this, [this](int) {
        if (focusPolicy() & Qt::TabFocus) setFocus(Qt::MouseFocusReason);
    });
    connect(scrollBar_, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (settingUpBar_ || value == topRow_) return;
        topRow_ = std::clamp(value, 0, maxTopRow());
        update();
        scrolled();
    });
    resize(100, 100);
    initDefaults();
}

TvxDrawGrid::~TvxDrawGrid() = default;

void TvxDrawGrid::initDefaults() {
    selRow_ = selCol_ = topRow_ = 0;
    rowCount_ = colCount_ = visibleRows_ = 10;
    gridLineWidth_ = 1;
    cellWidth_ = cellHeight_ = 16;
    gridLineColor = palette().color(QPalette::Mid);  // the scroll-bar colour
    fixedSize_ = false;
    showSelection = true;
    setUpScrollBar();
    updateSize();
}

// ---- counts and sizes

void TvxDrawGrid::setColCount(int n) {
    drawGridCheckCount("ColCount", n);
    colCount_ = n;
    updateSize();
}

void TvxDrawGrid::setRows(const char* name, int& field, int n) {
    drawGridCheckCount(name, n);
    const bool hadBar = needsScrollBar();
    field = n;
    topRow_ = 0;
    if (hadBar != needsScrollBar()) setUpScrollBar();
    updateSize();
}

void TvxDrawGrid::setRowCount(int n) { setRows("RowCount", rowCount_, n); }

void TvxDrawGrid::setVisibleRows(int n) { setRows("RowsVisible", visibleRows_, n); }

void TvxDrawGrid::setDimensions(int rows, int columns) {
    setColCount(columns);
    setRowCount(rows);
    setVisibleRows(rows);
}

void TvxDrawGrid::setSquareCells(int size, int rows, int columns) {
    setCellWidth(size);
    setCellHeight(size);
    setGridLineWidth(0);
    setDimensions(rows, columns);
}

void TvxDrawGrid::setGridLineWidth(int w) {
    gridLineWidth_ = std::max(w, 0);
    updateSize();
}

void TvxDrawGrid::setCellWidth(int w) {
    cellWidth_ = w;
    updateSize();
}

void TvxDrawGrid::setCellHeight(int h) {
    cellHeight_ = h;
    updateSize();
}

void TvxDrawGrid::setBorderStyle(int v) {
    borderStyle_ = v;
    updateSize();
    update();
}

void TvxDrawGrid::setFixedSize(bool on) {
    fixedSize_ = on;
    updateSize();
}

int TvxDrawGrid::maxTopRow() const { return std::max(rowCount_ - visibleRows_, 0); }

QPoint TvxDrawGrid::clientOrigin() const { return {frameWidth(), frameWidth()}; }

QSize TvxDrawGrid::clientSize() const {
    const int bar = scrollBar_->isHidden() ? 0 : scrollBar_->sizeHint().width();
    return {std::max(width() - 2 * frameWidth() - bar, 0), std::max(height() - 2 * frameWidth(), 0)};
}

void TvxDrawGrid::updateSize() {
    if (!fixedSize_) {
        const int bar = needsScrollBar() ? scrollBar_->sizeHint().width() : 0;
        const QSize want(colPitch() * colCount_ - gridLineWidth_ + 2 * frameWidth() + bar,
                         rowPitch() * visibleRows_ - gridLineWidth_ + 2 * frameWidth());
        if (want != size()) {
            resize(want);  // the size-changed handling follows in resizeEvent
            return;
        }
    }
    setUpScrollBar();
    update();
}

void TvxDrawGrid::setUpScrollBar() {
    settingUpBar_ = true;
    if (needsScrollBar()) {
        scrollBar_->setRange(0, maxTopRow());
        scrollBar_->setPageStep(visibleRows_);
        scrollBar_->setSingleStep(1);
        scrollBar_->setValue(std::clamp(topRow_, 0, maxTopRow()));
        const int fw = frameWidth(), w = scrollBar_->sizeHint().width();
        scrollBar_->setGeometry(width() - fw - w, fw, w, std::max(height() - 2 * fw, 0));
        scrollBar_->show();
    } else {
        scrollBar_->setRange(0, 0);
        scrollBar_->hide();
    }
    settingUpBar_ = false;
}

void TvxDrawGrid::scrollTo(int top) {
    top = std::clamp(top, 0, maxTopRow());
    if (top == topRow_) return;
    topRow_ = top;
    settingUpBar_ = true;
    scrollBar_->setValue(topRow_);
    settingUpBar_ = false;
    update();
    scrolled();
}

// ---- selection

bool TvxDrawGrid::select(int column, int row, bool notify) {
    if (column < 0 || column >= colCount_ || row < 0 || row >= rowCount_) return false;
    selCol_ = column;
    selRow_ = row;
    showSelection = true;
    if (row < topRow_ || row >= topRow_ + visibleRows_) {
        topRow_ = row < topRow_ ? row : std::max(row - visibleRows_ + 1, 0);
        settingUpBar_ = true;
        scrollBar_->setValue(topRow_);
        settingUpBar_ = false;
    }
    update();
    if (notify) selectionChanged();
    return true;
}

void TvxDrawGrid::selectionChanged() {
    if (onSelect) onSelect(this);
}

void TvxDrawGrid::scrolled() {
    // The selection stays where it is, also when it scrolled out of view.
    if (onScroll) onScroll(this);
}

// ---- geometry

int TvxDrawGrid::rowTop(int row) const { return (row - topRow_) * rowPitch(); }

QRect TvxDrawGrid::cellRect(int column, int row) const {
    return QRect(column * colPitch(), rowTop(row), cellWidth_, cellHeight_);
}

int TvxDrawGrid::colAt(int x) const {
    if (x <= 0) return -1;
    const int p = colPitch();
    if (p <= 0) return colCount_;
    return std::min((x - 1) / p, colCount_);
}

int TvxDrawGrid::rowAt(int y) const {
    if (y <= 0) return -1;
    const int p = rowPitch();
    if (p <= 0) return rowCount_;
    return std::min(topRow_ + (y - 1) / p, rowCount_);
}

int TvxDrawGrid::cellIndexAt(int x, int y) const { return colAt(x) + rowAt(y) * colCount_; }

// ---- painting

void TvxDrawGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (borderStyle_ == 1) qDrawShadePanel(&p, rect(), palette(), true, frameWidth());
    const QPoint o = clientOrigin();
    const QSize cs = clientSize();
    p.setClipRect(QRect(o, cs));
    p.translate(o);
    p.setFont(font());
    if (gridLineWidth_ > 0) drawGridLines(p);
    const int last = std::min(rowCount_, topRow_ + visibleRows_);
    for (int c = 0; c < colCount_; ++c)
        for (int r = topRow_; r < last; ++r)
            drawCell(p, c, r, showSelection && c == selCol_ && r == selRow_, cellRect(c, r));
}

void TvxDrawGrid::drawGridLines(QPainter& p) {
    p.save();
    QPen pen(gridLineColor);
    pen.setWidth(gridLineWidth_);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const QSize cs = clientSize();
    const int half = (gridLineWidth_ + 1) / 2;
    // A pen of odd width centres on a pixel column; of even width between two.
    const double shift = gridLineWidth_ % 2 == 1 ? 0.5 : 0.0;
    for (int c = 1; c < colCount_; ++c) {
        const double x = c * colPitch() - half + shift;
        p.drawLine(QPointF(x, 0), QPointF(x, cs.height()));
    }
    const int last = std::min(rowCount_, topRow_ + visibleRows_);
    for (int r = topRow_ + 1; r < last; ++r) {
        const double y = rowTop(r) - half + shift;
        p.drawLine(QPointF(0, y), QPointF(cs.width(), y));
    }
    p.restore();
}

void TvxDrawGrid::drawCell(QPainter& p, int column, int row, bool selected, const QRect& r) {
    const QPalette& pal = palette();
    p.fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    if (onDrawCell) onDrawCell(this, p, column, row, r, selected);
}

// ---- size, showing

void TvxDrawGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setUpScrollBar();
    update();
}

void TvxDrawGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setUpScrollBar();
}

// ---- mouse and keys

void TvxDrawGrid::selectAt(const QPoint& pos) {
    const QPoint c = pos - clientOrigin();
    // A cell that is not there (a column or row outside the grid) is refused by select.
    if (select(colAt(c.x()), rowAt(c.y()), true)) update();
}

void TvxDrawGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
        selectAt(event->position().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void TvxDrawGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) selectAt(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TvxDrawGrid::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    int top = topRow_;
    for (int i = 0; i < notches && top > 0; ++i) --top;
    for (int i = 0; i > notches && top < rowCount_ - visibleRows_; --i) ++top;
    scrollTo(top);
    event->accept();
}

bool TvxDrawGrid::event(QEvent* event) {
    // The arrow keys stay with the grid instead of moving the dialog's focus.
    if (QKeyEvent* key = arrowKeyPress(event)) {
        keyPressEvent(key);
        return true;
    }
    return QWidget::event(event);
}

void TvxDrawGrid::keyPressEvent(QKeyEvent* event) {
    int c = selCol_, r = selRow_;
    const bool ctrlAlone =
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_PageUp: r = 0; break;
        case Qt::Key_PageDown: r = rowCount_ - 1; break;
        case Qt::Key_End:
            c = colCount_ - 1;
            if (ctrlAlone) r = rowCount_ - 1;
            break;
        case Qt::Key_Home:
            c = 0;
            if (ctrlAlone) r = 0;
            break;
        case Qt::Key_Left: --c; break;
        case Qt::Key_Right: ++c; break;
        case Qt::Key_Up: --r; break;
        case Qt::Key_Down: ++r; break;
        default: QWidget::keyPressEvent(event); return;
    }
    select(c, r, true);
    update();
    event->accept();
}

}  // namespace trevix
