// T2obj: the base of every object placed in a doc (items, shapes, connectors, tables, panels,
// groups, charts, Kest tables), and the object stream in which every kind writes itself.
//
// An object is built of parts: the id record, the placement (holders, tree spacings, sticky
// neighbours, connections and ports), the link, the note, the actions, the box (with the layer
// index, the locks and the transform), the own data (effect, quantity text, list marker, symbol,
// tick) and the view state. The placement, connections, box, own-data and view-state parts have
// virtual init, done, read, write and copy operations, so that a kind extends one part without
// touching the others; a kind writes its own fields at the end of the part it extends.
//
// The object stream: class id, 16 header bytes whose bits tell which optional parts follow, the
// id record, then the parts in a fixed order. It is the same in the doc file and on the object
// clipboard.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxDim.h"

namespace trevix {

class TadConns;
class TadConn;
class TbgzEffect;
class Tactions;
class TLcsOps;
class T2atOp;
class T2AT;
class TobjPart;
class TtextPart;
class TboxPart;
class TcellBase;
class TmarkerPart;
class TcDoc;
class TwConns;
class TwConn;
class TwPorts;
class TwPort;
class TwConnInfo;
class TresultPs;
class TPs;
class TrectDimers;
class TStringList;
class TusedFiles;
class TobjNote;
class Taction;
class TfillStyle;
class Tobjs;
struct TcaretInfo;
class TsymbolPart;
class TcartCs;

// The points of an object that others snap onto while they are dragged near it.
struct TsnapAnchors {
    // 0 none, 1 the points, 2 to 4 the box corners and centre lines.
    uint8_t form = 0;
    TcoPointArray points;
    // How near a dragged point must come to snap.
    double distance = 0;
};

// Header bits of the object stream.
namespace hdr {
inline constexpr int name = 0;
inline constexpr int textId = 1;
inline constexpr int connections = 2;
inline constexpr int link = 3;
inline constexpr int note = 4;
inline constexpr int actions = 5;
inline constexpr int quantity = 6;
inline constexpr int tick = 7;
inline constexpr int symbol = 8;
inline constexpr int marker = 9;
inline constexpr int positionLocked = 10;
inline constexpr int noPanel = 11;
inline constexpr int ports = 12;
inline constexpr int freeAspect = 13;
inline constexpr int transform = 15;
inline constexpr int deleteProtected = 16;
inline constexpr int treeSpacing = 17;
inline constexpr int markerFlag = 18;
inline constexpr int stickies = 19;
inline constexpr int sizeLocked = 20;
inline constexpr int effect = 21;
}  // namespace hdr

// Modes that the layers and containers give objects.
inline constexpr int16_t modeMouseFrame = 86;
// Moving after a press; a group keeps its member while it is in this mode.
inline constexpr int16_t modeMoving = 93;
// Editing the quantity text: a transform does not count meanwhile.
inline constexpr int16_t modeEditingQ = 94;
// The object's symbol and tick: pressed, then selected.
inline constexpr int16_t modeSymbolPressed = 103;
inline constexpr int16_t modeSymbolSelected = 104;
inline constexpr int16_t modeTickPressed = 300;
inline constexpr int16_t modeTickSelected = 301;
// The object's list marker: pressed, then selected.
inline constexpr int16_t modeMarkerPressed = 421;
inline constexpr int16_t modeMarkerSelected = 422;
// Modes of the image and in-place editing of items, of an open group and of a running action.
inline constexpr int16_t modeImageResize = 113;
inline constexpr int16_t modeDKest = 174;
inline constexpr int16_t modeGroupOpen = 230;
inline constexpr int16_t modeInPlaceEdit = 595;
// Hit codes of an item's picture and of the link handle band.
inline constexpr int32_t hitImage = 120;
inline constexpr int32_t hitHandleBand = 520;
// Whether a hit code lands on a part of an item: its text (95), picture, body or caption (124),
// tick (236) or handle band.
constexpr bool hitsItemPart(int32_t code) {
    return code == 95 || code == hitImage || code == 124 || code == 236 || code == hitHandleBand;
}
// The hit code of a signal that is not handed on to the object it hit.
inline constexpr int32_t hitNoDispatch = 307;
// Status texts of the link count and of a locked position or size.
inline constexpr int32_t statusIdLinks = 554;
inline constexpr int32_t statusPositionLocked = 573;
inline constexpr int32_t statusSizeLocked = 574;
// The highlight marks of a selected symbol, tick and list marker.
inline constexpr uint8_t markSymbol = 3;
inline constexpr uint8_t markTick = 28;
inline constexpr uint8_t markMarker = 32;

class T2obj;

// The selection of sub-items of a structured object: the first, the last and the anchor index
// of the selected range.
struct TselSubsInfo {
    int32_t first = -1;
    int32_t last = -1;
    int32_t anchor = -1;
    uint8_t flags = 1;
    int32_t useCount = 2;
};

// The spacing defaults that a tree hands its sub-items while it lays them out.
struct TsubLayoutRecord {
    bool placeholder = false;  // the tree is a placeholder: its first sub-item gets 0.6 mm
    double gapUnit = 90;  // the spacing of a sub-item whose byte is 0
    int32_t index = 0;
    T2obj* previous = nullptr;
    T2obj* last = nullptr;
};

// Two objects as siblings of one tree; an object in the table's current cell stands for its
// table.
struct TsiblingPair {
    bool siblings = false;
    T2obj* parent = nullptr;
    T2obj* first = nullptr;
    T2obj* second = nullptr;
};

// The probe of a side line: which side (0 left, 1 top, 2 right, 3 bottom), where its line lies,
// and the points found on it (at most 10).
struct TsideRecord {
    uint8_t side = 0;
    double coordinate = 0;
    int32_t count = 0;
    TcoP points[10];
};

// The tolerances of aligning to another object while moving, in doc units: horizontal,
// vertical and centre.
struct TsnapTolerance {
    double horizontal = 0;
    double vertical = 0;
    double centre = 0;
};

// The clipboard and the doc history see an object as a model item: its stream form and its
// clipboard rendering.
class T2obj : public T2dim, public TvxModelItem {
public:
    // The virtual constructor's work: every part initialised, the object idle.
    T2obj();
    // Ends the parts; leaving holders and unlinking are u_del's work.
    ~T2obj() override;
    T2obj(const T2obj&) = delete;
    T2obj& operator=(const T2obj&) = delete;

