#include "trevix/dialogs/vxMainPops.h"

#include <string>
#include <typeinfo>

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCaptions.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeCurve.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxOsGroup.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

namespace mainPops {
const TmainPopClass mframe{"TMFramePop", 244, true, false, false};
const TmainPopClass linkCatt{"TLinkCattPop", 431, false, false, true};
const TmainPopClass bitem{"TbitPop", 252, false, false, true};
const TmainPopClass grid{"TosGridPop", 258, false, false, true};
const TmainPopClass panel{"TosPanelPop", 260, false, false, true};
const TmainPopClass wr{"TwrPop", 253, false, false, true};
const TmainPopClass knot{"TknotPop", 376, false, false, true};
const TmainPopClass lineKnot{"TLineKnotPop", 463, false, false, true};
const TmainPopClass ruler{"TrulerPop", 511, false, false, true};
const TmainPopClass geCurve{"TgeCurvePop", 259, false, true, true};
const TmainPopClass group{"TosGroupPop", 261, false, false, true};
const TmainPopClass vac{"TvacPop", 262, false, false, true};
const TmainPopClass focDimer{"TfocDimerPop", 598, false, false, true};
const TmainPopClass edDoc{"TedDocPop", 263, false, true, false};
}  // namespace mainPops

namespace {

const TColor popWhite = argbToColor(themeWhite);
const TColor popYellow = argbToColor(themeLightYellow);
const TColor popEditCyan = argbToColor(0xFFC8F3F3);
const TColor popInsertGreen = argbToColor(themeLightGreen);
const TColor popSolverGrey = argbToColor(0xFFDFDFDF);

bool popEditable(const Tdim& obj) { return !obj.readOnly(); }

// A link whose folder can be shown: a gate doc's outside target, or an outside path of its own.
bool popCanShowFolder(const TobjPart* link) {
    auto* l = dynamic_cast<const TnFocLink*>(link);
    return l && l->canShowFolder();
}
bool popCanShowFolder(const T2obj& obj) { return obj.hasLink() && popCanShowFolder(obj.linkPart.get()); }

TvxCB* popClipboard() { return vx ? vx->clipboard.get() : nullptr; }

// The content kind of the program's own clipboard; 0 while another program owns it.
uint8_t popClipContent() {
    TvxCB* cb = popClipboard();
    return cb && cb->isOwner() ? cb->content() : 0;
}

bool popPastable(T2obj& obj) {
    TCSystem* cs = obj.foc();
    return cs && cs->canPaste();
}

TvxMenuItem* popSeparator(TvxPopModel& menu, TvxMenuItem* parent = nullptr) {
    return menu.addSeparator(parent, popWhite);
}

TvxMenuItem* popItem(TvxPopModel& menu, const TmenuPlace& place, const std::string& caption, const char* shortcut,
                     int32_t cmd, bool enabled, TColor back = popWhite) {
    return menu.addItemAt(place, caption, shortcut, cmd, back, enabled);
}

TvxMenuItem* popItem(TvxPopModel& menu, TvxMenuItem* parent, const std::string& caption, const char* shortcut,
                     int32_t cmd, bool enabled, TColor back = popWhite) {
    return menu.addMenuItem(parent, caption, shortcut, cmd, back, enabled);
}

TosTree* popTree(T2obj& obj) { return dynamic_cast<TosTree*>(&obj); }
bool popHasSubs(T2obj& obj) {
    TosTree* t = popTree(obj);
    return t && t->hasSubs();
}

void addVisualProperties(TvxPopModel& menu, const TmenuPlace& place, bool editable) {
    popItem(menu, place, "Visual Properties", "1", cmdVisualProps, editable, popYellow);
}

void addBackFront(TvxPopModel& menu, bool editable, int32_t back = 144, int32_t front = 143) {
    popItem(menu, nullptr, "Send to Back", "", back, editable);
    popItem(menu, nullptr, "Bring to Front", "", front, editable);
}

void addStackingGroup(TvxPopModel& menu, T2obj& obj, int32_t back = 144, int32_t front = 143) {
    if (obj.inTree() || obj.inCell()) return;
    popSeparator(menu);
    addBackFront(menu, popEditable(obj), back, front);
}

bool isKest(const T2obj* obj) { return obj && const_cast<T2obj*>(obj)->u_classid() == classId::kest; }

// The solver entries of a Kest, after a separator: run, settings and plain script by the given
// commands; settings only where the Kest may change.
struct TsolverCommands {
    int32_t run, settings, plainScript;
};
constexpr TsolverCommands kestSolver{187, 676, 666};
constexpr TsolverCommands ownerKestSolver{720, 721, 722};

void addSolverGroup(TvxPopModel& menu, TvxMenuItem* parent, const TsolverCommands& c, bool settingsEnabled = true) {
    popSeparator(menu, parent);
    popItem(menu, parent, "Solver / Run", "", c.run, true, popSolverGrey);
    popItem(menu, parent, "Solver / Settings", "", c.settings, settingsEnabled);
    popItem(menu, parent, "Solver / Plain Script", "", c.plainScript, true);
}

// The commands of "Cut", "Copy" (always offered) and "Delete".
struct TclipCommands {
    int32_t cut, copy, del;
};

void addCutCopyDelete(TvxPopModel& menu, bool editable, const TclipCommands& clip) {
    popItem(menu, nullptr, "Cut", "X", clip.cut, editable);
    popItem(menu, nullptr, "Copy", "C", clip.copy, true);
    popItem(menu, nullptr, "Delete", "Del", clip.del, editable);
}

void addTreeGroup(TvxPopModel& menu, const TmenuPlace& place, T2obj& obj) {
    TosTree* t = popTree(obj);
    if (!t || !t->hasSubs()) return;
    if (t->isExpanded()) popItem(menu, place, "Collapse", "", 134, true);
    // No kind locks expanding yet, so a tree with sub-items always offers it.
    popItem(menu, place, "Expand", "", 133, true);
}

void addTcLinkGroup(TvxPopModel& menu, T2obj& obj, int32_t hitKind, TvxMenuItem* parent = nullptr) {
    if (!popEditable(obj) || hitKind != hitHandleBand || !obj.hasLink()) return;
    popItem(menu, parent, "Convert Link to TC Link", "", cmdConvertToTcLink, true);
    popSeparator(menu, parent);
}

void addDKestGroup(TvxPopModel& menu, TvxMenuItem* parent, T2obj& obj) {
    if (!obj.hasDKest()) return;
    const bool e = popEditable(obj);
    TvxMenuItem* dk = popItem(menu, parent, "DKest", "", 667, true);
    popItem(menu, dk, "Run DKest", "", 671, e);
    popItem(menu, dk, "Edit DKest", "", 672, e);
    popSeparator(menu, dk);
    popItem(menu, dk, withArg("Cut %s", "DKest"), "", 673, e);
    popItem(menu, dk, withArg("Copy %s", "DKest"), "", 674, e);
    popItem(menu, dk, withArg("Delete %s", "DKest"), "", 675, e);
}

const char* const kestTemplateNames[] = {"1 (minimal, dataless)", "2 (minimal row, dataless)", "3 (two columns)",
                                         "4 (three columns)",     "5 (named columns)",         "6 (named sections)"};
const char* const chartKindNames[] = {"Line chart",     "Bar chart",          "Stacked-bar chart",
                                      "Bar-cluster chart", "Pie chart",       "Curve: y(x)",
                                      "Curve: x(t), y(t)", "Curve: r(theta)", "Curve: theta(t), r(t)"};

void addNumberedSubMenu(TvxPopModel& menu, TvxMenuItem* sub, const char* const* names, int32_t count,
                        int32_t firstCmd, bool enabled) {
    for (int32_t i = 0; i < count; ++i) popItem(menu, sub, names[i], "", firstCmd + i, enabled);
}

bool popNextItemAllowed(T2obj& obj) {
    if (!obj.canBeTreeItem()) return false;
    if (obj.hasHolder() && !obj.inTree() && !obj.inPanel() && !obj.inCell()) return false;
    return obj.inTree() || !popHasSubs(obj);
}

void addNewSubItems(TvxPopModel& menu, const TmenuPlace& place, T2obj& obj, bool enabled) {
    if (dynamic_cast<Tbitem*>(&obj)) popItem(menu, place, "Add Columns", "", 643, enabled);
    popItem(menu, place, "New Sub-Item", "Ins", 131, enabled);
    popItem(menu, place, "New Sub-Table", "", 524, enabled);
    TvxMenuItem* kest = popItem(menu, place, "New Sub-Kest", "", 684, enabled);
    addNumberedSubMenu(menu, kest, kestTemplateNames, 6, 685, enabled);
    TvxMenuItem* chart = popItem(menu, place, "New Sub-Chart", "", 799, enabled);
    addNumberedSubMenu(menu, chart, chartKindNames, 9, 800, enabled);
    popItem(menu, place, "New Sub-Panel", "", 548, enabled);
    if (popNextItemAllowed(obj)) popItem(menu, place, "New Next Item", "Ctrl+Enter", 522, enabled);
}

void addInsertNewItems(TvxPopModel& menu, const TmenuPlace& place, bool enabled) {
    popItem(menu, place, withArg("Insert %s", "New Item"), "", 132, enabled);
    popItem(menu, place, withArg("Insert %s", "New Table"), "", 525, enabled);
    TvxMenuItem* kest = popItem(menu, place, withArg("Insert %s", "New Kest"), "", 692, enabled);
    addNumberedSubMenu(menu, kest, kestTemplateNames, 6, 693, enabled);
    TvxMenuItem* chart = popItem(menu, place, withArg("Insert %s", "New Chart"), "", 819, enabled);
    addNumberedSubMenu(menu, chart, chartKindNames, 9, 820, enabled);
    popItem(menu, place, withArg("Insert %s", "New Panel"), "", 549, enabled);
}

// Free image, or image and text shown outside a tree.
bool itemTest(Tbitem& item) {
    return item.layout == 6 || (item.imageShown() && item.textShown() && !item.inTree());
}

void addSubObjectGroup(TvxPopModel& menu, const TmenuPlace& place, T2obj& obj, bool enabled, bool showAdd,
                       int32_t hitKind) {
    TmenuPlace inner = place;
    if (showAdd) inner = {popItem(menu, place, "Add Sub-Object", "", cmdOtherProps, enabled), place.showShortcut};
    const bool e = popEditable(obj);
    const uint8_t content = popClipContent();
    auto* item = dynamic_cast<Tbitem*>(&obj);
    const bool isPanel = dynamic_cast<TosPanel*>(&obj) != nullptr;
    const bool pastable = e && popPastable(obj);
    auto paste129 = [&] { popItem(menu, inner, "Paste", "V", 129, pastable); };
    auto paste90 = [&] { popItem(menu, place, "Paste", "", 90, e); };
    const bool inList = hitKind == 95 || hitKind == 124 || hitKind == 424 || hitKind == hitHandleBand;
    if (item && (content == 21 || content == 22)) {
        popItem(menu, place, withArg("Paste %s", content == 21 ? "xRange" : "yRange"), "V", 410, e);
    } else if (content == 23) {
        if (hitKind != 96) popItem(menu, place, withArg("Paste %s", "Listmarker Color"), "V", 410, e);
    } else if (item && content == 24) {
        if (hitKind == 95) popItem(menu, place, withArg("Paste %s", "Linebreaking-Mode"), "V", 410, e);
    } else if (hitKind == 96) {
        popItem(menu, inner, "Paste", "", 130, pastable);
    } else if (item && hitKind == 120) {
        if (itemTest(*item)) {
            paste90();
            if (showAdd) paste129();
        } else {
            paste129();
        }
    } else if (inList) {
        paste129();
    } else if (isPanel && hitKind == 98) {
        popItem(menu, place, "Paste", "", 641, e);
    } else {
        paste90();
    }
    if (inList || (item && hitKind == 120))
        addNewSubItems(menu, inner, obj, enabled);
    else if (hitKind == 96)
        addInsertNewItems(menu, inner, enabled);
    if (isPanel && hitKind == 98) {
        popItem(menu, place, withArg("Insert %s", "Text-Item"), "", 91, e);
        popItem(menu, place, "Insert...", "", 371, e, popInsertGreen);
        TtextPart* q = obj.u_get_Q();
        if (q && !q->shown) {
            popSeparator(menu);
            TmenuPlace add{popItem(menu, place, "Add Sub-Object", "", cmdOtherProps, enabled), place.showShortcut};
            paste129();
            addNewSubItems(menu, add, obj, enabled);
        }
    }
}

// The object shows a text of one line that is a single equation.
bool popSingleEquation(T2obj& obj) {
    auto* q = dynamic_cast<TvxQ*>(obj.u_get_Q());
    if (!q || !q->shown || !q->richText || q->richText->lineCount() != 1) return false;
    const TQLine* line = q->richText->line(0);
    const Tcatt* run = line && line->charCount() == 1 ? line->runCovering(0) : nullptr;
    return run && run->kind() == 3;
}

void addEquationGroup(TvxPopModel& menu, TvxMenuItem* parent, T2obj& obj) {
    if (!popEditable(obj) || !popSingleEquation(obj)) return;
    popSeparator(menu, parent);
    popItem(menu, parent, "Edit Equation", "Space", 658, true);
    popItem(menu, parent, "Edit Text", "", cmdEditText, true);
}

bool popEquationHit(int32_t hitKind) { return hitKind == 95 || hitKind == 124 || hitKind == hitHandleBand; }

// The tail the item, table and panel menus share: link navigation, properties, DKest, the owner
// cell's items and the stacking order.
// A chart's own properties are its "Plots": its panel's "Visual Properties" say whose they are
// and leave the shortcut to "Plots".
void addObjectTail(TvxPopModel& menu, T2obj& obj, bool withDKest, int32_t hitKind, bool chartPanel = false) {
    const bool e = popEditable(obj);
    popSeparator(menu);
    addLinkNavigationGroup(menu, nullptr, obj);
    if (chartPanel)
        popItem(menu, nullptr, "Panel / Visual Properties", "", cmdVisualProps, e);
    else
        addVisualProperties(menu, {nullptr, true}, e);
    addOtherPropertiesGroup(menu, nullptr, obj);
    if (popEquationHit(hitKind)) addEquationGroup(menu, nullptr, obj);
    if (withDKest) addDKestGroup(menu, nullptr, obj);
}

bool popSticky(T2obj& obj) {
    return dynamic_cast<Tbitem*>(&obj) || dynamic_cast<TosGrid*>(&obj) || dynamic_cast<TosPanel*>(&obj);
}

void addObjectEnd(TvxPopModel& menu, T2obj& obj) {
    if (obj.inCell()) menu.addOwnerCellItems(popEditable(obj));
    addStackingGroup(menu, obj);
}

void addShapeOtherProperties(TvxPopModel& menu, T2obj& obj) {
    const bool e = popEditable(obj);
    TvxMenuItem* other = popItem(menu, nullptr, "Other Properties", "", cmdOtherProps, true);
    popItem(menu, other, "IDs", "i", cmdIds, e);
    popItem(menu, other, "Restrictions", "", cmdRestrictions, e);
    popItem(menu, other, "Link-Settings", "Ctrl+F2", cmdLinkSettings, e);
    if (popCanShowFolder(obj))
        popItem(menu, other, "Show Folder containing Linked Doc", "", cmdShowLinkedDocFolder, true);
}

}  // namespace

