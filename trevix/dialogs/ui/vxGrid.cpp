#include "trevix/dialogs/ui/vxGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

// ---- the item model over the grid data model ------------------------------------------------------

class TgdmItemModel : public QAbstractTableModel {
public:
    explicit TgdmItemModel(TvxGrid& grid) : grid_(grid) {}

    void reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        return grid_.gdm() ? grid_.gdm()->rowCount() : 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        return grid_.gdm() ? grid_.gdm()->colCount() : 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        if (!grid_.gdm()) return own_;
        const int32_t kind = grid_.cellKind(index.row(), index.column());
        if (kind == gdmCheck || kind == gdmColor || kind == gdmButton) return {};
        return QString::fromStdU16String(grid_.gdm()->getDisplayText(index.row(), index.column()));
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        if (TbaseGdm* m = grid_.gdm())
            {
            const std::u16string t = value.toString().toStdU16String();
            m->setText(index.row(), index.column(), TUnicodeCharArray(t.begin(), t.end()));
        }
        else
            own_ = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_.cellEditable(index.row(), index.column())) f |= Qt::ItemIsEditable;
        return f;
    }
    void changed(const QModelIndex& index) { emit dataChanged(index, index); }

private:
    TvxGrid& grid_;
    QString own_;  // the single cell of a grid without a model
};

// ---- the number and colour editors -------------------------------------------------------------------

namespace {

TColor gridColorToButton(uint32_t argb) { return argb == gdmNoColor ? clNone : argbToColor(argb | 0xFF000000u); }
uint32_t buttonColorToGrid(TColor c) { return c == clNone ? gdmNoColor : colorToArgb(c); }

}  // namespace

namespace {

// Draws the pixels a model filled for a rectangle (0xAARRGGBB, row by row); false when they do
// not fit it.
bool drawModelPixels(QPainter* p, const QRect& r, const std::vector<uint32_t>& pixels) {
    if (pixels.size() != size_t(r.width()) * size_t(r.height())) return false;
    const QImage own(reinterpret_cast<const uchar*>(pixels.data()), r.width(), r.height(), r.width() * 4,
                     QImage::Format_ARGB32);
    p->drawImage(r.topLeft(), own);
    return true;
}

// The entries of a cell's drop-down list as the model draws them; entries it does not draw show
// their text.
class TpickItemDelegate : public QStyledItemDelegate {
public:
    TpickItemDelegate(TvxGrid& grid, int32_t row, int32_t col, QObject* parent)
        : QStyledItemDelegate(parent), grid_(grid), row_(row), col_(col) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        if (const TbaseGdm* m = grid_.gdm(); m && r.width() > 0 && r.height() > 0) {
            std::vector<uint32_t> pixels;
            if (m->drawPickItem(row_, col_, index.row(), r.width(), r.height(), option.state & QStyle::State_Selected,
                                pixels) &&
                drawModelPixels(p, r, pixels))
                return;
        }
        QStyledItemDelegate::paint(p, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Pictures need a little more room than a line of text.
        s.setHeight(std::max(s.height(), int(std::lround(option.fontMetrics.height() * 4.0 / 3.0))));
        return s;
    }

private:
    TvxGrid& grid_;
    int32_t row_, col_;
};

// The drop-down editor of a list cell; the closed box shows the chosen entry as the list does.
class TgridPickList : public QComboBox {
public:
    TgridPickList(TvxGrid& grid, int32_t row, int32_t col, QWidget* parent)
        : QComboBox(parent), grid_(grid), row_(row), col_(col) {
        setItemDelegate(new TpickItemDelegate(grid, row, col, this));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const TbaseGdm* m = grid_.gdm();
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        std::vector<uint32_t> pixels;
        if (!m || currentIndex() < 0 || field.width() <= 0 || field.height() <= 0 ||
            !m->drawPickItem(row_, col_, currentIndex(), field.width(), field.height(), false, pixels))
            return QComboBox::paintEvent(event);
        QPainter p(this);
        option.currentText.clear();
        option.currentIcon = QIcon();
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &p, this);
        drawModelPixels(&p, field, pixels);
    }

private:
    TvxGrid& grid_;
    int32_t row_, col_;
};