    // ---- operations of Tdim and T2dim that T2obj overrides, in their order
    std::string typeCaption() const override;
    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void u_del() override;
    void u_go_into_pastedMode() override;
    void u_go_into_localCBmode() override;
    void u_pstConns1_getNewLids(TCList& sourceLids) override;
    void u_contConns1_del() override;
    void u_incos_setContConns() override;
    void u_export_to_globalCB(uint32_t format) override;
    void u_draw(TvxCanvas& canvas) override;
    void u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) override;
    void toIdle() override;
    void saveViewState(TvxViewCfg& state) override;
    // The object takes the focus again as the saved view state says; kinds that save a detail
    // of their own bring it back. True when the object took the focus.
    virtual bool restoreViewState(TSL& signal, const TvxViewCfg& record);
    void initMode() override;
    Tobjid* u_get_id() override;
    TCSystem* foc() const override;
    int32_t u_Lid() override;
    void u_set_CSystem(TCSystem* cs, int32_t lid) override;
    Tfocus* u_nextCFoc() override;
    std::string u_nextCFocWid() override;
    std::u16string u_name() override;
    void u_set_name(const std::u16string& name) override;
    std::string u_wid() override;
    void u_set_wid(const std::string& wid) override;
    void u_set_widGVisible(bool visible) override;
    TobjPart* link() const override;
    bool hasLink() const override;
    void searchLinks(TObject& search) override;
    Tactions* u_get_actions() override;
    TtextPart* u_get_Q() override;
    int32_t linkRefusal() override;
    void u_note_hide() override;
    // The embedded docs and image leaves of the object, for the doc history.
    void addObjectFiles(std::vector<std::string>& names) const override;
    // A link to the doc the object's link points to, for the N-lines its copy is pasted into.
    void addDocLinks(TNLinks& links) const override;
    void moveBy(double dx, double dy) override;
    double clampX(double x) override;
    double clampY(double y) override;
    void initBox() override;
    void doneBox() override;
    void readBox(TvxFile& f) override;
    void writeBox(TvxFile& f) override;
    void copyBox(const T2dim& other) override;
    bool acceptsHit() override;
    bool hitTest(TSL& signal) override;
    void snapshotMarks() override;
    std::bitset<256> markSet() const override;
    void includeMark(uint8_t mark) override;
    void excludeMark(uint8_t mark) override;
    void includeMarkOn(uint8_t mark) override;
    void excludeMarkOn(uint8_t mark) override;

    // ---- operations that T2obj introduces, in slot order
    // Called last by u_read.
    virtual void afterRead();
    // Every part of this object into other, an object of the same kind: the id record, the
    // placement, the link, note and actions, the box, the own data and the view state.
    virtual void copyTo(T2obj& other);
    // A new object of kind T with this object's parts copied into it: the u_createCopy of most
    // kinds.
    template <class T>
    std::unique_ptr<Tdim> copyAs() {
        auto copy = std::make_unique<T>();
        copyTo(*copy);
        return copy;
    }
    // Removes what is selected of the object; here the object itself with its dependants.
    virtual void deleteSelected();
    // Rebuilds the header from the object's state; kinds set their own bits after this body.
    virtual void prepareHeader();
    // Whether the object's outline meets the record's side line; curves, arcs, connectors and
    // knots test their outlines with sideHits.
    virtual bool hitsSide(TsideRecord& side);

    // ---- holders: panels, groups, table cells and trees
    // The mouse frame that has the object in its selection.
    virtual void setOwnerRef(TObject* frame);
    // Without deep: other is the object's panel. With deep: other is any holder up the chain
    // (panel, tree parent, table).
    virtual bool isInside(T2obj* other, bool deep);
    virtual void joinPanel(T2obj* panel);
    virtual void setPanelLid(T2obj* panel);
    // Refuses the object's own panel, an object in a group and one that may not be in a panel.
    virtual bool canJoinPanel(T2obj* panel);
    virtual void copyPanelLid(T2obj& other);
    virtual void joinGroup(T2obj* group);
    virtual void setGroupLid(T2obj* group);
    virtual void copyGroupLid(T2obj& other);
    // Kinds that may fill a table cell answer true.
    virtual bool canBeCellContent() const;
    virtual bool canJoinCell(T2obj* table, TcellBase* cell);
    virtual void copyCellRef(T2obj& other);
    virtual void leaveCell();
    // The next object in tree order: the next sibling, else the next sibling of the nearest
    // ancestor that has one.
    virtual T2obj* itemBelow();
    // Leaves every holder and becomes the sub-item of tree right after `after` (first when
    // after is nil), with the layers updated once.
    virtual void joinTree(T2obj* tree, T2obj* after);
    virtual void enterTree(T2obj* tree, int32_t index);
    virtual void attachToTree(T2obj* tree, int32_t index);
    virtual void setTreeParentLid(T2obj* tree);
    // The list marker's width after it is measured again; 0 without a marker.
    virtual double markerWidth();
    // The spacing above and below the object as a sub-item, in doc units.
    virtual double spaceBefore(const TsubLayoutRecord& defaults);
    virtual bool hasDefaultSpaceAfter();
    virtual double spaceAfter(const TsubLayoutRecord& defaults);
    // Whether the object can be a sub-item of a tree (kinds that can are items and tables).
    virtual bool canBeTreeItem() const;
    virtual bool canJoinTree(T2obj* tree, T2obj* after);
    // Where sub-items start below the object: its top minus 200.
    virtual double subsTop();
    virtual void copyTreeRef(T2obj& other);
    virtual void leaveTree();
    // Sets the collect mark of the objects that go with this one; kinds with sub-objects
    // override it.
    virtual void markDependants(int32_t mode);
    // The last object, in layer order, of the object with its dependants.
    virtual T2obj* lastOfDependants();
    // The table of its cell, else its group, else its tree parent, else its panel; nil for a
    // free object.
    virtual T2obj* holder();

    virtual void initConnections();
    virtual void readConnections(TvxFile& f);
    virtual void writeConnections(TvxFile& f);
    virtual void copyConnections(T2obj& other);
    // Leaves the panel, the tree, the group and the cell, in this order.
    virtual void leaveHolders();
    // The holder when it is an item, a group, a panel or a table; else nil.
    virtual T2obj* structHolder();
    virtual void initPlacement();
    virtual void donePlacement();
    virtual void readPlacement(TvxFile& f);
    virtual void writePlacement(TvxFile& f);
    virtual void copyPlacement(T2obj& other);
    // Detaches the object from everything that refers to it: the mouse frame, its holders
    // (without relayout), its connectors and its sticky neighbours.
    virtual void unlinkAll();
    // Kinds with timed and event actions create their list; the base has none.
    virtual void createActions();
    virtual void freeActions();

