// TcurvePath: the vector outline that the canvas strokes and fills and the converters write,
// an ordered list of segments (lines, cubic Beziers, elliptic arcs, whole rectangles, rounded
// rectangles and ellipses, single rounded corners) with an open/closed state, two rounding
// radii and cached bounds. Paths are not stored: objects rebuild them from their own
// parameters whenever they draw, and drawing code flattens them into point lists (toPs).
//
// Flattening reads the current canvas (vxCanvasBase.h) for the device resolution, so curves
// are cut finer on finer devices; without a current canvas one world unit counts as a pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vxGeomEllipse.h"

namespace trevix {

class TPs;

// A rectangle with the radii of its four corners.
struct TroundedRect {
    TcoRect rect;
    TcornerRadii radii;
};

// ---- segments -----------------------------------------------------------------------------
// A segment starts where the previous one ended (for a Bezier: at the last point of the list it
// is appended to); rectangles, rounded rectangles and ellipses are whole closed figures.

class TcpSeg : public TObject {
public:
    explicit TcpSeg(uint8_t kind) : kind(kind) {}

    virtual std::unique_ptr<TcpSeg> clone() const = 0;
    // Appends the segment's points.
    virtual void addToPs(TPs& ps) const = 0;
    virtual void moveBy(double dx, double dy);
    virtual bool closesFigure() const { return false; }

    uint8_t kind;
};

class TcpToPoint : public TcpSeg {
public:
    explicit TcpToPoint(const TcoP& p) : TcpSeg(0), p(p) {}
    std::unique_ptr<TcpSeg> clone() const override { return std::make_unique<TcpToPoint>(*this); }
    void addToPs(TPs& ps) const override;
    void moveBy(double dx, double dy) override;
    bool closesFigure() const override { return closes; }

    TcoP p;
    bool closes = false;
    bool startsFigure = false;
};

// The quarter arc rounding one rectangle corner (handle code 4..7) at point.
class TcpRectCorner : public TcpSeg {
public:
    TcpRectCorner(uint8_t corner, const TcoP& point, double rx, double ry, bool reverse)
        : TcpSeg(1), corner(corner), point(point), rx(rx), ry(ry), reverse(reverse) {}
    std::unique_ptr<TcpSeg> clone() const override { return std::make_unique<TcpRectCorner>(*this); }
    void addToPs(TPs& ps) const override;
    void moveBy(double dx, double dy) override;

    uint8_t corner;
    TcoP point;
    double rx;
    double ry;
    bool reverse;
};

class TcpToCubicBezier : public TcpSeg {
public:
    TcpToCubicBezier(const TcoP& c1, const TcoP& c2, const TcoP& endPoint)
        : TcpSeg(2), c1(c1), c2(c2), endPoint(endPoint) {}
    std::unique_ptr<TcpSeg> clone() const override { return std::make_unique<TcpToCubicBezier>(*this); }
    void addToPs(TPs& ps) const override;
    void moveBy(double dx, double dy) override;
    bool closesFigure() const override { return closes; }

    TcoP c1;
    TcoP c2;
    TcoP endPoint;
    bool closes = false;
};

// Four corners, clockwise from the top-left (reverse: counter-clockwise from the bottom-left).
class TcpRect : public TcpSeg {
public:
    TcpRect(const TcoRect& rect, bool reverse) : TcpSeg(3), rect(rect), reverse(reverse) {}
    std::unique_ptr<TcpSeg> clone() const override { return std::make_unique<TcpRect>(*this); }
    void addToPs(TPs& ps) const override;
    void moveBy(double dx, double dy) override;
    bool closesFigure() const override { return true; }

    TcoRect rect;
    bool reverse;
};

class TcpRoundedRect : public TcpSeg {
public:
    TcpRoundedRect(const TroundedRect& rr, bool reverse)
        : TcpSeg(4), rect(rr.rect), radii(rr.radii), reverse(reverse) {}
    std::unique_ptr<TcpSeg> clone() const override { return std::make_unique<TcpRoundedRect>(*this); }
    void addToPs(TPs& ps) const override;
    void moveBy(double dx, double dy) override;
    bool closesFigure() const override { return true; }

    TcoRect rect;
    TcornerRadii radii;
    bool reverse;
};

class TcpToArc : public TcpSeg {
public:
    explicit TcpToArc(const TarcEndpoints& arc) : TcpSeg(5), arc(arc) {}
    std::unique_ptr<TcpSeg> clone() const override { return std::make_unique<TcpToArc>(*this); }
    void addToPs(TPs& ps) const override;
    void moveBy(double dx, double dy) override;
    bool closesFigure() const override { return closes; }