// Cells by kind: painting, and the in-place editor with its loading and storing.
class TgridDelegate : public QStyledItemDelegate {
public:
    explicit TgridDelegate(TvxGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int32_t row = index.row(), col = index.column();
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        p->fillRect(r, selected ? option.palette.highlight().color() : grid_.cellBackground(row, col));
        TbaseGdm* m = grid_.gdm();
        if (m && r.width() > 0 && r.height() > 0) {
            std::vector<uint32_t> pixels;
            if (m->drawCell(row, col, r.width(), r.height(), selected, pixels) && drawModelPixels(p, r, pixels))
                return;
        }
        const int32_t kind = grid_.cellKind(row, col);
        if (m && kind == gdmCheck) {
            QStyleOptionButton box;
            box.rect = QRect(r.center().x() - 7, r.center().y() - 7, 14, 14);
            box.state = QStyle::State_Enabled | (m->getBool(row, col) ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);
            return;
        }
        if (m && kind == gdmColor) {
            const uint32_t c = m->getColor(row, col);
            const QRect box = r.adjusted(2, 2, -3, -3);
            if (c == gdmNoColor) {
                p->fillRect(box, Qt::white);
                p->setPen(selected ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
                p->drawRect(box);
                p->drawLine(box.bottomLeft(), box.topRight());
            } else {
                p->fillRect(box, QColor::fromRgba(c));
                p->setPen(selected ? QColor(Qt::white) : QColor::fromRgba(c));
                p->drawRect(box);
            }
            return;
        }
        p->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::black));
        p->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int32_t row = index.row(), col = index.column();
        if (!grid_.cellEditable(row, col)) return nullptr;
        TbaseGdm* m = grid_.gdm();
        switch (grid_.cellKind(row, col)) {
            case gdmCheck: return nullptr;  // toggled by a click on the current cell
            case gdmList: {
                auto* list = new TgridPickList(grid_, row, col, parent);
                list->setMaxVisibleItems(12);
                if (m) {
                    std::vector<std::u16string> items;
                    m->fillPickList(row, col, items);
                    for (const std::u16string& s : items) list->addItem(QString::fromStdU16String(s));
                    list->setCurrentIndex(m->getPickIndex(row, col));
                }
                QObject::connect(list, &QComboBox::activated, list, [this, index](int i) {
                    if (TbaseGdm* model = grid_.gdm()) model->setPickIndex(index.row(), index.column(), i);
                    grid_.viewport()->update();
                });
                return list;
            }
            case gdmInt: return new TvxSpinEditInteger(parent);
            case gdmFloat: {
                auto* f = new TvxSpinEditFloat(parent);
                if (m) {
                    TgdmFloatSetup setup;
                    m->prepareNumberEditor(row, col, setup);
                    f->rules.MinValue = setup.minValue;
                    f->rules.MaxValue = setup.maxValue;
                    f->rules.Increment = setup.step;
                    f->setDigits(setup.decimals);
                    // An empty field stands for a missing value (NaN).
                    if (setup.allowEmpty)
                        f->setSpecialValue(std::numeric_limits<long double>::quiet_NaN());
                    else
                        f->clearSpecialValue();
                }
                // An accepted value (Enter, a step) reaches the model at once.
                f->onValue = [this, index](TvxSpinEditFloat&, long double v) {
                    if (TbaseGdm* model = grid_.gdm()) model->setNumber(index.row(), index.column(), double(v));
                    grid_.viewport()->update();
                };
                f->onAccept = [](TvxSpinEdit& field) { static_cast<TvxSpinEditFloat&>(field).notifyValue(); };
                return f;
            }
            case gdmColor: {
                auto* b = new TvxColorBtn(parent);
                if (TvxColorBtnUser1* u = b->user1()) {
                    TgdmColorSetup setup;
                    if (m) m->prepareColorEditor(row, col, setup);
                    u->noColorAllowed = setup.allowNoColor;
                    u->onColorChange = [this, index, u](bool changed) {
                        TbaseGdm* model = grid_.gdm();
                        if (!changed || !model) return;
                        model->setColor(index.row(), index.column(), buttonColorToGrid(u->color));
                        grid_.viewport()->update();
                    };
                }
                return b;
            }
            case gdmButton: {
                auto* b = new QPushButton("Edit", parent);
                QObject::connect(b, &QPushButton::clicked, b, [this, index] {
                    TbaseGdm* model = grid_.gdm();
                    if (!model || !grid_.onButtonValues) return;
                    TgdmButtonAction a;
                    model->getButtonAction(index.row(), index.column(), a);
                    if (a.target) grid_.onButtonValues(a);
                });
                return b;
            }
            case gdmText: return new QLineEdit(parent);
            default: return nullptr;
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const int32_t row = index.row(), col = index.column();
        TbaseGdm* m = grid_.gdm();
        switch (grid_.cellKind(row, col)) {
            case gdmText:
                static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
                static_cast<QLineEdit*>(editor)->setModified(false);
                break;
            case gdmInt: static_cast<TvxSpinEditInteger*>(editor)->setValue(m ? m->getInt(row, col) : 0); break;
            case gdmFloat: static_cast<TvxSpinEditFloat*>(editor)->setValue(m ? m->getNumber(row, col) : 0.0); break;
            case gdmColor:
                if (TvxColorBtnUser1* u = static_cast<TvxColorBtn*>(editor)->user1()) {
                    u->color = gridColorToButton(m ? m->getColor(row, col) : 0xFF000000u);
                    editor->update();
                }
                break;
            default: break;
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const int32_t row = index.row(), col = index.column();
        TbaseGdm* m = grid_.gdm();
        switch (grid_.cellKind(row, col)) {
            case gdmText: {
                auto* line = static_cast<QLineEdit*>(editor);
                if (!line->isModified()) return;
                line->setModified(false);
                model->setData(index, line->text(), Qt::EditRole);
                return;
            }
            case gdmInt:
                if (m) m->setInt(row, col, static_cast<TvxSpinEditInteger*>(editor)->Value());
                break;
            case gdmFloat:
                if (m) m->setNumber(row, col, double(static_cast<TvxSpinEditFloat*>(editor)->Value()));
                break;
            case gdmColor: return;  // the button writes its own changes
            default: return;
        }
        grid_.viewport()->update();
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The "Edit" button keeps its own size at the cell's top-left corner.
        if (grid_.cellKind(index.row(), index.column()) == gdmButton)
            editor->setGeometry(QRect(option.rect.topLeft(), editor->sizeHint()));
        else
            editor->setGeometry(option.rect);
    }

private:
    TvxGrid& grid_;
};

}  // namespace