    // ---- transform, moving, snapping and layer order
    // Curves, and items without sub-items in no tree and no cell, can be transformed.
    virtual bool canTransform();
    // A transform that holds operations, of a kind that allows it; with notWhileEditing, not
    // while the quantity text is edited.
    virtual bool hasTransform(bool notWhileEditing);
    // The point the centred operations turn about: the centre of the box.
    virtual TcoP boundsTo();
    // Folds the transform into the object as far as its kind allows.
    virtual void applyTransformOps();
    // Moves the object's own geometry by d; true when the kind did.
    virtual bool shiftShape(const TcoP& d);
    // Scales the kind's own geometry uniformly about origin; false when the kind cannot.
    virtual bool scaleShape(const TcoP& origin, double factor);
    // Moves the object with its dependants so that its top-left lies at pos (clamped to the
    // page when the object stands free).
    virtual void moveToInHolder(const TcoP& pos);
    virtual void moveWithSubsBy(double dx, double dy);
    // delta corrected so that the object's anchor point lands on the grid.
    virtual TcoP snapMove(const TcoP& delta, const TcoP& extra);
    virtual bool snapsToGrid();
    virtual TcoP snapPoint(const TcoP& p);
    virtual double snapMargin();
    // The box's top-left after clamping, moved right by half (1) or all (2) of the width and
    // down by half (1) or all (2) of the height.
    virtual TcoP anchorPoint(uint8_t hAlign, uint8_t vAlign);
    virtual bool snapsToObjects();
    virtual bool canSnapTo(T2obj* other);
    // The points that others snap onto; none in the base.
    virtual void snapAnchors(TsnapAnchors& anchors);
    // Not in a tree and not in a table cell.
    virtual bool canStandAlone();
    virtual void relayerNextTo(T2obj* other);
    virtual void relayerAboveHolder();
    virtual void relayerToHolder();
    virtual double rightEdge();
    virtual double bottomEdge();
    // The box mapped through the transform; the box without one.
    virtual TcoRect transformedBounds();
    virtual bool keepsAspect();
    virtual bool kindKeepsAspect();

    // Applies the pending layout change up to the topmost holder and updates the layers,
    // unless updates are locked.
    virtual void update();
    virtual void recalcParts();
    // The caret of the text: the quantity's, or the box's top-left with the default font.
    virtual TcaretInfo caretInfo();
    virtual bool hasSymbolOrTick();
    virtual double symbolTickWidth();
    // Places the symbol at the start of the text's first line and the tick after it; with
    // grow the box grows to include them.
    virtual void placeSymbolAndTick(bool grow);
    virtual void initExtras();
    // Whether the object changed its structure and must lay it out again (trees, panels).
    virtual bool needsStructureRelayout() const;
    virtual void relayoutStructure();
    // Called when the screen's zoom changed, before the parts are measured again.
    virtual void zoomChanged();
    // Called for every object before its doc is saved with its layers: its parts settle.
    virtual void beforeSave();
    // Picks up the doc's "Allow animations" setting.
    virtual void takeAnimationSetting();
    // Connectors and fill groups answer their roles; the layers ask.
    virtual bool isConnector() const;
    virtual bool rerouteRequested() const;
    virtual void reroute();
    virtual int32_t fillGroupLid() const;
    // Curve shapes answer true; their links are refused as those of "Shapes".
    virtual bool curveTest() const;
    // The text of the link run of the object's text under the pointer, when there is one.
    virtual bool linkRunTextAt(TSL& signal, std::u16string& text);
    // Tables set their cursor by the hover zone of the signal.
    virtual void setHoverCursor(TSL& signal);
    // The Lid of a Kest table's own script item; -1 for every other kind.
    virtual int32_t scriptItemLid() const;

    // The own-data part.
    virtual void initOwn();
    virtual void doneOwn();
    virtual void readOwn(TvxFile& f);
    virtual void writeOwn(TvxFile& f);
    virtual void copyOwn(T2obj& other);
    // Ends the own data before the object is deleted.
    virtual void delOwn();
    virtual void readQ(TvxFile& f);
    virtual void writeQ(TvxFile& f);
    virtual void readMarkerByte(TvxFile& f);
    virtual void writeMarkerByte(TvxFile& f);
    // Moves the quantity, the list marker, the symbol and the tick; kinds add their own parts.
    virtual void moveParts(double dx, double dy);
    // Measures the quantity, the list marker, the symbol and the tick again.
    virtual void relayoutParts();
    // The list marker measures again, the symbol and the tick take the text's font size; the
    // object updates when one of them changed, else they are placed again.
    virtual void resizeParts();
    // The parts turn with the object's transform (items of the upright layouts).
    virtual bool partsFollowTransform();
    // How the lines of the object's text stand in its text box: 0 left, 1 centred, 2 right. Left
    // for objects that keep no alignment of their own.
    virtual uint8_t textLineAlignment() const;

    // ---- the quantity part (vxObjQuantity.cpp)
    // A font signal reaches the shown quantity.
    virtual void applyFontSignal();
    virtual void qPressStep();
    // The quantity is selected (mode 106).
    virtual void selectQ();
    // Pressed on the quantity (mode 105).
    virtual void enterMode105();
    virtual void qDragStep();
    virtual void qContextMenu();
    // A background colour while the quantity is selected; kinds with a background take it.
    virtual void setQBackground();
    // Asks, then deletes the object as the Delete key does.
    virtual void deleteCmd();
    virtual void editQText();
    // The key Q in the idle mode opens the quantity dialog only where this is true.
    virtual bool qKeyEnabled();
    // The fill that the quantity uses when it takes its colour from the object.
    virtual const TfillStyle* qAutoFill();
    // The parts follow the transform, except while the quantity is edited.
    virtual bool partsTransformedNow();
    virtual void drawQ(TvxCanvas& canvas);
    // Drops the reference without freeing, or frees the quantity.
    virtual TtextPart* forgetQ();
    virtual void freeQ();
    // Into other: its quantity is ended and freed, then it gets a copy of this one's.
    virtual void copyQ(T2obj& other);
    virtual void qAfterPaste();

