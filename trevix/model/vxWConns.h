// The connector ends that an object keeps, and its ports.
//
// A connector (Twr) attaches its ends to objects of its doc. The object keeps one record
// (TwConn) per attached end: where on the object the end sits, as percentages of a frame of the
// object, so that the point follows the object when it moves or changes size. A port (TwPort) is
// a fixed attachment point that an object offers. TwConnInfo describes an attachment point that
// hit tests and the port search hand to the attaching connector.
//
// The object owns both lists; the connector refers to its two records without owning them. The
// connector kind itself lives above the model: the model reaches it through TconnectorEnds.
//
// Frames by point code: 0 the box; 1 the frame of the shown quantity text (else the box); kinds
// with inner parts answer further codes; 200 to 203 are points fixed on a side of the box.
// Percent positions count from the frame's left and bottom (y grows upward).
//
// Sides: 0 none, 1 the line leaves toward smaller x, 2 toward larger x, 3 toward larger y,
// 4 toward smaller y.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TSL;
class T2obj;
class TCList;

// An attachment point being offered.
class TwConnInfo : public TObject {
public:
    // localPt := point, docPt := the point through obj's transform (the point itself without
    // obj); returns the side.
    uint8_t setAt(T2obj* obj, const TcoP& point, uint8_t pointCode, uint8_t sideCode);
    uint8_t setAtXY(T2obj* obj, double x, double y, uint8_t pointCode, uint8_t sideCode) {
        return setAt(obj, {x, y}, pointCode, sideCode);
    }

    TcoP localPt;
    TcoP docPt;
    uint8_t isAuto = 0;
    uint8_t code = 0;
    uint8_t side = 0;
    uint8_t usedPortHover = 0;  // the point was taken from the hovered port
};

// One connection: a connector end attached to the object.
class TwConn : public TObject {
public:
    // Half the side of a connection's hit square, in doc units.
    static constexpr double stdRadius = 150;

    explicit TwConn(T2obj* obj) : obj(obj) {}

    // Flags byte (0x01 code follows, 0x02 side follows, 0x04 automatic), [code], xPct, yPct,
    // the connector's Lid, the end byte, [side].
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TwConn> clone(T2obj* newObj) const;

    void assignInfo(const TwConnInfo& info);
    // The frame of the record's code on its object.
    TcoRect frame() const;
    void setFromPoint(double x, double y);
    TcoP localPoint() const;
    // The local point through the object's transform.
    TcoP docPoint() const;
    void refreshCache();
    void keepX(double oldLeft, double oldWidth, double newLeft, double newWidth);
    void keepY(double oldBottom, double oldHeight, double newBottom, double newHeight);
    double xOff50() const;
    double yOff50() const;
    double xOff100() const;
    bool centredX() const;
    bool centredY() const;
    // The side chosen, else the side by the code or by the position's sector.
    uint8_t sideOf() const;
    uint8_t sideAxis() const;
    bool matches(int32_t lid, uint8_t end) const { return wrLid == lid && wrEnd == end; }
    // The connector, resolved through the object's container.
    T2obj* connector() const;
    TcoRect hitRect() const;
    // The world point lies in the hit square; a hit sets the signal's hit code 235.
    bool hitTest(TSL& signal) const;

    T2obj* obj;  // not owned
    uint8_t isAuto = 0;
    uint8_t code = 0;
    double xPct = 0;
    double yPct = 0;
    double relX = -1.0;
    double relY = -1.0;
    int32_t wrLid = 0;
    uint8_t wrEnd = 0;
    uint8_t side = 0;
};

class TwConns : public Tobjs {
public:
    explicit TwConns(T2obj* owner) : owner(owner) {}
    ~TwConns() override { freeAll(); }
    TwConns(const TwConns&) = delete;
    TwConns& operator=(const TwConns&) = delete;