namespace {

// The image of an item: going to its doc, and its own sub-menu.
void addItemImageGroup(TvxPopModel& menu, Tbitem& item) {
    if (!item.imageShown() || !item.image) return;
    if (item.canGoToImageDoc()) {
        popSeparator(menu);
        popItem(menu, nullptr, "Go to Image Doc", "", 580, true);
    }
    auto* img = dynamic_cast<TbitImg*>(item.image.get());
    TvxMenuItem* image = popItem(menu, nullptr, "Image", "", 579, true);
    popItem(menu, image, "Properties", "Ctrl+I", 581, true);
    popSeparator(menu, image);
    if (img) popItem(menu, image, "Size = Image Doc Size", "Shift+S", 582, true)->checkMark = img->sizeMode == 2;
    popItem(menu, image, "Size Locked", "", 944, true)->checkMark = img && img->sizeModeLocked();
    popSeparator(menu, image);
    popItem(menu, image, "Inplace Edit", "F8", 599, true);
    popItem(menu, image, "Ungroup (durably)", "", 583, true);
    popSeparator(menu, image);
    if (img && img->slides && img->slides->count() == 1) popItem(menu, image, "Copy Image", "", 923, true);
}

}  // namespace

// ---- shared groups ----------------------------------------------------------------------------

void addObjectClipboardGroup(TvxPopModel& menu, const TmenuPlace& place, T2obj& obj) {
    std::string noun;
    if (popHasSubs(obj))
        noun = obj.inTree() ? "Sub-Tree" : "Tree";
    else if (!dynamic_cast<Tbitem*>(&obj))
        noun = obj.typeCaption();
    const bool e = popEditable(obj);
    popItem(menu, place, withArg("Cut %s", noun), "X", 127, e);
    popItem(menu, place, withArg("Copy %s", noun), "C", 128, true);
    popItem(menu, place, withArg("Delete %s", noun), "Del", 135, e);
}