    // ---- the quantity part (not virtual)
    bool qIsFormula() const;
    bool qHasMathML(bool presentation) const;
    // The old quantity is ended and freed; the new one (nil for none) belongs to this object.
    void setQ(std::unique_ptr<TtextPart> q);
    void relayoutQ();
    bool hitQ(TSL& sl);
    bool hitQEdit(TSL& sl);
    void editQ(TSL& sl, bool atPointer, bool asText);
    // The quantity shown selected (its highlight, its font in the window's controls) in mode 106,
    // without the note state; selectQ adds that.
    void enterQSelected();
    // Modes 94 (editing), 105 (pressed on the quantity), 106 (quantity selected) and 107
    // (pressed on the selected quantity).
    void onModes94to107();
    // The quantity's editing ended.
    void endQEdit(bool linkEdited);

    // ---- symbol, tick and list marker (vxObjOwnParts.cpp)
    virtual void symbolPressStep();
    // Asks, then removes the symbol (the tick) in a history step.
    virtual void deleteSymbol();
    virtual void deleteTick();
    virtual void tickPressStep();
    // Pressed on a part: modes 103 (symbol), 300 (tick) and 421 (list marker).
    virtual void pressSymbol();
    virtual void pressTick();
    virtual void pressMarker();
    // A list marker exists and has a style.
    virtual bool hasMarker() const;

    // ---- symbol, tick and list marker (not virtual)
    // Makes the tick when missing and gives it the colour.
    void setTick(Tcolor32 color);
    void removeTick();
    // The symbol (made when missing) takes s's content and colours but keeps its size; nil
    // clears it. An empty symbol is freed.
    void setSymbol(const TsymbolPart* s);
    // The quantity's text starts with one character in a run of its own: the signal's symbol
    // becomes that character.
    void qCharToSignalSymbol();
    // Modes 103 and 104 (symbol pressed and selected), 300 and 301 (the tick's).
    void onModes103to104();
    void onModes300to301();
    // The effect when it is a drop shadow (a glow); else nil.
    TbgzEffect* shadowEffect() const;
    TbgzEffect* glowEffect() const;
    // 0 without a marker; else its width after it is measured again.
    double calcMarkerWidth();

    // ---- list-marker numbering (vxObjMarkers.cpp)
    // The value the place-independent flag starts with: set, so the object shows no marker of
    // its holder's list.
    virtual bool defaultMarkerFlag() const;
    virtual bool canHaveMarker() const;
    // The colour an automatic marker contrasts with; 0 none.
    virtual Tcolor32 markerAutoColor();
    // Holders renumber the markers of their members.
    virtual void renumberMarkers();
    // Run at the end of the marker's init and copy.
    virtual void initKindOwn();
    virtual void copyKindOwn(T2obj& other);
    // The marker style that the holder gives its members: the tree's list mode, the doc's
    // marker mode for a free object; 2 (own markers only) otherwise.
    virtual uint8_t markerStyleOf();
    // The list marker when there is one.
    TmarkerPart* listMarker() const;
    bool markerAllowed() const { return !markerFlag && canHaveMarker(); }
    uint8_t markerStyleHere() { return markerAllowed() ? markerStyleOf() : 0; }
    bool wantsMarker(uint8_t style) const;
    // The marker follows the holder's style, its number, text and size; it goes where no
    // marker is wanted.
    void updateMarker();
    // The position among the tree parent's numbered sub-items, else the marker's own number.
    int32_t markerNumber();
    // The holder (or the doc) renumbers after the marker changed.
    void markerChanged();
    void setMarkerFlag(bool value);
    void setMarkerStyle(uint8_t style);
    void setMarkerNumber(int32_t n);
    void setMarkerColor(uint8_t automatic, Tcolor32 color);
    // Brings the markers of the objects up to date, and those of their sub-items.
    void renumberList(const std::vector<T2obj*>& objects);
    // Modes 421 and 422 (marker pressed and selected).
    void onModes421to422();
    // The list-marker dialog in a history step.
    void listMarkerDialog();
    // Pastes the list-marker colour of the object clipboard onto the marker; false when the
    // clipboard holds none.
    bool pasteMarkerColor();

    // The view-state part (not stored).
    virtual void initViewState();
    virtual void doneViewState();
    virtual void copyViewState(T2obj& other);

    // ---- holders (not virtual)
    // The object of a Lid of the object's container; nil without a container or outside the
    // Lid table.
    T2obj* objByLid(int32_t lid) const;
    bool inPanel() const { return panelLid >= 0; }
    bool inGroup() const { return groupLid >= 0; }
    bool inCell() const { return tableLid >= 0; }
    bool inTree() const { return treeParentLid >= 0; }
    T2obj* panel() const { return objByLid(panelLid); }
    T2obj* group() const { return objByLid(groupLid); }
    T2obj* cellGrid() const { return objByLid(tableLid); }
    T2obj* treeParent() const { return objByLid(treeParentLid); }
    TcellBase* cell() const;
    bool inActiveCell() const;
    bool pressInOwnCell(const TSL& signal) const;
    // The signal's hit test found the object's own cell (its table is the hit object).
    bool hitsOwnCell(const TSL& signal) const;
    bool isInCell(T2obj* table, TcellBase* c) const;
    // The object when it lies in a cell, else its tree root when that does; nil otherwise.
    T2obj* cellAnchor();
    bool placeInCell();
    bool isLastSub() const;
    bool isDescendantOf(T2obj* tree, bool deep) const;
    int32_t indexInTree() const;
    T2obj* treeRoot() const;
    bool hasPrevSibling() const;
    bool hasNextSibling() const;
    bool hasSibling() const { return hasPrevSibling() || hasNextSibling(); }
    T2obj* prevSibling() const;
    T2obj* nextSibling() const;
    T2obj* neighbourSibling() const;
    bool isSiblingOf(T2obj* other) const;
    TsiblingPair siblingPair(T2obj* other);
    T2obj* itemAbove() const;
    T2obj* itemAboveTable() const;
    TcellBase* cellAbove(int32_t col) const;
    TcellBase* cellBelow(int32_t col);
    bool inClipboardRoot() const;
    // Walks up the structural holders, setting each one's box-changed flag; the topmost, or
    // the object itself without holder.
    T2obj* rootOwner();
    bool canBeTreeItemHere();
    bool standsAfter(T2obj* tree, T2obj* after) const;
    T2obj* panelAncestor();
    T2obj* panelAncestorFor(uint8_t option);
    // The coordinate system of the nearest panel holding the object that has an axis of the
    // format; nil for none.
    TcartCs* panelWithCs(uint16_t format);
    // The doc's coordinate system, when it has an axis of the format; else nil.
    TcartCs* containerHasCs(uint16_t format);
    // Each spacing whose millimetres match (any, for a match below -0.1) becomes value mm.
    void replaceSpacing(double match, double value);
    void moveIntoPanel(T2obj* panel, const TcoP& pos);
    void putIntoPanel(T2obj* panel, const TcoP& pos);
    void putIntoCellCmd(T2obj* table, int32_t row, int32_t col);
    void putIntoCell(T2obj* table, int32_t row, int32_t col);
    void leavePanel();
    void leaveGroup();
    // The layer list of the container holds its updates until the outermost thaw, which
    // updates it once.
    void freezeLayers();
    void thawLayers();
    // Runs change with the layers frozen, thawed after it also when it raises.
    template <class F>
    void withLayersFrozen(F&& change) {
        freezeLayers();
        try {
            change();
        } catch (...) {
            thawLayers();
            throw;
        }
        thawLayers();
    }

