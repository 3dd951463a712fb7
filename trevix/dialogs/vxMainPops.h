// The object popup menus: for every kind of canvas object the items its menu offers at the moment
// it opens (built from the object's state, never from a table), and the popup-command signal a
// chosen item becomes. Nothing here needs the toolkit; dialogs/ui shows the items.
#pragma once

#include <cstdint>
#include <functional>

namespace trevix {

class T2obj;
class TObject;
class TSL;
class Tbitem;
class TosGrid;
class TosPanel;
class TosTree;
class TvxMenuItem;
class TvxPopModel;
class Tvac;
class TfocDimer;
class TlinkPart;
struct TmenuPlace;

// A popup class: the kind number its commands carry and how a click fills the signal.
struct TmainPopClass {
    const char* name;
    int32_t kind;
    bool keepsTarget;  // the signal's target is left as it is (the mouse frame)
    bool sendsData;  // the item's data value goes into the second sub-kind
    bool restoresPosition;  // the pointer position of the opening is written back
};

namespace mainPops {
extern const TmainPopClass mframe;  // TMFramePop
extern const TmainPopClass linkCatt;  // TLinkCattPop
extern const TmainPopClass bitem;  // TbitPop
extern const TmainPopClass grid;  // TosGridPop
extern const TmainPopClass panel;  // TosPanelPop
extern const TmainPopClass wr;  // TwrPop
extern const TmainPopClass knot;  // TknotPop
extern const TmainPopClass lineKnot;  // TLineKnotPop
extern const TmainPopClass ruler;  // TrulerPop
extern const TmainPopClass geCurve;  // TgeCurvePop
extern const TmainPopClass group;  // TosGroupPop
extern const TmainPopClass vac;  // TvacPop
extern const TmainPopClass focDimer;  // TfocDimerPop
extern const TmainPopClass edDoc;  // TedDocPop
}  // namespace mainPops

// Turns a chosen item into the popup-command signal of its class and dispatches it: the popup's
// object as target (but for the mouse frame), the class's kind, the command as sub-kind (and the
// data value as second sub-kind where the class sends it), source 2, and the pointer position the
// menu was opened at (savedX, savedY) where the class restores it.
void sendPopupCommand(TSL& signal, const TmainPopClass& cls, TObject* object, const TvxMenuItem& item,
                      double savedX, double savedY);

// The menu of a canvas object in the interaction mode it set before asking (89 its menu, and the
// drawing and point modes of shapes and connectors), for a right click of hitKind. Returns the
// class the items belong to, or nullptr when the kind has no menu in that mode (nothing added).
const TmainPopClass* buildObjectMenu(TvxPopModel& menu, T2obj& obj, int16_t mode, int32_t hitKind);

// The menus a table opens: kind 0 its cell-range menu, 1 that of a lone caption cell, 2 its
// object menu; and the opener the tables call (the table, the kind).
void buildTableOpenedMenu(TvxPopModel& menu, T2obj& table, int32_t kind, int32_t hitKind);
// The menu of a table's caption cell (kind 1 of the table's menus).
void buildCaptionCellMenu(TvxPopModel& menu, TosGrid& table);
void setTableMenuOpener(std::function<void(T2obj& table, int32_t kind)> open);

// The menus one by one.
void buildItemMenu(TvxPopModel& menu, Tbitem& item, int32_t hitKind);
void buildTableMenu(TvxPopModel& menu, TosGrid& table, int32_t hitKind);
void buildPanelMenu(TvxPopModel& menu, TosPanel& panel, int32_t hitKind);
void buildConnectorMenu(TvxPopModel& menu, T2obj& wr);
void buildKnotPopMenu(TvxPopModel& menu, T2obj& knot, bool withBecomePort, bool canBecomePort);
void buildRulerPopMenu(TvxPopModel& menu, T2obj& ruler);
void buildCurveMenu(TvxPopModel& menu, T2obj& curve);
void buildGroupMenu(TvxPopModel& menu, T2obj& group);
// The print preview's page entries come first while the window shows it: the preview's page
// count and how many of them are selected (previewPages -1: no preview).
void buildVacMenu(TvxPopModel& menu, Tvac& vac, bool slideDocEdit, int32_t previewPages = -1,
                  int32_t previewSelected = 0);
void buildDimerMenu(TvxPopModel& menu);
// The link run under the pointer in an object's text (link nullptr: none there).
void buildLinkRunMenu(TvxPopModel& menu, const TlinkPart* link, bool editable);
// An item, table or panel in the active cell of table: the owner table's menu.
void buildOwnerTableMenu(TvxPopModel& menu, T2obj& obj, T2obj& table, int32_t hitKind);
// Several sub-objects of a tree, table or panel selected at once.
void buildSelectionMenu(TvxPopModel& menu, TosTree& holder);

// The shared groups (exposed for the tables of the tests).
void addObjectClipboardGroup(TvxPopModel& menu, const TmenuPlace& place, T2obj& obj);
void addLinkNavigationGroup(TvxPopModel& menu, TvxMenuItem* parent, T2obj& obj);
void addOtherPropertiesGroup(TvxPopModel& menu, TvxMenuItem* parent, T2obj& obj);

}  // namespace trevix
