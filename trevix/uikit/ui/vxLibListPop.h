// The context menus of the library lists and trees: a menu built anew at each opening from
// captions, command numbers and enabled flags, and the item it was opened over.
#pragma once

#include <functional>
#include <string>

#include "trevix/uikit/ui/vxLV.h"
#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

class TlibListPop : public TvxPop {
public:
    // The list item under the pointer when the menu was opened; nullptr over empty space.
    TvxLV::Titem* clickedItem = nullptr;
    // Runs the command of a clicked menu item.
    std::function<void(int32_t command)> onCommand;

    // Forgets the items of the last menu.
    void newMenu();
    void add(const std::string& caption, int32_t command, bool enabled = true);
    void separator();
    // The item of that command in the menu built last; nullptr when it has none.
    TvxMenuItem* find(int32_t command) const;
    // Runs the command of the item of the menu built last as a click on it does; false when the
    // menu has no enabled item of that command.
    bool clickCommand(int32_t command);

protected:
    void doCommand(TvxMenuItem* item) override;
};

}  // namespace trevix