// ---- the grid ---------------------------------------------------------------------------------------

TvxGrid::TvxGrid(QWidget* parent) : QTableView(parent), items_(std::make_unique<TgdmItemModel>(*this)) {
    QTableView::setModel(items_.get());
    setItemDelegate(new TgridDelegate(*this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    const int h = fontMetrics().height() + 8;
    verticalHeader()->setDefaultSectionSize(h);
    horizontalHeader()->setDefaultSectionSize(4 * h);
}

TvxGrid::~TvxGrid() { QTableView::setModel(nullptr); }

void TvxGrid::setModel(TbaseGdm* model) {
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    gdm_ = model;
    items_->reset();
    if (model && model->autoSizeCols()) autoSizeColumns();
    viewport()->update();
}

bool TvxGrid::cellAt(double x, double y, int32_t& col, int32_t& row) const {
    const QModelIndex i = indexAt(QPoint(int(std::lround(x)), int(std::lround(y))));
    if (!i.isValid()) return false;
    col = i.column();
    row = i.row();
    return true;
}

bool TvxGrid::cellEditable(int32_t row, int32_t col) const {
    if (gdm_) return gdm_->canEditCell(row, col);
    return true;  // a grid without a model has no fixed cells
}

int32_t TvxGrid::cellKind(int32_t row, int32_t col) const {
    if (!gdm_) return gdmText;
    const int32_t k = gdm_->cellKind(row, col);
    return k >= gdmText && k <= gdmButton ? k : 0;
}

QColor TvxGrid::cellBackground(int32_t row, int32_t col) const {
    const bool fixed = gdm_ && (row < gdm_->fixedRowCount() || col < gdm_->fixedColCount());
    if (fixed) return QColor(0xDC, 0xDC, 0xDC);
    // Odd rows are tinted in wide tables, so that a row can be followed across.
    if (row % 2 == 1 && model()->columnCount() > 3) return QColor(0xF0, 0xF0, 0xFF);
    return Qt::white;
}

void TvxGrid::autoSizeColumns() {
    resizeColumnsToContents();
    if (!gdm_) return;
    // Cells the model sizes by the row height (check boxes, swatches, row numbers) count so.
    const int h = verticalHeader()->defaultSectionSize();
    for (int32_t c = 0, nc = gdm_->colCount(); c < nc; ++c) {
        int w = 0;
        bool any = false;
        for (int32_t r = 0, nr = gdm_->rowCount(); r < nr; ++r) {
            float factor = 0;
            if (gdm_->cellWidthFactor(r, c, factor)) {
                any = true;
                w = std::max(w, int(std::lround(h * factor)));
            } else {
                w = std::max(w, fontMetrics().horizontalAdvance(QString::fromStdU16String(gdm_->getDisplayText(r, c))) + 8);
            }
        }
        if (any) setColumnWidth(c, w);
    }
}

void TvxGrid::insertRowBelow() {
    const QModelIndex cur = currentIndex();
    if (gdm_ && !gdm_->insertRows(cur.row() + 1, 1)) return;
    items_->reset();
    setCurrentIndex(items_->index(cur.row(), cur.column()));
}

void TvxGrid::insertColumnAfter() {
    const QModelIndex cur = currentIndex();
    if (gdm_ && !gdm_->insertCols(cur.column() + 1, 1)) return;
    items_->reset();
    setCurrentIndex(items_->index(cur.row(), cur.column() + 1));
}

void TvxGrid::deleteSelectedRows() {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    if (rows.isEmpty()) return;
    int32_t first = rows.front().row(), last = first;
    for (const QModelIndex& i : rows) {
        first = std::min(first, int32_t(i.row()));
        last = std::max(last, int32_t(i.row()));
    }
    int32_t count = last - first + 1;
    if (gdm_ && !gdm_->deleteRows(first, count)) {
        viewport()->update();
        return;
    }
    const int32_t col = std::max(0, currentIndex().column());
    items_->reset();
    setCurrentIndex(items_->index(std::min(first, items_->rowCount() - 1), col));
}

void TvxGrid::deleteCurrentColumn() {
    const QModelIndex cur = currentIndex();
    if (gdm_ && !gdm_->deleteCols(cur.column(), 1)) {
        viewport()->update();
        return;
    }
    items_->reset();
    setCurrentIndex(items_->index(cur.row(), std::min(cur.column(), items_->columnCount() - 1)));
}

void TvxGrid::moveRow(int32_t from, int32_t to) {
    if (!gdm_ || from == to) return;
    const int32_t step = from < to ? 1 : -1;
    for (int32_t r = from; r != to; r += step) gdm_->exchangeRows(r, r + step);
    items_->reset();
}

void TvxGrid::moveColumn(int32_t from, int32_t to) {
    if (!gdm_ || from == to) return;
    const int32_t step = from < to ? 1 : -1;
    for (int32_t c = from; c != to; c += step) gdm_->exchangeCols(c, c + step);
    items_->reset();
}

namespace {
// Number cells sort by value, the rest as the model compares them.
int32_t compareForSort(const TbaseGdm& m, int32_t rowA, int32_t rowB, int32_t col) {
    const int32_t kind = m.cellKind(rowA, col);
    if (kind == m.cellKind(rowB, col)) {
        if (kind == gdmInt || kind == gdmList) {
            const int32_t a = kind == gdmInt ? m.getInt(rowA, col) : m.getPickIndex(rowA, col);
            const int32_t b = kind == gdmInt ? m.getInt(rowB, col) : m.getPickIndex(rowB, col);
            return a < b ? -1 : a > b ? 1 : 0;
        }
        if (kind == gdmFloat) {
            const double a = m.getNumber(rowA, col), b = m.getNumber(rowB, col);
            return a < b ? -1 : a > b ? 1 : 0;
        }
    }
    return m.compareCells(rowA, col, rowB, col);
}
}  // namespace

void TvxGrid::sortRows(int32_t col, bool ascending) {
    if (!gdm_) return;
    // The model keeps the rows, so the sort is told to it as exchanges: an insertion sort keeps
    // equal rows in their order.
    const int32_t first = gdm_->fixedRowCount(), end = gdm_->rowCount();
    for (int32_t i = first + 1; i < end; ++i)
        for (int32_t j = i; j > first; --j) {
            const int32_t order = compareForSort(*gdm_, j - 1, j, col);
            if (ascending ? order <= 0 : order >= 0) break;
            gdm_->exchangeRows(j - 1, j);
        }
    items_->reset();
}

void TvxGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    grab_ = Tgrab::none;
    dragging_ = false;
    if (gdm_ && hit.isValid() && event->button() == Qt::LeftButton && !cellEditable(hit.row(), hit.column())) {
        const bool aboveData = hit.row() < gdm_->fixedRowCount() && hit.column() >= gdm_->fixedColCount();
        const bool leftOfData = hit.column() < gdm_->fixedColCount() && hit.row() >= gdm_->fixedRowCount();
        if (aboveData || leftOfData) {
            grab_ = aboveData ? Tgrab::column : Tgrab::row;
            grabFrom_ = grabTo_ = aboveData ? hit.column() : hit.row();
            grabAt_ = event->position().toPoint();
            lastClickCol = hit.column();
            lastClickRow = hit.row();
            event->accept();
            return;
        }
    }
    const bool wasCurrent = hit.isValid() && hit == currentIndex();
    QTableView::mousePressEvent(event);
    if (!hit.isValid() || event->button() != Qt::LeftButton) return;
    if (rowDrag && gdm_ && gdm_->isDataRow(hit.row())) {
        pendingRowDrag_ = true;
        grabFrom_ = grabTo_ = hit.row();
        grabAt_ = event->position().toPoint();
    }
    const int32_t c = hit.column(), r = hit.row();
    if (wasCurrent && cellEditable(r, c)) {
        switch (cellKind(r, c)) {
            case gdmCheck:
                if (gdm_) gdm_->setBool(r, c, !gdm_->getBool(r, c));
                items_->changed(hit);
                break;
            case gdmList:
            case gdmColor:
            case gdmButton: edit(hit); break;
            case gdmText:
            case gdmInt:
            case gdmFloat:
                if (c == lastClickCol && r == lastClickRow) edit(hit);
                break;
            default: break;
        }
    }
    lastClickCol = c;
    lastClickRow = r;
}

int32_t TvxGrid::dropIndexAt(const QPoint& p) const {
    if (!gdm_) return -1;
    if (grab_ == Tgrab::column) {
        const int32_t c = columnAt(p.x());
        const int32_t last = gdm_->colCount() - 1;
        if (c < 0) return p.x() < 0 ? gdm_->fixedColCount() : last;
        return std::clamp(c, gdm_->fixedColCount(), last);
    }
    const int32_t r = rowAt(p.y());
    const int32_t last = gdm_->rowCount() - 1;
    if (r < 0) return p.y() < 0 ? gdm_->fixedRowCount() : last;
    return std::clamp(r, gdm_->fixedRowCount(), last);
}

void TvxGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (pendingRowDrag_ && (event->buttons() & Qt::LeftButton) &&
        (p - grabAt_).manhattanLength() >= QApplication::startDragDistance()) {
        pendingRowDrag_ = false;
        grab_ = Tgrab::row;
    }
    if (grab_ == Tgrab::none) return QTableView::mouseMoveEvent(event);
    if (!dragging_ && (p - grabAt_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    const int32_t to = dropIndexAt(p);
    if (to != grabTo_) {
        grabTo_ = to;
        viewport()->update();
    }
}

void TvxGrid::mouseReleaseEvent(QMouseEvent* event) {
    pendingRowDrag_ = false;
    if (grab_ == Tgrab::none) return QTableView::mouseReleaseEvent(event);
    const Tgrab grab = grab_;
    grab_ = Tgrab::none;
    const bool dragged = dragging_;
    dragging_ = false;
    viewport()->update();
    if (event->button() != Qt::LeftButton) return;
    if (dragged) {
        const int32_t to = dropIndexAt(event->position().toPoint());
        if (grab == Tgrab::column)
            moveColumn(grabFrom_, to);
        else
            moveRow(grabFrom_, to);
        return;
    }
    // A click on the cell above a column sorts by it.
    if (grab != Tgrab::column || indexAt(event->position().toPoint()).column() != grabFrom_) return;
    const bool ascending = sortAscendingNext(grabFrom_);
    sortRows(grabFrom_, ascending);
    sortedCol_ = grabFrom_;
    sortedAscending_ = ascending;
}

void TvxGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!dragging_ || grab_ == Tgrab::none || grabTo_ < 0) return;
    // The place it goes: the edge of the target on the side it comes from.
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::black, 2));
    if (grab_ == Tgrab::column) {
        const int x = grabTo_ > grabFrom_ ? columnViewportPosition(grabTo_) + columnWidth(grabTo_)
                                          : columnViewportPosition(grabTo_);
        painter.drawLine(x, 0, x, viewport()->height());
    } else {
        const int y = grabTo_ > grabFrom_ ? rowViewportPosition(grabTo_) + rowHeight(grabTo_)
                                          : rowViewportPosition(grabTo_);
        painter.drawLine(0, y, viewport()->width(), y);
    }
}

// A quick second click is a click like any other: it starts editing a text cell.
void TvxGrid::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TvxGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.column() != lastClickCol) lastClickCol = -1;
    if (current.row() != lastClickRow) lastClickRow = -1;
}

}  // namespace trevix