void addLinkNavigationGroup(TvxPopModel& menu, TvxMenuItem* parent, T2obj& obj) {
    if (obj.hasLink() && obj.isOutsideLink()) popItem(menu, parent, "Go to Gate-Doc", "", cmdGoToGateDoc, true);
    popItem(menu, parent, "Go to Linked Doc", "F2", cmdGoToLinkedDoc, true);
}

void addOtherPropertiesGroup(TvxPopModel& menu, TvxMenuItem* parent, T2obj& obj) {
    const bool e = popEditable(obj);
    TvxMenuItem* other = popItem(menu, parent, "Other Properties", "", cmdOtherProps, true);
    popItem(menu, other, "IDs", "i", cmdIds, e);
    const bool offersQ = dynamic_cast<Tbitem*>(&obj) || (dynamic_cast<Twr*>(&obj) && obj.u_get_Q());
    if (offersQ) popItem(menu, other, "Q", "Q", cmdQ, e);
    popItem(menu, other, "Restrictions", "", cmdRestrictions, e);
    popItem(menu, other, "Link-Settings", "Ctrl+F2", cmdLinkSettings, e);
    if (obj.hasLink()) popItem(menu, other, "Convert Link to TC Link", "", cmdConvertToTcLink, e);
    if (popCanShowFolder(obj))
        popItem(menu, other, "Show Folder containing Linked Doc", "", cmdShowLinkedDocFolder, true);
    if (popSticky(obj) && !obj.inTree() && !obj.inCell()) popItem(menu, other, "Sticky left side", "3", 561, e);
    // Only plain items and tables take an object action.
    const bool takesDKest = typeid(obj) == typeid(Tbitem) || typeid(obj) == typeid(TosGrid);
    if (takesDKest && !obj.hasDKest() && Tactions::clipboardHasAction()) {
        popSeparator(menu, other);
        TvxMenuItem* attach = popItem(menu, other, "Attach DKest", "", 669, e);
        popItem(menu, attach, "New DKest", "", 668, e);
        popItem(menu, attach, "Paste DKest", "", 670, e);
    } else if (takesDKest && !obj.hasDKest()) {
        popSeparator(menu, other);
        popItem(menu, other, "Attach New DKest", "", 668, e);
        if (dynamic_cast<Tbitem*>(&obj) && popHasSubs(obj)) {
            TvxMenuItem* byExample = popItem(menu, other, "Attach DKest by Example", "", 677, e);
            popItem(menu, byExample, "Simple Sum", "", 678, e);
        }
    }
}

