// The tag cloud's model: short texts ("tags") flowing left to right in lines, split into pages
// with "<" and ">" buttons, a hover tag, a current tag moved by keys and clicks, and single and
// multiple selection. It knows no toolkit: the control that shows it hands in the font's
// measures, a text-width function and its client size, and paints what the layout placed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxTagCloud;

class TTagCloudItem {
public:
    explicit TTagCloudItem(TvxTagCloud* owner = nullptr);
    ~TTagCloudItem();
    TTagCloudItem(const TTagCloudItem&) = delete;
    TTagCloudItem& operator=(const TTagCloudItem&) = delete;

    // Caption, hint, data, value and visibility of another tag.
    void assign(const TTagCloudItem& other);

    const std::u16string& caption() const { return caption_; }
    void setCaption(const std::u16string& caption);
    std::u16string Hint;
    int64_t value() const { return value_; }
    void setValue(int64_t value);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool selected() const { return selected_; }
    void setSelected(bool selected);  // clearing also clears the mark
    bool Marked = false;
    void* Data = nullptr;
    void* Data2 = nullptr;

    // From measuring and layout.
    Tcolor32 color = 0;
    bool needsMeasure = true;
    int32_t page = -1;
    int32_t width = 0;
    int32_t offset = 0;
    int32_t fontSize = 0;
    int32_t height = 0;
    TRect rect;

private:
    friend class TvxTagCloud;
    void changed();
    TvxTagCloud* owner_;
    std::u16string caption_;
    int64_t value_ = 0;
    bool visible_ = true;
    bool selected_ = false;
};

class TvxTagCloud {
public:
    // What the showing control measures with.
    struct Tfont {
        int32_t height = 13;        // absolute font height in pixels
        int32_t size = 10;          // in points
        int32_t lineHeight = 15;    // height of the text "gM"
        int32_t pixelsPerInch = 96;
        Tcolor32 color = 0xff000000;
    };
    struct TpageButton {
        bool visible = false;
        TRect rect;
        bool hot = false;
        std::u16string text;
    };
    enum class Tkey { left, right, up, down, pageUp, pageDown, toggleSelected };

    TvxTagCloud();
    ~TvxTagCloud();

    // ---- the collection; a change of it lays the cloud out again
    TTagCloudItem& add(const std::u16string& caption = {});
    TTagCloudItem& insert(int32_t index, const std::u16string& caption = {});
    void remove(int32_t index);
    void clear();
    int32_t count() const { return int32_t(items_.size()); }
    // Raises "List index (%d) out of bounds" for an index outside the collection.
    TTagCloudItem& item(int32_t index) const;
    int32_t indexOf(const TTagCloudItem* item) const;
    void beginUpdate() { ++updating_; }
    void endUpdate();

    // ---- what the control hands in
    std::function<int32_t(const std::u16string& text)> textWidth;  // none: 10 pixels a tag
    bool hasWindow = true;
    bool hasParent = true;
    bool alignClient = false;
    int32_t clientWidth = 255;
    int32_t clientHeight = 128;
    void setFont(const Tfont& font);
    const Tfont& font() const { return font_; }

    // ---- settings
    int32_t alignMode() const { return alignMode_; }
    void setAlignMode(int32_t mode);  // 0 left, 1 right, 2 centre
    int32_t itemSpacing = 0;          // points; 0 or less: the font height in pixels
    int32_t lineGap = 0;              // points; 0 or less: a third of the font height
    int32_t fixedItemWidth = 0;       // 0 or less: as wide as the text
    int32_t maxLines = -1;

    // ---- events
    std::function<void(TTagCloudItem* item)> onHoverChange;
    std::function<void()> onPageCountChanged;
    std::function<void()> onShow;
    std::function<void(TTagCloudItem& item, Tcolor32& color)> onTagColor;
    std::function<void(TTagCloudItem& item, std::u16string& hint)> onTagHint;
    // The control repaints; a new client height (with maxLines); the pointer shape (true: hand).
    std::function<void()> onRepaint;
    std::function<void(int32_t height)> onClientHeight;
    std::function<void(bool hand)> onCursor;

    // ---- layout and pages
    // 0 done; -1 without a parent or while the collection is being updated.
    int32_t layout(bool repaint);
    int32_t page() const { return page_; }
    void setPage(int32_t page);
    int32_t pageCount() const { return pageCount_; }
    int32_t firstOnPage() const { return firstOnPage_; }
    int32_t lastOnPage() const { return lastOnPage_; }
    int32_t visibleCount() const { return visibleCount_; }
    const TpageButton& prevButton() const { return prevButton_; }
    const TpageButton& nextButton() const { return nextButton_; }
    int32_t spacing() const;
    int32_t lineHeight() const;

    // ---- current, hover and selection
    TTagCloudItem* currentItem() const { return current_; }
    void setCurrent(TTagCloudItem* item);
    TTagCloudItem* hotItem() const { return hot_; }
    void setHotItem(TTagCloudItem* item);
    void clearSelection();
    int32_t countSelected() const;  // selected or marked
    void markCurrent();

    // The tag under the point on the current page, or none.
    TTagCloudItem* itemAt(int32_t x, int32_t y) const;
    // Its index (-1 none); with insertMode also the place between tags that the point is at.
    int32_t itemAtPos(int32_t x, int32_t y, bool& between, bool insertMode) const;

    // ---- what a person does; true when the key was the cloud's
    bool keyDown(Tkey key);
    void mouseMove(int32_t x, int32_t y);
    void mouseLeave();
    void mouseDown(bool ctrl, int32_t x, int32_t y);
    // The hint to show at the pointer: the hover tag's, else the control's; empty for none.
    std::u16string hintAt(const std::u16string& controlHint);

private:
    friend class TTagCloudItem;
    void collectionChanged();
    void itemRemoved(TTagCloudItem* item);
    void measure(TTagCloudItem& item);
    // Moves the visible tags first..last of a line to a common bottom and aligns them.
    void finishLine(int32_t first, int32_t last, int32_t leftover);
    void updatePageButtons();
    void findPageBounds();
    void showPageOf(TTagCloudItem* item);
    void moveCurrentTo(TTagCloudItem* item);
    void repaint() const;

    std::vector<std::unique_ptr<TTagCloudItem>> items_;
    Tfont font_;
    int32_t alignMode_ = 0;
    int32_t firstOnPage_ = -1;
    int32_t lastOnPage_ = -1;
    TTagCloudItem* current_ = nullptr;
    TTagCloudItem* hot_ = nullptr;
    int32_t visibleCount_ = 0;
    int32_t pageCount_ = 1;
    int32_t page_ = 0;
    // Bit 0 while laying out, bit 1 after a font change (every tag is measured again).
    uint8_t flags_ = 2;
    TpageButton prevButton_;
    TpageButton nextButton_;
    int32_t updating_ = 0;
    bool clearing_ = false;
};

}  // namespace trevix
