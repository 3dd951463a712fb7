// What the item's commands ask of the layers above the shapes: the image dialog, the item and
// layout dialogs, the item popup, and the question of the free image. Unset members are not
// available; the command then does nothing beyond its history step and its return to the note
// state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace trevix {

class Tbitem;
class TobjPopup;

struct TitemUi {
    // The image dialog on the item's image with the four-byte code; byte 1 set opens the
    // image's doc for editing instead.
    std::function<void(Tbitem& item, const uint8_t code[4])> imageDialog;
    std::function<void(Tbitem& item)> itemDialog;
    std::function<void(Tbitem& item)> layoutDialog;
    // The item popup for a hot area, shown at the signal's pointer.
    std::function<std::unique_ptr<TobjPopup>(Tbitem& item, int32_t hotArea)> itemPopup;
    // A Yes/No question; true for Yes.
    std::function<bool(const std::string& question)> askYesNo;
};

TitemUi& itemUi();

}  // namespace trevix
