#include "trevix/uikit/ui/vxLV.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxDragSource.h"

namespace trevix {

namespace {

constexpr int dataRole = Qt::UserRole;
TdragSources<TvxLV>& lists() {
    static TdragSources<TvxLV> lists(QStringLiteral("application/x-trevix-list-drag"));
    return lists;
}

}  // namespace

// Paints every item through the list's item drawer; caption edits end in onCaptionEdited.
class TvxLVDelegate : public QStyledItemDelegate {
public:
    explicit TvxLVDelegate(TvxLV& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QListWidgetItem* item = list_.item(index.row());
        if (list_.itemDrawer) list_.itemDrawer(list_, item, *painter, option.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
        return QSize(hint.width(), std::max(hint.height(), list_.minRowHeight));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !list_.onCaptionEdited) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // The handler sees the new text before the item keeps it, and may change it.
        QString text = line->text();
        list_.onCaptionEdited(list_.item(index.row()), text);
        model->setData(index, text, Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && list_.onEditKey) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text[0].isPrint() && !list_.onEditKey(text[0])) return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TvxLV& list_;
};

TvxLV::TvxLV(QWidget* parent) : QListWidget(parent) {
    lists().add(this);
    setItemDelegate(new TvxLVDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ownImages_.width = std::max(logicalDpiX() / 5, 24);
    itemDrawer = [](TvxLV& list, Titem* item, QPainter& p, const QRect& r) { list.drawItem(item, p, r); };
}

TvxLV::~TvxLV() {
    // The list's window goes with it: data handed to freeItemData from here on stays alive.
    destroying_ = true;
    destroyingHandle_ = true;
    lists().remove(this);
}

bool TvxLV::event(QEvent* e) {
    // Moving to another parent remakes the list's window.
    if (e->type() == QEvent::ParentAboutToChange) destroyingHandle_ = true;
    if (e->type() == QEvent::ParentChange) {
        destroyingHandle_ = false;
        creatingHandle_ = true;
        const bool handled = QListWidget::event(e);
        creatingHandle_ = false;
        return handled;
    }
    return QListWidget::event(e);
}

bool TvxLV::isBusy() const {
    if ((creatingHandle_ && !destroying_) || destroyingHandle_) return true;
    const auto* form = qobject_cast<const TvxDlg*>(window());
    return form && form->creating();
}

void* TvxLV::takeItemData(Titem* it) {
    dataFreed_ = true;
    if (!it || isBusy()) return nullptr;
    void* data = getItemData(it);
    it->setData(dataRole, QVariant::fromValue(quintptr(0)));
    return data;
}

// ---- items

TvxLV::Titem* TvxLV::itemAt(int index) const { return index >= 0 && index < count() ? item(index) : nullptr; }

int TvxLV::indexOfItem(const Titem* it) const { return it ? row(it) : -1; }

TvxLV::Titem* TvxLV::itemAtPos(double x, double y) const {
    return QListWidget::itemAt(QPoint(int(std::nearbyint(x)), int(std::nearbyint(y))));
}

int TvxLV::indexAt(double x, double y) const { return indexOfItem(itemAtPos(x, y)); }

QString TvxLV::itemText(const Titem* it) const { return it ? it->text() : QString(); }

QString TvxLV::itemAltText(const Titem*) const { return {}; }

QString TvxLV::getTextAt(int index) const { return itemText(itemAt(index)); }

void TvxLV::setTextAt(int index, const QString& text) {
    if (Titem* it = itemAt(index)) it->setText(text);
}

void* TvxLV::getItemData(const Titem* it) const {
    return it ? reinterpret_cast<void*>(it->data(dataRole).value<quintptr>()) : nullptr;
}

void* TvxLV::getDataAt(int index) const { return getItemData(itemAt(index)); }

int TvxLV::addItem(const QString& text, const void* data) {
    insertItem(-1, text, data);
    return count() - 1;
}

int TvxLV::addItemAgain(const QString& text, const void* data) { return addItem(text, data); }

void TvxLV::insertItem(int index, const QString& text, const void* data) {
    auto* it = new QListWidgetItem(text);
    it->setData(dataRole, QVariant::fromValue(quintptr(data)));
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    if (index < 0)
        QListWidget::addItem(it);
    else
        QListWidget::insertItem(index, it);
}

void TvxLV::deleteAt(int index) {
    Titem* it = itemAt(index);
    if (!it) return;
    if (it == dropTarget_) dropTarget_ = nullptr;
    itemDeleted(it);
    delete takeItem(index);
}

void TvxLV::deleteSelected() {
    beginUpdate();
    for (int i = count() - 1; i >= 0; --i)
        if (item(i)->isSelected()) deleteAt(i);
    endUpdate();
}

void TvxLV::clearItems() {
    dropTarget_ = nullptr;
    for (int i = 0; i < count(); ++i) itemDeleted(item(i));
    QListWidget::clear();
}

void TvxLV::beginUpdate() { setUpdatesEnabled(false); }

void TvxLV::endUpdate() { setUpdatesEnabled(true); }

void TvxLV::beginRefill() {
    beginUpdate();
    clearItems();
}

TvxLV::Titem* TvxLV::selectedItem() const {
    const auto sel = selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

int TvxLV::getSelectedIndex() const { return indexOfItem(selectedItem()); }
void* TvxLV::getSelectedData() const { return getItemData(selectedItem()); }
QString TvxLV::getSelectedText() const { return itemText(selectedItem()); }
int TvxLV::getSelCount() const { return int(selectedItems().size()); }
bool TvxLV::itemSelected(const Titem* it) const { return it && it->isSelected(); }
bool TvxLV::isSelectedAt(int index) const { return itemSelected(itemAt(index)); }
bool TvxLV::isDropTarget(const Titem* it) const { return it && it == dropTarget_; }
void TvxLV::clearSelection() { QListWidget::clearSelection(); }

void TvxLV::focusItem(Titem* it) {
    if (it) setCurrentItem(it, QItemSelectionModel::NoUpdate);
}

void TvxLV::scrollToIndex(int index) {
    if (Titem* it = itemAt(index)) scrollToItem(it, QAbstractItemView::EnsureVisible);
}

void TvxLV::editCaption(Titem* it) {
    if (it && !readOnly_) editItem(it);
}

void TvxLV::notify(QObject* obj) {
    if (onNotify) onNotify(obj);
}

// ---- painting

void TvxLV::drawItem(Titem* it, QPainter& painter, const QRect& rect) {
    const int w = rect.width(), h = rect.height();
    // One picture for all items, made larger only when an item no longer fits.
    if (itemBitmap_.width() < w + 1 || itemBitmap_.height() < h + 1)
        itemBitmap_ = QImage(w + 1, h + 1, QImage::Format_RGB888);
    QPainter p(&itemBitmap_);
    p.setFont(font());
    const int offset = textOffset();
    paintItemBitmap(it, p, offset);
    p.fillRect(QRect(0, 0, offset, h), Qt::white);
    drawItemImage(it, p);
    if (isDropTarget(it)) p.fillRect(QRect(0, 0, w, 2), QColor(0, 0, 255));
    p.end();
    painter.drawImage(rect.topLeft(), itemBitmap_, QRect(0, 0, w, h));
}

void TvxLV::paintItemBitmap(Titem* it, QPainter& p, int offset) {
    const QRect r(0, 0, itemBitmap_.width() - 1, itemBitmap_.height() - 1);
    QColor back(Qt::white), text(Qt::black);
    if (it && it->isSelected()) {
        if (hasFocus())
            back = QColor(0, 0, 0x80), text = Qt::white;
        else
            back = QColor(0xdc, 0xdc, 0xdc);
    }
    p.fillRect(r, back);
    p.setPen(text);
    p.drawText(QRect(offset, 1, std::max(r.width() - offset, 0), r.height() - 1), Qt::AlignLeft | Qt::AlignTop,
               showAltText ? itemAltText(it) : itemText(it));
}

void TvxLV::drawItemImage(Titem* it, QPainter& p) {
    if (!onItemImage) return;
    QImage graphic;
    onItemImage(it, graphic);
    if (!graphic.isNull()) p.drawImage(5, 1, graphic);
}

// ---- keys, selection, size

void TvxLV::keyReleaseEvent(QKeyEvent* event) {
    QListWidget::keyReleaseEvent(event);
    if (state() == QAbstractItemView::EditingState) return;
    Titem* sel = selectedItem();
    if (!sel) return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnterItem) {
        onEnterItem(sel);
    } else if (event->key() == Qt::Key_Space && !(event->modifiers() & Qt::ControlModifier)) {
        editCaption(sel);
    }
}

void TvxLV::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListWidget::selectionChanged(selected, deselected);
    for (const QModelIndex& i : deselected.indexes())
        if (onItemDeselected) onItemDeselected(item(i.row()));
    for (const QModelIndex& i : selected.indexes()) {
        if (onItemSelected)
            onItemSelected(item(i.row()));
        else if (onItemIndexSelected)
            onItemIndexSelected(this, i.row());
    }
}

void TvxLV::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    // After the toolkit has finished the resize.
    QMetaObject::invokeMethod(this, &TvxLV::fitColumn, Qt::QueuedConnection);
}