    // ---- dependants (not virtual)
    // The object and its dependants (the objects that go with it, and the connectors between
    // them) in layer order; the caller owns the list, not the objects.
    std::unique_ptr<Tobjs> collectWithDependants(int32_t mode = 0);
    std::unique_ptr<Tobjs> collectDependants(int32_t mode = 0);
    std::unique_ptr<Tobjs> dependantsAndSelf(int32_t mode = 0);

    // ---- transform (not virtual)
    int32_t transformOpCount() const;
    double rotationAngle() const;
    double meanScale() const;
    bool isSingleRotation() const;
    bool isSingleCentredRotation() const;
    bool isTranslateScaleRotate() const;
    // A transform is simple when it is empty; one centred rotation or reflection, optionally
    // followed by one stretch or uniform scale; or one stretch or uniform scale alone.
    bool isSimpleTransform() const;
    void prependTransformOp(std::unique_ptr<T2atOp> op);
    void addTransformOp(std::unique_ptr<T2atOp> op);
    void appendTransformOps(const TLcsOps& list);
    void prependTransformOps(const TLcsOps& list);
    void replaceTransformOps(const TLcsOps& list);
    void removeLastTransformOp();
    T2atOp* transformOp(int32_t i) const;
    void rotateBy(double angle);
    void setFromMatrix(const TM33& m);
    void addStretchOrScale(double shear, double sx, double sy);
    TM33 transformMatrix();
    void applyTransformTo(T2AT& at);
    TcoP mapPoint(const TcoP& p);
    void mapPoints(TcoPointArray& points);
    TcoP unmapPoint(const TcoP& p);
    bool containsTransformedPoint(double x, double y);
    TcoRect mapRect(const TcoRect& rect);
    void addBoundsTo(TcoRect& rect);
    TcoP snapToGuides(const TcoP& p, const TcoP& q);
    bool snapToObject(T2obj* other, TcoP& out, const TcoP& delta, const TsnapTolerance& tolerance);
    // The square of side size around p near the container's origin: x snaps to size / 2 and y
    // to -size / 2 within the Part's windows; true when y snapped.
    bool snapToOrigin(TcoP& p, double size) const;
    bool sideHits(TsideRecord& side, const TcoPointArray& points, int32_t index, double tolerance, uint8_t mode);
    void layerJustAbove(T2obj* other);
    void layerJustBelow(T2obj* other);
    double outerLeft() const;
    double outerTop() const;
    double outerRight() const;
    double outerBottom() const;

    // ---- update (not virtual)
    // Sets the box-changed flag and updates.
    void changed();
    // The quantity exists and is shown.
    bool qVisible() const;
    // The parts of the object that have a box: nil for a part that has none.
    TboxPart* markerBox() const;
    TboxPart* symbolBox() const;
    TboxPart* tickBox() const;

    // ---- non-virtual helpers
    bool headerBit(int n) const { return (header[static_cast<size_t>(n / 8)] >> (n % 8)) & 1; }
    void setHeaderBit(int n, bool on = true);
    // Takes a highlight mark (set with T2dim::setMark) out of use.
    void clearMark(uint8_t mark);
    bool markOn(uint8_t mark) const { return marksOn.test(mark); }
    // The object's tree parent, panel, group or table Lid; -1 for none.
    bool hasHolder() const;

    // ---- clipboard, deletion and used files (vxObjClipboard.cpp)
    // The file names that the object uses (not bitmaps) added to the list.
    virtual void usedFilesTo(TStringList& target);
    virtual void collectUsedFiles(TusedFiles& set);
    // The text is given upper-cased: the quantity's rich text, the actions, the note, the link.
    virtual bool containsText(const std::u16string& text);
    // Before the doc is saved with its layers: a note saves its doc.
    virtual void settleParts();
    // False in a read-only doc; with delete protection false too, after the message when asked.
    virtual bool canDelete(bool ask);
    // The object, the table cell or the background object that takes the focus when this one
    // goes away.
    virtual TObject* focusAfterDelete();
    virtual void copyToClipboard();
    virtual void copyPartToClipboard(int32_t mode);
    // A single formula makes sure of its MathML form.
    virtual bool prepareMath();
    virtual void putSelfToClipboard();
    virtual void putSubsToClipboard(int32_t mode);
    virtual void offerClipboardFormats();
    virtual void clipRtf();
    virtual void clipHtml();
    virtual void clipText();
    virtual void clipMathML(uint32_t format);
    virtual void cutToClipboard();
    virtual void cutPartToClipboard();

    // ---- connections, ports and sticky neighbours (vxObjConnections.cpp)
    // Whether a connector may attach to the object; connectors, groups, curves and rulers refuse.
    virtual bool canBeConnected();
    // Items, tables and panels keep their attachment points where they were when resized.
    virtual void adjustConnectionsToResize(double oldWidth, double oldHeight, double newWidth, double newHeight);
    // Panels, tables and items can stick side by side.
    virtual bool canStick();

    // ---- ids, names, links, notes and actions (vxObjIds.cpp)
    // The link text of a link to another doc (the object's own, else the first link run of
    // its shown text); empty otherwise.
    virtual std::u16string hintText();
    virtual void note_show();
    virtual bool canHaveDKest();
    virtual void stopAnimation();
    virtual void restartAnimation();
    virtual void rearmAnimation();
    virtual bool canPasteDKest();
    // Follows the link, creating the linked doc when there is none yet.
    virtual void newLinkedDoc();
    virtual void changeSymbol();
    virtual void changeTick();

