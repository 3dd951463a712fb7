// Cards: the tag cloud as a list-like control whose cards carry a text and a data object, with
// click, context-menu and drag handlers that receive cards.
#pragma once

#include <QMimeData>
#include <functional>

#include "trevix/uikit/ui/vxNgCV.h"

namespace trevix {

class TvxCV : public TvxNgCV {
    Q_OBJECT

public:
    explicit TvxCV(QWidget* parent = nullptr);
    ~TvxCV() override;

    enum class TdragState { enter, leave, move };
    std::function<void(TTagCloudItem* card)> onCardClick;
    std::function<void(TTagCloudItem* card, bool isLast, int x, int y)> onCardContext;
    // between: the card lands before the card at dropIndex (-1: after the last).
    std::function<void(QObject* source, TvxCV* sender, bool& accept, TdragState state, bool between, int dropIndex)>
        onCardDragOver;
    std::function<void(QObject* source, TvxCV* sender, bool between, int dropIndex)> onCardDrop;
    // 0 idle, 1 pressed on a card, 2 dragging.
    uint8_t pressState() const { return pressState_; }

    virtual void beginUpdate();
    virtual void endUpdate();
    int getCount() const { return cloud_().count(); }
    TTagCloudItem* itemAt(int index) const;  // nil for a negative index
    int indexOfItem(const TTagCloudItem* card) const;
    TTagCloudItem* itemAtPos(double x, double y) const;
    void* itemData(const TTagCloudItem* card) const { return card ? card->Data : nullptr; }
    void* getDataAt(int index) const { return itemData(itemAt(index)); }
    void setDataAt(int index, void* data);
    TTagCloudItem* selectedItem() const { return cloud_().currentItem(); }
    void* getSelectedData() const { return itemData(selectedItem()); }
    void selectItem(TTagCloudItem* card);
    void setItemText(TTagCloudItem* card, const std::u16string& text);
    void setTextAt(int index, const std::u16string& text);
    virtual int addItem(const std::u16string& text, void* data);
    virtual int addItemAgain(const std::u16string& text, void* data);
    virtual void insertItem(int index, const std::u16string& text, void* data);
    void deleteAt(int index);
    bool isMarkedAt(int index) const;
    int getMarkedCount() const;
    // 1: deletes the marked cards; 2: deletes all cards.
    void clearItems(int mode);
    QMimeData* newDragData() const;

protected:
    // Starts dragging the selected card; ends with endDrag.
    virtual void beginDrag();
    virtual void endDrag(bool dropped);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const TvxTagCloud& cloud_() const { return const_cast<TvxCV*>(this)->cloud(); }
    void dragOver(QDropEvent* event, TdragState state);
    uint8_t pressState_ = 0;
    int pressX_ = 0;
    int pressY_ = 0;
};

}  // namespace trevix
