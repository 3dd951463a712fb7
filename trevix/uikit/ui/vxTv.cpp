#include "trevix/uikit/ui/vxTv.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

namespace trevix {

namespace {

constexpr int dataRole = Qt::UserRole;
constexpr int imageRole = Qt::UserRole + 1;
constexpr int selectedImageRole = Qt::UserRole + 2;

// Ends a caption edit through onNodeEdited, which may change the text.
class TvxTvDelegate : public QStyledItemDelegate {
public:
    explicit TvxTvDelegate(TvxTv& tree) : QStyledItemDelegate(&tree), tree_(tree) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
        if (!tree_.onNodeEdited) return;
        QTreeWidgetItem* node = tree_.itemFromIndex(index);
        QString text = node->text(0);
        tree_.onNodeEdited(node, text);
        node->setText(0, text);
    }

private:
    TvxTv& tree_;
};

}  // namespace

TexpandSign expandSign(const QRect& signRect, int pixelsPerInch, bool expanded) {
    TexpandSign s;
    const int left = signRect.left(), top = signRect.top();
    const int right = signRect.left() + signRect.width(), bottom = signRect.top() + signRect.height();
    s.box = QRect(QPoint(left, top), QPoint(right, bottom));  // one pixel wider and lower
    const int m = 2 * pixelsPerInch / 96;
    const int midY = (top + bottom + 1) / 2, midX = (left + right + 1) / 2;
    s.horizontal = QLine(left + m, midY, right + 1 - m - 1, midY);
    if (!expanded) s.vertical = QLine(midX, top + m, midX, bottom + 1 - m - 1);
    return s;
}

TvxTv::TvxTv(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new TvxTvDelegate(*this));
    setFocusPolicy(Qt::StrongFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Base));
    setPalette(pal);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (onNodeChange) onNodeChange(now);
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        bool allow = true;
        if (onNodeExpanding) onNodeExpanding(node, allow);
        if (!allow) node->setExpanded(false);
    });
}

int TvxTv::getCount() const {
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<TvxTv*>(this)); *it; ++it) ++n;
    return n;
}

TvxTv::Tnode* TvxTv::addChildObject(Tnode* parent, const QString& text, const void* data) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, dataRole, QVariant::fromValue(quintptr(data)));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

void TvxTv::selectNode(Tnode* node) {
    if (node) setCurrentItem(node);
}

void TvxTv::setNodeSelected(Tnode* node, bool selected) {
    if (node) node->setSelected(selected);
}

void* TvxTv::nodeData(const Tnode* node) const {
    return node ? reinterpret_cast<void*>(node->data(0, dataRole).value<quintptr>()) : nullptr;
}

int TvxTv::nodeLevel(const Tnode* node) const {
    if (!node) return -1;
    int level = 0;
    for (const Tnode* p = node->parent(); p; p = p->parent()) ++level;
    return level;
}

void TvxTv::setHasChildren(Tnode* node, bool has) {
    if (!node) return;
    if (!has) qDeleteAll(node->takeChildren());
    node->setChildIndicatorPolicy(has ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TvxTv::setImageIndex(Tnode* node, int index) {
    if (node) node->setData(0, imageRole, index);
}

void TvxTv::setSelectedIndex(Tnode* node, int index) {
    if (node) node->setData(0, selectedImageRole, index);
}

void TvxTv::expandNode(Tnode* node, bool recurse) {
    if (!node) return;
    node->setExpanded(true);
    if (recurse)
        for (int i = 0; i < node->childCount(); ++i) expandNode(node->child(i), true);
}

void TvxTv::collapseNode(Tnode* node, bool recurse) {
    if (!node) return;
    node->setExpanded(false);
    if (recurse)
        for (int i = 0; i < node->childCount(); ++i) collapseNode(node->child(i), true);
}

bool TvxTv::sortChildren(Tnode* node) {
    if (node) node->sortChildren(0, Qt::AscendingOrder);
    return true;
}

bool TvxTv::editNode(Tnode* node) {
    if (!node || readOnly) return false;
    editItem(node);
    return state() == QAbstractItemView::EditingState;
}

bool TvxTv::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (readOnly) return false;
    if (onNodeEditing) {
        bool allow = true;
        onNodeEditing(itemFromIndex(index), allow);
        if (!allow) return false;
    }
    return QTreeWidget::edit(index, trigger, event);
}

TvxTv::Tnode* TvxTv::nodeAt(double x, double y, bool onItem) const {
    const QPoint p(int(std::nearbyint(x)), int(std::nearbyint(y)));
    if (onItem && !viewport()->rect().contains(p)) return nullptr;
    Tnode* node = itemAt(p);
    if (!node) return nullptr;
    if (onItem && !visualItemRect(node).contains(p)) return nullptr;
    return node;
}

void TvxTv::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const QTreeWidgetItem* node = itemFromIndex(index);
    const bool hasSign = node && (node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator);
    painter->fillRect(rect, palette().color(QPalette::Base));
    if (!hasSign) return;
    // A square sign of the font's size, centred in the last indentation step.
    const int side = std::max(QFontMetrics(font()).height() / 2 | 1, 9);
    const QRect step(rect.right() - indentation() + 1, rect.top(), indentation(), rect.height());
    const QRect sign(step.center().x() - side / 2, step.center().y() - side / 2, side - 1, side - 1);
    const TexpandSign s = expandSign(sign, logicalDpiY(), node->isExpanded());
    painter->setPen(palette().color(QPalette::WindowText));
    painter->setBrush(palette().color(QPalette::Base));
    painter->drawRect(s.box.adjusted(0, 0, -1, -1));
    painter->drawLine(s.horizontal);
    if (!s.vertical.isNull()) painter->drawLine(s.vertical);
}

void TvxTv::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    QPoint pos = event->pos();
    Tnode* sel = selectedNode();
    if (event->reason() == QContextMenuEvent::Keyboard && sel) pos = visualItemRect(sel).topLeft();
    if (onNodeContext) {
        // As the handlers have always received it: index among the siblings + 1 against the
        // number of all nodes.
        const int index = sel ? (sel->parent() ? sel->parent()->indexOfChild(sel) : indexOfTopLevelItem(sel)) : -1;
        onNodeContext(sel, sel && index + 1 == getCount(), pos.x(), pos.y());
    } else if (onContext) {
        onContext(this, pos.x(), pos.y());
    }
}

void TvxTv::dragOver(QDropEvent* event, TdragState state) {
    bool accept = false;
    const QPoint p = event->position().toPoint();
    if (onNodeDragOver)
        onNodeDragOver(event->source(), itemAt(p), accept, state);
    else if (onDragOver)
        onDragOver(this, event->source(), accept, state, p.x(), p.y());
    event->setAccepted(accept);
}

void TvxTv::dragEnterEvent(QDragEnterEvent* event) {
    dragOver(event, TdragState::enter);
    if (onNodeDragOver || onDragOver) event->accept();
}

void TvxTv::dragMoveEvent(QDragMoveEvent* event) { dragOver(event, TdragState::move); }

void TvxTv::dropEvent(QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    if (onNodeDrop)
        onNodeDrop(event->source(), itemAt(p));
    else if (onDrop)
        onDrop(this, event->source(), p.x(), p.y());
    event->acceptProposedAction();
}

}  // namespace trevix