// ---- the menus -----------------------------------------------------------------------------------

// The menu of an object in the active cell of a table: the owner table's commands first, then the
// object's own under "Caption Item".
void buildOwnerTableMenu(TvxPopModel& menu, T2obj& obj, T2obj& table, int32_t hitKind) {
    const bool e = popEditable(obj);
    std::string noun = popHasSubs(table) ? (table.inTree() ? "Sub-Tree" : "Tree") : table.typeCaption();
    if (dynamic_cast<TosGrid*>(&obj)) noun = "Owner" + noun;
    popItem(menu, nullptr, withArg("Cut %s", noun), "X", 625, e);
    popItem(menu, nullptr, withArg("Copy %s", noun), "C", 626, true);
    popItem(menu, nullptr, withArg("Delete %s", noun), "Del", 627, e);
    if (isKest(&table)) addSolverGroup(menu, nullptr, ownerKestSolver);
    popSeparator(menu);
    if (hitsItemPart(hitKind)) {
        if (popClipContent() == 23) popItem(menu, nullptr, withArg("Paste %s", "Listmarker Color"), "V", 640, e);
        TvxMenuItem* add = popItem(menu, nullptr, "Add Sub-Object", "", 624, true);
        popItem(menu, add, "Paste", "V", 628, e && popPastable(table));
        popItem(menu, add, "New Sub-Item", "Ins", 629, e);
        popItem(menu, add, "New Sub-Table", "", 630, e);
        addNumberedSubMenu(menu, popItem(menu, add, "New Sub-Kest", "", 710, e), kestTemplateNames, 6, 711, e);
        addNumberedSubMenu(menu, popItem(menu, add, "New Sub-Chart", "", 849, e), chartKindNames, 9, 850, e);
        popItem(menu, add, "New Sub-Panel", "", 631, e);
        if (popNextItemAllowed(table)) popItem(menu, add, "New Next Item", "Ctrl+Enter", 632, e);
    } else if (hitKind == 96) {
        addSubObjectGroup(menu, {nullptr, true}, obj, e, false, 96);
    }
    if (TosTree* t = popTree(table); t && t->hasSubs()) {
        if (t->isExpanded()) popItem(menu, nullptr, "Collapse", "", 638, true);
        popItem(menu, nullptr, "Expand", "", 639, true);
    }
    popSeparator(menu);
    popItem(menu, nullptr, "Visual Properties", "1", 481, e, popYellow);
    TvxMenuItem* other = popItem(menu, nullptr, "Other Properties", "", 624, true);
    popItem(menu, other, "IDs", "i", 633, e);
    popItem(menu, other, "Restrictions", "", 634, e);
    if (popSticky(table) && !table.inTree() && !table.inCell()) popItem(menu, other, "Sticky left side", "3", 635, e);
    popSeparator(menu);
    TvxMenuItem* cell = popItem(menu, nullptr, "Caption Cell", "", cmdOtherProps, true);
    popItem(menu, cell, "Cell Properties", "", cmdOwnerCellProps, e);
    popSeparator(menu, cell);
    menu.addTableCellOps(cell, e);
    // The object's own items, without shortcut texts but where a group sets its own.
    TvxMenuItem* own = popItem(menu, nullptr, "Caption Item", "", cmdOtherProps, true);
    const TmenuPlace inside{own, false};
    addTcLinkGroup(menu, obj, hitKind, own);
    addObjectClipboardGroup(menu, inside, obj);
    if (isKest(&obj)) {
        addSolverGroup(menu, own, kestSolver, e);
    } else if (obj.u_classid() == classId::chart) {
        popSeparator(menu, own);
        popItem(menu, own, "Plots", "", 780, true, popYellow);
    }
    popSeparator(menu, own);
    addSubObjectGroup(menu, inside, obj, e, true, hitKind);
    addTreeGroup(menu, inside, obj);
    popSeparator(menu, own);
    addLinkNavigationGroup(menu, own, obj);
    addVisualProperties(menu, inside, e);
    addOtherPropertiesGroup(menu, own, obj);
    if (popEquationHit(hitKind)) addEquationGroup(menu, own, obj);
    if (!table.inTree() && !table.inCell()) {
        popSeparator(menu);
        addBackFront(menu, e, 636, 637);
    }
}

