// The program's list view: one column of items, each a text and a data object, painted by the
// list itself into an off-screen picture; Enter and Space act on the selected item, and items are
// dragged between lists with one drop mark at a time.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <functional>
#include <vector>

namespace trevix {

// Pictures of one size that a list draws beside its items.
struct TvxImageList {
    int width = 24;
    int height = 24;
    std::vector<QImage> images;
};

class TvxLV : public QListWidget {
    Q_OBJECT

public:
    enum class TdragState { enter, leave, move };
    using Titem = QListWidgetItem;

    explicit TvxLV(QWidget* parent = nullptr);
    ~TvxLV() override;

    // ---- handlers
    std::function<void(TvxLV&, Titem*, QPainter&, const QRect&)> itemDrawer;  // the list's drawItem
    std::function<void(Titem*, QImage& graphic)> onItemImage;
    // A name edited in place: the new text, before the item takes it; the handler may change it.
    std::function<void(Titem*, QString& text)> onCaptionEdited;
    // A character typed while a name is edited; false refuses it.
    std::function<bool(QChar)> onEditKey;
    std::function<void(Titem*)> onEnterItem;
    std::function<void(Titem*)> onItemSelected;
    std::function<void(Titem*)> onItemDeselected;
    std::function<void(TvxLV*, int index)> onItemIndexSelected;
    std::function<void(Titem*)> onHoverItem;
    std::function<void(Titem*)> onClickItem;
    std::function<void(Titem*, bool isLast, int x, int y)> onItemContext;
    std::function<void(TvxLV*, double x, double y)> onContext;
    std::function<void(QObject* source, Titem* target, bool& accept, TdragState state)> onItemDragOver;
    std::function<void(QObject* source, Titem* target)> onItemDrop;
    std::function<void(TvxLV*, QObject* source, bool& accept, TdragState state, double x, double y)> onDragOver;
    std::function<void(TvxLV*, QObject* source, double x, double y)> onDrop;
    std::function<void(QObject*)> onNotify;

    bool showAltText = false;
    // Rows are at least this high (pixels); 0 leaves the font's height.
    int minRowHeight = 0;
    bool dragOnPress = true;
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool value) { readOnly_ = value; }
    // The width of the first (only) column; it follows the client width after each resize.
    int columnWidth() const { return columnWidth_; }
    // The small images; the list's own (empty, as wide as a fifth of the pixels per inch, at least
    // 24) until another is set. Their width sets the text's left margin.
    TvxImageList* smallImages() const { return smallImages_; }
    void setSmallImages(TvxImageList* images) { smallImages_ = images; }
    int smallImagesWidth() const { return smallImages_ ? smallImages_->width : 0; }
    void setSmallImagesWidth(int width) {
        if (smallImages_) smallImages_->width = width;
    }
    int textOffset() const { return smallImagesWidth() >= 21 ? smallImagesWidth() + 6 : 38; }
    TvxLV* lastDropList() const { return lastDropList_; }
    // What a drag from this list carries: the list, known only inside this program.
    QMimeData* newDragData() const;

    // ---- items (indexes from 0; out of range gives nil or -1)
    int getCount() const { return count(); }
    Titem* itemAt(int index) const;
    int indexOfItem(const Titem* item) const;
    Titem* itemAtPos(double x, double y) const;
    int indexAt(double x, double y) const;
    virtual QString itemText(const Titem* item) const;
    virtual QString itemAltText(const Titem* item) const;
    QString getTextAt(int index) const;
    void setTextAt(int index, const QString& text);
    void* getItemData(const Titem* item) const;
    void* getDataAt(int index) const;
    virtual int addItem(const QString& text, const void* data);
    virtual int addItemAgain(const QString& text, const void* data);
    virtual void insertItem(int index, const QString& text, const void* data);
    void deleteAt(int index);
    void deleteSelected();
    void clearItems();
    void beginUpdate();
    void endUpdate();
    void beginRefill();
    Titem* selectedItem() const;
    int getSelectedIndex() const;
    void* getSelectedData() const;
    QString getSelectedText() const;
    int getSelCount() const;
    bool itemSelected(const Titem* item) const;
    bool isSelectedAt(int index) const;
    bool isDropTarget(const Titem* item) const;
    void clearSelection();
    void focusItem(Titem* item);
    void scrollToIndex(int index);
    void editCaption(Titem* item);
    void notify(QObject* obj);

    // Deletes the item's data object, taken as a T, and clears it; nothing but the dataFreed mark
    // while the list is busy, so that data survives while the list or its form is built or torn down.
    template <class T>
    void freeItemData(Titem* item) {
        delete static_cast<T*>(takeItemData(item));
    }
    bool dataFreed() const { return dataFreed_; }
    // True while the list's window is being remade or torn down, and while the dialog that holds
    // the list is still being built.
    bool isBusy() const;

    // Paints one item into the off-screen picture and copies it to the list.
    virtual void drawItem(Titem* item, QPainter& painter, const QRect& rect);

protected:
    virtual void drawItemImage(Titem* item, QPainter& p);
    virtual void paintItemBitmap(Titem* item, QPainter& p, int offset);
    virtual void itemDeleted(Titem*) {}

    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TvxLVDelegate;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Over this list: the handlers decide, the drop mark moves, the source remembers the list.
    void dragOver(QObject* source, const QPoint& pos, TdragState state, bool& accept);
    void setDropTarget(Titem* item);
    void beginDrag();
    void fitColumn();
    // Marks dataFreed; unless busy, clears the item's data and gives what it was.
    void* takeItemData(Titem* item);
    bool event(QEvent* event) override;

    QImage itemBitmap_;
    QPointer<TvxLV> lastDropList_;
    Titem* dropTarget_ = nullptr;
    bool readOnly_ = false;
    int columnWidth_ = 150;
    TvxImageList ownImages_;
    TvxImageList* smallImages_ = &ownImages_;
    bool dataFreed_ = false;
    bool creatingHandle_ = false;
    bool destroyingHandle_ = false;
    bool destroying_ = false;
    bool pressPending_ = false;
    QPoint pressPos_;
    QPoint lastDragPos_;
};

}  // namespace trevix
