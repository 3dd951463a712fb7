#include "trevix/uikit/vxColorBtns.h"

#include <cstdlib>

namespace trevix {

void addRecentColor(TwinColorList& list, int32_t maxRecent, TColor color, const std::string& label) {
    if (maxRecent <= 0) return;
    if (list.count() > 0 && colorAt(list, 0) == color) return;
    for (int32_t i = list.count() - 1; i >= 0; --i)
        if (colorAt(list, i) == color) list.deleteAt(i);
    list.move(addColor(list, label, color), 0);
    while (list.count() > maxRecent) list.deleteAt(list.count() - 1);
}

std::vector<int32_t> recentMenuEntries(const TwinColorList& list, bool noColorAllowed) {
    std::vector<int32_t> entries;
    for (int32_t i = 0; i < list.count(); ++i)
        if (noColorAllowed || colorAt(list, i) != clNone) entries.push_back(i);
    return entries;
}

TwinColorList& sharedRecentColors() {
    static TwinColorList list;
    return list;
}

TwinColorList& TcolorBtnState::recentColors() { return recentList == 1 ? sharedRecentColors() : ownRecent_; }

bool TcolorBtnState::setColor(TColor c, const std::string& label, const std::string& source) {
    colorLabel = label;
    colorSource = source;
    if (c == color) return false;
    color = c;
    return true;
}

bool TcolorBtnState::beginPick() {
    sourceWasEmpty = colorSource.empty();
    bool allow = true;
    if (canPick) canPick(allow);
    return allow;
}

void TcolorBtnState::endPick() {
    if (sourceWasEmpty) colorSource.clear();
    addCurrentToRecent();
}

void TcolorBtnState::pick(const std::function<void()>& body) {
    if (!beginPick()) return;
    body();
    endPick();
}

void TcolorBtnState::dialogClosed(bool ok, TColor c, const std::string& label, const std::string& source) {
    if (!ok) return;
    const bool changed = setColor(c, label, source);
    if (onColorChange) onColorChange(changed);
}

void TcolorBtnState::recentChosen(TColor c) {
    const bool changed = setColor(c, std::string(), colorSource);
    if (onColorChange) onColorChange(changed);
}

void TcolorBtnState::toggleAutoColor() {
    autoColor = !autoColor;
    if (onColorChange) onColorChange(true);
}

const TarrowChoice arrowMenuChoices[15] = {
    {0, false}, {4, false}, {2, true},  {7, false}, {5, false},  // column 1
    {1, false}, {3, false}, {8, false}, {7, true},  {5, true},   // column 2
    {1, true},  {2, false}, {8, true},  {6, false}, {10, false},  // column 3
};

int32_t arrowGlyphSize(int32_t fontHeight) { return fontHeight < 0 ? -fontHeight - 1 : fontHeight + 1; }

bool TarrowClickGuard::clickOpens(bool byMouse) {
    if (byMouse && count_ > 0) {
        count_ = 0;
        return false;
    }
    return true;
}

}  // namespace trevix