    TarcEndpoints arc;
    bool closes = false;
};

// The ellipse inscribed in rect.
class TcpEllipse : public TcpSeg {
public:
    TcpEllipse(const TcoRect& rect, bool reverse) : TcpSeg(6), rect(rect), reverse(reverse) {}
    std::unique_ptr<TcpSeg> clone() const override { return std::make_unique<TcpEllipse>(*this); }
    void addToPs(TPs& ps) const override;
    void moveBy(double dx, double dy) override;
    bool closesFigure() const override { return true; }

    TcoRect rect;
    bool reverse;
};

// ---- the path -----------------------------------------------------------------------------

class TcurvePath : public Tobjs {
public:
    TcurvePath() = default;
    ~TcurvePath() override;

    static std::unique_ptr<TcurvePath> createOpen();
    static std::unique_ptr<TcurvePath> createClosed();
    static std::unique_ptr<TcurvePath> createRect(const TcoRect& r);
    // Clones of the segments with the same state, radii and cached bounds.
    std::unique_ptr<TcurvePath> clone() const;
    // Frees other's segments, then copies into it.
    void copyTo(TcurvePath& other) const;
    std::unique_ptr<TcurvePath> cloneMovedBy(double dx, double dy) const;

    TcpSeg* seg(int32_t i) const { return static_cast<TcpSeg*>(getItem(i)); }
    void setClosed(bool closed) { state = closed ? psClosed : psOpen; }

    // ---- building (every adding operation ends in addSeg)
    void addSeg(std::unique_ptr<TcpSeg> s);
    void moveTo(const TcoP& p);
    void moveToXY(double x, double y) { moveTo(TcoP{x, y}); }
    void lineTo(const TcoP& p);
    void lineToXY(double x, double y) { lineTo(TcoP{x, y}); }
    void hLine(double y, double x1, double x2);
    void vLine(double x, double y1, double y2);
    void cubicBezierTo(const TcoP& c1, const TcoP& c2, const TcoP& p);
    // Complete (c1, c2, end) triples of pts, after a moveTo to pts[0] when withStart; a trailing
    // incomplete triple is ignored.
    void addBeziers(const TcoPointArray& pts, bool withStart);
    void addArc(const TarcEndpoints& arc);
    void addEllipse(const TcoRect& r, bool reverse);
    // A rounded rectangle when cornerRadius is set, else a plain one.
    void addRect(const TcoRect& r, bool reverse);
    // Radii raised to cornerRadius when it is set.
    void addRoundedRect(const TroundedRect& rr, bool reverse);
    // One rounded corner (handle code 4..7), or a straight lineTo(point) when a radius is zero.
    void addCorner(uint8_t code, const TcoP& point, double rx, double ry, bool reverse);
    void addCornerR(uint8_t code, const TcoP& point, double r, bool reverse) { addCorner(code, point, r, r, reverse); }
    void addBottomLeftCorner(const TcoRect& r, bool reverse, double rx, double ry);
    void addBottomRightCorner(const TcoRect& r, bool reverse, double rx, double ry);
    // dir 1: bottom-left then bottom-right, reversed; else bottom-right then bottom-left.
    void addBottomCorners(const TcoRect& r, int32_t dir, double rx, double ry);
    void addBottomCornersR(const TcoRect& r, int32_t dir, double radius) { addBottomCorners(r, dir, radius, radius); }
    // Marks the last line, Bezier or arc as closing its figure.
    void closeFigure();
    // Makes the path the closed rectangle r, reusing its single segment where it can.
    void setRect(const TcoRect& r);
    // The part of r's outline that lies within clip.
    void setClippedRectOutline(const TcoRect& r, const TcoRect& clip);
    void addClippedRectOutline(const TcoRect& r, const TcoRect& clip);

    // ---- recognising
    bool isSingleRect() const;
    // False (r.valid off) unless the path is a single rectangle.
    bool getRect(TcoRect& r) const;
    bool isSingleEllipse() const;
    bool getEllipseRect(TcoRect& r) const;
    // A (rounded) rectangle: one rectangle segment, or four corner points / rounded corners
    // forming an axis-aligned rectangle.
    bool getRoundedRect(TroundedRect& rr) const;

    // ---- flattening and measuring
    // The flattened outline, owned by the caller.
    std::unique_ptr<TPs> toPs() const;
    void strokeBounds(TcoRect& r, double w) const;
    // The bounds of the flattened outline, cached until a segment is added.
    TcoRect getBounds();
    // Moves every segment; the cached bounds stay as they were.
    void moveBy(double dx, double dy);

    enum TpathState : uint8_t { psUnset, psOpen, psClosed };
    uint8_t state = psUnset;  // a TpathState
    double cornerRadius = 0;
    double polylineRadius = 0;
    TcoRect cachedBounds;

private:
    void freeSegments();
};

}  // namespace trevix
