// What the objects that hold other objects do for their members.
//
// A panel, a group, a table (in one of its cells) or a tree holds objects of its own doc. The
// member keeps the Lid of each holder (T2obj), the holder keeps its members: panels and groups
// in their member lists, tables in their cells, trees in their sub-item Lids (TosTree). The
// member-side rules of joining and leaving live in T2obj; they reach a holder's own lists only
// through these interfaces, which the panel, group and table kinds implement.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2obj;
class TcartCs;

// A panel or a group: a list of member objects.
class TmemberHolder {
public:
    virtual ~TmemberHolder() = default;
    // Adds the object to the member list (once).
    virtual void registerMember(T2obj& member) = 0;
    virtual void unregisterMember(T2obj& member) = 0;
    // Called after a member was deleted from the doc (it has already left the list).
    virtual void afterMemberDeleted() {}
};

// A panel: its members, its layout, and its option set.
class TpanelHolder : public TmemberHolder {
public:
    // Lays the members out again.
    virtual void relayoutMembers() = 0;
    // The panel has an option set that contains the option, and neither of its two option
    // records forbids it (bit 6 of the fifth byte).
    virtual bool offersOption(uint8_t option) const = 0;
    // The panel's own coordinate system; nil when it has none.
    virtual TcartCs* coordinateSystem() const { return nullptr; }
};

// A cell of a table as the object in it sees it.
class TcellBase : public TObject {
public:
    // The object that fills the cell, or nil.
    virtual T2obj* content() const = 0;
    // The cell's alignment flag is set; alignCode is the cell's alignment code.
    virtual bool hasAlignment() const = 0;
    virtual int32_t alignCode() const = 0;
    // Places the content by the cell's alignment; false when the cell cannot.
    virtual bool placeContent(T2obj& content) = 0;
    // The area between the cell's lines (y up): what its content may paint over.
    virtual TcoRect innerRect() const = 0;
    // The cell paints its content item's background as its fill.
    virtual bool fillFollowsContent() const { return false; }
    // The colour of the cell's solid fill (0 without one), and a solid fill of a colour for the
    // cell alone.
    virtual Tcolor32 fillColor() const { return 0; }
    virtual void setFillColor(Tcolor32 color) { (void)color; }
    // A texture fill for the cell, which its content item takes too where the cell follows it.
    virtual void setFillTexture(const std::string& name) { (void)name; }
};

// A table: objects in its cells, a current cell and an anchor.
class TtableHolder {
public:
    virtual ~TtableHolder() = default;
    virtual TcellBase* cellAt(int32_t row, int32_t col) = 0;
    virtual void registerInCell(T2obj& member, int32_t row, int32_t col) = 0;
    virtual void unregisterFromCell(T2obj& member) = 0;
    virtual bool isCurrentCell(const TcellBase* cell) const = 0;
    // The cell the table's last hit test found under the pointer; nil when none.
    virtual TcellBase* cellUnderPointer() const { return nullptr; }
    // The cell in the last row, or in row 0, at a column; nil when there is none.
    virtual TcellBase* cellInLastRow(int32_t col) = 0;
    virtual TcellBase* cellInFirstRow(int32_t col) = 0;
    // The object that stands for the table where items are walked in tree order.
    virtual T2obj* anchorObject() = 0;
    // An idle object of a cell got an arrow key (37 to 40): true when the table took the key
    // over, false when the object hands the focus on as anywhere else.
    virtual bool arrowFromHeld(T2obj& held, int16_t key) {
        (void)held;
        (void)key;
        return false;
    }
};

// The mouse frame: the rubber-band selection that holds objects without owning them.
class TselectionHolder {
public:
    virtual ~TselectionHolder() = default;
    virtual void dropFromSelection(T2obj& obj) = 0;
};

}  // namespace trevix