void TvxLV::fitColumn() {
    columnWidth_ = viewport()->width();
    if (count() > 0 && !QListWidget::itemAt(QPoint(1, 1))) scrollToItem(item(count() - 1));
}

// ---- mouse

void TvxLV::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    pressPending_ = false;
    if (event->button() != Qt::LeftButton || !dragOnPress) return;
    const QPoint pos = event->position().toPoint();
    if (!QListWidget::itemAt(pos)) return;
    if (columnWidth_ != 0 && pos.x() >= columnWidth_) return;
    lastDropList_ = nullptr;
    pressPending_ = true;
    pressPos_ = pos;
}

void TvxLV::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (onHoverItem) onHoverItem(QListWidget::itemAt(pos));
    if (pressPending_ && (event->buttons() & Qt::LeftButton) && (pos - pressPos_).manhattanLength() >= 4) {
        pressPending_ = false;
        beginDrag();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void TvxLV::mouseReleaseEvent(QMouseEvent* event) {
    pressPending_ = false;
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && onClickItem)
        if (Titem* sel = selectedItem()) onClickItem(sel);
}

void TvxLV::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    QPoint pos = event->pos();
    Titem* sel = selectedItem();
    if (event->reason() == QContextMenuEvent::Keyboard && sel) pos = visualItemRect(sel).topLeft();
    if (onItemContext)
        onItemContext(sel, sel && indexOfItem(sel) + 1 == count(), pos.x(), pos.y());
    else if (onContext)
        onContext(this, pos.x(), pos.y());
}

