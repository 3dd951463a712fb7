#include "trevix/uikit/vxTagCloud.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "trevix/foundation/vxExceptions.h"

namespace trevix {

// ---------------------------------------------------------------------------------------------
// Tags

TTagCloudItem::TTagCloudItem(TvxTagCloud* owner) : owner_(owner) {
    if (owner_) {
        color = owner_->font().color;
        fontSize = owner_->font().size;
    }
}

TTagCloudItem::~TTagCloudItem() {
    if (owner_) owner_->itemRemoved(this);
}

void TTagCloudItem::changed() {
    if (owner_) owner_->collectionChanged();
}

void TTagCloudItem::assign(const TTagCloudItem& other) {
    caption_ = other.caption_;
    Hint = other.Hint;
    Data = other.Data;
    Data2 = other.Data2;
    value_ = other.value_;
    visible_ = other.visible_;
    needsMeasure = true;
    changed();
}

void TTagCloudItem::setCaption(const std::u16string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    needsMeasure = true;
    changed();
}

void TTagCloudItem::setValue(int64_t value) {
    if (value == value_) return;
    value_ = value;
    needsMeasure = true;
    changed();
}

void TTagCloudItem::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    changed();
}

void TTagCloudItem::setSelected(bool selected) {
    selected_ = selected;
    if (!selected) Marked = false;
}

// ---------------------------------------------------------------------------------------------
// The cloud

TvxTagCloud::TvxTagCloud() {
    prevButton_.text = u"<";
    nextButton_.text = u">";
}

TvxTagCloud::~TvxTagCloud() {
    clearing_ = true;
    items_.clear();
}

TTagCloudItem& TvxTagCloud::add(const std::u16string& caption) { return insert(count(), caption); }

TTagCloudItem& TvxTagCloud::insert(int32_t index, const std::u16string& caption) {
    index = std::clamp(index, 0, count());
    auto item = std::make_unique<TTagCloudItem>(this);
    item->caption_ = caption;
    TTagCloudItem& ref = *item;
    items_.insert(items_.begin() + index, std::move(item));
    collectionChanged();
    return ref;
}

void TvxTagCloud::remove(int32_t index) {
    if (index < 0 || index >= count()) return;
    items_.erase(items_.begin() + index);  // the tag's destructor forgets it as current or hover tag
    collectionChanged();
}

void TvxTagCloud::clear() {
    items_.clear();
    collectionChanged();
}

TTagCloudItem& TvxTagCloud::item(int32_t index) const {
    if (index < 0 || index >= count()) throw ERangeError("List index (" + std::to_string(index) + ") out of bounds");
    return *items_[size_t(index)];
}

int32_t TvxTagCloud::indexOf(const TTagCloudItem* item) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items_[size_t(i)].get() == item) return i;
    return -1;
}

void TvxTagCloud::endUpdate() {
    if (updating_ > 0 && --updating_ == 0) collectionChanged();
}

void TvxTagCloud::collectionChanged() {
    if (updating_ == 0 && !clearing_) layout(true);
}

void TvxTagCloud::itemRemoved(TTagCloudItem* item) {
    if (current_ == item) current_ = nullptr;
    if (hot_ == item) hot_ = nullptr;
}

void TvxTagCloud::setFont(const Tfont& font) {
    font_ = font;
    flags_ |= 2;
    layout(true);
}

void TvxTagCloud::setAlignMode(int32_t mode) {
    if (mode == alignMode_) return;
    alignMode_ = mode;
    layout(true);
}

namespace {

int32_t pointsToPixels(int32_t points, int32_t ppi) { return int32_t(std::lround(double(points) * ppi / 72.0)); }

}  // namespace

int32_t TvxTagCloud::spacing() const {
    return itemSpacing <= 0 ? std::abs(font_.height) : pointsToPixels(itemSpacing, font_.pixelsPerInch);
}

int32_t TvxTagCloud::lineHeight() const {
    const int32_t gap = lineGap <= 0 ? std::abs(font_.height) / 3 : pointsToPixels(lineGap, font_.pixelsPerInch);
    const int32_t text = hasWindow ? font_.lineHeight : std::max(std::abs(font_.height), 10);
    return text + gap;
}