void buildItemMenu(TvxPopModel& menu, Tbitem& item, int32_t hitKind) {
    const bool e = popEditable(item);
    addTcLinkGroup(menu, item, hitKind);
    addObjectClipboardGroup(menu, {nullptr, true}, item);
    popSeparator(menu);
    const bool showAdd = item.imageShown() || item.layout == 6 || (item.inCell() && !item.isExpanded());
    addSubObjectGroup(menu, {nullptr, true}, item, e, showAdd, hitKind);
    if (item.inCell() && item.effectiveLayout() == 0 && item.subCount() == 1 &&
        (dynamic_cast<Tbitem*>(item.sub(0)) || dynamic_cast<TosGrid*>(item.sub(0))))
        popItem(menu, nullptr, "Remove Placeholder-Item", "", 523, e);
    addTreeGroup(menu, {nullptr, true}, item);
    // An item in a Kest's cell reaches the Kest's solver through its table, also while its cell
    // is not the one being edited.
    if (item.inCell() && isKest(item.cellGrid())) {
        TvxMenuItem* solver = popItem(menu, nullptr, "Solver", "", 0, true, popSolverGrey);
        popItem(menu, solver, "Run", "", ownerKestSolver.run, true, popSolverGrey);
        popItem(menu, solver, "Plain Script", "", ownerKestSolver.plainScript, true, popSolverGrey);
        popItem(menu, solver, "Settings", "", ownerKestSolver.settings, e, popSolverGrey);
    }
    addItemImageGroup(menu, item);
    addObjectTail(menu, item, true, hitKind);
    addObjectEnd(menu, item);
}