    TwConn* conn(int32_t i) const { return itemAs<TwConn>(i); }
    // Int32 count, then the records. A count that the rest of the stream cannot hold raises.
    void readFrom(TvxFile& f);
    void writeTo(TvxFile& f) const;
    // The target list is cleared and filled with clones for the target's owner.
    void copyTo(TwConns& target) const;
    TwConn* find(int32_t lid, uint8_t end) const;
    T2obj* connector(int32_t i) const;

    T2obj* owner;  // not owned
};

// A fixed attachment point of an object.
class TwPort : public TObject {
public:
    // The sides through which a connector may leave the port: bits 1 to 4 of a byte.
    static constexpr uint8_t defaultDirections = 30;

    explicit TwPort(T2obj* obj) : obj(obj) {}

    // Flags byte (0x01 code follows, 0x02 directions follow), [code], xPct, yPct, [directions].
    void read(TvxFile& f);
    void write(TvxFile& f) const;
    std::unique_ptr<TwPort> clone(T2obj* newObj) const;

    TcoRect frame() const;
    void setFromPoint(double x, double y);
    TcoP localPoint() const;
    TcoRect markRect() const;
    TcoRect hitRect() const;
    // The world point in the hit square: hit code 110 and the side through which a connector
    // would leave.
    bool hitTest(TSL& signal);

    T2obj* obj;  // not owned
    uint8_t code = 0;
    double xPct = 0;
    double yPct = 0;
    double radius = 150;  // not stored
    uint8_t hitSide = 0;
    uint8_t directions = defaultDirections;
};

class TwPorts : public Tobjs {
public:
    explicit TwPorts(T2obj* owner) : owner(owner) {}
    ~TwPorts() override { freeAll(); }
    TwPorts(const TwPorts&) = delete;
    TwPorts& operator=(const TwPorts&) = delete;

    TwPort* port(int32_t i) const { return itemAs<TwPort>(i); }
    void readFrom(TvxFile& f);
    void writeTo(TvxFile& f) const;
    std::unique_ptr<TwPorts> clone(T2obj* newOwner) const;

    T2obj* owner;  // not owned
};

// What the model asks of a connector. The connector kind implements it beside T2obj.
class TconnectorEnds {
public:
    virtual ~TconnectorEnds() = default;

    // The Lid of the object that end 0 (start) or 1 (end) is attached to; -1 when free.
    virtual int32_t endLid(uint8_t end) const = 0;
    // The point of an end in doc units.
    virtual TcoP endPoint(uint8_t end) const = 0;
    // The object of an end is gone (deleted, or the end was moved away): the end turns free at
    // its last point and forgets its record.
    virtual void endGone(T2obj& obj, uint8_t end) = 0;
    // Attaches an end to the object at the point (a new record in the object's list).
    virtual void attachEnd(T2obj& obj, uint8_t end, const TwConnInfo& info) = 0;
    virtual void setNeedsRoute() = 0;
    // The connector's end accepts to merge with another connector's end at the same point.
    virtual bool acceptsMergeWith(const TconnectorEnds& other, uint8_t end, uint8_t otherEnd) const {
        (void)other;
        (void)end;
        (void)otherEnd;
        return true;
    }
    virtual bool mergeTest(const TconnectorEnds& other, uint8_t end, uint8_t otherEnd) const {
        (void)other;
        (void)end;
        (void)otherEnd;
        return true;
    }
    // Being drawn (modes 147 and 150) or otherwise kept from taking new ends (mode 164).
    virtual bool beingDrawn() const { return false; }
    virtual bool refusesEnds() const { return false; }
    // Its moving end is being drawn or dragged, free or over a port.
    virtual bool isConnecting() const { return false; }
    // A new connector starts at the object's connection point; the insertion tool calls this
    // right after adding it to the container.
    virtual void startFromPort(T2obj* obj, const TwConnInfo& info) {
        (void)obj;
        (void)info;
    }
};

// The connector of a Lid in the container of the Lid table; nil when the Lid names none.
TconnectorEnds* connectorEnds(T2obj* obj);

}  // namespace trevix