void TvxTagCloud::repaint() const {
    if (onRepaint) onRepaint();
}

void TvxTagCloud::measure(TTagCloudItem& item) {
    item.fontSize = font_.size;
    item.color = font_.color;
    if (fixedItemWidth > 0)
        item.width = fixedItemWidth;
    else
        item.width = hasWindow && textWidth ? textWidth(item.caption()) : 10;
    item.height = std::abs(font_.height);
    item.offset = 0;
    item.needsMeasure = false;
}

void TvxTagCloud::finishLine(int32_t first, int32_t last, int32_t leftover) {
    int32_t bottom = INT32_MIN;
    for (int32_t i = first; i <= last; ++i)
        if (items_[size_t(i)]->visible()) bottom = std::max(bottom, items_[size_t(i)]->rect.Bottom);
    if (bottom == INT32_MIN) return;
    const int32_t shift = alignMode_ == 1 ? leftover : alignMode_ == 2 ? leftover / 2 : 0;
    for (int32_t i = first; i <= last; ++i) {
        TTagCloudItem& it = *items_[size_t(i)];
        if (!it.visible()) continue;
        const int32_t down = bottom - it.rect.Bottom;
        it.offset += down;
        it.rect.Top += down;
        it.rect.Bottom += down;
        it.rect.Left += shift;
        it.rect.Right += shift;
    }
}

int32_t TvxTagCloud::layout(bool repaintAfter) {
    if (!hasParent || updating_ > 0) return -1;
    if (flags_ & 1) return 0;
    flags_ |= 1;
    for (auto& it : items_) it->page = -1;
    const int32_t L = lineHeight();
    const int32_t s = spacing();
    const int32_t left = 4, top = 4;
    const int32_t right = clientWidth - 4 - int32_t(std::lround(1.5 * L));
    int32_t bottom = clientHeight - 4;
    if (maxLines >= 1 && !alignClient) bottom = maxLines * L;
    if (page_ < 0) page_ = 0;
    firstOnPage_ = lastOnPage_ = -1;
    visibleCount_ = 0;
    int32_t x = left, y = top, n = 1, lineStart = 0;
    const auto place = [&](TTagCloudItem& it) {
        it.rect = {x, y + it.offset, x + it.width, y + it.offset + it.height};
        Tcolor32 c = it.color;
        if (onTagColor) onTagColor(it, c);
        it.color = c;
    };
    for (int32_t i = 0; i < count(); ++i) {
        TTagCloudItem& it = *items_[size_t(i)];
        if (!it.visible()) {
            if (hot_ == &it) hot_ = nullptr;
            continue;
        }
        ++visibleCount_;
        if ((flags_ & 2) || it.needsMeasure) measure(it);
        if (x + it.width > right) {
            finishLine(lineStart, i - 1, right + s - x);
            y += L;
            x = left;
            lineStart = i;
        }
        place(it);
        if (it.rect.Bottom > bottom) {
            finishLine(lineStart, i - 1, right + s - x);
            ++n;
            if (lastOnPage_ == -1 && firstOnPage_ != -1) {
                int32_t last = i - 1;
                while (last > firstOnPage_ && !items_[size_t(last)]->visible()) --last;
                lastOnPage_ = last;
                const TRect& r = items_[size_t(last)]->rect;
                nextButton_.rect = {right, r.Top, right + int32_t(std::lround(1.2 * L)), r.Bottom};
            }
            prevButton_.rect = {left, top, left + L, top + L};
            x = prevButton_.rect.Right;
            y = top;
            lineStart = i;
            place(it);
        }
        it.page = n - 1;
        if (it.page == page_ && firstOnPage_ == -1) firstOnPage_ = i;
        x += s + it.width;
    }
    int32_t leftover = s + right - x;
    // A short last line of fixed-width tags keeps the columns of the full lines above it.
    if (fixedItemWidth > 0 && alignMode_ == 2) {
        const int32_t step = s + fixedItemWidth;
        const int32_t columns = (right + s - left) / step;
        leftover = right + s - left - columns * step;
    }
    finishLine(lineStart, count() - 1, leftover);
    if (firstOnPage_ == -1) firstOnPage_ = 0;
    if (page_ == n - 1 && lastOnPage_ == -1) {
        int32_t last = count() - 1;
        while (last > 0 && !items_[size_t(last)]->visible()) --last;
        lastOnPage_ = last;
    }
    if (count() > 0 && lastOnPage_ < firstOnPage_) lastOnPage_ = firstOnPage_;
    if (maxLines >= 1 && onClientHeight) {
        int32_t b = 0;
        if (n > 1)
            b = nextButton_.rect.Bottom;
        else if (lastOnPage_ >= 0 && lastOnPage_ < count() && items_[size_t(lastOnPage_)]->page == page_)
            b = items_[size_t(lastOnPage_)]->rect.Bottom;
        onClientHeight(b + 10);
    }
    flags_ &= uint8_t(~2);
    const bool countChanged = n != pageCount_;
    if (countChanged) {
        pageCount_ = n;
        const int32_t corrected = std::clamp(page_, 0, pageCount_ - 1);
        if (corrected != page_) {
            page_ = corrected;
            findPageBounds();
        }
    }
    updatePageButtons();
    flags_ &= uint8_t(~1);
    if (repaintAfter) repaint();
    if (countChanged && onPageCountChanged) onPageCountChanged();
    if (onShow) onShow();
    return 0;
}

