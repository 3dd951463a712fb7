// T2obj: the popup commands that every object has. A kind's mode-89 handler tries its own
// commands first and hands every number it does not know to doCommonCmd: the clipboard commands,
// deletion, the layer order, the link commands, the dialogs every object shares, the object's
// DKest, and the commands that a cell's content offers for the table that holds it.
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxCaptions.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxPaste.h"

namespace trevix {

namespace {

constexpr int32_t statusCut = 401;
constexpr Tcolor32 statusCyan = 0xFF00FFFF;
constexpr int16_t modeIds = 114;
constexpr int16_t modeQuantity = 115;
constexpr int16_t modeLinkSettings = 116;
constexpr int16_t modeActions = 117;
constexpr int16_t modeRestrictions = 403;
constexpr int16_t modeSticky = 562;
constexpr int32_t exampleSimpleSum = 678;

TtimeJump* openStep(const std::string& caption) {
    return vx && vx->history ? vx->history->newTimeJump(caption) : nullptr;
}

// A kind path: the kind caption, "/" and a dialog's name.
std::string kindPath(const T2obj& obj, const char* name) { return obj.typeCaption() + "/" + name; }

// A delete command: an object that may not go returns to idle; else a step named after it opens,
// the focus passes on, the deletion runs and the holder it was in hears of it.
template <class Delete>
void runDeleteCmd(T2obj& o, void (Tdim::*openStep)(const std::string&), Delete&& del) {
    if (!o.canDelete(true)) return o.backToIdleDisplay();
    (o.*openStep)(withArg("Delete %s", o.typeCaption()));
    o.passFocusOn();
    auto* holder = dynamic_cast<TmemberHolder*>(o.group());
    del(o);
    if (holder) holder->afterMemberDeleted();
}

}  // namespace

TobjectUi& objectUi() {
    static TobjectUi ui;
    return ui;
}

int32_t T2obj::commandId() const { return signal ? signal->subKind : TSL::noKind; }

// ---- the kind hooks --------------------------------------------------------------------------------

void T2obj::visualPropsCmd() {}

void T2obj::visualPropsKey() {
    if (!signal) return;
    signal->subKind = inActiveCell() ? 481 : 136;
    doCommonCmd();
}

void T2obj::stickyKey() {
    if (!signal) return;
    signal->subKind = inActiveCell() ? 635 : 561;
    doCommonCmd();
}

void T2obj::ownerTreeCommand(T2obj& table, int32_t id) {
    if (id == 640) {
        // Only the list-marker colour of the clipboard, whatever else a paste would take.
        if (!table.readOnly()) table.pasteMarkerColor();
        table.showNoteState();
        return table.clearStatusId(statusCut);
    }
    // The rest are the table's own structured-object commands.
    int32_t treeId = 0;
    if (id == 628) treeId = TosTree::pasteCommandId();
    else if (id == 629) treeId = 131;
    else if (id == 630) treeId = 524;
    else if (id == 631) treeId = 548;
    else if (id == 638) treeId = 134;
    else if (id == 639) treeId = 133;
    else if (id >= 711 && id <= 716) treeId = 685 + (id - 711);
    else if (id >= 850 && id <= 858) treeId = 800 + (id - 850);
    if (treeId == 0 || !table.signal) {
        if (signal) signal->commandFellThrough = true;
        return;
    }
    table.signal->subKind = treeId;
    table.doCommonCmd();
}

// ---- cut, delete, paste and link settings -----------------------------------------------------------

void T2obj::cutCmd() {
    if (!canDelete(true)) return backToIdleDisplay();
    openUndoStep(withArg("Cut %s", typeCaption()));
    passFocusOn();
    cutToClipboard();
}

void T2obj::cutWithSubsCmd() {
    if (!canDelete(true)) return backToIdleDisplay();
    openDeleteStep(withArg("Cut %s", typeCaption()));
    passFocusOn();
    // The status text is taken before the object goes.
    std::u16string text;
    if (quantity && !quantity->textEmpty()) text = quantity->plainText().substr(0, 100);
    TdocWindow* window = view();
    cutPartToClipboard();
    if (!text.empty() && window) window->showStatus(u"Cutting is in clipboard:    " + text, statusCyan, statusCut);
}

void T2obj::deleteObjCmd() { runDeleteCmd(*this, &Tdim::openUndoStep, [](T2obj& o) { o.u_del(); }); }

void T2obj::deleteWithSubsCmd() { runDeleteCmd(*this, &Tdim::openDeleteStep, [](T2obj& o) { o.deleteSelected(); }); }

void T2obj::pasteAtPointerCmd() {
    if (readOnly()) return toIdle();
    TCSystem* cs = foc();
    if (cs) {
        const TcoP at = signal ? signal->world : undefinedPastePoint();
        if (T2obj* pasted = cs->paste(); pasted && isDefinedPoint(at)) pasted->moveToInHolder(at);
    }
    toIdle();
    clearStatusId(statusCut);
}

void T2obj::linkSettingsCmd() {
    if (readOnly()) return backToIdleDisplay();
    setMode(modeLinkSettings);
    dropUnsetLink();
    TobjPart* before = linkPart.get();
    if (!linkPart) newLink();
    std::u16string search;
    bool withSearch = false;
    if (auto* l = dynamic_cast<TlinkPart*>(linkPart.get())) withSearch = l->editSettings(search);
    dropUnsetLink();
    if (linkPart.get() != before) changed();
    backToIdleDisplay();
    if (withSearch && objectUi().openLibraryPicker) objectUi().openLibraryPicker(focView(), search);
}

// ---- new items in a tree ------------------------------------------------------------------------------

T2obj* T2obj::wrapInNewParent() {
    if (inTree()) return nullptr;
    TCSystem* cs = foc();
    if (!cs) return nullptr;
    T2obj* parent = cs->newHolderItem();
    if (!parent) return nullptr;
    const TcoP at{left, top};
    T2obj* ownPanel = panel();
    T2obj* table = cellGrid();
    const int32_t row = cellRow;
    const int32_t col = cellCol;
    withLayersFrozen([&] {
        leaveHolders();
        if (ownPanel)
            parent->putIntoPanel(ownPanel, at);
        else if (table)
            parent->putIntoCell(table, row, col);
        else
            parent->moveToInHolder(at);
        enterTree(parent, -1);
        parent->positionLocked = positionLocked;
        positionLocked = false;
    });
    return parent;
}

T2obj* T2obj::newSiblingItem(bool below) {
    if (!inTree()) wrapInNewParent();
    T2obj* parent = treeParent();
    TCSystem* cs = foc();
    if (!parent || !cs) return nullptr;
    T2obj* item = cs->newItem();
    if (!item) return nullptr;
    item->enterTree(parent, indexInTree() + (below ? 1 : 0));
    if (signal) item->takeFocus(*signal);
    return item;
}

void T2obj::newSiblingItemCmd(bool next) {
    if (readOnly() || !canBeTreeItemHere()) return backToIdleDisplay();
    openStep(next ? "New Next Item" : "New Prior Item");
    toIdle();
    newSiblingItem(next);
}

void T2obj::newParentItemCmd(bool after) {
    TCSystem* cs = foc();
    if (readOnly() || !canBeTreeItemHere() || !cs || !cs->canPaste()) return backToIdleDisplay();
    toIdle();
    if (!inTree()) {
        openStep("New Parent Item");
        wrapInNewParent();
    }
    T2obj* parent = treeParent();
    if (!parent) return;
    const int32_t at = indexInTree() + (after ? 1 : 0);
    std::unique_ptr<Tobjs> pasted = cs->pasteSubObjects();
    for (int32_t i = 0; i < pasted->count(); ++i)
        if (auto* o = dynamic_cast<T2obj*>(pasted->getItem(i))) o->enterTree(parent, at + i);
    T2obj* focus = pasted->count() > 0 ? dynamic_cast<T2obj*>(pasted->getItem(0)) : parent;
    if (focus && signal) focus->takeFocus(*signal);
    clearStatusId(statusCut);
}

// ---- the command table --------------------------------------------------------------------------------

namespace {

// The owner rows: the object goes idle and the table takes the signal.
T2obj* handToOwner(T2obj& obj) {
    T2obj* table = obj.cellGrid();
    if (!table) return nullptr;
    obj.toIdle();
    if (obj.signal) {
        obj.signal->setTarget(table);
        table->signal = obj.signal;
    }
    return table;
}

void ownerCommand(T2obj& obj, int32_t tableId) {
    if (T2obj* table = handToOwner(obj)) {
        table->signal->subKind = tableId;
        table->doCommonCmd();
    }
}

void insertRowsOrColumns(T2obj& obj, int32_t id, const char* caption) {
    T2obj* table = obj.cellGrid();
    auto* commands = dynamic_cast<TtableCommands*>(table);
    TcellBase* c = obj.cell();
    if (!table || !commands || !c || table->readOnly()) return obj.backToIdleDisplay();
    openStep(caption);
    int32_t count = 1;
    if (objectUi().chooseInteger) count = objectUi().chooseInteger(caption, 1, 10, 1);
    if (count >= 1) {
        int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        commands->cellSpan(*c, r1, c1, r2, c2);
        switch (id) {
            case 485: commands->insertRows(r1, count, r1); break;
            case 486: commands->insertRows(r2 + 1, count, r1); break;
            case 487: commands->insertColumns(c1, count, c1); break;
            default: commands->insertColumns(c2 + 1, count, c1); break;
        }
    }
    obj.backToIdleDisplay();
}

void relayerCmd(T2obj& obj, bool front) {
    if (obj.readOnly()) return obj.backToIdleDisplay();
    openStep(front ? "Bring to Front" : "Send to Back");
    if (front)
        obj.relayerAboveHolder();
    else
        obj.relayerToHolder();
    obj.backToIdleDisplay();
}

void dialogCmd(T2obj& obj, int16_t dialogMode, const std::function<void(T2obj&)>& dialog, const char* step,
               bool evenReadOnly) {
    if (obj.readOnly() && !evenReadOnly) return obj.backToIdleDisplay();
    obj.setMode(dialogMode);
    if (step) openStep(kindPath(obj, step));
    if (dialog) dialog(obj);
    obj.backToIdleDisplay();
}

}  // namespace

void T2obj::doCommonCmd() {
    const int32_t id = commandId();
    TobjectUi& ui = objectUi();
    switch (id) {
        case 13:
            newLinkedDoc();
            if (focView()) backToIdleDisplay();
            return;
        case 90: return pasteAtPointerCmd();
        case 127: return cutWithSubsCmd();
        case 128: copyPartToClipboard(0); return backToIdleDisplay();
        case 135: return deleteWithSubsCmd();
        case 136: return visualPropsCmd();
        case 139: return linkSettingsCmd();
        case 140: {
            if (readOnly()) return backToIdleDisplay();
            setMode(modeActions);
            openStep(kindPath(*this, "Actions"));
            if (!actions) createActions();
            if (actions && ui.actionsDialog) ui.actionsDialog(*this, *actions);
            dropEmptyActions();
            return backToIdleDisplay();
        }
        case 141: return dialogCmd(*this, modeIds, ui.idsDialog, nullptr, false);
        case 142: return dialogCmd(*this, modeQuantity, ui.quantityDialog, "Q", false);
        case 143: return relayerCmd(*this, true);
        case 144: return relayerCmd(*this, false);
        case 166: return deleteObjCmd();
        case 169: return cutCmd();
        case 170: copyToClipboard(); return backToIdleDisplay();
        case 392:
            if (auto* l = dynamic_cast<TlinkPart*>(linkPart.get()); l && hasLink()) l->follow(1);
            saveFocIfChanged();
            if (focView()) backToIdleDisplay();
            return;
        case 402: return dialogCmd(*this, modeRestrictions, ui.restrictionsDialog, "Restrictions", true);
        case 468: {
            if (readOnly()) return backToIdleDisplay();
            openStep("Convert Link to TC Link");
            if (hasLink() && quantity) linkToText();
            return backToIdleDisplay();
        }
        case 481:
            if (T2obj* table = handToOwner(*this)) table->visualPropsCmd();
            return;
        case 482: {
            T2obj* table = cellGrid();
            TcellBase* c = cell();
            if (!table || !c || table->readOnly()) return backToIdleDisplay();
            openStep(kindPath(*table, "Cell Properties"));
            if (ui.cellPropertiesDialog) ui.cellPropertiesDialog(*table, *c);
            return backToIdleDisplay();
        }
        case 483:
        case 484: {
            auto* commands = dynamic_cast<TtableCommands*>(cellGrid());
            TcellBase* c = cell();
            if (!commands || !c) return;
            int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            commands->cellSpan(*c, r1, c1, r2, c2);
            if (id == 483)
                commands->selectRows(r1, r2);
            else
                commands->selectColumns(c1, c2);
            return toIdle();
        }
        case 485: return insertRowsOrColumns(*this, id, "Insert Rows above");
        case 486: return insertRowsOrColumns(*this, id, "Insert Rows below");
        case 487: return insertRowsOrColumns(*this, id, "Insert Columns left");
        case 488: return insertRowsOrColumns(*this, id, "Insert Columns right");
        case 489:
        case 490: {
            T2obj* table = cellGrid();
            auto* commands = dynamic_cast<TtableCommands*>(table);
            TcellBase* c = cell();
            if (!commands || !c || table->readOnly()) return backToIdleDisplay();
            openStep(id == 489 ? "Split Cell into two Rows" : "Split Cell into two Columns");
            commands->splitCell(*c, 2, id == 489);
            return backToIdleDisplay();
        }
        case 526:
            if (auto* l = dynamic_cast<TlinkPart*>(linkPart.get()); l && hasLink()) l->follow(2);
            return;
        case 561: {
            if (readOnly()) return backToIdleDisplay();
            setMode(modeSticky);
            openStep(kindPath(*this, "Sticky left side"));
            if (ui.stickyDialog) ui.stickyDialog(*this);
            updateStickies();
            return backToIdleDisplay();
        }
        case 625: return ownerCommand(*this, 127);
        case 626: return ownerCommand(*this, 128);
        case 627: return ownerCommand(*this, 135);
        case 632:
            if (T2obj* table = handToOwner(*this)) table->newSiblingItemCmd(true);
            return;
        case 633: return ownerCommand(*this, 141);
        case 634: return ownerCommand(*this, 402);
        case 635: return ownerCommand(*this, 561);
        case 636: return ownerCommand(*this, 144);
        case 637: return ownerCommand(*this, 143);
        case 445:
        case 658:
            // The text is edited where it stands, not at the pointer: "Edit Text" as plain text,
            // "Edit Equation" in the equation's dialog when the text is one.
            if (!signal || !quantity || readOnly()) return backToIdleDisplay();
            return editQ(*signal, false, id == 445);
        case 668:
        case 672: {
            setMode(modeDKest);
            enterMode174();
            auto* dk = dynamic_cast<TdkestAction*>(attachedDKest());
            // "Attach New DKest" on an object without one makes it first.
            if (!dk && id == 668 && !readOnly() && canHaveDKest() && ui.newDKest)
                if (std::unique_ptr<TdkestAction> made = ui.newDKest(0)) {
                    if (!actions) createActions();
                    if (actions) {
                        dk = made.get();
                        actions->insert(0, made.release());
                        actions->selectedIndex = 0;
                    }
                }
            if (dk) dk->open();
            if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
            return backToIdleDisplay();
        }
        case 670: {
            if (readOnly() || !canPasteDKest()) return backToIdleDisplay();
            std::unique_ptr<Taction> action = Tactions::actionFromClipboard();
            if (!action) return backToIdleDisplay();
            openStep(withArg("Paste %s", "DKest"));
            if (!actions) createActions();
            if (actions) {
                actions->insert(0, action.release());
                actions->selectedIndex = 0;
            }
            if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
            return backToIdleDisplay();
        }
        case 671:
            if (auto* dk = dynamic_cast<TdkestAction*>(attachedDKest())) dk->runKest();
            if (mode != modeDKest) backToIdleDisplay();
            return;
        case 673:
        case 675: {
            Taction* dk = attachedDKest();
            if (readOnly() || !dk) return backToIdleDisplay();
            openStep(withArg(id == 673 ? "Cut %s" : "Delete %s", "DKest"));
            if (id == 673) dk->copyToClipboard();
            actions->removeAction(dk);
            dropEmptyActions();
            if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
            return backToIdleDisplay();
        }
        case 674:
            if (Taction* dk = attachedDKest()) dk->copyToClipboard();
            return backToIdleDisplay();
        case exampleSimpleSum: {
            if (readOnly() || !canHaveDKest() || hasDKest() || !ui.newDKest) return backToIdleDisplay();
            std::unique_ptr<TdkestAction> dk = ui.newDKest(exampleSimpleSum);
            if (!dk) return backToIdleDisplay();
            openStep("New DKest");
            if (!actions) createActions();
            if (!actions) return backToIdleDisplay();
            TdkestAction* added = dk.get();
            actions->insert(0, dk.release());
            actions->selectedIndex = 0;
            enterMode174();
            added->open();
            return backToIdleDisplay();
        }
        default: break;
    }
    // The owner rows of the tree and table commands of a cell's content.
    const bool treeRow = id == 628 || id == 629 || id == 630 || id == 631 || (id >= 638 && id <= 640) ||
        (id >= 711 && id <= 716) || (id >= 720 && id <= 722) || (id >= 850 && id <= 858);
    T2obj* table = treeRow ? handToOwner(*this) : nullptr;
    if (table)
        table->ownerTreeCommand(*table, id);
    else if (signal)
        signal->commandFellThrough = true;
}

}  // namespace trevix
