// The program's tree view: nodes with a text and a data object handled through a small
// vocabulary, its own boxed plus and minus signs, and context-menu and drag handlers shaped like
// the list view's.
#pragma once

#include <QTreeWidget>
#include <functional>

namespace trevix {

// The lines of an expand sign in its box: the margin kept from the box, 2 pixels at 96 pixels
// per inch; the vertical line only for a collapsed node.
struct TexpandSign {
    QRect box;
    QLine horizontal;
    QLine vertical;  // null for an expanded node
};
TexpandSign expandSign(const QRect& signRect, int pixelsPerInch, bool expanded);

class TvxTv : public QTreeWidget {
    Q_OBJECT

public:
    using Tnode = QTreeWidgetItem;
    enum class TdragState { enter, leave, move };

    explicit TvxTv(QWidget* parent = nullptr);

    std::function<void(Tnode*, bool& allow)> onNodeEditing;
    std::function<void(Tnode*, QString& text)> onNodeEdited;
    std::function<void(Tnode*)> onNodeChange;
    std::function<void(Tnode*, bool isLast, int x, int y)> onNodeContext;
    std::function<void(TvxTv*, double x, double y)> onContext;
    std::function<void(QObject* source, Tnode* target, bool& accept, TdragState state)> onNodeDragOver;
    std::function<void(QObject* source, Tnode* target)> onNodeDrop;
    std::function<void(TvxTv*, QObject* source, bool& accept, TdragState state, double x, double y)> onDragOver;
    std::function<void(TvxTv*, QObject* source, double x, double y)> onDrop;
    std::function<void(Tnode*, bool& allow)> onNodeExpanding;
    bool readOnly = false;

    int getCount() const;
    void beginUpdate() { setUpdatesEnabled(false); }
    void endUpdate() { setUpdatesEnabled(true); }
    void clearNodes() { clear(); }
    Tnode* addRoot(const QString& text) { return addChildObject(nullptr, text, nullptr); }
    Tnode* addChild(Tnode* parent, const QString& text) { return addChildObject(parent, text, nullptr); }
    Tnode* addChildObject(Tnode* parent, const QString& text, const void* data);
    Tnode* firstNode() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    Tnode* selectedNode() const { return currentItem(); }
    void selectNode(Tnode* node);
    void* selectedData() const { return nodeData(selectedNode()); }
    void setNodeSelected(Tnode* node, bool selected);
    QString nodeText(const Tnode* node) const { return node ? node->text(0) : QString(); }
    void* nodeData(const Tnode* node) const;
    int nodeLevel(const Tnode* node) const;
    Tnode* parentNode(const Tnode* node) const { return node ? node->parent() : nullptr; }
    Tnode* firstChild(const Tnode* node) const { return node && node->childCount() ? node->child(0) : nullptr; }
    int childCount(const Tnode* node) const { return node ? node->childCount() : 0; }
    // A node without children that shows an expand sign; clearing the mark deletes the children.
    void setHasChildren(Tnode* node, bool has);
    void setImageIndex(Tnode* node, int index);
    void setSelectedIndex(Tnode* node, int index);
    bool isExpanded(const Tnode* node) const { return node && node->isExpanded(); }
    void expandNode(Tnode* node, bool recurse);
    void collapseNode(Tnode* node, bool recurse);
    bool sortChildren(Tnode* node);
    bool editNode(Tnode* node);
    void deleteNode(Tnode* node) { delete node; }
    // With onItem the node only when the point lies on its row inside the client area.
    Tnode* nodeAt(double x, double y, bool onItem) const;

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void dragOver(QDropEvent* event, TdragState state);
};

}  // namespace trevix