void TvxTagCloud::updatePageButtons() {
    prevButton_.visible = pageCount_ > 1 && page_ > 0;
    nextButton_.visible = pageCount_ > 1 && page_ < pageCount_ - 1;
}

void TvxTagCloud::findPageBounds() {
    firstOnPage_ = lastOnPage_ = -1;
    for (int32_t i = 0; i < count(); ++i) {
        const TTagCloudItem& it = *items_[size_t(i)];
        if (!it.visible() || it.page != page_) continue;
        if (firstOnPage_ == -1) firstOnPage_ = i;
        lastOnPage_ = i;
    }
    if (firstOnPage_ == -1) {
        firstOnPage_ = 0;
        lastOnPage_ = -1;
    }
}

void TvxTagCloud::setPage(int32_t page) {
    if (page == page_ || page < 0 || page >= pageCount_) return;
    page_ = page;
    findPageBounds();
    if (flags_ & 1) return;
    updatePageButtons();
    repaint();
    if (onShow) onShow();
}

// ---- current, hover and selection

void TvxTagCloud::setCurrent(TTagCloudItem* item) { current_ = item; }

void TvxTagCloud::setHotItem(TTagCloudItem* item) {
    if (item == hot_) return;
    hot_ = item;
    if (onCursor) onCursor(item != nullptr);
    if (onHoverChange) onHoverChange(item);
    repaint();
}

void TvxTagCloud::clearSelection() {
    for (auto& it : items_) it->setSelected(false);
}

int32_t TvxTagCloud::countSelected() const {
    int32_t n = 0;
    for (const auto& it : items_)
        if (it->selected() || it->Marked) ++n;
    return n;
}

void TvxTagCloud::markCurrent() {
    if (current_) current_->Marked = true;
}

TTagCloudItem* TvxTagCloud::itemAt(int32_t x, int32_t y) const {
    if (firstOnPage_ < 0) return nullptr;
    for (int32_t i = firstOnPage_; i < count(); ++i) {
        TTagCloudItem* it = items_[size_t(i)].get();
        if (!it->visible()) continue;
        if (it->page != page_) break;
        const TRect& r = it->rect;
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return it;
    }
    return nullptr;
}

int32_t TvxTagCloud::itemAtPos(int32_t x, int32_t y, bool& between, bool insertMode) const {
    between = false;
    if (TTagCloudItem* it = itemAt(x, y); it && !insertMode) return indexOf(it);
    if (!insertMode) return -1;
    const int32_t s = spacing();
    int32_t lastOfPage = -1;
    for (int32_t i = std::max(firstOnPage_, 0); i < count(); ++i) {
        const TTagCloudItem& it = *items_[size_t(i)];
        if (!it.visible()) continue;
        if (it.page != page_) break;
        lastOfPage = i;
        const TRect& r = it.rect;
        const bool inLine = y >= r.Top - s && y < r.Bottom;
        if (y < r.Top && x < r.Right) {  // above the tag
            between = true;
            return i;
        }
        if (!inLine) continue;
        if (x >= r.Left - s && x < r.Left) {
            between = true;
            return i;
        }
        if (x >= r.Left && x < r.Right - s) return i;
        if (x >= r.Right - s && x <= r.Right + s) {
            between = true;
            return i + 1 < count() ? i + 1 : -1;
        }
    }
    // Past the right of a line or below the page's last tag: the place after that tag.
    between = true;
    return lastOfPage >= 0 && lastOfPage + 1 < count() ? lastOfPage + 1 : -1;
}