void buildTableMenu(TvxPopModel& menu, TosGrid& table, int32_t hitKind) {
    const bool e = popEditable(table);
    addTcLinkGroup(menu, table, hitKind);
    addObjectClipboardGroup(menu, {nullptr, true}, table);
    if (isKest(&table)) addSolverGroup(menu, nullptr, kestSolver);
    popSeparator(menu);
    addSubObjectGroup(menu, {nullptr, true}, table, e, hitKind == 124 || hitKind == hitHandleBand, hitKind);
    addTreeGroup(menu, {nullptr, true}, table);
    addObjectTail(menu, table, true, hitKind);
    if (table.rowCount() == 0) popItem(menu, nullptr, withArg("Insert %s", "Cells"), "", 189, e);
    addObjectEnd(menu, table);
}

void buildPanelMenu(TvxPopModel& menu, TosPanel& panel, int32_t hitKind) {
    const bool e = popEditable(panel);
    // A chart is a panel whose plots have their own editor.
    const bool chart = panel.u_classid() == classId::chart;
    addTcLinkGroup(menu, panel, hitKind);
    addObjectClipboardGroup(menu, {nullptr, true}, panel);
    if (chart) {
        popSeparator(menu);
        popItem(menu, nullptr, "Plots", "1", 780, true, popYellow);
    }
    popSeparator(menu);
    addSubObjectGroup(menu, {nullptr, true}, panel, e, hitKind == 124 || hitKind == hitHandleBand, hitKind);
    addTreeGroup(menu, {nullptr, true}, panel);
    addObjectTail(menu, panel, false, hitKind, chart);
    addObjectEnd(menu, panel);
}

namespace {

// The head of a shape's menu: the clipboard commands, "Paste" where asked, link navigation and
// the properties.
void addShapeHead(TvxPopModel& menu, T2obj& shape, bool editable, const TclipCommands& clip, bool withPaste) {
    addCutCopyDelete(menu, editable, clip);
    popSeparator(menu);
    if (withPaste) {
        popItem(menu, nullptr, "Paste", "", 90, editable);
        popSeparator(menu);
    }
    addLinkNavigationGroup(menu, nullptr, shape);
    addVisualProperties(menu, {nullptr, true}, editable);
    addShapeOtherProperties(menu, shape);
    popSeparator(menu);
}

}  // namespace

void buildConnectorMenu(TvxPopModel& menu, T2obj& wr) {
    const bool e = popEditable(wr);
    addCutCopyDelete(menu, e, {169, 170, 166});
    popSeparator(menu);
    addLinkNavigationGroup(menu, nullptr, wr);
    addVisualProperties(menu, {nullptr, true}, e);
    TvxMenuItem* other = popItem(menu, nullptr, "Other Properties", "", cmdOtherProps, true);
    popItem(menu, other, "IDs", "i", cmdIds, e);
    if (wr.u_get_Q()) popItem(menu, other, "Q", "Q", cmdQ, e);
    popItem(menu, other, "Restrictions", "", cmdRestrictions, e);
    popItem(menu, other, "Link-Settings", "Ctrl+F2", cmdLinkSettings, e);
    if (popCanShowFolder(wr))
        popItem(menu, other, "Show Folder containing Linked Doc", "", cmdShowLinkedDocFolder, true);
    addEquationGroup(menu, nullptr, wr);
    popSeparator(menu);
    addBackFront(menu, e);
}

void buildKnotPopMenu(TvxPopModel& menu, T2obj& knot, bool withBecomePort, bool canBecomePort) {
    const bool e = popEditable(knot);
    addShapeHead(menu, knot, e, {127, 128, 135}, false);
    if (withBecomePort) {
        popItem(menu, nullptr, "Become port of underlying image", "", 375, e && canBecomePort);
        popSeparator(menu);
    }
    addBackFront(menu, e);
}

void buildRulerPopMenu(TvxPopModel& menu, T2obj& ruler) {
    const bool e = popEditable(ruler);
    addCutCopyDelete(menu, e, {169, 170, 166});
    popSeparator(menu);
    addVisualProperties(menu, {nullptr, true}, e);
    TvxMenuItem* other = popItem(menu, nullptr, "Other Properties", "", cmdOtherProps, true);
    popItem(menu, other, "IDs", "i", cmdIds, e);
    popItem(menu, other, "Restrictions", "", cmdRestrictions, e);
    popSeparator(menu);
    addBackFront(menu, e);
}

