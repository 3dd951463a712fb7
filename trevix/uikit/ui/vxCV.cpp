#include "trevix/uikit/ui/vxCV.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMouseEvent>
#include <cmath>

#include "trevix/uikit/ui/vxDragSource.h"

namespace trevix {

namespace {

TdragSources<TvxCV>& cardViews() {
    static TdragSources<TvxCV> views(QStringLiteral("application/x-trevix-card-drag"));
    return views;
}

}  // namespace

TvxCV::TvxCV(QWidget* parent) : TvxNgCV(parent) {
    cardViews().add(this);
    setAcceptDrops(true);
}

TvxCV::~TvxCV() { cardViews().remove(this); }

void TvxCV::beginUpdate() { cloud().beginUpdate(); }
void TvxCV::endUpdate() { cloud().endUpdate(); }

TTagCloudItem* TvxCV::itemAt(int index) const { return index < 0 ? nullptr : &cloud_().item(index); }

int TvxCV::indexOfItem(const TTagCloudItem* card) const { return card ? cloud_().indexOf(card) : -1; }

TTagCloudItem* TvxCV::itemAtPos(double x, double y) const {
    return cloud_().itemAt(int32_t(std::nearbyint(x)), int32_t(std::nearbyint(y)));
}

void TvxCV::setDataAt(int index, void* data) {
    if (TTagCloudItem* card = itemAt(index)) card->Data = data;
}

void TvxCV::selectItem(TTagCloudItem* card) {
    if (card == selectedItem()) return;
    cloud().setCurrent(card);
    update();
}

void TvxCV::setItemText(TTagCloudItem* card, const std::u16string& text) {
    if (card && card->caption() != text) card->setCaption(text);
}

void TvxCV::setTextAt(int index, const std::u16string& text) { setItemText(itemAt(index), text); }

int TvxCV::addItem(const std::u16string& text, void* data) {
    insertItem(-1, text, data);
    return getCount() - 1;
}

int TvxCV::addItemAgain(const std::u16string& text, void* data) { return addItem(text, data); }

void TvxCV::insertItem(int index, const std::u16string& text, void* data) {
    TvxTagCloud& c = cloud();
    c.beginUpdate();
    TTagCloudItem& card = index < 0 ? c.add() : c.insert(index);
    card.setCaption(text);
    card.Data = data;
    c.endUpdate();
}

void TvxCV::deleteAt(int index) {
    if (index >= 0) cloud().remove(index);
}

bool TvxCV::isMarkedAt(int index) const {
    const TTagCloudItem* card = itemAt(index);
    return card && (card->selected() || card->Marked);
}

int TvxCV::getMarkedCount() const { return cloud_().countSelected(); }

void TvxCV::clearItems(int mode) {
    if (mode != 1 && mode != 2) return;
    TvxTagCloud& c = cloud();
    c.beginUpdate();
    for (int i = c.count() - 1; i >= 0; --i)
        if (mode == 2 || isMarkedAt(i)) c.remove(i);
    c.endUpdate();
}

QMimeData* TvxCV::newDragData() const { return cardViews().newDragData(this); }

void TvxCV::beginDrag() {
    auto* drag = new QDrag(this);
    drag->setMimeData(newDragData());
    const Qt::DropAction done = drag->exec(Qt::MoveAction | Qt::CopyAction);
    endDrag(done != Qt::IgnoreAction);
}

void TvxCV::endDrag(bool dropped) {
    if (dropped) cloud().layout(true);
    pressState_ = 0;
}

void TvxCV::mousePressEvent(QMouseEvent* event) {
    TvxNgCV::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && selectedItem()) {
        pressState_ = 1;
        pressX_ = int(event->position().x());
        pressY_ = int(event->position().y());
    }
}

void TvxCV::mouseMoveEvent(QMouseEvent* event) {
    TvxNgCV::mouseMoveEvent(event);
    if (pressState_ != 1) return;
    const int moved = std::abs(int(event->position().x()) - pressX_) + std::abs(int(event->position().y()) - pressY_);
    if (moved > 6) {
        pressState_ = 2;
        beginDrag();
    }
}

void TvxCV::mouseReleaseEvent(QMouseEvent* event) {
    TvxNgCV::mouseReleaseEvent(event);
    if (pressState_ == 2) return;
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (event->button() == Qt::LeftButton && plain && pressState_ == 1 && onCardClick) onCardClick(selectedItem());
    pressState_ = 0;
}

void TvxCV::contextMenuEvent(QContextMenuEvent* event) {
    if (!onCardContext) return TvxNgCV::contextMenuEvent(event);
    event->accept();
    QPoint pos = event->pos();
    if (pos.x() > 0 && pos.y() > 0)
        selectItem(itemAtPos(pos.x(), pos.y()));
    else if (const TTagCloudItem* card = selectedItem())
        pos = QPoint(card->rect.Left, card->rect.Top);
    TTagCloudItem* card = selectedItem();
    onCardContext(card, card && indexOfItem(card) + 1 == getCount(), pos.x(), pos.y());
}

void TvxCV::dragOver(QDropEvent* event, TdragState state) {
    bool accept = false;
    if (onCardDragOver) {
        bool between = false;
        const QPoint p = event->position().toPoint();
        const int index = cloud().itemAtPos(p.x(), p.y(), between, true);
        onCardDragOver(cardViews().sourceOf(event->mimeData()), this, accept, state, between, index);
    }
    event->setAccepted(accept);
}

void TvxCV::dragEnterEvent(QDragEnterEvent* event) {
    dragOver(event, TdragState::enter);
    if (onCardDragOver) event->accept();  // so that the moves arrive
}

void TvxCV::dragMoveEvent(QDragMoveEvent* event) { dragOver(event, TdragState::move); }

void TvxCV::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void TvxCV::dropEvent(QDropEvent* event) {
    if (!onCardDrop) return;
    bool between = false;
    const QPoint p = event->position().toPoint();
    const int index = cloud().itemAtPos(p.x(), p.y(), between, true);
    onCardDrop(cardViews().sourceOf(event->mimeData()), this, between, index);
    event->acceptProposedAction();
}

}  // namespace trevix