// ---- keys and mouse

void TvxTagCloud::showPageOf(TTagCloudItem* item) {
    if (item && item->page >= 0) setPage(item->page);
}

void TvxTagCloud::moveCurrentTo(TTagCloudItem* item) {
    if (!item) return;
    if (current_) current_->Marked = false;
    current_ = item;
    showPageOf(item);
    if (countSelected() == 0) item->Marked = true;
    repaint();
}

bool TvxTagCloud::keyDown(Tkey key) {
    if (key == Tkey::toggleSelected) {
        if (!current_) return false;
        current_->setSelected(!current_->selected());
        repaint();
        return true;
    }
    if (!current_) {
        for (auto& it : items_)
            if (it->visible()) {
                moveCurrentTo(it.get());
                break;
            }
        return true;
    }
    const int32_t at = indexOf(current_);
    const TRect cur = current_->rect;
    const auto overlaps = [&](const TTagCloudItem& it) { return it.rect.Left <= cur.Right && it.rect.Right >= cur.Left; };
    TTagCloudItem* target = nullptr;
    const bool forward = key == Tkey::right || key == Tkey::down || key == Tkey::pageDown;
    for (int32_t i = forward ? at + 1 : at - 1; i >= 0 && i < count(); i += forward ? 1 : -1) {
        TTagCloudItem& it = *items_[size_t(i)];
        if (!it.visible()) continue;
        const bool fits = key == Tkey::left || key == Tkey::right ? true
                          : key == Tkey::up || key == Tkey::down  ? overlaps(it)
                                                                  : it.page != current_->page;
        if (fits) {
            target = &it;
            break;
        }
    }
    moveCurrentTo(target);
    return true;
}

void TvxTagCloud::mouseMove(int32_t x, int32_t y) {
    const auto inside = [&](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
    for (TpageButton* b : {&prevButton_, &nextButton_}) {
        const bool over = b->visible && inside(b->rect);
        if (over == b->hot) continue;
        b->hot = over;
        if (onCursor) onCursor(over);
        if (over) {
            hot_ = nullptr;
            if (onHoverChange) onHoverChange(nullptr);
        }
        repaint();
    }
    if (prevButton_.hot || nextButton_.hot) return;
    if (hot_ && inside(hot_->rect)) return;
    setHotItem(itemAt(x, y));
}

void TvxTagCloud::mouseLeave() {
    setHotItem(nullptr);
    for (TpageButton* b : {&prevButton_, &nextButton_}) b->hot = false;
}

void TvxTagCloud::mouseDown(bool ctrl, int32_t x, int32_t y) {
    for (TpageButton* b : {&prevButton_, &nextButton_}) {
        if (!b->hot || !b->visible) continue;
        const int32_t to = std::clamp(page_ + (b == &nextButton_ ? 1 : -1), 0, pageCount_ - 1);
        setPage(to);
        layout(true);
        if (current_) current_->Marked = false;
        current_ = nullptr;
        if (!b->visible) {
            b->hot = false;
            if (onCursor) onCursor(false);
        }
        return;
    }
    TTagCloudItem* it = itemAt(x, y);
    if (current_ && current_ != it) current_->Marked = false;
    current_ = it;
    if (!it) {
        clearSelection();
        repaint();
        return;
    }
    if (ctrl) {
        it->setSelected(!it->selected());
    } else {
        if (!it->selected() && !it->Marked) clearSelection();
        if (countSelected() == 0) it->Marked = true;
    }
    repaint();
}

std::u16string TvxTagCloud::hintAt(const std::u16string& controlHint) {
    std::u16string hint = hot_ ? hot_->Hint : controlHint;
    if (hot_ && onTagHint) onTagHint(*hot_, hint);
    return hint;
}

}  // namespace trevix
