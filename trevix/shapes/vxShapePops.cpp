#include "trevix/shapes/vxShapePops.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

namespace {

constexpr int32_t popCmdBecomePort = 375;
constexpr int32_t popCmdSendToBack = 144;
constexpr int32_t popCmdBringToFront = 143;

void addStackingEntries(TvxPopModel& menu, bool writable) {
    const TColor back = TvxMenuItem{}.backColor;
    menu.addItemEnabled(nullptr, "Send to Back", popCmdSendToBack, back, writable);
    menu.addItemEnabled(nullptr, "Bring to Front", popCmdBringToFront, back, writable);
}

// Cut, Copy and Delete under the object's own command ids, then a separator.
void addEditEntries(TvxPopModel& menu, bool writable, int32_t cutId, int32_t copyId, int32_t deleteId) {
    menu.addCutItem(nullptr, cutId)->enabled = writable;
    menu.addCopyItem(nullptr, copyId);
    menu.addDeleteItem(nullptr, deleteId)->enabled = writable;
    menu.addSeparator(nullptr, TvxMenuItem{}.backColor);
}

}  // namespace

std::unique_ptr<TobjPopup> openShapeMenu(T2obj& owner) {
    auto* view = dynamic_cast<TfocView*>(owner.focView());
    if (!view) return nullptr;
    TSL* s = owner.signal;
    const int32_t hitKind = s ? s->hitCode : TSL::noHit;
    if (s) spendMenuSignal(*s);
    return view->openObjectMenu(owner, hitKind);
}

void buildKnotMenu(TvxPopModel& menu, T2obj& knot, bool withBecomePort, bool canBecomePort) {
    const TColor back = TvxMenuItem{}.backColor;
    const bool writable = !knot.readOnly();
    addEditEntries(menu, writable, 127, 128, 135);
    if (knot.hasLink()) menu.addGoToLinkedDocItem(nullptr);
    menu.addVisualPropsItem(nullptr, true);
    TvxMenuItem* other = menu.addOtherPropsMenu(writable);
    if (knot.hasLink()) menu.addShowLinkedDocFolderItem(other);
    menu.addSeparator(nullptr, back);
    if (withBecomePort) {
        menu.addItemEnabled(nullptr, "Become port of underlying image", popCmdBecomePort, back,
                            writable && canBecomePort);
        menu.addSeparator(nullptr, back);
    }
    addStackingEntries(menu, writable);
}

void buildRulerMenu(TvxPopModel& menu, T2obj& ruler) {
    const TColor back = TvxMenuItem{}.backColor;
    const bool writable = !ruler.readOnly();
    addEditEntries(menu, writable, 169, 170, 166);
    menu.addVisualPropsItem(nullptr, true);
    TvxMenuItem* other = menu.addOtherPropsItem(nullptr);
    menu.addIdsItem(other, writable);
    menu.addRestrictionsItem(other, writable);
    menu.addSeparator(nullptr, back);
    addStackingEntries(menu, writable);
}

}  // namespace trevix
