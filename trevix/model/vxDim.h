// The object base classes: Tdim fixes the virtual interface through which containers, views,
// the clipboard and the history talk to every object of a container; T2dim adds a box in world
// coordinates; TLids is the list of local ids through which an object refers to others.
//
// The bases are abstract in practice: a kind overrides the u_* operations it answers. An
// operation that is not overridden shows its own name in a message box (with the class name
// for some of them) and answers 0, nil or false; it raises nothing and changes nothing.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "trevix/canvas/objectHooks.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TvxCanvas;
class T2AT;
class TSL;
class TCSystem;
class TCList;
class Tfocus;
class Tobjid;
class TobjPart;
class TtextPart;
class TdocWindow;
class TdocView;
class TvxViewCfg;
class Tactions;

// A popup menu as an object's handlers see it (the UI kit's menus derive from it): open while
// its menu is shown, then running while the chosen command is dispatched to the object. The
// deferred-free list keeps an active one.
class TobjPopup : public TObject, public TvxPopBase {
public:
    bool menuShown = false;
    bool commandRunning = false;
    bool isActive() const override { return menuShown || commandRunning; }
};

// Interaction modes shared by every kind.
inline constexpr int16_t modeIdle = 62;
inline constexpr int16_t modePopupCommand = 89;
// The source byte (byteParam) of a signal that an object popup menu's command sends.
inline constexpr uint8_t popupCommandSource = 2;

class Tdim : public TdimBase {
public:
    // ---- virtual operations, in slot order
    virtual int32_t u_classid();
    virtual std::string typeCaption() const;
    virtual void u_read(TvxFile& f);
    virtual void u_write(TvxFile& f);
    // A new object equal to this one, in no container.
    virtual std::unique_ptr<Tdim> u_createCopy();
    virtual void u_del();
    virtual void u_go_into_pastedMode();
    virtual void u_go_into_localCBmode();
    // After a paste: every stored Lid becomes the Lid of the copy of the object it named.
    virtual void u_pstConns1_getNewLids(TCList& sourceLids);
    virtual void u_contConns1_del();
    virtual void u_incos_setContConns();
    virtual void u_export_to_globalCB(uint32_t format);
    virtual void u_draw(TvxCanvas& canvas);
    void u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) override;
    virtual void localize_AT1(T2AT& at, int32_t purposeCode);
    void u_actOnSignal(TSL& signal) override;
    virtual bool keepsStepInText(int32_t step);
    virtual void showMenu();
    virtual void releaseFocus();
    virtual void toIdle();
    // Writes the focus into a view configuration: here that no object has it.
    virtual void saveViewState(TvxViewCfg& state);
    virtual bool forwardToHost();
    virtual TObject* u_get_event();
    virtual void initMode();
    virtual void doneMode();
    virtual void setCursor(int32_t cursor);
    virtual Tobjid* u_get_id();
    virtual TCSystem* foc() const;
    virtual int32_t u_Lid();
    virtual void u_set_CSystem(TCSystem* cs, int32_t lid);
    virtual bool inNoteDoc() const;
    virtual Tfocus* u_nextCFoc();
    virtual std::string u_nextCFocWid();
    virtual std::u16string u_name();
    virtual void u_set_name(const std::u16string& name);
    virtual std::string u_wid();
    virtual void u_set_wid(const std::string& wid);
    virtual void u_set_widGVisible(bool visible);
    virtual TdocView* focView() const;
    virtual TdocWindow* view() const;
    virtual TdocWindow* viewAny() const;
    virtual uint32_t docFlags() const;
    virtual TobjPart* link() const;
    // 0 or 2 a link is allowed; 1 the kind cannot have links; 3 text with mixed styles; 4 text
    // that already has an embedded link.
    virtual int32_t linkRefusal();
    virtual bool hasLink() const;
    virtual std::string canHaveLink(int32_t reason);
    virtual void searchLinks(TObject& search);
    virtual Tactions* u_get_actions();
    virtual std::string u_get_vxoActionName();
    virtual void u_note_hide();
    virtual TtextPart* u_get_Q();
    virtual bool readOnly() const;

    // ---- non-virtual helpers
    // The class name as the program calls it ("T2dim").
    std::string className() const;
    // prevMode2 := prevMode, prevMode := mode, mode := m; no test is made.
    void setMode(int16_t m);
    // The first step of a popup-command handler: true when the signal was consumed, false when
    // a command of the menu was chosen (its number is the signal's sub-kind).
    bool handlePopupSignal(std::unique_ptr<TobjPopup>& popup);
    // Back to the mode the object had before its menu opened (idle when that was the same mode),
    // once the menu is gone without a command.
    void leavePopupMode();
    // The last step: a popup that is neither shown nor running goes to the deferred-free list.
    void releaseClosedPopup(std::unique_ptr<TobjPopup>& popup);
    void showStatus(const std::string& text, int32_t id);
    void showStatusColored(const std::string& text, Tcolor32 color, int32_t id);
    void showStatusW(const std::u16string& text, int32_t id);
    void showStatusColoredW(const std::u16string& text, Tcolor32 color, int32_t id);
    void clearStatusId(int32_t id);
    void clearStatus();
    void refreshView();
    void invalidateView();
    TdocView* visibleWorldRect(TcoRect& rect) const;
    void hoverLinkedObject();
    void hoverLinkInText();
    // The resize cursor of a box handle: edges 0 to 3, corners 4 to 7.
    void setHandleCursor(int32_t code);
    void setCursorFromSignal();
    void updateTableHoverCursor();
    // A pointer move that no object in charge takes: a linked object, a table or a link in text
    // under the pointer shows itself; elsewhere the default cursor and no hover marks.
    void hoverAtPointer();
    void armHistoryStep(int32_t direction);
    void openUndoStep(const std::string& caption);
    void openDeleteStep(const std::string& caption);
    bool hasName(const std::u16string& text);
    Tfocus* rootDoc();
    std::string rootDocId();
    void saveFocIfChanged();

    // The report of an operation that a kind does not override: its name, with the class name
    // right after it where withClass is set.
    void reportMissing(const char* operation, bool withClass = false) const;

    // ---- fields
    Tdim* pasteCopy = nullptr;  // the copy a paste or copy has just made; not owned
    TSL* signal = nullptr;  // the signal being handled; not owned
    int16_t prevMode2 = 0;
    int16_t prevMode = 0;
    int16_t mode = 0;
};

