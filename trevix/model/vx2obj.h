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

#include "trevix/core/vxModelHooks.h"
#include "trevix/model/vxDim.h"

namespace trevix {

class TadConns;
class TbgzEffect;
class Tactions;
class TLcsOps;
class TobjPart;
class TtextPart;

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
    // Removes what is selected of the object; here the object itself with its dependants.
    virtual void deleteSelected();
    // Rebuilds the header from the object's state; kinds set their own bits after this body.
    virtual void prepareHeader();
    // Whether the object can be a sub-item of a tree (kinds that can are items and tables).
    virtual bool canBeTreeItem() const;
    virtual void initConnections();
    virtual void readConnections(TvxFile& f);
    virtual void writeConnections(TvxFile& f);
    virtual void copyConnections(T2obj& other);
    // The objects that hold this one (panel, group, table cell, tree) let it go.
    virtual void leaveHolders();
    virtual void initPlacement();
    virtual void donePlacement();
    virtual void readPlacement(TvxFile& f);
    virtual void writePlacement(TvxFile& f);
    virtual void copyPlacement(T2obj& other);
    // Detaches the object from everything that refers to it.
    virtual void unlinkAll();
    // Kinds with timed and event actions create their list; the base has none.
    virtual void createActions();
    virtual void freeActions();
    // Applies a pending box change; relayouts the parts.
    virtual void update();
    virtual void recalcParts();
    virtual void initExtras();
    // Whether the object changed its structure and must lay it out again (trees, panels).
    virtual bool needsStructureRelayout() const;
    virtual void relayoutStructure();
    // Called when the screen's zoom changed, before the parts are measured again.
    virtual void zoomChanged();
    // Called for every object before its doc is saved.
    virtual void beforeSave();
    // Picks up the doc's "Allow animations" setting.
    virtual void takeAnimationSetting();
    // The two further text matches of a key search (kinds 1 and 2); none in the base.
    virtual bool matchesKey(uint8_t keyKind, const std::u16string& text);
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
    virtual void writeMarkerByte(TvxFile& f);

    // The view-state part (not stored).
    virtual void initViewState();
    virtual void doneViewState();
    virtual void copyViewState(T2obj& other);

    // ---- non-virtual helpers
    bool headerBit(int n) const { return (header[static_cast<size_t>(n / 8)] >> (n % 8)) & 1; }
    void setHeaderBit(int n, bool on = true);
    // Highlight marks: the mark in use and switched on or off; its container's mark layer
    // learns of the change.
    void setMark(uint8_t mark, bool on);
    void clearMark(uint8_t mark);
    bool markOn(uint8_t mark) const { return marksOn.test(mark); }
    // The object's tree parent, panel, group or table Lid; -1 for none.
    bool hasHolder() const;

    // ---- fields, in their order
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
    std::unique_ptr<TobjPart> connections;
    std::unique_ptr<TobjPart> ports;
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
};

}  // namespace trevix