    // ---- update, drawing and idle signals (vxObjIdle.cpp)
    // Kinds draw their body here.
    virtual void drawBody(TvxCanvas& canvas);
    // Asks memory for what drawing the object reads first, stage by stage: each stage reads only
    // what the stages before asked for. A layer asks its objects some places ahead of the one it
    // draws, as most lie outside the view and elsewhere in memory. Changes nothing.
    static constexpr int prefetchStages = 3;
    virtual void prefetchForDraw(int stage) const;
    // Not in a fill group, not in a tree and not in a table cell.
    virtual bool standsFree();
    // Every tree ancestor is expanded.
    virtual bool visibleInTree();
    virtual void drawIfFree(TvxCanvas& canvas);
    // The idle mode's signals. The view keeps the object in charge as the signal's target and puts
    // what lies under the pointer into its hit object, so a kind asks the hit object whether the
    // pointer is over it. Both end in handleIdleSignal for what a kind does not take itself (the
    // idle keys, a press on another object or on the empty canvas), so that an object in charge
    // never keeps the canvas to itself.
    virtual void onIdleSignal();
    virtual void onHover();
    virtual void passSignalToHit();
    virtual void handleIdleSignal();
    virtual void showMenuAtObject();
    virtual void moveFocusInStructure();
    virtual void copyKeyCmd();
    virtual void cutKeyCmd();
    virtual void deleteKeyCmd();
    virtual void copyOnlyKeyCmd();
    virtual void toggleNoteWindow();
    virtual void finishEditMode();
    virtual void enterMode680();
    virtual void enterMode681();
    virtual void enterMode174();
    // The object shows or hides its note as its state says.
    virtual void showNoteState();
    virtual void takeFocus(TSL& sl);

    // ---- keyboard focus (vxObjFocusKeys.cpp)
    // The object that the arrow direction (0 left, 1 right, 2 up, 3 down) gives the focus to:
    // a sticky neighbour on that side, else the nearest object that way; nil for none.
    virtual T2obj* focusNeighbour(int32_t direction);
    // The tree and the insertion point that Ctrl+Up (438) and Ctrl+Down (440) go to; false for
    // none.
    virtual bool arrowTarget(int16_t key, T2obj*& tree, T2obj*& point);
    // A colour picked while sub-items of a tree are selected; nothing for plain objects.
    virtual void applyBackgroundColor(Tcolor32 color);
    // The object has a link and its doc shows link handles.
    virtual bool showsLinkHandle();
    // A kind may refuse clicks on the outer part of the handle band.
    virtual bool handleBandClickable();

    // ---- common object commands (vxObjCommands.cpp)
    // The commands that every object has; ids outside the table are ignored.
    virtual void doCommonCmd();
    virtual void visualPropsCmd();
    virtual void visualPropsKey();
    virtual void stickyKey();
    virtual void cutCmd();
    virtual void pasteAtPointerCmd();
    virtual void deleteObjCmd();
    virtual void linkSettingsCmd();
    // Commands of a cell's content that the owning tree or table carries out itself (paste,
    // new sub-objects, collapse and expand, the list-marker colour; a Kest adds its runs).
    virtual void ownerTreeCommand(T2obj& table, int32_t id);

    // ---- moving and drop targets (vxObjMoving.cpp)
    // False in a read-only doc or with the lock set (then, when told, the status says why).
    virtual bool canMove(bool tell);
    virtual bool canResize(bool tell);
    virtual void onMoveSignal();
    virtual void overTreeRow();
    virtual void overTable();
    virtual void overPanel();
    virtual void pressOnPanel();
    virtual void enterMode420();
    virtual void dragStep(bool snap);
    virtual void dropShortMove();
    virtual void finishMove();
    virtual void afterMove();
    virtual void enterMode288();
    virtual void enterMode99();
    virtual void enterMode100();
    virtual void enterMode303();
    virtual void enterMode101();
    virtual void enterMode102();
    virtual void enterMode287();
    virtual void moveIntoPanelCmd();
    virtual void dropInOwnPanel();
    // The kind makes the ghost that follows the pointer.
    virtual void beginMove();

    // ---- highlight marks, ghost, handles, ports and indicators (vxObjMarks.cpp)
    // Hides the note and forgets every mark.
    virtual void hideNoteClearMarks();
    virtual const TfillStyle* linkMarkFill();
    virtual TcoRect handleBoxOf();
    virtual TcoRect noteMarkerBox();
    virtual TcoRect dkestMarkerBox();
    virtual bool hasIndicators();
    virtual void drawSelection();
    virtual void eraseSelection();
    virtual double ghostPenWidth();
    virtual TcoP dragDelta();
    virtual TcoRect draggedBounds();
    virtual void drawGhost();
    virtual void eraseGhost();
    virtual Tcolor32 selOutlineColor();
    virtual double selOutlinePenWidth();
    virtual void drawSelOutlineOf(T2obj& other);
    virtual void drawSelOutline(const TcoPointArray& points, uint8_t drawMode);
    virtual void drawSelOutlineBox();
    virtual void drawSelOutlineBoxTransformed();
    virtual void eraseSelOutlineOf(T2obj& other);
    virtual void eraseSelOutline(uint8_t drawMode);
    virtual void eraseSelOutlineBox();
    virtual void eraseSelOutlineTransformed();
    virtual void drawSymbolFrame();
    virtual void eraseSymbolFrame();
    virtual void drawTickFrame();
    virtual void eraseTickFrame();
    virtual void drawQSelection();
    virtual void eraseQSelection();
    virtual TcoRect handlesBounds();
    virtual void makeHandles();
    virtual void drawPorts();
    virtual void drawPortsFrame();
    virtual void erasePorts();
    virtual void erasePortsFrame();
    // A connector end looks for its place on the object: hit code 110 and connTarget set.
    virtual bool hitConnectionPoint(TSL& sl);
    virtual bool hitOutlinePoint(TSL& sl);
    virtual void clearPortHover();
    // The point where the box outline meets the ray from the centre through the point.
    virtual std::unique_ptr<TwConnInfo> connectionPointToward(const TcoP& point);
    // A step connector being drawn from the point has made this object its target: the object
    // offers it the connection point facing that point (connTarget), where a click on the object
    // ends the connector.
    virtual void prepareConnectionToward(const TcoP& point);
    // The frame that attachment points are measured in: kind 1 with the quantity shown is the
    // quantity's box, anything else the object's box.
    virtual TcoRect attachBounds(uint8_t kind);
    virtual void afterDragStep();