void buildCurveMenu(TvxPopModel& menu, T2obj& obj) {
    auto& curve = static_cast<TgeCurve&>(obj);
    const bool e = popEditable(curve);
    addShapeHead(menu, curve, e, {169, 170, 166}, true);
    if (curve.hasVisibleFill() || curve.closed || curve.inFillGroup()) {
        TvxMenuItem* insert = popItem(menu, nullptr, withArg("Insert %s", "Fragment"), "", 354, true);
        TCSystem* cs = curve.foc();
        popItem(menu, insert, "Paste", "", 439, e && cs && cs->canPasteFragment());
        const std::pair<const char*, int32_t> kinds[] = {{"Free-Form", 355}, {"Rectangle", 383}, {"Circle", 382},
                                                         {"Ellipse", 356},   {"Arc", 394},       {"Star", 901}};
        for (const auto& [caption, cmd] : kinds) popItem(menu, insert, caption, "", cmd, e);
        if (curve.inFillGroup()) {
            popItem(menu, nullptr, "Toggle Hole-Solid", "", 221, e);
            popItem(menu, nullptr, "End Fragment-edit", "", 222, e, popEditCyan);
        }
        popSeparator(menu);
    }
    if (!curve.closed && curve.hasPointCommands()) {
        popItem(menu, nullptr, "Close Curve", "", 559, e);
        popSeparator(menu);
    }
    addBackFront(menu, e);
}

void buildGroupMenu(TvxPopModel& menu, T2obj& group) {
    const bool e = popEditable(group);
    addShapeHead(menu, group, e, {127, 128, 135}, true);
    const bool fill = dynamic_cast<TgeFillGroup*>(&group) != nullptr;
    popItem(menu, nullptr, fill ? "Start Fragment-Edit" : "Start Inside-Edit", "", 232, e, popEditCyan);
    if (group.inGroup()) popItem(menu, nullptr, "End Inside-Edit", "", 222, e, popEditCyan);
    popSeparator(menu);
    addBackFront(menu, e);
}

void buildVacMenu(TvxPopModel& menu, Tvac& vac, bool slideDocEdit, int32_t previewPages, int32_t previewSelected) {
    const bool e = popEditable(vac);
    if (previewPages >= 0) {
        popItem(menu, nullptr, "Print Preview: Set page-cursor", "", 575, true);
        popItem(menu, nullptr, "Print Preview: Select all pages", "", 576, previewSelected < previewPages);
        popItem(menu, nullptr, "Print Preview: Unselect all pages", "", 577, previewSelected > 0);
        popSeparator(menu);
    }
    popItem(menu, nullptr, "Paste", "", 90, e);
    popItem(menu, nullptr, withArg("Insert %s", "Text-Item"), "", 91, e);
    popItem(menu, nullptr, withArg("Insert %s", "Placeholder-Item"), "", 327, e);
    popItem(menu, nullptr, "Insert ...", "", 371, e, popInsertGreen);
    popSeparator(menu);
    popItem(menu, nullptr, "Document", "", 601, e);
    if (slideDocEdit) {
        popSeparator(menu);
        popItem(menu, nullptr, "End Inplace-Edit", "Shift+F8", 600, true);
    }
}

void buildLinkRunMenu(TvxPopModel& menu, const TlinkPart* link, bool editable) {
    const bool outside = link && link->kindGroup() == 2;
    if (outside) popItem(menu, nullptr, "Go to Gate-Doc", "", cmdGoToGateDoc, true);
    popItem(menu, nullptr, "Go to Linked Doc", "F2", cmdGoToLinkedDoc, link != nullptr);
    popItem(menu, nullptr, "Link-Settings", "", cmdLinkSettings, link && editable);
    if (popCanShowFolder(link))
        popItem(menu, nullptr, "Show Folder containing Linked Doc", "", cmdShowLinkedDocFolder, true);
    popSeparator(menu);
    popItem(menu, nullptr, "Copy Link", "C", 170, true);
    popSeparator(menu);
    popItem(menu, nullptr, "Edit Text", "Space", cmdEditText, true);
    // Without children: the object answers it with the context-menu key.
    popItem(menu, nullptr, "Other ...", "", cmdOtherProps, true);
}

void buildDimerMenu(TvxPopModel& menu) { popItem(menu, nullptr, "End Inplace-Edit", "Shift+F8", 600, true); }

void buildSelectionMenu(TvxPopModel& menu, TosTree& holder) {
    const std::vector<T2obj*> selected = holder.selectedSubs();
    const bool any = !selected.empty();
    bool removable = any && popEditable(holder);
    for (T2obj* o : selected) removable = removable && !o->readOnly();
    popItem(menu, nullptr, withArg("Cut %s", "Objects"), "X", 539, removable);
    popItem(menu, nullptr, withArg("Copy %s", "Objects"), "C", 540, any);
    popItem(menu, nullptr, withArg("Delete %s", "Objects"), "Del", 541, removable);
    const uint8_t content = popClipContent();
    if (content == 23 || content == 24) {
        popSeparator(menu);
        popItem(menu, nullptr, withArg("Paste %s", content == 23 ? "Listmarker Color" : "Linebreaking-Mode"), "V",
                655, removable);
    }
}

namespace {

// The menu class of an item, a table or a panel; null for every other object.
const TmainPopClass* treeMenuClass(T2obj& obj) {
    if (dynamic_cast<Tbitem*>(&obj)) return &mainPops::bitem;
    if (dynamic_cast<TosGrid*>(&obj)) return &mainPops::grid;
    if (dynamic_cast<TosPanel*>(&obj)) return &mainPops::panel;
    return nullptr;
}

}  // namespace