class T2dim : public Tdim {
public:
    // ---- virtual operations that T2dim adds, in slot order
    virtual void moveTo(double x, double y);
    virtual void moveCenteredX(double x, double y);
    virtual void moveBy(double dx, double dy);
    virtual double clampX(double x);
    virtual double clampY(double y);
    virtual double right() const;
    virtual double bottom() const;
    virtual TcoRect boundsRect() const;
    virtual void setRight(double x);
    virtual void setBottom(double y);
    virtual void setRightBottom(double x, double y);
    virtual void setFromRect(const TcoRect& r);
    // width / height; an empty box (height 0) answers 1.
    virtual double aspect() const;
    virtual void recalc();
    virtual void initBox();
    virtual void doneBox();
    virtual void readBox(TvxFile& f);
    virtual void writeBox(TvxFile& f);
    virtual void copyBox(const T2dim& other);
    virtual bool acceptsHit();
    virtual bool hitTest(TSL& signal);
    virtual bool containsPoint(double x, double y) const;
    virtual bool intersectsRect(const TcoRect& r) const;
    // Highlight marks: abstract here, the object base implements them.
    virtual void drawMarks(bool restore);
    virtual void eraseMarks(bool restore);
    virtual void snapshotMarks();
    virtual bool hitMarks(TSL& signal);
    // The marks in use.
    virtual std::bitset<256> markSet() const;
    virtual void includeMark(uint8_t mark);
    virtual void excludeMark(uint8_t mark);
    virtual void includeMarkOn(uint8_t mark);
    virtual void excludeMarkOn(uint8_t mark);

    // ---- non-virtual helpers
    // Highlight marks: the mark in use and switched on or off; the container's mark layer
    // takes the object and learns of the change.
    void setMark(uint8_t mark, bool on);
    void growTo(double x, double y);
    // The box becomes the rectangle as it is, past the overrides of setRight and setBottom.
    void takeBox(const TcoRect& r);
    void clampPoint(double& x, double& y);
    double cornerDistance(const T2dim& other) const;
    // The right and bottom for a corner dragged to (x, y) with the aspect kept.
    void fitCornerKeepingAspect(double minSize, double y, double x, double& newRight, double& newBottom) const;

    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    uint8_t boxChanged = 0;
};

// The Lids through which an object refers to other objects of its container.
class TLids : public TintList {
public:
    explicit TLids(Tdim* owner) : owner(owner) {}

    void read(TvxFile& f) { readFrom(f); }
    void write(TvxFile& f) const { writeTo(f); }
    void copyTo(TLids& other) const { TintList::copyTo(other); }
    // The object whose Lid stands at index i, in the owner's container; nil when missing.
    Tdim* obj(int32_t i) const;
    int32_t add(int32_t lid) { return TintList::add(lid); }
    void remove(int32_t lid);
    int32_t get(int32_t i) const { return getItem(i); }
    void set(int32_t i, int32_t lid) { setItem(i, lid); }
    // After a paste: each Lid becomes that of the copy of the object it named in the source
    // table; Lids of objects that were not copied are dropped.
    void translateLids(const TCList& sourceLids);
    static void translateLid(int32_t& lid, const TCList& sourceLids);

    Tdim* owner;
};

}  // namespace trevix