    // ---- export into HTML, SVG and the intermediate doc (vxObjExport.cpp)
    // Kinds write themselves into the intermediate doc; nothing in the base.
    virtual void writeCDoc(TcDoc& cdoc, int32_t level);
    virtual void notesToCDoc(TcDoc& cdoc, int32_t level);
    virtual void toCDoc(TcDoc& cdoc, int32_t level);
    // The outline of the object: its own paragraph, its note, its expanded sub-items one level
    // deeper; nothing in the base.
    virtual void outlineToCDoc(TcDoc& cdoc, int32_t level);
    // Kinds write their HTML body; inCell: the caller is a table cell.
    virtual void htmlExport(TvxFile& f, bool inCell);
    // The list marker, the link around the text, the text, symbol, tick and see-more marker.
    virtual void htmlParts(TvxFile& f);
    virtual void htmlLinkBegin(TvxFile& f, const std::string& cssClass);
    virtual void htmlLinkEnd(TvxFile& f);
    // The object's doc in the area, rendered as a picture into the HTML writer's companion folder
    // at the area's width in the writer's pixels, and its image element shown at that width;
    // empty when the object lies in no doc or the picture could not be written.
    std::string htmlAreaPicture(const TcoRect& area);
    // Kinds write the footnotes of themselves and their contents; counter counts them.
    virtual void notesToHtml(TvxFile& f, int32_t& counter);
    // Once per export pass: the transform group around svgExport.
    virtual void svgOut(TvxFile& f);
    virtual void svgExport(TvxFile& f);
    // svgParts, in a rotated group when the parts are turned.
    virtual void svgPartsGroup(TvxFile& f);
    virtual void svgParts(TvxFile& f);
    // 1 plain or no text, 0 a "#." text, 2 a "<...>" text, 4 a script line, 3 any other text
    // that carries a link to a doc; simple folds 2 into 1 and 4 into 3.
    virtual int32_t shownTextKind(bool simple);
    virtual void checkLinks(TObject& checker, int32_t mode);
    virtual void svgPreHook(TvxFile& f);
    // The turn of the text and its parts, in radians.
    virtual double partsAngle();

    // ---- export (not virtual)
    void writeNoteToCDoc(TcDoc& cdoc, int32_t level);
    bool linkHasOtherTarget() const;
    bool noteAsFootnote() const;
    bool linkShownInHtml();
    bool seeMoreShown();
    void seeMoreMarker(TvxFile& f, bool spacing);
    void footnoteAnchorBegin(TvxFile& f, const std::string& cssClass);
    void footnoteAnchorEnd(TvxFile& f);
    void noteFootnoteHtml(TvxFile& f, int32_t& counter);
    bool markerIsPicture() const;
    bool markerTextOnly() const;
    TboxPart* markerPart() const;
    TboxPart* symbolPart() const;
    TboxPart* tickPart() const;
    // The anchor id of the object's footnote: its Lid in decimal.
    std::string anchorId();
    bool isExported() const { return exported != 0; }
    void setExported() { exported = 1; }

    // ---- connections (not virtual)
    int32_t connectionCount() const;
    bool hasConnections() const { return connectionCount() > 0; }
    T2obj* connectorAt(int32_t i) const;
    int32_t countConnectionsAt(const TcoP& point, bool stopAtTwo) const;
    bool sharedPoint(const TcoP& point) const { return countConnectionsAt(point, true) > 1; }
    // A new list (not owning) of the connections at the point.
    std::unique_ptr<Tobjs> connectionsAt(const TcoP& point) const;
    std::unique_ptr<Tobjs> mergeableConnections(TwConn& conn, bool strict) const;
    int32_t mergeableCount(TwConn& conn, bool strict) const;
    TwConn* addConnection(T2obj& connector, uint8_t end, const TwConnInfo& placement);
    void removeConnection(T2obj& connector, uint8_t end);
    TwPort* addPort(uint8_t kind, double x, double y);
    void removePort(TwPort* port);
    TwPort* portAt(double x, double y) const;
    void rerouteConnections();
    void storeConnectionPositions();
    void flagConnectors();
    // Every connector lets go of its end on this object; the records are freed.
    void releaseConnections();
    // 0 cannot stick; else 2, or 3 with a sticky left side.
    uint8_t stickyKinds();
    bool stickyAllowed();
    bool hasStickyLeft() const;
    TadConn* stickyEntryFor(int32_t lid) const;
    T2obj* stickyNeighbour(int32_t i) const;
    bool stickySettled() const;
    void clearSettled();
    // Whether this object sticks to other as things stand: the side (0 this left to other's
    // right, 1 other's left to this right) and the gap.
    bool canStickTo(T2obj& other, uint8_t& side, double& gap);
    void findStickies();
    void stick(T2obj& other, uint8_t side, double gap);
    void unstick(T2obj& other);
    void checkStickies();
    void followStickies();
    void updateStickies();
    void removeStickyTo(T2obj& other);
    void releaseStickies(bool freeList);

    // ---- clipboard and deletion (not virtual)
    // The object goes idle and the object that focusAfterDelete names takes the signal.
    void passFocusOn();

    // ---- ids, links, notes and actions (not virtual)
    bool docHasOption(int32_t n) const;
    bool matchesQuery(uint8_t kind, const std::u16string& text);
    bool quantityMatches(const std::u16string& text, uint8_t labelKind);
    bool canHaveLabelMode();
    // The entries of the label-mode choice of the kind (none for kinds without label modes).
    std::vector<std::string> labelModeChoices();
    uint8_t labelMode() const;
    void setLabelMode(uint8_t value);
    std::u16string nameOrEmpty() const;
    // The title of the doc the link goes to when the system provides it, else the own quantity.
    TtextPart* shownQuantity();
    void dropUnsetLink();
    void newLink();
    uint8_t linkKindGroup() const;
    bool isDocLink() const { return linkKindGroup() == 1; }
    bool isOutsideLink() const { return linkKindGroup() == 2; }
    bool linkToOwnDoc() const;
    std::u16string linkText() const;
    void linkToText();
    void dropEmptyNote();
    bool noteIsEmpty() const;
    bool noteIsOpen() const;
    TobjNote* objNote() const;
    TobjNote* ensureNote();
    Tfocus* noteDoc();
    Tactions* actionsOrNil() const { return actions.get(); }
    void dropEmptyActions();
    Taction* attachedDKest() const;
    bool hasDKest() const { return attachedDKest() != nullptr; }
    void addEventAction(std::unique_ptr<Taction> action);