const TmainPopClass* buildObjectMenu(TvxPopModel& menu, T2obj& obj, int16_t mode, int32_t hitKind) {
    if (mode == modeTextLinkPopup) {
        // A link run of the object's text, whatever the kind.
        TlinkPart* link = obj.qVisible() ? obj.quantity->linkRunLink(obj.linkRunLine, obj.linkRunIndex) : nullptr;
        buildLinkRunMenu(menu, link, !obj.readOnly());
        return &mainPops::linkCatt;
    }
    if (auto* wr = dynamic_cast<Twr*>(&obj)) {
        if (mode == Twr::modeDrawMenu) {
            wr->buildDrawMenu(menu);
            return &mainPops::wr;
        }
        buildConnectorMenu(menu, obj);
        return &mainPops::wr;
    }
    if (auto* curve = dynamic_cast<TgeCurve*>(&obj)) {
        auto* free = dynamic_cast<TgeFreeCurve*>(curve);
        if (free && mode == 501) {
            free->buildPointMenu(menu, popClipContent());
            return &mainPops::geCurve;
        }
        if (free && mode == 208) {
            free->buildDrawingMenu(menu);
            return &mainPops::geCurve;
        }
        buildCurveMenu(menu, obj);
        return &mainPops::geCurve;
    }
    if (auto* knot = dynamic_cast<Tknot*>(&obj)) {
        buildKnotPopMenu(menu, obj, true, knot->canBecomePort());
        return &mainPops::knot;
    }
    if (dynamic_cast<TLineKnot*>(&obj)) {
        buildKnotPopMenu(menu, obj, false, false);
        return &mainPops::lineKnot;
    }
    if (dynamic_cast<Truler*>(&obj)) {
        buildRulerPopMenu(menu, obj);
        return &mainPops::ruler;
    }
    if (dynamic_cast<TosGroup*>(&obj)) {
        buildGroupMenu(menu, obj);
        return &mainPops::group;
    }
    const TmainPopClass* treeClass = treeMenuClass(obj);
    if (!treeClass) return nullptr;
    if (obj.inActiveCell())
        if (T2obj* table = obj.cellGrid()) {
            buildOwnerTableMenu(menu, obj, *table, hitKind);
            return treeClass;
        }
    auto& tree = static_cast<TosTree&>(obj);
    if (tree.selectedSubs().size() > 1)
        buildSelectionMenu(menu, tree);
    else if (auto* item = dynamic_cast<Tbitem*>(&obj))
        buildItemMenu(menu, *item, hitKind);
    else if (auto* table = dynamic_cast<TosGrid*>(&obj))
        buildTableMenu(menu, *table, hitKind);
    else
        buildPanelMenu(menu, static_cast<TosPanel&>(obj), hitKind);
    return treeClass;
}

// The menu of a table's caption cell: the cell stands for the table, so the table's own commands
// come first and the cell's under "Caption Cell".
void buildCaptionCellMenu(TvxPopModel& menu, TosGrid& table) {
    const bool e = popEditable(table);
    addObjectClipboardGroup(menu, {nullptr, true}, table);
    if (isKest(&table)) addSolverGroup(menu, nullptr, kestSolver);
    popSeparator(menu);
    addSubObjectGroup(menu, {nullptr, false}, table, e, true, 124);
    addTreeGroup(menu, {nullptr, true}, table);
    popSeparator(menu);
    addVisualProperties(menu, {nullptr, true}, e);
    TvxMenuItem* other = popItem(menu, nullptr, "Other Properties", "", cmdOtherProps, true);
    popItem(menu, other, "IDs", "", cmdIds, e);
    popItem(menu, other, "Restrictions", "", cmdRestrictions, e);
    if (!table.inTree() && !table.inCell()) popItem(menu, other, "Sticky left side", "3", 561, e);
    popSeparator(menu);
    table.buildCellMenu(menu, true);
    addStackingGroup(menu, table);
}

void buildTableOpenedMenu(TvxPopModel& menu, T2obj& obj, int32_t kind, int32_t hitKind) {
    auto& table = static_cast<TosGrid&>(obj);
    if (kind == 2)
        buildObjectMenu(menu, table, table.mode, hitKind);
    else if (kind == 1)
        buildCaptionCellMenu(menu, table);
    else
        table.buildCellMenu(menu, false);
}

void setTableMenuOpener(std::function<void(T2obj& table, int32_t kind)> open) {
    if (!open) {
        TosGrid::popupOpener() = nullptr;
        return;
    }
    TosGrid::popupOpener() = [open = std::move(open)](TosGrid& table, int32_t kind) { open(table, kind); };
}

// ---- click to command -------------------------------------------------------------------------

void sendPopupCommand(TSL& signal, const TmainPopClass& cls, TObject* object, const TvxMenuItem& item,
                      double savedX, double savedY) {
    if (!cls.keepsTarget) signal.setTarget(object);
    signal.kind = cls.kind;
    signal.subKind = item.tag;
    if (cls.sendsData) signal.auxKind = item.data;
    signal.byteParam = popupCommandSource;
    // The menu's click is no pointer or key event of its own.
    signal.pointerAction = TSL::paNone;
    signal.keyEvent = 0;
    if (cls.restoresPosition) signal.setPoint(savedX, savedY);
    signal.commandFellThrough = false;
    signal.send();
}

}  // namespace trevix
