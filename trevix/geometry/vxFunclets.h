// Funclets: analytic curves that stand in for one cubic segment of a free curve. A free curve is
// a Bezier point array (segment k uses the points 3k .. 3k + 3); a funclet attached to segment k
// replaces the free Bezier there by a parabolic or an elliptic arc derived from the segment's
// four points, whose control points then only give the tangent directions at its ends.
//
// The curve tells its funclets when its points were transformed, moved or reversed, and asks
// them for their points when drawing and for their Bezier form when exporting. A funclet whose
// curve cannot be formed is invalid: it draws as a straight line and exports as (p0, p3, p3).
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomEllipse.h"

namespace trevix {

class T2AT;
class TPs;
class TvxFile;

class Tfunclet : public TObject {
public:
    // The funclet of a stream class id (0 elliptic, 1 parabolic); nullptr for any other id.
    static std::unique_ptr<Tfunclet> createOfClass(uint8_t classId);

    // ---- virtual operations, in slot order
    virtual uint8_t classId() const { return 255; }
    // The fields after the class id byte: a byte that is not used, then the segment.
    virtual void read(TvxFile& f);
    // The class id byte, a 0 byte, the segment.
    virtual void write(TvxFile& f) const;
    // Copies this funclet's fields into other, which is of the same class.
    virtual void assignTo(Tfunclet& other) const;
    virtual std::unique_ptr<Tfunclet> clone() const { return nullptr; }
    // Takes the segment's four points from pts; true when they changed. An index beyond pts
    // keeps the old points. Unless keep is set, a changed funclet recomputes its curve.
    virtual bool loadPoints(const TcoPointArray& pts, bool keep);
    virtual bool isValid() const { return false; }
    // The curve's points were mapped by t.
    virtual void transformed(const TcoPointArray& pts, const T2AT& t) = 0;
    virtual void scaledAbout(const TcoPointArray&, double, double, double, double) {}
    virtual void movedBy(const TcoPointArray&, double, double) {}
    // The curve's point order was reversed.
    virtual void reversed(const TcoPointArray& pts) = 0;
    // Appends the funclet's curve, flattened, to ps.
    virtual void addToPs(TPs&, bool, double, double, bool) const {}
    // Appends the Bezier control points and end point that stand for the funclet.
    virtual void appendBezierPoints(TPs& ps) const = 0;

    int32_t segment = 0;  // the Bezier segment replaced
    int32_t listIndex = 0;  // position in its list, set by Tfunclets::itemWithIndex
    TcoP p0, p1, p2, p3;  // copies of the segment's points

protected:
    // The straight connection of an invalid funclet.
    void addStraight(TPs& ps, bool addStart, bool addEnd) const;
    void appendDegenerateBezier(TPs& ps) const;
    // The segment index after the curve was reversed.
    void reverseSegment(const TcoPointArray& pts);
};

// A parabola from p0 to p3 tangent to the segment's end directions: the quadratic Bezier with
// control point apex.
class TftParabolicArc : public Tfunclet {
public:
    TftParabolicArc();
    uint8_t classId() const override { return 1; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(Tfunclet& other) const override;
    std::unique_ptr<Tfunclet> clone() const override;
    bool loadPoints(const TcoPointArray& pts, bool keep) override;
    bool isValid() const override;
    void transformed(const TcoPointArray& pts, const T2AT& t) override;
    void scaledAbout(const TcoPointArray& pts, double cx, double cy, double sx, double sy) override;
    void movedBy(const TcoPointArray& pts, double dx, double dy) override;
    void reversed(const TcoPointArray& pts) override;
    void addToPs(TPs& ps, bool addStart, double penWidth, double pixelsPerUnit, bool addEnd) const override;
    void appendBezierPoints(TPs& ps) const override;

    // Where the end tangents meet, when both controls lie on one side of the chord, the lines
    // cross on that side and within 14 chord lengths of the chord's midpoint; else undefined.
    void recompute();

    TcoP apex;  // undefined (NaN, NaN) when the parabola cannot be formed
};

// An elliptic arc from p0 to p3 fitted to the segment's end tangents (mode 0), or also passing
// through a third point (mode 1).
class TftEllipticArc : public Tfunclet {
public:
    uint8_t classId() const override { return 0; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(Tfunclet& other) const override;
    std::unique_ptr<Tfunclet> clone() const override;
    bool loadPoints(const TcoPointArray& pts, bool keep) override;
    bool isValid() const override { return arc.rx != 0 && arc.ry != 0; }
    void transformed(const TcoPointArray& pts, const T2AT& t) override;
    void scaledAbout(const TcoPointArray& pts, double cx, double cy, double sx, double sy) override;
    void movedBy(const TcoPointArray& pts, double dx, double dy) override;
    void reversed(const TcoPointArray& pts) override;
    void addToPs(TPs& ps, bool addStart, double penWidth, double pixelsPerUnit, bool addEnd) const override;
    void appendBezierPoints(TPs& ps) const override;

    // Fits the arc; an arc that cannot be fitted, or an unknown mode, leaves it invalid.
    void recompute();
    // Whether p0, the middle of the controls and p3 turn counter-clockwise.
    bool runsCounterClockwise() const;

    TarcParams arc;  // invalid (no radii) until fitted
    uint8_t mode = 0;  // 0 fitted to the end tangents, 1 also through `through`
    TcoP through;
};

// A curve's funclets; owns them.
class Tfunclets : public Tobjs {
public:
    ~Tfunclets() override;

    Tfunclet* item(int32_t i) const { return itemAs<Tfunclet>(i); }

    // An int32 count, then the funclets, each behind its class id byte. An unknown id raises
    // "Unknown Class-ID"; the funclets read so far stay in the list.
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    std::unique_ptr<Tfunclets> clone() const;
    // Frees other's funclets, then gives it clones of these.
    void copyTo(Tfunclets& other) const;
    // The funclet at i (no range check), its listIndex set to i.
    Tfunclet* itemWithIndex(int32_t i);
    // The funclet after cur (the first for nullptr); false and nullptr past the end.
    bool next(const Tfunclet* cur, Tfunclet*& f);
    // By segment, ascending, unless already so.
    void sortBySegment();
};

}  // namespace trevix