    // ---- update, drawing and idle (not virtual)
    void recalcPartsWithDependants();
    TcoRect viewRect() const;
    bool docDisplayBit3() const;
    bool canStartTree();
    double textLineHeight();
    double textLineY();
    bool signalFromDragging(const TSL& sl) const;
    bool signalFromConnecting(const TSL& sl) const;
    void idleMouse();
    void releaseToView();
    void toPlaceholder();
    void arrowIdle();
    void onMode285();
    void onMode680();
    void onMode681();

    // ---- keyboard focus (not virtual)
    // The neighbour of an arrow key (37 left, 38 up, 39 right, 40 down); nil for other keys.
    T2obj* keyNeighbour(int16_t key);
    // The target takes the signal and the focus and is scrolled into view; nothing for nil.
    void handFocusTo(T2obj* target);
    // The pointer lies on the link handle band right of the object: hit code 520.
    bool hitHandleArea(TSL& sl);

    // ---- commands (not virtual)
    int32_t commandId() const;
    void cutWithSubsCmd();
    void deleteWithSubsCmd();
    void newSiblingItemCmd(bool next);
    void newParentItemCmd(bool after);
    // A new item takes the place of an object that is in no tree and holds it as its first
    // sub-item; nil for an object already in a tree.
    T2obj* wrapInNewParent();
    // A new item next to the object in its tree (wrapping the object first when it is in none).
    T2obj* newSiblingItem(bool below);
    // Back to the idle display: idle mode, the note shown as its state says.
    void backToIdleDisplay();

    // ---- moving (not virtual)
    void pressStep();
    void setMoving(bool on);
    // Tells the view that placed this new object that the placement is over.
    void placementEnded();
    void cancelMove();
    void onMode99();
    void onMode100();
    void onMode101();
    void onMode102();
    void onMode287();
    void onMode288();
    void onMode303();
    void dragInPlaceOrMove(bool atPlace);
    void onMode420();

    // ---- marks (not virtual)
    bool markShown(uint8_t mark, bool anyCanvas) const;
    void resetMarks();
    void clearMark2() { excludeMarkOn(2); }
    void registerMarks();
    // The marks recorded since the last paint were copied for erasing; false when none was.
    bool takeMarksToErase();
    // The marks of the table of this Part that are recorded, drawn or erased; kinds call these
    // from their mark painters.
    void drawOwnMarks(bool restore);
    void eraseOwnMarks(bool restore);
    // A kind without marks of its own draws and erases the common ones.
    void drawMarks(bool restore) override { drawOwnMarks(restore); }
    void eraseMarks(bool restore) override { eraseOwnMarks(restore); }
    void ghostFromBox();
    // The pointer's local distance from the drag's anchor (the ghost's translation before snapping).
    TcoP dragOffset(const TSL& s) const;
    void ghostFrom(const TcoPointArray& outline, bool closed);
    void drawHandles();
    void eraseHandles();
    bool hitHandles(TSL& sl);
    void drawHoverFrame();
    void eraseHoverFrame();
    void drawConnTarget();
    void eraseConnTarget();
    void drawIndicators(TvxCanvas& canvas);
    void takeHandleCursor(const TSL& sl);
    void convertPortToKnot();

    // ---- fields, in their order
    // Written in the current export pass.
    uint8_t exported = 0;
    bool deleteProtected = false;
    std::array<uint8_t, 16> header{};
    std::unique_ptr<Tobjid> objid;
    TObject* ownerRef = nullptr;  // the mouse frame that has the object selected; not owned
    int32_t panelLid = -1;
    bool noPanel = false;
    int32_t groupLid = -1;
    int32_t tableLid = -1;
    int32_t cellRow = -1;
    int32_t cellCol = -1;
    int32_t treeParentLid = -1;
    uint8_t spaceBeforeSteps = 0;  // steps of 0.3 mm above the object as a sub-item
    uint8_t spaceAfterSteps = 0;
    std::unique_ptr<TwConns> connections;
    std::unique_ptr<TwPorts> ports;
    std::unique_ptr<TadConns> stickies;
    bool collectMark = false;
    std::unique_ptr<TobjPart> linkPart;
    std::unique_ptr<TobjPart> note;
    bool noteStored = false;
    bool noteWasEmpty = false;
    std::unique_ptr<Tactions> actions;
    int32_t layerIndex = -1;
    bool positionLocked = false;
    bool sizeLocked = false;
    std::unique_ptr<TLcsOps> transform;
    bool freeAspect = false;
    // own data
    std::unique_ptr<TbgzEffect> effect;
    std::unique_ptr<TtextPart> quantity;
    bool markerFlag = false;
    std::unique_ptr<TobjPart> marker;
    std::unique_ptr<TobjPart> tick;
    std::unique_ptr<TobjPart> symbol;
    // view state
    std::bitset<256> marksInUse;
    std::bitset<256> marksOn;
    bool dirty = false;  // the box must be recalculated
    int32_t hoverDeviceX = 0;  // where the pointer was when a text link lit up
    int32_t hoverDeviceY = 0;
    // The link run of the quantity text that is hovered or marked (line, character index), and
    // the menu open on it.
    int32_t linkRunLine = -1;
    int32_t linkRunIndex = -1;
    std::unique_ptr<TobjPopup> linkRunPopup;
    std::bitset<256> marksToErase;
    std::unique_ptr<TresultPs> ghost;  // the outline that follows the pointer while moving
    std::unique_ptr<TresultPs> ghostDrawn;  // the ghost as last drawn
    std::unique_ptr<TPs> selOutline;  // the selection outline as last drawn
    std::unique_ptr<TrectDimers> handles;
    std::unique_ptr<TwConnInfo> connTarget;  // the connection point under the pointer
    TcoP connTargetDrawn;
    TwPort* portHover = nullptr;  // the port under the pointer; not owned
    TcoRect handleBox;  // the link handle as last placed
    uint8_t handleCode = 0;
    // moving
    uint8_t pressCount = 0;
    TcoP dragAnchor;  // the pointer's world point where the move began
    bool moving = false;
    bool newlyPlaced = false;
    bool selectionDrawn = false;
    T2obj* dropTree = nullptr;  // drop targets; not owned
    T2obj* dropTreeSub = nullptr;
    T2obj* dropTable = nullptr;
    TcellBase* dropCell = nullptr;
    T2obj* dropPanel = nullptr;
    T2obj* dropItem = nullptr;
};

}  // namespace trevix