// ---- drag and drop

QMimeData* TvxLV::newDragData() const { return lists().newDragData(this); }

void TvxLV::beginDrag() {
    auto* drag = new QDrag(this);
    drag->setMimeData(newDragData());
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    // The drag has ended: no list keeps a mark of it.
    if (lastDropList_) {
        lastDropList_->setDropTarget(nullptr);
        lastDropList_ = nullptr;
    }
    QWidget* target = qobject_cast<QWidget*>(drag->target());
    for (; target; target = target->parentWidget())
        if (auto* list = qobject_cast<TvxLV*>(target)) {
            list->setDropTarget(nullptr);
            break;
        }
}

void TvxLV::setDropTarget(Titem* it) {
    if (it == dropTarget_) return;
    if (dropTarget_) viewport()->update(visualItemRect(dropTarget_));
    dropTarget_ = it;
    if (it) viewport()->update(visualItemRect(it));
}

void TvxLV::dragOver(QObject* source, const QPoint& pos, TdragState state, bool& accept) {
    if (!onItemDragOver && !onDragOver) return;
    Titem* target = state == TdragState::leave ? nullptr : QListWidget::itemAt(pos);
    if (onItemDragOver)
        onItemDragOver(source, target, accept, state);
    else
        onDragOver(this, source, accept, state, pos.x(), pos.y());
    setDropTarget(accept ? target : nullptr);
    if (auto* from = qobject_cast<TvxLV*>(source)) {
        TvxLV* before = from->lastDropList_;
        from->lastDropList_ = this;
        if (before && before != this) before->setDropTarget(nullptr);
    }
}

void TvxLV::dragEnterEvent(QDragEnterEvent* event) {
    bool accept = false;
    lastDragPos_ = event->position().toPoint();
    dragOver(lists().sourceOf(event->mimeData()), lastDragPos_, TdragState::enter, accept);
    // Taken in whenever a handler listens, so that the moves over the list arrive.
    if (onItemDragOver || onDragOver)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TvxLV::dragMoveEvent(QDragMoveEvent* event) {
    bool accept = false;
    lastDragPos_ = event->position().toPoint();
    dragOver(lists().sourceOf(event->mimeData()), lastDragPos_, TdragState::move, accept);
    event->setAccepted(accept);
}

void TvxLV::dragLeaveEvent(QDragLeaveEvent* event) {
    // A leaving drag names no source; the handlers see the state.
    bool accept = false;
    dragOver(nullptr, lastDragPos_, TdragState::leave, accept);
    event->accept();
}

void TvxLV::dropEvent(QDropEvent* event) {
    QObject* source = lists().sourceOf(event->mimeData());
    const QPoint pos = event->position().toPoint();
    if (onItemDrop)
        onItemDrop(source, QListWidget::itemAt(pos));
    else if (onDrop)
        onDrop(this, source, pos.x(), pos.y());
    event->acceptProposedAction();
}

}  // namespace trevix
