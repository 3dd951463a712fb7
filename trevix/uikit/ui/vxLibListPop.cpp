#include "trevix/uikit/ui/vxLibListPop.h"

namespace trevix {

namespace {
constexpr TColor libPopBack = 0xcfd8d6;
}

void TlibListPop::newMenu() {
    if (!menu()) return;
    // A showing ends the menu's use; the next item added starts a new one.
    beginShowing();
    endShowing();
}

void TlibListPop::add(const std::string& caption, int32_t command, bool enabled) {
    addItemEnabled(nullptr, caption, command, libPopBack, enabled);
}

void TlibListPop::separator() { addSeparator(nullptr, libPopBack); }

TvxMenuItem* TlibListPop::find(int32_t command) const {
    if (!menu()) return nullptr;
    for (int32_t i = 0; i < menu()->count(); ++i)
        if (!menu()->item(i)->isSeparator() && menu()->item(i)->tag == command) return menu()->item(i);
    return nullptr;
}

bool TlibListPop::clickCommand(int32_t command) {
    TvxMenuItem* item = find(command);
    if (!item || !item->enabled) return false;
    clickItem(item);
    return true;
}

void TlibListPop::doCommand(TvxMenuItem* item) {
    if (item && onCommand) onCommand(item->tag);
}

}  // namespace trevix
