// TMFrame: the mouse frame. The rubber band with which several objects of a doc are selected at
// once, and afterwards the selection object that carries them: moved as a whole (also into or
// out of a panel), copied, cut or deleted. Each coordinate system has at most one frame; the
// frame is never stored with the doc.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxHolders.h"

namespace trevix {

class T2obj;
class TCSystem;
class Tfocus;
class TSL;
class TvxPopModel;

// Panels are made above the figures: the tables install how the frame makes one. newPanel adds
// a captioned panel whose inner rectangle is the given one to the system; putInto makes the
// object a member of the panel at its own left and top.
struct TmframePanelHooks {
    std::function<T2obj*(TCSystem& cs, const TcoRect& inner)> newPanel;
};
TmframePanelHooks& mframePanelHooks();

class TMFrame;
class TobjPopup;

// What the UI layer gives the frame: its popup (TMFramePop) shown at the signal's pointer, and
// the picture export dialog of the doc area run for the frame's window.
struct TmframeUi {
    std::function<std::unique_ptr<TobjPopup>(TMFrame& frame)> framePopup;
    std::function<void(TMFrame& frame)> exportPicture;
};
TmframeUi& mframeUi();

inline constexpr int16_t modeFrameBand = 86;
inline constexpr int16_t modeFramePressed = 87;
inline constexpr int16_t modeFrameMoving = 93;
inline constexpr int16_t modeFrameOverDrop = 245;
inline constexpr int16_t modeFrameOverContainer = 372;

// The menu commands of the frame.
inline constexpr int32_t cmdFrameCut = 127;
inline constexpr int32_t cmdFrameCopy = 128;
inline constexpr int32_t cmdFrameDelete = 135;
inline constexpr int32_t cmdFrameEmptyPanel = 242;
inline constexpr int32_t cmdFrameFilledPanel = 243;
inline constexpr int32_t cmdFrameGroupItem = 414;
inline constexpr int32_t cmdFrameExportPicture = 418;

class TMFrame : public T2dim, public TselectionHolder {
public:
    explicit TMFrame(TCSystem* owner);
    ~TMFrame() override;

    // The system's frame, created on first use with the system as owner.
    static TMFrame& of(TCSystem& cs);
    // Takes the system's frame, puts it in the band mode with the band from FROM (where the drag
    // began) to the pointer and makes it the signal's target.
    static TMFrame& start(TCSystem& cs, TSL& signal, const TcoP& from);

    std::string typeCaption() const override { return "Mouseframe"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void u_actOnSignal(TSL& signal) override;
    void toIdle() override;
    void showMenu() override;
    void initMode() override;
    TCSystem* foc() const override { return owner; }
    void u_set_CSystem(TCSystem* cs, int32_t lid) override;
    Tfocus* u_nextCFoc() override;
    bool readOnly() const override;
    void recalc() override;
    bool acceptsHit() override { return !moving; }
    bool hitTest(TSL&) override { return false; }
    bool hitMarks(TSL& signal) override;
    // The signal's point lies in the frame's box or in the band the selection was drawn with.
    bool overBox(const TSL& signal) const;
    // Mark 24 outlines the box, mark 25 the box at the drag position, both in red; mark 26 draws
    // nothing. Erasing repaints where they were drawn, mark 24 only once it is off.
    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    void snapshotMarks() override { shownMarks = currentMarks; }
    std::bitset<256> markSet() const override { return currentMarks; }
    void includeMark(uint8_t mark) override { currentMarks.set(mark); }
    void excludeMark(uint8_t mark) override { currentMarks.reset(mark); }
    void includeMarkOn(uint8_t mark) override { currentMarks.set(mark); }
    void excludeMarkOn(uint8_t mark) override { currentMarks.reset(mark); }
    void dropFromSelection(T2obj& obj) override { forget(obj); }

    // Adds the objects of the list that lie in the container (or, without a holder, connectors
    // whose ends both hang free or on objects of the container) to the selection.
    void selectObjects(T2obj* container, const Tobjs& list);
    // What a connector's ends hand over: the same selection rules.
    void selectForConnector(T2obj* holder, const Tobjs& objects) { selectObjects(holder, objects); }
    // Takes the signal's point as the press point of a move (mode 87), then fits the box to the
    // selection.
    void takePress(TSL& signal);
    // The selection at the end of a band: the topmost panel, table, item or filled rectangle or
    // ellipse that encloses the band limits the search to what lies above it and inside it, so
    // that a band drawn on such a background takes what lies on it and not the background.
    void selectInBand();
    void forget(T2obj& obj);
    // Moves the selection with what hangs on it so that the box's top-left lands on (x, y),
    // kept inside the coordinate system's extent; the frame's own box stays.
    void moveSelectionTo(double x, double y);
    std::unique_ptr<Tobjs> selectionWithDependants();
    void refreshSelection();
    void settleSelection();
    // Empties the selection, leaves the system and goes to the deferred-free list.
    void release();
    void deleteSelection();
    // The menu commands; a read-only doc only returns the frame to idle.
    void doMenuCommand(int32_t cmd);
    // The entries of the frame's popup (TMFramePop), by command number.
    void buildMenu(TvxPopModel& menu);
    // Puts a copy of the frame and of the selection with its dependants on the clipboard.
    void copy();
    // A captioned panel whose inner rectangle is the box; filled: the selection becomes its
    // members at unchanged places. The new panel, or nil when none could be made.
    T2obj* createPanel(bool filled);
    // Command 414: the selection moves into the inner doc of a new image item at the frame's
    // corner (the copies' connections to objects left behind are dropped). The item, or nil.
    T2obj* groupAsImageItem();

    TCSystem* owner = nullptr;
    Tobjs selection;  // not owning the objects
    T2obj* container = nullptr;
    TcoP dragPos;
    TcoP pressPoint;
    T2obj* dropPanel = nullptr;
    uint8_t moving = 0;
    TObject* returnObject = nullptr;
    T2obj* leadObject = nullptr;
    std::bitset<256> currentMarks;
    std::bitset<256> shownMarks;
    std::bitset<256> drawnMarks;
    std::unique_ptr<TobjPopup> popup;
    TcoP bandStart;
    // The band the selection was made with, until the selection moves: a press inside it is the
    // selection's, also where no selected object lies.
    TcoRect bandBox;
    TcoRect drawn24;  // where marks 24 and 25 were drawn last
    TcoRect drawn25;
    std::string statusText;  // what the band shows on the status bar

private:
    void bandStep(TSL& s);
    void bandKey(TSL& s);
    void endBand(TSL& s);
    void idleSignal(TSL& s);
    void popupSignal();
    void movingSignal(TSL& s);
    void dragTo(TSL& s);
    void finishOutOfHolders();
    void finishInsideContainer();
    void finishIntoPanel(T2obj* panel);
    void handOver(TSL& s);
    // Mark 24 is drawn again for the band's new place, and the status tells its proportions.
    void markBandChanged();
    void showBandStatus();
    void setMovingFlags(bool on);
    T2obj* panelUnder(TSL& s) const;
    // The first selected item that may move and has no transform: drags snap through it.
    T2obj* chooseLeadObject() const;
};

}  // namespace trevix
